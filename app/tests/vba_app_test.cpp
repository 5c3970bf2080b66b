// The workstation with its code editor as the runtime of user code: the start-up makes the editor
// hidden and the project manager, "&Entorno de programación" shows the editor, every command that
// shows user code brings the editor back from behind the main window or from minimised with the
// keyboard, a worker's run-time error shows its line in the editor and one box over it, a
// modified project is asked about when the program closes (Cancel keeps it open), and the exit
// releases the host.
#include "entorno_app.h"

#include "app/mainfrm.h"
#include "app/resource.h"
#include "app/vbaapp.h"
#include "base/fsys.h"
#include "catalogs/admcatalogo.h"
#include "app/barras.h"
#include "charts/recursoscharts.h"
#include "testsupport/textos_lista.h"
#include "ui/controls/controls.h"
#include "vba/vbe.h"
#include "vbaeditor/editorvba.h"
#include "vbaeditor/panelcodigo.h"
#include "vbaeditor/ventana.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/dlgnuevoproyecto.h"
#include "vbahost/dlgseleccionarchivos.h"
#include "vbahost/threadbase.h"
#include "ui/core/userinput.h"
#include "vbahost/integracionvbe.h"
#include "vbahost/proyectovba.h"
#include "vbahost/runtimeeditorvba.h"
#include "vbahost/serviciosvba.h"

#include <gmock/gmock.h>

namespace orv::test {
namespace {

class AppConEditor : public EntornoSinServidor {
protected:
  void SetUp() override {
    EntornoSinServidor::SetUp();
    if (HasFatalFailure()) return;
    SetFabricaRuntimeVba(CrearRuntimeEditorVba(app_));
    ASSERT_TRUE(app_.InitInstance());
    orv::PumpPendingMessages();
    marco_ = app_.GetMainFrame();
    ASSERT_NE(marco_, nullptr);
    driver_.Clear();
  }
  void TearDown() override {
    if (app_.GetMainFrame()) {
      driver_.Answer(IDNO);  // a modified project left by a test is not saved
      Cerrar(app_);
    }
    SetFabricaRuntimeVba({});
    EntornoApp::TearDown();
  }
  orv::vbaeditor::EditorVba* Editor() { return app_.GetHost().GetEditor(); }

