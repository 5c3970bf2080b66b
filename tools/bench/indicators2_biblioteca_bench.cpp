// Thirteen calculations of the indicator libraries over the same 1,000,000 bars, each beside a
// reference in the same process: the C library of technical-analysis functions that traders
// measure against, when the tree was configured with ORV_TALIB_DIR pointing at a build of it
// (never shipped or required), and a plain loop of the formula otherwise. Each benchmark times
// ours and the reference in turns inside every iteration (the order swapped each time, so that
// neither always finds the prices in the cache), and reports the fastest time of each side and
// their ratio, "cociente" = ours / reference: the figures of docs/performance.md. "diferencia" is
// the largest relative difference of the two over the last 1,000 bars (the reference's own
// seeding may differ from ours at the start; the windows and recursions converge long before).
//
//   build/tools/bench/indicators2_biblioteca_bench --benchmark_filter=SMA
#include "indicators1/oscatr.h"
#include "indicators1/oscmacd.h"
#include "indicators1/oscmom.h"
#include "indicators1/oscrsi.h"
#include "indicators1/oscstk.h"
#include "indicators1/oscvolumen.h"
#include "indicators1/oscwil.h"
#include "indicators2/osccci.h"
#include "indicators3/oscbbl.h"
#include "indicators4/oscdi.h"
#include "precios_bench.h"
#include "studies1/medias.h"

#include <benchmark/benchmark.h>

#ifdef ORV_CON_TALIB
#include <ta_libc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using bench::kBarras;

CFuenteMemoria& Precios() { return bench::Precios<bench::Volumen::Azar100>(); }
const double* Campo(int c) { return Precios().GetCampo(c); }

// One side of a comparison: `correr` calculates the whole series, `valor(i)` reads its line at bar i
// afterwards (the marker where it has no value).
struct tagLADO {
  std::function<void()> correr;
  std::function<double(long)> valor;
};

// Ours: an object on the bench series with its parameters, calculated as a chart calculates it.
template <class T>
tagLADO Nuestro(std::vector<st_variable> parametros, int nLinea = 0) {
  auto obj = std::make_shared<T>(&Precios(), 0);
  if (!parametros.empty()) obj->ModificarParametros(parametros.data());
  return {[obj] { obj->Calcular(obj->GetOffset(), kBarras - 1, YRB_MODO_NORMAL); },
          [obj, nLinea](long i) { return obj->GetDatos(static_cast<int>(i), 0, nLinea).d; }};
}

// A reference's output: the values from bar `desde` on, as the reference leaves them.
struct tagSALIDA {
  std::vector<double> v = std::vector<double>(kBarras);
  int desde = 0;
  int cuantos = 0;
  double operator()(long i) const {
    return (i >= desde && i < desde + cuantos) ? v[static_cast<std::size_t>(i - desde)] : YRB_SIN_VALOR;
  }
};

template <class F>
tagLADO Referencia(F&& f) {
  auto salida = std::make_shared<tagSALIDA>();
  return {[salida, f] { f(*salida); }, [salida](long i) { return (*salida)(i); }};
}

