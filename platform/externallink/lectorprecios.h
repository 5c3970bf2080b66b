// The price files of a symbol in the price-data folder, and their reader.
//
// Place: "<data folder><vendor>/<market>/<code>" plus ".fd" (daily bars), ".min" (minute bars) or
// ".tck" (ticks), where the data folder is "<dir>/Livaro/Datos/", the vendor the first two
// characters of the code ("00" when it has none), the market the symbol's market code ("0000" when
// empty) and a '/' or '\' inside the code is written '_'. A symbol whose Path field names a place
// inside "Livaro/Datos/" (relative to the application directory, either separator) uses that
// place instead. Folder and file names are found on disk without regard to case.
//
// The files hold the bar CSV form (yrbcore/barcsv.h): price bars, or the bars of a market-breadth
// instrument when the first line is the breadth header (advances, declines and their volumes held
// in the high, low, volume and open-interest fields). The reader is tolerant, because a chart is
// better served by the good bars of a damaged file than by none: a line that is not a bar (too
// few or too many fields, a bad date, time or number, longer than 1024 characters, a bar of the
// other kind than the file's first bar) is skipped and counted; bars out of date order are put in
// order, and a second bar at the same date and time is skipped. What was skipped is reported in
// the result (count, first fault with its line number). A file that cannot be opened or read is
// a failure and yields no bars.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "yrbcore/barcsv.h"
#include "yrbcore/fuentememoria.h"

#include <string>
#include <string_view>
#include <vector>

struct tagSIMBOLO;

struct tagLECTURA_PRECIOS {
  BOOL bLeido = FALSE;                   // the file was read (bars may still be none)
  BOOL bIntradia = FALSE;                // the kept bars carry times
  FORMA_BARRAS nForma = BARRAS_PRECIOS;  // the form its header announced (prices without one)
  int nLineasDescartadas = 0;            // lines that were no bar of the file's kind, and repeated bars
  int nFueraDeOrden = 0;                 // bars that stood before an earlier bar (kept, put in order)
  CString error;  // the failure, or the first skipped line ("línea 7: fecha no válida «2024»")
};

// "<data folder>/<vendor>/<market>/<code>" of a symbol, without extension; the data folder ends
// in '/' or '\'.
std::string RutaBasePrecios(std::string_view carpetaDatos, const tagSIMBOLO& simbolo);

// Reads a bar file into barras (emptied first), tolerating damaged lines as above.
BOOL LeerFicheroPrecios(const std::string& ruta, std::vector<tagBARRA>& barras, tagLECTURA_PRECIOS& lectura);
// The same on text already in memory (the reader's core; for tests and measurements).
void LeerTextoPrecios(std::string_view texto, std::vector<tagBARRA>& barras, tagLECTURA_PRECIOS& lectura);
