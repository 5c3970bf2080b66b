/*
 * Plays the far end of a chat conversation over loopback sockets on the same thread as the control
 * under test. The timed waits go through BombearHasta, which alternates a condition with a pump of
 * the GUI thread, so the control can connect, send and fire events while the test waits for it.
 * Server and participant share LeerLinea, which keeps the bytes after the first line break for the
 * next read. On the event side, Registro turns each Invoke into one string through Describir, so a
 * test can compare event sequences as text.
 */
#include "servidor_guion.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>

#include "profile/registry.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"

namespace chattest {

void ConVentana::SetUp() {
  ASSERT_TRUE(scratch_.ok());
  ::setenv("XDG_CONFIG_HOME", scratch_.path().c_str(), 1);
  orv::SetConfigRootForTest("");
  ASSERT_TRUE(orv::EnsureQtApp());
  ASSERT_TRUE(padre_.CreateEx(0, AfxRegisterWndClass(0), "padre", WS_POPUP, 0, 0, 400, 300, nullptr, 0));
}

void ConVentana::TearDown() {
  // TearDown runs even when an assertion stopped SetUp, so the window may not exist yet.
  if (padre_.GetSafeHwnd()) padre_.DestroyWindow();
  orv::SetConfigRootForTest("");
}

void Bombear() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  orv::PumpPendingMessages();
}

// The condition is tested before the clock: one that already holds succeeds even with ms = 0, and
// one met during the last pump still counts.
bool BombearHasta(int ms, const std::function<bool()>& hecho) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!hecho()) {
    if (std::chrono::steady_clock::now() >= fin) return false;
    Bombear();
    ::usleep(2000);
  }
  return true;
}

ServidorGuion::ServidorGuion(int backlog) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below reads the chosen one back into
  // `a`.
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, backlog) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(s);
    // escucha_ stays at -1, which is how Abierto() reports the failure.
    return;
  }
  escucha_ = s;
  puerto_ = ntohs(a.sin_port);
}

ServidorGuion::~ServidorGuion() {
  // The keys of entrada_ are the connections still open, since Cerrar erases the ones it closes.
  for (auto& [c, buffer] : entrada_) ::close(c);
  if (escucha_ >= 0) ::close(escucha_);
}

int ServidorGuion::Aceptar(int ms) {
  int c = -1;
  BombearHasta(ms, [&] {
    // A zero timeout returns at once; a blocking accept would stop the pump that lets the control
    // connect.
    pollfd p{escucha_, POLLIN, 0};
    if (::poll(&p, 1, 0) == 1) c = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
    return c >= 0;
  });
  // Indexing creates the empty buffer, which also registers the connection for the destructor to
  // close.
  if (c >= 0) entrada_[c];
  return c;
}

namespace {
// Takes one recv per pass and returns one line: a buffer of "a\r\nb" gives "a" and keeps "b".
// Complete lines are handed out before a closed connection is reported; an unfinished tail stays
// in the buffer.
std::string LeerLinea(int c, std::string& buffer, int ms) {
  bool cerrada = false;
  BombearHasta(ms, [&] {
    if (buffer.find('\n') != std::string::npos) return true;
    pollfd p{c, POLLIN, 0};
    if (::poll(&p, 1, 0) == 1) {
      char b[1024];
      ssize_t n = ::recv(c, b, sizeof b, 0);
      if (n <= 0) cerrada = true;
      else buffer.append(b, std::size_t(n));
    }
    return cerrada || buffer.find('\n') != std::string::npos;
  });
  std::size_t nl = buffer.find('\n');
  if (nl == std::string::npos) return cerrada ? "<closed>" : "<timeout>";
  std::string linea = buffer.substr(0, nl);
  buffer.erase(0, nl + 1);
  if (!linea.empty() && linea.back() == '\r') linea.pop_back();
  return linea;
}
}  // namespace

std::string ServidorGuion::Leer(int c, int ms) { return LeerLinea(c, entrada_[c], ms); }

void ServidorGuion::Escribir(int c, const std::string& linea) {
  std::string t = linea + "\r\n";
  ::send(c, t.data(), t.size(), MSG_NOSIGNAL);
}

void ServidorGuion::Cerrar(int c) {
  ::close(c);
  // The system may give the same number to a later connection, which must not inherit these bytes.
  entrada_.erase(c);
}

Participante::~Participante() {
  if (fd_ >= 0) ::close(fd_);
}

bool Participante::Conectar(std::uint16_t puerto) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(puerto);
  return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

void Participante::Escribir(const std::string& linea) {
  std::string t = linea + "\r\n";
  ::send(fd_, t.data(), t.size(), MSG_NOSIGNAL);
}

std::string Participante::Leer(int ms) { return LeerLinea(fd_, entrada_, ms); }

// One deadline covers the whole search, so each read gets just the time left. Lines that don't
// match are consumed and lost to later reads.
std::string Participante::Esperar(const std::string& texto, int ms) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int resto = int(std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now()).count());
    if (resto <= 0) return "<timeout>";
    std::string l = Leer(resto);
    if (l == "<timeout>" || l == "<closed>" || l.find(texto) != std::string::npos) return l;
  }
}

// ---------------------------------------------------------------------------------------------

namespace {
std::string Entre(const char* abre, const std::string& texto, const char* cierra) {
  std::string r(abre);
  r.append(texto);
  r.append(cierra);
  return r;
}
}  // namespace

std::string Describir(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return "-";
    case VT_I4: return std::to_string(v.lVal);
    case VT_BSTR: return Entre("'", orv::Utf8FromBstr(v.bstrVal), "'");
    case VT_BOOL | VT_BYREF: return std::string("&") + (*v.pboolVal ? "True" : "False");
    // A reference to a variant is described by recursion, so a BSTR inside comes out as &'text'.
    case VT_VARIANT | VT_BYREF: return Entre("&", Describir(*v.pvarVal), "");
    case VT_DISPATCH: {
      if (!v.pdispVal) return "Nothing";
      VARIANT name;
      VariantInit(&name);
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      HRESULT hr = v.pdispVal->Invoke(orv::chatroom::kChannelName, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &name,
                                      nullptr, nullptr);
      std::string r = orv::com::Succeeded(hr) && name.vt == VT_BSTR ? Entre("<", orv::Utf8FromBstr(name.bstrVal), ">")
                                                                    : "<object>";
      VariantClear(&name);
      return r;
    }
    default: return "vt" + std::to_string(v.vt);
  }
}

namespace {
const orv::com::ClassInfo& ClaseRegistro() {
  static const orv::com::ClassInfo info(orv::chatroom::InterfazEventosChat(), "Registro");
  return info;
}
}  // namespace

Registro::Registro() : DispatchObject(ClaseRegistro()) {}

orv::com::ComPtr<Registro> Registro::Crear() { return orv::com::ComPtr<Registro>::Adopt(new Registro()); }

HRESULT Registro::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* dp, VARIANT*, EXCEPINFO*, UINT*) {
  std::string s = std::to_string(id);
  // COM stores arguments last to first: with two of them, rgvarg[1] is the first. Counting down
  // writes them in call order.
  for (UINT i = dp->cArgs; i-- > 0;) {
    s += ' ';
    s += Describir(dp->rgvarg[i]);
  }
  eventos.push_back(s);
  // alRecibir can cause another event before it returns; the depth then reaches 2. The outer event
  // was stored first, so it precedes the nested one in eventos.
  ++profundidad;
  maxProfundidad = std::max(maxProfundidad, profundidad);
  if (alRecibir) alRecibir(id, dp);
  --profundidad;
  return S_OK;
}

}  // namespace chattest
