// The scene of the client tests: a scratch bus, a fake main frame that owns the client's
// endpoint on the test thread, and an in-process data server on a thread (and a bus object) of its
// own, as another program would be.
#pragma once

#include "base/regmsg.h"
#include "base/thread.h"
#include "charts/clientert.h"
#include "ipc/scratchbus.h"
#include "markets/mercados.h"
#include "realtimefeed/protocolo.h"
#include "symbols/simbolos.h"
#include "testsupport/scratch_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv::test {

namespace rt = orv::rt;
using orv::ipc::EndpointId;

// Pumps the calling thread's queue (delivering bus messages) until pred holds; bounded.
inline bool PumpUntil(const std::function<bool()>& pred, int limitMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  auto queue = orv::CurrentThreadQueue();
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG m;
    if (queue->Get(m, nullptr, 0, 0, 10)) orv::ipc::HandleThreadMessage(m);
  }
  return true;
}

// Waits (without pumping) until pred holds; bounded.
inline bool WaitUntil(const std::function<bool()>& pred, int limitMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The name of this test program's executable (what the server check sees for the fake server).
inline CString NombreEsteEjecutable() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string ruta(buf, n > 0 ? std::size_t(n) : 0);
  return CString(ruta.substr(ruta.find_last_of('/') + 1));
}

// What the fake server saw, in order.
struct Recibido {
  UINT message = 0;
  WPARAM wParam = 0;
  std::uint64_t sender = 0;
  rt::MensajeCliente copia;  // for WM_COPYDATA
  std::size_t bytes = 0;
};

// How the fake server answers.
struct FakeServidorConfig {
  LRESULT respuestaVerify = rt::kRespuestaVerify;
  LRESULT respuestaAdd = 0x1122334455667788;  // the challenge; 0 refuses
  CString usuario = "Pepe";
  CString password = "secreto";
  int estadoSiAcepta = rt::kConexionAceptada;
  LRESULT respuestaConectado = 1;
  LRESULT respuestaPublicidad = 1;
  LRESULT numeroBusqueda = 77;
};

// A data server on a thread of its own.
class FakeServidor {
public:
  using Config = FakeServidorConfig;


  FakeServidor(std::shared_ptr<orv::ipc::Bus> bus, Config config = {}) : m_config(std::move(config)) {
    rt::ClaveLogin(m_config.usuario, m_config.password, m_clave);
    auto listo = std::make_shared<std::promise<EndpointId>>();
    auto futuro = listo->get_future();
    m_hilo.Start([this, bus, listo](orv::WorkerThread&) -> DWORD {
      m_bus = bus;
      auto ep = bus->CreateEndpoint("Servidor", "Livaro", [this](const orv::ipc::Incoming& in) { return Manejar(in); });
      listo->set_value(ep ? ep->Id() : EndpointId{});
      MSG m;
      while (::GetMessage(&m, nullptr, 0, 0) > 0) {
        if (orv::ipc::HandleThreadMessage(m)) continue;
        if (m.message == kTarea) EjecutarTareas();
      }
      return 0;
    });
    id = futuro.get();
  }
  ~FakeServidor() {
    m_hilo.RequestStop();
    m_hilo.Join(30000);
  }

  // Runs fn on the server's thread (where it may send to the client); returns when it ran.
  // The caller's thread keeps pumping meanwhile, so the client can answer.
  void Ejecutar(std::function<void(FakeServidor&)> fn) {
    auto hecho = std::make_shared<std::atomic<bool>>(false);
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_tareas.push_back([fn, hecho](FakeServidor& s) {
        fn(s);
        *hecho = true;
      });
    }
    m_hilo.Post(kTarea);
    EXPECT_TRUE(PumpUntil([&] { return hecho->load(); }));
  }
  // Sends copy-data to the client (only from Ejecutar).
  LRESULT Enviar(UINT codigo, const rt::Bytes& datos) {
    return m_bus->SendCopyData(id, m_cliente, codigo, datos, 10000).result;
  }
  bool PostAlCliente(UINT message) { return m_bus->Post(id, m_cliente, message, 0, 0); }
  // Runs Enviar on the server's thread.
  void EnviarAlCliente(UINT codigo, const rt::Bytes& datos) {
    Ejecutar([=](FakeServidor& s) { s.Enviar(codigo, datos); });
  }

  std::vector<Recibido> Recibidos() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_recibidos;
  }
  std::vector<Recibido> RecibidosDe(UINT message, UINT codigo = 0) {
    std::vector<Recibido> out;
    for (auto& r : Recibidos())
      if (r.message == message && (codigo == 0 || r.copia.codigo == codigo)) out.push_back(r);
    return out;
  }
  bool LoginValido() const { return m_loginValido; }

  EndpointId id;

