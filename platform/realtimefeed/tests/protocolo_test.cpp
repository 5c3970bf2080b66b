/*
 * Pins down the wire format between client and server: the exact bytes the encoders give, what the
 * decoders accept or refuse, and the helpers for login proofs, status texts and tick lines.
 * Expected records are put together from hex, padded text and concatenation, so a changed field
 * width or offset shows up as a byte difference. Encoders are then paired with the decoder of the
 * receiving side, and a table runs payloads of good and bad sizes through both decoders. Apart
 * from the random nonces, the inputs are fixed.
 */
#include "realtimefeed/protocolo.h"

#include "base/regmsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace orv::rt;

namespace {

// Bytes from a hex text (spaces ignored) and runs written as "00*n".
Bytes Hex(const std::string& text) {
  Bytes out;
  std::size_t i = 0;
  // OR with 0x20 turns a capital into its small letter, so 'F' and 'f' both give 15. Nothing is
  // validated: the text must hold hex digits in pairs.
  auto nib = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    BYTE b = static_cast<BYTE>(nib(text[i]) * 16 + nib(text[i + 1]));
    i += 2;
    // The count after '*' is decimal and ends at a space or at the end of the text: "00*20" gives
    // twenty zero bytes.
    if (i < text.size() && text[i] == '*') {
      std::size_t j = ++i;
      while (j < text.size() && text[j] != ' ') ++j;
      const int n = std::stoi(text.substr(i, j - i));
      out.insert(out.end(), static_cast<std::size_t>(n), b);
      i = j;
    } else {
      out.push_back(b);
    }
  }
  return out;
}

