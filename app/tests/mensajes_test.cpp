// Messages pushed by the information service as ticks of its reserved code.
#include "entorno_app.h"

#include "app/mensajesservidor.h"
#include "base/regmsg.h"
#include "charts/clientert.h"
#include "ui/core/shell.h"

#include <gmock/gmock.h>

#include <initializer_list>
#include <utility>

namespace orv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Feeds hand-made ticks to the message handler and checks its three outcomes: a box with the text,
// a web address opened, or an order to close the program. Each test lists field numbers and
// values, which the fixture turns into ticks of one code and passes on in a single call. Boxes are
// read from the driver, addresses from a recording opener and the close order from the frame's
// message queue.
struct Campo {
  int numero;
  const char* valor;
};

class MensajesServidor : public Marco {
protected:
  void SetUp() override {
    Marco::SetUp();
    if (HasFatalFailure()) return;
    // A close is obeyed once per run and that memory outlasts the handler object, so it is wiped
    // to keep the tests independent of their order.
    CMensajesServidor::OlvidarCierre();
    // Addresses are noted instead of opened, and true reports success to the caller.
    orv::SetUrlOpener([this](const std::string& url) {
      abiertas_.push_back(url);
      return true;
    });
    driver_.Clear();
  }
  void TearDown() override {
    orv::SetUrlOpener(nullptr);
    Marco::TearDown();
  }
  void Enviar(CMensajesServidor& m, std::initializer_list<Campo> campos, const char* codigo = CMensajesServidor::kCodigoMensajes) {
    CArrayTick ticks;
    tagTICK otro;
    // Every batch starts with a quote of another code, so the handler must pick its own ticks out
    // of a mixed array.
    otro.Simbolo = "010001SAN";
    otro.Campo = 1;
    otro.Texto = "4.05";
    ticks.Add(otro);
    for (const Campo& c : campos) {
      tagTICK t;
      t.Simbolo = codigo;
      t.Campo = c.numero;
      t.Texto = c.valor;
      ticks.Add(t);
    }
    m.OnTicks(ticks);
  }
  // Whether the frame got the order to close without questions.
  bool CierrePedido() {
    static const UINT cierre = RegisterWindowMessage("RegMsg_CloseAppUnconditional");
    MSG m;
    // The filter takes just this message and removes it, so a second call answers false unless
    // another order was posted.
    return ::PeekMessage(&m, app_.m_pMainWnd->GetSafeHwnd(), cierre, cierre, PM_REMOVE) != FALSE;
  }

  std::vector<std::string> abiertas_;
};

TEST_F(MensajesServidor, ATextToEveryoneOrToThisUserShowsAndOneToAnotherUserDoesNot) {
  CMensajesServidor m(nullptr);
  Enviar(m, {{1, "Mercado cerrado por festivo"}, {18, "TODOS"}});
  Enviar(m, {{18, "TODOS"}, {1, "El orden no importa"}});
  Enviar(m, {{1, "Para otro"}, {18, "pepe"}, {17, "su-clave"}});
  // The same fields under another code are ignored, even when addressed to everyone.
  Enviar(m, {{1, "De otro código"}, {18, "TODOS"}}, "010001SAN");
  EXPECT_THAT(Cajas(), ElementsAre("Mercado cerrado por festivo", "El orden no importa"));
  EXPECT_EQ(driver_.History().front().request.type & MB_ICONMASK, MB_ICONWARNING);
}

TEST_F(MensajesServidor, TheLastOccurrenceOfAFieldCounts) {
  CMensajesServidor m(nullptr);
  Enviar(m, {{1, "primero"}, {18, "TODOS"}, {1, "último"}});
  EXPECT_THAT(Cajas(), ElementsAre("último"));
}

TEST_F(MensajesServidor, AnOrderToCloseShowsItsTextAndClosesOncePerRun) {
  CMensajesServidor m(nullptr);
  // Field 14 orders the close by being present, even with an empty value.
  Enviar(m, {{1, "Actualización obligatoria"}, {18, "TODOS"}, {14, ""}});
  EXPECT_THAT(Cajas(), ElementsAre("Actualización obligatoria"));
  EXPECT_TRUE(CierrePedido());
  Enviar(m, {{1, "Otra vez"}, {18, "TODOS"}, {14, "CERRAR"}});
  // The count is still 1: the repeated order shows no text either.
  EXPECT_EQ(Cajas().size(), 1u);
  EXPECT_FALSE(CierrePedido());
}

TEST_F(MensajesServidor, OnlyAWebAddressOpensAndNeverWithItsText) {
  CMensajesServidor m(nullptr);
  Enviar(m, {{1, "no se muestra"}, {2, "https://orvantis.example/avisos/1"}, {18, "TODOS"}});
  Enviar(m, {{1, "tampoco"}, {2, "file:///usr/bin/xterm"}, {18, "TODOS"}});
  // A bare path is refused like the file address before it.
  Enviar(m, {{2, "/usr/bin/xterm"}, {18, "TODOS"}});
  EXPECT_THAT(abiertas_, ElementsAre("https://orvantis.example/avisos/1"));
  EXPECT_TRUE(Cajas().empty());
  EXPECT_THAT(ReadFile(Dir("Error.log")), HasSubstr("file:///usr/bin/xterm"));
}

TEST_F(MensajesServidor, WithoutALoggedInUserOnlyMessagesToEveryoneApply) {
  CMensajesServidor sinCliente(nullptr);
  // An empty addressee must not match the empty name of a user who has not logged in, with or
  // without a client.
  Enviar(sinCliente, {{1, "a nadie"}, {18, ""}});
  ASSERT_NE(app_.GetClienteRT(), nullptr);
  CMensajesServidor conCliente(app_.GetClienteRT());
  Enviar(conCliente, {{1, "a nadie"}, {18, ""}});
  EXPECT_TRUE(Cajas().empty());
}

}  // namespace
}  // namespace orv::test
