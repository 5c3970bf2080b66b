#include "systemsengine/optimizador.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/admgraficoabstract.h"
#include "chartengine/admfuentesabstract.h"
#include "grid/actualizacion.h"
#include "grid/gridkit.h"
#include "systemsengine/resultadosestadistica.h"
#include "systemsengine/sistema.h"
#include "ui/core/wnd.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"
#include "ui/docview/view.h"
#include "utilkit/errorlog.h"
#include "yrbcore/parametros.h"
#include "yrbcore/variable.h"

#include <algorithm>
#include <cmath>

namespace {

struct tagESTADISTICA_OPT {
  int nId;
  const char* cabecera;
  BOOL bEntero;
  double dFactor;
};

constexpr tagESTADISTICA_OPT kEstadisticas[COptimizer::kNumEstadisticas] = {
    {201, "Negocios", TRUE, 1.0},          {229, "% Ganadores", FALSE, 100.0},
    {207, "Resultado neto", FALSE, 1.0},   {210, "Beneficio bruto", FALSE, 1.0},
    {211, "Pérdida bruta", FALSE, 1.0},    {236, "Máx. retroceso", FALSE, 1.0},
};
constexpr int kVarianteEstadistica = 200;
constexpr int kMaxColumnas = 64;
// Pixels a column keeps beside its heading's text.
constexpr int kMargenCabecera = 12;

BOOL EsEntero(BYTE tipo) { return tipo == PARAM_TIPO_LONG || tipo == PARAM_TIPO_INTEGER; }

// The values a parameter takes with a step (whole numbers) or a number of steps (real ones).
void Ajustar(COptimizer::tagPARAM_OPT& p, double dPasoEntero, int nPasosReales) {
  const double ancho = p.dSuperior - p.dInferior;
  if (ancho <= 0.0) {
    p.nValores = 1;
    p.dPaso = 0.0;
  } else if (p.bEntero) {
    p.dPaso = dPasoEntero;
    p.nValores = static_cast<int>(std::floor(ancho / dPasoEntero + 1e-9)) + 1;
  } else {
    p.dPaso = ancho / nPasosReales;
    p.nValores = nPasosReales + 1;
  }
}

CString TextoValor(double d, BOOL bEntero) {
  return TextoValorEstadistica(d, bEntero, static_cast<int>(std::lround(d)));
}

void ThrowDanado() { AfxThrowArchiveException(CArchiveException::badIndex); }

}  // namespace

COptimizer::COptimizer(CSistema* pSistema, CAdmGraficoAbstract* pAdmGrafico, int bRestaurando)
    : m_pSistema(pSistema), m_pAdmGrafico(pAdmGrafico), m_bRestaurando(bRestaurando),
      m_pGrid(std::make_unique<CGridTabla>()) {
  if (m_pSistema != nullptr) {
    m_nIndiceSistema = m_pSistema->GetIDFuente();
    m_strNombreSistema = m_pSistema->GetInfo();
  }
}

BOOL COptimizer::SetSistema(CSistema* pSistema) {
  if (pSistema == nullptr || m_pSistema != nullptr || EnMarcha()) return FALSE;
  m_pSistema = pSistema;
  m_nIndiceSistema = pSistema->GetIDFuente();
  m_strNombreSistema = pSistema->GetInfo();
  return TRUE;
}

COptimizer::~COptimizer() {
  m_nEstado.store(ESTADO_PARAR);
  if (m_pHilo) {
    m_pHilo->RequestStop();
    m_pHilo->Join(INFINITE);
    m_pHilo.reset();
  }
  if (m_pGrid && m_pGrid->GetSafeHwnd() != nullptr) m_pGrid->DestroyWindow();
}

// ---- the plan -----------------------------------------------------------------------------------------

