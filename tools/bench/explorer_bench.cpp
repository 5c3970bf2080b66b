// A chart's market explorer scanning its symbols, against a plain loop doing the same arithmetic.
//
// A scratch application directory with the price files of 200 symbols of one market, 2,500 daily
// bars each (windows of the tests' random walk, so every symbol has its own prices); a chart's
// data-source manager (CAdmFuentes) on a chart without series; the explorer's project as a catalog
// user item whose wrapper (the user-code factory's, registered here) is a native calculation doing
// what the explorer's generated code does with one column of an RSI of 14 and no condition: line 1
// the condition (1 at every bar with a value), line 2 the RSI. So what is measured is the
// explorer's own work, not user code's.
//
//   BM_Explorar     one whole scan: CExplorer::Inicializar, then its steps (one symbol each: the
//                   series loaded from its file through the manager, the explorer's item requested
//                   on it and calculated over its bars, the close, the change and the RSI read at its
//                   last bar, the row posted) until it is live; its update blocks are applied by a
//                   window of this thread to the explorer's grid (as the chart window does)
//   BM_BucleLlano   the plain loop: the 200 price files read whole, each close parsed, a running
//                   RSI of 14 (the same seed and smoothing) and the last close, change and RSI kept
//
// Before timing, the scan's rows are checked against the plain loop's figures (two decimals), so
// both do the same work. Wall-clock time, everything on this thread.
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
#include "charts/fabricausuario.h"
#include "explorer/explorer.h"
#include "explorer/explorergrid.h"
#include "grid/actualizacion.h"
#include "symbols/simbolos.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/serie_diaria.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"
#include "utilkit/appdir.h"
#include "utilkit/timetext.h"
#include "yrbcore/calculo.h"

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

// The chart: its data-source manager, catalog and symbols.
class CGraficoExplorado : public orv::test::CGraficoPrueba {
public:
  CAdmFuentesAbstract* GetAdmFuentes() override { return adm; }
  CAdmCatalogo* GetAdmCatalogo() override { return catalogo; }
  std::shared_ptr<CAdmSimbolos> GetAdmSimbolos() override { return simbolos; }
  CAdmFuentes* adm = nullptr;
  CAdmCatalogo* catalogo = nullptr;
  std::shared_ptr<CAdmSimbolos> simbolos;
};

// The explorer's item: line 0 the condition (always met), line 1 the RSI of 14 of the closes,
// seeded with the means of the first n changes and smoothed as Wilder's.
class CRsiExplorer : public CFuenteLineal {
public:
  explicit CRsiExplorer(CFuenteDatos* entrada) : CFuenteLineal("RsiExplorer", -1, entrada, 0) { SetTotalLineas(2); }
  void PreCalcular(long lPrimera, long lUltima, YrbModoEx modo) override { Calcular(lPrimera, lUltima, modo); }
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override {
    const int total = PrepararCalculo(lPrimera, lUltima, modo);
    if (total <= 0) return;
    double anterior = 0, au = 0, ad = 0, su = 0, sd = 0;
    for (long b = 0; b < total; ++b) {
      const double cierre = GetValorProveedor(b, CAMPO_CIERRE);
      const double u = b == 0 ? 0.0 : std::max(cierre - anterior, 0.0);
      const double d = b == 0 ? 0.0 : std::max(anterior - cierre, 0.0);
      if (b < kPeriodo) {
        su += u;
        sd += d;
        au = su / kPeriodo;
        ad = sd / kPeriodo;
      } else {
        au = (au * (kPeriodo - 1) + u) / kPeriodo;
        ad = (ad * (kPeriodo - 1) + d) / kPeriodo;
      }
      SetValor(0, static_cast<int>(b), 1.0);
      SetValor(1, static_cast<int>(b), ad == 0.0 ? 100.0 : 100.0 - 100.0 / (1.0 + au / ad));
      anterior = cierre;
    }
  }
};

