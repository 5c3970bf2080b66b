/*
 * Plans an optimisation run, calculates its combinations on a worker thread, keeps the results
 * sorted for a grid and applies a chosen row to the system. Iniciar fixes the plan and the
 * parameter copy under m_Mutex before it creates the thread; Trabajar then appends rows to m_Filas
 * and posts blocks, and AplicarBloque brings each row into the grid. Three structures must agree:
 * m_Filas keeps rows in finishing order, m_Orden lists the indexes shown, and m_EnGrid is the
 * inverse of m_Orden. A row's index in m_Filas is its identity in blocks and when applying, so
 * sorting never touches m_Filas.
 */
#include "systemsengine/optimizador.h"

#include "chartbase/admgraficoabstract.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "grid/actualizacion.h"
#include "grid/gridkit.h"
#include "systemsengine/resultadosestadistica.h"
#include "systemsengine/sistema.h"
#include "ui/core/wnd.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"
#include "ui/docview/view.h"
#include "utilkit/errorlog.h"
#include "yrbcore/limitesparametro.h"
#include "yrbcore/parametros.h"
#include "yrbcore/variable.h"

#include <algorithm>
#include <cmath>

namespace {

// A whole-number entry is read with GetInt and ignores dFactor; the others multiply GetDouble by
// it, so 0.625 under id 229 is shown as 62.5.
struct tagESTADISTICA_OPT {
  int nId;
  const char* cabecera;
  BOOL bEntero;
  double dFactor;
};

// The position here is the column after the parameters. kEstadisticaNeto (2) must keep pointing at
// "Resultado neto", or the default sort would use another figure.
constexpr tagESTADISTICA_OPT kEstadisticas[COptimizer::kNumEstadisticas] = {
    {201, "Negocios", TRUE, 1.0},          {229, "% Ganadores", FALSE, 100.0},
    {207, "Resultado neto", FALSE, 1.0},   {210, "Beneficio bruto", FALSE, 1.0},
    {211, "Pérdida bruta", FALSE, 1.0},    {236, "Máx. retroceso", FALSE, 1.0},
};
constexpr int kVarianteEstadistica = 200;
// Pixels a column keeps beside its heading's text.
constexpr int kMargenCabecera = 12;

// Iniciar compares these texts with those of rows listed earlier, so rows and the comparison must
// both be formatted through this one function.
CString TextoValor(double d, BOOL bEntero) {
  return TextoValorEstadistica(d, bEntero, static_cast<int>(std::lround(d)));
}

// The results grid: a heading click sorts, a double click applies its row, and its menu offers
// the same with the kit's search and copy.
class CGridOptimizador : public CGridTabla {
public:
  enum : int { ID_APLICAR = COptimizer::kMenuAplicar };
  explicit CGridOptimizador(COptimizer& optimizador) : m_optimizador(optimizador) { EnableMenu(TRUE); }

  void OnTH_LClicked(int col, long, int updn, RECT*, POINT*, BOOL) override {
    // On the release, as a button acts.
    if (updn == 0 && col >= 0) m_optimizador.Ordenar(col);
  }
  void OnDClicked(int, long row, RECT*, POINT*, BOOL) override {
    if (row >= 0) m_optimizador.AplicarFilaDeGrid(row);
  }
  // Applying is offered only over a data row. OnMenuCommand tests the row again before it acts.
  int OnMenuStart(int, long row, int section) override {
    EmptyMenu();
    if (section == UG_GRID && row >= 0) {
      AddMenuItem(ID_APLICAR, "Aplicar al sistema");
      AddMenuItem(0, "");
    }
    AddMenuItem(ID_BUSCAR, "Buscar ...");
    AddMenuItem(ID_COPIAR, "Copiar");
    return 1;
  }
  void OnMenuCommand(int col, long row, int section, int item) override {
    if (item == ID_APLICAR) {
      if (row >= 0) m_optimizador.AplicarFilaDeGrid(row);
      return;
    }
    // Every other command goes to the base class, which carries out the search and the copy.
    CGridTabla::OnMenuCommand(col, row, section, item);
  }

private:
  COptimizer& m_optimizador;
};

}  // namespace

