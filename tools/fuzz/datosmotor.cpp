// The engine's data in a chart document (one block: its version, its byte length and the object
// records, each a header and the object's command string), read from any bytes by
// CAdministradorGrafico::Serialize into a chart that already shows a series, a calculation and a
// line, as a document loads it after the engine record. A refused block leaves the chart as it was
// and stores the same bytes; a loaded one is painted, and the data the chart then stores load into
// a second chart into the same objects.
#include "grafico.h"

#include <string>
#include <vector>

namespace {

std::string Datos(CAdministradorGrafico& motor) { return orv::fuzz::Stored(motor); }

// The objects of each pane other than series and calculations, by type, up to the last pane that
// has one (a record of a series makes its pane before it is passed over).
std::vector<std::vector<int>> Dibujos(const orv::fuzz::Grafico& grafico) {
  auto tipos = grafico.Objetos();
  for (auto& v : tipos) std::erase_if(v, [](int t) { return t == OG_SERIE_PRECIOS || t == OG_INDICADOR; });
  while (!tipos.empty() && tipos.back().empty()) tipos.pop_back();
  return tipos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::Grafico::Preparar();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::fuzz::Grafico grafico;
  CAdministradorGrafico& motor = grafico.motor;
  const std::string antes = Datos(motor);
  const auto objetos = grafico.Objetos();
  if (!orv::fuzz::LoadFrom(motor, orv::fuzz::Text(data, size))) {
    orv::fuzz::Check(grafico.Objetos() == objetos, "a refused block changed the chart's objects");
    orv::fuzz::Check(Datos(motor) == antes, "a refused block changed what the chart stores");
    return 0;
  }
  grafico.Pintar();
  const std::string escrito = Datos(motor);
  orv::fuzz::Grafico otro;
  orv::fuzz::Check(orv::fuzz::LoadFrom(otro.motor, escrito), "the data a chart stores do not load");
  // The second chart has the first one's series, calculation and line already, and the records of
  // the series and calculations are made again only through a source manager (none here): what was
  // loaded comes in besides.
  auto esperados = Dibujos(grafico);
  auto cargados = Dibujos(otro);
  if (!cargados.empty() && !cargados[0].empty()) cargados[0].erase(cargados[0].begin());  // its own line
  orv::fuzz::Check(cargados == esperados, "the data a chart stores load into other objects");
  return 0;
}
