// "MomentumSlow" (type 54): the momentum M = P - P[-n] of a price field averaged over m1 bars
// (line 0) and that average averaged again over m2 bars (line 1); line 2 is the band. First valid
// bar n + m1 - 1; line 1 has a value once its m2 bars of line 0 all have one. The momentum series
// is kept by each object, so objects calculate independently.
#pragma once

#include "yrbcore/calculo.h"

class COscMTO : public COscilador {
  DECLARE_DYNAMIC(COscMTO)
public:
  static constexpr long TIPO = 54;
  static constexpr const char* NOMBRE = "MomentumSlow";

  // The further argument is the price field (the factory passes 0).
  explicit COscMTO(CFuenteDatos* pFuente = nullptr, int nLinea = 0, long lCampo = 0);
  ~COscMTO() override;

  // [0] n, [1] m1, [2] m2 (ints, each taken when above 0), [3] price field (int, always),
  // [4] band (double, always).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  int GetSuavizado1() const { return m_nM1; }
  int GetSuavizado2() const { return m_nM2; }
  int GetCampo() const { return m_nCampo; }

private:
  int m_nPeriodo = 12;
  int m_nM1 = 5;
  int m_nM2 = 5;
  int m_nCampo = 0;
  double m_dBanda = 0.0;
  CBufferCalculo m_M;  // the raw momentum
};
