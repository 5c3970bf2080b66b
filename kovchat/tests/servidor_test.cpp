// The chat server stepped on the test's thread with a hand-moved clock, talking to raw clients on
// 127.0.0.1 at a port the system chose.
#include "conexion.h"

#include "kovchat/linea.h"
#include "kovchat/servidor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace orv::kovchat {
namespace {

using namespace std::chrono_literals;
using prueba::Conexion;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using Lineas = std::vector<std::string>;

// Server and clients share the test's thread, so the server does nothing until a helper calls
// Bombear. Two clocks are at work: the server's time limits follow reloj_, while the deadlines
// inside the helpers use real time and just keep a failing test from hanging.
class Kovchat : public ::testing::Test {
protected:
  // A test that needs other limits calls Iniciar again, before it connects anyone.
  void SetUp() override { Iniciar({}); }

  // Starts afresh: the old clients close, the old server goes, and the log is emptied so that
  // Registrado finds nothing from an earlier server. References from Conectar or Registrar end
  // here. The clock keeps its time.
  void Iniciar(const Limites& limites) {
    conexiones_.clear();
    servidor_.reset();
    registro_.clear();
    Opciones o;
    o.direccion = "127.0.0.1";
    o.puerto = 0;
    o.limites = limites;
    o.reloj = reloj_.Funcion();
    o.registro = [this](const std::string& linea) { registro_.push_back(linea); };
    servidor_ = std::make_unique<Servidor>(o);
    std::string error;
    ASSERT_TRUE(servidor_->Abrir(&error)) << error;
    ASSERT_NE(servidor_->Puerto(), 0);
  }

  // The system completes a connection to a listening port before the server accepts it, so this
  // succeeds without a turn of the server, even for a client that will be turned away. The server
  // learns of the client in a later Bombear.
  Conexion& Conectar(int bufferRecepcion = 0) {
    conexiones_.push_back(std::make_unique<Conexion>(servidor_->Puerto(), bufferRecepcion));
    EXPECT_TRUE(conexiones_.back()->Conectada());
    return *conexiones_.back();
  }

  // One turn of the server; every client that reads takes what reached it.
  void Bombear(int esperaMs = 2) {
    servidor_->Paso(esperaMs);
    // A client with `lee` false keeps its bytes in the socket, which is how a test makes one
    // stall.
    for (auto& c : conexiones_)
      if (c->lee) c->Recoger();
  }

  // Sends the text with "\r\n" after it (unless it already ends so, or `terminar` is false), turning the server while
  // the socket is full.
  void Enviar(Conexion& c, std::string texto, bool terminar = true) {
    // The size check comes first because size() - 2 would wrap around on a shorter text.
    if (terminar && (texto.size() < 2 || texto.compare(texto.size() - 2, 2, "\r\n") != 0)) texto += "\r\n";
    std::string_view resto = texto;
    const auto limite = std::chrono::steady_clock::now() + 10s;
    while (!resto.empty() && std::chrono::steady_clock::now() < limite) {
      // EnviarAlgo returns 0 when the socket is full, which leaves `resto` as it was; the turn
      // below lets the server read and make room.
      resto.remove_prefix(c.EnviarAlgo(resto));
      if (!resto.empty()) Bombear(1);
    }
    ASSERT_TRUE(resto.empty()) << "the server took no more";
  }

  // The lines that reached the client up to the first one holding `texto`, that one included.
  Lineas Hasta(Conexion& c, std::string_view texto) {
    const auto limite = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      // Reads and searches before the first turn, so a line that has already come is found without
      // moving the server. Lines after the match stay in the client for the next call.
      c.Recoger();
      auto& l = c.Lineas();
      const auto it = std::find_if(l.begin(), l.end(), [&](const std::string& s) { return s.find(texto) != std::string::npos; });
      if (it != l.end()) {
        Lineas r(l.begin(), it + 1);
        l.erase(l.begin(), it + 1);
        return r;
      }
      // Checked after the search, so a last line such as "ERROR ..." is still found when the
      // closure came along with it.
      if (std::chrono::steady_clock::now() > limite || c.Cerrada()) {
        // Records the failure and hands back what there was, so the caller's own check shows it
        // too.
        ADD_FAILURE() << "no line with \"" << texto << "\"; got:\n" << ::testing::PrintToString(Lineas(l.begin(), l.end()));
        Lineas r(l.begin(), l.end());
        l.clear();
        return r;
      }
      Bombear();
    }
  }

  // Everything that reaches the client before the answer to a PING of its own: what the server
  // had for it when it read the PING.
  Lineas Sincronizar(Conexion& c) {
    // The number makes each mark new, so an answer to an earlier PING cannot end the wait. The
    // PING itself is a line of input: it uses up some of the client's allowance and breaks its
    // silence, so tests about pacing or silence use Resto instead.
    const std::string marca = "sinc" + std::to_string(++sincronizaciones_);
    Enviar(c, "PING :" + marca);
    Lineas r = Hasta(c, " PONG kovchat :" + marca);
    // The PONG is dropped, so an empty result means that the server had nothing else for this
    // client.
    if (!r.empty()) r.pop_back();
    return r;
  }

  // What reached the client after a few turns of the server, taken from it.
  Lineas Resto(Conexion& c) {
    // Sends nothing, unlike Sincronizar, so it changes neither the client's allowance nor its
    // silence. Three turns leave room for input to be read and its answers to be sent.
    for (int i = 0; i < 3; ++i) Bombear(0);
    c.Recoger();
    Lineas r(c.Lineas().begin(), c.Lineas().end());
    c.Lineas().clear();
    return r;
  }

