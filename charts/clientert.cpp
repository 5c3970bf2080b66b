/*
 * Keeps the workstation's session with the real-time data server over a message bus. Conectar asks
 * for the user, finds or starts the server and logs in with a proof over the challenge the server
 * gave when it was found. Vigilar then checks the link, and after a loss it drives the retries,
 * which log in again, repeat the symbol registrations and ask for the missing data. Messages from
 * the server come in through OnCopyData, which mostly queues them and posts a notification;
 * OnNotificacion does the work afterwards. The link state m_enlace decides which of these steps
 * may run.
 */
#include "charts/clientert.h"

#include "base/exceptions.h"
#include "base/regmsg.h"
#include "markets/mercados.h"
#include "realtimefeed/buscarservidor.h"
#include "symbols/simbolos.h"
#include "symbols/simbolosorvantis.h"
#include "utilkit/errorlog.h"
#include "yrbcore/peticionnueva.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

IMPLEMENT_DYNAMIC(CClienteRT, CGestorRTCliente)

namespace rt = orv::rt;
using orv::ipc::EndpointId;
using orv::ipc::kSendAbortIfHung;

namespace {

// A steady clock does not jump when the system time is changed, so the waits and pauses measured
// with it stay right. Its values mean something only as differences.
std::uint64_t RelojReal() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

CString TextoExcepcion(const CException* e) {
  CString texto;
  // An exception may carry no text of its own; the log line must still give a reason.
  if (!e->GetErrorText(texto) || texto.IsEmpty()) texto = "archivo dañado";
  return texto;
}

// Overwrites a text's bytes before emptying it (a password the dialog handed over).
void Borrar(CString& texto) {
  for (int i = 0; i < texto.GetLength(); ++i) texto.SetAt(i, '\0');
  texto.Empty();
}

// A reload that failed leaves the tables in use as they are; the log says which file and why.
void AnotarErrorRecarga(const CString& ruta, const CString& motivo) {
  TRACE_ERROR("No se pudo recargar " + ruta + ": " + motivo);
}

}  // namespace