// The user-code factory: the explorer's item is the native RSI above.
class CFabricaRsi : public CFabricaUsuario {
public:
  CFuenteDatos* CrearOsciladorVba(const CString&, const CString&, CAdmGraficoAbstract*, CFuenteDatos* entrada) override {
    return new CRsiExplorer(entrada);
  }
  CFuenteDatos* CrearPainbarVba(const CString&, const CString&, CAdmGraficoAbstract*, CFuenteDatos*) override {
    return nullptr;
  }
  CFuenteDatos* CrearSistemaVba(const CString&, CFuenteDatos*, const CString&, int, CEstadistica*,
                                CAdmGraficoAbstract*) override {
    return nullptr;
  }
  int IniciarThread(CFuenteDatos*) override { return 1; }
  CMacroTabla* CrearTablaVba(const CString&, CAdmGraficoAbstract*, CListaTick*) override { return nullptr; }
  int IniciarThread(CMacroTabla*) override { return 0; }
  void SetParametros(CMacroTabla*, const CParametros*) override {}
  void BorrarMacroTabla(CMacroTabla*) override {}
};

// The chart's axis (a chart without series: no position).
class CTablaVacia : public CTableEVAbstract {
public:
  long GetNumPosiciones() override { return 0; }
  long GetFecha(long) override { return 0; }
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
    try {
      catalogo_.Load(CString((orv::ApplicationDataSource() + "Datos/General/Catalogo.dat").c_str()));
    } catch (CArchiveException* e) {
      orv::ExceptionPtr liberar(e);
      error_ = "no se pudo leer el catálogo";
      return;
    }
    // The explorer's project in the catalog: a user indicator on one source.
    tagITEMCATALOGO item{};
    item.Id = 10000;
    orv::SetTextField(item.Codigo, "RSIBENCH");
    orv::SetTextField(item.Nombre, "RsiBench.vba");
    orv::SetTextField(item.Vendor, "Usuario");
    item.Tipo = ITEM_TIPO_INDICADOR;
    item.Owner = 1;
    item.NumeroParametros = 1;
    item.ParamEntrada = 1;
    tagPARAMETRO fuente;
    fuente.DesFormal = PARAM_DES_ENTRADA;
    fuente.Tipo = PARAM_TIPO_DATAIDENTIFIER;
    fuente.SetNombre("Fuente Base");
    if (catalogo_.Add(item, &fuente) != 1) {
      error_ = "el proyecto del explorer no entró en el catálogo";
      return;
    }
    SetFabricaUsuario(&fabrica_);
    adm_ = std::make_unique<CAdmFuentes>(simbolos_, &catalogo_, &grafico_);
    adm_->Abrir();
    grafico_.adm = adm_.get();
    grafico_.catalogo = &catalogo_;
    grafico_.simbolos = simbolos_;
    estado_.proyecto = "RSIBENCH";
    estado_.definicion.mercado = kMercado;
    estado_.definicion.columnas.push_back({"Rsi", "RSI", "14", 1});
    if (!ventana_.CreateEx(0, nullptr, "bloques", WS_POPUP, 0, 0, 10, 10, nullptr, 0)) error_ = "sin ventana";
  }
  ~Escena() {
    ventana_.DestroyWindow();
    if (adm_) adm_->Cerrar();
    adm_.reset();
    SetFabricaUsuario(nullptr);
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
    explorer.reset();  // the earlier scan's entries go first
    explorer = std::make_unique<CExplorer>(&tabla_, nullptr, &grafico_);
    explorer->SetVentanaDestino(ventana_.GetSafeHwnd());
    ventana_.grid = explorer->GetGrid();
    ventana_.bloques = 0;
    explorer->TomarEstado(estado_);
    if (!explorer->Inicializar()) return "el explorer no empezó";
    // Its steps, as its timer runs them, the blocks applied between them.
    while (!explorer->EnVivo()) {
      explorer->Paso();
      orv::PumpPendingMessages();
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
      // As the grid writes numbers: the program's Spanish form.
      const CString esperado = CString(Codigo(i).c_str()) + "|" + PonPuntos(f.ultimo, 2) + "|" +
                               PonPuntos(f.variacion, 2) + "|" + PonPuntos(f.rsi, 2);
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
  CTablaVacia tabla_;
  CFabricaRsi fabrica_;
  tagESTADO_EXPLORER estado_;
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
