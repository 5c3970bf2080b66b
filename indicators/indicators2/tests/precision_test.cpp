// The window classes keep running sums and window extremes from blocks of bars: one table checks
// each of them against its formula computed window by window, here, from the prices. Long random
// walks with bars without prices (one in the middle of a million bars among them), flat stretches
// and runs of zeros, at three price levels (1e-6, 100 and 1e9) and at periods 1, 2, 14 and 200:
// every value within a relative 1e-12 of the window formula's (an absolute 1e-12 of the values'
// scale near 0), markers at the same bars, a continuation and an update of the last bar as the full
// run. Then the exact cases of their formulas, which come out exactly as the window formula gives
// them: a mean of exactly 0, a run of zeros after varied values, a flat window before a zero
// divisor, a price equal to its average.
#include "indicators1/oscatr.h"
#include "indicators1/oscdtp.h"
#include "indicators1/oscstk.h"
#include "indicators1/oscwil.h"
#include "indicators2/osccci.h"
#include "indicators2/oscmfi.h"
#include "indicators3/oscbbl.h"
#include "indicators3/oscdti.h"
#include "indicators3/oscmxa.h"
#include "indicators3/oscrei.h"
#include "indicators4/oscdmk.h"
#include "indicators4/oscdpo.h"
#include "indicators4/oscvhf.h"
#include "studies1/medias.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;
using Linea = std::vector<double>;

// ---- The series ---------------------------------------------------------------------------------

struct tagSERIE {
  std::vector<tagBARRA> barras;
  Linea c, h, l, v;  // close, high, low, volume
  double escala = 1.0;
  void Tomar() {
    c.clear(), h.clear(), l.clear(), v.clear();
    for (const tagBARRA& b : barras) c.push_back(b.Cierre), h.push_back(b.Maximo), l.push_back(b.Minimo), v.push_back(b.Volumen);
  }
};

// A random walk of n bars at price level `escala` (100 times it, moving by up to 2 % a bar, so
// that like real prices it stays above 0), with bars without prices, flat stretches at a price whose
// sums do not come out exact, and, when asked, a run of zero prices. Volumes vary from bar to bar
// between 100 and 2,096 (one bar has none).
tagSERIE Serie(int n, double escala, bool ceros, std::uint32_t semilla = 777) {
  tagSERIE s;
  s.escala = escala;
  orv::prueba::CAzar azar(semilla);
  double precio = 100.0 * escala;
  for (int i = 0; i < n; ++i) {
    tagBARRA b;
    b.Fecha = i == 0 ? 20000103 : CFuenteMemoria::SumarDias(s.barras.back().Fecha, 1);
    b.Apertura = precio;
    precio *= 1.0 + (azar() - 0.5) * 0.04;
    b.Cierre = precio;
    b.Maximo = std::max(b.Apertura, b.Cierre) * (1.0 + azar() * 0.01);
    b.Minimo = std::min(b.Apertura, b.Cierre) * (1.0 - azar() * 0.01);
    b.Volumen = 100.0 + static_cast<double>((static_cast<std::int64_t>(i) * 7919) % 1997);
    s.barras.push_back(b);
  }
  const auto plano = [&](int desde, int largo, double valor) {
    for (int i = desde; i < desde + largo && i < n; ++i) {
      tagBARRA& b = s.barras[static_cast<std::size_t>(i)];
      b.Apertura = b.Maximo = b.Minimo = b.Cierre = valor;
    }
  };
  plano(n / 3, 320, 100.1 * escala);
  plano(n / 3 + 700, 5, 99.7 * escala);  // shorter than most windows
  if (ceros) plano(2 * n / 3, 330, 0.0);
  for (int i : {17, n / 2, n / 2 + 1, n / 2 + 230, n - 40}) {
    tagBARRA& b = s.barras[static_cast<std::size_t>(i)];
    b.Maximo = b.Minimo = b.Cierre = M;
  }
  s.barras[static_cast<std::size_t>(n / 4)].Volumen = M;
  s.Tomar();
  return s;
}

// ---- The window formulas, window by window --------------------------------------------------------

bool Hueco(const Linea& x, long desde, long hasta) {
  if (desde < 0) return true;
  for (long j = desde; j <= hasta; ++j)
    if (EsSinValor(x[static_cast<std::size_t>(j)])) return true;
  return false;
}

double Media(const Linea& x, long desde, long hasta) {
  if (Hueco(x, desde, hasta)) return M;
  double s = 0.0;
  for (long j = desde; j <= hasta; ++j) s += x[static_cast<std::size_t>(j)];
  return s / static_cast<double>(hasta - desde + 1);
}

double Desviacion(const Linea& x, long desde, long hasta) {
  const double m = Media(x, desde, hasta);
  if (EsSinValor(m)) return M;
  double q = 0.0;
  for (long j = desde; j <= hasta; ++j) q += (x[static_cast<std::size_t>(j)] - m) * (x[static_cast<std::size_t>(j)] - m);
  return std::sqrt(q / static_cast<double>(hasta - desde + 1));
}

double Ponderada(const Linea& x, long i, long n) {
  if (Hueco(x, i - n + 1, i)) return M;
  double s = 0.0;
  for (long j = 1; j <= n; ++j) s += static_cast<double>(j) * x[static_cast<std::size_t>(i - n + j)];
  return s / (n * (n + 1.0) / 2.0);
}

