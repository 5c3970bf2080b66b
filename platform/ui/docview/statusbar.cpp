/*
 * Keeps a list of panes and lays out, paints and updates them as a status bar. SetIndicators fills
 * the list, and the other pane methods work by index; one out of range is ignored or gets an empty
 * answer. Pane rectangles are not stored: Layout derives them from the pane widths and the client
 * area whenever DoPaint or GetItemRect needs them. Besides direct calls, state comes from
 * OnUpdateCmdUI, which asks the target about each indicator, and from WM_SETTEXT, which sets the
 * first separator pane. Both end in the pane setters, which invalidate what they change.
 */
#include "ui/docview/statusbar.h"

#include "ui/gdi/dc.h"
#include "ui/docview/frame.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>

namespace {

constexpr int kBarHeight = 22;
constexpr int kPaneGap = 2;
constexpr int kPanePadding = 4;
constexpr int kGripWidth = 14;

// The state an indicator is asked for, applied to its pane.
class StatusCmdUI : public CCmdUI {
public:
  // Must be set before DoUpdate runs, because the overrides use it without a check.
  CStatusBar* bar = nullptr;
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    // Only the disabled bit changes, so the pane keeps its border and stretch styles.
    bar->SetPaneStyle(static_cast<int>(m_nIndex), bOn ? style & ~SBPS_DISABLED : style | SBPS_DISABLED);
  }
  void SetCheck(int nCheck) override {
    CCmdUI::SetCheck(nCheck);
    const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    bar->SetPaneStyle(static_cast<int>(m_nIndex), nCheck ? style | SBPS_POPOUT : style & ~SBPS_POPOUT);
  }
  void SetText(const char* text) override {
    CCmdUI::SetText(text);
    // Updates repeat at idle time, so a text that is already shown is not set again and causes no
    // repaint. Null compares as empty, just as SetPaneText stores it.
    if (bar->GetPaneText(static_cast<int>(m_nIndex)) != (text ? text : ""))
      bar->SetPaneText(static_cast<int>(m_nIndex), text);
  }
};

}  // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::CStatusBar() {
  m_cxLeftBorder = 2;
  m_cxRightBorder = 2;
  m_cyTopBorder = 2;
  m_cyBottomBorder = 1;
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateBar(dwStyle, pParentWnd, nID); }

int CStatusBar::TextWidth(const CString& text) {
  // An estimate of seven pixels a character, for when there is no window to measure with: three
  // characters count as 21.
  return static_cast<int>(text.GetLength()) * 7;  // measured properly once the window exists
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  m_panes.clear();
  if (!lpIDArray || nIDCount < 0) return FALSE;
  std::unique_ptr<CClientDC> dc;
  CGdiObject* oldFont = nullptr;
  if (GetSafeHwnd()) {
    dc = std::make_unique<CClientDC>(this);
    // DoPaint draws with this same font; measuring in another would give widths that do not fit
    // the text.
    oldFont = dc->SelectStockObject(DEFAULT_GUI_FONT);
  }
  BOOL ok = TRUE;
  for (int i = 0; i < nIDCount; ++i) {
    Pane pane;
    pane.id = lpIDArray[i];
    if (pane.id != ID_SEPARATOR) {
      pane.text = orv::FrameworkString(pane.id);
      if (pane.text.IsEmpty()) {
        ok = FALSE;
        break;
      }
      pane.cxText = dc ? static_cast<int>(dc->GetTextExtent(pane.text).cx) : TextWidth(pane.text);
    }
    m_panes.push_back(pane);
  }
  // A missing string breaks out of the loop instead of returning, so the old font is put back on
  // that path too before the DC goes.
  if (dc) dc->SelectObject(oldFont);
  // Only a separator in first place gets the stretch style here. A later one keeps a cxText of 0
  // and is just its padding wide, 8 pixels, until its style or width is set.
  if (!m_panes.empty() && m_panes[0].id == ID_SEPARATOR) {
    m_panes[0].style = SBPS_NOBORDERS | SBPS_STRETCH;
    m_panes[0].text = orv::FrameworkString(AFX_IDS_IDLEMESSAGE);  // the message pane starts idle
  }
  m_nCount = static_cast<int>(m_panes.size());
  if (GetSafeHwnd()) Invalidate();
  return ok;
}