// Builds a fixed-width text field: cut at ancho, zeros after a shorter text. A text that fills the
// width has no terminator, which is what several expectations below rely on.
Bytes Ascii(const char* s, std::size_t ancho) {
  Bytes out(ancho, 0);
  std::memcpy(out.data(), s, std::min(std::strlen(s), ancho));
  return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(Protocolo, RegisteredNamesAreTheSystemsOwn) {
  for (const char* n : {kNombreVerify, kNombreAdd, kNombreDel, kNombreRegistrarSimbolos}) {
    const auto& conocidos = orv::KnownRegisteredMessageNames();
    EXPECT_NE(std::find(conocidos.begin(), conocidos.end(), n), conocidos.end()) << n;
    // Win32 hands out registered messages from 0xC000 upwards and returns 0 on failure, so one
    // comparison covers both.
    EXPECT_GE(RegisterWindowMessage(n), 0xC000u);
  }
}

TEST(Protocolo, GoldenBytesOfTheWorkstationsRecords) {
  EXPECT_EQ(CodificarEntero(1), Hex("01 00 00 00"));
  // Integers travel as four little-endian bytes in two's complement.
  EXPECT_EQ(CodificarEntero(-2), Hex("fe ff ff ff"));

  Login l;
  l.usuario = "Pepe";
  l.metodo = kMetodoLoginPrueba;
  for (std::size_t i = 0; i < kTamNonce; ++i) l.nonce[i] = static_cast<BYTE>(0xA0 + i);
  for (std::size_t i = 0; i < kTamPrueba; ++i) l.prueba[i] = static_cast<BYTE>(i);
  Bytes prueba;
  for (int i = 0; i < 32; ++i) prueba.push_back(static_cast<BYTE>(i));
  // The record adds up to 300 bytes: 20 for the user, 20 and 4 that stay zero, 4 for the method,
  // 16 of nonce, 32 of proof and 204 zeros.
  EXPECT_EQ(CodificarLogin(l), Ascii("Pepe", 20) + Hex("00*20 00*4 01 00 00 00 a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab ac ad ae af") +
                                   prueba + Hex("00*204"));
  // A 20-character user fills the field without terminator; a longer one is cut.
  l.usuario = "ABCDEFGHIJKLMNOPQRSTUVWX";
  Bytes largo = CodificarLogin(l);
  ASSERT_EQ(largo.size(), 300u);
  // Byte 20 already belongs to the next field; its zero shows that the cut name did not run over.
  EXPECT_EQ(Bytes(largo.begin(), largo.begin() + 21), Ascii("ABCDEFGHIJKLMNOPQRST", 20) + Hex("00"));

  const CString codigos[] = {"TEF", "Añ"};
  // Each registration takes 28 bytes, 24 of code and 4 of value, and the same value is repeated in
  // both records. The ñ becomes the single byte f1, so widths count code page bytes, not UTF-8
  // ones.
  EXPECT_EQ(CodificarRegistros(codigos, 7), Ascii("TEF", 24) + Hex("07 00 00 00") + Hex("41 f1 00*22 07 00 00 00"));
  EXPECT_TRUE(CodificarRegistros({}, 1).empty());

  EXPECT_EQ(CodificarNombre("Bolsa", 3), Ascii("Bolsa", 24) + Hex("03 00 00 00 00*20"));
  // At most 23 characters of a name.
  EXPECT_EQ(CodificarNombre("123456789012345678901234567", 0), Ascii("12345678901234567890123", 23) + Hex("00*25"));

  // The four zero bytes after the 5 put the two doubles at offsets 32 and 40 of a 48-byte record.
  Correccion c{"SAN", 5, 45000.0, 0.5};
  EXPECT_EQ(CodificarCorreccion(c),
            Ascii("SAN", 24) + Hex("05 00 00 00 00*4 00 00 00 00 00 f9 e5 40 00 00 00 00 00 00 e0 3f"));

  // The widths are 4 + 4 + 2 + 51 + 6 + 53 + 4 = 124, with no padding between the texts and the
  // last integer.
  Busqueda b{1, 2, "*", "01", "MC", "Tele", 9};
  EXPECT_EQ(CodificarBusqueda(b), Hex("01 00 00 00 02 00 00 00") + Ascii("*", 2) + Ascii("01", 51) + Ascii("MC", 6) +
                                      Ascii("Tele", 53) + Hex("09 00 00 00"));
  // All texts empty: still 124 bytes with zero text fields.
  EXPECT_EQ(CodificarBusqueda(Busqueda{}), Hex("00*124"));

  EXPECT_EQ(CodificarTexto("Noticia ñ"), Hex("4e 6f 74 69 63 69 61 20 f1 00"));
  // An empty text is still one byte long, which keeps it apart from a message without data.
  EXPECT_EQ(CodificarTexto(""), Hex("00"));
}

TEST(Protocolo, GoldenBytesOfTheServersRecords) {
  EXPECT_EQ(CodificarTextoNumero("IBEX", 12), Ascii("IBEX", 24) + Hex("0c 00 00 00"));
  // A found symbol takes 84 bytes: the integer, 23 of code, 51 of name, then the two letters at
  // offsets 78 and 80 with zeros around them.
  SimboloEncontrado s{-2, "TEF", "Telefónica", 'A', 'B'};
  EXPECT_EQ(CodificarEncontrados(std::span(&s, 1)),
            Hex("fe ff ff ff") + Ascii("TEF", 23) + Ascii("Telef\xf3nica", 51) + Hex("41 00 42 00 00 00"));
  EXPECT_EQ(CodificarTotales(4, 100), Hex("04 00 00 00 64 00 00 00"));
  const BYTE det[] = {'x', 0};
  // Two integers come first, 511 being ff 01 00 00, and the detail bytes follow just as given.
  EXPECT_EQ(CodificarErrorBusqueda(511, 4, det), Hex("ff 01 00 00 04 00 00 00 78 00"));
  EXPECT_EQ(CodificarEstado(12), Hex("0c"));
  // The story pages: the address alone, or an empty first line and the reason.
  EXPECT_EQ(CodificarPaginas("http://127.0.0.1:9/ab", "ignored"), Ascii("http://127.0.0.1:9/ab", 22));
  // The newline stands for the empty address line; the 13 characters of the reason and a
  // terminator follow it.
  EXPECT_EQ(CodificarPaginas("", "puerto en uso"), Hex("0a") + Ascii("puerto en uso", 14));
}

TEST(Protocolo, ThePagesTextGivesTheAddressOrTheReason) {
  const struct {
    const char* direccion;
    const char* error;
  } casos[] = {{"http://127.0.0.1:40001/0123abcd", ""},
               {"", "el puerto 47311 de 127.0.0.1 está en uso"},
               {"", "dos\nlíneas"},
               {"", ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.error);
    const auto m = DecodificarDelServidor(kPaginas, CodificarPaginas(c.direccion, c.error));
    ASSERT_TRUE(m.ok());
    CString direccion, error;
    LeerPaginas(m.texto, direccion, error);
    EXPECT_EQ(direccion, c.direccion);
    CString esperado(c.error);
    // A newline divides the address from the reason, so one inside the reason comes back as a
    // space.
    esperado.Replace("\n", " ");
    EXPECT_EQ(error, esperado);
  }
  // A payload of no bytes is a decoding error, whereas an empty address with an empty reason
  // decodes well.
  EXPECT_EQ(DecodificarDelServidor(kPaginas, {}).error, ErrorDecodificacion::kSinDatos);
}

// Sends records through the encoder and the matching side's decoder, so it catches the two
// disagreeing on an offset; the golden bytes above catch both being wrong together.
TEST(Protocolo, RecordsRoundTripThroughTheDecoders) {
  const CString codigos[] = {"TEF", "SAN", "BBVA"};
  auto alta = DecodificarDelCliente(kAltaSimbolos, CodificarRegistros(codigos, 4));
  ASSERT_TRUE(alta.ok());
  ASSERT_EQ(alta.registros.size(), 3u);
  EXPECT_EQ(alta.registros[2].codigo, "BBVA");
  EXPECT_EQ(alta.registros[2].valor, 4);

  Login l;
  l.usuario = "Pepe";
  l.metodo = kMetodoLoginPrueba;
  l.nonce = NuevoNonce();
  l.prueba[5] = 9;
  auto lg = DecodificarDelCliente(kLogin, CodificarLogin(l));
  ASSERT_TRUE(lg.ok());
  EXPECT_EQ(lg.login.usuario, "Pepe");
  EXPECT_EQ(lg.login.metodo, kMetodoLoginPrueba);
  EXPECT_EQ(lg.login.nonce, l.nonce);
  EXPECT_EQ(lg.login.prueba, l.prueba);

  auto corr = DecodificarDelCliente(kCorregirDatos, CodificarCorreccion(Correccion{"SAN", 5, 45000.0, 0.25}));
  ASSERT_TRUE(corr.ok());
  EXPECT_EQ(corr.correccion.codigo, "SAN");
  EXPECT_EQ(corr.correccion.fecha, 45000.0);
  EXPECT_EQ(corr.correccion.hora, 0.25);

  auto bus = DecodificarDelCliente(kBuscarSimbolos, CodificarBusqueda(Busqueda{1, 2, "*", "01", "MC", "Telé", 9}));
  ASSERT_TRUE(bus.ok());
  EXPECT_EQ(bus.busqueda.texto, "Telé");
  EXPECT_EQ(bus.busqueda.reservado, 9);

  auto nom = DecodificarDelCliente(kAbrirDb, CodificarNombre("Bolsa", 3));
  EXPECT_EQ(nom.texto, "Bolsa");
  EXPECT_EQ(nom.valor, 3);

  std::vector<SimboloEncontrado> ss{{7, "TEF", "Telefónica", 'A', 'B'}, {7, "SAN", "Santander", 'C', 0}};
  auto enc = DecodificarDelServidor(kEncontrados, CodificarEncontrados(ss));
  ASSERT_TRUE(enc.ok());
  ASSERT_EQ(enc.encontrados.size(), 2u);
  EXPECT_EQ(enc.encontrados[0].nombre, "Telefónica");
  EXPECT_EQ(enc.encontrados[1].letra1, 'C');

  // The text ends at the first zero, giving "no", while the raw detail keeps all four bytes, the
  // one after the zero included.
  auto err = DecodificarDelServidor(kErrorBusqueda, CodificarErrorBusqueda(511, 4, Bytes{'n', 'o', 0, 'x'}));
  ASSERT_TRUE(err.ok());
  EXPECT_EQ(err.a, 511);
  EXPECT_EQ(err.b, 4);
  EXPECT_EQ(err.texto, "no");
  EXPECT_EQ(err.detalle.size(), 4u);
}

TEST(Protocolo, FieldsFullToTheirWidthAreReadWithinTheField) {
  // A found-symbol record whose texts fill their fields without terminator, followed by bytes
  // that must not leak into them.
  Bytes rec(84, 'Z');
  // Only the leading integer is cleared. The code field (bytes 4 to 26) and the name field (27 to
  // 77) hold nothing but 'Z', so a reader looking for a terminator would run on into the
  // neighbouring field and then into the 'Y' record.
  std::memset(rec.data(), 0, 4);
  Bytes datos = rec + Bytes(84, 'Y');
  auto m = DecodificarDelServidor(kEncontrados, datos);
  ASSERT_TRUE(m.ok());
  ASSERT_EQ(m.encontrados.size(), 2u);
  EXPECT_EQ(m.encontrados[0].codigo, CString(std::string(23, 'Z')));
  EXPECT_EQ(m.encontrados[0].nombre, CString(std::string(51, 'Z')));

  // The 4-byte number after the text is also made of 'Q', so reading past the 24-byte field would
  // give a longer text.
  Bytes tn(28, 'Q');
  auto t = DecodificarDelServidor(kHuecoRelleno, tn);
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t.texto, CString(std::string(24, 'Q')));
}

