// The server against clients on a scratch bus: login, registration, ticks, search, news, gap
// filling, several clients, and clients that go away.
#include "entorno.h"
#include "http.h"

#include "base/regmsg.h"
#include "livaro/cuentas.h"
#include "livaro/generador.h"
#include "symbols/simbolos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "yrbcore/barcsv.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace orv::livaro {
namespace {

using prueba::AjustesPrueba;
using prueba::ServidorEnHilo;

// A client that keeps what arrives.
struct Recibido {
  std::vector<rt::MensajeServidor> mensajes;
  std::vector<rt::LineaTick> ticks;
  int mensajesTick = 0;
  int avisosTick = 0;
  int Cuenta(UINT codigo) const {
    int n = 0;
    for (const auto& m : mensajes) n += m.codigo == codigo;
    return n;
  }
};

std::unique_ptr<CClienteLivaro> NuevoCliente(ipc::ScratchBus& scratch, Recibido& r) {
  CClienteLivaro::Opciones o;
  o.bus = scratch.OpenPeer();
  o.verificarPrograma = false;  // the server lives in this test program
  o.timeoutMs = 15000;  // a bound, not a wait: a loaded machine derives the login keys slowly
  auto c = std::make_unique<CClienteLivaro>(o);
  c->alMensaje = [&r](const rt::MensajeServidor& m) {
    r.mensajes.push_back(m);
    if (m.codigo == rt::kTick) {
      ++r.mensajesTick;
      auto l = rt::LeerTicks(m.texto.View());
      r.ticks.insert(r.ticks.end(), l.begin(), l.end());
    }
    if (m.codigo == rt::kNuevosTicks) ++r.avisosTick;
  };
  return c;
}

class ServidorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    prueba::CopiarInstrumentos(dir.path());
  }
  std::unique_ptr<ServidorEnHilo> Arrancar(Ajustes a = AjustesPrueba()) {
    auto s = std::make_unique<ServidorEnHilo>(dir.path(), a, scratch);
    EXPECT_EQ(s->error, "");
    return s;
  }
  // The server in demo mode: any user logs in.
  std::unique_ptr<ServidorEnHilo> ArrancarDemo() {
    Ajustes a = AjustesPrueba();
    a.modoDemo = true;
    return Arrancar(a);
  }
  // A client that found the server and logged in as `usuario` (a failure otherwise).
  std::unique_ptr<CClienteLivaro> Conectado(Recibido& r, const char* usuario = "demo") {
    auto c = NuevoCliente(scratch, r);
    std::string error;
    EXPECT_TRUE(c->Conectar(usuario, "", &error)) << error;
    return c;
  }
  orv::test::ScratchFolder dir;
  ipc::ScratchBus scratch;
};

TEST_F(ServidorTest, LoginAcceptsOnlyTheRightProofOrDemoMode) {
  {
    CCuentas cuentas(dir.path() + "Livaro/Usuarios.dat");
    ASSERT_TRUE(cuentas.Cargar());
    ASSERT_TRUE(cuentas.Establecer("ana", "secreto1"));
  }
  struct Caso {
    bool demo;
    const char* usuario;
    const char* clave;
    int estado;
  };
  const Caso casos[] = {
      {false, "ana", "secreto1", rt::kConexionAceptada},
      {false, "ana", "otra", rt::kUsuarioNoRegistrado},
      {false, "nadie", "secreto1", rt::kUsuarioNoRegistrado},
      {true, "nadie", "cualquiera", rt::kConexionAceptada},
      {true, "ana", "otra", rt::kConexionAceptada},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.demo ? "demo " : "") + c.usuario + "/" + c.clave);
    Ajustes a = AjustesPrueba();
    a.modoDemo = c.demo;
    auto servidor = Arrancar(a);
    Recibido r;
    auto cliente = NuevoCliente(scratch, r);
    std::string error;
    EXPECT_EQ(cliente->Conectar(c.usuario, c.clave, &error), c.estado == rt::kConexionAceptada) << error;
    EXPECT_EQ(cliente->Estado(), c.estado);
    EXPECT_EQ(cliente->Enviar(rt::kConectado, {}), c.estado == rt::kConexionAceptada ? 1 : 0);
    // Without a login nothing is served.
    if (c.estado != rt::kConexionAceptada) {
      EXPECT_TRUE(cliente->Registrar({"010001SAN"}));
      cliente->Esperar(200);
      EXPECT_EQ(r.mensajesTick, 0);
    }
  }
}

TEST_F(ServidorTest, RecordWithTheClearPasswordMethodIsRefused) {
  CCuentas cuentas(dir.path() + "Livaro/Usuarios.dat");
  ASSERT_TRUE(cuentas.Cargar());
  ASSERT_TRUE(cuentas.Establecer("ana", "secreto1"));
  auto servidor = Arrancar();
  Recibido r;
  auto cliente = NuevoCliente(scratch, r);
  std::string error;
  ASSERT_FALSE(cliente->Conectar("ana", "mala", &error));  // finds the server and gets a challenge
  rt::Login login;
  login.usuario = "ana";
  login.metodo = rt::kMetodoLoginClaro;
  r.mensajes.clear();  // before the record goes: its answer may come back at once
  cliente->Enviar(rt::kLogin, rt::CodificarLogin(login));
  cliente->Esperar(10000, [&] { return r.Cuenta(rt::kEstado) > 0; });
  ASSERT_EQ(r.Cuenta(rt::kEstado), 1);
  EXPECT_EQ(r.mensajes.back().a, rt::kUsuarioNoRegistrado);
}