// The system may be null: m_nIndiceSistema then stays -1 and SistemaPresente answers FALSE until
// SetSistema supplies one. The grid receives a reference to an optimizer still being built, so its
// constructor may only store it.
COptimizer::COptimizer(CSistema* pSistema, CAdmGraficoAbstract* pAdmGrafico, int bRestaurando)
    : m_pSistema(pSistema), m_pAdmGrafico(pAdmGrafico), m_bRestaurando(bRestaurando),
      m_pGrid(std::make_unique<CGridOptimizador>(*this)) {
  if (m_pSistema != nullptr) {
    m_nIndiceSistema = m_pSistema->GetIDFuente();
    m_strNombreSistema = m_pSistema->GetInfo();
  }
}

BOOL COptimizer::SetSistema(CSistema* pSistema) {
  // The worker reads m_pSistema and m_nIndiceSistema without the lock, so they must not change
  // while it runs.
  if (pSistema == nullptr || m_pSistema != nullptr || EnMarcha()) return FALSE;
  m_pSistema = pSistema;
  m_nIndiceSistema = pSistema->GetIDFuente();
  m_strNombreSistema = pSistema->GetInfo();
  return TRUE;
}

COptimizer::~COptimizer() {
  // The stop is requested before the join, and the join comes before any member goes, because the
  // worker uses this object throughout. The wait can last as long as the calculation under way,
  // since the stop is only looked at between steps.
  m_nEstado.store(ESTADO_PARAR);
  if (m_pHilo) {
    m_pHilo->RequestStop();
    m_pHilo->Join(INFINITE);
    m_pHilo.reset();
  }
  if (m_pGrid && m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->DestroyWindow();
}

// Parameters first, statistics last: ColumnaNeto and Ordenar find the statistics by counting back
// from the end of this list.
std::vector<CString> COptimizer::Cabeceras(const std::vector<tagPARAM_OPT>& plan) {
  std::vector<CString> c;
  for (const tagPARAM_OPT& p : plan) c.push_back(p.nombre);
  for (const tagESTADISTICA_OPT& e : kEstadisticas) c.emplace_back(e.cabecera);
  return c;
}

// A worker already running is not affected, as it works on its own copy of m_Plan.
void COptimizer::SetRangos(const std::vector<tagRANGO_OPT>& rangos) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  m_Rangos = rangos;
}

std::vector<COptimizer::tagRANGO_OPT> COptimizer::GetRangos() const {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  return m_Rangos;
}

// ---- the run --------------------------------------------------------------------------------------------

BOOL COptimizer::SistemaPresente() {
  CAdmFuentesAbstract* adm = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmFuentes() : nullptr;
  if (adm == nullptr || m_nIndiceSistema < 0) return FALSE;
  tagENTRADA_FUENTE e;
  if (!adm->CopiarEntrada(m_nIndiceSistema, e)) return FALSE;
  // The entry must be in use and still hold this very system; an index alone would also match
  // another source placed in the same entry.
  return e.EnUso != 0 && e.Fuente == m_pSistema ? TRUE : FALSE;
}

void COptimizer::Postar(int columna, int fila, const char* texto, int operacion) {
  HWND h = m_hVentana.load();
  // Without a target window the block is dropped, but the row stays in m_Filas and the next
  // RellenarGrid shows it.
  if (h != nullptr) orv::grid::PostarBloque(h, this, columna, fila, texto, operacion);
}