  // Turns the server until the client sees its connection closed.
  bool EsperarCierre(Conexion& c) {
    const auto limite = std::chrono::steady_clock::now() + 5s;
    while (!c.Cerrada() && std::chrono::steady_clock::now() < limite) {
      Bombear();
      // Reads this client even when its `lee` is false, which Bombear would not.
      c.Recoger();
    }
    return c.Cerrada();
  }

  // The client closes its connection.
  void Cerrar(Conexion& c) {
    // Erasing the pointer destroys the client, whose destructor closes the socket. `c` must come
    // from Conectar, and the caller's reference is dead afterwards. The server notices in a later
    // turn.
    conexiones_.erase(std::find_if(conexiones_.begin(), conexiones_.end(), [&](auto& p) { return p.get() == &c; }));
  }

  Conexion& Registrar(const std::string& alias) {
    Conexion& c = Conectar();
    Enviar(c, "NICK " + alias + "\r\nUSER " + alias + " 0 * :" + alias);
    Hasta(c, " 001 " + alias + " ");
    return c;
  }

  // Joins and reads up to the end of the member list.
  Lineas Entrar(Conexion& c, const std::string& canal) {
    Enviar(c, "JOIN " + canal);
    // Leaves the joiner with nothing of its own join to read. Members who were already there still
    // have its JOIN waiting, which is why tests call Sincronizar on them before the next step.
    return Hasta(c, " 366 ");
  }

  // Searches the whole log since Iniciar. Two calls may be satisfied by two different lines, so
  // they do not prove that both texts stand in one.
  bool Registrado(std::string_view texto) const {
    return std::any_of(registro_.begin(), registro_.end(), [&](const std::string& s) { return s.find(texto) != std::string::npos; });
  }

  // Stands still unless a test calls Avanzar, so no time limit falls due and no allowance is
  // refilled in between.
  RelojManual reloj_;
  std::unique_ptr<Servidor> servidor_;
  // Held by pointer so that the references given out by Conectar stay good while the vector grows.
  std::vector<std::unique_ptr<Conexion>> conexiones_;
  std::vector<std::string> registro_;
  int sincronizaciones_ = 0;
};

TEST_F(Kovchat, RegistrationWelcomesTheNicknameWhicheverOfNickAndUserComesFirst) {
  Conexion& ana = Conectar();
  Enviar(ana, "NICK Ana");
  // NICK alone brings no answer; the welcome waits for USER.
  EXPECT_THAT(Resto(ana), IsEmpty());
  Enviar(ana, "USER ana 0 * :Ana Pérez");
  EXPECT_THAT(Hasta(ana, " 001 "), ElementsAre(":kovchat 001 Ana :Bienvenido al servidor de chat kovchat, Ana!ana@127.0.0.1"));

  Conexion& beto = Conectar();
  // The other order, with the commands in small letters and both lines in one send.
  Enviar(beto, "user beto 0 * :Beto\r\nnick beto");
  EXPECT_THAT(Hasta(beto, " 001 "), ElementsAre(StartsWith(":kovchat 001 beto :")));
  EXPECT_TRUE(Registrado("registrado como beto"));
  EXPECT_EQ(servidor_->Conexiones(), 2u);
}

TEST_F(Kovchat, BeforeRegistrationAndForUnknownCommandsTheErrorsAnswer) {
  Conexion& c = Conectar();
  // Six lines in one send, answered in order. An unknown command gets 421 even before
  // registration, where a known one that needs it gets 451. "*" stands in the answers where the
  // nickname would be, as there is none yet.
  Enviar(c, "JOIN #bolsa\r\nPRIVMSG x :hola\r\nWHO x\r\nNICK\r\nUSER solo\r\nPING");
  EXPECT_THAT(Sincronizar(c), ElementsAre(":kovchat 451 * :No te has registrado", ":kovchat 451 * :No te has registrado",
                                          ":kovchat 421 * WHO :Orden desconocida", ":kovchat 431 * :No se indicó ningún alias",
                                          ":kovchat 461 * USER :Faltan parámetros", ":kovchat 461 * PING :Faltan parámetros"));
  Enviar(c, "NICK ana\r\nUSER ana 0 * :Ana");
  Hasta(c, " 001 ana ");
  Enviar(c, "MODE #bolsa +o ana\r\nUSER otra 0 * :Otra");  // a second USER changes nothing
  EXPECT_THAT(Sincronizar(c), ElementsAre(":kovchat 421 ana MODE :Orden desconocida"));
}

TEST_F(Kovchat, ANicknameInUseGets433AndABadOneGets432AndTheClientMayTryAgain) {
  Registrar("ana");
  Conexion& c = Conectar();
  Enviar(c, "NICK ANA");  // the same nickname, whatever the case
  EXPECT_THAT(Sincronizar(c), ElementsAre(":kovchat 433 * ANA :El alias ya está en uso"));

  struct Caso {
    const char* alias;
    bool vale;
  };
  // The order matters: each accepted nickname replaces the one before, so the client ends up as
  // "7", which the checks after the loop expect.
  const Caso casos[] = {
      {"José", false},
      {"ana.b", false},
      {"#canal", false},
      {"a!b", false},
      {"abcdefghijklmnopqrstuvwxyz12345", false},  // 31
      {"abcdefghijklmnopqrstuvwxyz1234", true},   // 30
      {"[x]-_^{}|\\9", true},
      {"7", true},
  };
  for (const Caso& caso : casos) {
    Enviar(c, std::string("NICK ") + caso.alias);
    const Lineas l = Sincronizar(c);
    if (caso.vale) {
      EXPECT_THAT(l, IsEmpty()) << caso.alias;
    } else {
      EXPECT_THAT(l, ElementsAre(StartsWith(":kovchat 432 "))) << caso.alias;
      EXPECT_THAT(l, ElementsAre(HasSubstr(" :Alias no válido"))) << caso.alias;
      EXPECT_TRUE(Registrado(std::string("alias no válido \"") + caso.alias)) << caso.alias;
    }
  }
  Enviar(c, "USER x 0 * :x");
  EXPECT_THAT(Hasta(c, " 001 "), ElementsAre(StartsWith(":kovchat 001 7 :")));
  // A nickname held before registration is taken as well.
  Conexion& d = Conectar();
  Enviar(d, "NICK 7");
  EXPECT_THAT(Sincronizar(d), ElementsAre(":kovchat 433 * 7 :El alias ya está en uso"));
}