TEST_F(ServidorTest, TicksOfRegisteredSymbolsArriveAndStopAfterUnregistering) {
  auto servidor = ArrancarDemo();
  Recibido r;
  auto cliente = Conectado(r);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(cliente->Registrar({"010001SAN", "010001BBVA", "NOEXISTE"}));
  ASSERT_TRUE(cliente->Esperar(5000, [&] { return r.mensajesTick >= 5; }));
  std::set<std::string> codigos;
  std::set<int> campos;
  for (const auto& t : r.ticks) {
    codigos.insert(std::string(t.codigo.View()));
    campos.insert(t.campo);
    if (t.campo == kCampoUltimo) {
      EXPECT_GT(t.valor, 0);
    }
  }
  EXPECT_EQ(codigos, (std::set<std::string>{"010001BBVA", "010001SAN"}));
  for (int c : {kCampoUltimo, kCampoCompra, kCampoVenta, kCampoHora, kCampoVolumen, kCampoCierreAnterior})
    EXPECT_TRUE(campos.count(c)) << c;
  EXPECT_GE(r.avisosTick, r.mensajesTick - 1);  // 2015 follows each step's messages
  // The name and the long name of the symbol record come once, with the symbol's first step; the
  // turnover and the book at the best prices with every step.
  std::map<int, std::vector<std::string>> san;
  for (const auto& t : r.ticks)
    if (t.codigo == "010001SAN") san[t.campo].push_back(std::string(t.texto.View()));
  EXPECT_EQ(san[28], std::vector<std::string>{"Banco Santander"});
  EXPECT_EQ(san[41], std::vector<std::string>{"Banco Santander, S.A."});
  for (int c : {15, 10, 11, 12, 13}) EXPECT_EQ(san[c].size(), san[kCampoUltimo].size()) << c;
  // The first step of a symbol carries its previous close and the opening.
  ASSERT_TRUE(cliente->DesRegistrar({"010001SAN", "010001BBVA"}));
  cliente->Esperar(100);
  const int antes = r.mensajesTick;
  cliente->Esperar(400);
  EXPECT_EQ(r.mensajesTick, antes);
  // Registering again starts again.
  ASSERT_TRUE(cliente->Registrar({"010001SAN"}));
  EXPECT_TRUE(cliente->Esperar(3000, [&] { return r.mensajesTick > antes; }));
}

TEST_F(ServidorTest, SearchFindsSymbolsByNameCodeKindMarketAndStars) {
  auto servidor = ArrancarDemo();
  Recibido r;
  auto cliente = Conectado(r);
  ASSERT_FALSE(HasFailure());
  struct Caso {
    const char* letra;
    const char* mercado;
    const char* texto;
    int contiene;
    bool conSan;
    int reservado = 0;  // 1: a quote table's typed code
  };
  const Caso casos[] = {{"*", "", "santander", 1, true},   {"*", "", "SAN", 0, true},   {"V", "0001", "", 0, true},
                        {"I", "", "", 0, false},           {"*", "0096", "", 0, false}, {"*", "", "san*", 0, true},
                        {"*", "", "*tander", 0, true},     {"*", "", "NADA*", 0, false},
                        {"*", "", "SAN", 0, true, 1},      {"*", "", "NADA", 0, false, 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.letra) + "/" + c.mercado + "/" + c.texto);
    r.mensajes.clear();
    rt::Busqueda b;
    b.letra = c.letra;
    b.vendor = "01";
    b.mercado = c.mercado;
    b.texto = c.texto;
    b.contiene = c.contiene;
    b.reservado = c.reservado;
    const auto numero = std::int32_t(cliente->Enviar(rt::kBuscarSimbolos, rt::CodificarBusqueda(b)));
    ASSERT_GT(numero, 0);
    ASSERT_TRUE(cliente->Esperar(3000, [&] { return r.Cuenta(rt::kFinEncontrados) == 1; }));
    std::vector<rt::SimboloEncontrado> e;
    int total = -1;
    for (const auto& m : r.mensajes) {
      if (m.codigo == rt::kEncontrados) e.insert(e.end(), m.encontrados.begin(), m.encontrados.end());
      if (m.codigo == rt::kTotales) {
        EXPECT_EQ(m.a, numero);
        total = m.b;
      }
    }
    EXPECT_EQ(total, int(e.size()));
    bool san = false;
    for (const auto& s : e) {
      EXPECT_EQ(s.busqueda, numero);
      if (c.letra[0] != '*') {
        EXPECT_EQ(s.letra1, c.letra[0]);
      }
      san = san || s.codigo == "010001SAN";
    }
    EXPECT_EQ(san, c.conSan);
    // Nothing found is an error only to a table's typed code, which then tries the other kind of
    // search; a search dialog gets a total of 0 and no error box.
    EXPECT_EQ(r.Cuenta(rt::kErrorBusqueda), e.empty() && c.reservado ? 1 : 0);
  }
}

// A search by code prefers the exact code: "IBE" answers Iberdrola alone, though the index's name
// "IBEX 35" begins with it; searched by name, or with no code equal to it, a beginning answers
// every symbol it begins.
TEST_F(ServidorTest, ASearchByCodePrefersTheExactCode) {
  auto servidor = ArrancarDemo();
  Recibido r;
  auto cliente = Conectado(r);
  ASSERT_FALSE(HasFailure());
  const struct {
    std::int32_t tipo;
    const char* texto;
    std::vector<std::string> codigos;
  } casos[] = {{112, "IBE", {"010001IBE"}},
               {112, "ibe", {"010001IBE"}},
               {111, "IBE", {"010001.IBEX", "010001IBE"}},
               {112, "IB", {"010001.IBEX", "010001IBE", "010096IBM"}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.tipo) + " " + c.texto);
    r.mensajes.clear();
    rt::Busqueda b;
    b.tipo = c.tipo;
    b.letra = "*";
    b.vendor = "01";
    b.mercado = "*";
    b.texto = c.texto;
    ASSERT_GT(cliente->Enviar(rt::kBuscarSimbolos, rt::CodificarBusqueda(b)), 0);
    ASSERT_TRUE(cliente->Esperar(3000, [&] { return r.Cuenta(rt::kFinEncontrados) == 1; }));
    std::vector<std::string> codigos;
    for (const auto& m : r.mensajes)
      if (m.codigo == rt::kEncontrados)
        for (const auto& e : m.encontrados) codigos.push_back(e.codigo.Str());
    std::sort(codigos.begin(), codigos.end());
    EXPECT_EQ(codigos, c.codigos);
  }
}

