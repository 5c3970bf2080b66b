// The engine's data in a chart document (one block: its version, its byte length and the object
// records, each a header and the object's command string), read from any bytes by
// CAdministradorGrafico::Serialize into a chart on a data-source manager that already shows a
// series, a calculation and a line, as a document loads it after the engine record: the records of
// series and calculations request their sources from the manager again. A refused block leaves the
// chart as it was and stores the same bytes; a loaded one is painted, and the data the chart then
// stores load into an empty chart on a manager of its own into the same objects.
#include "graficofuentes.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::Grafico::Preparar();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::fuzz::GraficoConFuentes grafico;
  CAdministradorGrafico& motor = grafico.motor;
  const std::string antes = orv::fuzz::Stored(motor);
  const auto objetos = orv::fuzz::TiposPorVentana(motor);
  if (!orv::fuzz::LoadFrom(motor, orv::fuzz::Text(data, size))) {
    orv::fuzz::Check(orv::fuzz::TiposPorVentana(motor) == objetos, "a refused block changed the chart's objects");
    orv::fuzz::Check(orv::fuzz::Stored(motor) == antes, "a refused block changed what the chart stores");
    return 0;
  }
  grafico.Pintar();
  const std::string escrito = orv::fuzz::Stored(motor);
  orv::fuzz::GraficoConFuentes otro(false);
  orv::fuzz::Check(orv::fuzz::LoadFrom(otro.motor, escrito), "the data a chart stores do not load");
  orv::fuzz::Check(orv::fuzz::TiposPorVentana(otro.motor) == orv::fuzz::TiposPorVentana(motor),
                   "the data a chart stores load into other objects");
  return 0;
}