std::vector<COptimizer::tagPARAM_OPT> COptimizer::Planificar(const CParametros& parametros) {
  std::vector<tagPARAM_OPT> plan;
  for (INT_PTR i = 0; i < parametros.GetSize(); ++i) {
    tagPARAMETRO p = parametros.GetAt(i);
    if (p.DesFormal != PARAM_DES_ENTRADA || CAdmCatalogo::EsOptimizable(p) == 0 || p.Tipo == PARAM_TIPO_STRING ||
        p.Tipo == PARAM_TIPO_TABLA)
      continue;
    if (!std::isfinite(p.LimInferior) || !std::isfinite(p.LimSuperior)) continue;
    tagPARAM_OPT o;
    o.nIndice = static_cast<int>(i);
    o.nombre = p.GetNombre();
    o.bEntero = EsEntero(p.Tipo);
    o.dInferior = o.bEntero ? std::ceil(p.LimInferior) : p.LimInferior;
    o.dSuperior = std::max(o.dInferior, o.bEntero ? std::floor(p.LimSuperior) : p.LimSuperior);
    plan.push_back(o);
  }
  // Whole numbers by 1, real ones in 10 steps; the widest widens until the product fits.
  std::vector<double> pasos(plan.size(), 1.0);
  std::vector<int> tramos(plan.size(), 10);
  for (std::size_t j = 0; j < plan.size(); ++j) Ajustar(plan[j], pasos[j], tramos[j]);
  while (TotalCombinaciones(plan) > kMaxCombinaciones) {
    std::size_t mayor = 0;
    for (std::size_t j = 1; j < plan.size(); ++j)
      if (plan[j].nValores > plan[mayor].nValores) mayor = j;
    tagPARAM_OPT& p = plan[mayor];
    if (p.bEntero) {
      // The smallest whole step that takes at least one value fewer.
      const double ancho = p.dSuperior - p.dInferior;
      pasos[mayor] = std::max(pasos[mayor] + 1.0, std::ceil(ancho / std::max(1, p.nValores - 2)));
    } else {
      tramos[mayor] = std::max(1, tramos[mayor] - 1);
    }
    Ajustar(p, pasos[mayor], tramos[mayor]);
  }
  return plan;
}

long long COptimizer::TotalCombinaciones(const std::vector<tagPARAM_OPT>& plan) {
  if (plan.empty()) return 0;
  long long total = 1;
  for (const tagPARAM_OPT& p : plan) {
    total *= std::max(1, p.nValores);
    if (total > (1LL << 40)) return total;
  }
  return total;
}

std::vector<double> COptimizer::ValoresCombinacion(const std::vector<tagPARAM_OPT>& plan, int k) {
  std::vector<double> valores;
  valores.reserve(plan.size());
  for (const tagPARAM_OPT& p : plan) {
    const int n = std::max(1, p.nValores);
    const int i = k % n;
    k /= n;
    double v = p.dInferior + i * p.dPaso;
    // The last real value is the upper limit itself, not a sum that misses it by a rounding.
    if (!p.bEntero && i == n - 1 && n > 1) v = p.dSuperior;
    valores.push_back(std::min(v, p.dSuperior));
  }
  return valores;
}

std::vector<CString> COptimizer::Cabeceras(const std::vector<tagPARAM_OPT>& plan) {
  std::vector<CString> c;
  for (const tagPARAM_OPT& p : plan) c.push_back(p.nombre);
  for (const tagESTADISTICA_OPT& e : kEstadisticas) c.emplace_back(e.cabecera);
  return c;
}

// ---- the run --------------------------------------------------------------------------------------------

BOOL COptimizer::SistemaPresente() {
  CAdmFuentesAbstract* adm = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmFuentes() : nullptr;
  if (adm == nullptr || m_nIndiceSistema < 0) return FALSE;
  tagENTRADA_FUENTE e;
  if (!adm->CopiarEntrada(m_nIndiceSistema, e)) return FALSE;
  return e.EnUso != 0 && e.Fuente == m_pSistema ? TRUE : FALSE;
}

