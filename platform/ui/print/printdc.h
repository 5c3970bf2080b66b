// Room print/ (this file is its main header): printer DCs, the view's print loop and the preview.
//
// Printers: the printer the program prints with, printer DCs over Qt's printer, and preview DCs
// that keep the pages as pictures.
//
// A printer DC (CDC::CreateDC, orv::CreatePrinterDC) answers GetDeviceCaps with the printer's
// page: HORZRES/VERTRES the printable area in dots, LOGPIXELSX/Y its resolution, PHYSICALWIDTH/
// HEIGHT the paper, PHYSICALOFFSETX/Y the margins, HORZSIZE/VERTSIZE the printable area in
// millimetres, TECHNOLOGY DT_RASPRINTER. Each page is drawn into a picture of the printable area
// at the printer's resolution (at most 600 dots per inch) and printed when it ends. A file output
// prints into a PDF file.
//
// A preview DC has the same page, at its own resolution, and keeps the ended pages as pictures.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

#include <QImage>

#include <vector>

class CDC;
struct DEVMODE;

namespace orv {

struct PrinterSettings {
  CString printer;     // the printer's name; empty: the system's default printer
  CString outputFile;  // print into this PDF file instead
  bool landscape = false;
  CString paper = "A4";  // "A4", "A3", "A5", "Letter", "Legal"
  int copies = 1;
  int resolution = 300;  // dots per inch of the pages (at most 600)
};

// The settings print jobs use now: the current printer (orv::CurrentPrinter of print set-up:
// its name, orientation, paper and copies; a name no printer has stands for the system's
// default printer) and the print output of the process (SetPrintOutput).
PrinterSettings CurrentPrintSettings();
PrinterSettings PrintSettingsOf(const DEVMODE& printer);
// From now on, jobs print into the PDF file `pdfPath` at `resolution` dots per inch instead of on
// the printer (null or empty: on the printer again).
void SetPrintOutput(const char* pdfPath, int resolution = 300);
// Whether the settings can print: into a file, or on an existing printer (the default printer:
// any printer at all).
bool PrinterAvailable(const PrinterSettings& settings);

// Makes dc a printer DC for the settings; FALSE (dc unchanged) when they cannot print.
BOOL CreatePrinterDC(CDC& dc, const PrinterSettings& settings);
// Makes dc a preview DC: the page of the settings at `resolution` dots per inch.
BOOL CreatePreviewDC(CDC& dc, const PrinterSettings& settings, int resolution);
// Takes the pictures of the pages a preview DC ended, in order.
std::vector<QImage> TakePreviewPages(CDC& dc);

}  // namespace orv