// A client that asks for a symbol other clients already get receives the fields of the symbol's
// first step with its own first lines: its table would otherwise never show the name.
TEST_F(ServidorTest, AClientThatJoinsLateGetsTheFirstStepFields) {
  auto servidor = ArrancarDemo();
  Recibido r1, r2;
  auto c1 = Conectado(r1, "uno");
  auto c2 = Conectado(r2, "dos");
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(c1->Registrar({"010001SAN"}));
  ASSERT_TRUE(c1->Esperar(5000, [&] { return r1.mensajesTick >= 3; }));
  ASSERT_TRUE(c2->Registrar({"010001SAN"}));
  ASSERT_TRUE(c2->Esperar(5000, [&] { return r2.mensajesTick >= 3; }));
  for (const Recibido* r : {&r1, &r2}) {
    SCOPED_TRACE(r == &r1 ? "primero" : "segundo");
    std::map<int, std::vector<std::string>> campos;
    for (const auto& t : r->ticks) campos[t.campo].push_back(std::string(t.texto.View()));
    EXPECT_EQ(campos[28], std::vector<std::string>{"Banco Santander"});
    EXPECT_EQ(campos[41], std::vector<std::string>{"Banco Santander, S.A."});
    EXPECT_EQ(campos[kCampoCierreAnterior].size(), 1u);
    EXPECT_EQ(campos[kCampoApertura].size(), 1u);
    EXPECT_FALSE(campos[kCampoMinimo].empty());
    EXPECT_FALSE(campos[kCampoMaximo].empty());
  }
  // Both see the same open.
  auto apertura = [](const Recibido& r) {
    for (const auto& t : r.ticks)
      if (t.campo == kCampoApertura) return std::string(t.texto.View());
    return std::string();
  };
  EXPECT_EQ(apertura(r1), apertura(r2));
}

// Runs one search and gathers its answers and its announced total.
struct Respuesta {
  std::int32_t numero = 0;
  std::vector<rt::SimboloEncontrado> encontrados;
  int total = -1;
  int errores = 0;
};
// reservado 1: the search of a quote table's typed code, which is told when it finds nothing.
Respuesta Buscar(CClienteLivaro& cliente, Recibido& r, const char* mercado, const char* texto, int reservado = 0) {
  r.mensajes.clear();
  rt::Busqueda b;
  b.reservado = reservado;
  b.letra = "*";
  b.vendor = "01";
  b.mercado = mercado;
  b.texto = texto;
  Respuesta x;
  x.numero = std::int32_t(cliente.Enviar(rt::kBuscarSimbolos, rt::CodificarBusqueda(b)));
  EXPECT_GT(x.numero, 0);
  EXPECT_TRUE(cliente.Esperar(10000, [&] { return r.Cuenta(rt::kFinEncontrados) == 1; }));
  for (const auto& m : r.mensajes) {
    if (m.codigo == rt::kEncontrados)
      x.encontrados.insert(x.encontrados.end(), m.encontrados.begin(), m.encontrados.end());
    if (m.codigo == rt::kTotales && m.a == x.numero) x.total = m.b;
    if (m.codigo == rt::kErrorBusqueda) ++x.errores;
  }
  return x;
}

// A table types the market as a number right-aligned in four characters ("   1"): the server
// takes a market text of blanks and digits as the market's number.
TEST_F(ServidorTest, MarketTextOfBlanksAndDigitsNamesTheMarketByItsNumber) {
  auto servidor = ArrancarDemo();
  std::set<std::string> del0001, todos;
  for (const auto& s : (*servidor)->Simbolos()) {
    todos.insert(s.codigo);
    if (s.mercado == "0001") del0001.insert(s.codigo);
  }
  ASSERT_FALSE(del0001.empty());
  ASSERT_LT(del0001.size(), todos.size());  // the database holds other markets too
  Recibido r;
  auto cliente = Conectado(r);
  ASSERT_FALSE(HasFailure());
  struct Caso {
    const char* mercado;
    const std::set<std::string>* esperado;
  };
  const std::set<std::string> ninguno;
  const Caso casos[] = {{"   1", &del0001}, {"0001", &del0001}, {"1", &del0001},  {" 01 ", &del0001},
                        {"*", &todos},       {"", &todos},       {"   9", &ninguno}, {" 1x", &ninguno}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string("«") + c.mercado + "»");
    const Respuesta x = Buscar(*cliente, r, c.mercado, "", 1);
    std::set<std::string> codigos;
    for (const auto& e : x.encontrados) codigos.insert(std::string(e.codigo.View()));
    EXPECT_EQ(codigos, *c.esperado);
    EXPECT_EQ(x.total, int(x.encontrados.size()));
    EXPECT_EQ(x.errores, c.esperado->empty() ? 1 : 0);
  }
  // With a code, as a table sends a typed "1SAN".
  const Respuesta san = Buscar(*cliente, r, "   1", "SAN");
  ASSERT_FALSE(san.encontrados.empty());
  EXPECT_EQ(san.encontrados[0].codigo, "010001SAN");
}

// The total of a search is the number of answers sent: a client reserves a row for each, and
// rows for answers that never come would stay empty and unregistered.
TEST_F(ServidorTest, SearchMatchingMoreThanTheServerSendsAnnouncesTheNumberSent) {
  {
    CAdmSimbolos simbolos;
    ASSERT_TRUE(simbolos.Load(CString((dir.path() + "Datos/General/Simbolos.dat").c_str())));
    tagSIMBOLO plantilla = *simbolos.GetItemFromName("010001SAN");
    for (std::size_t i = 0; i < kMaxEncontrados + 150; ++i) {
      tagSIMBOLO t = plantilla;
      const std::string codigo = FormatText("010001ZZ%05zu", i);
      orv::SetTextField(t.Codigo, CString(codigo.c_str()));
      orv::SetTextField(t.Nombre, CString(("Prueba " + codigo).c_str()));
      ASSERT_EQ(simbolos.Add(t), 1);
    }
    ASSERT_TRUE(simbolos.Save(CString()));
  }
  auto servidor = ArrancarDemo();
  ASSERT_GT((*servidor)->Simbolos().size(), kMaxEncontrados + 150);
  Recibido r;
  auto cliente = Conectado(r);
  ASSERT_FALSE(HasFailure());
  const Respuesta x = Buscar(*cliente, r, "   1", "010001ZZ");
  EXPECT_EQ(x.encontrados.size(), kMaxEncontrados);
  EXPECT_EQ(x.total, int(kMaxEncontrados));
  // Below the limit the total is every match.
  const Respuesta y = Buscar(*cliente, r, "*", "010001ZZ000");
  EXPECT_EQ(y.encontrados.size(), 100u);
  EXPECT_EQ(y.total, 100);
}

