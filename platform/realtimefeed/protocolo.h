// The data-server protocol: what the workstation and the data server `Livaro` say to each other
// on the message bus, byte for byte.
//
// Messages
// --------
// Registered messages (RegisterWindowMessage of the names below):
//   "ZQMSG_CLIENT_VERIFY"        workstation -> any endpoint, sent, w 0, l 0. The server answers
//                                kRespuestaVerify; any other answer: not the server.
//   "ZQMSG_CLIENT_ADD"           workstation -> server, sent, w = workstation endpoint id, l 0.
//                                Nonzero: client accepted. The nonzero answer is also the server's
//                                login challenge for this client (see "Login" below).
//   "ZQMSG_CLIENT_DEL"           workstation -> server, posted, w = workstation endpoint id, l 0.
//   "RegMsg_Registrar_Simbolos"  workstation -> server, posted, w 0, l 0.
// Private messages:
//   0x5FF (kMsgAckServidor)      workstation -> server, posted, w 1524 (answers 0x421 and follows a
//                                locally formed tick) or 1525 (answers 0x422), l 0.
//   0x421, 0x422                 server -> workstation main endpoint, posted.
//   0x658 (kMsgNotificacionRT)   client -> its own main frame, posted, w = notification code, l = value.
//   0x601 (kMsgEstadoConexion)   client -> its own main frame, posted, w = status byte of 2060, l 0.
// Copy-data (WM_COPYDATA, wParam = the sender's endpoint id, code, bytes), always sent (the sender
// waits for the answer); codes 1005..1065 go to the server, 2000..2060 to the workstation.
//
// Records: every integer is 32-bit little-endian; a text[n] field holds Windows-1252 bytes ended by
// a NUL inside the field (a text that fills the whole field has none), the rest of the field zero;
// every record is built zero-filled at exactly its size. The packed structs below pin the layouts.
//
// Login (code 1015, 300 bytes)
// ----------------------------
// The password never travels. The login record keeps its size and its user field; the password
// field stays zero and the record carries a proof instead:
//   offset 0    text[20]  user (a 20-character name fills the field without terminator)
//   offset 20   20 bytes  zero (the old password field: never filled)
//   offset 40   1 byte    zero (empty text)
//   offset 44   int32     kMetodoLoginPrueba (1): the proof below is present
//   offset 48   16 bytes  client nonce (random for every login)
//   offset 64   32 bytes  proof
//   offset 96   204 bytes zero
// Exchange:
//   1. ADD answers a 64-bit nonzero challenge R (the LRESULT; a server draws it at random for
//      every ADD). R is the 8 bytes of that LRESULT, little-endian.
//   2. Both sides know the login key K = ClaveLogin(user, password): Argon2id (libsodium
//      crypto_pwhash, interactive limits) of the password's Windows-1252 bytes, salt = the first 16
//      bytes of BLAKE2b-256("livaro-login-1" || user in lower case, Windows-1252). The server keeps
//      K in its account file (never the password).
//   3. proof = PruebaLogin(K, R, nonce, user) = BLAKE2b-256 keyed with K over
//      "livaro-login-1" || R (8 bytes LE) || nonce (16) || user field (20 bytes as sent).
//   4. The server recomputes the proof from its stored K and compares in constant time, then
//      answers 2060 with the status (12 accepted, 10 unknown user or wrong proof, 11, 13).
//   A record with method 0 (the old clear password) is refused by a server that follows this.
// The client also checks, before ADD and before the login, that the endpoint that answered VERIFY
// belongs to the expected server program: the executable of the endpoint's process
// (/proc/<pid>/exe of the bus record's pid) must be named "livaro" (see CClienteRT). The bus already
// refuses other users, so a process of another user can never see the record.
//
// The story pages (code 2065)
// ---------------------------
// The data server serves the pages of its news items over HTTP on the loopback address, on a port
// the system chooses, behind a secret drawn at every start: only a path that begins with
// "/<secret>/" is answered. After every accepted login (before the 2060 that says so) the server
// sends 2065 with a text of two lines: the pages' base address, "http://127.0.0.1:<port>/<secret>"
// (the news windows append the page's path), and, when there is no address, why the pages are not
// served. The workstation takes the address only from its own server, which the bus limits to the
// user's own processes, so it never reads another user's pages and nobody else learns the secret.
//
// Ticks (code 2000, and the local ticks of event 3)
// -------------------------------------------------
// A tick message is a text of one or more lines separated by '\n' (a '\r' before it is ignored);
// each line is  code TAB field TAB value  with the symbol code (at most 22 characters), the
// quote-field number (decimal, from 1) and the value as display text. The value's number is read
// from the text ('.' or ',' as decimal point; 0 when it is not a number). Lines that do not have
// this form are skipped. Code 2015 (and 2055 with 0) tell the client that new tick messages wait;
// its value is informational (the server's count of tick messages sent), the client delivers
// every tick message it holds.
#pragma once