TEST_F(Kovchat, JoinNamesTopicPartAndQuitReachTheMembers) {
  Conexion& ana = Registrar("ana");
  // The channel keeps the spelling of whoever created it: later commands say "#bolsa" or "#BOLSA",
  // and the relayed lines still say "#Bolsa".
  EXPECT_THAT(Entrar(ana, "#Bolsa"), ElementsAre(":ana!ana@127.0.0.1 JOIN #Bolsa", ":kovchat 353 ana = #Bolsa :@ana",
                                                 ":kovchat 366 ana #Bolsa :Fin de la lista de miembros"));
  EXPECT_EQ(servidor_->Canales(), 1u);
  Enviar(ana, "TOPIC #bolsa :Valores del día");
  EXPECT_THAT(Sincronizar(ana), ElementsAre(":ana!ana@127.0.0.1 TOPIC #Bolsa :Valores del día"));

  Conexion& beto = Registrar("beto");
  // The joiner hears its own join, then the topic, then the members (the first one marked "@").
  EXPECT_THAT(Entrar(beto, "#BOLSA"), ElementsAre(":beto!beto@127.0.0.1 JOIN #Bolsa", ":kovchat 332 beto #Bolsa :Valores del día",
                                                  ":kovchat 353 beto = #Bolsa :@ana beto",
                                                  ":kovchat 366 beto #Bolsa :Fin de la lista de miembros"));
  EXPECT_THAT(Sincronizar(ana), ElementsAre(":beto!beto@127.0.0.1 JOIN #Bolsa"));
  // Joining again changes nothing.
  Enviar(beto, "JOIN #bolsa");
  EXPECT_THAT(Sincronizar(beto), IsEmpty());
  Enviar(beto, "TOPIC #Bolsa");
  EXPECT_THAT(Sincronizar(beto), ElementsAre(":kovchat 332 beto #Bolsa :Valores del día"));

  Conexion& carla = Registrar("carla");
  Entrar(carla, "#bolsa");
  // Takes Carla's JOIN out of the way, so that the next reads hold the PART alone.
  Sincronizar(ana);
  Sincronizar(beto);
  Enviar(beto, "PART #bolsa :me voy");
  EXPECT_THAT(Sincronizar(beto), ElementsAre(":beto!beto@127.0.0.1 PART #Bolsa :me voy"));
  EXPECT_THAT(Sincronizar(ana), ElementsAre(":beto!beto@127.0.0.1 PART #Bolsa :me voy"));
  EXPECT_THAT(Sincronizar(carla), ElementsAre(":beto!beto@127.0.0.1 PART #Bolsa :me voy"));
  // Two different refusals: the channel exists but Beto has left it (442, with the channel's own
  // spelling), or there is no such channel (403, with the name as sent).
  Enviar(beto, "PART #bolsa\r\nPART #nada");
  EXPECT_THAT(Sincronizar(beto), ElementsAre(":kovchat 442 beto #Bolsa :No estás en ese canal",
                                             ":kovchat 403 beto #nada :No existe ese canal"));

  Enviar(carla, "QUIT :hasta luego");
  // QUIT is answered with an ERROR line that repeats the reason, and then the server closes.
  EXPECT_THAT(Hasta(carla, "ERROR"), ElementsAre("ERROR :Adiós (hasta luego)"));
  EXPECT_TRUE(EsperarCierre(carla));
  EXPECT_THAT(Sincronizar(ana), ElementsAre(":carla!carla@127.0.0.1 QUIT :hasta luego"));
  EXPECT_THAT(Sincronizar(beto), IsEmpty());  // no longer in the channel
}

TEST_F(Kovchat, AClosedConnectionIsAQuitForTheChannelMatesAndTheChannelEndsWithItsLastMember) {
  Conexion& ana = Registrar("ana");
  Conexion& beto = Registrar("beto");
  Entrar(ana, "#a");
  Entrar(beto, "#a");
  Sincronizar(ana);
  // No QUIT is sent: the server finds the end of the stream and makes up the reason itself. `beto`
  // must not be used after this line.
  Cerrar(beto);
  // Hasta and not Sincronizar, because it goes on turning the server until the closure has been
  // noticed.
  EXPECT_THAT(Hasta(ana, "QUIT"), ElementsAre(":beto!beto@127.0.0.1 QUIT :Conexión cerrada"));
  EXPECT_EQ(servidor_->Conexiones(), 1u);
  EXPECT_EQ(servidor_->Canales(), 1u);
  Enviar(ana, "PART #a");
  // Makes sure that the PART was handled before the channels are counted.
  Sincronizar(ana);
  EXPECT_EQ(servidor_->Canales(), 0u);
  // The nickname is free again.
  Registrar("beto");
}

