// Workspaces through the program's workspace manager (CWksManager) and its chart windows: a
// workspace of 20 charts, each of two sheets whose first shows the daily series of its own symbol
// (750 bars read from the symbol's price file) and one built-in indicator (the RSI), all saved
// inside the workspace file.
//
//   AbrirWorkspace    opening the workspace: the command list read, the 20 chart windows made and
//                     placed, each chart read from its storage of "Graphics" with its series and
//                     indicator calculated (closing them afterwards is not timed)
//   GuardarWorkspace  saving it after every chart changed: the 20 charts written into "Graphics",
//                     the command list written and committed, the file written whole once (the
//                     counter "escrituras" counts the storage layer's commits of the file per save)
//   RecorridoZ        the Z-order walk of the command list's writing over 200 windows of which 20
//                     are registered, each registered one at the bottom of a group of ten
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aplicacion_graficos.h"
#include "base/variant.h"
#include "catalogs/admcatalogo.h"
#include "chartengine/admgrafico.h"
#include "charts/admfuentes.h"
#include "charts/tests/anfitrionbanco.h"
#include "charts/wksmanager.h"
#include "grafico_bench.h"
#include "ui/core/msgloop.h"
#include "utilkit/appdir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGraficos = 20;
constexpr int kBarras = 750;
constexpr int kVentanasZ = 200;
constexpr int kGrupoZ = 10;  // one registered window in each group of ten
constexpr UINT kMarcoPrincipal = 7302;
constexpr int kIdRsi = 1000;

using bench::Comprobar;
using bench::ContarEscrituras;

std::string Codigo(int i) {
  char c[16];
  std::snprintf(c, sizeof c, "01%04dWKS", i + 1);
  return c;
}

// The application around the workspace, made once: a main frame with the chart template, the
// symbols with their price files, the catalog, and the workspace manager with the chart documents'
// link to it. The questions of the manager are answered No (none is expected).
struct Banco : bench::AplicacionGraficos {
  CAdmCatalogo catalogo;
  CAnfitrionBanco anfitrion;
  CWksManager wks;
  CWorkspaceGraficosWks wksGraficos{wks};
  std::string ruta;  // the workspace file

  Banco() : AplicacionGraficos("workspace_bench", "charts_workspace_bench", kMarcoPrincipal) {
    Comprobar(catalogo.Load((orv::ApplicationDataSource() + "Datos/General/Catalogo.dat").c_str()), "the catalog");
    Simbolos();
    Aplicacion();
    wks.SetDirectorio(std::string(GetAppDirectory().View()) + "Documentos/Workspace/");
    wks.SetExtension("fgw");
    ruta = std::string(wks.GetDirectorio().View()) + "Banco.fgw";
    ui.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
    // The untitled workspace closes first: its question is answered No.
    Comprobar(wks.Nuevo(ruta.c_str()) == CWksManager::WKS_HECHO, "a new workspace");
    ui.Clear();
    for (int i = 0; i < kGraficos; ++i) GraficoNuevo(i);
    Comprobar(wks.GetNumVentanas() == kGraficos, "the charts registered");
    Comprobar(wks.Guardar(FALSE) == CWksManager::WKS_HECHO, "the first save");
    Comprobar(ui.Count() == 0, "a box while saving: " + ui.LastText());
  }

  void Simbolos() {
    const std::string datos = std::string(GetAppDirectory().View()) + "Livaro/Datos/01/0001/";
    fs::create_directories(datos);
    const std::vector<tagBARRA> barras = bench::BarrasDiarias(kBarras);
    for (int s = 0; s < kGraficos; ++s) {
      anfitrion.simbolos->Add(bench::SimboloBanco(Codigo(s)));
      std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
      for (const tagBARRA& b : barras) {
        CString linea;
        linea.Format("%ld,,%.4f,%.4f,%.4f,%.4f,%.0f,0\n", b.Fecha, b.Apertura, b.Maximo, b.Minimo, b.Cierre, b.Volumen);
        fd += linea.View();
      }
      bench::EscribirArchivo(datos + Codigo(s) + ".fd", fd);
    }
  }

  void Aplicacion() {
    anfitrion.catalogo = &catalogo;
    CMultiGraphView::SetAnfitrion(&anfitrion);
    CMultiGraphDoc::SetWorkspace(&wksGraficos);
    Crear(kMarcoPrincipal);
  }

