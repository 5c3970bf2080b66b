// The Bollinger band family: an average of the price with a band of k deviations either side, and
// four oscillators built on it, each through an embedded object of the class below it.
//
//   class     name string             id   lines                                 first valid bar
//   COscBBL   "BollinguerBands"       56   0 average, 1 upper, 2 lower           n - 1
//   COscBBN   "BollinguerBandsOsc"    101  0 place within the bands, 1 band      n - 1
//   COscBBD   "BollVolatility"        97   0 width of the bands                  n - 1
//   COscBBP   "BollVolatilityOs"      100  0 width in % of its range, 1, 2 bands 2n - 2
//   COsc6H16  "BollinguerBandsOscP"   137  0 oscillator in % of its extremes,    n - 1
//                                          1, 2, 3 bands
//
// The deviation of COscBBL is taken over n + 1 numbers, the n prices of the window and the average
// itself (population form), so the bands are a little narrower than those of the n prices alone.
// Average methods: 0 simple, 1 exponential (2 / (n + 1)), 2 smoothed ((prev (n-1) + p) / n); the
// recursive ones seed with the simple average at the first valid bar and wherever the bar before
// has no value, and continue from the bar before otherwise. Unknown methods are refused.
//
// A bar whose window holds the no-value marker gets the marker. The running extremes of COscBBP
// and COsc6H16 start again on a full calculation (first = GetOffset()) and on every accepted
// parameter change; a later calculation of newer bars measures against the extremes reached so far
// and leaves the bars already written as they are.
#pragma once

#include "indicators4/porcentajerango.h"
#include "yrbcore/calculo.h"

class COscBBL : public COscilador {
  DECLARE_DYNAMIC(COscBBL)
public:
  static constexpr long TIPO = 56;
  static constexpr const char* NOMBRE = "BollinguerBands";
  enum : int { METODO_SIMPLE = 0, METODO_EXPONENCIAL = 1, METODO_APLANADA = 2 };

  explicit COscBBL(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscBBL() override;

  // [0] period n (int), [1] width k (double), [2] price field (int), [3] average method (int).
  // The whole call is ignored unless n > 0, k > 0 and the method is 0, 1 or 2.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  // Whether (n, k, method) is a set the bands accept; the owners check with it too, so that an
  // owner never keeps parameters its bands refused.
  static bool ParametrosValidos(int n, double k, int metodo) {
    return n > 0 && k > 0.0 && metodo >= METODO_SIMPLE && metodo <= METODO_APLANADA;
  }

  int GetPeriodo() const { return m_nPeriodo; }
  double GetAncho() const { return m_dAncho; }
  int GetCampo() const { return m_nCampo; }
  int GetMetodo() const { return m_nMetodo; }

private:
  int m_nPeriodo = 20;
  double m_dAncho = 2.0;
  int m_nCampo = 0;
  int m_nMetodo = METODO_SIMPLE;
  CBufferCalculo m_W;  // the window of the deviation: n prices and the average
};

class COscBBN : public COscilador {
  DECLARE_DYNAMIC(COscBBN)
public:
  static constexpr long TIPO = 101;
  static constexpr const char* NOMBRE = "BollinguerBandsOsc";

  explicit COscBBN(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscBBN() override;

  // [0] n (int), [1] k (double), [2] field (int), [3] method (int), [4] band level (double); the
  // bands take elements 0 to 3. Ignored as the bands would ignore it.
  void ModificarParametros(st_variable* pValores) override;
  // (P - (U + D) / 2) x 100 / (U - D): +50 on the upper band, 0 on the average, -50 on the lower
  // band; equal bands repeat the value of the bar before.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetAncho() const { return m_dAncho; }
  int GetCampo() const { return m_nCampo; }
  int GetMetodo() const { return m_nMetodo; }
  double GetBanda() const { return m_dBanda; }
  COscBBL* GetBandas() const { return m_pBBL; }

private:
  int m_nPeriodo = 20;
  double m_dAncho = 2.0;
  int m_nCampo = 0;
  int m_nMetodo = COscBBL::METODO_SIMPLE;
  double m_dBanda = 0.0;
  COscBBL* m_pBBL = nullptr;
};

class COscBBD : public COscilador {
  DECLARE_DYNAMIC(COscBBD)
public:
  static constexpr long TIPO = 97;
  static constexpr const char* NOMBRE = "BollVolatility";