Linea PorBarra(long total, long desde, const std::function<double(long)>& f) {
  Linea out(static_cast<std::size_t>(total), M);
  for (long i = std::max(desde, 0L); i < total; ++i) out[static_cast<std::size_t>(i)] = f(i);
  return out;
}

Linea Simple(const tagSERIE& s, long n) {
  Linea out(s.c.size(), M);
  for (long i = n - 1; i < static_cast<long>(s.c.size()); ++i) {
    const double m = Media(s.c, i - n + 1, i);
    out[static_cast<std::size_t>(i)] = m == 0.0 ? (i == n - 1 ? 0.0 : out[static_cast<std::size_t>(i - 1)]) : m;
  }
  return out;
}

Linea Triangular(const tagSERIE& s, long n) {
  const long primera = n - (n + 1) / 2 + 1, segunda = std::max(n / 2, 1L);
  const long total = static_cast<long>(s.c.size());
  const Linea w = PorBarra(total, 0, [&](long j) { return Media(s.c, j - primera + 1, j); });
  return PorBarra(total, n - 1, [&](long i) { return Media(w, i - segunda + 1, i); });
}

Linea Rapida(const tagSERIE& s, long n) {
  const double r = std::sqrt(5.0), pesos = 1.0 + r * (n * (n + 1.0) / 2.0 - 1.0);
  return PorBarra(static_cast<long>(s.c.size()), n - 1, [&](long i) {
    if (Hueco(s.c, i - n + 1, i)) return M;
    double suma = 0.0;
    for (long j = 2; j <= n; ++j) suma += static_cast<double>(j) * s.c[static_cast<std::size_t>(i - n + j)];
    return (s.c[static_cast<std::size_t>(i - n + 1)] + r * suma) / pesos;
  });
}

Linea Aplanada(const tagSERIE& s, long n) {
  const long h = n / 2, m = n - h;
  return PorBarra(static_cast<long>(s.c.size()), n - 1, [&](long i) {
    const double p = s.c[static_cast<std::size_t>(i)], media = m > 1 ? Media(s.c, i - n + 1, i - h) : 0.0;
    return (EsSinValor(p) || EsSinValor(media)) ? M : ((m - 1) * media + p) / m;
  });
}

Linea Aplanadora(const tagSERIE& s, long n) {
  const long h = n / 2;
  return PorBarra(static_cast<long>(s.c.size()), n - 1, [&](long i) {
    const double p = s.c[static_cast<std::size_t>(i)], w = Media(s.c, i - h - h + 1, i - h);
    if (EsSinValor(p) || EsSinValor(w)) return M;
    const double v = ((h - 1) * w + p) / h;
    return v == 0.0 ? M : v;
  });
}

// The highest high and lowest low of bars i - n + 1 .. i; false when one has no value.
bool Extremos(const tagSERIE& s, long i, long n, double& hh, double& ll) {
  if (Hueco(s.h, i - n + 1, i) || Hueco(s.l, i - n + 1, i)) return false;
  hh = s.h[static_cast<std::size_t>(i)], ll = s.l[static_cast<std::size_t>(i)];
  for (long j = i - n + 1; j < i; ++j) hh = std::max(hh, s.h[static_cast<std::size_t>(j)]), ll = std::min(ll, s.l[static_cast<std::size_t>(j)]);
  return true;
}

Linea Williams(const tagSERIE& s, long n) {
  return PorBarra(static_cast<long>(s.c.size()), n - 1, [&](long i) {
    double hh, ll;
    const double c = s.c[static_cast<std::size_t>(i)];
    if (!Extremos(s, i, n, hh, ll) || EsSinValor(c) || hh == ll) return M;
    return (hh - c) / (hh - ll) * -100.0;
  });
}

Linea Estocastico(const tagSERIE& s, long n) {
  const long total = static_cast<long>(s.c.size());
  const Linea w = PorBarra(total, n - 1, [&](long i) {
    double hh, ll;
    const double c = s.c[static_cast<std::size_t>(i)];
    if (!Extremos(s, i, n, hh, ll) || EsSinValor(c)) return M;
    return hh == ll ? 0.0 : (c - ll) * 100.0 / (hh - ll);
  });
  return PorBarra(total, n + 1, [&](long i) { return Media(w, i - 2, i); });
}

// The Bollinger lines: the mean, the deviation of the n prices and the mean (n + 1 numbers).
std::vector<Linea> Bollinger(const tagSERIE& s, long n) {
  const long total = static_cast<long>(s.c.size());
  std::vector<Linea> out(3, Linea(static_cast<std::size_t>(total), M));
  for (long i = n - 1; i < total; ++i) {
    const double a = Media(s.c, i - n + 1, i);
    if (EsSinValor(a)) continue;
    Linea w(s.c.begin() + (i - n + 1), s.c.begin() + i + 1);
    w.push_back(a);
    const double sd = Desviacion(w, 0, n);
    out[0][static_cast<std::size_t>(i)] = a;
    out[1][static_cast<std::size_t>(i)] = a + 2.0 * sd;
    out[2][static_cast<std::size_t>(i)] = a - 2.0 * sd;
  }
  return out;
}

Linea Detrend(const tagSERIE& s, long n) {
  const long h = n / 2;
  return PorBarra(static_cast<long>(s.c.size()), n + h, [&](long i) {
    const double c = s.c[static_cast<std::size_t>(i)], m = Media(s.c, i - h - 1 - n + 1, i - h - 1);
    return (EsSinValor(c) || EsSinValor(m)) ? M : c - m;
  });
}