TEST_F(ServidorTest, TwoClientsGetOnlyTheirOwnSymbolsAndADeadOneIsDropped) {
  auto servidor = ArrancarDemo();
  Recibido r1, r2;
  auto c1 = Conectado(r1, "uno");
  auto c2 = Conectado(r2, "dos");
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(c1->Registrar({"010001SAN"}));
  ASSERT_TRUE(c2->Registrar({"010001SAN", "010001ITX"}));
  // Both owner threads are this one: pumping one client serves both.
  ASSERT_TRUE(c1->Esperar(5000, [&] { return r1.mensajesTick >= 3 && r2.mensajesTick >= 3; }));
  for (const auto& t : r1.ticks) EXPECT_EQ(t.codigo, "010001SAN");
  std::set<std::string> codigos2;
  for (const auto& t : r2.ticks) codigos2.insert(std::string(t.codigo.View()));
  EXPECT_EQ(codigos2, (std::set<std::string>{"010001ITX", "010001SAN"}));

  // The second client goes away without saying so (its endpoint is gone, as when its process dies).
  c2.reset();
  ASSERT_TRUE(c1->Esperar(5000, [&] { return (*servidor)->GetEstadisticas().clientesPerdidos == 1; }));
  const int antes = r1.mensajesTick;
  EXPECT_TRUE(c1->Esperar(3000, [&] { return r1.mensajesTick > antes + 3; }));
  EXPECT_EQ((*servidor)->GetEstadisticas().clientes, 1u);

  // DEL removes a client and its registrations.
  c1->Desconectar();
  c1->Esperar(200);
  EXPECT_EQ((*servidor)->GetEstadisticas().clientes, 0u);
  const int despues = r1.mensajesTick;
  c1->Esperar(300);
  EXPECT_EQ(r1.mensajesTick, despues);
}

TEST_F(ServidorTest, DatabasesGapsAndReloads) {
  // A daily file that ends a week before the data date, and a breadth file that does too.
  dir.Write("Livaro/Datos/01/0001/010001SAN.fd",
            "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n20261203,,4,4.1,3.9,4.05,1000,0\n");
  const std::string amplitud = "Date,Time,Advances,Declines,UpVolume,DownVolume\n20261203,,1850,1320,912,655\n";
  const std::string rutaAmplitud = dir.Write("Livaro/Datos/01/0001/010001BBVA.fd", amplitud);
  // A minute file that ends at 17:00 the day before the data date, its last line without its end.
  dir.Write("Livaro/Datos/01/0001/010001SAN.min",
            "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n20261210,1659,4,4,4,4,10,0\n20261210,1700,4,4.1,3.9,4.05,10,0");
  auto servidor = ArrancarDemo();
  Recibido r;
  auto cliente = Conectado(r);
  ASSERT_FALSE(HasFailure());

  // Database availability: a symbol with files, a vendor folder, an unknown name.
  for (auto [nombre, hay] : {std::pair{"010001SAN", 1}, {"01", 1}, {"ZZZ", 0}}) {
    r.mensajes.clear();
    cliente->Enviar(rt::kAbrirDb, rt::CodificarNombre(nombre, 0));
    ASSERT_TRUE(cliente->Esperar(2000, [&] { return r.Cuenta(rt::kDbDisponible) == 1; })) << nombre;
    EXPECT_EQ(r.mensajes.back().texto, nombre);
    EXPECT_EQ(r.mensajes.back().a, hay) << nombre;
  }

  // The start filled the gap up to the data date (Friday 2026-12-11): its trading days, the
  // weekend between left out, so 6 days more, each made of its minutes.
  std::vector<tagBARRA> barras, minutos;
  BOOL intradia = TRUE;
  tagERROR_BARRAS e;
  {
    std::ifstream f(dir.path() + "Livaro/Datos/01/0001/010001SAN.fd");
    ASSERT_TRUE(LeerBarrasCSV(f, barras, intradia, e)) << e.mensaje.View();
  }
  ASSERT_EQ(barras.size(), 7u);
  EXPECT_EQ(barras[1].Fecha, 20261204);
  EXPECT_EQ(barras[2].Fecha, 20261207);
  EXPECT_EQ(barras.back().Fecha, 20261211);
  EXPECT_FALSE(intradia);
  // And the minutes up to the end of the data date: the rest of the 10th and the whole 11th.
  {
    std::ifstream f(dir.path() + "Livaro/Datos/01/0001/010001SAN.min");
    ASSERT_TRUE(LeerBarrasCSV(f, minutos, intradia, e)) << e.mensaje.View();
  }
  ASSERT_EQ(minutos.size(), 2u + 419 + 1440);
  EXPECT_EQ(minutos[1].Hora, 1700);
  EXPECT_EQ(minutos[2].Apertura, 4.05);
  EXPECT_EQ(minutos.back().Fecha * 10000 + minutos.back().Hora, 20261211L * 10000 + 2359);
  EXPECT_TRUE(intradia);
  tagBARRA once{};
  for (const tagBARRA& m : minutos) {
    if (m.Fecha != 20261211) continue;
    if (once.Fecha == 0) once = m;
    else AcumularBarra(once, m);
  }
  EXPECT_EQ(barras.back().Cierre, once.Cierre);
  EXPECT_EQ(barras.back().Maximo, once.Maximo);
  EXPECT_EQ(barras.back().Volumen, once.Volumen);
  // The breadth file goes on with breadth days.
  {
    std::ifstream f(rutaAmplitud);
    FORMA_BARRAS forma = BARRAS_PRECIOS;
    ASSERT_TRUE(LeerBarrasCSV(f, barras, intradia, e, &forma)) << e.mensaje.View();
    EXPECT_EQ(forma, BARRAS_AMPLITUD);
  }
  ASSERT_EQ(barras.size(), 7u);  // the same trading days
  EXPECT_EQ(barras.front().Maximo, 1850);
  EXPECT_EQ(barras[2].Fecha, 20261207);
  EXPECT_EQ(barras.back().Fecha, 20261211);
  EXPECT_GT(barras.back().Maximo + barras.back().Minimo, 100);
  // A correction: nothing is missing now, so 2035 tells 0 bars.
  r.mensajes.clear();
  rt::Correccion c;
  c.codigo = "010001SAN";
  cliente->Enviar(rt::kCorregirDatos, rt::CodificarCorreccion(c));
  ASSERT_TRUE(cliente->Esperar(2000, [&] { return r.Cuenta(rt::kHuecoRelleno) == 1; }));
  EXPECT_EQ(r.mensajes.back().texto, "010001SAN");
  EXPECT_EQ(r.mensajes.back().a, 0);

  // "Registrar un nuevo simbolo": the server reads the instrument files again and tells the client.
  r.mensajes.clear();
  cliente->Post(::RegisterWindowMessage(rt::kNombreRegistrarSimbolos), 0, 0);
  ASSERT_TRUE(cliente->Esperar(2000, [&] { return r.Cuenta(rt::kRecargarMercados) == 1; }));
  EXPECT_EQ(r.Cuenta(rt::kRecargarSimbolos), 1);
}