// Layout and DoPaint both ask this, so room is kept for the grip exactly when it is drawn: the
// parent has a sizing border and is not maximized.
bool CStatusBar::HasSizeGrip() const {
  CWnd* parent = GetParent();
  return parent && (parent->GetStyle() & WS_THICKFRAME) && !parent->IsZoomed();
}

// Fixed panes take their text width plus padding, and stretch panes share the rest. With 400
// pixels inside, one stretch pane and two indicators of text width 30, fixed is 38 + 38 + 2 * 2 =
// 80 and spare is 320, so the panes span 0-320, 322-360 and 362-400.
void CStatusBar::Layout(std::vector<CRect>& rects) const {
  rects.assign(m_panes.size(), CRect());
  CRect inside;
  GetClientRect(&inside);
  CalcInsideRect(inside, TRUE);
  if (HasSizeGrip()) inside.right -= kGripWidth;
  int fixed = 0;
  int stretchCount = 0;
  for (const Pane& p : m_panes) {
    if (p.style & SBPS_STRETCH)
      ++stretchCount;
    else
      fixed += p.cxText + 2 * kPanePadding;
  }
  fixed += kPaneGap * std::max(0, static_cast<int>(m_panes.size()) - 1);
  // When the fixed panes alone are too wide, stretch panes shrink to nothing and the last panes
  // run past the right edge.
  const int spare = std::max(0, static_cast<int>(inside.Width()) - fixed);
  int x = inside.left;
  int stretchSeen = 0;
  for (std::size_t i = 0; i < m_panes.size(); ++i) {
    int w = m_panes[i].cxText + 2 * kPanePadding;
    if (m_panes[i].style & SBPS_STRETCH) {
      ++stretchSeen;
      // The last stretch pane also takes the remainder, so no pixel is lost: 101 spare pixels over
      // two panes give 50 and 51.
      w = spare / stretchCount + (stretchSeen == stretchCount ? spare % stretchCount : 0);
    }
    rects[i] = CRect(x, inside.top, x + w, inside.bottom);
    x += w + kPaneGap;
  }
}

// With duplicate ids the first pane wins, which is why ID_SEPARATOR finds the message pane.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (std::size_t i = 0; i < m_panes.size(); ++i) {
    if (m_panes[i].id == nIDFind) return static_cast<int>(i);
  }
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return 0;
  return m_panes[static_cast<std::size_t>(nIndex)].id;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!lpRect) return;
  *lpRect = CRect();
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
  std::vector<CRect> rects;
  Layout(rects);
  *lpRect = rects[static_cast<std::size_t>(nIndex)];
}

CString CStatusBar::GetPaneText(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return CString();
  return m_panes[static_cast<std::size_t>(nIndex)].text;
}

