// What the symbol sheets' pages load from a record and what each sheet writes back: the root
// text, the market box, contract month and year, price scales, the decimals check, the fields of
// GetEstructura per sheet and the market look-up that never moves a symbol.
#include "symboleditor/datossimbolo.h"

#include "base/fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace se = orv::symboleditor;

namespace {

// The record starts zeroed, so the fields not set here, the sessions among them, hold zeros.
st_mercado Mercado(const char* codigo, const char* nombre, int decimales) {
  st_mercado m{};
  orv::SetTextField(m.Codigo, codigo);
  orv::SetTextField(m.Nombre, nombre);
  m.NumDecimales = decimales;
  return m;
}

// A record with a distinct value in every field the sheets may touch.
tagSIMBOLO Registro() {
  tagSIMBOLO s{};
  orv::SetTextField(s.DataVendor, "Livaro");
  // The blanks at the end of this and other texts let the tests tell a page that trims from one
  // that shows the text as stored.
  orv::SetTextField(s.Nombre, "Telefonica   ");
  s.Tipo = 'V';
  orv::SetTextField(s.Codigo, "010001TEF");
  orv::SetTextField(s.Mercado, "0001");
  s.Sesiones[0].Activo = 1;
  s.Sesiones[0].NumPeriodos = 1;
  // Monday from 09:00 to 17:30 in seconds: 9 * 3600 = 32400 and 17.5 * 3600 = 63000.
  s.Sesiones[0].Periodos[0] = {32400, 63000, 0, 0, 0};
  orv::SetTextField(s.Descripcion, "Telefonica S.A.  ");
  s.Decimales = 2;
  // This name and the root below differ from what the sheets derive from the code, so a rewrite of
  // either shows up in a byte comparison.
  orv::SetTextField(s.ArchiveName, "viejo");
  orv::SetTextField(s.TradingName, "TEF  ");
  orv::SetTextField(s.SimbolRoot, "raiz vieja");
  orv::SetTextField(s.SimbolNumber, "123  ");
  s.MesContrato = 5;
  s.AnoContrato = 2004;
  s.TipoHorario = 1;
  orv::SetTextField(s.PriceScale, "1/32");
  s.PointValue = 10.5;
  s.DailyLimit = 250;
  s.MinMovement = 0.01;
  // The three flags are the exact opposite of the {0, 1, 0} the write test puts in the pages, so
  // all three must change there.
  s.BDFD = 1;
  s.BDMinuto = 0;
  s.BDTicks = 1;
  return s;
}

// Gives each test its own table of two markets whose maximum decimals differ, 2 and 4. The record
// uses 0001, so 2 is the limit its pages load. GoogleTest builds a new fixture object per test, so
// a market added in one test is not seen by the next.
class DatosSimboloTest : public ::testing::Test {
protected:
  void SetUp() override {
    mercados.Add(Mercado("0001", "Mercado Continuo", 2));
    mercados.Add(Mercado("0096", "Indices Dow Jones", 4));
  }
  CAdmMercados mercados;
};

// The root is the first two characters, the next four and the whole code, joined by backslashes.
// Short codes give short or empty parts but keep both separators: "0100" leaves "00" for the
// middle, and an empty code leaves just the two backslashes.
TEST(TextoRaiz, TwoVendorCharactersFourMarketCharactersAndTheWholeCode) {
  struct Caso {
    const char* codigo;
    const char* raiz;
  };
  const Caso casos[] = {
      {"010096.DJI", "01\\0096\\010096.DJI"},
      {"010001TEF", "01\\0001\\010001TEF"},
      {"0100", "01\\00\\0100"},
      {"01", "01\\\\01"},
      {"", "\\\\"},
      {"01MCÑXABC", "01\\MCÑX\\01MCÑXABC"},  // one byte per character, as the record stores it
  };
  for (const Caso& c : casos) EXPECT_EQ(se::TextoRaiz(c.codigo), c.raiz) << c.codigo;
}

// The page holds the full root of 2 + 1 + 4 + 1 + 22 = 30 characters, and the cut happens when it
// is written to the record. Of the 22 characters that fit, 8 are the prefix up to the second
// backslash, which leaves 14 of the code.
TEST_F(DatosSimboloTest, ALongCodesRootIsCutToTheRecordsFieldAndTouchesNothingElse) {
  tagSIMBOLO s = Registro();
  orv::SetTextField(s.Codigo, "0100011234567890ABCDEF");  // 22 characters: a 30-character root
  se::DatosStock pagina;
  pagina.Cargar(s, &mercados);
  EXPECT_EQ(pagina.raiz, "01\\0001\\0100011234567890ABCDEF");
  se::DatosSettings settings;
  settings.Cargar(s, &mercados);
  const tagSIMBOLO antes = s;
  se::EscribirStock(pagina, settings, &mercados, s);
  EXPECT_EQ(std::string(s.SimbolRoot), "01\\0001\\01000112345678");  // 22 bytes
  EXPECT_EQ(s.SimbolRoot[22], '\0');
  // The stock sheet does not write SimbolNumber, so any difference here would mean that the long
  // root ran past its own field.
  EXPECT_EQ(0, std::memcmp(s.SimbolNumber, antes.SimbolNumber, sizeof s.SimbolNumber));
}

TEST_F(DatosSimboloTest, TheMarketBoxShowsCodeAndNameOrTheCodeAloneForAnUnknownMarket) {
  tagSIMBOLO s = Registro();
  EXPECT_EQ(se::TextoMercado(s, &mercados), "0001 - Mercado Continuo");
  // A null table is a valid argument: the text falls back to the code, as it does for a code the
  // table does not hold.
  EXPECT_EQ(se::TextoMercado(s, nullptr), "0001");
  orv::SetTextField(s.Mercado, "9999");
  EXPECT_EQ(se::TextoMercado(s, &mercados), "9999");
}

// Months count from 0, so 2 is "Marzo", and a value off either end gives position -1 and an empty
// text. The year list starts at 1999 and ends ten years after the given year: for 2026 that is
// 2036 - 1999 + 1 = 38 entries, with 2004 at position 5. Passing the year in keeps the expected
// positions independent of the clock.
TEST(MesesYAnos, MonthAndYearPositionsAndTheirTexts) {
  struct CasoMes {
    int mes;
    int posicion;
    const char* texto;
  };
  const CasoMes meses[] = {{-1, -1, ""}, {0, 0, "Enero"}, {2, 2, "Marzo"}, {11, 11, "Diciembre"}, {12, -1, ""}};
  for (const CasoMes& c : meses) {
    EXPECT_EQ(se::PosicionMes(c.mes), c.posicion) << c.mes;
    EXPECT_STREQ(se::NombreMes(c.mes), c.texto) << c.mes;
  }
  struct CasoAno {
    int ano;
    int posicion;
  };
  const CasoAno anos[] = {{0, -1}, {1998, -1}, {1999, 0}, {2004, 5}, {2010, 11}, {2026, 27}, {2036, 37}, {2037, -1}};
  for (const CasoAno& c : anos) EXPECT_EQ(se::PosicionAno(c.ano, 2026), c.posicion) << c.ano;

  const std::vector<CString> lista = se::AnosContrato(2026);
  ASSERT_EQ(lista.size(), 38u);
  EXPECT_EQ(lista.front(), "1999");
  EXPECT_EQ(lista[5], "2004");
  EXPECT_EQ(lista.back(), "2036");
  // Ties the end of the list to the clock's year, which the fixed 2026 above does not cover.
  EXPECT_EQ(se::UltimoAnoContrato(se::AnoActual()), se::AnoActual() + 10);
}

// A month of 12 or a year of 1990 has no position in its list, so a sheet that wrote back only
// what a list position stands for would lose it. The last case, month 3 of 2007, lies inside both
// lists and shows that ordinary values survive the same round trip.
TEST_F(DatosSimboloTest, AMonthOrYearOutsideTheListsIsKeptWhenTheSheetWritesBack) {
  struct Caso {
    int mes, ano;
  };
  const Caso casos[] = {{-3, 1990}, {12, 2100}, {40, 0}, {3, 2007}};
  for (const Caso& c : casos) {
    tagSIMBOLO s = Registro();
    s.Tipo = 'F';
    s.MesContrato = c.mes;
    s.AnoContrato = c.ano;
    se::DatosFuture pagina;
    pagina.Cargar(s, &mercados);
    se::DatosSettings settings;
    settings.Cargar(s, &mercados);
    se::EscribirFuture(pagina, settings, &mercados, s);
    EXPECT_EQ(s.MesContrato, c.mes);
    EXPECT_EQ(s.AnoContrato, c.ano);
  }
}

TEST(EscalasPrecio, TheTwentyFiveTextsInTheirOrder) {
  EXPECT_STREQ(se::kEscalasPrecio[0], "10000");
  EXPECT_STREQ(se::kEscalasPrecio[4], "As Is");
  EXPECT_STREQ(se::kEscalasPrecio[20], "1/32 and 1/4 od 32nd");
  EXPECT_STREQ(se::kEscalasPrecio[24], "1/64 and 1/2 of 64th");
  // Looking up each text must return its own index, which also fails if two entries of the list
  // become equal. The match is letter for letter: "as is" is not "As Is", and a changed spelling
  // in the list would no longer match records that hold the old one.
  for (int i = 0; i < se::kNumEscalasPrecio; ++i) EXPECT_EQ(se::PosicionEscalaPrecio(se::kEscalasPrecio[i]), i);
  EXPECT_EQ(se::PosicionEscalaPrecio(""), -1);
  EXPECT_EQ(se::PosicionEscalaPrecio("1/3"), -1);
  EXPECT_EQ(se::PosicionEscalaPrecio("as is"), -1);
}

// The text is judged by the number at its start: "abc" counts as 0 and " 2x" as 2, so both pass
// for market 0001, whose maximum is 2, while 3 and -1 do not.
TEST_F(DatosSimboloTest, TheDecimalsCheckAgainstTheMarketsMaximum) {
  struct Caso {
    const char* mercado;
    const char* texto;
    bool aceptado;
  };
  const Caso casos[] = {
      {"0001", "0", true},  {"0001", "1", true},   {"0001", "2", true},  {"0001", "3", false},
      {"0001", "-1", false}, {"0001", "abc", true}, {"0001", " 2x", true},
      // A market the table lacks: only negative values are refused.
      {"9999", "0", true},  {"9999", "7", true},   {"9999", "-1", false},
  };
  for (const Caso& c : casos) {
    tagSIMBOLO s = Registro();
    orv::SetTextField(s.Mercado, c.mercado);
    se::DatosStock pagina;
    pagina.Cargar(s, &mercados);
    EXPECT_EQ(pagina.decimalesTexto, "2");
    pagina.decimalesTexto = c.texto;
    EXPECT_EQ(pagina.ComprobarDecimales(), c.aceptado) << c.mercado << " " << c.texto;
    // An accepted text stays exactly as typed, "abc" included; a refused one is put back to "2",
    // the value loaded from the record.
    EXPECT_EQ(pagina.decimalesTexto, c.aceptado ? CString(c.texto) : CString("2")) << c.texto;
  }
}

TEST_F(DatosSimboloTest, TheSettingsPageOpensWithTheRecordsValues) {
  struct Caso {
    const char* escala;
    const char* elegida;
  };
  // The first text is what the record holds, the second what the page selects. A scale outside the
  // list selects nothing instead of the nearest entry.
  const Caso casos[] = {{"1/32", "1/32"}, {"As Is", "As Is"}, {"", ""}, {"1/3", ""}, {"as is", ""}};
  for (const Caso& c : casos) {
    tagSIMBOLO s = Registro();
    orv::SetTextField(s.PriceScale, c.escala);
    se::DatosSettings settings;
    settings.Cargar(s, &mercados);
    EXPECT_EQ(settings.priceScale, c.elegida) << c.escala;
    EXPECT_DOUBLE_EQ(settings.pointValue, 10.5);
    EXPECT_DOUBLE_EQ(settings.minMovement, 0.01);
    EXPECT_EQ(settings.dailyLimit, 250);
    // This box holds the market's name alone, unlike the code and name of TextoMercado, and it is
    // empty when the table lacks the market.
    EXPECT_EQ(settings.mercadoBox, "Mercado Continuo");
    EXPECT_TRUE(settings.exchangeListed.IsEmpty());
  }
  tagSIMBOLO s = Registro();
  orv::SetTextField(s.Mercado, "9999");
  se::DatosSettings settings;
  settings.Cargar(s, &mercados);
  EXPECT_TRUE(settings.mercadoBox.IsEmpty());
}

// Loads the pages of each kind and writes them back with no edit between. ArchiveName and
// SimbolRoot are not compared, because the futures and stock pages derive both from the code and
// so replace the record's old texts even when nothing was typed.
TEST_F(DatosSimboloTest, AnUntouchedSheetWritesBackWhatTheRecordHeld) {
  for (char tipo : {'F', 'V', 'I'}) {
    tagSIMBOLO s = Registro();
    s.Tipo = tipo;
    se::DatosSettings settings;
    settings.Cargar(s, &mercados);
    // The target starts as a copy, so a field the sheet does not write, such as Decimales on the
    // index sheet, still compares equal.
    tagSIMBOLO escrito = s;
    if (tipo == 'F') {
      se::DatosFuture p;
      p.Cargar(s, &mercados);
      se::EscribirFuture(p, settings, &mercados, escrito);
    } else if (tipo == 'V') {
      se::DatosStock p;
      p.Cargar(s, &mercados);
      se::EscribirStock(p, settings, &mercados, escrito);
    } else {
      se::DatosIndex p;
      p.Cargar(s, &mercados);
      se::EscribirIndex(p, settings, &mercados, escrito);
    }
    EXPECT_EQ(std::string(escrito.PriceScale), "1/32") << tipo;
    EXPECT_DOUBLE_EQ(escrito.PointValue, 10.5) << tipo;
    EXPECT_EQ(escrito.DailyLimit, 250) << tipo;
    EXPECT_DOUBLE_EQ(escrito.MinMovement, 0.01) << tipo;
    EXPECT_EQ(std::string(escrito.Mercado), "0001") << tipo;
    EXPECT_EQ(escrito.Decimales, 2) << tipo;
    EXPECT_EQ(escrito.BDTicks, 1) << tipo;
  }
}

// The fields of the record each sheet writes, and those it leaves alone.
TEST_F(DatosSimboloTest, GetEstructuraWritesTheFieldsOfItsSheet) {
  const tagSIMBOLO antes = Registro();

  // These settings are not loaded from the record, and each value set differs from it. The
  // exchange text stays empty, which is why the table below expects Mercado to be unchanged.
  se::DatosSettings settings;
  settings.priceScale = "1/64";
  settings.pointValue = 3;
  settings.dailyLimit = 900;
  settings.minMovement = 0.5;

  se::DatosFuture futuro;
  futuro.Cargar(antes, &mercados);
  futuro.nombre = "N";
  futuro.tradingName = "T";
  futuro.descripcion = "D";
  futuro.raiz = "R";
  futuro.simbolNumber = "S";
  futuro.mes = 2;
  futuro.ano = 2009;
  futuro.decimales = 3;
  futuro.bases = {0, 1, 0};

  se::DatosStock stock;
  stock.Cargar(antes, &mercados);
  stock.nombre = "N";
  stock.tradingName = "T";
  stock.descripcion = "D";
  stock.raiz = "R";
  stock.cusip = "C";
  // The stock page carries the decimals as text where the futures page has a number.
  stock.decimalesTexto = "3";
  stock.bases = {0, 1, 0};

  se::DatosIndex indice;
  indice.Cargar(antes, &mercados);
  indice.codigo = "010096.NEW";
  indice.descripcion = "D";
  indice.simbolNumber = "S";
  indice.bases = {0, 1, 0};

  using Escribir = std::function<void(tagSIMBOLO&)>;
  // Gives the three writers one signature, so that the index i means the same sheet here, in the
  // copies and in the columns of the table below.
  const Escribir hojas[] = {
      [&](tagSIMBOLO& s) { se::EscribirFuture(futuro, settings, &mercados, s); },
      [&](tagSIMBOLO& s) { se::EscribirStock(stock, settings, &mercados, s); },
      [&](tagSIMBOLO& s) { se::EscribirIndex(indice, settings, &mercados, s); },
  };
  // Each copy starts with the same bytes as the original, padding and unused text bytes included,
  // so a difference can come only from the writer.
  tagSIMBOLO despues[3] = {antes, antes, antes};
  for (int i = 0; i < 3; ++i) hojas[i](despues[i]);

  struct Campo {
    const char* nombre;
    std::size_t desde, tamano;
    bool escrito[3];  // futures, stock, index
  };
// Expands to the first three initialisers of a Campo, its name, offset and size, so the order of
// those members must not change. A new field of the record needs its own row here to be checked.
#define CAMPO(f) #f, offsetof(tagSIMBOLO, f), sizeof(tagSIMBOLO::f)
  const Campo campos[] = {
      {CAMPO(Path), {false, false, false}},         {CAMPO(DataVendor), {false, false, false}},
      {CAMPO(Nombre), {true, true, false}},         {CAMPO(Tipo), {false, false, false}},
      {CAMPO(Codigo), {false, false, true}},        {CAMPO(Mercado), {false, false, false}},
      {CAMPO(Sesiones), {false, false, false}},     {CAMPO(SesionesLocales), {false, false, false}},
      {CAMPO(Descripcion), {true, true, true}},     {CAMPO(Decimales), {true, true, false}},
      {CAMPO(ArchiveName), {true, true, false}},    {CAMPO(TradingName), {true, true, false}},
      {CAMPO(SimbolRoot), {true, true, false}},     {CAMPO(SimbolNumber), {true, false, true}},
      {CAMPO(MesContrato), {true, false, false}},   {CAMPO(AnoContrato), {true, false, false}},
      {CAMPO(TipoHorario), {false, false, false}},  {CAMPO(DifHoraria), {false, false, false}},
      {CAMPO(PriceScale), {true, true, true}},      {CAMPO(PointValue), {true, true, true}},
      {CAMPO(DailyLimit), {true, true, true}},      {CAMPO(MinMovement), {true, true, true}},
      {CAMPO(BDFD), {true, true, true}},            {CAMPO(BDMinuto), {true, true, true}},
      {CAMPO(BDTicks), {true, true, true}},      {CAMPO(Reservado1), {false, false, false}},
      {CAMPO(Reservado2), {false, false, false}},
  };
#undef CAMPO
  const char* const nombresHoja[] = {"futures", "stock", "index"};
  for (const Campo& c : campos) {
    for (int i = 0; i < 3; ++i) {
      // Comparing raw bytes treats texts, numbers and the session arrays alike. A field rewritten
      // with the value it already had counts as untouched, so an input for a new row must differ
      // from what Registro sets.
      const bool cambiado = std::memcmp(reinterpret_cast<const char*>(&antes) + c.desde,
                                        reinterpret_cast<const char*>(&despues[i]) + c.desde, c.tamano) != 0;
      EXPECT_EQ(cambiado, c.escrito[i]) << c.nombre << " on the " << nombresHoja[i] << " sheet";
    }
  }
  // The file name is the code; what was typed into "Cusip:" has no field to go to.
  EXPECT_EQ(std::string(despues[0].ArchiveName), "010001TEF");
  EXPECT_EQ(std::string(despues[1].ArchiveName), "010001TEF");
  EXPECT_EQ(std::string(despues[1].Nombre), "N");
  // 3 is above the market's maximum of 2 and is still written: the limit is applied by
  // ComprobarDecimales, not by EscribirStock.
  EXPECT_EQ(despues[1].Decimales, 3);
  EXPECT_EQ(despues[0].MesContrato, 2);
  EXPECT_EQ(despues[0].AnoContrato, 2009);
  EXPECT_EQ(std::string(despues[2].Codigo), "010096.NEW");
  // The index sheet has no name to write, so even the blanks at the end survive.
  EXPECT_EQ(std::string(despues[2].Nombre), "Telefonica   ");
}

TEST_F(DatosSimboloTest, TheExchangeTextNeverMovesASymbolToAnotherMarket) {
  // A market without a name: the exchange text, empty, must not name it.
  mercados.Add(Mercado("0777", "", 2));
  // The record is in 0001. If an empty exchange text were looked up like any other, it would match
  // the nameless 0777 and move the symbol there.
  tagSIMBOLO s = Registro();
  se::DatosSettings settings;
  settings.Cargar(s, &mercados);
  se::EscribirSettings(settings, &mercados, s);
  EXPECT_EQ(std::string(s.Mercado), "0001");

  // The look-up itself, had a page filled the text: a name of the table moves the code, an
  // unknown name keeps it.
  settings.exchangeListed = "Indices Dow Jones";
  se::EscribirSettings(settings, &mercados, s);
  EXPECT_EQ(std::string(s.Mercado), "0096");
  // The record is already in 0096 from the step before, so keeping the code means 0096 here, not
  // the 0001 it began with.
  settings.exchangeListed = "Ninguno";
  se::EscribirSettings(settings, &mercados, s);
  EXPECT_EQ(std::string(s.Mercado), "0096");
}

// The same padded record is loaded into all three pages. The futures and index pages drop the
// blanks at the end; the stock page keeps them in the name and trading name.
TEST_F(DatosSimboloTest, PagesTrimTheTextsTheirTableSaysAndShowTheStockTextsAsStored) {
  tagSIMBOLO s = Registro();
  se::DatosFuture futuro;
  futuro.Cargar(s, &mercados);
  EXPECT_EQ(futuro.nombre, "Telefonica");
  EXPECT_EQ(futuro.tradingName, "TEF");
  EXPECT_EQ(futuro.descripcion, "Telefonica S.A.");
  EXPECT_EQ(futuro.simbolNumber, "123");
  EXPECT_EQ(futuro.archivo, "010001TEF");
  EXPECT_EQ(futuro.raiz, "01\\0001\\010001TEF");
  EXPECT_EQ(futuro.mercado, "0001 - Mercado Continuo");

  se::DatosStock stock;
  stock.Cargar(s, &mercados);
  EXPECT_EQ(stock.nombre, "Telefonica   ");
  EXPECT_EQ(stock.tradingName, "TEF  ");
  // The record's SimbolNumber is "123  ", yet the stock page starts with an empty cusip: the two
  // are not connected when loading.
  EXPECT_TRUE(stock.cusip.IsEmpty());
  EXPECT_EQ(stock.maxDecimales, 2);

  se::DatosIndex indice;
  indice.Cargar(s, &mercados);
  EXPECT_EQ(indice.codigo, "010001TEF");
  EXPECT_EQ(indice.descripcion, "Telefonica S.A.");
  EXPECT_EQ(indice.simbolNumber, "123");
}

// The target has an active Monday and the source has only a Wednesday, so comparing the whole week
// shows that it is replaced and not merged. The time basis goes from 1 to 2 with it, and the
// source's name must stay behind.
TEST(CopiarSesiones, TheWeekAndItsTimeBasisAndNothingElse) {
  tagSIMBOLO destino = Registro();
  tagSIMBOLO origen{};
  origen.Sesiones[2].Activo = 1;
  origen.Sesiones[2].NumPeriodos = 1;
  origen.Sesiones[2].Periodos[0] = {3600, 7200, 1, 0, 0};
  origen.TipoHorario = 2;
  orv::SetTextField(origen.Nombre, "otro");
  se::CopiarSesiones(origen, destino);
  EXPECT_EQ(0, std::memcmp(destino.Sesiones, origen.Sesiones, sizeof destino.Sesiones));
  EXPECT_EQ(destino.TipoHorario, 2);
  EXPECT_EQ(std::string(destino.Nombre), "Telefonica   ");
}

// Three letters share the stock sheet. The match is case-sensitive, so 'v' opens no sheet, and
// neither does the zero of an empty record.
TEST(HojaDeTipo, EachKindLetterOpensItsSheet) {
  struct Caso {
    char tipo;
    se::HojaSimbolo hoja;
  };
  const Caso casos[] = {
      {'F', se::HojaSimbolo::Futuros}, {'V', se::HojaSimbolo::Stock},   {'U', se::HojaSimbolo::Stock},
      {'D', se::HojaSimbolo::Stock},   {'I', se::HojaSimbolo::Indices}, {'E', se::HojaSimbolo::Ninguna},
      {'O', se::HojaSimbolo::Ninguna}, {'v', se::HojaSimbolo::Ninguna}, {'\0', se::HojaSimbolo::Ninguna},
  };
  for (const Caso& c : casos) EXPECT_EQ(se::HojaDeTipo(c.tipo), c.hoja) << c.tipo;
}

}  // namespace
