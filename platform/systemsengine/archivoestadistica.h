// The statistics file (".stk"): the system's information text and its closed trades, from which
// opening the file computes the statistics again.
//
// Text in Windows-1252, LF line ends (CRLF read too):
//
//   Orvantis Estadistica 1
//   Sistema=<the system's information text>
//   <the closed trades in the trade form of negociocsv.h, header first>
//
// The information text is kept on one line: its line breaks and control characters become blanks.
// Reading checks the first line, the "Sistema=" line and every trade (as negociocsv.h reads them);
// a fault names its line in the file. A file above 64 MB is refused before it is read.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "systemsengine/negocio.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kCabeceraArchivoEstadistica = "Orvantis Estadistica 1";
inline constexpr std::size_t kMaximoArchivoEstadistica = 64u * 1024u * 1024u;

// The bytes of the file.
std::string EscribirArchivoEstadistica(const CString& info, const std::vector<tagNEGOCIO>& negocios);
// Reads the bytes of a file; on failure FALSE with the fault in Spanish ("línea 4: ...") and
// nothing kept.
BOOL LeerArchivoEstadistica(std::string_view bytes, CString& info, std::vector<tagNEGOCIO>& negocios, CString& error);
// Reads a file from disk (the same, plus a file that cannot be read or is too large).
BOOL LeerArchivoEstadistica(const CString& ruta, CString& info, std::vector<tagNEGOCIO>& negocios, CString& error);
