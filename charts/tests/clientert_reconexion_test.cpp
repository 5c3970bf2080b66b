// A lost data server: seen, said once, and found again by the client on its own, with pauses that
// grow, logging in with the session's user and password without asking; the symbols of the linked
// objects registered again and their missed bars asked for. A server that refuses the session's
// pair ends the retries, and the user is asked once.
#include "clientert_fixture.h"

#include <optional>

using namespace orv::test;

namespace {

// The clock of the watch and of the start-up wait, moved by hand.
class ClienteRTReconexionTest : public ClienteRTTest {
protected:
  ClienteRTReconexionTest() {
    cliente.SetReloj([this] { return ahora; }, [this](DWORD ms) { ahora += ms; });
  }
  // The main frame's watch timer at a moment.
  void VigilarEn(std::uint64_t ms) {
    ahora = ms;
    cliente.Vigilar();
  }
  // Connected to a server that then ends and is seen lost at the next watch: the moment of the loss.
  std::uint64_t Perdido() {
    auto servidor = NuevoServidor();
    ConectarA(*servidor);
    servidor.reset();
    VigilarEn(ahora);
    EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kPerdido);
    return ahora;
  }
  std::size_t Cuenta(const std::string& prefijo) const {
    std::size_t n = 0;
    for (const auto& a : marco.avisos) n += a.rfind(prefijo, 0) == 0;
    return n;
  }
  std::uint64_t ahora = 100000;
};

TEST(PausaReintento, StartsWithinTwoSecondsAndDoublesUpToEight) {
  const struct {
    int intento;
    DWORD pausaMs;
  } casos[] = {{0, 1000}, {1, 1000}, {2, 2000}, {3, 4000}, {4, 8000}, {5, 8000}, {40, 8000}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.intento);
    EXPECT_EQ(CClienteRT::PausaReintento(c.intento), c.pausaMs);
  }
  EXPECT_LE(CClienteRT::PausaReintento(1), 2000u);
}

TEST_F(ClienteRTReconexionTest, AServerThatEndsIsSeenAtTheNextWatchAndSaidOnce) {
  auto servidor = NuevoServidor();
  ConectarA(*servidor);
  VigilarEn(ahora + 500);
  EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kConectado);
  EXPECT_TRUE(marco.avisos.empty());

  servidor.reset();  // its process ended: its endpoint is gone from the bus
  VigilarEn(ahora + 500);
  EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kPerdido);
  EXPECT_FALSE(cliente.IsConectado());  // "Servidor de datos" is no longer ticked
  VigilarEn(ahora + 100);
  VigilarEn(ahora + 100);
  ASSERT_EQ(marco.avisos.size(), 1u);
  EXPECT_EQ(marco.avisos[0], std::string("perdida: ") + CClienteRT::kTextoPerdida);
  EXPECT_TRUE(marco.errores.empty()) << "no box";
}

TEST_F(ClienteRTReconexionTest, AServerThatNoLongerKnowsTheClientIsLost) {
  FakeServidor::Config c;
  c.respuestaConectado = 0;
  auto servidor = NuevoServidor(c);
  ConectarA(*servidor);
  VigilarEn(ahora + CClienteRT::kPeriodoPreguntaMs - 1);
  EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kConectado);  // not asked yet
  VigilarEn(ahora + 1);
  EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kPerdido);
  EXPECT_EQ(servidor->RecibidosDe(WM_COPYDATA, rt::kConectado).size(), 1u);
}

TEST_F(ClienteRTReconexionTest, RetriesComeAtGrowingPausesWithoutBoxesWhileNoServerCanStart) {
  const std::uint64_t perdida = Perdido();
  ASSERT_FALSE(HasFailure());
  marco.directorio = "/opt/orv/";
  // The watch runs every half second; each retry finds no server and tries to start Bin/livaro.
  std::vector<std::uint64_t> intentos;
  for (std::uint64_t t = perdida; t <= perdida + 40000; t += CClienteRT::kPeriodoVigilanciaMs) {
    const std::size_t antes = marco.ejecutados.size();
    VigilarEn(t);
    if (marco.ejecutados.size() > antes) intentos.push_back(t - perdida);
  }
  EXPECT_EQ(intentos, (std::vector<std::uint64_t>{1000, 3000, 7000, 15000, 23000, 31000, 39000}));
  EXPECT_EQ(cliente.GetReintentos(), 7);
  EXPECT_EQ(marco.ejecutados.front(), "/opt/orv/Bin/livaro");
  EXPECT_TRUE(marco.errores.empty());
  EXPECT_EQ(Cuenta("perdida"), 1u);
  EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kPerdido);
}

