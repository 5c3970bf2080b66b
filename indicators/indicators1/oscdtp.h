// Deviation and range volatilities of indicators1.
//
//   class     name string         id  lines                        first valid bar
//   COscDTP   "StandardDevP"      17  0 deviation in % of close    n - 1
//   COscCHA   "VolatilityChaik"   55  0 Chaikin volatility, 1 band a + g - 1
//
// COscDTP: the population deviation of the price field over n bars x 100 / the close (always the
// close, whatever the field), 0 where the close is 0. Parameters [0] n (int, 10), [1] field (int,
// 0); ignored unless n > 0.
//
// COscCHA: E, the exponential average (factor 2 / (a + 1)) of the range H - L, seeded with the
// mean range of bars 0 .. a - 1 at bar a - 1; the value is the change of E over g bars in per
// cent, (E(b) - E(b - g)) x 100 / E(b - g), 0 where E(b - g) is 0. A bar without prices leaves E
// as it was. Parameters [0] a (int, 10), [1] g (int, 10), [2] band level (double, 0.0); ignored
// unless a > 0 and g > 0. A calculation that starts past the bars calculated so far goes back to
// the seed.
#pragma once

#include "yrbcore/calculo.h"

class COscDTP : public COscilador {
  DECLARE_DYNAMIC(COscDTP)
public:
  static constexpr long TIPO = 17;
  static constexpr const char* NOMBRE = "StandardDevP";

  explicit COscDTP(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscDTP() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  int GetCampo() const { return m_nCampo; }

private:
  int m_nPeriodo = 10;
  int m_nCampo = 0;
};

class COscCHA : public COscilador {
  DECLARE_DYNAMIC(COscCHA)
public:
  static constexpr long TIPO = 55;
  static constexpr const char* NOMBRE = "VolatilityChaik";

  explicit COscCHA(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscCHA() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetMedia() const { return m_nMedia; }
  int GetRetardo() const { return m_nRetardo; }
  double GetBanda() const { return m_dBanda; }
  // The average of the range at a bar (the marker where none was calculated).
  double GetE(long b) const { return m_E.Get(b); }

private:
  static double MediaExponencial(double valor, double factor, double anterior) {
    return valor * factor + (1.0 - factor) * anterior;
  }

  int m_nMedia = 10;
  int m_nRetardo = 10;
  double m_dBanda = 0.0;
  CBufferCalculo m_E;
};
