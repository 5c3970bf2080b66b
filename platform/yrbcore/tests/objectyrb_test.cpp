// Links, requests up the tree and notifications down it, with an in-process fake data server.
#include "yrbcore/objectyrb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <memory>
#include <string>
#include <vector>

namespace {

CArrayTick Ticks(std::initializer_list<const char*> codes) {
  CArrayTick out;
  int campo = 1;
  for (const char* c : codes) {
    tagTICK t;
    t.Simbolo = c;
    t.Campo = campo++;
    t.Texto = "1,5";
    t.Valor = 1.5;
    out.Add(t);
  }
  return out;
}

// The data server as the link objects see it: records registrations, events and alerts, and
// injects tick batches synchronously.
class CServidorFalso : public CObjectYrb {
public:
  int GetConectado() override { return 1; }
  int RegistrarSimbolo(st_registrar_simbolo r, int flag) override {
    registrados.push_back(r.GetCodigo().Str());
    flags.push_back(flag);
    return CObjectYrb::RegistrarSimbolo(r, flag);  // the routing notes it too
  }
  int RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& lista, int flag) override {
    for (const auto& r : lista) registrados.push_back(r.GetCodigo().Str());
    flags.push_back(flag);
    return CObjectYrb::RegistrarSimbolos(lista, flag);
  }
  int DesRegistrarSimbolo(st_registrar_simbolo r) override {
    bajas.push_back(r.GetCodigo().Str());
    return CObjectYrb::DesRegistrarSimbolo(r);
  }
  int SubirEvento(int evento, LPARAM, void* p) override {
    eventos.push_back({evento, p ? static_cast<const char*>(p) : ""});
    return 1;
  }
  int SetAlerta(int op, int, st_Alertas alerta) override {
    if (op == 0) {
      const int id = alerta.Id > 0 ? alerta.Id : ++ultimoId;
      alertas[id] = alerta.Texto;
      return id;
    }
    alertas.erase(alerta.Id);
    return 0;
  }
  int OnNeedCalculate(CObjectYrb* fuente, tagFECHA_HORA& fecha, long modo) override {
    calculos.push_back({fuente, modo});
    EXPECT_EQ(fecha, tagFECHA_HORA{});
    return 1;
  }
  void Inyectar(CArrayTick ticks) { OnTicks(ticks); }

  std::vector<std::string> registrados, bajas;
  std::vector<int> flags;
  std::vector<std::pair<int, std::string>> eventos;
  std::map<int, std::string> alertas;
  std::vector<std::pair<CObjectYrb*, long>> calculos;
  int ultimoId = 0;
};

// A client object that records what reaches it.
class CCliente : public CObjectYrb {
public:
  void OnTicks(CArrayTick& ticks) override {
    ++lotes;
    for (const tagTICK& t : ticks) recibidos.push_back(t.Simbolo.Str());
    CObjectYrb::OnTicks(ticks);  // and on to whatever hangs below
  }
  void VerificarRegistroSimbolo() override { ++verificaciones; }
  void OnBorrarAlerta(st_Alertas& a) override { borradas.push_back(a.Id); }
  void SetTotalSimbolosEncontrados(long busqueda, long total) override { totales.push_back({busqueda, total}); }

  std::vector<std::string> recibidos;
  int lotes = 0;
  int verificaciones = 0;
  std::vector<int> borradas;
  std::vector<std::pair<long, long>> totales;
};

}  // namespace

TEST(CObjectYrb, LinkedObjectReceivesTicksUntilUnlinked) {
  CServidorFalso servidor;
  CCliente cliente;
  EXPECT_TRUE(servidor.AddLink(&cliente, 0));
  EXPECT_EQ(cliente.GetObjetoEnlazado(), &servidor);
  servidor.Inyectar(Ticks({"TEF"}));
  EXPECT_EQ(cliente.recibidos, std::vector<std::string>{"TEF"});

  EXPECT_TRUE(servidor.DelLink(&cliente, 0));
  EXPECT_EQ(cliente.GetObjetoEnlazado(), nullptr);
  servidor.Inyectar(Ticks({"TEF"}));
  EXPECT_EQ(cliente.lotes, 1);
  EXPECT_FALSE(servidor.DelLink(&cliente, 0));
}

