// The common controls: tab, list view (report), tree view, up-down, progress bar, slider, month
// calendar, date-time picker, animation, tool tip, band bar, extended combo box, and the URL link
// button.
//
// As the standard controls (controls.h, ctrlclass.h), each is a real Qt widget behind a control
// window, and tells its parent what the user did with WM_NOTIFY (or WM_COMMAND / WM_HSCROLL where
// the system's control does so):
//   tab          TCN_SELCHANGING (answer TRUE to keep the current tab), then TCN_SELCHANGE.
//   list view    LVN_ITEMCHANGED (NMLISTVIEW; selection and check changes, the program's too),
//                NM_CLICK, NM_DBLCLK, NM_RCLICK (NMITEMACTIVATE), LVN_COLUMNCLICK.
//   tree view    TVN_SELCHANGED (NMTREEVIEW), TVN_ITEMEXPANDED, NM_CLICK, NM_DBLCLK.
//   up-down      UDN_DELTAPOS (NMUPDOWN; answer nonzero to refuse the step), then WM_VSCROLL (or
//                WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION and the new position.
//   slider       WM_HSCROLL (WM_VSCROLL with TBS_VERT): TB_LINEUP/DOWN, TB_PAGEUP/DOWN,
//                TB_THUMBTRACK while dragging, TB_THUMBPOSITION and TB_ENDTRACK after.
//   calendar     MCN_SELCHANGE when the selection moves (keys, another month), MCN_SELECT when the
//                user picks a day (NMSELCHANGE).
//   date-time    DTN_DATETIMECHANGE (NMDATETIMECHANGE).
//   animation    ACN_START and ACN_STOP (WM_COMMAND).
//   ext. combo   CBEN_ENDEDIT when Enter ends an edit (then command IDOK to the parent), and the
//                combo box's own notifications with this control's id.
// A band bar passes the WM_COMMAND and WM_NOTIFY of its bands' windows on to its parent. It is a
// control bar too: a frame lays a band bar out along the edge of its bar style (CReBar: the top),
// as high as its rows, and lays itself out again when the rows change its height.
#pragma once

#include "base/cstring.h"
#include "base/datetime.h"
#include "ui/controls/controls.h"
#include "ui/docview/ctrlbar.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/wnd.h"

#include <QImage>
#include <QPainter>
#include <QSize>

#include <functional>
#include <string>

using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
using PFNTVCOMPARE = PFNLVCOMPARE;

// ---------------------------------------------------------------------------------------------

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetItemCount() const;
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
  BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
  int InsertItem(int nItem, const char* lpszItem);
  int InsertItem(int nItem, TCITEM* pTabCtrlItem);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  CString GetItemText(int nItem) const;
  int GetCurSel() const;
  // Selects without telling the parent; returns the previous selection.
  int SetCurSel(int nItem);
  int GetCurFocus() const;
  void SetCurFocus(int nItem);
  BOOL GetItemRect(int nItem, LPRECT lpRect) const;
  // The rows of tabs (TCS_MULTILINE: as many as the tabs need at the control's width).
  int GetRowCount() const;
  // The display area of a window rectangle (bLarger FALSE), or the window rectangle of a display
  // area (TRUE), in the parent's coordinates.
  void AdjustRect(BOOL bLarger, LPRECT lpRect);
};

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  DWORD GetExtendedStyle() const;
  DWORD SetExtendedStyle(DWORD dwNewStyle);

  int InsertColumn(int nCol, const char* lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);
  int InsertColumn(int nCol, const LVCOLUMN* pColumn);
  BOOL DeleteColumn(int nCol);
  int GetColumnCount() const;
  int GetColumnWidth(int nCol) const;
  // LVSCW_AUTOSIZE fits the contents, LVSCW_AUTOSIZE_USEHEADER the heading too.
  BOOL SetColumnWidth(int nCol, int cx);

  int GetItemCount() const;
  int InsertItem(int nItem, const char* lpszItem);
  int InsertItem(const LVITEM* pItem);
  int InsertItem(UINT nMask, int nItem, const char* lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  BOOL SetItemText(int nItem, int nSubItem, const char* lpszText);
  CString GetItemText(int nItem, int nSubItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL GetItem(LVITEM* pItem) const;
  BOOL SetItem(const LVITEM* pItem);
  // LVIS_SELECTED, LVIS_FOCUSED and the state image (1 unchecked, 2 checked) of a check-box list.
  UINT GetItemState(int nItem, UINT nMask) const;
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  BOOL GetCheck(int nItem) const;
  BOOL SetCheck(int nItem, BOOL fCheck = TRUE);
  // The next item after nItem (-1: from the first) with the LVNI_* flags, or -1.
  int GetNextItem(int nItem, int nFlags) const;
  UINT GetSelectedCount() const;
  int GetSelectionMark() const;
  BOOL EnsureVisible(int nItem, BOOL bPartialOK);
  int GetTopIndex() const;
  int GetCountPerPage() const;
  // Sorts by the items' data with the program's comparison.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
  // The item under a client point, or -1.
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  // The item's rectangle in client coordinates (the whole row).
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode = 0) const;
};

