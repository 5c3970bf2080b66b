// "CCI" (type 108): the commodity channel index with its own deviation measure. TP is the typical
// price (C + H + L) / 3; D = TP - (mean of TP over n bars); AD = |mean - TP n bars back| (the bar
// just before the averaging window); the index is D / (factor x the sum of AD over m bars), 0 when
// that divisor is 0. Line 1 is the band. First valid bar n + m - 1.
//
// TP, D and AD are kept per object, so that an update of the newest bar continues from them.
#pragma once

#include "indicators4/bandaescrita.h"
#include "yrbcore/calculo.h"

#include <vector>

class COscCCI : public COscilador {
  DECLARE_DYNAMIC(COscCCI)
public:
  static constexpr long TIPO = 108;
  static constexpr const char* NOMBRE = "CCI";

  explicit COscCCI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscCCI() override;

  // [0] average period n (int), [1] deviation-sum period m (int), [2] factor (double), [3] band
  // level (double). The whole call is ignored when n or m is not positive.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  // A whole recalculation marks the band too: it is written again.
  void ResetLineas(YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  int GetPeriodoSuma() const { return m_nPeriodoSuma; }
  double GetFactor() const { return m_dFactor; }
  double GetBanda() const { return m_dBanda; }

private:
  // Bars taken together: a block's buffers stay in the cache between its passes.
  static constexpr long kBloque = 16384;

  // The window formula's mean of the n typical prices ending at bar k.
  double Media(long k) const;
  // D, AD and the index of bars d..h (the index from bar primera on), whose windows hold no
  // marker, from running sums.
  void BloqueCorrido(long d, long h, long primera, double* out, std::vector<long>& dudosas);

  orv::CBandaEscrita m_banda;
  int m_nPeriodo = 10;
  int m_nPeriodoSuma = 10;
  double m_dFactor = 0.015;
  double m_dBanda = 0.0;
  CBufferCalculo m_TP;  // typical price
  CBufferCalculo m_D;   // distance of the typical price from its average
  CBufferCalculo m_AD;  // absolute deviation of the average from the typical price n bars back
};
