/*
 * Turns a CDC into a printer or preview DC by attaching a PrintJob, then runs the document and
 * page calls against that job. Settings come from the current printer plus a process-wide output,
 * and MakeJob turns them into a page geometry. StartPage points the DC at a white picture; EndPage
 * takes it back and either paints it on the printer or adds it to the preview's list. The calls
 * nest as StartDoc, StartPage, EndPage, EndDoc, though EndDoc also ends a page still open.
 */
#include "ui/print/printdc.h"

#include "ui/dialogs/commdlg.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/dc_impl.h"
#include "ui/core/surface.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

namespace orv {

namespace {

constexpr int kMaxResolution = 600;

// Guards the one PrintOutput below; hold it for as long as the reference from Output() is in use.
std::mutex& PrinterMutex() {
  static std::mutex m;
  return m;
}

// Where jobs print when not on the printer, and at what resolution.
struct PrintOutput {
  CString file;
  int resolution = 300;
};

PrintOutput& Output() {
  static PrintOutput output;
  return output;
}

std::atomic<int> g_nextJob{1};

// Case and surrounding blanks do not matter, so " LETTER " gives Letter; a name not listed here
// gives A4.
QPageSize PageSizeOf(const CString& paper) {
  const QString name = QString::fromUtf8(paper.GetString()).trimmed().toLower();
  if (name == "a3") return QPageSize(QPageSize::A3);
  if (name == "a5") return QPageSize(QPageSize::A5);
  if (name == "letter" || name == "carta") return QPageSize(QPageSize::Letter);
  if (name == "legal") return QPageSize(QPageSize::Legal);
  return QPageSize(QPageSize::A4);
}

// A file output wins over a printer name, and with neither QPrinter keeps the system's default. A
// preview uses the PDF format without a file name, so its page layout depends on no installed
// printer.
std::unique_ptr<QPrinter> MakePrinter(const PrinterSettings& s, bool forPreview) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (forPreview || !s.outputFile.IsEmpty()) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    if (!forPreview) printer->setOutputFileName(QString::fromUtf8(s.outputFile.GetString()));
  } else if (!s.printer.IsEmpty()) {
    printer->setPrinterName(QString::fromUtf8(s.printer.GetString()));
  }
  printer->setPageSize(PageSizeOf(s.paper));
  printer->setPageOrientation(s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer->setCopyCount(std::max(1, s.copies));
  // A setting of 1200 becomes 600 here and one of 10 becomes 72.
  printer->setResolution(std::clamp(s.resolution, 72, kMaxResolution));
  return printer;
}

}  // namespace

struct PrintJob {
  PrinterSettings settings;
  bool preview = false;
  std::unique_ptr<QPrinter> printer;
  // Declared after the printer it paints on: members are destroyed in reverse order, so the
  // painter goes first.
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<Surface> page;
  std::vector<QImage> previewPages;
  int resolution = 300;
  QRect paint;  // the printable area in dots, from the paper's corner
  QSize paper;
  bool inDoc = false;
  bool inPage = false;
  int pages = 0;

  // A job dropped in the middle of a document is aborted rather than finished, so no half-written
  // output stays behind.
  ~PrintJob() {
    if (inDoc) Abort();
  }

  // The job of a printer or preview DC (null for other DCs), and making a DC one.
  static PrintJob* Of(CDC& dc) { return dc.m_impl->printer.get(); }
  static void Install(CDC& dc, std::shared_ptr<PrintJob> job) { dc.BecomePrinterDC(std::move(job)); }

  // Does not touch the DC, whose surface may still point at the page freed here; AbortDoc clears
  // that pointer first. A preview job has no painter and returns before the printer, which is null
  // for it. For a file output the partial PDF is deleted.
  void Abort() {
    inPage = false;
    page.reset();
    inDoc = false;
    if (!painter) return;
    printer->abort();
    painter->end();
    painter.reset();
    if (!settings.outputFile.IsEmpty()) QFile::remove(QString::fromUtf8(settings.outputFile.GetString()));
  }
};

