/*
 * Turns the messages between client and server into bytes and back, and computes the login proof.
 * Encoders fill a zeroed fixed-size record and copy it out; decoders check the size first and read
 * the record after that, leaving the reason in `error` when it does not fit. Text travels as
 * Windows-1252 and is UTF-8 inside the program. For a login, ClaveLoginDe makes a key from name
 * and password, and PruebaLogin uses it to sign the challenge and the nonce. Tick lines are plain
 * text, written by FormarLineaTick and split by LeerTicks.
 */
#include "realtimefeed/protocolo.h"

#include "base/codepage.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace orv::rt {

namespace {

// Goes first into both the salt and the proof, so both ends must use the same text or no login
// matches.
constexpr std::string_view kDominioLogin = "livaro-login-1";

template <class T>
Bytes ABytes(const T& rec) {
  Bytes out(sizeof(T));
  std::memcpy(out.data(), &rec, sizeof(T));
  return out;
}

// Clears padding bytes and the unused tail of text fields too, so no leftover memory goes out with
// a record.
template <class T>
T Cero() {
  T rec;
  std::memset(&rec, 0, sizeof(T));
  return rec;
}

// Copies instead of casting the pointer, because a record inside a message need not be aligned for
// T. The caller must have checked that sizeof(T) bytes are there.
template <class T>
T Leer(const BYTE* p) {
  T rec;
  std::memcpy(&rec, p, sizeof(T));
  return rec;
}

// Integers travel in the machine's own byte order. Neither this nor LeerInt checks the offset; the
// callers size or check the buffer first.
void PonerInt(Bytes& out, std::size_t off, std::int32_t v) { std::memcpy(out.data() + off, &v, 4); }
std::int32_t LeerInt(std::span<const BYTE> d, std::size_t off) {
  std::int32_t v;
  std::memcpy(&v, d.data() + off, 4);
  return v;
}

// Exactly `tam` bytes.
ErrorDecodificacion Exacto(std::span<const BYTE> d, std::size_t tam) {
  if (d.empty()) return ErrorDecodificacion::kSinDatos;
  if (d.size() < tam) return ErrorDecodificacion::kCorto;
  if (d.size() > tam) return ErrorDecodificacion::kLargo;
  return ErrorDecodificacion::kNinguno;
}

// At least one whole record of `tam` bytes (a part record at the end is ignored), and no more
// than the bus ever carries in one message.
constexpr std::size_t kMaxDatosRegistros = std::size_t(16) << 20;
ErrorDecodificacion Registros(std::span<const BYTE> d, std::size_t tam) {
  if (d.empty()) return ErrorDecodificacion::kSinDatos;
  if (d.size() < tam) return ErrorDecodificacion::kCorto;
  if (d.size() > kMaxDatosRegistros) return ErrorDecodificacion::kLargo;
  return ErrorDecodificacion::kNinguno;
}

// The 20 bytes of the login record's user field: the Windows-1252 name, cut or zero-padded; a NUL
// inside the name ends it.
std::string CampoUsuario(const CString& usuario) {
  // Converting before cutting makes the 20 count Windows-1252 bytes: an "ñ" takes one here, though
  // two in UTF-8.
  std::string ansi = Utf8ToCp1252(usuario.View());
  if (auto nul = ansi.find('\0'); nul != std::string::npos) ansi.resize(nul);
  ansi.resize(20, '\0');
  return ansi;
}

}  // namespace

CString TextoEstadoConexion(int estado) {
  switch (estado) {
    case kUsuarioNoRegistrado: return "Error de conexión:\n¡¡ Código de usuario NO registrado !!";
    case kUsuarioYaConectado: return "Error de conexión:\n¡¡ El usuario YA está conectado !!";
    case kUsuarioOtroOrdenador: return "Error de conexión:\n¡¡ Este código de usuario se ha usado en OTRO ordenador !!";
    default: return "";
  }
}

// ---- encoding --------------------------------------------------------------------------------

