// appshot: pictures of the running workstation, made by a script (a developer tool).
//
//   appshot [--salida CARPETA] [--conservar] GUION.txt
//
// It points XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR into a scratch folder, so it never
// meets the user's own workstation, profile or message bus; prepares the application directory
// there from data/; writes the data server's settings (demo mode, a fixed seed, one year of daily
// and one week of minute sample bars, so pictures repeat; its story pages on a port the system
// chooses) and starts `livaro` on it; once `livaro` is on the bus, reads the address of its story
// pages (Livaro/ServidorWeb.txt), puts it in every script word in place of `{paginas}` and writes
// it into the profile (Noticias\ServidorWeb), so the news window shows the pages of this server,
// and puts the id of the newest of its demonstration's news items in place of `{noticia}`;
// writes the profile (user "demo" stored, the login not asked, no tip at start, then the script's
// `profile` lines); runs the real application object in this process, off screen at 1280 x 800, with a
// scripted driver for every dialog and box; runs the script (guion.h); closes the workstation
// normally, ends its data server and removes the scratch folder (kept with --conservar, whose path
// it prints). Pictures go to CARPETA (the current folder by default).
//
// A dialog or a box that the script does not answer is finished as nobody pressed anything but
// Enter, and its caption and text are printed on the standard error.
//
// Exit status: 0; 1 with "appshot: línea N: <motivo>" for a line that failed (or a reason without a
// line when the set-up failed); 2 for a wrong command line.
#include "guion.h"

#include "app/halvarinapp.h"
#include "vbahost/runtimeeditorvba.h"
#include "app/mainfrm.h"
#include "app/perfil.h"
#include "app/resource.h"
#include "app/servidor.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "ipc/bus.h"
#include "profile/profile.h"
#include "profile/registry.h"
#include "profile/secret.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/surface.h"
#include "utilkit/appdir.h"

#include <QApplication>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace orv::appshot;

// The word parts a script uses for the address of the data server's story pages and for the id of
// a story it holds.
constexpr const char* kMarcaPaginas = "{paginas}";
constexpr const char* kMarcaNoticia = "{noticia}";

constexpr int kAncho = 1280;
constexpr int kAlto = 800;
constexpr auto kEsperaServidor = std::chrono::seconds(10);

int Uso() {
  std::fprintf(stderr, "uso: appshot [--salida CARPETA] [--conservar] GUION.txt\n");
  return 2;
}

int Falla(const std::string& motivo) {
  std::fprintf(stderr, "appshot: %s\n", motivo.c_str());
  return 1;
}

int FallaLinea(int linea, const std::string& motivo) {
  std::fprintf(stderr, "appshot: línea %d: %s\n", linea, motivo.c_str());
  return 1;
}

