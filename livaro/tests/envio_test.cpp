// Sending to each client from its own queue: the queue's merging of a backlog, and the server with
// a client that stops taking messages beside one that keeps up.
#include "entorno.h"

#include "base/regmsg.h"
#include "realtimefeed/protocolo.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <set>

namespace orv::livaro {
namespace {

using prueba::AjustesPrueba;
using prueba::Registro;
using prueba::ServidorEnHilo;
using Reloj = std::chrono::steady_clock;

// A step of (code, field, value) lines.
std::vector<LineaPaso> Paso(std::initializer_list<std::tuple<const char*, int, const char*>> lineas) {
  std::vector<LineaPaso> p;
  for (const auto& [codigo, campo, texto] : lineas) p.push_back(FormarLineaPaso(codigo, campo, texto));
  return p;
}

// What leaves the queue, one text per entry: a step or answer as its lines joined by '|', a
// message as "#code".
std::vector<std::string> Vaciar(CColaEnvio& cola) {
  std::vector<std::string> salida;
  while (auto e = cola.Sacar()) {
    std::string s;
    if (e->tipo == EntradaEnvio::Tipo::kMensaje) {
      s = "#" + std::to_string(e->codigo);
    } else if (e->tipo == EntradaEnvio::Tipo::kPaso) {
      for (const auto& l : e->paso) s += (s.empty() ? "" : "|") + l.linea;
    } else {
      for (const auto& l : e->respuesta) s += (s.empty() ? "" : "|") + l;
    }
    salida.push_back(s);
  }
  return salida;
}

TEST(ColaEnvio, StepLinesAreKeptInOrderUpToTheLimit) {
  CColaEnvio cola(6);
  EXPECT_EQ(FormarLineaPaso("010001SAN", 1, "4.05").Clave(), "010001SAN\t1\t");
  EXPECT_EQ(FormarLineaPaso("010001SAN", 14, "a\nb").linea, "010001SAN\t14\ta b");
  EXPECT_EQ(cola.PonerPaso(Paso({{"A", 1, "1"}, {"A", 5, "t1"}})), 0u);
  cola.PonerMensaje(rt::kNoticia, {1, 2});
  EXPECT_EQ(cola.PonerPaso(Paso({{"A", 1, "2"}, {"A", 5, "t2"}})), 0u);
  EXPECT_EQ(cola.PonerPaso(Paso({{"A", 1, "3"}, {"B", 1, "9"}})), 0u);  // six lines: the limit
  cola.PonerPaso({});  // an empty step queues nothing
  EXPECT_EQ(cola.LineasPaso(), 6u);
  EXPECT_EQ(cola.Fusionadas(), 0u);
  EXPECT_EQ(Vaciar(cola), (std::vector<std::string>{"A\t1\t1|A\t5\tt1", "#2005", "A\t1\t2|A\t5\tt2", "A\t1\t3|B\t1\t9"}));
  EXPECT_EQ(cola.LineasPaso(), 0u);
  EXPECT_TRUE(cola.Vacia());
}

TEST(ColaEnvio, BeyondTheLimitTheNewestValueOfASymbolAndFieldWins) {
  CColaEnvio cola(6);
  cola.PonerPaso(Paso({{"A", 28, "Nombre A"}, {"A", 1, "1"}, {"A", 5, "t1"}}));
  cola.PonerRespuesta({"N\t1\tnoticia", "N\t1\tXXX-END-XXX"});
  cola.PonerPaso(Paso({{"A", 1, "2"}, {"A", 5, "t2"}, {"B", 1, "7"}}));
  cola.PonerMensaje(rt::kTotales, {});
  // Seven lines would pass six: the older lines of A 1, A 5 and B 1 go.
  EXPECT_EQ(cola.PonerPaso(Paso({{"A", 1, "3"}, {"A", 5, "t3"}, {"B", 1, "8"}})), 5u);
  EXPECT_EQ(cola.LineasPaso(), 4u);
  EXPECT_EQ(cola.Fusionadas(), 5u);
  // Under the limit again: kept.
  EXPECT_EQ(cola.PonerPaso(Paso({{"A", 1, "4"}, {"C", 1, "5"}})), 0u);
  // The answer, the message and the field sent once are never touched; the step left empty is
  // gone, the answer and the message keep their places.
  EXPECT_EQ(Vaciar(cola), (std::vector<std::string>{"A\t28\tNombre A", "N\t1\tnoticia|N\t1\tXXX-END-XXX", "#2045",
                                                    "A\t1\t3|A\t5\tt3|B\t1\t8", "A\t1\t4|C\t1\t5"}));
  EXPECT_EQ(cola.TomarFusionadas(), 5u);
  EXPECT_EQ(cola.Fusionadas(), 0u);
}

TEST(ColaEnvio, AStoppedClientsQueueStaysBounded) {
  // A hundred symbols of fourteen fields a step, never taken: the queue never holds more than the
  // limit and one step, and the last value of every line is the newest step's.
  CColaEnvio cola;
  const int kSimbolos = 100, kCampos = 14;
  for (int paso = 1; paso <= 200; ++paso) {
    std::vector<LineaPaso> lineas;
    for (int s = 0; s < kSimbolos; ++s)
      for (int c = 1; c <= kCampos; ++c)
        lineas.push_back(FormarLineaPaso("S" + std::to_string(s), c, std::to_string(paso)));
    cola.PonerPaso(std::move(lineas));
    ASSERT_LE(cola.LineasPaso(), kMaxLineasEnCola + kSimbolos * kCampos);
  }
  std::map<std::string, std::string> ultimo;
  std::size_t lineas = 0;
  while (auto e = cola.Sacar()) {
    for (const auto& l : e->paso) {
      ultimo[std::string(l.Clave())] = l.linea.substr(l.clave);
      ++lineas;
    }
  }
  EXPECT_EQ(ultimo.size(), std::size_t(kSimbolos * kCampos));
  for (const auto& [clave, valor] : ultimo) EXPECT_EQ(valor, "200") << clave;
  // Every line sent once, or merged away.
  EXPECT_EQ(lineas + cola.Fusionadas(), std::size_t(200 * kSimbolos * kCampos));
}

TEST(ColaEnvio, TickLinesAreJoinedBelowTheTextLimit) {
  EXPECT_EQ(UnirLineasTick({}), std::vector<std::string>{});
  EXPECT_EQ(UnirLineasTick({"a\t1\tx", "b\t1\ty"}), (std::vector<std::string>{"a\t1\tx\nb\t1\ty"}));
  const std::string larga(rt::kMaxTexto / 2, 'x');
  const auto partes = UnirLineasTick({larga, larga, "c\t1\tz"});
  ASSERT_EQ(partes.size(), 2u);
  EXPECT_EQ(partes[0], larga);
  EXPECT_EQ(partes[1], larga + "\nc\t1\tz");
  for (const auto& p : partes) EXPECT_LT(p.size(), rt::kMaxTexto);
}

// ---------------------------------------------------------------------------------------------
// The server with real clients.

// A client with a thread of its own that can stop taking messages: while stopped its thread does
// not touch the bus, as a program that hangs.
class ClienteEnHilo {
public:
  struct Mensaje {
    UINT codigo = 0;
    std::string texto;
    std::int32_t valor = 0;  // 2015
  };