class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  HTREEITEM InsertItem(const char* lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  BOOL DeleteItem(HTREEITEM hItem);
  BOOL DeleteAllItems();
  UINT GetCount() const;
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, const char* lpszItem);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  // TVGN_ROOT, TVGN_NEXT, TVGN_PREVIOUS, TVGN_PARENT, TVGN_CHILD, TVGN_CARET.
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  HTREEITEM GetSelectedItem() const;
  BOOL SelectItem(HTREEITEM hItem);
  BOOL ItemHasChildren(HTREEITEM hItem) const;
  BOOL Expand(HTREEITEM hItem, UINT nCode);
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  BOOL GetCheck(HTREEITEM hItem) const;
  BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);
  BOOL EnsureVisible(HTREEITEM hItem);
  BOOL SortChildren(HTREEITEM hItem);
};

class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The up arrow moves towards nUpper (a range may run downwards). Default 100 to 0.
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  DWORD GetRange() const;  // MAKELONG(upper, lower)
  void GetRange(int& lower, int& upper) const;
  void GetRange32(int& lower, int& upper) const { GetRange(lower, upper); }
  int SetPos(int nPos);
  // The position in the low word (the high word is nonzero when the buddy's text is no number).
  int GetPos() const;
  int SetPos32(int nPos);
  int GetPos32(BOOL* lpbError = nullptr) const;
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const;
};

class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  int GetPos() const;
  int SetPos(int nPos);
  int OffsetPos(int nPos);
  int SetStep(int nStep);
  // Advances by the step; past the upper end the bar starts over from the lower end.
  int StepIt();
};

class CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void GetRange(int& nMin, int& nMax) const;
  void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
  void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
  int GetPos() const;
  void SetPos(int nPos);
  void SetTicFreq(int nFreq);
  int GetPageSize() const;
  int SetPageSize(int nSize);
  int GetLineSize() const;
  int SetLineSize(int nSize);
};

class CMonthCalCtrl : public CWnd {
  DECLARE_DYNAMIC(CMonthCalCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // At `pt`, as large as the calendar needs (its minimum size).
  BOOL Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID);
  BOOL GetCurSel(COleDateTime& refDateTime) const;
  BOOL GetCurSel(LPSYSTEMTIME pDateTime) const;
  BOOL SetCurSel(const COleDateTime& refDateTime);
  BOOL SetCurSel(const SYSTEMTIME* pDateTime);
  BOOL GetMinReqRect(RECT* pRect) const;
  BOOL SizeMinReq(BOOL bRepaint = TRUE);
  BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
};

class CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL GetTime(COleDateTime& timeDest) const;
  DWORD GetTime(LPSYSTEMTIME pTimeDest) const;
  BOOL SetTime(const COleDateTime& timeNew);
  BOOL SetTime(const SYSTEMTIME* pTimeNew);
  // The system's format letters: d dd ddd dddd M MM MMM MMMM yy yyyy h hh H HH m mm s ss t tt,
  // 'quoted text'.
  BOOL SetFormat(const char* pstrFormat);
  BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
};

// ---- animations

namespace orv {

// A clip: frames of one size drawn by a function (frame 0 .. frameCount-1), frameMs apart.
struct AnimationClip {
  QSize frameSize{32, 32};
  int frameCount = 1;
  int frameMs = 100;
  std::function<void(QPainter& painter, QSize size, int frame)> draw;
};
// Registers the clip that CAnimateCtrl::Open(id) plays (the place of an AVI resource). Replaces an
// earlier clip of the id.
void RegisterAnimation(UINT id, AnimationClip clip);
bool UnregisterAnimation(UINT id);
// A "working" clip of our own: a ring of dots whose bright dot goes round, `frames` steps.
AnimationClip WorkingAnimation(QSize size = QSize(32, 32), int frames = 12, int frameMs = 80);

}  // namespace orv

