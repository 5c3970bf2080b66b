// Our chat control through its window wrapper, against a scripted server on 127.0.0.1: the
// refused nickname answered by a connect from inside the handler, the names, joins, leaves, kicks,
// nickname and topic changes, channel and private messages with the event shapes, the lines it
// sends, the end of the connection; connects that fail or time out; and the members it does not
// implement.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "chatroom/chatcontrol.h"
#include "com/classes.h"
#include "servidor_guion.h"

using namespace orv::chatroom;
using chattest::BombearHasta;
using chattest::Registro;
using chattest::ServidorGuion;
using orv::com::ComPtr;
using Lines = std::vector<std::string>;

namespace {

const CLSID kClsidRapido = orv::com::Guid("{3B0E9D1A-27C4-4F55-9E61-0A7D2C5B8E14}");

class ControlChatTest : public chattest::ConVentana {
protected:
  void SetUp() override {
    ConVentana::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(RegistrarControlChat(), S_OK);
    registro_ = Registro::Crear();
  }
  void TearDown() override {
    if (ctl_.GetSafeHwnd()) ctl_.DestroyWindow();
    orv::com::RevokeFactory(kClsidRapido);
    ConVentana::TearDown();
  }

  // The wrapper over our control; with a connection time-out, over a control of a test class made
  // with that time-out.
  bool Crear(std::chrono::milliseconds plazo = std::chrono::milliseconds(0)) {
    CLSID clsid = ClsidControlChat();
    if (plazo.count()) {
      orv::com::RegisterFactory(kClsidRapido, [plazo](REFIID iid, void** ppv) {
        ComPtr<ControlChat> c = orv::com::Make<ControlChat>(ControlChat::Opciones{plazo});
        return c->QueryInterface(iid, ppv);
      });
      orv::com::ClassRegistration reg;
      reg.clsid = kClsidRapido;
      reg.progId = "Prueba.ChatRapido";
      if (orv::com::RegisterClassEntries(reg) != S_OK) return false;
      clsid = kClsidRapido;
    }
    if (!ctl_.CreateControl(clsid, nullptr, 0x10800000, CRect(0, 0, 0, 0), &padre_, CChatControlWnd::kControlId))
      return false;
    ctl_.SetEventSink(registro_.get());
    return true;
  }
  void Conectar(const std::string& servidor, const std::string& nick) {
    ctl_.Connect(servidor.c_str(), nick.c_str(), COleVariant(), COleVariant(), COleVariant(""), COleVariant());
  }
  bool Esperar(std::size_t n, int ms = 5000) {
    return BombearHasta(ms, [&] { return registro_->eventos.size() >= n; });
  }
  // The text of the dispatch error a call raises ("" when none).
  template <class F>
  std::string ErrorDe(F f, SCODE* sc = nullptr) {
    try {
      f();
    } catch (CChatDispatchException* e) {
      CString t;
      e->GetErrorText(t);
      if (sc) *sc = e->m_sc;
      e->Delete();
      return std::string(t);
    }
    return "";
  }

