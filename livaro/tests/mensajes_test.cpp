// Messages for the workstation's users: the tick lines `livaro --mensaje` hands to the server, what
// the server accepts, and to which logged-in clients it sends them.
#include "entorno.h"

#include "livaro/mensajes.h"
#include "realtimefeed/protocolo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orv::livaro {
namespace {

using ::testing::ElementsAre;
using prueba::AjustesPrueba;
using prueba::ServidorEnHilo;

rt::Bytes Texto(const std::string& texto) { return rt::CodificarTexto(CString(texto)); }

TEST(MensajesUsuarios, TheLinesOfAMessageAndWhatTheServerTakesForOne) {
  EXPECT_THAT(LineasMensaje({"Mercado cerrado", "", false, "", ""}),
              ElementsAre("833452TAGDDDGMC\t18\tTODOS", "833452TAGDDDGMC\t1\tMercado cerrado"));
  EXPECT_THAT(LineasMensaje({"Lea esto", "https://orvantis.example/aviso", false, "ana", "secreto1"}),
              ElementsAre("833452TAGDDDGMC\t18\tana", "833452TAGDDDGMC\t1\tLea esto",
                          "833452TAGDDDGMC\t2\thttps://orvantis.example/aviso", "833452TAGDDDGMC\t17\tsecreto1"));
  // The order to close is field 14 with an empty value; a line break in the text cannot split it.
  EXPECT_THAT(LineasMensaje({"Dos\nlíneas", "", true, "", ""}),
              ElementsAre("833452TAGDDDGMC\t18\tTODOS", "833452TAGDDDGMC\t1\tDos líneas", "833452TAGDDDGMC\t14\t"));

  std::vector<std::string> lineas;
  std::string destinatario = "x";
  ASSERT_TRUE(LeerMensajeUsuarios(Texto("833452TAGDDDGMC\t18\tana\r\n833452TAGDDDGMC\t1\tHola\n"), lineas, destinatario));
  EXPECT_THAT(lineas, ElementsAre("833452TAGDDDGMC\t18\tana", "833452TAGDDDGMC\t1\tHola"));
  EXPECT_EQ(destinatario, "ana");
  ASSERT_TRUE(LeerMensajeUsuarios(Texto("833452TAGDDDGMC\t18\tTODOS\n833452TAGDDDGMC\t1\tHola"), lineas, destinatario));
  EXPECT_EQ(destinatario, "");

  // Anything else is refused whole: ticks of another code (the command pushes no prices), lines
  // that are no ticks, nothing at all, a text without its end.
  for (const char* otro : {"010001SAN\t1\t4.05", "833452TAGDDDGMC\t1\tHola\n010001SAN\t1\t4.05",
                           "833452TAGDDDGMC\t1\tHola\nbasura", "", "\n\n"}) {
    EXPECT_FALSE(LeerMensajeUsuarios(Texto(otro), lineas, destinatario)) << otro;
  }
  const BYTE sinFin[] = {'8', '3'};
  EXPECT_FALSE(LeerMensajeUsuarios(sinFin, lineas, destinatario));
}

// A client that keeps the tick lines it is sent.
struct Cliente {
  std::vector<std::string> lineas;
  std::unique_ptr<CClienteLivaro> c;
};

class MensajesServidorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    prueba::CopiarInstrumentos(dir.path());
    Ajustes a = AjustesPrueba();
    a.modoDemo = true;
    servidor = std::make_unique<ServidorEnHilo>(dir.path(), a, scratch, nullptr, registro.Funcion());
    ASSERT_EQ(servidor->error, "");
  }
  std::unique_ptr<Cliente> Nuevo(const char* usuario) {
    auto r = std::make_unique<Cliente>();
    CClienteLivaro::Opciones o;
    o.bus = scratch.OpenPeer();
    o.verificarPrograma = false;  // the server lives in this test program
    o.timeoutMs = 15000;
    r->c = std::make_unique<CClienteLivaro>(o);
    Cliente* p = r.get();
    r->c->alMensaje = [p](const rt::MensajeServidor& m) {
      if (m.codigo != rt::kTick) return;
      for (const auto& t : rt::LeerTicks(m.texto.View()))
        p->lineas.emplace_back(rt::FormarLineaTick(t.codigo, t.campo, t.texto).View());
    };
    if (usuario) {
      std::string error;
      EXPECT_TRUE(r->c->Conectar(usuario, "", &error)) << error;
    }
    return r;
  }
  int Empujar(const MensajeUsuarios& m) {
    auto bus = scratch.OpenPeer();
    std::string error;
    const int n = EnviarMensajeUsuarios(*bus, m, &error, false);
    EXPECT_GE(n, 0) << error;
    return n;
  }

  orv::test::ScratchFolder dir;
  ipc::ScratchBus scratch;
  prueba::Registro registro;
  std::unique_ptr<ServidorEnHilo> servidor;
};

