// The engine record of a chart document (the chart's settings, its panes with their shares and
// states, the zoom, the scroll and the compression, as a command string), read from any text by
// CAdministradorGrafico::SetCommand into a chart that already shows a series, a calculation and a
// line. A refused record leaves the chart as it was; a taken one is painted, and the record the
// chart then writes is taken by a second chart and written again the same.
#include "grafico.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::fuzz::Grafico::Preparar();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::fuzz::Grafico grafico;
  CAdministradorGrafico& motor = grafico.motor;
  const CString antes = motor.GetCommand();
  const auto objetos = grafico.Objetos();
  if (!motor.SetCommand(CString(orv::fuzz::Text(data, size)))) {
    orv::fuzz::Check(motor.GetCommand() == antes, "a refused engine record changed the chart");
    orv::fuzz::Check(grafico.Objetos() == objetos, "a refused engine record changed the chart's objects");
    return 0;
  }
  grafico.Pintar();
  const CString escrito = motor.GetCommand();
  orv::fuzz::Grafico otro;
  orv::fuzz::Check(otro.motor.SetCommand(escrito), "the engine record a chart writes is refused");
  orv::fuzz::Check(otro.motor.GetCommand() == escrito, "the engine record a chart writes reads back differently");
  return 0;
}
