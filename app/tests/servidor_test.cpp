// The data server beside the workstation: its place in <dir>/Bin/, its start by the client, the
// login, and the bus traffic that reaches the frame while a dialog is open.
#include "entorno_servidor.h"

#include "app/resource.h"
#include "app/mensajesservidor.h"
#include "app/servidor.h"
#include "base/fsys.h"
#include "charts/clientert.h"
#include "symbols/simbolos.h"
#include "yrbcore/simbolo.h"
#include "profile/secret.h"
#include "ui/dialogs/dialog.h"

#include <gmock/gmock.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <thread>

namespace orv::test {
namespace {

using ::testing::HasSubstr;
using namespace orv::app::perfil;
using Reloj = std::chrono::steady_clock;

std::string Enlace(const std::string& ruta) {
  char destino[4096];
  const ssize_t n = ::readlink(ruta.c_str(), destino, sizeof destino - 1);
  return n > 0 ? std::string(destino, static_cast<std::size_t>(n)) : std::string();
}

class Livaro : public EntornoApp {};

// The two programs the start-up places in Bin/: each with its own variable and built program.
struct Colocado {
  const char* nombre;
  const char* variable;
  const char* construido;
  bool (*colocar)(const std::string&);
};
const Colocado kColocados[] = {
    {"livaro", "ORV_LIVARO", LIVARO_PROGRAMA, orv::app::ColocarLivaro},
    {"kovchat", "ORV_KOVCHAT", KOVCHAT_PROGRAMA, orv::app::ColocarKovchat},
};

// Sets an environment variable for the scope of a test and gives it its old value back.
class VariableEntorno {
public:
  VariableEntorno(const char* nombre, const std::string& valor) : nombre_(nombre) {
    if (const char* v = std::getenv(nombre)) antes_ = v;
    ::setenv(nombre, valor.c_str(), 1);
  }
  ~VariableEntorno() {
    if (antes_) ::setenv(nombre_, antes_->c_str(), 1);
    else ::unsetenv(nombre_);
  }

private:
  const char* nombre_;
  std::optional<std::string> antes_;
};

TEST_F(Livaro, AMissingOrBrokenProgramBecomesALinkToTheBuiltServerAndAUsersFileStays) {
  for (const Colocado& c : kColocados) {
    SCOPED_TRACE(c.nombre);
    const VariableEntorno variable(c.variable, c.construido);
    const std::string bin = Dir("Bin/") + c.nombre;
    ASSERT_TRUE(c.colocar(Dir()));
    EXPECT_EQ(Enlace(bin), c.construido);

    ASSERT_EQ(::unlink(bin.c_str()), 0);
    ASSERT_EQ(::symlink((scratch_ / "no-existe").c_str(), bin.c_str()), 0);
    ASSERT_TRUE(c.colocar(Dir()));
    EXPECT_EQ(Enlace(bin), c.construido);

    ASSERT_EQ(::unlink(bin.c_str()), 0);
    WriteFile(bin, "#!/bin/sh\nexec mi-servidor \"$@\"\n");
    ASSERT_TRUE(c.colocar(Dir()));
    EXPECT_EQ(ReadFile(bin), "#!/bin/sh\nexec mi-servidor \"$@\"\n");
  }
  // Without the variable, the program this workstation was built with.
  const VariableEntorno sinVariable("ORV_KOVCHAT", "");
  EXPECT_EQ(orv::app::ProgramaKovchat(), KOVCHAT_PROGRAMA);
}

TEST_F(Livaro, WithoutAnyServerProgramNothingIsPlacedAndTheLogSaysWhy) {
  for (const Colocado& c : kColocados) {
    SCOPED_TRACE(c.nombre);
    const VariableEntorno variable(c.variable, (scratch_ / "no-existe").c_str());
    EXPECT_FALSE(c.colocar(Dir()));
    EXPECT_FALSE(orv::PathExists(Dir("Bin/") + c.nombre));
    // The words after "encontró", to the line's end.
    EXPECT_THAT(ReadFile(Dir("Error.log")), HasSubstr(std::string(" el servidor de ") +
                                                      (c.nombre == std::string("livaro") ? "datos" : "chat") + " " + c.nombre +
                                                      " para " + Dir("Bin/") + c.nombre + "\n"));
  }
}

TEST_F(Livaro, AProgramThatCannotStartIsReported) {
  EXPECT_FALSE(orv::app::EjecutarLivaro((scratch_ / "no-existe").c_str(), scratch_.path(), Dir()));
  WriteFile(scratch_ / "sin-permiso", "#!/bin/sh\n");
  EXPECT_FALSE(orv::app::EjecutarLivaro((scratch_ / "sin-permiso").c_str(), scratch_.path(), Dir()));
}

TEST_F(ServidorReal, NoServerRunningTheClientStartsBinLivaroFindsItAndLogsIn) {
  AppPrueba app;
  app.soloAnotar.erase("conectar");
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(Enlace(Dir("Bin/livaro")), LIVARO_PROGRAMA);
  EXPECT_EQ(Enlace(Dir("Bin/kovchat")), KOVCHAT_PROGRAMA);  // placed, never started
  EXPECT_FALSE(bus_->Find("Livaro").has_value());
  orv::PumpPendingMessages();  // the continuation connects

  ASSERT_NE(app.GetClienteRT(), nullptr);
  EXPECT_TRUE(app.GetClienteRT()->IsConectado());
  EXPECT_EQ(app.GetClienteRT()->GetUsuario(), "demo");
  const auto servidor = bus_->Find("Livaro");
  ASSERT_TRUE(servidor.has_value());
  EXPECT_EQ(Enlace("/proc/" + std::to_string(servidor->pid) + "/cwd") + "/", Dir("Bin/"));
  // The server writes its log where the workstation put it; the demo login shows there.
  const auto limite = Reloj::now() + std::chrono::seconds(10);
  while (ReadFile(Dir("Livaro/Livaro.log")).find("demo") == std::string::npos && Reloj::now() < limite) {
    orv::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_THAT(ReadFile(Dir("Livaro/Livaro.log")), HasSubstr("demo"));
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();
  // Its story pages listen on a port the system chose, never on the default one.
  const std::string paginas = ReadFile(Dir("Livaro/ServidorWeb.txt"));
  EXPECT_THAT(paginas, ::testing::StartsWith("http://127.0.0.1:"));
  EXPECT_THAT(paginas, ::testing::Not(HasSubstr(":47311")));

  Cerrar(app);
  // The server outlives the workstation.
  EXPECT_TRUE(bus_->Find("Livaro").has_value());
}

// `livaro --mensaje ...` run beside the workstation, with `entrada` on its standard input, while
// the workstation keeps taking its messages. Its exit status, and what it said in `dicho`.
int PushLivaro(const std::string& argumentos, const std::string& entrada, std::string* dicho, const std::string& dir) {
  const std::string salida = dir + "push.txt";
  const std::string orden = std::string(LIVARO_PROGRAMA) + " " + argumentos + " 2>" + salida;
  auto fin = std::async(std::launch::async, [&] {
    FILE* p = ::popen(orden.c_str(), "w");
    if (!p) return -1;
    std::fputs(entrada.c_str(), p);
    const int estado = ::pclose(p);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  });
  while (fin.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) orv::PumpPendingMessages();
  if (dicho) *dicho = ReadFile(salida);
  return fin.get();
}

TEST_F(ServidorReal, AMessagePushedByTheServerReachesItsUserOnlyWithThatUsersPassword) {
  EscribirTexto(kAcceso, kPassword, orv::ProtectSecret("clave1").c_str());
  AppPrueba app;
  app.soloAnotar.erase("conectar");
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  ASSERT_NE(app.GetClienteRT(), nullptr);
  ASSERT_TRUE(app.GetClienteRT()->IsConectado());
  CMensajesServidor::OlvidarCierre();
  driver_.Clear();
  const auto EsperarCajas = [&](std::size_t cuantas) {
    const auto limite = Reloj::now() + std::chrono::seconds(10);
    while (Cajas().size() < cuantas && Reloj::now() < limite) {
      orv::PumpPendingMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  const std::string dir = scratch_.path();
  std::string dicho;

  // For this user with another password: taken by the server, dropped by the workstation. A message
  // for everyone that follows it on the same way shows that it came first and showed nothing.
  EXPECT_EQ(PushLivaro("--mensaje 'Con otra clave' --para demo", "otra\n", &dicho, dir), 0) << dicho;
  EXPECT_THAT(dicho, HasSubstr("enviado a 1 clientes"));
  EXPECT_EQ(PushLivaro("--mensaje 'Para todos'", "", &dicho, dir), 0) << dicho;
  EsperarCajas(1);
  EXPECT_THAT(Cajas(), ::testing::ElementsAre("Para todos"));

  // With the user's password it shows; for another user it goes to no client at all.
  EXPECT_EQ(PushLivaro("--mensaje 'Hola demo' --para demo", "clave1\n", &dicho, dir), 0) << dicho;
  EsperarCajas(2);
  EXPECT_THAT(Cajas(), ::testing::ElementsAre("Para todos", "Hola demo"));
  EXPECT_EQ(PushLivaro("--mensaje 'Para pepe' --para pepe", "clave1\n", &dicho, dir), 0) << dicho;
  EXPECT_THAT(dicho, HasSubstr("enviado a 0 clientes"));
  // The client answers from the session's password, which it keeps in guarded memory only.
  EXPECT_TRUE(app.GetClienteRT()->EsPasswordUsuario("clave1"));
  EXPECT_FALSE(app.GetClienteRT()->EsPasswordUsuario("clave2"));
  EXPECT_THAT(ReadFile(Dir("Livaro/Livaro.log")), HasSubstr("mensaje para «demo»: enviado a 1 clientes"));

  // The order to close shows its text and closes the workstation (whose close still offers to
  // save the workspace).
  EXPECT_EQ(PushLivaro("--mensaje 'Cierre' --para demo --cerrar", "clave1\n", &dicho, dir), 0) << dicho;
  EsperarCajas(3);
  ASSERT_GE(Cajas().size(), 3u);
  EXPECT_EQ(Cajas()[2], "Cierre");
  EXPECT_TRUE(CMensajesServidor::CierreMostrado());

  // A wrong call of the command is a usage error; with no server it says so.
  EXPECT_EQ(PushLivaro("--para demo", "", &dicho, dir), 2);
  EXPECT_EQ(PushLivaro("--mensaje x --web https://a.example --cerrar", "", &dicho, dir), 2);
  Cerrar(app);
}

TEST_F(ServidorReal, BusTrafficReachesTheFrameWhileADialogIsOpen) {
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  const orv::ipc::EndpointId marco = app.GetMainFrame()->GetEndpoint()->Id();
  auto otro = orv::ipc::Bus::Open({runtime_ + "/orvantis-bus"});
  ASSERT_TRUE(otro);

  std::future<std::pair<orv::ipc::SendResult, orv::ipc::SendResult>> envios;
  bool dentro = false;
  driver_.OnDialog([&](CDialog& dlg) {
    dentro = true;
    envios = std::async(std::launch::async, [&] {
      const BYTE datos[] = {1, 2, 3};
      auto copia = otro->SendCopyData({}, marco, 2060, datos, 5000);
      auto pregunta = otro->Send({}, marco, RegMsgIsRunningOrvantis(), 0, 0, 5000);
      return std::make_pair(copia, pregunta);
    });
    while (envios.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) orv::PumpPendingMessages();
    dlg.EndDialog(IDCANCEL);
  });
  app.GetMainFrame()->SendMessage(WM_COMMAND, ID_OPCIONES_INICIO, 0);
  ASSERT_TRUE(dentro);
  const auto [copia, pregunta] = envios.get();
  EXPECT_TRUE(copia.ok());
  ASSERT_TRUE(pregunta.ok());
  EXPECT_EQ(pregunta.result, kRespuestaCopiaEnMarcha);
  Cerrar(app);
}

// An object of a window, linked below the client, that keeps the ticks it is given.
class Observador : public CObjectYrb {
public:
  struct Recibido {
    Reloj::time_point cuando;
    double operaciones;
  };
  std::vector<Recibido> recibidos;
  void OnTicks(CArrayTick& ticks) override {
    for (INT_PTR i = 0; i < ticks.GetSize(); ++i)
      if (ticks[i].Campo == 16) recibidos.push_back({Reloj::now(), ticks[i].Valor});  // the operations count
  }
};

TEST_F(ServidorReal, TicksOfARegisteredSymbolReachALinkedObjectThroughTheFrameAndWaitWhileItIsBusy) {
  AjustesServidor(0, 0, 25);
  AppPrueba app;
  app.soloAnotar.erase("conectar");
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  CClienteRT* cliente = app.GetClienteRT();
  ASSERT_NE(cliente, nullptr);
  ASSERT_TRUE(cliente->IsConectado());
  ASSERT_TRUE(app.GetSimbolos() && app.GetSimbolos()->GetSize() > 0);
  // The first symbol that trades (the market's breadth counts issues and sends no trades).
  CString codigo;
  for (long i = 0; i < app.GetSimbolos()->GetSize() && codigo.IsEmpty(); ++i)
    if (app.GetSimbolos()->GetItem(i)->Tipo != 'G') codigo = orv::GetTextField(app.GetSimbolos()->GetItem(i)->Codigo);

  Observador observador;
  cliente->AddLink(&observador);
  observador.RegistrarSimbolo(st_registrar_simbolo(codigo), 0);
  const auto Esperar = [&](std::size_t cuantos, std::chrono::milliseconds plazo) {
    const auto limite = Reloj::now() + plazo;
    while (observador.recibidos.size() < cuantos && Reloj::now() < limite) {
      orv::PumpPendingMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  Esperar(3, std::chrono::seconds(10));
  ASSERT_GE(observador.recibidos.size(), 3u) << "no ticks of " << codigo.View();

  // Busy for a second: the ticks that come meanwhile wait in the frame's queue.
  bool ocupado = true;
  CMainFrame::SetOcupado([&] { return ocupado; });
  const std::size_t antes = observador.recibidos.size();
  const auto inicio = Reloj::now();
  while (Reloj::now() - inicio < std::chrono::seconds(1)) {
    orv::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(observador.recibidos.size(), antes);
  EXPECT_FALSE(app.GetMainFrame()->GetColaRT().Pendientes().empty());
  const auto libre = Reloj::now();
  ocupado = false;
  Esperar(antes + 10, std::chrono::seconds(10));
  CMainFrame::SetOcupado(nullptr);
  ASSERT_GE(observador.recibidos.size(), antes + 10) << "the ticks of the busy second did not come "
                                                     << app.GetMainFrame()->GetColaRT().Pendientes().size() << " "
                                                     << cliente->GetTicksPendientes() << ReadFile(Dir("Livaro/Livaro.log"));
  for (std::size_t i = antes; i < observador.recibidos.size(); ++i) EXPECT_GE(observador.recibidos[i].cuando, libre);
  for (std::size_t i = 1; i < observador.recibidos.size(); ++i)
    EXPECT_GT(observador.recibidos[i].operaciones, observador.recibidos[i - 1].operaciones) << i;

  observador.DesRegistrarSimbolo(st_registrar_simbolo(codigo));
  cliente->DelLink(&observador);
  Cerrar(app);
}

}  // namespace
}  // namespace orv::test
