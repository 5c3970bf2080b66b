/*
 * Implements the chat control as automation objects over one connection to a text chat server. The
 * control and its channel objects pass their calls to a shared core, which holds the client, the
 * session state and the map from folded channel names to channel objects under one mutex. Outgoing
 * calls become protocol lines; incoming lines go through the session, which yields replies and
 * events, and the events are posted to the wrapper's window. Connect has to run and the server's
 * welcome arrive before Enter or Send can succeed. Events carry the connection's token weakly, so
 * those of a replaced connection can be told apart.
 */
#include "chatcontrol.h"

#include <map>
#include <mutex>

#include "com/classes.h"

namespace orv::chatroom {

using orv::com::Call;
using orv::com::ClassBuilder;
using orv::com::ClassInfo;
using orv::com::ComPtr;
using orv::com::DispatchObject;
using orv::com::Error;
using orv::com::In;
using orv::com::InterfaceDesc;
using orv::com::Make;
using orv::com::MemberDesc;
using orv::com::MemberKind;

// ---------------------------------------------------------------------------------------------
// Descriptors

const InterfaceDesc& InterfazControlChat() {
  static const InterfaceDesc i{
      InterfaceDesc::DispatchOnly,
      "IChatControl",
      orv::com::Guid("{6747FCF8-DC77-4FC5-A42F-AAFC6A26F202}"),
      "Control de chat",
      nullptr,
      {
          MemberDesc{"Channels", kControlChannels, MemberKind::PropertyGet, {}, VT_DISPATCH, "IChatChannels", ""},
          MemberDesc{"Connect",
                     kControlConnect,
                     MemberKind::Method,
                     {In("Server", VT_BSTR), In("Nickname", VT_BSTR), In("Arg3", VT_VARIANT), In("Arg4", VT_VARIANT),
                      In("Arg5", VT_VARIANT), In("Arg6", VT_VARIANT)},
                     VT_EMPTY,
                     {},
                     ""},
          MemberDesc{"PrivateMessage",
                     kControlPrivateMessage,
                     MemberKind::Method,
                     {In("Type", VT_I4), In("Text", VT_VARIANT), In("Nickname", VT_VARIANT), In("Arg4", VT_VARIANT)},
                     VT_EMPTY,
                     {},
                     ""},
      }};
  return i;
}

const InterfaceDesc& InterfazCanalChat() {
  static const InterfaceDesc i{
      InterfaceDesc::DispatchOnly,
      "IChatChannel",
      orv::com::Guid("{ED69E654-9762-493A-978A-E77FD95B0707}"),
      "Canal de chat",
      nullptr,
      {
          MemberDesc{"Name", kChannelName, MemberKind::PropertyGet, {}, VT_BSTR, {}, ""},
          MemberDesc{"Enter", kChannelEnter, MemberKind::Method, {In("Name", VT_VARIANT), In("Arg2", VT_VARIANT)},
                     VT_EMPTY, {}, ""},
          MemberDesc{"Send",
                     kChannelSend,
                     MemberKind::Method,
                     {In("Type", VT_I4), In("Text", VT_VARIANT), In("Arg3", VT_VARIANT), In("Arg4", VT_VARIANT)},
                     VT_EMPTY,
                     {},
                     ""},
      }};
  return i;
}

const InterfaceDesc& InterfazCanalesChat() {
  static const InterfaceDesc i{
      InterfaceDesc::DispatchOnly,
      "IChatChannels",
      orv::com::Guid("{1FE18EDB-5656-4113-8826-BB40D9BA850A}"),
      "Canales de chat",
      nullptr,
      {
          MemberDesc{"Add", kChannelsAdd, MemberKind::Method, {In("Arg1", VT_VARIANT), In("Key", VT_VARIANT)},
                     VT_DISPATCH, "IChatChannel", ""},
      }};
  return i;
}

const CLSID& ClsidControlChat() {
  static const CLSID clsid = orv::com::Guid("{8616A293-57A9-42F2-8DFC-ECE7E0A4C8EF}");
  return clsid;
}

HRESULT RegistrarControlChat() {
  // Two separate registrations: the factory that makes the object, and the class entries. The
  // returned HRESULT speaks only for the second.
  orv::com::RegisterFactory(ClsidControlChat(), orv::com::FactoryOf<ControlChat>());
  orv::com::ClassRegistration reg;
  reg.clsid = ClsidControlChat();
  reg.progId = kProgIdControlChat;
  reg.description = "Control de chat de Orvantis";
  reg.server = "chatroom";
  return orv::com::RegisterClassEntries(reg);
}

// ---------------------------------------------------------------------------------------------
// The state shared by the control and its channel objects

class CanalChat;

// The control owns the core through a shared pointer, while the collection and the channel objects
// hold it weakly. A strong pointer in a channel object would close a cycle through canales_ and
// keep the connection open after the control has gone.
class NucleoChat {
public:
  explicit NucleoChat(ControlChat::Opciones opciones) : opciones_(opciones) {}
  ~NucleoChat() { Detener(); }