#include "base/cstring.h"
#include "base/fields.h"
#include "base/types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orv::rt {

// ---- registered and private messages ----------------------------------------------------------

inline constexpr const char* kNombreVerify = "ZQMSG_CLIENT_VERIFY";
inline constexpr const char* kNombreAdd = "ZQMSG_CLIENT_ADD";
inline constexpr const char* kNombreDel = "ZQMSG_CLIENT_DEL";
inline constexpr const char* kNombreRegistrarSimbolos = "RegMsg_Registrar_Simbolos";

// The server's fixed answer to "ZQMSG_CLIENT_VERIFY" ("LIVR").
inline constexpr LRESULT kRespuestaVerify = 0x5256494C;

inline constexpr UINT kMsgAckServidor = 0x5FF;
inline constexpr WPARAM kAck1524 = 1524;
inline constexpr WPARAM kAck1525 = 1525;
inline constexpr UINT kMsgServidor421 = 0x421;
inline constexpr UINT kMsgServidor422 = 0x422;
inline constexpr UINT kMsgNotificacionRT = 0x658;
inline constexpr UINT kMsgEstadoConexion = 0x601;

// The name the server program's executable has (checked by the client, see the login above).
inline constexpr const char* kProgramaServidor = "livaro";

// The symbol code of the messages the information service pushes to the users: ticks of this
// code in one batch are one message (field 1 text, 2 web address, 14 action, 17 the addressee's
// password, 18 addressee: "TODOS" or a user code).
inline constexpr const char* kCodigoMensajes = "833452TAGDDDGMC";
inline constexpr int kCampoMensajeTexto = 1;
inline constexpr int kCampoMensajeDireccion = 2;
inline constexpr int kCampoMensajeAccion = 14;
inline constexpr int kCampoMensajePassword = 17;
inline constexpr int kCampoMensajeDestinatario = 18;

// ---- copy-data codes ------------------------------------------------------------------------

enum CodigoCliente : UINT {  // workstation -> server
  kEntero = 1005,            // int32
  kConectado = 1010,         // none; answer: connection state
  kLogin = 1015,             // login record
  kPublicidad = 1020,        // none; answer: advertising bar shown
  kAltaSimbolos = 1025,      // n registration records (mode)
  kBajaSimbolos = 1030,      // n registration records (1)
  kAbrirDb = 1035,           // name record
  kCerrarDb = 1040,          // name record
  kCorregirDatos = 1045,     // correction record
  kBuscarSimbolos = 1050,    // search record; answer: the search number
  kCancelarBusqueda = 1055,  // int32
  kTextoEvento = 1065,       // NUL-terminated text
};