private:
  static constexpr UINT kTarea = WM_APP + 7;

  LRESULT Manejar(const orv::ipc::Incoming& in) {
    Recibido r{in.message, in.wParam, in.sender.value, {}, in.data.size()};
    if (in.message == WM_COPYDATA) r.copia = rt::DecodificarDelCliente(UINT(in.code), in.data);
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_recibidos.push_back(r);
    }
    if (in.message == RegisterWindowMessage(rt::kNombreVerify)) return m_config.respuestaVerify;
    if (in.message == RegisterWindowMessage(rt::kNombreAdd)) {
      m_cliente = EndpointId{std::uint64_t(in.wParam)};
      return m_config.respuestaAdd;
    }
    if (in.message != WM_COPYDATA) return 0;
    switch (in.code) {
      case rt::kConectado: return m_config.respuestaConectado;
      case rt::kPublicidad: return m_config.respuestaPublicidad;
      case rt::kBuscarSimbolos: return m_config.numeroBusqueda;
      case rt::kLogin: {
        const auto& l = r.copia.login;
        const rt::Prueba esperada = rt::PruebaLogin(m_clave, std::uint64_t(m_config.respuestaAdd), l.nonce, l.usuario);
        m_loginValido = r.copia.ok() && l.metodo == rt::kMetodoLoginPrueba && l.usuario == m_config.usuario &&
                        rt::PruebasIguales(esperada, l.prueba);
        // Answered from inside the handler, while the client waits in its send.
        Enviar(rt::kEstado, rt::CodificarEstado(BYTE(m_loginValido ? m_config.estadoSiAcepta : rt::kUsuarioNoRegistrado)));
        return 0;
      }
      default: return 0;
    }
  }

  void EjecutarTareas() {
    std::deque<std::function<void(FakeServidor&)>> tareas;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      tareas.swap(m_tareas);
    }
    for (auto& t : tareas) t(*this);
  }

  Config m_config;
  rt::Clave m_clave{};
  std::shared_ptr<orv::ipc::Bus> m_bus;
  EndpointId m_cliente;
  std::atomic<bool> m_loginValido{false};
  std::mutex m_lock;
  std::vector<Recibido> m_recibidos;
  std::deque<std::function<void(FakeServidor&)>> m_tareas;
  orv::WorkerThread m_hilo;
};

// The main frame as the client needs it.
class FakeMarco : public CClienteRT::Anfitrion {
public:
  struct Post {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  explicit FakeMarco(std::shared_ptr<orv::ipc::Bus> bus) {
    endpoint = bus->CreateEndpoint("Orvantis", "Principal", [this](const orv::ipc::Incoming& in) -> LRESULT {
      if (!cliente) return 0;
      if (in.message == WM_COPYDATA) return cliente->OnCopyData(in.sender, in.CopyData());
      if (in.message == rt::kMsgServidor421) cliente->EnviarAck();
      if (in.message == rt::kMsgServidor422) cliente->EnviarAck2();
      return 0;
    });
    mercados = std::make_shared<CAdmMercados>();
  }

  EndpointId GetEndpointPrincipal() override { return endpoint->Id(); }
  void PostarAPrincipal(UINT message, WPARAM wParam, LPARAM lParam) override { posts.push_back({message, wParam, lParam}); }
  bool DialogoConexion(CString& usuario, CString& password, bool bPreguntar) override {
    ++dialogos;
    if (bPreguntar) ++preguntados;
    usuario = this->usuario;
    password = this->password;
    return aceptarDialogo;
  }
  bool EjecutarServidor(const CString& programa, const CString& carpeta) override {
    ejecutados.push_back(programa);
    carpetaEjecucion = carpeta;
    return alEjecutar ? alEjecutar() : false;
  }
  void MinimizarServidor(EndpointId servidor) override { minimizado = servidor; }
  void MostrarError(const CString& texto) override { errores.push_back(texto); }
  void EventoVisorTR(const CString& codigo, int valor) override { eventos.push_back("visor " + codigo.Str() + " " + std::to_string(valor)); }
  void EventoPosiciones(const CString& codigo) override { eventos.push_back("posiciones " + codigo.Str()); }
  void EventoTickerH(long* lista) override { eventos.push_back("ticker " + std::to_string(*lista)); listaTicker = lista; }
  long* listaTicker = nullptr;
  CClienteRT::Alertas* GetAlertas() override { return alertas; }
  void EntregarNoticia(const CString& texto) override { noticias.push_back(texto.Str()); }
  std::shared_ptr<CAdmMercados> GetMercados() override { return mercados; }
  void SustituirTablas(std::shared_ptr<CAdmMercados> m, std::shared_ptr<CAdmSimbolos> s) override {
    ++sustituciones;
    mercados = std::move(m);
    simbolos = std::move(s);
  }
  CString GetDirectorio() override { return directorio; }
  void AvisarPaginas(const CString& error) override { avisos.push_back("páginas: " + error.Str()); }
  void AvisarEnlace(bool bPerdida, const CString& texto) override {
    avisos.push_back(std::string(bPerdida ? "perdida: " : "recuperada: ") + texto.Str());
  }

