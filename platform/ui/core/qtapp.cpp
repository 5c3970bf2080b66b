#include "ui/core/qtapp.h"

#include "ui/core/estilo.h"
#include "ui/core/msgloop.h"
#include "ui/core/surface.h"
#include "ui/core/textos.h"

#include "base/sync.h"
#include "ui/gdi/gdi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace orv {
namespace {

std::atomic<DWORD> g_guiThread{0};
std::atomic<QCoreApplication*> g_app{nullptr};

}  // namespace

bool EnsureQtApp() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "orvantis";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the rest of the process
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app->thread() != QThread::currentThread()) return false;
  if (g_app.load() != app) {
    // The QApplication has just called setlocale(LC_ALL, "") with the user's settings.
    std::setlocale(LC_NUMERIC, "C");
    // Qt's own texts (the common dialogs' labels and buttons) in Spanish, from our table.
    InstalarTextosQt();
    // The focused control always marked.
    QApplication::setStyle(CrearEstiloEscritorio());
    // What Qt draws itself (the common dialogs' lists, headers and buttons) in the dialogs' font.
    QApplication::setFont(FuenteDialogoQt());
    g_app = app;
    g_guiThread = GetCurrentThreadId();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect g = screen->geometry();
      SetScreenSize(CSize(g.width(), g.height()));
    }
    AttachGuiQueue();
  }
  return true;
}

QFont FuenteDialogoQt() {
  LOGFONT lf{};
  lf.lfHeight = -11;  // 8 points at 96 dpi
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strncpy(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
  return ResolveFont(lf);
}

bool IsGuiThread() {
  const DWORD gui = g_guiThread.load();
  return gui != 0 && gui == GetCurrentThreadId() && QCoreApplication::instance() == g_app.load();
}

DWORD GuiThreadId() { return g_guiThread.load(); }

bool HayPantalla() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* valor = std::getenv(variable);
    if (valor && *valor) return true;
  }
  return false;
}

}  // namespace orv
