// What the targets of the data server's messages on the workstation side share: the workstation's
// client CClienteRT connected once, at set-up, to a data server on a scratch bus, and a main frame
// that keeps what the client posts to it and handles the notifications as the program's frame does.
// An input then reaches the client through OnCopyData, the entry the frame's bus endpoint calls for
// every copy-data record, as if the server had sent it; nothing of a run goes over the bus after the
// connection. The information service's messages (CMensajesServidor) hang below the client as the
// program links them, beside two objects that write down every notification that reaches them and
// have registered one code each (kCodigoPropio, kCodigoVecino).
//
// The profile and the application directory (where the error log goes, emptied before every input)
// are in the scratch folder; the frame's folder holds no instrument files, so that a reload the
// server asks for fails, is logged and keeps the tables in use. The header defines the targets'
// LLVMFuzzerInitialize, which makes the scene.
#pragma once

#include "fuzz.h"

#include "app/mensajesservidor.h"
#include "base/regmsg.h"
#include "base/thread.h"
#include "charts/clientert.h"
#include "ipc/scratchbus.h"
#include "markets/mercados.h"
#include "profile/profile.h"
#include "realtimefeed/protocolo.h"
#include "symbols/simbolos.h"
#include "ui/core/shell.h"
#include "utilkit/appdir.h"

#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace orv::fuzz {

namespace rt = orv::rt;

// The user the client logs in with.
inline constexpr const char* kUsuario = "Pepe";
inline constexpr const char* kPassword = "su-clave";  // the password the frame logs in with
// The codes the two linked objects registered.
inline constexpr const char* kCodigoPropio = "01TEF";
inline constexpr const char* kCodigoVecino = "01SAN";

// A data server on a thread of its own: it answers the client's check and registration (the
// challenge of the login) and takes whatever else comes.
class Servidor {
public:
  explicit Servidor(std::shared_ptr<ipc::Bus> bus) {
    auto listo = std::make_shared<std::promise<ipc::EndpointId>>();
    auto futuro = listo->get_future();
    m_hilo.Start([bus, listo](WorkerThread&) -> DWORD {
      auto ep = bus->CreateEndpoint("Servidor", "Livaro", [](const ipc::Incoming& in) -> LRESULT {
        if (in.message == RegisterWindowMessage(rt::kNombreVerify)) return rt::kRespuestaVerify;
        if (in.message == RegisterWindowMessage(rt::kNombreAdd)) return 0x1122334455667788;
        return 0;
      });
      listo->set_value(ep ? ep->Id() : ipc::EndpointId{});
      MSG m;
      while (::GetMessage(&m, nullptr, 0, 0) > 0) ipc::HandleThreadMessage(m);
      return 0;
    });
    id = futuro.get();
    if (!id) Fail("the data server has no endpoint on the scratch bus");
  }
  ~Servidor() {
    m_hilo.RequestStop();
    m_hilo.Join(30000);
  }

  ipc::EndpointId id;

private:
  WorkerThread m_hilo;
};

// The main frame as the client needs it.
class Marco : public CClienteRT::Anfitrion {
public:
  struct Post {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  Marco(std::shared_ptr<ipc::Bus> bus, std::string directorio) : m_directorio(std::move(directorio)) {
    endpoint = bus->CreateEndpoint("Orvantis", "Principal", [](const ipc::Incoming&) -> LRESULT { return 0; });
    if (!endpoint) Fail("the main frame has no endpoint on the scratch bus");
  }

