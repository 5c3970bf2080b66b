// The tab-view container.
#include "grid/tabview.h"

#include "base/object.h"
#include "grid/gridpaint.h"
#include "grid/qvscrollbar.h"
#include "ui/gdi/dc.h"
#include "ui/docview/doc.h"
#include "ui/docview/frame.h"
#include "ui/docview/view.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>
#include <cstring>

// Hosts child windows as pages, shows one at a time and draws the tabs, scroll buttons and
// splitter in a strip below it. Changes to titles, pages or the font run through RecalcTabs, which
// measures the tabs, and then RecalcLayout, which places the parts from those widths, so that
// order matters. m_active and m_editing are indices into m_pages, with -1 for none, and have to
// stay in step when pages come and go. Mouse handlers ask HitTest what lies under the point, then
// change the active page, tab offset or splitter. The title editor reports back through EditEnded.
IMPLEMENT_DYNAMIC(COXTabViewContainer, CWnd)

namespace {

constexpr int kButtonWidth = 16;
constexpr int kSplitterWidth = 5;
// RecalcLayout stops the splitter early enough to leave the horizontal bar this width, as long as
// the strip has room for it.
constexpr int kMinScrollBar = 34;
constexpr int kTabPadding = 13;  // on each side of a title, the slant included
constexpr UINT kIdHScroll = 1;
constexpr UINT kIdVScroll = 2;
constexpr UINT kIdEditor = 3;
// Page ids start one above this and count up with m_nextPageId, so they follow the order of
// creation, not the order of the tabs.
constexpr UINT kFirstPageId = 0xE900;

const COLORREF kFace = orv::grid::kButtonFace;
const COLORREF kShadow = orv::grid::kButtonShadow;

void DrawScrollButton(CDC& dc, const CRect& r, bool left) {
  orv::grid::DrawButtonFace(&dc, r, false);
  orv::grid::DrawArrow(&dc, r, left ? orv::grid::Arrow::Left : orv::grid::Arrow::Right, 4, RGB(0, 0, 0));
}

}  // namespace

// The bar objects exist from construction on, before any window does; OnCreate only gives them
// their windows.
COXTabViewContainer::COXTabViewContainer()
    : m_hScroll(std::make_unique<CQV_ScrollBar>(FALSE)), m_vScroll(std::make_unique<CQV_ScrollBar>(TRUE)) {
  LOGFONT lf{};
  // A negative height asks for a character height of 11 pixels, not a cell height.
  lf.lfHeight = -11;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Arial");
  m_font.CreateFontIndirect(&lf);
}

COXTabViewContainer::~COXTabViewContainer() {
  // The editor is a child window and goes down with the container. Clearing its owner first leaves
  // it nobody to call back while this object is being torn down.
  if (m_editor) m_editor->SetEditOwner(nullptr);
  // Runs while the members still exist, because the bars and the editor are released only after
  // this body ends.
  DestroyWindow();
}

