// The chat control's protocol without sockets: the server's lines mapped to events (one session
// fed a scripted conversation), the lines it sends, the server text and the decoding of what the
// server sends.
#include <gtest/gtest.h>

#include "chatroom/lineaschat.h"

using namespace orv::chatroom;

namespace {

// Turns the events into text in the order they were produced, so a comparison checks their order
// and number as well as their content.
std::vector<std::string> Describe(const SesionChat::Resultado& r) {
  std::vector<std::string> out;
  for (const EventoChat& e : r.eventos) out.push_back(Describir(e));
  return out;
}

using Lines = std::vector<std::string>;

// One server line and all it must cause. The defaults are checked too: a row that gives only line
// and events also states that nothing is answered and that the connection goes on.
struct Row {
  const char* line;
  Lines events;
  Lines answers = {};
  bool ends = false;
};

// All rows go through the same session, so each one depends on the state left by those before it;
// moving or removing a row can change what later rows must expect. A mismatch does not stop the
// run, and the trace names the line that caused it.
void Feed(SesionChat& s, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    SesionChat::Resultado r = s.Procesar(row.line);
    EXPECT_EQ(Describe(r), row.events);
    EXPECT_EQ(r.respuestas, row.answers);
    EXPECT_EQ(r.terminar, row.ends);
  }
}

TEST(LineasChat, RegistrationSendsNickAndUserWithTheNicknameAsRealName) {
  SesionChat s("Ana");
  EXPECT_EQ(s.LineasRegistro(), (Lines{"NICK Ana", "USER Ana 0 * :Ana"}));
}

TEST(LineasChat, WhileRegisteringARefusedNicknameIsStateTwoAndEndsTheConnection) {
  // 433 is a nickname in use and 432 a malformed one; both must give the same state. Each needs
  // its own session, since the refusal ends the connection.
  for (const char* refusal : {":kovchat 433 * Ana :Nickname is already in use", ":kovchat 432 * A$a :Erroneous nickname"}) {
    SesionChat s("Ana");
    Feed(s, {
               {":kovchat NOTICE * :*** Hola", {"128 'kovchat' 1 &'*** Hola' -"}},
               {refusal, {"110 2"}, {}, true},
           });
  }
  // After the welcome the same replies are server text.
  SesionChat s("Ana");
  // For a numeric, the first parameter (the user's own nickname) is dropped and the rest are
  // joined with spaces: "Ana Luis :Nickname is already in use" becomes 'Luis Nickname is already
  // in use'. A second 001 is plain server text too, so state 4 is reported once.
  Feed(s, {
             {":kovchat 001 Ana :Welcome to kovchat Ana", {"110 4"}},
             {":kovchat 433 Ana Luis :Nickname is already in use", {"129 433 'Luis Nickname is already in use'"}},
             {":kovchat 001 Ana :again", {"129 1 'again'"}},
         });
  EXPECT_TRUE(s.Registrada());
}

TEST(LineasChat, TheWelcomeTakesTheNicknameTheServerGives) {
  // The session starts as "ana" and the welcome is addressed to "Ana"; the server's spelling must
  // win, because later lines are matched against the nickname it uses.
  SesionChat s("ana");
  Feed(s, {{":kovchat 001 Ana :Welcome", {"110 4"}}});
  EXPECT_EQ(s.Alias(), "Ana");
}