  CChatControlWnd ctl_;
  ComPtr<Registro> registro_;
};

TEST_F(ControlChatTest, IsMadeByItsProgIdAndItsWrapperWindowHasTheControlId) {
  CLSID clsid{};
  ASSERT_EQ(orv::com::CLSIDFromProgID(kProgIdControlChat, &clsid), S_OK);
  EXPECT_EQ(clsid, ClsidControlChat());
  ASSERT_TRUE(Crear());
  EXPECT_EQ(ctl_.GetDlgCtrlID(), 1000);
  EXPECT_NE(ctl_.GetControl(), nullptr);
  // The second form, as the frame may call it; a persistence file or a licence key is refused.
  CChatControlWnd segundo;
  EXPECT_TRUE(segundo.Create(nullptr, 0x10800000, CRect(0, 0, 0, 0), &padre_, 1000, nullptr, FALSE, nullptr));
  CChatControlWnd conLicencia;
  BSTR licencia = orv::BstrFromUtf8("clave");
  EXPECT_FALSE(conLicencia.Create(nullptr, 0x10800000, CRect(0, 0, 0, 0), &padre_, 1000, nullptr, FALSE, licencia));
  EXPECT_EQ(conLicencia.GetSafeHwnd(), nullptr);
  SysFreeString(licencia);
  // A class without a factory or without registry entries is not made, and no window either.
  CChatControlWnd otro;
  EXPECT_FALSE(otro.CreateControl(orv::com::Guid("{00000000-1111-2222-3333-444444444444}"), nullptr, 0x10800000,
                                  CRect(0, 0, 0, 0), &padre_, 1000));
  EXPECT_EQ(otro.GetSafeHwnd(), nullptr);
}

TEST_F(ControlChatTest, AConversationWithAScriptedServer) {
  ServidorGuion srv;
  ASSERT_TRUE(srv.Abierto());
  ASSERT_TRUE(Crear());
  // The window's scheme: a refused nickname is tried again, from inside the handler, with a
  // suffix; once connected the channel is added and entered.
  std::string nick = "Ana";
  CChatChannelDriver canal;
  registro_->alRecibir = [&](DISPID id, DISPPARAMS* dp) {
    if (id != kOnConnectionState) return;
    LONG estado = dp->rgvarg[0].lVal;
    if (estado == 2) {
      nick += "2";
      Conectar(srv.Direccion(), nick);
    } else if (estado == 4) {
      CChatChannelsDriver canales(ctl_.GetChannels());
      canal.AttachDispatch(canales.Add(COleVariant(1), COleVariant("Bolsa0")));
      canal.Enter(COleVariant("Bolsa"), COleVariant(""));
    }
  };
  Conectar(srv.Direccion(), nick);

  int c1 = srv.Aceptar();
  ASSERT_GE(c1, 0);
  EXPECT_EQ(srv.Leer(c1), "NICK Ana");
  EXPECT_EQ(srv.Leer(c1), "USER Ana 0 * :Ana");
  srv.Escribir(c1, ":kovchat 433 * Ana :Nickname is already in use");
  int c2 = srv.Aceptar();
  ASSERT_GE(c2, 0);
  EXPECT_EQ(srv.Leer(c1), "<closed>");  // a refused nickname ends that connection
  EXPECT_EQ(srv.Leer(c2), "NICK Ana2");
  EXPECT_EQ(srv.Leer(c2), "USER Ana2 0 * :Ana2");
  srv.Escribir(c2, ":kovchat 433 * Ana2 :Nickname is already in use");
  int c = srv.Aceptar();
  ASSERT_GE(c, 0);
  EXPECT_EQ(srv.Leer(c), "NICK Ana22");
  EXPECT_EQ(srv.Leer(c), "USER Ana22 0 * :Ana22");
  srv.Escribir(c, ":kovchat 001 Ana22 :Welcome to kovchat Ana22");
  EXPECT_EQ(srv.Leer(c), "JOIN #Bolsa");
  for (const char* l : {":Ana22!a@127.0.0.1 JOIN #Bolsa", ":kovchat 332 Ana22 #Bolsa :Mercados abiertos",
                        ":kovchat 353 Ana22 = #Bolsa :@Luis +Eva Ana22", ":kovchat 366 Ana22 #Bolsa :End of /NAMES list.",
                        ":Pepe!p@h JOIN #Bolsa", ":Luis!l@h PRIVMSG #Bolsa :Buenos d\xC3\xAD" "as",
                        ":Luis!l@h PRIVMSG #Bolsa :\x01" "ACTION saluda\x01", ":Luis!l@h PRIVMSG Ana22 :\xA1hola!",
                        ":kovchat NOTICE Ana22 :aviso", ":Luis!l@h TOPIC #Bolsa :Cierre", ":Eva!e@h NICK :Evita",
                        ":Pepe!p@h PART #Bolsa :me voy", ":Luis!l@h KICK #Bolsa Evita :fuera", "PING :kovchat",
                        ":kovchat 375 Ana22 :- Mensaje"})
    srv.Escribir(c, l);
  EXPECT_EQ(srv.Leer(c), "PONG :kovchat");  // answered inside
  ASSERT_TRUE(Esperar(18));
  EXPECT_EQ(registro_->eventos, (Lines{
                                    "110 2",
                                    "110 2",
                                    "110 4",
                                    "124 <#Bolsa> '' 'Topic' - &'Mercados abiertos'",
                                    "116 <#Bolsa> 'Luis' Nothing",
                                    "116 <#Bolsa> 'Eva' Nothing",
                                    "116 <#Bolsa> 'Ana22' Nothing",
                                    "115 <#Bolsa> 5",
                                    "116 <#Bolsa> 'Pepe' Nothing",
                                    "130 <#Bolsa> 'Luis' 0 'Buenos días' - -",
                                    "130 <#Bolsa> 'Luis' 32 'saluda' - -",
                                    "128 'Luis' 0 &'¡hola!' -",
                                    "128 'kovchat' 1 &'aviso' -",
                                    "124 <#Bolsa> 'Luis' 'Topic' - &'Cierre'",
                                    "119 'Eva' '' 'Nickname' - &'Evita'",
                                    "117 <#Bolsa> 'Pepe'",
                                    "122 <#Bolsa> 'Evita' 'Luis' 'fuera'",
                                    "129 375 '- Mensaje'",
                                }));
  EXPECT_EQ(registro_->maxProfundidad, 1);  // the connects inside handlers fired nothing inside them
  EXPECT_EQ(std::string(canal.GetName()), "#Bolsa");

  // What the user sends: a long text with line breaks in pieces, never a raw break.
  canal.Send(0, COleVariant(("uno\r\n" + std::string(450, 'x')).c_str()), COleVariant(), COleVariant());
  EXPECT_EQ(srv.Leer(c), "PRIVMSG #Bolsa :uno");
  EXPECT_EQ(srv.Leer(c), "PRIVMSG #Bolsa :" + std::string(400, 'x'));
  EXPECT_EQ(srv.Leer(c), "PRIVMSG #Bolsa :" + std::string(50, 'x'));
  ctl_.PrivateMessage(0, COleVariant("qué tal"), COleVariant("Luis"), COleVariant(""));
  EXPECT_EQ(srv.Leer(c), "PRIVMSG Luis :qué tal");

  // Being kicked comes with the user's own nickname; then the server closes.
  registro_->eventos.clear();
  srv.Escribir(c, ":Luis!l@h KICK #Bolsa Ana22 :adiós");
  ASSERT_TRUE(Esperar(1));
  srv.Cerrar(c);
  ASSERT_TRUE(Esperar(3));
  EXPECT_EQ(registro_->eventos,
            (Lines{"122 <#Bolsa> 'Ana22' 'Luis' 'adiós'",
                   "129 0 'Conexión con " + srv.Direccion() + " terminada: el servidor cerró la conexión'", "110 0"}));
  // Sending now raises an error that says why.
  EXPECT_EQ(ErrorDe([&] { ctl_.PrivateMessage(0, COleVariant("hola"), COleVariant("Luis"), COleVariant("")); }),
            "No hay conexión con el servidor de chat.");
  BombearHasta(100, [] { return false; });
  EXPECT_EQ(registro_->eventos.size(), 3u);  // state 0 once
}

TEST_F(ControlChatTest, AConnectThatCannotBeMadeEndsInStateZeroWithTheReason) {
  ASSERT_TRUE(Crear());
  // A port where nobody listens.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const std::string cerrado = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  ::close(s);

  struct Case {
    std::string server;
    std::string line;
  };
  const std::vector<Case> cases = {
      {cerrado, "No se pudo conectar con " + cerrado + ": conexión rechazada"},
      {"127.0.0.1:0", "No se pudo conectar con 127.0.0.1:0: puerto no válido"},
      {"127.0.0.1:6667:7000", "No se pudo conectar con 127.0.0.1:6667:7000: puerto no válido"},
      {"", "No se pudo conectar: no se indicó el servidor"},
      {"servidor.invalid", "No se pudo conectar con servidor.invalid:6667: no se encontró el servidor"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.server);
    registro_->eventos.clear();
    Conectar(k.server, "Ana");
    ASSERT_TRUE(Esperar(2, 15000));
    EXPECT_EQ(registro_->eventos, (Lines{"129 0 '" + k.line + "'", "110 0"}));
  }
  // A nickname that cannot go on the wire is refused like one the server refuses.
  registro_->eventos.clear();
  Conectar(cerrado, "Ana Maria");
  ASSERT_TRUE(Esperar(2));
  EXPECT_EQ(registro_->eventos, (Lines{"129 0 'El alias \"Ana Maria\" no se puede usar en el chat.'", "110 2"}));
}

TEST_F(ControlChatTest, AConnectThatDoesNotCompleteTimesOutInStateZero) {
  // A listening socket whose queue is full never completes a further connect.
  ServidorGuion srv(0);
  ASSERT_TRUE(srv.Abierto());
  std::vector<int> relleno;
  for (int i = 0; i < 4; ++i) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(srv.Puerto());
    ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    relleno.push_back(s);
  }
  ::usleep(50000);
  ASSERT_TRUE(Crear(std::chrono::milliseconds(300)));
  const auto inicio = std::chrono::steady_clock::now();
  Conectar(srv.Direccion(), "Ana");
  ASSERT_TRUE(Esperar(2, 5000));
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
  EXPECT_EQ(registro_->eventos,
            (Lines{"129 0 'No se pudo conectar con " + srv.Direccion() + ": tiempo de espera agotado'", "110 0"}));
  EXPECT_GE(ms, 250);
  for (int s : relleno) ::close(s);
}

