// livaro: the data server of the workstation.
//
//   livaro [--dir CARPETA] [--puerto-web N]  serves until it is ended (SIGINT / SIGTERM); N is the
//                                          port of the story pages for this run (0: a free one);
//                                          SIGUSR1 reads the news folder at once
//   livaro [--dir CARPETA] --usuario NOMBRE  sets the password of an account (read from the
//                                          standard input, one line) and exits
//   livaro [--dir CARPETA] --borrar NOMBRE   removes an account and exits
//   livaro [--dir CARPETA] --preparar        writes the settings and the sample price data, exits
//   livaro --mensaje TEXTO [--para USUARIO] [--web DIRECCION | --cerrar]
//                                          hands a message for the workstation's users to the
//                                          running server and exits: for every user, or for one
//                                          (whose password is read from the standard input, one
//                                          line); with an address to open or the order to close
//   livaro --editor [--dir CARPETA] [--nuevo CODIGO [--tipo LETRA]] [--script GUION [--salida FOTOS]]
//                                          the symbol editor's window (needs a display; the
//                                          server itself never opens a window); with --nuevo it
//                                          opens the sheet of a new symbol of that code and kind
//                                          (V unless given); GUION runs picture actions against it
//                                          (livaro/editor/guioneditor.h)
//
// CARPETA is the application directory (default: the profile's, see utilkit/appdir.h). A first
// start writes "<dir>/Livaro/Livaro.ini" with demo mode on (livaro/README.md).
#include "base/thread.h"
#include "editor/editor.h"
#include "ipc/bus.h"
#include "livaro/mensajes.h"
#include "livaro/servidor.h"
#include "utilkit/appdir.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

orv::livaro::CServidorLivaro* g_servidor = nullptr;

void AlTerminar(int) {
  // Only an async-signal-safe flag here; the loop sees it within its next wait.
  if (g_servidor) g_servidor->DetenerDesdeSenal();
}

void AlPedirEscaneo(int) {
  if (g_servidor) g_servidor->EscanearDesdeSenal();
}

int Uso() {
  std::cerr << "uso: livaro [--dir CARPETA] [--puerto-web N] [--usuario NOMBRE | --borrar NOMBRE | --preparar]\n"
               "       livaro --mensaje TEXTO [--para USUARIO] [--web DIRECCION | --cerrar]\n"
               "       livaro --editor [--dir CARPETA] [--nuevo CODIGO [--tipo LETRA]] [--script GUION [--salida FOTOS]]\n";
  return 2;
}

// A port number, 0 to 65535, or nothing.
std::optional<int> Puerto(const std::string& n) {
  if (n.empty() || n.size() > 5 || n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) > 65535)
    return std::nullopt;
  return std::stoi(n);
}

