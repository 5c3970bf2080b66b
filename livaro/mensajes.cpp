/*
 * Carries a message for users from the command to the data server as tick lines. LineasMensaje
 * writes the fields, EnviarMensajeUsuarios joins the lines with newlines and sends them in one
 * copy-data, and LeerMensajeUsuarios takes such a text apart again and checks it. Both directions
 * share the field numbers below and the code rt::kCodigoMensajes, so a change to either must suit
 * both.
 */
#include "livaro/mensajes.h"

#include "realtimefeed/buscarservidor.h"
#include "realtimefeed/protocolo.h"

#include <memory>

namespace orv::livaro {

namespace {

constexpr int kCampoTexto = 1;
constexpr int kCampoDireccion = 2;
constexpr int kCampoAccion = 14;
constexpr int kCampoPassword = 17;
constexpr int kCampoDestinatario = 18;
constexpr DWORD kEsperaMs = 5000;

std::string Linea(int campo, const std::string& valor) {
  return std::string(rt::FormarLineaTick(CString(rt::kCodigoMensajes), campo, CString(valor)).View());
}

}  // namespace

std::vector<std::string> LineasMensaje(const MensajeUsuarios& m) {
  const bool uno = !m.destinatario.empty();
  std::vector<std::string> lineas{Linea(kCampoDestinatario, uno ? m.destinatario : kTodos),
                                  Linea(kCampoTexto, m.texto)};
  if (!m.direccion.empty()) lineas.push_back(Linea(kCampoDireccion, m.direccion));
  if (m.cerrar) lineas.push_back(Linea(kCampoAccion, ""));
  if (uno) lineas.push_back(Linea(kCampoPassword, m.password));
  return lineas;
}

bool LeerMensajeUsuarios(std::span<const BYTE> datos, std::vector<std::string>& lineas, std::string& destinatario) {
  // A refusal part-way leaves the lines gathered so far, so the outputs count only when the result
  // is true.
  lineas.clear();
  destinatario.clear();
  CString texto;
  if (rt::LeerTextoMensaje(datos, texto) != rt::ErrorDecodificacion::kNinguno) return false;
  for (std::string_view resto = texto.View(); !resto.empty();) {
    const std::size_t fin = resto.find('\n');
    std::string_view linea = resto.substr(0, fin);
    resto = fin == std::string_view::npos ? std::string_view{} : resto.substr(fin + 1);
    if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    if (linea.empty()) continue;
    const std::vector<rt::LineaTick> tick = rt::LeerTicks(linea);
    // One line must hold exactly one tick, and one foreign code refuses the whole message.
    if (tick.size() != 1 || tick[0].codigo != rt::kCodigoMensajes) return false;
    // When field 18 comes more than once, the last one decides.
    if (tick[0].campo == kCampoDestinatario) destinatario = tick[0].texto == kTodos ? "" : std::string(tick[0].texto.View());
    lineas.emplace_back(linea);
  }
  return !lineas.empty();
}

int EnviarMensajeUsuarios(ipc::Bus& bus, const MensajeUsuarios& m, std::string* error, bool verificarPrograma) {
  // The bus needs a sender, so a passing endpoint is opened that answers 0 to whatever it gets;
  // the returns after this check close it.
  std::unique_ptr<ipc::Endpoint> propio =
      bus.CreateEndpoint("LivaroMensaje", "Mensaje de Livaro", [](const ipc::Incoming&) -> LRESULT { return 0; });
  if (!propio) {
    if (error) *error = "no se pudo abrir el bus";
    return -1;
  }
  const ipc::EndpointId servidor = rt::BuscarServidor(bus, propio->Id(), kEsperaMs, [&](const ipc::EndpointInfo& info) {
    return !verificarPrograma || rt::EjecutaPrograma(info.pid, rt::kProgramaServidor);
  });
  if (!servidor) {
    propio->Close();
    if (error) *error = "no hay ningún servidor de datos en el bus";
    return -1;
  }
  std::string texto;
  for (const std::string& l : LineasMensaje(m)) texto += l + "\n";
  const auto r = bus.SendCopyData(propio->Id(), servidor, kMensajeUsuarios, rt::CodificarTexto(CString(texto)), kEsperaMs);
  propio->Close();
  if (!r.ok()) {
    if (error) *error = "el servidor no tomó el mensaje";
    return -1;
  }
  // The answer is the server's count, so 0 means the message was taken but queued for no client.
  return static_cast<int>(r.result);
}

}  // namespace orv::livaro