enum CodigoServidor : UINT {  // server -> workstation
  kTick = 2000,               // NUL-terminated tick message
  kNoticia = 2005,            // NUL-terminated text
  kDbDisponible = 2010,       // text-and-number record
  kNuevosTicks = 2015,        // int32
  kFinEncontrados = 2020,     // none
  kRecargarSimbolos = 2025,   // none
  kRecargarMercados = 2030,   // none
  kHuecoRelleno = 2035,       // text-and-number record
  kEncontrados = 2040,        // n found-symbol records
  kTotales = 2045,            // two int32
  kErrorBusqueda = 2050,      // int32 code, int32 search, detail bytes
  kAviso = 2055,              // int32 (0 new ticks, 1 end of found symbols)
  kEstado = 2060,             // one byte: connection status
  kPaginas = 2065,            // NUL-terminated text: the story pages (see above)
};

// Notification codes of kMsgNotificacionRT (wParam).
enum NotificacionRT : WPARAM {
  kNotifTicks = 0,              // value: the buffer number
  kNotifHuecos = 10,
  kNotifDbDisponibles = 20,
  kNotifEncontrados = 30,
  kNotifAck = 40,
  kNotifNoticias = 50,
  // Added by this client: the instrument files changed (2025 / 2030). The main frame reloads
  // them into new tables and swaps them in when it handles the post, never inside the copy-data.
  kNotifRecargarSimbolos = 60,
  kNotifRecargarMercados = 70,
};

// Connection statuses of code 2060.
enum EstadoConexion : BYTE {
  kUsuarioNoRegistrado = 10,
  kUsuarioYaConectado = 11,
  kConexionAceptada = 12,
  kUsuarioOtroOrdenador = 13,
};
// The main frame's message for a status (UTF-8), or an empty text for 12 and unknown statuses.
CString TextoEstadoConexion(int estado);

// ---- records ----------------------------------------------------------------------------------

inline constexpr std::size_t kTamLogin = 300;
inline constexpr std::size_t kTamRegistro = 28;
inline constexpr std::size_t kTamNombre = 48;
inline constexpr std::size_t kTamCorreccion = 48;
inline constexpr std::size_t kTamBusqueda = 124;
inline constexpr std::size_t kTamEncontrado = 84;
inline constexpr std::size_t kTamTextoNumero = 28;
// The largest text message (2000, 2005, 1065) and error detail accepted on decode.
inline constexpr std::size_t kMaxTexto = 1u << 20;

inline constexpr std::int32_t kMetodoLoginClaro = 0;   // old form: password in clear (refused)
inline constexpr std::int32_t kMetodoLoginPrueba = 1;  // nonce and proof, see above
inline constexpr std::size_t kTamNonce = 16;
inline constexpr std::size_t kTamPrueba = 32;
inline constexpr std::size_t kTamClave = 32;