Linea Vhf(const tagSERIE& s, long n) {
  Linea out(s.c.size(), M);
  for (long i = n; i < static_cast<long>(s.c.size()); ++i) {
    if (Hueco(s.c, i - n, i)) {
      out[static_cast<std::size_t>(i)] = M;
      continue;
    }
    double hi = -HUGE_VAL, lo = HUGE_VAL, suma = 0.0;
    for (long j = i - n + 1; j <= i; ++j) {
      const double v = s.c[static_cast<std::size_t>(j)];
      hi = std::max(hi, v), lo = std::min(lo, v);
      suma += std::fabs(v - s.c[static_cast<std::size_t>(j - 1)]);
    }
    out[static_cast<std::size_t>(i)] = (hi - lo == 0.0 || suma == 0.0) ? out[static_cast<std::size_t>(i - 1)] : (hi - lo) / suma;
  }
  return out;
}

// The true ranges (none at bar 0), their sum over bars 1 .. n - 1 at bar n - 1, then their means.
Linea TrueRange(const tagSERIE& s, long n) {
  const long total = static_cast<long>(s.c.size());
  const Linea tr = PorBarra(total, 1, [&](long i) {
    const double h = s.h[static_cast<std::size_t>(i)], l = s.l[static_cast<std::size_t>(i)], c = s.c[static_cast<std::size_t>(i - 1)];
    if (EsSinValor(h) || EsSinValor(l) || EsSinValor(c)) return M;
    return std::max({std::fabs(h - l), std::fabs(c - h), std::fabs(c - l)});
  });
  return PorBarra(total, n - 1, [&](long i) {
    if (i == n - 1) {
      if (n == 1 || Hueco(tr, 1, n - 1)) return M;
      double suma = 0.0;
      for (long j = 1; j <= n - 1; ++j) suma += tr[static_cast<std::size_t>(j)];
      return suma / (n - 1);
    }
    return Media(tr, i - n + 1, i);
  });
}

// The place within the bands and their width.
std::vector<Linea> DentroDeBandas(const tagSERIE& s, long n) {
  const std::vector<Linea> b = Bollinger(s, n);
  Linea lugar(s.c.size(), M), ancho(s.c.size(), M);
  for (std::size_t i = static_cast<std::size_t>(n - 1); i < s.c.size(); ++i) {
    const double u = b[1][i], d = b[2][i], p = s.c[i];
    ancho[i] = (EsSinValor(u) || EsSinValor(d)) ? M : u - d;
    if (EsSinValor(u) || EsSinValor(d) || EsSinValor(p))
      lugar[i] = M;
    else
      lugar[i] = u != d ? (p - (u + d) / 2.0) * 100.0 / (u - d) : (i > 0 ? lugar[i - 1] : M);
  }
  return {lugar, ancho};
}

// The average oscillators: (price - average) x 100 / average.
Linea Oscilador(const tagSERIE& s, long n, const std::function<double(long)>& media) {
  return PorBarra(static_cast<long>(s.c.size()), n - 1, [&](long i) {
    const double v = s.c[static_cast<std::size_t>(i)], a = media(i);
    return (EsSinValor(v) || EsSinValor(a) || a == 0.0) ? M : (v - a) * 100.0 / a;
  });
}

// The DeMarker oscillator: the rises of the high and the falls of the low over n bars,
// u x 100 / (u + d); no value where both sums are 0.
Linea DeMarker(const tagSERIE& s, long n) {
  const long total = static_cast<long>(s.c.size());
  const auto movimiento = [&](const Linea& x, long i, bool sube) {
    const double a = x[static_cast<std::size_t>(i)], b = x[static_cast<std::size_t>(i - 1)];
    if (EsSinValor(a) || EsSinValor(b)) return M;
    return sube ? (a > b ? a - b : 0.0) : (b > a ? b - a : 0.0);
  };
  const Linea up = PorBarra(total, 1, [&](long i) { return EsSinValor(s.l[std::size_t(i)]) || EsSinValor(s.l[std::size_t(i - 1)]) ? M : movimiento(s.h, i, true); });
  const Linea dn = PorBarra(total, 1, [&](long i) { return EsSinValor(s.h[std::size_t(i)]) || EsSinValor(s.h[std::size_t(i - 1)]) ? M : movimiento(s.l, i, false); });
  return PorBarra(total, n, [&](long i) {
    if (Hueco(up, i - n + 1, i) || Hueco(dn, i - n + 1, i)) return M;
    double u = 0.0, d = 0.0;
    for (long j = i - n + 1; j <= i; ++j) u += up[static_cast<std::size_t>(j)], d += dn[static_cast<std::size_t>(j)];
    return u + d == 0.0 ? M : u / (u + d) * 100.0;
  });
}

// The typical prices (C + H + L) / 3, none where a price has none.
Linea Tipicos(const tagSERIE& s) {
  Linea tp(s.c.size(), M);
  for (std::size_t i = 0; i < s.c.size(); ++i)
    if (!EsSinValor(s.c[i]) && !EsSinValor(s.h[i]) && !EsSinValor(s.l[i])) tp[i] = (s.c[i] + s.h[i] + s.l[i]) / 3.0;
  return tp;
}