  ClienteEnHilo(ipc::ScratchBus& scratch, const std::string& usuario) {
    std::promise<std::string> listo;
    auto futuro = listo.get_future();
    m_hilo.Start([&, usuario](WorkerThread&) -> DWORD {
      CClienteLivaro::Opciones o;
      o.bus = scratch.OpenPeer();
      o.verificarPrograma = false;
      o.timeoutMs = 15000;
      CClienteLivaro c(o);
      c.alMensaje = [this](const rt::MensajeServidor& m) { Recibir(m); };
      std::string error;
      const bool ok = c.Conectar(usuario, "", &error);
      listo.set_value(ok ? "" : (error.empty() ? "?" : error));
      if (!ok) return 1;
      Bucle(c);
      return 0;
    });
    error = futuro.get();
  }
  ~ClienteEnHilo() {
    {
      std::lock_guard<std::mutex> l(m_lock);
      m_fin = true;
    }
    m_cv.notify_all();
    m_hilo.Join(INFINITE);
  }

  // Runs f on the client's thread, also while it is stopped, and waits for it.
  template <class F>
  auto En(F f) {
    using R = decltype(f(std::declval<CClienteLivaro&>()));
    std::packaged_task<R(CClienteLivaro&)> tarea(std::move(f));
    auto futuro = tarea.get_future();
    {
      std::lock_guard<std::mutex> l(m_lock);
      m_tareas.push_back([&tarea](CClienteLivaro& c) { tarea(c); });
    }
    m_cv.notify_all();
    return futuro.get();
  }
  // The client stops right after it has taken its next tick message; returns when it has.
  Reloj::time_point Parar() {
    std::unique_lock<std::mutex> l(m_lock);
    m_pararAlSiguiente = true;
    m_cv.wait(l, [&] { return !m_bombear; });
    return m_parado;
  }
  void Seguir() {
    {
      std::lock_guard<std::mutex> l(m_lock);
      m_bombear = true;
    }
    m_cv.notify_all();
  }
  // Waits up to ms for `hasta` over the messages taken so far.
  bool Esperar(DWORD ms, const std::function<bool(const std::vector<Mensaje>&)>& hasta) {
    std::unique_lock<std::mutex> l(m_lock);
    return m_cv.wait_for(l, std::chrono::milliseconds(ms), [&] { return hasta(m_mensajes); });
  }
  std::vector<Mensaje> Mensajes() {
    std::lock_guard<std::mutex> l(m_lock);
    return m_mensajes;
  }
  std::string error;

private:
  void Recibir(const rt::MensajeServidor& m) {
    {
      std::lock_guard<std::mutex> l(m_lock);
      m_mensajes.push_back(Mensaje{m.codigo, std::string(m.texto.View()), m.a});
      if (m.codigo == rt::kTick && m_pararAlSiguiente) {
        m_pararAlSiguiente = false;
        m_bombear = false;
        m_parado = Reloj::now();
      }
    }
    m_cv.notify_all();
  }
  void Bucle(CClienteLivaro& c) {
    for (;;) {
      std::vector<std::function<void(CClienteLivaro&)>> tareas;
      bool bombear;
      {
        std::unique_lock<std::mutex> l(m_lock);
        if (!m_bombear) m_cv.wait(l, [&] { return m_fin || m_bombear || !m_tareas.empty(); });
        if (m_fin) return;
        tareas.swap(m_tareas);
        bombear = m_bombear;
      }
      for (auto& t : tareas) t(c);
      if (bombear) c.Esperar(10, [&] {
          std::lock_guard<std::mutex> l(m_lock);
          return !m_bombear || m_fin || !m_tareas.empty();
        });
    }
  }

