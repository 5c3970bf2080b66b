/*
 * Turns each calculation request into at most one range for user code and keeps the engine's
 * orders and positions in step with it. Calcular works on the calling thread: it filters the
 * request, posts the range and afterwards raises the pending notifications. In between,
 * DespuesDeCalcular finishes the engine's work on the worker. The two share the requested range,
 * the real-time flag and two atomic flags, so the range has to be stored before it is posted.
 */
#include "vbahost/sistemavba.h"

#include "base/thread.h"
#include "vbahost/threadsvba.h"

IMPLEMENT_DYNAMIC(CSistemaVba, CSistema)

CSistemaVba::CSistemaVba(const CString& codigo, CFuenteDatos* pFuente, const CString& progId, int n,
                         CFuenteDatos* pEstadistica, CAdmGraficoAbstract* pAdmGrafico)
    : CSistema(pFuente, n, pEstadistica), CPropietarioVba(progId, pAdmGrafico) {
  SetNombreFuente(codigo);
  SetOptimizando(FALSE);
}

// The worker calls DespuesDeCalcular, which uses members of this class, so it is stopped here,
// before those members and the engine base are destroyed.
CSistemaVba::~CSistemaVba() { DetenerThread(); }

CThreadBase* CSistemaVba::CrearThread() { return new CThreadSys; }

// Gives -1 both without a source and for an empty input, since a count of 0 minus 1 is -1.
long CSistemaVba::UltimaBarraEntrada() {
  const tagPROVEEDOR& p = GetProveedor(0);
  return p.Fuente != nullptr ? p.Fuente->GetTotalDatos(0) - 1 : -1;
}

BOOL CSistemaVba::EsGraficoMinutos() {
  CFuenteDatos* primaria = GetFuentePrimaria(0);
  return primaria != nullptr && primaria != this && primaria->GetTipoCompresion() == COMPRESION_MINUTOS;
}

int CSistemaVba::SetParametros(const CParametros* pParametros) {
  if (GetOptimizando()) {
    DetenerThread();
    IniciarThread();
    if (CThreadBase* hilo = GetThread()) hilo->SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
  }
  if (pParametros != nullptr && pParametros->GetSize() > 0) SetTipoFuente(pParametros->GetAt(0).Id);
  CSistema::SetParametros(pParametros);
  return PostSetParametros();
}

void CSistemaVba::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const BOOL bMinutos = EsGraficoMinutos();
  if (bMinutos) {
    // The forming minute bar is left out.
    if (lPrimera != lUltima)
      --lUltima;
    else
      lPrimera = lUltima = lPrimera - 1;
    // A request for (0, 0) has become (-1, -1) by now and leaves as (0, -1), which outside real
    // time fails the range check below and runs nothing.
    if (lPrimera < 0) lPrimera = 0;
  } else if (lPrimera == lUltima && lUltima == GetLastBarProcess()) {
    CFuenteDatos* primaria = GetFuentePrimaria(0);
    if (primaria != nullptr) {
      const int ultima = primaria->GetTotalDatos(0) - 1;
      if (primaria->GetDatos(ultima, CAMPO_FECHA, 0).GetInt() == primaria->GetLastStatusEx().lFecha) return;
    }
  }
  // This test comes before any reset, so a refused request, even a full recalculation, leaves
  // bars, orders and positions as they were.
  if (PropietarioOcupado(*this) || !PuedeCalcular()) return;
  if (GetLastBarProcess() == lUltima && modo != YRB_MODO_TOTAL && GetUnaVezPorBarra() == 1) return;
  for (int i = 0; i < GetNumeroProveedores(); ++i) {
    CFuenteDatos* f = GetProveedor(i).Fuente;
    if (f != nullptr && f->IsSpecialCompresion(0) != 0) {
      ResetSistema();
      return;
    }
  }
  if (modo == YRB_MODO_TOTAL) {
    // Starting afresh: no bar counts as processed any longer.
    ResetSistema();
    SetLastBarProcess(-1);
    SetRT(0);
    m_bTiempoRealIniciado = FALSE;
  }
  const long ultimaEntrada = UltimaBarraEntrada();
  if (modo == YRB_MODO_TIEMPOREAL) {
    if (!m_bTiempoRealIniciado && !bMinutos) {
      BorrarOrdenesBarraInacabada(static_cast<int>(ultimaEntrada));
      SetPosicionesActivas(FALSE);
      BorrarPosiciones(reinterpret_cast<LPARAM>(static_cast<CSistema*>(this)));
      SetPosicionesActivas(TRUE);
    }
    SetRT(1);
    m_bTiempoRealIniciado = TRUE;
    if (GetUnaVezPorBarra() == 0) {
      BarrerBarraComprobandoOrdenes(static_cast<int>(ultimaEntrada));
      RestaurarFicticios();
    }
  }
  if (GetLastBarProcess() == (bMinutos ? lUltima + 1 : lUltima)) return;

  const BOOL bTiempoReal = modo == YRB_MODO_TIEMPOREAL;
  // Real time reruns the bar processed last, whatever was asked: on a daily chart with bar 41
  // processed and (42, 42) requested, user code gets (41, 41) and 42 is recorded afterwards.
  const long lDesde = bTiempoReal ? GetLastBarProcess() : lPrimera;
  const long lHasta = bTiempoReal ? GetLastBarProcess() : lUltima;
  if (lDesde < 0 || lHasta < lDesde) return;  // nothing to run over
  PrepararPeticion(*this, modo == YRB_MODO_TOTAL);
  if (GetOptimizando()) {
    if (CThreadBase* hilo = GetThread()) hilo->SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
  }
  m_lPrimeraPedida = lPrimera;
  m_lUltimaPedida = lUltima;
  PostCalculateRange(lDesde, lHasta);
  TerminarPeticion(*this);
  if (!bTiempoReal && bMinutos) {
    BarrerBarraComprobandoOrdenes(static_cast<int>(ultimaEntrada));
    RestaurarFicticios();
  }
  SubirPendientes();
  SetLastBarProcess(lUltima);
}

void CSistemaVba::DespuesDeCalcular() {
  const int ultima = static_cast<int>(UltimaBarraEntrada());
  if (GetRT()) {
    m_bEvento5Pendiente = true;
    BorrarOrdenesPendientesViejas(ultima);
    OnComprobarOrdenesPendientesCierres(ultima - 1);
    ComprobandoOrdenesAperturaRT(ultima);
  } else {
    BarrerBarraComprobandoOrdenes(ultima);
    BorrarOrdenesPendientesViejas(ultima);
  }
  RestaurarFicticios();
  // Every pass ends with the gain lines and the statistics of the trades as they now stand.
  TerminarCalculo();
  if (!GetRT()) m_bAlertasPendientes = true;
  // The class name in the call selects the engine's version; a plain call would dispatch back to
  // this class and ask for another range.
  CSistema::Calcular(m_lPrimeraPedida, m_lUltimaPedida, YRB_MODO_NORMAL);
}

void CSistemaVba::SubirPendientes() {
  // The exchange reads and clears in one step, so a flag set by the worker is acted on once.
  if (m_bEvento5Pendiente.exchange(false)) SubirEvento(5, 0, static_cast<CSistema*>(this));
  if (m_bAlertasPendientes.exchange(false)) SubirTodasAlertas();
}
