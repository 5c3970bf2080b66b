// The bar-file check shared by the bar and breadth targets: a file read from any bytes as the
// price sources read it; bars that read are written again and read back the same, bit for bit.
#pragma once

#include "fuzz.h"

#include "yrbcore/barcsv.h"
#include "yrbcore/fuentememoria.h"

#include <cstring>
#include <sstream>
#include <vector>

namespace orv::fuzz {

inline bool SameBars(const std::vector<tagBARRA>& a, const std::vector<tagBARRA>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double x[] = {a[i].Apertura, a[i].Maximo, a[i].Minimo, a[i].Cierre, a[i].Volumen, a[i].InteresAbierto};
    const double y[] = {b[i].Apertura, b[i].Maximo, b[i].Minimo, b[i].Cierre, b[i].Volumen, b[i].InteresAbierto};
    if (a[i].Fecha != b[i].Fecha || a[i].Hora != b[i].Hora || std::memcmp(x, y, sizeof x) != 0) return false;
  }
  return true;
}

inline void CheckBarFile(std::string_view text) {
  const std::string path = WriteScratch("barras.csv", text);
  CFuenteMemoria fuente;
  tagERROR_BARRAS error;
  LeerBarrasCSV(CString(path.c_str()), fuente, error);

  std::istringstream entrada{std::string(text)};
  std::vector<tagBARRA> barras;
  BOOL intradia = FALSE;
  FORMA_BARRAS forma = BARRAS_PRECIOS;
  if (!LeerBarrasCSV(entrada, barras, intradia, error, &forma)) {
    Check(barras.empty(), "a refused bar file left bars behind");
    return;
  }
  std::ostringstream salida;
  Check(EscribirBarrasCSV(salida, barras, intradia), "bars that were read cannot be written");
  if (forma != BARRAS_PRECIOS) return;  // the writer writes the price form only
  std::istringstream otra(salida.str());
  std::vector<tagBARRA> again;
  BOOL intradiaOtra = FALSE;
  Check(LeerBarrasCSV(otra, again, intradiaOtra, error), "bars written do not read back");
  Check(intradiaOtra == intradia && SameBars(again, barras), "bars written read back differently");
}

}  // namespace orv::fuzz