// Every row of the mapping, in one conversation: the user Ana in #Bolsa.
TEST(LineasChat, EveryServerLineBecomesItsEvents) {
  SesionChat s("Ana");
  Feed(s, {{":kovchat 001 Ana :Welcome", {"110 4"}}});
  // Channels are entered before their lines are fed, because a line about a channel not entered
  // comes out as server text. The second channel is there so that one QUIT has two channels to
  // leave.
  s.Entrar("#Bolsa");
  s.Entrar("#Sistemas");
  // The rows build on each other. Luis gets into #Bolsa through the 353 list and into #Sistemas
  // through his JOIN, so his first QUIT gives two leaves and the second none. Channel names match
  // without regard to case, and events carry the name as entered: "#BOLSA" is reported as
  // "#Bolsa". An ACTION is kind 32 in a channel but 0 in private, a notice to a channel is
  // reported as a private message of kind 1, and a \x01 request other than ACTION is passed on
  // whole as server text.
  Feed(s,
      {
          {"PING :kovchat", {}, {"PONG :kovchat"}},
          {"PING :kov\rchat", {}, {"PONG :kovchat"}},  // a stray CR would make the answer no line
          {"PONG :kovchat", {}},
          {":Ana!ana@localhost JOIN #Bolsa", {}},
          {":kovchat 332 Ana #Bolsa :Mercados abiertos", {"124 #Bolsa '' 'Topic' - &'Mercados abiertos'"}},
          {":kovchat 353 Ana = #Bolsa :@Luis +Eva Ana",
           {"116 #Bolsa 'Luis' Nothing", "116 #Bolsa 'Eva' Nothing", "116 #Bolsa 'Ana' Nothing"}},
          {":kovchat 366 Ana #bolsa :End of /NAMES list.", {"115 #Bolsa 5"}},
          {":Anabel!a@h JOIN #Bolsa", {"116 #Bolsa 'Anabel' Nothing"}},
          {":Luis!l@h JOIN :#Sistemas", {"116 #Sistemas 'Luis' Nothing"}},
          {":Luis!l@h PRIVMSG #Bolsa :Buenos días", {"130 #Bolsa 'Luis' 0 'Buenos días' - -"}},
          {":Luis!l@h PRIVMSG #BOLSA :\x01" "ACTION saluda\x01", {"130 #Bolsa 'Luis' 32 'saluda' - -"}},
          {":Luis!l@h PRIVMSG #Bolsa :\x01VERSION\x01", {"129 0 ':Luis!l@h PRIVMSG #Bolsa :\x01VERSION\x01'"}},
          {":Luis!l@h PRIVMSG Ana :hola Ana", {"128 'Luis' 0 &'hola Ana' -"}},
          {":Luis!l@h PRIVMSG Ana :\x01" "ACTION te saluda\x01", {"128 'Luis' 0 &'te saluda' -"}},
          {":Luis!l@h NOTICE Ana :aviso", {"128 'Luis' 1 &'aviso' -"}},
          {":Luis!l@h NOTICE #Bolsa :aviso al canal", {"128 'Luis' 1 &'aviso al canal' -"}},
          {":Luis!l@h TOPIC #Bolsa :Cierre", {"124 #Bolsa 'Luis' 'Topic' - &'Cierre'"}},
          {":Eva!e@h NICK :Evita", {"119 'Eva' '' 'Nickname' - &'Evita'"}},
          {":Luis!l@h KICK #Bolsa Evita :fuera", {"122 #Bolsa 'Evita' 'Luis' 'fuera'"}},
          {":Luis!l@h KICK #Bolsa Anabel", {"122 #Bolsa 'Anabel' 'Luis' ''"}},
          // QUIT: one leave for each channel holding the nickname.
          {":Luis!l@h QUIT :adiós", {"117 #Bolsa 'Luis'", "117 #Sistemas 'Luis'"}},
          {":Luis!l@h QUIT :otra vez", {}},
          {":Pepe!p@h JOIN #Bolsa", {"116 #Bolsa 'Pepe' Nothing"}},
          {":Pepe!p@h PART #Bolsa :me voy", {"117 #Bolsa 'Pepe'"}},
          // Lines about a channel not entered are server text.
          {":Pepe!p@h JOIN #Otro", {"129 0 ':Pepe!p@h JOIN #Otro'"}},
          {":Pepe!p@h PRIVMSG #Otro :hola", {"129 0 ':Pepe!p@h PRIVMSG #Otro :hola'"}},
          {":kovchat 353 Ana = #Otro :Pepe", {"129 353 '= #Otro Pepe'"}},
          // Other numerics and other lines.
          {":kovchat 401 Ana Nadie :No such nick/channel", {"129 401 'Nadie No such nick/channel'"}},
          {":kovchat 375 Ana :- Mensaje del día", {"129 375 '- Mensaje del día'"}},
          {":kovchat WALLOPS :atención", {"129 0 ':kovchat WALLOPS :atención'"}},
          // The user's own leave comes with the user's nickname, and the channel is left.
          {":Ana!ana@h PART #Sistemas", {"117 #Sistemas 'Ana'"}},
          {":Luis!l@h PRIVMSG #Sistemas :¿sigues?", {"129 0 ':Luis!l@h PRIVMSG #Sistemas :¿sigues?'"}},
          // The user's own nickname change, then being kicked.
          {":Ana!ana@h NICK Ana_", {"119 'Ana' '' 'Nickname' - &'Ana_'"}},
          {":Eva!e@h KICK #Bolsa Ana_ :adiós", {"122 #Bolsa 'Ana_' 'Eva' 'adiós'"}},
          {":kovchat ERROR :Closing link", {"129 0 'Closing link'", "110 0"}, {}, true},
      });
  // The session followed its own NICK, which is how the later KICK of "Ana_" was recognised as the
  // user's and closed #Bolsa. #Sistemas was closed by the user's own PART.
  EXPECT_EQ(s.Alias(), "Ana_");
  EXPECT_FALSE(s.Entrado("#Bolsa"));
  EXPECT_FALSE(s.Entrado("#sistemas"));
}

