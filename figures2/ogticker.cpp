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

CTicker* COGTicker::GetTicker() const { return dynamic_cast<CTicker*>(GetLista()); }

int COGTicker::LeerOperacionesVisibles() {
  return static_cast<int>(orv::AppProfile().GetProfileInt("Inicio", "OperacionesPosiciones", kOperacionesDefecto));
}

void COGTicker::Inicializate() {
  if (m_pTabla != nullptr) return;
  std::shared_ptr<CAdmSimbolos> simbolos = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmSimbolos() : nullptr;
  std::shared_ptr<CAdmMercados> mercados = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmMercados() : nullptr;
  std::shared_ptr<CAdmDataVendor> vendors = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmDataVendor() : nullptr;
  auto* tabla = new CTablaTickerTicks(vendors, mercados, simbolos);
  m_pTabla = tabla;
  // The ticker works without a chart manager.
  auto* ticker = new CTicker(tabla, nullptr);
  tabla->m_pLista = ticker;
  ticker->SetNumeroOperacionesVisibles(LeerOperacionesVisibles());
  OnInitialUpdate();
}

int COGTicker::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  if (!bMostrar) return 1;
  LeerValoresGrid();
  CEditorPropiedades* editor = GetEditorPropiedades();
  if (editor != nullptr && bReconstruir) editor->RemoveAll();
  m_aAtributos.SetSize(0, -1);
  m_filasTicker = FilasTicker{};
  auto fila = [](const char* etiqueta, int nPagina, int nTipo) {
    st_Atributo a;
    a.strEtiqueta = etiqueta;
    a.nPagina = nPagina;
    a.nTipo = nTipo;
    return a;
  };
  st_Atributo a = fila("Nombre", 0, ATRIB_TEXTO);
  a.strTexto = GetNombre();
  m_filasTicker.nNombre = m_aAtributos.Add(a);
  a = fila("Letra de la Cabecera", 1, ATRIB_FUENTE);
  a.fuente.lf = m_lfCabecera;
  a.fuente.crColor = m_crFuenteCabecera;
  m_filasTicker.nFuenteCabecera = m_aAtributos.Add(a);
  a = fila("Color Fondo Cabecera", 1, ATRIB_COLOR);
  a.crColor = m_crFondoCabeceras;
  m_filasTicker.nFondoCabecera = m_aAtributos.Add(a);
  a = fila("Letra para los Datos", 1, ATRIB_FUENTE);
  a.fuente.lf = m_lfGrid;
  a.fuente.crColor = m_crFuenteGrid;
  m_filasTicker.nFuenteGrid = m_aAtributos.Add(a);
  a = fila("Color Fondo Grid", 1, ATRIB_COLOR);
  a.crColor = m_crFondoCeldas;
  m_filasTicker.nFondoGrid = m_aAtributos.Add(a);
  if (editor != nullptr) {
    CString titulo;
    titulo.Format("Propiedades del Objeto %s", GetNombre().GetString());
    editor->SetCaption(titulo);
    editor->SetObjectParent(this);
    editor->SetArrayAtributos(&m_aAtributos);
    editor->NewPage("Generales", 0);
    editor->NewPage("Fuentes", 0);
    if (editor->GetSafeHwnd() != nullptr) editor->ShowWindow(SW_SHOW);
  }
  return 1;
}

void COGTicker::OnAceptarEP(UINT, LPARAM) {
  const int filas = static_cast<int>(m_aAtributos.GetSize());
  if (filas == 0) return;
  auto fila = [&](int n) -> const st_Atributo* { return n >= 0 && n < filas ? &m_aAtributos[n] : nullptr; };
  if (auto* a = fila(m_filasTicker.nNombre)) SetNombre(a->strTexto);
  if (auto* a = fila(m_filasTicker.nFuenteCabecera)) {
    m_lfCabecera = a->fuente.lf;
    m_crFuenteCabecera = a->fuente.crColor;
  }
  if (auto* a = fila(m_filasTicker.nFondoCabecera)) m_crFondoCabeceras = a->crColor;
  if (auto* a = fila(m_filasTicker.nFuenteGrid)) {
    m_lfGrid = a->fuente.lf;
    m_crFuenteGrid = a->fuente.crColor;
  }
  if (auto* a = fila(m_filasTicker.nFondoGrid)) m_crFondoCeldas = a->crColor;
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
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->OnObjetoCambiado(this);
}

namespace orv {

void RegistrarClasesTicker() {
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  registro.RegistrarClase(OG_TICKER, [](CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                        CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                        int nReservado) -> CObjetoGrafico* {
    const int usuario = nReservado == CAdministradorGrafico::kCreadoPorUsuario ? 1 : 0;
    return new COGTicker(pRect, pVentana, pAdm, pFuente, usuario, pPadre, pEscala, nReservado);
  });
  registro.RegistrarRol(ROL_TICKER, OG_TICKER);
}

}  // namespace orv