TEST_F(ClienteRTReconexionTest, FoundAgainItLogsInRegistersEveryCodeAndAsksForTheMissedBars) {
  auto servidor = NuevoServidor();
  Observador grafico, tabla;
  cliente.AddLink(&grafico);
  cliente.AddLink(&tabla);
  grafico.RegistrarSimbolo(st_registrar_simbolo("010001TEF"), 1);
  tabla.RegistrarSimbolo(st_registrar_simbolo("010001TEF"), 1);
  tabla.RegistrarSimbolo(st_registrar_simbolo("010001SAN"), 1);
  ConectarA(*servidor);
  servidor.reset();
  VigilarEn(ahora + 500);
  ASSERT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kPerdido);

  // The server is started again (by hand, or by the first retry): the first retry finds it and
  // logs in with the session's pair, whatever the login dialog would answer now.
  servidor = NuevoServidor();
  const int dialogos = marco.dialogos;
  marco.aceptarDialogo = false;
  marco.password = "otra";
  VigilarEn(ahora + CClienteRT::PausaReintento(1));
  ASSERT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kConectado);
  EXPECT_TRUE(cliente.IsConectado());
  EXPECT_EQ(cliente.GetServidor(), servidor->id);
  EXPECT_TRUE(servidor->LoginValido());
  EXPECT_EQ(marco.dialogos, dialogos) << "no login dialog";
  EXPECT_TRUE(cliente.EsPasswordUsuario("secreto"));
  EXPECT_TRUE(marco.ejecutados.empty()) << "a running server is not started again";
  const auto altas = servidor->RecibidosDe(WM_COPYDATA, rt::kAltaSimbolos);
  ASSERT_EQ(altas.size(), 1u);
  std::vector<std::string> codigos;
  for (const auto& r : altas[0].copia.registros) codigos.push_back(r.codigo.Str());
  EXPECT_EQ(codigos, (std::vector<std::string>{"010001SAN", "010001TEF"}));
  std::vector<std::string> huecos;
  for (const auto& r : servidor->RecibidosDe(WM_COPYDATA, rt::kCorregirDatos)) huecos.push_back(r.copia.correccion.codigo.Str());
  EXPECT_EQ(huecos, (std::vector<std::string>{"010001SAN", "010001TEF"}));
  EXPECT_EQ(marco.avisos.back(), std::string("recuperada: ") + CClienteRT::kTextoRecuperada);
  EXPECT_EQ(Cuenta("recuperada"), 1u);
  // The counts were kept: one unregistration of the code the two objects hold sends nothing.
  grafico.DesRegistrarSimbolo(st_registrar_simbolo("010001TEF"));
  EXPECT_TRUE(servidor->RecibidosDe(WM_COPYDATA, rt::kBajaSimbolos).empty());
  // The filled bars reach the linked objects as the server answers them.
  servidor->EnviarAlCliente(rt::kHuecoRelleno, rt::CodificarTextoNumero("010001TEF", 3));
  marco.AtenderNotificaciones();
  EXPECT_EQ(grafico.huecos, (std::vector<std::string>{"010001TEF 3"}));
  cliente.DelLink(&grafico);
  cliente.DelLink(&tabla);
}

TEST_F(ClienteRTReconexionTest, AServerThatComesIsTriedAtTheNextWatchWhateverThePause) {
  const std::uint64_t perdida = Perdido();
  ASSERT_FALSE(HasFailure());
  marco.alEjecutar = [] { return false; };  // Bin/livaro cannot start: the pauses grow
  for (std::uint64_t t = perdida; t <= perdida + 15000; t += CClienteRT::kPeriodoVigilanciaMs) VigilarEn(t);
  ASSERT_EQ(cliente.GetReintentos(), 4);  // at 1, 3, 7 and 15 s; the next one is due at 23 s

  // Started by hand 1.2 s after the last retry: tried at the next watch, not 6.8 s later.
  ahora = perdida + 16200;
  auto servidor = NuevoServidor();
  VigilarEn(perdida + 16500);
  EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kConectado);
  EXPECT_EQ(cliente.GetServidor(), servidor->id);
  EXPECT_EQ(cliente.GetReintentos(), 5);
  EXPECT_EQ(marco.ejecutados.size(), 4u) << "a server that came is not started again";
}

TEST_F(ClienteRTReconexionTest, NoServerRunningTheRetryStartsBinLivaroAndWaitsForIt) {
  auto servidor = NuevoServidor();
  ConectarA(*servidor);
  servidor.reset();
  VigilarEn(ahora + 500);
  std::unique_ptr<FakeServidor> nuevo;
  marco.alEjecutar = [&] {
    nuevo = NuevoServidor();
    return true;
  };
  VigilarEn(ahora + CClienteRT::PausaReintento(1));
  ASSERT_EQ(marco.ejecutados.size(), 1u);
  ASSERT_TRUE(nuevo);
  EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kConectado);
  EXPECT_EQ(cliente.GetServidor(), nuevo->id);
}