BOOL COptimizer::Iniciar() {
  if (m_pSistema == nullptr || !SistemaPresente()) return FALSE;
  if (EnMarcha()) return TRUE;
  // A worker that has ended is joined and dropped before anything is replaced. It held a bare
  // pointer to m_pParametrosRun, which is replaced further down.
  if (m_pHilo) {
    m_pHilo->Join(INFINITE);
    m_pHilo.reset();
  }
  // The run works on the parameters as they are now: the user may change the system's meanwhile.
  auto parametros = std::make_unique<CParametros>(1);
  if (CParametros* p = m_pSistema->GetParametros()) parametros->Copy(*p);
  std::vector<tagRANGO_OPT> rangos;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    // The ranges are copied so that planning runs without holding the lock.
    rangos = m_Rangos;
  }
  if (rangos.empty()) rangos = RangosPorDefecto(*parametros);
  const std::vector<tagPARAM_OPT> plan = Planificar(*parametros, rangos);
  if (plan.empty()) return FALSE;
  // A window set earlier through SetVentanaDestino is kept; the chart's view is only the default.
  if (m_hVentana.load() == nullptr && m_pAdmGrafico != nullptr) {
    if (CView* vista = m_pAdmGrafico->GetVista()) m_hVentana.store(vista->GetSafeHwnd());
  }
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    const std::vector<CString> cabeceras = Cabeceras(plan);
    const int total = static_cast<int>(TotalCombinaciones(plan));
    // Rows listed before (read back with a chart) belong to this run when each shows the values its
    // combination takes in this plan; rows of other ranges (new ones, or the system's parameters
    // changed) do not.
    bool propias = cabeceras == m_Cabeceras;
    // Example: ranges 1 to 3 by 1 and 10 to 20 by 10 give 6 combinations, and k = 4 takes 2 and
    // 20. Widening the second range to 30 gives 9 combinations in which k = 4 still takes 2 and
    // 20, so the rows stay and only the new combinations run. Widening the first range moves the
    // values of k, and the rows go.
    for (std::size_t i = 0; propias && i < m_Filas.size(); ++i) {
      const tagFILA_OPT& f = m_Filas[i];
      if (f.k < 0 || f.k >= total || f.textos.size() < plan.size()) {
        propias = false;
        break;
      }
      const std::vector<double> v = ValoresCombinacion(plan, f.k);
      for (std::size_t j = 0; propias && j < plan.size(); ++j) propias = f.textos[j] == TextoValor(v[j], plan[j].bEntero);
    }
    if (!propias) {
      // These are cleared together: m_Orden holds indexes into m_Filas, and a k left in m_Hechas
      // would be skipped by the worker without having a row.
      m_Filas.clear();
      m_Orden.clear();
      m_Hechas.clear();
    }
    // A row's values are its combination's, exactly (its texts are rounded).
    for (tagFILA_OPT& f : m_Filas) {
      const std::vector<double> v = ValoresCombinacion(plan, f.k);
      // Only the parameters' numbers, which come first, are replaced; the statistics after them
      // stay as they were.
      for (std::size_t j = 0; j < v.size() && j < f.valores.size(); ++j) f.valores[j] = v[j];
    }
    // A sort column that this plan's headings do not have falls back to the default order.
    if (m_nColumnaOrden >= static_cast<int>(cabeceras.size())) m_nColumnaOrden = -1;
    m_Rangos.clear();
    // The ranges actually planned replace those asked for, so GetRangos describes the rows listed
    // even when the defaults were used.
    for (const tagPARAM_OPT& p : plan) m_Rangos.push_back({p.nombre, p.dInferior, p.dSuperior, p.dPaso});
    m_Plan = plan;
    m_Cabeceras = cabeceras;
    m_nTotal = total;
    m_pParametrosRun = std::move(parametros);
    RellenarGrid();
  }
  // Set before the thread exists; otherwise the stop left by an earlier run would end this one at
  // once.
  m_nEstado.store(ESTADO_ACTIVO);
  // All that the worker reads must be in place by now. If the thread does not start the answer is
  // FALSE, though the plan and the grid are already set.
  m_pHilo = std::make_unique<orv::WorkerThread>([this](orv::WorkerThread& h) { return Trabajar(h); },
                                                THREAD_PRIORITY_BELOW_NORMAL);
  return m_pHilo->IsStarted() ? TRUE : FALSE;
}

