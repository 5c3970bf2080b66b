// "REI" (type 112): the range expansion index. For each bar, with lag a and comparison lag b:
//   d1 = H - H(a back), d2 = L - L(a back);
//   X: (H >= L(b back) or H >= L(b+1 back)) and (L <= H(b back) or L <= H(b+1 back));
//   Y: (H(a back) >= C(b+2 back) or H(a back) >= C(b+3 back)) and
//      (L(a back) <= C(b+2 back) or L(a back) <= C(b+3 back));
//   N = d1 + d2 when X or Y holds, else 0; R = |d1| + |d2|.
// The index is (sum of N) / (sum of R) x 100 over the last c bars; a bar whose own R is 0 repeats
// the value of the bar before (0 at bar 0). Lines 1 to 3 are bands (80, 0, -80 by default). First
// valid bar b + c + 3.
//
// N and R are kept per object, so that an update of the newest bar continues from them. A bar
// that would read a price before bar 0 or a missing price has neither N nor R, and no index
// while it stays in the window.
#pragma once

#include "indicators4/bandaescrita.h"
#include "yrbcore/calculo.h"

#include <vector>

class COscREI : public COscilador {
  DECLARE_DYNAMIC(COscREI)
public:
  static constexpr long TIPO = 112;
  static constexpr const char* NOMBRE = "REI";

  explicit COscREI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscREI() override;

  // [0] difference lag a, [1] comparison lag b, [2] sum period c (ints), [3] [4] [5] the levels of
  // band lines 1, 2 and 3 (doubles). The whole call is ignored when a, b or c is not positive.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  // A whole recalculation marks the bands too: they are written again.
  void ResetLineas(YrbModoEx modo) override;

  int GetRetardo() const { return m_nRetardo; }
  int GetComparacion() const { return m_nComparacion; }
  int GetPeriodoSuma() const { return m_nPeriodoSuma; }
  double GetBanda(int i) const { return (i >= 0 && i < 3) ? m_dBandas[i] : 0.0; }

private:
  // Blocks shorter than this take their sums bar by bar (a running sum's fresh start costs a
  // window).
  static constexpr long kBloqueCorrido = 256;

  int m_nRetardo = 2;
  int m_nComparacion = 5;
  int m_nPeriodoSuma = 5;
  double m_dBandas[3] = {80.0, 0.0, -80.0};
  orv::CBandaEscrita m_bandas[3];
  CBufferCalculo m_N;  // conditional range change
  CBufferCalculo m_R;  // absolute range change
  std::vector<double> m_SumaR;  // the sums of R of a block of bars
};
