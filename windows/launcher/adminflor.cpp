// The manager of the floating start menu's bars and of the path of open bars.
#include "launcher/flor.h"

#include "utilkit/errorlog.h"

#include <string>

using namespace orv::flor;

// -1 marks a free place on the path, and GetBarra turns it into null.
CAdminFlor::CAdminFlor(CWnd* pParent) : m_pPadre(pParent) { m_Camino.fill(-1); }

CAdminFlor::~CAdminFlor() {
  for (int i = 0; i < m_nBarras; ++i) {
    CBarraFlor*& b = m_Barras[static_cast<std::size_t>(i)];
    // SendMessage returns after the close has been handled, so the window gets it while its object
    // still exists.
    if (b && b->GetSafeHwnd()) b->SendMessage(WM_CLOSE);
    delete b;
    b = nullptr;
  }
}

CBarraFlor* CAdminFlor::GetBarra(int n) const {
  return n >= 0 && n < m_nBarras ? m_Barras[static_cast<std::size_t>(n)] : nullptr;
}

int CAdminFlor::GetCamino(int k) const { return k >= 0 && k <= m_nTope ? m_Camino[static_cast<std::size_t>(k)] : -1; }

BOOL CAdminFlor::AddBarra(UINT nIDToolBar, const int* tabla, int count, bool horizontal) {
  if (m_nBarras >= kMaxBarras) {
    TRACE_ERROR(CString(("Menú flotante: no se añade la barra " + std::to_string(nIDToolBar) + "; ya hay " +
                         std::to_string(kMaxBarras) + " barras, el máximo.")
                            .c_str()));
    return FALSE;
  }
  auto* barra = new CBarraFlor(m_pPadre);
  barra->SetAdministrador(this);
  barra->SetFlor(m_pFlor);
  // The bar is stored and counted before its window is made, so after a failed Crea it keeps its
  // index and the destructor still frees it.
  m_Barras[static_cast<std::size_t>(m_nBarras++)] = barra;
  barra->Oculta();
  barra->SetSubBarras(tabla, count);
  return barra->Crea(horizontal, nIDToolBar);
}

void CAdminFlor::PrincipalOn() {
  CBarraFlor* principal = GetBarra(0);
  if (!principal) return;
  SalidaPorArriba();
  principal->Visualiza();
  // Bar 0 is on the path once: shown again, it keeps its entry and the bars after it close.
  if (m_nTope >= 0 && m_Camino[0] == 0)
    BorraDesde(0);
  else
    NuevoCamino(0);
}

void CAdminFlor::CerrarTodas() {
  // Goes over the whole array, not the path, so bars shown without a path entry are hidden too.
  for (int i = 0; i < m_nBarras; ++i)
    if (CBarraFlor* b = m_Barras[static_cast<std::size_t>(i)]) b->Oculta();
  m_Camino.fill(-1);
  m_nTope = -1;
}

void CAdminFlor::NuevoCamino(int nBarra) {
  if (m_nTope + 1 >= kMaxCamino) return;  // the path is full: the push is ignored
  m_Camino[static_cast<std::size_t>(++m_nTope)] = nBarra;
}

// Entry k stays and those after it close, last first. With the path 0, 3, 5 and k = 0, bar 5
// hides, then bar 3, and the top becomes 0; k = -1 empties the path.
void CAdminFlor::BorraDesde(int k) {
  if (k < -1 || k > m_nTope) return;
  for (int i = m_nTope; i > k; --i) {
    int& entrada = m_Camino[static_cast<std::size_t>(i)];
    if (CBarraFlor* b = GetBarra(entrada)) b->Oculta();
    entrada = -1;
  }
  m_nTope = k;
}

// The bar given stays open and the ones opened after it close; a bar that is not on the path
// changes nothing.
void CAdminFlor::BorraCamino(CBarraFlor* pBarra) {
  for (int k = 0; k <= m_nTope; ++k) {
    if (GetBarra(m_Camino[static_cast<std::size_t>(k)]) == pBarra) {
      BorraDesde(k);
      return;
    }
  }
}

int CAdminFlor::SalidaPorArriba() {
  m_bArriba = 0;
  CBarraFlor* principal = GetBarra(0);
  if (principal && principal->GetSafeHwnd()) {
    CRect r0;
    principal->GetWindowRect(&r0);
    const int alto = GetSystemMetrics(SM_CYSCREEN);
    for (int i = 1; i < m_nBarras; ++i) {
      CBarraFlor* b = m_Barras[static_cast<std::size_t>(i)];
      if (!b || b->EsHorizontal() || !b->GetSafeHwnd()) continue;
      CRect c;
      b->GetClientRect(&c);
      // One vertical bar too tall to fit below bar 0 sets the flag for the whole menu: with a
      // bottom of 40, a height of 750 and a screen of 768, 790 exceeds 768.
      if (r0.bottom + c.Height() > alto) {
        m_bArriba = 1;
        break;
      }
    }
  }
  return m_bArriba;
}

// The point must be in screen coordinates, as GetWindowRect gives them; hidden bars do not count.
bool CAdminFlor::DentroBarra(CPoint p) const {
  for (int i = 0; i < m_nBarras; ++i) {
    const CBarraFlor* b = m_Barras[static_cast<std::size_t>(i)];
    if (!b || !b->EsVisible() || !b->GetSafeHwnd()) continue;
    CRect r;
    b->GetWindowRect(&r);
    if (r.PtInRect(p)) return true;
  }
  return false;
}
