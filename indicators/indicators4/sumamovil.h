// A sum over a window of bars that slides one bar at a time, for the per-bar loops of the
// oscillators that sum or average a work buffer over the last few bars (so that a long period
// costs no more per bar than a short one).
//
//   orv::CSumaMovil suma;
//   for (long b = desde; b <= hasta; ++b) {
//     suma.Hasta(get, b, desde, n);  // Reiniciar at desde, Avanzar after
//     const double s = suma.Suma();   // the marker when the window holds one
//   }
//
// `get(bar)` answers the value of a bar (the no-value marker before bar 0 or where there is none).
// The window must not change between Reiniciar and the Avanzar calls that follow, except at the
// bar that comes in. The sum is compensated (the rounding of every addition and removal is
// collected apart), so it stays within a rounding or two of the window's own sum; a window holding
// only zeros sums to exactly 0 (its zeros are counted, so no rounding left over from earlier bars
// survives), and the sum is taken afresh at regular intervals.
#pragma once

#include "mathlib/ventanas.h"
#include "yrbcore/variable.h"

namespace orv {

class CSumaMovil {
public:
  // The window desde..hasta summed afresh.
  template <class G>
  void Reiniciar(const G& get, long desde, long hasta) {
    m_suma.Fijar(0.0);
    m_marcas = m_noCeros = 0;
    m_pasos = 0;
    for (long b = desde; b <= hasta; ++b) Entra(get(b));
  }

  // The window moves one bar: bar `entra` comes in, bar `sale` (the oldest) goes out.
  template <class G>
  void Avanzar(const G& get, long entra, long sale) {
    if (++m_pasos >= kPasosExactos) {
      Reiniciar(get, sale + 1, entra);
      return;
    }
    const double x = get(entra), y = get(sale);
    if (AlgunoSinValor(x, y)) {
      Entra(x);
      Sale(y);
    } else {
      // The difference and its rounding error first, apart from the running sum: a bar adds one
      // addition to the chain of dependent steps instead of two.
      m_noCeros += static_cast<long>(x != 0.0) - static_cast<long>(y != 0.0);
      double d, ed, t, et;
      DosSumas(x, -y, d, ed);
      DosSumas(m_suma.s, d, t, et);
      m_suma.s = t;
      m_suma.e += et + ed;
    }
    // Only zeros left: nothing of the earlier values may survive as rounding. Runs of zeros are
    // long or absent, so the branch keeps to its way.
    if (m_noCeros == 0) m_suma.Fijar(0.0);
  }

  // The window of n bars ending at bar b, in a loop over bars from `inicio` on: summed afresh at
  // inicio, moved one bar along after it.
  template <class G>
  void Hasta(const G& get, long b, long inicio, long n) {
    if (b == inicio)
      Reiniciar(get, b - n + 1, b);
    else
      Avanzar(get, b, b - n);
  }

  // The sum of the window; the marker when it holds one.
  double Suma() const {
    if (m_marcas > 0) return YRB_SIN_VALOR;
    return m_noCeros > 0 ? m_suma.Valor() : 0.0;
  }

private:
  static constexpr int kPasosExactos = 4096;

  // Counted without a branch on the value: whether a value is 0 follows no pattern. Markers are
  // rare and counted apart.
  void Entra(double v) {
    if (EsSinValor(v)) {
      ++m_marcas;
      return;
    }
    m_noCeros += static_cast<long>(v != 0.0);
    m_suma.Sumar(v);
  }
  void Sale(double v) {
    if (EsSinValor(v)) {
      --m_marcas;
      return;
    }
    m_noCeros -= static_cast<long>(v != 0.0);
    m_suma.Sumar(-v);
  }

  CSumaCompensada m_suma;
  long m_marcas = 0;   // markers in the window
  long m_noCeros = 0;  // values other than 0 in the window
  int m_pasos = 0;     // moves since the window was last summed afresh
};

}  // namespace orv
