/*
 * Finds the server programs, links them into the Bin folder and launches the data server as a
 * detached process. ColocarPrograma asks BuscarPrograma for a target only when the destination is
 * absent or a broken link. EjecutarLivaro forks twice: the middle process exits at once, and the
 * grandchild sets up its streams and calls exec. A pipe carries the grandchild's errno back, so
 * the caller learns whether the exec itself succeeded. Directory arguments must end in a slash,
 * because subfolder names are appended directly.
 */
#include "app/servidor.h"

#include "base/fsys.h"
#include "utilkit/errorlog.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

// The programs this build made, when the build says so.
#ifndef ORV_LIVARO_PROGRAMA
#define ORV_LIVARO_PROGRAMA nullptr
#endif
#ifndef ORV_KOVCHAT_PROGRAMA
#define ORV_KOVCHAT_PROGRAMA nullptr
#endif

namespace orv::app {
namespace {

namespace fs = std::filesystem;

bool Ejecutable(const std::string& ruta) {
  struct stat st{};
  // stat follows links, so a link to a program qualifies; the regular-file test rules out folders,
  // which can also carry the execute bit.
  return !ruta.empty() && ::stat(ruta.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(ruta.c_str(), X_OK) == 0;
}

std::string CarpetaDelPrograma() {
  std::error_code ec;
  const fs::path yo = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : yo.parent_path().string();
}

void Anotar(const std::string& texto) { TRACE_ERROR(CString(texto.c_str())); }

// Writes the whole buffer to a descriptor; used by the child, which may not allocate.
void EscribirTodo(int fd, const void* datos, size_t n) {
  const char* p = static_cast<const char*>(datos);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    // A signal may interrupt the write before any byte goes out, so it is tried again; a short
    // write continues from where it stopped.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

}  // namespace

const ProgramaBin& ProgramaBinLivaro() {
  static const ProgramaBin p{"livaro", "ORV_LIVARO", ORV_LIVARO_PROGRAMA, "el servidor de datos livaro"};
  return p;
}

const ProgramaBin& ProgramaBinKovchat() {
  static const ProgramaBin p{"kovchat", "ORV_KOVCHAT", ORV_KOVCHAT_PROGRAMA, "el servidor de chat kovchat"};
  return p;
}

std::string BuscarPrograma(const ProgramaBin& programa) {
  // A non-empty variable is final: if it names something that cannot be run, the result is empty
  // and the later places are not tried.
  if (const char* env = std::getenv(programa.variable); env && *env) return Ejecutable(env) ? std::string(env) : std::string();
  if (programa.construido && Ejecutable(programa.construido)) return programa.construido;
  const std::string carpeta = CarpetaDelPrograma();
  const std::string vecino = carpeta + "/" + programa.nombre;
  // With an unknown folder `vecino` would be "/livaro", at the root of the file system, so the
  // empty case is excluded.
  if (!carpeta.empty() && Ejecutable(vecino)) return vecino;
  return {};
}

std::string ProgramaLivaro() { return BuscarPrograma(ProgramaBinLivaro()); }
std::string ProgramaKovchat() { return BuscarPrograma(ProgramaBinKovchat()); }

bool ColocarPrograma(const std::string& directorio, const ProgramaBin& programa) {
  const std::string bin = directorio + "Bin/";
  const std::string destino = bin + programa.nombre;
  struct stat st{};
  // lstat sees the link itself, while the stat below follows it: success here and failure there
  // means a broken link.
  if (::lstat(destino.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return true;                  // the user's own file
    if (::stat(destino.c_str(), &st) == 0) return true;     // a link that leads somewhere
    // symlink fails when the name already exists, so the broken link has to go first.
    if (::unlink(destino.c_str()) != 0) {
      Anotar("No se pudo sustituir el enlace roto " + destino + ": " + std::strerror(errno));
      return false;
    }
  }
  const std::string origen = BuscarPrograma(programa);
  if (origen.empty()) {
    Anotar(std::string("No se encontró ") + programa.descripcion + " para " + destino);
    return false;
  }
  if (!orv::CreateDirectoryTree(bin) || ::symlink(origen.c_str(), destino.c_str()) != 0) {
    Anotar("No se pudo crear " + destino + " -> " + origen + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

bool ColocarLivaro(const std::string& directorio) { return ColocarPrograma(directorio, ProgramaBinLivaro()); }
bool ColocarKovchat(const std::string& directorio) { return ColocarPrograma(directorio, ProgramaBinKovchat()); }

bool EjecutarLivaro(const std::string& programa, const std::string& carpeta, const std::string& directorio) {
  struct stat st{};
  if (::stat(programa.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(programa.c_str(), X_OK) != 0) return false;

  const std::string registro = directorio + "Livaro/Livaro.log";
  orv::CreateDirectoryTree(directorio + "Livaro/");

  // Everything the child needs is prepared before fork: the child only makes system calls.
  std::vector<std::string> argumentos = {programa, "--dir", directorio};
  // These pointers lead into the strings of `argumentos`, which must stay unchanged until the
  // exec.
  std::vector<char*> argv;
  for (std::string& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The grandchild reports a failed exec through a pipe that closes on a successful one.
  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) return false;

  const pid_t hijo = ::fork();
  if (hijo < 0) {
    ::close(tubo[0]);
    ::close(tubo[1]);
    return false;
  }
  if (hijo == 0) {
    ::close(tubo[0]);
    ::setsid();
    // The grandchild is not the session leader, so it cannot gain a controlling terminal by
    // opening one, and the parent has only the short-lived middle process to reap.
    const pid_t nieto = ::fork();
    if (nieto != 0) ::_exit(nieto < 0 ? 1 : 0);
    ::signal(SIGPIPE, SIG_DFL);
    int error = 0;
    // A failed chdir skips the exec below, and its errno goes through the pipe instead.
    if (::chdir(carpeta.c_str()) != 0) error = errno;
    const int nulo = ::open("/dev/null", O_RDONLY);
    const int log = ::open(registro.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (nulo >= 0) ::dup2(nulo, STDIN_FILENO);
    if (log >= 0) {
      ::dup2(log, STDOUT_FILENO);
      ::dup2(log, STDERR_FILENO);
    }
    // No descriptor of the workstation stays open in the server but the pipe (closed on exec).
    if (tubo[1] > 3) ::close_range(3, static_cast<unsigned>(tubo[1]) - 1, 0);
    ::close_range(static_cast<unsigned>(tubo[1]) + 1, ~0U, 0);
    if (error == 0) {
      ::execv(programa.c_str(), argv.data());
      error = errno;
    }
    EscribirTodo(tubo[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(tubo[1]);
  int estado = 0;
  while (::waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t leidos;
  do {
    // Waits until the last write end closes, which is why the parent closed its own copy first.
    // Zero bytes means the exec took place or no grandchild was made; a positive count means
    // `error` holds the errno.
    leidos = ::read(tubo[0], &error, sizeof error);
  } while (leidos < 0 && errno == EINTR);
  ::close(tubo[0]);
  // Tells apart the two zero-byte cases: if the second fork failed, the middle process exits with
  // 1, the pipe is empty and ECHILD is logged.
  const bool hijoBien = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
  if (!hijoBien || leidos > 0) {
    Anotar("No se pudo iniciar " + programa + ": " + std::strerror(leidos > 0 ? error : ECHILD));
    return false;
  }
  return true;
}

}  // namespace orv::app