// A symbol added to the file while the server runs (the symbol editor's new symbol) gets its
// sample data at the reload the editor asks for, as every symbol does at the start, and trades; one
// whose real files were put in place first has them continued, not replaced; the files of the
// symbols known before are left as they are.
TEST_F(ServidorTest, ASymbolAddedWhileServingGetsItsSampleDataAtTheReload) {
  Ajustes a = AjustesPrueba();
  a.modoDemo = true;
  a.generar = true;
  a.anosDiarios = 1;
  a.semanasMinuto = 1;
  prueba::Registro registro;
  ServidorEnHilo servidor(dir.path(), a, scratch, nullptr, registro.Funcion());
  ASSERT_EQ(servidor.error, "");
  // A symbol it knew, whose files now end days ago: the reload leaves it to the gap filling of the
  // start and of the corrections.
  ASSERT_FALSE(test::ScratchFolder::Read(dir.path() + "Livaro/Datos/01/0001/010001SAN.fd").empty());
  const std::string contenidoSan =
      "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n20261203,,4,4.1,3.9,4.05,1000,0\n";
  const std::string contenidoSanMin =
      "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n20261203,1700,4,4.1,3.9,4.05,10,0\n";
  const std::string san = dir.Write("Livaro/Datos/01/0001/010001SAN.fd", contenidoSan);
  const std::string sanMin = dir.Write("Livaro/Datos/01/0001/010001SAN.min", contenidoSanMin);
  const std::string base = dir.path() + "Livaro/Datos/01/0001/010001ACX";
  ASSERT_FALSE(std::filesystem::exists(base + ".fd"));
  // The real days of another new symbol, put in place before it is added.
  const std::string reales = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n20261203,,21,22,20.5,21.5,1000,0\n";
  const std::string baseReal = dir.path() + "Livaro/Datos/01/0001/010001ACS";
  dir.Write("Livaro/Datos/01/0001/010001ACS.fd", reales);
  {
    CAdmSimbolos simbolos;
    ASSERT_TRUE(simbolos.Load(CString((dir.path() + "Datos/General/Simbolos.dat").c_str())));
    for (const char* ticker : {"ACX", "ACS"}) {
      tagSIMBOLO t = *simbolos.GetItemFromName("010001SAN");
      const std::string codigo = std::string("010001") + ticker;
      orv::SetTextField(t.Codigo, CString(codigo.c_str()));
      orv::SetTextField(t.Nombre, CString(ticker == std::string("ACX") ? "Acerinox" : ticker));
      orv::SetTextField(t.Path, CString(("Livaro/Datos/01/0001/" + codigo).c_str()));
      ASSERT_EQ(simbolos.Add(t), 1);
    }
    ASSERT_TRUE(simbolos.Save(CString()));
  }
  Recibido r;
  auto cliente = Conectado(r);
  ASSERT_FALSE(HasFailure());
  cliente->Post(::RegisterWindowMessage(rt::kNombreRegistrarSimbolos), 0, 0);
  ASSERT_TRUE(cliente->Esperar(5000, [&] { return r.Cuenta(rt::kRecargarMercados) == 1; }));
  EXPECT_EQ(registro.Con("datos de muestra generados para 1 símbolos"), 1);
  EXPECT_EQ(registro.Con("huecos rellenados en 1 símbolos"), 1);
  {
    // The real days stay, and the days since follow them up to the data date.
    std::vector<tagBARRA> dias;
    BOOL intradia = FALSE;
    tagERROR_BARRAS e;
    std::ifstream f(baseReal + ".fd");
    ASSERT_TRUE(LeerBarrasCSV(f, dias, intradia, e)) << e.mensaje.View();
    ASSERT_EQ(dias.size(), 7u);
    EXPECT_EQ(dias.front().Fecha, 20261203);
    EXPECT_EQ(dias.front().Cierre, 21.5);
    EXPECT_EQ(dias.back().Fecha, 20261211);
  }

  std::vector<tagBARRA> diarias, minutos;
  BOOL intradia = FALSE;
  tagERROR_BARRAS e;
  {
    std::ifstream f(base + ".fd");
    ASSERT_TRUE(LeerBarrasCSV(f, diarias, intradia, e)) << e.mensaje.View();
  }
  {
    std::ifstream f(base + ".min");
    ASSERT_TRUE(LeerBarrasCSV(f, minutos, intradia, e)) << e.mensaje.View();
  }
  ASSERT_GT(diarias.size(), 200u);  // a year of trading days
  EXPECT_GT(minutos.size(), 1440u);
  EXPECT_EQ(diarias.back().Fecha, 20261211);
  EXPECT_EQ(test::ScratchFolder::Read(san), contenidoSan);
  EXPECT_EQ(test::ScratchFolder::Read(sanMin), contenidoSanMin);

  ASSERT_TRUE(cliente->Registrar({"010001ACX"}));
  ASSERT_TRUE(cliente->Esperar(3000, [&] {
    return std::any_of(r.ticks.begin(), r.ticks.end(), [](const rt::LineaTick& t) { return t.campo == 28; });
  }));
  for (const auto& t : r.ticks) {
    EXPECT_EQ(t.codigo, "010001ACX");
    if (t.campo == 28) {
      EXPECT_EQ(t.texto, "Acerinox");
    }
  }
}