BOOL COXTabViewContainer::Create(CWnd* pParentWnd, CRect rect, DWORD dwStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  // WS_CLIPCHILDREN keeps OnPaint off the pages and bars; it fills the whole width of the strip,
  // including the part under the horizontal bar.
  return CreateEx(0, nullptr, "", dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

int COXTabViewContainer::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The bars start empty; RecalcLayout gives them their real place once the container has a size.
  const CRect none(0, 0, 0, 0);
  if (!m_hScroll->Create(WS_VISIBLE, none, this, kIdHScroll) || !m_vScroll->Create(WS_VISIBLE, none, this, kIdVScroll))
    return -1;
  return 0;
}

void COXTabViewContainer::SetTabFont(const LOGFONT& lf) {
  // The old font can go because RecalcTabs and OnPaint both take it out of their DC again before
  // they end.
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  RecalcTabs();
  RecalcLayout();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Pages

BOOL COXTabViewContainer::DefaultCreateContext(CRuntimeClass* pClass, CCreateContext& context) {
  // The cast gives null both when there is no active page and when the active page is not a view,
  // so one test covers both.
  CView* active = dynamic_cast<CView*>(GetActivePage());
  if (!active || !active->GetDocument()) return FALSE;
  context.m_pNewViewClass = pClass;
  context.m_pCurrentDoc = active->GetDocument();
  context.m_pNewDocTemplate = context.m_pCurrentDoc->GetDocTemplate();
  context.m_pLastView = active;
  context.m_pCurrentFrame = GetParentFrame();
  return TRUE;
}

BOOL COXTabViewContainer::AddPage(CRuntimeClass* pClass, CCreateContext* pContext, const char* lpszTitle) {
  return InsertPage(GetPageCount(), pClass, pContext, lpszTitle);
}

// Creates the page window first and touches m_pages only once that has worked, so a failure leaves
// the tabs as they were. The index may equal the page count, which appends.
BOOL COXTabViewContainer::InsertPage(int index, CRuntimeClass* pClass, CCreateContext* pContext,
                                     const char* lpszTitle) {
  if (!GetSafeHwnd() || !pClass || index < 0 || index > GetPageCount()) return FALSE;
  if (!pClass->IsDerivedFrom(RUNTIME_CLASS(CWnd))) return FALSE;
  CObject* object = pClass->CreateObject();
  CWnd* page = dynamic_cast<CWnd*>(object);
  if (!page) {
    delete object;
    return FALSE;
  }
  // Declared outside the condition because pContext may point to it until Create returns. The
  // context is made before the insertion, while the previously active page is still the active
  // one.
  CCreateContext made;
  if (!pContext && DefaultCreateContext(pClass, made)) pContext = &made;
  const CString title = lpszTitle ? lpszTitle : "";
  // A page that fails is destroyed by its creation and deletes itself as its destruction says.
  if (!page->Create(nullptr, title, WS_CHILD, m_rectPages, this, kFirstPageId + 1 + m_nextPageId++, pContext))
    return FALSE;
  // A running title edit is closed with its text kept before the insertion, since m_editing is an
  // index that the insertion could shift.
  if (m_editing >= 0) EditEnded(m_editor.get(), FALSE, 0);
  m_pages.insert(m_pages.begin() + index, Page{page, title, 0});
  if (m_active >= index) ++m_active;
  RecalcTabs();
  m_active = index;
  ShowActive();
  // The layout has to come before ScrollToTab, which compares the tab with the current width of
  // the tab area.
  RecalcLayout();
  ScrollToTab(index);
  Invalidate();
  return TRUE;
}

BOOL COXTabViewContainer::DeletePage(int index, BOOL bDestroy) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  // An edit on the page being removed is cancelled, as its title goes too; an edit on another page
  // is kept. Both happen before the erase, while m_editing still names the right page.
  if (m_editing >= 0) EditEnded(m_editor.get(), m_editing == index, 0);
  CWnd* page = m_pages[static_cast<std::size_t>(index)].wnd;
  m_pages.erase(m_pages.begin() + index);
  if (index < m_active) {
    --m_active;
  } else if (index == m_active) {
    // The next page takes the place of a removed active one, or the previous page if it was last:
    // with three pages, removing active page 2 leaves 1. Removing the only page gives -1, meaning
    // none.
    m_active = std::min(index, GetPageCount() - 1);
  }
  if (bDestroy) {
    if (page->GetSafeHwnd()) page->DestroyWindow();
  } else if (page->GetSafeHwnd()) {
    page->ShowWindow(SW_HIDE);
  }
  ShowActive();
  RecalcTabs();
  RecalcLayout();
  Invalidate();
  return TRUE;
}

// FindPage returns -1 for null or an unknown window, and the overload with an index refuses that
// with FALSE.
BOOL COXTabViewContainer::DeletePage(CWnd* pPage, BOOL bDestroy) { return DeletePage(FindPage(pPage), bDestroy); }

CWnd* COXTabViewContainer::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_pages[static_cast<std::size_t>(index)].wnd;
}

int COXTabViewContainer::FindPage(const CWnd* pPage) const {
  if (!pPage) return -1;
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    if (m_pages[i].wnd == pPage) return static_cast<int>(i);
  }
  return -1;
}

// Brings the windows in line with m_active; with -1 no page matches and any page still showing is
// hidden. Inactive pages keep their old rectangle, so a page is moved to the current one before it
// is shown. The Shown tests avoid needless show and hide calls, as each layout comes through here.
void COXTabViewContainer::ShowActive() {
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    CWnd* w = m_pages[i].wnd;
    if (!w->GetSafeHwnd()) continue;
    const bool active = static_cast<int>(i) == m_active;
    if (active) {
      w->MoveWindow(&m_rectPages, FALSE);
      if (!orv::grid::Shown(w)) w->ShowWindow(SW_SHOW);
    } else if (orv::grid::Shown(w)) {
      w->ShowWindow(SW_HIDE);
    }
  }
}

