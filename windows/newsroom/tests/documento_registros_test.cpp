// News records taken apart and refused, the sort key of a news item, the received-id set and the
// filters of the news document, without windows.
#include "newsroom/documentonoticias.h"
#include "newsroom/noticia.h"

#include "testsupport/app_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// A record from its fields joined by the separator (fields 1-10 each followed by one).
std::string Registro(const std::vector<std::string>& campos) {
  std::string r;
  for (std::size_t i = 0; i < campos.size(); ++i) {
    r += campos[i];
    // The separator goes only between fields, so eleven campos give the ten separators of a
    // complete record and five give four. A test that needs one after the last field adds kSep
    // itself.
    if (i + 1 < campos.size()) r += SEPARADOR_NOTICIA;
  }
  return r;
}

// The separator as a string, so it can be joined to a literal: a literal plus a single char would
// move the pointer instead of joining texts.
const std::string kSep(1, SEPARADOR_NOTICIA);

// Two answers are checked apart for each record. Completa is 1 only from ten separators on, while
// RegistroAceptable looks at the id: a record with nine separators has Completa 0 and is still
// accepted, and one with all its fields and the id "12a" has Completa 1 and is refused.
TEST(ExtractNoticia, TakesTheFieldsApartAndARecordWithAPositiveIdIsUsedWithTheFieldsItHas) {
  // The rows fill these members by position, so a new member has to go into every row at the same
  // place. Time, region, language and the two extras have no column here; the next test covers
  // them.
  struct Caso {
    const char* nombre;
    std::string registro;
    int completa;
    const char* id;
    const char* fecha;
    const char* tipo;
    const char* empresa;
    const char* prioridad;
    std::string titular;
    bool aceptable;
  };
  // Eleven fields, ten separators: the company is the seventh field, the priority the eighth and
  // the headline the eleventh.
  const std::string completo = Registro(
      {"4711", "05/01/2026", "09:30", "ECO", "Madrid", "ES", "TEF", "U", "x1", "x2", "Sube el IBEX"});
  // The edges are in the rows. An id counts once a separator follows it, so "4711" alone leaves
  // the id empty and "4711" with one separator gives it. Everything after the tenth separator is
  // headline, even a further separator. The id must be digits only, above zero and within an int:
  // 2147483647 is accepted and 2147483648 is refused, as is " 5" with its leading blank.
  const Caso casos[] = {
      {"no separator", "4711", 0, "", "", "", "", "", "", false},
      {"one separator: the id alone", "4711" + kSep, 0, "4711", "", "", "", "", "", true},
      {"four separators: the fields up to the type", Registro({"4712", "05/01/2026", "09:30", "ECO", "Madrid"}), 0,
       "4712", "05/01/2026", "ECO", "", "", "", true},
      {"nine separators", Registro({"4711", "05/01/2026", "09:30", "ECO", "Madrid", "ES", "TEF", "U", "x1", "x2"}), 0,
       "4711", "05/01/2026", "ECO", "TEF", "U", "", true},
      {"few separators and no id", Registro({"", "05/01/2026", "09:30"}), 0, "", "05/01/2026", "", "", "", "", false},
      {"ten separators", completo, 1, "4711", "05/01/2026", "ECO", "TEF", "U", "Sube el IBEX", true},
      {"ten separators, empty headline", Registro({"12", "", "", "", "", "", "", "", "", "", ""}), 1, "12", "", "", "",
       "", "", true},
      {"a headline holding the separator",
       Registro({"77", "05/01/2026", "09:30", "GEN", "", "EN", "", "N", "", "", "A"}) + kSep + "B", 1, "77",
       "05/01/2026", "GEN", "", "N", "A" + kSep + "B", true},
      {"a non-numeric id", Registro({"12a", "05/01/2026", "09:30", "ECO", "", "ES", "", "N", "", "", "T"}), 1, "12a",
       "05/01/2026", "ECO", "", "N", "T", false},
      {"an empty id", Registro({"", "05/01/2026", "09:30", "ECO", "", "ES", "", "N", "", "", "T"}), 1, "",
       "05/01/2026", "ECO", "", "N", "T", false},
      {"id zero", Registro({"0", "05/01/2026", "09:30", "ECO", "", "ES", "", "N", "", "", "T"}), 1, "0", "05/01/2026",
       "ECO", "", "N", "T", false},
      {"a negative id", Registro({"-5", "05/01/2026", "09:30", "ECO", "", "ES", "", "N", "", "", "T"}), 1, "-5",
       "05/01/2026", "ECO", "", "N", "T", false},
      {"an id with a blank", Registro({" 5", "05/01/2026", "09:30", "ECO", "", "ES", "", "N", "", "", "T"}), 1, " 5",
       "05/01/2026", "ECO", "", "N", "T", false},
      {"an id beyond an int", Registro({"2147483648", "", "", "", "", "", "", "", "", "", "T"}), 1, "2147483648", "", "",
       "", "", "T", false},
      {"the largest id", Registro({"2147483647", "", "", "", "", "", "", "", "", "", "T"}), 1, "2147483647", "", "", "",
       "", "T", true},
      {"the end marker is no record", "XXX-END-XXX", 0, "", "", "", "", "", "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const tagNoticia n = CDocumentoNoticias::ExtractNoticia(CString(c.registro));
    EXPECT_EQ(n.Completa, c.completa);
    EXPECT_EQ(n.IdTexto, c.id);
    EXPECT_EQ(n.Fecha, c.fecha);
    EXPECT_EQ(n.Tipo, c.tipo);
    EXPECT_EQ(n.Empresa, c.empresa);
    EXPECT_EQ(n.Prioridad, c.prioridad);
    EXPECT_EQ(n.Titular, CString(c.titular));
    // The agency is no part of the record text: NewNoticia receives its code as a separate
    // argument, so extraction leaves it empty.
    EXPECT_EQ(n.Agencia, "");
    CString motivo;
    // The result is compared with FALSE first, so that it becomes a bool like the expected value.
    // The reason is printed when the check fails.
    EXPECT_EQ(CDocumentoNoticias::RegistroAceptable(n, &motivo) != FALSE, c.aceptable) << motivo.GetString();
    // The reason and the result must agree: a refusal always gives a text, and an accepted record
    // leaves it empty.
    EXPECT_EQ(motivo.IsEmpty(), c.aceptable);
  }
}

// All eleven values differ, so two fields exchanged by mistake cannot go unnoticed.
TEST(ExtractNoticia, EveryFieldLandsInItsPlace) {
  const tagNoticia n = CDocumentoNoticias::ExtractNoticia(CString(
      Registro({"4711", "05/01/2026", "09:30", "ECO", "Almería", "ES", "TEF", "U", "uno", "dos", "Titular"})));
  EXPECT_EQ(n.IdTexto, "4711");
  EXPECT_EQ(n.Fecha, "05/01/2026");
  EXPECT_EQ(n.Hora, "09:30");
  EXPECT_EQ(n.Tipo, "ECO");
  EXPECT_EQ(n.Region, "Almería");
  EXPECT_EQ(n.Idioma, "ES");
  EXPECT_EQ(n.Empresa, "TEF");
  EXPECT_EQ(n.Prioridad, "U");
  EXPECT_EQ(n.Extra1, "uno");
  EXPECT_EQ(n.Extra2, "dos");
  EXPECT_EQ(n.Titular, "Titular");

  // CadToNumerico writes the numbers into the item it is given, hence the copy of the const one.
  tagNoticia copia = n;
  CDocumentoNoticias::CadToNumerico(copia);
  EXPECT_EQ(copia.Id, 4711);
  // The text is day first, the number year first: 05/01/2026 gives 2026 * 10000 + 1 * 100 + 5 =
  // 20260105, so a later date is a larger number.
  EXPECT_EQ(copia.FechaNum, 20260105);
  // Seconds since midnight: 09:30 gives 32400 + 1800 = 34200.
  EXPECT_EQ(copia.HoraNum, 9 * 3600 + 30 * 60);
  // Type ECO and priority U both give 0 here. The filter tests below set only the texts Tipo and
  // Prioridad, not these numbers.
  EXPECT_EQ(copia.TipoNum, 0);
  EXPECT_EQ(copia.PrioridadNum, 0);
}

TEST(ClaveNoticia, OrdersByTheFullDateThenTimeThenIdAndPutsUnreadableTextsOldest) {
  // Only the two texts and the numeric id are filled in, without a call to CadToNumerico: ClaveDe
  // has to work the date and time out of the texts.
  auto clave = [](const char* fecha, const char* hora, int id) {
    tagNoticia n;
    n.Fecha = fecha;
    n.Hora = hora;
    n.Id = id;
    return ClaveDe(n);
  };
  // Across New Year the later year wins, whatever the day and month.
  EXPECT_GT(clave("01/01/2026", "00:05", 1), clave("31/12/2025", "23:55", 2));
  // The time decides before the id: 10:00 with id 1 is above 09:59 with id 2. The next line has
  // equal date and time, so there the id decides.
  EXPECT_GT(clave("05/01/2026", "10:00", 1), clave("05/01/2026", "09:59", 2));
  EXPECT_GT(clave("05/01/2026", "10:00", 3), clave("05/01/2026", "10:00", 2));
  EXPECT_EQ(clave("05/01/2026", "10:00", 3), clave("05/01/2026", "10:00", 3));
  // Short, empty or odd texts read as 0 and sort below every real date or time.
  EXPECT_LT(clave("", "", 9), clave("01/01/1990", "00:00", 1));
  // A date without its year reads as 0, and the date is compared first, so the valid time 10:00
  // and the higher id cannot lift it above 1990.
  EXPECT_LT(clave("31/12", "10:00", 9), clave("01/01/1990", "00:00", 1));
  // Same date, and an empty time reads as 0, which is one minute below 00:01 in spite of the
  // higher id.
  EXPECT_LT(clave("05/01/2026", "", 9), clave("05/01/2026", "00:01", 1));
  EXPECT_EQ(clave("x", "y", 4).fecha, 0);
  EXPECT_EQ(clave("x", "y", 4).hora, 0);
}

TEST(CIdsRecibidos, KeepsTheIdsAscendingAndRefusesNothingTwice) {
  CIdsRecibidos ids(100);
  // Eleven calls with 10 and 50 repeated leave nine ids, well under the bound of 100, so nothing
  // is pushed out here.
  for (int id : {50, 10, 70, 10, 30, 90, 50, 20, 80, 60, 40}) ids.Anotar(id);
  // An ASSERT, because the loop below indexes GetIds() by this size and expects exactly 10, 20 and
  // so on up to 90.
  ASSERT_EQ(ids.GetSize(), 9);
  for (int i = 0; i < ids.GetSize(); ++i) EXPECT_EQ(ids.GetIds()[i], 10 * (i + 1));
  EXPECT_TRUE(ids.Contiene(70));
  // 75 would fall between 70 and 80, so a search that only finds the place where an id belongs
  // must still answer no.
  EXPECT_FALSE(ids.Contiene(75));
  EXPECT_FALSE(ids.Contiene(0));
  ids.Vaciar();
  EXPECT_EQ(ids.GetSize(), 0);
  EXPECT_FALSE(ids.Contiene(70));
}

TEST(CIdsRecibidos, TheComparisonAnswersOneZeroMinusOne) {
  EXPECT_EQ(CIdsRecibidos::CompararIds(2, 1), 1);
  EXPECT_EQ(CIdsRecibidos::CompararIds(1, 1), 0);
  EXPECT_EQ(CIdsRecibidos::CompararIds(1, 2), -1);
  // Subtracting the two ids would overflow an int here and could give the wrong sign; the answer
  // has to come from comparing them.
  EXPECT_EQ(CIdsRecibidos::CompararIds(INT_MIN, INT_MAX), -1);
}

TEST(CIdsRecibidos, BeyondItsBoundTheOldestByArrivalGoFirst) {
  // With a bound of three, arrival order and numeric order are set against each other: the first
  // to leave is 500, the largest id, so neither the value nor the ascending position decides.
  CIdsRecibidos ids(3);
  ids.Anotar(500);
  ids.Anotar(100);
  ids.Anotar(300);
  ids.Anotar(200);  // 500 arrived first and leaves
  EXPECT_EQ(ids.GetSize(), 3);
  EXPECT_FALSE(ids.Contiene(500));
  EXPECT_TRUE(ids.Contiene(100));
  ids.Anotar(100);  // already there: no new arrival, nothing leaves
  EXPECT_TRUE(ids.Contiene(300));
  // The arrival order is still 100, 300, 200, because noting 100 again did not move it to the end.
  // So 100 is the one that leaves.
  ids.Anotar(600);  // 100 goes
  EXPECT_FALSE(ids.Contiene(100));
  EXPECT_TRUE(ids.Contiene(300));
  EXPECT_TRUE(ids.Contiene(200));
  EXPECT_TRUE(ids.Contiene(600));
}

TEST(CIdsRecibidos, TheDocumentsSetHoldsAHundredThousandIds) {
  CIdsRecibidos ids(CDocumentoNoticias::MAX_IDS_RECIBIDOS);
  // Five more than the bound: ids 1 to 5 arrived first and are pushed out, and 6 is the oldest one
  // left.
  for (int id = 1; id <= CDocumentoNoticias::MAX_IDS_RECIBIDOS + 5; ++id) ids.Anotar(id);
  // The literal number fixes the value of MAX_IDS_RECIBIDOS, so changing the constant makes this
  // test fail.
  EXPECT_EQ(ids.GetSize(), 100000);
  for (int id = 1; id <= 5; ++id) EXPECT_FALSE(ids.Contiene(id));
  EXPECT_TRUE(ids.Contiene(6));
  EXPECT_TRUE(ids.Contiene(100005));
}

TEST(TipoEnFiltro, TheTypeIsLookedForInsideTheFiltersText) {
  struct Caso {
    const char* tipo;
    const char* filtro;
    bool pasa;
  };
  const Caso casos[] = {
      {"ECO", "ECO", true},        {"GEN", "ECO", false},         {"EC", "ECO", true},
      {"ECO", "ECO GEN", true},    {"GEN", "ECO,GEN", true},      {"GEN", "ECO;GEN", true},
      {"DEP", " ECO , GEN ; DEP", true}, {"ECOGEN", "ECO GEN", false}, {"ECO", "ECOGEN", true},
      {"", "ECO", true},           {"", "ECO GEN", true},         {"", "TODOS", true},
      {"ECO", "TODOS", true},      {"eco", "ECO", false},         {"ECO", "", false},
      {"", "", true},              {"ECO", "\tECO\t", true},      {"TODOS", "TODOS", true},
      {"OGE", "ECO GEN", false},   {"O G", "ECO GEN", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " in [" + c.filtro + "]");
    EXPECT_EQ(CDocumentoNoticias::TipoEnFiltro(c.tipo, c.filtro) != FALSE, c.pasa);
  }
}

TEST(PasaFiltros, EachFilterAsTheDocumentAppliesIt) {
  // The first members are the filters of the document; those with an n in front belong to the
  // item. The rows depend on this order.
  struct Caso {
    const char* nombre;
    const char* tipo;
    const char* idioma;
    const char* region;
    const char* prioridad;
    std::vector<const char*> empresas;
    // the news item
    const char* nTipo;
    const char* nIdioma;
    const char* nRegion;
    const char* nPrioridad;
    const char* nEmpresa;
    bool pasa;
  };
  const Caso casos[] = {
      {"TODOS everywhere", "TODOS", "TODOS", "", "TODOS", {}, "GEN", "OT", "Lugo", "N", "XYZ", true},
      {"TODOS lets an empty item pass", "TODOS", "TODOS", "", "TODOS", {}, "", "", "", "", "", true},
      {"type ECO takes ECO", "ECO", "TODOS", "", "TODOS", {}, "ECO", "ES", "", "N", "", true},
      {"type ECO refuses GEN", "ECO", "TODOS", "", "TODOS", {}, "GEN", "ES", "", "N", "", false},
      {"ECO and GEN take GEN", "ECO GEN", "TODOS", "", "TODOS", {}, "GEN", "ES", "", "N", "", true},
      {"type ECO takes EC, found inside it", "ECO", "TODOS", "", "TODOS", {}, "EC", "ES", "", "N", "", true},
      {"type ECO refuses DEP", "ECO", "TODOS", "", "TODOS", {}, "DEP", "ES", "", "N", "", false},
      {"an empty type passes any type filter", "ECO", "TODOS", "", "TODOS", {}, "", "ES", "", "N", "", true},
      {"company from the seventh character", "TODOS", "TODOS", "", "TODOS", {"010001TEF"}, "ECO", "ES", "", "N", "TEF",
       true},
      {"another company", "TODOS", "TODOS", "", "TODOS", {"010001TEF"}, "ECO", "ES", "", "N", "SAN", false},
      {"the whole code is not the company", "TODOS", "TODOS", "", "TODOS", {"010001TEF"}, "ECO", "ES", "", "N",
       "010001TEF", false},
      {"one of several companies", "TODOS", "TODOS", "", "TODOS", {"010001SAN", "010001TEF"}, "ECO", "ES", "", "N",
       "TEF", true},
      {"a short code matches an empty company", "TODOS", "TODOS", "", "TODOS", {"0100"}, "ECO", "ES", "", "N", "", true},
      {"language EN takes EN", "TODOS", "EN", "", "TODOS", {}, "ECO", "EN", "", "N", "", true},
      {"language EN refuses ES", "TODOS", "EN", "", "TODOS", {}, "ECO", "ES", "", "N", "", false},
      {"an empty region takes every region", "TODOS", "TODOS", "", "TODOS", {}, "ECO", "ES", "Lugo", "N", "", true},
      {"region Almería takes Almería", "TODOS", "TODOS", "Almería", "TODOS", {}, "ECO", "ES", "Almería", "N", "", true},
      {"region Almería refuses Almeria", "TODOS", "TODOS", "Almería", "TODOS", {}, "ECO", "ES", "Almeria", "N", "",
       false},
      {"region Almería refuses an empty region", "TODOS", "TODOS", "Almería", "TODOS", {}, "ECO", "ES", "", "N", "",
       false},
      {"priority U takes U", "TODOS", "TODOS", "", "U", {}, "ECO", "ES", "", "U", "", true},
      {"priority U refuses N", "TODOS", "TODOS", "", "U", {}, "ECO", "ES", "", "N", "", false},
      {"all filters met", "ECO;DEP", "ES", "Madrid", "N", {"010001TEF"}, "DEP", "ES", "Madrid", "N", "TEF", true},
      {"all but the priority", "ECO;DEP", "ES", "Madrid", "N", {"010001TEF"}, "DEP", "ES", "Madrid", "U", "TEF", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A new document for each row, so that no filter or company is left over from the one before.
    CDocumentoNoticias doc;
    doc.m_strFiltroTipo = c.tipo;
    doc.m_strFiltroIdioma = c.idioma;
    doc.m_strFiltroRegion = c.region;
    doc.m_strFiltroPrioridad = c.prioridad;
    for (const char* e : c.empresas) {
      // Codes and names are two arrays read by the same index, so both get an entry for each
      // company.
      doc.m_aCodigosEmpresas.Add(e);
      doc.m_aNombresEmpresas.Add(CString("Nombre ") + e);
    }
    tagNoticia n;
    n.Tipo = c.nTipo;
    n.Idioma = c.nIdioma;
    n.Region = c.nRegion;
    n.Prioridad = c.nPrioridad;
    n.Empresa = c.nEmpresa;
    EXPECT_EQ(doc.PasaFiltros(n) != FALSE, c.pasa);
  }
}

TEST(CDocumentoNoticias, StartsWithEveryFilterOpenAndTheSecondTabActive) {
  CDocumentoNoticias doc;
  EXPECT_EQ(doc.m_strFiltroTipo, "TODOS");
  EXPECT_EQ(doc.m_strFiltroPrioridad, "TODOS");
  EXPECT_EQ(doc.m_strFiltroIdioma, "TODOS");
  EXPECT_EQ(doc.m_strFiltroRegion, "");
  EXPECT_EQ(doc.m_aCodigosEmpresas.GetSize(), 0);
  EXPECT_EQ(doc.m_nBeep, 0);
  // Tabs count from zero: 1 is the second tab, answered here before there is any window.
  EXPECT_EQ(doc.GetPestanaActiva(), 1);
  EXPECT_NE(doc.GetObjectYrb(), nullptr);
  // Deleting an id the document does not hold answers -101.
  EXPECT_EQ(doc.DelNoticia(5), -101);
}

// A record refused for its form leaves one line in the error log and nothing else; a sound record
// of a document without pages answers that there is no page.
class RegistrosRechazados : public orv::test::AppFolders {};

TEST_F(RegistrosRechazados, EachRefusedRecordWritesOneErrorLogLine) {
  CDocumentoNoticias doc;
  const std::string log = App("Error.log");
  // A refusal returns 0, the same value as a record that was taken, so the log and the counters
  // below are what shows the difference.
  EXPECT_EQ(doc.NewNoticia("030311KOV.NEWS", "sin separadores"), 0);
  EXPECT_EQ(doc.NewNoticia("030311KOV.NEWS", CString(Registro({"x9", "", "", "", "", "", "", "", "", "", "T"}))), 0);
  EXPECT_EQ(doc.NewNoticia("030311KOV.NEWS", CString(kSep + "05/01/2026")), 0);  // few fields and no id
  const std::string texto = orv::test::ReadFile(log);
  std::size_t lineas = 0;
  // Each true comparison adds 1. The three refusals must give exactly three line ends, so a record
  // may not break its own log line.
  for (char c : texto) lineas += c == '\n';
  EXPECT_EQ(lineas, 3u);
  EXPECT_NE(texto.find("030311KOV.NEWS"), std::string::npos);
  EXPECT_NE(texto.find("sin separadores"), std::string::npos);
  EXPECT_NE(texto.find("x9|"), std::string::npos) << "separators are shown as '|'";
  EXPECT_EQ(texto.find('\x02'), std::string::npos);
  // A refused record leaves neither its id nor an index entry behind.
  EXPECT_EQ(doc.GetNumeroIdsRecibidos(), 0);
  EXPECT_EQ(doc.GetNumeroNoticiasIndice(), 0);

  // Sound, but no page takes it: nothing recorded, no log line. A record with fewer separators is
  // used with the fields it has.
  EXPECT_EQ(doc.NewNoticia("030311KOV.NEWS", CString("5" + kSep)), CDocumentoNoticias::RESULTADO_SIN_PAGINA);
  // The same id 5 as the record before: had that one been recorded, this would be dropped as a
  // duplicate with 0 instead of answering that no page takes it.
  EXPECT_EQ(doc.NewNoticia("030311KOV.NEWS",
                           CString(Registro({"5", "05/01/2026", "09:30", "ECO", "", "ES", "", "N", "", "", "T"}))),
            CDocumentoNoticias::RESULTADO_SIN_PAGINA);
  // The marker has no separator and would be refused as a record, yet nothing is logged:
  // NewNoticia has to recognise it before it checks the form.
  EXPECT_EQ(doc.NewNoticia("030311KOV.NEWS", "XXX-END-XXX"), CDocumentoNoticias::RESULTADO_SIN_PAGINA);
  EXPECT_EQ(doc.GetNumeroIdsRecibidos(), 0);
  // Comparing the whole text shows that not one byte was added since the three refusals.
  EXPECT_EQ(orv::test::ReadFile(log), texto);
}

TEST_F(RegistrosRechazados, AnItemHandedOverWithoutAPositiveIdIsRefusedToo) {
  CDocumentoNoticias doc;
  for (const char* id : {"", "0", "-3", "7x"}) {
    tagNoticia n;
    // Marked as complete on purpose: the overload that takes an item must still check the id text
    // and not rely on this flag.
    n.Completa = 1;
    n.Agencia = "030311KOV.NEWS";
    n.IdTexto = id;
    n.Fecha = "05/01/2026";
    EXPECT_EQ(doc.NewNoticia(n), 0) << id;
  }
  const std::string texto = orv::test::ReadFile(App("Error.log"));
  // One line for each of the four ids.
  EXPECT_EQ(std::count(texto.begin(), texto.end(), '\n'), 4);
  EXPECT_FALSE(doc.IdRecibido(0));
}

TEST_F(RegistrosRechazados, ALongRefusedRecordIsCutInTheLog) {
  CDocumentoNoticias doc;
  // Without a separator the text has no id, so it is refused and its content goes to the log.
  doc.NewNoticia("A", CString(std::string(5000, 'z')));
  const std::string texto = orv::test::ReadFile(App("Error.log"));
  // The limit covers the whole log, so the 5000 characters must have been cut; the three dots
  // checked below mark the cut.
  EXPECT_LT(texto.size(), 400u);
  EXPECT_NE(texto.find("zzz..."), std::string::npos);
}

}  // namespace
