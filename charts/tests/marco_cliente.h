// The main frame as far as the workstation's client CClienteRT needs it, for the tests that run the
// client against the real server over a bus: its endpoint hands the server's messages to the client,
// the login is the demo user's, the server is never started from here, and what the client reports
// (connection states, errors, news) is kept. The alerts document is the test's own (null: none).
#pragma once

#include "charts/clientert.h"
#include "ipc/bus.h"
#include "markets/mercados.h"
#include "realtimefeed/protocolo.h"
#include "symbols/simbolos.h"
#include "ui/core/msgloop.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {

// Lets the windows and the bus deliver what waits, as the workstation's message loop does, until
// pred holds (true) or `ms` have passed (false). Waits for input in between, so that what arrives
// is handled at once.
inline bool BombearVentanasYBus(int ms, const std::function<bool()>& pred) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    PumpPendingMessages();
    ipc::DispatchPending();
    if (pred()) return true;
    const auto ahora = std::chrono::steady_clock::now();
    if (ahora >= fin) return false;
    const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(fin - ahora).count();
    WaitForInput(DWORD(std::max<long long>(1, resto)));
  }
}

class MarcoCliente : public CClienteRT::Anfitrion {
public:
  MarcoCliente(std::shared_ptr<ipc::Bus> bus, std::string dir) : m_bus(std::move(bus)), m_dir(std::move(dir)) {
    endpoint = m_bus->CreateEndpoint("Orvantis", "Principal", [this](const ipc::Incoming& in) -> LRESULT {
      if (!cliente) return 0;
      if (in.message == WM_COPYDATA) return cliente->OnCopyData(in.sender, in.CopyData());
      if (in.message == rt::kMsgServidor421) cliente->EnviarAck();
      if (in.message == rt::kMsgServidor422) cliente->EnviarAck2();
      if (in.message == rt::kMsgNotificacionRT) cliente->OnNotificacion(in.wParam, in.lParam);
      if (in.message == rt::kMsgEstadoConexion) estados.push_back(static_cast<int>(in.wParam));
      return 0;
    });
  }
  ipc::EndpointId GetEndpointPrincipal() override { return endpoint->Id(); }
  void PostarAPrincipal(UINT m, WPARAM w, LPARAM l) override { m_bus->Post(endpoint->Id(), endpoint->Id(), m, w, l); }
  bool DialogoConexion(CString& usuario, CString& password, bool) override {
    usuario = "demo";
    password = "";
    return true;
  }
  bool EjecutarServidor(const CString&, const CString&) override { return false; }
  void MinimizarServidor(ipc::EndpointId) override {}
  void MostrarError(const CString& texto) override { errores.push_back(std::string(texto.View())); }
  void EventoVisorTR(const CString&, int) override {}
  void EventoPosiciones(const CString&) override {}
  void EventoTickerH(long*) override {}
  CClienteRT::Alertas* GetAlertas() override { return documentoAlertas; }
  void EntregarNoticia(const CString& texto) override { noticias.push_back(std::string(texto.View())); }
  std::shared_ptr<CAdmMercados> GetMercados() override { return std::make_shared<CAdmMercados>(); }
  void SustituirTablas(std::shared_ptr<CAdmMercados>, std::shared_ptr<CAdmSimbolos>) override {}
  CString GetDirectorio() override { return CString(m_dir.c_str()); }

  std::unique_ptr<ipc::Endpoint> endpoint;
  CClienteRT* cliente = nullptr;
  CClienteRT::Alertas* documentoAlertas = nullptr;
  std::vector<int> estados;
  std::vector<std::string> errores, noticias;

private:
  std::shared_ptr<ipc::Bus> m_bus;
  std::string m_dir;
};

}  // namespace orv::test