// One row of the decode table: delServidor picks the decoder, and nombre identifies the row when
// it fails.
struct CasoDecodificacion {
  const char* nombre;
  bool delServidor;
  UINT codigo;
  Bytes datos;
  ErrorDecodificacion esperado;
};

TEST(Protocolo, DecodeTable) {
  using E = ErrorDecodificacion;
  const Bytes sinNul{'a', 'b'};
  // The rows show three size rules. Single records need their exact length: 27 bytes is short and
  // 29 long for a 28-byte one. Lists need at least one whole record and ignore a partial one at
  // the end, so 84 + 42 passes and 83 does not. Texts need a terminator, but length is checked
  // first: kMaxTexto + 1 letters without a zero give kLargo, not kSinTerminador. Codes are known
  // per direction, so a client code is unknown to the server-side decoder and the reverse.
  const std::vector<CasoDecodificacion> casos = {
      {"tick", true, kTick, Hex("41 00"), E::kNinguno},
      {"tick without data", true, kTick, {}, E::kSinDatos},
      {"tick unterminated", true, kTick, sinNul, E::kSinTerminador},
      {"tick oversized", true, kTick, Bytes(kMaxTexto + 1, 'a'), E::kLargo},
      {"news", true, kNoticia, Hex("41 00 42"), E::kNinguno},
      {"news unterminated", true, kNoticia, sinNul, E::kSinTerminador},
      {"pages", true, kPaginas, Hex("41 00"), E::kNinguno},
      {"pages unterminated", true, kPaginas, sinNul, E::kSinTerminador},
      {"db available", true, kDbDisponible, Bytes(28, 0), E::kNinguno},
      {"db available truncated", true, kDbDisponible, Bytes(27, 0), E::kCorto},
      {"db available oversized", true, kDbDisponible, Bytes(29, 0), E::kLargo},
      {"gap empty", true, kHuecoRelleno, {}, E::kSinDatos},
      {"new ticks", true, kNuevosTicks, Bytes(4, 0), E::kNinguno},
      {"new ticks truncated", true, kNuevosTicks, Bytes(3, 0), E::kCorto},
      {"new ticks oversized", true, kNuevosTicks, Bytes(5, 0), E::kLargo},
      {"end of found, no data", true, kFinEncontrados, {}, E::kNinguno},
      {"reload symbols, no data", true, kRecargarSimbolos, {}, E::kNinguno},
      {"reload markets, data ignored", true, kRecargarMercados, Bytes(3, 1), E::kNinguno},
      {"found, one and a half", true, kEncontrados, Bytes(84 + 42, 0), E::kNinguno},
      {"found truncated", true, kEncontrados, Bytes(83, 0), E::kCorto},
      {"found empty", true, kEncontrados, {}, E::kSinDatos},
      {"found beyond what the bus carries", true, kEncontrados, Bytes((std::size_t(16) << 20) + 84, 0), E::kLargo},
      {"totals", true, kTotales, Bytes(8, 0), E::kNinguno},
      {"totals truncated", true, kTotales, Bytes(7, 0), E::kCorto},
      {"error, no detail", true, kErrorBusqueda, Bytes(8, 0), E::kNinguno},
      {"error truncated", true, kErrorBusqueda, Bytes(7, 0), E::kCorto},
      {"error detail oversized", true, kErrorBusqueda, Bytes(8 + kMaxTexto + 1, 'a'), E::kLargo},
      {"notice", true, kAviso, Bytes(4, 0), E::kNinguno},
      {"status", true, kEstado, Hex("0c"), E::kNinguno},
      {"status empty", true, kEstado, {}, E::kSinDatos},
      {"status oversized", true, kEstado, Hex("0c 00"), E::kLargo},
      {"unknown server code", true, 2001, Bytes(4, 0), E::kCodigoDesconocido},
      {"client code from the server", true, kLogin, Bytes(300, 0), E::kCodigoDesconocido},
      {"integer", false, kEntero, Bytes(4, 0), E::kNinguno},
      {"integer truncated", false, kEntero, Bytes(2, 0), E::kCorto},
      {"connected, no data", false, kConectado, {}, E::kNinguno},
      {"login", false, kLogin, Bytes(300, 0), E::kNinguno},
      {"login truncated", false, kLogin, Bytes(299, 0), E::kCorto},
      {"login oversized", false, kLogin, Bytes(301, 0), E::kLargo},
      {"register, remainder ignored", false, kAltaSimbolos, Bytes(28 * 2 + 5, 0), E::kNinguno},
      {"register truncated", false, kBajaSimbolos, Bytes(27, 0), E::kCorto},
      {"open db", false, kAbrirDb, Bytes(48, 0), E::kNinguno},
      {"close db oversized", false, kCerrarDb, Bytes(49, 0), E::kLargo},
      {"correction truncated", false, kCorregirDatos, Bytes(40, 0), E::kCorto},
      {"search", false, kBuscarSimbolos, Bytes(124, 0), E::kNinguno},
      {"search truncated", false, kBuscarSimbolos, Bytes(123, 0), E::kCorto},
      {"cancel", false, kCancelarBusqueda, Bytes(4, 0), E::kNinguno},
      {"event text unterminated", false, kTextoEvento, sinNul, E::kSinTerminador},
      {"unknown client code", false, 1000, Bytes(4, 0), E::kCodigoDesconocido},
      {"server code from the client", false, kTick, Hex("41 00"), E::kCodigoDesconocido},
  };
  for (const auto& c : casos) {
    const E e = c.delServidor ? DecodificarDelServidor(c.codigo, c.datos).error : DecodificarDelCliente(c.codigo, c.datos).error;
    EXPECT_EQ(e, c.esperado) << c.nombre << ": " << DescribirError(e);
  }
}

