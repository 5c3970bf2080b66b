// "PriceOsc" (type 53): the percentage distance between a fast and a slow exponential average of a
// price field, (A - B) / A x 100 with A the fast average: the difference is divided by the fast
// average, not by the slow one. Lines: 0 oscillator, 1 band. First valid bar max(nf, ns) - 1. Each
// average seeds with the simple mean of its window; with nf > ns the "fast" one is the longer.
// A bar whose fast average is 0 has no value.
#pragma once

#include "yrbcore/calculo.h"

class COscPRI : public COscilador {
  DECLARE_DYNAMIC(COscPRI)
public:
  static constexpr long TIPO = 53;
  static constexpr const char* NOMBRE = "PriceOsc";

  explicit COscPRI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscPRI() override;

  // [0] nf, [1] ns (ints; the whole call is ignored when either is below 1), [2] price field (int),
  // [3] band (double).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetRapida() const { return m_nRapida; }
  int GetLenta() const { return m_nLenta; }

private:
  // One step of an exponential average: value x k + (1 - k) x previous.
  static double MediaExponencial(double valor, double k, double anterior) { return valor * k + (1.0 - k) * anterior; }

  int m_nRapida = 12;
  int m_nLenta = 26;
  int m_nCampo = 0;
  double m_dBanda = 0.0;
  CBufferCalculo m_A, m_B;  // fast and slow averages
};
