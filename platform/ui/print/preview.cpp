/*
 * Shows a print job on screen: the view draws its pages through the normal printing callbacks into
 * a preview device context, and the resulting images are painted scaled in a child pane. Open
 * closes an earlier preview of the same view, starts the job with OnBeginPrinting and creates the
 * frame. Next, previous, page-pair and zoom commands then go through ShowPage, which invalidates
 * the pane, and the pane asks PageImage for what it needs while painting. OnDestroy ends the job
 * once. The view can disappear before its preview, so an alive flag is read before its pointer is
 * used.
 */
#include "ui/print/preview.h"

#include "ui/gdi/dc.h"
#include "ui/docview/frameids.h"
#include "ui/gdi/gdi.h"
#include "ui/core/winapp.h"
#include "ui/core/workarea.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>
#include <vector>

namespace orv {

namespace {

// Dots per inch of the preview's pages: the printer's, within these bounds (a page of 300 dots per
// inch stays sharp at the largest zoom and takes about 35 MB).
constexpr int kPreviewResolutionMin = 120;
// A 600 dpi printer is previewed at 300 and a 96 dpi one at 120.
constexpr int kPreviewResolutionMax = 300;
constexpr int kMargin = 12;
constexpr int kGap = 16;
// Ends the page count for a view that never clears m_bContinuePrinting.
constexpr int kMaxProbedPages = 9999;

// Holds bare pointers: a frame enters in OnCreate and leaves in OnDestroy, so an entry stands for
// a preview whose window exists.
std::vector<PrintPreviewFrame*>& OpenPreviews() {
  static std::vector<PrintPreviewFrame*> open;
  return open;
}

}  // namespace

// The area that shows the pages.
class PreviewPane : public CWnd {
public:
  explicit PreviewPane(PrintPreviewFrame* frame) : m_frame(frame) {}
  // Pixels by which a page taller than the pane is moved up; ShowPage sets it back to 0.
  int m_scroll = 0;

protected:
  // OnPaint fills the whole client area itself, so a separate erase would only add flicker.
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_APPWORKSPACE));
    const int shown = m_frame->m_nShown;
    const CRect area(client.left + kMargin, client.top + kMargin, client.right - kMargin, client.bottom - kMargin);
    if (area.IsRectEmpty()) return;
    // Each page gets an equal slot. With a client width of 1000 the area is 976 wide, so two pages
    // get (976 - 16) / 2 = 480 each, starting at x 12 and 508.
    const int slotWidth = (area.Width() - (shown - 1) * kGap) / shown;
    const UINT last = m_frame->GetFirstPage() + m_frame->GetPageCount() - 1;
    for (int i = 0; i < shown; ++i) {
      const UINT page = m_frame->m_nCurrent + static_cast<UINT>(i);
      // With two slots and the last page on the left, the right slot stays empty.
      if (page > last) break;
      const QImage image = m_frame->PageImage(page);
      if (image.isNull()) break;
      // The smaller ratio makes the whole page fit its slot at zoom 0; zoom 1 and 2 then enlarge
      // that to 1.5 and 2 times.
      const double fit =
          std::min(static_cast<double>(slotWidth) / image.width(), static_cast<double>(area.Height()) / image.height());
      const double scale = fit * (1.0 + 0.5 * m_frame->m_nZoom);
      const int w = std::max(1, static_cast<int>(image.width() * scale)),
                h = std::max(1, static_cast<int>(image.height() * scale));
      const int slotLeft = area.left + i * (slotWidth + kGap);
      const int x = slotLeft + (slotWidth - w) / 2;
      // A page that fits is centred and ignores the scroll position; a taller one starts at the
      // top margin, less m_scroll.
      const int y = (h <= area.Height() ? area.top + (area.Height() - h) / 2 : area.top - m_scroll);
      dc.FillSolidRect(x + 3, y + 3, w, h, RGB(64, 64, 64));
      dc.DrawImage(x, y, image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      dc.Draw3dRect(x - 1, y - 1, w + 2, h + 2, RGB(0, 0, 0), RGB(0, 0, 0));
    }
  }
  BOOL OnMouseWheel(UINT, short zDelta, CPoint) override {
    // One wheel notch is 120, so it moves the page 60 pixels; turning forward stops at 0, the top
    // of the page.
    m_scroll = std::max(0, m_scroll - zDelta / 2);
    Invalidate();
    return TRUE;
  }

private:
  PrintPreviewFrame* m_frame;
};

