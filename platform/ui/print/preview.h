// The print preview: the pages a view would print, shown in a window over the main window.
//
// The preview draws each page through the view's printing hooks (OnBeginPrinting once,
// OnPrepareDC and OnPrint per page, OnEndPrinting when it closes) on a preview DC with the
// printer's page, and shows one or two pages scaled to the window, larger with the zoom. Its tool
// bar prints (the view gets ID_FILE_PRINT once the preview closed), turns pages, switches between
// one and two pages, zooms and closes; Escape closes it, Page Up and Page Down turn pages, the
// wheel scrolls a zoomed page.
#pragma once

#include "ui/gdi/dc.h"
#include "ui/docview/frame.h"
#include "ui/toolbarkit/toolbar.h"
#include "ui/docview/view.h"

#include <QImage>

#include <map>
#include <memory>

// The commands of the preview's tool bar.
inline constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;
inline constexpr UINT AFX_ID_PREVIEW_NUMPAGE = 0xE301;
inline constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;
inline constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;
inline constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE304;
inline constexpr UINT AFX_ID_PREVIEW_ZOOMIN = 0xE305;
inline constexpr UINT AFX_ID_PREVIEW_ZOOMOUT = 0xE306;

namespace orv {

// The print dialog of DoPreparePrinting (printer, orientation, paper and copies); on OK the
// settings chosen go into info.m_printer. False when cancelled.
bool RunPrintDialog(CWnd* pParent, CPrintInfo& info);

class PreviewPane;

class PrintPreviewFrame : public CFrameWnd {
  DECLARE_DYNAMIC(PrintPreviewFrame)
public:
  // Opens the preview of the view; the preview owns the printing information. Null when the
  // preview DC cannot be made (the view then gets OnEndPrinting at once).
  static PrintPreviewFrame* Open(CView* pView, std::unique_ptr<CPrintInfo> pInfo);
  // The preview open for the view (null when none).
  static PrintPreviewFrame* FindFor(const CView* pView);
  // Where a preview opens: over the main window, within the screen's work area (the whole work
  // area when the main window shows little or nothing of itself there).
  static CRect PreviewRect(CWnd* pMain);

  // Pages are numbered as the view numbers them (from the first page of the information).
  UINT GetFirstPage() const { return m_info->GetMinPage(); }
  UINT GetPageCount();
  UINT GetCurrentPage() const { return m_nCurrent; }
  int GetPagesShown() const { return m_nShown; }
  int GetZoom() const { return m_nZoom; }
  // The picture of a page (drawn on first use); a null image for a page the view does not have.
  QImage PageImage(UINT nPage);
  CView* GetPrintView() const;
  const CPrintInfo& GetPrintInfo() const { return *m_info; }

  void OnPreviewClose();
  void OnPreviewPrint();
  void OnNextPage();
  void OnPrevPage();
  void OnNumPageChange();
  void OnZoomIn();
  void OnZoomOut();

  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void OnUpdateNextPage(CCmdUI* pCmdUI);
  void OnUpdatePrevPage(CCmdUI* pCmdUI);
  void OnUpdateNumPage(CCmdUI* pCmdUI);
  void OnUpdateZoomIn(CCmdUI* pCmdUI);
  void OnUpdateZoomOut(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

private:
  PrintPreviewFrame();
  friend class PreviewPane;
  void ShowPage(UINT nPage);
  void UpdateCaption();

  CView* m_pView = nullptr;
  std::shared_ptr<bool> m_viewAlive;
  std::unique_ptr<CPrintInfo> m_info;
  CDC m_dc;
  CBCGToolBar m_toolBar;
  std::unique_ptr<PreviewPane> m_pane;
  std::map<UINT, QImage> m_pages;
  UINT m_nCurrent = 1;
  UINT m_nCount = 0;  // 0: not known yet
  int m_nShown = 1;
  int m_nZoom = 0;  // 0 fits the window, 1 and 2 enlarge it
  bool m_bEnded = false;
};

}  // namespace orv
