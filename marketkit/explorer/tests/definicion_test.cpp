// An explorer's definition: its columns read from the text the user writes (and refused with the
// reason), what it finds wrong, the symbols it names, the code it generates and its archive form.
#include "explorer/definicionexplorer.h"

#include "base/archive.h"
#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "symbols/simbolos.h"
#include "testsupport/archivo_bytes.h"
#include "testsupport/bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the lines into standard strings so that a whole generated listing is compared in one
// EXPECT_EQ, which prints both sides when they differ.
std::vector<std::string> LineasCodigo(const CStringArray& a) {
  std::vector<std::string> v;
  for (const CString& s : a) v.emplace_back(s.GetString());
  return v;
}

// One line as the user types it and the result expected from LeerColumna; `leida` being null or
// not decides which of the two outcomes the test checks.
struct CasoColumna {
  const char* linea;
  const char* leida;  // TextoColumna of what was read; null: refused
  const char* motivo;  // the end of the reason when refused
};

class Columnas : public ::testing::TestWithParam<CasoColumna> {};

// An accepted line is compared through TextoColumna, which writes the column in its normal form,
// so one string checks title, indicator, parameters and line number together.
TEST_P(Columnas, ALineIsReadAsAColumnOrRefusedWithTheReason) {
  const CasoColumna& c = GetParam();
  tagCOLUMNA_EXPLORER col;
  CString error;
  const bool leida = CDefinicionExplorer::LeerColumna(c.linea, &col, &error);
  EXPECT_EQ(leida, c.leida != nullptr) << c.linea;
  if (c.leida != nullptr) {
    EXPECT_EQ(CDefinicionExplorer::TextoColumna(col), c.leida);
  } else {
    // The length is taken from the literal itself, in bytes, so the comparison holds however many
    // bytes the opening quote takes in the source encoding.
    EXPECT_EQ(error.Left(static_cast<int>(std::strlen("La columna «"))), "La columna «");
    // Find gives -1 when the text is absent, so the reason may stand anywhere in the message.
    EXPECT_NE(error.Find(c.motivo), -1) << error.View();
  }
}

// The accepted cases fix the normal form: outer blanks go, parameters are joined by a comma and a
// blank, missing parentheses are added, and line [1] is dropped because it is the default while
// [2] stays. Reading looks only at the form: RSI(14,5) passes with two parameters and MIMEDIA
// passes with no catalog given. Whether the indicator exists is a matter for Error.
INSTANTIATE_TEST_SUITE_P(
    Casos, Columnas,
    ::testing::Values(CasoColumna{"Rsi = RSI(14)", "Rsi = RSI(14)", ""},
                      CasoColumna{"  Rsi=RSI( 14 )  ", "Rsi = RSI(14)", ""},
                      CasoColumna{"Banda = BollinguerBands(20,2.5)[2]", "Banda = BollinguerBands(20, 2.5)[2]", ""},
                      CasoColumna{"Media = MIMEDIA", "Media = MIMEDIA()", ""},
                      CasoColumna{"M = AvSimple() [1]", "M = AvSimple()", ""},
                      CasoColumna{"Rsi RSI(14)", nullptr, "escriba «Título = Indicador(parámetros)»."},
                      CasoColumna{"1x = RSI(14)", nullptr, "el título ha de empezar por una letra"},
                      CasoColumna{"Rsi = (14)", nullptr, "falta el nombre del indicador."},
                      CasoColumna{"Rsi = RSI(14", nullptr, "falta el paréntesis que cierra"},
                      CasoColumna{"Rsi = RSI(14,5)", "Rsi = RSI(14, 5)", ""},
                      CasoColumna{"Rsi = RSI(-1.5)", "Rsi = RSI(-1.5)", ""},
                      CasoColumna{"Rsi = RSI(catorce)", nullptr, "los parámetros son números"},
                      CasoColumna{"Rsi = RSI(14)[11]", nullptr, "la línea va de 1 a 10."},
                      CasoColumna{"Rsi = RSI(14)[x]", nullptr, "la línea va entre corchetes"}));