// The scratch folder and the data server that runs on it; both go when the object does.
class Escena {
public:
  ~Escena() {
    if (m_pidServidor > 0) {
      ::kill(m_pidServidor, SIGTERM);
      for (int i = 0; i < 200 && ::kill(m_pidServidor, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!m_carpeta.empty()) {
      if (m_conservar) {
        std::printf("%s\n", m_carpeta.c_str());
      } else {
        std::error_code ec;
        fs::remove_all(m_carpeta, ec);
      }
    }
  }

  bool Crear(bool conservar, std::string* error) {
    m_conservar = conservar;
    std::string plantilla = (fs::temp_directory_path() / "appshot-XXXXXX").string();
    if (!::mkdtemp(plantilla.data())) {
      *error = std::string("no se pudo crear la carpeta de trabajo: ") + std::strerror(errno);
      return false;
    }
    m_carpeta = plantilla;
    for (const char* sub : {"datos", "config", "runtime"}) {
      fs::create_directories(m_carpeta + "/" + sub);
      fs::permissions(m_carpeta + "/" + sub, fs::perms::owner_all, fs::perm_options::replace);
    }
    ::setenv("XDG_DATA_HOME", (m_carpeta + "/datos").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_carpeta + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (m_carpeta + "/runtime").c_str(), 1);
    return true;
  }

  // Prepares the application directory and starts its data server, waiting for it on the bus.
  bool ArrancarServidor(std::string* error) {
    const std::string dir = orv::DefaultAppDirectory();
    if (!orv::PrepareApplicationDirectory(dir, orv::ApplicationDataSource())) {
      *error = "no se pudo preparar la carpeta de la aplicación " + dir;
      return false;
    }
    fs::create_directories(dir + "Livaro");
    std::ofstream ini(dir + "Livaro/Livaro.ini");
    ini << "[Servidor]\nModoDemo = 1\nSemilla = 20260101\n\n[Datos]\nAnosDiarios = 1\nSemanasMinuto = 1\n"
           "\n[Noticias]\nPuertoWeb = 0\n";
    ini.close();
    if (!ini) {
      *error = "no se pudo escribir " + dir + "Livaro/Livaro.ini";
      return false;
    }
    const std::string programa = orv::app::ProgramaLivaro();
    if (programa.empty()) {
      *error = "no se encontró el servidor de datos livaro (ORV_LIVARO)";
      return false;
    }
    if (!orv::app::EjecutarLivaro(programa, dir, dir)) {
      *error = "no se pudo iniciar " + programa;
      return false;
    }
    auto bus = orv::ipc::Bus::Default(error);
    if (!bus) return false;
    const auto fin = std::chrono::steady_clock::now() + kEsperaServidor;
    while (std::chrono::steady_clock::now() < fin) {
      if (auto servidor = bus->Find("Livaro")) {
        m_pidServidor = static_cast<pid_t>(servidor->pid);
        // Written before the server joins the bus (absent when its port could not be had).
        std::ifstream web(dir + "Livaro/ServidorWeb.txt");
        std::getline(web, m_paginas);
        m_noticia = NoticiaMasNueva(dir + "Livaro/Noticias/");
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *error = "el servidor de datos no apareció en el bus en 10 s (ver " + dir + "Livaro/Livaro.log)";
    return false;
  }

  // The address of the server's story pages ("http://127.0.0.1:<port>"), or empty.
  const std::string& Paginas() const { return m_paginas; }
  // The id of the newest of the demonstration's news items the server published, or empty.
  const std::string& Noticia() const { return m_noticia; }

private:
  // The demonstration's items are "muestra-YYYYMMDD-NNN.txt": the last name is the newest; its id
  // is its "Id:" line.
  static std::string NoticiaMasNueva(const std::string& carpeta) {
    std::string ultimo;
    std::error_code ec;
    for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
      const std::string nombre = it->path().filename().string();
      if (nombre.rfind("muestra-", 0) == 0 && nombre > ultimo) ultimo = nombre;
    }
    if (ultimo.empty()) return std::string();
    std::ifstream f(carpeta + ultimo);
    for (std::string linea; std::getline(f, linea);)
      if (linea.rfind("Id: ", 0) == 0) return linea.substr(4);
    return std::string();
  }

  std::string m_paginas;
  std::string m_noticia;
  std::string m_carpeta;
  bool m_conservar = false;
  pid_t m_pidServidor = 0;
};

// The profile of a user who already logged in once, with the login not asked and no tip at start.
void EscribirPerfilInicial() {
  using namespace orv::app::perfil;
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  EscribirTexto(kAcceso, kUsuario, "demo");
  EscribirTexto(kAcceso, kPassword, orv::ProtectSecret("").c_str());
  EscribirEntero(kInicio, kSolicitarUsuarioPassword, 0);
  EscribirEntero(kTip, kStartUp, 1);
}

}  // namespace

namespace orv::appshot {

CHalvarinApp* App(Contexto& contexto) { return static_cast<CHalvarinApp*>(contexto.app); }

}  // namespace orv::appshot

int main(int argc, char** argv) {
  std::string salida = ".";
  std::string guion;
  bool conservar = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--salida" && i + 1 < argc) salida = argv[++i];
    else if (a == "--conservar") conservar = true;
    else if (!a.empty() && a[0] != '-' && guion.empty()) guion = a;
    else return Uso();
  }
  if (guion.empty()) return Uso();

  std::vector<Linea> lineas;
  std::string error;
  int lineaError = 0;
  if (!orv::guion::CargarGuion(guion, lineas, &error, &lineaError))
    return lineaError ? FallaLinea(lineaError, error) : Falla(error);

  Contexto ctx;
  ctx.menuPrincipal = IDR_MAINFRAME;
  ctx.salida = orv::guion::CarpetaSalida(salida);

  Escena escena;
  if (!escena.Crear(conservar, &error)) return Falla(error);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qapp(argc, argv);
  orv::EnsureQtApp();
  orv::SetScreenSize(CSize(kAncho, kAlto));

  if (!escena.ArrancarServidor(&error)) return Falla(error);
  EscribirPerfilInicial();
  // The news window asks this server for its story pages; a script names them as {paginas}.
  if (!escena.Paginas().empty()) orv::app::perfil::EscribirTexto("Noticias", "ServidorWeb", escena.Paginas().c_str());
  for (Linea& l : lineas) {
    for (std::string& palabra : l.palabras) {
      for (std::size_t p; (p = palabra.find(kMarcaPaginas)) != std::string::npos;) {
        if (escena.Paginas().empty()) return FallaLinea(l.numero, "el servidor de datos no sirve páginas de noticias");
        palabra.replace(p, std::strlen(kMarcaPaginas), escena.Paginas());
      }
      for (std::size_t p; (p = palabra.find(kMarcaNoticia)) != std::string::npos;) {
        if (escena.Noticia().empty()) return FallaLinea(l.numero, "el servidor de datos no tiene noticias de muestra");
        palabra.replace(p, std::strlen(kMarcaNoticia), escena.Noticia());
      }
    }
  }

  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver conductor(driver);
  orv::guion::ResponderDialogos(driver, ctx, "appshot");

  // The lines that shape the start-up run first.
  std::size_t siguiente = 0;
  for (; siguiente < lineas.size(); ++siguiente) {
    const Accion* accion = BuscarAccion(lineas[siguiente].palabras.front());
    if (!accion->antesDeArrancar) break;
    ctx.lineaActual = lineas[siguiente].numero;
    const std::vector<std::string> args(lineas[siguiente].palabras.begin() + 1, lineas[siguiente].palabras.end());
    if (std::string motivo = accion->ejecutar(ctx, args); !motivo.empty())
      return FallaLinea(lineas[siguiente].numero, motivo);
  }

  int resultado = 0;
  {
    CHalvarinApp app;
    app.SetCommandLine(0, nullptr);
    SetFabricaRuntimeVba(CrearRuntimeEditorVba(app));
    if (!app.InitInstance()) {
      app.ExitInstance();
      return Falla("el programa no arrancó");
    }
    ctx.app = &app;
    // The start-up's continuation and what it opens.
    BuscarAccion("idle")->ejecutar(ctx, {});

    int lineaFallo = 0;
    std::string motivo;
    if (!orv::guion::EjecutarLineas(ctx, lineas, siguiente, &lineaFallo, &motivo))
      resultado = FallaLinea(lineaFallo, motivo);

    // A normal close: the frame's close writes the backups, then the loop ends. Its questions are
    // answered No, unless the script answered them already: the code editor's about each project
    // with unsaved changes (asked first), each changed document's own, then the workspace's.
    driver.SetResponder([](const orv::MessageBoxRequest& caja) {
      const UINT botones = caja.type & MB_TYPEMASK;
      return botones == MB_YESNOCANCEL || botones == MB_YESNO ? IDNO : orv::DefaultButton(caja.type);
    });
    if (CWnd* marco = app.m_pMainWnd; marco && marco->GetSafeHwnd()) marco->PostMessage(WM_CLOSE, 0, 0);
    app.Run();
    ctx.app = nullptr;
    if (resultado == 0 && !orv::guion::ComprobarFinal(ctx, &lineaFallo, &motivo))
      resultado = lineaFallo ? FallaLinea(lineaFallo, motivo) : Falla(motivo);
  }
  return resultado;
}