TEST_F(ControlChatTest, AServerThatStopsReadingEndsTheConnectionOnceTooMuchWaits) {
  ServidorGuion srv;
  ASSERT_TRUE(Crear());
  Conectar(srv.Direccion(), "Ana");
  int c = srv.Aceptar();
  ASSERT_EQ(srv.Leer(c), "NICK Ana");
  srv.Escribir(c, ":kovchat 001 Ana :Welcome");
  ASSERT_TRUE(Esperar(1));
  // The server reads nothing more: the text waits, and beyond the limit the connection ends.
  const std::string mucho(1 << 20, 'x');
  std::string error;
  for (int i = 0; i < 200 && error.empty(); ++i) {
    error = ErrorDe([&] { ctl_.PrivateMessage(0, COleVariant(mucho.c_str()), COleVariant("Luis"), COleVariant("")); });
    chattest::Bombear();
  }
  EXPECT_EQ(error, "No hay conexión con el servidor de chat.");
  ASSERT_TRUE(Esperar(3));
  EXPECT_EQ(registro_->eventos,
            (Lines{"110 4", "129 0 'Conexión con " + srv.Direccion() + " terminada: demasiados datos pendientes de enviar'",
                   "110 0"}));
}

TEST_F(ControlChatTest, EventsOfAnEarlierConnectionAreDroppedOnceConnectIsCalledAgain) {
  ServidorGuion srv;
  ASSERT_TRUE(Crear());
  Conectar(srv.Direccion(), "Ana");
  int c1 = srv.Aceptar();
  ASSERT_EQ(srv.Leer(c1), "NICK Ana");
  srv.Escribir(c1, ":kovchat 001 Ana :Welcome");
  srv.Escribir(c1, ":kovchat 375 Ana :uno");
  // Let the reader post them, but do not deliver them yet.
  ::usleep(200000);
  Conectar(srv.Direccion(), "Eva");
  int c2 = srv.Aceptar();
  ASSERT_EQ(srv.Leer(c2), "NICK Eva");
  srv.Escribir(c2, ":kovchat 001 Eva :Welcome");
  ASSERT_TRUE(Esperar(1));
  BombearHasta(200, [] { return false; });
  EXPECT_EQ(registro_->eventos, (Lines{"110 4"}));
}