// Sizes in millimetres are rounded from dots: 2400 dots at 300 per inch are 203.2 mm, reported as
// 203. An index not listed answers 0.
int PrinterDeviceCaps(const PrintJob& job, int index) {
  const double mmPerDot = 25.4 / job.resolution;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZSIZE: return static_cast<int>(std::lround(job.paint.width() * mmPerDot));
    case VERTSIZE: return static_cast<int>(std::lround(job.paint.height() * mmPerDot));
    case HORZRES: return job.paint.width();
    case VERTRES: return job.paint.height();
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return job.resolution;
    case PHYSICALWIDTH: return job.paper.width();
    case PHYSICALHEIGHT: return job.paper.height();
    case PHYSICALOFFSETX: return job.paint.left();
    case PHYSICALOFFSETY: return job.paint.top();
    default: return 0;
  }
}

PrinterSettings PrintSettingsOf(const DEVMODE& printer) {
  PrinterSettings s;
  s.printer =
      CString(printer.dmDeviceName, static_cast<int>(strnlen(printer.dmDeviceName, sizeof printer.dmDeviceName)));
  if (QPrinterInfo::printerInfo(QString::fromUtf8(s.printer.GetString())).isNull()) s.printer.Empty();
  s.landscape = printer.dmOrientation == DMORIENT_LANDSCAPE;
  s.paper = printer.dmPaperSize == DMPAPER_LETTER ? "Letter" : "A4";
  s.copies = std::max<int>(1, printer.dmCopies);
  return s;
}

PrinterSettings CurrentPrintSettings() {
  // The printer is read before the lock is taken, so the mutex covers nothing but the output.
  PrinterSettings s = PrintSettingsOf(CurrentPrinter());
  std::lock_guard lock(PrinterMutex());
  s.outputFile = Output().file;
  s.resolution = Output().resolution;
  return s;
}

void SetPrintOutput(const char* pdfPath, int resolution) {
  std::lock_guard lock(PrinterMutex());
  Output().file = pdfPath ? pdfPath : "";
  Output().resolution = std::clamp(resolution, 72, kMaxResolution);
}

bool PrinterAvailable(const PrinterSettings& settings) {
  if (!settings.outputFile.IsEmpty()) return true;
  if (settings.printer.IsEmpty()) return !QPrinterInfo::availablePrinterNames().isEmpty();
  return QPrinterInfo::printerInfo(QString::fromUtf8(settings.printer.GetString())).isNull() == false;
}

namespace {

// Null when the real printer is not valid or the printable area is empty. The resolution argument
// counts for previews alone; a print job takes what the printer reports after MakePrinter set it,
// as the driver may choose another value.
std::shared_ptr<PrintJob> MakeJob(const PrinterSettings& settings, bool preview, int resolution) {
  auto job = std::make_shared<PrintJob>();
  job->settings = settings;
  job->preview = preview;
  job->printer = MakePrinter(settings, preview);
  if (!preview && settings.outputFile.IsEmpty() && !job->printer->isValid()) return nullptr;
  job->resolution = preview ? std::clamp(resolution, 24, kMaxResolution) : job->printer->resolution();
  const QPageLayout layout = job->printer->pageLayout();
  job->paint = layout.paintRectPixels(job->resolution);
  job->paper = layout.fullRectPixels(job->resolution).size();
  if (job->paint.isEmpty()) return nullptr;
  // A preview needed the printer just for its layout; from here on the pictures hold the pages.
  if (preview) job->printer.reset();
  return job;
}

}  // namespace

BOOL CreatePrinterDC(CDC& dc, const PrinterSettings& settings) {
  if (!PrinterAvailable(settings)) return FALSE;
  std::shared_ptr<PrintJob> job = MakeJob(settings, false, settings.resolution);
  if (!job) return FALSE;
  // Installed once nothing can fail any more, which keeps the DC unchanged on the FALSE paths
  // above.
  PrintJob::Install(dc, std::move(job));
  return TRUE;
}

BOOL CreatePreviewDC(CDC& dc, const PrinterSettings& settings, int resolution) {
  std::shared_ptr<PrintJob> job = MakeJob(settings, true, resolution);
  if (!job) return FALSE;
  PrintJob::Install(dc, std::move(job));
  return TRUE;
}

std::vector<QImage> TakePreviewPages(CDC& dc) {
  PrintJob* job = PrintJob::Of(dc);
  // The exchange leaves the list empty, so a second call returns just the pages ended since the
  // first.
  return job ? std::exchange(job->previewPages, {}) : std::vector<QImage>{};
}

}  // namespace orv

