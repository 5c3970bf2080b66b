// The symbol editor's grid over 20,000 symbols of one vendor (names in random order, four markets,
// the five kinds): filling it with every symbol of the vendor (goal: under 200 ms), sorting the
// filled grid by "Nombre" (goal: under 100 ms) and rewriting one row after an edit (goal: under
// 1 ms). Fill and rewrite hold the grid's updates and redraw once, as the program does.
#include "appresources/appresources.h"
#include "base/fields.h"
#include "markets/mercados.h"
#include "symboleditor/gridsimbolos.h"
#include "symboleditor/mensajes.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

namespace se = orv::symboleditor;

// The benchmarks draw off screen.
[[maybe_unused]] const int g_offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

constexpr int kSimbolos = 20'000;

class Propietario : public CWnd {
protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    static const char* const todos = "Todos";
    static const char* const vendor = "Livaro";
    switch (message) {
      case se::WM_SE_TEXTO_MERCADO:
      case se::WM_SE_TEXTO_TIPO: return reinterpret_cast<LRESULT>(todos);
      case se::WM_SE_TEXTO_VENDOR: return reinterpret_cast<LRESULT>(vendor);
      case se::WM_SE_SIMBOLO_ACTUAL: return 0;
      default: return CWnd::WindowProc(message, wParam, lParam);
    }
  }
};

// The tables and the windows the grid lives in, made once.
struct Escena {
  CAdmDataVendor vendors;
  CAdmMercados mercados;
  CAdmSimbolos simbolos{&mercados};
  Propietario propietario;
  CWnd marco;

  Escena() {
    orv::EnsureQtApp();
    orv::appresources::Registrar();
    vendors.Add(CAdmDataVendor::Crear("01", "Livaro"));
    const char* codigosMercado[] = {"0001", "0010", "0096", "0200"};
    for (const char* m : codigosMercado) {
      st_mercado mercado{};
      orv::SetTextField(mercado.Codigo, CString(m));
      orv::SetTextField(mercado.Nombre, CString((std::string("Mercado ") + m).c_str()));
      mercados.Add(mercado);
    }
    const char tipos[] = {'V', 'I', 'F', 'U', 'D'};
    std::mt19937 azar(20260101);
    for (int i = 0; i < kSimbolos; ++i) {
      tagSIMBOLO s{};
      const std::string mercado = codigosMercado[i % 4];
      const std::string codigo = "01" + mercado + "S" + std::to_string(100000 + i);
      orv::SetTextField(s.Codigo, CString(codigo.c_str()));
      orv::SetTextField(s.Mercado, CString(mercado.c_str()));
      orv::SetTextField(s.DataVendor, CString("Livaro"));
      orv::SetTextField(s.Nombre, CString(("Empresa " + std::to_string(azar() % 1000000)).c_str()));
      orv::SetTextField(s.Descripcion, CString(("Descripción de " + codigo).c_str()));
      s.Tipo = tipos[i % 5];
      simbolos.GetItems().Add(s);  // already in code order
    }
    propietario.CreateEx(0, nullptr, "Editor", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0);
    marco.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 780, 560, propietario.GetSafeHwnd(), 0);
  }

  std::unique_ptr<CGridSimbolos> Grid() {
    auto grid = std::make_unique<CGridSimbolos>(&vendors, &mercados, &simbolos, nullptr);
    grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 760, 540), &marco, 1236);
    return grid;
  }
};

// Never destroyed: its windows would be taken down during the process's exit, after Qt's own
// statics made during the run (the pointing devices a shown widget registers) are gone, and hiding
// a widget then reads them. Windows that live until the end go with the process, as the window
// layer's own tables do.
Escena& La() {
  static Escena* escena = new Escena;
  return *escena;
}

void BM_LlenarGrid(benchmark::State& state) {
  auto grid = La().Grid();
  for (auto _ : state) {
    grid->ActualizarDatosGrid(nullptr);
    benchmark::DoNotOptimize(grid->GetNumberRows());
  }
  state.counters["filas"] = static_cast<double>(grid->GetNumberRows());
  grid->DestroyWindow();
  orv::PumpPendingMessages();
}
BENCHMARK(BM_LlenarGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OrdenarPorNombre(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = La().Grid();
    grid->ActualizarDatosGrid(nullptr);
    state.ResumeTiming();
    grid->OrdenarPorColumna(3);
    state.PauseTiming();
    benchmark::DoNotOptimize(grid->QuickGetText(3, 0));
    grid->DestroyWindow();
    grid.reset();
    orv::PumpPendingMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OrdenarPorNombre)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReescribirFila(benchmark::State& state) {
  auto grid = La().Grid();
  grid->ActualizarDatosGrid(nullptr);
  const long fila = grid->GetNumberRows() / 2;
  tagSIMBOLO s = *grid->GetSimboloFila(fila);
  int n = 0;
  for (auto _ : state) {
    orv::SetTextField(s.Nombre, CString(("Editado " + std::to_string(++n)).c_str()));
    grid->ActualizarDatosGrid(&s, fila);
  }
  grid->DestroyWindow();
  orv::PumpPendingMessages();
}
BENCHMARK(BM_ReescribirFila)->Unit(benchmark::kMicrosecond);

}  // namespace
