/*
 * Drives the client's connection code against a fake server on a message bus and checks both ends
 * of each exchange. The fake server records the messages it receives, while the fake main frame
 * records what the client posts, reports as errors or tries to start. A connection goes through
 * the dialog, the search for a server, VERIFY, ADD and the login, and most tests break one of
 * these steps and check that the later ones are not sent. Where time-outs matter, the client's
 * clock and pause are replaced so that no real time passes.
 */
#include "clientert_fixture.h"

using namespace orv::test;

namespace {

// Registering the same name again gives the same number, so the result can be compared directly
// with the messages the server recorded.
UINT Msg(const char* nombre) { return RegisterWindowMessage(nombre); }

}  // namespace

TEST_F(ClienteRTTest, FindsTheServerAddsItselfAndLogsInWithAProofInsteadOfThePassword) {
  auto servidor = NuevoServidor();
  // Registered before connecting: reaches the server right after the login.
  Observador obs;
  cliente.AddLink(&obs);
  obs.RegistrarSimbolo(st_registrar_simbolo("TEF"), 1);
  // A registration made while disconnected is held back by the client; it goes out as r[4] below,
  // after the login.
  EXPECT_TRUE(servidor->RecibidosDe(WM_COPYDATA).empty());

  ConectarA(*servidor);
  EXPECT_EQ(marco.minimizado, servidor->id);
  EXPECT_TRUE(marco.ejecutados.empty());
  EXPECT_EQ(cliente.GetUsuario(), "Pepe");

  // The order of the exchange: probe, VERIFY, ADD with the main endpoint, login, registrations.
  const auto r = servidor->Recibidos();
  // Fatal, because r[0] to r[4] are indexed next.
  ASSERT_GE(r.size(), 5u);
  EXPECT_EQ(r[0].message, WM_NULL);
  EXPECT_EQ(r[1].message, Msg(rt::kNombreVerify));
  EXPECT_EQ(r[2].message, Msg(rt::kNombreAdd));
  EXPECT_EQ(r[2].wParam, WPARAM(marco.endpoint->Id().value));
  EXPECT_EQ(r[3].message, WM_COPYDATA);
  EXPECT_EQ(r[3].copia.codigo, rt::kLogin);
  EXPECT_EQ(r[3].bytes, rt::kTamLogin);
  EXPECT_EQ(r[3].sender, marco.endpoint->Id().value);
  EXPECT_TRUE(servidor->LoginValido());
  EXPECT_EQ(r[4].copia.codigo, rt::kAltaSimbolos);
  ASSERT_EQ(r[4].copia.registros.size(), 1u);
  EXPECT_EQ(r[4].copia.registros[0].codigo, "TEF");

  // The status the server answered from inside the login reached the main frame as 0x601.
  ASSERT_FALSE(marco.posts.empty());
  EXPECT_EQ(marco.posts.back().message, rt::kMsgEstadoConexion);
  EXPECT_EQ(marco.posts.back().wParam, WPARAM(rt::kConexionAceptada));
  // The observer is a local and the client belongs to the fixture, so it is unlinked before it
  // goes out of scope.
  cliente.DelLink(&obs);
}

TEST_F(ClienteRTTest, AWrongPasswordGivesAProofTheServerRefuses) {
  auto servidor = NuevoServidor();
  marco.password = "otra";
  ConectarA(*servidor, false);  // a refused login is no connection: "Servidor de datos" unticked
  EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kSinConexion);
  EXPECT_FALSE(servidor->LoginValido());
  EXPECT_EQ(marco.posts.back().message, rt::kMsgEstadoConexion);
  EXPECT_EQ(marco.posts.back().wParam, WPARAM(rt::kUsuarioNoRegistrado));
}

TEST_F(ClienteRTTest, LoginStatusesReachTheMainFrame) {
  // One client goes through the three statuses in turn. Only kConexionAceptada counts as
  // connected, which is what the second argument of ConectarA expects. The posts are cleared each
  // time so that back() belongs to the current turn, and the client disconnects before that turn's
  // server is destroyed.
  for (int estado : {rt::kUsuarioYaConectado, rt::kUsuarioOtroOrdenador, rt::kConexionAceptada}) {
    FakeServidor::Config c;
    c.estadoSiAcepta = estado;
    auto servidor = NuevoServidor(c);
    marco.posts.clear();
    ConectarA(*servidor, estado == rt::kConexionAceptada);
    ASSERT_FALSE(marco.posts.empty());
    EXPECT_EQ(marco.posts.back().message, rt::kMsgEstadoConexion);
    EXPECT_EQ(marco.posts.back().wParam, WPARAM(estado));
    cliente.Desconectar();
  }
}

