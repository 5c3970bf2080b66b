// The scene of the shell's tests: scratch data and configuration folders, a scratch message bus as
// the default bus, the data server the build made, the Qt application off screen, and a scripted
// driver that records every box and dialog. An application subclass records the steps the
// start-up runs and makes any of them fail.
#pragma once

#include "app/globales.h"
#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "app/perfil.h"
#include "base/msgbox.h"
#include "ipc/scratchbus.h"
#include "profile/profile.h"
#include "profile/registry.h"
#include "testsupport/scratch_folder.h"
#include "ui/core/cmdtarget.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "utilkit/appdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orv::test {

// An application whose steps are recorded and may be made to fail.
class AppPrueba : public CHalvarinApp {
public:
  std::vector<std::string> pasos;
  std::set<std::string> fallan;
  // Steps of the continuation that only record (their real work needs what tests do not have).
  std::set<std::string> soloAnotar = {"conectar", "tip", "alertas", "ayuda"};

  bool Paso(const std::string& nombre) {
    pasos.push_back(nombre);
    return !fallan.count(nombre);
  }

  BOOL CrearMarcoPrincipal() override { return Paso("marco") && CHalvarinApp::CrearMarcoPrincipal(); }
  BOOL ExisteOtraCopia() override {
    Paso("sondeo");
    return CHalvarinApp::ExisteOtraCopia();
  }
  void RestaurarBackups() override {
    Paso("restaurar");
    CHalvarinApp::RestaurarBackups();
  }
  BOOL CrearPlantillasDocumento() override { return Paso("plantillas") && CHalvarinApp::CrearPlantillasDocumento(); }
  BOOL CrearGlobales() override { return Paso("configuracion") && CHalvarinApp::CrearGlobales(); }
  BOOL RegistrarTypeLibs() override { return Paso("typelibs") && CHalvarinApp::RegistrarTypeLibs(); }
  BOOL RegistrarClases() override { return Paso("clases") && CHalvarinApp::RegistrarClases(); }
  void DesregistrarClases() override {
    Paso("desregistrar");
    CHalvarinApp::DesregistrarClases();
  }
  HRESULT IniciarVba() override {
    Paso("vba");
    return CHalvarinApp::IniciarVba();
  }
  BOOL CargarBasesDatos() override { return Paso("basesdatos") && CHalvarinApp::CargarBasesDatos(); }
  void CrearClienteRT() override {
    if (Paso("cliente") && !soloAnotar.count("cliente")) CHalvarinApp::CrearClienteRT();
  }

  void VerificarProyectosVba() override {
    Paso("verificar-vba");
    CHalvarinApp::VerificarProyectosVba();
  }
  void ConectarServidor() override {
    if (Paso("conectar") && !soloAnotar.count("conectar")) CHalvarinApp::ConectarServidor();
  }
  void AbrirCentroAlertas() override {
    if (Paso("alertas") && !soloAnotar.count("alertas")) CHalvarinApp::AbrirCentroAlertas();
  }
  void AbrirUltimoWorkspace() override {
    if (Paso("workspace") && !soloAnotar.count("workspace")) CHalvarinApp::AbrirUltimoWorkspace();
  }
  void VerificarVersionAyuda() override {
    if (Paso("ayuda") && !soloAnotar.count("ayuda")) CHalvarinApp::VerificarVersionAyuda();
  }
  void MostrarTipInicio() override {
    if (Paso("tip") && !soloAnotar.count("tip")) CHalvarinApp::MostrarTipInicio();
  }
};