TEST_F(Kovchat, OnlyTheFirstMemberKicksAndSetsTheTopicAndTheNextOldestFollowsIt) {
  Conexion& ana = Registrar("ana");
  Conexion& beto = Registrar("beto");
  Conexion& carla = Registrar("carla");
  // The order of joining is the order of seniority: Ana, then Beto, then Carla.
  for (Conexion* c : {&ana, &beto, &carla}) Entrar(*c, "#sistemas");
  Sincronizar(ana);
  Sincronizar(beto);

  // Both refusals carry 482 and differ in their text alone.
  Enviar(beto, "KICK #sistemas carla :fuera\r\nTOPIC #sistemas :otro");
  EXPECT_THAT(Sincronizar(beto), ElementsAre(":kovchat 482 beto #sistemas :Solo el primer miembro del canal puede echar a otros",
                                             ":kovchat 482 beto #sistemas :Solo el primer miembro del canal puede cambiar el tema"));
  // In turn: a nickname that is not in the channel, a channel that does not exist, and no nickname
  // at all.
  Enviar(ana, "KICK #sistemas nadie\r\nKICK #otro beto\r\nKICK #sistemas");
  EXPECT_THAT(Sincronizar(ana), ElementsAre(":kovchat 401 ana nadie :No hay nadie con ese alias en #sistemas",
                                            ":kovchat 403 ana #otro :No existe ese canal", ":kovchat 461 ana KICK :Faltan parámetros"));

  // Sent as "Carla", relayed as "carla": the line carries the nickname as its holder wrote it.
  Enviar(ana, "KICK #sistemas Carla :fuera de aquí");
  const std::string expulsion = ":ana!ana@127.0.0.1 KICK #sistemas carla :fuera de aquí";
  EXPECT_THAT(Sincronizar(ana), ElementsAre(expulsion));
  EXPECT_THAT(Sincronizar(beto), ElementsAre(expulsion));
  EXPECT_THAT(Sincronizar(carla), ElementsAre(expulsion));  // the kicked one hears it too
  Enviar(carla, "PRIVMSG #sistemas :sigo aquí");
  EXPECT_THAT(Sincronizar(carla), ElementsAre(":kovchat 442 carla #sistemas :No estás en ese canal"));
  EXPECT_TRUE(Registrado("ana echa a carla de #sistemas"));

  // The first member leaves: the oldest one left may do it now.
  Enviar(ana, "PART #sistemas");
  Sincronizar(ana);
  Sincronizar(beto);
  Enviar(beto, "TOPIC #sistemas :Incidencias");
  EXPECT_THAT(Sincronizar(beto), ElementsAre(":beto!beto@127.0.0.1 TOPIC #sistemas :Incidencias"));
  // Coming back makes Carla the newest member, so "@" stays with Beto.
  Enviar(carla, "JOIN #sistemas");
  EXPECT_THAT(Hasta(carla, " 366 "), Contains(":kovchat 353 carla = #sistemas :@beto carla"));
  Enviar(beto, "KICK #sistemas carla");  // no reason: the kicker's nickname
  EXPECT_THAT(Sincronizar(carla), ElementsAre(":beto!beto@127.0.0.1 KICK #sistemas carla :beto"));
}

TEST_F(Kovchat, ANicknameChangeReachesEveryChannelMateOnceAndNobodyElse) {
  Conexion& ana = Registrar("ana");
  Conexion& beto = Registrar("beto");
  Conexion& carla = Registrar("carla");
  // Two shared channels, so a change announced once per channel would reach Ana twice. Carla
  // shares none and must hear nothing.
  for (Conexion* c : {&ana, &beto}) {
    Entrar(*c, "#a");
    Entrar(*c, "#b");
  }
  Sincronizar(ana);
  Enviar(beto, "NICK Roberto");
  EXPECT_THAT(Sincronizar(beto), ElementsAre(":beto!beto@127.0.0.1 NICK :Roberto"));
  EXPECT_THAT(Sincronizar(ana), ElementsAre(":beto!beto@127.0.0.1 NICK :Roberto"));
  EXPECT_THAT(Sincronizar(carla), IsEmpty());
  // The old nickname is free, the new one taken; a change of case alone is a change.
  Enviar(carla, "NICK beto\r\nNICK roberto");
  // The 433 is addressed to "beto", since the NICK before it has already taken effect.
  EXPECT_THAT(Sincronizar(carla), ElementsAre(":carla!carla@127.0.0.1 NICK :beto", ":kovchat 433 beto roberto :El alias ya está en uso"));
  Enviar(beto, "NICK roberto");
  // The line starts with the old spelling, and the user name after "!" stays "beto" through both
  // changes.
  EXPECT_THAT(Sincronizar(beto), ElementsAre(":Roberto!beto@127.0.0.1 NICK :roberto"));
  EXPECT_THAT(Sincronizar(ana), ElementsAre(":Roberto!beto@127.0.0.1 NICK :roberto"));
  Enviar(ana, "PRIVMSG roberto :hola");
  EXPECT_THAT(Sincronizar(beto), ElementsAre(":ana!ana@127.0.0.1 PRIVMSG roberto :hola"));
}