TEST(CObjectYrb, LinksRefuseLoopsAndMoveBetweenParents) {
  CObjectYrb a, b, c;
  EXPECT_FALSE(a.AddLink(nullptr));
  EXPECT_FALSE(a.AddLink(&a));
  EXPECT_TRUE(a.AddLink(&b));
  EXPECT_TRUE(b.AddLink(&c));
  EXPECT_FALSE(c.AddLink(&a));  // a lies above c
  EXPECT_TRUE(a.AddLink(&b));   // already there: nothing changes
  EXPECT_EQ(a.GetNumeroEnlaces(), 1);
  EXPECT_TRUE(a.AddLink(&c));   // moved from b to a
  EXPECT_EQ(b.GetNumeroEnlaces(), 0);
  EXPECT_EQ(a.GetEnlaces(), (std::vector<CObjectYrb*>{&b, &c}));
}

TEST(CObjectYrb, DestroyedObjectsLeaveNoLinkBehind) {
  CServidorFalso servidor;
  auto cliente = std::make_unique<CCliente>();
  auto nieto = std::make_unique<CCliente>();
  servidor.AddLink(cliente.get());
  cliente->AddLink(nieto.get());
  cliente.reset();  // without DelLink
  EXPECT_EQ(servidor.GetNumeroEnlaces(), 0);
  EXPECT_EQ(nieto->GetObjetoEnlazado(), nullptr);
  servidor.Inyectar(Ticks({"X"}));
  EXPECT_EQ(nieto->lotes, 0);
}

TEST(CObjectYrb, RequestsClimbToTheServer) {
  CServidorFalso servidor;
  CObjectYrb motor;    // a chart engine, linked to the server
  CObjectYrb enlace;   // a link object below it
  servidor.AddLink(&motor);
  motor.AddLink(&enlace);

  EXPECT_EQ(enlace.GetConectado(), 1);
  char consulta[] = "noticias";
  EXPECT_EQ(enlace.SubirEvento(6, 0, consulta), 1);
  ASSERT_EQ(servidor.eventos.size(), 1u);
  EXPECT_EQ(servidor.eventos[0], (std::pair<int, std::string>{6, "noticias"}));

  EXPECT_EQ(enlace.RegistrarSimbolo(st_registrar_simbolo("SAN"), 1), 0);
  EXPECT_EQ(servidor.registrados, std::vector<std::string>{"SAN"});
  EXPECT_EQ(servidor.flags, std::vector<int>{1});
  CArrayExSin<st_registrar_simbolo> lista;
  lista.Add(st_registrar_simbolo("BBVA"));
  lista.Add(st_registrar_simbolo("ITX"));
  enlace.RegistrarSimbolos(lista, 1);
  EXPECT_EQ(servidor.registrados, (std::vector<std::string>{"SAN", "BBVA", "ITX"}));
  enlace.DesRegistrarSimbolo(st_registrar_simbolo("SAN"));
  EXPECT_EQ(servidor.bajas, std::vector<std::string>{"SAN"});

  st_Alertas alerta{};
  alerta.Id = -1;
  std::strcpy(alerta.Texto, "Alerta de Oscilador");
  const int id = enlace.SetAlerta(0, 0, alerta);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(servidor.alertas.at(1), "Alerta de Oscilador");
  alerta.Id = id;
  enlace.SetAlerta(1, 0, alerta);
  EXPECT_TRUE(servidor.alertas.empty());

  tagFECHA_HORA vacia;
  EXPECT_EQ(enlace.OnNeedCalculate(&enlace, vacia, 3), 1);
  ASSERT_EQ(servidor.calculos.size(), 1u);
  EXPECT_EQ(servidor.calculos[0].first, &enlace);
}

TEST(CObjectYrb, RequestsWithoutAServerAnswerNothing) {
  CObjectYrb solo;
  EXPECT_EQ(solo.GetConectado(), 0);
  EXPECT_EQ(solo.BuscarSimbolos(0, 0, "V", "", "", "TEF", 0), -1);
  EXPECT_EQ(solo.SetAlerta(0, 0, st_Alertas{}), 0);
  // A parent object stands in for a link.
  CServidorFalso servidor;
  solo.SetParentObjectYrb(&servidor);
  EXPECT_EQ(solo.GetParentObjectYrb(), &servidor);
  EXPECT_EQ(solo.GetConectado(), 1);
  // A loop through parent objects ends instead of recursing for ever.
  CObjectYrb a, b;
  a.SetParentObjectYrb(&b);
  b.SetParentObjectYrb(&a);
  EXPECT_EQ(a.GetConectado(), 0);
}

