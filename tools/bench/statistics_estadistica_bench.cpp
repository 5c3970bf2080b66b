// The trading-system statistics over 100,000 closed trades: a full calculation (reset and every
// trade), the continuation that hands over one new trade (mode 2048), the same in mode 8192 (which
// rebuilds representation 2 over every earlier trade), and beside them a plain loop that sums the
// results and their squares (the physical limit of one pass). Reported as trades per second.
#include "statistics/estadistica.h"
#include "systemsengine/negocio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kNegocios = 100000;

// The trades of a system, served as the system serves them. The last index hands out one of two
// records in turn, so that every continuation sees a new last trade.
class CLista : public CFuenteDatos {
public:
  CLista() {
    std::uint32_t x = 2463534242u;
    auto azar = [&x] {  // xorshift32, in [0, 1)
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      return (x & 0xFFFFFF) / 16777216.0;
    };
    long fecha = 20000103;
    for (int i = 0; i < kNegocios + 1; ++i) {
      tagNEGOCIO n;
      n.FechaEntrada = static_cast<std::int32_t>(fecha);
      n.HoraEntrada = 930;
      n.FechaSalida = static_cast<std::int32_t>(i % 2 == 0 ? fecha : fecha + 1);  // every other trade spans a night
      n.HoraSalida = 1730;
      n.Contratos = 1 + i % 3;
      n.PrecioEntrada = 100.0 + 20.0 * azar();
      n.PrecioSalida = n.PrecioEntrada + 6.0 * azar() - 2.8;
      n.Lado = i % 2;
      const double puntos = (n.PrecioSalida - n.PrecioEntrada) * (n.Lado == 1 ? 1.0 : -1.0);
      n.Resultado[0] = puntos * n.Contratos;
      n.Resultado[1] = puntos * 100.0 / n.PrecioEntrada;
      n.Resultado[2] = puntos;
      n.BarraEntrada = 2 * i;
      n.BarraSalida = 2 * i + 1;
      m_Negocios.push_back(n);
      if (i % 2 == 1) fecha = fecha % 100 < 27 ? fecha + 2 : fecha - fecha % 100 + 101;  // days 1 to 28 are enough
      if (fecha / 100 % 100 > 12) fecha = (fecha / 10000 + 1) * 10000 + 101;
    }
  }
  int GetTotalDatos(int nLinea) override { return nLinea == 1 ? m_nTotal : 0; }
  void* GetDatosEx(long i, long) override {
    if (i < 0 || i >= m_nTotal) return nullptr;
    if (i == m_nTotal - 1 && m_bAlternar) return &m_Negocios[static_cast<std::size_t>(i + (m_bOtro ? 1 : 0))];
    return &m_Negocios[static_cast<std::size_t>(i)];
  }
  void SetTotal(int n) { m_nTotal = n; }
  void Alternar() {
    m_bAlternar = true;
    m_bOtro = !m_bOtro;
  }
  const std::vector<tagNEGOCIO>& Negocios() const { return m_Negocios; }

private:
  std::vector<tagNEGOCIO> m_Negocios;
  int m_nTotal = kNegocios;
  bool m_bAlternar = false, m_bOtro = false;
};

CLista& Lista() {
  static CLista lista;
  return lista;
}

void Completo(benchmark::State& state) {
  CLista& lista = Lista();
  lista.SetTotal(kNegocios);
  CEstadistica e(&lista, 0);
  for (auto _ : state) {
    e.Calcular(-1, -2, YRB_MODO_TOTAL);
    benchmark::DoNotOptimize(e.GetDatos(207, 200, 0));
  }
  state.SetItemsProcessed(state.iterations() * kNegocios);
}

// One new trade after 99,999 counted ones (items: 1 trade per call).
void UnNegocio(benchmark::State& state, YrbModoEx modo) {
  CLista& lista = Lista();
  lista.SetTotal(kNegocios);
  CEstadistica e(&lista, 0);
  e.Inicializar();
  e.Calcular(0, kNegocios - 2, modo);
  for (auto _ : state) {
    lista.Alternar();
    e.Calcular(kNegocios - 1, kNegocios - 1, modo);
    benchmark::DoNotOptimize(e.GetDatos(207, 202, 0));
  }
  state.SetItemsProcessed(state.iterations());
}

void Plano(benchmark::State& state) {
  const std::vector<tagNEGOCIO>& n = Lista().Negocios();
  for (auto _ : state) {
    double suma[3] = {0, 0, 0}, cuadrados[3] = {0, 0, 0};
    for (int i = 0; i < kNegocios; ++i)
      for (int k = 0; k < 3; ++k) {
        suma[k] += n[static_cast<std::size_t>(i)].Resultado[k];
        cuadrados[k] += n[static_cast<std::size_t>(i)].Resultado[k] * n[static_cast<std::size_t>(i)].Resultado[k];
      }
    benchmark::DoNotOptimize(suma);
    benchmark::DoNotOptimize(cuadrados);
  }
  state.SetItemsProcessed(state.iterations() * kNegocios);
}

}  // namespace

BENCHMARK(Completo)->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UnNegocio, modo2048, YRB_MODO_NORMAL)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(UnNegocio, modo8192, YRB_MODO_RANGO)->Unit(benchmark::kMicrosecond);