TEST_F(Kovchat, PrivateMessagesNoticesAndChannelMessagesGoWhereTheySay) {
  Conexion& ana = Registrar("ana");
  Conexion& beto = Registrar("beto");
  Conexion& carla = Registrar("carla");
  Entrar(ana, "#bolsa");
  Entrar(beto, "#bolsa");
  Sincronizar(ana);

  // The literals are split after the hex escapes: the "A" and "C" of "ACTION" are hex digits and
  // would become part of "\x01", as the "a" of "ana" would of "\xf1".
  const std::string accion = "PRIVMSG #bolsa :\x01" "ACTION sonríe\x01";
  const std::string ansi = "PRIVMSG beto :ma\xf1" "ana";  // not UTF-8: relayed as it came
  // One send for all the cases. "#Bolsa" is relayed as "#bolsa", the channel's own spelling, and
  // the message to "beto,carla" reaches each of them addressed to that one alone.
  Enviar(ana, "PRIVMSG #Bolsa :Buenos días\r\n" + accion + "\r\n" + ansi + "\r\nNOTICE beto :aviso\r\nPRIVMSG beto,carla :a los dos");
  EXPECT_THAT(Sincronizar(ana), IsEmpty());  // a channel message is not echoed to its sender
  EXPECT_THAT(Sincronizar(beto),
              ElementsAre(":ana!ana@127.0.0.1 PRIVMSG #bolsa :Buenos días", ":ana!ana@127.0.0.1 " + accion,
                          ":ana!ana@127.0.0.1 " + ansi, ":ana!ana@127.0.0.1 NOTICE beto :aviso",
                          ":ana!ana@127.0.0.1 PRIVMSG beto :a los dos"));
  EXPECT_THAT(Sincronizar(carla), ElementsAre(":ana!ana@127.0.0.1 PRIVMSG carla :a los dos"));

  // The last two, with no text and with an empty one, get the same answer.
  Enviar(carla, "PRIVMSG nadie :hola\r\nPRIVMSG #bolsa :hola\r\nPRIVMSG #nada :hola\r\nPRIVMSG beto\r\nPRIVMSG beto :");
  EXPECT_THAT(Sincronizar(carla), ElementsAre(":kovchat 401 carla nadie :No existe ese alias", ":kovchat 442 carla #bolsa :No estás en ese canal",
                                              ":kovchat 403 carla #nada :No existe ese canal",
                                              ":kovchat 461 carla PRIVMSG :Faltan parámetros",
                                              ":kovchat 461 carla PRIVMSG :Faltan parámetros"));
  // A NOTICE never gets an error back.
  Enviar(carla, "NOTICE nadie :hola\r\nNOTICE #bolsa :hola\r\nNOTICE beto");
  EXPECT_THAT(Sincronizar(carla), IsEmpty());
  EXPECT_THAT(Sincronizar(beto), IsEmpty());
  // A nickname held by a client that has not registered is nobody yet.
  Conexion& nuevo = Conectar();
  Enviar(nuevo, "NICK dani");
  // The server must have taken the NICK before Carla writes, or the 401 would come just because
  // nobody held the name yet.
  Sincronizar(nuevo);
  Enviar(carla, "PRIVMSG dani :hola");
  EXPECT_THAT(Sincronizar(carla), ElementsAre(":kovchat 401 carla dani :No existe ese alias"));
}

TEST_F(Kovchat, ALineOverTheLimitIsCutAtACharacterAndTheNextLineIsReadWhole) {
  Conexion& ana = Registrar("ana");
  Conexion& beto = Registrar("beto");
  // Blanks that the relay leaves out, so that what the server kept of the line shows whole: 507
  // bytes, then "ñ" (two bytes) at 507 and another straddling the limit of 510 (512 with "\r\n").
  const std::string cabeza = "PRIVMSG" + std::string(60, ' ') + "beto :";
  // `cabeza` has 7 + 60 + 6 = 73 bytes, so 434 "x" fill the line up to byte 507. The first "ñ"
  // takes bytes 507 and 508, the second 509 and 510. A limit of 510 ends after byte 509, inside
  // the second, so the cut falls before it.
  const std::string texto = std::string(507 - cabeza.size(), 'x') + "ññ" + std::string(700, 'y');
  Enviar(ana, cabeza + texto + "\r\nPRIVMSG beto :siguiente");
  // What is left is 434 "x" and one "ñ", 436 bytes. With the 33 bytes that the relay puts in front
  // this makes 469, so the relay's own limit does not cut it again.
  EXPECT_THAT(Sincronizar(beto), ElementsAre(":ana!ana@127.0.0.1 PRIVMSG beto :" + texto.substr(0, 507 - cabeza.size() + 2),
                                             ":ana!ana@127.0.0.1 PRIVMSG beto :siguiente"));
  EXPECT_TRUE(Registrado("ana (127.0.0.1:"));
  EXPECT_TRUE(Registrado("línea de más de 512 bytes cortada"));

  // A relayed line is cut to the limit too; a long line that comes in pieces is dropped up to its
  // end, and the line after it is read whole.
  Enviar(ana, "PRIVMSG beto :" + std::string(600, 'z'), false);
  const Lineas cortada = Resto(beto);
  ASSERT_EQ(cortada.size(), 1u);
  EXPECT_EQ(cortada[0], ":ana!ana@127.0.0.1 PRIVMSG beto :" + std::string(510 - 33, 'z'));
  Enviar(ana, std::string(300, 'z') + "\r\nPRIVMSG beto :fin");
  EXPECT_THAT(Sincronizar(beto), ElementsAre(":ana!ana@127.0.0.1 PRIVMSG beto :fin"));
  // The dropped tail was not taken for a command, which would have brought a 421.
  EXPECT_THAT(Sincronizar(ana), IsEmpty());
}