// Returns 1 without a source manager, 2 when the system has gone, and 0 otherwise, which includes
// a stop or a copy that could not be made.
DWORD COptimizer::Trabajar(orv::WorkerThread& hilo) {
  CAdmFuentesAbstract* adm = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmFuentes() : nullptr;
  if (adm == nullptr) return 1;
  std::vector<tagPARAM_OPT> plan;
  int total = 0;
  const CParametros* base = nullptr;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    plan = m_Plan;
    total = m_nTotal;
    // A pointer, not a copy: it stays valid because Iniciar and the destructor join the worker
    // before the parameters are replaced or freed.
    base = m_pParametrosRun.get();
  }
  const auto parar = [&] { return m_nEstado.load() == ESTADO_PARAR || hilo.StopRequested(); };
  int copia = -1;
  BOOL retirar = FALSE;
  for (int k = 0; k < total && !parar(); ++k) {
    {
      CSingleLock bloqueo(&m_Mutex, TRUE);
      // This is how a run resumes: combinations that already have a row are passed over.
      if (m_Hechas.count(k) != 0) continue;
    }
    if (!SistemaPresente()) {
      retirar = TRUE;
      break;
    }
    // The copy is made at the first combination still to do, so a run with nothing left makes
    // none.
    if (copia < 0) {
      copia = adm->ClonarFuente(m_nIndiceSistema);
      if (copia < 0) break;
    }
    auto* sistema = dynamic_cast<CSistema*>(adm->GetFuente(copia));
    if (sistema == nullptr) break;
    sistema->SetOptimizando(TRUE);
    sistema->SetExcluido(TRUE);
    // A copy publishes no positions: they are the system's on the chart.
    sistema->SetPosicionesActivas(FALSE);
    const std::vector<double> valores = ValoresCombinacion(plan, k);
    CParametros parametros(1);
    // Each combination starts again from the parameters taken at Iniciar, so those outside the
    // plan keep their values whatever the user changes meanwhile.
    if (base != nullptr) parametros.Copy(*base);
    for (std::size_t j = 0; j < plan.size(); ++j) {
      // nIndice is valid here because the plan was made from the same list that base holds.
      tagPARAMETRO& p = parametros[plan[j].nIndice];
      p.Actual = valores[j];
    }
    adm->SetParametrosFuente(copia, &parametros);
    adm->CalcularFuente(copia, -1, -1, YRB_MODO_TOTAL);
    // A stop seen after the calculation discards its result. The combination is not in m_Hechas,
    // so the next run does it again.
    if (parar()) break;
    tagFILA_OPT fila;
    fila.k = k;
    for (std::size_t j = 0; j < plan.size(); ++j) {
      fila.textos.push_back(TextoValor(valores[j], plan[j].bEntero));
      fila.valores.push_back(valores[j]);
    }
    CFuenteDatos* estadistica = sistema->GetEstadistica();
    for (const tagESTADISTICA_OPT& e : kEstadisticas) {
      // Without statistics the cells are empty and count as 0, so the row still has one text and
      // one number per heading.
      if (estadistica == nullptr) {
        fila.textos.emplace_back();
        fila.valores.push_back(0.0);
        continue;
      }
      const st_variable v = estadistica->GetDatos(e.nId, kVarianteEstadistica, 0);
      const double numero = e.bEntero ? static_cast<double>(v.GetInt()) : v.GetDouble() * e.dFactor;
      fila.textos.push_back(TextoValor(numero, e.bEntero));
      fila.valores.push_back(numero);
    }
    int nFila = 0;
    // Copied before fila is moved into m_Filas, because the texts are still needed for the blocks
    // posted outside the lock.
    std::vector<CString> textos = fila.textos;
    {
      CSingleLock bloqueo(&m_Mutex, TRUE);
      // The row and its k enter under one lock, so no reader sees one without the other. The size
      // before the insertion is the row's index.
      nFila = static_cast<int>(m_Filas.size());
      m_Filas.push_back(std::move(fila));
      m_Hechas.insert(k);
    }
    // The insertion must go first: AplicarBloque refuses a text for a row the grid does not show
    // yet.
    Postar(0, nFila, "", orv::grid::kOptInsertarFila);
    for (std::size_t c = 0; c < textos.size(); ++c)
      Postar(static_cast<int>(c), nFila, textos[c].GetString(), orv::grid::kOptTexto);
    Postar(0, nFila, "", orv::grid::kOptRedibujar);
  }
  // Every way out of the loop passes here, so the copy is released after a stop, a failure or the
  // system's departure.
  if (copia >= 0) adm->LiberarFuente(copia);
  if (retirar) {
    if (HWND h = m_hVentana.load())
      ::PostMessage(h, WM_COMANDO_TABLA, kCodigoRetirar, static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(this)));
    return 2;
  }
  Postar(0, -1, "", orv::grid::kOptRedibujar);
  return 0;
}

BOOL COptimizer::EnMarcha() const { return m_pHilo && m_pHilo->IsRunning() ? TRUE : FALSE; }

BOOL COptimizer::Esperar(DWORD dwMilisegundos) {
  return !m_pHilo || m_pHilo->Join(dwMilisegundos) ? TRUE : FALSE;
}

int COptimizer::GetTotal() const {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  return m_nTotal;
}

int COptimizer::GetHechas() const {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  return static_cast<int>(m_Hechas.size());
}

std::vector<COptimizer::tagFILA_OPT> COptimizer::GetFilasOpt() const {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  return m_Filas;
}

