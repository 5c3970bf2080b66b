// Trade files (closed trades as text) read from any bytes, as `calc --trades` and the statistics
// read them: a refused file leaves no trade behind, and the trades of a file that reads keep the
// promises of the format (exits in order, each exit not before its entry, contracts and bars
// within their limits).
#include "fuzz.h"

#include "systemsengine/negociocsv.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = orv::fuzz::WriteScratch("negocios.csv", orv::fuzz::Text(data, size));
  std::vector<tagNEGOCIO> negocios;
  tagERROR_NEGOCIOS error;
  if (!LeerNegociosCSV(CString(path.c_str()), negocios, error)) {
    orv::fuzz::Check(negocios.empty(), "a refused trade file left trades behind");
    orv::fuzz::Check(!error.mensaje.IsEmpty(), "a refused trade file gave no reason");
    return 0;
  }
  for (std::size_t i = 0; i < negocios.size(); ++i) {
    const tagNEGOCIO& n = negocios[i];
    const auto entrada = static_cast<long long>(n.FechaEntrada) * 10000 + n.HoraEntrada;
    const auto salida = static_cast<long long>(n.FechaSalida) * 10000 + n.HoraSalida;
    orv::fuzz::Check(entrada <= salida, "a trade read exits before its entry");
    orv::fuzz::Check(n.Contratos >= 1 && n.BarraEntrada >= 0 && n.BarraEntrada <= n.BarraSalida,
                     "a trade read breaks the limits of its contracts or bars");
    if (i > 0) {
      const tagNEGOCIO& p = negocios[i - 1];
      orv::fuzz::Check(static_cast<long long>(p.FechaSalida) * 10000 + p.HoraSalida <= salida,
                       "trades read are not in the order they closed");
    }
  }
  return 0;
}