// A catalog with a user indicator (code MIMEDIA) and a user system, and symbols of two markets.
class Definicion : public ::testing::Test {
protected:
  // The tests below rely on these values: the identifier 10000, the default period 14, and a
  // system that shares the catalog with the indicator but must not be found as one.
  void SetUp() override {
    tagITEMCATALOGO media{};
    orv::SetTextField(media.Codigo, "MIMEDIA");
    orv::SetTextField(media.Nombre, "MiMedia.vba");
    media.Tipo = ITEM_TIPO_INDICADOR;
    media.Owner = 1;
    media.Id = 10000;
    tagPARAMETRO fuente;
    fuente.DesFormal = PARAM_DES_ENTRADA;
    fuente.Tipo = PARAM_TIPO_DATAIDENTIFIER;
    fuente.SetNombre("Fuente Base");
    tagPARAMETRO periodo;
    periodo.DesFormal = PARAM_DES_ENTRADA;
    periodo.Tipo = PARAM_TIPO_LONG;
    periodo.SetNombre("Periodo");
    periodo.Actual = 14.0;
    // The data source comes before the period, and the two counts below must match this array,
    // since Add receives only a pointer to its first element.
    tagPARAMETRO parametros[] = {fuente, periodo};
    media.NumeroParametros = 2;
    media.ParamEntrada = 2;
    ASSERT_EQ(catalogo.Add(media, parametros), 1);
    tagITEMCATALOGO sistema{};
    orv::SetTextField(sistema.Codigo, "CRUCE");
    sistema.Tipo = ITEM_TIPO_SISTEMA;
    sistema.Owner = 1;
    sistema.Id = 10001;
    sistema.NumeroParametros = 1;
    sistema.ParamEntrada = 1;
    ASSERT_EQ(catalogo.Add(sistema, &fuente), 1);
    // Characters 2 to 5 of the code give the market: 010001SAN is in 0001 and 020002SAN2 in 0002.
    // The endings are chosen with care: TEF closes two codes and is therefore ambiguous, while
    // SAN, BBVA and SAN2 close one each.
    for (const char* c : {"010001SAN", "010001BBVA", "010001TEF", "020002SAN2", "0200021TEF"}) {
      tagSIMBOLO s{};
      orv::SetTextField(s.Codigo, c);
      orv::SetTextField(s.Mercado, std::string(c).substr(2, 4).c_str());
      simbolos.Add(s);
    }
  }
  CAdmCatalogo catalogo;
  CAdmSimbolos simbolos;
};

// Names are found whatever their case, and `escrito` receives the spelling of the catalog or of
// the built-in list. The returned number is the indicator's identifier, 0 when there is none;
// without a catalog a user indicator is simply not found.
TEST_F(Definicion, TheIndicatorsAreTheBuiltInsByTheirUserCodeNameAndTheUserIndicatorsByTheirCode) {
  CString escrito;
  EXPECT_EQ(BuscarIndicadorExplorer(&catalogo, "rsi", &escrito), 1);
  EXPECT_EQ(escrito, "RSI");
  EXPECT_EQ(BuscarIndicadorExplorer(&catalogo, "avsimple", &escrito), 23);
  EXPECT_EQ(escrito, "AvSimple");
  EXPECT_EQ(BuscarIndicadorExplorer(&catalogo, "MiMedia", &escrito), 10000);
  EXPECT_EQ(escrito, "MIMEDIA");
  EXPECT_EQ(BuscarIndicadorExplorer(&catalogo, "Cruce"), 0) << "a system is no indicator";
  EXPECT_EQ(BuscarIndicadorExplorer(&catalogo, "Nada"), 0);
  EXPECT_EQ(BuscarIndicadorExplorer(nullptr, "MiMedia"), 0);
  // Only the period appears: the data source, also an input parameter, is left out, and 14.0 is
  // written without decimals.
  EXPECT_EQ(ParametrosPorDefecto(&catalogo, 10000), "14");
  // The list of the dialog: the built-ins, then the user indicators.
  const std::vector<tagINDICADOR_EXPLORER> lista = IndicadoresExplorer(&catalogo);
  ASSERT_FALSE(lista.empty());
  EXPECT_EQ(lista.front().nombre, "AvSimple");
  EXPECT_EQ(lista.back().nombre, "MIMEDIA");
  EXPECT_EQ(lista.back().descripcion, "MiMedia");  // as its project calls it, not its file
}

