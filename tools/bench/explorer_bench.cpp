// The market explorer of a chart's explorer panel scanning a market, against a plain loop doing the
// same arithmetic.
//
// A scratch application directory with the price files of 200 symbols of one market, 2,500 daily
// bars each (windows of the tests' random walk, so every symbol has its own prices); a chart's
// data-source manager (CAdmFuentes) showing the first symbol with an RSI of 14 (the catalog's
// item 1, its calculation registered by indicators1), and a chart whose axis ends at the symbols'
// last date.
//
//   BM_Explorar     one whole scan: CExplorer::Inicializar, then the worker loads each symbol from
//                   its file, requests the RSI on it, reads the close, the change and the RSI at the
//                   axis's last date and releases the symbol; its update blocks are posted to a
//                   window of this thread, which applies them to the explorer's grid while the scan
//                   runs (as the chart window does), until the worker ends and every block is in
//   BM_BucleLlano   the plain loop: the 200 price files read whole, each close parsed, a running
//                   RSI of 14 (the same seed and smoothing) and the last close, change and RSI kept
//
// Before timing, the scan's rows are checked against the plain loop's figures (two decimals), so
// both do the same work. Wall-clock time: the scan runs on its worker while this thread pumps.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/exceptions.h"
#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "chartbase/tablaev.h"
#include "charts/admfuentes.h"
#include "explorer/explorer.h"
#include "explorer/explorergrid.h"
#include "grid/actualizacion.h"
#include "indicators1/registro.h"
#include "symbols/simbolos.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/serie_diaria.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"
#include "utilkit/appdir.h"
#include "utilkit/timetext.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSimbolos = 200;
constexpr int kBarras = 2500;
constexpr int kPeriodo = 14;
constexpr const char* kMercado = "0001";

std::string Codigo(int i) {
  char codigo[16];
  std::snprintf(codigo, sizeof codigo, "0100%05d", i);
  return codigo;
}

// The chart: its first series, its data-source manager and the market's symbols.
class CGraficoExplorado : public orv::test::CGraficoPrueba {
public:
  CFuenteDatos* GetSerie(int n) override { return n == 0 && adm != nullptr && serie >= 0 ? adm->GetFuente(serie) : nullptr; }
  CAdmFuentesAbstract* GetAdmFuentes() override { return adm; }
  int GetSimbolosMercado(const CString& mercado, std::vector<tagSIMBOLO>& lista) override {
    lista.clear();
    CAdmSimbolos::ListaSimbolos l;
    simbolos->GetItemsMercado(mercado, &l);
    for (INT_PTR i = 0; i < l.GetSize(); ++i) lista.push_back(l[i]);
    return static_cast<int>(lista.size());
  }
  CAdmFuentes* adm = nullptr;
  std::shared_ptr<CAdmSimbolos> simbolos;
  int serie = -1;
};

// The chart's axis: the dates of the symbols' bars.
class CTablaFechas : public CTableEVAbstract {
public:
  std::vector<long> fechas;
  long GetNumPosiciones() override { return static_cast<long>(fechas.size()); }
  long GetFecha(long p) override { return p >= 0 && p < GetNumPosiciones() ? fechas[static_cast<std::size_t>(p)] : 0; }
  long GetHora(long) override { return 0; }
};

// The chart window: applies the explorer's blocks to its grid.
class CVentanaBloques : public CWnd {
public:
  CExplorerGrid* grid = nullptr;
  long bloques = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_COMANDO_TABLA) return CWnd::WindowProc(message, wParam, lParam);
    orv::grid::Actualizacion a;
    if (orv::grid::TomarBloque(orv::grid::HandleDeWParam(wParam), &a) && grid != nullptr) {
      grid->AplicarActualizacion(a);
      ++bloques;
    }
    return 1;
  }
};

// A symbol's last close, change in % and RSI, as the plain loop finds them.
struct Fila {
  double ultimo = 0, variacion = 0, rsi = 0;
};