TEST(CObjectYrb, TicksReachOnlyTheBranchesThatRegisteredTheirCodes) {
  CServidorFalso servidor;
  CCliente visorSan, visorTef, tabla;
  servidor.AddLink(&visorSan);
  servidor.AddLink(&visorTef);
  servidor.AddLink(&tabla);
  visorSan.RegistrarSimbolo(st_registrar_simbolo("SAN"), 1);
  visorTef.RegistrarSimbolo(st_registrar_simbolo("TEF"), 1);

  servidor.Inyectar(Ticks({"SAN", "TEF", "REP"}));
  // "REP" was registered by no branch: everyone gets it.
  EXPECT_EQ(visorSan.recibidos, (std::vector<std::string>{"SAN", "REP"}));
  EXPECT_EQ(visorTef.recibidos, (std::vector<std::string>{"TEF", "REP"}));
  EXPECT_EQ(tabla.recibidos, std::vector<std::string>{"REP"});

  visorSan.DesRegistrarSimbolo(st_registrar_simbolo("SAN"));
  visorSan.recibidos.clear();
  tabla.recibidos.clear();
  servidor.Inyectar(Ticks({"SAN"}));
  EXPECT_EQ(visorSan.recibidos, std::vector<std::string>{"SAN"});
  EXPECT_EQ(tabla.recibidos, std::vector<std::string>{"SAN"});
}

// A chart switching its compression asks for the new series of its symbol before it lets the old
// one go: its branch registered the code twice and unregistered it once, and must still get it
// while a table elsewhere holds the same code.
TEST(CObjectYrb, ACodeRegisteredTwiceStaysUntilUnregisteredTwice) {
  CServidorFalso servidor;
  CCliente grafico, tabla;
  servidor.AddLink(&grafico);
  servidor.AddLink(&tabla);
  tabla.RegistrarSimbolo(st_registrar_simbolo("SAN"), 1);
  grafico.RegistrarSimbolo(st_registrar_simbolo("SAN"), 1);  // the daily series
  grafico.RegistrarSimbolo(st_registrar_simbolo("SAN"), 1);  // the minute series that replaces it
  grafico.DesRegistrarSimbolo(st_registrar_simbolo("SAN"));  // the daily series goes
  servidor.Inyectar(Ticks({"SAN"}));
  EXPECT_EQ(grafico.recibidos, std::vector<std::string>{"SAN"});
  EXPECT_EQ(tabla.recibidos, std::vector<std::string>{"SAN"});

  grafico.DesRegistrarSimbolo(st_registrar_simbolo("SAN"));
  grafico.DesRegistrarSimbolo(st_registrar_simbolo("SAN"));  // one too many changes nothing
  grafico.recibidos.clear();
  tabla.recibidos.clear();
  servidor.Inyectar(Ticks({"SAN"}));
  EXPECT_TRUE(grafico.recibidos.empty());
  EXPECT_EQ(tabla.recibidos, std::vector<std::string>{"SAN"});
  grafico.RegistrarSimbolo(st_registrar_simbolo("SAN"), 1);
  servidor.Inyectar(Ticks({"SAN"}));
  EXPECT_EQ(grafico.recibidos, std::vector<std::string>{"SAN"});
}

TEST(CObjectYrb, CodesRegisteredOnAnIntermediateObjectReachEverythingBelowIt) {
  // A table asks its panel's link to register (the panel, not the table, is the one noted).
  CServidorFalso servidor;
  CObjectYrb panel;
  CCliente tabla, otra;
  CCliente visor;
  servidor.AddLink(&panel);
  servidor.AddLink(&visor);
  panel.AddLink(&tabla);
  panel.AddLink(&otra);
  visor.RegistrarSimbolo(st_registrar_simbolo("ITX"), 1);
  CArrayExSin<st_registrar_simbolo> filas;
  filas.Add(st_registrar_simbolo("ITX"));
  panel.RegistrarSimbolos(filas, 1);

  servidor.Inyectar(Ticks({"ITX"}));
  EXPECT_EQ(visor.recibidos, std::vector<std::string>{"ITX"});
  EXPECT_EQ(tabla.recibidos, std::vector<std::string>{"ITX"});
  EXPECT_EQ(otra.recibidos, std::vector<std::string>{"ITX"});
}