  // Atomic rather than guarded by mutex_, because Disparar reads it both with a window call and
  // with a client notice under way. With a null window, later events are discarded.
  void Ventana(HWND hwnd) { ventana_ = hwnd; }
  void Conectar(const std::string& servidor, const std::string& alias);
  void Detener();
  // Sends the lines of a text to a channel or a nickname; throws Error when it cannot.
  void EnviarTexto(const std::string& destino, LONG tipo, const std::string& texto);
  // The user enters a channel ("#name") through `canal`.
  void Entrar(const std::string& canal, IDispatch* objeto);

private:
  // The weak token lets the wrapper see, when the message is finally delivered, whether the
  // connection that caused it is still the current one.
  void Disparar(std::unique_ptr<ChatEvent> e, const std::weak_ptr<const void>& sesion) {
    e->session = sesion;
    PostChatEvent(ventana_.load(), std::move(e));
  }
  void Fallo(const std::weak_ptr<const void>& sesion, const std::string& texto, LONG estado);
  void AlRecibir(ClienteChat* cliente, const std::shared_ptr<const void>& sesion, std::string_view linea);
  void AlTerminar(const std::shared_ptr<const void>& sesion, const std::string& motivo);
  void EnviarLinea(const std::string& linea);  // under mutex_; throws Error when not connected