// A null bus selects the default one. The clock and the pause are held as functions so that
// SetReloj can replace real time.
CClienteRT::CClienteRT(Anfitrion& anfitrion, std::shared_ptr<orv::ipc::Bus> bus)
    : m_anfitrion(anfitrion),
      m_bus(bus ? std::move(bus) : orv::ipc::Bus::Default()),
      m_programaServidor(rt::kProgramaServidor),
      m_ahoraMs(RelojReal),
      m_pausa([](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {}

CClienteRT::~CClienteRT() = default;

// The two belong together: BuscarOArrancar pauses in a loop until the clock passes its limit, so a
// pause that does not move the clock on would keep it there.
void CClienteRT::SetReloj(std::function<std::uint64_t()> ahoraMs, std::function<void(DWORD)> pausa) {
  m_ahoraMs = std::move(ahoraMs);
  m_pausa = std::move(pausa);
}

// ---- finding the server and connecting -------------------------------------------------------

bool CClienteRT::EsProcesoServidor(const orv::ipc::EndpointInfo& info) const {
  // An endpoint counts as the server by the program its process runs, not by anything it says of
  // itself.
  return rt::EjecutaPrograma(info.pid, m_programaServidor.View());
}

// Registers with each candidate until one accepts. A non-zero answer both accepts the registration
// and is the challenge, kept in m_reto for the proof in Entrar, so a search has to come before
// every login. Returns an empty id when nobody accepts.
EndpointId CClienteRT::BuscarServidor(UINT msgRegistro) {
  if (!m_bus) return {};
  const EndpointId principal = m_anfitrion.GetEndpointPrincipal();
  return rt::BuscarServidor(
      *m_bus, principal, kEsperaSondeoMs, [this](const orv::ipc::EndpointInfo& info) { return EsProcesoServidor(info); },
      [&](EndpointId servidor) {
        const auto add = m_bus->Send(principal, servidor, msgRegistro, static_cast<WPARAM>(principal.value), 0,
                                     kEsperaSondeoMs, kSendAbortIfHung);
        if (!add.ok() || add.result == 0) return false;
        m_reto = static_cast<std::uint64_t>(add.result);
        return true;
      });
}

// Looks for a running server first and starts one only if none accepts. With bAvisar the user is
// waiting and errors are shown; without it this is a background retry and they only go to the log.
// An empty id means failure.
EndpointId CClienteRT::BuscarOArrancar(bool bAvisar) {
  const UINT add = RegisterWindowMessage(rt::kNombreAdd);
  EndpointId servidor = BuscarServidor(add);
  if (servidor) return servidor;
  if (!bAvisar && m_bus) {
    // A retry never starts a second server beside one that is there but does not answer.
    const EndpointId principal = m_anfitrion.GetEndpointPrincipal();
    for (const orv::ipc::EndpointInfo& info : m_bus->Enumerate())
      if (info.id != principal && EsProcesoServidor(info)) return {};
  }
  const CString carpeta = m_anfitrion.GetDirectorio() + "Bin/";
  if (!m_anfitrion.EjecutarServidor(carpeta + rt::kProgramaServidor, carpeta)) {
    if (bAvisar) m_anfitrion.MostrarError(kErrorEjecutar);
    else TRACE_ERROR(CString(kErrorEjecutar));
    return {};
  }
  const std::uint64_t inicio = m_ahoraMs();
  while (!servidor) {
    // The time runs from the launch and includes the time spent in each search, not just the
    // pauses.
    if (m_ahoraMs() - inicio > kEsperaArranqueMs) {
      if (bAvisar) m_anfitrion.MostrarError(kErrorTiempo);
      else TRACE_ERROR(CString(kErrorTiempo));
      return {};
    }
    m_pausa(1);
    servidor = BuscarServidor(add);
  }
  return servidor;
}

// An empty text means the pages can be used. The causes are tested from the outside in: a lost
// link, then no link, and only then what the server itself said about its pages.
CString CClienteRT::GetErrorPaginas() const {
  if (!m_direccionPaginas.IsEmpty()) return CString();
  if (m_enlace == Enlace::kPerdido) return "Se ha perdido la conexión con el servidor de datos.";
  if (m_enlace != Enlace::kConectado) return "No hay conexión con el servidor de datos.";
  return m_errorPaginas.IsEmpty() ? CString("El servidor de datos no ha dicho dónde están sus páginas de noticias.")
                                  : "Las páginas de noticias no están disponibles: " + m_errorPaginas;
}

// True only when the dialog was accepted and the password could be stored in guarded memory. The
// user name changes only on acceptance, so a cancelled dialog leaves the old name but no password.
bool CClienteRT::PedirCredenciales(bool bPreguntar) {
  CString usuario, password;
  const bool ok = m_anfitrion.DialogoConexion(usuario, password, bPreguntar);
  bool guardada = false;
  if (ok) {
    m_usuario = usuario;
    guardada = m_password.Assign(password.View());
  }
  // The dialog's copy is overwritten before either outcome is handled, so it does not outlive this
  // step on any path.
  Borrar(password);
  if (!ok) m_password.Clear();  // no session: none of its pair either
  if (ok && !guardada) {
    // No guarded memory for it: the password is kept nowhere else, so no login is made.
    TRACE_ERROR(CString("No se puede guardar la contraseña de la sesión: no hay memoria protegida"));
    m_anfitrion.MostrarError(kErrorMemoria);
  }
  return ok && guardada;
}

// Needs the challenge left by the last BuscarServidor and a password in m_password. Whether the
// login was accepted is not returned: callers see it in m_enlace, and a refusal may also arrive
// later as a status message.
void CClienteRT::Entrar(EndpointId servidor, bool bReintento) {
  // A new login: the pages' address comes with it (2065).
  m_direccionPaginas.Empty();
  m_errorPaginas.Empty();
  m_servidor = servidor;
  m_anfitrion.MinimizarServidor(servidor);
  // The login: a proof over the server's challenge, never the password.
  rt::Login login;
  login.usuario = m_usuario;
  login.metodo = rt::kMetodoLoginPrueba;
  login.nonce = rt::NuevoNonce();
  rt::Clave clave{};
  bool conClave = false;
  // The password is only lent to the callback, which derives the key from it. The key is
  // overwritten as soon as the proof is made; without a key the login goes out with no proof.
  m_password.Read([&](std::string_view password) { conClave = rt::ClaveLoginDe(m_usuario, password, clave); });
  if (conClave) login.prueba = rt::PruebaLogin(clave, m_reto, login.nonce, m_usuario);
  clave.fill(0);
  // All of this state is set before sending because the answer can arrive inside the send. Set
  // afterwards, it would overwrite a refusal already noted by OnCopyData. EnviarCopia also sends
  // nothing while the link is marked as lost, which is the state a retry comes from.
  m_loginReintento = bReintento;
  m_reintentoRechazado = false;
  m_enlace = Enlace::kConectado;
  m_preguntasFallidas = 0;
  m_ultimaPregunta = m_ahoraMs();
  EnviarCopia(rt::kLogin, rt::CodificarLogin(login));
  // A server that answers the status inside the login may have refused it already.
  m_conectado = m_enlace == Enlace::kConectado;
}

void CClienteRT::Conectar() {
  m_conectado = false;
  m_enlace = Enlace::kSinConexion;
  m_reintentoRechazado = false;
  // The credentials come before the search, so a cancelled dialog starts no server.
  if (!PedirCredenciales(false)) return;
  const EndpointId servidor = BuscarOArrancar(true);
  if (!servidor) {
    m_password.Clear();
    return;
  }
  Entrar(servidor, false);
  // Registrations made while not connected reach the server now.
  ReenviarRegistros(1);
}

void CClienteRT::VolverAEntrar() {
  // Applies only after an automatic retry was refused. The flag is cleared before the dialog
  // opens, so one refusal asks the user once.
  if (!m_reintentoRechazado || m_enlace != Enlace::kSinConexion) return;
  m_reintentoRechazado = false;
  if (!PedirCredenciales(true)) return;  // "Sin conexión": the windows stay as they are, not live
  const EndpointId servidor = BuscarOArrancar(true);
  if (!servidor) {
    m_password.Clear();
    return;
  }
  Entrar(servidor, false);
  Reanudar();
}

bool CClienteRT::EsPasswordUsuario(const CString& password) const { return m_password.Equals(password.View()); }

// The result only tells whether the farewell was posted. The local session ends in either case,
// and the link is set to no connection rather than lost, so Vigilar does not try to bring it back.
BOOL CClienteRT::Desconectar() {
  const BOOL r = (m_bus && m_servidor)
                     ? (m_bus->Post(m_anfitrion.GetEndpointPrincipal(), m_servidor, RegisterWindowMessage(rt::kNombreDel),
                                    static_cast<WPARAM>(m_anfitrion.GetEndpointPrincipal().value), 0)
                            ? TRUE
                            : FALSE)
                     : FALSE;
  m_conectado = false;
  m_enlace = Enlace::kSinConexion;
  m_direccionPaginas.Empty();
  // The session ends with its pair.
  m_password.Clear();
  m_reintentoRechazado = false;
  return r;
}

// ---- lost and found again --------------------------------------------------------------------

DWORD CClienteRT::PausaReintento(int nIntento) {
  // The pause doubles with each attempt: with a first pause P the attempts wait P, 2P, 4P and so
  // on up to the maximum. The loop stops once the maximum is reached, so a high attempt number
  // cannot overflow the value.
  DWORD pausa = kPausaPrimerReintentoMs;
  for (int i = 1; i < nIntento && pausa < kPausaMaximaReintentoMs; ++i) pausa *= 2;
  return std::min(pausa, kPausaMaximaReintentoMs);
}

// Each call makes one check and can be repeated at any rate, since the clock decides when
// something is due. A lost link may be retried, a connected one is checked, and without a
// connection nothing is done.
void CClienteRT::Vigilar() {
  if (!m_bus) return;
  const std::uint64_t ahora = m_ahoraMs();
  if (m_enlace == Enlace::kPerdido) {
    // A server that comes is tried at once; the pauses pace the retries while none comes.
    if (ServidorLlegado() || ahora >= m_proximoReintento) Reintentar();
    return;
  }
  if (m_enlace != Enlace::kConectado || !m_servidor) return;
  if (!m_bus->IsAlive(m_servidor)) return Perder("el servidor de datos ha terminado");
  // The check that the process lives runs on every call; the question, which may wait for an
  // answer, is asked only once per period.
  if (ahora - m_ultimaPregunta < kPeriodoPreguntaMs) return;
  m_ultimaPregunta = ahora;
  const auto r = m_bus->SendCopyData(m_anfitrion.GetEndpointPrincipal(), m_servidor, rt::kConectado, {},
                                     kEsperaPreguntaMs, kSendAbortIfHung);
  if (m_enlace != Enlace::kConectado) return;  // something said while waiting changed it
  // A server that has ended, or one that answers 0 because it no longer knows this client, is lost
  // at once. Silence is tolerated for a while: only kPreguntasSinRespuesta failures in a row count
  // as a loss, and one good answer sets the count back to zero.
  if (r.ok() && r.result != 0) {
    m_preguntasFallidas = 0;
  } else if (r.status == orv::ipc::SendStatus::kDead) {
    Perder("el servidor de datos ha terminado");
  } else if (r.ok()) {
    Perder("el servidor de datos ya no reconoce esta conexión");
  } else if (++m_preguntasFallidas >= kPreguntasSinRespuesta) {
    Perder("el servidor de datos no responde");
  }
}

void CClienteRT::Perder(const char* motivo) {
  // Several paths can notice the same loss; only the first one gets past this test, so the user is
  // told once. The password is kept, because the retries log in with it.
  if (m_enlace != Enlace::kConectado) return;
  m_enlace = Enlace::kPerdido;
  m_conectado = false;
  m_direccionPaginas.Empty();
  m_reintentos = 0;
  m_proximoReintento = m_ahoraMs() + PausaReintento(1);
  // The set is emptied and filled again at once, so a server that hangs but is still on the bus
  // does not look like a new arrival.
  m_endpointsVistos.clear();
  ServidorLlegado();  // what is on the bus now does not count as coming
  TRACE_ERROR(CString("Conexión perdida con el servidor de datos: ") + motivo);
  m_anfitrion.AvisarEnlace(true, kTextoPerdida);
}

bool CClienteRT::ServidorLlegado() {
  if (!m_bus) return false;
  const EndpointId principal = m_anfitrion.GetEndpointPrincipal();
  bool llegado = false;
  // Only endpoints not seen before are asked whose process they are.
  for (const orv::ipc::EndpointInfo& info : m_bus->Enumerate())
    if (m_endpointsVistos.insert(info.id.value).second && info.id != principal && EsProcesoServidor(info)) llegado = true;
  return llegado;
}

void CClienteRT::Reintentar() {
  // The search below can take long and waits on messages, so a second retry that begins meanwhile
  // turns back here. Fin clears the flag on every way out.
  if (m_reintentando) return;
  m_reintentando = true;
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{m_reintentando};
  ++m_reintentos;
  // The first retry raises the count from 0 to 1 and so plans the next with PausaReintento(2),
  // double the pause that Perder set unless the maximum cuts it.
  m_proximoReintento = m_ahoraMs() + PausaReintento(m_reintentos + 1);
  const EndpointId servidor = BuscarOArrancar(false);
  // The wait for a server just started moved the clock: the next retry counts from now.
  m_proximoReintento = m_ahoraMs() + PausaReintento(m_reintentos + 1);
  if (!servidor) return;
  if (!m_password.Held()) {
    // A loss follows a login, which leaves the session's pair: without one nothing can log in.
    TRACE_ERROR(CString("Sin usuario y contraseña de la sesión: no se vuelve a entrar en el servidor de datos"));
    m_enlace = Enlace::kSinConexion;
    return;
  }
  Entrar(servidor, true);
  Reanudar();
}

void CClienteRT::Reanudar() {
  // Entrar may already have been refused, and then nothing must be reported as recovered. The
  // registrations go out before the data requests, and the user is told last.
  if (m_enlace != Enlace::kConectado) return;
  ReenviarRegistros(1);
  PedirHuecos();
  m_anfitrion.AvisarEnlace(false, kTextoRecuperada);
}

void CClienteRT::PedirHuecos() {
  const COleDateTime ahora = COleDateTime::GetCurrentTime();
  for (const CString& codigo : GetSimbolosRegistrados()) {
    // Each request can itself discover that the server has gone, so the link is tested again
    // before every symbol.
    if (m_enlace != Enlace::kConectado) return;
    CorregirDatos(codigo.Str().c_str(), 0, ahora, ahora);
  }
}

// ---- sending -------------------------------------------------------------------------------

LRESULT CClienteRT::EnviarCopia(UINT codigo, const rt::Bytes& datos) {
  // Returns the server's answer, or 0 if nothing was sent or no answer came, so 0 alone does not
  // tell the two apart. Nothing is sent on a lost link, which spares callers the wait. A dead
  // server is declared lost here; a slow one is left to the count in Vigilar.
  if (!m_bus || !m_servidor || m_enlace == Enlace::kPerdido) return 0;
  const auto r = m_bus->SendCopyData(m_anfitrion.GetEndpointPrincipal(), m_servidor, codigo, datos, kEsperaEnvioMs,
                                     kSendAbortIfHung);
  if (r.status == orv::ipc::SendStatus::kDead) Perder("el servidor de datos ha terminado");
  return r.ok() ? r.result : 0;
}

// Queues the message without waiting for it to be handled. TRUE means posted, not received, and a
// failure here does not mark the link as lost.
BOOL CClienteRT::PostMessageServidor(UINT message, LPARAM lParam) {
  if (!m_bus || !m_servidor) return FALSE;
  return m_bus->Post(m_anfitrion.GetEndpointPrincipal(), m_servidor, message, 0, lParam) ? TRUE : FALSE;
}

BOOL CClienteRT::EnviarAck() {
  if (!m_bus || !m_servidor) return FALSE;
  return m_bus->Post(m_anfitrion.GetEndpointPrincipal(), m_servidor, rt::kMsgAckServidor, rt::kAck1524, 0) ? TRUE : FALSE;
}

BOOL CClienteRT::EnviarAck2() {
  if (!m_bus || !m_servidor) return FALSE;
  return m_bus->Post(m_anfitrion.GetEndpointPrincipal(), m_servidor, rt::kMsgAckServidor, rt::kAck1525, 0) ? TRUE : FALSE;
}

int CClienteRT::EnviarEntero(int valor) { return static_cast<int>(EnviarCopia(rt::kEntero, rt::CodificarEntero(valor))); }

int CClienteRT::CorregirDatos(const char* pszSimbolo, int nValor, COleDateTime fecha, COleDateTime hora) {
  // A null symbol is sent as an empty text. Date and time travel as two separate DATE values.
  rt::Correccion c{pszSimbolo ? pszSimbolo : "", nValor, static_cast<DATE>(fecha), static_cast<DATE>(hora)};
  return static_cast<int>(EnviarCopia(rt::kCorregirDatos, rt::CodificarCorreccion(c)));
}

// Asks the server itself and does not read the local flag, so it may wait for the answer. It gives
// 0 while the link is lost.
int CClienteRT::GetConectado() { return static_cast<int>(EnviarCopia(rt::kConectado, {})); }

int CClienteRT::GetPublicidad() { return static_cast<int>(EnviarCopia(rt::kPublicidad, {})); }

long CClienteRT::BuscarSimbolos(long lTipo, long lContiene, const char* pszLetra, const char* pszVendor,
                                const char* pszMercado, const char* pszTexto, long lReservado) {
  // Null texts become empty ones, so callers may leave out the filters they do not use.
  auto txt = [](const char* p) { return CString(p ? p : ""); };
  rt::Busqueda b{static_cast<std::int32_t>(lTipo), static_cast<std::int32_t>(lContiene), txt(pszLetra), txt(pszVendor),
                 txt(pszMercado), txt(pszTexto), static_cast<std::int32_t>(lReservado)};
  return static_cast<long>(EnviarCopia(rt::kBuscarSimbolos, rt::CodificarBusqueda(b)));
}

int CClienteRT::OnOpenDb(const char* pszCodigo, int nTipo) {
  return static_cast<int>(EnviarCopia(rt::kAbrirDb, rt::CodificarNombre(pszCodigo ? pszCodigo : "", nTipo)));
}

int CClienteRT::OnCloseDb(const char* pszCodigo, int nTipo) {
  return static_cast<int>(EnviarCopia(rt::kCerrarDb, rt::CodificarNombre(pszCodigo ? pszCodigo : "", nTipo)));
}

int CClienteRT::CancelarBusqueda(long lBusqueda) {
  return static_cast<int>(EnviarCopia(rt::kCancelarBusqueda, rt::CodificarEntero(static_cast<std::int32_t>(lBusqueda))));
}

// Sends all the codes in one record. The unnamed int is not used; only the mode goes with them.
int CClienteRT::EnviarAltaSimbolos(CArrayExSin<st_registrar_simbolo>& lista, int, int nModo) {
  std::vector<CString> codigos;
  for (const auto& r : lista) codigos.push_back(r.GetCodigo());
  return static_cast<int>(EnviarCopia(rt::kAltaSimbolos, rt::CodificarRegistros(codigos, nModo)));
}

int CClienteRT::EnviarBajaSimbolos(CArrayExSin<st_registrar_simbolo>& lista) {
  std::vector<CString> codigos;
  for (const auto& r : lista) codigos.push_back(r.GetCodigo());
  return static_cast<int>(EnviarCopia(rt::kBajaSimbolos, rt::CodificarRegistros(codigos, 1)));
}

int CClienteRT::RegistrarSimbolo(st_registrar_simbolo registro, int nFlag) {
  // The base class is named because this override would otherwise call itself. The same holds for
  // the methods that follow.
  return CAdmSimbolosRT::RegistrarSimbolo(registro, nFlag);
}
int CClienteRT::RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros, int nFlag) {
  return CAdmSimbolosRT::RegistrarSimbolos(registros, nFlag);
}
int CClienteRT::DesRegistrarSimbolo(st_registrar_simbolo registro) { return CAdmSimbolosRT::DesRegistrarSimbolo(registro); }
int CClienteRT::DesRegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros) {
  return CAdmSimbolosRT::DesRegistrarSimbolos(registros);
}
void CClienteRT::OnTicks(CArrayTick& ticks) { CAdmSimbolosRT::OnTicks(ticks); }

