// The editor's window: the tree, the code panes over the model, errors, the Immediate pane, the
// procedure box, find and go to line, the status line, close and the shell's commands.
#include "vbaeditor/ventana.h"

#include "editor_fixture.h"
#include "testsupport/scratch_folder.h"
#include "ui/core/modaldriver.h"
#include "ui/core/userinput.h"
#include "ui/core/winuser.h"
#include "ui/dialogs/dialog.h"
#include "vbaeditor/arbol.h"
#include "vbaeditor/buscar.h"
#include "vbaeditor/inmediato.h"
#include "vbaeditor/panelcodigo.h"
#include "vbaeditor/ventana_procedimientos.h"

#include <functional>
#include <memory>

namespace {

using orv::vbaeditor::CPanelCodigo;
using orv::vbaeditor::CVentanaEditor;

// Each test drives an editor window built over the fixture's vbe, then checks the model, the panes
// and the texts shown. The window starts hidden, so a test that depends on visibility calls
// ShowWindow itself. The model pointers (proyecto, disenador, modulo, constantes) come from
// EditorTest. Once a test removes one of these from the model, it must not use the pointer again.
class VentanaTest : public editortest::EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    ventana = new CVentanaEditor(vbe);  // a frame deletes itself when its window goes
    ASSERT_TRUE(ventana->Crear());
    // The flag is shared, so it can still be read after the frame has deleted itself. The ventana
    // pointer alone could not tell that.
    vivo = ventana->m_alive;
  }
  void TearDown() override {
    // Destroying the window is enough, since the frame deletes itself; a delete here would free it
    // twice. It goes before the base TearDown because the window works over the fixture's model.
    if (*vivo) ventana->DestroyWindow();
    EditorTest::TearDown();
  }
  CString Texto(int id) const {
    CString s;
    ventana->GetDlgItemText(id, s);
    return s;
  }

  CVentanaEditor* ventana = nullptr;
  std::shared_ptr<bool> vivo;
  // It answers modal boxes only while a ScopedModalDriver made from it is in scope, so tests that
  // open a dialog create one first.
  orv::ScriptedUiDriver driver;
};

TEST_F(VentanaTest, StartsHiddenAndTheCloseBoxOnlyHidesIt) {
  EXPECT_FALSE(ventana->IsWindowVisible());
  int ocultado = 0;
  ventana->SetAlOcultar([&] { ++ocultado; });
  ventana->ShowWindow(SW_SHOW);
  vbe.SetVisible(true);
  // SC_CLOSE is the system command behind the close box. By default it ends in WM_CLOSE and the
  // window's destruction, so the checks below cover both halves: the window still exists, and it
  // is hidden.
  ventana->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  orv::PumpPendingMessages();
  // An ASSERT, because the lines after it use ventana, which would dangle if the frame had gone.
  ASSERT_TRUE(*vivo);
  EXPECT_TRUE(::IsWindow(ventana->GetSafeHwnd()));
  EXPECT_FALSE(ventana->IsWindowVisible());
  EXPECT_FALSE(vbe.Visible());
  EXPECT_EQ(ocultado, 1);
}