IMPLEMENT_DYNAMIC(PrintPreviewFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(PrintPreviewFrame, CFrameWnd)
ON_COMMAND(AFX_ID_PREVIEW_CLOSE, &PrintPreviewFrame::OnPreviewClose)
ON_COMMAND(AFX_ID_PREVIEW_PRINT, &PrintPreviewFrame::OnPreviewPrint)
ON_COMMAND(AFX_ID_PREVIEW_NEXT, &PrintPreviewFrame::OnNextPage)
ON_COMMAND(AFX_ID_PREVIEW_PREV, &PrintPreviewFrame::OnPrevPage)
ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, &PrintPreviewFrame::OnNumPageChange)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, &PrintPreviewFrame::OnZoomIn)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, &PrintPreviewFrame::OnZoomOut)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, &PrintPreviewFrame::OnUpdateNextPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, &PrintPreviewFrame::OnUpdatePrevPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, &PrintPreviewFrame::OnUpdateNumPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, &PrintPreviewFrame::OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, &PrintPreviewFrame::OnUpdateZoomOut)
END_MESSAGE_MAP()

PrintPreviewFrame::PrintPreviewFrame() = default;

CRect PrintPreviewFrame::PreviewRect(CWnd* pMain) {
  if (!pMain) return rectDefault;
  // Over the main window, inside the part of the screen windows may cover: a maximized main
  // window reaches past it with its frame out of sight, while the preview, not maximized, shows its
  // frame and its page's bottom there.
  CRect main;
  pMain->GetWindowRect(&main);
  const CRect area = WorkArea();
  CRect rect;
  // A minimized main window, or one with too little of it on screen, gives no usable place, so the
  // whole work area is taken. On a 1920 x 1040 area that means an overlap under 480 wide or 260
  // high.
  if (pMain->IsIconic() || !rect.IntersectRect(&main, &area) || rect.Width() < area.Width() / 4 ||
      rect.Height() < area.Height() / 4)
    return area;
  return rect;
}

PrintPreviewFrame* PrintPreviewFrame::FindFor(const CView* pView) {
  for (PrintPreviewFrame* p : OpenPreviews()) {
    // The address alone is not enough, since a new view may be allocated where a destroyed one
    // was.
    if (p->m_pView == pView && *p->m_viewAlive) return p;
  }
  return nullptr;
}

PrintPreviewFrame* PrintPreviewFrame::Open(CView* pView, std::unique_ptr<CPrintInfo> pInfo) {
  if (!pView || !pInfo) return nullptr;
  // Destroying the old preview runs its OnEndPrinting first, so the view never gets a second
  // OnBeginPrinting inside the first job.
  if (PrintPreviewFrame* open = FindFor(pView)) open->DestroyWindow();
  auto* frame = new PrintPreviewFrame;
  frame->m_pView = pView;
  frame->m_viewAlive = pView->m_alive;
  frame->m_info = std::move(pInfo);
  const int resolution =
      std::clamp(frame->m_info->m_printer.resolution, kPreviewResolutionMin, kPreviewResolutionMax);
  if (!CreatePreviewDC(frame->m_dc, frame->m_info->m_printer, resolution)) {
    delete frame;
    ::MessageBox(pView->GetSafeHwnd(), FrameworkString(AFX_IDP_FAILED_TO_START_PRINT), AfxGetAppName(),
                 MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  // Comes before the page range is read, because a view may set its range here.
  pView->OnBeginPrinting(&frame->m_dc, frame->m_info.get());
  frame->m_dc.StartDoc("Vista preliminar");
  // Brings the requested first page into the range: page 12 of a 1 to 8 job opens at 8.
  frame->m_nCurrent =
      std::max(frame->m_info->GetMinPage(), std::min(frame->m_info->GetFromPage(), frame->m_info->GetMaxPage()));
  CWnd* main = AfxGetMainWnd();
  const CRect rect = PreviewRect(main && main->GetSafeHwnd() ? main : nullptr);
  // A failed Create may already have deleted the frame. The flag is copied beforehand so that it
  // can be read without touching the frame.
  auto alive = frame->m_alive;
  if (!frame->Create(nullptr, "Vista preliminar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, main, 0)) {
    if (*alive) delete frame;
    return nullptr;
  }
  frame->ShowPage(frame->m_nCurrent);
  return frame;
}

int PrintPreviewFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_TOOLBAR))
    return -1;
  const struct {
    UINT id;
    const char* text;
  } buttons[] = {
      {AFX_ID_PREVIEW_PRINT, "Imprimir..."},    {AFX_ID_PREVIEW_NEXT, "Página siguiente"},
      {AFX_ID_PREVIEW_PREV, "Página anterior"}, {AFX_ID_PREVIEW_NUMPAGE, "Dos páginas"},
      {AFX_ID_PREVIEW_ZOOMIN, "Acercar"},       {AFX_ID_PREVIEW_ZOOMOUT, "Alejar"},
      {AFX_ID_PREVIEW_CLOSE, "Cerrar"},
  };
  for (const auto& b : buttons) m_toolBar.InsertButton(CBCGToolbarButton(b.id, -1, b.text));
  m_pane = std::make_unique<PreviewPane>(this);
  // Created empty; RecalcLayout below gives it the space the toolbar leaves.
  if (!m_pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST)) return -1;
  OpenPreviews().push_back(this);
  RecalcLayout();
  return 0;
}

