// The code editor's pane with a module of 10,000 lines, off screen.
//
//   AbrirModulo          Cargar of the module into its pane: the text handed to the editor and
//                        every line coloured (what opening the module costs before it shows)
//   Tecla                one key typed in the middle of the module as the user types it (WM_CHAR
//                        to the pane: the editor inserts it, the line is coloured again and written
//                        into the module's CodeModule); a Backspace every second key keeps the
//                        text the same
//   TeclaIntro           Enter typed there (a line split in two, the new one indented as the old)
//                        and Backspace joining them again, every second key
//   ColorearLineas       the colouring's own work alone: ColorearLinea over the 10,000 lines
//   BucleLectura         the floor: a plain loop that reads the module's text once, byte by byte,
//                        counting line ends, quotes and digits (what any work on the text costs
//                        at least)
//   BucleLinea           the floor of a keystroke: the same plain loop over one line
#include <benchmark/benchmark.h>

#include "ui/core/qtapp.h"
#include "ui/core/winuser.h"
#include "vba/vbe.h"
#include "vbaeditor/coloreado.h"
#include "vbaeditor/panelcodigo.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLineas = 10000;

// A module as users write them: procedures with declarations, comments, strings, numbers, blocks.
const std::vector<std::string>& Modulo() {
  static const std::vector<std::string> lineas = [] {
    const char* const bloque[] = {
        "' Media ponderada de los ultimos N cierres",
        "Public Sub Calcular%d(ByVal Bar As Long)",
        "\tDim i As Long, suma As Double, peso As Double",
        "\tsuma = 0: peso = 0",
        "\tFor i = 0 To Periodo - 1",
        "\t\tsuma = suma + .Close(i) * (Periodo - i) ' peso lineal",
        "\t\tpeso = peso + (Periodo - i)",
        "\tNext i",
        "\tIf peso > 0.5 Then",
        "\t\t.SetIndicatorValue suma / peso, 1",
        "\tElse",
        "\t\tDebug.Print \"Sin datos en la barra \"; Bar; &H1F",
        "\tEnd If",
        "End Sub",
        "",
    };
    std::vector<std::string> out;
    out.reserve(kLineas);
    for (int n = 0; static_cast<int>(out.size()) < kLineas; ++n) {
      for (const char* l : bloque) {
        if (static_cast<int>(out.size()) == kLineas) break;
        std::string s = l;
        if (const auto p = s.find("%d"); p != std::string::npos) s.replace(p, 2, std::to_string(n));
        out.push_back(std::move(s));
      }
    }
    return out;
  }();
  return lineas;
}

struct Escena {
  orv::vba::Vbe vbe;
  orv::vba::VBComponent* modulo = nullptr;
  CWnd marco;
  orv::vbaeditor::CPanelCodigo panel;

  Escena() {
    orv::EnsureQtApp();
    orv::vba::VBProject& p = vbe.VBProjects().Add();
    p.SetName("Bench");
    modulo = &p.VBComponents().Add(orv::vba::ComponentType::StdModule);
    modulo->CodeModule().SetLines(Modulo());
    marco.CreateEx(0, nullptr, "Bench", WS_OVERLAPPEDWINDOW, 0, 0, 900, 700, nullptr, 0);
    panel.Create(WS_VISIBLE, CRect(0, 0, 880, 660), &marco, 100);
  }
  ~Escena() {
    panel.DestroyWindow();
    marco.DestroyWindow();
  }
};

Escena& LaEscena() {
  static Escena* escena = new Escena;  // lives to the end of the run, with the Qt application
  return *escena;
}

void AbrirModulo(benchmark::State& state) {
  Escena& e = LaEscena();
  for (auto _ : state) {
    e.panel.Cargar(*e.modulo);
    benchmark::DoNotOptimize(e.panel.GetNumeroLineas());
  }
  state.counters["lineas"] = kLineas;
}
BENCHMARK(AbrirModulo)->Unit(benchmark::kMillisecond);

void Tecla(benchmark::State& state) {
  Escena& e = LaEscena();
  e.modulo->CodeModule().SetLines(Modulo());  // as a run before this one may have left it
  e.panel.Cargar(*e.modulo);
  e.panel.Seleccionar(kLineas / 2, 8, kLineas / 2, 8);
  bool borrar = false;
  for (auto _ : state) {
    if (borrar)
      e.panel.SendMessage(WM_KEYDOWN, VK_BACK, 0);
    else
      e.panel.SendMessage(WM_CHAR, 'x', 0);
    borrar = !borrar;
  }
  if (e.modulo->CodeModule().CountOfLines() != kLineas) state.SkipWithError("the module changed its line count");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Tecla)->Unit(benchmark::kMicrosecond);

void TeclaIntro(benchmark::State& state) {
  Escena& e = LaEscena();
  e.modulo->CodeModule().SetLines(Modulo());  // as a run before this one may have left it
  e.panel.Cargar(*e.modulo);
  // A line without indentation ("Public Sub ..."), so that Backspace joins the two lines again.
  constexpr int kLinea = kLineas / 2 - 3;
  if (e.modulo->CodeModule().AllLines()[kLinea - 1].rfind("Public Sub", 0) != 0) state.SkipWithError("not a Sub line");
  e.panel.Seleccionar(kLinea, 8, kLinea, 8);
  bool borrar = false;
  for (auto _ : state) {
    e.panel.SendMessage(WM_KEYDOWN, borrar ? VK_BACK : VK_RETURN, 0);
    borrar = !borrar;
  }
  if (e.modulo->CodeModule().CountOfLines() != kLineas + (borrar ? 1 : 0))
    state.SkipWithError("the module did not follow the pane");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TeclaIntro)->Unit(benchmark::kMicrosecond);

void ColorearLineas(benchmark::State& state) {
  std::vector<QString> lineas;
  for (const std::string& l : Modulo()) lineas.push_back(QString::fromStdString(l));
  std::vector<orv::vbaeditor::TramoColor> tramos;
  for (auto _ : state) {
    int estado = 0;
    std::size_t total = 0;
    for (const QString& l : lineas) {
      tramos.clear();
      estado = orv::vbaeditor::ColorearLinea(l, estado, tramos);
      total += tramos.size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(ColorearLineas)->Unit(benchmark::kMillisecond);

std::size_t Leer(const char* p, std::size_t n) {
  std::size_t cuenta = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = p[i];
    cuenta += (c == '\n') + (c == '"') * 2 + (c >= '0' && c <= '9') * 3;
  }
  return cuenta;
}

void BucleLectura(benchmark::State& state) {
  std::string texto;
  for (const std::string& l : Modulo()) texto.append(l).append("\n");
  for (auto _ : state) benchmark::DoNotOptimize(Leer(texto.data(), texto.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * texto.size()));
}
BENCHMARK(BucleLectura)->Unit(benchmark::kMillisecond);

void BucleLinea(benchmark::State& state) {
  const std::string& linea = Modulo()[kLineas / 2];
  for (auto _ : state) benchmark::DoNotOptimize(Leer(linea.data(), linea.size()));
}
BENCHMARK(BucleLinea)->Unit(benchmark::kMicrosecond);

}  // namespace