  std::mutex m_lock;
  std::condition_variable m_cv;
  std::vector<Mensaje> m_mensajes;
  std::vector<std::function<void(CClienteLivaro&)>> m_tareas;
  bool m_bombear = true;
  bool m_pararAlSiguiente = false;
  bool m_fin = false;
  Reloj::time_point m_parado;
  WorkerThread m_hilo;
};

int Cuenta(const std::vector<ClienteEnHilo::Mensaje>& ms, UINT codigo) {
  return int(std::count_if(ms.begin(), ms.end(), [&](const auto& m) { return m.codigo == codigo; }));
}

// Every 2000 is followed, after the 2000s of its batch, by a 2015 with the count of 2000s so far:
// no tick message went missing. Returns the number of batches.
int LotesCompletos(const std::vector<ClienteEnHilo::Mensaje>& ms) {
  int ticks = 0, lotes = 0;
  bool abierto = false;
  for (const auto& m : ms) {
    if (m.codigo == rt::kTick) {
      ++ticks;
      abierto = true;
    } else if (m.codigo == rt::kNuevosTicks) {
      EXPECT_TRUE(abierto) << "2015 sin 2000 delante";
      EXPECT_EQ(m.valor, ticks);
      abierto = false;
      ++lotes;
    }
  }
  return lotes;
}

class EnvioServidorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    prueba::CopiarInstrumentos(dir.path());
  }
  // The clients' bus counts a thread hung after a second, and the server waits at most 300 ms for
  // one answer, so a stopped client shows soon.
  std::unique_ptr<ServidorEnHilo> Arrancar(DWORD limiteMs) {
    Ajustes a = AjustesPrueba();
    a.modoDemo = true;
    auto s = std::make_unique<ServidorEnHilo>(dir.path(), a, scratch, nullptr, registro.Funcion(), false,
                                              [limiteMs](CServidorLivaro::Opciones& o) {
                                                o.timeoutEnvioMs = 300;
                                                o.hungClienteMs = kHungMs;
                                                o.limiteSinTomarMs = limiteMs;
                                              });
    EXPECT_EQ(s->error, "");
    return s;
  }
  static constexpr DWORD kHungMs = 1000;
  orv::test::ScratchFolder dir;
  ipc::ScratchBus scratch{{}, kHungMs};
  Registro registro;
};

