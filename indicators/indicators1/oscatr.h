// The average true range, a rolling mean, and its form in per cent of the range it has covered.
//
//   class     name string      id  lines                          first valid bar  helper
//   COscATR   "AvTrueRange"    29  0 average true range           n - 1            -
//   COscTRP   "AvTrueRangeP"   30  0 %, 1 upper, 2 lower band     n - 1            COscATR
//
// COscATR is the plain mean of the last n true ranges, not Wilder's smoothing (that is
// COscIVP). Its first value, at bar n - 1, is the mean of the n - 1 true ranges of bars 1 to n - 1
// (bar 0 has no previous close); with n = 1 bar 0 has none and every later bar holds its own true
// range. A window that holds a bar without prices gives no value. A calculation that starts past
// the bars calculated so far goes back to the first valid bar.
//
// COscTRP: (w - lo) x 100 / (hi - lo) over the running extremes of the average, 0 while hi = lo;
// the extremes start again on a full calculation (first = GetOffset()) and on an accepted
// parameter change.
#pragma once

#include "indicators4/porcentajerango.h"
#include "yrbcore/calculo.h"

class COscATR : public COscilador {
  DECLARE_DYNAMIC(COscATR)
public:
  static constexpr long TIPO = 29;
  static constexpr const char* NOMBRE = "AvTrueRange";

  explicit COscATR(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscATR() override;
  // [0] period n (int), taken when above 0.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  // The true range kept at a bar (the marker where none was calculated).
  double GetTR(long b) const { return m_TR.Get(b); }

private:
  int m_nPeriodo = 14;
  CBufferCalculo m_TR;
};

class COscTRP : public COscilador {
  DECLARE_DYNAMIC(COscTRP)
public:
  static constexpr long TIPO = 30;
  static constexpr const char* NOMBRE = "AvTrueRangeP";

  explicit COscTRP(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscTRP() override;
  // [0] period n (int), [1] upper band, [2] lower band (double); ignored unless n > 0.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  const orv::CExtremos& GetExtremos() const { return m_Extremos; }
  COscATR* GetMedia() const { return m_pATR; }

private:
  int m_nPeriodo = 14;
  double m_dSuperior = 80.0;
  double m_dInferior = 20.0;
  orv::CExtremos m_Extremos;
  COscATR* m_pATR = nullptr;
};