TEST(CObjectYrb, NotificationsFanOutDownTheTree) {
  CServidorFalso servidor;
  CObjectYrb motor;
  CCliente a, b;
  servidor.AddLink(&motor);
  motor.AddLink(&a);
  motor.AddLink(&b);
  servidor.VerificarRegistroSimbolo();
  EXPECT_EQ(a.verificaciones, 1);
  EXPECT_EQ(b.verificaciones, 1);
  st_Alertas borrada{};
  borrada.Id = 42;
  servidor.OnBorrarAlerta(borrada);
  EXPECT_EQ(a.borradas, std::vector<int>{42});
  EXPECT_EQ(b.borradas, std::vector<int>{42});
  servidor.SetTotalSimbolosEncontrados(7, 3);
  EXPECT_EQ(b.totales, (std::vector<std::pair<long, long>>{{7, 3}}));
}

namespace {
// Unlinks (and deletes) a sibling when it receives a notification.
class CBorrador : public CObjectYrb {
public:
  std::unique_ptr<CCliente>* victima = nullptr;
  void VerificarRegistroSimbolo() override { victima->reset(); }
};
}  // namespace

TEST(CObjectYrb, AnObjectDeletedDuringANotificationGetsNoMoreOfIt) {
  CServidorFalso servidor;
  CBorrador borrador;
  auto victima = std::make_unique<CCliente>();
  borrador.victima = &victima;
  servidor.AddLink(&borrador);
  servidor.AddLink(victima.get());
  servidor.VerificarRegistroSimbolo();  // ASan would see a call into the deleted object
  EXPECT_EQ(victima, nullptr);
  EXPECT_EQ(servidor.GetNumeroEnlaces(), 1);
}

TEST(RegistroSimbolo, CodeKeepsTwentyTwoCharacters) {
  st_registrar_simbolo r(CString(std::string(30, 'A')), 1);
  EXPECT_EQ(r.GetCodigo(), CString(std::string(22, 'A')));
  EXPECT_EQ(r.Codigo[22], '\0');
  EXPECT_EQ(r.Flag, 1);
}

// ---- registrations balance, object by object and code by code -------------------------------------

namespace {

// The data server's side of the registrations: counts each code as the real-time client does, and
// says when a code would start (first registration) or stop (last one gone) at the server.
class CContadorServidor : public CObjectYrb {
public:
  int RegistrarSimbolo(st_registrar_simbolo r, int) override {
    ++cuentas[r.GetCodigo().Str()];
    return 1;
  }
  int RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& lista, int) override {
    for (const auto& r : lista) ++cuentas[r.GetCodigo().Str()];
    return static_cast<int>(lista.GetSize());
  }
  int DesRegistrarSimbolo(st_registrar_simbolo r) override {
    CArrayExSin<st_registrar_simbolo> lista;
    lista.Add(r);
    return DesRegistrarSimbolos(lista);
  }
  int DesRegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& lista) override {
    for (const auto& r : lista) {
      auto it = cuentas.find(r.GetCodigo().Str());
      if (it == cuentas.end()) continue;  // the real client ignores these too
      if (--it->second == 0) cuentas.erase(it);
    }
    return 1;
  }
  int Cuenta(const char* codigo) const {
    auto it = cuentas.find(codigo);
    return it == cuentas.end() ? 0 : it->second;
  }
  std::map<std::string, int> cuentas;
};

void Registrar(CObjectYrb& o, const char* codigo) { o.RegistrarSimbolo(st_registrar_simbolo(codigo), 1); }
void DesRegistrar(CObjectYrb& o, const char* codigo) { o.DesRegistrarSimbolo(st_registrar_simbolo(codigo)); }

}  // namespace

