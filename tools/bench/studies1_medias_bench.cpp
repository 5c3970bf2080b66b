// studies1: each average and the band over 1,000,000 bars (a full calculation), the real-time
// update of the last bar of that series, and a plain loop computing the same formula over a
// double array (the limit of this machine). Figures are bars per second (items_per_second).
#include "studies1/banda.h"
#include "studies1/medias.h"
#include "yrbcore/fuentememoria.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kBarras = 1000000;

CFuenteMemoria& Precios() {
  static CFuenteMemoria* f = [] {
    auto* p = new CFuenteMemoria();
    p->Reservar(kBarras);
    double precio = 100.0;
    unsigned x = 2463534242u;
    for (int i = 0; i < kBarras; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      precio += ((x & 0xFFFF) / 65536.0 - 0.5);
      tagBARRA b;
      b.Fecha = i == 0 ? 20000103 : CFuenteMemoria::SumarDias(p->GetBarra(i - 1).Fecha, 1);
      b.Apertura = precio;
      b.Cierre = precio + 0.1;
      b.Maximo = precio + 0.5;
      b.Minimo = precio - 0.5;
      b.Volumen = 1000;
      p->Anadir(b);
    }
    return p;
  }();
  return *f;
}

const double* Cierres() { return Precios().GetCampo(CAMPO_CIERRE); }

template <class T>
std::unique_ptr<CFuenteDatos> Crear() {
  return std::make_unique<T>(&Precios(), 0);
}
template <>
std::unique_ptr<CFuenteDatos> Crear<CEstBanda>() {
  return std::make_unique<CEstBanda>(&Precios(), 0, BANDA_LINEAL, 0, 2.5);
}

template <class T>
void Completo(benchmark::State& state) {
  auto obj = Crear<T>();
  for (auto _ : state) {
    obj->Calcular(obj->GetOffset(), kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj->GetDatos(kBarras - 1, 0, 0).d);
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

template <class T>
void TiempoReal(benchmark::State& state) {
  auto obj = Crear<T>();
  obj->Calcular(obj->GetOffset(), kBarras - 1, YRB_MODO_NORMAL);
  for (auto _ : state) {
    obj->Calcular(kBarras - 1, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj->GetDatos(kBarras - 1, 0, 0).d);
  }
  state.SetItemsProcessed(state.iterations());
}

// ---- Plain loops over a double array ------------------------------------------------------------

template <class F>
void Bucle(benchmark::State& state, F formula) {
  const double* p = Cierres();
  std::vector<double> out(kBarras);
  for (auto _ : state) {
    formula(p, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

double Media(const double* p, int desde, int hasta) {
  double s = 0;
  for (int j = desde; j <= hasta; ++j) s += p[j];
  return s / (hasta - desde + 1);
}

void BucleSimple(benchmark::State& s) {  // running sum, n = 10
  Bucle(s, [](const double* p, double* out) {
    const int n = 10;
    double suma = 0;
    for (int i = 0; i < kBarras; ++i) {
      suma += p[i];
      if (i >= n) suma -= p[i - n];
      if (i >= n - 1) out[i] = suma / n;
    }
  });
}

void BucleExponencial(benchmark::State& s) {  // n = 10
  Bucle(s, [](const double* p, double* out) {
    const int n = 10;
    const double k = 2.0 / (n + 1);
    double e = Media(p, 0, n - 1);
    out[n - 1] = e;
    for (int i = n; i < kBarras; ++i) out[i] = e = k * p[i] + (1 - k) * e;
  });
}

void BuclePonderada(benchmark::State& s) {  // n = 5
  Bucle(s, [](const double* p, double* out) {
    const int n = 5;
    const double pesos = n * (n + 1) / 2.0;
    for (int i = n - 1; i < kBarras; ++i) {
      double w = 0;
      for (int j = 1; j <= n; ++j) w += j * p[i - n + j];
      out[i] = w / pesos;
    }
  });
}

void BucleWilder(benchmark::State& s) {  // n = 5
  Bucle(s, [](const double* p, double* out) {
    const int n = 5;
    double e = Media(p, 0, n - 1);
    out[n - 1] = e;
    for (int i = n; i < kBarras; ++i) out[i] = e = (e * (n - 1) + p[i]) / n;
  });
}

void BucleTriangular(benchmark::State& s) {  // n = 9: means of 5 prices, then means of 4 of them
  std::vector<double> w(kBarras);
  Bucle(s, [&w](const double* p, double* out) {
    for (int i = 4; i < kBarras; ++i) w[i] = Media(p, i - 4, i);
    for (int i = 8; i < kBarras; ++i) out[i] = Media(w.data(), i - 3, i);
  });
}

void BucleRapida(benchmark::State& s) {  // n = 5, weight 5
  Bucle(s, [](const double* p, double* out) {
    const int n = 5;
    const double r = std::sqrt(5.0);
    const double pesos = 1 + r * (n * (n + 1) / 2.0 - 1);
    for (int i = n; i < kBarras; ++i) {
      double w = p[i - n + 1];
      for (int j = 2; j <= n; ++j) w += j * r * p[i - n + j];
      out[i] = w / pesos;
    }
  });
}

void BucleAplanada(benchmark::State& s) {  // n = 6: (2 * mean(p[i-5..i-3]) + p[i]) / 3
  Bucle(s, [](const double* p, double* out) {
    for (int i = 5; i < kBarras; ++i) out[i] = (2 * Media(p, i - 5, i - 3) + p[i]) / 3;
  });
}

void BucleSUP(benchmark::State& s) {  // n = 10, h = 5
  std::vector<double> w(kBarras);
  Bucle(s, [&w](const double* p, double* out) {
    for (int j = 4; j < kBarras; ++j) w[j] = Media(p, j - 4, j);
    for (int i = 9; i < kBarras; ++i) out[i] = (4 * w[i - 5] + p[i]) / 5;
  });
}

void BucleBanda(benchmark::State& s) {
  Bucle(s, [](const double* p, double* out) {
    for (int i = 0; i < kBarras; ++i) out[i] = p[i] + 2.5;
  });
}

}  // namespace

#define MEDIR(Clase, Bucle)                                              \
  BENCHMARK(Completo<Clase>)->Unit(benchmark::kMillisecond);             \
  BENCHMARK(TiempoReal<Clase>);                                          \
  BENCHMARK(Bucle)->Unit(benchmark::kMillisecond);

MEDIR(CEstMMSimple, BucleSimple)
MEDIR(CEstMMExponencial, BucleExponencial)
MEDIR(CEstMMPonderada, BuclePonderada)
MEDIR(CEstMMWilder, BucleWilder)
MEDIR(CEstMMTriangular, BucleTriangular)
MEDIR(CEstMMA, BucleRapida)
MEDIR(CEstMMAplanada, BucleAplanada)
MEDIR(CEstMMSUP, BucleSUP)
MEDIR(CEstBanda, BucleBanda)
