// "Stochastic" (type 2): the stochastic oscillator. Raw %K = (close - lowest low) x 100 /
// (highest high - lowest low) over n bars (0 when the window has no range), %K its mean over s
// bars, %D an average of %K over d bars by method: 0 simple, 1 exponential, 2 Wilder's; any other
// method leaves %D without value. Lines: 0 %K, 1 %D, 2 upper band, 3 lower band. First valid bar
// n + s - 2; %D starts d - 1 bars later.
#pragma once

#include "yrbcore/calculo.h"

class COscSTK : public COscilador {
  DECLARE_DYNAMIC(COscSTK)
public:
  static constexpr long TIPO = 2;
  static constexpr const char* NOMBRE = "Stochastic";

  explicit COscSTK(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscSTK() override;

  // [0] n, [1] s, [2] d (ints, all three above 0 or nothing is taken), [3] %D method (int),
  // [4] upper band, [5] lower band (doubles). The array puts the method before the bands.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  int GetSuavizado() const { return m_nSuavizado; }
  int GetPeriodoD() const { return m_nPeriodoD; }
  int GetMetodo() const { return m_nMetodo; }

private:
  int m_nPeriodo = 14;
  int m_nSuavizado = 3;
  int m_nPeriodoD = 3;
  double m_dSuperior = 80.0;
  double m_dInferior = 20.0;
  int m_nMetodo = 1;
  CBufferCalculo m_W;  // raw %K
};