// ---- the alerts document ---------------------------------------------------------------------

int CClienteRT::DispararAlerta(int nReservado, st_Alertas alerta) {
  // The host may have no alerts document. This call and the others of this group then return 0 and
  // do nothing.
  Alertas* a = m_anfitrion.GetAlertas();
  return a ? a->DispararAlerta(nReservado, alerta) : 0;
}
int CClienteRT::SetAlerta(int nOperacion, int nReservado, st_Alertas alerta) {
  Alertas* a = m_anfitrion.GetAlertas();
  return a ? a->SetAlerta(nOperacion, nReservado, alerta) : 0;
}
int CClienteRT::SetPosicionesAbiertas(LPARAM lSistema, CArray<st_PosicionAbierta>& posiciones) {
  Alertas* a = m_anfitrion.GetAlertas();
  return a ? a->SetPosicionesAbiertas(lSistema, posiciones) : 0;
}
int CClienteRT::SetOrdenesActivas(LPARAM lSistema, CArray<st_OrdenActiva>& ordenes) {
  Alertas* a = m_anfitrion.GetAlertas();
  return a ? a->SetOrdenesActivas(lSistema, ordenes) : 0;
}
int CClienteRT::SetOrdenesCanceladas(LPARAM lSistema, CArray<st_OrdenCancelada>& ordenes) {
  Alertas* a = m_anfitrion.GetAlertas();
  return a ? a->SetOrdenesCanceladas(lSistema, ordenes) : 0;
}
int CClienteRT::SetOrdenesEjecutadas(LPARAM lSistema, CArray<st_OrdenEjecutada>& ordenes) {
  Alertas* a = m_anfitrion.GetAlertas();
  return a ? a->SetOrdenesEjecutadas(lSistema, ordenes) : 0;
}
int CClienteRT::BorrarPosiciones(LPARAM lSistema) {
  Alertas* a = m_anfitrion.GetAlertas();
  return a ? a->BorrarPosiciones(lSistema) : 0;
}

