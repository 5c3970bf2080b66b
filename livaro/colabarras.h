// The end of a bar file, read and replaced without the whole file: a minute file holds weeks of
// minutes, and the server adds one to it every minute.
#pragma once

#include "yrbcore/barcsv.h"

#include <functional>
#include <ios>
#include <ostream>
#include <string>
#include <vector>

namespace orv::livaro {

struct ColaBarras {
  std::vector<tagBARRA> barras;     // the bars from the date asked for on (the last one at least)
  std::streamoff inicioUltima = 0;  // the byte where the last bar's line begins
  std::streamoff tamano = 0;        // the file's size
  FORMA_BARRAS forma = BARRAS_PRECIOS;
  bool intradia = false;
};

// Reads the bars of a bar file dated `desdeFecha` (YYYYMMDD) or later. False with the reason when
// the file cannot be read, holds no bar, or a line of its end is damaged.
bool LeerCola(const std::string& ruta, long desdeFecha, ColaBarras& cola, std::string* error);

// Replaces what the file holds from byte `desde` on with `texto` (bar lines, each ended by LF): the
// bytes before it are copied to a temporary file beside it, the text follows, and the copy is
// renamed over the file, so that a reader finds the old file or the new one, whole.
bool SustituirCola(const std::string& ruta, std::streamoff desde, const std::string& texto, std::string* error);

// Writes a file whole: `escribir` fills a temporary file beside it, which is renamed over it. False
// with the reason when it cannot (the file is then as it was).
bool EscribirEntero(const std::string& ruta, const std::function<bool(std::ostream&)>& escribir, std::string* error);

}  // namespace orv::livaro