  explicit COscBBD(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscBBD() override;

  // [0] n (int), [1] k (double), [2] field (int), [3] method (int), handed on to the bands.
  void ModificarParametros(st_variable* pValores) override;
  // U - D.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetAncho() const { return m_dAncho; }
  int GetCampo() const { return m_nCampo; }
  int GetMetodo() const { return m_nMetodo; }
  COscBBL* GetBandas() const { return m_pBBL; }

private:
  int m_nPeriodo = 20;
  double m_dAncho = 2.0;
  int m_nCampo = 0;
  int m_nMetodo = COscBBL::METODO_SIMPLE;
  COscBBL* m_pBBL = nullptr;
};

class COscBBP : public COscilador {
  DECLARE_DYNAMIC(COscBBP)
public:
  static constexpr long TIPO = 100;
  static constexpr const char* NOMBRE = "BollVolatilityOs";

  explicit COscBBP(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscBBP() override;

  // [0] n (int), [1] k (double), [2] field (int), [3] upper band (double), [4] lower band
  // (double). The width underneath always uses the simple average.
  void ModificarParametros(st_variable* pValores) override;
  // (w - lo) x 100 / (hi - lo) over the running extremes of the width; 0 while hi = lo.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetAncho() const { return m_dAncho; }
  int GetCampo() const { return m_nCampo; }
  double GetBandaSuperior() const { return m_dSuperior; }
  double GetBandaInferior() const { return m_dInferior; }
  const orv::CExtremos& GetExtremos() const { return m_Extremos; }
  COscBBD* GetAnchura() const { return m_pBBD; }

private:
  void PasarParametros();

  int m_nPeriodo = 20;
  double m_dAncho = 2.0;
  int m_nCampo = 0;
  double m_dSuperior = 80.0;
  double m_dInferior = 20.0;
  orv::CExtremos m_Extremos;
  COscBBD* m_pBBD = nullptr;
};

class COsc6H16 : public COscilador {
  DECLARE_DYNAMIC(COsc6H16)
public:
  static constexpr long TIPO = 137;
  static constexpr const char* NOMBRE = "BollinguerBandsOscP";

  explicit COsc6H16(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COsc6H16() override;

  // [0] n (int), [1] k (double), [2] field (int), [3] an int no calculation reads, [4] [5] [6] the
  // levels of band lines 1 to 3 (double). Ignored unless n > 0 and k > 0 (the oscillator
  // underneath refuses the same), so both always hold the same n and k.
  void ModificarParametros(st_variable* pValores) override;
  // v x 100 / hi for v >= 0, v x 100 / (-lo) for v < 0, over the running extremes of the band
  // oscillator; 0 where that extreme is 0.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetAncho() const { return m_dAncho; }
  int GetCampo() const { return m_nCampo; }
  int GetReservado() const { return m_nReservado; }
  double GetBanda(int i) const { return m_dBandas[i]; }
  const orv::CExtremos& GetExtremos() const { return m_Extremos; }
  COscBBN* GetOscilador() const { return m_pBBN; }

private:
  void PasarParametros();

  int m_nPeriodo = 10;
  double m_dAncho = 2.0;
  int m_nCampo = 0;
  int m_nReservado = 0;
  double m_dBandas[3] = {80.0, 0.0, -80.0};
  orv::CExtremos m_Extremos;
  COscBBN* m_pBBN = nullptr;
};
