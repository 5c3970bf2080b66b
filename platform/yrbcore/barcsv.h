// Bar files: the one text format of price series in this system, read by the developer tools, the
// price sources and the data server.
//
//   Date,Time,Open,High,Low,Close,Volume,OpenInterest
//   20240102,0930,100.5,101.25,99.75,100.0,12000,0
//
// - The first line may be that header (compared without regard to case); it is then skipped.
// - A market-breadth file has a form of its own, recognised by its header, which it must carry:
//
//     Date,Time,Advances,Declines,UpVolume,DownVolume
//     20240102,,1850,1320,912000000,655000000
//
//   (advancing and declining issues, or new highs and new lows, and the volume of each). A breadth
//   bar is held as a price bar whose high, low, volume and open interest carry these four values
//   (the fields CAMPO_AVANCES, CAMPO_DESCENSOS, CAMPO_VOLUMEN_AVANCES, CAMPO_VOLUMEN_DESCENSOS);
//   its open and close are 0. The values are not negative; an empty one is a bar without that
//   value (the no-value marker).
// - Date YYYYMMDD (a real calendar date); Time HHMM (00:00 to 23:59), empty for end-of-day bars. A
//   file is wholly end of day or wholly intraday.
// - Prices, volume and open interest are decimal numbers ('.' as the decimal point, an exponent
//   allowed); volume and open interest may be empty (0).
// - Bars stand in ascending date and time order; two bars at the same date and time are an error.
// - Line ends LF or CRLF; empty lines are skipped. A line longer than 1024 characters is an error.
// Any other line is an error that names its line number (counted from 1) and the fault; nothing
// of a file with an error is kept.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "yrbcore/fuentememoria.h"

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct tagERROR_BARRAS {
  int nLinea = 0;     // the line of the fault (0: the file itself)
  CString mensaje;    // "línea 3: fecha no válida «2024013»"
};

// The two forms of a bar file.
enum FORMA_BARRAS : int {
  BARRAS_PRECIOS = 0,  // Date,Time,Open,High,Low,Close,Volume,OpenInterest
  BARRAS_AMPLITUD = 1  // Date,Time,Advances,Declines,UpVolume,DownVolume
};

// The longest line a bar file may hold (characters, without the line end).
inline constexpr std::size_t BARRAS_CSV_LONGITUD_MAXIMA = 1024;

// TRUE when a line is the header of either form (compared without regard to case and blanks); the
// form it announces in *pForma when asked.
BOOL EsCabeceraBarrasCSV(std::string_view linea, FORMA_BARRAS* pForma = nullptr);
// Reads one bar line of a form (neither empty nor the header, without its line end). nTipo is the
// kind of the file so far (-1 not known yet, 0 end of day, 1 intraday) and becomes the line's kind;
// a line of the other kind is a fault. On a fault answers FALSE with its text in error ("fecha no
// válida «2024013»", without the line number) and leaves nTipo alone. The order of the bars is the
// caller's to check.
BOOL LeerLineaBarraCSV(std::string_view linea, tagBARRA& barra, int& nTipo, CString& error,
                       FORMA_BARRAS forma = BARRAS_PRECIOS);
// What a reader going through a file carries from one line to the next, so that each line costs
// less: the last date found valid (a file's bars come by the hundred on each date).
struct tagCONTEXTO_BARRAS {
  long lUltimaFecha = 0;
  // The end of the memory the line lies in, when the bytes after the line up to it may be read
  // (a reader's block of the file): a short line is then read where it lies instead of copied.
  // Null: only the line's own bytes.
  const char* pFinLegible = nullptr;
};
// The same, for a reader that keeps a context between the lines of one file.
BOOL LeerLineaBarraCSV(std::string_view linea, tagBARRA& barra, int& nTipo, CString& error, FORMA_BARRAS forma,
                       tagCONTEXTO_BARRAS& contexto);
// Reads bars from a stream. On success fills barras and bIntradia (and the form, when asked) and
// answers TRUE; on failure answers FALSE with the first fault in error and leaves barras empty.
BOOL LeerBarrasCSV(std::istream& entrada, std::vector<tagBARRA>& barras, BOOL& bIntradia, tagERROR_BARRAS& error,
                   FORMA_BARRAS* pForma = nullptr);
// Reads a bar file into a memory source (emptied first; its kind, end of day or intraday, set
// from the file). On failure the source is left empty.
BOOL LeerBarrasCSV(const CString& ruta, CFuenteMemoria& destino, tagERROR_BARRAS& error);
// Writes bars with the header line, LF line ends, time empty when bIntradia is FALSE, numbers in
// their shortest exact form. Answers FALSE when the stream failed.
BOOL EscribirBarrasCSV(std::ostream& salida, const std::vector<tagBARRA>& barras, BOOL bIntradia);