  ControlChat::Opciones opciones_;
  std::atomic<HWND> ventana_{nullptr};
  // Guards the client, the session, the token, the end flag, the server name and the channel map.
  // It is not recursive, so a method that takes it must not call another that does.
  std::mutex mutex_;
  std::unique_ptr<ClienteChat> cliente_;
  SesionChat sesion_;
  std::shared_ptr<const void> token_;  // the current connection; events carry it weakly
  bool terminada_ = true;              // state 0 or 2 given for the current connection
  std::string servidor_;               // "host:port" for the lines
  std::map<std::string, ComPtr<IDispatch>> canales_;  // folded "#name" -> channel object
};

void NucleoChat::Detener() {
  std::unique_ptr<ClienteChat> viejo;
  {
    std::lock_guard lock(mutex_);
    viejo = std::move(cliente_);
  }
  viejo.reset();  // joins its thread outside the lock: its notices take the lock
}

// Posts the reason first and the state second, so the window has the explanation before it learns
// of the end. It takes no lock itself; its callers already hold mutex_.
void NucleoChat::Fallo(const std::weak_ptr<const void>& sesion, const std::string& texto, LONG estado) {
  auto linea = std::make_unique<ChatEvent>();
  linea->id = kOnServerTextMessage;
  linea->Long(0).Text(CString(texto.c_str()));
  Disparar(std::move(linea), sesion);
  auto e = std::make_unique<ChatEvent>();
  e->id = kOnConnectionState;
  e->Long(estado);
  Disparar(std::move(e), sesion);
}

void NucleoChat::Conectar(const std::string& servidor, const std::string& alias) {
  // Has to come before the lock below: it waits for the old client's thread, and a notice on that
  // thread may be waiting for mutex_.
  Detener();
  // The value 0 means nothing; only the pointer's identity and lifetime are used.
  auto token = std::make_shared<const int>(0);
  // Declared outside the locked block so that, on an early return, the lock is released before the
  // client is destroyed.
  std::unique_ptr<ClienteChat> nuevo;
  {
    std::lock_guard lock(mutex_);
    token_ = token;
    // Stays true while the address and nickname are checked, so an early return leaves a core that
    // refuses to send and ignores notices.
    terminada_ = true;
    sesion_ = SesionChat(alias);
    canales_.clear();
    DireccionServidor direccion;
    std::string error;
    if (!AnalizarServidor(servidor, &direccion, &error)) {
      // A blank server text is left out of the message: "  " gives "No se pudo conectar: " and the
      // error, while "host:x" gives "No se pudo conectar con host:x: " and the error.
      const bool vacio = servidor.find_first_not_of(" \t") == std::string::npos;
      Fallo(token, (vacio ? std::string("No se pudo conectar: ") : "No se pudo conectar con " + servidor + ": ") + error,
            0);
      return;
    }
    servidor_ = NombreServidor(direccion);
    // "!" and "@" separate nickname, user and host in a message prefix, so a nickname cannot
    // contain them. The result is state 2, the same as for a nickname the server refuses, but
    // nothing has been sent.
    if (!PalabraValida(alias) || alias.find_first_of("!@") != std::string::npos) {
      Fallo(token, "El alias \"" + alias + "\" no se puede usar en el chat.", 2);
      return;
    }
    // Cleared before Iniciar because notices can arrive as soon as the client runs; they wait on
    // mutex_ until this block ends. The callbacks capture `this` and `c` bare, which relies on
    // Detener joining the client's thread before either is destroyed.
    terminada_ = false;
    nuevo = std::make_unique<ClienteChat>();
    ClienteChat* c = nuevo.get();
    ClienteChat::Avisos avisos;
    avisos.alConectar = [this, c, token] {
      std::lock_guard lock(mutex_);
      if (token_ != token) return;
      for (const std::string& l : sesion_.LineasRegistro()) c->Enviar(l);
    };
    avisos.alRecibir = [this, c, token](std::string_view linea) { AlRecibir(c, token, linea); };
    avisos.alTerminar = [this, token](const std::string& motivo) { AlTerminar(token, motivo); };
    ClienteChat::Opciones o;
    o.plazoConexion = opciones_.plazoConexion;
    if (!c->Iniciar(direccion, o, std::move(avisos))) {
      terminada_ = true;
      Fallo(token, "No se pudo conectar con " + servidor_ + ": no se pudo iniciar la conexión", 0);
      return;
    }
    cliente_ = std::move(nuevo);
  }
}

void NucleoChat::AlRecibir(ClienteChat* cliente, const std::shared_ptr<const void>& sesion, std::string_view bytes) {
  std::string linea = TextoDeServidor(bytes);
  std::lock_guard lock(mutex_);
  // Lines still arriving after a final state, or for a replaced connection, are ignored.
  if (token_ != sesion || terminada_) return;
  SesionChat::Resultado r = sesion_.Procesar(linea);
  // Replies go straight to the client, not through EnviarLinea, which would throw before the
  // session is registered.
  for (const std::string& respuesta : r.respuestas) cliente->Enviar(respuesta);
  for (const EventoChat& ev : r.eventos) {
    auto e = std::make_unique<ChatEvent>();
    e->id = ev.id;
    if (!ev.canal.empty()) {
      // The channel object becomes the first argument, matching the position of Channel in the
      // event descriptors.
      auto it = canales_.find(Plegar(ev.canal));
      if (it == canales_.end()) continue;  // the session maps only channels entered here
      e->Object(it->second.get());
    }
    for (const ValorEvento& v : ev.args) {
      // Vacio and Nada differ on arrival: the first is an empty variant, the second an object
      // argument holding a null pointer.
      switch (v.tipo) {
        case ValorEvento::Largo: e->Long(v.largo); break;
        case ValorEvento::Texto: e->Text(CString(v.texto.c_str())); break;
        case ValorEvento::TextoPorReferencia: e->TextByRef(CString(v.texto.c_str())); break;
        case ValorEvento::Vacio: e->Empty(); break;
        case ValorEvento::Nada: e->Object(nullptr); break;
      }
    }
    // A state event must have its number as first argument. Marking the end here keeps AlTerminar
    // silent later, so the connection gives one final state, not two.
    if (ev.id == kOnConnectionState && (ev.args[0].largo == 0 || ev.args[0].largo == 2)) terminada_ = true;
    Disparar(std::move(e), sesion);
    // Erased only after posting; the event holds its own reference, so the object outlives its map
    // entry until delivery.
    if (!ev.canal.empty() && !sesion_.Entrado(ev.canal)) canales_.erase(Plegar(ev.canal));  // left or kicked
  }
  // Cerrar is used and not Detener: this code runs inside a client notice with mutex_ held, and
  // Detener would lock it again and wait for the client's own thread.
  if (r.terminar) {
    terminada_ = true;
    cliente->Cerrar();
  }
}

void NucleoChat::AlTerminar(const std::shared_ptr<const void>& sesion, const std::string& motivo) {
  std::lock_guard lock(mutex_);
  if (token_ != sesion || terminada_) return;
  terminada_ = true;
  // The wording depends on how far the connection got. A time-out before the welcome reads "No se
  // pudo conectar con host:6667: ...", a loss after it "Conexión con host:6667 terminada: ...".
  // The comparison is with the exact text the client gives, so both must change together.
  if (sesion_.Registrada() || motivo == "el servidor cerró la conexión")
    Fallo(sesion, "Conexión con " + servidor_ + " terminada: " + motivo, 0);
  else
    Fallo(sesion, "No se pudo conectar con " + servidor_ + ": " + motivo, 0);
}

void NucleoChat::EnviarLinea(const std::string& linea) {
  // The order matters: the pointer is tested before use, and the line is handed over only when all
  // other conditions hold. A refusal by the client raises the same error.
  if (!cliente_ || terminada_ || !sesion_.Registrada() || !cliente_->Enviar(linea))
    throw Error(E_FAIL, "No hay conexión con el servidor de chat.");
}

void NucleoChat::EnviarTexto(const std::string& destino, LONG tipo, const std::string& texto) {
  std::lock_guard lock(mutex_);
  if (!PalabraValida(destino)) throw Error(E_INVALIDARG, "Destino no válido: \"" + destino + "\".");
  // Every line is built before the first is sent, and the lock keeps the lines of two callers from
  // mixing. If one line fails, those before it have already gone.
  std::vector<std::string> lineas = LineasTexto(tipo == 1 ? "NOTICE" : "PRIVMSG", destino, texto, tipo == 32);
  for (const std::string& l : lineas) EnviarLinea(l);
}

void NucleoChat::Entrar(const std::string& canal, IDispatch* objeto) {
  std::lock_guard lock(mutex_);
  // The length test refuses a bare "#", and the control character 7 is not allowed in channel
  // names by the protocol.
  if (!PalabraValida(canal) || canal.size() < 2 || canal.find('\x07') != std::string::npos)
    throw Error(E_INVALIDARG, "Nombre de canal no válido: \"" + canal + "\".");
  // Sent first, so a throw leaves session and map untouched. The lock is held until the map is
  // filled, so the server's answer cannot be processed before its channel object is known.
  // Entering the same channel through another object replaces the first, which then gets no more
  // events.
  EnviarLinea("JOIN " + canal);
  sesion_.Entrar(canal);
  canales_[Plegar(canal)] = ComPtr<IDispatch>::Share(objeto);
}

// ---------------------------------------------------------------------------------------------
// Channel objects and their collection

class CanalChat final : public DispatchObject {
public:
  explicit CanalChat(std::weak_ptr<NucleoChat> nucleo) : DispatchObject(Class()), nucleo_(std::move(nucleo)) {}
  static const ClassInfo& Class() {
    static const ClassInfo info =
        ClassBuilder<CanalChat>(InterfazCanalChat(), "ChatChannel", kProgIdControlChat)
            .Get("Name", [](CanalChat& c) { return c.Nombre(); })
            .Method("Enter", [](CanalChat& c, Call& call) { c.Entrar(call.Text(0)); })
            .Method("Send", [](CanalChat& c, Call& call) { c.Enviar(call.Long(0), call.Text(1)); })
            .Build();
    return info;
  }

private:
  std::shared_ptr<NucleoChat> Nucleo() const {
    // The strong pointer keeps the core alive for the length of one call, even if the control is
    // released meanwhile.
    auto n = nucleo_.lock();
    if (!n) throw Error(E_FAIL, "No hay conexión con el servidor de chat.");
    return n;
  }
  std::string Nombre() {
    std::lock_guard lock(mutex_);
    return nombre_;
  }
  void Entrar(std::string nombre) {
    if (!EsCanal(nombre)) nombre = "#" + nombre;
    // The name is stored only once the core has accepted it; after a throw the previous one stays.
    // The core's mutex is released before this object's is taken, so the two are not held
    // together.
    Nucleo()->Entrar(nombre, this);
    std::lock_guard lock(mutex_);
    nombre_ = nombre;
  }
  void Enviar(LONG tipo, const std::string& texto) {
    std::string nombre = Nombre();
    if (nombre.empty()) throw Error(E_FAIL, "No se ha entrado en el canal.");
    Nucleo()->EnviarTexto(nombre, tipo, texto);
  }

