// The week of sessions as tables: adding, ordering, checking, reading rows and the Tab checks.
#include "symboleditor/semanasesiones.h"

#include "appresources/appresources.h"
#include "utilkit/timetext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace se = orv::symboleditor;
using se::CSemanaSesiones;
using se::FilaSesion;

namespace {

// GoogleTest builds a new fixture for each test, so the week and the list of messages start empty.
// Within a test the messages pile up: neither Limpiar nor Leer removes them, and the expected
// counts are running totals.
class Semana : public ::testing::Test {
protected:
  void SetUp() override {
    orv::appresources::Registrar();
    // The callback holds `this`, and it stores each message as a std::string in the same fixture
    // that owns the week.
    semana.SetAviso([this](const CString& t) { avisos.push_back(t.GetString()); });
  }
  // "HH:MM-HH:MM" per counted period of a day, comma separated.
  std::string Periodos(int dia) const {
    // Goes by PeriodosContados and not by the raw NumPeriodos, which a damaged record can hold as
    // 9. A day without periods gives an empty string.
    std::string out;
    const st_periodo& d = semana.Dia(dia);
    for (int k = 0; k < CSemanaSesiones::PeriodosContados(d); ++k) {
      if (!out.empty()) out += ",";
      out += std::string(HnToHc(d.Periodos[k].Apertura).GetString()) + "-" + HnToHc(d.Periodos[k].Cierre).GetString();
    }
    return out;
  }
  // Builds a row in column order: weekday, opening, closing, reset, dribble, settlement. The last
  // three default to empty text, which is how a row with those cells left blank is read.
  static FilaSesion Fila(const char* dia, const char* apertura, const char* cierre, const char* reset = "",
                         const char* dribble = "", const char* settlement = "") {
    return {dia, apertura, cierre, reset, dribble, settlement};
  }

