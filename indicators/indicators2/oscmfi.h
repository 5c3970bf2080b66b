// "MFI" (type 49): the money flow index. The money flow of a bar is its typical price (H + L + C) / 3
// times its volume; it counts as positive on a bar whose typical price rose, as negative where it
// fell (neither where it stayed). With p and q the means of the positive and negative flows over n
// bars, the index is 100 - 100 / (p / q + 1); where q is 0 the bar repeats the bar before. Lines 1
// and 2 are bands (80 and 20 by default). First valid bar n.
//
// The positive and negative flows are kept per object, so that an update of the newest bar
// continues from them.
#pragma once

#include "indicators4/bandaescrita.h"
#include "yrbcore/calculo.h"

class COscMFI : public COscilador {
  DECLARE_DYNAMIC(COscMFI)
public:
  static constexpr long TIPO = 49;
  static constexpr const char* NOMBRE = "MFI";

  explicit COscMFI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscMFI() override;

  // [0] period n (int), [1] upper and [2] lower band levels (doubles). The whole call is ignored
  // when n is below 1.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  // A whole recalculation marks the bands too: they are written again.
  void ResetLineas(YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBandaSuperior() const { return m_dSuperior; }
  double GetBandaInferior() const { return m_dInferior; }

private:
  int m_nPeriodo = 14;
  double m_dSuperior = 80.0;
  double m_dInferior = 20.0;
  // Stretches of bars whose windows hold no marker and run at least this long take running sums;
  // shorter ones (an update of the newest bar) are summed bar by bar.
  static constexpr long kTramoCorrido = 256;

  orv::CBandaEscrita m_bandas[2];
  CBufferCalculo m_POS;  // positive flow
  CBufferCalculo m_NEG;  // negative flow
};