TEST_F(Kovchat, InputIsPacedAtTenLinesASecondAfterABurstOfTwenty) {
  Conexion& ana = Registrar("ana");
  reloj_.Avanzar(10s);  // the registration's lines are long paid for
  std::string pings;
  for (int i = 1; i <= 30; ++i) pings += "PING :" + std::to_string(i) + "\r\n";
  Enviar(ana, pings);
  const Lineas rafaga = Hasta(ana, ":20");
  EXPECT_EQ(rafaga.size(), 20u);
  // A PING from Sincronizar would queue behind the ten waiting lines and go unanswered while the
  // clock stands still.
  EXPECT_THAT(Resto(ana), IsEmpty());
  EXPECT_TRUE(Registrado("ana (127.0.0.1:"));
  EXPECT_TRUE(Registrado("más de 20 líneas seguidas; se atienden 10 por segundo"));

  // Ten lines a second is one every 100 ms: 99 ms earn nothing, and the next one lets number 21
  // through.
  reloj_.Avanzar(99ms);
  EXPECT_THAT(Resto(ana), IsEmpty());
  reloj_.Avanzar(1ms);
  EXPECT_THAT(Resto(ana), ElementsAre(":kovchat PONG kovchat :21"));
  reloj_.Avanzar(500ms);
  // 500 ms are worth five lines, numbers 22 to 26.
  EXPECT_EQ(Resto(ana).size(), 5u);
  reloj_.Avanzar(10s);
  const Lineas fin = Resto(ana);
  // Ten seconds would pay for far more, but just 27 to 30 are left.
  ASSERT_EQ(fin.size(), 4u);
  EXPECT_EQ(fin.back(), ":kovchat PONG kovchat :30");
  // Others are not held up meanwhile, and a quiet second gives the burst back.
  reloj_.Avanzar(2s);
  pings.clear();
  // The "b" keeps these answers apart from the earlier ones. The 2 s before are worth twenty
  // lines, so the whole batch is answered with no further move of the clock.
  for (int i = 1; i <= 20; ++i) pings += "PING :b" + std::to_string(i) + "\r\n";
  Enviar(ana, pings);
  EXPECT_EQ(Hasta(ana, ":b20").size(), 20u);
}

TEST_F(Kovchat, AUserThatStopsReadingIsDroppedWhileTheOthersGoOn) {
  Limites l;
  // The loop below sends at most some 50,000 lines, well within this.
  l.rafagaLineas = 1000000;  // the sender is not paced here
  Iniciar(l);
  Conexion& ana = Registrar("ana");
  // A small receive buffer makes the system hold little for this client, so its unread lines pile
  // up at the server sooner. Registrar cannot ask for that, hence the registration by hand.
  Conexion& lento = Conectar(4096);
  Enviar(lento, "NICK lento\r\nUSER lento 0 * :lento");
  Hasta(lento, " 001 ");
  Conexion& carla = Registrar("carla");
  for (Conexion* c : {&ana, &lento, &carla}) Entrar(*c, "#bolsa");
  Sincronizar(ana);
  Sincronizar(carla);
  // From here on Bombear leaves this socket alone. Ana and Carla are still read at each turn, so
  // that neither of them stalls too.
  lento.lee = false;

  const std::string linea = "PRIVMSG #bolsa :" + std::string(400, 'm') + "\r\n";
  std::string tanda;
  for (int i = 0; i < 50; ++i) tanda += linea;
  int enviadas = 0;
  // How much the system's buffers take is not known beforehand, so batches of 50 lines go out
  // until the log names the slow client. The count puts an end to it should that never happen.
  while (!Registrado("lento (127.0.0.1:") && enviadas < 50 * 1000) {
    Enviar(ana, tanda);
    enviadas += 50;
    Bombear(0);
  }
  ASSERT_TRUE(Registrado("bytes esperan a que los lea; se le desconecta")) << enviadas << " lines sent";
  EXPECT_TRUE(Registrado("lento (127.0.0.1:"));
  // Carla got every line, then the stalled user's QUIT.
  Sincronizar(ana);  // everything Ana sent has been handled
  // Holds all that Carla has received since her last Sincronizar, because Bombear kept storing it
  // in her client.
  const Lineas l2 = Sincronizar(carla);
  EXPECT_THAT(l2, Contains(":lento!lento@127.0.0.1 QUIT :No lee lo que se le envía"));
  // Equal to the number sent: dropping one member cost the others no line.
  EXPECT_EQ(std::count_if(l2.begin(), l2.end(), [](const std::string& s) { return s.find(" PRIVMSG #bolsa :mmm") != std::string::npos; }),
            enviadas);
  // Ana and Carla; the stalled client is gone from the count before it has read anything.
  EXPECT_EQ(servidor_->Conexiones(), 2u);
  // The stalled one finds its connection closed once it reads again, never more than the limit
  // beyond what its socket held.
  lento.lee = true;
  EXPECT_TRUE(EsperarCierre(lento));
  Enviar(ana, "PRIVMSG #bolsa :sigue");
  EXPECT_THAT(Sincronizar(carla), ElementsAre(":ana!ana@127.0.0.1 PRIVMSG #bolsa :sigue"));
}

TEST_F(Kovchat, ARegistrationMustEndWithinThirtySeconds) {
  Conexion& c = Conectar();
  Enviar(c, "NICK tarde");
  Sincronizar(c);
  // One millisecond short of the limit nothing happens; the next one brings the ERROR and the
  // closure. The clock did not move before this, so the 30 s run from the connection and the NICK
  // alike.
  reloj_.Avanzar(29999ms);
  EXPECT_THAT(Resto(c), IsEmpty());
  EXPECT_FALSE(c.Cerrada());
  reloj_.Avanzar(1ms);
  EXPECT_THAT(Resto(c), ElementsAre("ERROR :No te registraste a tiempo"));
  EXPECT_TRUE(EsperarCierre(c));
  EXPECT_TRUE(Registrado("sin registrarse en 30 s; se le desconecta"));
  EXPECT_EQ(servidor_->Conexiones(), 0u);
  // Its nickname is free.
  Registrar("tarde");
}

