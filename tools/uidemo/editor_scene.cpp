// The code editor scene of uidemo: the editor's window over a model with a user indicator
// project, its designer's code shown with a compile error marked, and lines in the Immediate pane
// as a running worker prints them.
#include "scenes.h"

#include "ui/core/msgloop.h"
#include "ui/core/winapp.h"
#include "vba/vbe.h"
#include "vbaeditor/panelcodigo.h"
#include "vbaeditor/ventana.h"

#include <cstdio>
#include <string>
#include <vector>

namespace uidemo {
namespace {

// Builds two projects in an object model, opens an editor window over them, and either saves a
// picture of that window or hands it to the application's message loop. The model is filled before
// the window is made, and the window is shown before code, output and an error mark are put in it.
// The lines below are the source of the first project's designer; the mark and the sample output
// in RunEditorScene refer to them by position and text, so an edit here may need one there.
const std::vector<std::string> kIndicador = {
    "'¡¡ Parameters",
    "Public Periodo As Long '14",
    "'Parameters !!",
    "Option Explicit",
    "Public APP As OscUserApp",
    "Implements Indicator",
    "Dim Suma As Double",
    "Public Sub Indicator_OnInitCalculate()",
    "With App",
    "\t.StartBar = Periodo",
    "\tSuma = 0",
    "End With",
    "End Sub",
    "Public Sub Indicator_OnCalculateBar(ByVal Bar As Long)",
    "With App",
    "\tSuma = Suma + .Close(0)",
    "\tIf Bar > Periodo Then",
    "\t\tSuma = Suma - .Close(Periodo)",
    "\t\t.SetIndicatorValue Suma / Periodo, 1",
    "\tElse",
    "\t\tDebug.Print \"Barra \"; Bar; \" sin media\" ' aun no hay datos",
    "\tEnd If",
    "End With",
    "End Sub",
    "Public Sub Indicator_OnSetParameters(ParamArray ParamList() As Variant)",
    "'¡¡ Parameters initialization",
    "Periodo = ParamList(1)",
    "'Parameters initialization !!",
    "End Sub",
    "Public Sub Indicator_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)",
    "\tDim i As Long",
    "\ti = APP.StartBar",
    "\tif StartBar > i then",
    "\t\ti=StartBar",
    "\tend if",
    "\tWhile Not APP.ShouldTerminate And i <= FinalBar",
    "\t\tAPP.CurrentBar = i",
    "\t\tIndicator_OnCalculateBar i",
    "\t\ti = i + 1",
    "\tWend",
    "End Sub",
};

}  // namespace

int RunEditorScene(const char* screenshot, CWinApp& app) {
  orv::vba::Vbe vbe;
  // The number is the key that AddMTDesigner uses below, so both kinds are registered before any
  // project asks for one.
  vbe.RegisterDesigner(2, {"thisIndicator", "OscUserLib"});
  vbe.RegisterDesigner(1, {"thisSystem", "SysUserLib"});
  orv::vba::VBProject& p = vbe.VBProjects().Add();
  p.SetName("MiMedia");
  orv::vba::VBComponent& d = p.VBComponents().AddMTDesigner(2);
  d.CodeModule().SetLines(kIndicador);
  orv::vba::VBComponent& c = p.VBComponents().Add(orv::vba::ComponentType::ClassModule);
  c.SetName("UserConstants");
  c.CodeModule().SetLines({"Option Explicit", "Option Base 1", "", "Enum IndicatorConstants",
                           "\tMIMEDIA = 101000'\tMiMedia.vba", "End Enum", ""});
  p.VBComponents().Add(orv::vba::ComponentType::StdModule).CodeModule().SetLines({"Option Explicit"});
  orv::vba::VBProject& s = vbe.VBProjects().Add();
  s.SetName("MiSistema");
  s.VBComponents().AddMTDesigner(1);

  auto* ventana = new orv::vbaeditor::CVentanaEditor(vbe);  // deletes itself with its window
  if (!ventana->Crear()) {
    std::fprintf(stderr, "uidemo: no se pudo crear el editor\n");
    return 1;
  }
  ventana->MoveWindow(40, 40, 980, 640);
  ventana->ShowWindow(SW_SHOW);
  ventana->MostrarCodigo(p, d);
  // Matches the Debug.Print above: a positive number prints with a space on each side, so "Barra
  // ", 1 and " sin media" give two spaces around the 1.
  ventana->AnadirInmediato(std::vector<std::string>{"Barra  1  sin media", "Barra  2  sin media",
                                                    "Operaciones: 12", "Beneficio neto: 1523.5"});
  ventana->MarcarErrorCompilacion("MiMedia", "thisIndicator", 18, "Variable no definida");
  orv::PumpPendingMessages();
  if (screenshot != nullptr) {
    const bool ok = SavePictures({ventana->m_hWnd}, screenshot);
    ventana->DestroyWindow();
    if (!ok) {
      std::fprintf(stderr, "uidemo: no se pudo escribir %s\n", screenshot);
      return 1;
    }
    std::printf("%s\n", screenshot);
    return 0;
  }
  app.m_pMainWnd = ventana;
  // Posting the quit message is what ends app.Run below.
  ventana->SetAlOcultar([] { PostQuitMessage(0); });
  const int codigo = app.Run();
  app.m_pMainWnd = nullptr;
  return codigo;
}

}  // namespace uidemo
