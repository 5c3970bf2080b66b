// "Willians" (type 6): Williams %R, (highest high - close) / (highest high - lowest low) x -100
// over n bars: 0 with the close at the highest high, -100 at the lowest low. Lines: 0 %R,
// 1 upper band (-20), 2 lower band (-80). First valid bar n - 1. A window without range
// (highest high = lowest low) has no value.
#pragma once

#include "indicators4/bandaescrita.h"
#include "yrbcore/calculo.h"

class COscWIL : public COscilador {
  DECLARE_DYNAMIC(COscWIL)
public:
  static constexpr long TIPO = 6;
  static constexpr const char* NOMBRE = "Willians";

  explicit COscWIL(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscWIL() override;

  // [0] n (int, taken when above 0), [1] upper band, [2] lower band (doubles).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }

  // A whole recalculation marks the bands too: they are written again.
  void ResetLineas(YrbModoEx modo) override;

private:
  orv::CBandaEscrita m_bandas[2];
  int m_nPeriodo = 14;
  double m_dSuperior = -20.0;
  double m_dInferior = -80.0;
};