// ---- events --------------------------------------------------------------------------------

int CClienteRT::SubirEvento(int nEvento, LPARAM a, void* p) {
  // A viewer, a positions dialog or a ticker strip opened here registers its symbols as requests of
  // its own, although the event came up from a quote table.
  CPeticionNueva nueva;
  // The meaning of a and p depends on the event number, and the casts trust it: a caller must pass
  // exactly the type noted at each case. Unknown events are ignored and the result is 0 for all of
  // them.
  switch (nEvento) {
    case 0:  // a: the symbol code text; p: an int32
      if (a != 0 && p != nullptr) m_anfitrion.EventoVisorTR(CString(reinterpret_cast<const char*>(a)), *static_cast<const std::int32_t*>(p));
      break;
    case 1:  // p: the symbol text
      if (p != nullptr) m_anfitrion.EventoPosiciones(*static_cast<const CString*>(p));
      break;
    case 2:  // p: the ticker's list record, handed on to the frame that makes the ticker
      if (p != nullptr) m_anfitrion.EventoTickerH(static_cast<long*>(p));
      break;
    case 3:  // p: a tick text formed here
      if (p != nullptr) {
        // A tick formed here enters by AddMsg, like those sent by the server. The acknowledgement
        // is posted even when the text gives no tick.
        const CString msg = FormarTick(static_cast<const char*>(p));
        if (!msg.IsEmpty()) AddMsg(msg.Str().c_str());
        Notificar(rt::kNotifAck, 0);
      }
      break;
    case 4:
      if (Alertas* al = m_anfitrion.GetAlertas()) al->Refrescar(p);
      break;
    case 5:
      if (Alertas* al = m_anfitrion.GetAlertas()) al->NuevaBarra(p);
      break;
    case 6:  // p: a NUL-terminated text
      if (p != nullptr) EnviarCopia(rt::kTextoEvento, rt::CodificarTexto(CString(static_cast<const char*>(p))));
      break;
    default:
      break;
  }
  return 0;
}

