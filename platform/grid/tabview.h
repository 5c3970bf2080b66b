// COXTabViewContainer: a window that shows one page at a time and a row of tabs to choose it.
//
// Layout: the active page fills the container above a bottom strip and left of an optional
// vertical scroll bar. The strip holds, from left to right, two buttons that scroll the tabs, the
// tab-button area, a splitter and an optional horizontal scroll bar; dragging the splitter moves
// the border between the tabs and the scroll bar. The scroll bars belong to the container and are
// lent to the active page: their WM_HSCROLL and WM_VSCROLL messages go on to it.
//
// Pages are windows made from a runtime class (AddPage); they delete themselves when their window
// is destroyed, as views do (DeletePage with destroy, or the container's own destruction). A new
// page becomes the active one; only the active page is visible. A page added without a creation
// context joins the document of the page that was active (when that page is a view with a
// document): a view page is then one more view of it.
//
// Tabs: each tab is as wide as its title plus a margin; its rectangle (GetTabButtonRect) is
// relative to the tab-button area and shifted by the scroll offset (GetTabOffset) when drawn.
// Painting calls the virtual DrawTabButton for every tab, the active one last, with the
// container's font, a black pen and a brush (white for the active tab, the button face for the
// others) selected and drawing limited to the tab-button area.
//
// Mouse: a press on another tab activates it and sends WM_NOTIFY code 1 to the parent; a press
// elsewhere goes to StartTracking (the splitter, the scroll buttons). With title editing on, a
// double click on a tab (or EditPageTitle) edits its title in place: Return or leaving the editor
// keeps the new title and sends WM_NOTIFY code 2, Escape keeps the old one. The notifications
// carry the container's window and id.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "grid/ugedit.h"
#include "ui/gdi/gdi.h"
#include "ui/core/wnd.h"

#include <memory>
#include <vector>

class CQV_ScrollBar;
struct CCreateContext;
struct CRuntimeClass;

class COXTabViewContainer : public CWnd, private orv::grid::EditOwner {
  DECLARE_DYNAMIC(COXTabViewContainer)
public:
  // WM_NOTIFY codes sent to the parent.
  static constexpr UINT TVN_ACTIVEPAGECHANGED = 1;
  static constexpr UINT TVN_PAGETITLECHANGED = 2;
  // HitTest results besides a tab index.
  static constexpr int HT_NOWHERE = -1;        // the page area or outside
  static constexpr int HT_SCROLLLEFT = -2;     // the button that shows earlier tabs
  static constexpr int HT_SCROLLRIGHT = -3;    // the button that shows later tabs
  static constexpr int HT_SPLITTER = -4;
  static constexpr int HT_HSCROLL = -5;
  static constexpr int HT_VSCROLL = -6;
  static constexpr int HT_TABAREA = -9;        // the tab-button area where no tab is

  COXTabViewContainer();
  ~COXTabViewContainer() override;

  using CWnd::Create;
  BOOL Create(CWnd* pParentWnd, CRect rect = CRect(0, 0, 0, 0), DWORD dwStyle = WS_CHILD | WS_VISIBLE,
              UINT nID = 0xE900);

  // ---- pages
  // Makes a page of the class (a CWnd kind, dynamically creatable), passes pContext to its
  // creation (without one, the context DefaultCreateContext makes), titles it, activates it.
  BOOL AddPage(CRuntimeClass* pClass, CCreateContext* pContext, const char* lpszTitle);
  BOOL InsertPage(int index, CRuntimeClass* pClass, CCreateContext* pContext, const char* lpszTitle);
  // Removes page `index`; with bDestroy its window is destroyed (and the page deletes itself),
  // without it the page is hidden and handed back to the caller.
  BOOL DeletePage(int index, BOOL bDestroy = TRUE);
  BOOL DeletePage(CWnd* pPage, BOOL bDestroy = TRUE);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CWnd* GetPage(int index) const;
  int FindPage(const CWnd* pPage) const;
  BOOL IsPage(const CWnd* pPage) const { return FindPage(pPage) >= 0; }
  CWnd* GetActivePage() const { return GetPage(m_active); }
  int GetActivePageIndex() const { return m_active; }
  BOOL SetActivePageIndex(int index);
  BOOL SetActivePage(CWnd* pPage);
  CString GetPageTitle(int index) const;
  BOOL SetPageTitle(int index, const char* lpszTitle);

