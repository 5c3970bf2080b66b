// Print jobs and the grid kit's printing.
#include "grid/gridprint.h"

#include "grid/gridkit.h"
#include "ui/commdlg.h"
#include "ui/winapp.h"

#include <utility>

namespace orv::grid {
namespace {

PrintJobOpener& Opener() {
  static PrintJobOpener opener;
  return opener;
}

}  // namespace

PrintJob::~PrintJob() = default;

PrintJobOpener SetPrintJobOpener(PrintJobOpener opener) { return std::exchange(Opener(), std::move(opener)); }

std::unique_ptr<PrintJob> OpenPrintJob(CPrintDialog& dialog, const char* documentName) {
  const PrintJobOpener& opener = Opener();
  return opener ? opener(dialog, documentName ? documentName : "") : nullptr;
}

}  // namespace orv::grid

BOOL CGridTabla::Imprimir() {
  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                      DialogOwner());
  if (dialog.DoModal() != IDOK) return FALSE;
  const char* name = AfxGetAppName();
  std::unique_ptr<orv::grid::PrintJob> job = orv::grid::OpenPrintJob(dialog, name ? name : "");
  return job ? ImprimirEn(*job) : FALSE;
}

BOOL CGridTabla::ImprimirEn(orv::grid::PrintJob& job) {
  CDC* dc = job.Dc();
  const int pages = dc ? PrintInit(dc, 0, 0, GetNumberCols() - 1, GetNumberRows() - 1) : 0;
  if (pages <= 0) {
    job.AbortDoc();
    return FALSE;
  }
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
