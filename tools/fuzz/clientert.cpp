// The data-server client's handling of the copy-data records it receives: any sequence of records
// handed to CClienteRT::OnCopyData as the main frame's endpoint hands them, the frame handling the
// client's notifications between records when the input says so, and everything the client still
// holds handed out at the end (as the frame's next notifications would). A record is
//   byte 0      bits 0-4: the code (among the server's codes, some of the workstation's and some
//               that are none); bit 5: sent by another endpoint than the server; bit 6: the
//               frame handles what was posted so far after it
//   bytes 1-2   the length of its data (little-endian; cut to what is left of the input)
//   then its data.
// The client ignores what does not come from the server or does not decode; of the rest nothing is
// lost nor doubled: every tick, news text, found symbol, total, search error, filled gap and
// available database reaches the frame or the linked objects once, a tick of a code one linked
// object registered only that object, a tick of a code nobody registered every one of them. Reloads of instrument files
// that cannot be read keep the tables in use; the frame is only posted what it handles; the
// information service's messages open nothing but web addresses.
#include "cliente.h"

#include <iterator>
#include <span>

namespace {

using namespace orv::fuzz;

constexpr UINT kCodigos[] = {rt::kTick,          rt::kNoticia,     rt::kDbDisponible,      rt::kNuevosTicks,
                             rt::kFinEncontrados, rt::kRecargarSimbolos, rt::kRecargarMercados, rt::kHuecoRelleno,
                             rt::kEncontrados,   rt::kTotales,     rt::kErrorBusqueda,     rt::kAviso,
                             rt::kEstado,        rt::kEntero,      rt::kLogin,             rt::kTextoEvento,
                             0,                  1999,             2001,                   2065};
constexpr std::size_t kMaxRegistros = 64;

// What the accepted records carried, counted.
struct Esperado {
  std::size_t ticksPropios = 0, ticksVecinos = 0, ticksDeNadie = 0;
  std::size_t encontrados = 0, totales = 0, errores = 0, huecos = 0, bases = 0;
  std::vector<CString> textosNoticias;
};

void Anotar(const rt::MensajeServidor& m, Esperado& e) {
  switch (m.codigo) {
    case rt::kTick:
      for (const rt::LineaTick& l : rt::LeerTicks(m.texto.View())) {
        if (l.codigo == kCodigoPropio) ++e.ticksPropios;
        else if (l.codigo == kCodigoVecino) ++e.ticksVecinos;
        else ++e.ticksDeNadie;
      }
      break;
    case rt::kNoticia: e.textosNoticias.push_back(m.texto); break;
    case rt::kEncontrados: e.encontrados += m.encontrados.size(); break;
    case rt::kTotales: ++e.totales; break;
    case rt::kErrorBusqueda: ++e.errores; break;
    case rt::kHuecoRelleno: ++e.huecos; break;
    case rt::kDbDisponible: ++e.bases; break;
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Escena& escena = EscenaLimpia();
  CClienteRT& cliente = escena.cliente;
  Esperado esperado;

  std::size_t pos = 0;
  for (std::size_t n = 0; n < kMaxRegistros && pos + 3 <= size; ++n) {
    const BYTE cabecera = data[pos];
    const UINT codigo = kCodigos[(cabecera & 0x1F) % std::size(kCodigos)];
    const bool deOtro = (cabecera & 0x20) != 0;
    const bool atender = (cabecera & 0x40) != 0;
    const std::size_t largo = std::min<std::size_t>(data[pos + 1] | data[pos + 2] << 8, size - pos - 3);
    const std::span<const BYTE> datos(data + pos + 3, largo);
    pos += 3 + largo;

    const rt::MensajeServidor m = rt::DecodificarDelServidor(codigo, datos);
    const bool aceptado = !deOtro && m.ok();
    const std::size_t posts = escena.marco.posts.size();
    const std::size_t pendientes = cliente.GetTicksPendientes();
    const int buffer = cliente.GetMsgBuffer();
    const int totales = escena.observador.totales, errores = escena.observador.errores;

    Check(escena.CopyData(codigo, datos, deOtro) == 0, "the client answered a copy-data record other than 0");
    if (!aceptado) {
      Check(escena.marco.posts.size() == posts && cliente.GetTicksPendientes() == pendientes &&
                cliente.GetMsgBuffer() == buffer && escena.observador.totales == totales &&
                escena.observador.errores == errores,
            "a record the client must ignore (another sender, out of shape) changed what it holds");
      continue;
    }
    Anotar(m, esperado);
    if (atender) escena.Atender();
  }
  // Everything still held goes out: the posts first, then what no notification asked for yet.
  escena.Atender();
  cliente.ProcesarHuecosRellenos();
  cliente.ProcesarDbDisponibles();
  cliente.ProcesarSimbolosEncontrados();
  cliente.ProcesarNoticias();
  cliente.EnviarNuevosTicksObjetosRegistrados(cliente.GetMsgBuffer());
  Check(cliente.GetTicksPendientes() == 0, "ticks stayed in the client after their delivery");

  // Each linked object, its own ticks and those of nobody's codes, never the other's.
  const auto ticks = [](const Observador& o, const char* ajeno) {
    std::size_t n = 0;
    for (const auto& lote : o.lotes)
      for (const tagTICK& t : lote) {
        Check(t.Simbolo != ajeno, "a tick of a code another linked object registered reached this one");
        ++n;
      }
    return n;
  };
  const Observador& o = escena.observador;
  Check(ticks(o, kCodigoVecino) == esperado.ticksPropios + esperado.ticksDeNadie &&
            ticks(escena.vecino, kCodigoPropio) == esperado.ticksVecinos + esperado.ticksDeNadie,
        "the ticks delivered are not the ticks the server sent");
  Check(escena.marco.noticias == esperado.textosNoticias, "the news delivered are not the news the server sent");
  Check(static_cast<std::size_t>(o.encontrados) == esperado.encontrados,
        "the found symbols delivered are not the ones the server sent");
  Check(static_cast<std::size_t>(o.totales) == esperado.totales, "a search total was lost or doubled");
  Check(static_cast<std::size_t>(o.errores) == esperado.errores, "a search error was lost or doubled");
  Check(static_cast<std::size_t>(o.huecos) == esperado.huecos, "a filled gap was lost or doubled");
  Check(static_cast<std::size_t>(o.bases) == esperado.bases, "an available database was lost or doubled");
  Check(escena.marco.sustituciones == 0, "instrument files that cannot be read replaced the tables in use");
  for (const std::string& url : escena.escritorio.abiertas)
    Check(EsDireccionWeb(url.c_str()), "a message of the information service opened what is no web address");
  return 0;
}