std::vector<std::vector<CString>> COptimizer::GetFilas() const {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  std::vector<std::vector<CString>> r;
  r.reserve(m_Filas.size());
  for (const tagFILA_OPT& f : m_Filas) r.push_back(f.textos);
  return r;
}

std::vector<int> COptimizer::GetOrden() const {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  return m_Orden;
}

CString COptimizer::GetInfo() {
  CString s;
  s.Format("Optimización de %s: %d de %d", m_strNombreSistema.GetString(), GetHechas(), GetTotal());
  return s;
}

// ---- the order shown -----------------------------------------------------------------------------------------

int COptimizer::ColumnaNeto() const {
  // With 2 parameters there are 8 headings and the result is 8 - 6 + 2 = 4. Without headings it is
  // negative, which PosicionOrdenada accepts as a column where every row counts 0.
  return static_cast<int>(m_Cabeceras.size()) - kNumEstadisticas + kEstadisticaNeto;
}

int COptimizer::GetColumnaOrden() const {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  return m_nColumnaOrden >= 0 ? m_nColumnaOrden : ColumnaNeto();
}

BOOL COptimizer::GetOrdenDescendente() const {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  // Until a column is chosen m_bDescendente is ignored and the order is descending.
  return m_nColumnaOrden >= 0 ? m_bDescendente : TRUE;
}

// Requires m_Orden to be sorted already under the current order and not to contain r; the binary
// search depends on it.
std::size_t COptimizer::PosicionOrdenada(int r) const {
  // Without a chosen column: the net result, the best first.
  const int columna = m_nColumnaOrden >= 0 ? m_nColumnaOrden : ColumnaNeto();
  const BOOL descendente = m_nColumnaOrden >= 0 ? m_bDescendente : TRUE;
  const auto clave = [&](int i) {
    const tagFILA_OPT& f = m_Filas[static_cast<std::size_t>(i)];
    const double v = columna >= 0 && static_cast<std::size_t>(columna) < f.valores.size() ? f.valores[columna] : 0.0;
    // NaN compares false with everything and would break the ordering the search needs, so it
    // counts as 0, as do infinities and cells the row lacks.
    return std::isfinite(v) ? v : 0.0;
  };
  // Before the first row that goes after r; equal values by their combinations.
  const auto antes = [&](int a, int b) {
    const double va = clave(a), vb = clave(b);
    // Example, descending: the rows shown have 50 (k 0), 30 (k 1) and 30 (k 4). A new row with 30
    // and k 3 goes to position 2, after k 1 and before k 4, whatever order the rows arrived in.
    if (va != vb) return descendente ? va > vb : va < vb;
    const int ka = m_Filas[static_cast<std::size_t>(a)].k, kb = m_Filas[static_cast<std::size_t>(b)].k;
    return ka != kb ? ka < kb : a < b;
  };
  return static_cast<std::size_t>(std::upper_bound(m_Orden.begin(), m_Orden.end(), r, antes) - m_Orden.begin());
}

void COptimizer::OrdenarTodas() {
  m_Orden.clear();
  // Sorts by insertion: m_Orden is sorted at every step, as PosicionOrdenada requires.
  for (int r = 0; r < static_cast<int>(m_Filas.size()); ++r) m_Orden.insert(m_Orden.begin() + PosicionOrdenada(r), r);
  Reindexar();
}

void COptimizer::Reindexar() {
  // Must follow every change of m_Orden. With four rows and m_Orden {2, 0, 1}, m_EnGrid becomes
  // {1, 2, 0, -1}: row 3 is not shown yet.
  m_EnGrid.assign(m_Filas.size(), -1);
  for (std::size_t pos = 0; pos < m_Orden.size(); ++pos)
    m_EnGrid[static_cast<std::size_t>(m_Orden[pos])] = static_cast<long>(pos);
}

long COptimizer::PosicionEnGrid(int r) const {
  // The worker may have added rows since the last Reindexar; their index lies beyond m_EnGrid and
  // they count as not shown.
  return r >= 0 && static_cast<std::size_t>(r) < m_EnGrid.size() ? m_EnGrid[static_cast<std::size_t>(r)] : -1;
}

long COptimizer::FilaEnGrid(int r) const {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  return PosicionEnGrid(r);
}

int COptimizer::FilaDeGrid(long nFilaGrid) const {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  return nFilaGrid >= 0 && nFilaGrid < static_cast<long>(m_Orden.size()) ? m_Orden[static_cast<std::size_t>(nFilaGrid)]
                                                                          : -1;
}