// Sends no notification: the mouse handlers call NotifyParent themselves, so a change made by code
// stays silent.
BOOL COXTabViewContainer::SetActivePageIndex(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (index == m_active) return TRUE;
  if (m_editing >= 0) EditEnded(m_editor.get(), FALSE, 0);
  m_active = index;
  ShowActive();
  ScrollToTab(index);
  Invalidate();
  return TRUE;
}

BOOL COXTabViewContainer::SetActivePage(CWnd* pPage) { return SetActivePageIndex(FindPage(pPage)); }

CString COXTabViewContainer::GetPageTitle(int index) const {
  if (index < 0 || index >= GetPageCount()) return CString();
  return m_pages[static_cast<std::size_t>(index)].title;
}

// A null title counts as empty. The width of the tab depends on the title, hence the new measuring
// and layout.
BOOL COXTabViewContainer::SetPageTitle(int index, const char* lpszTitle) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  m_pages[static_cast<std::size_t>(index)].title = lpszTitle ? lpszTitle : "";
  RecalcTabs();
  RecalcLayout();
  Invalidate();
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Layout

void COXTabViewContainer::RecalcTabs() {
  if (!GetSafeHwnd()) return;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&m_font);
  // The padding is counted twice, once per side: a title 54 pixels wide gets a tab of 80.
  for (Page& p : m_pages) p.width = dc.GetTextExtent(p.title).cx + 2 * kTabPadding;
  dc.SelectObject(old);
}

CRect COXTabViewContainer::GetTabButtonRect(int index) const {
  if (index < 0 || index >= GetPageCount()) return CRect(0, 0, 0, 0);
  int x = 0;
  // Tabs lie side by side without gaps, so the left edge is the sum of the widths before it: with
  // widths 80, 60 and 100, tab 2 spans 140 to 240.
  for (int i = 0; i < index; ++i) x += m_pages[static_cast<std::size_t>(i)].width;
  return CRect(x, 0, x + m_pages[static_cast<std::size_t>(index)].width, m_rectTabArea.Height());
}

CRect COXTabViewContainer::TabRectInClient(int index) const {
  CRect r = GetTabButtonRect(index);
  r.OffsetRect(m_rectTabArea.left + m_tabOffset, m_rectTabArea.top);
  r.bottom = m_rectTabArea.bottom;
  return r;
}

// Computes every rectangle from the client size, then moves the bars, the active page and an open
// title editor. For a client of 400 by 300 with system bars of 17, the strip starts at y 283 and
// the pages take 383 by 283. Of the 368 pixels right of the buttons the tabs first get 220, so the
// splitter lies at 252 to 257 and the bar takes the remaining 143.
void COXTabViewContainer::RecalcLayout() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int strip = GetSystemMetrics(SM_CYHSCROLL);
  const int vWidth = m_showV ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  const int y = std::max(0, client.bottom - strip);
  m_rectPages = CRect(0, 0, std::max(0, client.right - vWidth), y);
  m_rectScrollLeft = CRect(0, y, kButtonWidth, client.bottom);
  m_rectScrollRight = CRect(kButtonWidth, y, 2 * kButtonWidth, client.bottom);
  const int start = 2 * kButtonWidth;
  const int available = std::max(0, client.right - start);
  if (m_showH) {
    if (m_splitter < 0) m_splitter = available * 6 / 10;
    // The inner max keeps the upper limit from falling below the lower one in a narrow window,
    // which std::clamp does not allow.
    m_splitter = std::clamp(m_splitter, 0, std::max(0, available - kSplitterWidth - kMinScrollBar));
    m_rectTabArea = CRect(start, y, start + m_splitter, client.bottom);
    m_rectSplitter = CRect(m_rectTabArea.right, y, m_rectTabArea.right + kSplitterWidth, client.bottom);
    const CRect h(m_rectSplitter.right, y, client.right, client.bottom);
    // A bar that changes size paints itself again (only then: the layout runs on every tab change).
    m_hScroll->MoveWindow(&h, TRUE);
    if (!orv::grid::Shown(m_hScroll.get())) m_hScroll->ShowWindow(SW_SHOWNA);
  } else {
    m_rectTabArea = CRect(start, y, client.right, client.bottom);
    m_rectSplitter = CRect(0, 0, 0, 0);
    m_hScroll->ShowWindow(SW_HIDE);
  }
  if (m_showV) {
    const CRect v(m_rectPages.right, 0, client.right, y);
    m_vScroll->MoveWindow(&v, TRUE);
    if (!orv::grid::Shown(m_vScroll.get())) m_vScroll->ShowWindow(SW_SHOWNA);
  } else {
    m_vScroll->ShowWindow(SW_HIDE);
  }
  int total = 0;
  for (const Page& p : m_pages) total += p.width;
  // The offset is zero or negative. Tabs of 300 in an area of 220 may shift by at most 80, so no
  // gap opens after the last tab; tabs that all fit go back to 0. Callers can therefore set a
  // rough offset and leave the limit to this line.
  m_tabOffset = std::clamp(m_tabOffset, std::min(0, m_rectTabArea.Width() - total), 0);
  ShowActive();
  if (m_editing >= 0 && m_editor) {
    CRect r = TabRectInClient(m_editing);
    m_editor->MoveWindow(&r, FALSE);
  }
}