Bytes CodificarEntero(std::int32_t valor) {
  Bytes out(4);
  PonerInt(out, 0, valor);
  return out;
}

Bytes CodificarLogin(const Login& login) {
  auto rec = Cero<st_rt_login>();
  // A 20-character name fills the field without terminator; a longer one is cut to 20 bytes.
  const std::string usuario = CampoUsuario(login.usuario);
  std::memcpy(rec.Usuario, usuario.data(), sizeof(rec.Usuario));
  rec.Metodo = login.metodo;
  std::memcpy(rec.Nonce, login.nonce.data(), kTamNonce);
  std::memcpy(rec.Prueba, login.prueba.data(), kTamPrueba);
  return ABytes(rec);
}

Bytes CodificarRegistros(std::span<const CString> codigos, std::int32_t valor) {
  // An empty list gives an empty message, which the decoder answers with kSinDatos.
  Bytes out(codigos.size() * kTamRegistro, 0);
  for (std::size_t i = 0; i < codigos.size(); ++i) {
    auto rec = Cero<st_rt_registro>();
    SetTextField(rec.Codigo, codigos[i]);
    rec.Valor = valor;
    std::memcpy(out.data() + i * kTamRegistro, &rec, kTamRegistro);
  }
  return out;
}

Bytes CodificarNombre(const CString& nombre, std::int32_t valor) {
  auto rec = Cero<st_rt_nombre>();
  SetTextField(rec.Nombre, nombre);
  rec.Valor = valor;
  return ABytes(rec);
}

Bytes CodificarCorreccion(const Correccion& c) {
  auto rec = Cero<st_rt_correccion>();
  SetTextField(rec.Codigo, c.codigo);
  rec.Valor = c.valor;
  rec.Fecha = c.fecha;
  rec.Hora = c.hora;
  return ABytes(rec);
}

Bytes CodificarBusqueda(const Busqueda& b) {
  auto rec = Cero<st_rt_busqueda>();
  rec.Tipo = b.tipo;
  rec.Contiene = b.contiene;
  SetTextField(rec.Letra, b.letra);
  SetTextField(rec.Vendor, b.vendor);
  SetTextField(rec.Mercado, b.mercado);
  SetTextField(rec.Texto, b.texto);
  rec.Reservado = b.reservado;
  return ABytes(rec);
}

Bytes CodificarTexto(const CString& texto) {
  std::string ansi = Utf8ToCp1252(texto.View());
  // A NUL inside the text would end it early on the other side: cut it there.
  if (auto nul = ansi.find('\0'); nul != std::string::npos) ansi.resize(nul);
  // Leaves room for the terminator, so the longest message is exactly kMaxTexto bytes, and
  // LeerTextoMensaje still finds the NUL in the last of them.
  if (ansi.size() > kMaxTexto - 1) ansi.resize(kMaxTexto - 1);
  Bytes out(ansi.size() + 1, 0);
  std::memcpy(out.data(), ansi.data(), ansi.size());
  return out;
}

Bytes CodificarTextoNumero(const CString& texto, std::int32_t numero) {
  auto rec = Cero<st_rt_texto_numero>();
  SetTextField(rec.Texto, texto);
  rec.Numero = numero;
  return ABytes(rec);
}

Bytes CodificarEncontrados(std::span<const SimboloEncontrado> simbolos) {
  Bytes out(simbolos.size() * kTamEncontrado, 0);
  for (std::size_t i = 0; i < simbolos.size(); ++i) {
    auto rec = Cero<st_rt_encontrado>();
    rec.Busqueda = simbolos[i].busqueda;
    SetTextField(rec.Codigo, simbolos[i].codigo);
    SetTextField(rec.Nombre, simbolos[i].nombre);
    rec.Letra1 = simbolos[i].letra1;
    rec.Letra2 = simbolos[i].letra2;
    std::memcpy(out.data() + i * kTamEncontrado, &rec, kTamEncontrado);
  }
  return out;
}