void PrintPreviewFrame::OnDestroy() {
  auto& open = OpenPreviews();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  // The job is closed only once, and the view hears of it only if it still exists. m_dc and m_info
  // are passed to it, so this precedes the base class's handling.
  if (!m_bEnded) {
    m_bEnded = true;
    m_dc.EndDoc();
    if (*m_viewAlive) m_pView->OnEndPrinting(&m_dc, m_info.get());
  }
  CFrameWnd::OnDestroy();
}

CView* PrintPreviewFrame::GetPrintView() const { return *m_viewAlive ? m_pView : nullptr; }

// Returns the number of pages and remembers it unless it is 0. A maximum of 0xFFFF means the view
// set none, and the pages must then be probed.
UINT PrintPreviewFrame::GetPageCount() {
  if (m_nCount) return m_nCount;
  if (m_info->GetMaxPage() != 0xFFFF) {
    // A range of 3 to 7 gives 5. The comparison guards the unsigned subtraction against a maximum
    // below the minimum.
    m_nCount = m_info->GetMaxPage() >= m_info->GetMinPage() ? m_info->GetMaxPage() - m_info->GetMinPage() + 1 : 0;
    return m_nCount;
  }
  // The view says page by page whether it goes on.
  CView* view = GetPrintView();
  const UINT saved = m_info->m_nCurPage;
  UINT count = 0;
  for (UINT page = m_info->GetMinPage(); view && count < kMaxProbedPages; ++page) {
    m_info->m_nCurPage = page;
    m_info->m_bContinuePrinting = TRUE;
    // OnPrepareDC may change the mapping or origin, so each probe is undone before the next. If
    // the view stops at page 4 of a job starting at 1, the count is 3.
    const int level = m_dc.SaveDC();
    view->OnPrepareDC(&m_dc, m_info.get());
    m_dc.RestoreDC(level);
    if (!m_info->m_bContinuePrinting) break;
    ++count;
  }
  m_info->m_nCurPage = saved;
  m_info->m_bContinuePrinting = TRUE;
  m_nCount = count;
  return m_nCount;
}

// Returns the cached image or has the view draw the page now. The cache comes first, so pages
// already drawn still show after the view is gone; a null image means the page could not be drawn.
QImage PrintPreviewFrame::PageImage(UINT nPage) {
  if (const auto it = m_pages.find(nPage); it != m_pages.end()) return it->second;
  CView* view = GetPrintView();
  if (!view || nPage < GetFirstPage() || nPage >= GetFirstPage() + GetPageCount()) return QImage();
  m_info->m_nCurPage = nPage;
  m_info->m_bContinuePrinting = TRUE;
  const int level = m_dc.SaveDC();
  view->OnPrepareDC(&m_dc, m_info.get());
  QImage picture;
  // OnPrepareDC may have cleared the flag to say that the page does not exist, so it is tested
  // before a page is started.
  if (m_info->m_bContinuePrinting && m_dc.StartPage() > 0) {
    // Set afresh for every page, as a view may shrink the rectangle for headers and footers.
    m_info->m_rectDraw.SetRect(0, 0, m_dc.GetDeviceCaps(HORZRES), m_dc.GetDeviceCaps(VERTRES));
    view->OnPrint(&m_dc, m_info.get());
    m_dc.EndPage();
    std::vector<QImage> pages = TakePreviewPages(m_dc);
    if (!pages.empty()) picture = pages.back();
  }
  m_dc.RestoreDC(level);
  // Keep the pages around the one shown; others are drawn again when needed.
  for (auto it = m_pages.begin(); it != m_pages.end();) {
    // With page 10 current, pages 8 to 13 stay. Adding 2 on the left avoids an unsigned wrap when
    // the current page is 1.
    if (it->first + 2 < m_nCurrent || it->first > m_nCurrent + 3)
      it = m_pages.erase(it);
    else
      ++it;
  }
  if (!picture.isNull()) m_pages[nPage] = picture;
  return picture;
}