// The commodity channel index with both periods n and the factor 0.015: D = TP less its mean over n
// bars, AD = |that mean less TP n bars back|, and D / (0.015 x the sum of AD over n bars), 0 where
// that divisor is 0.
Linea Cci(const tagSERIE& s, long n) {
  const long total = static_cast<long>(s.c.size());
  const Linea tp = Tipicos(s);
  const Linea media = PorBarra(total, n - 1, [&](long i) { return Media(tp, i - n + 1, i); });
  const auto aparte = [&](long i) { return EsSinValor(media[std::size_t(i)]) || EsSinValor(tp[std::size_t(i - n)]); };
  const Linea d = PorBarra(total, n, [&](long i) { return aparte(i) ? M : tp[std::size_t(i)] - media[std::size_t(i)]; });
  const Linea ad = PorBarra(total, n, [&](long i) { return aparte(i) ? M : std::fabs(media[std::size_t(i)] - tp[std::size_t(i - n)]); });
  return PorBarra(total, 2 * n - 1, [&](long i) {
    if (Hueco(ad, i - n + 1, i) || EsSinValor(d[std::size_t(i)])) return M;
    double x = 0.0;
    for (long j = i - n + 1; j <= i; ++j) x += ad[std::size_t(j)];
    x *= 0.015;
    return x != 0.0 ? d[std::size_t(i)] / x : 0.0;
  });
}

// How far the index may lie from Cci at each bar when its D and each AD lie within a relative
// 1e-12 of the prices' scale of the formula's: the index divides a difference of prices by a sum
// of differences of prices, and a small divisor magnifies what any other order of the additions
// would leave (1e-12 of the prices over the divisor, and the index's share of n such errors).
Linea HolguraCci(const tagSERIE& s, long n) {
  const long total = static_cast<long>(s.c.size());
  const Linea tp = Tipicos(s), indice = Cci(s, n);
  double mayor = 0.0;
  for (double x : tp)
    if (!EsSinValor(x)) mayor = std::max(mayor, std::fabs(x));
  return PorBarra(total, 2 * n - 1, [&](long i) {
    const double v = indice[std::size_t(i)];
    if (EsSinValor(v) || v == 0.0) return 0.0;
    const double x = (tp[std::size_t(i)] - Media(tp, i - n + 1, i)) / v;  // the divisor
    return 1e-12 * mayor * (1.0 + 0.015 * n * std::fabs(v)) / std::fabs(x);
  });
}

// The range expansion index with lags 2 and 5 and sums over c bars: N and R of each bar, then
// (sum of N) / (sum of R) x 100, the bar before repeated where the bar's own R is 0.
Linea Rei(const tagSERIE& s, long c) {
  const long a = 2, k = 5, total = static_cast<long>(s.c.size());
  Linea N(s.c.size(), M), R(s.c.size(), M), out(s.c.size(), M);
  for (long i = k + 3; i < total; ++i) {
    const auto C = [&](long j) { return s.c[std::size_t(j)]; };
    const auto H = [&](long j) { return s.h[std::size_t(j)]; };
    const auto L = [&](long j) { return s.l[std::size_t(j)]; };
    const double v[] = {H(i), L(i), H(i - a), L(i - a), L(i - k), L(i - k - 1), H(i - k), H(i - k - 1), C(i - k - 2), C(i - k - 3)};
    if (std::any_of(std::begin(v), std::end(v), [](double x) { return EsSinValor(x); })) continue;
    const double d1 = H(i) - H(i - a), d2 = L(i) - L(i - a);
    const bool x = (H(i) >= L(i - k) || H(i) >= L(i - k - 1)) && (L(i) <= H(i - k) || L(i) <= H(i - k - 1));
    const bool y = (H(i - a) >= C(i - k - 2) || H(i - a) >= C(i - k - 3)) && (L(i - a) <= C(i - k - 2) || L(i - a) <= C(i - k - 3));
    N[std::size_t(i)] = (x || y) ? d1 + d2 : 0.0;
    R[std::size_t(i)] = std::fabs(d1) + std::fabs(d2);
  }
  for (long i = k + c + 3; i < total; ++i) {
    if (R[std::size_t(i)] == 0.0) {
      out[std::size_t(i)] = out[std::size_t(i - 1)];
      continue;
    }
    if (Hueco(N, i - c + 1, i) || Hueco(R, i - c + 1, i)) continue;
    double sn = 0.0, sr = 0.0;
    for (long j = i - c + 1; j <= i; ++j) sn += N[std::size_t(j)], sr += R[std::size_t(j)];
    out[std::size_t(i)] = sr == 0.0 ? M : sn / sr * 100.0;
  }
  return out;
}

// The money flow index: the flows t v (t = (H + L + C) / 3), positive where t rose from the bar
// before, negative where it fell, their sums p and q over n bars, and 100 - 100 / (p / q + 1), the
// bar before repeated where q is 0.
Linea Mfi(const tagSERIE& s, long n) {
  const long total = static_cast<long>(s.c.size());
  Linea t(s.c.size(), M), pos(s.c.size(), M), neg(s.c.size(), M), out(s.c.size(), M);
  for (std::size_t i = 0; i < s.c.size(); ++i)
    if (!EsSinValor(s.c[i]) && !EsSinValor(s.h[i]) && !EsSinValor(s.l[i])) t[i] = (s.h[i] + s.l[i] + s.c[i]) / 3.0;
  for (std::size_t i = 1; i < s.c.size(); ++i) {
    if (EsSinValor(t[i]) || EsSinValor(t[i - 1]) || EsSinValor(s.v[i])) continue;
    pos[i] = t[i] > t[i - 1] ? t[i] * s.v[i] : 0.0;
    neg[i] = t[i] < t[i - 1] ? t[i] * s.v[i] : 0.0;
  }
  for (long i = n; i < total; ++i) {
    if (Hueco(pos, i - n + 1, i) || Hueco(neg, i - n + 1, i)) continue;
    double p = 0.0, q = 0.0;
    for (long j = i - n + 1; j <= i; ++j) p += pos[std::size_t(j)], q += neg[std::size_t(j)];
    out[std::size_t(i)] = q != 0.0 ? 100.0 - 100.0 / (p / q + 1.0) : out[std::size_t(i - 1)];
  }
  return out;
}