// Three windows of one symbol, each unregistering what it never registered or one time too many:
// the symbol stays at the server until the last window that holds it lets it go.
TEST(CObjectYrb, AnUnregistrationOfACodeNotHeldNeverReachesTheServer) {
  CContadorServidor servidor;
  CObjectYrb semanal, diario, tabla;  // a chart engine each, and a table without the symbol
  CObjectYrb fuentes;                 // the daily chart's data-source manager, below its engine
  servidor.AddLink(&semanal);
  servidor.AddLink(&diario);
  servidor.AddLink(&tabla);
  diario.AddLink(&fuentes);
  Registrar(semanal, "SAN");
  Registrar(fuentes, "SAN");
  EXPECT_EQ(servidor.Cuenta("SAN"), 2);
  // The engine holds its manager's registration; the manager made it.
  EXPECT_EQ(diario.GetRegistrosRetenidos("SAN"), 1);
  EXPECT_EQ(diario.GetRegistrosPropios("SAN"), 0);
  EXPECT_EQ(fuentes.GetRegistrosPropios("SAN"), 1);

  DesRegistrar(tabla, "SAN");   // never registered it
  DesRegistrar(diario, "SAN");  // its manager holds it, not the engine itself
  CArrayExSin<st_registrar_simbolo> lista;
  lista.Add(st_registrar_simbolo("SAN"));
  lista.Add(st_registrar_simbolo("TEF"));
  tabla.DesRegistrarSimbolos(lista);
  EXPECT_EQ(servidor.Cuenta("SAN"), 2);

  DesRegistrar(fuentes, "SAN");
  DesRegistrar(fuentes, "SAN");  // one time too many
  EXPECT_EQ(servidor.Cuenta("SAN"), 1);
  EXPECT_EQ(diario.GetRegistrosSubidos("SAN"), 0);
  DesRegistrar(semanal, "SAN");
  EXPECT_EQ(servidor.Cuenta("SAN"), 0);
  EXPECT_TRUE(servidor.cuentas.empty());
}

