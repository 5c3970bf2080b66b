// The actions of appshot for the chat window:
//
//   chat-server                     starts the chat server `kovchat` on 127.0.0.1 at a port the
//                                   system chooses, for the rest of the run, and writes the chat
//                                   settings (Config/General/ndat.txt) so that a chat window opened
//                                   afterwards connects to it as "demo"
//   chat-say CHANNEL NICK TEXT      a participant of that server: connects as NICK, joins
//                                   "#CHANNEL", says TEXT there and stays connected until the run
//                                   ends
//
// The server's program is the one the workstation places in <dir>/Bin/ (app/servidor.h). It is
// ended (SIGTERM) when the run ends, and the participants' connections are closed then.
#include "app/servidor.h"
#include "base/fsys.h"
#include "guion.h"
#include "utilkit/appdir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orv::appshot {
namespace {

using Reloj = std::chrono::steady_clock;

constexpr auto kEsperaServidor = std::chrono::seconds(10);
constexpr auto kEsperaRespuesta = std::chrono::seconds(10);
constexpr const char* kNickVentana = "demo";

// Reads one line (without its end) from a descriptor before a deadline; `resto` keeps what came
// after it. False at the end of the stream, on an error or when the time runs out.
bool LeerLinea(int fd, std::string& resto, std::string& linea, Reloj::time_point limite) {
  for (;;) {
    if (const std::size_t fin = resto.find('\n'); fin != std::string::npos) {
      linea = resto.substr(0, fin);
      if (!linea.empty() && linea.back() == '\r') linea.pop_back();
      resto.erase(0, fin + 1);
      return true;
    }
    const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
    if (falta <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(falta));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    resto.append(buffer, static_cast<std::size_t>(n));
  }
}

bool EscribirTodo(int fd, const std::string& texto) {
  std::size_t hecho = 0;
  while (hecho < texto.size()) {
    const ssize_t n = ::send(fd, texto.data() + hecho, texto.size() - hecho, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    hecho += static_cast<std::size_t>(n);
  }
  return true;
}

// The chat server of the run and its participants; all of them end with the run.
class ServidorChat {
public:
  ~ServidorChat() {
    for (int fd : m_participantes) ::close(fd);
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int estado = 0;
      bool terminado = false;
      for (int i = 0; i < 300 && !terminado; ++i) {
        terminado = ::waitpid(m_pid, &estado, WNOHANG) == m_pid;
        if (!terminado) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!terminado) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &estado, 0);
      }
    }
    if (m_salida >= 0) ::close(m_salida);
    if (m_vaciado.joinable()) m_vaciado.join();
  }

  int Puerto() const { return m_puerto; }

  std::string Arrancar() {
    if (m_pid > 0) return "el servidor de chat ya está en marcha";
    const std::string programa = orv::app::ProgramaKovchat();
    if (programa.empty()) return "no se encontró el servidor de chat kovchat (ORV_KOVCHAT)";
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0) return std::string("no se pudo crear la tubería: ") + std::strerror(errno);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
    std::vector<std::string> argumentos = {programa, "--direccion", "127.0.0.1", "--puerto", "0"};
    std::vector<char*> argv;
    for (std::string& a : argumentos) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int r = ::posix_spawn(&m_pid, programa.c_str(), &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    ::close(tubo[1]);
    if (r != 0) {
      m_pid = 0;
      ::close(tubo[0]);
      return "no se pudo iniciar " + programa + ": " + std::strerror(r);
    }
    m_salida = tubo[0];
    std::string resto, linea;
    if (!LeerLinea(m_salida, resto, linea, Reloj::now() + kEsperaServidor))
      return "el servidor de chat no dijo su puerto en 10 s";
    long long puerto = 0;
    if (!Entero(linea, puerto) || puerto < 1 || puerto > 65535)
      return "el servidor de chat dijo \"" + linea + "\" en lugar de su puerto";
    m_puerto = static_cast<int>(puerto);
    // The rest of its standard output is read and dropped, so it never waits on a full pipe.
    m_vaciado = std::thread([fd = m_salida] {
      char buffer[4096];
      for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
      }
    });
    return {};
  }

  // A participant that registers as `nick`, joins "#canal" and says `texto`.
  std::string Decir(const std::string& canal, const std::string& nick, const std::string& texto) {
    if (m_puerto == 0) return "chat-say necesita antes chat-server";
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string("no se pudo crear el socket: ") + std::strerror(errno);
    m_participantes.push_back(fd);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(static_cast<uint16_t>(m_puerto));
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&dir), sizeof dir) != 0)
      return "no se pudo conectar con el servidor de chat: " + std::string(std::strerror(errno));
    if (!EscribirTodo(fd, "NICK " + nick + "\r\nUSER " + nick + " 0 * :" + nick + "\r\n"))
      return "el servidor de chat cerró la conexión";
    std::string motivo = Esperar(fd, "001", nick);
    if (!motivo.empty()) return motivo;
    if (!EscribirTodo(fd, "JOIN #" + canal + "\r\n")) return "el servidor de chat cerró la conexión";
    motivo = Esperar(fd, "366", nick);
    if (!motivo.empty()) return motivo;
    if (!EscribirTodo(fd, "PRIVMSG #" + canal + " :" + texto + "\r\n")) return "el servidor de chat cerró la conexión";
    return {};
  }

