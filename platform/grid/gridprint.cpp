// Print jobs and the grid kit's printing.
#include "grid/gridprint.h"

#include "grid/gridkit.h"
#include "ui/dialogs/commdlg.h"
#include "ui/gdi/dc.h"
#include "ui/docview/frameids.h"
#include "ui/print/printdc.h"
#include "ui/core/winapp.h"

#include <utility>

namespace orv::grid {
namespace {

// A job on the printer the print dialog left current (or into the process's print output).
class PrinterJob : public PrintJob {
public:
  // The steps run left to right and stop at the first failure, so no DC is created without an
  // available printer and no document starts without a DC.
  bool Open(const char* documentName) {
    const PrinterSettings settings = CurrentPrintSettings();
    return PrinterAvailable(settings) && CreatePrinterDC(m_dc, settings) && m_dc.StartDoc(documentName) > 0;
  }
  CDC* Dc() override { return &m_dc; }
  bool StartPage() override { return m_dc.StartPage() > 0; }
  bool EndPage() override { return m_dc.EndPage() > 0; }
  bool EndDoc() override { return m_dc.EndDoc() > 0; }
  void AbortDoc() override { m_dc.AbortDoc(); }

private:
  CDC m_dc;
};

// The dialog argument is ignored: Open takes the current print settings instead. A job that fails
// to open is destroyed here and null is returned.
std::unique_ptr<PrintJob> OpenPrinterJob(CPrintDialog&, const char* documentName) {
  auto job = std::make_unique<PrinterJob>();
  return job->Open(documentName) ? std::move(job) : nullptr;
}

// The opener is created on first use with the default in place. Returning a reference lets
// SetPrintJobOpener swap it where it is stored.
PrintJobOpener& Opener() {
  static PrintJobOpener opener = OpenPrinterJob;
  return opener;
}

}  // namespace

PrintJob::~PrintJob() = default;

PrintJobOpener SetPrintJobOpener(PrintJobOpener opener) { return std::exchange(Opener(), std::move(opener)); }

std::unique_ptr<PrintJob> OpenPrintJob(CPrintDialog& dialog, const char* documentName) {
  const PrintJobOpener& opener = Opener();
  // An empty opener gives null, which Imprimir reports as a failure to start. Openers receive ""
  // in place of a null name.
  return opener ? opener(dialog, documentName ? documentName : "") : nullptr;
}

}  // namespace orv::grid

BOOL CGridTabla::Imprimir() {
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                      DialogOwner());
  // Cancelling returns FALSE just as a failure does, but without a message.
  if (dialog.DoModal() != IDOK) return FALSE;
  const char* name = AfxGetAppName();
  std::unique_ptr<orv::grid::PrintJob> job = orv::grid::OpenPrintJob(dialog, name ? name : "");
  if (!job) {
    ::MessageBox(DialogOwner() ? DialogOwner()->GetSafeHwnd() : nullptr, orv::FrameworkString(AFX_IDP_FAILED_TO_START_PRINT),
                 name ? name : "", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return ImprimirEn(*job);
}

BOOL CGridTabla::ImprimirEn(orv::grid::PrintJob& job) {
  CDC* dc = job.Dc();
  // The range is inclusive and zero-based, hence the - 1 on both counts. A null DC is treated as
  // zero pages.
  const int pages = dc ? PrintInit(dc, 0, 0, GetNumberCols() - 1, GetNumberRows() - 1) : 0;
  if (pages <= 0) {
    // The job was already open when it was passed in, so even with nothing to print it has to be
    // aborted.
    job.AbortDoc();
    return FALSE;
  }
  // Pages count from 1. A refused bracket aborts the whole job, so EndDoc is reached only after
  // each page was accepted.
  for (int page = 1; page <= pages; ++page) {
    if (!job.StartPage()) {
      job.AbortDoc();
      return FALSE;
    }
    PrintPage(dc, page);
    if (!job.EndPage()) {
      job.AbortDoc();
      return FALSE;
    }
  }
  return job.EndDoc() ? TRUE : FALSE;
}