TEST_F(ServidorTest, TickFilesAreReplayedWhenTheSettingsSaySo) {
  dir.Write("Livaro/Datos/01/0001/010001SAN.tck",
            "Date,Time,Field,Value\n20261211,090000,1,4.50\n20261211,090000,5,09:00:00\n20261211,090001,1,4.51\n");
  Ajustes a = AjustesPrueba();
  a.modoDemo = true;
  a.fuenteTck = true;
  auto servidor = Arrancar(a);
  Recibido r;
  auto cliente = Conectado(r);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(cliente->Registrar({"010001SAN"}));
  ASSERT_TRUE(cliente->Esperar(3000, [&] { return r.ticks.size() >= 6; }));
  const std::vector<std::pair<int, std::string>> esperado = {{1, "4.50"}, {5, "09:00:00"}, {1, "4.51"},
                                                             {1, "4.50"}, {5, "09:00:00"}, {1, "4.51"}};
  for (std::size_t i = 0; i < esperado.size(); ++i) {
    EXPECT_EQ(r.ticks[i].campo, esperado[i].first);
    EXPECT_EQ(r.ticks[i].texto, esperado[i].second.c_str());
  }
}

// ---- news ----------------------------------------------------------------------------------------

// The log lines of a server, kept from its thread.
using prueba::Registro;

std::string ItemNoticia(const std::string& agencia, int id, const std::string& hora, const std::string& tipo,
                        const std::string& idioma, const std::string& prioridad, const std::string& titular) {
  return "Agencia: " + agencia + "\nId: " + std::to_string(id) + "\nFecha: 11/12/2026\nHora: " + hora +
         "\nTipo: " + tipo + "\nRegion: España\nIdioma: " + idioma + "\nEmpresa: 010001TEF\nPrioridad: " + prioridad +
         "\nTitular: " + titular + "\n\nHistoria.\n";
}

std::string Consulta(const char* agencia, const char* tipo, const char* idioma, const char* prioridad) {
  return std::string(agencia) + '\x02' + tipo + '\x02' + idioma + "\x02*\x02" + prioridad + '\x02';
}

class NoticiasServidorTest : public ServidorTest {
protected:
  void SetUp() override {
    ServidorTest::SetUp();
    dir.Write("Livaro/Noticias/k1.txt", ItemNoticia(kKov, 11, "09:00", "ECO", "ES", "N", "Apertura en España"));
    dir.Write("Livaro/Noticias/k2.txt", ItemNoticia(kKov, 12, "10:00", "GEN", "EN", "U", "Urgent news"));
    dir.Write("Livaro/Noticias/k3.txt", ItemNoticia(kKov, 13, "11:00", "ECO", "EN", "N", "Markets"));
  }
  std::unique_ptr<ServidorEnHilo> ArrancarNoticias(Ajustes a = AjustesPrueba()) {
    a.modoDemo = true;
    auto s = std::make_unique<ServidorEnHilo>(dir.path(), a, scratch, nullptr, registro.Funcion());
    EXPECT_EQ(s->error, "");
    return s;
  }
  // The tick lines that answer a query, up to the end line.
  std::vector<rt::LineaTick> Preguntar(CClienteLivaro& c, Recibido& r, const std::string& consulta) {
    r.ticks.clear();
    r.mensajes.clear();
    // The answer is sent once the handler has returned; on the bus it may still overtake the
    // handler's reply, so its arrival is not timed against the send here.
    EXPECT_EQ(c.Enviar(rt::kTextoEvento, rt::CodificarTexto(CString(consulta.c_str()))), 0);
    EXPECT_TRUE(c.Esperar(5000, [&] {
      return !r.ticks.empty() && r.ticks.back().texto == "XXX-END-XXX" && r.Cuenta(rt::kNuevosTicks) > 0;
    }));
    // The 2015 follows the tick messages.
    EXPECT_EQ(r.mensajes.back().codigo, rt::kNuevosTicks);
    return r.ticks;
  }
  static constexpr const char* kKov = "030311KOV.NEWS";
  Registro registro;
};

