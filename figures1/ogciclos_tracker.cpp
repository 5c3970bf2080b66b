#include "figures1/ogciclos.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CTrackerCiclos, CTrackerBasico)

CTrackerCiclos::CTrackerCiclos(CArray<AFX_SELECCIONINFO>* pHandles, int nColumnas, int nFilas)
    : CTrackerBasico(pHandles, nColumnas, nFilas) {}

CTrackerCiclos::~CTrackerCiclos() = default;

COGCiclos* CTrackerCiclos::GetCiclos() const { return dynamic_cast<COGCiclos*>(GetPunteroOwner()); }

void CTrackerCiclos::PonerHandlesLineas(int nLineas) {
  const int n = std::max(0, nLineas);
  if (m_handles.GetSize() == 2 * n) return;  // the records depend on the count alone
  m_handles.SetSize(2 * n);
  for (int i = 0; i < n; ++i) {
    m_handles[i] = AFX_SELECCIONINFO{i, 0, 0, BORDE_IZQUIERDO | BORDE_DERECHO, 1, 1};
    m_handles[n + i] = AFX_SELECCIONINFO{i, 2, 0, BORDE_IZQUIERDO | BORDE_DERECHO, 1, 1};
  }
  AsignarCursoresDefecto();
}

int CTrackerCiclos::BuscaBarraIzq(int x) {
  COGCiclos* ciclos = GetCiclos();
  if (ciclos == nullptr) return 0;
  const int s = ciclos->GetBarraInicio();
  const long long d = std::max(1, ciclos->GetDifBarra());
  const long long primera = static_cast<long long>(ciclos->GetPrimeraBarra()) - s;
  const long long ultima = std::max(primera, static_cast<long long>(ciclos->GetUltimaBarra()) - s);
  const long long q = ciclos->GetBarraDeX(x);
  if (q <= primera) return static_cast<int>(primera);
  if (q >= ultima) return static_cast<int>(ultima);
  // The line at or left of q and the one after it: the nearer wins, the left one on a tie.
  const long long izquierda = primera + (q - primera) / d * d;
  const long long derecha = izquierda + d;
  return static_cast<int>(derecha <= ultima && derecha - q < q - izquierda ? derecha : izquierda);
}

int CTrackerCiclos::OnLButtonDown(UINT, CPoint point, CDC*, LPARAM) {
  if (!m_bSeleccionado || EstaPuntoSobreTracker(point) == TRACKER_FUERA) return 0;
  const int h = BuscarHandlePorPunto(point);
  COGCiclos* ciclos = GetCiclos();
  if (h >= 0 && m_bPermisoTamano && ciclos != nullptr) {
    m_bCambiandoTamano = TRUE;
    m_bMoviendo = FALSE;
    m_nBordes = m_handles[h].nBordes;
    const int s = ciclos->GetBarraInicio();
    m_nLineaAsida = BuscaBarraIzq(point.x);
    m_nPrimeraAsida = ciclos->GetPrimeraBarra() - s;
    m_nUltimaAsida = ciclos->GetUltimaBarra() - s;
    m_nBarraRaton = ciclos->GetBarraDeX(point.x);
  } else {
    m_bMoviendo = TRUE;
    m_bCambiandoTamano = FALSE;
    m_nBordes = 0;
  }
  m_nHandleActivo = h;
  m_ptPulsacion = point;
  m_rectAnterior = m_rectTracker;
  m_rectBanda = m_rectTracker;
  return 1;
}

void CTrackerCiclos::NormalizarRectNoMinMax(CRect* pRect, CPoint pt) {
  COGCiclos* ciclos = GetCiclos();
  if (!m_bCambiandoTamano || ciclos == nullptr) {
    CTrackerBasico::NormalizarRectNoMinMax(pRect, pt);
    return;
  }
  const int s = ciclos->GetBarraInicio();
  const int d0 = ciclos->GetDifBarra();
  const int o = ciclos->GetOrigenBarra() - s;
  const int ahora = ciclos->GetBarraDeX(pt.x);
  int antes = m_nBarraRaton;
  m_nBarraRaton = ahora;
  if (ahora == antes) {
    ciclos->SetDifBarra(d0);
    return;
  }
  const bool izquierda = ahora < antes;
  // The grabbed line is where the pointer was, unless the press was left of it.
  antes = std::max(antes, m_nLineaAsida);
  const bool primera = m_nLineaAsida <= m_nPrimeraAsida;
  int d = 0;
  if (izquierda && !primera) {
    // A later line moves left; the line before it stays (as the origin) until they meet.
    if (ahora > m_nLineaAsida - d0 + 1) {
      ciclos->SetOrigenBarra(m_nLineaAsida - d0 + s);
      d = -(antes - ahora);
    } else {
      d = 1 - d0;
    }
    m_nLineaAsida += d;
    m_nUltimaAsida += d;
  } else if (izquierda) {
    // The first line moves left as the origin; the next line stays.
    if (ahora < m_nLineaAsida + d0 - 1) {
      ciclos->SetOrigenBarra(ahora + s);
      m_nLineaAsida = ahora;
      d = d0 == 1 ? o - ahora : antes - ahora;
    }
  } else if (primera) {
    // The first line moves right as the origin until it reaches the next line.
    if (ahora < m_nPrimeraAsida + d0) {
      ciclos->SetOrigenBarra(ahora + s);
      d = -(ahora - antes);
      m_nLineaAsida = m_nPrimeraAsida = ahora;
    } else {
      d = 1 - d0;
      m_nLineaAsida += d;
      m_nPrimeraAsida += d;
      ciclos->SetOrigenBarra(o + d0 + s - 1);
    }
  } else if (ahora > m_nLineaAsida - d0 + 1) {
    // A later line moves right; the line before it stays as the origin.
    ciclos->SetOrigenBarra(m_nLineaAsida - d0 + s);
    d = ahora - antes;
    m_nLineaAsida += d;
    m_nUltimaAsida += d;
  }
  ciclos->SetDifBarra(d0 + d);
}
