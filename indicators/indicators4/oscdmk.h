// "DMKOsc" (type 114): the DeMarker oscillator. UP is the rise of the high over the bar before (0
// when it did not rise), DN the fall of the low (0 when it did not fall); over the last n bars the
// oscillator is u / (u + d) x 100, u and d the sums of UP and DN. A window with no rise of the high
// and no fall of the low has no value (the marker). Lines 1 and 2 are bands (80 and 20 by
// default). First valid bar n.
//
// UP and DN are kept per object, so that an update of the newest bar continues from them.
#pragma once

#include "yrbcore/calculo.h"

class COscDMK : public COscilador {
  DECLARE_DYNAMIC(COscDMK)
public:
  static constexpr long TIPO = 114;
  static constexpr const char* NOMBRE = "DMKOsc";

  explicit COscDMK(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscDMK() override;

  // [0] period n (int, taken only when above 0), [1] upper and [2] lower band levels (doubles,
  // always taken).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBandaSuperior() const { return m_dSuperior; }
  double GetBandaInferior() const { return m_dInferior; }

private:
  int m_nPeriodo = 13;
  double m_dSuperior = 80.0;
  double m_dInferior = 20.0;
  CBufferCalculo m_UP;  // rise of the high
  CBufferCalculo m_DN;  // fall of the low
};
