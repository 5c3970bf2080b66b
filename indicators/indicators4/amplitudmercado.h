// The common frame of the market-breadth indicators (indicators2, indicators3 and indicators4):
// one-line oscillators over a breadth source, whose bars carry the advancing and declining issues
// (or new highs and new lows) and the volume of each in the fields CAMPO_AVANCES,
// CAMPO_DESCENSOS, CAMPO_VOLUMEN_AVANCES and CAMPO_VOLUMEN_DESCENSOS.
//
// Every breadth class takes open ranges (first -1: the whole series; last -2: up to the last
// bar), writes the no-value marker into line 0 over first..last itself (no ResetLineas) and then
// its values; bars below first keep what earlier calculations left. Some classes keep hidden
// line slots beyond their one output line (GetTotalLineas answers 1): the series that their
// embedded averages, built on the object itself, read through GetDatos(bar, 0, k).
//
// A bar of the source without a value (the marker in a field the formula reads), and a ratio
// whose divisor is 0, give a work value without value; a window that holds one has no mean; a
// cumulative line shows the marker at such a bar and carries its total over it.
#pragma once

#include "indicators4/acumulado.h"
#include "indicators4/recorrido.h"
#include "yrbcore/calculo.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>

class COscAmplitudMercado : public COscilador {
  DECLARE_DYNAMIC(COscAmplitudMercado)
public:
  ~COscAmplitudMercado() override;

  // Whether a value is the no-value marker, tested on its bits (the marker has one bit pattern, and
  // an integer test keeps the per-bar loops short).
  static bool Sin(double v) {
    return std::bit_cast<std::uint64_t>(v) == std::bit_cast<std::uint64_t>(YRB_SIN_VALOR);
  }
  // Whether a value is 0 (either sign), on its bits.
  static bool Cero(double v) { return (std::bit_cast<std::uint64_t>(v) << 1) == 0; }
  // Whether any of the tests holds, every one evaluated: no branch per test in the per-bar loops.
  template <class... B>
  static bool Alguno(B... b) {
    return (0 | ... | static_cast<int>(b)) != 0;
  }
  // a / b; the marker when either has no value or b is 0.
  static double Dividir(double a, double b) { return Alguno(Sin(a), Sin(b), b == 0.0) ? YRB_SIN_VALOR : a / b; }
  // a - b; the marker when either has no value.
  static double Restar(double a, double b) { return Alguno(Sin(a), Sin(b)) ? YRB_SIN_VALOR : a - b; }
  // (a / d) / (uv / dv), taken as (a * dv) / (d * uv): one division; the marker when any has no
  // value or d, uv or dv is 0 (or their product so small that it reads 0).
  static double Arms(double a, double d, double uv, double dv) {
    const bool sin = Alguno(Sin(a), Sin(d), Sin(uv), Sin(dv), d * uv * dv == 0.0);
    return sin ? YRB_SIN_VALOR : (a * dv) / (d * uv);
  }
  // a * 100 / (a + d): the share of the first count in the two; the marker when either has no
  // value or both are 0.
  static double Porcentaje(double a, double d) {
    return Alguno(Sin(a), Sin(d), a + d == 0.0) ? YRB_SIN_VALOR : a * 100.0 / (a + d);
  }
  // A period taken from the int view of a parameter: only a positive one is stored.
  static bool TomarPeriodo(const st_variable& v, int& periodo);
  // Two periods ([0] and [1]): taken only when both are positive.
  static bool TomarPeriodos(const st_variable* pValores, int& p, int& q);

protected:
  // One output line, plus nOcultas hidden line slots (lines 1..nOcultas).
  COscAmplitudMercado(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea, int nOcultas = 0);

  // The short-series guard of a class with a period g.
  enum GUARDA_CORTA {
    GUARDA_NINGUNA,     // none
    GUARDA_DESDE_CERO,  // last < g: the call ends with nothing written and the count not declared;
                        // otherwise a first below g recalculates from bar 0
    GUARDA_MARCA        // last < g: line 0 is marked over first..last, the count is not declared
  };

  // The frame: count; first at or beyond it (or count 0): the object is declared empty; last
  // clamped; open ranges (first < 0 after them becomes 0); the guard; the count declared with every
  // line and work buffer grown to it; line 0 marked over the bars of first..last below
  // lPrimeraConValor, the first bar the class's formula gives a value (it writes every bar of
  // first..last from there on, a value or the marker). Answers the count when the per-bar work
  // goes on, 0 when the call ends.
  int Preparar(long& lPrimera, long& lUltima, long lPrimeraConValor, std::initializer_list<CBufferCalculo*> buffers = {},
               GUARDA_CORTA guarda = GUARDA_NINGUNA, long lGuarda = 0);
  // Writes the marker into line 0 over bars desde..hasta (clipped to the line).
  void Marcar(long lDesde, long lHasta);

