// The running-copy probe and the main frame's answers on the message bus.
#include "entorno_app.h"

#include "base/fsys.h"
#include "base/thread.h"

#include <gmock/gmock.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace orv::test {
namespace {

using namespace orv::app::perfil;
using Reloj = std::chrono::steady_clock;

// An endpoint of another program whose thread never looks at its messages.
class EndpointColgado {
public:
  EndpointColgado(std::shared_ptr<orv::ipc::Bus> bus, const std::string& clase) {
    std::promise<void> listo;
    auto creado = listo.get_future();
    hilo_ = std::thread([this, bus, clase, &listo] {
      auto ep = bus->CreateEndpoint(clase, "colgado", [](const orv::ipc::Incoming&) -> LRESULT { return 0; });
      listo.set_value();
      soltar_.get_future().wait();
    });
    creado.wait();
  }
  ~EndpointColgado() {
    soltar_.set_value();
    hilo_.join();
  }

private:
  std::promise<void> soltar_;
  std::thread hilo_;
};

using Sondeo = EntornoSinServidor;

TEST_F(Sondeo, AHungEndpointOfAnotherProgramIsSkippedWithinTheTimeOuts) {
  EndpointColgado colgado(bus_.OpenPeer(), "OtroPrograma");
  AppPrueba app;
  const auto inicio = Reloj::now();
  EXPECT_FALSE(app.ExisteOtraCopia());
  EXPECT_LT(Reloj::now() - inicio, std::chrono::seconds(2));
}

TEST_F(Sondeo, AHungWorkstationCountsAsARunningCopy) {
  EndpointColgado colgado(bus_.OpenPeer(), kClaseMarcoPrincipal);
  AppPrueba app;
  EXPECT_TRUE(app.ExisteOtraCopia());
}

TEST_F(Sondeo, TheFrameAnswersEveryProberButItself) {
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame* marco = app.GetMainFrame();
  ASSERT_NE(marco, nullptr);
  ASSERT_NE(marco->GetEndpoint(), nullptr);
  const UINT pregunta = RegMsgIsRunningOrvantis();

  // Its own probe, through the bus (own endpoint id) and as a window message (own handle).
  EXPECT_FALSE(app.ExisteOtraCopia());
  orv::ipc::Incoming propia;
  propia.message = pregunta;
  propia.wParam = static_cast<WPARAM>(marco->GetEndpoint()->Id().value);
  EXPECT_EQ(marco->OnMensajeBus(propia), kRespuestaMismaCopia);
  EXPECT_EQ(marco->SendMessage(pregunta, reinterpret_cast<WPARAM>(marco->GetSafeHwnd()), 0), kRespuestaMismaCopia);
  EXPECT_EQ(marco->SendMessage(pregunta, 0, 0), kRespuestaCopiaEnMarcha);

  // Another program asks through the bus while this thread runs its loop; it may not close the
  // window that way.
  auto otro = bus_.OpenPeer();
  const orv::ipc::EndpointId destino = marco->GetEndpoint()->Id();
  auto respuesta = std::async(std::launch::async, [&] {
    const auto r = otro->Send({}, destino, pregunta, 12345, 0, 5000);
    const auto cierre = otro->Send({}, destino, WM_CLOSE, 0, 0, 5000);
    return std::make_pair(r, cierre);
  });
  while (respuesta.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) orv::PumpPendingMessages();
  const auto [r, cierre] = respuesta.get();
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.result, kRespuestaCopiaEnMarcha);
  EXPECT_TRUE(cierre.ok());
  orv::PumpPendingMessages();
  EXPECT_TRUE(marco->GetSafeHwnd() && ::IsWindow(marco->GetSafeHwnd())) << "WM_CLOSE from the bus is dropped";
  Cerrar(app);
}

// Two programs: the workstation itself, started as another process on the same bus and folders,
// and this test's start-up, which must find it and then restore nothing.
TEST_F(Sondeo, ASecondCopyFindsTheFirstAndRestoresNothingAfterAnAbnormalEnd) {
  const std::string runtime = scratch_ / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  std::string error;
  auto bus = orv::ipc::Bus::Open({runtime + "/orvantis-bus"}, &error);
  ASSERT_TRUE(bus) << error;
  orv::ipc::Bus::SetDefault(bus);

  // The child only execs: its environment is made before the fork.
  std::vector<std::string> entorno;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("XDG_RUNTIME_DIR=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0) entorno.push_back(v);
  }
  entorno.push_back("XDG_RUNTIME_DIR=" + runtime);
  entorno.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (std::string& v : entorno) envp.push_back(v.data());
  envp.push_back(nullptr);
  char programa[] = ORVANTIS_PROGRAMA;
  char* argv[] = {programa, nullptr};

  const pid_t primera = ::fork();
  ASSERT_GE(primera, 0);
  if (primera == 0) {
    ::execve(programa, argv, envp.data());
    ::_exit(127);
  }
  struct Fin {
    pid_t pid;
    ~Fin() {
      ::kill(pid, SIGKILL);
      int estado = 0;
      ::waitpid(pid, &estado, 0);
    }
  } fin{primera};

  const auto limite = Reloj::now() + std::chrono::seconds(30);
  bool vista = false;
  while (!vista && Reloj::now() < limite) {
    for (const auto& info : bus->Enumerate())
      vista = vista || (info.className == kClaseMarcoPrincipal && info.pid == static_cast<DWORD>(primera));
    if (!vista) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(vista) << "the first copy never appeared on the bus";

  // The previous run "ended badly" and left a backup that would be restored.
  EscribirEntero(kInicio, kUltimaSalidaErronea, 1);
  const std::string mercados = ReadFile(Dir("Datos/General/Mercados.dat"));
  ASSERT_FALSE(mercados.empty());
  WriteFile(Dir("Datos/General/Mercados_Backup.dat"), mercados);

  AppPrueba segunda;
  ASSERT_TRUE(segunda.InitInstance());
  EXPECT_THAT(segunda.pasos, ::testing::Not(::testing::Contains("restaurar")));
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();
  // The first copy holds "Config.stg": this one works with a storage of its own.
  ASSERT_NE(segunda.m_pGlobales, nullptr);
  EXPECT_THAT(std::string(segunda.m_pGlobales->GetRutaStorage().View()), ::testing::HasSubstr("/Cfg"));
  const std::string propio(segunda.m_pGlobales->GetRutaStorage().View());
  Cerrar(segunda);
  EXPECT_FALSE(orv::FileExists(propio)) << "the second copy's own storage goes at its exit";
  orv::ipc::Bus::SetDefault(bus_.bus);
}

}  // namespace
}  // namespace orv::test