// Reads a price file and runs the RSI over its closes.
Fila BucleLlano(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary | std::ios::ate);
  std::string texto(static_cast<std::size_t>(std::max<std::streamoff>(f.tellg(), 0)), '\0');
  f.seekg(0);
  f.read(texto.data(), static_cast<std::streamsize>(texto.size()));
  Fila fila;
  double anterior = 0, au = 0, ad = 0, su = 0, sd = 0;
  long barra = 0;
  std::size_t p = texto.find('\n');  // the heading line
  while (p != std::string::npos && p + 1 < texto.size()) {
    const std::size_t inicio = p + 1;
    p = texto.find('\n', inicio);
    // Date,Time,Open,High,Low,Close,...: the close is the sixth field.
    std::size_t c = inicio;
    for (int campo = 0; campo < 5 && c != std::string::npos; ++campo) c = texto.find(',', c) + 1;
    const double cierre = orv::AtoF(texto.c_str() + c);
    const double u = barra == 0 ? 0.0 : std::max(cierre - anterior, 0.0);
    const double d = barra == 0 ? 0.0 : std::max(anterior - cierre, 0.0);
    if (barra < kPeriodo) {
      // The seed: the means of the first n changes (the first bar's being 0).
      su += u;
      sd += d;
      au = su / kPeriodo;
      ad = sd / kPeriodo;
    } else {
      au = (au * (kPeriodo - 1) + u) / kPeriodo;
      ad = (ad * (kPeriodo - 1) + d) / kPeriodo;
    }
    fila.variacion = anterior != 0.0 ? cierre / anterior * 100.0 - 100.0 : 0.0;
    fila.ultimo = cierre;
    fila.rsi = ad == 0.0 ? 100.0 : 100.0 - 100.0 / (1.0 + au / ad);
    anterior = cierre;
    ++barra;
  }
  return fila;
}

class Escena {
public:
  Escena() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string plantilla = (fs::temp_directory_path() / "explorer-bench-XXXXXX").string();
    if (::mkdtemp(plantilla.data()) == nullptr) {
      error_ = "no se pudo crear la carpeta de trabajo";
      return;
    }
    carpeta_ = plantilla;
    ::setenv("XDG_CONFIG_HOME", (carpeta_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (carpeta_ + "/data").c_str(), 1);
    if (!orv::EnsureQtApp()) {
      error_ = "no hay aplicación Qt";
      return;
    }
    orv::RegistrarClases_indicators1();
    const std::string aplicacion(GetAppDirectory().View());
    fs::create_directories(aplicacion + "Livaro/Datos/01/" + kMercado);
    // Symbol i takes the walk's bars from bar i on, dated from the walk's first date.
    const std::vector<tagBARRA> paseo = orv::test::SerieDiaria(kBarras + kSimbolos);
    for (int i = 0; i < kSimbolos; ++i) {
      std::vector<tagBARRA> barras(paseo.begin() + i, paseo.begin() + i + kBarras);
      for (int b = 0; b < kBarras; ++b) barras[static_cast<std::size_t>(b)].Fecha = paseo[static_cast<std::size_t>(b)].Fecha;
      const std::string ruta = aplicacion + "Livaro/Datos/01/" + kMercado + "/" + Codigo(i) + ".fd";
      std::ofstream(ruta, std::ios::binary) << orv::test::TextoPrecios(barras);
      rutas_.push_back(ruta);
      tagSIMBOLO s{};
      orv::SetTextField(s.Codigo, Codigo(i).c_str());
      orv::SetTextField(s.Nombre, Codigo(i).c_str());
      orv::SetTextField(s.Mercado, kMercado);
      orv::SetTextField(s.DataVendor, "Orvantis");
      s.Tipo = 'V';
      s.Decimales = 2;
      simbolos_->Add(s);
    }
    for (int b = 0; b < kBarras; ++b) tabla_.fechas.push_back(paseo[static_cast<std::size_t>(b)].Fecha);
    try {
      catalogo_.Load(CString((orv::ApplicationDataSource() + "Datos/General/Catalogo.dat").c_str()));
    } catch (CArchiveException* e) {
      orv::ExceptionPtr liberar(e);
      error_ = "no se pudo leer el catálogo";
      return;
    }
    adm_ = std::make_unique<CAdmFuentes>(simbolos_, &catalogo_, &grafico_);
    adm_->Abrir();
    grafico_.adm = adm_.get();
    grafico_.simbolos = simbolos_;
    VARIANT codigo;
    VariantInit(&codigo);
    codigo.vt = VT_BSTR;
    codigo.bstrVal = orv::BstrFromUtf8(Codigo(0).c_str());
    grafico_.serie = adm_->SolicitarFuenteClave(codigo, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                                SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&codigo);
    if (grafico_.serie < 0 || adm_->GetFuente(grafico_.serie)->GetTotalDatos(0) != kBarras) {
      error_ = "la serie del gráfico no se cargó";
      return;
    }
    grafico_.ev.AnadirFuente(adm_->GetFuente(grafico_.serie));
    // The chart's RSI: the catalog's item 1 with its parameters (a period of 14).
    const int rsi = adm_->SolicitarIndicador(1000, grafico_.serie, -1, nullptr);
    if (rsi < 0) {
      error_ = "el RSI no se puso en el gráfico";
      return;
    }
    adm_->CalcularFuente(rsi, 0, 0, YRB_MODO_TOTAL);
    if (!ventana_.CreateEx(0, nullptr, "bloques", WS_POPUP, 0, 0, 10, 10, nullptr, 0)) error_ = "sin ventana";
  }
  ~Escena() {
    ventana_.DestroyWindow();
    if (adm_) adm_->Cerrar();
    adm_.reset();
    std::error_code ec;
    if (!carpeta_.empty()) fs::remove_all(carpeta_, ec);
  }

