// Chart documents on disk, through the program's own chart window (document, frame, sheets) and the
// program's engine of each sheet (CAdministradorGrafico with its data-source manager): a chart of 10
// sheets, each showing the daily series of its own symbol, 2,000 bars read from the symbol's price
// file. Each case stands beside a plain one that moves the same bytes through the storage layer.
//
//   Guardar             Ctrl+S of the chart file: the whole "MGDFile" archive of the 10 sheets
//   GuardarBase         the same "Version" and "MGDFile" bytes written into a new compound file
//                       (made on its commit, as a chart saved to a new file is)
//   Abrir               opening the chart file: frame, 10 sheets, their engines with the price
//                       files read and the windows made (the close after it is not timed)
//   AbrirBase           the same file opened and its "MGDFile" stream read whole
//   GuardarEnWorkspace  Ctrl+S of one chart inside a workspace file holding 50 such charts: the
//                       workspace file opened, the chart's storage written and the file committed
//   GuardarEnWorkspaceBase  the same: the file opened, the chart's "MGDFile" rewritten, committed
//   Longitud            LongitudDatosGrafico of one chart of that workspace file, the file open
//   LongitudBase        the length of the "MGDFile" stream of that chart's storage held open (one
//                       stream open and one stat: the chart's storage open is what Longitud adds)
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "aplicacion_graficos.h"
#include "base/archive.h"
#include "base/fields.h"
#include "base/file.h"
#include "base/msgbox.h"
#include "base/strtable.h"
#include "base/variant.h"
#include "catalogs/admcatalogo.h"
#include "chartengine/admgrafico.h"
#include "charts/admfuentes.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "charts/registrocharts.h"
#include "charts/tests/anfitrionbanco.h"
#include "storage/storage.h"
#include "symbols/simbolos.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"
#include "ui/docview/mdi.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"
#include "utilkit/appdir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHojas = 10;
constexpr int kBarras = 2000;
constexpr int kGraficosWorkspace = 50;
constexpr UINT kMarcoPrincipal = 7301;
constexpr DWORD kExclusivo = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

void Comprobar(bool ok, const char* que) {
  if (!ok) throw std::runtime_error(std::string("charts_documento_bench: ") + que);
}

// The workspace file as the workspace manager keeps it for a chart: opened on demand, its
// "Graphics" storage handed over, committed when closed.
class WorkspaceBanco : public CWorkspaceGraficos {
public:
  std::string ruta;
  IStorage* raiz = nullptr;
  IStorage* graficos = nullptr;

  ~WorkspaceBanco() override { Cerrar(); }
  int GetOperacion() override { return 0; }
  BOOL IsStorageAbierto() override { return raiz != nullptr; }
  BOOL AbrirStorage(BOOL, BOOL) override {
    HRESULT hr = StgOpenStorage(ruta.c_str(), nullptr, kExclusivo, nullptr, 0, &raiz);
    if (hr == STG_E_FILENOTFOUND) hr = StgCreateDocfile(ruta.c_str(), kExclusivo, 0, &raiz);
    if (FAILED(hr)) return FALSE;
    hr = raiz->OpenStorage("Graphics", nullptr, kExclusivo, nullptr, 0, &graficos);
    if (hr == STG_E_FILENOTFOUND) hr = raiz->CreateStorage("Graphics", kExclusivo, 0, 0, &graficos);
    return SUCCEEDED(hr);
  }
  void CerrarStorage(BOOL) override { Cerrar(); }
  void Cerrar() {
    if (graficos) graficos->Release();
    if (raiz) {
      raiz->Commit(STGC_DEFAULT);
      raiz->Release();
    }
    graficos = raiz = nullptr;
  }
  IStorage* GetStorageGraficos() override { return graficos; }
  CString GetNombre() override { return "Default"; }
  int Registrar(CWnd*) override { return 1; }
  int DesRegistrar(CWnd*) override { return 1; }
  CWksManagerAbstract* GetManager() override { return nullptr; }
};

std::string Codigo(int i) {
  char c[16];
  std::snprintf(c, sizeof c, "01%04dBAN", i + 1);
  return c;
}

