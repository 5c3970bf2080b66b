// The scene of the benchmarks that run the real workstation: scratch data and configuration
// folders, a scratch message bus as the default bus, the Qt application off screen, a scripted
// driver for boxes and dialogs, and a profile that starts without the data server and without the
// tip of the day. The scene is made once per process; its first start prepares the folders and
// registers the program, so that the benchmarks measure the starts after it, as a user's are.
#pragma once

#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "app/perfil.h"
#include "ipc/scratchbus.h"
#include "profile/profile.h"
#include "profile/registry.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

// A WM_QUIT that a closed main window left in the queue would stop the next start's loops.
inline void QuitarSalida() {
  MSG m;
  while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// Closes the running workstation as the user does and ends the application object's run.
inline void Cerrar(CHalvarinApp& app) {
  if (app.m_pMainWnd && app.m_pMainWnd->GetSafeHwnd()) app.m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  QuitarSalida();
  app.ExitInstance();
}

struct Escena {
  Escena() {
    namespace fs = std::filesystem;
    using namespace orv::app::perfil;
    std::string plantilla = (fs::temp_directory_path() / "orv-bench-XXXXXX").string();
    if (!::mkdtemp(plantilla.data())) std::abort();
    carpeta = plantilla;
    ::setenv("XDG_DATA_HOME", (carpeta + "/datos").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (carpeta + "/config").c_str(), 1);
    orv::SetConfigRootForTest(carpeta + "/config");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    orv::EnsureQtApp();
    orv::ipc::Bus::SetDefault(bus.bus);
    orv::SetModalDriver(&driver);
    orv::AppProfile().SetRegistryKey("Kov");
    orv::AppProfile().SetAppName("Orvantis 2.0");
    EscribirEntero(kInicio, kCargarServidor, 0);
    EscribirEntero(kTip, kStartUp, 1);
    EscribirEntero(kInicio, kVerificarIntegridadVba, 0);
    CHalvarinApp app;
    if (app.InitInstance()) {
      orv::PumpPendingMessages();
      Cerrar(app);
    }
  }
  ~Escena() {
    orv::SetModalDriver(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(carpeta, ec);
  }
  Escena(const Escena&) = delete;
  Escena& operator=(const Escena&) = delete;

  std::string carpeta;
  orv::ipc::ScratchBus bus;
  orv::ScriptedUiDriver driver;
};

inline Escena& GetEscena() {
  static Escena escena;
  return escena;
}

}  // namespace bench