  // Runs cuerpo(reader of each field...) over the main provider's fields, for reads of bars 0..last:
  // its stored arrays read directly when it keeps them up to last, checked readers otherwise.
  template <class F, class... C>
  void ConCampos(long lUltima, const F& cuerpo, C... campos) {
    const tagPROVEEDOR& p = GetProveedor(0);
    orv::Recorrer(
        0, lUltima, 0, [&](long, long, const auto&... lectores) { cuerpo(lectores...); },
        orv::CLectorSerie(p.Fuente, campos, p.Linea)...);
  }

  // A cumulative line over first..last: line0(b) = the total before b + valor(b), the total
  // before first being the last value the line holds below it and not below lDesde (0 when
  // none).
  template <class F>
  void Acumular(long lPrimera, long lUltima, long lDesde, const F& valor) {
    double* out = GetLinea(0);
    double total = orv::TotalAnterior(out, lPrimera - 1, lDesde, 0.0);
    for (long b = lPrimera; b <= lUltima; ++b) {
      const double v = valor(b);
      const bool sin = Sin(v);
      total += sin ? 0.0 : v;
      out[b] = sin ? YRB_SIN_VALOR : total;
    }
  }

  // The window loops run in blocks of kBloque bars, first with running sums, taken afresh at the
  // block's first bar so that rounding never accumulates. A block whose values turn out not to be
  // clean (a marker, or a 0 where a sum must be exactly 0) is summed again window by window,
  // exactly. rapido(s, e) sums block s..e and answers whether it was clean; exacto(b) sums the
  // window of bar b.
  static constexpr long kBloque = 4096;

  template <class R, class X>
  static void PorBloques(long lDesde, long lHasta, const R& rapido, const X& exacto) {
    for (long s = lDesde; s <= lHasta; s += kBloque) {
      const long e = std::min(lHasta, s + kBloque - 1);
      if (!rapido(s, e))
        for (long b = s; b <= e; ++b) exacto(b);
    }
  }

  // The mean over n bars of a work series: w(b) = valor(b) over first..last (below first w keeps
  // what earlier calculations left), line0(b) = the mean of w(b - n + 1..b) for b >= n - 1; the
  // marker when the window holds one, exactly 0 when it holds only zeros.
  template <class F>
  void Promediar(long lPrimera, long lUltima, int n, CBufferCalculo& trabajo, const F& valor) {
    double* out = GetLinea(0);
    double* w = trabajo.GetDatos();
    for (long b = lPrimera; b <= lUltima; ++b) w[b] = valor(b);
    PorBloques(
        std::max(lPrimera, n - 1L), lUltima,
        [&](long s, long e) {
          double suma = 0.0;
          long ceros = 0;  // zeros in the window
          bool marca = false;
          for (long b = s - n + 1; b <= s; ++b) {
            marca |= Sin(w[b]);
            ceros += Cero(w[b]);
            suma += w[b];
          }
          for (long b = s;;) {
            out[b] = ceros == n ? 0.0 : suma / n;
            if (++b > e) break;
            const double x = w[b], y = w[b - n];
            marca |= Sin(x);
            ceros += static_cast<long>(Cero(x)) - static_cast<long>(Cero(y));
            suma += x;
            suma -= y;
          }
          return !marca;
        },
        [&](long b) {
          double suma = 0.0;
          bool marca = false;
          for (long k = b - n + 1; k <= b; ++k) {
            marca |= Sin(w[k]);
            suma += w[k];
          }
          out[b] = marca ? YRB_SIN_VALOR : suma / n;
        });
  }

  // Writes A - D into hidden line 1 over first..last.
  void EscribirDiferencia(long lPrimera, long lUltima) {
    ConCampos(lUltima, [&](const auto& A, const auto& D) {
      EscribirOculta(1, lPrimera, lUltima, [&](long b) { return Restar(A(b), D(b)); });
    }, CAMPO_AVANCES, CAMPO_DESCENSOS);
  }

  // Writes a hidden line over first..last.
  template <class F>
  void EscribirOculta(int nLinea, long lPrimera, long lUltima, const F& valor) {
    double* oculta = GetLinea(nLinea);
    for (long b = lPrimera; b <= lUltima; ++b) oculta[b] = valor(b);
  }

  // Calculates an average built on a hidden line of this object over first..last with period n
  // (field word "Cierre": the value of the line) and answers its output line, null when it holds
  // no bar up to last. Its bars below n - 1 are not to be read: an average whose series was too
  // short for it may have left there what it held before.
  const double* CalcularMedia(CMediaMovil& media, int n, long lPrimera, long lUltima);
  // The same, and line0(b) = the average at b over max(first, n - 1)..last.
  void CopiarMedia(CMediaMovil& media, int n, long lPrimera, long lUltima);
};

// A breadth class with one period, [0] in its parameter array.
class COscAmplitudPeriodo : public COscAmplitudMercado {
  DECLARE_DYNAMIC(COscAmplitudPeriodo)
public:
  // [0] period (int view); only a positive one is taken.
  void ModificarParametros(st_variable* pValores) override;
  int GetPeriodo() const { return m_nPeriodo; }

protected:
  COscAmplitudPeriodo(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea, int nPeriodo,
                      int nOcultas = 0);

  int m_nPeriodo;
};