double Segundos(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Comparar(benchmark::State& state, tagLADO (*nuestro)(), tagLADO (*referencia)()) {
  const tagLADO a = nuestro(), b = referencia();
  a.correr();  // the lines grown once, as on a chart
  b.correr();
  double mejorA = std::numeric_limits<double>::infinity(), mejorB = mejorA;
  bool alReves = false;
  for (auto _ : state) {
    double ta, tb;
    if (alReves) {
      tb = Segundos(b.correr);
      ta = Segundos(a.correr);
    } else {
      ta = Segundos(a.correr);
      tb = Segundos(b.correr);
    }
    alReves = !alReves;
    mejorA = std::min(mejorA, ta);
    mejorB = std::min(mejorB, tb);
    state.SetIterationTime(ta);
  }
  double diferencia = 0.0;
  for (long i = kBarras - 1000; i < kBarras; ++i) {
    const double x = a.valor(i), y = b.valor(i);
    if (EsSinValor(x) || EsSinValor(y)) continue;
    diferencia = std::max(diferencia, std::fabs(x - y) / std::max(1.0, std::fabs(y)));
  }
  state.counters["nuestro_ms"] = mejorA * 1e3;
  state.counters["referencia_ms"] = mejorB * 1e3;
  state.counters["cociente"] = mejorA / mejorB;
  state.counters["diferencia"] = diferencia;
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// ---- Ours ------------------------------------------------------------------------------------------

constexpr int kMedia = 20;  // SMA, WMA and EMA
tagLADO NuestroSMA() { return Nuestro<CEstMMSimple>({st_variable(kMedia), st_variable(0)}); }
tagLADO NuestroWMA() { return Nuestro<CEstMMPonderada>({st_variable(kMedia), st_variable(0)}); }
tagLADO NuestroEMA() { return Nuestro<CEstMMExponencial>({st_variable(kMedia), st_variable(0)}); }
tagLADO NuestroRSI() { return Nuestro<COscRSI>({st_variable(14), st_variable(80.0), st_variable(20.0)}); }
tagLADO NuestroADX() { return Nuestro<COscADX>({st_variable(14), st_variable(20.0)}); }
tagLADO NuestroBBANDS() {
  return Nuestro<COscBBL>({st_variable(20), st_variable(2.0), st_variable(0), st_variable(COscBBL::METODO_SIMPLE)});
}
tagLADO NuestroCCI() {
  return Nuestro<COscCCI>({st_variable(14), st_variable(14), st_variable(0.015), st_variable(0.0)});
}
tagLADO NuestroWILLR() { return Nuestro<COscWIL>({st_variable(14), st_variable(-20.0), st_variable(-80.0)}); }
tagLADO NuestroOBV() { return Nuestro<COscOBV>({}); }
tagLADO NuestroATR() { return Nuestro<COscATR>({st_variable(14)}); }
tagLADO NuestroMACD() {
  return Nuestro<COscMACD>({st_variable(12), st_variable(26), st_variable(9), st_variable(0), st_variable(0.0)});
}
// %K over 14 bars, slowed over 3 and %D over 3, both simple averages.
tagLADO NuestroSTOCH() {
  return Nuestro<COscSTK>({st_variable(14), st_variable(3), st_variable(3), st_variable(0), st_variable(80.0),
                           st_variable(20.0)});
}
tagLADO NuestroMOM() { return Nuestro<COscMOM>({st_variable(12), st_variable(0), st_variable(100.0)}); }

#ifdef ORV_CON_TALIB
// ---- The library, same periods -----------------------------------------------------------------------

const double* C() { return Campo(CAMPO_CIERRE); }
const double* H() { return Campo(CAMPO_MAXIMO); }
const double* L() { return Campo(CAMPO_MINIMO); }
const double* V() { return Campo(CAMPO_VOLUMEN); }

tagLADO RefSMA() {
  return Referencia([](tagSALIDA& s) { TA_SMA(0, kBarras - 1, C(), kMedia, &s.desde, &s.cuantos, s.v.data()); });
}
tagLADO RefWMA() {
  return Referencia([](tagSALIDA& s) { TA_WMA(0, kBarras - 1, C(), kMedia, &s.desde, &s.cuantos, s.v.data()); });
}
tagLADO RefEMA() {
  return Referencia([](tagSALIDA& s) { TA_EMA(0, kBarras - 1, C(), kMedia, &s.desde, &s.cuantos, s.v.data()); });
}
tagLADO RefRSI() {
  return Referencia([](tagSALIDA& s) { TA_RSI(0, kBarras - 1, C(), 14, &s.desde, &s.cuantos, s.v.data()); });
}
tagLADO RefADX() {
  return Referencia([](tagSALIDA& s) { TA_ADX(0, kBarras - 1, H(), L(), C(), 14, &s.desde, &s.cuantos, s.v.data()); });
}
tagLADO RefBBANDS() {
  auto medio = std::make_shared<std::vector<double>>(kBarras), bajo = std::make_shared<std::vector<double>>(kBarras);
  return Referencia([medio, bajo](tagSALIDA& s) {
    TA_BBANDS(0, kBarras - 1, C(), 20, 2.0, 2.0, TA_MAType_SMA, &s.desde, &s.cuantos, s.v.data(), medio->data(),
              bajo->data());
  });
}
tagLADO RefCCI() {
  return Referencia([](tagSALIDA& s) { TA_CCI(0, kBarras - 1, H(), L(), C(), 14, &s.desde, &s.cuantos, s.v.data()); });
}
tagLADO RefWILLR() {
  return Referencia(
      [](tagSALIDA& s) { TA_WILLR(0, kBarras - 1, H(), L(), C(), 14, &s.desde, &s.cuantos, s.v.data()); });
}
tagLADO RefOBV() {
  return Referencia([](tagSALIDA& s) { TA_OBV(0, kBarras - 1, C(), V(), &s.desde, &s.cuantos, s.v.data()); });
}
tagLADO RefATR() {
  return Referencia([](tagSALIDA& s) { TA_ATR(0, kBarras - 1, H(), L(), C(), 14, &s.desde, &s.cuantos, s.v.data()); });
}
tagLADO RefMACD() {
  auto senal = std::make_shared<std::vector<double>>(kBarras), hist = std::make_shared<std::vector<double>>(kBarras);
  return Referencia([senal, hist](tagSALIDA& s) {
    TA_MACD(0, kBarras - 1, C(), 12, 26, 9, &s.desde, &s.cuantos, s.v.data(), senal->data(), hist->data());
  });
}
tagLADO RefSTOCH() {
  auto d = std::make_shared<std::vector<double>>(kBarras);
  return Referencia([d](tagSALIDA& s) {
    TA_STOCH(0, kBarras - 1, H(), L(), C(), 14, 3, TA_MAType_SMA, 3, TA_MAType_SMA, &s.desde, &s.cuantos, s.v.data(),
             d->data());
  });
}
// Our momentum is the price over the price n bars before, x 100: the library's ROCR100. Its MOM is
// the difference of the two (no division), measured beside it too as MOM_diferencia.
tagLADO RefMOM() {
  return Referencia([](tagSALIDA& s) { TA_ROCR100(0, kBarras - 1, C(), 12, &s.desde, &s.cuantos, s.v.data()); });
}
tagLADO RefMOMDiferencia() {
  return Referencia([](tagSALIDA& s) { TA_MOM(0, kBarras - 1, C(), 12, &s.desde, &s.cuantos, s.v.data()); });
}

const bool kIniciada = TA_Initialize() == TA_SUCCESS;

#else
// ---- Plain loops of the same formulas, same periods ---------------------------------------------------

const double* C() { return Campo(CAMPO_CIERRE); }
const double* H() { return Campo(CAMPO_MAXIMO); }
const double* L() { return Campo(CAMPO_MINIMO); }
const double* V() { return Campo(CAMPO_VOLUMEN); }

// The output from bar `desde`, every bar after it written.
void Desde(tagSALIDA& s, int desde) {
  s.desde = desde;
  s.cuantos = kBarras - desde;
}

// Running sum of the last n values of x into out (bar i at out[i - (n - 1)]), divided by n.
void MediaSimple(const double* x, int n, double* out) {
  double suma = 0.0;
  for (int i = 0; i < kBarras; ++i) {
    suma += x[i];
    if (i >= n) suma -= x[i - n];
    if (i >= n - 1) out[i - (n - 1)] = suma / n;
  }
}

// Exponential average seeded with the mean of its first n values.
void MediaExponencial(const double* x, int cuantos, int n, double* out) {
  const double k = 2.0 / (n + 1);
  double e = 0.0;
  for (int i = 0; i < n; ++i) e += x[i];
  e /= n;
  out[0] = e;
  for (int i = n; i < cuantos; ++i) out[i - (n - 1)] = e = e + k * (x[i] - e);
}

tagLADO RefSMA() {
  return Referencia([](tagSALIDA& s) {
    Desde(s, kMedia - 1);
    MediaSimple(C(), kMedia, s.v.data());
  });
}
tagLADO RefWMA() {
  return Referencia([](tagSALIDA& s) {
    const double* c = C();
    const int n = kMedia;
    const double divisor = n * (n + 1) / 2.0;
    Desde(s, n - 1);
    double suma = 0.0, ponderada = 0.0;
    for (int i = 0; i < kBarras; ++i) {
      ponderada += n * c[i] - suma;  // every older value loses one weight, the new one gets n
      suma += c[i];
      if (i >= n) suma -= c[i - n];
      if (i >= n - 1) s.v[i - (n - 1)] = ponderada / divisor;
    }
  });
}
tagLADO RefEMA() {
  return Referencia([](tagSALIDA& s) {
    Desde(s, kMedia - 1);
    MediaExponencial(C(), kBarras, kMedia, s.v.data());
  });
}
tagLADO RefRSI() {
  return Referencia([](tagSALIDA& s) {
    const double* c = C();
    const int n = 14;
    Desde(s, n);
    double sube = 0.0, baja = 0.0;
    for (int i = 1; i <= n; ++i) {
      sube += std::max(c[i] - c[i - 1], 0.0);
      baja += std::max(c[i - 1] - c[i], 0.0);
    }
    sube /= n;
    baja /= n;
    s.v[0] = 100.0 * sube / (sube + baja);
    for (int i = n + 1; i < kBarras; ++i) {
      sube = (sube * (n - 1) + std::max(c[i] - c[i - 1], 0.0)) / n;
      baja = (baja * (n - 1) + std::max(c[i - 1] - c[i], 0.0)) / n;
      s.v[i - n] = 100.0 * sube / (sube + baja);
    }
  });
}
tagLADO RefADX() {
  return Referencia([](tagSALIDA& s) {
    const double *h = H(), *l = L(), *c = C();
    const int n = 14;
    Desde(s, 2 * n - 1);
    double tr = 0.0, mas = 0.0, menos = 0.0, adx = 0.0;
    for (int i = 1; i < kBarras; ++i) {
      const double sube = h[i] - h[i - 1], baja = l[i - 1] - l[i];
      const double dmMas = (sube > baja && sube > 0.0) ? sube : 0.0, dmMenos = (baja > sube && baja > 0.0) ? baja : 0.0;
      const double r = std::max(h[i], c[i - 1]) - std::min(l[i], c[i - 1]);
      if (i <= n) {  // the first sums
        tr += r;
        mas += dmMas;
        menos += dmMenos;
      } else {
        tr = tr - tr / n + r;
        mas = mas - mas / n + dmMas;
        menos = menos - menos / n + dmMenos;
      }
      if (i < n) continue;
      const double diMas = 100.0 * mas / tr, diMenos = 100.0 * menos / tr;
      const double dx = 100.0 * std::fabs(diMas - diMenos) / (diMas + diMenos);
      adx = i < 2 * n - 1 ? adx + dx / n : (adx * (n - 1) + dx) / n;
      if (i >= 2 * n - 1) s.v[i - (2 * n - 1)] = adx;
    }
  });
}
tagLADO RefBBANDS() {
  auto medio = std::make_shared<std::vector<double>>(kBarras), bajo = std::make_shared<std::vector<double>>(kBarras);
  return Referencia([medio, bajo](tagSALIDA& s) {
    const double* c = C();
    const int n = 20;
    Desde(s, n - 1);
    double suma = 0.0, cuadrados = 0.0;
    for (int i = 0; i < kBarras; ++i) {
      suma += c[i];
      cuadrados += c[i] * c[i];
      if (i >= n) {
        suma -= c[i - n];
        cuadrados -= c[i - n] * c[i - n];
      }
      if (i < n - 1) continue;
      const double media = suma / n, desviacion = std::sqrt(std::max(cuadrados / n - media * media, 0.0));
      const auto k = static_cast<std::size_t>(i - (n - 1));
      s.v[k] = media + 2.0 * desviacion;
      (*medio)[k] = media;
      (*bajo)[k] = media - 2.0 * desviacion;
    }
  });
}
tagLADO RefCCI() {
  auto tipico = std::make_shared<std::vector<double>>(kBarras);
  return Referencia([tipico](tagSALIDA& s) {
    const double *h = H(), *l = L(), *c = C();
    const int n = 14;
    double* t = tipico->data();
    Desde(s, n - 1);
    double suma = 0.0;
    for (int i = 0; i < kBarras; ++i) {
      t[i] = (h[i] + l[i] + c[i]) / 3.0;
      suma += t[i];
      if (i >= n) suma -= t[i - n];
      if (i < n - 1) continue;
      const double media = suma / n;
      double desviacion = 0.0;  // the mean deviation has no running form: each window summed afresh
      for (int j = i - n + 1; j <= i; ++j) desviacion += std::fabs(t[j] - media);
      desviacion /= n;
      s.v[i - (n - 1)] = desviacion != 0.0 ? (t[i] - media) / (0.015 * desviacion) : 0.0;
    }
  });
}
// The extremes of each window of n highs and lows, each window searched afresh only when its
// extreme leaves it (the usual loop).
template <bool Estocastico>
void Extremos(tagSALIDA& s, int n, double escala) {
  const double *h = H(), *l = L(), *c = C();
  int iMayor = -1, iMenor = -1;
  double mayor = 0.0, menor = 0.0;
  for (int i = n - 1; i < kBarras; ++i) {
    const int primera = i - n + 1;
    if (iMayor < primera) {
      iMayor = static_cast<int>(std::max_element(h + primera, h + i + 1) - h);
      mayor = h[iMayor];
    } else if (h[i] >= mayor) {
      iMayor = i;
      mayor = h[i];
    }
    if (iMenor < primera) {
      iMenor = static_cast<int>(std::min_element(l + primera, l + i + 1) - l);
      menor = l[iMenor];
    } else if (l[i] <= menor) {
      iMenor = i;
      menor = l[i];
    }
    const double rango = mayor - menor;
    s.v[i - (n - 1)] = rango != 0.0 ? escala * ((Estocastico ? c[i] - menor : mayor - c[i]) / rango) : 0.0;
  }
}
tagLADO RefWILLR() {
  return Referencia([](tagSALIDA& s) {
    Desde(s, 13);
    Extremos<false>(s, 14, -100.0);
  });
}
tagLADO RefSTOCH() {
  auto k = std::make_shared<tagSALIDA>();
  auto lenta = std::make_shared<std::vector<double>>(kBarras);
  return Referencia([k, lenta](tagSALIDA& s) {
    Extremos<true>(*k, 14, 100.0);
    const int cuantos = kBarras - 13;
    double suma = 0.0;  // %K slowed over 3, then %D over 3 of it
    double* kl = lenta->data();
    for (int i = 0; i < cuantos; ++i) {
      suma += k->v[i];
      if (i >= 3) suma -= k->v[i - 3];
      if (i >= 2) kl[i - 2] = suma / 3.0;
    }
    suma = 0.0;
    Desde(s, 13 + 4);
    for (int i = 0; i < cuantos - 2; ++i) {
      suma += kl[i];
      if (i >= 3) suma -= kl[i - 3];
      if (i >= 2) s.v[i - 2] = suma / 3.0;
    }
  });
}
tagLADO RefOBV() {
  return Referencia([](tagSALIDA& s) {
    const double *c = C(), *v = V();
    Desde(s, 0);
    double obv = 0.0;
    s.v[0] = obv;
    for (int i = 1; i < kBarras; ++i) {
      if (c[i] > c[i - 1])
        obv += v[i];
      else if (c[i] < c[i - 1])
        obv -= v[i];
      s.v[i] = obv;
    }
  });
}
tagLADO RefATR() {
  return Referencia([](tagSALIDA& s) {
    const double *h = H(), *l = L(), *c = C();
    const int n = 14;
    Desde(s, n);
    double atr = 0.0;
    for (int i = 1; i < kBarras; ++i) {
      const double r = std::max(h[i], c[i - 1]) - std::min(l[i], c[i - 1]);
      atr = i <= n ? atr + r / n : (atr * (n - 1) + r) / n;
      if (i >= n) s.v[i - n] = atr;
    }
  });
}
tagLADO RefMACD() {
  auto rapida = std::make_shared<std::vector<double>>(kBarras), lenta = std::make_shared<std::vector<double>>(kBarras);
  return Referencia([rapida, lenta](tagSALIDA& s) {
    MediaExponencial(C(), kBarras, 12, rapida->data());
    MediaExponencial(C(), kBarras, 26, lenta->data());
    Desde(s, 25);
    for (int i = 25; i < kBarras; ++i) s.v[i - 25] = (*rapida)[i - 11] - (*lenta)[i - 25];
  });
}
tagLADO RefMOM() {
  return Referencia([](tagSALIDA& s) {
    const double* c = C();
    Desde(s, 12);
    for (int i = 12; i < kBarras; ++i) s.v[i - 12] = c[i - 12] != 0.0 ? c[i] / c[i - 12] * 100.0 : 0.0;
  });
}

#endif

#define ORV_COMPARAR(nombre) \
  BENCHMARK_CAPTURE(Comparar, nombre, &Nuestro##nombre, &Ref##nombre)->UseManualTime()->Unit(benchmark::kMillisecond)

ORV_COMPARAR(CCI);
ORV_COMPARAR(WILLR);
ORV_COMPARAR(OBV);
ORV_COMPARAR(ATR);
ORV_COMPARAR(EMA);
ORV_COMPARAR(MACD);
ORV_COMPARAR(STOCH);
ORV_COMPARAR(MOM);
#ifdef ORV_CON_TALIB
BENCHMARK_CAPTURE(Comparar, MOM_diferencia, &NuestroMOM, &RefMOMDiferencia)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
ORV_COMPARAR(BBANDS);
ORV_COMPARAR(ADX);
ORV_COMPARAR(SMA);
ORV_COMPARAR(RSI);
ORV_COMPARAR(WMA);

}  // namespace