void COptimizer::Ordenar(int nColumna) {
  BOOL descendente = TRUE;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    if (nColumna < 0 || nColumna >= static_cast<int>(m_Cabeceras.size())) return;
    const int actual = m_nColumnaOrden >= 0 ? m_nColumnaOrden : ColumnaNeto();
    const BOOL actualDesc = m_nColumnaOrden >= 0 ? m_bDescendente : TRUE;
    const int parametros = static_cast<int>(m_Cabeceras.size()) - kNumEstadisticas;
    // The first click on "Resultado neto" turns it ascending, because it is already the current
    // column, descending, by default. With 2 parameters, columns 0 and 1 start ascending and
    // columns 2 to 7 descending.
    descendente = nColumna == actual ? !actualDesc : (nColumna >= parametros ? TRUE : FALSE);
  }
  Ordenar(nColumna, descendente);
}

void COptimizer::Ordenar(int nColumna, BOOL bDescendente) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  // Checked again because the other overload releases the lock before calling this one.
  if (nColumna < 0 || nColumna >= static_cast<int>(m_Cabeceras.size())) return;
  m_nColumnaOrden = nColumna;
  m_bDescendente = bDescendente ? TRUE : FALSE;
  // The rows the grid shows, in their new order; rows whose blocks are still on their way join it
  // when they come.
  std::vector<int> mostradas = m_Orden;
  m_Orden.clear();
  for (int r : mostradas) m_Orden.insert(m_Orden.begin() + PosicionOrdenada(r), r);
  Reindexar();
  EscribirFilasGrid();
  if (m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->RedrawAll();
}

// ---- the grid ------------------------------------------------------------------------------------------------

void COptimizer::EscribirFilasGrid() {
  CGridTabla* g = m_pGrid.get();
  // The row count comes from m_Orden, not m_Filas, so rows whose insertion block is pending get no
  // empty line.
  g->SetNumberRows(static_cast<long>(m_Orden.size()), FALSE);
  for (std::size_t pos = 0; pos < m_Orden.size(); ++pos) {
    const tagFILA_OPT& f = m_Filas[static_cast<std::size_t>(m_Orden[pos])];
    for (std::size_t c = 0; c < f.textos.size() && c < m_Cabeceras.size(); ++c)
      g->QuickSetText(static_cast<int>(c), static_cast<long>(pos), f.textos[c]);
  }
}

void COptimizer::RellenarGrid() {
  CGridTabla* g = m_pGrid.get();
  g->SetNumberCols(static_cast<int>(m_Cabeceras.size()), FALSE);
  // Row -1 is the grid's heading row.
  for (std::size_t c = 0; c < m_Cabeceras.size(); ++c) g->QuickSetText(static_cast<int>(c), -1, m_Cabeceras[c]);
  // Each column at least as wide as its heading ("Resultado neto", "Máx. retroceso"...).
  LOGFONT lf{};
  // Measuring text needs a window; without one the columns keep their widths.
  if (g->GetSafeHwnd() != nullptr && g->GetHeadingDefLogFont(&lf)) {
    CClientDC dc(g);
    CFont fuente;
    fuente.CreateFontIndirect(&lf);
    CFont* anterior = dc.SelectObject(&fuente);
    for (std::size_t c = 0; c < m_Cabeceras.size(); ++c) {
      const int ancho = dc.GetTextExtent(m_Cabeceras[c]).cx + kMargenCabecera;
      // Columns are only widened, so a larger width already set survives.
      if (g->GetColWidth(static_cast<int>(c)) < ancho) g->SetColWidth(static_cast<int>(c), ancho);
    }
    // The old font goes back into the device context before fuente is destroyed, as GDI cannot
    // delete a selected font.
    dc.SelectObject(anterior);
  }
  // This shows every row in m_Filas, including those with blocks still queued; AplicarBloque then
  // refuses their insertion as already shown.
  OrdenarTodas();
  EscribirFilasGrid();
}