TEST(Protocolo, TextMessagesStopAtTheirNulAndConvertFromTheCodePage) {
  // The two 0x58 bytes lie behind the terminator and must not show up in the text.
  auto m = DecodificarDelServidor(kNoticia, Hex("45 73 70 61 f1 61 00 58 58"));
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m.texto, "España");
  // Encoding stops at an embedded zero too, so nothing after it is sent.
  EXPECT_EQ(CodificarTexto(CString(std::string("ab\0cd", 5))), Hex("61 62 00"));
}

TEST(Protocolo, ConnectionStatusTexts) {
  EXPECT_EQ(TextoEstadoConexion(10), "Error de conexión:\n¡¡ Código de usuario NO registrado !!");
  EXPECT_EQ(TextoEstadoConexion(11), "Error de conexión:\n¡¡ El usuario YA está conectado !!");
  EXPECT_EQ(TextoEstadoConexion(13), "Error de conexión:\n¡¡ Este código de usuario se ha usado en OTRO ordenador !!");
  // Status 12 has no error text and neither has an unknown value such as 99, so an empty result
  // does not tell the two apart.
  EXPECT_EQ(TextoEstadoConexion(12), "");
  EXPECT_EQ(TextoEstadoConexion(99), "");
}

TEST(Protocolo, LoginProofDependsOnEveryInputAndNeverCarriesThePassword) {
  Clave k1{}, k2{}, k3{};
  ASSERT_TRUE(ClaveLogin("Pepe", "secreto", k1));
  ASSERT_TRUE(ClaveLogin("PEPE", "secreto", k2));  // the salt ignores the user's case
  ASSERT_TRUE(ClaveLogin("Pepe", "secreta", k3));
  EXPECT_EQ(k1, k2);
  EXPECT_NE(k1, k3);

  const Nonce n = NuevoNonce();
  // Two nonces in a row must differ, or the proof for one login would also fit the next.
  EXPECT_NE(n, NuevoNonce());
  const Prueba p = PruebaLogin(k1, 0x1122334455667788ull, n, "Pepe");
  EXPECT_TRUE(PruebasIguales(p, PruebaLogin(k2, 0x1122334455667788ull, n, "Pepe")));
  EXPECT_FALSE(PruebasIguales(p, PruebaLogin(k3, 0x1122334455667788ull, n, "Pepe")));
  // This number differs from the first one in its lowest bit alone, and that is enough to change
  // the proof.
  EXPECT_FALSE(PruebasIguales(p, PruebaLogin(k1, 0x1122334455667789ull, n, "Pepe")));
  EXPECT_FALSE(PruebasIguales(p, PruebaLogin(k1, 0x1122334455667788ull, NuevoNonce(), "Pepe")));
  EXPECT_FALSE(PruebasIguales(p, PruebaLogin(k1, 0x1122334455667788ull, n, "Pepa")));

  Login l{"Pepe", kMetodoLoginPrueba, n, p};
  const Bytes rec = CodificarLogin(l);
  const std::string bytes(rec.begin(), rec.end());
  EXPECT_EQ(bytes.find("secreto"), std::string::npos);
  // These are the 20-byte and 4-byte fields between user and method; they stay zero in a login by
  // proof.
  EXPECT_EQ(Bytes(rec.begin() + 20, rec.begin() + 44), Bytes(24, 0));
}

TEST(Protocolo, TickMessages) {
  // Three of the seven lines... are dropped: "mal" has no tabs, IBEX has a field that is not a
  // number, and one line has an empty code.
  auto t = LeerTicks("TEF\t1\t12,34\r\nmal\nSAN\t3\t-0.5\nIBEX\tx\t1\n\tA\t1\nBBVA\t2\tsube");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].codigo, "TEF");
  EXPECT_EQ(t[0].campo, 1);
  EXPECT_EQ(t[0].texto, "12,34");
  // Comma and point both work as the decimal sign.
  EXPECT_DOUBLE_EQ(t[0].valor, 12.34);
  EXPECT_DOUBLE_EQ(t[1].valor, -0.5);
  EXPECT_EQ(t[2].texto, "sube");
  // A text that is not a number still makes a tick: the text is kept and the value is 0.
  EXPECT_EQ(t[2].valor, 0);
  // A newline ends a tick line, so one inside the text is turned into a space before it could
  // split the tick in two.
  EXPECT_EQ(FormarLineaTick("TEF", 4, "1\n2"), "TEF\t4\t1 2");
  EXPECT_TRUE(LeerTicks(std::string(23, 'A').append("\t1\t2")).empty());  // code longer than 22
}