// The server comes back with the session's password changed: the retry's login is refused, the
// retries end, the refusal is said, and only the main frame's VolverAEntrar asks (once, whatever the
// profile says). Cancelled, the client stays without connection; with the new password it is back.
TEST_F(ClienteRTReconexionTest, ARefusedRetryEndsTheRetriesAndTheUserIsAskedOnce) {
  Observador tabla;
  cliente.AddLink(&tabla);
  tabla.RegistrarSimbolo(st_registrar_simbolo("010001SAN"), 1);
  // Each round: the server comes back with another password, the retry is refused, the user asked.
  const struct {
    const char* nueva;
    bool aceptar;
  } rondas[] = {{"nueva", false}, {"otra", true}};
  auto servidor = NuevoServidor();
  ConectarA(*servidor);
  for (const auto& r : rondas) {
    SCOPED_TRACE(r.nueva);
    servidor.reset();
    VigilarEn(ahora + 500);
    ASSERT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kPerdido);
    FakeServidor::Config c;
    c.password = r.nueva;
    servidor = NuevoServidor(c);
    const int dialogos = marco.dialogos;
    marco.posts.clear();
    VigilarEn(ahora + CClienteRT::PausaReintento(1));
    EXPECT_FALSE(servidor->LoginValido());
    EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kSinConexion);
    EXPECT_FALSE(cliente.IsConectado());
    EXPECT_FALSE(cliente.HayCredenciales()) << "the refused pair is kept";
    EXPECT_FALSE(cliente.EsPasswordUsuario("secreto"));
    EXPECT_TRUE(cliente.GetReintentoRechazado());
    EXPECT_EQ(marco.avisos.back(), std::string("perdida: ") + CClienteRT::kTextoRechazada);
    ASSERT_FALSE(marco.posts.empty());
    EXPECT_EQ(marco.posts.back().message, rt::kMsgEstadoConexion);  // the main frame's box
    EXPECT_EQ(marco.posts.back().wParam, WPARAM(rt::kUsuarioNoRegistrado));
    // No retry loop of refusals, and nothing asked until the main frame says.
    const std::size_t logins = servidor->RecibidosDe(WM_COPYDATA, rt::kLogin).size();
    for (int i = 0; i < 40; ++i) VigilarEn(ahora + CClienteRT::kPeriodoVigilanciaMs);
    EXPECT_EQ(servidor->RecibidosDe(WM_COPYDATA, rt::kLogin).size(), logins);
    EXPECT_EQ(marco.dialogos, dialogos);

    // The main frame, after the box: the login dialog, shown whatever the profile says.
    marco.aceptarDialogo = r.aceptar;
    marco.password = r.nueva;
    const int preguntados = marco.preguntados;
    cliente.VolverAEntrar();
    EXPECT_EQ(marco.preguntados, preguntados + 1);
    EXPECT_FALSE(cliente.GetReintentoRechazado());
    cliente.VolverAEntrar();  // asked once only
    EXPECT_EQ(marco.dialogos, dialogos + 1);
    if (!r.aceptar) {
      EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kSinConexion);
      EXPECT_FALSE(cliente.HayCredenciales());
      EXPECT_EQ(servidor->RecibidosDe(WM_COPYDATA, rt::kLogin).size(), logins);
      // "Servidor de datos" connects as ever, with the login the profile asks for.
      marco.aceptarDialogo = true;
      cliente.Conectar();
      EXPECT_EQ(marco.preguntados, preguntados + 1);
    }
    EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kConectado);
    EXPECT_TRUE(servidor->LoginValido());
    EXPECT_TRUE(cliente.EsPasswordUsuario(r.nueva));
    const auto altas = servidor->RecibidosDe(WM_COPYDATA, rt::kAltaSimbolos);
    ASSERT_FALSE(altas.empty());
    EXPECT_EQ(altas.back().copia.registros.size(), 1u);
  }
  EXPECT_EQ(marco.avisos.back(), std::string("recuperada: ") + CClienteRT::kTextoRecuperada);
  cliente.DelLink(&tabla);
}

// A login refused by a connection the user made (not a retry's) ends the pair, asks nothing more
// and starts no retries.
TEST_F(ClienteRTReconexionTest, ARefusedConnectionAsksNothingMoreAndDoesNotRetry) {
  FakeServidor::Config c;
  c.estadoSiAcepta = rt::kUsuarioYaConectado;
  auto servidor = NuevoServidor(c);
  cliente.Conectar();
  EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kSinConexion);
  EXPECT_FALSE(cliente.HayCredenciales());
  EXPECT_FALSE(cliente.GetReintentoRechazado());
  cliente.VolverAEntrar();
  EXPECT_EQ(marco.dialogos, 1);
  for (int i = 0; i < 40; ++i) VigilarEn(ahora + CClienteRT::kPeriodoVigilanciaMs);
  EXPECT_TRUE(servidor->RecibidosDe(WM_COPYDATA, rt::kConectado).empty());
  EXPECT_TRUE(marco.avisos.empty());
}