std::string LeerStream(IStorage* stg, const char* nombre) {
  IStream* s = nullptr;
  std::string bytes;
  if (SUCCEEDED(stg->OpenStream(nombre, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) {
    char buf[4096];
    ULONG n = 0;
    while (SUCCEEDED(s->Read(buf, sizeof buf, &n)) && n > 0) bytes.append(buf, n);
    s->Release();
  }
  return bytes;
}

void EscribirStream(IStorage* stg, const char* nombre, const std::string& bytes) {
  IStream* s = nullptr;
  Comprobar(SUCCEEDED(stg->CreateStream(nombre, STGM_CREATE | kExclusivo, 0, 0, &s)), "CreateStream");
  ULONG n = 0;
  s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n);
  s->Release();
}

// The program's surroundings of a chart window, made once: an application with its main frame and
// the chart template, the symbols with their price files, the chart file and the workspace file.
struct Banco : bench::AplicacionGraficos {
  CAdmCatalogo catalogo;
  CAnfitrionBanco anfitrion;
  WorkspaceBanco wks;
  std::string archivo;           // the chart file
  std::string version, mgdfile;  // its streams' bytes
  std::string respuesta;         // the path the Save As prompt answers

  Banco() : AplicacionGraficos("documento_bench", "charts_documento_bench", kMarcoPrincipal) {
    Simbolos();
    Aplicacion();
    archivo = (carpeta / "grafico.cgd").string();
    wks.ruta = (carpeta / "Banco.fgw").string();
    CMultiGraphDoc* doc = GraficoNuevo();
    respuesta = archivo;
    doc->OnGuardarComo();
    Comprobar(doc->IsStandalone() && !doc->IsModified(), "Save As of the chart");
    doc->OnCloseDocument();
    IStorage* stg = nullptr;
    Comprobar(SUCCEEDED(StgOpenStorage(archivo.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg)),
              "the chart file");
    version = LeerStream(stg, "Version");
    mgdfile = LeerStream(stg, orv::kStreamArchivoGrafico);
    stg->Release();
    // Each sheet's series went into the file with its symbol (what a reopen reads its prices by).
    for (int s = 0; s < kHojas; ++s) Comprobar(mgdfile.find(Codigo(s)) != std::string::npos, "a sheet's series");
    Workspace();
  }

  // kHojas symbols, each with kBarras daily bars in its price file.
  void Simbolos() {
    const std::string datos = std::string(GetAppDirectory().View()) + "Livaro/Datos/01/0001/";
    fs::create_directories(datos);
    for (int s = 0; s < kHojas; ++s) {
      anfitrion.simbolos->Add(bench::SimboloBanco(Codigo(s)));
      std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
      COleDateTime dia(2016, 1, 4, 0, 0, 0);
      for (int i = 0; i < kBarras; ++i, dia += COleDateTimeSpan(1, 0, 0, 0)) {
        char linea[96];
        const int c = 20 + s + (i * 7) % 11 + i / 50;
        std::snprintf(linea, sizeof linea, "%04d%02d%02d,,%d,%d,%d,%d,%d,0\n", dia.GetYear(), dia.GetMonth(),
                      dia.GetDay(), c, c + 2, c - 2, c + (i % 3) - 1, 1000 + i);
        fd += linea;
      }
      bench::EscribirArchivo(datos + Codigo(s) + ".fd", fd);
    }
  }

  void Aplicacion() {
    orv::SetFilePrompter([this](orv::FilePromptRequest& r) {
      r.fileName = respuesta.c_str();
      return true;
    });
    anfitrion.catalogo = &catalogo;
    CMultiGraphView::SetAnfitrion(&anfitrion);
    CMultiGraphDoc::SetWorkspace(&wks);
    Crear(kMarcoPrincipal);
  }

  // The engine state of a sheet showing symbol s: made in an engine of its own and read into the
  // sheet's engine as a chart file would give it.
  void Hoja(CMotorHoja& motor, int s) {
    // Closed as a sheet closes its engine: the manager, then the engine, then the manager's memory.
    auto origen = std::make_unique<CAdministradorGrafico>(nullptr, &catalogo, anfitrion.simbolos, nullptr,
                                                          nullptr, nullptr, nullptr, 0);
    auto fuentes = std::make_unique<CAdmFuentes>(anfitrion.simbolos, &catalogo, origen.get());
    origen->SetAdmFuentes(fuentes.get());
    fuentes->Abrir();
    origen->OnSize(0, 900, 600);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = orv::BstrFromUtf8(Codigo(s).c_str());
    const int i = fuentes->SolicitarFuenteClave(v, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                                SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
    Comprobar(i >= 0 && fuentes->GetFuente(i)->GetTotalDatos(0) == kBarras, "the daily series");
    origen->InsertarSerie(fuentes->GetFuente(i));
    CMemFile f;
    {
      CArchive ar(&f, CArchive::store);
      origen->Serialize(ar);
      ar.Close();
    }
    const CString comando = origen->GetCommand();
    fuentes->Cerrar();
    origen.reset();
    fuentes.reset();
    f.SeekToBegin();
    Comprobar(motor.SetCommand(comando), "the engine's command");
    CArchive ar(&f, CArchive::load);
    motor.Serialize(ar);
  }

  // A new chart of kHojas sheets, each with its own symbol.
  CMultiGraphDoc* GraficoNuevo() {
    auto* doc = dynamic_cast<CMultiGraphDoc*>(plantilla->OpenDocumentFile(nullptr));
    orv::PumpPendingMessages();
    Comprobar(doc != nullptr, "a new chart");
    CMultiGraphChildFrm* marco = doc->GetMarco();
    while (marco->GetNumHojas() < kHojas) marco->AgregarHoja();
    for (int s = 0; s < kHojas; ++s) Hoja(*marco->GetHoja(s)->GetMotor(), s);
    return doc;
  }

  // The workspace file with kGraficosWorkspace copies of the chart: DefaultMG0.cgd, ...
  void Workspace() {
    Comprobar(wks.AbrirStorage(TRUE, FALSE), "the workspace file");
    for (int i = 0; i < kGraficosWorkspace; ++i) {
      IStorage* destino = nullptr;
      Comprobar(SUCCEEDED(wks.graficos->CreateStorage(Nombre(i).c_str(), kExclusivo, 0, 0, &destino)), "chart storage");
      EscribirStream(destino, "Version", version);
      EscribirStream(destino, orv::kStreamArchivoGrafico, mgdfile);
      IStorage* archivos = nullptr;
      Comprobar(SUCCEEDED(destino->CreateStorage(orv::kStorageArchivos, kExclusivo, 0, 0, &archivos)), "Files");
      archivos->Release();
      destino->Commit(STGC_DEFAULT);
      destino->Release();
    }
    wks.CerrarStorage(TRUE);
  }

  static std::string Nombre(int i) { return "DefaultMG" + std::to_string(i) + ".cgd"; }

  CMultiGraphDoc* Abrir(const std::string& ruta) {
    auto* doc = dynamic_cast<CMultiGraphDoc*>(plantilla->OpenDocumentFile(ruta.c_str()));
    orv::PumpPendingMessages();
    return doc;
  }
};

Banco& GetBanco() { return bench::Unico<Banco>(); }

void Tamano(benchmark::State& state, std::size_t bytes) {
  state.counters["bytes"] = static_cast<double>(bytes);
}

using bench::ContarEscrituras;

void Guardar(benchmark::State& state) {
  Banco& b = GetBanco();
  CMultiGraphDoc* doc = b.Abrir(b.archivo);
  Comprobar(doc != nullptr && doc->GetMarco()->GetNumHojas() == kHojas, "the chart reopened");
  {
    ContarEscrituras contar(state);
    for (auto _ : state) {
      doc->SetModifiedFlag(TRUE);
      if (!doc->DoFileSave()) state.SkipWithError("the save failed");
    }
  }
  Tamano(state, b.mgdfile.size());
  doc->OnCloseDocument();
  orv::PumpPendingMessages();
}
BENCHMARK(Guardar)->Unit(benchmark::kMillisecond);

void GuardarBase(benchmark::State& state) {
  Banco& b = GetBanco();
  const std::string ruta = (b.carpeta / "base.cgd").string();
  ContarEscrituras contar(state);
  for (auto _ : state) {
    IStorage* stg = nullptr;
    Comprobar(SUCCEEDED(orv::StgCreateDocfileOnCommit(ruta.c_str(), kExclusivo, &stg)), "base file");
    EscribirStream(stg, "Version", b.version);
    EscribirStream(stg, orv::kStreamArchivoGrafico, b.mgdfile);
    stg->Commit(STGC_DEFAULT);
    stg->Release();
  }
  Tamano(state, b.mgdfile.size());
}
BENCHMARK(GuardarBase)->Unit(benchmark::kMillisecond);

void Abrir(benchmark::State& state) {
  Banco& b = GetBanco();
  for (auto _ : state) {
    CMultiGraphDoc* doc = b.Abrir(b.archivo);
    state.PauseTiming();
    if (doc == nullptr || doc->GetMarco()->GetNumHojas() != kHojas) state.SkipWithError("the chart did not open whole");
    if (doc != nullptr) doc->OnCloseDocument();
    orv::PumpPendingMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(Abrir)->Unit(benchmark::kMillisecond);

void AbrirBase(benchmark::State& state) {
  Banco& b = GetBanco();
  for (auto _ : state) {
    IStorage* stg = nullptr;
    Comprobar(SUCCEEDED(StgOpenStorage(b.archivo.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg)),
              "the chart file");
    benchmark::DoNotOptimize(LeerStream(stg, orv::kStreamArchivoGrafico));
    stg->Release();
  }
}
BENCHMARK(AbrirBase)->Unit(benchmark::kMillisecond);

void GuardarEnWorkspace(benchmark::State& state) {
  Banco& b = GetBanco();
  Comprobar(b.wks.AbrirStorage(FALSE, FALSE), "the workspace file");
  CMultiGraphDoc* doc = b.Abrir(Banco::Nombre(17));
  b.wks.CerrarStorage(TRUE);
  Comprobar(doc != nullptr && !doc->IsStandalone() && doc->GetMarco()->GetNumHojas() == kHojas,
            "the workspace chart");
  {
    ContarEscrituras contar(state);
    for (auto _ : state) {
      doc->SetModifiedFlag(TRUE);
      if (!doc->DoFileSave()) state.SkipWithError("the save failed");
    }
  }
  Tamano(state, static_cast<std::size_t>(fs::file_size(b.wks.ruta)));
  doc->OnCloseDocument();
  orv::PumpPendingMessages();
}
BENCHMARK(GuardarEnWorkspace)->Unit(benchmark::kMillisecond);

void GuardarEnWorkspaceBase(benchmark::State& state) {
  Banco& b = GetBanco();
  ContarEscrituras contar(state);
  for (auto _ : state) {
    Comprobar(b.wks.AbrirStorage(TRUE, FALSE), "the workspace file");
    IStorage* grafico = nullptr;
    Comprobar(SUCCEEDED(b.wks.graficos->OpenStorage(Banco::Nombre(17).c_str(), nullptr, kExclusivo, nullptr, 0, &grafico)),
              "the chart storage");
    EscribirStream(grafico, orv::kStreamArchivoGrafico, b.mgdfile);
    grafico->Commit(STGC_DEFAULT);
    grafico->Release();
    b.wks.CerrarStorage(TRUE);
  }
  Tamano(state, static_cast<std::size_t>(fs::file_size(b.wks.ruta)));
}
BENCHMARK(GuardarEnWorkspaceBase)->Unit(benchmark::kMillisecond);

void Longitud(benchmark::State& state) {
  Banco& b = GetBanco();
  Comprobar(b.wks.AbrirStorage(FALSE, FALSE), "the workspace file");
  for (auto _ : state) {
    const long n = CMultiGraphDoc::LongitudDatosGrafico(b.wks.graficos, Banco::Nombre(33).c_str());
    if (n != static_cast<long>(b.mgdfile.size())) state.SkipWithError("wrong length");
    benchmark::DoNotOptimize(n);
  }
  b.wks.CerrarStorage(TRUE);
}
BENCHMARK(Longitud)->Unit(benchmark::kMicrosecond);

void LongitudBase(benchmark::State& state) {
  Banco& b = GetBanco();
  Comprobar(b.wks.AbrirStorage(FALSE, FALSE), "the workspace file");
  IStorage* grafico = nullptr;
  Comprobar(SUCCEEDED(b.wks.graficos->OpenStorage(Banco::Nombre(33).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                                  nullptr, 0, &grafico)),
            "the chart storage");
  for (auto _ : state) {
    IStream* s = nullptr;
    STATSTG st{};
    if (FAILED(grafico->OpenStream(orv::kStreamArchivoGrafico, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s)) ||
        FAILED(s->Stat(&st, STATFLAG_NONAME)))
      state.SkipWithError("stream");
    if (s) s->Release();
    benchmark::DoNotOptimize(st.cbSize.QuadPart);
  }
  grafico->Release();
  b.wks.CerrarStorage(TRUE);
}
BENCHMARK(LongitudBase)->Unit(benchmark::kMicrosecond);

}  // namespace