TEST_F(NoticiasServidorTest, QueriesAreAnsweredWithTheAgencysTickLinesAndTheEndLine) {
  auto servidor = ArrancarNoticias();
  Recibido r;
  auto cliente = Conectado(r);
  ASSERT_FALSE(HasFailure());
  // Agencies register without a tick source and without the unknown-symbol line; others do not.
  ASSERT_TRUE(cliente->Registrar({kKov, "030310CENTRAL.NEWS", "OTRA.NEWS"}));
  cliente->Esperar(5000, [&] { return registro.Con("símbolo desconocido") > 0; });
  EXPECT_EQ(registro.Con("símbolo desconocido"), 1);
  EXPECT_EQ(registro.Con("OTRA.NEWS"), 1);

  const auto indice = (*servidor)->IndiceNoticias();
  const auto lineas = Preguntar(*cliente, r, Consulta(kKov, "*", "*", "*"));
  ASSERT_EQ(lineas.size(), 4u);
  const int ids[] = {11, 12, 13};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lineas[i].codigo, kKov);
    EXPECT_EQ(lineas[i].campo, 1);
    EXPECT_EQ(lineas[i].texto, indice->Buscar(kKov, ids[i])->registro.c_str());
  }
  EXPECT_EQ(lineas[0].texto, "11\x02" "11/12/2026\x02" "09:00\x02" "ECO\x02" "España\x02" "ES\x02" "TEF\x02N\x02\x02\x02" "Apertura en España");

  struct Caso {
    const char* tipo;
    const char* idioma;
    const char* prioridad;
    std::vector<std::string> titulares;
  };
  const Caso casos[] = {
      {"ECO", "*", "*", {"Apertura en España", "Markets"}},
      {"ECO", "EN", "*", {"Markets"}},
      {"*", "*", "U", {"Urgent news"}},
      {"EC", "*", "*", {}},
      {"ECO GEN", "EN", "*", {"Urgent news", "Markets"}},
  };
  for (const auto& c : casos) {
    std::vector<std::string> titulares;
    for (const auto& l : Preguntar(*cliente, r, Consulta(kKov, c.tipo, c.idioma, c.prioridad))) {
      const std::string texto(l.texto.View());
      if (texto != "XXX-END-XXX") titulares.push_back(texto.substr(texto.rfind('\x02') + 1));
    }
    EXPECT_EQ(titulares, c.titulares) << c.tipo << " " << c.idioma << " " << c.prioridad;
  }
  // An agency without items: the end line alone.
  const auto fin = Preguntar(*cliente, r, Consulta("030310CENTRAL.NEWS", "*", "*", "*"));
  ASSERT_EQ(fin.size(), 1u);
  EXPECT_EQ(fin[0].codigo, "030310CENTRAL.NEWS");

  // A text of four fields is an event: logged, not answered.
  r.mensajes.clear();
  EXPECT_EQ(cliente->Enviar(rt::kTextoEvento, rt::CodificarTexto(CString((std::string(kKov) + "\x02*\x02*\x02*\x02").c_str()))), 0);
  cliente->Esperar(5000, [&] { return registro.Con("no es una consulta de noticias") > 0; });
  EXPECT_EQ(r.Cuenta(rt::kTick), 0);
  EXPECT_EQ(registro.Con("no es una consulta de noticias"), 1);
  // No news text was pushed at the login: the queries bring the items there were.
  EXPECT_EQ(r.Cuenta(rt::kNoticia), 0);
}

TEST_F(NoticiasServidorTest, AnItemThatAppearsGoesToEveryLoggedInClient) {
  auto servidor = ArrancarNoticias();
  Recibido r1, r2;
  auto c1 = Conectado(r1, "uno");
  auto c2 = Conectado(r2, "dos");
  ASSERT_FALSE(HasFailure());
  // A client that is only added, not logged in, gets nothing.
  Recibido r3;
  auto c3 = NuevoCliente(scratch, r3);
  std::string error;
  EXPECT_FALSE(c3->Conectar("", "", &error));

  dir.Write("Livaro/Noticias/k4.txt", ItemNoticia(kKov, 14, "12:00", "DEP", "ES", "N", "Nueva"));
  dir.Write("Livaro/Noticias/k5.txt", ItemNoticia(kKov, 12, "12:30", "DEP", "ES", "N", "Duplicada"));
  (*servidor)->EscanearNoticiasYa();
  ASSERT_TRUE(c1->Esperar(5000, [&] { return r1.Cuenta(rt::kNoticia) == 1 && r2.Cuenta(rt::kNoticia) == 1; }));
  c1->Esperar(300);
  for (Recibido* r : {&r1, &r2}) {
    ASSERT_EQ(r->Cuenta(rt::kNoticia), 1);
    const auto& m = *std::find_if(r->mensajes.begin(), r->mensajes.end(), [](const auto& m) { return m.codigo == rt::kNoticia; });
    EXPECT_EQ(m.texto, (std::string(kKov) + "\t" + (*servidor)->IndiceNoticias()->Buscar(kKov, 14)->registro).c_str());
  }
  EXPECT_EQ(r3.Cuenta(rt::kNoticia), 0);
  // The duplicate id is logged once, however many scans see it.
  (*servidor)->EscanearNoticiasYa();
  c1->Esperar(300);
  EXPECT_EQ(registro.Con("k5.txt"), 1);
  EXPECT_EQ(r1.Cuenta(rt::kNoticia), 1);
}

TEST_F(NoticiasServidorTest, StoryPagesAreServedAtTheAddressTheFileGives) {
  auto servidor = ArrancarNoticias();
  const std::string direccion = (*servidor)->DireccionPaginas();
  ASSERT_THAT(direccion, ::testing::StartsWith("http://127.0.0.1:"));
  EXPECT_EQ(dir.Read(dir.path() + "Livaro/ServidorWeb.txt"), direccion + "\n");
  const int puerto = std::stoi(direccion.substr(direccion.rfind(':') + 1));
  EXPECT_NE(puerto, 0);
  // The log names the port, never the secret the address ends in.
  const std::string secreto = direccion.substr(direccion.find('/', 7) + 1);
  EXPECT_EQ(secreto.size(), 32u);
  EXPECT_EQ(registro.Con("páginas de noticias en http://127.0.0.1:" + std::to_string(puerto) + " "), 1);
  EXPECT_EQ(registro.Con(secreto), 0);
  const std::string r = prueba::Pedir(puerto, "GET /" + secreto + "/web/asp/ConsultaNoticia.asp?Id=12 HTTP/1.1\r\n\r\n");
  EXPECT_THAT(r, ::testing::StartsWith("HTTP/1.1 200 OK"));
  EXPECT_THAT(r, ::testing::HasSubstr("<title>Urgent news</title>"));
  EXPECT_THAT(prueba::Pedir(puerto, "GET /" + secreto + "/web/asp/ConsultaNoticia.asp?Id=99 HTTP/1.1\r\n\r\n"),
              ::testing::HasSubstr("Noticia no encontrada"));
  // Without the secret, or with another, no story.
  const std::string otras[] = {"/web/asp/ConsultaNoticia.asp?Id=12",
                               "/0123456789abcdef0123456789abcdef/web/asp/ConsultaNoticia.asp?Id=12",
                               "/" + secreto + "web/asp/ConsultaNoticia.asp?Id=12", "/" + secreto};
  for (const std::string& ruta : otras) {
    SCOPED_TRACE(ruta);
    const std::string otra = prueba::Pedir(puerto, "GET " + ruta + " HTTP/1.1\r\n\r\n");
    EXPECT_THAT(otra, ::testing::StartsWith("HTTP/1.1 404"));
    EXPECT_THAT(otra, ::testing::Not(::testing::HasSubstr("Urgent news")));
  }
  // The file goes when the server ends.
  servidor.reset();
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "Livaro/ServidorWeb.txt"));
}

