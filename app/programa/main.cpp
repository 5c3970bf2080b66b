// orvantis: the workstation. It makes the Qt application and the application object and runs it.
#include "app/halvarinapp.h"
#include "ui/core/qtapp.h"
#include "ui/core/uimsgbox.h"
#include "vbahost/runtimeeditorvba.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (!orv::HayPantalla()) {
    std::fprintf(stderr,
                 "orvantis: no hay pantalla (ni DISPLAY ni WAYLAND_DISPLAY); la estación de trabajo necesita un "
                 "escritorio gráfico.\n");
    return 1;
  }
  QApplication qapp(argc, argv);
  orv::EnsureQtApp();  // also puts LC_NUMERIC back to "C": numbers read the same under every locale

  CHalvarinApp app;
  app.SetCommandLine(argc - 1, argv + 1);
  // The runtime of user code is the program's own code editor.
  SetFabricaRuntimeVba(CrearRuntimeEditorVba(app));
  orv::InstallModalDriver();
  if (!app.InitInstance()) {
    const int codigo = app.ExitInstance();
    return codigo ? codigo : 1;
  }
  return app.Run();
}