TEST(LineasChat, MembersAreFollowedAcrossNamesJoinsNickChangesLeavesAndKicks) {
  SesionChat s("Ana");
  s.Procesar(":k 001 Ana :hi");
  s.Entrar("#Bolsa");
  s.Procesar(":k 353 Ana = #Bolsa :@Luis +Eva Ana [Pepe]");
  // Members are stored without the @ and + marks and in folded case. IRC folding treats [ and ] as
  // the capitals of { and }, so "[Pepe]" is kept as "{pepe}", and the kick of "{PEPE}" below
  // removes that same member.
  EXPECT_EQ(s.Miembros("#bolsa"), (std::set<std::string>{"luis", "eva", "ana", "{pepe}"}));
  s.Procesar(":Eva!e@h NICK Evita");
  s.Procesar(":Luis!l@h PART #Bolsa");
  s.Procesar(":Ana!a@h KICK #Bolsa {PEPE} :x");
  // Of the four, Eva was renamed, Luis left and Pepe was kicked, which leaves two.
  EXPECT_EQ(s.Miembros("#Bolsa"), (std::set<std::string>{"evita", "ana"}));
  // The user's own JOIN starts the list again (the names follow).
  s.Procesar(":Ana!a@h JOIN #Bolsa");
  EXPECT_TRUE(s.Miembros("#Bolsa").empty());
}

TEST(LineasChat, LinesAreSplitIntoPrefixCommandAndParameters) {
  // The command is raised to capitals, the line end is dropped, and the text after " :" stays one
  // parameter, spaces included.
  auto l = AnalizarLinea(":Luis!l@h privmsg #Bolsa :hola a todos\r\n");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->prefijo, "Luis!l@h");
  EXPECT_EQ(l->comando, "PRIVMSG");
  EXPECT_EQ(l->parametros, (Lines{"#Bolsa", "hola a todos"}));
  l = AnalizarLinea("PING");
  ASSERT_TRUE(l);
  EXPECT_TRUE(l->parametros.empty());
  // A run of spaces separates only once, while a lone colon at the end still counts as an empty
  // parameter.
  l = AnalizarLinea("JOIN  #a   :");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->parametros, (Lines{"#a", ""}));
  EXPECT_FALSE(AnalizarLinea(""));
  // A prefix with no command after it is not a line, just as the empty text is not.
  EXPECT_FALSE(AnalizarLinea(":solo.prefijo"));
  EXPECT_EQ(AliasDePrefijo("Luis!l@h"), "Luis");
  EXPECT_EQ(AliasDePrefijo("kovchat"), "kovchat");
}

TEST(LineasChat, ServerBytesThatAreNotUtf8AreReadAsWindows1252) {
  // Valid UTF-8 is kept as it is. The literals are split after \xAD and \xED because the following
  // "a" would otherwise be read as another hex digit.
  EXPECT_EQ(TextoDeServidor("Buenos d\xC3\xAD" "as"), "Buenos días");
  // \xED followed by "a" is not valid UTF-8, so the whole text is read as Windows-1252, where \xED
  // is "í" and \x80 is "€".
  EXPECT_EQ(TextoDeServidor("Buenos d\xED" "as \x80"), "Buenos días €");
  EXPECT_EQ(TextoDeServidor("ni\xC3"), "niÃ");  // a cut sequence is not UTF-8
  SesionChat s("Ana");
  s.Procesar(":k 001 Ana :hi");
  s.Entrar("#Bolsa");
  // The whole line is decoded before it is split, so the session itself works on UTF-8.
  EXPECT_EQ(Describe(s.Procesar(TextoDeServidor(":Luis!l@h PRIVMSG #Bolsa :\xA1" "Ol\xE9!"))),
            (Lines{"130 #Bolsa 'Luis' 0 '¡Olé!' - -"}));
}