class EntornoApp : public ::testing::Test {
protected:
  static constexpr const char* kPreguntaGuardar = "¿Desea guardar los cambios en ";
  static constexpr const char* kPreguntaGuardarWorkspace = "¿Desea guardar los cambios en el workspace";

  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    for (const char* nombre : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "ORV_LIVARO"}) {
      const char* v = std::getenv(nombre);
      guardadas_.push_back({nombre, v != nullptr, v ? v : ""});
    }
    ::setenv("XDG_DATA_HOME", (scratch_ / "datos").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
    ::setenv("ORV_LIVARO", LIVARO_PROGRAMA, 1);
    orv::SetConfigRootForTest(scratch_ / "config");
    orv::AppProfile().SetRegistryKey("Kov");
    orv::AppProfile().SetAppName("Orvantis 2.0");
    ASSERT_TRUE(orv::EnsureQtApp());
    orv::ipc::Bus::SetDefault(bus_.bus);
    // Closing the program asks whether to save the untitled workspace: the scene's user says No
    // unless a test answers otherwise, and so to each changed document when the scene ends the
    // program (Cerrar). Every other box gets its default button.
    driver_.SetResponder([this](const orv::MessageBoxRequest& r) {
      const bool guardar = r.text.rfind(saliendo_ ? kPreguntaGuardar : kPreguntaGuardarWorkspace, 0) == 0;
      return guardar ? IDNO : orv::DefaultButton(r.type);
    });
    instalado_ = std::make_unique<orv::ScopedModalDriver>(driver_);
  }

  void TearDown() override {
    orv::PumpPendingMessages();
    QuitarSalida();
    instalado_.reset();
    orv::ipc::Bus::SetDefault(nullptr);
    orv::SetConfigRootForTest("");
    for (const auto& g : guardadas_) {
      if (g.habia) ::setenv(g.nombre, g.valor.c_str(), 1);
      else ::unsetenv(g.nombre);
    }
  }

  // The application directory of the scene.
  std::string Dir(const std::string& relativa = {}) const { return orv::DefaultAppDirectory() + relativa; }

  // The texts of the boxes shown so far.
  std::vector<std::string> Cajas() const { return driver_.Texts(); }

  // A WM_QUIT that a closed main window left in the queue would stop the next test's loops.
  static void QuitarSalida() {
    MSG m;
    while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // Closes the running workstation as the user does and ends the application object's run.
  int Cerrar(CHalvarinApp& app) {
    saliendo_ = true;
    if (app.m_pMainWnd && app.m_pMainWnd->GetSafeHwnd()) app.m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
    orv::PumpPendingMessages();
    QuitarSalida();
    saliendo_ = false;
    return app.ExitInstance();
  }

  ScratchFolder scratch_;
  // The scene is ending the program (Cerrar).
  bool saliendo_ = false;
  orv::ipc::ScratchBus bus_;
  orv::ScriptedUiDriver driver_;

private:
  struct Guardada {
    const char* nombre;
    bool habia;
    std::string valor;
  };
  std::vector<Guardada> guardadas_;
  std::unique_ptr<orv::ScopedModalDriver> instalado_;
};

// The scene for runs without the data server and without the tip at start (their own tests cover
// them).
class EntornoSinServidor : public EntornoApp {
protected:
  void SetUp() override {
    EntornoApp::SetUp();
    if (HasFatalFailure()) return;
    orv::app::perfil::EscribirEntero(orv::app::perfil::kInicio, orv::app::perfil::kCargarServidor, 0);
    orv::app::perfil::EscribirEntero(orv::app::perfil::kTip, orv::app::perfil::kStartUp, 1);
  }
};

// The workstation started without the data server, its main window at hand.
class Marco : public EntornoSinServidor {
protected:
  void SetUp() override {
    EntornoSinServidor::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app_.InitInstance());
    orv::PumpPendingMessages();
    marco_ = app_.GetMainFrame();
    ASSERT_NE(marco_, nullptr);
    driver_.Clear();
  }
  void TearDown() override {
    Cerrar(app_);
    EntornoApp::TearDown();
  }
  // Whether the frame's routing enables a command (the idle-time rule of menus and bars).
  bool Habilitada(UINT id) {
    CCmdUI estado;
    estado.m_nID = id;
    estado.DoUpdate(marco_, TRUE);
    return estado.m_bEnabled != FALSE;
  }

  AppPrueba app_;
  CMainFrame* marco_ = nullptr;
};

}  // namespace orv::test