  std::weak_ptr<NucleoChat> nucleo_;
  std::mutex mutex_;
  std::string nombre_;
};

class CanalesChat final : public DispatchObject {
public:
  explicit CanalesChat(std::weak_ptr<NucleoChat> nucleo) : DispatchObject(Class()), nucleo_(std::move(nucleo)) {}
  static const ClassInfo& Class() {
    static const ClassInfo info = ClassBuilder<CanalesChat>(InterfazCanalesChat(), "ChatChannels", kProgIdControlChat)
                                      .Method("Add", [](CanalesChat& c, Call& call) {
                                        ComPtr<CanalChat> canal = Make<CanalChat>(c.nucleo_);
                                        std::lock_guard lock(c.mutex_);
                                        // Reusing a key replaces the object kept under it; the
                                        // earlier one lives on while the core or a caller still
                                        // refers to it.
                                        c.canales_[call.Text(1)] = canal;
                                        call.Return(canal);
                                      })
                                      .Build();
    return info;
  }

private:
  std::weak_ptr<NucleoChat> nucleo_;
  std::mutex mutex_;
  std::map<std::string, ComPtr<CanalChat>> canales_;  // by key
};

// ---------------------------------------------------------------------------------------------

ControlChat::ControlChat(Opciones opciones)
    : ChatControlBase(Class()), nucleo_(std::make_shared<NucleoChat>(opciones)), canales_(Make<CanalesChat>(nucleo_)) {}

// Stops the connection explicitly, since a channel call in progress may hold the core beyond this
// destructor.
ControlChat::~ControlChat() { nucleo_->Detener(); }

const ClassInfo& ControlChat::Class() {
  static const ClassInfo info =
      ClassBuilder<ControlChat>(InterfazControlChat(), "ChatControl", kProgIdControlChat)
          .Get("Channels", [](ControlChat& c, Call& call) { call.Return(c.canales_); })
          .Method("Connect", [](ControlChat& c, Call& call) { c.Connect(call.Text(0), call.Text(1)); })
          .Method("PrivateMessage",
                  [](ControlChat& c, Call& call) { c.PrivateMessage(call.Long(0), call.Text(1), call.Text(2)); })
          .Build();
  return info;
}

void ControlChat::Advise(HWND wrapper) {
  // The base keeps the window for Fire and the core keeps its own copy for the events of the
  // connection, so both must be told, also when the window is null.
  ChatControlBase::Advise(wrapper);
  nucleo_->Ventana(wrapper);
}

void ControlChat::Connect(const std::string& servidor, const std::string& alias) { nucleo_->Conectar(servidor, alias); }

void ControlChat::PrivateMessage(LONG tipo, const std::string& texto, const std::string& alias) {
  // Channel names are refused here because EnviarTexto accepts either kind of destination.
  if (EsCanal(alias)) throw Error(E_INVALIDARG, "Destino no válido: \"" + alias + "\".");
  nucleo_->EnviarTexto(alias, tipo, texto);
}

}  // namespace orv::chatroom
