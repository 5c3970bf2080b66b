/*
 * Shows one web page in a docked bar and turns the outcome of each load into the bar's state and
 * visibility. Navigate builds the address from the process-wide page and the bar's redirect id,
 * marks the bar as loading and hands the address to the view; the view reports back through
 * OnPaginaCargada or OnPaginaFallida, which both end in Mostrar. Create has to come before
 * Navigate, since it makes the view. Bar and view point at each other, and OnDestroy cuts both
 * links before the windows go.
 */
#include "toolbarext/wndpublicidad.h"

#include "ui/docview/frame.h"
#include "ui/html/htmlview.h"

#include <QUrl>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

constexpr UINT kIdVista = 1;

// Guards g_pagina; the getter hands out a copy made under the lock, so no caller holds a reference
// to the shared string.
std::mutex g_paginaMutex;
CString g_pagina;

}  // namespace

// The HTML view of the bar: tells the bar how its pages load, never shows an error page, and never
// becomes the frame's active view (it lies in a bar, not among the documents' views).
class CWndPublicidad::CVista : public CHtmlView {
public:
  explicit CVista(CWndPublicidad* pBarra) : m_pBarra(pBarra) {}
  // Null once the bar's window is being destroyed, so both callbacks test it.
  CWndPublicidad* m_pBarra;

  void OnDocumentComplete(const char* /*lpszURL*/) override {
    if (m_pBarra) m_pBarra->OnPaginaCargada();
  }
  void OnNavigateError(const char* /*lpszURL*/, const char* /*lpszFrame*/, DWORD /*dwError*/, BOOL* pbCancel) override {
    *pbCancel = TRUE;
    if (m_pBarra) m_pBarra->OnPaginaFallida();
  }

protected:
  // Goes straight to CWnd's handler, because the view classes' own handler is what makes a clicked
  // view the frame's active one.
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override {
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  }
};

IMPLEMENT_DYNAMIC(CWndPublicidad, CControlBar)

CWndPublicidad::CWndPublicidad() {
  m_cxLeftBorder = m_cxRightBorder = 0;
  m_cyTopBorder = m_cyBottomBorder = 0;
}

CWndPublicidad::~CWndPublicidad() {
  // Done here, while the object is still a CWndPublicidad, so that this class's OnDestroy runs and
  // detaches the view; from the base destructor it would no longer be reached.
  if (GetSafeHwnd()) DestroyWindow();
}

void CWndPublicidad::SetPaginaPublicidad(const CString& strUrl) {
  std::lock_guard lock(g_paginaMutex);
  g_pagina = strUrl;
  g_pagina.Trim();
}

CString CWndPublicidad::GetPaginaPublicidad() {
  std::lock_guard lock(g_paginaMutex);
  return g_pagina;
}

BOOL CWndPublicidad::Create(CWnd* pParentWnd, int nWidth, int nHeight, DWORD dwStyle, UINT nID) {
  // Negative sizes become 0, which CalcFixedLayout reads as the whole length along the bar's edge.
  m_size = CSize(std::max(0, nWidth), std::max(0, nHeight));
  if (!CreateBar(dwStyle, pParentWnd, nID, "Publicidad")) return FALSE;
  auto* vista = new CVista(this);
  // Outlives the view and tells after a failed Create whether the view has already deleted itself,
  // which avoids a second delete.
  const std::shared_ptr<bool> viva = vista->m_alive;
  CRect dentro;
  GetClientRect(&dentro);
  CalcInsideRect(dentro, IsHorizontal());
  if (!vista->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, dentro, this, kIdVista, nullptr)) {
    if (*viva) delete vista;  // a view whose window was made deleted itself when it went
    DestroyWindow();
    return FALSE;
  }
  m_pVista = vista;
  return TRUE;
}

CHtmlView* CWndPublicidad::GetVista() const { return m_pVista; }

CString CWndPublicidad::GetDireccion() const {
  const CString pagina = GetPaginaPublicidad();
  if (pagina.IsEmpty()) return CString();
  const QString texto = QString::fromUtf8(pagina.GetString());
  QUrl url = texto.startsWith('/') ? QUrl::fromLocalFile(texto) : QUrl(texto);
  // The id is encoded before it joins the query, so its own '&' or '=' cannot start another
  // parameter: "lang=es" with id "a&b" becomes "lang=es&id=a%26b".
  if (!m_strIdRedirect.IsEmpty()) {
    QString consulta = url.query(QUrl::FullyEncoded);
    if (!consulta.isEmpty()) consulta += '&';
    consulta += "id=" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(m_strIdRedirect.GetString())));
    url.setQuery(consulta, QUrl::StrictMode);
  }
  return CString(url.toString(QUrl::FullyEncoded).toUtf8().constData());
}

BOOL CWndPublicidad::Navigate() {
  const CString direccion = GetDireccion();
  if (direccion.IsEmpty() || !m_pVista) {
    m_estado = kFallida;
    Mostrar(FALSE);
    return FALSE;
  }
  // Set before the call, so an outcome reported while Navigate2 still runs is not overwritten.
  m_estado = kCargando;
  m_pVista->Navigate2(direccion);
  return TRUE;
}

void CWndPublicidad::OnPaginaCargada() {
  m_estado = kCargada;
  Mostrar(TRUE);
}

void CWndPublicidad::OnPaginaFallida() {
  m_estado = kFallida;
  Mostrar(FALSE);
}

void CWndPublicidad::Mostrar(BOOL bMostrar) {
  if (!m_bAutoShow || !GetSafeHwnd()) return;
  // A docked bar is shown through its frame, which lays its contents out again; a bar without a
  // frame shows its window without taking the activation.
  if (CFrameWnd* frame = GetDockingFrame()) frame->ShowControlBar(this, bMostrar, FALSE);
  else ShowWindow(bMostrar ? SW_SHOWNOACTIVATE : SW_HIDE);
}

CSize CWndPublicidad::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // 32767 asks for more than a frame has, and the layout cuts it to the room there is. A bar
  // created with 0 by 70 along the bottom gives 32767 by 70.
  if (bHorz) return CSize(bStretch || m_size.cx == 0 ? 32767 : m_size.cx, m_size.cy);
  return CSize(m_size.cx, bStretch || m_size.cy == 0 ? 32767 : m_size.cy);
}

void CWndPublicidad::OnUpdateCmdUI(CFrameWnd* /*pTarget*/, BOOL /*bDisableIfNoHndler*/) {}

void CWndPublicidad::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  // Sizes can arrive while the bar is being created, before it has a view.
  if (!m_pVista || !m_pVista->GetSafeHwnd()) return;
  CRect dentro(0, 0, cx, cy);
  CalcInsideRect(dentro, IsHorizontal());
  m_pVista->MoveWindow(&dentro);
}

void CWndPublicidad::OnDestroy() {
  // The view goes with the bar's window and deletes itself; it must not call back meanwhile.
  if (m_pVista) m_pVista->m_pBarra = nullptr;
  // From here on GetVista gives null and Navigate fails instead of reaching a view that is gone.
  m_pVista = nullptr;
  CControlBar::OnDestroy();
}