TEST_F(Definicion, WhatIsWrongIsSaidWithThePartItIsIn) {
  struct Caso {
    const char* nombre;
    const char* columnas;
    const char* condicion;
    const char* simbolos;
    const char* mercado;
    const char* error;  // empty: nothing wrong
    // Which part of the definition is at fault: 0 the columns, 1 the condition, 2 the symbols or
    // market.
    int parte;
  };
  // Each faulty row has a single fault, so the expected message does not depend on the order in
  // which Error makes its checks. A title equal to its indicator's name is allowed, unlike one
  // equal to a price or a language word.
  const Caso casos[] = {
      {"bien", "Rsi = RSI(14)\nMedia = MiMedia(10)", "Rsi > 70 And Cierre > Media", "SAN BBVA", "", "", 0},
      {"un mercado", "", "", "", "0001", "", 0},
      {"título repetido", "Rsi = RSI(14)\nrsi = RSI(10)", "", "SAN", "", "El título «rsi» está repetido.", 0},
      {"título de un precio", "Cierre = RSI(14)", "", "SAN", "", "El título «Cierre» es el de un precio: elija otro.",
       0},
      {"título del lenguaje", "data = RSI(14)", "", "SAN", "", "El título «data» es una palabra de Visual Basic: elija otro.",
       0},
      {"título como el indicador", "Rsi = RSI(14)", "", "SAN", "", "", 0},
      {"indicador desconocido", "X = Nada(1)", "", "SAN", "",
       "«Nada» no es un indicador: escriba el nombre de uno del programa (AvSimple, RSI, MACD...) o el código de un "
       "indicador de usuario.",
       0},
      {"condición en dos líneas", "", "Cierre > 1\nOr Cierre < 0", "SAN", "",
       "La condición se escribe en una sola línea.", 1},
      {"código de ningún símbolo", "", "", "SAN XYZ", "",
       "«XYZ» no es el código de ningún símbolo (o lo es de varios: escríbalo entero).", 2},
      {"código de varios", "", "", "TEF", "", "«TEF» no es el código de ningún símbolo (o lo es de varios: escríbalo entero).",
       2},
      {"nada que explorar", "", "", "", "", "Indique los símbolos que explorar: sus códigos, o un mercado.", 2},
  };
  for (const Caso& c : casos) {
    CDefinicionExplorer d;
    // The faulty columns must be read without complaint too: a repeated title or an unknown
    // indicator is well formed, and only Error, which has the catalog, refuses it.
    ASSERT_TRUE(d.LeerColumnas(c.columnas, nullptr)) << c.nombre;
    d.condicion = c.condicion;
    d.simbolos = c.simbolos;
    d.mercado = c.mercado;
    // Starts at a value that is no part, so an Error that forgot to set it would fail the
    // comparison below; for a valid definition it is not looked at.
    int parte = -1;
    EXPECT_EQ(d.Error(&catalogo, &simbolos, &parte), c.error) << c.nombre;
    if (*c.error != '\0') {
      EXPECT_EQ(parte, c.parte) << c.nombre;
    }
  }
  CDefinicionExplorer demasiadas;
  // The loop includes the limit, so it makes one column too many: with the 9 of the message, C0 to
  // C9. They are added directly, without LeerColumnas. The definition names no symbols either, so
  // this also shows that the number of columns is checked before the symbols.
  for (int i = 0; i <= CDefinicionExplorer::kMaxColumnas; ++i)
    demasiadas.columnas.push_back({CString(orv::FormatText("C%d", i).c_str()), "RSI", "", 1});
  EXPECT_EQ(demasiadas.Error(&catalogo, &simbolos), "Un explorer tiene como mucho 9 columnas.");
}

TEST_F(Definicion, TheSymbolsAreTheCodesWrittenThenTheMarketsWithoutRepeats) {
  CDefinicionExplorer d;
  // Comma, semicolon, blank and line break all separate codes, and a code may be whole or just its
  // ending, in either case. The repeated 010001BBVA is dropped, and of the three symbols in market
  // 0001 only TEF is still new, so it comes last.
  d.simbolos = "BBVA, 010001SAN;san2\n010001BBVA";
  d.mercado = "0001";
  std::vector<std::string> codigos;
  for (const tagSIMBOLO& s : d.Simbolos(&simbolos)) codigos.emplace_back(orv::GetTextField(s.Codigo).GetString());
  EXPECT_EQ(codigos, (std::vector<std::string>{"010001BBVA", "010001SAN", "020002SAN2", "010001TEF"}));
  EXPECT_EQ(CDefinicionExplorer::BuscarSimbolo(&simbolos, "TEF"), nullptr) << "two symbols end so";
}

