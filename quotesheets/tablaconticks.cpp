// The table's feed object: the quote-field list, the tick batches routed to their cells, the search
// answers packed for the grid, and the other notifications of the feed passed on to it.
#include "quotesheets/tablaconticks.h"

#include "profile/profile.h"
#include "quotesheets/dlgbusquedasimbolos.h"
#include "quotesheets/enlacebusqueda.h"
#include "quotesheets/listatick.h"
#include "symbols/campos.h"
#include "utilkit/appdir.h"

IMPLEMENT_DYNAMIC(CTablaConTicks, CObjectYrb)

namespace {
constexpr int kCampoDiferencia = 6;
}  // namespace

CTablaConTicks::CTablaConTicks(std::shared_ptr<CAdmDataVendor> pVendors, std::shared_ptr<CAdmMercados> pMercados,
                               std::shared_ptr<CAdmSimbolos> pSimbolos)
    : m_pCampos(std::make_unique<CAdmCampos>(RutaCampos())), m_pVendors(std::move(pVendors)),
      m_pMercados(std::move(pMercados)), m_pSimbolos(std::move(pSimbolos)) {}

CTablaConTicks::~CTablaConTicks() {
  delete m_pLista;
  m_pLista = nullptr;
  m_pCampos.reset();
}

CString CTablaConTicks::RutaCampos() {
  const CString defecto = GetAppDirectory() + "Datos/General/campos.txt";
  return orv::AppProfile().GetProfileString("Path", "Campos", defecto.GetString());
}

void CTablaConTicks::Inicializate() {
  if (!m_pLista) return;
  CStringArray& nombres = m_pLista->GetNombresCampos();
  const int n = m_pCampos->GetSize();
  for (int i = 0; i < n; ++i) nombres.Add(orv::GetTextField(m_pCampos->GetItem(i).Nombre));
  m_pLista->CabecerasDefecto();
}

void CTablaConTicks::Serialize(CArchive& ar) {
  if (m_pLista) m_pLista->Serialize(ar);
}

// Each tick goes to the column of its field (the grid's map) in every row of its code (the equal
// range of the grid's code index). A re-sort the batch sets off waits for its end (FinLote), which
// also repaints what the batch changed.
void CTablaConTicks::OnTicks(CArrayTick& ticks) {
  m_nBusquedasUltimoLote = 0;
  if (!m_pLista) return;
  CListaTick& lista = *m_pLista;
  const CUIntArray& mapa = lista.GetMapaColumnas();
  const INT_PTR campos = lista.GetTamanoMapa() > 0 ? mapa.GetSize() : 0;

  lista.InicioLote();
  CString recordado;
  int entrada = -1;  // the remembered code's first index entry; -1 for none
  const INT_PTR total = ticks.GetSize();
  for (INT_PTR t = 0; t < total; ++t) {
    const tagTICK& tick = ticks[t];
    if (tick.Campo < 1 || tick.Campo > campos) continue;
    const int col = static_cast<int>(mapa[tick.Campo - 1]);
    if (col < 1) continue;  // unmapped (-2) or the code column

    if (entrada < 0 || tick.Simbolo != recordado) {
      ++m_nBusquedasUltimoLote;
      const int encontrada = lista.BuscarPtrFila(tick.Simbolo);
      if (encontrada < 0) continue;  // what was remembered stays
      entrada = encontrada;
      recordado = tick.Simbolo;
    }
    const std::vector<st_ptr_fila>& indice = lista.GetPtrFilas();
    for (std::size_t i = static_cast<std::size_t>(entrada); i < indice.size() && indice[i].strCodigo == tick.Simbolo;
         ++i) {
      const int fila = indice[i].nFila;
      const int reordenado = lista.OnNuevoTick(col, fila, tick.Texto);
      if (tick.Campo == kCampoDiferencia) lista.RepintarDif(fila, tick.Valor);
      if (reordenado) {
        // The rows moved and the index was rebuilt: the rest of the code's rows are found again,
        // from the same place in its range.
        const std::size_t hechas = i + 1 - static_cast<std::size_t>(entrada);
        entrada = lista.BuscarPtrFila(tick.Simbolo);
        if (entrada < 0) break;
        i = static_cast<std::size_t>(entrada) + hechas - 1;
      }
    }
    if (entrada < 0) recordado.Empty();
  }
  lista.FinLote();
}

void CTablaConTicks::OnSimboloEncontradoAck(long lBusqueda, const char* pszCodigo, const char* pszNombre,
                                            const char* pszLetra, int nDecimales) {
  const st_valor_comunic valor = orv::busqueda::Respuesta(lBusqueda, pszCodigo, pszNombre, pszLetra, nDecimales);
  // While the search dialog is open its answers are the dialog's.
  if (m_pDialogoBusqueda) m_pDialogoBusqueda->InsertaNuevoSimbolo(valor);
  else if (m_pLista) m_pLista->InsertarValorGrid(valor);
}

void CTablaConTicks::SetTotalSimbolosEncontrados(long lBusqueda, long lTotal) {
  if (m_pLista) m_pLista->SetSimbolosEncontrados(lBusqueda, lTotal);
  if (m_pDialogoBusqueda) m_pDialogoBusqueda->SetSimbolosEncontrados(lBusqueda, lTotal);
}

void CTablaConTicks::OnError(int nCodigo, long lBusqueda, const char* pszDetalle) {
  if (m_pLista) m_pLista->OnError(nCodigo, lBusqueda, pszDetalle);
  if (m_pDialogoBusqueda) m_pDialogoBusqueda->OnError(nCodigo, static_cast<int>(lBusqueda), const_cast<char*>(pszDetalle));
}

void CTablaConTicks::VerificarRegistroSimbolo() {
  if (m_pLista) m_pLista->VerificarRegistroSimbolo();
}

void CTablaConTicks::NuevaFlotante(int nCol, long nFila) {
  if (!m_pLista) return;
  const st_celda_codigo* celda = m_pLista->GetCeldaCodigo(nFila);
  if (!celda) return;
  int campo = -1;
  const CString cabecera = m_pLista->QuickGetText(nCol, -1);
  const int n = m_pCampos->GetSize();
  for (int i = 0; i < n; ++i) {
    const st_campo c = m_pCampos->GetItem(i);
    if (orv::GetTextField(c.Nombre) == cabecera) {
      campo = c.Id;
      break;
    }
  }
  const CString codigo = orv::tablas::CodigoDe(celda->valor);
  SubirEvento(0, reinterpret_cast<LPARAM>(codigo.GetString()), &campo);
}