private:
  // Reads the participant's lines until the reply `codigo`, answering PING; an error reply fails.
  std::string Esperar(int fd, const std::string& codigo, const std::string& nick) {
    std::string& resto = m_restos[fd];
    const auto limite = Reloj::now() + kEsperaRespuesta;
    std::string linea;
    while (LeerLinea(fd, resto, linea, limite)) {
      if (linea.rfind("PING", 0) == 0) {
        EscribirTodo(fd, "PONG" + linea.substr(4) + "\r\n");
        continue;
      }
      // ":origin CODE ..." : the second word.
      const std::size_t a = linea.find(' ');
      if (a == std::string::npos) continue;
      const std::size_t b = linea.find(' ', a + 1);
      const std::string palabra = linea.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
      if (palabra == codigo) return {};
      if (palabra.size() == 3 && (palabra[0] == '4' || palabra[0] == '5'))
        return "el servidor de chat rechazó a " + nick + ": " + linea;
      if (linea.rfind("ERROR", 0) == 0) return "el servidor de chat cerró la conexión de " + nick + ": " + linea;
    }
    return "el servidor de chat no respondió " + codigo + " a " + nick + " en 10 s";
  }

  pid_t m_pid = 0;
  int m_salida = -1;
  int m_puerto = 0;
  std::thread m_vaciado;
  std::vector<int> m_participantes;
  std::map<int, std::string> m_restos;
};

ServidorChat& EscenaChat() {
  static ServidorChat escena;
  return escena;
}

// The chat settings that make a chat window use this run's server: Windows-1252 lines (plain
// ASCII here), "\r\n" after each.
std::string EscribirAjustes(int puerto) {
  const std::string carpeta = std::string(GetAppDirectory().View()) + "Config/General/";
  if (!orv::CreateDirectoryTree(carpeta)) return "no se pudo crear " + carpeta;
  const std::string nick = kNickVentana;
  const std::string texto =
      "127.0.0.1\r\n" + nick + "\r\n" + nick + "2\r\n\r\n" + std::to_string(puerto) + "\r\n";
  if (!orv::AtomicWriteFile(carpeta + "ndat.txt", texto)) return "no se pudo escribir " + carpeta + "ndat.txt";
  return {};
}

std::string AccionChatServer(Contexto&, const std::vector<std::string>& a) {
  if (!a.empty()) return "uso: chat-server";
  if (std::string motivo = EscenaChat().Arrancar(); !motivo.empty()) return motivo;
  return EscribirAjustes(EscenaChat().Puerto());
}

std::string AccionChatSay(Contexto&, const std::vector<std::string>& a) {
  if (a.size() != 3 || a[0].empty() || a[1].empty()) return "uso: chat-say CANAL NICK TEXTO";
  std::string motivo = EscenaChat().Decir(a[0], a[1], a[2]);
  Asentar();
  return motivo;
}

const bool kRegistradas = [] {
  RegistrarAccion({"chat-server", false, AccionChatServer});
  RegistrarAccion({"chat-say", false, AccionChatSay});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