  // The main frame's handler of 0x658 for every notification posted so far.
  void AtenderNotificaciones() {
    auto pendientes = std::move(posts);
    posts.clear();
    for (const auto& p : pendientes) {
      if (p.message == rt::kMsgNotificacionRT) cliente->OnNotificacion(p.wParam, p.lParam);
      else posts.push_back(p);
    }
  }
  std::vector<WPARAM> Notificaciones() const {
    std::vector<WPARAM> out;
    for (const auto& p : posts)
      if (p.message == rt::kMsgNotificacionRT) out.push_back(p.wParam);
    return out;
  }

  std::unique_ptr<orv::ipc::Endpoint> endpoint;
  CClienteRT* cliente = nullptr;
  CString usuario = "Pepe", password = "secreto";
  bool aceptarDialogo = true;
  int dialogos = 0;
  int preguntados = 0;  // dialogs shown whatever the profile says
  std::function<bool()> alEjecutar;
  std::vector<CString> ejecutados;
  CString carpetaEjecucion;
  EndpointId minimizado;
  std::vector<CString> errores;
  std::vector<std::string> eventos;
  std::vector<std::string> noticias;
  std::vector<Post> posts;
  CClienteRT::Alertas* alertas = nullptr;
  std::shared_ptr<CAdmMercados> mercados;
  std::shared_ptr<CAdmSimbolos> simbolos;
  int sustituciones = 0;
  CString directorio = "/nonexistent/";
  std::vector<std::string> avisos;
};

// A linked object that writes down what reaches it.
class Observador : public CObjectYrb {
public:
  std::vector<std::string> ticks, encontrados, errores, huecos, db;
  std::vector<std::pair<long, long>> totales;
  void OnTicks(CArrayTick& t) override {
    for (const auto& k : t) ticks.push_back(k.Simbolo.Str() + "/" + std::to_string(k.Campo) + "/" + k.Texto.Str());
  }
  void OnSimboloEncontradoAck(long b, const char* c, const char* n, const char* l, int v) override {
    encontrados.push_back(std::to_string(b) + " " + c + " " + n + " " + l + " " + std::to_string(v));
  }
  void SetTotalSimbolosEncontrados(long b, long t) override { totales.emplace_back(b, t); }
  void OnError(int c, long b, const char* d) override { errores.push_back(std::to_string(c) + " " + std::to_string(b) + " " + d); }
  void OnHuecoRelleno(const char* t, int v) override { huecos.push_back(std::string(t) + " " + std::to_string(v)); }
  void OnDbDisponible(const char* t, int v) override { db.push_back(std::string(t) + " " + std::to_string(v)); }
};

// A scratch bus, the main frame and the client; the server is added by each test.
class ClienteRTTest : public ::testing::Test {
protected:
  ClienteRTTest() : scratch({}, 300), marco(scratch.bus), cliente(marco, scratch.bus) {
    marco.cliente = &cliente;
    cliente.SetProgramaServidor(NombreEsteEjecutable());
  }
  ~ClienteRTTest() override { marco.cliente = nullptr; }

  // A server on its own "program" (a second bus object on the same folder).
  std::unique_ptr<FakeServidor> NuevoServidor(FakeServidor::Config config = {}) {
    return std::make_unique<FakeServidor>(scratch.OpenPeer(), std::move(config));
  }
  // Connects to a server that is already running (which accepts the login unless told not to).
  void ConectarA(FakeServidor& s, bool bAceptado = true) {
    cliente.Conectar();
    ASSERT_EQ(cliente.IsConectado() != FALSE, bAceptado);
    ASSERT_EQ(cliente.GetServidor(), s.id);
  }

  orv::ipc::ScratchBus scratch;
  FakeMarco marco;
  CClienteRT cliente;
};

}  // namespace orv::test
