// The volatility index: the true range smoothed recursively, and its form in per cent of the
// range it has covered.
//
//   class     name string          id  lines                          first valid bar  helper
//   COscIVP   "VolatilityIndex"    14  0 volatility index             n                -
//   COscVPP   "VolatilityIndexP"   18  0 %, 1 upper, 2 lower band     n                COscIVP
//
// COscIVP is Wilder's smoothed true range: seeded at bar n with the mean of the true ranges of bars
// 1 to n, then ((n - 1) prev + tr) / n. A bar whose prices (or previous close) have no value keeps
// the value of the bar before. A calculation that starts past the bars calculated so far goes back
// to the seed.
//
// COscVPP: (w - lo) x 100 / (hi - lo) over the running extremes of the index, 0 while hi = lo. The
// extremes start again on a full calculation (first = GetOffset()) and on an accepted parameter
// change; a later calculation measures against the extremes reached so far and leaves the bars
// already written as they are.
#pragma once

#include "indicators4/porcentajerango.h"
#include "yrbcore/calculo.h"

class COscIVP : public COscilador {
  DECLARE_DYNAMIC(COscIVP)
public:
  static constexpr long TIPO = 14;
  static constexpr const char* NOMBRE = "VolatilityIndex";

  explicit COscIVP(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscIVP() override;
  // [0] period n (int), taken when above 0.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }

private:
  int m_nPeriodo = 14;
};

class COscVPP : public COscilador {
  DECLARE_DYNAMIC(COscVPP)
public:
  static constexpr long TIPO = 18;
  static constexpr const char* NOMBRE = "VolatilityIndexP";

  explicit COscVPP(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscVPP() override;
  // [0] period n (int), [1] upper band, [2] lower band (double); ignored unless n > 0.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBandaSuperior() const { return m_dSuperior; }
  double GetBandaInferior() const { return m_dInferior; }
  const orv::CExtremos& GetExtremos() const { return m_Extremos; }
  COscIVP* GetIndice() const { return m_pIVP; }

private:
  int m_nPeriodo = 14;
  double m_dSuperior = 80.0;
  double m_dInferior = 20.0;
  orv::CExtremos m_Extremos;
  COscIVP* m_pIVP = nullptr;
};