TEST_F(NoticiasServidorTest, APortInUseIsLoggedAndTheRestRuns) {
  // A stale address file of an earlier run, and the port taken by another program.
  dir.Write("Livaro/ServidorWeb.txt", "http://127.0.0.1:1\n");
  const int ocupado = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in d{};
  d.sin_family = AF_INET;
  d.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(ocupado, reinterpret_cast<sockaddr*>(&d), sizeof d), 0);
  ASSERT_EQ(::listen(ocupado, 1), 0);
  socklen_t tam = sizeof d;
  ::getsockname(ocupado, reinterpret_cast<sockaddr*>(&d), &tam);
  Ajustes a = AjustesPrueba();
  a.puertoWeb = ntohs(d.sin_port);
  auto servidor = ArrancarNoticias(a);
  EXPECT_EQ((*servidor)->DireccionPaginas(), "");
  EXPECT_EQ(registro.Con("en uso"), 1);
  EXPECT_EQ(registro.Con("ERROR: las páginas de noticias no se sirven: el puerto " + std::to_string(a.puertoWeb) +
                         " de 127.0.0.1 está en uso"),
            1);
  EXPECT_THAT((*servidor)->ErrorPaginas(), ::testing::HasSubstr("está en uso"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "Livaro/ServidorWeb.txt"));
  Recibido r;
  auto cliente = Conectado(r);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Preguntar(*cliente, r, Consulta(kKov, "*", "*", "*")).size(), 4u);
  cliente.reset();
  servidor.reset();

  // The address file of the server that holds the port stays, and so it does for a run that
  // serves no pages (the set-up step).
  const std::string suyo = "http://127.0.0.1:" + std::to_string(a.puertoWeb) + "\n";
  dir.Write("Livaro/ServidorWeb.txt", suyo);
  servidor = ArrancarNoticias(a);
  servidor.reset();
  EXPECT_EQ(dir.Read(dir.path() + "Livaro/ServidorWeb.txt"), suyo);
  ::close(ocupado);
  dir.Write("Livaro/ServidorWeb.txt", "http://127.0.0.1:1\n");
  auto preparar = std::make_unique<ServidorEnHilo>(dir.path(), a, scratch, nullptr, registro.Funcion(), false);
  ASSERT_EQ(preparar->error, "");
  EXPECT_EQ((*preparar)->DireccionPaginas(), "");
  preparar.reset();
  EXPECT_EQ(dir.Read(dir.path() + "Livaro/ServidorWeb.txt"), "http://127.0.0.1:1\n");
}

// With sample data on, an empty news folder gets the demonstration's news: those of the day before
// and of today up to the server's present, never later; as the clock goes on, the ones that come
// go to the logged-in clients.
TEST_F(ServidorTest, WithSampleDataOnTheDemonstrationsNewsComeAsTheirTimeComes) {
  Ajustes a = AjustesPrueba();
  a.generar = true;
  a.anosDiarios = 0;
  a.semanasMinuto = 0;
  a.modoDemo = true;
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 11;
  t.tm_hour = 10;
  const std::time_t inicio = timegm(&t);  // 11 December 2026, 10:00 GMT
  std::atomic<std::time_t> ahora{inicio};
  const auto ajustar = [&ahora](CServidorLivaro::Opciones& o) { o.reloj = [&ahora] { return ahora.load(); }; };
  const auto hasta = [](long fecha, int minuto) {
    std::size_t n = 0;
    for (const auto& m : NoticiasMuestra(fecha, 7)) n += m.minuto <= minuto;
    return n;
  };
  {
    ServidorEnHilo servidor(dir.path(), a, scratch, nullptr, nullptr, true, ajustar);
    ASSERT_EQ(servidor.error, "");
    const auto indice = servidor->IndiceNoticias();
    EXPECT_EQ(indice->Tamano(), hasta(20261210, 1439) + hasta(20261211, 10 * 60));
    for (const char* agencia : {"030310CENTRAL.NEWS", "030311KOV.NEWS"}) {
      ASSERT_TRUE(indice->DeAgencia(agencia));
      for (const auto& n : *indice->DeAgencia(agencia)) {
        EXPECT_TRUE(n->claveFecha == 20261210 || (n->claveFecha == 20261211 && n->claveHora <= 1000))
            << n->fecha << " " << n->hora << " is in the future";
      }
    }
    Recibido r;
    auto cliente = Conectado(r);
    ASSERT_FALSE(HasFailure());
    ahora = inicio + 30 * 60;
    servidor->EscanearNoticiasYa();
    const std::size_t llegan = hasta(20261211, 10 * 60 + 30) - hasta(20261211, 10 * 60);
    ASSERT_GE(llegan, 1u);
    EXPECT_TRUE(cliente->Esperar(5000, [&] { return r.Cuenta(rt::kNoticia) == int(llegan); }));
    cliente->Esperar(300);
    EXPECT_EQ(r.Cuenta(rt::kNoticia), int(llegan));
  }
  // A folder with items of the user's gets none.
  std::filesystem::remove_all(dir.path() + "Livaro/Noticias");
  dir.Write("Livaro/Noticias/propia.txt", "Agencia: X\nId: 1\nTitular: T\n");
  ServidorEnHilo servidor(dir.path(), a, scratch, nullptr, nullptr, true, ajustar);
  ASSERT_EQ(servidor.error, "");
  EXPECT_EQ(servidor->IndiceNoticias()->Tamano(), 1u);
}

}  // namespace
}  // namespace orv::livaro
