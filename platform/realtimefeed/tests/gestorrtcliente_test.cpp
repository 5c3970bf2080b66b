/*
 * Checks the client-side registration manager with its two send methods overridden, so what would
 * go to the server lands in a vector instead. Receivers are linked to the manager, register codes
 * through their own methods, and the manager decides what to send. In the other direction,
 * messages put in the manager's queue come back to the receivers as ticks once it is told to
 * deliver them. The receivers flatten ticks to text so that whole sequences can be compared at
 * once.
 */
#include "realtimefeed/gestorrtcliente.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A client whose transport writes down what it would send.
class GestorDePrueba : public CGestorRTCliente {
public:
  struct Envio {
    bool alta;
    std::vector<std::string> codigos;
    int modo;
  };
  std::vector<Envio> envios;

protected:
  // The codes are copied out during the call, so the checks do not depend on how long the manager
  // keeps the list.
  int EnviarAltaSimbolos(CArrayExSin<st_registrar_simbolo>& lista, int, int nModo) override {
    envios.push_back({true, Codigos(lista), nModo});
    return 1;
  }
  int EnviarBajaSimbolos(CArrayExSin<st_registrar_simbolo>& lista) override {
    // A removal carries no mode; the 0 only fills the field.
    envios.push_back({false, Codigos(lista), 0});
    return 1;
  }

private:
  static std::vector<std::string> Codigos(CArrayExSin<st_registrar_simbolo>& lista) {
    std::vector<std::string> out;
    for (const auto& r : lista) out.push_back(r.GetCodigo().Str());
    return out;
  }
};

class Receptor : public CObjectYrb {
public:
  std::vector<std::string> recibidos;  // "code/field/text"
  void OnTicks(CArrayTick& ticks) override {
    for (const auto& t : ticks) recibidos.push_back(t.Simbolo.Str() + "/" + std::to_string(t.Campo) + "/" + t.Texto.Str());
  }
};

CArrayExSin<st_registrar_simbolo> Lista(std::initializer_list<const char*> codigos) {
  CArrayExSin<st_registrar_simbolo> l;
  for (const char* c : codigos) l.Add(st_registrar_simbolo(c));
  return l;
}

}  // namespace

TEST(CGestorRTCliente, RegistrationsAreCountedAndOnlyFirstAndLastReachTheServer) {
  GestorDePrueba g;
  Receptor a, b;
  g.AddLink(&a);
  g.AddLink(&b);

  auto l1 = Lista({"TEF", "SAN"});
  a.RegistrarSimbolos(l1, 3);
  auto l2 = Lista({"SAN", "BBVA", ""});
  b.RegistrarSimbolos(l2, 3);
  // TEF is already registered by a, so this raises its count to 2 and sends nothing, leaving two
  // sends in all.
  b.RegistrarSimbolo(st_registrar_simbolo("TEF"), 1);
  ASSERT_EQ(g.envios.size(), 2u);
  EXPECT_EQ(g.envios[0].codigos, (std::vector<std::string>{"TEF", "SAN"}));
  EXPECT_EQ(g.envios[0].modo, 3);
  EXPECT_EQ(g.envios[1].codigos, (std::vector<std::string>{"BBVA"}));  // one list, only the new code
  EXPECT_EQ(g.GetRegistros("SAN"), 2);
  EXPECT_EQ(g.GetRegistros("TEF"), 2);

  auto l3 = Lista({"TEF", "SAN", "XXX"});
  a.DesRegistrarSimbolos(l3);  // TEF and SAN still wanted by b; XXX was never registered
  EXPECT_EQ(g.envios.size(), 2u);
  b.DesRegistrarSimbolo(st_registrar_simbolo("TEF"));
  ASSERT_EQ(g.envios.size(), 3u);
  EXPECT_FALSE(g.envios[2].alta);
  EXPECT_EQ(g.envios[2].codigos, (std::vector<std::string>{"TEF"}));
  EXPECT_EQ(g.GetSimbolosRegistrados(), (std::vector<CString>{"BBVA", "SAN"}));

  // Only b's BBVA and SAN are left by now, and they go out again as one list in sorted order.
  g.ReenviarRegistros(1);
  EXPECT_EQ(g.envios.back().codigos, (std::vector<std::string>{"BBVA", "SAN"}));
  // The receivers are declared after g and so are destroyed before it; they are unlinked while
  // both sides still exist.
  g.DelLink(&a);
  g.DelLink(&b);
}

TEST(CGestorRTCliente, QueuedTicksReachTheObjectsThatRegisteredTheirCodes) {
  GestorDePrueba g;
  Receptor a, b;
  g.AddLink(&a);
  g.AddLink(&b);
  a.RegistrarSimbolo(st_registrar_simbolo("TEF"), 1);
  b.RegistrarSimbolo(st_registrar_simbolo("SAN"), 1);

  // The result is the number of queued messages, not of ticks: two lines in one message count
  // once, and a message with no usable line still takes a place.
  EXPECT_EQ(g.AddMsg("TEF\t1\t12,5\nSAN\t2\t7"), 1);
  EXPECT_EQ(g.AddMsg("basura"), 2);
  EXPECT_EQ(g.AddMsg("TEF\t3\t100"), 3);
  EXPECT_EQ(g.GetMsgBuffer(), 3);
  EXPECT_TRUE(a.recibidos.empty());  // nothing before the notification

  // The three messages yield two, no and one tick, and a receiver gets its own in arrival order.
  EXPECT_EQ(g.EnviarNuevosTicksObjetosRegistrados(g.GetMsgBuffer()), 3);
  EXPECT_EQ(a.recibidos, (std::vector<std::string>{"TEF/1/12,5", "TEF/3/100"}));
  EXPECT_EQ(b.recibidos, (std::vector<std::string>{"SAN/2/7"}));
  EXPECT_EQ(g.EnviarNuevosTicksObjetosRegistrados(3), 0);  // each tick once
  g.DelLink(&a);
  g.DelLink(&b);
}

TEST(CGestorRTCliente, FormarTickKeepsTheWellFormedLines) {
  GestorDePrueba g;
  // The line without tabs is dropped, the carriage return goes, and no newline follows the last
  // line kept.
  EXPECT_EQ(g.FormarTick("TEF\t1\t2\r\nmal\nSAN\t4\tx"), "TEF\t1\t2\nSAN\t4\tx");
  EXPECT_EQ(g.FormarTick("nada"), "");
  EXPECT_EQ(g.FormarTick(nullptr), "");
}