// The session's pair lives from the login the user confirms to the end of the session, and goes
// with a cancelled login, a server that cannot be had, Desconectar and a refusal.
TEST_F(ClienteRTReconexionTest, TheSessionsPairLivesAsLongAsTheSession) {
  EXPECT_FALSE(cliente.HayCredenciales());
  EXPECT_FALSE(cliente.EsPasswordUsuario(""));
  auto servidor = NuevoServidor();
  ConectarA(*servidor);
  EXPECT_TRUE(cliente.HayCredenciales());
  EXPECT_TRUE(cliente.EsPasswordUsuario("secreto"));
  EXPECT_FALSE(cliente.EsPasswordUsuario("secret"));
  cliente.Desconectar();
  EXPECT_FALSE(cliente.HayCredenciales());
  EXPECT_FALSE(cliente.EsPasswordUsuario("secreto"));

  ConectarA(*servidor);
  marco.aceptarDialogo = false;
  cliente.Conectar();
  EXPECT_FALSE(cliente.HayCredenciales()) << "a cancelled login kept the pair before it";

  marco.aceptarDialogo = true;
  servidor.reset();
  cliente.Conectar();  // no server, and Bin/livaro cannot start
  EXPECT_EQ(marco.errores.size(), 1u);
  EXPECT_FALSE(cliente.HayCredenciales());

  // An empty password is a password too.
  marco.password = "";
  FakeServidor::Config c;
  c.password = "";
  servidor = NuevoServidor(c);
  ConectarA(*servidor);
  EXPECT_TRUE(servidor->LoginValido());
  EXPECT_TRUE(cliente.EsPasswordUsuario(""));
  EXPECT_FALSE(cliente.EsPasswordUsuario("secreto"));
}

TEST_F(ClienteRTReconexionTest, DisconnectingByHandIsNoLoss) {
  auto servidor = NuevoServidor();
  ConectarA(*servidor);
  cliente.Desconectar();
  servidor.reset();
  for (int i = 0; i < 10; ++i) VigilarEn(ahora + CClienteRT::kPeriodoVigilanciaMs);
  EXPECT_EQ(cliente.GetEnlace(), CClienteRT::Enlace::kSinConexion);
  EXPECT_TRUE(marco.avisos.empty());
}

TEST_F(ClienteRTReconexionTest, ThePagesAddressComesFromTheOwnServerAndGoesWithTheConnection) {
  auto servidor = NuevoServidor();
  ConectarA(*servidor);
  EXPECT_EQ(cliente.GetDireccionPaginas(), "");
  servidor->EnviarAlCliente(rt::kPaginas, rt::CodificarPaginas("http://127.0.0.1:40001/abc", ""));
  EXPECT_EQ(cliente.GetDireccionPaginas(), "http://127.0.0.1:40001/abc");
  EXPECT_EQ(cliente.GetErrorPaginas(), "");
  EXPECT_TRUE(marco.avisos.empty());
  // From any other endpoint it is not taken.
  auto peer = scratch.OpenPeer();
  auto ajeno = peer->CreateEndpoint("Livaro", "Otro", [](const orv::ipc::Incoming&) -> LRESULT { return 0; });
  ASSERT_TRUE(ajeno);
  EXPECT_TRUE(peer->SendCopyData(ajeno->Id(), marco.endpoint->Id(), rt::kPaginas,
                                 rt::CodificarPaginas("http://127.0.0.1:47311/x", ""), 5000)
                  .ok());
  EXPECT_EQ(cliente.GetDireccionPaginas(), "http://127.0.0.1:40001/abc");
  // A server without pages says why: the main frame is told, and the news windows show it.
  servidor->EnviarAlCliente(rt::kPaginas, rt::CodificarPaginas("", "el puerto 47311 de 127.0.0.1 está en uso"));
  EXPECT_EQ(cliente.GetDireccionPaginas(), "");
  EXPECT_EQ(cliente.GetErrorPaginas(), "Las páginas de noticias no están disponibles: el puerto 47311 de 127.0.0.1 está en uso");
  EXPECT_EQ(marco.avisos, (std::vector<std::string>{"páginas: el puerto 47311 de 127.0.0.1 está en uso"}));
  servidor->EnviarAlCliente(rt::kPaginas, rt::CodificarPaginas("http://127.0.0.1:40001/abc", ""));
  servidor.reset();
  VigilarEn(ahora + 500);
  EXPECT_EQ(cliente.GetDireccionPaginas(), "");
  EXPECT_EQ(cliente.GetErrorPaginas(), "Se ha perdido la conexión con el servidor de datos.");
}

}  // namespace
