// The printing of views: the print loop and the start of the print preview.
#include "ui/dialogs/commdlg.h"
#include "ui/docview/doc.h"
#include "ui/docview/frameids.h"
#include "ui/print/preview.h"
#include "ui/docview/view.h"
#include "ui/core/winapp.h"

#include <algorithm>
#include <memory>

namespace {

void Report(CWnd* wnd, UINT id) {
  ::MessageBox(wnd ? wnd->GetSafeHwnd() : nullptr, orv::FrameworkString(id), AfxGetAppName(),
               MB_OK | MB_ICONEXCLAMATION);
}

// The name of the print job: the document's title, else the frame's text.
CString JobName(CView* view) {
  if (CDocument* doc = view->GetDocument(); doc && !doc->GetTitle().IsEmpty()) return doc->GetTitle();
  CString text;
  if (CFrameWnd* frame = view->GetParentFrame()) frame->GetWindowText(text);
  return text;
}

}  // namespace

bool orv::RunPrintDialog(CWnd* pParent, CPrintInfo& info) {
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                      pParent);
  if (dialog.DoModal() != IDOK) return false;
  // Read again after the dialog, replacing the settings DoPreparePrinting took before it.
  info.m_printer = CurrentPrintSettings();
  return true;
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  if (!pInfo) return FALSE;
  pInfo->m_printer = orv::CurrentPrintSettings();
  if (!pInfo->m_bPreview && !pInfo->m_bDirect && !orv::RunPrintDialog(this, *pInfo)) return FALSE;
  // A preview skips both the dialog and this check, so it opens without a printer.
  if (!pInfo->m_bPreview && !orv::PrinterAvailable(pInfo->m_printer)) {
    Report(this, AFX_IDP_NO_PRINTER);
    return FALSE;
  }
  return TRUE;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  if (const MSG* msg = GetCurrentMessage();
      msg && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT)
    info.m_bDirect = TRUE;
  // The hooks run the view's own code, which may destroy the view; this copy of the flag can still
  // be read afterwards.
  auto alive = m_alive;
  if (!OnPreparePrinting(&info) || !*alive) return;
  CDC dc;
  if (!orv::CreatePrinterDC(dc, info.m_printer)) {
    Report(this, AFX_IDP_FAILED_TO_START_PRINT);
    return;
  }
  const CString name = JobName(this);
  DOCINFO doc;
  doc.lpszDocName = name;
  OnBeginPrinting(&dc, &info);
  if (dc.StartDoc(&doc) <= 0) {
    // OnBeginPrinting has already run, so its counterpart must run on this path too.
    OnEndPrinting(&dc, &info);
    Report(this, AFX_IDP_FAILED_TO_START_PRINT);
    return;
  }
  // The pages asked for are cut to those the view has: from 3 to 9 of a view with pages 1 to 5
  // prints 3, 4 and 5.
  const UINT first = std::max(info.GetFromPage(), info.GetMinPage());
  const UINT last = std::min(info.GetToPage(), info.GetMaxPage());
  bool failed = false;
  for (info.m_nCurPage = first; info.m_nCurPage <= last && *alive; ++info.m_nCurPage) {
    OnPrepareDC(&dc, &info);
    // Asked before StartPage, so a view that finds its end in OnPrepareDC leaves no blank page.
    if (!info.m_bContinuePrinting) break;
    if (dc.StartPage() <= 0) {
      failed = true;
      break;
    }
    // Set anew for each page, since OnPrint gets the information by pointer and may change the
    // rectangle.
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    OnPrint(&dc, &info);
    if (dc.EndPage() <= 0) {
      failed = true;
      break;
    }
  }
  if (!failed && dc.EndDoc() <= 0) failed = true;
  // If EndDoc failed, the document is already closed and this call does nothing.
  if (failed) dc.AbortDoc();
  if (*alive) OnEndPrinting(&dc, &info);
  // The message box gets no owner when the view is gone.
  if (failed) Report(*alive ? this : nullptr, AFX_IDP_FAILED_TO_PRINT);
}

void CView::OnFilePrintPreview() {
  auto info = std::make_unique<CPrintInfo>();
  info->m_bPreview = TRUE;
  auto alive = m_alive;
  if (!OnPreparePrinting(info.get()) || !*alive) return;
  orv::PrintPreviewFrame::Open(this, std::move(info));
}
