// "PVTrend" (type 51): the price-volume trend, the running sum of the close's rate of change times
// the volume; a previous close of 0 counts as no change. The sum starts from 0 at the first valid
// bar (1) and a continuation takes it from the line. A bar whose prices or volume are missing has
// no value, and the sum carries over it.
#pragma once

#include "yrbcore/calculo.h"

class COscPVT : public COscilador {
  DECLARE_DYNAMIC(COscPVT)
public:
  static constexpr long TIPO = 51;
  static constexpr const char* NOMBRE = "PVTrend";

  explicit COscPVT(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscPVT() override;
  // No parameters: the call only resets the first valid bar.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
};
