// "MassIndex" (type 48): the sum over s bars of the ratio of a single to a double exponential
// average of the bar range H - L. First valid bar a + c + s - 3 (40 with the defaults).
//
// E1 is the exponential average (2 / (a + 1)) of the range, seeded at bar a - 1 with the mean
// range of bars 0 .. a - 1; E2 the exponential average (2 / (c + 1)) of E1, seeded at a + c - 2
// with the mean of E1 over the c bars ending there; Q = E1 / E2 (0 where E2 is 0) and the index
// at b is the sum of Q over b - s + 1 .. b. A bar without prices leaves both averages as they
// were. The series are kept per object; a calculation that starts past the bars calculated so far
// goes back to the seeds.
//
// Parameters: [0] a (int, 9), [1] c (int, 9), [2] s (int, 25); each taken when above 0.
#pragma once

#include "yrbcore/calculo.h"

class COscMSS : public COscilador {
  DECLARE_DYNAMIC(COscMSS)
public:
  static constexpr long TIPO = 48;
  static constexpr const char* NOMBRE = "MassIndex";

  explicit COscMSS(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscMSS() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetMedia1() const { return m_nMedia1; }
  int GetMedia2() const { return m_nMedia2; }
  int GetSuma() const { return m_nSuma; }
  double GetE1(long b) const { return m_E1.Get(b); }
  double GetE2(long b) const { return m_E2.Get(b); }

private:
  int m_nMedia1 = 9;
  int m_nMedia2 = 9;
  int m_nSuma = 25;
  CBufferCalculo m_E1, m_E2, m_Q;
};
