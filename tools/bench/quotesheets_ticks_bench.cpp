// A quote table under live traffic, feed to pixels: a real table object with its grid of 500 rows
// (500 registered symbols, the thirteen default columns, the table's own colours and fonts, 45 rows
// showing) receiving tick batches through CTablaConTicks::OnTicks.
//
//   BM_TickEnSuCelda        one tick into its cell, nothing painted (batches of 1,000; the time a
//                           tick is the counter "por_tick"); BM_TickBucleLlano is the plain loop
//                           that writes the same values into the same cells with the grid alone
//   BM_UnSegundoDeTrafico   10,000 ticks in batches of 1,000 over the 500 symbols, the repaint
//                           after each batch, and the fade pass
//   BM_UnSegundoOrdenado    the same with real-time sort on, sorted by "Último"
//   BM_RepintadoVisible     a repaint of every visible cell of the table
#include "aplicacion_tablas.h"
#include "base/cstring.h"
#include "profile/profile.h"
#include "profile/registry.h"
#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"
#include "utilkit/appdir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// The benchmarks draw off screen, in an application directory of their own.
[[maybe_unused]] const int g_offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

constexpr long kSimbolos = 500;
constexpr int kLote = 1000;
constexpr int kLotesPorSegundo = 10;
// Fields the default columns show, with the texts they take: Último, Hora, Diferencia, Dif. %,
// Volumen, Compra, Venta, Efectivo, volumes and buyers at the best prices.
constexpr int kCampos[] = {1, 5, 6, 7, 14, 3, 4, 15, 10, 11, 12, 13};

class Escena {
public:
  Escena() {
    // A profile and an application directory of its own, with the shipped quote-field list (it
    // names the default columns) and the typing tip already seen.
    bench::PrepararAplicacionTablas("orv-tablas");

    lista_ = bench::CrearTablaBanco(feed_, host_, tabla_);
    Filas();
    Ticks();
  }
  ~Escena() = delete;  // kept to the end: one window for every benchmark

  CListaTick& Lista() { return *lista_; }
  // The next batch of the day's traffic, delivered as the data-server client delivers it.
  void Lote() {
    tabla_->OnTicks(lotes_[siguiente_]);
    siguiente_ = (siguiente_ + 1) % lotes_.size();
  }
  // The fade pass of the second.
  void Fundido() { lista_->SendMessage(WM_TIMER, 1, 0); }
  const CArrayTick& LoteActual() const { return lotes_[siguiente_]; }
  // The row and column of a tick, as the table finds them.
  int ColumnaDe(int campo) const {
    const CUIntArray& mapa = lista_->GetMapaColumnas();
    return campo >= 1 && campo <= mapa.GetSize() ? static_cast<int>(mapa[campo - 1]) : -2;
  }

private:
  // 500 rows holding a symbol each, as a loaded table holds them: the record in the code cell,
  // the row's format, the index rebuilt and the symbols registered once.
  void Filas() {
    CListaTick& g = *lista_;
    g.SetNumberRows(kSimbolos + 1);
    CArrayValorComunic simbolos;
    for (long r = 0; r < kSimbolos; ++r) {
      const std::string codigo = "S" + std::to_string(1000 + r);
      const st_valor_comunic v =
          orv::tablas::ValorComunic(-1, CString(("010001" + codigo).c_str()), CString(("Valor " + codigo).c_str()), 'V', 2);
      simbolos.Add(v);
      CUGCell celda;
      g.GetCell(0, r, &celda);
      auto* p = static_cast<st_celda_codigo*>(celda.AllocExtraMem(sizeof(st_celda_codigo)));
      p->valor = v;
      celda.SetText(codigo.c_str());
      g.SetCell(0, r, &celda);
      g.AsignarTodoFila(static_cast<int>(r));
    }
    g.GenerarPtrFilas();
    g.RegistrarBusqueda(&simbolos, 1);
    g.SetOrdenInicial(-1, kSimbolos);
    g.RenumerarCol();
  }
  // A day of batches: prices that walk, times that move on, every symbol in every batch twice.
  void Ticks() {
    std::mt19937 azar(12345);
    std::vector<double> precios(kSimbolos, 10.0);
    int segundos = 9 * 3600;
    for (int l = 0; l < 64; ++l) {
      CArrayTick lote;
      lote.SetSize(0, kLote);
      ++segundos;
      for (int i = 0; i < kLote; ++i) {
        const long s = static_cast<long>(azar() % kSimbolos);
        const int campo = kCampos[azar() % std::size(kCampos)];
        double& precio = precios[static_cast<std::size_t>(s)];
        precio = std::max(0.01, precio + (static_cast<int>(azar() % 21) - 10) * 0.01);
        tagTICK tick;
        tick.Simbolo = CString(("010001S" + std::to_string(1000 + s)).c_str());
        tick.Campo = campo;
        tick.Valor = campo == 5 ? segundos : precio;
        tick.Texto = campo == 5 ? orv::FormatText("%02d:%02d:%02d", segundos / 3600, segundos / 60 % 60, segundos % 60).c_str()
                                : orv::FormatText("%.2f", campo == 6 ? precio - 10.0 : precio).c_str();
        lote.Add(tick);
      }
      lotes_.push_back(std::move(lote));
    }
  }

