// "RainbowChart" (type 118): up to ten lines, each the two-bar average of the line before it, the
// first being the two-bar average of the price. A full calculation (first == GetOffset(), which is
// 0) starts every line at the price of the first bar.
#pragma once

#include "yrbcore/calculo.h"

class COscRCH : public COscilador {
  DECLARE_DYNAMIC(COscRCH)
public:
  static constexpr long TIPO = 118;
  static constexpr const char* NOMBRE = "RainbowChart";
  static constexpr int MAX_LINEAS = 10;

  explicit COscRCH(CFuenteDatos* pFuente = nullptr, int nLinea = 0);

  // [0] number of averages k (int, taken when > 0, above 10 counts as 10), [1] price field (int,
  // always). Sets the line count to k and the first valid bar to 0.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetLineas() const { return m_nLineas; }
  int GetCampo() const { return m_nCampo; }

private:
  int m_nLineas = MAX_LINEAS;
  int m_nCampo = 0;
};
