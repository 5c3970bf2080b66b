// The chat control's reading of a server: any bytes as the server's stream, cut into lines as the
// connection cuts them (at "\n", the "\r" before it dropped, a line over 8192 bytes cut there and
// the rest of it dropped), each decoded (TextoDeServidor) and mapped to events by the session
// (SesionChat::Procesar), as the control does. The session starts as the user's "Ana" in "#Bolsa"
// and "#Sistemas"; a line that starts with 0x01 is the user entering the channel after it (when
// the control would take the name), and a line that ends the connection starts a new session, as
// connecting again does. Every line is also read as the server text of the settings
// (AnalizarServidor).
//
// Checks: every event's channel and texts, every member kept and the nickname are UTF-8; no event
// names a channel the user had not entered before the line came; the answers are single lines;
// a server text read is a host without blanks and a port 1-65535, and its name reads back the
// same.
#include "fuzz.h"

#include "base/codepage.h"
#include "chatroom/lineaschat.h"

#include <string>
#include <string_view>

namespace {

using orv::fuzz::Check;
using namespace orv::chatroom;

constexpr std::size_t kMaxLineaEntrada = 8192;  // the connection's cut

bool Utf8(std::string_view texto) {
  const char* p = texto.data();
  const char* fin = p + texto.size();
  while (p < fin)
    if (orv::DecodeUtf8(p, fin) == orv::kInvalidUtf8) return false;
  return true;
}

void Servidor(std::string_view texto) {
  DireccionServidor d;
  std::string error;
  if (!AnalizarServidor(texto, &d, &error)) {
    Check(!error.empty(), "a server text was refused without a reason");
    return;
  }
  Check(!d.host.empty() && d.puerto >= 1, "a server text read gave no host or port");
  for (char c : d.host) Check(static_cast<unsigned char>(c) > ' ', "a server text read gave a host with blanks");
  DireccionServidor otra;
  Check(AnalizarServidor(NombreServidor(d), &otra, nullptr), "a server's name does not read back");
  Check(otra.host == d.host && otra.puerto == d.puerto, "a server's name reads back as another server");
}

class Lector {
public:
  Lector() { Nueva(); }

  void Linea(std::string_view bytes) {
    Servidor(bytes);
    if (!bytes.empty() && bytes[0] == '\x01') {
      const std::string canal(bytes.substr(1));
      // The control's own test before it sends the JOIN.
      if (PalabraValida(canal) && canal.size() >= 2 && canal.find('\x07') == std::string::npos && EsCanal(canal))
        sesion_.Entrar(canal);
      return;
    }
    const std::string linea = TextoDeServidor(bytes);
    Check(Utf8(linea), "a server line decoded is not UTF-8");
    const SesionChat antes = sesion_;
    SesionChat::Resultado r = sesion_.Procesar(linea);
    for (const EventoChat& e : r.eventos) {
      Check(Utf8(e.canal), "an event's channel is not UTF-8");
      if (!e.canal.empty()) Check(antes.Entrado(e.canal), "an event names a channel the user had not entered");
      for (const ValorEvento& v : e.args) Check(Utf8(v.texto), "an event's text is not UTF-8");
    }
    for (const std::string& respuesta : r.respuestas)
      Check(respuesta.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
            "an answer to the server is not a single line");
    Check(Utf8(sesion_.Alias()), "the nickname is not UTF-8");
    for (const char* canal : {"#Bolsa", "#Sistemas"})
      for (const std::string& miembro : sesion_.Miembros(canal)) Check(Utf8(miembro), "a member is not UTF-8");
    if (r.terminar) Nueva();
  }

private:
  void Nueva() {
    sesion_ = SesionChat("Ana");
    sesion_.Entrar("#Bolsa");
    sesion_.Entrar("#Sistemas");
  }

  SesionChat sesion_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Lector lector;
  std::string entrada;
  bool cortando = false;
  for (const char c : orv::fuzz::Text(data, size)) {
    if (c == '\n') {
      if (!cortando) {
        if (!entrada.empty() && entrada.back() == '\r') entrada.pop_back();
        if (!entrada.empty()) lector.Linea(entrada);
      }
      entrada.clear();
      cortando = false;
    } else if (!cortando) {
      entrada += c;
      if (entrada.size() >= kMaxLineaEntrada) {
        lector.Linea(entrada);
        entrada.clear();
        cortando = true;
      }
    }
  }
  // What came after the last line feed is no line: the connection ended there.
  return 0;
}