// Clamps the page to the range, so callers may overshoot. With no pages at all nothing changes.
void PrintPreviewFrame::ShowPage(UINT nPage) {
  const UINT first = GetFirstPage(), count = GetPageCount();
  if (count == 0) return;
  m_nCurrent = std::clamp(nPage, first, first + count - 1);
  // The preview is no descendant of the main window: its buttons are brought up to date here.
  if (m_toolBar.GetSafeHwnd()) m_toolBar.OnUpdateCmdUI(this, TRUE);
  if (m_pane) {
    m_pane->m_scroll = 0;
    m_pane->Invalidate();
  }
  UpdateCaption();
}

void PrintPreviewFrame::UpdateCaption() {
  CString text;
  const UINT count = GetPageCount();
  // Names two pages only if the second exists: in pair mode, page 8 of 8 gets the single-page
  // caption.
  if (m_nShown == 2 && m_nCurrent + 1 < GetFirstPage() + count)
    text.Format("Vista preliminar - Páginas %u y %u de %u", m_nCurrent, m_nCurrent + 1, count);
  else
    text.Format("Vista preliminar - Página %u de %u", m_nCurrent, count);
  SetTitle(text);
  SetWindowTextIfChanged(this, text);
}

void PrintPreviewFrame::OnPreviewClose() { DestroyWindow(); }

void PrintPreviewFrame::OnPreviewPrint() {
  CView* view = GetPrintView();
  // Taken before DestroyWindow, after which the frame's members must not be used. Posting lets
  // this handler return before the view starts printing.
  const HWND target = view ? view->GetSafeHwnd() : nullptr;
  DestroyWindow();
  if (IsWindow(target)) ::PostMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_FILE_PRINT), 0), 0);
}

void PrintPreviewFrame::OnNextPage() { ShowPage(m_nCurrent + static_cast<UINT>(m_nShown)); }

void PrintPreviewFrame::OnPrevPage() {
  const UINT step = static_cast<UINT>(m_nShown);
  // Compares before subtracting, since the page numbers are unsigned: from page 2 in steps of 2 it
  // goes to page 1, not 0.
  ShowPage(m_nCurrent > GetFirstPage() + step ? m_nCurrent - step : GetFirstPage());
}

void PrintPreviewFrame::OnNumPageChange() {
  m_nShown = m_nShown == 1 ? 2 : 1;
  const int index = m_toolBar.CommandToIndex(AFX_ID_PREVIEW_NUMPAGE);
  // The button names the mode the next click switches to, not the present one.
  m_toolBar.SetButtonText(index, m_nShown == 1 ? "Dos páginas" : "Una página");
  ShowPage(m_nCurrent);
}

void PrintPreviewFrame::OnZoomIn() {
  m_nZoom = std::min(2, m_nZoom + 1);
  ShowPage(m_nCurrent);
}

void PrintPreviewFrame::OnZoomOut() {
  m_nZoom = std::max(0, m_nZoom - 1);
  ShowPage(m_nCurrent);
}

void PrintPreviewFrame::OnUpdateNextPage(CCmdUI* pCmdUI) {
  // Off once the last page is visible: with pages 7 and 8 of 8 shown, 7 + 2 is not below 1 + 8.
  pCmdUI->Enable(m_nCurrent + static_cast<UINT>(m_nShown) < GetFirstPage() + GetPageCount());
}

void PrintPreviewFrame::OnUpdatePrevPage(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nCurrent > GetFirstPage()); }

// Stays on in pair mode even for a single page, so that the user can switch back.
void PrintPreviewFrame::OnUpdateNumPage(CCmdUI* pCmdUI) { pCmdUI->Enable(GetPageCount() > 1 || m_nShown == 2); }

void PrintPreviewFrame::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoom < 2); }

void PrintPreviewFrame::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoom > 0); }

// Catches the keys before they are dispatched, so they work whichever child has the focus. Page
// keys bypass the buttons' enabled state and rely on the limits in ShowPage and OnPrevPage. After
// Escape it returns at once, because the frame may be gone.
BOOL PrintPreviewFrame::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    switch (pMsg->wParam) {
      case VK_ESCAPE: OnPreviewClose(); return TRUE;
      case VK_NEXT: OnNextPage(); return TRUE;
      case VK_PRIOR: OnPrevPage(); return TRUE;
      default: break;
    }
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

}  // namespace orv