TEST_F(VentanaTest, TheTreeShowsProjectsWithTheirDesignerClassAndStandardModules) {
  orv::vba::VBProject& otro = vbe.VBProjects().Add();
  otro.SetName("MiSistema");
  otro.VBComponents().AddMTDesigner(1);
  ventana->RefrescarArbol();
  // Each level is indented by two blanks, and the groups come as designers, class modules,
  // standard modules. A group without modules gets no heading: MiSistema has only its designer, so
  // only that heading stands under it.
  EXPECT_EQ(ventana->GetArbol().Contenido(), (std::vector<std::string>{
                                                 "MiMedia",
                                                 "  Diseñadores",
                                                 "    thisIndicator",
                                                 "  Módulos de clase",
                                                 "    UserConstants",
                                                 "  Módulos",
                                                 "    Module1",
                                                 "MiSistema",
                                                 "  Diseñadores",
                                                 "    thisSystem",
                                             }));
  // Double-clicking a module shows its code and makes its project the active one.
  orv::vbaeditor::CArbolProyectos& arbol = ventana->GetArbol();
  // Items are looked up by the component's address. Item counts from 1, and the designer is the
  // project's only component.
  HTREEITEM h = arbol.BuscarModulo(&otro.VBComponents().Item(1));
  ASSERT_NE(h, nullptr);
  arbol.SelectItem(h);
  // This is the notification a tree control sends its parent on a double click. It names no item,
  // so the module has to be selected before it is sent.
  NMHDR nm{arbol.GetSafeHwnd(), orv::vbaeditor::IDC_ARBOL_PROYECTOS, NM_DBLCLK};
  ventana->SendMessage(WM_NOTIFY, orv::vbaeditor::IDC_ARBOL_PROYECTOS, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(ventana->GetModuloActual(), &otro.VBComponents().Item(1));
  EXPECT_EQ(vbe.ActiveVBProject(), &otro);
}

TEST_F(VentanaTest, TheTreeFollowsTheModelAndNamesTheProjectFile) {
  ventana->ShowWindow(SW_SHOW);
  const orv::test::ScratchFolder carpeta;
  proyecto->SaveAs(carpeta.path() + "MiMedia.vba");
  proyecto->VBComponents().Remove(*modulo);
  // The idle pass sees the change.
  ventana->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  // Module1 was the only standard module, so its heading goes with it. The saved project shows its
  // file name in brackets, without the folder.
  EXPECT_EQ(ventana->GetArbol().Contenido(),
            (std::vector<std::string>{"MiMedia (MiMedia.vba)", "  Diseñadores", "    thisIndicator", "  Módulos de clase",
                                      "    UserConstants"}));
}

TEST_F(VentanaTest, AHiddenWindowCatchesUpWithTheModelWhenItShows) {
  // A pane can be created and filled while the window is still hidden. The model is then changed
  // twice, once inside the module shown and once by adding a project.
  CPanelCodigo* p = ventana->MostrarCodigo(*proyecto, *disenador);
  ASSERT_NE(p, nullptr);
  disenador->CodeModule().InsertLines(1, "'¡¡ PDV declarations\n'PDV declarations !!");
  orv::vba::VBProject& otro = vbe.VBProjects().Add();
  otro.SetName("MiSistema");
  // Showing the window is the only trigger here: the test neither calls Refrescar nor sends an
  // idle message.
  ventana->ShowWindow(SW_SHOW);
  EXPECT_EQ(p->GetLineas(), disenador->CodeModule().AllLines());
  // The new project has no components, so its own name is the tree's last line.
  EXPECT_EQ(ventana->GetArbol().Contenido().back(), "MiSistema");
}

TEST_F(VentanaTest, ShowsAModulesCodeInItsOwnPane) {
  // The names differ in case from MiMedia and thisIndicator on purpose: the lookup ignores case.
  CPanelCodigo* p = ventana->MostrarCodigo("mimedia", "THISINDICATOR");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetLineas(), editortest::LineasIndicador());
  EXPECT_EQ(ventana->GetPanelActivo(), p);
  EXPECT_EQ(ventana->GetProyectoActual(), proyecto);
  EXPECT_EQ(vbe.ActiveVBProject(), proyecto);
  // IsWindowVisible is false for a child while its parent is hidden, so the second half of the
  // condition covers a window that has not been shown.
  EXPECT_TRUE(p->IsWindowVisible() || !ventana->IsWindowVisible());
  CString titulo;
  ventana->GetWindowText(titulo);
  EXPECT_STREQ(titulo, "Orvantis - Editor de código - [MiMedia - thisIndicator (Código)]");
  // Another module gets another pane; the first one stays for when it is shown again.
  CPanelCodigo* c = ventana->MostrarCodigo(*proyecto, *constantes);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, p);
  EXPECT_TRUE(c->EsSoloLectura());
  EXPECT_FALSE(p->EsSoloLectura());
  // The same pointer comes back, so a pane is kept and reused for its module rather than made
  // again. An unknown module or project gives null.
  EXPECT_EQ(ventana->MostrarCodigo("MiMedia", "thisIndicator"), p);
  EXPECT_EQ(ventana->MostrarCodigo("MiMedia", "Nothing"), nullptr);
  EXPECT_EQ(ventana->MostrarCodigo("Otro", "thisIndicator"), nullptr);
}

