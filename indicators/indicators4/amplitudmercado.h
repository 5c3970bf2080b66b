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
#include "indicators4/sumamovil.h"
#include "tools1/lectorserie.h"
#include "yrbcore/calculo.h"

#include <initializer_list>

class COscAmplitudMercado : public COscilador {
  DECLARE_DYNAMIC(COscAmplitudMercado)
public:
  ~COscAmplitudMercado() override;

  // a / b; the marker when either has no value or b is 0.
  static double Dividir(double a, double b) {
    return (EsSinValor(a) || EsSinValor(b) || b == 0.0) ? YRB_SIN_VALOR : a / b;
  }
  // a - b; the marker when either has no value.
  static double Restar(double a, double b) { return (EsSinValor(a) || EsSinValor(b)) ? YRB_SIN_VALOR : a - b; }
  // a * 100 / (a + d): the share of the first count in the two; the marker when either has no
  // value or both are 0.
  static double Porcentaje(double a, double d) {
    return (EsSinValor(a) || EsSinValor(d)) ? YRB_SIN_VALOR : Dividir(a * 100.0, a + d);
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
  // line and work buffer grown to it; line 0 marked over first..last. Answers the count when the
  // per-bar work goes on, 0 when the call ends.
  int Preparar(long& lPrimera, long& lUltima, std::initializer_list<CBufferCalculo*> buffers = {},
               GUARDA_CORTA guarda = GUARDA_NINGUNA, long lGuarda = 0);

  // A reader of a field of the main provider.
  orv::CLectorSerie Lector(int nCampo) {
    const tagPROVEEDOR& p = GetProveedor(0);
    return orv::CLectorSerie(p.Fuente, nCampo, p.Linea);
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
      if (EsSinValor(v)) {
        out[b] = YRB_SIN_VALOR;
        continue;
      }
      total += v;
      out[b] = total;
    }
  }

  // The mean over n bars of a work series: w(b) = valor(b) over first..last (below first w keeps
  // what earlier calculations left), line0(b) = the mean of w(b - n + 1..b) for b >= n - 1.
  template <class F>
  void Promediar(long lPrimera, long lUltima, int n, CBufferCalculo& trabajo, const F& valor) {
    double* out = GetLinea(0);
    double* w = trabajo.GetDatos();
    const long desde = lPrimera < n - 1 ? n - 1 : lPrimera;
    for (long b = lPrimera; b < desde && b <= lUltima; ++b) w[b] = valor(b);
    if (desde > lUltima) return;
    const auto get = [w](long b) { return w[b]; };
    for (long b = desde; b <= lUltima; ++b) w[b] = valor(b);
    orv::CSumaMovil suma;
    suma.Reiniciar(get, desde - n + 1, desde);
    for (long b = desde;;) {
      const double s = suma.Suma();
      out[b] = EsSinValor(s) ? YRB_SIN_VALOR : s / n;
      if (++b > lUltima) break;
      suma.Avanzar(get, b, b - n);
    }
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