Bytes CodificarTotales(std::int32_t busqueda, std::int32_t total) {
  Bytes out(8);
  PonerInt(out, 0, busqueda);
  PonerInt(out, 4, total);
  return out;
}

// Two integers and then the detail as raw bytes, with no terminator added; the reader takes its
// length from the message size.
Bytes CodificarErrorBusqueda(std::int32_t codigo, std::int32_t busqueda, std::span<const BYTE> detalle) {
  Bytes out(8 + detalle.size());
  PonerInt(out, 0, codigo);
  PonerInt(out, 4, busqueda);
  if (!detalle.empty()) std::memcpy(out.data() + 8, detalle.data(), detalle.size());
  return out;
}

// The braces matter: they make one byte holding `estado`, where parentheses would make that many
// zero bytes.
Bytes CodificarEstado(BYTE estado) { return Bytes{estado}; }

// ---- decoding --------------------------------------------------------------------------------

const char* DescribirError(ErrorDecodificacion e) {
  switch (e) {
    case ErrorDecodificacion::kNinguno: return "correcto";
    case ErrorDecodificacion::kCodigoDesconocido: return "código desconocido";
    case ErrorDecodificacion::kSinDatos: return "mensaje sin datos";
    case ErrorDecodificacion::kCorto: return "registro incompleto";
    case ErrorDecodificacion::kLargo: return "registro demasiado largo";
    case ErrorDecodificacion::kSinTerminador: return "texto sin terminador";
  }
  // Reached for a value outside the enumeration.
  return "?";
}

// The text ends at its first NUL and whatever follows is ignored. `texto` is left as it was when
// an error is returned.
ErrorDecodificacion LeerTextoMensaje(std::span<const BYTE> datos, CString& texto) {
  if (datos.empty()) return ErrorDecodificacion::kSinDatos;
  const std::size_t limite = std::min(datos.size(), kMaxTexto);
  const auto* inicio = reinterpret_cast<const char*>(datos.data());
  const void* nul = std::memchr(inicio, 0, limite);
  // No NUL within the limit: a message longer than kMaxTexto is called too long, a shorter one
  // unterminated.
  if (nul == nullptr) return datos.size() > kMaxTexto ? ErrorDecodificacion::kLargo : ErrorDecodificacion::kSinTerminador;
  const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nul) - inicio);
  texto = CString(Cp1252ToUtf8(std::string_view(inicio, n)));
  return ErrorDecodificacion::kNinguno;
}

// The address is the first line, and the reason goes on the second when there is no address. An
// empty address with the error "a\nb" gives "\na b", which LeerPaginas splits back into "" and "a
// b". With an address, the error is not sent.
Bytes CodificarPaginas(const CString& direccion, const CString& error) {
  CString texto = direccion;
  // The line break separates the two parts, so one inside the address would turn its tail into an
  // error text.
  texto.Remove('\n');
  if (direccion.IsEmpty()) {
    CString motivo = error;
    motivo.Replace("\n", " ");
    texto += "\n" + motivo;
  }
  return CodificarTexto(texto);
}

void LeerPaginas(const CString& texto, CString& direccion, CString& error) {
  // Without a line break the whole text is the address and the error is empty.
  const int salto = texto.Find('\n');
  direccion = salto < 0 ? texto : texto.Left(salto);
  error = salto < 0 ? CString() : texto.Mid(salto + 1);
  direccion.Trim();
  error.Trim();
}