TEST_F(ClienteRTTest, AWrongVerifyAnswerNeverGetsAddNorTheLogin) {
  FakeServidor::Config c;
  c.respuestaVerify = 1234;
  auto impostor = NuevoServidor(c);
  cliente.Conectar();  // no server: the start fails (the fake main frame starts nothing)
  EXPECT_FALSE(cliente.IsConectado());
  ASSERT_EQ(marco.errores.size(), 1u);
  EXPECT_EQ(marco.errores[0], CClienteRT::kErrorEjecutar);
  EXPECT_TRUE(impostor->RecibidosDe(Msg(rt::kNombreAdd)).empty());
  EXPECT_TRUE(impostor->RecibidosDe(WM_COPYDATA).empty());
  // VERIFY did arrive, so the endpoint was found and turned down for its answer, not overlooked.
  EXPECT_FALSE(impostor->RecibidosDe(Msg(rt::kNombreVerify)).empty());
}

TEST_F(ClienteRTTest, AnEndpointOfAnotherProgramIsNotTheServerEvenWithTheRightAnswer) {
  auto impostor = NuevoServidor();
  cliente.SetProgramaServidor(rt::kProgramaServidor);  // this test program is not "livaro"
  cliente.Conectar();
  EXPECT_FALSE(cliente.IsConectado());
  EXPECT_TRUE(impostor->RecibidosDe(Msg(rt::kNombreAdd)).empty());
  EXPECT_TRUE(impostor->RecibidosDe(WM_COPYDATA).empty());
}

TEST_F(ClienteRTTest, NoServerAndTheProgramCannotStart) {
  marco.directorio = "/opt/orv/";
  cliente.Conectar();
  EXPECT_FALSE(cliente.IsConectado());
  ASSERT_EQ(marco.ejecutados.size(), 1u);
  // The path is the main frame's folder, which already ends in a slash, followed by "Bin/" and the
  // program name.
  EXPECT_EQ(marco.ejecutados[0], "/opt/orv/Bin/livaro");
  EXPECT_EQ(marco.carpetaEjecucion, "/opt/orv/Bin/");
  ASSERT_EQ(marco.errores.size(), 1u);
  EXPECT_EQ(marco.errores[0], "Error al ejecutar la aplicación. Imposible cargar el servidor de datos.");
}

TEST_F(ClienteRTTest, AStartedServerIsFoundWhenItAppears) {
  // Declared outside the pause callback that creates it, so the server lives on until the checks
  // at the end.
  std::unique_ptr<FakeServidor> servidor;
  int busquedas = 0;
  std::uint64_t ahora = 0;
  cliente.SetReloj([&] { return ahora; },
                   [&](DWORD ms) {
                     // The pause only moves the fake clock forward, so the wait for the server
                     // costs no real time.
                     ahora += ms;
                     // The program shows up at the third pause.
                     if (++busquedas == 3) servidor = NuevoServidor();
                   });
  marco.alEjecutar = [] { return true; };
  cliente.Conectar();
  ASSERT_TRUE(servidor);
  EXPECT_TRUE(cliente.IsConectado());
  EXPECT_EQ(cliente.GetServidor(), servidor->id);
  // The search that follows the third pause finds the server, so there is no fourth.
  EXPECT_EQ(busquedas, 3);
  EXPECT_TRUE(marco.errores.empty());
  EXPECT_TRUE(servidor->LoginValido());
}

TEST_F(ClienteRTTest, AStartedServerThatNeverAnswersTimesOutAfterTenSeconds) {
  std::uint64_t ahora = 5000;
  int pausas = 0;
  cliente.SetReloj([&] { return ahora; },
                   [&](DWORD) {
                     ++pausas;
                     ahora += 1000;  // each search takes a second on this clock
                   });
  marco.alEjecutar = [] { return true; };
  cliente.Conectar();
  EXPECT_FALSE(cliente.IsConectado());
  // The clock starts at 5000. Ten pauses bring it to 15000, exactly 10 s and not yet over the
  // limit; the eleventh brings it to 16000 and ends the search. The start is not zero, so the
  // limit has to be measured from the beginning of the wait.
  EXPECT_EQ(pausas, 11);  // searches until more than 10 s have passed
  ASSERT_EQ(marco.errores.size(), 1u);
  EXPECT_EQ(marco.errores[0], "Tiempo de espera superado. Imposible cargar el servidor de datos.");
}

