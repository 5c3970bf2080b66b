// The protocol's lines, names and the program's command line, as pure functions.
#include "kovchat/argumentos.h"
#include "kovchat/linea.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orv::kovchat {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Each row goes through AnalizarLinea once. The rows cover runs of blanks before and between
// words, a command written in small letters that comes back in capitals, and an empty trailing
// parameter, which counts as a parameter.
TEST(AnalizarLinea, TakesPrefixCommandParametersAndTrailing) {
  struct Caso {
    const char* linea;
    const char* prefijo;
    const char* comando;
    std::vector<std::string> parametros;
  };
  // A parameter that starts with ":" takes the rest of the line, further colons included, so the
  // KICK row ends in "fuera : de aquí". The last row shows the cap of fifteen parameters: "1" to
  // "14" are split at blanks and the fifteenth takes what is left, "15 16".
  const Caso casos[] = {
      {"NICK ana", "", "NICK", {"ana"}},
      {"privmsg #bolsa :Buenos días a todos", "", "PRIVMSG", {"#bolsa", "Buenos días a todos"}},
      {":ana!a@h  KICK   #s  beto :fuera : de aquí", "ana!a@h", "KICK", {"#s", "beto", "fuera : de aquí"}},
      {"USER ana 0 * :", "", "USER", {"ana", "0", "*", ""}},
      {"PING :", "", "PING", {""}},
      {"TOPIC #a :x:y", "", "TOPIC", {"#a", "x:y"}},
      {"JOIN #a,#b  ", "", "JOIN", {"#a,#b"}},
      {"  QUIT", "", "QUIT", {}},
      {"X 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "", "X", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15 16"}},
  };
  for (const Caso& c : casos) {
    const auto m = AnalizarLinea(c.linea);
    // ASSERT, since the checks below dereference the result.
    ASSERT_TRUE(m) << c.linea;
    EXPECT_EQ(m->prefijo, c.prefijo) << c.linea;
    EXPECT_EQ(m->comando, c.comando) << c.linea;
    EXPECT_THAT(m->parametros, ElementsAreArray(c.parametros)) << c.linea;
  }
  // With no command there is no result, even when a prefix was read.
  for (const char* vacia : {"", "   ", ":prefijo", ":prefijo   "}) EXPECT_FALSE(AnalizarLinea(vacia)) << vacia;
}

TEST(Nombres, NicknamesAndChannelNamesFollowTheirRulesAndCaseMapping) {
  EXPECT_EQ(Minusculas("ANA[x]\\~Ñ"), "ana{x}|^Ñ");
  struct Alias {
    const char* alias;
    bool vale;
  };
  // The limit is 10 here: "abcdefghij" just fits and one letter more does not. A digit may come
  // first.
  for (const Alias& a : std::initializer_list<Alias>{{"ana", true}, {"9-_[]\\^{}|", true}, {"", false}, {"a b", false},
                                                     {"ana@h", false}, {"añ", false}, {"`x", false}, {"abcdefghij", true},
                                                     {"abcdefghijk", false}})
    EXPECT_EQ(AliasValido(a.alias, 10), a.vale) << a.alias;

  struct Canal {
    std::string nombre;
    FormaCanal forma;
  };
  // The limit counts characters and not bytes, and a name that is just too long gets Largo instead
  // of NoValido. The name with a NUL is built with its length, or it would end at "#a". The last
  // literal is split because "\xf1" would otherwise take the "a" after it as another hex digit.
  const Canal canales[] = {
      {"#bolsa", FormaCanal::Valido},
      {"#Divisas€", FormaCanal::Valido},
      {std::string("#").append(9, 'a'), FormaCanal::Valido},
      {std::string("#").append(8, 'a').append("ñ"), FormaCanal::Valido},  // 10 characters, 11 bytes
      {std::string("#").append(10, 'a'), FormaCanal::Largo},
      {"#", FormaCanal::NoValido},
      {"bolsa", FormaCanal::NoValido},
      {"&bolsa", FormaCanal::NoValido},
      {"#a b", FormaCanal::NoValido},
      {"#a,b", FormaCanal::NoValido},
      {"#a:b", FormaCanal::NoValido},
      {"#a\ab", FormaCanal::NoValido},
      {std::string("#a\0b", 4), FormaCanal::NoValido},
      {"#ma\xf1" "ana", FormaCanal::NoValido},
  };
  for (const Canal& c : canales) EXPECT_EQ(ComprobarCanal(c.nombre, 10), c.forma) << c.nombre;
}