class CAnimateCtrl : public CWnd {
  DECLARE_DYNAMIC(CAnimateCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Opens the clip registered under nID (FALSE when none) and shows its first frame; with
  // ACS_AUTOPLAY it plays at once, repeating.
  BOOL Open(UINT nID);
  // Files are not played: FALSE.
  BOOL Open(const char* lpszFileName);
  // Plays frames nFrom to nTo (-1: the last), nRep times (-1: without end).
  BOOL Play(UINT nFrom, UINT nTo, UINT nRep);
  BOOL Stop();
  BOOL Seek(UINT nTo);
  BOOL Close();
  // The frame shown (for pictures and tests) and whether it plays.
  int GetCurrentFrame() const;
  BOOL IsPlaying() const;
};

// ---- tool tips

class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
public:
  // A hidden pop-up owned by pParentWnd's top-level window.
  using CWnd::Create;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  // A tool: a whole window (null rect) or a rectangle of it, with its text.
  BOOL AddTool(CWnd* pWnd, const char* lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(const char* lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  int GetToolCount() const;
  void Activate(BOOL bActivate);
  // TTDT_INITIAL (3), TTDT_AUTOPOP (2), TTDT_RESHOW (1), milliseconds.
  void SetDelayTime(DWORD dwDuration, int iTime);
  // Mouse messages of the tools' windows: a pause over a tool shows its tip; leaving it, a button
  // or a key hides it.
  void RelayEvent(LPMSG lpMsg);
  void Pop();
  // The text shown now ("" when hidden).
  CString GetShownText() const;
};

inline constexpr int TTDT_AUTOMATIC = 0;
inline constexpr int TTDT_RESHOW = 1;
inline constexpr int TTDT_AUTOPOP = 2;
inline constexpr int TTDT_INITIAL = 3;

// ---- band bar

class CReBarCtrl : public CControlBar {
  DECLARE_DYNAMIC(CReBarCtrl)
public:
  using CControlBar::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // A band (fMask says which fields count); the band's window becomes a child of the bar.
  // nBand -1 appends.
  BOOL InsertBand(UINT nBand, REBARBANDINFO* prbbi);
  BOOL DeleteBand(UINT nBand);
  BOOL GetBandInfo(UINT nBand, REBARBANDINFO* prbbi) const;
  BOOL SetBandInfo(UINT nBand, REBARBANDINFO* prbbi);
  UINT GetBandCount() const;
  UINT GetRowCount() const;
  UINT GetRowHeight(UINT nBand) const;
  UINT GetBarHeight() const;
  void GetBandBorders(UINT nBand, LPRECT prc) const;
  void GetRect(UINT nBand, LPRECT prc) const;
  void MaximizeBand(UINT nBand);
  void MinimizeBand(UINT nBand);

  // As wide as the frame gives, as high as the rows.
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // The bands' windows are brought up to date by themselves.
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
  // The control paints itself.
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSize(UINT nType, int cx, int cy) override;
};

// The band bar of a frame: a CReBarCtrl along the top of its parent's client area. dwStyle: the
// window styles and the CBRS_* bar styles; dwCtrlStyle: the RBS_* styles.
class CReBar : public CReBarCtrl {
  DECLARE_DYNAMIC(CReBar)
public:
  using CReBarCtrl::Create;
  BOOL Create(CWnd* pParentWnd, DWORD dwCtrlStyle = RBS_BANDBORDERS,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP, UINT nID = 0xE804);
  // Adds a band with `pBar` (a child of the bar afterwards), an optional label and style; the
  // band's least child size is the window's size (a control bar's: its size along a top edge).
  BOOL AddBar(CWnd* pBar, const char* pszText = nullptr, void* pbmp = nullptr,
              DWORD dwStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
  CReBarCtrl& GetReBarCtrl() { return *this; }
};

// ---- extended combo box

class CComboBoxEx : public CComboBox {
  DECLARE_DYNAMIC(CComboBoxEx)
public:
  CComboBoxEx();
  ~CComboBoxEx() override;
  using CComboBox::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // iItem -1 appends. Returns the index.
  int InsertItem(const COMBOBOXEXITEM* pCBItem);
  int DeleteItem(int iIndex);
  BOOL GetItem(COMBOBOXEXITEM* pCBItem);
  int SetItem(const COMBOBOXEXITEM* pCBItem);
  // The combo box and its edit field (the same window; the edit takes EM_ messages).
  CComboBox* GetComboBoxCtrl() { return this; }
  CEdit* GetEditCtrl();

private:
  CEdit m_editView;
};

// ---- URL link button

namespace orv {
// Shows a button window as a link (underlined, in the link colour, a hand cursor).
void SetButtonLinkLook(HWND button, bool link);
}  // namespace orv

// A button shown as a link that opens its URL (orv::OpenUrl, ui/core/shell.h) when clicked (and tells
// its parent BN_CLICKED as every button does). Without a URL set it opens its own text, after the
// prefix.
class CBCGURLLinkButton : public CButton {
  DECLARE_DYNAMIC(CBCGURLLinkButton)
public:
  void SetURL(const char* lpszURL);
  void SetURLPrefix(const char* lpszPrefix);
  void SetTooltip(const char* lpszToolTip);
  // Fits the window to its text (and centres it on its old place when asked).
  void SizeToContent(BOOL bVCenter = FALSE, BOOL bHCenter = FALSE);
  CString GetURL() const;

  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  void PreSubclassWindow() override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  CString m_strURL;
  CString m_strPrefix;
  CToolTipCtrl m_tip;
};
