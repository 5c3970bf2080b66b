// Every decoder of the data-server protocol fed any bytes: the first two bytes choose the copy-data
// code (among the codes of both directions, and some that are none), the rest is the message's
// data. A message that decodes is encoded again and must decode; encoded once more it must decode
// into the same values (the first encoding may cut what a field cannot carry, such as a text that
// fills its whole field); tick and text messages also go through the tick-line reader.
#include "fuzz.h"

#include "realtimefeed/protocolo.h"

#include <cstring>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace {

using namespace orv::rt;

constexpr UINT kCodigos[] = {kEntero,       kConectado,     kLogin,        kPublicidad,       kAltaSimbolos,
                             kBajaSimbolos, kAbrirDb,       kCerrarDb,     kCorregirDatos,    kBuscarSimbolos,
                             kCancelarBusqueda, kTextoEvento, kTick,       kNoticia,          kDbDisponible,
                             kNuevosTicks,  kFinEncontrados, kRecargarSimbolos, kRecargarMercados, kHuecoRelleno,
                             kEncontrados,  kTotales,       kErrorBusqueda, kAviso,           kEstado,
                             1000,          1011,           2001,          2065};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Same(const MensajeServidor& m, const MensajeServidor& again) {
  bool same = again.texto == m.texto && again.a == m.a && again.b == m.b && again.detalle == m.detalle &&
              again.encontrados.size() == m.encontrados.size();
  for (std::size_t i = 0; same && i < m.encontrados.size(); ++i) {
    const SimboloEncontrado& x = m.encontrados[i];
    const SimboloEncontrado& y = again.encontrados[i];
    same = x.busqueda == y.busqueda && x.codigo == y.codigo && x.nombre == y.nombre && x.letra1 == y.letra1 &&
           x.letra2 == y.letra2;
  }
  return same;
}

bool Same(const MensajeCliente& m, const MensajeCliente& again) {
  bool same = again.valor == m.valor && again.texto == m.texto && again.login.usuario == m.login.usuario &&
              again.login.metodo == m.login.metodo && again.login.nonce == m.login.nonce &&
              again.login.prueba == m.login.prueba && again.correccion.codigo == m.correccion.codigo &&
              again.correccion.valor == m.correccion.valor && SameBits(again.correccion.fecha, m.correccion.fecha) &&
              SameBits(again.correccion.hora, m.correccion.hora) && again.busqueda.tipo == m.busqueda.tipo &&
              again.busqueda.contiene == m.busqueda.contiene && again.busqueda.letra == m.busqueda.letra &&
              again.busqueda.vendor == m.busqueda.vendor && again.busqueda.mercado == m.busqueda.mercado &&
              again.busqueda.texto == m.busqueda.texto && again.registros.size() == m.registros.size();
  for (std::size_t i = 0; same && i < m.registros.size(); ++i) same = again.registros[i].codigo == m.registros[i].codigo;
  return same;
}

// The message encoded again and decoded; false for a code this side does not encode.
bool Again(const MensajeServidor& m, MensajeServidor& again) {
  Bytes bytes;
  switch (m.codigo) {
    case kTick:
    case kNoticia: bytes = CodificarTexto(m.texto); break;
    case kDbDisponible:
    case kHuecoRelleno: bytes = CodificarTextoNumero(m.texto, m.a); break;
    case kNuevosTicks:
    case kAviso: bytes = CodificarEntero(m.a); break;
    case kEncontrados: bytes = CodificarEncontrados(m.encontrados); break;
    case kTotales: bytes = CodificarTotales(m.a, m.b); break;
    case kErrorBusqueda: bytes = CodificarErrorBusqueda(m.a, m.b, m.detalle); break;
    case kEstado: bytes = CodificarEstado(static_cast<BYTE>(m.a)); break;
    default: return false;
  }
  again = DecodificarDelServidor(m.codigo, bytes);
  orv::fuzz::Check(again.ok(), "a server message encoded again does not decode");
  return true;
}

bool Again(const MensajeCliente& m, MensajeCliente& again) {
  Bytes bytes;
  switch (m.codigo) {
    case kEntero:
    case kCancelarBusqueda: bytes = CodificarEntero(m.valor); break;
    case kLogin: bytes = CodificarLogin(m.login); break;
    case kAbrirDb:
    case kCerrarDb: bytes = CodificarNombre(m.texto, m.valor); break;
    case kCorregirDatos: bytes = CodificarCorreccion(m.correccion); break;
    case kBuscarSimbolos: bytes = CodificarBusqueda(m.busqueda); break;
    case kTextoEvento: bytes = CodificarTexto(m.texto); break;
    case kAltaSimbolos:
    case kBajaSimbolos: {
      if (m.registros.empty()) return false;
      std::vector<CString> codigos;
      for (const Registro& r : m.registros) codigos.push_back(r.codigo);
      bytes = CodificarRegistros(codigos, m.registros.front().valor);
      break;
    }
    default: return false;
  }
  again = DecodificarDelCliente(m.codigo, bytes);
  orv::fuzz::Check(again.ok(), "a workstation message encoded again does not decode");
  return true;
}

// Encoded and decoded twice: the second time changes nothing.
template <class Mensaje>
void CheckStable(const Mensaje& m) {
  Mensaje once, twice;
  if (!Again(m, once)) return;
  Again(once, twice);
  orv::fuzz::Check(Same(once, twice), "a message encoded again decodes into other values");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const UINT codigo = kCodigos[(data[0] | data[1] << 8) % std::size(kCodigos)];
  const std::span<const BYTE> datos(data + 2, size - 2);

  const MensajeServidor servidor = DecodificarDelServidor(codigo, datos);
  if (servidor.ok()) {
    CheckStable(servidor);
    if (codigo == kTick) LeerTicks(servidor.texto.View());
  }
  const MensajeCliente cliente = DecodificarDelCliente(codigo, datos);
  if (cliente.ok()) CheckStable(cliente);
  CString texto;
  LeerTextoMensaje(datos, texto);
  LeerTicks(std::string_view(reinterpret_cast<const char*>(datos.data()), datos.size()));
  return 0;
}
