// Views: the windows that show a document inside a frame, and the scrolling view.
//
// A view is made by runtime class (its frame's CreateView, a splitter's CreateView or a template)
// with a CCreateContext naming its document; it joins the document's view list when created and
// leaves it when destroyed, and deletes itself after its window is gone. WM_PAINT calls
// OnPrepareDC and OnDraw; WM_INITIALUPDATE calls OnInitialUpdate, which by default calls
// OnUpdate, which invalidates the view. A click in a view makes it the active view of its frame
// (OnActivateView tells both views). Commands reach the view first, then its document.
//
// Printing (viewprint.cpp): OnFilePrint asks OnPreparePrinting (by default DoPreparePrinting:
// the print dialog, or the current printer for ID_FILE_PRINT_DIRECT; printdc.h), makes a printer
// DC, calls OnBeginPrinting, then for each page from the first to the last of the information
// OnPrepareDC (which by default stops after page 1 while the last page is unknown) and OnPrint
// (by default OnDraw) between StartPage and EndPage, and OnEndPrinting. OnFilePrintPreview shows
// the same pages in the print preview window (preview.h).
//
// CScrollView scrolls a drawing of a fixed logical size (SetScrollSizes, MM_TEXT): it shows its
// own scroll bars along the right and bottom edges when the drawing is larger than the view,
// moves the DC origin in OnPrepareDC, and scrolls by line, page, thumb and mouse wheel.
#pragma once

#include "base/geometry.h"
#include "ui/core/cmdtarget.h"
#include "ui/core/msgmap.h"
#include "ui/core/oledrag.h"
#include "ui/print/printdc.h"
#include "ui/core/wnd.h"

#include <memory>

class CDocument;
class CFrameWnd;

// What the printing code tells the printing hooks.
struct CPrintInfo {
  BOOL m_bPreview = FALSE;
  BOOL m_bDirect = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;

  void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
  void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  UINT GetFromPage() const { return m_nFromPage; }
  UINT GetToPage() const { return m_nToPage; }

  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
  UINT m_nFromPage = 1;
  UINT m_nToPage = 0xFFFF;
  // The printer the pages go to (DoPreparePrinting fills it).
  orv::PrinterSettings m_printer;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }

  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual BOOL IsSelected(const CObject* pDocItem) const;

  // ---- printing hooks
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  // The print dialog (page range, printer, copies) unless pInfo asks for the current printer
  // (m_bDirect) or a preview; FALSE when cancelled or there is no printer.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  // ID_FILE_PRINT / ID_FILE_PRINT_DIRECT and ID_FILE_PRINT_PREVIEW (for views that map them).
  void OnFilePrint();
  void OnFilePrintPreview();

  // ---- drops: a COleDropTarget registered on the view calls these (oledrag.h); the point is in
  // client coordinates. By default a view takes nothing.
  virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave();
  virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  CDocument* m_pDocument = nullptr;
  // False once the view deleted itself (creators hold a copy to learn it).
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  void OnPaint() override;
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  friend class CDocument;
  friend class CFrameWnd;
  friend class CSplitterWnd;
};

namespace orv {
class ViewScrollBar;
}

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
public:
  CScrollView();
  ~CScrollView() override;

  static const CSize sizeDefault;

  // Only MM_TEXT (1) is supported: one logical unit is one pixel. A page of 0 is a tenth of the
  // total size, a line of 0 a tenth of the page.
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  CPoint GetScrollPosition() const { return m_ptPos; }
  CPoint GetDeviceScrollPosition() const { return m_ptPos; }
  CSize GetTotalSize() const { return m_totalLog; }
  void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
  void ScrollToPosition(POINT pt);
  // The part of the view that shows the drawing (without the scroll bars), in client coordinates.
  void GetViewRect(LPRECT lpRect) const;

  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  // Scrolls by a scroll-bar request (SB_* code in the low byte for horizontal, the high byte for
  // vertical; 0xFF: none). FALSE when nothing moves.
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

  void UpdateBars();

  int m_nMapMode = 0;
  CSize m_totalLog;
  CSize m_pageDev;
  CSize m_lineDev;
  CPoint m_ptPos;
  std::unique_ptr<orv::ViewScrollBar> m_pBarH;
  std::unique_ptr<orv::ViewScrollBar> m_pBarV;
};