// Keeps grid row pos equal to m_Orden[pos]: the grid and m_Orden change together under the lock,
// followed by Reindexar. Blocks can arrive late, after a sort or a new run, so each one finds its
// row's position now.
BOOL COptimizer::AplicarBloque(const orv::grid::Actualizacion& b) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  CGridTabla* g = m_pGrid.get();
  const auto enGrid = [&](int r) { return PosicionEnGrid(r); };
  switch (b.operacion) {
    case orv::grid::kOptRedibujar: {
      if (g->GetSafeHwnd() == nullptr) return TRUE;
      if (b.fila < 0) {
        g->RedrawAll();
      } else if (const long pos = enGrid(b.fila); pos >= 0) {
        g->RedrawRow(pos);
      }
      return TRUE;
    }
    case orv::grid::kOptTexto: {
      const long pos = b.fila >= 0 ? enGrid(b.fila) : -1;
      // A late block for a row that is no longer shown changes nothing.
      if (pos < 0 || b.columna < 0 || b.columna >= g->GetNumberCols()) return FALSE;
      g->QuickSetText(b.columna, pos, b.texto);
      return TRUE;
    }
    // Rows come and go without a redraw: the row's own redraw block (operation 0) follows.
    case orv::grid::kOptBorrarFila: {
      const long pos = b.fila >= 0 ? enGrid(b.fila) : -1;
      if (pos < 0) return FALSE;
      g->DeleteRowSin(pos);
      m_Orden.erase(m_Orden.begin() + pos);
      Reindexar();
      return TRUE;
    }
    case orv::grid::kOptInsertarFila: {
      // Refuses indexes left from a longer list and rows that a refill has already put in the
      // grid, which would otherwise appear twice.
      if (b.fila < 0 || b.fila >= static_cast<int>(m_Filas.size()) || enGrid(b.fila) >= 0) return FALSE;
      // The position is found before r enters m_Orden, and the same position serves the grid and
      // the list.
      const std::size_t pos = PosicionOrdenada(b.fila);
      g->InsertRowSin(static_cast<long>(pos));
      m_Orden.insert(m_Orden.begin() + static_cast<std::ptrdiff_t>(pos), b.fila);
      Reindexar();
      const tagFILA_OPT& f = m_Filas[static_cast<std::size_t>(b.fila)];
      for (std::size_t c = 0; c < f.textos.size() && static_cast<int>(c) < g->GetNumberCols(); ++c)
        g->QuickSetText(static_cast<int>(c), static_cast<long>(pos), f.textos[c]);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---- applying a row ------------------------------------------------------------------------------------------

BOOL COptimizer::AplicarFilaDeGrid(long nFilaGrid) {
  // The lock is free between this lookup and AplicarFila, but a sort in between does no harm: r
  // indexes m_Filas, not the grid.
  const int r = FilaDeGrid(nFilaGrid);
  return r >= 0 ? AplicarFila(r) : FALSE;
}

BOOL COptimizer::AplicarFila(int r) {
  if (m_pSistema == nullptr || !SistemaPresente()) return FALSE;
  std::vector<tagPARAM_OPT> plan;
  std::vector<double> valores;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    if (r < 0 || r >= static_cast<int>(m_Filas.size())) return FALSE;
    plan = m_Plan;
    valores = m_Filas[static_cast<std::size_t>(r)].valores;
  }
  CParametros* actuales = m_pSistema->GetParametros();
  if (actuales == nullptr || valores.size() < plan.size()) return FALSE;
  // All changes go to a copy, so a refusal at any parameter leaves the system as it was.
  CParametros copia(1);
  copia.Copy(*actuales);
  for (std::size_t j = 0; j < plan.size(); ++j) {
    // The parameter the column names, where the system's list has it now.
    INT_PTR i = -1;
    // Searched by name because the list may have changed since the plan was made, so
    // plan[j].nIndice might point at another parameter.
    for (INT_PTR n = 0; n < copia.GetSize() && i < 0; ++n)
      if (copia[n].GetNombre() == plan[j].nombre && EsOptimizado(copia[n])) i = n;
    if (i < 0 || !AdmiteValorParametro(copia[i], valores[j])) return FALSE;
    copia[i].Actual = plan[j].bEntero ? std::round(valores[j]) : valores[j];
  }
  // As the system's properties page applies its parameters.
  m_pSistema->SetParametros(&copia);
  m_pSistema->PonerValoresDefecto();
  m_pSistema->ResetSistema();
  if (m_pAdmGrafico != nullptr) {
    tagFECHA_HORA fecha{};
    m_pAdmGrafico->OnNeedCalculate(m_pSistema, fecha, CAdministradorGrafico::kModoRecalculoSistema);
    m_pAdmGrafico->SetModificado(1);
  }
  return TRUE;
}
