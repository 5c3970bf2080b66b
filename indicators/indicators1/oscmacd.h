// "MACD" (type 4): the difference of a fast and a slow exponential average of a price field, with
// a signal line that averages it exponentially. Lines: 0 MACD, 1 signal, 2 band. First valid bar
// ns - 1.
//
// Seeds of a full calculation (first = the offset bar ns - 1): the fast average at bar nf - 1 with
// the mean of bars 0..nf - 1, the slow one at the offset bar with the mean of bars 0..ns - 1, the
// signal at first + ng - 1 with the mean of the ng - 1 MACD values before that bar (that bar's own
// value is left out; with ng = 1 the seed is the MACD value itself). With the defaults: 11, 25, 33.
// Where an average finds no value at the bar before (a continuation across a gap in its input), it
// seeds again in the same way once its window is whole.
#pragma once

#include "indicators4/bandaescrita.h"
#include "yrbcore/calculo.h"

class COscMACD : public COscilador {
  DECLARE_DYNAMIC(COscMACD)
public:
  static constexpr long TIPO = 4;
  static constexpr const char* NOMBRE = "MACD";

  explicit COscMACD(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscMACD() override;

  // [0] nf, [1] ns, [2] ng (ints, all three above 0 or nothing is taken), [3] price field (int),
  // [4] band (double).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  void ResetLineas(YrbModoEx modo) override;

  int GetRapida() const { return m_nRapida; }
  int GetLenta() const { return m_nLenta; }
  int GetSenal() const { return m_nSenal; }

  // One step of an exponential average: value x k + (1 - k) x previous.
  static double MediaExponencial(double valor, double k, double anterior) { return valor * k + (1.0 - k) * anterior; }

private:

  int m_nRapida = 12;
  int m_nLenta = 26;
  int m_nSenal = 9;
  int m_nCampo = 0;
  double m_dBanda = 0.0;
  CBufferCalculo m_F, m_S;  // fast and slow averages
  orv::CBandaEscrita m_banda;  // the band line, written only where it does not hold its level
};