// The data fields are filled after the size check passes, so a caller must look at ok() before
// using them. An unknown code is reported as an error and its data are not read.
MensajeServidor DecodificarDelServidor(UINT codigo, std::span<const BYTE> d) {
  MensajeServidor m;
  m.codigo = codigo;
  switch (codigo) {
    case kTick:
    case kNoticia:
    case kPaginas:
      m.error = LeerTextoMensaje(d, m.texto);
      break;
    case kDbDisponible:
    case kHuecoRelleno:
      // The size must match before Leer, which copies the whole record whatever the length of the
      // data.
      m.error = Exacto(d, kTamTextoNumero);
      if (m.ok()) {
        auto rec = Leer<st_rt_texto_numero>(d.data());
        m.texto = GetTextField(rec.Texto);
        m.a = rec.Numero;
      }
      break;
    case kNuevosTicks:
    case kAviso:
      m.error = Exacto(d, 4);
      if (m.ok()) m.a = LeerInt(d, 0);
      break;
    case kFinEncontrados:
    case kRecargarSimbolos:
    case kRecargarMercados:
      break;  // act with or without data
    case kEncontrados:
      m.error = Registros(d, kTamEncontrado);
      if (m.ok()) {
        const std::size_t n = d.size() / kTamEncontrado;
        m.encontrados.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
          auto rec = Leer<st_rt_encontrado>(d.data() + i * kTamEncontrado);
          SimboloEncontrado s;
          s.busqueda = rec.Busqueda;
          s.codigo = GetTextField(rec.Codigo);
          s.nombre = GetTextField(rec.Nombre);
          s.letra1 = rec.Letra1;
          s.letra2 = rec.Letra2;
          m.encontrados.push_back(std::move(s));
        }
      }
      break;
    case kTotales:
      m.error = Exacto(d, 8);
      if (m.ok()) {
        m.a = LeerInt(d, 0);
        m.b = LeerInt(d, 4);
      }
      break;
    case kErrorBusqueda:
      // The order of the tests counts: sizes are unsigned, so `d.size() - 8` on a 5-byte message
      // would wrap to a huge number if short ones had not been caught already.
      if (d.empty()) m.error = ErrorDecodificacion::kSinDatos;
      else if (d.size() < 8) m.error = ErrorDecodificacion::kCorto;
      else if (d.size() - 8 > kMaxTexto) m.error = ErrorDecodificacion::kLargo;
      else {
        m.a = LeerInt(d, 0);
        m.b = LeerInt(d, 4);
        // The raw detail is kept whole, including anything after a NUL that the text leaves out.
        m.detalle.assign(d.begin() + 8, d.end());
        // The detail as text: up to its first NUL, never beyond the data.
        const auto* p = reinterpret_cast<const char*>(m.detalle.data());
        // An empty vector may have a null data pointer, which memchr must not be given.
        const void* nul = m.detalle.empty() ? nullptr : std::memchr(p, 0, m.detalle.size());
        const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : m.detalle.size();
        m.texto = CString(Cp1252ToUtf8(std::string_view(p, n)));
      }
      break;
    case kEstado:
      m.error = Exacto(d, 1);
      if (m.ok()) m.a = d[0];
      break;
    default:
      m.error = ErrorDecodificacion::kCodigoDesconocido;
  }
  return m;
}

