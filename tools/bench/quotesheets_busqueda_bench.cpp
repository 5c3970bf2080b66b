// The symbol search dialog's local fill: 10,000 symbols of the local database that pass the
// filters (every market, the stocks of one vendor) placed in the result grid of a real dialog
// (dialog 20509, shown off screen), as a filter change does.
//
//   BM_LlenadoLocal      CDlgBusquedaSimbolos::CargarValoresEnArrayComunic: the walk with the three
//                        filters, the records, the grid emptied and sized, each row's check cell,
//                        code and name, and the repaint
//   BM_LlenadoBucleLlano the best plain way to the same rows: the same walk and filters writing
//                        the three texts of each row into a plain array
#include "appresources/appresources.h"
#include "base/fields.h"
#include "markets/mercados.h"
#include "quotesheets/dlgbusquedasimbolos.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"
#include "ui/controls/controls.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

CString Fmt(const char* formato, int n) {
  CString s;
  s.Format(formato, n);
  return s;
}

[[maybe_unused]] const int g_offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

constexpr int kSimbolos = 10000;

struct Escena {
  Escena() {
    orv::EnsureQtApp();
    orv::appresources::Registrar();
    mercados = std::make_shared<CAdmMercados>();
    for (int m = 0; m < 4; ++m) {
      st_mercado r{};
      orv::SetTextField(r.Codigo, Fmt("%04d", m + 1));
      orv::SetTextField(r.Nombre, m == 0 ? CString("Mercado Continuo") : Fmt("Mercado %d", m + 1));
      mercados->Add(r);
    }
    vendors = std::make_shared<CAdmDataVendor>();
    vendors->Add(CAdmDataVendor::Crear("01", "Livaro"));
    simbolos = std::make_shared<CAdmSimbolos>();
    for (int i = 0; i < kSimbolos; ++i) {
      tagSIMBOLO s{};
      const CString mercado = Fmt("%04d", i % 4 + 1);
      orv::SetTextField(s.DataVendor, CString("Livaro"));
      orv::SetTextField(s.Codigo, "01" + mercado + Fmt("S%05d", i));
      orv::SetTextField(s.Nombre, Fmt("Sociedad número %d, S.A.", i));
      orv::SetTextField(s.Mercado, mercado);
      s.Tipo = 'V';
      s.Decimales = 2;
      simbolos->GetItems().Add(s);
    }
    host.CreateEx(0, nullptr, "Banco", WS_POPUP, 0, 0, 800, 600, nullptr, 0);
    dlg = std::make_unique<CDlgBusquedaSimbolos>(nullptr, vendors, mercados, simbolos, &host);
    if (!dlg->Create(IDD_BUSQUEDA_SIMBOLOS, &host)) std::abort();
    // Every market.
    auto* lista = dynamic_cast<CComboBox*>(dlg->GetDlgItem(IDC_BS_MERCADO));
    if (!lista) std::abort();
    lista->SetCurSel(0);
  }
  std::shared_ptr<CAdmMercados> mercados;
  std::shared_ptr<CAdmDataVendor> vendors;
  std::shared_ptr<CAdmSimbolos> simbolos;
  CWnd host;
  std::unique_ptr<CDlgBusquedaSimbolos> dlg;
};

Escena& LaEscena() {
  static Escena* e = new Escena;  // kept to the end: one dialog for both benchmarks
  return *e;
}

void BM_LlenadoLocal(benchmark::State& state) {
  Escena& e = LaEscena();
  for (auto _ : state) {
    e.dlg->CargarValoresEnArrayComunic();
    benchmark::DoNotOptimize(e.dlg->GetGrid()->GetNumberRows());
  }
  if (e.dlg->GetGrid()->GetNumberRows() != kSimbolos) state.SkipWithError("the grid did not take every symbol");
  state.counters["filas"] = static_cast<double>(e.dlg->GetGrid()->GetNumberRows());
}
BENCHMARK(BM_LlenadoLocal)->Unit(benchmark::kMillisecond);

void BM_LlenadoBucleLlano(benchmark::State& state) {
  Escena& e = LaEscena();
  struct Fila {
    std::string marca, codigo, nombre;
  };
  std::vector<Fila> filas;
  for (auto _ : state) {
    filas.clear();
    const auto& simbolos = e.simbolos->GetItems();
    for (INT_PTR i = 0; i < simbolos.GetSize(); ++i) {
      const tagSIMBOLO& s = simbolos[i];
      if (s.Tipo != 'V' || orv::GetTextField(s.DataVendor) != "Livaro") continue;
      const CString codigo = orv::GetTextField(s.Codigo);
      filas.push_back({"0", std::string(codigo.Mid(6).GetString()), std::string(orv::GetTextField(s.Nombre).GetString())});
    }
    benchmark::DoNotOptimize(filas.data());
  }
  state.counters["filas"] = static_cast<double>(filas.size());
}
BENCHMARK(BM_LlenadoBucleLlano)->Unit(benchmark::kMillisecond);

}  // namespace