// ---- the server's messages -----------------------------------------------------------------

void CClienteRT::Notificar(WPARAM codigo, LPARAM valor) { m_anfitrion.PostarAPrincipal(rt::kMsgNotificacionRT, codigo, valor); }

LRESULT CClienteRT::OnCopyData(EndpointId remitente, const COPYDATASTRUCT& cds) {
  // Only the server this client last logged in to is heard; messages from other endpoints are
  // dropped.
  if (!m_servidor || remitente != m_servidor) return 0;
  if (cds.cbData != 0 && cds.lpData == nullptr) return 0;
  const std::span<const BYTE> datos(static_cast<const BYTE*>(cds.lpData), cds.cbData);
  const rt::MensajeServidor m = rt::DecodificarDelServidor(static_cast<UINT>(cds.dwData), datos);
  if (!m.ok()) return 0;  // unknown code, no data, or a record out of shape: ignored
  // The sender is waiting while this runs, so the cases mostly store the data and post a
  // notification, and OnNotificacion does the slow part later.
  switch (m.codigo) {
    case rt::kTick:
      AddMsg(m.texto.Str().c_str());
      break;
    case rt::kNoticia: {
      // The lock covers only the insertion; the notification is posted after the block has
      // released it.
      std::lock_guard<std::mutex> lock(m_seccionTextos);
      m_textos.push_back(m.texto);
    }
      Notificar(rt::kNotifNoticias, 0);
      break;
    case rt::kDbDisponible:
      m_dbDisponibles.emplace_back(m.texto, m.a);
      Notificar(rt::kNotifDbDisponibles, 0);
      break;
    case rt::kNuevosTicks:
      Notificar(rt::kNotifTicks, m.a);
      break;
    case rt::kFinEncontrados:
      Notificar(rt::kNotifEncontrados, 0);
      break;
    case rt::kRecargarSimbolos:
      Notificar(rt::kNotifRecargarSimbolos, 0);
      break;
    case rt::kRecargarMercados:
      Notificar(rt::kNotifRecargarMercados, 0);
      break;
    case rt::kHuecoRelleno:
      m_huecos.emplace_back(m.texto, m.a);
      Notificar(rt::kNotifHuecos, 0);
      break;
    case rt::kEncontrados: {
      std::lock_guard<std::mutex> lock(m_mutexEncontrados);
      for (const auto& s : m.encontrados) m_encontrados.push_back(s);
      break;
    }
    case rt::kTotales:
      SetTotalSimbolosEncontrados(m.a, m.b);
      break;
    case rt::kErrorBusqueda:
      OnError(m.a, m.b, m.texto.Str().c_str());
      break;
    case rt::kAviso:
      // A notice of 0 announces ticks with the current message buffer, and 1 announces found
      // symbols. Other values do nothing.
      if (m.a == 0) Notificar(rt::kNotifTicks, GetMsgBuffer());
      else if (m.a == 1) Notificar(rt::kNotifEncontrados, 0);
      break;
    case rt::kPaginas:
      rt::LeerPaginas(m.texto, m_direccionPaginas, m_errorPaginas);
      if (m_direccionPaginas.IsEmpty()) {
        // An empty address means there are no pages. If the server gave no reason, a general one
        // is stored so that GetErrorPaginas can show it.
        if (m_errorPaginas.IsEmpty()) m_errorPaginas = "el servidor de datos no sirve páginas de noticias";
        TRACE_ERROR("Servidor de datos: " + m_errorPaginas);
        m_anfitrion.AvisarPaginas(m_errorPaginas);
      }
      break;
    case rt::kEstado:
      // A refused login is no connection: the check mark goes, nothing retries it, and the
      // session's pair goes with it. A retry's refusal is said (it undoes a "found again").
      if (m.a == rt::kUsuarioNoRegistrado || m.a == rt::kUsuarioYaConectado || m.a == rt::kUsuarioOtroOrdenador) {
        // The flag is copied because it is reset a few lines below, before the warning that
        // depends on it.
        const bool bReintento = m_loginReintento;
        m_conectado = false;
        m_enlace = Enlace::kSinConexion;
        m_password.Clear();
        m_reintentoRechazado = m_loginReintento;
        m_loginReintento = false;
        TRACE_ERROR("El servidor de datos rechaza la entrada de «" + m_usuario + "» (estado " +
                    CString(std::to_string(m.a)) + ")");
        if (bReintento) m_anfitrion.AvisarEnlace(true, kTextoRechazada);
      }
      // Every status is passed on to the main window, accepted logins as well as refused ones.
      m_anfitrion.PostarAPrincipal(rt::kMsgEstadoConexion, static_cast<WPARAM>(m.a), 0);
      break;
    default:
      break;
  }
  return 0;
}