void COXTabViewContainer::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void COXTabViewContainer::ScrollToTab(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  const CRect r = GetTabButtonRect(index);
  const int width = m_rectTabArea.Width();
  // A tab cut off on the left is aligned to the left edge, one cut off on the right to the right
  // edge: a tab at 180 to 260 in an area of 220 gives offset -40. A tab that shows whole leaves
  // the offset alone.
  if (r.left + m_tabOffset < 0) {
    m_tabOffset = -r.left;
  } else if (r.right + m_tabOffset > width) {
    m_tabOffset = std::min(0, width - static_cast<int>(r.right));
  }
  RecalcLayout();
}

void COXTabViewContainer::ShowScrollBar(UINT nBar, BOOL bShow) {
  if (nBar == SB_HORZ || nBar == SB_BOTH) m_showH = bShow;
  if (nBar == SB_VERT || nBar == SB_BOTH) m_showV = bShow;
  RecalcLayout();
  Invalidate();
}

void COXTabViewContainer::GetSplitterPosition(int& position, int& width) const {
  CRect client;
  GetClientRect(&client);
  width = std::max(0, client.Width() - 2 * kButtonWidth);
  position = m_showH ? m_rectTabArea.Width() : width;
}

void COXTabViewContainer::SetSplitterPosition(int position, int width) {
  CRect client;
  GetClientRect(&client);
  const int now = std::max(0, client.Width() - 2 * kButtonWidth);
  // Scales the position to the present width: 150 of 300 becomes 300 when 600 are available. The
  // product is formed in 64 bits so that it cannot overflow an int. Without two positive widths
  // the position is taken as it is; RecalcLayout applies the upper limit.
  m_splitter = width > 0 && now > 0 ? static_cast<int>(static_cast<long long>(position) * now / width) : position;
  m_splitter = std::max(0, m_splitter);
  RecalcLayout();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Mouse

int COXTabViewContainer::HitTest(CPoint point) const {
  if (m_rectTabArea.PtInRect(point)) {
    for (int i = 0; i < GetPageCount(); ++i) {
      if (TabRectInClient(i).PtInRect(point)) return i;
    }
    return HT_TABAREA;
  }
  if (m_rectScrollLeft.PtInRect(point)) return HT_SCROLLLEFT;
  if (m_rectScrollRight.PtInRect(point)) return HT_SCROLLRIGHT;
  if (m_rectSplitter.PtInRect(point)) return HT_SPLITTER;
  CRect bar;
  if (orv::grid::Shown(m_hScroll.get())) {
    // The bar's rectangle comes in screen coordinates and is converted before it is compared with
    // the point.
    m_hScroll->GetWindowRect(&bar);
    ScreenToClient(&bar);
    if (bar.PtInRect(point)) return HT_HSCROLL;
  }
  if (orv::grid::Shown(m_vScroll.get())) {
    m_vScroll->GetWindowRect(&bar);
    ScreenToClient(&bar);
    if (bar.PtInRect(point)) return HT_VSCROLL;
  }
  return HT_NOWHERE;
}

BOOL COXTabViewContainer::StartTracking(CPoint point) {
  switch (HitTest(point)) {
    case HT_SPLITTER:
      m_dragging = true;
      // The drag keeps the starting point and width, and OnMouseMove computes from these each
      // time, so limits applied on the way add up to no drift. With width 220 and a press at 254,
      // moving to 274 asks for 240.
      m_dragStart = point.x;
      m_dragOrigin = m_rectTabArea.Width();
      SetCapture();
      return TRUE;
    case HT_SCROLLLEFT: {
      // The tab just left of the first one that shows comes into view.
      int first = 0;
      while (first < GetPageCount() && TabRectInClient(first).right <= m_rectTabArea.left) ++first;
      if (first > 0) {
        m_tabOffset = -GetTabButtonRect(first - 1).left;
        RecalcLayout();
        Invalidate();
      }
      return TRUE;
    }
    case HT_SCROLLRIGHT: {
      // Finds the first tab whose left edge is not cut off and puts the one after it at the left.
      // With tabs of 80, 60 and 100 in an area of 120, two presses ask for -80 and then -140,
      // which RecalcLayout holds at -120.
      int first = 0;
      while (first < GetPageCount() && TabRectInClient(first).left < m_rectTabArea.left) ++first;
      if (first + 1 < GetPageCount()) {
        m_tabOffset = -GetTabButtonRect(first + 1).left;
        RecalcLayout();
        Invalidate();
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

void COXTabViewContainer::OnLButtonDown(UINT, CPoint point) {
  const int i = HitTest(point);
  if (i >= 0 && i != m_active) {
    SetActivePageIndex(i);
    NotifyParent(TVN_ACTIVEPAGECHANGED);
    return;
  }
  StartTracking(point);
}

void COXTabViewContainer::OnLButtonDblClk(UINT nFlags, CPoint point) {
  const int i = HitTest(point);
  if (i >= 0 && m_titleEdit) {
    if (i != m_active) {
      SetActivePageIndex(i);
      NotifyParent(TVN_ACTIVEPAGECHANGED);
    }
    EditPageTitle(i);
    return;
  }
  // Windows reports the second of two quick presses as a double click, so it is handled as a press
  // too; otherwise fast clicking on a scroll button would lose every other step.
  OnLButtonDown(nFlags, point);
}

void COXTabViewContainer::OnMouseMove(UINT, CPoint point) {
  if (!m_dragging) return;
  m_splitter = std::max(0, m_dragOrigin + static_cast<int>(point.x) - m_dragStart);
  RecalcLayout();
  Invalidate();
}

void COXTabViewContainer::OnLButtonUp(UINT, CPoint) {
  if (!m_dragging) return;
  m_dragging = false;
  if (GetCapture() == this) ReleaseCapture();
}

// The message goes to the active page with the bar's handle as LPARAM, which marks it as coming
// from a separate scroll bar. The position travels in 16 bits.
void COXTabViewContainer::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  if (CWnd* page = GetActivePage())
    page->SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(nSBCode), static_cast<WORD>(nPos)),
                      reinterpret_cast<LPARAM>(m_hScroll->m_hWnd));
}

void COXTabViewContainer::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  if (CWnd* page = GetActivePage())
    page->SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(nSBCode), static_cast<WORD>(nPos)),
                      reinterpret_cast<LPARAM>(m_vScroll->m_hWnd));
}

