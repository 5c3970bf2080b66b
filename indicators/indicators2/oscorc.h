// "RainbowChartOsc" (type 119): an oscillator over an embedded rainbow chart, scaled by the price
// range of a window of p bars (hh - ll):
//   line 0  the width of the rainbow, (hi - lo) / (hh - ll) x 100, hi and lo the extremes of the
//           price and the k rainbow lines at the bar (so never negative)
//   line 1  its negative
//   line 2  (price - mean of the k lines) / (hh - ll) x 100
// A window of p equal prices has no range: the three lines hold the no-value marker there.
#pragma once

#include "indicators3/oscrch.h"
#include "yrbcore/calculo.h"

class COscORC : public COscilador {
  DECLARE_DYNAMIC(COscORC)
public:
  static constexpr long TIPO = 119;
  static constexpr const char* NOMBRE = "RainbowChartOsc";

  explicit COscORC(CFuenteDatos* pFuente = nullptr, int nLinea = 0, int nCampo = 0, int nLineas = 10,
                   int nPeriodo = 11);
  ~COscORC() override;
  COscORC(const COscORC&) = delete;
  COscORC& operator=(const COscORC&) = delete;

  // [0] number of averages k (int, taken when > 0; above 10 counts as 10), [1] window period p
  // (int, taken when > 0), [2] price field (int, always). Every call sets the first valid bar to
  // p - 1 and passes {k, field} to the rainbow.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetLineas() const { return m_nLineas; }
  int GetPeriodo() const { return m_nPeriodo; }
  int GetCampo() const { return m_nCampo; }
  COscRCH* GetArcoiris() const { return m_pRCH; }

private:
  void PasarParametros();

  int m_nCampo = 0;
  int m_nLineas = 10;
  int m_nPeriodo = 11;
  COscRCH* m_pRCH = nullptr;
};
