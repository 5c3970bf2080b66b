// The workstation's client CClienteRT against the server, over the bus: connect (with the server
// check and the login proof), register, ticks reach the client's objects, search, unregister,
// disconnect.
#include "entorno.h"

#include "charts/clientert.h"
#include "markets/mercados.h"
#include "symbols/simbolos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>

namespace orv::livaro {
namespace {

// The main frame as far as the client needs it: its endpoint hands the server's copy-data to the
// client and the client's notifications are handled when the test pumps.
class Marco : public CClienteRT::Anfitrion {
public:
  Marco(std::shared_ptr<ipc::Bus> bus, std::string dir) : m_bus(bus), m_dir(std::move(dir)) {
    endpoint = bus->CreateEndpoint("Orvantis", "Principal", [this](const ipc::Incoming& in) -> LRESULT {
      if (!cliente) return 0;
      if (in.message == WM_COPYDATA) return cliente->OnCopyData(in.sender, in.CopyData());
      if (in.message == rt::kMsgServidor421) cliente->EnviarAck();
      if (in.message == rt::kMsgServidor422) cliente->EnviarAck2();
      if (in.message == rt::kMsgNotificacionRT) cliente->OnNotificacion(in.wParam, in.lParam);
      if (in.message == rt::kMsgEstadoConexion) estados.push_back(int(in.wParam));
      return 0;
    });
  }
  ipc::EndpointId GetEndpointPrincipal() override { return endpoint->Id(); }
  void PostarAPrincipal(UINT m, WPARAM w, LPARAM l) override { m_bus->Post(endpoint->Id(), endpoint->Id(), m, w, l); }
  bool DialogoConexion(CString& usuario, CString& password) override {
    usuario = "demo";
    password = "";
    return true;
  }
  bool EjecutarServidor(const CString&, const CString&) override { return false; }
  void MinimizarServidor(ipc::EndpointId) override {}
  void MostrarError(const CString& texto) override { errores.push_back(std::string(texto.View())); }
  void EventoVisorTR(const CString&, int) override {}
  void EventoPosiciones(const CString&) override {}
  void EventoTickerH(long) override {}
  CClienteRT::Alertas* GetAlertas() override { return nullptr; }
  void EntregarNoticia(const CString& texto) override { noticias.push_back(std::string(texto.View())); }
  std::shared_ptr<CAdmMercados> GetMercados() override { return std::make_shared<CAdmMercados>(); }
  void SustituirTablas(std::shared_ptr<CAdmMercados>, std::shared_ptr<CAdmSimbolos>) override {}
  CString GetDirectorio() override { return CString(m_dir.c_str()); }

  std::unique_ptr<ipc::Endpoint> endpoint;
  CClienteRT* cliente = nullptr;
  std::vector<int> estados;
  std::vector<std::string> errores, noticias;

private:
  std::shared_ptr<ipc::Bus> m_bus;
  std::string m_dir;
};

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

}  // namespace
}  // namespace orv::livaro