  // ---- tabs
  int HitTest(CPoint point) const;
  // Starts dragging the splitter or scrolls the tabs, as a press at `point` asks; FALSE when the
  // point holds neither.
  BOOL StartTracking(CPoint point);
  CRect GetTabBtnAreaRect() const { return m_rectTabArea; }
  // Tab i's rectangle relative to the tab-button area (before the scroll offset).
  CRect GetTabButtonRect(int index) const;
  int GetTabOffset() const { return m_tabOffset; }
  // Scrolls the tabs so that tab `index` shows.
  void ScrollToTab(int index);
  // The font of the titles (a copy is kept).
  void SetTabFont(const LOGFONT& lf);
  CFont* GetTabFont() { return &m_font; }

  // ---- title editing
  void EnableTitleEdit(BOOL enable = TRUE) { m_titleEdit = enable; }
  BOOL IsTitleEditEnabled() const { return m_titleEdit; }
  BOOL EditPageTitle(int index);
  BOOL IsEditingTitle() const { return m_editing >= 0; }
  CUGEditBase* GetTitleEditor() { return m_editor.get(); }

  // ---- scroll bars and splitter
  // nBar SB_HORZ, SB_VERT or SB_BOTH.
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
  CQV_ScrollBar* GetHorzScrollBar() const { return m_hScroll.get(); }
  CQV_ScrollBar* GetVertScrollBar() const { return m_vScroll.get(); }
  // The splitter as the width of the tab-button area and the width it shares with the
  // horizontal scroll bar; setting it scales the position to the current width.
  void GetSplitterPosition(int& position, int& width) const;
  void SetSplitterPosition(int position, int width);

  // Draws tab `nIndex` (see the header comment for the DC's state).
  virtual void DrawTabButton(CDC* pDC, int nIndex);

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  // The creation context of a page of `pClass` added without one: the active page's document
  // when the active page is a view that has one, with the active page as the last view and the
  // frame the container lies in. FALSE when there is no such document (the page is made without
  // a context then).
  virtual BOOL DefaultCreateContext(CRuntimeClass* pClass, CCreateContext& context);
  // Sends WM_NOTIFY with `code` to the parent.
  void NotifyParent(UINT code);

  // The tab's rectangle in client coordinates (offset applied).
  CRect TabRectInClient(int index) const;
  void RecalcLayout();
  void RecalcTabs();

private:
  BOOL EditVerifyKey(CUGEditBase*, UINT*) override { return TRUE; }
  void EditEnded(CUGEditBase* edit, BOOL cancel, UINT endKey) override;
  void EditorDestroyed(CUGEditBase* edit) override;
  void ShowActive();

  struct Page {
    CWnd* wnd = nullptr;
    CString title;
    int width = 0;  // of its tab
  };
  std::vector<Page> m_pages;
  int m_active = -1;
  int m_tabOffset = 0;
  CFont m_font;
  std::unique_ptr<CQV_ScrollBar> m_hScroll;
  std::unique_ptr<CQV_ScrollBar> m_vScroll;
  BOOL m_showH = TRUE;
  BOOL m_showV = TRUE;
  int m_splitter = -1;  // width of the tab-button area; -1 until laid out
  CRect m_rectTabArea;
  CRect m_rectScrollLeft;
  CRect m_rectScrollRight;
  CRect m_rectSplitter;
  CRect m_rectPages;
  bool m_dragging = false;
  int m_dragStart = 0;
  int m_dragOrigin = 0;
  BOOL m_titleEdit = FALSE;
  std::unique_ptr<CUGEdit> m_editor;
  int m_editing = -1;
  UINT m_nextPageId = 0;
};