// Checks the three listings of one definition line by line. The names are written in lower case
// and the line breaks are CR LF, to show that neither reaches the generated code.
TEST_F(Definicion, TheCodeReadsTheColumnsWritesTheirLinesAndTheConditionOnTheFirst) {
  CDefinicionExplorer d;
  ASSERT_TRUE(d.LeerColumnas("Rsi = rsi(14)\r\nBanda = BollinguerBands(20, 2)[2]\r\nMedia = mimedia", nullptr));
  d.condicion = " Rsi > 70 And Cierre > Media ";
  CCodigoDiseno c;
  d.GenerarCodigo(&catalogo, &c);
  EXPECT_EQ(LineasCodigo(c.declaraciones),
            (std::vector<std::string>{"Private Cierre As Double, Apertura As Double, Maximo As Double, Minimo As "
                                      "Double, Volumen As Double",
                                      "Private Rsi As Double", "Private IdCol_Rsi As Long", "Private Banda As Double",
                                      "Private IdCol_Banda As Long", "Private Media As Double",
                                      "Private IdCol_Media As Long"}));
  // The identifiers are the catalog's times 1000: RSI is 1 and becomes 1000, MIMEDIA is 10000 and
  // becomes 10000000. A column written without parameters gets no Array argument, and the trailing
  // remark carries the indicator's proper spelling.
  EXPECT_EQ(LineasCodigo(c.inicializaciones),
            (std::vector<std::string>{".StartBar = 0", "IdCol_Rsi = .GetIndicatorIdentifier(1000, Data, Array(14))  ' RSI",
                                      "IdCol_Banda = .GetIndicatorIdentifier(56000, Data, Array(20, 2))  ' "
                                      "BollinguerBands",
                                      "IdCol_Media = .GetIndicatorIdentifier(10000000, Data)  ' MIMEDIA"}));
  EXPECT_EQ(LineasCodigo(c.codigo),
            (std::vector<std::string>{"Cierre = .Close(0)",
                                      "Apertura = .Open(0)",
                                      "Maximo = .High(0)",
                                      "Minimo = .Low(0)",
                                      "Volumen = .Volume(0)",
                                      "Rsi = .GetIndicatorValue(IdCol_Rsi, 0, 1)",
                                      ".SetIndicatorValue Rsi, 2",
                                      "Banda = .GetIndicatorValue(IdCol_Banda, 0, 2)",
                                      ".SetIndicatorValue Banda, 3",
                                      "Media = .GetIndicatorValue(IdCol_Media, 0, 1)",
                                      ".SetIndicatorValue Media, 4",
                                      "If Rsi <> NullValue And Banda <> NullValue And Media <> NullValue Then",
                                      "If Rsi > 70 And Cierre > Media Then",
                                      ".SetIndicatorValue 1, 1",
                                      "Else",
                                      ".SetIndicatorValue 0, 1",
                                      "End If",
                                      "End If"}));
  EXPECT_TRUE(c.parametros.IsEmpty());

  // Without columns and condition every symbol passes.
  CDefinicionExplorer vacia;
  // The same `c` is used again on purpose: the exact listing and the count below hold only if
  // GenerarCodigo replaces what it held before.
  vacia.GenerarCodigo(&catalogo, &c);
  EXPECT_EQ(LineasCodigo(c.inicializaciones), std::vector<std::string>{".StartBar = 0"});
  EXPECT_EQ(LineasCodigo(c.codigo).back(), ".SetIndicatorValue 1, 1");
  EXPECT_EQ(c.codigo.GetSize(), 6);
}

TEST(DefinicionArchivo, TheArchiveFormAndADamagedOneThatKeepsNothing) {
  CDefinicionExplorer d;
  d.simbolos = "SAN";
  d.mercado = "0001";
  d.condicion = "Rsi > 70";
  d.columnas.push_back({"Rsi", "RSI", "14", 1});
  d.columnas.push_back({"B", "BollinguerBands", "20, 2", 2});
  const std::vector<BYTE> v = orv::test::ArchivoABytes([&](CArchive& ar) { d.Serialize(ar); });
  // The layout is written out by hand, apart from Serialize, so a change in the order or width of
  // a field shows here: three strings, the number of columns, then title, indicator, parameters
  // and line for each.
  const std::string esperado = orv::test::Bytes()
                                   .str("SAN")
                                   .str("0001")
                                   .str("Rsi > 70")
                                   .i32(2)
                                   .str("Rsi")
                                   .str("RSI")
                                   .str("14")
                                   .i32(1)
                                   .str("B")
                                   .str("BollinguerBands")
                                   .str("20, 2")
                                   .i32(2)
                                   .data();
  EXPECT_EQ(std::string(v.begin(), v.end()), esperado);
  // The second stream lacks its last 2 bytes, which cuts the 4-byte line number of the last
  // column. Everything before it can be read, so this is the hardest case for keeping nothing.
  for (const std::string& bytes : {esperado, esperado.substr(0, esperado.size() - 2)}) {
    std::string copia = bytes;
    CMemFile f(reinterpret_cast<BYTE*>(copia.data()), static_cast<UINT>(copia.size()));
    CArchive ar(&f, CArchive::load);
    CDefinicionExplorer leida;
    leida.simbolos = "antes";
    try {
      leida.Serialize(ar);
      EXPECT_TRUE(leida == d);
    } catch (CException* e) {
      e->Delete();
      // Ties the exception to the cut stream: if the whole one threw, its size would not match and
      // the test would fail here.
      EXPECT_EQ(bytes.size(), esperado.size() - 2);
      EXPECT_EQ(leida.simbolos, "antes") << "nothing of a damaged archive is kept";
    }
  }
}

}  // namespace
