// "Trix" (type 58): the rate of change over r bars, in per cent, of a triple exponential average
// of a price field (periods na, nb, nc). Lines: 0 TRIX, 1 band. First valid bar
// na + nb + nc + r - 3. Each average seeds with the simple mean of its window: a full calculation
// with the defaults seeds the first at bar 9 (bars 0..9), the second at 18, the third at 27, and
// writes TRIX from bar 28. Where the third average r bars back is 0 the value is 0.
#pragma once

#include "yrbcore/calculo.h"

class COscTRX : public COscilador {
  DECLARE_DYNAMIC(COscTRX)
public:
  static constexpr long TIPO = 58;
  static constexpr const char* NOMBRE = "Trix";

  explicit COscTRX(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscTRX() override;

  // [0] na, [1] nb, [2] nc (ints, taken together only when all three are above 0), [3] r (int,
  // taken when above 0), [4] price field (int, always), [5] band (double, always).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodoA() const { return m_nA; }
  int GetPeriodoB() const { return m_nB; }
  int GetPeriodoC() const { return m_nC; }
  int GetRetardo() const { return m_nR; }

private:
  int m_nA = 10;
  int m_nB = 10;
  int m_nC = 10;
  int m_nR = 1;
  int m_nCampo = 0;
  double m_dBanda = 0.0;
  CBufferCalculo m_E1, m_E2, m_E3;  // the three averages
};