#pragma pack(push, 1)
struct st_rt_login {
  char Usuario[20];
  char Password[20];   // always zero
  char Vacio[4];       // empty text at 40
  std::int32_t Metodo;
  BYTE Nonce[16];
  BYTE Prueba[32];
  BYTE Reservado[204];
};
struct st_rt_registro {
  char Codigo[24];
  std::int32_t Valor;
};
struct st_rt_nombre {
  char Nombre[24];
  std::int32_t Valor;
  BYTE Reservado[20];
};
struct st_rt_correccion {
  char Codigo[24];
  std::int32_t Valor;
  BYTE Reservado[4];
  double Fecha;  // OLE automation date
  double Hora;   // OLE automation date
};
struct st_rt_busqueda {
  std::int32_t Tipo;
  std::int32_t Contiene;
  char Letra[2];
  char Vendor[51];
  char Mercado[6];
  char Texto[53];
  std::int32_t Reservado;
};
struct st_rt_encontrado {
  std::int32_t Busqueda;
  char Codigo[23];
  char Nombre[51];
  char Letra1;
  BYTE Libre1;
  char Letra2;
  BYTE Libre2[3];
};
struct st_rt_texto_numero {
  char Texto[24];
  std::int32_t Numero;
};
#pragma pack(pop)
ORV_RECORD_SIZE(st_rt_login, 300);
ORV_RECORD_OFFSET(st_rt_login, Password, 20);
ORV_RECORD_OFFSET(st_rt_login, Metodo, 44);
ORV_RECORD_OFFSET(st_rt_login, Nonce, 48);
ORV_RECORD_OFFSET(st_rt_login, Prueba, 64);
ORV_RECORD_SIZE(st_rt_registro, 28);
ORV_RECORD_OFFSET(st_rt_registro, Valor, 24);
ORV_RECORD_SIZE(st_rt_nombre, 48);
ORV_RECORD_OFFSET(st_rt_nombre, Valor, 24);
ORV_RECORD_SIZE(st_rt_correccion, 48);
ORV_RECORD_OFFSET(st_rt_correccion, Valor, 24);
ORV_RECORD_OFFSET(st_rt_correccion, Fecha, 32);
ORV_RECORD_OFFSET(st_rt_correccion, Hora, 40);
ORV_RECORD_SIZE(st_rt_busqueda, 124);
ORV_RECORD_OFFSET(st_rt_busqueda, Letra, 8);
ORV_RECORD_OFFSET(st_rt_busqueda, Vendor, 10);
ORV_RECORD_OFFSET(st_rt_busqueda, Mercado, 61);
ORV_RECORD_OFFSET(st_rt_busqueda, Texto, 67);
ORV_RECORD_OFFSET(st_rt_busqueda, Reservado, 120);
ORV_RECORD_SIZE(st_rt_encontrado, 84);
ORV_RECORD_OFFSET(st_rt_encontrado, Codigo, 4);
ORV_RECORD_OFFSET(st_rt_encontrado, Nombre, 27);
ORV_RECORD_OFFSET(st_rt_encontrado, Letra1, 78);
ORV_RECORD_OFFSET(st_rt_encontrado, Letra2, 80);
ORV_RECORD_SIZE(st_rt_texto_numero, 28);
ORV_RECORD_OFFSET(st_rt_texto_numero, Numero, 24);

using Bytes = std::vector<BYTE>;
using Clave = std::array<BYTE, kTamClave>;
using Nonce = std::array<BYTE, kTamNonce>;
using Prueba = std::array<BYTE, kTamPrueba>;

// ---- decoded values (texts in UTF-8) -----------------------------------------------------------

struct Login {
  CString usuario;
  std::int32_t metodo = 0;
  Nonce nonce{};
  Prueba prueba{};
};
struct Registro {
  CString codigo;
  std::int32_t valor = 0;
};
struct Correccion {
  CString codigo;
  std::int32_t valor = 0;
  double fecha = 0;
  double hora = 0;
};
struct Busqueda {
  std::int32_t tipo = 0;
  std::int32_t contiene = 0;
  CString letra, vendor, mercado, texto;
  std::int32_t reservado = 0;
};
struct SimboloEncontrado {
  std::int32_t busqueda = 0;
  CString codigo;  // at most 22 characters
  CString nombre;  // at most 50 characters
  char letra1 = 0;
  char letra2 = 0;
};

// ---- encoding (each function gives the exact bytes of one message's data) ------------------------

Bytes CodificarEntero(std::int32_t valor);                                  // 1005, 1055, 2015, 2055
Bytes CodificarLogin(const Login& login);                                   // 1015
Bytes CodificarRegistros(std::span<const CString> codigos, std::int32_t valor);  // 1025, 1030
Bytes CodificarNombre(const CString& nombre, std::int32_t valor);           // 1035, 1040
Bytes CodificarCorreccion(const Correccion& c);                             // 1045
Bytes CodificarBusqueda(const Busqueda& b);                                 // 1050
Bytes CodificarTexto(const CString& texto);                                 // 1065, 2000, 2005
Bytes CodificarTextoNumero(const CString& texto, std::int32_t numero);      // 2010, 2035
Bytes CodificarEncontrados(std::span<const SimboloEncontrado> simbolos);    // 2040
Bytes CodificarTotales(std::int32_t busqueda, std::int32_t total);         // 2045
Bytes CodificarErrorBusqueda(std::int32_t codigo, std::int32_t busqueda, std::span<const BYTE> detalle);  // 2050
Bytes CodificarEstado(BYTE estado);                                         // 2060
// 2065: the pages' base address, or an empty one and the reason.
Bytes CodificarPaginas(const CString& direccion, const CString& error);
// The two parts of a 2065 text; a text of one line is an address.
void LeerPaginas(const CString& texto, CString& direccion, CString& error);