TEST_F(ControlChatTest, MembersTheWindowDoesNotUseAnswerMemberNotFound) {
  ASSERT_TRUE(Crear());
  CChatChannelsDriver canales(ctl_.GetChannels());
  CChatChannelDriver canal(canales.Add(COleVariant(1), COleVariant("Bolsa0")));
  CChatItemDriver item(ctl_.GetChannels());
  const COleVariant v;
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"40", [&] { ctl_.GetProperty40(); }},
      {"43 put", [&] { ctl_.SetProperty43(1); }},
      {"45", [&] { ctl_.GetProperty45(1, 2, "x", 3); }},
      {"47", [&] { ctl_.GetProperty47(); }},
      {"53", [&] { ctl_.GetProperty53("x"); }},
      {"90", [&] { ctl_.Method90(); }},
      {"91", [&] { ctl_.Method91("x"); }},
      {"102", [&] { ctl_.Method102(nullptr, 1, v, v); }},
      {"109", [&] { ctl_.Method109("x"); }},
      {"channel 10", [&] { canal.GetProperty10(); }},
      {"channel 12 put", [&] { canal.SetName("#Otro"); }},
      {"channel 60", [&] { canal.Method60(v, v, v, v); }},
      {"channel 62", [&] { canal.Method62(); }},
      {"channel 71", [&] { canal.Method71("x", v); }},
      {"collection 0", [&] { canales.GetItem(COleVariant(1)); }},
      {"collection -4", [&] { canales.GetNewEnum(); }},
      {"collection 30", [&] { canales.GetProperty30(); }},
      {"collection 81", [&] { canales.Method81(v); }},
      {"item 1", [&] { item.GetProperty1(); }},
      {"item 55", [&] { item.Method55("x"); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    SCODE sc = S_OK;
    EXPECT_EQ(ErrorDe(call, &sc), "No se encontró el miembro.");
    EXPECT_EQ(sc, DISP_E_MEMBERNOTFOUND);
  }
  // The members it has: a channel not yet entered has no name, and entering needs the connection.
  EXPECT_EQ(std::string(canal.GetName()), "");
  EXPECT_EQ(ErrorDe([&] { canal.Enter(COleVariant("Bolsa"), COleVariant("")); }),
            "No hay conexión con el servidor de chat.");
  EXPECT_EQ(ErrorDe([&] { canal.Send(0, COleVariant("hola"), v, v); }), "No se ha entrado en el canal.");
  // A wrapper without a control raises too.
  CChatControlWnd vacio;
  SCODE sc = S_OK;
  ErrorDe([&] { vacio.Connect("h", "n", v, v, v, v); }, &sc);
  EXPECT_EQ(sc, E_POINTER);
}

}  // namespace