TEST_F(ClienteRTTest, AHungEndpointOnTopIsSkipped) {
  auto servidor = NuevoServidor();
  // Another program whose thread stopped pumping, activated after the server (so it comes first).
  std::promise<void> soltar;
  std::shared_future<void> soltado = soltar.get_future().share();
  std::promise<EndpointId> listo;
  auto peer = scratch.OpenPeer();
  std::thread colgado([&] {
    // It would give the right VERIFY answer, but its thread blocks on the future below and
    // dispatches nothing until released.
    auto ep = peer->CreateEndpoint("Otro", "", [](const orv::ipc::Incoming&) -> LRESULT { return rt::kRespuestaVerify; });
    listo.set_value(ep->Id());
    soltado.wait();
    orv::ipc::DispatchPending();
  });
  const EndpointId idColgado = listo.get_future().get();
  // This message stays unhandled in the blocked thread's queue, and its age is what lets the bus
  // see the endpoint as hung.
  ASSERT_TRUE(scratch.bus->Post(marco.endpoint->Id(), idColgado, WM_NULL, 0, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // longer than the bus's hung time (300 ms)
  // Makes sure the hung endpoint is met before the real server; otherwise the test would pass
  // without skipping anything.
  ASSERT_EQ(scratch.bus->Enumerate().front().id, idColgado);

  const auto t0 = std::chrono::steady_clock::now();
  ConectarA(*servidor);
  // Finishing within a single probe's wait shows that the client did not sit out the time-out on
  // the hung endpoint.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(CClienteRT::kEsperaSondeoMs));
  // Must come before the join, since the thread waits for this value and would otherwise never
  // end.
  soltar.set_value();
  colgado.join();
}

TEST_F(ClienteRTTest, ACancelledDialogSendsNothing) {
  auto servidor = NuevoServidor();
  marco.aceptarDialogo = false;
  cliente.Conectar();
  EXPECT_EQ(marco.dialogos, 1);
  EXPECT_FALSE(cliente.IsConectado());
  // Not even the WM_NULL probe arrives, so the dialog comes before any contact with the server.
  EXPECT_TRUE(servidor->Recibidos().empty());
}

TEST_F(ClienteRTTest, AServerThatRefusesTheClientIsNotUsed) {
  FakeServidor::Config c;
  // A zero answer to ADD is a refusal: the client asks once and never goes on to the login.
  c.respuestaAdd = 0;
  auto servidor = NuevoServidor(c);
  cliente.Conectar();
  EXPECT_FALSE(cliente.IsConectado());
  EXPECT_EQ(servidor->RecibidosDe(Msg(rt::kNombreAdd)).size(), 1u);
  EXPECT_TRUE(servidor->RecibidosDe(WM_COPYDATA).empty());
}

TEST_F(ClienteRTTest, DisconnectPostsDelWithTheMainEndpoint) {
  auto servidor = NuevoServidor();
  ConectarA(*servidor);
  EXPECT_TRUE(cliente.Desconectar());
  EXPECT_FALSE(cliente.IsConectado());
  // DEL is posted, not sent, so it may arrive after Desconectar has returned.
  EXPECT_TRUE(WaitUntil([&] { return !servidor->RecibidosDe(Msg(rt::kNombreDel)).empty(); }));
  const auto del = servidor->RecibidosDe(Msg(rt::kNombreDel));
  ASSERT_EQ(del.size(), 1u);
  EXPECT_EQ(del[0].wParam, WPARAM(marco.endpoint->Id().value));
  EXPECT_EQ(cliente.GetServidor(), servidor->id);  // remembered after disconnecting
}

// Conectar is never called here, so each call has to return its zero or false without a server to
// ask.
TEST_F(ClienteRTTest, WithoutAServerRequestsGoNowhereAndAnswerZero) {
  EXPECT_EQ(cliente.GetConectado(), 0);
  EXPECT_EQ(cliente.GetPublicidad(), 0);
  EXPECT_EQ(cliente.BuscarSimbolos(1, 0, "*", "01", "", "", 0), 0);
  EXPECT_FALSE(cliente.Desconectar());
  EXPECT_FALSE(cliente.EnviarAck());
}