TEST_F(Kovchat, SilenceBringsAPingAfterTwoMinutesAndADropAfterFour) {
  Conexion& ana = Registrar("ana");
  Conexion& beto = Registrar("beto");
  Entrar(ana, "#a");
  // They share a channel so that Beto hears Ana's QUIT later on.
  Entrar(beto, "#a");
  Sincronizar(ana);
  reloj_.Avanzar(119s);
  // Resto is needed here: the PING of Sincronizar would end the silence that is being measured.
  EXPECT_THAT(Resto(ana), IsEmpty());
  reloj_.Avanzar(1s);
  EXPECT_THAT(Resto(ana), ElementsAre("PING :kovchat"));
  EXPECT_THAT(Resto(beto), ElementsAre("PING :kovchat"));
  EXPECT_TRUE(Registrado("ana (127.0.0.1:"));
  EXPECT_TRUE(Registrado("120 s en silencio; se le envía PING"));
  // Only one PING per silence.
  reloj_.Avanzar(60s);
  EXPECT_THAT(Resto(ana), IsEmpty());
  // Beto answers, Ana does not.
  Enviar(beto, "PONG :kovchat");
  // The server has to read the PONG now, at 180 s, before the clock moves on. Otherwise Beto too
  // would stand at 240 s of silence.
  Bombear(0);
  reloj_.Avanzar(60s);  // Ana: 240 s of silence; Beto: 60 s
  EXPECT_THAT(Resto(ana), ElementsAre("ERROR :Sin respuesta en 240 s"));
  EXPECT_TRUE(EsperarCierre(ana));
  // Nothing but the QUIT: at 60 s of silence Beto is not due a PING.
  EXPECT_THAT(Resto(beto), ElementsAre(":ana!ana@127.0.0.1 QUIT :Sin respuesta en 240 s"));
  EXPECT_TRUE(Registrado("240 s en silencio; se le desconecta"));
  // Beto's silence counts from its PONG.
  reloj_.Avanzar(60s);
  // 120 s after its PONG, which came at 180 s.
  EXPECT_THAT(Resto(beto), ElementsAre("PING :kovchat"));
}

TEST_F(Kovchat, ChannelNamesAndTheChannelsOfAUserHaveTheirLimits) {
  Conexion& ana = Registrar("ana");
  // "#", 47 "n" and two letters of two bytes each: at the limit in characters and past it in
  // bytes, so a limit on bytes would refuse it.
  const std::string cincuenta = "#" + std::string(47, 'n') + "ñá";  // 50 characters, 52 bytes
  const std::string cincuentaYUno = cincuenta + "x";
  Enviar(ana, "JOIN " + cincuentaYUno + "\r\nJOIN bolsa\r\nJOIN #\r\nJOIN #a:b\r\nJOIN #ma\xf1" "ana");
  // A name that is too long has a text of its own; the others share one.
  EXPECT_THAT(Sincronizar(ana), ElementsAre(":kovchat 403 ana " + cincuentaYUno + " :El nombre de canal pasa de 50 caracteres",
                                            ":kovchat 403 ana bolsa :Nombre de canal no válido",
                                            ":kovchat 403 ana # :Nombre de canal no válido",
                                            ":kovchat 403 ana #a:b :Nombre de canal no válido",
                                            StartsWith(":kovchat 403 ana #ma")));
  EXPECT_TRUE(Registrado("pasa de 50 caracteres"));
  EXPECT_THAT(Entrar(ana, cincuenta), Contains(":kovchat 353 ana = " + cincuenta + " :@ana"));

  std::string lista;
  // Builds "#c2,#c3,...,#c20", nineteen names for a single JOIN line. With the long-named channel
  // above Ana is then in twenty.
  for (int i = 2; i <= 20; ++i) lista += (lista.empty() ? "#c" : ",#c") + std::to_string(i);
  Enviar(ana, "JOIN " + lista);
  // The end of the last channel's list shows that the whole JOIN was handled.
  Hasta(ana, " 366 ana #c20 ");
  EXPECT_EQ(servidor_->Canales(), 20u);
  Enviar(ana, "JOIN #c21");
  EXPECT_THAT(Sincronizar(ana), ElementsAre(":kovchat NOTICE ana :No puedes estar en más de 20 canales; no entras en #c21"));
  EXPECT_TRUE(Registrado("no entra en #c21, ya está en 20 canales"));
  // The refused channel was not created either.
  EXPECT_EQ(servidor_->Canales(), 20u);
  Enviar(ana, "PART #c2");
  Sincronizar(ana);
  // The place left by "#c2" is enough; without it no 366 would come and Entrar would report a
  // failure.
  Entrar(ana, "#c21");
}

TEST_F(Kovchat, UsersBeyondTheLimitAreTurnedAway) {
  Limites l;
  l.maxUsuarios = 2;
  Iniciar(l);
  Registrar("ana");
  Conexion& beto = Conectar();
  // The server must have accepted Beto before the third client connects. Beto sends neither NICK
  // nor USER, yet takes the second place: the limit counts connections and not registrations.
  Sincronizar(beto);
  Conexion& otro = Conectar();
  EXPECT_TRUE(EsperarCierre(otro));
  // EsperarCierre leaves the lines in the client, so they can be checked here.
  EXPECT_THAT(otro.Lineas(), ElementsAre("ERROR :Servidor lleno"));
  EXPECT_TRUE(Registrado("rechazada: ya hay 2 usuarios"));
  // A place that comes free takes the next one.
  Cerrar(beto);
  // Beto shared no channel with anyone, so no line announces that it has gone; the count of
  // connections is what there is to wait for.
  for (int i = 0; i < 2000 && servidor_->Conexiones() != 1; ++i) Bombear(2);
  Registrar("carla");
}