// The largest magnitude of a series' prices: near 0, price-like values are compared at that scale.
double Mayor(const tagSERIE& s) {
  double m = 0.0;
  for (double x : s.c)
    if (!EsSinValor(x)) m = std::max(m, std::fabs(x));
  return m;
}

// ---- The table ------------------------------------------------------------------------------------

// How a class's values scale with the prices: price-like values (averages, bands) are compared near
// 0 at the prices' scale, ratios and percentages at their own.
enum class ESCALA { PRECIO, PROPIA };

struct tagCLASE {
  const char* nombre;
  long nMinimo;  // the least period it takes
  ESCALA escala;
  std::function<std::unique_ptr<CFuenteLineal>(CFuenteDatos*, long)> crear;  // built with period n
  std::function<std::vector<Linea>(const tagSERIE&, long)> formula;           // its lines, window by window
  bool bCeros = false;  // its series holds a run of zero prices
  // Where a value divides by a difference of prices: how far each bar of its first line may lie
  // from the formula's besides the common bound.
  std::function<Linea(const tagSERIE&, long)> holgura = nullptr;
};

template <class T>
std::unique_ptr<CFuenteLineal> Con(CFuenteDatos* f, std::initializer_list<st_variable> valores) {
  auto obj = std::make_unique<T>(f, 0);
  std::vector<st_variable> v(valores);
  v.resize(8);
  obj->ModificarParametros(v.data());
  return obj;
}

std::vector<Linea> una(Linea l) { return std::vector<Linea>{std::move(l)}; }

std::vector<tagCLASE> Clases() {
  using V = st_variable;
  return {
      {"AvSimple", 1, ESCALA::PRECIO, [](CFuenteDatos* f, long n) { return Con<CEstMMSimple>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) { return una(Simple(s, n)); }, true},
      {"AvWeighted", 1, ESCALA::PRECIO, [](CFuenteDatos* f, long n) { return Con<CEstMMPonderada>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) { return una(PorBarra(long(s.c.size()), n - 1, [&](long i) { return Ponderada(s.c, i, n); })); }},
      {"AvTriangular", 1, ESCALA::PRECIO, [](CFuenteDatos* f, long n) { return Con<CEstMMTriangular>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) { return una(Triangular(s, n)); }},
      {"AvQuick", 1, ESCALA::PRECIO, [](CFuenteDatos* f, long n) { return Con<CEstMMA>(f, {V(int(n)), V(5), V(0)}); },
       [](const tagSERIE& s, long n) { return una(Rapida(s, n)); }},
      {"AvFlat", 1, ESCALA::PRECIO, [](CFuenteDatos* f, long n) { return Con<CEstMMAplanada>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) { return una(Aplanada(s, n)); }},
      {"AvFlatter", 2, ESCALA::PRECIO, [](CFuenteDatos* f, long n) { return Con<CEstMMSUP>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) { return una(Aplanadora(s, n)); }, true},
      {"Willians", 1, ESCALA::PROPIA, [](CFuenteDatos* f, long n) { return Con<COscWIL>(f, {V(int(n)), V(-20.0), V(-80.0)}); },
       [](const tagSERIE& s, long n) { return una(Williams(s, n)); }},
      {"Stochastic", 1, ESCALA::PROPIA,
       [](CFuenteDatos* f, long n) { return Con<COscSTK>(f, {V(int(n)), V(3), V(3), V(1), V(80.0), V(20.0)}); },
       [](const tagSERIE& s, long n) { return una(Estocastico(s, n)); }},
      {"BollinguerBands", 1, ESCALA::PRECIO,
       [](CFuenteDatos* f, long n) { return Con<COscBBL>(f, {V(int(n)), V(2.0), V(0), V(0)}); },
       [](const tagSERIE& s, long n) { return Bollinger(s, n); }},
      {"StandardDevP", 1, ESCALA::PROPIA, [](CFuenteDatos* f, long n) { return Con<COscDTP>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) {
         return una(PorBarra(long(s.c.size()), n - 1, [&](long i) {
           const double sd = Desviacion(s.c, i - n + 1, i), c = s.c[static_cast<std::size_t>(i)];
           return (EsSinValor(sd) || EsSinValor(c)) ? M : (c != 0.0 ? sd * 100.0 / c : 0.0);
         }));
       }},
      {"AvTrueRange", 1, ESCALA::PRECIO, [](CFuenteDatos* f, long n) { return Con<COscATR>(f, {V(int(n))}); },
       [](const tagSERIE& s, long n) { return una(TrueRange(s, n)); }},
      {"BollinguerBandsOsc", 1, ESCALA::PROPIA,
       [](CFuenteDatos* f, long n) { return Con<COscBBN>(f, {V(int(n)), V(2.0), V(0), V(0), V(0.0)}); },
       [](const tagSERIE& s, long n) { return una(DentroDeBandas(s, n)[0]); }},
      {"BollVolatility", 1, ESCALA::PRECIO,
       [](CFuenteDatos* f, long n) { return Con<COscBBD>(f, {V(int(n)), V(2.0), V(0), V(0)}); },
       [](const tagSERIE& s, long n) { return una(DentroDeBandas(s, n)[1]); }},
      {"StandardDev", 1, ESCALA::PRECIO, [](CFuenteDatos* f, long n) { return Con<COscDTI>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) { return una(PorBarra(long(s.c.size()), n - 1, [&](long i) { return Desviacion(s.c, i - n + 1, i); })); }},
      {"DPO", 1, ESCALA::PRECIO, [](CFuenteDatos* f, long n) { return Con<COscDPO>(f, {V(int(n)), V(0.0)}); },
       [](const tagSERIE& s, long n) { return una(Detrend(s, n)); }},
      {"VHF", 1, ESCALA::PROPIA, [](CFuenteDatos* f, long n) { return Con<COscVHF>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) { return una(Vhf(s, n)); }},
      {"AvSimpleOsc", 1, ESCALA::PROPIA, [](CFuenteDatos* f, long n) { return Con<COscM1A>(f, {V(int(n)), V(0), V(0.0)}); },
       [](const tagSERIE& s, long n) { return una(Oscilador(s, n, [&](long i) { return Media(s.c, i - n + 1, i); })); }},
      {"AvWeightedOsc", 1, ESCALA::PROPIA, [](CFuenteDatos* f, long n) { return Con<COscM3A>(f, {V(int(n)), V(0), V(0.0)}); },
       [](const tagSERIE& s, long n) { return una(Oscilador(s, n, [&](long i) { return Ponderada(s.c, i, n); })); }},
      {"CCI", 1, ESCALA::PROPIA, [](CFuenteDatos* f, long n) { return Con<COscCCI>(f, {V(int(n)), V(int(n)), V(0.015), V(0.0)}); },
       [](const tagSERIE& s, long n) { return una(Cci(s, n)); }, true, HolguraCci},
      {"REI", 1, ESCALA::PROPIA,
       [](CFuenteDatos* f, long n) { return Con<COscREI>(f, {V(2), V(5), V(int(n)), V(80.0), V(0.0), V(-80.0)}); },
       [](const tagSERIE& s, long n) { return una(Rei(s, n)); }, true},
      {"DMKOsc", 1, ESCALA::PROPIA, [](CFuenteDatos* f, long n) { return Con<COscDMK>(f, {V(int(n)), V(70.0), V(30.0)}); },
       [](const tagSERIE& s, long n) { return una(DeMarker(s, n)); }, true},
      {"MFI", 1, ESCALA::PROPIA, [](CFuenteDatos* f, long n) { return Con<COscMFI>(f, {V(int(n)), V(80.0), V(20.0)}); },
       [](const tagSERIE& s, long n) { return una(Mfi(s, n)); }, true},
  };
}

