// A chart on a data-source manager (the in-memory manager of the engine's tests: price series of
// the symbols "AAA", "BBB" and "CCC" in any compression, and calculations on any entry), so that
// the records of series and calculations in a chart document request their sources again as the
// program does. At 400 x 300, off screen: the daily series "AAA" in the first pane, the average of
// its closes (catalog id 5) in a second one and a trend line in the first, painted once.
#pragma once

#include "grafico.h"

#include "admfuentes_falso.h"  // platform/chartengine/tests

#include <vector>

namespace orv::fuzz {

// The objects of each pane of a chart, by type, up to the last pane that has one.
inline std::vector<std::vector<int>> TiposPorVentana(CAdministradorGrafico& motor) {
  std::vector<std::vector<int>> tipos;
  for (int v = 0; v < motor.GetNumeroVentanas(); ++v) {
    tipos.emplace_back();
    for (CObjetoGrafico* o : motor.GetVentana(v)->GetObjetos()) tipos.back().push_back(o->GetTipoObject());
  }
  while (!tipos.empty() && tipos.back().empty()) tipos.pop_back();
  return tipos;
}

struct GraficoConFuentes {
  // lleno: the series, the calculation and the line; otherwise an empty chart on the manager.
  explicit GraficoConFuentes(bool lleno = true) {
    motor.OnSize(0, 400, 300);
    if (lleno) {
      const int serie = fuentes.NuevaSerie("AAA", 1, COMPRESION_DIAS);
      if (motor.InsertarSerie(fuentes.GetFuente(serie)) == nullptr) Fail("the series has no object");
      if (motor.CreateIndicatorFDS(5, -1) < 0) Fail("the calculation has no object");
      Grafico::DibujarLinea(motor);
    }
    Grafico::Lienzo(dc, bmp);
    Pintar();
  }

  void Pintar() { motor.RePintar(&dc); }

  orv::test::CAdmFuentesFalso fuentes;
  CAdministradorGrafico motor{&fuentes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  CDC dc;
  CBitmap bmp;
};

}  // namespace orv::fuzz