void COptimizer::Postar(int columna, int fila, const char* texto, int operacion) {
  HWND h = m_hVentana.load();
  if (h != nullptr) orv::grid::PostarBloque(h, this, columna, fila, texto, operacion);
}

void COptimizer::RellenarGrid() {
  CGridTabla* g = m_pGrid.get();
  g->SetNumberCols(static_cast<int>(m_Cabeceras.size()), FALSE);
  for (std::size_t c = 0; c < m_Cabeceras.size(); ++c) g->QuickSetText(static_cast<int>(c), -1, m_Cabeceras[c]);
  // Each column at least as wide as its heading ("Resultado neto", "Máx. retroceso"...).
  LOGFONT lf{};
  if (g->GetSafeHwnd() != nullptr && g->GetHeadingDefLogFont(&lf)) {
    CClientDC dc(g);
    CFont fuente;
    fuente.CreateFontIndirect(&lf);
    CFont* anterior = dc.SelectObject(&fuente);
    for (std::size_t c = 0; c < m_Cabeceras.size(); ++c) {
      const int ancho = dc.GetTextExtent(m_Cabeceras[c]).cx + kMargenCabecera;
      if (g->GetColWidth(static_cast<int>(c)) < ancho) g->SetColWidth(static_cast<int>(c), ancho);
    }
    dc.SelectObject(anterior);
  }
  g->SetNumberRows(static_cast<long>(m_Filas.size()), FALSE);
  for (std::size_t r = 0; r < m_Filas.size(); ++r)
    for (std::size_t c = 0; c < m_Filas[r].size() && c < m_Cabeceras.size(); ++c)
      g->QuickSetText(static_cast<int>(c), static_cast<long>(r), m_Filas[r][c]);
}

BOOL COptimizer::Iniciar() {
  if (m_pSistema == nullptr || !SistemaPresente()) return FALSE;
  if (EnMarcha()) return TRUE;
  if (m_pHilo) {
    m_pHilo->Join(INFINITE);
    m_pHilo.reset();
  }
  std::vector<tagPARAM_OPT> plan;
  if (CParametros* p = m_pSistema->GetParametros()) plan = Planificar(*p);
  if (plan.empty()) return FALSE;
  if (m_hVentana.load() == nullptr && m_pAdmGrafico != nullptr) {
    if (CView* vista = m_pAdmGrafico->GetVista()) m_hVentana.store(vista->GetSafeHwnd());
  }
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    const std::vector<CString> cabeceras = Cabeceras(plan);
    // Results read back for another plan (the system's limits changed) do not belong to this run.
    if (cabeceras != m_Cabeceras) {
      m_Filas.clear();
      m_Hechas.clear();
    }
    m_Plan = plan;
    m_Cabeceras = cabeceras;
    m_nTotal = static_cast<int>(TotalCombinaciones(plan));
    RellenarGrid();
  }
  m_nEstado.store(ESTADO_ACTIVO);
  m_pHilo = std::make_unique<orv::WorkerThread>([this](orv::WorkerThread& h) { return Trabajar(h); },
                                                THREAD_PRIORITY_BELOW_NORMAL);
  return m_pHilo->IsStarted() ? TRUE : FALSE;
}