// The tick lines of a message, by code and field.
std::map<std::string, int> LineasPorClave(const std::string& texto) {
  std::map<std::string, int> n;
  for (const auto& t : rt::LeerTicks(texto)) ++n[std::string(t.codigo.View()) + "/" + std::to_string(t.campo)];
  return n;
}
int Veces(const std::map<std::string, int>& n, const std::string& clave) {
  auto it = n.find(clave);
  return it == n.end() ? 0 : it->second;
}

TEST_F(EnvioServidorTest, AStoppedClientHoldsUpNoOtherAndGetsItsBacklogWhenItGoesOn) {
  auto servidor = Arrancar(60000);
  ClienteEnHilo vivo(scratch, "vivo"), parado(scratch, "parado");
  ASSERT_EQ(vivo.error, "");
  ASSERT_EQ(parado.error, "");
  ASSERT_TRUE(vivo.En([](CClienteLivaro& c) { return c.Registrar({"010001SAN", "010001BBVA"}); }));
  ASSERT_TRUE(parado.En([](CClienteLivaro& c) { return c.Registrar({"010001SAN", "010001ITX"}); }));
  auto lotes = [](int n) { return [n](const auto& ms) { return Cuenta(ms, rt::kNuevosTicks) >= n; }; };
  ASSERT_TRUE(parado.Esperar(20000, lotes(3)));
  ASSERT_TRUE(vivo.Esperar(20000, lotes(3)));

  parado.Parar();
  // A hundred steps at fifty a second: the live client has them all while the other is still a
  // client the server keeps (so the server never waited for it, which would take 300 ms a send).
  const int antes = Cuenta(vivo.Mensajes(), rt::kNuevosTicks);
  ASSERT_TRUE(vivo.Esperar(60000, lotes(antes + 100)));
  EXPECT_EQ((*servidor)->GetEstadisticas().clientes, 2u);
  EXPECT_EQ((*servidor)->GetEstadisticas().clientesPerdidos, 0u);
  // Every step whole: one 2000 per step, each with both symbols' last price once, no count lost.
  const auto mv = vivo.Mensajes();
  LotesCompletos(mv);
  for (const auto& m : mv) {
    if (m.codigo != rt::kTick) continue;
    const auto n = LineasPorClave(m.texto);
    EXPECT_EQ(Veces(n, "010001SAN/1"), 1);
    EXPECT_EQ(Veces(n, "010001BBVA/1"), 1);
  }

  // The stopped client goes on: it gets what waited for it, each step once and in order, with no
  // tick count missing, and then keeps up.
  const int tomados = Cuenta(parado.Mensajes(), rt::kNuevosTicks);
  parado.Seguir();
  ASSERT_TRUE(parado.Esperar(60000, lotes(tomados + 150)));
  const auto mp = parado.Mensajes();
  LotesCompletos(mp);
  for (const auto& m : mp) {
    if (m.codigo != rt::kTick) continue;
    const auto n = LineasPorClave(m.texto);
    EXPECT_LE(Veces(n, "010001SAN/1"), 1);
    EXPECT_LE(Veces(n, "010001ITX/1"), 1);
  }
  const auto n = LineasPorClave(mp.back().codigo == rt::kTick ? mp.back().texto : mp[mp.size() - 2].texto);
  EXPECT_EQ(Veces(n, "010001SAN/1"), 1);
  EXPECT_EQ(Veces(n, "010001ITX/1"), 1);
  EXPECT_EQ((*servidor)->GetEstadisticas().clientesPerdidos, 0u);
}

