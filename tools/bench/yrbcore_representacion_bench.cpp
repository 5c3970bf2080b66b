// Point and figure, line break and box blocks of a price series of 1,000,000 bars: the columns or
// blocks built whole (after the series was loaded or a parameter changed) and only their tail after
// a tick on the last bar; beside a plain loop that only reads each bar's prices once and keeps the
// extremes (what any build must at least do).
#include "yrbcore/fuentememoria.h"
#include "yrbcore/representacion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kBarras = 1000000;

// Minute bars of a random walk, 510 a day.
CFuenteMemoria& Serie() {
  static CFuenteMemoria* serie = [] {
    auto* s = new CFuenteMemoria(TRUE);
    std::vector<tagBARRA> barras(kBarras);
    std::uint32_t x = 2463534242u;
    double precio = 100.0;
    long fecha = 20000103;
    int minuto = 0;
    for (tagBARRA& b : barras) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b.Fecha = fecha;
      b.Hora = (9 + minuto / 60) * 100 + minuto % 60;
      b.Apertura = precio;
      precio = std::max(1.0, precio + ((x & 0xFFFF) / 65536.0 - 0.5) * 0.2);
      b.Cierre = precio;
      b.Maximo = std::max(b.Apertura, b.Cierre) + 0.05;
      b.Minimo = std::min(b.Apertura, b.Cierre) - 0.05;
      b.Volumen = 100 + (x >> 20);
      if (++minuto == 510) {
        minuto = 0;
        fecha = CFuenteMemoria::SumarDias(fecha, 1);
      }
    }
    s->Anadir(barras);
    return s;
  }();
  return *serie;
}

// The nine parameters: not set (the defaults), or a box of 0.05 (a fine chart: many columns).
std::vector<double> Parametros(bool fina) {
  std::vector<double> p(CFuenteDatos::kNumParamRepSpecial, YRB_SIN_VALOR);
  if (fina) p[0] = p[6] = 0.05;
  return p;
}

void Construir(benchmark::State& state) {
  const int tipo = static_cast<int>(state.range(0));
  const std::vector<double> param = Parametros(state.range(1) != 0);
  tagBARRAS_REP barras;
  Serie().GetBarrasRepresentacion(barras);
  CDatosRepresentacion datos;
  for (auto _ : state) {
    datos.Actualizar(tipo, param.data(), barras, 0);  // every bar changed: built whole
    benchmark::DoNotOptimize(datos.GetTotal());
  }
  state.counters["elementos"] = static_cast<double>(datos.GetTotal());
  state.SetItemsProcessed(state.iterations() * kBarras);
}
BENCHMARK(Construir)
    ->ArgsProduct({{REP_PUNTO_FIGURA, REP_RUPTURA_LINEAS, REP_RUPTURA_CAJAS}, {0, 1}})
    ->ArgNames({"tipo", "fina"})
    ->Unit(benchmark::kMillisecond);

// A tick on the last bar: its close moves up and down by a few boxes, then the series is read.
void ColaTrasTick(benchmark::State& state) {
  const int tipo = static_cast<int>(state.range(0));
  const std::vector<double> param = Parametros(state.range(1) != 0);
  CFuenteMemoria& serie = Serie();
  for (int i = 0; i < CFuenteDatos::kNumParamRepSpecial; ++i) {
    if (EsSinValor(param[static_cast<std::size_t>(i)]))
      serie.DelParamRepSpecial(i);
    else
      serie.SetParamRepSpecial(i, CCatVariant(param[static_cast<std::size_t>(i)]));
  }
  serie.SetTipoRepGraf(tipo);
  benchmark::DoNotOptimize(serie.GetTotalDatos(1000));  // built whole once
  const int ultima = serie.GetNumBarras() - 1;
  const tagBARRA original = serie.GetBarra(ultima);
  tagBARRA b = original;
  int paso = 0;
  for (auto _ : state) {
    b.Cierre = original.Cierre + ((paso++ & 1) != 0 ? 0.12 : -0.12);
    b.Maximo = std::max(original.Maximo, b.Cierre);
    b.Minimo = std::min(original.Minimo, b.Cierre);
    serie.SetBarra(ultima, b);
    benchmark::DoNotOptimize(serie.GetTotalDatos(1000));
  }
  state.counters["reconstrucciones"] = static_cast<double>(serie.GetDatosRepresentacion()->GetReconstrucciones());
  serie.SetBarra(ultima, original);
  serie.SetTipoRepGraf(0);
}
BENCHMARK(ColaTrasTick)
    ->ArgsProduct({{REP_PUNTO_FIGURA, REP_RUPTURA_LINEAS, REP_RUPTURA_CAJAS}, {0, 1}})
    ->ArgNames({"tipo", "fina"})
    ->Unit(benchmark::kMicrosecond);

// The floor: one read of each bar's high, low and close, keeping the extremes and the path.
void BucleSimple(benchmark::State& state) {
  tagBARRAS_REP b;
  Serie().GetBarrasRepresentacion(b);
  for (auto _ : state) {
    double maximo = b.pMaximo[0], minimo = b.pMinimo[0], recorrido = 0.0;
    for (long i = 1; i < b.lTotal; ++i) {
      maximo = std::max(maximo, b.pMaximo[i]);
      minimo = std::min(minimo, b.pMinimo[i]);
      recorrido += std::abs(b.pCierre[i] - b.pCierre[i - 1]);
    }
    benchmark::DoNotOptimize(maximo + minimo + recorrido);
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}
BENCHMARK(BucleSimple)->Unit(benchmark::kMillisecond);

}  // namespace
