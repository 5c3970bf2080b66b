// Trade files: closed trades as text, one trade a line, in the order they were closed (the form
// the developer tools read a recorded back-test from).
//
//   EntryDate,EntryTime,ExitDate,ExitTime,Contracts,EntryPrice,ExitPrice,Side,Result0,Result1,Result2,EntryBar,ExitBar
//   20240102,0930,20240104,1730,1,100,110,1,10,10,10,0,2
//
// - The first line may be that header (compared without regard to case); it is then skipped.
// - Dates YYYYMMDD (real calendar dates); times HHMM (00:00 to 23:59), empty for 0.
// - Contracts: a whole number of at least 1. Side: a whole number, 1 long, any other short.
// - Prices and the three results: decimal numbers ('.' as the decimal point, an exponent allowed).
// - Bars: whole numbers from 0; the exit bar not before the entry bar.
// - A trade's exit is not before its entry, and exits stand in ascending order (a trade closes
//   at or after the one before it).
// - Line ends LF or CRLF; empty lines are skipped. A line longer than 1024 characters is an error.
// Any other line is an error naming its line number (from 1) and the fault; nothing of a file with
// an error is kept.
//
// Writing gives the header and one line per trade: times always with four digits, the numbers in
// their shortest form that reads back to the same double, LF line ends. Only the fields of the form
// are kept: a trade written and read again has the same dates, times, contracts, prices, side,
// results and bars.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "systemsengine/negocio.h"

#include <istream>
#include <string>
#include <vector>

struct tagERROR_NEGOCIOS {
  int nLinea = 0;   // the line of the fault (0: the file itself)
  CString mensaje;  // "línea 3: contratos no válidos «0»"
};

// Reads trades from a stream. On failure answers FALSE with the first fault and leaves negocios
// empty.
BOOL LeerNegociosCSV(std::istream& entrada, std::vector<tagNEGOCIO>& negocios, tagERROR_NEGOCIOS& error);
BOOL LeerNegociosCSV(const CString& ruta, std::vector<tagNEGOCIO>& negocios, tagERROR_NEGOCIOS& error);

// The trades in the form above, header first.
std::string EscribirNegociosCSV(const std::vector<tagNEGOCIO>& negocios);