  CSemanaSesiones semana;
  std::vector<std::string> avisos;
};

TEST_F(Semana, WeekdayNamesAndIds) {
  EXPECT_EQ(se::ObtenerDia(0), "Lunes");
  EXPECT_EQ(se::ObtenerDia(2), "Miércoles");
  EXPECT_EQ(se::ObtenerDia(6), "Domingo");
  // An index outside 0 to 6 gives empty text, on either side of the range.
  EXPECT_EQ(se::ObtenerDia(7), "");
  EXPECT_EQ(se::ObtenerDia(-1), "");
  // The ids follow the day index from 10914 for Monday, so Saturday, index 5, is 10919. Names must
  // match exactly, case included, and anything else gives 0.
  EXPECT_EQ(se::ObtenerIDDia("Lunes"), 10914);
  EXPECT_EQ(se::ObtenerIDDia("Sábado"), 10919);
  EXPECT_EQ(se::ObtenerIDDia("Domingo"), 10920);
  EXPECT_EQ(se::ObtenerIDDia("lunes"), 0);
  EXPECT_EQ(se::ObtenerIDDia(""), 0);
  EXPECT_EQ(se::ObtenerIDDia("Cierre"), 0);
}

// 10913 and 10921 lie just outside the weekday ids, and 0 is what ObtenerIDDia gives for an
// unknown name. Such an id changes no day.
TEST_F(Semana, AddingGoesToTheDayOfItsIdAndRefusesAFourthPeriod) {
  struct Caso {
    int id;
    int dia;  // -1: no day takes it
  };
  for (const Caso& c : {Caso{10914, 0}, Caso{10916, 2}, Caso{10920, 6}, Caso{10913, -1}, Caso{10921, -1}, Caso{0, -1}}) {
    // Without this the day filled by the previous case would still be active and fail the checks
    // for the other days.
    semana.Limpiar();
    semana.AgregarPeriodo(c.id, "09:00", "17:00", 1, "17:05", "17:30");
    for (int d = 0; d < kDiasSemana; ++d) {
      const st_periodo& p = semana.Dia(d);
      if (d == c.dia) {
        EXPECT_EQ(p.Activo, 1);
        EXPECT_EQ(p.NumPeriodos, 1);
        EXPECT_EQ(p.Periodos[0].Apertura, 9 * 3600);
        EXPECT_EQ(p.Periodos[0].Cierre, 17 * 3600);
        EXPECT_EQ(p.Periodos[0].Reset, 1);
        // Times are stored as seconds from midnight, so 17:05 becomes 61500.
        EXPECT_EQ(p.Periodos[0].Dribble, 17 * 3600 + 5 * 60);
        EXPECT_EQ(p.Periodos[0].Settlement, 17 * 3600 + 30 * 60);
      } else {
        EXPECT_EQ(p.Activo, 0) << c.id << " day " << d;
        EXPECT_EQ(p.NumPeriodos, 0) << c.id << " day " << d;
      }
    }
  }
  // An id that belongs to no day is dropped without a message, unlike a fourth period.
  EXPECT_TRUE(avisos.empty());

  semana.Limpiar();
  semana.AgregarPeriodo(10914, "08:00", "09:00", 0, "", "");
  semana.AgregarPeriodo(10914, "10:00", "11:00", 0, "", "");
  semana.AgregarPeriodo(10914, "12:00", "13:00", 0, "", "");
  EXPECT_TRUE(avisos.empty());
  semana.AgregarPeriodo(10914, "14:00", "15:00", 0, "", "");
  // Comparing whole vectors demands exactly one message with this text. The refused period leaves
  // the three already stored as they were.
  EXPECT_EQ(avisos, std::vector<std::string>{CSemanaSesiones::kErrorNumeroPeriodos});
  EXPECT_EQ(Periodos(0), "08:00-09:00,10:00-11:00,12:00-13:00");
}

TEST_F(Semana, AFourthRowGivesItsMessageAtEveryReading) {
  const std::vector<FilaSesion> filas = {Fila("Lunes", "08:00", "09:00"), Fila("Lunes", "10:00", "11:00"),
                                         Fila("Lunes", "12:00", "13:00"), Fila("Lunes", "14:00", "15:00")};
  for (int lectura = 1; lectura <= 3; ++lectura) {
    // Leer starts from an empty week each time, so each pass stores three rows and refuses the
    // fourth, adding one message. If the old periods stayed, the second pass would refuse all four
    // rows and the total would jump from 1 to 5.
    semana.Leer(filas);
    EXPECT_EQ(avisos.size(), static_cast<std::size_t>(lectura));
    EXPECT_EQ(Periodos(0), "08:00-09:00,10:00-11:00,12:00-13:00");
  }
}

// One case of entering Monday periods. `avisos` counts the messages over all the additions, not
// just those of the last one.
struct CasoOrden {
  const char* nombre;
  std::vector<std::pair<const char*, const char*>> entrada;  // Monday periods in order of entry
  const char* guardado;                                      // the day's periods after the last add
  int avisos;
  bool correcta;
};

// Takes the week and its helpers from the fixture and the case from the parameter interface, so
// the test body can use both.
class Orden : public Semana, public ::testing::WithParamInterface<CasoOrden> {};

TEST_P(Orden, PeriodsOfADayAreKeptInOpeningOrder) {
  const CasoOrden& c = GetParam();
  std::vector<FilaSesion> filas;
  // All rows fall on Monday, so each one after the first makes the day be ordered again.
  for (const auto& [a, b] : c.entrada) filas.push_back(Fila("Lunes", a, b));
  semana.Leer(filas);
  EXPECT_EQ(Periodos(0), c.guardado) << c.nombre;
  EXPECT_EQ(static_cast<int>(avisos.size()), c.avisos) << c.nombre;
  // No other kind of message may appear, so a case must stay within three periods or the
  // fourth-period message would fail it.
  for (const auto& a : avisos) EXPECT_EQ(a, CSemanaSesiones::kErrorOrden);
  EXPECT_EQ(semana.EsCorrecta(), c.correcta) << c.nombre;
  // The flag tells that a day received a second period, not that anything moved: "from midnight"
  // is entered in order and still sets it.
  EXPECT_EQ(semana.GetReordenar(), c.entrada.size() >= 2) << c.nombre;
}

// An addition sorts the day by opening and gives a message for each overlapping pair of
// neighbours. The sorted order is dropped if no pair is apart. In "one pair apart" the first two
// entries sort quietly; adding 11:00-13:00 then gives 09:00-12:00, 11:00-13:00, 15:00-18:00, where
// the first pair overlaps, for one message, and the second is apart, so the sorted order stays.
INSTANTIATE_TEST_SUITE_P(
    Semana, Orden,
    ::testing::Values(
        CasoOrden{"one period", {{"09:00", "17:00"}}, "09:00-17:00", 0, true},
        CasoOrden{"reverse entry", {{"15:30", "17:30"}, {"09:00", "14:00"}}, "09:00-14:00,15:30-17:30", 0, true},
        CasoOrden{"from midnight", {{"00:00", "08:00"}, {"09:00", "17:00"}}, "00:00-08:00,09:00-17:00", 0, true},
        CasoOrden{"a third still fits",
                  {{"00:00", "08:00"}, {"09:00", "17:00"}, {"18:00", "20:00"}},
                  "00:00-08:00,09:00-17:00,18:00-20:00",
                  0,
                  true},
        CasoOrden{"early one entered last", {{"09:00", "17:00"}, {"02:00", "03:00"}}, "02:00-03:00,09:00-17:00", 0, true},
        CasoOrden{"touching periods", {{"12:00", "15:00"}, {"09:00", "12:00"}}, "09:00-12:00,12:00-15:00", 0, true},
        CasoOrden{"overlapping pair", {{"09:00", "17:00"}, {"16:00", "18:00"}}, "09:00-17:00,16:00-18:00", 1, false},
        CasoOrden{"a period inside another", {{"10:00", "11:00"}, {"09:00", "17:00"}}, "10:00-11:00,09:00-17:00", 1,
                  false},
        CasoOrden{"same opening, one inside the other",
                  {{"09:00", "17:00"}, {"09:00", "10:00"}},
                  "09:00-17:00,09:00-10:00",
                  1,
                  false},
        // Each addition orders the day: the second gives one message, the third two (one per
        // overlapping pair of neighbours), and the order of entry stays.
        CasoOrden{"overlap everywhere",
                  {{"09:00", "12:00"}, {"08:00", "13:00"}, {"07:00", "14:00"}},
                  "09:00-12:00,08:00-13:00,07:00-14:00",
                  3,
                  false},
        // One pair of neighbours apart is enough for the sorted order to be kept.
        CasoOrden{"one pair apart",
                  {{"15:00", "18:00"}, {"09:00", "12:00"}, {"11:00", "13:00"}},
                  "09:00-12:00,11:00-13:00,15:00-18:00",
                  1,
                  false}));

// Here the week is loaded directly, without the ordering that comes with adding rows. In "third
// overlaps the first", 560-580 lies inside 540-600 while 660-720 stands between them in the list,
// so looking for overlaps between listed neighbours alone would miss it.
TEST_F(Semana, CheckingFindsOverlapsWithinADayOnly) {
  struct Caso {
    const char* nombre;
    // Opening and closing in minutes from midnight: 540 is 09:00 and 1440 is 24:00. They are
    // multiplied by 60 below, as the stored fields hold seconds.
    std::vector<std::pair<int, int>> periodos;  // minutes
    bool correcta;
  };
  const std::vector<Caso> casos = {
      {"empty day", {}, true},
      {"apart", {{540, 720}, {780, 900}}, true},
      {"boundary", {{540, 720}, {720, 900}}, true},
      {"neighbours overlap", {{540, 720}, {700, 900}}, false},
      {"containing with the same opening", {{540, 1020}, {540, 600}}, false},
      {"containing with the same closing", {{540, 1020}, {900, 1020}}, false},
      {"equal periods", {{540, 600}, {540, 600}}, false},
      {"third overlaps the first", {{540, 600}, {660, 720}, {560, 580}}, false},
      {"empty periods at midnight", {{0, 0}, {0, 480}}, true},
      {"an evening session to 24:00 after the day's", {{540, 1080}, {1080, 1440}}, true},
      {"a night session to 24:00 over the day's", {{540, 1080}, {1020, 1440}}, false},
  };
  for (const Caso& c : casos) {
    // Zeroed anew for each case, so no period or count carries over.
    st_periodo semanaRaw[kDiasSemana]{};
    st_periodo& lunes = semanaRaw[0];
    for (const auto& [a, b] : c.periodos) {
      // The count serves as the index and then grows, so it ends equal to the number of periods. A
      // case may list three at most, the number a day takes.
      st_intervalo& p = lunes.Periodos[lunes.NumPeriodos++];
      p.Apertura = a * 60;
      p.Cierre = b * 60;
    }
    lunes.Activo = lunes.NumPeriodos > 0;
    // The same periods on Tuesday, one each, never overlap across days.
    semanaRaw[1].Activo = 1;
    semanaRaw[1].NumPeriodos = 1;
    // Tuesday runs from 08:20 to 16:40, across many of the Monday periods. A check that mixed the
    // days would find an overlap in "apart", which must be correct.
    semanaRaw[1].Periodos[0] = {500 * 60, 1000 * 60, 0, 0, 0};
    semana.Cargar(semanaRaw);
    EXPECT_EQ(semana.EsCorrecta(), c.correcta) << c.nombre;
  }
}

// The rows with an empty weekday and with "Nadie" are skipped, while Tuesday's row, whose times
// are blank, is kept as a period from 00:00 to 00:00. What decides is the weekday, not the times.
TEST_F(Semana, ReadingSkipsRowsWithoutWeekdayAndTakesEmptyTimesAsMidnight) {
  semana.Leer({Fila("", "09:00", "17:00"), Fila("Martes", "", "", "1", "", ""), Fila("Lunes", "09:00", "17:00", "0"),
               Fila("Nadie", "10:00", "11:00"), Fila("Domingo", "10:00", "12:00", "1", "12:05", "12:30")});
  EXPECT_EQ(Periodos(0), "09:00-17:00");
  EXPECT_EQ(Periodos(1), "00:00-00:00");
  EXPECT_EQ(semana.Dia(1).Periodos[0].Reset, 1);
  EXPECT_EQ(semana.Dia(0).Periodos[0].Reset, 0);
  EXPECT_EQ(Periodos(6), "10:00-12:00");
  EXPECT_EQ(semana.Dia(6).Periodos[0].Dribble, 12 * 3600 + 5 * 60);
  EXPECT_EQ(semana.Dia(6).Periodos[0].Settlement, 12 * 3600 + 30 * 60);
  // Wednesday to Saturday stay inactive, which shows that the "Nadie" row did not land on another
  // day.
  for (int d : {2, 3, 4, 5}) EXPECT_EQ(semana.Dia(d).Activo, 0) << d;
  EXPECT_TRUE(avisos.empty());
  // No day got two periods, so nothing asked for ordering.
  EXPECT_FALSE(semana.GetReordenar());

  // A new row left without a weekday adds nothing at all.
  semana.Leer({Fila("", "00:00", "00:00")});
  // Also shows that Leer drops the previous week: Monday, Tuesday and Sunday were filled just
  // above.
  for (int d = 0; d < kDiasSemana; ++d) EXPECT_EQ(semana.Dia(d).Activo, 0);
}

TEST_F(Semana, ASessionEndingAt2400IsStoredAndShownBackAsIs) {
  // The evening session is entered first, so the stored order also depends on the sort by opening.
  semana.Leer({Fila("Viernes", "18:00", "24:00", "", "23:55", "24:00"), Fila("Viernes", "09:00", "18:00")});
  EXPECT_EQ(Periodos(4), "09:00-18:00,18:00-24:00");
  // The end of the day is kept as 86400 seconds. Folded to 0 it would close before its own opening
  // at 18:00 and be shown as 00:00.
  EXPECT_EQ(semana.Dia(4).Periodos[1].Cierre, 24 * 3600);
  EXPECT_TRUE(semana.EsCorrecta()) << "a period opening when the other closes does not overlap it";
  EXPECT_TRUE(avisos.empty());
  const std::vector<FilaSesion> filas = semana.Filas();
  ASSERT_EQ(filas.size(), 2u);
  // Index 1 is the evening session because the rows come out in the day's stored order. Its reset
  // is 0 and is shown as empty text.
  EXPECT_EQ(filas[1], (FilaSesion{"Viernes", "18:00", "24:00", "", "23:55", "24:00"}));
}

TEST_F(Semana, RowsShownAreTheActiveDaysCountedPeriods) {
  st_periodo s[kDiasSemana]{};
  // The fields are the active flag, the count, and then the periods as opening, closing, reset,
  // dribble and settlement. The second period runs from 15:30 to 17:30.
  s[0] = {1, 2, {{9 * 3600, 14 * 3600, 1, 14 * 3600 + 300, 14 * 3600 + 1800}, {15 * 3600 + 1800, 17 * 3600 + 1800, 0, 0, 0}}};
  s[2] = {0, 1, {{8 * 3600, 9 * 3600, 0, 0, 0}}};  // not active: not shown
  s[4] = {1, 9, {{1, 2, 0, 0, 0}, {3, 4, 0, 0, 0}, {5, 6, 0, 0, 0}}};  // a damaged count shows three
  semana.Cargar(s);
  const std::vector<FilaSesion> filas = semana.Filas();
  // Two rows from Monday, none from the inactive Wednesday and three from Friday, whose count of 9
  // is cut to the periods a day holds.
  ASSERT_EQ(filas.size(), 5u);
  EXPECT_EQ(filas[0], (FilaSesion{"Lunes", "09:00", "14:00", "1", "14:05", "14:30"}));
  // A reset of 0 becomes an empty cell, while a dribble or settlement of 0 becomes "00:00".
  EXPECT_EQ(filas[1], (FilaSesion{"Lunes", "15:30", "17:30", "", "00:00", "00:00"}));
  for (int k = 2; k < 5; ++k) EXPECT_EQ(filas[k][se::kColDia], "Viernes");

  // Read back, the rows give the same Monday.
  semana.Leer({filas[0], filas[1]});
  // Compares the whole record, so the unused third period must also be zero after reading. The
  // empty reset and the "00:00" cells have to return to 0 for this to hold.
  EXPECT_EQ(std::memcmp(&semana.Dia(0), &s[0], sizeof(st_periodo)), 0);
}

// Hour and minute have separate limits, which is why 24:60 passes while 24:61 and 25:00 do not.
// The text must be two digits, a colon and two digits: "9:30" is too short, "09:30:00" too long,
// and underscores are not digits.
TEST(SemanaHoras, ValidTimes) {
  struct Caso {
    const char* texto;
    bool valida;
  };
  // A session may end at the end of the day: hours up to 24, minutes up to 60.
  for (const Caso& c : {Caso{"00:00", true}, Caso{"09:30", true}, Caso{"23:59", true}, Caso{"24:00", true},
                        Caso{"23:60", true}, Caso{"24:60", true}, Caso{"24:61", false}, Caso{"25:00", false},
                        Caso{"12:61", false}, Caso{"9:30", false},
                        Caso{"", false}, Caso{"__:__", false}, Caso{"1_:30", false}, Caso{"09-30", false},
                        Caso{"09:30:00", false}})
    EXPECT_EQ(se::EsHoraValida(c.texto), c.valida) << c.texto;
}

// Tab in a column checks the one before it, wrapping round: in Cierre it checks the opening, in
// Reset the closing, in Settlement the dribble, and in the weekday the settlement. Apertura and
// Dribble follow the weekday and the reset, which are not times, so nothing is checked there.
TEST(SemanaHoras, TabChecksTheColumnItsColumnStandsFor) {
  struct Caso {
    const char* nombre;
    int columna;
    FilaSesion antes;
    FilaSesion despues;
  };
  // A bad opening, dribble or settlement is reset alone. Tab in column 3 looks at opening and
  // closing together: 17:00 with 09:00 is out of order, so both become 00:00. If either already
  // reads 00:00 the pair is left as it is, even beside 99:99. An empty closing does not count as
  // 00:00 and resets both.
  const std::vector<Caso> casos = {
      {"25 hours opening, Tab in Cierre", 2, {"Lunes", "25:00", "10:00", "", "00:00", "00:00"},
       {"Lunes", "00:00", "10:00", "", "00:00", "00:00"}},
      {"24:61 is no time", 2, {"Lunes", "24:61", "", "", "", ""}, {"Lunes", "00:00", "", "", "", ""}},
      {"24:00 opening stays", 2, {"Lunes", "24:00", "", "", "", ""}, {"Lunes", "24:00", "", "", "", ""}},
      {"empty opening", 2, {"Lunes", "", "", "", "", ""}, {"Lunes", "00:00", "", "", "", ""}},
      {"valid opening stays", 2, {"Lunes", "23:59", "", "", "", ""}, {"Lunes", "23:59", "", "", "", ""}},
      {"Tab in Settlement checks Dribble", 5, {"Lunes", "09:00", "10:00", "", "12:75", "99:99"},
       {"Lunes", "09:00", "10:00", "", "00:00", "99:99"}},
      {"Tab in the weekday checks Settlement", 0, {"Lunes", "99:99", "10:00", "", "99:99", "30:00"},
       {"Lunes", "99:99", "10:00", "", "99:99", "00:00"}},
      {"Tab in Apertura checks nothing", 1, {"Lunes", "99:99", "99:99", "", "99:99", "99:99"},
       {"Lunes", "99:99", "99:99", "", "99:99", "99:99"}},
      {"Tab in Dribble checks nothing", 4, {"Lunes", "99:99", "99:99", "", "99:99", "99:99"},
       {"Lunes", "99:99", "99:99", "", "99:99", "99:99"}},
      {"closing before opening resets both", 3, {"Lunes", "17:00", "09:00", "", "", ""},
       {"Lunes", "00:00", "00:00", "", "", ""}},
      {"invalid closing resets both", 3, {"Lunes", "09:00", "17:61", "", "", ""}, {"Lunes", "00:00", "00:00", "", "", ""}},
      {"a session ending at 24:00 stays", 3, {"Lunes", "18:00", "24:00", "", "", ""},
       {"Lunes", "18:00", "24:00", "", "", ""}},
      {"Tab in the weekday keeps a 24:00 settlement", 0, {"Lunes", "18:00", "24:00", "", "23:55", "24:00"},
       {"Lunes", "18:00", "24:00", "", "23:55", "24:00"}},
      {"empty closing resets both", 3, {"Lunes", "09:00", "", "", "", ""}, {"Lunes", "00:00", "00:00", "", "", ""}},
      {"equal times stay", 3, {"Lunes", "09:00", "09:00", "", "", ""}, {"Lunes", "09:00", "09:00", "", "", ""}},
      {"in order stays", 3, {"Lunes", "09:00", "17:00", "", "", ""}, {"Lunes", "09:00", "17:00", "", "", ""}},
      {"00:00 opening is not checked", 3, {"Lunes", "00:00", "99:99", "", "", ""},
       {"Lunes", "00:00", "99:99", "", "", ""}},
      {"00:00 closing is not checked", 3, {"Lunes", "17:00", "00:00", "", "", ""},
       {"Lunes", "17:00", "00:00", "", "", ""}},
  };
  for (const Caso& c : casos) {
    // VerificarTab edits the row in place, so it works on a copy and `antes` stays available for
    // comparison.
    FilaSesion fila = c.antes;
    const bool cambio = se::VerificarTab(c.columna, fila);
    // The return value must be true exactly when the row changed: an empty opening turned into
    // 00:00 gives true, and a valid one left alone gives false.
    EXPECT_EQ(cambio, fila != c.antes) << c.nombre;
    EXPECT_EQ(fila, c.despues) << c.nombre;
  }
}

}  // namespace