TEST_F(EnvioServidorTest, AClientThatTakesNothingIsDroppedAfterTheLimitAndTheOtherGoesOn) {
  constexpr DWORD kLimiteMs = 1500;
  auto servidor = Arrancar(kLimiteMs);
  ClienteEnHilo vivo(scratch, "vivo"), parado(scratch, "parado");
  ASSERT_EQ(vivo.error, "");
  ASSERT_EQ(parado.error, "");
  ASSERT_TRUE(vivo.En([](CClienteLivaro& c) { return c.Registrar({"010001SAN"}); }));
  ASSERT_TRUE(parado.En([](CClienteLivaro& c) { return c.Registrar({"010001SAN"}); }));
  auto lotes = [](int n) { return [n](const auto& ms) { return Cuenta(ms, rt::kNuevosTicks) >= n; }; };
  ASSERT_TRUE(parado.Esperar(20000, lotes(3)));

  // It stops right after taking a message, so the server has had nothing taken since then.
  const Reloj::time_point parada = parado.Parar();
  while ((*servidor)->GetEstadisticas().clientesPerdidos == 0 && Reloj::now() - parada < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto tras = Reloj::now() - parada;
  ASSERT_EQ((*servidor)->GetEstadisticas().clientesPerdidos, 1u);
  EXPECT_GE(tras, std::chrono::milliseconds(kLimiteMs));
  EXPECT_EQ(registro.Con("(parado) fuera: no toma mensajes"), 1);
  EXPECT_EQ((*servidor)->GetEstadisticas().clientes, 1u);
  const int antes = Cuenta(vivo.Mensajes(), rt::kNuevosTicks);
  EXPECT_TRUE(vivo.Esperar(20000, lotes(antes + 10)));
  EXPECT_EQ(registro.Con("(vivo) fuera"), 0);
  LotesCompletos(vivo.Mensajes());

  // Taking messages again does not bring it back: its ticks stopped with it.
  parado.Seguir();
  const auto mp = parado.Mensajes();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LE(Cuenta(parado.Mensajes(), rt::kTick), Cuenta(mp, rt::kTick) + 2);
}

std::string ItemNoticia(int id, const std::string& titular) {
  return "Agencia: 030311KOV.NEWS\nId: " + std::to_string(id) +
         "\nFecha: 11/12/2026\nHora: 09:00\nTipo: ECO\nIdioma: ES\nTitular: " + titular + "\n\nHistoria.\n";
}

TEST_F(EnvioServidorTest, ANewsAnswerBehindAMergedBacklogArrivesWholeEndLineLast) {
  dir.Write("Livaro/Noticias/k1.txt", ItemNoticia(11, "Primera"));
  dir.Write("Livaro/Noticias/k2.txt", ItemNoticia(12, "Segunda"));
  auto servidor = Arrancar(60000);
  ClienteEnHilo cliente(scratch, "atrasado");
  ASSERT_EQ(cliente.error, "");
  // Every symbol of the database: over five hundred lines a step, so a stall of a second or two
  // passes the merging limit.
  std::vector<std::string> codigos;
  for (const auto& s : (*servidor)->Simbolos()) codigos.push_back(s.codigo);
  ASSERT_GE(codigos.size(), 30u);
  ASSERT_TRUE(cliente.En([&](CClienteLivaro& c) { return c.Registrar(codigos); }));
  auto lotes = [](int n) { return [n](const auto& ms) { return Cuenta(ms, rt::kNuevosTicks) >= n; }; };
  ASSERT_TRUE(cliente.Esperar(20000, lotes(2)));

  cliente.Parar();
  const std::uint64_t paso = (*servidor)->GetEstadisticas().pasos;
  const std::size_t porPaso = codigos.size() * 14;
  auto pasos = [&](std::uint64_t n) {
    const auto fin = Reloj::now() + std::chrono::seconds(60);
    while ((*servidor)->GetEstadisticas().pasos < n && Reloj::now() < fin)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  pasos(paso + 2 * kMaxLineasEnCola / porPaso + 2);
  // The query goes from the stopped client; its answer is queued behind the backlog.
  const std::string consulta = "030311KOV.NEWS\x02*\x02*\x02*\x02*\x02";
  EXPECT_EQ(cliente.En([&](CClienteLivaro& c) { return c.Enviar(rt::kTextoEvento, rt::CodificarTexto(CString(consulta.c_str()))); }), 0);
  const std::uint64_t pasoConsulta = (*servidor)->GetEstadisticas().pasos;
  pasos(pasoConsulta + 2 * kMaxLineasEnCola / porPaso + 2);
  // Merged more than once by now, but the backlog has not ended: no line yet.
  EXPECT_EQ(registro.Con("fusionadas"), 0);
  cliente.Seguir();

  auto conFin = [](const auto& ms) {
    return std::any_of(ms.begin(), ms.end(), [](const auto& m) { return m.texto.find("XXX-END-XXX") != std::string::npos; });
  };
  ASSERT_TRUE(cliente.Esperar(60000, conFin));
  ASSERT_TRUE(cliente.Esperar(60000, lotes(Cuenta(cliente.Mensajes(), rt::kNuevosTicks) + 5)));
  const auto ms = cliente.Mensajes();
  LotesCompletos(ms);
  // The answer is one batch of its own: its lines only, oldest item first, the end line last,
  // then the 2015.
  std::size_t i = 0;
  while (i < ms.size() && ms[i].texto.find("030311KOV.NEWS") == std::string::npos) ++i;
  ASSERT_LT(i + 1, ms.size());
  EXPECT_EQ(ms[i].codigo, rt::kTick);
  const auto lineas = rt::LeerTicks(ms[i].texto);
  ASSERT_EQ(lineas.size(), 3u);
  for (const auto& l : lineas) {
    EXPECT_EQ(l.codigo, "030311KOV.NEWS");
    EXPECT_EQ(l.campo, 1);
  }
  EXPECT_NE(std::string(lineas[0].texto.View()).find("Primera"), std::string::npos);
  EXPECT_NE(std::string(lineas[1].texto.View()).find("Segunda"), std::string::npos);
  EXPECT_EQ(lineas[2].texto, "XXX-END-XXX");
  EXPECT_EQ(ms[i + 1].codigo, rt::kNuevosTicks);
  ASSERT_GT(i, 0u);
  EXPECT_EQ(ms[i - 1].codigo, rt::kNuevosTicks);
  for (std::size_t k = i + 1; k < ms.size(); ++k) EXPECT_EQ(ms[k].texto.find("030311KOV.NEWS"), std::string::npos);

  // The backlog was merged, and one log line said how many lines.
  ASSERT_TRUE(cliente.Esperar(20000, [&](const auto&) { return registro.Con("líneas de tick fusionadas") > 0; }));
  {
    std::lock_guard<std::mutex> l(registro.lock);
    const auto it = std::find_if(registro.lineas.begin(), registro.lineas.end(),
                                 [](const std::string& t) { return t.find("fusionadas") != std::string::npos; });
    ASSERT_NE(it, registro.lineas.end());
    // "cliente N: M líneas de tick fusionadas ...", M at least a step's worth.
    const auto dos = it->find(": ");
    EXPECT_GE(std::stoul(it->substr(dos + 2)), porPaso) << *it;
  }
  // Each step message still holds a symbol's field at most once.
  for (const auto& m : ms) {
    if (m.codigo != rt::kTick || m.texto.find("030311KOV.NEWS") != std::string::npos) continue;
    for (const auto& [clave, n] : LineasPorClave(m.texto)) ASSERT_EQ(n, 1) << clave;
  }
}

}  // namespace
}  // namespace orv::livaro

