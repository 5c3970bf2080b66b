// News items of the data server: the item files, the record form, the queries, the answer, the
// folder as it changes, the story pages and the demonstration's news.
#include "livaro/noticias.h"

#include "testsupport/scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <set>

namespace orv::livaro {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The expected record: a byte 0x02 follows each field, and the headline comes last without one.
// The cases pass ten fields (id, date, time, type, region, language, company, priority and two
// left empty), so their records hold ten separators.
std::string Registro(std::initializer_list<std::string_view> campos, std::string_view titular) {
  std::string r;
  for (auto c : campos) {
    r += c;
    r += '\x02';
  }
  return r + std::string(titular);
}

// Accepted cases stand first, refused ones after them. Limits are tried from both sides where it
// matters: an agency of 22 characters passes and one of 23 does not.
TEST(ArchivoNoticia, ItemFilesGiveTheRecordOrAreRefusedWithTheReason) {
  struct Caso {
    const char* nombre;
    std::string bytes;
    std::string registro;  // empty: refused
    // Part of the reason only, so the wording around it may change. Accepted cases leave it empty
    // and it is not looked at.
    const char* motivo = "";
  };
  // The agency is required but does not enter the record, and the company enters without its first
  // six characters: "010001TEF" is expected as "TEF".
  const std::string kCompleta =
      "Agencia: 030310CENTRAL.NEWS\nId: 7\nFecha: 15/12/2026\nHora: 09:30\nTipo: ECO\nRegion: España\n"
      "Idioma: ES\nEmpresa: 010001TEF\nPrioridad: U\nTitular: La bolsa sube\n\nHistoria.\n";
  // Some literals are cut in two after a hex escape, because the escape takes in every hex digit
  // that follows: "\x02dos" would be read as 0x2d and then "os". "España" is already UTF-8 and
  // stays as it is, while a lone byte 0xED before "a" is read as "í". In the last case the story
  // alone has kMaxArchivoNoticia bytes, so the header lines take the file over the limit.
  const Caso casos[] = {
      {"complete", kCompleta,
       Registro({"7", "15/12/2026", "09:30", "ECO", "España", "ES", "TEF", "U", "", ""}, "La bolsa sube")},
      {"only the required keys; priority N when missing", "Agencia: A\nId: 0042\nTitular: T\n",
       Registro({"42", "", "", "", "", "", "", "N", "", ""}, "T")},
      {"keys without regard to case, CRLF, blanks around", "agencia :  A \r\nID: 3\r\ntitular:   T  \r\n\r\nx\r\n",
       Registro({"3", "", "", "", "", "", "", "N", "", ""}, "T")},
      {"forbidden bytes become blanks", "Agencia: A\nId: 1\nRegion: a\x02z\nTipo: E\tC\nTitular: uno\x02" "dos\rtres\n",
       Registro({"1", "", "", "E C", "a z", "", "", "N", "", ""}, "uno dos tres")},
      {"Windows-1252 bytes", "Agencia: A\nId: 1\nRegion: Almer\xED" "a\nTitular: Campa\xF1" "a\n",
       Registro({"1", "", "", "", "Almería", "", "", "N", "", ""}, "Campaña")},
      {"company shorter than seven characters", "Agencia: A\nId: 1\nEmpresa: 010001\nTitular: T\n",
       Registro({"1", "", "", "", "", "", "", "N", "", ""}, "T")},
      {"a 22-character agency", "Agencia: 0123456789012345678901\nId: 1\nTitular: T\n",
       Registro({"1", "", "", "", "", "", "", "N", "", ""}, "T")},
      {"no agency", "Id: 1\nTitular: T\n", "", "falta «Agencia»"},
      {"no id", "Agencia: A\nTitular: T\n", "", "falta «Id»"},
      {"no headline", "Agencia: A\nId: 1\n", "", "falta «Titular»"},
      {"headline after the empty line is story", "Agencia: A\nId: 1\n\nTitular: T\n", "", "falta «Titular»"},
      {"empty headline", "Agencia: A\nId: 1\nTitular:\n", "", "«Titular» vacío"},
      {"id 0", "Agencia: A\nId: 0\nTitular: T\n", "", "«Id»"},
      {"id above 2147483647", "Agencia: A\nId: 2147483648\nTitular: T\n", "", "«Id»"},
      {"id not decimal", "Agencia: A\nId: 12a\nTitular: T\n", "", "«Id»"},
      {"negative id", "Agencia: A\nId: -5\nTitular: T\n", "", "«Id»"},
      {"agency of 23 characters", "Agencia: 01234567890123456789012\nId: 1\nTitular: T\n", "", "22 caracteres"},
      {"a header line without ':'", "Agencia: A\nId 1\nTitular: T\n", "", "línea 2"},
      {"a date that does not exist", "Agencia: A\nId: 1\nFecha: 31/02/2026\nTitular: T\n", "", "«Fecha»"},
      {"a date in another form", "Agencia: A\nId: 1\nFecha: 2026-12-15\nTitular: T\n", "", "«Fecha»"},
      {"a time out of range", "Agencia: A\nId: 1\nHora: 24:00\nTitular: T\n", "", "«Hora»"},
      {"a priority other than N or U", "Agencia: A\nId: 1\nPrioridad: X\nTitular: T\n", "", "«Prioridad»"},
      {"over 64 KiB", "Agencia: A\nId: 1\nTitular: T\n\n" + std::string(kMaxArchivoNoticia, 'x'), "", "64 KiB"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::string motivo;
    const auto n = LeerNoticia(c.bytes, &motivo);
    // An empty expected record can mark a refusal because a real record holds its separators even
    // when the fields are empty.
    if (c.registro.empty()) {
      EXPECT_FALSE(n);
      EXPECT_THAT(motivo, HasSubstr(c.motivo));
    } else {
      // ASSERT because n is dereferenced next. It leaves the whole test, so the cases after a
      // failing one do not run.
      ASSERT_TRUE(n) << motivo;
      EXPECT_EQ(n->registro, c.registro);
      // The record stored while reading must equal one formed again from the item's fields, so
      // that the two cannot drift apart.
      EXPECT_EQ(FormarRegistroNoticia(*n), c.registro);
    }
  }
}

TEST(ArchivoNoticia, TheStoryIsKeptAsParagraphsAndTheOrderKeysAreRead) {
  const auto n = LeerNoticia(
      "Agencia: 030311KOV.NEWS\nId: 12\nFecha: 01/01/2027\nHora: 00:05\nEmpresa: 010001SAN\nTitular: T\n\n"
      "Primera línea\ndel primer párrafo.\n\n\nSegundo párrafo.\n",
      nullptr);
  ASSERT_TRUE(n);
  // A line break inside a paragraph becomes one blank. The two empty lines before the second
  // paragraph count as one break and leave no empty paragraph.
  EXPECT_EQ(n->parrafos, (std::vector<std::string>{"Primera línea del primer párrafo.", "Segundo párrafo."}));
  // The keys are numbers that sort like the moments they stand for: year * 10000 + month * 100 +
  // day turns 01/01/2027 into 20270101, and hour * 100 + minute turns 00:05 into 5.
  EXPECT_EQ(n->claveFecha, 20270101);
  EXPECT_EQ(n->claveHora, 5);
  // The item keeps the whole company code; the shortening happens in the record.
  EXPECT_EQ(n->empresa, "010001SAN");
  EXPECT_EQ(LineaNoticiaNueva(*n), "030311KOV.NEWS\t" + n->registro);
  // Six characters are dropped. In "0100ññSAN" each ñ takes two bytes, so dropping six bytes would
  // leave "ñSAN".
  EXPECT_EQ(EmpresaDeRegistro("010001SAN"), "SAN");
  EXPECT_EQ(EmpresaDeRegistro("0100ññSAN"), "SAN");  // characters, not bytes
}

TEST(ConsultaNoticias, OnlyFiveFieldsEachEndedBySeparatorAreAQuery) {
  struct Caso {
    const char* nombre;
    std::string texto;
    bool consulta;
  };
  // "\x02" stands apart from "ECO" because E and C are hex digits and would join the escape. Five
  // separators are needed with nothing after the fifth, and the code in front must have 1 to 22
  // characters. An ordinary event text fails the same call, which is how the two can be told
  // apart.
  const Caso casos[] = {
      {"five fields", "030311KOV.NEWS\x02" "ECO\x02" "ES\x02*\x02N\x02", true},
      {"five fields of any", "A\x02*\x02*\x02*\x02*\x02", true},
      {"a 22-character code", "0123456789012345678901\x02*\x02*\x02*\x02*\x02", true},
      {"four fields", "A\x02*\x02*\x02*\x02", false},
      {"six fields", "A\x02*\x02*\x02*\x02*\x02*\x02", false},
      {"five separators and text after the last", "A\x02*\x02*\x02*\x02*\x02x", false},
      {"not ended by the separator", "A\x02*\x02*\x02*\x02*", false},
      {"an over-long code", "01234567890123456789012\x02*\x02*\x02*\x02*\x02", false},
      {"an empty code", "\x02*\x02*\x02*\x02*\x02", false},
      {"a plain event text", "Apertura", false},
      {"empty", "", false},
  };
  for (const auto& c : casos) {
    std::string motivo;
    const auto q = LeerConsultaNoticias(c.texto, &motivo);
    EXPECT_EQ(bool(q), c.consulta) << c.nombre;
    if (!c.consulta) {
      EXPECT_FALSE(motivo.empty()) << c.nombre;
    }
  }
  // The type filter stays one string, "ECO GEN"; splitting it into tokens is the work of
  // TipoPasaFiltro. The reason may be nullptr when the caller has no use for it.
  const auto q = LeerConsultaNoticias("030311KOV.NEWS\x02" "ECO GEN\x02" "EN\x02*\x02U\x02", nullptr);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->agencia, "030311KOV.NEWS");
  EXPECT_EQ(q->tipo, "ECO GEN");
  EXPECT_EQ(q->idioma, "EN");
  EXPECT_EQ(q->cuarto, "*");
  EXPECT_EQ(q->prioridad, "U");
}

TEST(ConsultaNoticias, TheTypeMustEqualAWholeTokenOfTheFilter) {
  struct Caso {
    const char* filtro;
    const char* tipo;
    bool pasa;
  };
  const Caso casos[] = {
      {"*", "ECO", true},      {"*", "", true},          {"TODOS", "", true},        {"ECO", "ECO", true},
      {"ECO", "GEN", false},   {"ECO", "EC", false},     {"EC", "ECO", false},       {"ECO", "", false},
      {"ECO GEN", "GEN", true}, {"ECO,GEN", "ECO", true}, {"ECO;DEP", "DEP", true},   {"ECO, GEN", "GEN", true},
      {"ECO GEN", "CO", false}, {"", "ECO", false},      {"", "", false},
  };
  for (const auto& c : casos) EXPECT_EQ(TipoPasaFiltro(c.filtro, c.tipo), c.pasa) << c.filtro << " / " << c.tipo;
}

// Builds an item from numbers, without going through LeerNoticia. fecha is yyyymmdd and hora is
// hhmm; both go straight into the order keys, and the text of the time stays unset.
CIndiceNoticias::Puntero Item(const std::string& agencia, int id, long fecha, int hora, const char* tipo = "ECO",
                              const char* idioma = "ES", const char* prioridad = "N") {
  NoticiaLivaro n;
  n.agencia = agencia;
  n.id = id;
  n.claveFecha = fecha;
  n.claveHora = hora;
  // Takes the date apart again: 20261231 gives "31/12/2026". No zeros are filled in, so 20270101
  // gives "1/1/2027"; this text goes into the record, while the order tests rest on the numeric
  // keys.
  n.fecha = std::to_string(fecha % 100) + "/" + std::to_string(fecha / 100 % 100) + "/" + std::to_string(fecha / 10000);
  n.tipo = tipo;
  n.idioma = idioma;
  n.prioridad = prioridad;
  n.titular = "Noticia " + std::to_string(id);
  // Must come after the fields are set, since the record is formed from them.
  n.registro = FormarRegistroNoticia(n);
  return std::make_shared<const NoticiaLivaro>(std::move(n));
}

TEST(RespuestaNoticias, TheNewest150PassingItemsOldestFirstThenTheEndLine) {
  CIndiceNoticias indice;
  // 200 items of A, added out of order, over New Year; each tenth one urgent and in English.
  for (int i = 199; i >= 0; --i) {
    // The twenty multiples of ten are urgent and in English. They are even, so their type is ECO;
    // odd numbers are GEN, which makes a hundred of each type.
    const bool especial = i % 10 == 0;
    // Ids 1000 to 1099 fall on 31 December and 1100 to 1199 on 1 January, with i % 100 as the time
    // key. Order by date and time is thus the same as order by id, which lets the checks below
    // look at ids alone.
    const long fecha = i < 100 ? 20261231 : 20270101;
    ASSERT_TRUE(indice.Poner(Item("A", 1000 + i, fecha, i % 100, i % 2 ? "GEN" : "ECO", especial ? "EN" : "ES",
                                  especial ? "U" : "N")));
  }
  ASSERT_TRUE(indice.Poner(Item("B", 5, 20270101, 1)));
  EXPECT_FALSE(indice.Poner(Item("A", 1000, 20270101, 1)));  // the id is taken in A
  EXPECT_TRUE(indice.Poner(Item("B", 1000, 20270101, 1)));   // but not in B
  // The items went in newest first, so the order the answers need is made here, once all of them
  // are in.
  indice.Ordenar();
  // 200 of A and two of B; the one refused for its taken id does not count.
  EXPECT_EQ(indice.Tamano(), 202u);
  // Both agencies hold an item 1000. A search by id alone gives that of A here, so a caller who
  // needs a certain agency has to use Buscar.
  EXPECT_EQ(indice.BuscarPorId(1000)->agencia, "A");

  // Gives the ids of an answer in its order. The query is dereferenced unchecked, so the text
  // passed must be a valid one.
  const auto ids = [&](const char* texto) {
    std::vector<int> v;
    for (const NoticiaLivaro* n : indice.Responder(*LeerConsultaNoticias(texto, nullptr))) v.push_back(n->id);
    return v;
  };
  // Every item: the 150 newest (ids 1050 to 1199), oldest first.
  const auto todas = ids("A\x02*\x02*\x02*\x02*\x02");
  ASSERT_EQ(todas.size(), 150u);
  EXPECT_EQ(todas.front(), 1050);
  EXPECT_EQ(todas.back(), 1199);
  EXPECT_TRUE(std::is_sorted(todas.begin(), todas.end()));
  // "TODOS" is any, like "*".
  EXPECT_EQ(ids("A\x02TODOS\x02TODOS\x02*\x02TODOS\x02"), todas);
  // Type, language and priority: the urgent English ones are the multiples of ten (all ECO).
  EXPECT_EQ(ids("A\x02" "ECO\x02" "EN\x02*\x02U\x02").size(), 20u);
  // Empty because GEN items have odd numbers and English ones even numbers: the conditions must
  // all hold together.
  EXPECT_TRUE(ids("A\x02GEN\x02" "EN\x02*\x02*\x02").empty());
  // The filter comes before the limit of 150. All 100 GEN items are answered, although the 150
  // newest items hold only 75 of them.
  EXPECT_EQ(ids("A\x02GEN\x02*\x02*\x02*\x02").size(), 100u);
  // Two tokens let through both types, 200 items, and the limit then cuts them to 150.
  EXPECT_EQ(ids("A\x02" "ECO GEN\x02*\x02*\x02*\x02").size(), 150u);
  EXPECT_EQ(ids("A\x02" "EC\x02*\x02*\x02*\x02").size(), 0u);

  // The lines: "code TAB 1 TAB record", the end line last.
  const auto lineas = LineasRespuestaConsulta(indice, *LeerConsultaNoticias("B\x02*\x02*\x02*\x02*\x02", nullptr));
  // ASSERT because the lines are indexed next: two items of B and the end line.
  ASSERT_EQ(lineas.size(), 3u);
  // Both items of B have the same date and time. Number 5, put in first and with the lower id,
  // comes first.
  EXPECT_EQ(lineas[0], "B\t1\t" + indice.Buscar("B", 5)->registro);
  EXPECT_EQ(lineas[1], "B\t1\t" + indice.Buscar("B", 1000)->registro);
  EXPECT_EQ(lineas[2], "B\t1\tXXX-END-XXX");
  // An agency without items: the end line alone.
  EXPECT_EQ(LineasRespuestaConsulta(indice, *LeerConsultaNoticias("C\x02*\x02*\x02*\x02*\x02", nullptr)),
            std::vector<std::string>{"C\t1\tXXX-END-XXX"});
}

TEST(RespuestaNoticias, MissingDatesAndTimesCountAsTheOldest) {
  CIndiceNoticias indice;
  // Date 0 and time -1 stand for missing values. -1 lies below 0, the key of 00:00, so an item
  // without a time comes before one at midnight of the same day. By date and then time the ids
  // come out as 2 (no date), 4 (the 14th), 1 (the 15th, no time) and 3 (the 15th, 09:00).
  indice.Poner(Item("A", 3, 20261215, 900));
  indice.Poner(Item("A", 2, 0, -1));
  indice.Poner(Item("A", 1, 20261215, -1));
  indice.Poner(Item("A", 4, 20261214, 2359));
  indice.Ordenar();
  std::vector<int> ids;
  for (const auto& n : *indice.DeAgencia("A")) ids.push_back(n->id);
  EXPECT_EQ(ids, (std::vector<int>{2, 4, 1, 3}));
}

// Each test works on a folder of its own. It writes item files there, scans, and looks at three
// things: the items answered as new, the log lines and the index behind Indice().
class CarpetaNoticiasTest : public ::testing::Test {
protected:
  // Turns the new items of one scan into "agency:id", keeping their order, so that a test can
  // compare a whole scan at once.
  std::vector<std::string> Escanear() {
    std::vector<std::string> ids;
    for (const auto& n : carpeta.Escanear()) ids.push_back(n->agencia + ":" + std::to_string(n->id));
    return ids;
  }
  // The text of an item file, unlike the function of the same name outside the class, which builds
  // the item itself. The date is fixed, so the time alone decides the order within a test.
  std::string Item(const std::string& agencia, int id, const std::string& hora, const std::string& titular = "T") {
    return "Agencia: " + agencia + "\nId: " + std::to_string(id) + "\nFecha: 15/12/2026\nHora: " + hora +
           "\nTitular: " + titular + "\n";
  }
  // The order of these members matters: carpeta takes its path from dir and its callback writes to
  // log, so both must exist before it and outlive it.
  test::ScratchFolder dir;
  std::vector<std::string> log;
  CCarpetaNoticias carpeta{dir.path(), [this](const std::string& l) { log.push_back(l); }};
};

TEST_F(CarpetaNoticiasTest, NewItemsAreAnsweredOnceAndDuplicatesAreLoggedOnce) {
  // The names sort as a, b, c but the times as c, a, b, so the expected order can only come from
  // the times.
  dir.Write("b.txt", Item("A", 1, "10:00"));
  dir.Write("a.txt", Item("A", 2, "09:00"));
  dir.Write("c.txt", Item("B", 1, "08:00"));  // the same id in another agency
  dir.Write("otro.dat", Item("A", 9, "08:00"));  // not an item file
  EXPECT_EQ(Escanear(), (std::vector<std::string>{"B:1", "A:2", "A:1"}));  // oldest first
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(Escanear().empty());  // nothing changed

  // A file that takes an id of the same agency: logged once, not listed.
  dir.Write("d.txt", Item("A", 1, "11:00", "Otro"));
  EXPECT_TRUE(Escanear().empty());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_THAT(log[0], HasSubstr("d.txt"));
  EXPECT_THAT(log[0], HasSubstr("b.txt"));
  // The item of the file that held the id first stays in place.
  EXPECT_EQ(carpeta.Indice()->Buscar("A", 1)->titular, "T");
  dir.Write("e.txt", Item("A", 3, "12:00"));
  EXPECT_EQ(Escanear(), std::vector<std::string>{"A:3"});
  EXPECT_EQ(log.size(), 1u);  // the duplicate is not logged again

  // A refused file: logged once, read again when it changes.
  dir.Write("f.txt", "Agencia: A\nId: 4\n");
  // This file has no headline. It yields a log line and no item, and the scans after it stay
  // silent about it until its text changes.
  EXPECT_TRUE(Escanear().empty());
  ASSERT_EQ(log.size(), 2u);
  EXPECT_THAT(log[1], HasSubstr("falta «Titular»"));
  dir.Write("g.txt", Item("A", 5, "12:30"));
  EXPECT_EQ(Escanear(), std::vector<std::string>{"A:5"});
  EXPECT_EQ(log.size(), 2u);
  dir.Write("f.txt", Item("A", 4, "13:00", "Completa"));
  EXPECT_EQ(Escanear(), std::vector<std::string>{"A:4"});

  // A file that goes away takes its item with it; the duplicate then holds the id.
  std::filesystem::remove(dir.path() + "b.txt");
  // The id A:1 passes from b.txt to d.txt, yet the scan answers nothing: an id already answered is
  // not announced again although its headline is now another.
  EXPECT_EQ(Escanear(), std::vector<std::string>{});
  ASSERT_TRUE(carpeta.Indice()->Buscar("A", 1));
  EXPECT_EQ(carpeta.Indice()->Buscar("A", 1)->titular, "Otro");
  // Items 1 to 5 of A, the first now from d.txt, and item 1 of B.
  EXPECT_EQ(carpeta.Indice()->Tamano(), 6u);
  EXPECT_TRUE(carpeta.Indice()->EsAgencia("B"));
  EXPECT_FALSE(carpeta.Indice()->EsAgencia("C"));
  EXPECT_FALSE(CCarpetaNoticias::SinArchivos(dir.path()));
}

TEST(PaginaNoticia, TheStoryPageShowsEveryFieldEscaped) {
  // The headline and the story carry markup, both kinds of quote and an ampersand, so that
  // escaping is tried in the title as well as in the paragraphs.
  const auto n = LeerNoticia(
      "Agencia: 030310CENTRAL.NEWS\nId: 77\nFecha: 15/12/2026\nHora: 09:30\nTipo: ECO\nRegion: Almería\n"
      "Idioma: ES\nEmpresa: 010001TEF\nPrioridad: U\nTitular: <script>alert('x')</script> & más\n\n"
      "Primer párrafo con <b>etiquetas</b>.\n\nSegundo \"párrafo\".\n",
      nullptr);
  ASSERT_TRUE(n);
  const std::string h = PaginaNoticia(*n);
  EXPECT_THAT(h, HasSubstr("<meta charset=\"utf-8\">"));
  EXPECT_THAT(h, HasSubstr("<title>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; más</title>"));
  EXPECT_THAT(h, Not(HasSubstr("<script>")));
  EXPECT_THAT(h, Not(HasSubstr("<b>")));
  EXPECT_THAT(h, HasSubstr("<p>Primer párrafo con &lt;b&gt;etiquetas&lt;/b&gt;.</p>"));
  EXPECT_THAT(h, HasSubstr("<p>Segundo &quot;párrafo&quot;.</p>"));
  // Values go out as table cells. The company shows its full code here, not the short form of the
  // record, and priority U is spelled out as "Urgente".
  for (const char* texto : {"030310CENTRAL.NEWS", "15/12/2026", "09:30", "010001TEF", "ECO", "Almería", "ES", "Urgente"})
    EXPECT_THAT(h, HasSubstr(std::string("<td>") + texto + "</td>"));
}

TEST(PaginaNoticia, ThePathAndTheIdChooseThePage) {
  CIndiceNoticias indice;
  indice.Poner(Item("A", 77, 20261215, 930));
  indice.Ordenar();
  struct Caso {
    const char* ruta;
    const char* consulta;
    int estado;
    const char* texto;
  };
  // The id is compared as a number, so "0077" finds item 77, and other parameters before it are
  // passed over. The path must match in case too. Both failures are 404 but with different texts,
  // one for the item and one for the page; an id that is no number is shown back escaped.
  const Caso casos[] = {
      {"/web/asp/ConsultaNoticia.asp", "Id=77", 200, "<title>Noticia 77</title>"},
      {"/web/asp/ConsultaNoticia.asp", "x=1&Id=0077", 200, "<title>Noticia 77</title>"},
      {"/web/asp/ConsultaNoticia.asp", "Id=78", 404, "Noticia no encontrada"},
      {"/web/asp/ConsultaNoticia.asp", "Id=", 404, "Noticia no encontrada"},
      {"/web/asp/ConsultaNoticia.asp", "Id=<b>", 404, "&lt;b&gt;"},
      {"/web/asp/ConsultaNoticia.asp", "", 404, "Noticia no encontrada"},
      {"/web/asp/consultanoticia.asp", "Id=77", 404, "Página no encontrada"},
      {"/", "", 404, "Página no encontrada"},
  };
  for (const auto& c : casos) {
    const RespuestaHttp r = ResponderPagina(&indice, c.ruta, c.consulta);
    EXPECT_EQ(r.estado, c.estado) << c.ruta << "?" << c.consulta;
    EXPECT_THAT(r.cuerpo, HasSubstr(c.texto)) << c.ruta << "?" << c.consulta;
  }
}

// ---- the demonstration's news ----------------------------------------------------------------------

// The moment of a GMT date and time.
std::time_t Momento(long fecha, int hora, int minuto, int segundo = 0) {
  // Starts from zero so that no field is left undefined. tm counts years from 1900 and months from
  // 0: 20261211 becomes year 126, month 11, day 11.
  std::tm t{};
  t.tm_year = int(fecha / 10000) - 1900;
  t.tm_mon = int(fecha / 100 % 100) - 1;
  t.tm_mday = int(fecha % 100);
  t.tm_hour = hora;
  t.tm_min = minuto;
  t.tm_sec = segundo;
  // timegm reads the fields as UTC. mktime would use the zone of the machine and shift the results
  // from one machine to another.
  return timegm(&t);
}

// The items of a folder as the server reads them, by file name.
std::map<std::string, NoticiaLivaro> Items(const std::string& carpeta) {
  std::map<std::string, NoticiaLivaro> items;
  for (const auto& e : std::filesystem::directory_iterator(carpeta)) {
    std::string motivo;
    auto n = LeerNoticia(test::ScratchFolder::Read(e.path().string()), &motivo);
    // A file that cannot be read as an item fails the test but not the loop, so that every bad
    // file of the folder gets reported.
    EXPECT_TRUE(n) << e.path() << ": " << motivo;
    if (n) items.emplace(e.path().filename().string(), std::move(*n));
  }
  return items;
}

// Minutes since midnight: the key 930 gives 9 * 60 + 30 = 570.
int Minuto(const NoticiaLivaro& n) { return n.claveHora / 100 * 60 + n.claveHora % 100; }

TEST(NoticiasMuestra, ADayOfItemsAtTheirOwnTimesOfEveryKindOneUrgent) {
  // Two days in a row, New Year's Day and a 29 February, so that the turn of a year and a leap day
  // are covered.
  for (const long fecha : {20261211L, 20261212L, 20270101L, 20280229L}) {
    SCOPED_TRACE(fecha);
    const auto dia = NoticiasMuestra(fecha);
    // At most 16 minutes lie between items, so a day of 1440 minutes must hold at least 84 of
    // them. This also makes index 7 valid in the next check.
    ASSERT_GE(dia.size(), 1440u / 17);
    EXPECT_EQ(NoticiasMuestra(fecha)[7].texto, dia[7].texto) << "the same day gives the same items";
    std::set<std::string> agencias, tipos, idiomas, titulares;
    // -1 marks that no item has been seen yet; the first one is held to the start of the day
    // instead of to a gap.
    int urgentes = 0, anterior = -1;
    std::int32_t idAnterior = 0;
    for (std::size_t i = 0; i < dia.size(); ++i) {
      const ArchivoMuestra& a = dia[i];
      long f = 0;
      EXPECT_TRUE(EsArchivoMuestra(a.nombre, &f)) << a.nombre;
      EXPECT_EQ(f, fecha);
      EXPECT_EQ(a.fecha, fecha);
      std::string motivo;
      // The generated text must pass the same reader as a user's file, and its date and time must
      // agree with the name and minute given beside it.
      const auto n = LeerNoticia(a.texto, &motivo);
      ASSERT_TRUE(n) << a.nombre << ": " << motivo;
      EXPECT_EQ(n->claveFecha, fecha);
      EXPECT_EQ(Minuto(*n), a.minuto);
      // A few minutes apart, through the whole day.
      if (anterior < 0) EXPECT_LT(a.minuto, 8);
      else EXPECT_TRUE(a.minuto - anterior >= 4 && a.minuto - anterior <= 16) << anterior << " " << a.minuto;
      anterior = a.minuto;
      EXPECT_GT(n->id, idAnterior);
      idAnterior = n->id;
      EXPECT_THAT(n->titular, Not(HasSubstr("{")));
      EXPECT_THAT(a.texto, Not(HasSubstr("{")));
      agencias.insert(n->agencia);
      tipos.insert(n->tipo);
      idiomas.insert(n->idioma);
      titulares.insert(n->titular);
      if (n->prioridad == "U") {
        ++urgentes;
        // Minutes 480 to 989, that is 08:00 up to but not including 16:30.
        EXPECT_TRUE(a.minuto >= 8 * 60 && a.minuto < 16 * 60 + 30) << "in the European session";
      }
      // What tells of a session's close comes once it is over, what tells of its open while it opens.
      if (n->titular.find("cierra la sesión") != std::string::npos) {
        EXPECT_GE(a.minuto, 15 * 60 + 35) << n->titular;
      }
      if (n->titular.find("abre con") != std::string::npos) {
        EXPECT_LT(a.minuto, 9 * 60 + 30) << n->titular;
      }
    }
    // The last item lies at minute 1423 or later, so the items reach the end of the day.
    EXPECT_GE(anterior, 1440 - 17);
    EXPECT_EQ(urgentes, 1);
    EXPECT_EQ(agencias, (std::set<std::string>{"030310CENTRAL.NEWS", "030311KOV.NEWS"}));
    EXPECT_EQ(tipos, (std::set<std::string>{"ECO", "GEN", "DEP", "SPC", "OTR"}));
    EXPECT_EQ(idiomas, (std::set<std::string>{"ES", "EN", "OT"}));
    // Nine tenths of the headlines must differ: of 84 items, 75 at least.
    EXPECT_GE(titulares.size(), dia.size() * 9 / 10) << "not the same few headlines over and over";
  }
  // The next day's items are others, with higher ids.
  const auto hoy = NoticiasMuestra(20261211), manana = NoticiasMuestra(20261212);
  EXPECT_NE(hoy.front().texto, manana.front().texto);
  // Ids must go on rising over midnight, not start again with each day.
  EXPECT_LT(LeerNoticia(hoy.back().texto, nullptr)->id, LeerNoticia(manana.front().texto, nullptr)->id);
}

// The names of the items of the day before and of today whose time has come at a moment.
std::set<std::string> Publicables(std::time_t ahora) {
  std::tm t{};
  gmtime_r(&ahora, &t);
  const long hoy = long(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
  // Taking off 24 hours always lands on the day before, because the UTC calendar used here has no
  // clock changes.
  const std::time_t ayer = ahora - 24 * 3600;
  std::tm a{};
  gmtime_r(&ayer, &a);
  const long antes = long(a.tm_year + 1900) * 10000 + (a.tm_mon + 1) * 100 + a.tm_mday;
  std::set<std::string> nombres;
  // The day before counts in full. Today's items count up to and including the current minute, so
  // at 00:03 those of minutes 0 to 3. The 7 is also what the tests give CMuestrasNoticias, so that
  // both sides speak of the same items.
  for (const auto& m : NoticiasMuestra(antes, 7)) nombres.insert(m.nombre);
  for (const auto& m : NoticiasMuestra(hoy, 7))
    if (m.minuto <= t.tm_hour * 60 + t.tm_min) nombres.insert(m.nombre);
  return nombres;
}

// What a folder holds, by name; every item checked not to lie after `ahora`.
std::set<std::string> Publicadas(const std::string& carpeta, std::time_t ahora) {
  std::set<std::string> nombres;
  for (const auto& [nombre, n] : Items(carpeta)) {
    nombres.insert(nombre);
    // Momento sets the seconds to 0, so an item of the current minute is not taken for a future
    // one.
    EXPECT_LE(Momento(n.claveFecha, n.claveHora / 100, n.claveHora % 100), ahora) << nombre << " is in the future";
  }
  return nombres;
}

// Published at a moment, the folder holds every item of the day before and of today whose time
// has come, and none whose time has not; later, the items that came since are added, and a day
// later the day before yesterday's are gone.
TEST(NoticiasMuestra, ThePublishedItemsAreThoseWhoseTimeHasComeAndNewOnesFollow) {
  struct Caso {
    const char* nombre;
    int hora, minuto;
  };
  // The ends of the day are the delicate cases: at 00:03 the folder holds mostly yesterday's
  // items, and twenty minutes after 23:59 the date has changed.
  const Caso casos[] = {{"just after midnight", 0, 3}, {"early", 7, 30}, {"midday", 12, 0}, {"last minute", 23, 59}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    test::ScratchFolder dir;
    // This subfolder does not exist yet; the first Publicar has to make it.
    const std::string carpeta = dir.path() + "Noticias/";
    CMuestrasNoticias muestras(carpeta, 7);
    const std::time_t ahora = Momento(20261211, c.hora, c.minuto, 30);
    std::string error;
    // The number of items written, or a negative number on failure with the reason in error.
    const int escritas = muestras.Publicar(ahora, &error);
    ASSERT_GE(escritas, 0) << error;
    EXPECT_EQ(Publicadas(carpeta, ahora), Publicables(ahora));
    EXPECT_EQ(std::size_t(escritas), Publicables(ahora).size());
    EXPECT_EQ(muestras.Publicar(ahora, &error), 0) << "none twice";

    // Twenty minutes later, the ones that came meanwhile: one at least, five at most.
    const std::time_t despues = ahora + 20 * 60;
    // Names that are new, not a difference of sizes: from 23:59 to 00:19 a whole older day drops
    // out while new items come in, and the set as a whole shrinks.
    std::set<std::string> vinieron;
    for (const std::string& n : Publicables(despues))
      if (!Publicables(ahora).count(n)) vinieron.insert(n);
    EXPECT_EQ(muestras.Publicar(despues, &error), int(vinieron.size()));
    // Gaps of 4 to 16 minutes put between one and five items into twenty minutes.
    EXPECT_GE(vinieron.size(), 1u);
    EXPECT_LE(vinieron.size(), 5u);
    EXPECT_EQ(Publicadas(carpeta, despues), Publicables(despues));

    const std::time_t manana = ahora + 24 * 3600;
    ASSERT_GE(muestras.Publicar(manana, &error), 0) << error;
    // The sets must be equal, so this also checks that files of the day that is no longer
    // yesterday were removed.
    EXPECT_EQ(Publicadas(carpeta, manana), Publicables(manana));
  }
}

// Another server (a restart) publishing into the folder writes nothing twice and leaves the
// user's own files alone; a folder with a file of the user's is not the demonstration's.
TEST(NoticiasMuestra, TheDemonstrationTakesOverOnlyAFolderOfItsOwnAndTheOldSamples) {
  test::ScratchFolder dir;
  const std::string carpeta = dir.path() + "Noticias/";
  EXPECT_TRUE(CMuestrasNoticias::SoloMuestras(carpeta)) << "no folder yet";
  // The twelve samples an earlier server wrote once, dated the day it first started.
  dir.Write("Noticias/kov-200006.txt", "Agencia: 030311KOV.NEWS\nId: 200006\nFecha: 11/12/2026\nHora: 12:40\n"
                                       "Prioridad: U\nTitular: URGENTE: el Tesoro\n\nHistoria.\n");
  dir.Write("Noticias/central-100001.txt", "Agencia: 030310CENTRAL.NEWS\nId: 100001\nTitular: La bolsa\n\nH.\n");
  EXPECT_TRUE(CMuestrasNoticias::SoloMuestras(carpeta));
  CMuestrasNoticias muestras(carpeta, 7);
  // Both files count as old samples: the number in the name is also the Id inside.
  EXPECT_EQ(muestras.QuitarMuestrasAntiguas(), 2);
  EXPECT_FALSE(std::filesystem::exists(carpeta + "kov-200006.txt"));
  std::string error;
  const int escritas = muestras.Publicar(Momento(20261211, 10, 0), &error);
  EXPECT_GT(escritas, 0);
  EXPECT_TRUE(CMuestrasNoticias::SoloMuestras(carpeta));
  // A new object has no memory of what was written. Its 0 shows that it goes by the files in the
  // folder.
  CMuestrasNoticias otra(carpeta, 7);
  EXPECT_EQ(otra.Publicar(Momento(20261211, 10, 0), &error), 0);

  // A file of the user's, even under a sample's name with another id, stays, and the folder is the user's.
  dir.Write("Noticias/kov-200003.txt", "Agencia: 030311KOV.NEWS\nId: 5\nTitular: Mía\n\nH.\n");
  // The name has the form of a sample but the Id inside is 5, not 200003, so the file is not
  // removed.
  EXPECT_EQ(otra.QuitarMuestrasAntiguas(), 0);
  EXPECT_TRUE(std::filesystem::exists(carpeta + "kov-200003.txt"));
  // Taken away so that the next check rests on propia.txt alone. One foreign file among the
  // samples is enough to make the folder the user's.
  std::filesystem::remove(carpeta + "kov-200003.txt");
  dir.Write("Noticias/propia.txt", "Agencia: X\nId: 1\nTitular: T\n");
  EXPECT_FALSE(CMuestrasNoticias::SoloMuestras(carpeta));
  // Only the demonstration's names are its own.
  for (const char* nombre : {"muestra-2026121-001.txt", "muestra-20261211-01.txt", "muestra-20261211-001.TXT",
                             "Muestra-20261211-001.txt", "muestra-2026121a-001.txt"})
    EXPECT_FALSE(EsArchivoMuestra(nombre)) << nombre;
}

}  // namespace
}  // namespace orv::livaro