std::vector<Linea> Lineas(CFuenteLineal& obj, int nLineas) {
  std::vector<Linea> out;
  for (int l = 0; l < nLineas; ++l) {
    Linea x;
    for (int b = 0; b < obj.GetTotalDatos(0); ++b) x.push_back(obj.GetDatos(b, 0, l).d);
    out.push_back(std::move(x));
  }
  return out;
}

::testing::AssertionResult Iguales(const std::vector<Linea>& x, const std::vector<Linea>& r, double cero,
                                   const Linea& holgura = {}) {
  for (std::size_t l = 0; l < r.size(); ++l) {
    if (x[l].size() != r[l].size()) return ::testing::AssertionFailure() << "line " << l << ": " << x[l].size() << " bars";
    for (std::size_t i = 0; i < r[l].size(); ++i)
      if (!orv::prueba::Cerca(x[l][i], r[l][i], std::max(cero, l == 0 && i < holgura.size() ? holgura[i] : 0.0)))
        return ::testing::AssertionFailure() << "line " << l << " bar " << i << ": " << x[l][i] << " vs " << r[l][i];
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// Every class, period and price level: the full run, a continuation over the last bars, and an
// update of a rewritten last bar, each against the window formula.
TEST(Precision, WindowClassesKeepToTheirWindowFormula) {
  for (const double escala : {1e-6, 1.0, 1e9}) {
    const tagSERIE normal = Serie(40000, escala, false), conCeros = Serie(40000, escala, true);
    for (const tagCLASE& clase : Clases()) {
      const tagSERIE& serie = clase.bCeros ? conCeros : normal;
      const double cero = 1e-12 * (clase.escala == ESCALA::PRECIO ? Mayor(serie) : 100.0);
      for (const long n : {1L, 2L, 14L, 200L}) {
        if (n < clase.nMinimo) continue;
        SCOPED_TRACE(::testing::Message() << clase.nombre << " n " << n << " level " << escala);
        auto fuente = orv::prueba::FuenteDe(serie.barras);
        auto obj = clase.crear(fuente.get(), n);
        const long total = static_cast<long>(serie.barras.size());
        obj->Calcular(obj->GetOffset(), total - 1, YRB_MODO_NORMAL);
        const std::vector<Linea> esperadas = clase.formula(serie, n);
        const Linea holgura = clase.holgura ? clase.holgura(serie, n) : Linea();
        const int nLineas = static_cast<int>(esperadas.size());
        ASSERT_TRUE(Iguales(Lineas(*obj, nLineas), esperadas, cero, holgura)) << "full run";
        obj->Calcular(total - 300, total - 1, YRB_MODO_NORMAL);
        ASSERT_TRUE(Iguales(Lineas(*obj, nLineas), esperadas, cero, holgura)) << "continuation";
        // The last bar rewritten, then calculated alone; its formula needs only the bars before
        // it that its windows reach.
        tagSERIE cola;
        cola.barras.assign(serie.barras.end() - 4 * n - 50, serie.barras.end());
        tagBARRA b = cola.barras.back();
        b.Cierre = b.Cierre * 1.001 + 0.5 * escala;
        b.Maximo = std::max(b.Maximo, b.Cierre);
        cola.barras.back() = b;
        cola.Tomar();
        fuente->SetBarra(static_cast<int>(total - 1), b);
        obj->Calcular(total - 1, total - 1, YRB_MODO_NORMAL);
        const std::vector<Linea> ultimas = clase.formula(cola, n);
        const double holguraUltima = clase.holgura ? clase.holgura(cola, n).back() : 0.0;
        for (std::size_t l = 0; l < ultimas.size(); ++l)
          ASSERT_TRUE(orv::prueba::Cerca(obj->GetDatos(static_cast<int>(total - 1), 0, static_cast<int>(l)).d,
                                         ultimas[l].back(), std::max(cero, l == 0 ? holguraUltima : 0.0)))
              << "last bar, line " << l;
      }
    }
  }
}

// A bar without prices in the middle of a million: the windows that hold it have no value, and the
// running state is right again once they have passed it.
TEST(Precision, AMarkerInTheMiddleOfAMillionBars) {
  const tagSERIE serie = Serie(1000000, 1.0, true, 4242);
  auto fuente = orv::prueba::FuenteDe(serie.barras);
  for (const tagCLASE& clase : Clases()) {
    if (std::string(clase.nombre) != "AvSimple" && std::string(clase.nombre) != "Willians" &&
        std::string(clase.nombre) != "BollinguerBands" && std::string(clase.nombre) != "AvWeighted" &&
        std::string(clase.nombre) != "MFI")
      continue;
    SCOPED_TRACE(clase.nombre);
    auto obj = clase.crear(fuente.get(), 20);
    obj->Calcular(obj->GetOffset(), 999999, YRB_MODO_NORMAL);
    const std::vector<Linea> esperadas = clase.formula(serie, 20);
    EXPECT_TRUE(Iguales(Lineas(*obj, static_cast<int>(esperadas.size())), esperadas,
                        1e-12 * (clase.escala == ESCALA::PRECIO ? Mayor(serie) : 100.0)));
    // The markers stand at bars 500000 and 500001: the windows of 20 that hold one end there..500020
    // (..500021 for the MFI, whose flow of bar 500002 compares with bar 500001).
    const long ultima = std::string(clase.nombre) == "MFI" ? 500021 : 500020;
    for (long b = 500000; b <= ultima; ++b) EXPECT_EQ(obj->GetDatos(static_cast<int>(b), 0, 0).d, M) << b;
    EXPECT_NE(obj->GetDatos(static_cast<int>(ultima + 1), 0, 0).d, M);
  }
}

// The branches of the formulas on an exact value: each comes out exactly as the window formula
// gives it. Where the branch gives a number of the formula's own (no value, 0, a price equal to its
// average, the bands of a flat window), that number bit for bit; where it repeats the bar before, the
// bar before's value bit for bit; the other bars within the bound.
TEST(Precision, ExactCasesComeOutAsTheWindowFormulaGivesThem) {
  const auto bits = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  // Which bars the branch decides: the formula's own number, or the bar before repeated.
  enum class RAMA { SIN_VALOR_O_CERO, PLANO, REPITE };
  struct tagCASO {
    const char* nombre;
    std::vector<double> cierres;
    long n;
    RAMA rama;
    std::function<std::unique_ptr<CFuenteLineal>(CFuenteDatos*, long)> crear;
    std::function<Linea(const tagSERIE&, long)> formula;
    int nLinea = 0;
  };
  // Varied prices, then a stretch whose windows sum to exactly 0, then a run of zeros.
  std::vector<double> ceroExacto;
  for (int i = 0; i < 5000; ++i) ceroExacto.push_back(37.3 + (i % 17) * 0.7);
  for (int i = 0; i < 400; ++i) ceroExacto.push_back(i % 2 == 0 ? 0.1 : -0.1);
  for (int i = 0; i < 400; ++i) ceroExacto.push_back(0.0);
  for (int i = 0; i < 3000; ++i) ceroExacto.push_back(12.9 + (i % 5) * 0.3);
  // Varied prices, then a flat stretch at a price whose window sums are not exact.
  std::vector<double> plano;
  for (int i = 0; i < 6000; ++i) plano.push_back(50.0 + std::sin(i * 0.37) * 9.0);
  for (int i = 0; i < 500; ++i) plano.push_back(0.1);
  for (int i = 0; i < 3000; ++i) plano.push_back(50.0 + std::cos(i * 0.11) * 9.0);
  for (int i = 0; i < 300; ++i) plano.push_back(123.456);
  using V = st_variable;
  const std::vector<tagCASO> casos = {
      {"AvSimple: a mean of exactly 0 repeats the bar before", ceroExacto, 4, RAMA::REPITE,
       [](CFuenteDatos* f, long n) { return Con<CEstMMSimple>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) { return Simple(s, n); }},
      {"AvFlatter: a value of exactly 0 has none", ceroExacto, 8, RAMA::SIN_VALOR_O_CERO,
       [](CFuenteDatos* f, long n) { return Con<CEstMMSUP>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) { return Aplanadora(s, n); }},
      {"AvSimpleOsc: a price equal to its average", plano, 14, RAMA::PLANO,
       [](CFuenteDatos* f, long n) { return Con<COscM1A>(f, {V(int(n)), V(0), V(0.0)}); },
       [](const tagSERIE& s, long n) { return Oscilador(s, n, [&](long i) { return Media(s.c, i - n + 1, i); }); }},
      {"AvWeightedOsc: a price equal to its average", plano, 9, RAMA::PLANO,
       [](CFuenteDatos* f, long n) { return Con<COscM3A>(f, {V(int(n)), V(0), V(0.0)}); },
       [](const tagSERIE& s, long n) { return Oscilador(s, n, [&](long i) { return Ponderada(s.c, i, n); }); }},
      {"Willians: a flat window has no value", plano, 14, RAMA::SIN_VALOR_O_CERO,
       [](CFuenteDatos* f, long n) { return Con<COscWIL>(f, {V(int(n)), V(-20.0), V(-80.0)}); },
       [](const tagSERIE& s, long n) { return Williams(s, n); }},
      {"Stochastic: a flat window reads 0", plano, 14, RAMA::SIN_VALOR_O_CERO,
       [](CFuenteDatos* f, long n) { return Con<COscSTK>(f, {V(int(n)), V(3), V(3), V(1), V(80.0), V(20.0)}); },
       [](const tagSERIE& s, long n) { return Estocastico(s, n); }},
      {"BollinguerBands: a flat window's bands", plano, 20, RAMA::PLANO,
       [](CFuenteDatos* f, long n) { return Con<COscBBL>(f, {V(int(n)), V(2.0), V(0), V(0)}); },
       [](const tagSERIE& s, long n) { return Bollinger(s, n)[1]; }, 1},
      {"CCI: a run of zeros after varied values reads 0", ceroExacto, 4, RAMA::SIN_VALOR_O_CERO,
       [](CFuenteDatos* f, long n) { return Con<COscCCI>(f, {V(int(n)), V(int(n)), V(0.015), V(0.0)}); },
       [](const tagSERIE& s, long n) { return Cci(s, n); }},
      {"MFI: a window of falls reads 0", plano, 4, RAMA::SIN_VALOR_O_CERO,
       [](CFuenteDatos* f, long n) { return Con<COscMFI>(f, {V(int(n)), V(80.0), V(20.0)}); },
       [](const tagSERIE& s, long n) { return Mfi(s, n); }},
      {"VHF: a flat window repeats the bar before", plano, 14, RAMA::REPITE,
       [](CFuenteDatos* f, long n) { return Con<COscVHF>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) { return Vhf(s, n); }},
      {"StandardDev: a flat window", plano, 14, RAMA::PLANO,
       [](CFuenteDatos* f, long n) { return Con<COscDTI>(f, {V(int(n)), V(0)}); },
       [](const tagSERIE& s, long n) { return PorBarra(long(s.c.size()), n - 1, [&](long i) { return Desviacion(s.c, i - n + 1, i); }); }},
  };
  for (const tagCASO& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    tagSERIE s;
    for (double c : caso.cierres) {
      tagBARRA b;
      b.Fecha = s.barras.empty() ? 20000103 : CFuenteMemoria::SumarDias(s.barras.back().Fecha, 1);
      b.Apertura = b.Maximo = b.Minimo = b.Cierre = c;
      b.Volumen = 1000.0 + static_cast<double>(s.barras.size() % 7);
      s.barras.push_back(b);
    }
    s.Tomar();
    auto fuente = orv::prueba::FuenteDe(s.barras);
    auto obj = caso.crear(fuente.get(), caso.n);
    obj->Calcular(obj->GetOffset(), static_cast<long>(s.barras.size()) - 1, YRB_MODO_NORMAL);
    const Linea esperada = caso.formula(s, caso.n);
    const long n = caso.n;
    long decididas = 0;
    for (long i = 0; i < static_cast<long>(esperada.size()); ++i) {
      const auto k = static_cast<std::size_t>(i);
      const double x = obj->GetDatos(static_cast<int>(i), 0, caso.nLinea).d, r = esperada[k];
      bool llano = i >= n;  // the window and the bar before are one repeated price
      for (long j = i - n; llano && j < i; ++j) llano = caso.cierres[static_cast<std::size_t>(j)] == caso.cierres[k];
      bool decide = EsSinValor(r);
      if (caso.rama == RAMA::SIN_VALOR_O_CERO) decide = decide || r == 0.0;
      if (caso.rama == RAMA::PLANO) decide = decide || llano;
      if (caso.rama == RAMA::REPITE && i > 0 && !EsSinValor(r) && r == esperada[k - 1] &&
          (llano || Media(s.c, i - n + 1, i) == 0.0)) {
        ++decididas;
        ASSERT_TRUE(bits(x, obj->GetDatos(static_cast<int>(i - 1), 0, caso.nLinea).d)) << "bar " << i << " repeats";
        continue;
      }
      if (decide) {
        ++decididas;
        ASSERT_TRUE(bits(x, r)) << "bar " << i << ": " << x << " vs " << r;
      } else {
        ASSERT_TRUE(orv::prueba::Cerca(x, r, 1e-12 * 100.0)) << "bar " << i << ": " << x << " vs " << r;
      }
    }
    EXPECT_GT(decididas, 200) << "the series has the case";
  }
}