TEST_F(VentanaTest, PanesFollowChangesOfTheModel) {
  CPanelCodigo* p = ventana->MostrarCodigo(*proyecto, *disenador);
  CPanelCodigo* c = ventana->MostrarCodigo(*proyecto, *constantes);
  ASSERT_TRUE(p && c);
  // Generated code written by the host: the pane reloads.
  disenador->CodeModule().InsertLines(1, "'¡¡ PDV declarations\n'PDV declarations !!");
  // The constants module rebuilt: a new component of the same name.
  proyecto->VBComponents().Remove(*constantes);
  // The rebuilt module is a different object under the old name. The pane therefore has to be
  // matched by name, and the check on GetPanel below expects the existing pane c, now holding the
  // new lines.
  orv::vba::VBComponent& nuevas = proyecto->VBComponents().Add(orv::vba::ComponentType::ClassModule);
  nuevas.SetName("UserConstants");
  nuevas.CodeModule().SetLines({"Option Explicit", "Option Base 1"});
  // One Refrescar has to deal with both changes: lines inserted in a module that stayed, and a
  // module that was replaced.
  ventana->Refrescar();
  EXPECT_EQ(p->GetLineas(), disenador->CodeModule().AllLines());
  EXPECT_EQ(ventana->GetPanel(nuevas), c);
  EXPECT_EQ(c->GetLineas(), (std::vector<std::string>{"Option Explicit", "Option Base 1"}));
  EXPECT_TRUE(c->EsSoloLectura());
  // A removed project takes its panes with it.
  vbe.VBProjects().Remove(*proyecto);
  ventana->Refrescar();
  // With its only project gone, the window has no active pane, no current project and an empty
  // tree. The panes p and c must not be used from here on.
  EXPECT_EQ(ventana->GetPanelActivo(), nullptr);
  EXPECT_EQ(ventana->GetProyectoActual(), nullptr);
  EXPECT_TRUE(ventana->GetArbol().Contenido().empty());
}

TEST_F(VentanaTest, AnEditInAPaneWhoseModuleWentIsNotWritten) {
  CPanelCodigo* p = ventana->MostrarCodigo(*proyecto, *modulo);
  ASSERT_NE(p, nullptr);
  proyecto->VBComponents().Remove(*modulo);
  // The component has left the model, so the fixture's pointer is cleared to keep anything from
  // reaching it later.
  modulo = nullptr;
  p->SetFocus();
  // Typed before Refrescar, while the pane is still open but its module is gone. The keys must not
  // reach the removed component, and the pane reports no outside change.
  orv::input::Type("Sub A()");
  EXPECT_FALSE(p->CambiadoFuera());
  ventana->Refrescar();
  EXPECT_EQ(ventana->GetPanelActivo(), nullptr);
  // The designer and the constants module remain; the typing has not brought Module1 back.
  EXPECT_EQ(proyecto->VBComponents().Count(), 2);
}

