// "DPO" (type 7): the detrended price oscillator, close - the simple average of n closes taken
// n/2 + 1 bars back. Lines: 0 detrended price, 1 band. First valid bar n + n/2; nothing is
// computed while the range ends before it.
#pragma once

#include "yrbcore/calculo.h"

class COscDPO : public COscilador {
  DECLARE_DYNAMIC(COscDPO)
public:
  static constexpr long TIPO = 7;
  static constexpr const char* NOMBRE = "DPO";

  explicit COscDPO(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscDPO() override;

  // [0] n (int, taken when above 0), [1] band (double, always).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }

private:
  int m_nPeriodo = 20;
  double m_dBanda = 0.0;
  CBufferCalculo m_S;  // the simple average of the close
};