// The counterpart for what clients send, with the same rule: fields are filled when the size is
// right. Registrations and removals share one layout and differ in the code alone.
MensajeCliente DecodificarDelCliente(UINT codigo, std::span<const BYTE> d) {
  MensajeCliente m;
  m.codigo = codigo;
  switch (codigo) {
    case kEntero:
    case kCancelarBusqueda:
      // Exactly four bytes; a longer message is refused as well, not cut.
      m.error = Exacto(d, 4);
      if (m.ok()) m.valor = LeerInt(d, 0);
      break;
    case kConectado:
    case kPublicidad:
      break;  // no data read
    case kLogin:
      m.error = Exacto(d, kTamLogin);
      if (m.ok()) {
        auto rec = Leer<st_rt_login>(d.data());
        m.login.usuario = GetTextField(rec.Usuario);
        m.login.metodo = rec.Metodo;
        std::memcpy(m.login.nonce.data(), rec.Nonce, kTamNonce);
        std::memcpy(m.login.prueba.data(), rec.Prueba, kTamPrueba);
      }
      break;
    case kAltaSimbolos:
    case kBajaSimbolos:
      m.error = Registros(d, kTamRegistro);
      if (m.ok()) {
        const std::size_t n = d.size() / kTamRegistro;
        m.registros.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
          auto rec = Leer<st_rt_registro>(d.data() + i * kTamRegistro);
          m.registros.push_back(Registro{GetTextField(rec.Codigo), rec.Valor});
        }
      }
      break;
    case kAbrirDb:
    case kCerrarDb:
      m.error = Exacto(d, kTamNombre);
      if (m.ok()) {
        auto rec = Leer<st_rt_nombre>(d.data());
        m.texto = GetTextField(rec.Nombre);
        m.valor = rec.Valor;
      }
      break;
    case kCorregirDatos:
      m.error = Exacto(d, kTamCorreccion);
      if (m.ok()) {
        auto rec = Leer<st_rt_correccion>(d.data());
        m.correccion.codigo = GetTextField(rec.Codigo);
        m.correccion.valor = rec.Valor;
        m.correccion.fecha = rec.Fecha;
        m.correccion.hora = rec.Hora;
      }
      break;
    case kBuscarSimbolos:
      m.error = Exacto(d, kTamBusqueda);
      if (m.ok()) {
        auto rec = Leer<st_rt_busqueda>(d.data());
        m.busqueda.tipo = rec.Tipo;
        m.busqueda.contiene = rec.Contiene;
        m.busqueda.letra = GetTextField(rec.Letra);
        m.busqueda.vendor = GetTextField(rec.Vendor);
        m.busqueda.mercado = GetTextField(rec.Mercado);
        m.busqueda.texto = GetTextField(rec.Texto);
        m.busqueda.reservado = rec.Reservado;
      }
      break;
    case kTextoEvento:
      m.error = LeerTextoMensaje(d, m.texto);
      break;
    default:
      m.error = ErrorDecodificacion::kCodigoDesconocido;
  }
  return m;
}

// ---- login proof -----------------------------------------------------------------------------

namespace {
bool IniciarSodium() {
  // A static initialiser runs once, even with several threads calling. sodium_init answers 1 when
  // the library was already started, so anything not negative is good.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

}  // namespace

bool ClaveLogin(const CString& usuario, const CString& password, Clave& clave) {
  return ClaveLoginDe(usuario, password.View(), clave);
}

// The salt comes from the user name, so both ends reach the same key from name and password
// without exchanging a salt. The slow hash makes each call costly in time and memory.
bool ClaveLoginDe(const CString& usuario, std::string_view password, Clave& clave) {
  if (!IniciarSodium()) return false;
  std::string minus = Utf8ToCp1252(usuario.View());
  // "ANA" and "ana" give the same salt. Letters outside A to Z are left alone, so "Ñ" and "ñ" give
  // different ones.
  for (char& c : minus)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Cut to the 20 bytes the login record carries; otherwise an end that knows just the sent name
  // would derive another key for a longer one.
  minus.resize(std::min<std::size_t>(minus.size(), 20));
  std::string semilla(kDominioLogin);
  semilla += minus;
  unsigned char hash[32];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(semilla.data()), semilla.size(), nullptr, 0);
  // crypto_pwhash reads this many bytes of salt, so the first 16 of the 32 in `hash` are used.
  static_assert(crypto_pwhash_SALTBYTES == 16);
  // The password's only copy of this function's: wiped before it goes.
  std::string pw = Utf8ToCp1252(password);
  // Fails, for instance, when the memory it needs cannot be had. The two limits shape the key, so
  // changing them changes every key. The result waits in `ok` so that the wipe also runs after a
  // failure.
  const bool ok = crypto_pwhash(clave.data(), clave.size(), pw.data(), pw.size(), hash, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) == 0;
  sodium_memzero(pw.data(), pw.size());
  return ok;
}