std::string LeerClave() {
  const bool terminal = ::isatty(STDIN_FILENO);
  termios antes{};
  if (terminal) {
    std::cerr << "Contraseña: ";
    ::tcgetattr(STDIN_FILENO, &antes);
    termios sinEco = antes;
    sinEco.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &sinEco);
  }
  std::string clave;
  std::getline(std::cin, clave);
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &antes);
    std::cerr << '\n';
  }
  if (!clave.empty() && clave.back() == '\r') clave.pop_back();
  return clave;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, usuario, borrar, guion, salida, nuevo;
  std::optional<std::string> tipo;
  bool preparar = false, editor = false;
  std::optional<std::string> textoMensaje;
  orv::livaro::MensajeUsuarios mensaje;
  std::optional<std::string> textoPuerto;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (a == "--puerto-web" && i + 1 < argc) textoPuerto = argv[++i];
    else if (a == "--usuario" && i + 1 < argc) usuario = argv[++i];
    else if (a == "--borrar" && i + 1 < argc) borrar = argv[++i];
    else if (a == "--preparar") preparar = true;
    else if (a == "--editor") editor = true;
    else if (a == "--script" && i + 1 < argc) guion = argv[++i];
    else if (a == "--salida" && i + 1 < argc) salida = argv[++i];
    else if (a == "--nuevo" && i + 1 < argc) nuevo = argv[++i];
    else if (a == "--tipo" && i + 1 < argc) tipo = argv[++i];
    else if (a == "--mensaje" && i + 1 < argc) textoMensaje = argv[++i];
    else if (a == "--para" && i + 1 < argc) mensaje.destinatario = argv[++i];
    else if (a == "--web" && i + 1 < argc) mensaje.direccion = argv[++i];
    else if (a == "--cerrar") mensaje.cerrar = true;
    else return Uso();
  }
  const bool deMensaje = !mensaje.destinatario.empty() || !mensaje.direccion.empty() || mensaje.cerrar;
  if (deMensaje && !textoMensaje) return Uso();
  if (textoMensaje) {
    if (editor || preparar || textoPuerto || !usuario.empty() || !borrar.empty() || !guion.empty() || !salida.empty() ||
        !nuevo.empty() || tipo || (mensaje.cerrar && !mensaje.direccion.empty()))
      return Uso();
    mensaje.texto = *textoMensaje;
    if (!mensaje.destinatario.empty()) mensaje.password = LeerClave();
    std::string error;
    std::shared_ptr<orv::ipc::Bus> bus = orv::ipc::Bus::Default();
    const int clientes = bus ? orv::livaro::EnviarMensajeUsuarios(*bus, mensaje, &error) : -1;
    if (clientes < 0) {
      std::cerr << "livaro: " << (bus ? error : std::string("no se pudo abrir el bus")) << '\n';
      return 1;
    }
    std::cerr << "livaro: mensaje enviado a " << clientes << " clientes\n";
    return 0;
  }
  if (editor) {
    if (preparar || textoPuerto || !usuario.empty() || !borrar.empty() || (tipo && nuevo.empty())) return Uso();
  } else if (!guion.empty() || !salida.empty() || !nuevo.empty() || tipo) {
    return Uso();
  }
  const std::optional<int> puertoWeb = textoPuerto ? Puerto(*textoPuerto) : std::nullopt;
  if (textoPuerto && !puertoWeb) return Uso();
  dir = dir.empty() ? std::string(GetAppDirectory().View()) : orv::NormalizeDirectory(dir);
  if (editor) return orv::livaro::EjecutarEditor(argc, argv, {dir, guion, salida, nuevo, tipo.value_or("V")});
  orv::livaro::Carpetas carpetas(dir);
  std::string error;

  if (!usuario.empty() || !borrar.empty()) {
    orv::livaro::CCuentas cuentas(carpetas.cuentas);
    if (!cuentas.Cargar(&error)) {
      std::cerr << "livaro: " << error << '\n';
      return 1;
    }
    const bool ok = usuario.empty() ? cuentas.Borrar(borrar, &error) : cuentas.Establecer(usuario, LeerClave(), &error);
    if (!ok) {
      std::cerr << "livaro: " << error << '\n';
      return 1;
    }
    std::cerr << "livaro: cuenta " << (usuario.empty() ? "borrada" : "guardada") << " en " << carpetas.cuentas << '\n';
    return 0;
  }

  // The instrument files come with the program: a directory that lacks them gets them here too.
  const std::string fuente = orv::ApplicationDataSource();
  if (!fuente.empty() && !orv::PrepareApplicationDirectory(dir, fuente))
    std::cerr << "livaro: no se pudo preparar " << dir << '\n';
  if (orv::livaro::EscribirAjustesIniciales(carpetas.ajustes))
    std::cerr << "livaro: primer arranque: " << carpetas.ajustes << " escrito con el modo de demostración activo\n";

  orv::livaro::CServidorLivaro::Opciones opciones;
  opciones.dirAplicacion = dir;
  opciones.puertoWeb = puertoWeb;
  opciones.paginas = !preparar;  // a set-up step serves nothing
  orv::livaro::CServidorLivaro servidor(opciones);
  if (!servidor.Iniciar(&error)) {
    std::cerr << "livaro: " << error << '\n';
    return 1;
  }
  if (preparar) return 0;
  g_servidor = &servidor;
  struct sigaction sa{};
  sa.sa_handler = AlTerminar;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  struct sigaction escaneo{};
  escaneo.sa_handler = AlPedirEscaneo;
  ::sigaction(SIGUSR1, &escaneo, nullptr);
  const int r = servidor.Ejecutar();
  g_servidor = nullptr;
  return r;
}