TEST(LineasChat, SentTextIsCutAtLineBreaksAndAt400BytesOnCharacterBoundaries) {
  struct Case {
    std::string text;
    std::vector<std::size_t> sizes;
  };
  const std::string x399(399, 'x');
  // Sizes are in bytes, not characters. With 399 x's, adding "ñ" would make 401, so the cut falls
  // at 399 and the 3 left are "ñ" and "b". Breaks leave no empty pieces, so a text of breaks alone
  // gives none, and exactly 400 bytes stay whole.
  std::vector<Case> cases = {
      {"hola", {4}},
      {"uno\r\ndos", {3, 3}},
      {"uno\rdos\ntres", {3, 3, 4}},
      {"\r\n\r\n", {}},
      {"", {}},
      {std::string(1000, 'a'), {400, 400, 200}},
      {std::string(400, 'a'), {400}},
      {x399 + "ñb", {399, 3}},           // "ñ" is two bytes: it is not cut
      {x399 + "€", {399, 3}},            // three bytes
      {std::string("a\0b", 3), {2}},     // NUL removed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    std::vector<std::string> pieces = TrocearTexto(c.text);
    std::vector<std::size_t> sizes;
    for (const std::string& p : pieces) {
      sizes.push_back(p.size());
      // The explicit length 3 keeps the NUL in the set searched for; without it the literal would
      // end before the NUL.
      EXPECT_EQ(p.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
    }
    EXPECT_EQ(sizes, c.sizes);
  }
  // Joined again, the pieces are the text without its breaks.
  std::string text = x399 + "ñ" + std::string(500, 'z') + "\nfin";
  // The first line has 901 bytes and is cut into 399, 400 and 102; "fin" follows as its own piece.
  // Joining them shows that no byte is lost or doubled at a cut.
  std::string joined;
  for (const std::string& p : TrocearTexto(text)) joined += p;
  EXPECT_EQ(joined, x399 + "ñ" + std::string(500, 'z') + "fin");
}

TEST(LineasChat, TextLinesCarryCommandTargetAndPieceNeverARawBreak) {
  EXPECT_EQ(LineasTexto("PRIVMSG", "#Bolsa", "hola\r\nadiós"),
            (Lines{"PRIVMSG #Bolsa :hola", "PRIVMSG #Bolsa :adiós"}));
  // The last argument wraps the piece as an ACTION between \x01 marks, the form the session reads
  // back as kind 32 in a channel.
  EXPECT_EQ(LineasTexto("PRIVMSG", "Luis", "saluda", true), (Lines{"PRIVMSG Luis :\x01" "ACTION saluda\x01"}));
  EXPECT_EQ(LineasTexto("NOTICE", "Luis", "\n"), Lines{});
  for (const std::string& l : LineasTexto("PRIVMSG", "#Bolsa", std::string(900, 'q') + "\r" + std::string(10, 'r'))) {
    // The 400 bytes limit the piece alone; the 16 of "PRIVMSG #Bolsa :" come on top, so a line
    // here may reach 416.
    EXPECT_LE(l.size(), 400 + std::string("PRIVMSG #Bolsa :").size());
    EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos);
  }
  EXPECT_TRUE(PalabraValida("#Bolsa"));
  // Each of these would change the meaning of a line if sent as a word: a space splits it, a
  // leading colon starts the last parameter, a comma makes a list, and CR or LF ends the line.
  for (const char* bad : {"", "dos palabras", ":x", "a,b", "a\r", "a\n"}) EXPECT_FALSE(PalabraValida(bad)) << bad;
}

TEST(LineasChat, TheServerTextIsReadOnceWithItsPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
    const char* error;
  };
  // Without a port, 6667 is used; a given one must be plain digits from 1 to 65535, and "0006667"
  // is refused although its value is in range. Spaces are dropped around the host and the port but
  // not inside them. An IPv6 address needs brackets, since its colons would be taken for the port
  // separator. In the refused rows host and port are only fillers.
  const Case cases[] = {
      {"127.0.0.1", true, "127.0.0.1", 6667, ""},
      {"chat.example.org:7000", true, "chat.example.org", 7000, ""},
      {"  host:6668 ", true, "host", 6668, ""},
      {"srv: 6667", true, "srv", 6667, ""},
      {"srv:\t7000 ", true, "srv", 7000, ""},
      {"srv: 66 67", false, "", 0, "puerto no válido"},
      {"host:1", true, "host", 1, ""},
      {"host:65535", true, "host", 65535, ""},
      {"[::1]", true, "::1", 6667, ""},
      {"[::1]:7000", true, "::1", 7000, ""},
      {"host:0", false, "", 0, "puerto no válido"},
      {"host:65536", false, "", 0, "puerto no válido"},
      {"host:", false, "", 0, "puerto no válido"},
      {"host:+80", false, "", 0, "puerto no válido"},
      {"host:6667:7000", false, "", 0, "puerto no válido"},
      {"host:0006667", false, "", 0, "puerto no válido"},
      {"::1", false, "", 0, "servidor no válido"},
      {":6667", false, "", 0, "servidor no válido"},
      {"mi host", false, "", 0, "servidor no válido"},
      {"[::1", false, "", 0, "servidor no válido"},
      {"[::1]x", false, "", 0, "servidor no válido"},
      {"", false, "", 0, "no se indicó el servidor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DireccionServidor d;
    std::string error;
    // Fatal on purpose: on a wrong result the checks below would look at an address or an error
    // that was not filled in.
    ASSERT_EQ(AnalizarServidor(c.text, &d, &error), c.ok);
    if (c.ok) {
      EXPECT_EQ(d.host, c.host);
      EXPECT_EQ(d.puerto, c.port);
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
  EXPECT_EQ(NombreServidor({"127.0.0.1", 6667}), "127.0.0.1:6667");
  // The brackets are put back, so the name shown for an IPv6 server can be parsed again as server
  // text.
  EXPECT_EQ(NombreServidor({"::1", 7000}), "[::1]:7000");
}

}  // namespace
