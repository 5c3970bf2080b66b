// The price files of the price-data folder read from any bytes by the tolerant reader of
// externallink, as the data server and the charts read them: the bars kept stand in strictly
// ascending date and time order, the counts of what was skipped are not negative, and the file
// read in blocks gives what the same text gives in memory.
#include "fuzz.h"

#include "externallink/lectorprecios.h"

#include <cstring>
#include <vector>

namespace {

bool Same(const std::vector<tagBARRA>& a, const std::vector<tagBARRA>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(tagBARRA)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = orv::fuzz::Text(data, size);
  const std::string path = orv::fuzz::WriteScratch("precios.min", text);
  std::vector<tagBARRA> barras;
  tagLECTURA_PRECIOS lectura;
  orv::fuzz::Check(LeerFicheroPrecios(path, barras, lectura), "a readable price file was refused");
  orv::fuzz::Check(lectura.nLineasDescartadas >= 0 && lectura.nFueraDeOrden >= 0, "negative counts of skipped lines");
  for (std::size_t i = 1; i < barras.size(); ++i) {
    const bool after = barras[i - 1].Fecha < barras[i].Fecha ||
                       (barras[i - 1].Fecha == barras[i].Fecha && barras[i - 1].Hora < barras[i].Hora);
    orv::fuzz::Check(after, "the bars of a price file are not in strictly ascending order");
  }
  std::vector<tagBARRA> enMemoria;
  tagLECTURA_PRECIOS lecturaMemoria;
  LeerTextoPrecios(text, enMemoria, lecturaMemoria);
  orv::fuzz::Check(Same(barras, enMemoria), "a price file read in blocks gives other bars than its text");
  return 0;
}