  ipc::EndpointId GetEndpointPrincipal() override { return endpoint->Id(); }
  void PostarAPrincipal(UINT message, WPARAM wParam, LPARAM lParam) override { posts.push_back({message, wParam, lParam}); }
  bool DialogoConexion(CString& usuario, CString& password, bool) override {
    usuario = kUsuario;
    password = kPassword;
    return true;
  }
  bool EjecutarServidor(const CString&, const CString&) override { return false; }
  void MinimizarServidor(ipc::EndpointId) override {}
  void MostrarError(const CString& texto) override { errores.push_back(texto); }
  void EventoVisorTR(const CString&, int) override {}
  void EventoPosiciones(const CString&) override {}
  void EventoTickerH(long*) override {}
  CClienteRT::Alertas* GetAlertas() override { return nullptr; }
  void EntregarNoticia(const CString& texto) override { noticias.push_back(texto); }
  std::shared_ptr<CAdmMercados> GetMercados() override { return mercados; }
  void SustituirTablas(std::shared_ptr<CAdmMercados>, std::shared_ptr<CAdmSimbolos>) override { ++sustituciones; }
  CString GetDirectorio() override { return CString(m_directorio.c_str()); }

  std::unique_ptr<ipc::Endpoint> endpoint;
  std::shared_ptr<CAdmMercados> mercados = std::make_shared<CAdmMercados>();
  std::vector<Post> posts;
  std::vector<CString> errores, noticias;
  int sustituciones = 0;

private:
  std::string m_directorio;
};

// Whether `w` is a notification code of the client.
inline bool EsNotificacion(WPARAM w) {
  switch (w) {
    case rt::kNotifTicks:
    case rt::kNotifHuecos:
    case rt::kNotifDbDisponibles:
    case rt::kNotifEncontrados:
    case rt::kNotifAck:
    case rt::kNotifNoticias:
    case rt::kNotifRecargarSimbolos:
    case rt::kNotifRecargarMercados: return true;
    default: return false;
  }
}

// A linked object that writes down what reaches it.
class Observador : public CObjectYrb {
public:
  void OnTicks(CArrayTick& t) override {
    lotes.emplace_back();
    for (const tagTICK& k : t) lotes.back().push_back(k);
  }
  void OnSimboloEncontradoAck(long, const char* codigo, const char* nombre, const char* letra, int) override {
    Check(codigo && nombre && letra, "a found symbol reached the linked objects without its texts");
    ++encontrados;
  }
  void SetTotalSimbolosEncontrados(long, long) override { ++totales; }
  void OnError(int, long, const char* detalle) override {
    Check(detalle != nullptr, "a search error reached the linked objects without its detail");
    ++errores;
  }
  void OnHuecoRelleno(const char* texto, int) override {
    Check(texto != nullptr, "a filled gap reached the linked objects without its text");
    ++huecos;
  }
  void OnDbDisponible(const char* texto, int) override {
    Check(texto != nullptr, "an available database reached the linked objects without its text");
    ++bases;
  }

  void Olvidar() {
    lotes.clear();
    encontrados = totales = errores = huecos = bases = 0;
  }

  std::vector<std::vector<tagTICK>> lotes;
  int encontrados = 0, totales = 0, errores = 0, huecos = 0, bases = 0;
};

// Keeps the boxes shown and the addresses opened.
struct Escritorio : ModalDriver {
  int MessageBox(const MessageBoxRequest& request) override {
    cajas.push_back(request.text);
    return DefaultButton(request.type);
  }
  std::vector<std::string> cajas;
  std::vector<std::string> abiertas;
};

// The scene, made once per process.
class Escena {
public:
  Escena()
      : m_carpeta(Scratch() + "app/"),
        m_bus(Scratch(), 300),
        m_servidor(m_bus.OpenPeer()),
        marco(m_bus.bus, m_carpeta),
        cliente(marco, m_bus.bus) {
    SetModalDriver(&escritorio);
    SetUrlOpener([this](const std::string& url) {
      escritorio.abiertas.push_back(url);
      return true;
    });
    // The server check: the fake server is this very program.
    char ruta[4096];
    const ssize_t n = ::readlink("/proc/self/exe", ruta, sizeof ruta - 1);
    const std::string programa(ruta, n > 0 ? static_cast<std::size_t>(n) : 0);
    cliente.SetProgramaServidor(CString(programa.substr(programa.find_last_of('/') + 1)));
    cliente.Conectar();
    Check(cliente.IsConectado() && cliente.GetServidor() == m_servidor.id, "the client did not connect");
    mensajes = std::make_unique<CMensajesServidor>(&cliente);
    cliente.AddLink(&observador, 0);
    cliente.AddLink(&vecino, 0);
    Check(observador.RegistrarSimbolo(st_registrar_simbolo(kCodigoPropio), 1) != 0 &&
              vecino.RegistrarSimbolo(st_registrar_simbolo(kCodigoVecino), 1) != 0,
          "the linked objects could not register their codes");
  }
  ~Escena() {
    cliente.DelLink(&vecino, 0);
    cliente.DelLink(&observador, 0);
    mensajes.reset();
    SetUrlOpener(nullptr);
    SetModalDriver(nullptr);
  }