  AppPrueba app_;
  CMainFrame* marco_ = nullptr;
};

TEST_F(AppConEditor, StartsTheEditorHiddenWithTheProjectManagerAndShowsItOnTheCommand) {
  EXPECT_EQ(app_.m_nEstadoVba, CWinAppVba::kVbaDisponible);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_FALSE(Editor()->Visible());
  ASSERT_NE(app_.GetAdmProyectosVba(), nullptr);
  EXPECT_EQ(GetAdmProyectosVba(), app_.GetAdmProyectosVba());
  ASSERT_NE(GetServiciosVba(), nullptr);
  EXPECT_EQ(&GetServiciosVba()->GetVbe(), &Editor()->Vbe());
  EXPECT_EQ(Editor()->CommandBars().Item("Menu Bar").Controls().Item("Debug").Controls()->Item(1).Caption(), "Publish");

  // The command opens the editor with no project yet, where a new user starts one.
  marco_->SendMessage(WM_COMMAND, ID_ENTORNO_PROGRAMACION, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Editor()->Visible());
  EXPECT_EQ(Editor()->Vbe().VBProjects().Count(), 0);
  auto* proyecto = new CProyectoVba;
  ASSERT_TRUE(proyecto->Crear(Dir("Documentos/Vba/Indicadores/MiMedia.vba").c_str(), "MiMedia", kTipoIndicador, 0));
  app_.GetAdmProyectosVba()->Add(proyecto);
  marco_->SendMessage(WM_COMMAND, ID_ENTORNO_PROGRAMACION, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Editor()->Visible());
  EXPECT_EQ(Editor()->Vbe().VBProjects().Item(1).Name(), "MiMedia");
}

// Where a user leaves the editor before a command: behind the main window, or minimised.
enum class Dejado { kDetras, kMinimizado };

// A worker's report of a division by zero at line 14 of MiMedia's indicator.
std::unique_ptr<ErrorVba> DivisionEnMiMedia() {
  auto error = std::make_unique<ErrorVba>();
  error->texto = "Error: División por cero\nFuente: thisIndicator (proyecto MiMedia, Indicator_OnCalculateBar, línea 14)";
  error->proyecto = "MiMedia";
  error->modulo = "thisIndicator";
  error->procedimiento = "Indicator_OnCalculateBar";
  error->nLinea = 14;
  error->descripcion = "División por cero";
  return error;
}

TEST_F(AppConEditor, EveryCommandThatShowsUserCodeBringsTheEditorBackToTheFrontWithTheKeyboard) {
  const std::string media = Dir("Documentos/Vba/Indicadores/MiMedia.vba");
  ASSERT_TRUE(orv::FileExists(media)) << "the sample the first start places";
  // "Crear ... con Visual Basic": the new project's code and file name typed, "Aceptar".
  auto crear = [&](UINT comando, const char* nombre) {
    return [this, comando, nombre] {
      driver_.OnDialog([nombre](CDialog& d) {
        d.SetDlgItemText(IDC_NUEVO_PROYECTO_CODIGO, nombre);
        d.SetDlgItemText(IDC_NUEVO_PROYECTO_ARCHIVO, nombre);
        orv::input::Click(d.GetDlgItem(IDOK)->GetSafeHwnd());
      });
      marco_->SendMessage(WM_COMMAND, comando, 0);
    };
  };
  struct Caso {
    const char* nombre;
    std::function<void()> mostrar;
  };
  const Caso casos[] = {
      {"Entorno de programación", [this] { marco_->SendMessage(WM_COMMAND, ID_ENTORNO_PROGRAMACION, 0); }},
      {"Crear Indicador con Visual Basic", crear(ID_CREAR_INDICADOR_VB, "Ind1")},
      {"Modificar Indicador",
       [&] {
         driver_.AnswerFile(media);
         marco_->SendMessage(WM_COMMAND, ID_MODIFICAR_INDICADOR, 0);
       }},
      {"Crear sistema con Visual Basic", crear(ID_CREAR_SISTEMA_VB, "Sis1")},
      {"otro Crear sistema", crear(ID_CREAR_SISTEMA_VB, "Sis2")},
      {"un error de ejecución de un proyecto del editor",
       [this] { marco_->SendMessage(WM_VBA_ERROR, 0, orv::PayloadToLParam(DivisionEnMiMedia())); }},
      {"un error de compilación del programa",
       [] { GetServiciosVba()->MarcarErrorCompilacion("MiMedia", "thisIndicator", 3, "Variable no definida"); }},
  };
  for (const Caso& caso : casos) {
    for (Dejado dejado : {Dejado::kDetras, Dejado::kMinimizado}) {
      SCOPED_TRACE(std::string(caso.nombre) + (dejado == Dejado::kDetras ? ", detrás" : ", minimizado"));
      if (orv::vbaeditor::CVentanaEditor* ventana = Editor()->Window()) {
        if (dejado == Dejado::kMinimizado) ventana->ShowWindow(SW_MINIMIZE);
      } else {
        ASSERT_STREQ(caso.nombre, "Entorno de programación") << "the first command makes the window";
      }
      // The user works in the main window.
      marco_->SetFocus();
      ASSERT_EQ(CWnd::GetActiveWindow(), marco_);
      caso.mostrar();
      orv::PumpPendingMessages();
      orv::vbaeditor::CVentanaEditor* ventana = Editor()->Window();
      ASSERT_NE(ventana, nullptr);
      EXPECT_TRUE(ventana->IsWindowVisible());
      EXPECT_FALSE(ventana->IsIconic());
      EXPECT_EQ(CWnd::GetActiveWindow(), ventana) << "in front of the main window";
      const HWND foco = ::GetFocus();
      EXPECT_TRUE(foco == ventana->GetSafeHwnd() || ::IsChild(ventana->GetSafeHwnd(), foco)) << "with the keyboard";
      if (CWnd* panel = ventana->GetPanelActivo()) EXPECT_EQ(foco, panel->GetSafeHwnd()) << "in its code";
    }
  }
}

TEST_F(AppConEditor, ARunTimeErrorShowsItsLineInTheEditorAndOneBoxInFrontOfIt) {
  ASSERT_NE(app_.GetAdmProyectosVba()->Abrir(Dir("Documentos/Vba/Indicadores/MiMedia.vba").c_str(), FALSE), nullptr);
  marco_->SetFocus();
  std::vector<bool> delante;  // at each box: was the editor in front, showing the line?
  driver_.SetResponder([&](const orv::MessageBoxRequest& r) {
    orv::vbaeditor::CVentanaEditor* ventana = Editor()->Window();
    delante.push_back(ventana != nullptr && CWnd::GetActiveWindow() == ventana &&
                      ventana->GetTextoEstado().Find("línea 14") >= 0);
    return orv::DefaultButton(r.type);
  });
  ASSERT_TRUE(orv::PostPayload(marco_->GetSafeHwnd(), WM_VBA_ERROR, 0, DivisionEnMiMedia()));
  orv::PumpPendingMessages();
  ASSERT_EQ(Cajas().size(), 1u);
  EXPECT_EQ(Cajas()[0], "Error: División por cero\nFuente: thisIndicator (proyecto MiMedia, Indicator_OnCalculateBar, línea 14)");
  EXPECT_EQ(delante, std::vector<bool>{true}) << "the box came over the editor showing the line";
  orv::vbaeditor::CVentanaEditor* ventana = Editor()->Window();
  ASSERT_NE(ventana, nullptr);
  ASSERT_NE(ventana->GetPanelActivo(), nullptr);
  EXPECT_EQ(ventana->GetPanelActivo()->GetLinea(), 14);
  // The boxes of the program's close no longer note anything here.
  driver_.SetResponder([](const orv::MessageBoxRequest& r) { return orv::DefaultButton(r.type); });
}

TEST_F(AppConEditor, AModifiedProjectIsAskedAboutAndCancelKeepsTheProgramOpen) {
  orv::vba::VBProject& p = Editor()->Vbe().VBProjects().Add();
  p.SetName("MiMedia");
  p.VBComponents().AddMTDesigner(2).CodeModule().AddFromString("Implements Indicator\n");
  ASSERT_FALSE(p.Saved());

  driver_.Answer(IDCANCEL);
  marco_->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  ASSERT_EQ(driver_.Count(), 1u);
  EXPECT_EQ(driver_.LastText(), "¿Desea guardar los cambios de MiMedia?");
  EXPECT_NE(app_.GetMainFrame(), nullptr) << "Cancel: the program stays";
  EXPECT_EQ(app_.GetHost().GetVentanaCierrePendiente(), nullptr) << "and does not close later by itself";

  driver_.Answer(IDNO);
  marco_->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(app_.GetMainFrame(), nullptr) << "No: the program ends";
  app_.ExitInstance();
  EXPECT_EQ(GetAdmProyectosVba(), nullptr);
  EXPECT_EQ(GetServiciosVba(), nullptr);
  EXPECT_EQ(app_.GetHost().GetRuntime(), nullptr);
}

// The order of the exit's questions: the code editor's projects, the documents with files of their
// own, the workspace last.
TEST_F(AppConEditor, TheExitAsksAboutTheProjectsThenTheDocumentsThenTheWorkspace) {
  orv::vba::VBProject& p = Editor()->Vbe().VBProjects().Add();
  p.SetName("MiMedia");
  p.VBComponents().AddMTDesigner(2).CodeModule().AddFromString("Implements Indicator\n");
  marco_->SendMessage(WM_COMMAND, ID_CREAR_CARTERA, 0);
  orv::PumpPendingMessages();
  CMDIChildWnd* cartera = marco_->MDIGetActive();
  ASSERT_TRUE(cartera && cartera->GetActiveDocument());
  cartera->GetActiveDocument()->SetModifiedFlag(TRUE);  // a purchase
  const std::string nombre(cartera->GetActiveDocument()->GetTitle().View());

  for (int i = 0; i < 3; ++i) driver_.Answer(IDNO);
  marco_->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_THAT(driver_.Texts(), ::testing::ElementsAre("¿Desea guardar los cambios de MiMedia?",
                                                      "¿Desea guardar los cambios en " + nombre + "?",
                                                      "¿Desea guardar los cambios en el workspace Default?"));
  EXPECT_EQ(app_.GetMainFrame(), nullptr);
}

TEST_F(AppConEditor, TheIdlePassesCompileAQueuedProjectFileIntoTheCatalog) {
  const std::string archivo = Dir("Documentos/Vba/Indicadores/MiMedia.vba");
  ASSERT_TRUE(orv::FileExists(archivo)) << "the sample the first start places";
  app_.GetIncorporacion().GetCola().Add(archivo.c_str());
  for (LONG pasada = 0; pasada < 20 && (app_.GetIncorporacion().GetCola().GetSize() > 0 || app_.GetIncorporacion().EnCurso());
       ++pasada)
    app_.OnIdle(pasada);
  EXPECT_FALSE(app_.GetIncorporacion().EnCurso());
  EXPECT_TRUE(app_.GetIncorporacion().GetFallidos().IsEmpty());
  const tagITEMCATALOGO* item = app_.GetCatalogo()->GetItemFromCodigo("MIMEDIA");
  ASSERT_NE(item, nullptr) << driver_.LastText();
  EXPECT_EQ(item->Tipo, 0);
  EXPECT_EQ(app_.GetAdmProyectosVba()->GetCount(), 0) << "the batch closed what it opened";
}

// "Incorporar todos los proyectos VBA" builds the chosen projects with the workspace and its
// charts left open: no question about the workspace, no chart closed.
TEST_F(AppConEditor, IncorporatingEveryProjectKeepsTheWorkspaceAndItsChartsOpen) {
  CView* vista = marco_->NuevoGrafico(TRUE);
  ASSERT_NE(vista, nullptr);
  CFrameWnd* grafico = vista->GetParentFrame();
  orv::PumpPendingMessages();
  const CString espacio = marco_->GetWksManager().GetNombre();
  std::vector<std::string> ofrecidos;
  driver_.OnDialog([&ofrecidos](CDialog& d) {
    auto& dlg = static_cast<CDlgSeleccionArchivos&>(d);
    for (int i = 0; i < dlg.GetLista()->GetItemCount(); ++i) ofrecidos.push_back(dlg.GetLista()->GetItemText(i, 0).Str());
    orv::input::Click(d.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  marco_->SendMessage(WM_COMMAND, ID_INCORPORAR_TODOS_VBA, 0);
  orv::PumpPendingMessages();
  ASSERT_FALSE(ofrecidos.empty()) << "the sample projects the first start places";
  for (LONG pasada = 0; pasada < 40 && (app_.GetIncorporacion().GetCola().GetSize() > 0 || app_.GetIncorporacion().EnCurso());
       ++pasada)
    app_.OnIdle(pasada);
  EXPECT_FALSE(app_.GetIncorporacion().EnCurso());
  EXPECT_NE(app_.GetCatalogo()->GetItemFromCodigo("MIMEDIA"), nullptr);
  EXPECT_TRUE(::IsWindow(grafico->GetSafeHwnd())) << "the chart stays open";
  EXPECT_EQ(marco_->GetWksManager().GetNombre(), espacio);
  for (const std::string& t : driver_.Texts()) EXPECT_EQ(t.find("guardar"), std::string::npos) << t;
}

// A fresh profile: the first "Insertar Sistema" of a chart builds the shipped samples into the
// catalog before its list is read, so the list offers the sample system; the profile remembers it:
// a profile that has had them built once builds nothing again.
TEST_F(AppConEditor, TheFirstInsertarSistemaOfAFreshProfileOffersTheShippedSamples) {
  namespace perfil = orv::app::perfil;
  ASSERT_EQ(app_.GetCatalogo()->GetItemFromCodigo("MISISTEMA"), nullptr);
  CView* vista = marco_->NuevoGrafico(TRUE);
  ASSERT_NE(vista, nullptr);
  orv::PumpPendingMessages();
  auto sistemas = [&] {
    std::vector<std::string> lista;
    driver_.OnDialog([&lista](CDialog& d) {
      lista = orv::test::TextosDeLista(d, IDC_CRE_ELEMENTOS);
      d.EndDialog(IDCANCEL);
    });
    vista->SendMessage(WM_COMMAND, orv::app::barras::ID_INSERTAR_SISTEMA, 0);
    return lista;
  };

  ASSERT_TRUE(perfil::EscribirEntero(perfil::kInicio, perfil::kEjemplosVbaPreparados, 1));
  EXPECT_THAT(sistemas(), ::testing::Not(::testing::Contains("MiSistema"))) << "built once for the profile";
  EXPECT_EQ(app_.GetCatalogo()->GetItemFromCodigo("MISISTEMA"), nullptr);

  ASSERT_TRUE(perfil::EscribirEntero(perfil::kInicio, perfil::kEjemplosVbaPreparados, 0));
  EXPECT_THAT(sistemas(), ::testing::Contains("MiSistema"));
  EXPECT_NE(app_.GetCatalogo()->GetItemFromCodigo("MIMEDIA"), nullptr) << "the indicator sample too";
  EXPECT_EQ(perfil::LeerEntero(perfil::kInicio, perfil::kEjemplosVbaPreparados, 0), 1);
  EXPECT_EQ(driver_.Count(), 0u) << driver_.LastText();
  for (LONG pasada = 0; pasada < 3; ++pasada) app_.OnIdle(pasada);
  EXPECT_EQ(app_.GetAdmProyectosVba()->GetCount(), 0) << "the projects it opened close when idle";
}

TEST_F(AppConEditor, AProjectFileOpenedThroughTheDocumentManagerOpensInTheEditorOnce) {
  const std::string archivo = Dir("Documentos/Vba/Indicadores/MiMedia.vba");
  ASSERT_TRUE(orv::FileExists(archivo)) << "the sample the first start places";
  // "Archivo > Abrir", the recent-file list, the command line and the shell all come here.
  EXPECT_EQ(app_.OpenDocumentFile(archivo.c_str()), nullptr) << "a project is no document";
  EXPECT_TRUE(Cajas().empty()) << driver_.LastText();
  CAdmProyectosVba* adm = app_.GetAdmProyectosVba();
  ASSERT_EQ(adm->GetCount(), 1);
  EXPECT_EQ(adm->GetItem(0)->GetProyecto()->Name(), "MiMedia");
  EXPECT_TRUE(Editor()->Visible());
  EXPECT_EQ(Editor()->Vbe().ActiveVBProject(), adm->GetItem(0)->GetProyecto());
  // Opening it again activates the same project.
  app_.OpenDocumentFile(archivo.c_str());
  EXPECT_EQ(adm->GetCount(), 1);
  EXPECT_EQ(Editor()->Vbe().VBProjects().Count(), 1);
}

TEST_F(AppConEditor, Message0x604RemovesAProjectByItsEditorProjectOrByItsItem) {
  CAdmProyectosVba* adm = app_.GetAdmProyectosVba();
  for (const char* nombre : {"Uno", "Dos", "Tres"}) {
    auto* item = new CProyectoVba;
    ASSERT_TRUE(item->Crear(Dir(std::string("Documentos/Vba/Indicadores/") + nombre + ".vba").c_str(), nombre,
                            kTipoIndicador, 0));
    adm->Add(item);
  }
  ASSERT_EQ(adm->GetCount(), 3);
  orv::vba::VBProjects& proyectos = Editor()->Vbe().VBProjects();
  const int enEditor = proyectos.Count();
  // wParam 1: the editor's project.
  EXPECT_EQ(marco_->SendMessage(WM_ORV_QUITAR_PROYECTO, 1, reinterpret_cast<LPARAM>(adm->GetItem(0)->GetProyecto())), 0);
  ASSERT_EQ(adm->GetCount(), 2);
  EXPECT_EQ(adm->GetItem(0)->GetProyecto()->Name(), "Dos");
  EXPECT_EQ(proyectos.Count(), enEditor - 1);
  // Otherwise the item, which leaves the editor too.
  EXPECT_EQ(marco_->SendMessage(WM_ORV_QUITAR_PROYECTO, 0, reinterpret_cast<LPARAM>(adm->GetItem(1))), 0);
  ASSERT_EQ(adm->GetCount(), 1);
  EXPECT_EQ(adm->GetItem(0)->GetProyecto()->Name(), "Dos");
  EXPECT_EQ(proyectos.Count(), enEditor - 2);
  // What is not in the list is left alone.
  CProyectoVba suelto;
  for (WPARAM w : {WPARAM(0), WPARAM(1)}) {
    EXPECT_EQ(marco_->SendMessage(WM_ORV_QUITAR_PROYECTO, w, 0), 0);
    EXPECT_EQ(marco_->SendMessage(WM_ORV_QUITAR_PROYECTO, w, reinterpret_cast<LPARAM>(&suelto)), 0);
  }
  EXPECT_EQ(adm->GetCount(), 1);
  EXPECT_EQ(proyectos.Count(), enEditor - 2);
}

TEST_F(AppConEditor, TheDocumentExtensionsOfTheProjectAndDesignTemplates) {
  CString extension;
  EXPECT_TRUE(GetExtensionDocumento(&extension, 0));
  EXPECT_EQ(extension, ".vba");
  EXPECT_TRUE(GetExtensionDocumento(&extension, 1));
  EXPECT_EQ(extension, ".flw");
  EXPECT_FALSE(GetExtensionDocumento(&extension, 2));
  EXPECT_TRUE(extension.IsEmpty());
}

TEST_F(AppConEditor, TheMainFramesActivationAndDisablingReachTheHost) {
  // The host's own modeless requests do not count as the frame's modal state.
  app_.GetHost().DeshabilitarModeless();
  app_.GetHost().DeshabilitarModeless();
  app_.GetHost().HabilitarModeless();
  EXPECT_FALSE(marco_->IsWindowEnabled());
  app_.GetHost().HabilitarModeless();
  EXPECT_TRUE(marco_->IsWindowEnabled());
  app_.GetHost().SetPreTraduccion(FALSE);
  marco_->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(app_.GetHost().GetPreTraduccion());
}

}  // namespace
}  // namespace orv::test