TEST_F(Kovchat, ALongMemberListIsSentInLinesWithinTheLimit) {
  Limites l;
  // 41 clients register below.
  l.maxUsuarios = 60;
  Iniciar(l);
  std::vector<Conexion*> todos;
  std::vector<std::string> alias;
  for (int i = 0; i < 40; ++i) {
    // Starting at 10 keeps the numbers at two digits and the names equally long. Forty names of 27
    // characters and a blank come to about 1,120 bytes, which cannot fit in one line.
    alias.push_back("usuario_con_nombre_largo_" + std::to_string(10 + i));  // 27 characters
    todos.push_back(&Registrar(alias.back()));
    Entrar(*todos.back(), "#todos");
  }
  Conexion& ultimo = Registrar("ultimo");
  const Lineas l2 = Entrar(ultimo, "#todos");
  std::vector<std::string> miembros;
  for (const std::string& s : l2) {
    // The client strips "\r\n" from its lines, so the two bytes are added back.
    EXPECT_LE(s.size() + 2, 512u);
    if (s.find(" 353 ") == std::string::npos) continue;
    // The first " :" is the one before the list; the colon that opens the line has no blank in
    // front of it.
    const std::string lista = s.substr(s.find(" :") + 2);
    for (std::size_t i = 0; i < lista.size();) {
      // After the last name find returns npos, which the minimum turns into the end of the list.
      const std::size_t fin = std::min(lista.find(' ', i), lista.size());
      miembros.push_back(lista.substr(i, fin - i));
      i = fin + 1;
    }
  }
  // With a single line the test would not show how the list is split.
  EXPECT_GT(std::count_if(l2.begin(), l2.end(), [](const std::string& s) { return s.find(" 353 ") != std::string::npos; }), 1);
  alias.front() = "@" + alias.front();
  alias.push_back("ultimo");
  // Compares order as well: members come in the order they joined, and none is lost or repeated
  // where one line ends and the next begins.
  EXPECT_EQ(miembros, alias);
}

// The contract other programs' tests rely on: the loop on a thread of its own, with the real
// clock, stopped from another thread.
TEST(KovchatEnHilo, EjecutarServesUntilPararFromAnotherThread) {
  // No clock is given, so the server runs on its default one.
  Opciones o;
  o.puerto = 0;
  std::vector<std::string> registro;
  std::mutex lock;
  o.registro = [&](const std::string& s) {
    // The server calls this from the thread that runs Ejecutar, hence the lock.
    std::lock_guard<std::mutex> l(lock);
    registro.push_back(s);
  };
  Servidor servidor(o);
  std::string error;
  // Opened before the thread starts, so the port is known and already listening when the client
  // connects.
  ASSERT_TRUE(servidor.Abrir(&error)) << error;
  std::thread hilo([&] { servidor.Ejecutar(); });

  Conexion c(servidor.Puerto());
  ASSERT_TRUE(c.Conectada());
  const std::string alta = "NICK ana\r\nUSER ana 0 * :Ana\r\nJOIN #bolsa\r\n";
  // EnviarAlgo does not try again, so the test requires that the socket took everything at once.
  ASSERT_EQ(c.EnviarAlgo(alta), alta.size());
  // Once the JOIN has been answered, the counts below are settled although another thread keeps
  // them.
  EXPECT_TRUE(c.Esperar(" 366 ana #bolsa "));
  EXPECT_EQ(servidor.Conexiones(), 1u);
  EXPECT_EQ(servidor.Canales(), 1u);
  servidor.Parar();
  // Ejecutar must have returned before the checks below and before `servidor` is destroyed.
  hilo.join();
  EXPECT_TRUE(c.Esperar("ERROR :El servidor se detiene"));
  // Reads up to the closure and returns false there, so that Cerrada holds below.
  EXPECT_FALSE(c.Esperar("no llega"));
  EXPECT_TRUE(c.Cerrada());
  EXPECT_EQ(servidor.Conexiones(), 0u);
}

TEST(KovchatEnHilo, AnAddressThatIsNotOneOrAPortInUseIsReported) {
  Opciones o;
  // A host name is refused: the address has to be written in numbers.
  o.direccion = "localhost";
  Servidor a(o);
  std::string error;
  EXPECT_FALSE(a.Abrir(&error));
  EXPECT_EQ(error, "dirección no válida: \"localhost\"");

  Opciones libre;
  libre.puerto = 0;
  libre.registro = [](const std::string&) {};
  Servidor primero(libre);
  ASSERT_TRUE(primero.Abrir(&error));
  Opciones mismo = libre;
  // `primero` stays open, so its port is taken while the second server tries it.
  mismo.puerto = primero.Puerto();
  Servidor segundo(mismo);
  EXPECT_FALSE(segundo.Abrir(&error));
  // The text after the last ": " is left open, so the test does not depend on how the cause is
  // worded.
  EXPECT_THAT(error, StartsWith("no se pudo escuchar en 127.0.0.1:" + std::to_string(primero.Puerto()) + ": "));
}

}  // namespace
}  // namespace orv::kovchat
