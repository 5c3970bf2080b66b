// The information service's messages (CMensajesServidor) read from the fields of the ticks of its
// reserved code, as they reach the program: the input, cut at each form feed into batches, is the
// text of a tick message (code 2000) the server sends; after each one the server says that new ticks
// wait (2015) and the main frame handles the notification, so the batch goes through the client to
// the objects linked below it. What each batch does is what its message's fields say, and nothing
// else: a message for another user, or for this user without the password it logged in with, does
// nothing; an order to close shows its text once per run; an address opens only when it is a web
// address, without a box; otherwise the text shows. The last occurrence of a field counts, and the
// fields of other codes are never read.
#include "cliente.h"

#include <string_view>

namespace {

using namespace orv::fuzz;

constexpr std::size_t kMaxLotes = 16;

// What a batch must do.
struct Efecto {
  std::vector<std::string> cajas;
  std::vector<std::string> abiertas;
  bool cierra = false;
};

Efecto Esperado(const std::vector<tagTICK>& lote, bool yaCerrado) {
  Efecto e;
  bool visto = false;
  CString texto, direccion, accion, password, destinatario;
  for (const tagTICK& t : lote) {
    if (t.Simbolo != CMensajesServidor::kCodigoMensajes) continue;
    visto = true;
    if (t.Campo == 1) texto = t.Texto;
    if (t.Campo == 2) direccion = t.Texto;
    if (t.Campo == 14) accion = t.Texto.IsEmpty() ? CString("CERRAR") : t.Texto;
    if (t.Campo == 17) password = t.Texto;
    if (t.Campo == 18) destinatario = t.Texto;
  }
  if (!visto) return e;
  if (destinatario != CMensajesServidor::kTodos && (destinatario != kUsuario || password != kPassword)) return e;
  if (!accion.IsEmpty()) {
    if (!yaCerrado) {
      e.cajas.push_back(texto.Str());
      e.cierra = true;
    }
  } else if (direccion.IsEmpty()) {
    e.cajas.push_back(texto.Str());
  } else if (EsDireccionWeb(direccion.GetString())) {
    e.abiertas.push_back(direccion.Str());
  }
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Escena& escena = EscenaLimpia();
  std::string_view resto = Text(data, size);
  for (std::size_t n = 0; n < kMaxLotes && !resto.empty(); ++n) {
    const std::size_t corte = resto.find('\f');
    std::string mensaje(resto.substr(0, corte));
    resto = corte == resto.npos ? std::string_view() : resto.substr(corte + 1);
    mensaje.push_back('\0');

    escena.observador.lotes.clear();
    escena.escritorio.cajas.clear();
    escena.escritorio.abiertas.clear();
    const bool yaCerrado = CMensajesServidor::CierreMostrado();
    escena.CopyData(rt::kTick, std::span(reinterpret_cast<const BYTE*>(mensaje.data()), mensaje.size()));
    const rt::Bytes aviso = rt::CodificarEntero(1);
    escena.CopyData(rt::kNuevosTicks, aviso);
    escena.Atender();

    Check(escena.observador.lotes.size() <= 1, "one tick message reached the linked objects in several batches");
    const Efecto esperado = Esperado(escena.observador.lotes.empty() ? std::vector<tagTICK>() : escena.observador.lotes[0],
                                     yaCerrado);
    Check(escena.escritorio.cajas == esperado.cajas, "the boxes shown are not what the message's fields say");
    Check(escena.escritorio.abiertas == esperado.abiertas, "the addresses opened are not what the message's fields say");
    Check(CMensajesServidor::CierreMostrado() == (yaCerrado || esperado.cierra),
          "the closing of this run is not what the message's fields say");
  }
  return 0;
}