  // Forgets what the last input left: the frame's posts, what the linked objects and the desktop
  // saw, the closing of this run and the error log.
  void Olvidar() {
    marco.posts.clear();
    marco.errores.clear();
    marco.noticias.clear();
    observador.Olvidar();
    vecino.Olvidar();
    escritorio.cajas.clear();
    escritorio.abiertas.clear();
    CMensajesServidor::OlvidarCierre();
    std::error_code ignorado;
    std::filesystem::remove(std::string(GetAppDirectory().Str()) + "Error.log", ignorado);
  }

  // A copy-data record as the server (or, when `deOtro`, another endpoint) sends it.
  LRESULT CopyData(UINT codigo, std::span<const BYTE> datos, bool deOtro = false) {
    COPYDATASTRUCT cds{codigo, static_cast<DWORD>(datos.size()), const_cast<BYTE*>(datos.data())};
    const ipc::EndpointId remitente = deOtro ? marco.GetEndpointPrincipal() : m_servidor.id;
    return cliente.OnCopyData(remitente, cds);
  }

  // The frame's handling of every post made so far (a handler may post again: handled in turn).
  // The status the server sent is shown as the frame shows it.
  void Atender() {
    while (!marco.posts.empty()) {
      const auto pendientes = std::move(marco.posts);
      marco.posts.clear();
      for (const auto& p : pendientes) {
        if (p.message == rt::kMsgNotificacionRT) {
          Check(EsNotificacion(p.wParam), "the client posted the frame an unknown notification");
          cliente.OnNotificacion(p.wParam, p.lParam);
        } else if (p.message == rt::kMsgEstadoConexion) {
          Check(p.wParam <= 0xFF, "a connection status beyond its byte reached the frame");
          rt::TextoEstadoConexion(static_cast<int>(p.wParam));
        } else {
          Fail("the client posted the frame a message it does not handle");
        }
      }
    }
  }

private:
  std::string m_carpeta;
  ipc::ScratchBus m_bus;
  Servidor m_servidor;

public:
  Escritorio escritorio;
  Marco marco;
  CClienteRT cliente;
  std::unique_ptr<CMensajesServidor> mensajes;
  Observador observador, vecino;
};

// Whether an address is a web address (http:// or https://, in any case).
inline bool EsDireccionWeb(const char* direccion) {
  return strncasecmp(direccion, "http://", 7) == 0 || strncasecmp(direccion, "https://", 8) == 0;
}

// The scene, made at the targets' set-up.
inline Escena*& EscenaActual() {
  static Escena* escena = nullptr;
  return escena;
}

// The scene for a new input, without what the last one left.
inline Escena& EscenaLimpia() {
  Escena& escena = *EscenaActual();
  escena.Olvidar();
  return escena;
}

}  // namespace orv::fuzz

// Set-up of the targets: the profile and the application directory in the scratch folder (where
// the error log goes), then the connected client.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace orv::fuzz;
  ::setenv("XDG_CONFIG_HOME", (Scratch() + "config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (Scratch() + "data").c_str(), 1);
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  static Escena escena;
  EscenaActual() = &escena;
  return 0;
}