BOOL CStatusBar::SetPaneText(int nIndex, const char* lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return FALSE;
  Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
  pane.text = lpszNewText ? lpszNewText : "";
  // Only the first separator pane mirrors its text into the window text. The default procedure is
  // called directly because a WM_SETTEXT sent to the bar would come back here through OnWndMsg.
  if (pane.id == ID_SEPARATOR && nIndex == CommandToIndex(ID_SEPARATOR) && GetSafeHwnd()) {
    CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pane.text.GetString()));  // the window text
  }
  if (bUpdate && GetSafeHwnd()) {
    CRect r;
    GetItemRect(nIndex, &r);
    InvalidateRect(&r, TRUE);
  }
  return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  nID = 0;
  nStyle = 0;
  cxWidth = 0;
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
  const Pane& p = m_panes[static_cast<std::size_t>(nIndex)];
  nID = p.id;
  nStyle = p.style;
  cxWidth = p.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
  Pane& p = m_panes[static_cast<std::size_t>(nIndex)];
  p.id = nID;
  p.style = nStyle;
  // The width excludes padding, so 50 makes a pane 58 pixels wide; a stretch pane ignores it. The
  // whole bar is repainted because the panes after this one may move.
  p.cxText = std::max(0, cxWidth);
  if (GetSafeHwnd()) Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return 0;
  return m_panes[static_cast<std::size_t>(nIndex)].style;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) return;
  Pane& p = m_panes[static_cast<std::size_t>(nIndex)];
  if (p.style == nStyle) return;
  p.style = nStyle;
  if (GetSafeHwnd()) {
    CRect r;
    GetItemRect(nIndex, &r);
    InvalidateRect(&r, TRUE);
  }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  const int length = bStretch ? 32767 : 0;
  return bHorz ? CSize(length, kBarHeight) : CSize(kBarHeight, length);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL /*bDisableIfNoHndler*/) {
  StatusCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(m_panes.size());
  // The index doubles as the pane number that the StatusCmdUI overrides write to.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = m_panes[state.m_nIndex].id;
    if (state.m_nID == ID_SEPARATOR) continue;  // text panes are set by their owners
    state.DoUpdate(pTarget, FALSE);
  }
}

void CStatusBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  CRect client;
  GetClientRect(&client);
  std::vector<CRect> rects;
  Layout(rects);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = RGB(255, 255, 255);
  CGdiObject* oldFont = pDC->SelectStockObject(DEFAULT_GUI_FONT);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  for (std::size_t i = 0; i < m_panes.size(); ++i) {
    const Pane& p = m_panes[i];
    CRect r = rects[i];
    if (!(p.style & SBPS_NOBORDERS)) {
      if (p.style & SBPS_POPOUT)
        pDC->Draw3dRect(&r, light, shadow);
      else
        pDC->Draw3dRect(&r, shadow, light);
    }
    // A disabled pane still has its border, drawn above; only its text is left out.
    if (p.style & SBPS_DISABLED) continue;
    CRect text = r;
    text.DeflateRect(kPanePadding, 1);
    pDC->DrawText(p.text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  pDC->SelectObject(oldFont);
  if (HasSizeGrip()) {
    CPen lightPen(PS_SOLID, 1, light), darkPen(PS_SOLID, 1, shadow);
    CPen* oldPen = pDC->SelectObject(&darkPen);
    const int right = client.right - 2, bottom = client.bottom - 2;
    // Three strokes, at k = 3, 7 and 11, each a dark line with a light one beside it. The longest
    // starts 12 pixels left of right, which is 14 from the client edge and so matches kGripWidth.
    for (int k = 3; k <= 12; k += 4) {
      pDC->SelectObject(&darkPen);
      pDC->MoveTo(right - k, bottom);
      pDC->LineTo(right + 1, bottom - k - 1);
      pDC->SelectObject(&lightPen);
      pDC->MoveTo(right - k - 1, bottom);
      pDC->LineTo(right + 1, bottom - k - 2);
    }
    // The pens are locals of this block and must be out of the DC before they are destroyed.
    pDC->SelectObject(oldPen);
  }
}

BOOL CStatusBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // A WM_SETTEXT handler in the message map takes precedence. Otherwise the text goes to the
  // message pane, or straight to the default procedure when there is no separator pane.
  if (message == WM_SETTEXT && !FindMessageEntry(message)) {
    const int index = CommandToIndex(ID_SEPARATOR);
    if (index >= 0)
      SetPaneText(index, reinterpret_cast<const char*>(lParam));
    else
      CWnd::DefWindowProc(WM_SETTEXT, wParam, lParam);
    *pResult = TRUE;
    return TRUE;
  }
  return CControlBar::OnWndMsg(message, wParam, lParam, pResult);
}