// Second half of the path that begins in OnCopyData. Several notifications may be posted for one
// queue; the first empties it and the later ones find nothing to do.
void CClienteRT::OnNotificacion(WPARAM codigo, LPARAM valor) {
  switch (codigo) {
    case rt::kNotifTicks: EnviarNuevosTicksObjetosRegistrados(static_cast<int>(valor)); break;
    case rt::kNotifHuecos: ProcesarHuecosRellenos(); break;
    case rt::kNotifDbDisponibles: ProcesarDbDisponibles(); break;
    case rt::kNotifEncontrados: ProcesarSimbolosEncontrados(); break;
    case rt::kNotifAck: EnviarAck(); break;
    case rt::kNotifNoticias: ProcesarNoticias(); break;
    case rt::kNotifRecargarSimbolos: RecargarSimbolos(); break;
    case rt::kNotifRecargarMercados: RecargarMercados(); break;
    default: break;
  }
}

void CClienteRT::ProcesarHuecosRellenos() {
  // The queue is tested afresh on each turn, so entries added while the loop runs are handled in
  // the same pass.
  while (!m_huecos.empty()) {
    const auto par = m_huecos.front();
    OnHuecoRelleno(par.first.Str().c_str(), par.second);
    m_huecos.pop_front();
  }
}