// ---- decoding -------------------------------------------------------------------------------

enum class ErrorDecodificacion {
  kNinguno,
  kCodigoDesconocido,  // not a code of this direction
  kSinDatos,           // the code reads data and none came
  kCorto,              // fewer bytes than the record needs
  kLargo,              // more bytes than the record (or kMaxTexto) allows
  kSinTerminador,      // a text message without its NUL
};
const char* DescribirError(ErrorDecodificacion e);

// A message of the server, decoded. Which fields hold what depends on the code:
//   2000, 2005, 2065: texto      2010, 2035: texto, a      2015, 2055: a      2040: encontrados
//   2045: a (search), b (total)      2050: a (error code), b (search), detalle (raw bytes)
//   2060: a (status byte)            2020, 2025, 2030: nothing
struct MensajeServidor {
  UINT codigo = 0;
  ErrorDecodificacion error = ErrorDecodificacion::kNinguno;
  CString texto;
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::vector<SimboloEncontrado> encontrados;
  Bytes detalle;
  bool ok() const { return error == ErrorDecodificacion::kNinguno; }
};
MensajeServidor DecodificarDelServidor(UINT codigo, std::span<const BYTE> datos);

// A message of the workstation, decoded (for the server):
//   1005, 1055: valor      1010, 1020: nothing      1015: login      1025, 1030: registros
//   1035, 1040: texto, valor      1045: correccion      1050: busqueda      1065: texto
struct MensajeCliente {
  UINT codigo = 0;
  ErrorDecodificacion error = ErrorDecodificacion::kNinguno;
  std::int32_t valor = 0;
  CString texto;
  Login login;
  std::vector<Registro> registros;
  Correccion correccion;
  Busqueda busqueda;
  bool ok() const { return error == ErrorDecodificacion::kNinguno; }
};
MensajeCliente DecodificarDelCliente(UINT codigo, std::span<const BYTE> datos);

// Reads a text message (2000, 2005, 1065): the bytes up to the NUL, which must lie inside the
// data; at most kMaxTexto bytes.
ErrorDecodificacion LeerTextoMensaje(std::span<const BYTE> datos, CString& texto);

// ---- login proof ------------------------------------------------------------------------------

// The login key of a user (see "Login" above). Takes a moment (Argon2id) by design. False only
// when the hashing library cannot run (out of memory).
bool ClaveLogin(const CString& usuario, const CString& password, Clave& clave);
// The same from a view of the password (a guarded secret's), which is copied only for its code-page
// conversion and that copy wiped.
bool ClaveLoginDe(const CString& usuario, std::string_view password, Clave& clave);
// The proof of a login over a challenge and a nonce; `usuario` as it goes into the record's field.
Prueba PruebaLogin(const Clave& clave, std::uint64_t reto, const Nonce& nonce, const CString& usuario);
// A fresh random nonce.
Nonce NuevoNonce();
// Constant-time comparison of two proofs.
bool PruebasIguales(const Prueba& a, const Prueba& b);

// ---- ticks ----------------------------------------------------------------------------------

struct LineaTick {
  CString codigo;
  int campo = 0;
  CString texto;
  double valor = 0;
};
// The tick lines of a tick message (see "Ticks" above); malformed lines are skipped.
std::vector<LineaTick> LeerTicks(std::string_view mensaje);
// One tick line in message form (no newline).
CString FormarLineaTick(const CString& codigo, int campo, const CString& texto);

}  // namespace orv::rt