// Whatever order windows open, move, lose their link and close in, the server counts each code as
// often as the windows hold it, and none once they are all gone.
TEST(CObjectYrb, RegistrationsFollowAnObjectWhoseDestinationChanges) {
  struct Caso {
    const char* nombre;
    std::function<void(CContadorServidor&, CObjectYrb& motor, CObjectYrb& otro, std::unique_ptr<CObjectYrb>& visor)> pasos;
    int esperado;  // the server's count of SAN afterwards
  };
  const Caso casos[] = {
      {"registered before it was linked: its registration goes up with the link",
       [](CContadorServidor&, CObjectYrb& motor, CObjectYrb&, std::unique_ptr<CObjectYrb>& v) {
         Registrar(*v, "SAN");
         motor.AddLink(v.get());
       },
       1},
      {"unlinked: what it passed up is withdrawn",
       [](CContadorServidor&, CObjectYrb& motor, CObjectYrb&, std::unique_ptr<CObjectYrb>& v) {
         motor.AddLink(v.get());
         Registrar(*v, "SAN");
         Registrar(*v, "SAN");
         motor.DelLink(v.get());
       },
       0},
      {"unlinked, then unregistered: nothing more leaves the server",
       [](CContadorServidor&, CObjectYrb& motor, CObjectYrb&, std::unique_ptr<CObjectYrb>& v) {
         motor.AddLink(v.get());
         Registrar(*v, "SAN");
         motor.DelLink(v.get());
         DesRegistrar(*v, "SAN");
       },
       0},
      {"moved to another engine: counted once, through the new one",
       [](CContadorServidor&, CObjectYrb& motor, CObjectYrb& otro, std::unique_ptr<CObjectYrb>& v) {
         motor.AddLink(v.get());
         Registrar(*v, "SAN");
         otro.AddLink(v.get());
       },
       1},
      {"moved, then unregistered through the new engine",
       [](CContadorServidor&, CObjectYrb& motor, CObjectYrb& otro, std::unique_ptr<CObjectYrb>& v) {
         motor.AddLink(v.get());
         Registrar(*v, "SAN");
         otro.AddLink(v.get());
         DesRegistrar(*v, "SAN");
       },
       0},
      {"deleted while it held the code",
       [](CContadorServidor&, CObjectYrb& motor, CObjectYrb&, std::unique_ptr<CObjectYrb>& v) {
         motor.AddLink(v.get());
         Registrar(*v, "SAN");
         v.reset();
       },
       0},
      {"its engine deleted while the window below it held the code",
       [](CContadorServidor& servidor, CObjectYrb&, CObjectYrb&, std::unique_ptr<CObjectYrb>& v) {
         auto motor = std::make_unique<CObjectYrb>();
         servidor.AddLink(motor.get());
         motor->AddLink(v.get());
         Registrar(*v, "SAN");
         motor.reset();
         DesRegistrar(*v, "SAN");  // afterwards: nothing more leaves
       },
       0},
      {"a chart object on its parent object: set, cleared and set again",
       [](CContadorServidor&, CObjectYrb& motor, CObjectYrb& otro, std::unique_ptr<CObjectYrb>& v) {
         v->SetParentObjectYrb(&motor);
         Registrar(*v, "SAN");
         v->SetParentObjectYrb(nullptr);
         v->SetParentObjectYrb(&otro);
       },
       1},
      {"a chart object taken off its chart, then unregistered",
       [](CContadorServidor&, CObjectYrb& motor, CObjectYrb&, std::unique_ptr<CObjectYrb>& v) {
         v->SetParentObjectYrb(&motor);
         Registrar(*v, "SAN");
         v->SetParentObjectYrb(nullptr);
         DesRegistrar(*v, "SAN");
       },
       0},
      {"an engine that reached the server late takes what hangs below it up",
       [](CContadorServidor& servidor, CObjectYrb&, CObjectYrb&, std::unique_ptr<CObjectYrb>& v) {
         auto motor = std::make_unique<CObjectYrb>();
         motor->AddLink(v.get());
         Registrar(*v, "SAN");
         EXPECT_EQ(servidor.Cuenta("SAN"), 0);
         servidor.AddLink(motor.get());
         EXPECT_EQ(servidor.Cuenta("SAN"), 1);
         DesRegistrar(*v, "SAN");
       },
       0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CContadorServidor servidor;
    CObjectYrb motor, otro;
    servidor.AddLink(&motor);
    servidor.AddLink(&otro);
    auto visor = std::make_unique<CObjectYrb>();
    c.pasos(servidor, motor, otro, visor);
    EXPECT_EQ(servidor.Cuenta("SAN"), c.esperado);
    // Whatever is left goes with the window.
    visor.reset();
    EXPECT_EQ(servidor.Cuenta("SAN"), 0);
  }
}

// A chart that swaps its daily series for a minute one while a second chart and a table hold the
// symbol, in every order of opening and closing: the server never loses the symbol while a window
// holds it, and loses it once the last one goes.
TEST(CObjectYrb, TheServerHoldsASymbolExactlyWhileAWindowDoes) {
  const std::vector<std::string> pasos = {"semanal+", "diario+", "cambio", "tabla+", "semanal-", "diario-", "tabla-"};
  std::vector<std::size_t> orden(pasos.size());
  std::iota(orden.begin(), orden.end(), 0);
  // Where a step stands in an order.
  const auto en = [&](const std::string& paso) {
    const auto i = static_cast<std::size_t>(std::find(pasos.begin(), pasos.end(), paso) - pasos.begin());
    return std::find(orden.begin(), orden.end(), i) - orden.begin();
  };
  do {
    // Each window opens before it closes; the daily chart switches while it is open.
    if (en("semanal-") < en("semanal+") || en("tabla-") < en("tabla+") || en("cambio") < en("diario+") ||
        en("diario-") < en("cambio"))
      continue;
    CContadorServidor servidor;
    CObjectYrb semanal, diario, tabla, fuentesSemanal, fuentesDiario;
    servidor.AddLink(&semanal);
    servidor.AddLink(&diario);
    servidor.AddLink(&tabla);
    semanal.AddLink(&fuentesSemanal);
    diario.AddLink(&fuentesDiario);
    int abiertas = 0;
    std::string traza;
    for (std::size_t i : orden) {
      const std::string& p = pasos[i];
      traza += p + " ";
      if (p == "semanal+") Registrar(fuentesSemanal, "SAN"), ++abiertas;
      if (p == "diario+") Registrar(fuentesDiario, "SAN"), ++abiertas;
      if (p == "tabla+") Registrar(tabla, "SAN"), ++abiertas;
      if (p == "cambio") {
        // The new series first, then the old one goes; and the chart's own engine, which holds
        // nothing, is asked to let go of it too.
        Registrar(fuentesDiario, "SAN");
        DesRegistrar(fuentesDiario, "SAN");
        DesRegistrar(diario, "SAN");
      }
      if (p == "semanal-") DesRegistrar(fuentesSemanal, "SAN"), DesRegistrar(semanal, "SAN"), --abiertas;
      if (p == "diario-") DesRegistrar(fuentesDiario, "SAN"), --abiertas;
      if (p == "tabla-") DesRegistrar(tabla, "SAN"), DesRegistrar(tabla, "SAN"), --abiertas;
      ASSERT_EQ(servidor.Cuenta("SAN") > 0, abiertas > 0) << traza;
    }
    EXPECT_TRUE(servidor.cuentas.empty()) << traza;
  } while (std::next_permutation(orden.begin(), orden.end()));
}