void CClienteRT::ProcesarDbDisponibles() {
  while (!m_dbDisponibles.empty()) {
    const auto par = m_dbDisponibles.front();
    OnDbDisponible(par.first.Str().c_str(), par.second);
    m_dbDisponibles.pop_front();
  }
}

void CClienteRT::ProcesarSimbolosEncontrados() {
  for (;;) {
    rt::SimboloEncontrado s;
    {
      // The lock is held just long enough to take one entry, so the callback below runs without it
      // and new results can be added meanwhile.
      std::lock_guard<std::mutex> lock(m_mutexEncontrados);
      if (m_encontrados.empty()) return;
      s = m_encontrados.front();
      m_encontrados.pop_front();
    }
    // The single character gets a closing zero so that it can be read as a text field of two
    // bytes. The second one goes through unsigned char to keep its value between 0 and 255: where
    // char is signed, byte 0xE9 would otherwise arrive as -23 and not 233.
    const char letra[2] = {s.letra1, 0};
    OnSimboloEncontradoAck(s.busqueda, s.codigo.Str().c_str(), s.nombre.Str().c_str(),
                           CString(orv::GetTextField(letra, 2)).Str().c_str(), static_cast<unsigned char>(s.letra2));
  }
}

void CClienteRT::ProcesarNoticias() {
  std::deque<CString> textos;
  {
    std::lock_guard<std::mutex> lock(m_seccionTextos);
    // Swapping takes the whole queue in one short step, so the news is delivered without the lock.
    // Texts that arrive during delivery wait for their own notification.
    textos.swap(m_textos);
  }
  for (const CString& t : textos) m_anfitrion.EntregarNoticia(t);
}

