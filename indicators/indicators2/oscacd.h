// "AccumDistrib" (type 16): the accumulation/distribution line, the running sum of the close
// location value times the volume, ((C - L) - (H - C)) / (H - L) x V. A bar with H = L adds nothing
// (it repeats the bar before, and is 0 on the first bar of a full calculation). The sum starts from
// 0 at the first valid bar (0) and a continuation takes it from the line. A bar whose prices or
// volume are missing has no value, and the sum carries over it.
#pragma once

#include "yrbcore/calculo.h"

class COscACD : public COscilador {
  DECLARE_DYNAMIC(COscACD)
public:
  static constexpr long TIPO = 16;
  static constexpr const char* NOMBRE = "AccumDistrib";

  explicit COscACD(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscACD() override;
  // No parameters: the call only resets the first valid bar to 0.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
};
