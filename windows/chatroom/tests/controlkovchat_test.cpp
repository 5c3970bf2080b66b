// Our chat control against the real chat server (kovchat, in process, on 127.0.0.1 at a port the
// system chooses) with a raw participant: the nickname taken, the channel entered with its topic
// and members, messages each way, a notice, a topic and a nickname change, the participant's kick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "chatroom/chatcontrol.h"
#include "kovchat/servidor.h"
#include "servidor_guion.h"

using namespace orv::chatroom;
using chattest::BombearHasta;
using chattest::Participante;
using chattest::Registro;
using orv::com::ComPtr;
using Lines = std::vector<std::string>;

namespace {

class ControlKovchat : public chattest::ConVentana {
protected:
  void SetUp() override {
    ConVentana::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(RegistrarControlChat(), S_OK);
    orv::kovchat::Opciones o;
    o.direccion = "127.0.0.1";
    o.puerto = 0;
    o.registro = [](const std::string&) {};
    servidor_ = std::make_unique<orv::kovchat::Servidor>(o);
    std::string error;
    ASSERT_TRUE(servidor_->Abrir(&error)) << error;
    hilo_ = std::thread([this] { servidor_->Ejecutar(); });
    ASSERT_TRUE(ctl_.Create(nullptr, 0x10800000, CRect(0, 0, 0, 0), &padre_, CChatControlWnd::kControlId));
    registro_ = Registro::Crear();
    ctl_.SetEventSink(registro_.get());
  }
  void TearDown() override {
    if (ctl_.GetSafeHwnd()) ctl_.DestroyWindow();
    if (servidor_) servidor_->Parar();
    if (hilo_.joinable()) hilo_.join();
    ConVentana::TearDown();
  }
  std::string Direccion() const { return "127.0.0.1:" + std::to_string(servidor_->Puerto()); }
  void Conectar(const std::string& nick) {
    ctl_.Connect(Direccion().c_str(), nick.c_str(), COleVariant(), COleVariant(), COleVariant(""), COleVariant());
  }
  // Waits for an event that starts with `inicio`; the events up to it, that one included, are
  // taken out of the record.
  std::string Siguiente(const std::string& inicio, int ms = 5000) {
    std::string hallado = "<none>";
    BombearHasta(ms, [&] {
      for (std::size_t i = 0; i < registro_->eventos.size(); ++i) {
        if (registro_->eventos[i].rfind(inicio, 0) == 0) {
          hallado = registro_->eventos[i];
          registro_->eventos.erase(registro_->eventos.begin(), registro_->eventos.begin() + long(i) + 1);
          return true;
        }
      }
      return false;
    });
    return hallado;
  }

  std::unique_ptr<orv::kovchat::Servidor> servidor_;
  std::thread hilo_;
  CChatControlWnd ctl_;
  ComPtr<Registro> registro_;
};

TEST_F(ControlKovchat, AConversationWithTheRealServer) {
  // Luis opens #Bolsa (its first member) with a topic; another client holds the nickname Ana.
  Participante luis, ana;
  ASSERT_TRUE(luis.Conectar(servidor_->Puerto()));
  luis.Escribir("NICK Luis");
  luis.Escribir("USER Luis 0 * :Luis");
  ASSERT_NE(luis.Esperar(" 001 "), "<timeout>");
  luis.Escribir("JOIN #Bolsa");
  ASSERT_NE(luis.Esperar(" 366 "), "<timeout>");
  luis.Escribir("TOPIC #Bolsa :Mercados abiertos");
  ASSERT_NE(luis.Esperar("TOPIC"), "<timeout>");
  ASSERT_TRUE(ana.Conectar(servidor_->Puerto()));
  ana.Escribir("NICK Ana");
  ana.Escribir("USER Ana 0 * :Ana");
  ASSERT_NE(ana.Esperar(" 001 "), "<timeout>");

  std::string nick = "Ana";
  CChatChannelDriver canal;
  registro_->alRecibir = [&](DISPID id, DISPPARAMS* dp) {
    if (id != kOnConnectionState) return;
    if (dp->rgvarg[0].lVal == 2) {
      nick += "2";
      Conectar(nick);
    } else if (dp->rgvarg[0].lVal == 4) {
      CChatChannelsDriver canales(ctl_.GetChannels());
      canal.AttachDispatch(canales.Add(COleVariant(1), COleVariant("Bolsa0")));
      canal.Enter(COleVariant("Bolsa"), COleVariant(""));
    }
  };
  Conectar(nick);
  EXPECT_EQ(Siguiente("110"), "110 2");
  EXPECT_EQ(Siguiente("110"), "110 4");
  EXPECT_EQ(Siguiente("124"), "124 <#Bolsa> '' 'Topic' - &'Mercados abiertos'");
  Lines miembros;
  for (int i = 0; i < 2; ++i) miembros.push_back(Siguiente("116"));
  std::sort(miembros.begin(), miembros.end());
  EXPECT_EQ(miembros, (Lines{"116 <#Bolsa> 'Ana2' Nothing", "116 <#Bolsa> 'Luis' Nothing"}));
  EXPECT_EQ(Siguiente("115"), "115 <#Bolsa> 5");
  ASSERT_NE(luis.Esperar("JOIN"), "<timeout>");

  // Messages each way.
  luis.Escribir("PRIVMSG #Bolsa :Buenos días");
  EXPECT_EQ(Siguiente("130"), "130 <#Bolsa> 'Luis' 0 'Buenos días' - -");
  luis.Escribir("PRIVMSG Ana2 :¿hablamos?");
  EXPECT_EQ(Siguiente("128"), "128 'Luis' 0 &'¿hablamos?' -");
  luis.Escribir("NOTICE Ana2 :aviso");
  EXPECT_EQ(Siguiente("128"), "128 'Luis' 1 &'aviso' -");
  canal.Send(0, COleVariant("Hola a todos"), COleVariant(), COleVariant());
  EXPECT_NE(luis.Esperar("PRIVMSG #Bolsa :Hola a todos"), "<timeout>");
  ctl_.PrivateMessage(0, COleVariant("sí"), COleVariant("Luis"), COleVariant(""));
  EXPECT_NE(luis.Esperar("PRIVMSG Luis :sí"), "<timeout>");

  // Another member comes and goes; the topic and a nickname change; then Luis kicks the user.
  ana.Escribir("JOIN #Bolsa");
  EXPECT_EQ(Siguiente("116"), "116 <#Bolsa> 'Ana' Nothing");
  ana.Escribir("PART #Bolsa :me voy");
  EXPECT_EQ(Siguiente("117"), "117 <#Bolsa> 'Ana'");
  luis.Escribir("TOPIC #Bolsa :Cierre");
  EXPECT_EQ(Siguiente("124"), "124 <#Bolsa> 'Luis' 'Topic' - &'Cierre'");
  luis.Escribir("NICK Luisito");
  EXPECT_EQ(Siguiente("119"), "119 'Luis' '' 'Nickname' - &'Luisito'");
  luis.Escribir("KICK #Bolsa Ana2 :fuera");
  EXPECT_EQ(Siguiente("122"), "122 <#Bolsa> 'Ana2' 'Luisito' 'fuera'");
  EXPECT_EQ(registro_->maxProfundidad, 1);
}

}  // namespace