namespace orv::livaro {
namespace {

TEST_F(EnvioServidorTest, AnAddBeyondTheClientLimitIsRefusedAndLogged) {
  // Every client costs a sender thread: the server serves a bounded number.
  auto servidor = Arrancar(60000);
  auto bus = scratch.OpenPeer();
  const UINT add = ::RegisterWindowMessage(rt::kNombreAdd);
  std::vector<std::unique_ptr<ipc::Endpoint>> clientes;
  for (std::size_t i = 0; i <= CServidorLivaro::kMaxClientes; ++i) {
    clientes.push_back(bus->CreateEndpoint("LivaroCliente", "", [](const ipc::Incoming&) -> LRESULT { return 0; }));
    ASSERT_TRUE(clientes.back());
    const auto r = bus->Send(clientes.back()->Id(), (*servidor)->Id(), add, WPARAM(clientes.back()->Id().value), 0, 15000);
    ASSERT_TRUE(r.ok());
    if (i < CServidorLivaro::kMaxClientes)
      ASSERT_NE(r.result, 0) << i;
    else
      EXPECT_EQ(r.result, 0);
  }
  EXPECT_EQ((*servidor)->GetEstadisticas().clientes, CServidorLivaro::kMaxClientes);
  EXPECT_EQ(registro.Con("rechazado: ya hay 256 clientes"), 1);
  // A client already there may add itself again.
  const auto r = bus->Send(clientes[0]->Id(), (*servidor)->Id(), add, WPARAM(clientes[0]->Id().value), 0, 15000);
  EXPECT_TRUE(r.ok() && r.result != 0);
}

}  // namespace
}  // namespace orv::livaro