using orv::PrintJob;

BOOL CDC::CreateDC(LPCTSTR /*lpszDriverName*/, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* /*lpInitData*/) {
  orv::PrinterSettings settings = orv::CurrentPrintSettings();
  // Null or empty arguments keep the current settings. A file output, given here or already set,
  // still takes precedence over the device name.
  if (lpszDeviceName && *lpszDeviceName) settings.printer = lpszDeviceName;
  if (lpszOutput && *lpszOutput) settings.outputFile = lpszOutput;
  return orv::CreatePrinterDC(*this, settings);
}

int CDC::StartDoc(LPCTSTR lpszDocName) {
  DOCINFO info;
  info.lpszDocName = lpszDocName;
  return StartDoc(&info);
}

int CDC::StartDoc(const DOCINFO* lpDocInfo) {
  PrintJob* job = m_impl->printer.get();
  if (!job || job->inDoc) return SP_ERROR;
  if (!job->preview) {
    if (lpDocInfo && lpDocInfo->lpszOutput && *lpDocInfo->lpszOutput) {
      // Kept in the settings as well, because Abort finds the file to delete there.
      job->settings.outputFile = lpDocInfo->lpszOutput;
      job->printer->setOutputFormat(QPrinter::PdfFormat);
      job->printer->setOutputFileName(QString::fromUtf8(lpDocInfo->lpszOutput));
    }
    job->printer->setDocName(QString::fromUtf8(lpDocInfo && lpDocInfo->lpszDocName ? lpDocInfo->lpszDocName : ""));
    job->painter = std::make_unique<QPainter>();
    if (!job->painter->begin(job->printer.get())) {
      // Without the painter and with inDoc still false, the job is as before and StartDoc may be
      // tried again.
      job->painter.reset();
      return SP_ERROR;
    }
  }
  job->inDoc = true;
  job->pages = 0;
  return orv::g_nextJob++;
}

int CDC::StartPage() {
  PrintJob* job = m_impl->printer.get();
  if (!job || !job->inDoc || job->inPage) return SP_ERROR;
  // The picture covers the printable area, not the paper, so the DC's (0, 0) is the corner of that
  // area.
  job->page = std::make_unique<orv::Surface>(job->paint.width(), job->paint.height(), RGB(255, 255, 255));
  if (job->page->IsNull()) {
    job->page.reset();
    return SP_ERROR;
  }
  m_impl->surface = job->page.get();
  m_impl->origin = CPoint();
  job->inPage = true;
  return 1;
}

int CDC::EndPage() {
  PrintJob* job = m_impl->printer.get();
  if (!job || !job->inPage) return SP_ERROR;
  // The snapshot must come before the surface is freed, and the DC must let go of the surface
  // before that too.
  const QImage picture = job->page->Snapshot();
  m_impl->surface = nullptr;
  job->page.reset();
  job->inPage = false;
  if (job->preview) {
    job->previewPages.push_back(picture);
    ++job->pages;
    return 1;
  }
  // Beginning the painter already opened the first page, so a new one is asked for from the second
  // page on. On failure the document stays open and the caller has to abort it.
  if (job->pages > 0 && !job->printer->newPage()) return SP_ERROR;
  job->painter->drawImage(QPoint(0, 0), picture);
  ++job->pages;
  return job->painter->isActive() ? 1 : SP_ERROR;
}

int CDC::EndDoc() {
  PrintJob* job = m_impl->printer.get();
  if (!job || !job->inDoc) return SP_ERROR;
  if (job->inPage && EndPage() < 0) {
    AbortDoc();
    return SP_ERROR;
  }
  job->inDoc = false;
  // A preview has no painter to end; its pages wait for TakePreviewPages.
  if (!job->painter) return 1;
  const bool ok = job->painter->end();
  job->painter.reset();
  return ok ? 1 : SP_ERROR;
}

int CDC::AbortDoc() {
  PrintJob* job = m_impl->printer.get();
  if (!job || !job->inDoc) return SP_ERROR;
  if (job->inPage) m_impl->surface = nullptr;
  job->Abort();
  return 1;
}