// Several projects open: choosing another project's module in the tree (double click, Return or
// F7) shows its code and makes its project the active one; a plain selection in the tree does not
// move the active project away from the code shown, and what is typed goes into the module shown.
TEST_F(VentanaTest, ChoosingAModuleOfAnotherProjectInTheTreeShowsItAndTheActiveProjectFollowsTheCode) {
  // Adds a project with one standard module of one line and returns that module. The modules get
  // the default name Module1, like the one in MiMedia, so only the project tells them apart.
  auto nuevo = [this](const char* nombre, const char* linea) -> orv::vba::VBComponent& {
    orv::vba::VBProject& p = vbe.VBProjects().Add();
    p.SetName(nombre);
    orv::vba::VBComponent& m = p.VBComponents().Add(orv::vba::ComponentType::StdModule);
    m.CodeModule().SetLines({linea});
    return m;
  };
  orv::vba::VBProject& sistema = vbe.VBProjects().Add();
  sistema.SetName("MiSistema");
  sistema.VBComponents().AddMTDesigner(1);
  orv::vba::VBComponent& bucle = nuevo("BUCLE", "' bucle");
  orv::vba::VBComponent& cero = nuevo("CERO", "' cero");
  int cambios = 0;
  ventana->SetAlCambiarActivo([&] { ++cambios; });
  ventana->ShowWindow(SW_SHOW);
  orv::vbaeditor::CArbolProyectos& arbol = ventana->GetArbol();

  // One way of choosing a module. The action takes no argument, so the module must already be
  // selected in the tree and the tree must have the focus, because Return and F7 go to whichever
  // window holds the keyboard.
  struct Forma {
    const char* nombre;
    std::function<void()> elegir;  // with the module selected in the tree
  };
  const Forma formas[] = {
      {"double click",
       [&] {
         NMHDR nm{arbol.GetSafeHwnd(), orv::vbaeditor::IDC_ARBOL_PROYECTOS, NM_DBLCLK};
         ventana->SendMessage(WM_NOTIFY, orv::vbaeditor::IDC_ARBOL_PROYECTOS, reinterpret_cast<LPARAM>(&nm));
       }},
      {"Return", [&] { orv::input::Key(VK_RETURN); }},
      {"F7", [&] { orv::input::Key(VK_F1 + 6); }},
  };
  for (const Forma& forma : formas) {
    SCOPED_TRACE(forma.nombre);
    // Every pass starts again from BUCLE's code, since the pass before it ended with CERO's code
    // shown.
    CPanelCodigo* pBucle = ventana->MostrarCodigo(bucle.Collection().Parent(), bucle);
    ASSERT_NE(pBucle, nullptr);
    pBucle->SetFocus();
    // Kept to tell whether typing reached CERO, and to put its single line back at the end of the
    // pass.
    const std::vector<std::string> antesCero = cero.CodeModule().AllLines();
    // A plain selection of CERO's module: BUCLE's code still shows and stays the active project.
    arbol.SetFocus();
    arbol.SelectItem(arbol.BuscarModulo(&cero));
    orv::input::Settle();
    // Selecting moves only the tree's highlight. Were the active project to follow it, vbe would
    // name CERO while the keyboard still edited BUCLE.
    EXPECT_EQ(ventana->GetModuloActual(), &bucle);
    EXPECT_EQ(vbe.ActiveVBProject(), &bucle.Collection().Parent()) << "the project whose code is shown";
    // Chosen: CERO's code shows, its project is the active one, the keyboard is in its code.
    cambios = 0;
    // The counter was zeroed just before, so calls made while BUCLE was being shown do not count
    // towards the check below.
    forma.elegir();
    orv::input::Settle();
    ASSERT_EQ(ventana->GetModuloActual(), &cero);
    EXPECT_EQ(vbe.ActiveVBProject(), &cero.Collection().Parent());
    EXPECT_GE(cambios, 1) << "the shell hears of it (captions, Save)";
    CPanelCodigo* pCero = ventana->GetPanelActivo();
    ASSERT_NE(pCero, nullptr);
    EXPECT_TRUE(pCero->IsWindowVisible());
    EXPECT_FALSE(pBucle->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), pCero->GetSafeHwnd());
    CString titulo;
    ventana->GetWindowText(titulo);
    EXPECT_STREQ(titulo, "Orvantis - Editor de código - [CERO - Module1 (Código)]");
    // Typed text goes into CERO's module only.
    const std::vector<std::string> antesBucle = bucle.CodeModule().AllLines();
    // Ctrl+End puts the caret after the last character of the code, so the typed x must be the
    // last character of the last line.
    orv::input::Key(VK_END, false, true);
    orv::input::Type("x");
    EXPECT_EQ(bucle.CodeModule().AllLines(), antesBucle);
    EXPECT_NE(cero.CodeModule().AllLines(), antesCero);
    EXPECT_EQ(cero.CodeModule().AllLines().back().back(), 'x');
    // Without this the next pass would start from a line already ending in x.
    cero.CodeModule().SetLines(antesCero);
  }
}