TEST(Texto, CutsKeepWholeCharactersAndCountsCountThem) {
  struct Caso {
    std::string texto;
    std::size_t maximo;
    std::string esperado;
  };
  // A cut inside a character moves back to its start: "a€b" is 1 + 3 + 1 bytes, so 3 gives "a" and
  // 4 gives "a€".
  const Caso casos[] = {
      {"abc", 5, "abc"},     {"abcdef", 3, "abc"},   {"añb", 2, "a"},       {"añb", 3, "añ"},
      {"a€b", 2, "a"},       {"a€b", 3, "a"},        {"a€b", 4, "a€"},     {"a\xf0\x9f\x98\x80", 4, "a"},
      {"a\x80\x80\x80\x80x", 3, "a\x80\x80"},  // not a sequence: cut where asked
  };
  for (const Caso& c : casos) EXPECT_EQ(CortarUtf8(c.texto, c.maximo), c.esperado) << c.texto << " " << c.maximo;
  // Seven bytes, four characters.
  EXPECT_EQ(ContarCaracteres("año€"), 4u);
  // A byte that belongs to no UTF-8 sequence counts as one character.
  EXPECT_EQ(ContarCaracteres("a\xff" "b"), 3u);
  EXPECT_THAT(PartirComas("#a,,#b,"), ElementsAre("#a", "#b"));
  EXPECT_THAT(PartirComas(""), IsEmpty());
}

TEST(Argumentos, AddressAndPortOrAClearRefusal) {
  struct Caso {
    std::vector<std::string> args;
    bool vale;
    std::string direccion;
    int puerto;
    std::string error;
  };
  // Port 0 is accepted. "000006667" is refused although its value is in range, so leading zeros
  // cannot make the text as long as one likes.
  const Caso casos[] = {
      {{}, true, "127.0.0.1", 6667, ""},
      {{"--puerto", "0"}, true, "127.0.0.1", 0, ""},
      {{"--direccion", "0.0.0.0", "--puerto", "7000"}, true, "0.0.0.0", 7000, ""},
      {{"--puerto", "65535", "--direccion", "::1"}, true, "::1", 65535, ""},
      {{"--puerto", "65536"}, false, "", 0, "puerto no válido: \"65536\" (de 0 a 65535)"},
      {{"--puerto", "-1"}, false, "", 0, "puerto no válido: \"-1\" (de 0 a 65535)"},
      {{"--puerto", "66x"}, false, "", 0, "puerto no válido: \"66x\" (de 0 a 65535)"},
      {{"--puerto", ""}, false, "", 0, "puerto no válido: \"\" (de 0 a 65535)"},
      {{"--puerto", "000006667"}, false, "", 0, "puerto no válido: \"000006667\" (de 0 a 65535)"},
      {{"--puerto"}, false, "", 0, "--puerto necesita un valor"},
      {{"--direccion", ""}, false, "", 0, "--direccion necesita una dirección"},
      {{"--port", "1"}, false, "", 0, "opción desconocida: --port"},
  };
  // Options and error are new for each row, so that defaults are seen untouched and no message
  // carries over from the row before.
  for (const Caso& c : casos) {
    Opciones o;
    std::string error;
    EXPECT_EQ(LeerArgumentos(c.args, &o, &error), c.vale) << ::testing::PrintToString(c.args);
    if (c.vale) {
      EXPECT_EQ(o.direccion, c.direccion);
      EXPECT_EQ(o.puerto, c.puerto);
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
}

}  // namespace
}  // namespace orv::kovchat
