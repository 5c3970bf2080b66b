// What the benchmarks of chart windows share: an application with a main frame and the chart
// template (101) over a scratch folder, the symbols of their price files, and the count of the
// storage layer's whole-file writes.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "base/fields.h"
#include "base/strtable.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "charts/registrocharts.h"
#include "storage/storage.h"
#include "symbols/simbolos.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"
#include "ui/docview/mdi.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"

namespace bench {

// Stops the benchmark program with the reason when `ok` does not hold.
inline void Comprobar(bool ok, const std::string& que) {
  if (!ok) throw std::runtime_error(que);
}

// A stock of the benchmarks' symbol table: market "0001", vendor "Orvantis", two decimals.
inline tagSIMBOLO SimboloBanco(const std::string& codigo) {
  tagSIMBOLO simbolo{};
  orv::SetTextField(simbolo.Codigo, codigo.c_str());
  orv::SetTextField(simbolo.Mercado, "0001");
  orv::SetTextField(simbolo.DataVendor, "Orvantis");
  orv::SetTextField(simbolo.Nombre, codigo.c_str());
  simbolo.Tipo = 'V';
  simbolo.Decimales = 2;
  return simbolo;
}

// Writes a price file whole.
inline void EscribirArchivo(const std::string& ruta, const std::string& bytes) {
  std::FILE* f = std::fopen(ruta.c_str(), "wb");
  Comprobar(f != nullptr, "cannot write " + ruta);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The application, made in a scratch folder of its own (the data and configuration folders point
// there): the Qt application off screen, the chart objects registered, a scripted driver for the
// boxes and dialogs, the chart template and a main frame loaded from menu `idMarco` (a resource of
// `biblioteca`). The folder is the caller's to remove.
struct AplicacionGraficos {
  std::filesystem::path carpeta;
  std::unique_ptr<CWinApp> app;
  orv::ScriptedUiDriver ui;
  std::unique_ptr<orv::ScopedModalDriver> usarUi;
  CMultiDocTemplate* plantilla = nullptr;

  AplicacionGraficos(const std::string& nombre, const char* biblioteca, UINT idMarco) {
    carpeta = std::filesystem::temp_directory_path() / ("orv_" + nombre + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(carpeta);
    ::setenv("XDG_DATA_HOME", (carpeta / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (carpeta / "config").c_str(), 1);
    Comprobar(orv::EnsureQtApp(), "no Qt application");
    orv::RegistrarObjetos_charts();
    orv::RegisterStringTable(biblioteca, {
        {101, "\nGraficador\nPlataforma gráfica\nArchivos gráficos (*.cgd)\n.cgd\nOrvantis.DocumentoGrafico\n"
              "Documento gráfico de Orvantis"},
        {idMarco, "Banco"},
    });
    using Item = orv::MenuItemTemplate;
    orv::Resources(biblioteca).AddMenu(idMarco, {{Item::Popup("&Archivo", {Item::Item(ID_FILE_OPEN, "&Abrir...")})}});
    usarUi = std::make_unique<orv::ScopedModalDriver>(ui);
  }

  // The application object, its chart template and its main frame (once the chart sheets' host
  // and the workspace of the chart documents are set).
  void Crear(UINT idMarco) {
    app = std::make_unique<CWinApp>("Banco");
    plantilla = new CMultiDocTemplate(101, RUNTIME_CLASS(CMultiGraphDoc), RUNTIME_CLASS(CMultiGraphChildFrm),
                                      RUNTIME_CLASS(CMultiGraphView));
    app->AddDocTemplate(plantilla);
    auto* principal = new CMDIFrameWnd;
    Comprobar(principal->LoadFrame(idMarco), "main frame");
    app->m_pMainWnd = principal;
    principal->ShowWindow(SW_SHOW);
  }
};

// The benchmark program's application of kind B (an AplicacionGraficos), made on first use and
// never destroyed (the window layer may be gone when statics are); only its folder is removed at
// exit.
template <class B>
B& Unico() {
  static B* banco = [] {
    auto* b = new B;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Unico<B>().carpeta, ec);
    });
    return b;
  }();
  return *banco;
}

// The whole-file writes of the storage layer (each a new file beside the target, flushed and
// renamed over it), counted through its commit hook while the object lives and reported as the
// counter "escrituras", per iteration.
inline std::atomic<long> g_nEscrituras{0};

struct ContarEscrituras {
  explicit ContarEscrituras(benchmark::State& s) : state(s) {
    g_nEscrituras = 0;
    orv::SetStorageCommitHook([](const char*, const char*) {
      ++g_nEscrituras;
      return true;
    });
  }
  ~ContarEscrituras() {
    orv::SetStorageCommitHook(nullptr);
    state.counters["escrituras"] =
        benchmark::Counter(static_cast<double>(g_nEscrituras.load()), benchmark::Counter::kAvgIterations);
  }
  benchmark::State& state;
};

}  // namespace bench
