// Another program of the project started by a test on a bus folder of the test's own, and its end.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace orv::test {

// Starts args[0] with the arguments after it, the environment of the test but XDG_RUNTIME_DIR set
// to `runtime` (so that its bus is the test's), its standard error appended to `errores` and its
// standard output written to `salida` (appended to `errores` too when empty). The process id, or
// -1 when it could not start.
inline pid_t LanzarPrograma(const std::vector<std::string>& args, const std::string& runtime,
                            const std::string& errores, const std::string& salida = {}) {
  std::vector<std::string> entorno;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0) entorno.emplace_back(*e);
  entorno.push_back("XDG_RUNTIME_DIR=" + runtime);
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : entorno) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, 2, errores.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (salida.empty())
    posix_spawn_file_actions_addopen(&acciones, 1, errores.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  else
    posix_spawn_file_actions_addopen(&acciones, 1, salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&acciones);
  return pid;
}

// Waits up to `segundos` for a started program to end; its exit status, -1 when a signal ended it,
// or -2 when it had not ended (it is then killed).
inline int EsperarPrograma(pid_t pid, int segundos) {
  for (int i = 0; i < segundos * 100; ++i) {
    int estado = 0;
    if (::waitpid(pid, &estado, WNOHANG) == pid) return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -2;
}

}  // namespace orv::test