// ---- instrument tables -----------------------------------------------------------------------

std::shared_ptr<CAdmMercados> CClienteRT::CargarMercados() {
  const CString ruta = m_anfitrion.GetDirectorio() + "Datos/General/Mercados.dat";
  // Loads into a new table and returns null on failure, so the table in use is not touched by a
  // damaged or missing file. The exception is caught by pointer and has to be released with
  // Delete.
  auto mercados = std::make_shared<CAdmMercados>();
  try {
    if (mercados->Load(ruta) == 1) return mercados;
    AnotarErrorRecarga(ruta, "no se pudo abrir o leer");
  } catch (CException* e) {
    AnotarErrorRecarga(ruta, TextoExcepcion(e));
    e->Delete();
  }
  return nullptr;
}

std::shared_ptr<CAdmSimbolos> CClienteRT::CargarSimbolos(std::shared_ptr<CAdmMercados> mercados) {
  // The symbol table keeps a plain pointer to its market table: the table's owner keeps that
  // market table alive for as long as the symbol table lives.
  // It is the workstation's table: sessions converted to local time.
  std::shared_ptr<CAdmSimbolos> simbolos(new CAdmSimbolosOrvantis(mercados.get()),
                                         [mercados](CAdmSimbolos* p) { delete p; });
  const CString ruta = m_anfitrion.GetDirectorio() + "Datos/General/Simbolos.dat";
  try {
    if (simbolos->Load(ruta) == 1) return simbolos;
    AnotarErrorRecarga(ruta, "no se pudo abrir o leer");
  } catch (CException* e) {
    AnotarErrorRecarga(ruta, TextoExcepcion(e));
    e->Delete();
  }
  return nullptr;
}

void CClienteRT::RecargarSimbolos() {
  // The new symbols are read against the markets in use, and both tables are handed over together
  // so that they match.
  auto mercados = m_anfitrion.GetMercados();
  if (auto simbolos = CargarSimbolos(mercados)) m_anfitrion.SustituirTablas(std::move(mercados), std::move(simbolos));
}

void CClienteRT::RecargarMercados() {
  auto mercados = CargarMercados();
  // If either file fails to load, neither table is replaced. New markets with old symbols would
  // leave the symbols on time differences from the former table.
  if (!mercados) return;
  // The symbols take their time differences from the markets: they are read again against the new table.
  auto simbolos = CargarSimbolos(mercados);
  if (simbolos) m_anfitrion.SustituirTablas(std::move(mercados), std::move(simbolos));
}
