// End to end: the real livaro program on a bus folder of its own, reached by the protocol client
// (which checks that the server's process runs "livaro") and by feedprobe.
#include "entorno.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orv::livaro {
namespace {

// Starts a program with XDG_RUNTIME_DIR set to `runtime`; its standard error to `log`.
pid_t Lanzar(const std::vector<std::string>& args, const std::string& runtime, const std::string& log) {
  std::vector<std::string> entorno;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0) entorno.emplace_back(*e);
  entorno.push_back("XDG_RUNTIME_DIR=" + runtime);
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : entorno) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_addopen(&acciones, 1, (log + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&acciones);
  return pid;
}

int Esperar(pid_t pid, int segundos) {
  for (int i = 0; i < segundos * 100; ++i) {
    int estado = 0;
    if (::waitpid(pid, &estado, WNOHANG) == pid) return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -2;
}

TEST(Programa, FeedprobeAndTheClientGetTicksFromARunningLivaro) {
  test::ScratchFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string runtime = dir.path() + "run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  const std::string app = dir.path() + "app/";
  prueba::CopiarInstrumentos(app);
  const std::string log = dir.path() + "livaro.log";
  const pid_t servidor = Lanzar({LIVARO_PROGRAMA, "--dir", app}, runtime, log);
  ASSERT_GT(servidor, 0);

  // The client waits for the server's endpoint, as the workstation does after starting it.
  CClienteLivaro::Opciones o;
  o.bus = ipc::Bus::Open({runtime + "/orvantis-bus", ipc::kDefaultHungMs});
  ASSERT_TRUE(o.bus);
  o.verificarPrograma = true;
  bool conectado = false;
  std::string error;
  std::vector<rt::LineaTick> ticks;
  {
    CClienteLivaro cliente(o);
    cliente.alMensaje = [&](const rt::MensajeServidor& m) {
      if (m.codigo == rt::kTick) {
        auto l = rt::LeerTicks(m.texto.View());
        ticks.insert(ticks.end(), l.begin(), l.end());
      }
    };
    for (int i = 0; i < 200 && !conectado; ++i) {
      conectado = cliente.Conectar("demo", "", &error);
      if (!conectado) ::usleep(50000);
    }
    ASSERT_TRUE(conectado) << error << "\n" << test::ScratchFolder::Read(log);
    ASSERT_TRUE(cliente.Registrar({"010001SAN"}));
    EXPECT_TRUE(cliente.Esperar(5000, [&] { return ticks.size() >= 10; }));
    cliente.Desconectar();
  }
  for (const auto& t : ticks) EXPECT_EQ(t.codigo, "010001SAN");
  // The first start wrote the settings (demo on) and the sample data.
  EXPECT_NE(test::ScratchFolder::Read(app + "Livaro/Livaro.ini").find("ModoDemo = 1"), std::string::npos);
  EXPECT_FALSE(test::ScratchFolder::Read(app + "Livaro/Datos/01/0001/010001SAN.fd").empty());

  const pid_t sonda = Lanzar({FEEDPROBE_PROGRAMA, "-n", "5", "-t", "10", "010001.IBEX"}, runtime, dir.path() + "probe.log");
  ASSERT_GT(sonda, 0);
  EXPECT_EQ(Esperar(sonda, 20), 0) << test::ScratchFolder::Read(dir.path() + "probe.log");
  const std::string salida = test::ScratchFolder::Read(dir.path() + "probe.log.out");
  EXPECT_EQ(std::count(salida.begin(), salida.end(), '\n'), 5) << salida;
  EXPECT_EQ(salida.rfind("010001.IBEX,", 0), 0u) << salida;

  // A code that does not exist: no ticks, exit status 1.
  const pid_t nada = Lanzar({FEEDPROBE_PROGRAMA, "-t", "0.5", "NOEXISTE"}, runtime, dir.path() + "nada.log");
  EXPECT_EQ(Esperar(nada, 20), 1);

  ::kill(servidor, SIGTERM);
  EXPECT_EQ(Esperar(servidor, 10), 0);
  EXPECT_NE(test::ScratchFolder::Read(log).find("MODO DEMOSTRACIÓN"), std::string::npos);
}

}  // namespace
}  // namespace orv::livaro