  // A new chart of two sheets, the first with the daily series of symbol s and its RSI.
  void GraficoNuevo(int s) {
    auto* doc = dynamic_cast<CMultiGraphDoc*>(plantilla->OpenDocumentFile(nullptr));
    orv::PumpPendingMessages();
    Comprobar(doc != nullptr, "a new chart");
    CMultiGraphChildFrm* marco = doc->GetMarco();
    while (marco->GetNumHojas() < 2) marco->AgregarHoja();
    CAdministradorGrafico* motor = marco->GetHoja(0)->GetMotor()->GetAdministrador();
    Comprobar(motor != nullptr, "the sheet's engine");
    CAdmFuentesAbstract* fuentes = motor->GetAdmFuentes();
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = orv::BstrFromUtf8(Codigo(s).c_str());
    const int serie = fuentes->SolicitarFuenteClave(v, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                                    SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
    Comprobar(serie >= 0 && fuentes->GetFuente(serie)->GetTotalDatos(0) == kBarras, "the daily series");
    motor->InsertarSerie(fuentes->GetFuente(serie));
    const int rsi = fuentes->SolicitarIndicador(kIdRsi, serie, serie, nullptr);
    Comprobar(rsi >= 0, "the indicator");
    fuentes->CalcularFuente(rsi, 0, kBarras - 1, YRB_MODO_TOTAL);
    Comprobar(motor->InsertarIndicador(fuentes->GetFuente(rsi)) != nullptr, "the indicator on the sheet");
  }

  // Every chart open, as the workspace left them.
  std::vector<CMultiGraphDoc*> Graficos() {
    std::vector<CMultiGraphDoc*> docs;
    for (POSITION p = plantilla->GetFirstDocPosition(); p;)
      if (auto* d = dynamic_cast<CMultiGraphDoc*>(plantilla->GetNextDoc(p))) docs.push_back(d);
    return docs;
  }

  // Closes the workspace's windows without saving; the manager keeps the workspace's path.
  void CerrarVentanas() {
    wks.CerrarVentanas();
    orv::PumpPendingMessages();
    Comprobar(Graficos().empty() && wks.GetNumVentanas() == 0, "the charts closed");
  }
};

Banco& GetBanco() { return bench::Unico<Banco>(); }

void AbrirWorkspace(benchmark::State& state) {
  Banco& b = GetBanco();
  for (auto _ : state) {
    state.PauseTiming();
    b.CerrarVentanas();
    b.wks.SetRuta(b.ruta.c_str());
    state.ResumeTiming();
    const int r = b.wks.Abrir();
    state.PauseTiming();
    if (r != CWksManager::WKS_HECHO || static_cast<int>(b.Graficos().size()) != kGraficos)
      state.SkipWithError("the workspace did not open whole");
    state.ResumeTiming();
  }
  state.counters["graficos"] = kGraficos;
  // What was opened is whole: each chart's first sheet shows its series and the indicator.
  for (CMultiGraphDoc* d : b.Graficos()) {
    CAdministradorGrafico* motor = d->GetMarco()->GetHoja(0)->GetMotor()->GetAdministrador();
    CFuenteDatos* serie = motor ? motor->GetSerie(0) : nullptr;
    if (!serie || serie->GetTotalDatos(0) != kBarras || motor->GetAdmFuentes()->GetFuente(1) == nullptr)
      state.SkipWithError("a chart opened without its series or its indicator");
  }
}
BENCHMARK(AbrirWorkspace)->Unit(benchmark::kMillisecond);

void GuardarWorkspace(benchmark::State& state) {
  Banco& b = GetBanco();
  if (static_cast<int>(b.Graficos().size()) != kGraficos) {
    b.wks.SetRuta(b.ruta.c_str());
    Comprobar(b.wks.Abrir() == CWksManager::WKS_HECHO, "the workspace opened");
  }
  const std::vector<CMultiGraphDoc*> docs = b.Graficos();
  ContarEscrituras contar(state);
  for (auto _ : state) {
    state.PauseTiming();
    for (CMultiGraphDoc* d : docs) d->SetModifiedFlag(TRUE);
    state.ResumeTiming();
    if (b.wks.Guardar(FALSE) != CWksManager::WKS_HECHO) state.SkipWithError("the save failed");
  }
}
BENCHMARK(GuardarWorkspace)->Unit(benchmark::kMillisecond);

// Its own manager and windows: 200 pop-up windows, the bottom one of every ten registered.
void RecorridoZ(benchmark::State& state) {
  Comprobar(orv::EnsureQtApp(), "no Qt application");
  CWksManager wks;
  std::vector<std::unique_ptr<CWnd>> ventanas;
  for (int i = 0; i < kVentanasZ; ++i) {
    auto v = std::make_unique<CWnd>();
    Comprobar(v->CreateEx(0, nullptr, "Z", WS_POPUP | WS_VISIBLE, CRect(i, i, i + 40, i + 40), nullptr, 0), "a window");
    ventanas.push_back(std::move(v));
  }
  // Each new window goes on top: the first of each group of ten is its bottom one.
  for (int i = 0; i < kVentanasZ; i += kGrupoZ) Comprobar(wks.Registrar(ventanas[i].get()) == 1, "registered");
  for (auto _ : state) {
    const std::vector<CWnd*> lista = wks.ListarVentanasZ();
    if (static_cast<int>(lista.size()) != kVentanasZ / kGrupoZ) state.SkipWithError("the walk missed a window");
    benchmark::DoNotOptimize(lista.data());
  }
  state.counters["ventanas"] = kVentanasZ;
  for (auto& v : ventanas) v->DestroyWindow();
}
BENCHMARK(RecorridoZ)->Unit(benchmark::kMicrosecond);

}  // namespace