// A hash keyed with `clave` over the domain text, the challenge, the nonce and the name. Both ends
// must build these bytes identically, in this order, for PruebasIguales to match.
Prueba PruebaLogin(const Clave& clave, std::uint64_t reto, const Nonce& nonce, const CString& usuario) {
  IniciarSodium();
  std::string msg(kDominioLogin);
  // Lowest byte first on any machine: the challenge 0x0102 goes in as 02 01 and six zeros.
  for (int i = 0; i < 8; ++i) msg.push_back(static_cast<char>((reto >> (8 * i)) & 0xFF));
  msg.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
  // The padded 20-byte field keeps its letter case, unlike the salt, so the checking end must use
  // the name as it was sent.
  msg += CampoUsuario(usuario);
  Prueba p{};
  crypto_generichash(p.data(), p.size(), reinterpret_cast<const unsigned char*>(msg.data()), msg.size(), clave.data(),
                     clave.size());
  return p;
}

Nonce NuevoNonce() {
  IniciarSodium();
  Nonce n{};
  randombytes_buf(n.data(), n.size());
  return n;
}

// sodium_memcmp takes the same time wherever the first difference lies, so timing does not tell
// how much of a proof matched.
bool PruebasIguales(const Prueba& a, const Prueba& b) { return sodium_memcmp(a.data(), b.data(), a.size()) == 0; }

// ---- ticks -----------------------------------------------------------------------------------

namespace {
// Reads a number with a decimal comma or point and answers 0 for anything else. "1,25" gives 1.25;
// "1.234,5" becomes "1.234.5", parsing stops at the second point, and the answer is 0.
double NumeroDeTexto(std::string_view t) {
  std::string s(t);
  std::replace(s.begin(), s.end(), ',', '.');
  double v = 0;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  while (b < e && *b == ' ') ++b;
  // from_chars accepts neither a leading space nor a plus sign, so both are skipped beforehand.
  if (b < e && *b == '+') ++b;
  auto r = std::from_chars(b, e, v);
  // The whole text has to be used up; "12 %" is 0, not 12.
  if (r.ec != std::errc() || r.ptr != e) return 0;
  return v;
}
}  // namespace

// Splits a message into ticks and drops malformed lines without stopping. "ABC\t4\t1,5\r\n" gives
// code "ABC", field 4, text "1,5" and value 1.5.
std::vector<LineaTick> LeerTicks(std::string_view mensaje) {
  std::vector<LineaTick> out;
  while (!mensaje.empty()) {
    const std::size_t fin = mensaje.find('\n');
    std::string_view linea = mensaje.substr(0, fin);
    mensaje = fin == std::string_view::npos ? std::string_view{} : mensaje.substr(fin + 1);
    if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    const std::size_t t1 = linea.find('\t');
    // A line without a tab, or with an empty code before it, is no tick.
    if (t1 == std::string_view::npos || t1 == 0) continue;
    const std::size_t t2 = linea.find('\t', t1 + 1);
    if (t2 == std::string_view::npos) continue;
    const std::string_view codigo = linea.substr(0, t1);
    const std::string_view campo = linea.substr(t1 + 1, t2 - t1 - 1);
    // Everything after the second tab is text, further tabs included.
    const std::string_view texto = linea.substr(t2 + 1);
    // The limit counts Windows-1252 bytes, so an accented letter counts as one.
    if (Utf8ToCp1252(codigo).size() > 22) continue;
    int n = 0;
    auto r = std::from_chars(campo.data(), campo.data() + campo.size(), n);
    // The field must be a whole number from 0 up: "", "4a" and "-1" drop the line.
    if (campo.empty() || r.ec != std::errc() || r.ptr != campo.data() + campo.size() || n < 0) continue;
    out.push_back(LineaTick{CString(std::string(codigo)), n, CString(std::string(texto)), NumeroDeTexto(texto)});
  }
  return out;
}

CString FormarLineaTick(const CString& codigo, int campo, const CString& texto) {
  std::string s(codigo.View());
  s += '\t';
  s += std::to_string(campo);
  s += '\t';
  std::string t(texto.View());
  // A line break in the text would split the tick in two when LeerTicks reads it. Tabs may stay,
  // since just the first two separate.
  std::replace(t.begin(), t.end(), '\n', ' ');
  std::replace(t.begin(), t.end(), '\r', ' ');
  s += t;
  return CString(s);
}

}  // namespace orv::rt