TEST_F(MensajesServidorTest, AMessageGoesToEveryLoggedInClientOrOnlyToThoseOfItsAddressee) {
  auto ana = Nuevo("ana");
  auto luis = Nuevo("luis");
  auto sinLogin = Nuevo(nullptr);
  ASSERT_TRUE(sinLogin->c->Conectar("", "", nullptr) == false);  // added, never logged in

  EXPECT_EQ(Empujar({"Para ana", "", false, "ana", "clave"}), 1);
  EXPECT_EQ(Empujar({"Para todos", "", true, "", ""}), 2);
  EXPECT_EQ(Empujar({"Para nadie", "", false, "pepe", "clave"}), 0);
  const auto Esperar = [](Cliente& c, std::size_t n) {
    c.c->Esperar(10000, [&] { return c.lineas.size() >= n; });
  };
  Esperar(*ana, 6);
  Esperar(*luis, 3);
  EXPECT_THAT(ana->lineas, ElementsAre("833452TAGDDDGMC\t18\tana", "833452TAGDDDGMC\t1\tPara ana",
                                       "833452TAGDDDGMC\t17\tclave", "833452TAGDDDGMC\t18\tTODOS",
                                       "833452TAGDDDGMC\t1\tPara todos", "833452TAGDDDGMC\t14\t"));
  EXPECT_THAT(luis->lineas, ElementsAre("833452TAGDDDGMC\t18\tTODOS", "833452TAGDDDGMC\t1\tPara todos",
                                        "833452TAGDDDGMC\t14\t"));
  sinLogin->c->Esperar(200);
  EXPECT_TRUE(sinLogin->lineas.empty());
  EXPECT_EQ(registro.Con("mensaje para «ana»: enviado a 1 clientes"), 1);
  EXPECT_EQ(registro.Con("mensaje para todos los usuarios: enviado a 2 clientes"), 1);

  // A text of other ticks is refused with a log line and reaches nobody.
  auto bus = scratch.OpenPeer();
  auto propio = bus->CreateEndpoint("Prueba", "Prueba", [](const ipc::Incoming&) -> LRESULT { return 0; });
  const auto r = bus->SendCopyData(propio->Id(), (*servidor)->Id(), kMensajeUsuarios, Texto("010001SAN\t1\t4.05\n"), 5000);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(registro.Con("mensaje para los usuarios rechazado"), 1);
  luis->c->Esperar(200);
  EXPECT_EQ(luis->lineas.size(), 3u);
}

TEST_F(MensajesServidorTest, WithoutAServerTheCommandSaysSo) {
  servidor->Detener();
  auto bus = scratch.OpenPeer();
  std::string error;
  EXPECT_EQ(EnviarMensajeUsuarios(*bus, {"Hola", "", false, "", ""}, &error, false), -1);
  EXPECT_EQ(error, "no hay ningún servidor de datos en el bus");
}

}  // namespace
}  // namespace orv::livaro
