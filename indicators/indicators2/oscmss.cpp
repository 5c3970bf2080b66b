/*
 * Sums, over s bars, the ratio of an exponential average of the high-low range to a second average
 * of that average. Calcular keeps both averages and the ratio in per-object buffers, so a later
 * call continues from the bar before its first ratio, or returns to the seeds when that bar holds
 * no value. Within a bar the order is fixed: first average, second average, ratio. The window sums
 * come last, since they read the finished ratios.
 */
#include "indicators2/oscmss.h"

#include "mathlib/ventanas.h"
#include "tools1/lectorserie.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(COscMSS, COscilador)

COscMSS::COscMSS(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nMedia1 + m_nMedia2 + m_nSuma - 3);
}

COscMSS::~COscMSS() = default;

void COscMSS::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  // Each period is taken on its own, so one that is not above 0 keeps its old value while the
  // others change.
  if (pValores[0].GetInt() > 0) m_nMedia1 = pValores[0].GetInt();
  if (pValores[1].GetInt() > 0) m_nMedia2 = pValores[1].GetInt();
  if (pValores[2].GetInt() > 0) m_nSuma = pValores[2].GetInt();
  SetPrimeraBarraValida(m_nMedia1 + m_nMedia2 + m_nSuma - 3);
}

void COscMSS::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_E1, &m_E2, &m_Q}) == 0) return;
  double *e1 = m_E1.GetDatos(), *e2 = m_E2.GetDatos(), *q = m_Q.GetDatos();
  if (e1 == nullptr || e2 == nullptr || q == nullptr) return;
  const long a = m_nMedia1, c = m_nMedia2, s = m_nSuma;
  const long f1 = a - 1, f2 = a + c - 2;  // the seeds
  lPrimera = std::max(lPrimera, GetOffset());
  if (lUltima < lPrimera) return;
  long desde = lPrimera - s + 1;  // the first ratio the sums of first..last need
  // With periods 9, 9 and 25, a start at bar 40 gives desde = 16, which is f2 itself. A start at
  // 100 gives 76 and needs both averages stored at bar 75.
  if (desde > f2 && (EsSinValor(e2[desde - 1]) || EsSinValor(e1[desde - 1]))) desde = f2;
  const bool completo = desde == f2;
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie H(prov.Fuente, CAMPO_MAXIMO, prov.Linea), L(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  const auto rango = [&](long b) {
    const double h = H(b), l = L(b);
    return (EsSinValor(h) || EsSinValor(l)) ? YRB_SIN_VALOR : h - l;
  };
  // One exponential step that steps over a bar without value and starts from a value.
  const auto paso = [](double previo, double x, double k) {
    if (EsSinValor(x)) return previo;
    return EsSinValor(previo) ? x : previo + k * (x - previo);
  };
  const auto razon = [](double x, double y) {
    if (EsSinValor(x) || EsSinValor(y)) return YRB_SIN_VALOR;
    // A zero second average gives a ratio of 0, which still counts as a value in the sums.
    return y != 0.0 ? x / y : 0.0;
  };
  const double k1 = 2.0 / (a + 1.0), k2 = 2.0 / (c + 1.0);
  long b = desde;
  if (completo) {
    double suma = 0.0;
    for (long j = 0; j <= f1 && !EsSinValor(suma); ++j) {
      const double h = rango(j);
      suma = EsSinValor(h) ? YRB_SIN_VALOR : suma + h;
    }
    // One missing range among bars 0..a - 1 leaves the seed without value, and paso then starts
    // from the next range that has one.
    e1[f1] = EsSinValor(suma) ? YRB_SIN_VALOR : suma / a;
    for (long j = f1 + 1; j <= f2; ++j) e1[j] = paso(e1[j - 1], rango(j), k1);
    suma = 0.0;
    // f2 - c + 1 equals f1, so this mean begins exactly at the first average's seed.
    for (long j = f2 - c + 1; j <= f2 && !EsSinValor(suma); ++j) suma = EsSinValor(e1[j]) ? YRB_SIN_VALOR : suma + e1[j];
    e2[f2] = EsSinValor(suma) ? YRB_SIN_VALOR : suma / c;
    q[f2] = razon(e1[f2], e2[f2]);
    ++b;
  }
  for (; b <= lUltima; ++b) {
    e1[b] = paso(e1[b - 1], rango(b), k1);
    e2[b] = paso(e2[b - 1], e1[b], k2);
    q[b] = razon(e1[b], e2[b]);
  }
  // The sums of s ratios: running sums (a window with a ratio without value has none).
  double* out = GetLinea(0);
  // Positions passed below are relative to base: for lPrimera = 40 and s = 25, base is 16 and the
  // first window ends at position 24, covering q[16..40].
  const long base = std::max(lPrimera - s + 1, 0L);
  std::vector<long> ninguna;
  orv::TramosVentana(
      q + base, s, lPrimera - base, lUltima - base,
      [&](long a, long e) { orv::SumasMovilesEn(q + base, s, a, e, 1.0, out + base, 0, ninguna); },
      [&](long a, long e) { std::fill(out + base + a, out + base + e + 1, YRB_SIN_VALOR); });
}