  static Escena& Get() {
    static Escena escena;
    return escena;
  }

  const std::string& Error() const { return error_; }
  const std::vector<std::string>& Rutas() const { return rutas_; }

  // One whole scan; the explorer (and its grid) are left for a check. Empty when it went well.
  std::string Explorar(std::unique_ptr<CExplorer>& explorer) {
    explorer = std::make_unique<CExplorer>(&tabla_, nullptr, &grafico_);
    explorer->SetVentanaDestino(ventana_.GetSafeHwnd());
    ventana_.grid = explorer->GetGrid();
    ventana_.bloques = 0;
    if (!explorer->Inicializar()) return "el explorer no empezó";
    while (explorer->EnMarcha()) {
      if (orv::PumpPendingMessages() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    orv::PumpPendingMessages();
    ventana_.grid = nullptr;
    return {};
  }

  // The scan's rows against the plain loop's figures.
  std::string Comprobar(CExplorer& explorer) {
    CExplorerGrid& g = *explorer.GetGrid();
    if (g.GetNumberRows() != kSimbolos || g.GetNumberCols() != 5) return "la rejilla no tiene 200 filas de 5 columnas";
    for (int i = 0; i < kSimbolos; ++i) {
      const Fila f = BucleLlano(rutas_[static_cast<std::size_t>(i)]);
      // The grid shows its numbers as every number shown to the user (a decimal comma).
      CString esperado;
      esperado.Format("%s|%s|%s|%s", Codigo(i).c_str(), PonPuntos(f.ultimo, 2).GetString(),
                      PonPuntos(f.variacion, 2).GetString(), PonPuntos(f.rsi, 2).GetString());
      CString fila;
      fila.Format("%s|%s|%s|%s", g.QuickGetText(0, i), g.QuickGetText(2, i), g.QuickGetText(3, i),
                  g.QuickGetText(4, i));
      if (fila != esperado)
        return "fila " + std::to_string(i) + ": " + std::string(fila.View()) + " en lugar de " +
               std::string(esperado.View());
    }
    return {};
  }

private:
  std::string carpeta_;
  std::string error_;
  std::vector<std::string> rutas_;
  CGraficoExplorado grafico_;
  CTablaFechas tabla_;
  CAdmCatalogo catalogo_;
  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  std::unique_ptr<CAdmFuentes> adm_;
  CVentanaBloques ventana_;
};

void BM_Explorar(benchmark::State& state) {
  Escena& e = Escena::Get();
  if (!e.Error().empty()) {
    state.SkipWithError(e.Error().c_str());
    return;
  }
  std::unique_ptr<CExplorer> explorer;
  if (std::string fallo = e.Explorar(explorer); !fallo.empty()) {
    state.SkipWithError(fallo.c_str());
    return;
  }
  if (std::string fallo = e.Comprobar(*explorer); !fallo.empty()) {
    state.SkipWithError(fallo.c_str());
    return;
  }
  for (auto _ : state) {
    if (std::string fallo = e.Explorar(explorer); !fallo.empty()) {
      state.SkipWithError(fallo.c_str());
      return;
    }
  }
  state.counters["simbolos"] = kSimbolos;
  state.counters["barras"] = kBarras;
}
BENCHMARK(BM_Explorar)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);

void BM_BucleLlano(benchmark::State& state) {
  Escena& e = Escena::Get();
  if (!e.Error().empty()) {
    state.SkipWithError(e.Error().c_str());
    return;
  }
  double suma = 0;
  for (auto _ : state) {
    for (const std::string& ruta : e.Rutas()) suma += BucleLlano(ruta).rsi;
    benchmark::DoNotOptimize(suma);
  }
  state.counters["simbolos"] = kSimbolos;
}
BENCHMARK(BM_BucleLlano)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);

}  // namespace