// The desktop gives an activated window the keyboard itself when it had it elsewhere (a box of the
// program closed just before the editor came forward): the window hands it to the code shown, or
// to the tree while no code shows, never keeping it where keys do nothing.
TEST_F(VentanaTest, TheKeyboardGivenToTheWindowGoesToTheCodeShown) {
  // A second top-level window that takes the keyboard away, so that each SetFocus on the editor is
  // a real change of focus.
  CWnd otra;
  ASSERT_TRUE(otra.CreateEx(0, nullptr, "Orvantis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0));
  ventana->ShowWindow(SW_SHOW);
  otra.SetFocus();
  ventana->SetFocus();
  EXPECT_EQ(::GetFocus(), ventana->GetArbol().GetSafeHwnd()) << "no code shown: the tree";
  CPanelCodigo* p = ventana->MostrarCodigo(*proyecto, *modulo);
  ASSERT_NE(p, nullptr);
  otra.SetFocus();
  ventana->SetFocus();
  EXPECT_EQ(::GetFocus(), p->GetSafeHwnd());
  orv::input::Type("x");
  // The caret starts at column 1, so one typed character leaves it at 2.
  EXPECT_EQ(p->GetColumna(), 2) << "keys reach the code";
  otra.DestroyWindow();
}

TEST_F(VentanaTest, ACompileErrorPutsTheCaretOnItsLineAndMarksIt) {
  ventana->ShowWindow(SW_SHOW);
  // Another module is shown first, so marking the error also has to switch panes.
  ventana->MostrarCodigo(*proyecto, *modulo);
  ASSERT_TRUE(ventana->MarcarErrorCompilacion("MiMedia", "thisIndicator", 14, "Variable no definida"));
  CPanelCodigo* p = ventana->GetPanelActivo();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ventana->GetModuloActual(), disenador);
  EXPECT_EQ(p->GetLinea(), 14);
  EXPECT_EQ(p->GetColumna(), 1);
  EXPECT_EQ(p->GetLineaMarcada(), 14);
  EXPECT_STREQ(ventana->GetTextoEstado(), "Error de compilación en thisIndicator, línea 14: Variable no definida");
  EXPECT_STREQ(ventana->GetTextoPosicion(), "Lín 14, Col 1");
  // The procedure box shows where the caret is.
  orv::vbaeditor::CCuadroProcedimientos& cuadro = ventana->GetCuadroProcedimientos();
  CString elegido;
  cuadro.GetLBText(cuadro.GetCurSel(), elegido);
  EXPECT_STREQ(elegido, "Indicator_OnCalculateBar");
  // A line beyond the module goes to its last line; a module not in the model only tells.
  ASSERT_TRUE(ventana->MarcarErrorCompilacion("MiMedia", "thisIndicator", 900, "x"));
  EXPECT_EQ(p->GetLinea(), 22);
  // False means there was no code to go to, yet the message is still written to the status line,
  // as the next check shows.
  EXPECT_FALSE(ventana->MarcarErrorCompilacion("MiMedia", "Module9", 3, "No se ha definido Sub o Function"));
  EXPECT_STREQ(ventana->GetTextoEstado(), "Error de compilación en Module9, línea 3: No se ha definido Sub o Function");
  ventana->QuitarMarcaError();
  // Lines count from 1, so 0 stands for no mark.
  EXPECT_EQ(p->GetLineaMarcada(), 0);
}

TEST_F(VentanaTest, ARuntimeErrorMovesToItsProcedureAndLine) {
  // The worker names the procedure and the module line; the module is found by the procedure.
  ASSERT_TRUE(ventana->MarcarErrorEjecucion("MiMedia", "", "Indicator_OnCalculateBar", 14, "División por cero"));
  CPanelCodigo* p = ventana->GetPanelActivo();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ventana->GetModuloActual(), disenador);
  EXPECT_EQ(p->GetLinea(), 14);
  EXPECT_EQ(p->GetLineaMarcada(), 14);
  EXPECT_STREQ(ventana->GetTextoEstado(), "Error en tiempo de ejecución en Indicator_OnCalculateBar, línea 14: División por cero");
  // Without a line: the procedure's declaration.
  ASSERT_TRUE(ventana->MarcarErrorEjecucion("MiMedia", "thisIndicator", "Indicator_OnInitCalculate", 0, "Overflow"));
  EXPECT_EQ(p->GetLinea(), 7);
  // Only for projects open in the editor.
  EXPECT_FALSE(ventana->MarcarErrorEjecucion("Otro", "", "Indicator_OnCalculateBar", 3, "x"));
  EXPECT_FALSE(ventana->MarcarErrorEjecucion("MiMedia", "", "NoSuchProcedure", 3, "x"));
}