  CObjectYrb feed_;
  CWnd host_;
  CTablaConTicks* tabla_ = nullptr;
  CListaTick* lista_ = nullptr;
  std::vector<CArrayTick> lotes_;
  std::size_t siguiente_ = 0;
};

Escena& LaEscena() {
  static Escena* escena = new Escena;
  return *escena;
}

void PorTick(benchmark::State& state, int ticks) {
  state.counters["por_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * ticks,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One tick into its cell, nothing painted.
void BM_TickEnSuCelda(benchmark::State& state) {
  CListaTick& g = LaEscena().Lista();
  g.SetOrdenTiempoReal(0);
  g.EnableUpdate(FALSE);
  for (auto _ : state) LaEscena().Lote();
  g.EnableUpdate(TRUE);
  PorTick(state, kLote);
}
BENCHMARK(BM_TickEnSuCelda);

// The plain loop: the same texts written into the same cells, found by a direct row number, with
// the grid alone (read the cell, write its text and colours, store it).
void BM_TickBucleLlano(benchmark::State& state) {
  Escena& e = LaEscena();
  CListaTick& g = e.Lista();
  g.EnableUpdate(FALSE);
  std::vector<std::pair<int, long>> celdas;
  const CArrayTick& lote = e.LoteActual();
  for (INT_PTR i = 0; i < lote.GetSize(); ++i)
    celdas.emplace_back(e.ColumnaDe(lote[i].Campo), orv::AtoL(lote[i].Simbolo.GetString() + 7) - 1000);
  for (auto _ : state) {
    for (INT_PTR i = 0; i < lote.GetSize(); ++i) {
      const auto [col, fila] = celdas[static_cast<std::size_t>(i)];
      if (col < 1) continue;
      CUGCell celda;
      g.GetCell(col, fila, &celda);
      celda.SetText(lote[i].Texto.GetString());
      celda.SetTextColor(0x008000);
      celda.SetBackColor(0xC8FFC8);
      g.SetCell(col, fila, &celda);
    }
  }
  g.EnableUpdate(TRUE);
  PorTick(state, kLote);
}
BENCHMARK(BM_TickBucleLlano);

void UnSegundo(benchmark::State& state, int ordenado) {
  Escena& e = LaEscena();
  CListaTick& g = e.Lista();
  g.EnableUpdate(TRUE);
  g.SetOrdenTiempoReal(ordenado);
  if (ordenado && g.GetColumnaOrden() != g.Esta("Último")) g.OnTH_DClicked(g.Esta("Último"), -1, nullptr, nullptr, FALSE);
  for (auto _ : state) {
    for (int l = 0; l < kLotesPorSegundo; ++l) e.Lote();
    e.Fundido();
  }
  g.SetOrdenTiempoReal(0);
  state.counters["ordenada_por"] = g.GetColumnaOrden();
}

// One second of traffic: the share of a second it takes is the time shown divided by 1 s.
void BM_UnSegundoDeTrafico(benchmark::State& state) { UnSegundo(state, 0); }
BENCHMARK(BM_UnSegundoDeTrafico)->Unit(benchmark::kMillisecond);

void BM_UnSegundoOrdenado(benchmark::State& state) { UnSegundo(state, 1); }
BENCHMARK(BM_UnSegundoOrdenado)->Unit(benchmark::kMillisecond);

// A repaint of every visible cell (headings included), with highlights and bold cells showing.
void BM_RepintadoVisible(benchmark::State& state) {
  Escena& e = LaEscena();
  CListaTick& g = e.Lista();
  g.EnableUpdate(TRUE);
  e.Lote();
  const long filas = g.GetBottomRow() - g.GetTopRow() + 1;
  for (auto _ : state) g.RedrawAll();
  state.counters["filas"] = static_cast<double>(filas);
  state.counters["celdas"] = static_cast<double>(filas * (g.GetRightCol() + 1));
}
BENCHMARK(BM_RepintadoVisible)->Unit(benchmark::kMillisecond);

}  // namespace
