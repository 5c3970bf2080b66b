// The vertical ticker under live traffic: a real feed object with its ticker (the five default
// columns, a visible-trade limit of 500, its window 400 x 700 showing about 40 rows) receiving the
// trades of 20 symbols through CTablaTickerTicks::OnTicks.
//
//   BM_UnSegundoDeTrafico  10,000 ticks in 100 batches of 100: trades of five fields each (time,
//                          price, volume, buyer, seller) with a bid or ask now and then, so about
//                          2,000 new rows a second and eight cuts from 501 to 250 rows; one paint
//                          after each batch. The time a tick is the counter "por_tick".
//   BM_Corte               one cut: the 501st row inserted and formatted, the oldest 251 rows
//                          dropped, the grid repainted.
//   BM_BucleLlano          the plain loop for the same rows: a ring of rows of six texts, a row
//                          pushed on top per trade and the bottom dropped at the same limit.
#include "aplicacion_tablas.h"
#include "tickercolumn/tablatickerticks.h"
#include "tickercolumn/ticker.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSimbolos = 20;
constexpr int kLote = 100;
constexpr int kLotesPorSegundo = 100;
constexpr int kCamposOperacion[] = {5, 1, 9, 29, 30};

class Escena {
public:
  Escena() {
    bench::PrepararAplicacionTablas("orv-ticker");
    host_.CreateEx(0, nullptr, "Banco", WS_POPUP, 0, 0, 420, 720, nullptr, 0);
    tabla_ = new CTablaTickerTicks(nullptr, nullptr, nullptr);
    feed_.AddLink(tabla_);
    ticker_ = new CTicker(tabla_, nullptr);
    tabla_->m_pLista = ticker_;
    ticker_->SetNumeroOperacionesVisibles(500);
    ticker_->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 700), &host_, 123);
    tabla_->Inicializate();
    CStringArray codigos;
    for (int s = 0; s < kSimbolos; ++s) codigos.Add(Codigo(s).c_str());
    ticker_->PonerSimbolos(codigos);
    Lotes();
  }
  ~Escena() = delete;  // kept to the end: one window for every benchmark

  CTicker& Ticker() { return *ticker_; }
  void Lote() {
    tabla_->OnTicks(lotes_[siguiente_]);
    siguiente_ = (siguiente_ + 1) % lotes_.size();
  }

private:
  static std::string Codigo(int s) { return "010001S" + std::to_string(100 + s); }
  // A day's traffic of a second: trades of one symbol at a time, five fields each; every fourth
  // trade a bid or an ask as well.
  void Lotes() {
    std::mt19937 azar(7);
    std::uniform_int_distribution<int> simbolo(0, kSimbolos - 1);
    std::uniform_int_distribution<int> centimos(1000, 1100);
    for (int l = 0; l < kLotesPorSegundo; ++l) {
      CArrayTick lote;
      int operacion = 0;
      while (lote.GetSize() < kLote) {
        const std::string codigo = Codigo(simbolo(azar));
        const double precio = centimos(azar) / 100.0;
        auto anadir = [&](int campo, const std::string& texto, double valor) {
          if (lote.GetSize() >= kLote) return;
          tagTICK t;
          t.Simbolo = codigo.c_str();
          t.Campo = campo;
          t.Texto = texto.c_str();
          t.Valor = valor;
          lote.Add(t);
        };
        if (++operacion % 4 == 0) anadir(operacion % 8 == 0 ? 3 : 4, std::to_string(precio), precio);
        for (int campo : kCamposOperacion) anadir(campo, std::to_string(precio + campo), precio);
      }
      lotes_.push_back(lote);
    }
  }

  CObjectYrb feed_;
  CWnd host_;
  CTablaTickerTicks* tabla_ = nullptr;
  CTicker* ticker_ = nullptr;
  std::vector<CArrayTick> lotes_;
  std::size_t siguiente_ = 0;
};

Escena& LaEscena() {
  static Escena* escena = new Escena();
  return *escena;
}

void BM_UnSegundoDeTrafico(benchmark::State& state) {
  Escena& e = LaEscena();
  for (auto _ : state) {
    for (int l = 0; l < kLotesPorSegundo; ++l) e.Lote();
  }
  state.counters["por_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLote * kLotesPorSegundo,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnSegundoDeTrafico)->Unit(benchmark::kMillisecond);

void BM_Corte(benchmark::State& state) {
  CTicker& t = LaEscena().Ticker();
  for (auto _ : state) {
    // Up to the limit, untimed.
    while (t.GetNumberRows() < t.GetNumeroOperacionesVisibles()) t.AnadirFila(0);
    const auto inicio = std::chrono::steady_clock::now();
    t.AnadirFila(0);
    const auto fin = std::chrono::steady_clock::now();
    if (t.GetNumberRows() != t.GetFilasRetenidas()) state.SkipWithError("no cut");
    state.SetIterationTime(std::chrono::duration<double>(fin - inicio).count());
  }
}
BENCHMARK(BM_Corte)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BucleLlano(benchmark::State& state) {
  std::deque<std::array<std::string, 6>> filas;
  std::mt19937 azar(7);
  std::uniform_int_distribution<int> centimos(1000, 1100);
  for (auto _ : state) {
    for (int tick = 0; tick < kLote * kLotesPorSegundo; ++tick) {
      const int campo = tick % 5;
      if (campo == 0) {
        filas.emplace_front();
        if (filas.size() > 500) filas.resize(250);
      }
      filas.front()[static_cast<std::size_t>(campo + 1)] = std::to_string(centimos(azar) / 100.0);
    }
    benchmark::DoNotOptimize(filas.front());
  }
  state.counters["por_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLote * kLotesPorSegundo,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BucleLlano)->Unit(benchmark::kMillisecond);

}  // namespace
