// The regression lines: line classes (CLinea) whose output lines are straight lines, a value A at
// the first bar of the calculated range and a slope B per bar. All three accept open ranges.
//
//   "OSCILADOR_REGRESION_LINEAL" (105)  COscLIN  the least-squares line of a price over the range
//   "BRL" (106)                         COscBRL  that fit raised (line 0) and lowered (line 1) by
//                                                a distance in price units
//   "TR2" (110)                         COscTR2  five flat levels from the range's highest high,
//                                                lowest low and the close of its first bar
#pragma once

#include "yrbcore/calculo.h"

class COscLIN : public CLinea {
  DECLARE_DYNAMIC(COscLIN)
public:
  static constexpr long TIPO = 105;
  static constexpr const char* NOMBRE = "OSCILADOR_REGRESION_LINEAL";

  // The factory passes field 0; the chart objects build it on (their source, 1000, 0).
  explicit COscLIN(CFuenteDatos* pFuente = nullptr, int nLinea = 0, long lCampo = 0);

  // [0] price field (int view); no value is refused.
  void ModificarParametros(st_variable* pValores) override;
  // Fits bars first..last with x = bar - first. Bars without a value are left out of the fit; a
  // single valued bar gives slope 0 and its own value, a range without values the no-value marker.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetCampo() const { return m_nCampo; }

private:
  int m_nCampo = 0;
};

class COscBRL : public CLinea {
  DECLARE_DYNAMIC(COscBRL)
public:
  static constexpr long TIPO = 106;
  static constexpr const char* NOMBRE = "BRL";

  // The embedded fit reads the close of the same source and line as this object.
  explicit COscBRL(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscBRL() override;

  // [0] distance (double view; 0 and negative distances are taken).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  double GetDistancia() const { return m_dDistancia; }
  void SetDistancia(double d) { m_dDistancia = d; }
  COscLIN* GetRegresion() const { return m_pLIN; }

private:
  double m_dDistancia = 5.0;
  COscLIN* m_pLIN = nullptr;
};

class COscTR2 : public CLinea {
  DECLARE_DYNAMIC(COscTR2)
public:
  static constexpr long TIPO = 110;
  static constexpr const char* NOMBRE = "TR2";
  static constexpr int LINEAS = 5;

  explicit COscTR2(CFuenteDatos* pFuente = nullptr, int nLinea = 0);

  // With H the highest high, L the lowest low and C the close of the range's first bar,
  // P = (H + L + C) / 3: lines P, P + (H - L), 2P - L, 2P - H, P - (H - L). Bars without a value
  // are passed over; without a close at the first bar or any high and low, the levels are the
  // no-value marker.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
};