DWORD COptimizer::Trabajar(orv::WorkerThread& hilo) {
  CAdmFuentesAbstract* adm = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmFuentes() : nullptr;
  if (adm == nullptr) return 1;
  std::vector<tagPARAM_OPT> plan;
  int total = 0;
  {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    plan = m_Plan;
    total = m_nTotal;
  }
  const auto parar = [&] { return m_nEstado.load() == ESTADO_PARAR || hilo.StopRequested(); };
  int copia = -1;
  BOOL retirar = FALSE;
  for (int k = 0; k < total && !parar(); ++k) {
    {
      CSingleLock bloqueo(&m_Mutex, TRUE);
      if (m_Hechas.count(k) != 0) continue;
    }
    if (!SistemaPresente()) {
      retirar = TRUE;
      break;
    }
    if (copia < 0) {
      copia = adm->ClonarFuente(m_nIndiceSistema);
      if (copia < 0) break;
    }
    auto* sistema = dynamic_cast<CSistema*>(adm->GetFuente(copia));
    if (sistema == nullptr) break;
    sistema->SetOptimizando(TRUE);
    sistema->SetExcluido(TRUE);
    const std::vector<double> valores = ValoresCombinacion(plan, k);
    CParametros parametros(0);
    if (CParametros* p = m_pSistema->GetParametros()) {
      for (INT_PTR i = 0; i < p->GetSize(); ++i) parametros.Add(p->GetAt(i));
    }
    for (std::size_t j = 0; j < plan.size(); ++j) {
      tagPARAMETRO& p = parametros[plan[j].nIndice];
      p.Actual = plan[j].bEntero ? static_cast<double>(std::lround(valores[j])) : valores[j];
    }
    adm->SetParametrosFuente(copia, &parametros);
    adm->CalcularFuente(copia, -1, -1, YRB_MODO_TOTAL);
    if (parar()) break;
    std::vector<CString> fila;
    for (std::size_t j = 0; j < plan.size(); ++j) fila.push_back(TextoValor(valores[j], plan[j].bEntero));
    CFuenteDatos* estadistica = sistema->GetEstadistica();
    for (const tagESTADISTICA_OPT& e : kEstadisticas) {
      if (estadistica == nullptr) {
        fila.emplace_back();
        continue;
      }
      const st_variable v = estadistica->GetDatos(e.nId, kVarianteEstadistica, 0);
      fila.push_back(e.bEntero ? TextoValor(v.GetInt(), TRUE) : TextoValor(v.GetDouble() * e.dFactor, FALSE));
    }
    int nFila = 0;
    {
      CSingleLock bloqueo(&m_Mutex, TRUE);
      nFila = static_cast<int>(m_Filas.size());
      m_Filas.push_back(fila);
      m_Hechas.insert(k);
    }
    Postar(0, nFila, "", orv::grid::kOptInsertarFila);
    for (std::size_t c = 0; c < fila.size(); ++c)
      Postar(static_cast<int>(c), nFila, fila[c].GetString(), orv::grid::kOptTexto);
    Postar(0, nFila, "", orv::grid::kOptRedibujar);
  }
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

std::vector<std::vector<CString>> COptimizer::GetFilas() const {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  return m_Filas;
}

CString COptimizer::GetInfo() {
  CString s;
  s.Format("Optimización de %s: %d de %d", m_strNombreSistema.GetString(), GetHechas(), GetTotal());
  return s;
}

// ---- the grid's updates -------------------------------------------------------------------------------------

BOOL COptimizer::AplicarBloque(const orv::grid::Actualizacion& b) {
  CSingleLock bloqueo(&m_Mutex, TRUE);
  CGridTabla* g = m_pGrid.get();
  const long filas = g->GetNumberRows();
  switch (b.operacion) {
    case orv::grid::kOptRedibujar:
      if (g->GetSafeHwnd() == nullptr) return TRUE;
      if (b.fila < 0) g->RedrawAll();
      else if (b.fila < filas) g->RedrawRow(b.fila);
      return TRUE;
    case orv::grid::kOptTexto:
      if (b.fila < 0 || b.fila >= filas || b.columna < 0 || b.columna >= g->GetNumberCols()) return FALSE;
      g->QuickSetText(b.columna, b.fila, b.texto);
      return TRUE;
    // Rows come and go without a redraw: the row's own redraw block (operation 0) follows.
    case orv::grid::kOptBorrarFila:
      if (b.fila < 0 || b.fila >= filas) return FALSE;
      g->DeleteRowSin(b.fila);
      return TRUE;
    case orv::grid::kOptInsertarFila:
      if (b.fila < 0 || b.fila > filas) return FALSE;
      g->InsertRowSin(b.fila);
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- results -------------------------------------------------------------------------------------------------

void COptimizer::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CSingleLock bloqueo(&m_Mutex, TRUE);
    ar << kMarca;
    m_pGrid->Serialize(ar);
    const int columnas = m_Filas.empty() ? static_cast<int>(m_Cabeceras.size()) : static_cast<int>(m_Filas[0].size());
    ar << static_cast<int>(m_Filas.size()) << columnas;
    for (const auto& fila : m_Filas)
      for (int c = 0; c < columnas; ++c) ar << (c < static_cast<int>(fila.size()) ? fila[c] : CString());
    ar << static_cast<int>(m_Hechas.size());
    for (int k : m_Hechas) ar << k;
    return;
  }
  int marca = 0;
  ar >> marca;
  if (marca != kMarca) ThrowDanado();
  // The layout is read into a grid of its own and handed on only when everything read.
  CGridTabla disposicion;
  disposicion.Serialize(ar);
  int filas = 0, columnas = 0;
  ar >> filas >> columnas;
  if (filas < 0 || filas > kMaxCombinaciones || columnas < 0 || columnas > kMaxColumnas) ThrowDanado();
  std::vector<std::vector<CString>> leidas(static_cast<std::size_t>(filas));
  for (auto& fila : leidas) {
    fila.resize(static_cast<std::size_t>(columnas));
    for (CString& t : fila) ar >> t;
  }
  int hechas = 0;
  ar >> hechas;
  if (hechas < 0 || hechas > kMaxCombinaciones) ThrowDanado();
  std::set<int> conjunto;
  for (int i = 0; i < hechas; ++i) {
    int k = 0;
    ar >> k;
    if (k < 0 || k >= kMaxCombinaciones) ThrowDanado();
    conjunto.insert(k);
  }
  CMemFile memoria(4096);
  {
    CArchive salida(&memoria, CArchive::store, 4096);
    disposicion.Serialize(salida);
    salida.Close();
  }
  memoria.SeekToBegin();
  CSingleLock bloqueo(&m_Mutex, TRUE);
  {
    CArchive entrada(&memoria, CArchive::load, 4096);
    m_pGrid->Serialize(entrada);
    entrada.Close();
  }
  m_Filas = std::move(leidas);
  m_Hechas = std::move(conjunto);
  m_Cabeceras.clear();
  for (int c = 0; c < m_pGrid->GetNumberCols(); ++c) {
    CString t;
    m_pGrid->QuickGetText(c, -1, &t);
    m_Cabeceras.push_back(t);
  }
  m_pGrid->SetNumberRows(static_cast<long>(m_Filas.size()), FALSE);
  for (std::size_t r = 0; r < m_Filas.size(); ++r)
    for (int c = 0; c < columnas && c < m_pGrid->GetNumberCols(); ++c)
      m_pGrid->QuickSetText(c, static_cast<long>(r), m_Filas[r][static_cast<std::size_t>(c)]);
}

BOOL COptimizer::Grabar(const CString& ruta) {
  try {
    CFile archivo(ruta, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&archivo, CArchive::store, 4096);
    Serialize(ar);
    ar.Close();
    archivo.Close();
    return TRUE;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::exception&) {
  }
  TRACE_ERROR("COptimizer::Grabar: los resultados no se escribieron en " + ruta);
  return FALSE;
}

BOOL COptimizer::Cargar(const CString& ruta) {
  try {
    CFile archivo(ruta, CFile::modeRead);
    CArchive ar(&archivo, CArchive::load, 4096);
    Serialize(ar);
    ar.Close();
    return TRUE;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::exception&) {
  }
  TRACE_ERROR("COptimizer::Cargar: los resultados de " + ruta + " no se leen");
  return FALSE;
}
