// "RTR" (type 104): three flat levels at p1, p2 and p3 per cent of the width of the range between
// two values A and B. The levels are that share of the width itself, not offset by the lower
// value: A 10, B 2 and 33/50/67 % give 2.64, 4.0 and 5.36.
#pragma once

#include "yrbcore/calculo.h"

class CHerrRTR : public CLinea {
  DECLARE_DYNAMIC(CHerrRTR)
public:
  static constexpr long TIPO = 104;
  static constexpr const char* NOMBRE = "RTR";
  static constexpr int LINEAS = 3;

  explicit CHerrRTR(CFuenteDatos* pFuente = nullptr, int nLinea = 0);

  // [0] A and [1] B (int views, taken as doubles), [2..4] the percentages (doubles); taken only
  // when neither A nor B is 0 and no percentage is 0.0.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  double GetValorA() const { return m_dA; }
  double GetValorB() const { return m_dB; }
  double GetPorcentaje(int k) const { return (k >= 0 && k < LINEAS) ? m_Porcentajes[k] : 0.0; }

private:
  double m_dA = 10.0;
  double m_dB = 2.0;
  double m_Porcentajes[LINEAS] = {33.0, 50.0, 67.0};
};
