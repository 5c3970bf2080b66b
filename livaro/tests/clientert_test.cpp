// The workstation's client CClienteRT against the server, over the bus: connect (with the server
// check and the login proof), register, ticks reach the client's objects, search, unregister,
// disconnect.
#include "entorno.h"

#include "charts/clientert.h"
#include "charts/tests/marco_cliente.h"
#include "markets/mercados.h"
#include "symbols/simbolos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>

namespace orv::livaro {
namespace {

using Marco = test::MarcoCliente;

class Cliente : public CClienteRT {
public:
  using CClienteRT::CClienteRT;
  void OnTicks(CArrayTick& t) override {
    for (const auto& k : t) ticks.push_back(std::string(k.Simbolo.View()) + "/" + std::to_string(k.Campo));
    CClienteRT::OnTicks(t);
  }
  void OnSimboloEncontradoAck(long b, const char* c, const char*, const char*, int) override {
    encontrados.emplace_back(b, c);
  }
  std::vector<std::string> ticks;
  std::vector<std::pair<long, std::string>> encontrados;
};

bool Bombear(DWORD ms, const std::function<bool()>& hasta) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < fin) {
    ipc::DispatchPending();
    if (hasta()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return hasta();
}

TEST(ClienteRT, ConnectsRegistersReceivesSearchesAndDisconnects) {
  test::ScratchFolder dir;
  prueba::CopiarInstrumentos(dir.path());
  ipc::ScratchBus scratch;
  Ajustes a = prueba::AjustesPrueba();
  a.modoDemo = true;
  prueba::ServidorEnHilo servidor(dir.path(), a, scratch);
  ASSERT_EQ(servidor.error, "");

  auto bus = scratch.OpenPeer();
  Marco marco(bus, dir.path());
  Cliente cliente(marco, bus);
  marco.cliente = &cliente;
  cliente.SetProgramaServidor(ProgramaDeProceso(::getpid()).c_str());  // the server runs in this test

  cliente.Conectar();
  ASSERT_TRUE(cliente.IsConectado()) << (marco.errores.empty() ? "" : marco.errores.back());
  EXPECT_EQ(cliente.GetServidor(), servidor->Id());
  ASSERT_TRUE(Bombear(3000, [&] { return !marco.estados.empty(); }));
  EXPECT_EQ(marco.estados.back(), rt::kConexionAceptada);
  EXPECT_EQ(cliente.GetConectado(), 1);

  // Registration through the real-time bookkeeping: ticks come back to the client's objects.
  cliente.RegistrarSimbolo(st_registrar_simbolo(CString("010001SAN")), 0);
  cliente.RegistrarSimbolo(st_registrar_simbolo(CString("010001TEF")), 0);
  ASSERT_TRUE(Bombear(5000, [&] { return cliente.ticks.size() >= 40; }));
  std::set<std::string> codigos;
  for (const auto& t : cliente.ticks) codigos.insert(t.substr(0, t.find('/')));
  EXPECT_EQ(codigos, (std::set<std::string>{"010001SAN", "010001TEF"}));

  // A search answered through the found-symbol queue.
  const long numero = cliente.BuscarSimbolos(0, 1, "*", "01", "", "telef", 0);
  ASSERT_GT(numero, 0);
  ASSERT_TRUE(Bombear(3000, [&] { return !cliente.encontrados.empty(); }));
  EXPECT_EQ(cliente.encontrados[0], (std::pair<long, std::string>{numero, "010001TEF"}));

  // The last unregistration stops the ticks.
  cliente.DesRegistrarSimbolo(st_registrar_simbolo(CString("010001SAN")));
  cliente.DesRegistrarSimbolo(st_registrar_simbolo(CString("010001TEF")));
  Bombear(200, [] { return false; });
  const std::size_t antes = cliente.ticks.size();
  Bombear(300, [] { return false; });
  EXPECT_EQ(cliente.ticks.size(), antes);

  cliente.Desconectar();
  EXPECT_TRUE(Bombear(3000, [&] { return servidor->GetEstadisticas().clientes == 0; }));
  marco.cliente = nullptr;
}

// A link object as a news window has one: below the client, it registers an agency, queries it
// with event 6 and gets the agency's news as ticks of field 1; a new item reaches the frame as a
// 2005 text.
class EnlaceNoticias : public CObjectYrb {
public:
  void OnTicks(CArrayTick& t) override {
    for (const auto& k : t) ticks.push_back(k);
  }
  std::vector<tagTICK> ticks;
};

TEST(ClienteRT, ALinkedObjectQueriesAnAgencyAndGetsItsNewsAsTicks) {
  test::ScratchFolder dir;
  prueba::CopiarInstrumentos(dir.path());
  const std::string kKov = "030311KOV.NEWS";
  const auto item = [&](int id, const char* hora, const char* tipo, const char* titular) {
    return "Agencia: " + kKov + "\nId: " + std::to_string(id) + "\nFecha: 11/12/2026\nHora: " + hora + "\nTipo: " + tipo +
           "\nRegion: Almería\nIdioma: ES\nPrioridad: N\nTitular: " + titular + "\n";
  };
  dir.Write("Livaro/Noticias/1.txt", item(1, "09:00", "ECO", "Campaña récord en Almería"));
  dir.Write("Livaro/Noticias/2.txt", item(2, "08:00", "GEN", "Otra"));
  ipc::ScratchBus scratch;
  Ajustes a = prueba::AjustesPrueba();
  a.modoDemo = true;
  prueba::ServidorEnHilo servidor(dir.path(), a, scratch);
  ASSERT_EQ(servidor.error, "");

  auto bus = scratch.OpenPeer();
  Marco marco(bus, dir.path());
  Cliente cliente(marco, bus);
  marco.cliente = &cliente;
  cliente.SetProgramaServidor(ProgramaDeProceso(::getpid()).c_str());
  cliente.Conectar();
  ASSERT_TRUE(cliente.IsConectado());
  EnlaceNoticias enlace;
  ASSERT_TRUE(cliente.AddLink(&enlace, 0));
  EXPECT_EQ(enlace.GetConectado(), 1);
  enlace.RegistrarSimbolo(st_registrar_simbolo(CString(kKov.c_str())), 1);
  const std::string consulta = kKov + "\x02*\x02" "ES\x02*\x02*\x02";
  enlace.SubirEvento(6, 0, const_cast<char*>(consulta.c_str()));
  ASSERT_TRUE(Bombear(5000, [&] { return !enlace.ticks.empty() && enlace.ticks.back().Texto == "XXX-END-XXX"; }));
  ASSERT_EQ(enlace.ticks.size(), 3u);
  for (const auto& t : enlace.ticks) {
    EXPECT_EQ(t.Simbolo, kKov.c_str());
    EXPECT_EQ(t.Campo, 1);
  }
  // Oldest first; the texts come back as they were written (Windows-1252 on the wire).
  EXPECT_EQ(enlace.ticks[0].Texto, "2\x02" "11/12/2026\x02" "08:00\x02GEN\x02" "Almería\x02" "ES\x02\x02N\x02\x02\x02Otra");
  EXPECT_EQ(enlace.ticks[1].Texto, "1\x02" "11/12/2026\x02" "09:00\x02" "ECO\x02" "Almería\x02" "ES\x02\x02N\x02\x02\x02"
                                   "Campaña récord en Almería");

  // An item that appears reaches the frame as one 2005 text: "code TAB record".
  dir.Write("Livaro/Noticias/3.txt", item(3, "10:00", "DEP", "Nueva"));
  servidor->EscanearNoticiasYa();
  ASSERT_TRUE(Bombear(5000, [&] { return !marco.noticias.empty(); }));
  EXPECT_EQ(marco.noticias, std::vector<std::string>{kKov + "\t3\x02" "11/12/2026\x02" "10:00\x02" "DEP\x02" "Almería\x02" "ES\x02\x02N\x02\x02\x02Nueva"});
  cliente.DelLink(&enlace, 0);
  cliente.Desconectar();
  marco.cliente = nullptr;
}

}  // namespace
}  // namespace orv::livaro
