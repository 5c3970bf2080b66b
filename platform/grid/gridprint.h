// Print jobs for the grid kit's Imprimir.
//
// A print job runs on the printer a print dialog chose: one DC whose printable area
// (HORZRES x VERTRES) and resolution (LOGPIXELSY) are the printer's, and the page brackets
// around the drawing of each page. By default jobs open on the printer the print dialog left
// current, or into the process's print output (orv::SetPrintOutput); SetPrintJobOpener puts
// another opener in its place. When no job opens, Imprimir says so and prints nothing.
#pragma once

#include "base/types.h"

#include <functional>
#include <memory>

class CDC;
class CPrintDialog;

namespace orv::grid {

class PrintJob {
public:
  virtual ~PrintJob();
  // The printer's DC, valid for the job's life.
  virtual CDC* Dc() = 0;
  // Page brackets; false when the printer refused (the job stops and is aborted).
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  // Sends the job to the printer; false when that failed.
  virtual bool EndDoc() = 0;
  // Drops the job: nothing of it prints.
  virtual void AbortDoc() = 0;
};

// Opens a job called `documentName` on the printer `dialog` chose (after its OK); null when none
// can be opened.
using PrintJobOpener = std::function<std::unique_ptr<PrintJob>(CPrintDialog& dialog, const char* documentName)>;

// Installs the opener (an empty one removes it) and returns the previous one. GUI thread.
PrintJobOpener SetPrintJobOpener(PrintJobOpener opener);
std::unique_ptr<PrintJob> OpenPrintJob(CPrintDialog& dialog, const char* documentName);

}  // namespace orv::grid