void COXTabViewContainer::NotifyParent(UINT code) {
  CWnd* parent = GetParent();
  if (!parent) return;
  // A local structure is enough because SendMessage returns only after the parent has handled the
  // notification.
  NMHDR nm{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
  parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

// ---------------------------------------------------------------------------------------------
// Title editing

BOOL COXTabViewContainer::EditPageTitle(int index) {
  if (!GetSafeHwnd() || index < 0 || index >= GetPageCount()) return FALSE;
  if (m_editing >= 0) EditEnded(m_editor.get(), FALSE, 0);
  if (!m_editor) {
    m_editor = std::make_unique<CUGEdit>();
    if (!m_editor->Create(0, CRect(0, 0, 0, 0), this, kIdEditor)) {
      // Dropping the failed editor lets the next call try again from the start.
      m_editor.reset();
      return FALSE;
    }
  }
  // Scrolling comes first, so that the rectangle taken below is the tab's final place.
  ScrollToTab(index);
  m_editing = index;
  m_editor->SetEditOwner(this);
  m_editor->BeginSession();
  m_editor->SetTextFont(&m_font);
  m_editor->SetAlignment(4);
  m_editor->SetText(GetPageTitle(index));
  const CRect r = TabRectInClient(index);
  m_editor->MoveWindow(&r, FALSE);
  m_editor->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_editor->ShowWindow(SW_SHOW);
  m_editor->SetFocus();
  m_editor->Repintar();
  return TRUE;
}

void COXTabViewContainer::EditEnded(CUGEditBase* edit, BOOL cancel, UINT) {
  if (m_editing < 0 || !edit || edit != m_editor.get()) return;
  const int index = m_editing;
  // Cleared before the editor is hidden or loses the focus: if that leads back here, the test at
  // the top ends the second call. It also keeps the layout in SetPageTitle from moving the editor
  // again.
  m_editing = -1;
  const CString text = edit->GetText();
  const bool hadFocus = CWnd::GetFocus() == edit;
  edit->ShowWindow(SW_HIDE);
  // The focus comes to the container only if the editor held it; when the user has gone to another
  // window, it stays there.
  if (hadFocus) SetFocus();
  if (!cancel && index < GetPageCount() && text != GetPageTitle(index)) {
    SetPageTitle(index, text);
    // Sent after the title is stored, so a parent that asks for it gets the new one. An unchanged
    // title sends nothing.
    NotifyParent(TVN_PAGETITLECHANGED);
  }
  Invalidate();
}

void COXTabViewContainer::EditorDestroyed(CUGEditBase* edit) {
  // Ends the session without taking over the text.
  if (edit == m_editor.get()) m_editing = -1;
}

// ---------------------------------------------------------------------------------------------
// Painting

void COXTabViewContainer::DrawTabButton(CDC* pDC, int nIndex) {
  const CRect r = TabRectInClient(nIndex);
  if (r.right <= m_rectTabArea.left || r.left >= m_rectTabArea.right) return;
  // The tab hangs from the page: full width at the top and 5 pixels narrower on each side at the
  // bottom, so a tab at 0 to 80 ends at 5 to 75.
  const POINT shape[4] = {{r.left, r.top}, {r.left + 5, r.bottom - 1}, {r.right - 5, r.bottom - 1}, {r.right, r.top}};
  pDC->Polygon(shape, 4);
  const CString title = GetPageTitle(nIndex);
  if (title.IsEmpty()) return;
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  CRect text(r);
  pDC->DrawText(title, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SetTextColor(oldColour);
  pDC->SetBkMode(oldMode);
}

void COXTabViewContainer::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (m_active < 0) dc.FillSolidRect(&m_rectPages, GetSysColor(COLOR_APPWORKSPACE));
  const CRect strip(0, m_rectTabArea.top, client.right, client.bottom);
  dc.FillSolidRect(&strip, kFace);
  if (!m_showH && m_showV) {
    // The corner below the vertical bar.
    const CRect corner(m_rectPages.right, m_rectPages.bottom, client.right, m_rectTabArea.top);
    dc.FillSolidRect(&corner, kFace);
  }
  DrawScrollButton(dc, m_rectScrollLeft, true);
  DrawScrollButton(dc, m_rectScrollRight, false);
  if (!m_rectSplitter.IsRectEmpty()) {
    orv::grid::DrawButtonFace(&dc, m_rectSplitter, false);
  }
  dc.FillSolidRect(m_rectTabArea.left, m_rectTabArea.top, m_rectTabArea.Width(), 1, kShadow);

  // RestoreDC below undoes the clipping and takes font, pen and brushes out of the DC before the
  // local pen and brushes are destroyed.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(&m_rectTabArea);
  dc.SelectObject(&m_font);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush inactive(kFace);
  CBrush active(RGB(255, 255, 255));
  dc.SelectObject(&pen);
  // Only the brush is selected again for each tab, so an override of DrawTabButton that changes
  // the font or pen has to put it back.
  for (int i = 0; i < GetPageCount(); ++i) {
    if (i == m_active) continue;
    dc.SelectObject(&inactive);
    DrawTabButton(&dc, i);
  }
  if (m_active >= 0) {
    dc.SelectObject(&active);
    DrawTabButton(&dc, m_active);
  }
  dc.RestoreDC(saved);
}
