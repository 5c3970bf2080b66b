/*
 * Puts a ticker grid inside a chart pane by filling the table and grid members of COGLista with
 * ticker classes. Inicializate builds the linked pair once and then runs OnInitialUpdate on it.
 * The property pages work on member copies: OnMostrarPropiedades refreshes them from the grid
 * before adding the rows, and OnAceptarEP takes the rows back and pushes the members into the
 * grid. RegistrarClasesTicker hands the registry the factory that makes these panels.
 */
#include "figures2/ogticker.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "profile/profile.h"
#include "propertyeditor/editorpropiedades.h"
#include "tickercolumn/tablatickerticks.h"
#include "tickercolumn/ticker.h"

IMPLEMENT_DYNAMIC(COGTicker, COGLista)

namespace {

constexpr int kOperacionesDefecto = 500;

}  // namespace

COGTicker::COGTicker(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                     CFuenteDatos* pFuente, int bTamanoUsuario, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                     int nReservado)
    : COGLista(pRect, pVentana, pAdmGrafico, bTamanoUsuario, pFuente, pPadre, pEscala, nReservado) {}

COGTicker::~COGTicker() = default;

// The cast gives null when there is no list or the list is not a CTicker, so callers must test the
// result.
CTicker* COGTicker::GetTicker() const { return dynamic_cast<CTicker*>(GetLista()); }

int COGTicker::LeerOperacionesVisibles() {
  return static_cast<int>(orv::AppProfile().GetProfileInt("Inicio", "OperacionesPosiciones", kOperacionesDefecto));
}

void COGTicker::Inicializate() {
  if (m_pTabla != nullptr) return;
  // Without a chart manager all three pointers stay null and the table is built with them as they
  // are.
  std::shared_ptr<CAdmSimbolos> simbolos = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmSimbolos() : nullptr;
  std::shared_ptr<CAdmMercados> mercados = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmMercados() : nullptr;
  std::shared_ptr<CAdmDataVendor> vendors = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmDataVendor() : nullptr;
  auto* tabla = new CTablaTickerTicks(vendors, mercados, simbolos);
  m_pTabla = tabla;
  // The ticker works without a chart manager.
  auto* ticker = new CTicker(tabla, nullptr);
  // The ticker takes the table in its constructor, so the link back can only be set once both
  // exist.
  tabla->m_pLista = ticker;
  ticker->SetNumeroOperacionesVisibles(LeerOperacionesVisibles());
  OnInitialUpdate();
}

int COGTicker::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  if (!bMostrar) return 1;
  LeerValoresGrid();
  CEditorPropiedades* editor = GetEditorPropiedades();
  if (editor != nullptr && bReconstruir) editor->RemoveAll();
  AnadirFilasComunes();
  AbrirEditor(editor, {"Generales", "Fuentes"});
  return 1;
}

void COGTicker::OnAceptarEP(UINT, LPARAM) {
  // With no property rows there is nothing to take back, and the grid and the chart stay
  // untouched.
  if (m_aAtributos.GetSize() == 0) return;
  TomarFilasComunes();
  if (CListaTick* lista = GetLista()) {
    lista->SetFuenteCabecera(m_lfCabecera);
    lista->SetFuenteGrid(m_lfGrid);
    lista->SetColorFuenteCabecera(m_crFuenteCabecera);
    lista->SetColorFuenteGrid(m_crFuenteGrid);
    lista->SetColorFondoCabeceras(m_crFondoCabeceras);
    lista->SetColorFondoCeldas(m_crFondoCeldas);
    // The code colours as they were when the pages opened.
    lista->SetColorFondoCodigo(m_crFondoCodigo);
    lista->SetColorFondosCodigo(m_crFondosCodigo);
    lista->ReCalcular();
    lista->RedibujarCeldas();
  }
  // Outside the grid test: the chart manager hears of the change even when no grid exists.
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->OnObjetoCambiado(this);
}

namespace orv {

void RegistrarClasesTicker() {
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  registro.RegistrarClase(OG_TICKER, [](CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                        CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                        int nReservado) -> CObjetoGrafico* {
    // Just the one creation code gives flag 1; any other value gives 0, a panel whose rectangle is
    // already known.
    const int usuario = nReservado == CAdministradorGrafico::kCreadoPorUsuario ? 1 : 0;
    return new COGTicker(pRect, pVentana, pAdm, pFuente, usuario, pPadre, pEscala, nReservado);
  });
  registro.RegistrarRol(ROL_TICKER, OG_TICKER);
}

}  // namespace orv