TEST_F(VentanaTest, TheProcedureBoxListsTheOutlineAndGoesToAProcedure) {
  CPanelCodigo* p = ventana->MostrarCodigo(*proyecto, *disenador);
  ASSERT_NE(p, nullptr);
  orv::vbaeditor::CCuadroProcedimientos& cuadro = ventana->GetCuadroProcedimientos();
  std::vector<std::string> textos;
  for (const auto& e : cuadro.Entradas()) textos.push_back(e.texto);
  EXPECT_EQ(textos, (std::vector<std::string>{"(Declarations)", "Indicator_OnInitCalculate", "Indicator_OnCalculateBar",
                                              "Indicator_OnSetParameters"}));
  EXPECT_EQ(cuadro.GetCount(), 4);
  cuadro.SetCurSel(3);
  ventana->SendMessage(WM_COMMAND, MAKEWPARAM(orv::vbaeditor::IDC_CUADRO_PROCEDIMIENTOS, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(cuadro.GetSafeHwnd()));
  EXPECT_EQ(p->GetLinea(), 18);
  // It follows the caret.
  p->IrALinea(2);
  EXPECT_EQ(cuadro.GetCurSel(), 0);
  p->IrALinea(9);
  EXPECT_EQ(cuadro.GetCurSel(), 1);
}

TEST_F(VentanaTest, TheStatusLineTellsLineColumnAndTheModifiedMark) {
  const orv::test::ScratchFolder carpeta;
  // Saving first gives the project an unmodified state, so the empty mark below turns into
  // Modificado through the typing alone.
  proyecto->SaveAs(carpeta.path() + "MiMedia.vba");
  CPanelCodigo* p = ventana->MostrarCodigo(*proyecto, *modulo);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(ventana->GetTextoPosicion(), "Lín 1, Col 1");
  EXPECT_STREQ(ventana->GetTextoModificado(), "");
  p->SetFocus();
  orv::input::Type("Sub A()");
  // Seven characters typed from column 1 leave the caret at column 8.
  EXPECT_STREQ(ventana->GetTextoPosicion(), "Lín 1, Col 8");
  EXPECT_STREQ(ventana->GetTextoModificado(), "Modificado");
  proyecto->Save();
  ventana->ShowWindow(SW_SHOW);
  // Save was called on the project, not through the window, so the idle pass is what clears the
  // mark.
  ventana->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_STREQ(ventana->GetTextoModificado(), "");
}

TEST_F(VentanaTest, TheImmediatePaneKeepsTheNewestLines) {
  orv::vbaeditor::CPanelInmediato& inmediato = ventana->GetInmediato();
  EXPECT_TRUE(inmediato.GetLineas().empty());
  ventana->AnadirInmediato("Operaciones: 12");
  // A line break inside a text starts a new line, so these two strings add three lines, four in
  // all with the first.
  ventana->AnadirInmediato(std::vector<std::string>{"Beneficio neto: 1523.5", "a\r\nb"});
  EXPECT_EQ(inmediato.GetLineas(), (std::vector<std::string>{"Operaciones: 12", "Beneficio neto: 1523.5", "a", "b"}));
  std::vector<std::string> muchas;
  // Five more lines than the pane holds. The four earlier lines and the numbers 0 to 4 drop off
  // the top, leaving 5 as the oldest and kMaxLineas + 4 as the newest.
  for (int i = 0; i < orv::vbaeditor::CPanelInmediato::kMaxLineas + 5; ++i) muchas.push_back(std::to_string(i));
  ventana->AnadirInmediato(muchas);
  const std::vector<std::string> quedan = inmediato.GetLineas();
  // An ASSERT, because front and back below need a vector that is not empty.
  ASSERT_EQ(quedan.size(), static_cast<std::size_t>(orv::vbaeditor::CPanelInmediato::kMaxLineas));
  EXPECT_EQ(quedan.front(), "5");
  EXPECT_EQ(quedan.back(), std::to_string(orv::vbaeditor::CPanelInmediato::kMaxLineas + 4));
  ventana->VaciarInmediato();
  EXPECT_TRUE(inmediato.GetLineas().empty());
}

TEST_F(VentanaTest, GoToLineTakesANumberInRange) {
  orv::ScopedModalDriver uso(driver);
  CPanelCodigo* p = ventana->MostrarCodigo(*proyecto, *disenador);
  ASSERT_NE(p, nullptr);
  // Set up before MostrarIrALinea, which returns only when the dialog has closed; this code runs
  // while the box is open.
  driver.OnDialog([](CDialog& dlg) {
    CString etiqueta;
    dlg.GetDlgItemText(orv::vbaeditor::IDC_LINEA_ETIQUETA, etiqueta);
    EXPECT_STREQ(etiqueta, "Número de línea (1 - 22):");
    // 0 and 23 lie just outside the range of 1 to 22, and the others are not plain positive
    // numbers. Each OK must leave the dialog open, or the next entry would have no field to go
    // into.
    for (const char* malo : {"0", "23", "1x", "-3", ""}) {
      orv::input::Fill(dlg.GetDlgItem(orv::vbaeditor::IDC_LINEA_NUMERO)->GetSafeHwnd(), malo);
      orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    }
    orv::input::Fill(dlg.GetDlgItem(orv::vbaeditor::IDC_LINEA_NUMERO)->GetSafeHwnd(), "12");
    orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  ventana->MostrarIrALinea();
  EXPECT_EQ(p->GetLinea(), 12);
  ASSERT_EQ(driver.Dialogs().size(), 1u);
  EXPECT_EQ(driver.Dialogs()[0].caption, "Ir a la línea");
  // One message for each of the five refused entries, all within the single dialog counted above;
  // 12 adds none.
  EXPECT_EQ(driver.Texts(), std::vector<std::string>(5, "Escriba un número de línea entre 1 y 22."));
}

TEST_F(VentanaTest, TheReplaceDialogWorksTheActivePane) {
  orv::ScopedModalDriver uso(driver);
  CPanelCodigo* p = ventana->MostrarCodigo(*proyecto, *disenador);
  ASSERT_NE(p, nullptr);
  driver.OnDialog([](CDialog& dlg) {
    orv::input::Fill(dlg.GetDlgItem(orv::vbaeditor::IDC_BUSCAR_TEXTO)->GetSafeHwnd(), "Periodo");
    orv::input::Fill(dlg.GetDlgItem(orv::vbaeditor::IDC_BUSCAR_NUEVO)->GetSafeHwnd(), "Longitud");
    orv::input::Click(dlg.GetDlgItem(orv::vbaeditor::IDC_BUSCAR_PALABRA)->GetSafeHwnd());
    // Replace All runs before Find Next, so the search looks for a word that no longer occurs.
    // That gives the two messages checked below: the count, then the failed search.
    orv::input::Click(dlg.GetDlgItem(orv::vbaeditor::IDC_BUSCAR_TODO)->GetSafeHwnd());
    orv::input::Click(dlg.GetDlgItem(orv::vbaeditor::IDC_BUSCAR_SIGUIENTE)->GetSafeHwnd());
    orv::input::Click(dlg.GetDlgItem(IDCANCEL)->GetSafeHwnd());
  });
  // True opens the box in its replace form, as the caption checked at the end shows.
  ventana->MostrarBuscar(true);
  EXPECT_EQ(disenador->CodeModule().AllLines()[1], "Public Longitud As Long '14");
  EXPECT_EQ(disenador->CodeModule().AllLines()[19], "Longitud = ParamList(1)");
  EXPECT_EQ(driver.Texts(),
            (std::vector<std::string>{"Se hicieron 2 reemplazos.", "No se encontró el texto especificado."}));
  ASSERT_EQ(driver.Dialogs().size(), 1u);
  EXPECT_EQ(driver.Dialogs()[0].caption, "Reemplazar");
}

TEST_F(VentanaTest, TheShellsMenuAndCommandsGoThroughItsRoute) {
  CMenu menu;
  menu.CreateMenu();
  CMenu archivo;
  archivo.CreatePopupMenu();
  archivo.AppendMenu(MF_STRING, 0x9001, "Open Project...");
  // Detach hands the submenu over to menu, which destroys it along with itself. If archivo kept
  // the handle, its destructor would destroy the submenu while menu still pointed to it.
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(archivo.Detach()), "File");
  ventana->InstalarMenu(menu.GetSafeHmenu());
  EXPECT_EQ(ventana->GetMenuHandle(), menu.GetSafeHmenu());
  std::vector<std::pair<UINT, int>> vistos;
  ventana->SetRutaComandos([&](UINT nID, int nCode, void*) {
    // FALSE tells the frame that the command is not the shell's, so its usual handling goes on.
    // Only 0x9001 is recorded and claimed.
    if (nID != 0x9001) return FALSE;
    vistos.emplace_back(nID, nCode);
    return TRUE;
  });
  ventana->SendMessage(WM_COMMAND, 0x9001, 0);
  // The frame asks whether the item is enabled, then runs it.
  EXPECT_EQ(vistos, (std::vector<std::pair<UINT, int>>{{0x9001, CN_UPDATE_COMMAND_UI}, {0x9001, CN_COMMAND}}));
  // The window outlives this test body, while menu is destroyed at its end, so the window has to
  // let go of the handle first.
  ventana->InstalarMenu(nullptr);
}

}  // namespace
