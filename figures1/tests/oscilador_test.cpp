// The indicator line: its line records from the source's output-line descriptions, the per-line
// getters and their fallbacks, the command fields of the records, the pens and page rows of each
// line, the inspector and caption rows, and the on/off alert of a user indicator.
#include "fixture_oscilador.h"

#include "base/cstring.h"
#include "base/fields.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/core/qtapp.h"
#include "utilkit/cmdgenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>

namespace {

using orv::test::CAdmGraficoFalso;
using orv::test::CEscalaLineal;
using orv::test::CFuenteLineas;
using orv::test::COsciladorPrueba;
using orv::test::CServicioAlertasFalso;
using orv::test::Descripcion;
using orv::test::Parametro;

// COLORREF keeps its bytes as 0x00BBGGRR, so red sits in the lowest byte. In the command texts
// below, kRojo is therefore 255 and kAzul is 16711680.
constexpr COLORREF kRojo = 0x0000FF;
constexpr COLORREF kAzul = 0xFF0000;

// The manager and the scale may stay null for tests that touch only records, fields, pens or rows;
// the inspector and caption tests pass both because they read bars and values.
std::unique_ptr<COsciladorPrueba> Oscilador(CFuenteDatos* fuente, CAdmGraficoAbstract* adm = nullptr,
                                            CControlEscalaAbstract* escala = nullptr) {
  CRect r(0, 0, 0, 0);
  return std::make_unique<COsciladorPrueba>(&r, nullptr, adm, fuente, nullptr, escala, 0, 0);
}

// An RSI-like source: its input, its period, then the RSI line (red) and a signal line (blue,
// histogram).
void DosLineas(CFuenteLineas& f) {
  f.AnadirParametro(Parametro("Fuente Base", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER));
  f.AnadirParametro(Parametro("Periodo", PARAM_DES_ENTRADA, PARAM_TIPO_LONG));
  f.AnadirParametro(Descripcion("RSI", kRojo, 0));
  f.AnadirParametro(Descripcion("Señal", kAzul, 3));
}

// Hands each field of a command text to the object as the data-series object's reading does with
// the fields it does not know.
void LeerCampos(COGOscilador& o, const CString& texto) {
  // Fields reach the object strictly in text order, which matters because a group has no index of
  // its own: field 126 opens it and the fields that follow belong to it. The raw text goes along
  // with the AtoL value, since a base level such as 1.50 would lose its decimals as a long.
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) o.EvalueOtherCampos(orv::AtoL(id), orv::AtoL(valor), valor);
}

// The settings of line i: colour, representation, base level, fill colour, style, width.
using Ajustes = std::tuple<COLORREF, int, double, COLORREF, int, int>;
// The order is also that of a command group: 116 colour, 117 representation, 123 base level, 124
// fill colour, 118 style, 119 width. One comparison of tuples thus checks a whole record.
Ajustes AjustesDe(COGOscilador& o, int i) {
  return {o.GetColorLinea(i),       o.GetTipoRepLinea(i),  o.GetBandaHisto(i),
          o.GetColorRellenoHisto(i), o.GetEstiloLinea(i), o.GetGrosorLinea(i)};
}

// ---- line records ------------------------------------------------------------------------------------

TEST(OsciladorLineas, RecordsComeFromTheOutputLineDescriptionsOnly) {
  // The last two vectors run in parallel, one entry for each expected line; the parameters may be
  // more, as only those of output direction and type 7 become lines.
  struct Caso {
    const char* nombre;
    std::vector<tagPARAMETRO> parametros;
    std::vector<std::pair<const char*, COLORREF>> lineas;
    std::vector<int> representaciones;
  };
  // An unknown representation such as 99 falls back to 0 while the name and colour of its record
  // are kept. A source without descriptions still gets one record, named after the source.
  const std::vector<Caso> casos = {
      {"dos descripciones tras las entradas",
       {Parametro("Fuente Base", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER),
        Parametro("Periodo", PARAM_DES_ENTRADA, PARAM_TIPO_LONG), Descripcion("RSI", kRojo, 0),
        Descripcion("Señal", kAzul, 3)},
       {{"RSI", kRojo}, {"Señal", kAzul}},
       {0, 3}},
      {"sin parámetros: una línea roja con el nombre de la fuente", {}, {{"Fuente", kRojo}}, {0}},
      {"una salida que no es de tipo 7 y una entrada de tipo 7 no son líneas",
       {Parametro("Nivel", PARAM_DES_SALIDA, PARAM_TIPO_LONG, kAzul),
        Parametro("Entrada", PARAM_DES_ENTRADA, PARAM_TIPO_DATAIDENTIFIER, kAzul), Descripcion("Vol", 0x008000, 6)},
       {{"Vol", 0x008000}},
       {6}},
      {"una representación fuera de rango queda en línea", {Descripcion("Raro", 0x123456, 99)}, {{"Raro", 0x123456}},
       {0}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CFuenteLineas f("Fuente");
    // The parameters go in before the object is made, because the constructor is what turns the
    // descriptions into records.
    for (const tagPARAMETRO& p : c.parametros) f.AnadirParametro(p);
    auto o = Oscilador(&f);
    // A wrong count has to stop the test here, as the loop below indexes the expected vectors by
    // the object's own number of lines.
    ASSERT_EQ(o->GetNumLineas(), static_cast<int>(c.lineas.size()));
    for (int i = 0; i < o->GetNumLineas(); ++i) {
      EXPECT_EQ(o->GetLinea(i).strNombre, CString(c.lineas[i].first));
      EXPECT_EQ(AjustesDe(*o, i), Ajustes(c.lineas[i].second, c.representaciones[i], 0.0, 0, 0, 0));
    }
  }
  // No source at all gives no records, unlike a source without descriptions, which gives one.
  auto sinFuente = Oscilador(nullptr);
  EXPECT_EQ(sinFuente->GetNumLineas(), 0);
}

TEST(OsciladorLineas, ConstructionDrawsEveryDayRedAsALine) {
  CFuenteLineas f;
  DosLineas(f);
  auto o = Oscilador(&f);
  // Bar, open and close each have one colour for even days and one for odd days; with all six
  // equal, alternate days look the same.
  for (COLORREF c : {o->m_crBarraPar, o->m_crAperturaPar, o->m_crCierrePar, o->m_crBarraImpar, o->m_crAperturaImpar,
                     o->m_crCierreImpar})
    EXPECT_EQ(c, kRojo);
  EXPECT_EQ(o->GetTipoRepresentacion(), 0);
  EXPECT_FALSE(o->m_bAlertasActivas);
}

TEST(OsciladorLineas, AnIndexWithoutARecordFallsBackToTheObjectAndSettersIgnoreIt) {
  CFuenteLineas f;
  DosLineas(f);
  auto o = Oscilador(&f);
  // The object's own 4, 2 and 3 differ from the 5, 1 and 7 tried through the line setters, so the
  // getters show whether a value came from the fallback or was wrongly stored.
  o->SetTipoRepresentacion(4);
  o->SetEstilo(2);
  o->SetGrosor(3);
  // With two records, 2 is the first index past the end, -1 lies below the start and 1000 is far
  // outside.
  for (int i : {2, -1, 1000}) {
    SCOPED_TRACE(i);
    o->SetColorLinea(0x111111, i);
    o->SetTipoRepLinea(5, i);
    o->SetEstiloLinea(1, i);
    o->SetGrosorLinea(7, i);
    o->SetColorRellenoHisto(0x222222, i);
    o->SetBandaHisto(9.5, i);
    EXPECT_EQ(o->GetTipoRepLinea(i), 4);
    EXPECT_EQ(o->GetEstiloLinea(i), 2);
    EXPECT_EQ(o->GetGrosorLinea(i), 3);
    // Colours and base level do not fall back to the object: without a record they read as zero,
    // even though the object's own colour is red.
    EXPECT_EQ(o->GetColorLinea(i), 0u);
    EXPECT_EQ(o->GetColorRellenoHisto(i), 0u);
    EXPECT_EQ(o->GetBandaHisto(i), 0.0);
  }
  // The ignored setters must neither have grown the list nor spilled into the last real record.
  ASSERT_EQ(o->GetNumLineas(), 2);
  EXPECT_EQ(o->GetColorLinea(1), kAzul);
  // A record takes what its setters give.
  o->SetColorLinea(0x111111, 1);
  o->SetTipoRepLinea(5, 1);
  o->SetEstiloLinea(1, 1);
  o->SetGrosorLinea(7, 1);
  o->SetColorRellenoHisto(0x222222, 1);
  o->SetBandaHisto(9.5, 1);
  EXPECT_EQ(o->GetColorLinea(1), 0x111111u);
  EXPECT_EQ(o->GetTipoRepLinea(1), 5);
  EXPECT_EQ(o->GetEstiloLinea(1), 1);
  EXPECT_EQ(o->GetGrosorLinea(1), 7);
  EXPECT_EQ(o->GetColorRellenoHisto(1), 0x222222u);
  EXPECT_EQ(o->GetBandaHisto(1), 9.5);
  // The colour of the object is the active line's.
  EXPECT_EQ(o->GetColor(), kRojo);
  o->SetColor(0x00FF00);
  EXPECT_EQ(o->GetColorLinea(0), 0x00FF00u);
}

TEST(OsciladorLineas, ASourceThatGainsALineGetsARecordAtTheNextPaintKeepingTheEditedOnes) {
  CFuenteLineas f;
  DosLineas(f);
  auto o = Oscilador(&f);
  o->SetColorLinea(0x010203, 0);
  o->SetColorLinea(0x040506, 1);
  // The source still describes two lines for two records, so this call must add nothing and must
  // not load the source's colours over the edited ones.
  o->OnSeeNewDataLines();
  EXPECT_EQ(o->GetNumLineas(), 2);
  f.AnadirParametro(Descripcion("Media", 0x008000, 4));
  o->OnSeeNewDataLines();
  ASSERT_EQ(o->GetNumLineas(), 3);
  EXPECT_EQ(o->GetColorLinea(0), 0x010203u);
  EXPECT_EQ(o->GetColorLinea(1), 0x040506u);
  EXPECT_EQ(o->GetLinea(2).strNombre, CString("Media"));
  EXPECT_EQ(o->GetColorLinea(2), 0x008000u);
  EXPECT_EQ(o->GetTipoRepLinea(2), 4);
  // Records are never removed.
  f.GetParametros()->RemoveAt(f.GetParametros()->GetSize() - 1);
  // The source is back to two descriptions but the third record stays, so its settings are not
  // lost when a source drops a line.
  o->OnSeeNewDataLines();
  EXPECT_EQ(o->GetNumLineas(), 3);
}

// ---- command fields ------------------------------------------------------------------------------

TEST(OsciladorComando, ThreeGroupsAfterACountOfThreeAndWhatIsIgnored) {
  CFuenteLineas f;
  DosLineas(f);
  auto o = Oscilador(&f);
  // The first 126=3 grows the list from two records to three, and each 126 moves on to the next
  // record. The closing 116=1234 and 117=9 come after the third group is complete, so they must
  // change nothing.
  LeerCampos(*o,
             "126=3;116=255;117=3;123=1.50;124=65280;118=2;119=4;"
             "126=3;116=16711680;117=5;123=-2.25;124=255;118=1;119=2;"
             "126=3;116=32768;117=0;123=0.00;124=0;118=0;119=1;"
             "116=1234;117=9;");
  ASSERT_EQ(o->GetNumLineas(), 3);
  EXPECT_EQ(AjustesDe(*o, 0), Ajustes(255, 3, 1.5, 65280, 2, 4));
  EXPECT_EQ(AjustesDe(*o, 1), Ajustes(16711680, 5, -2.25, 255, 1, 2));
  EXPECT_EQ(AjustesDe(*o, 2), Ajustes(32768, 0, 0.0, 0, 0, 1));
  // The existing records kept their names; the new one has none.
  EXPECT_EQ(o->GetLinea(0).strNombre, CString("RSI"));
  // A group carries no name, so a record created by the count alone has an empty one until
  // something else names it.
  EXPECT_EQ(o->GetLinea(2).strNombre, CString());
}

TEST(OsciladorComando, ACountOutsideZeroToAHundredIsIgnored) {
  // The values lie just outside the range on both sides (-1 and 101) and far above it, up to the
  // largest 32-bit integer; obeying one of those would mean a huge allocation.
  for (const char* cuenta : {"10000000", "-1", "101", "2147483647"}) {
    SCOPED_TRACE(cuenta);
    CFuenteLineas f;
    DosLineas(f);
    auto o = Oscilador(&f);
    // The refused count leaves the two records alone, yet the 116 after it still lands on record
    // 0, so a bad count does not swallow its group.
    LeerCampos(*o, CString("126=") + cuenta + ";116=4096;");
    EXPECT_EQ(o->GetNumLineas(), 2);
    EXPECT_EQ(o->GetColorLinea(0), 4096u);
  }
  CFuenteLineas f;
  auto o = Oscilador(&f);
  // A hundred is the last count accepted; the list grows from the single default record to 100.
  LeerCampos(*o, "126=100;");
  EXPECT_EQ(o->GetNumLineas(), 100);
  // Zero is a valid count and empties the list, so the command can shrink it although a repaint
  // never does. The 116 that follows finds no record and is dropped.
  LeerCampos(*o, "126=0;116=7;");
  EXPECT_EQ(o->GetNumLineas(), 0);
}

TEST(OsciladorComando, AValueOutOfItsRangeKeepsTheSettingAndTheGroupsStayInStep) {
  CFuenteLineas f;
  DosLineas(f);
  auto o = Oscilador(&f);
  // Every value of the first group fails: a negative colour, representation 12, a text that is no
  // number, a fill of 16777216 (one above 0xFFFFFF), style 7 and width 101. Each refused field
  // must still count as read, or the second group would land on the wrong record.
  LeerCampos(*o,
             "126=2;116=-5;117=12;123=no;124=16777216;118=7;119=101;"
             "126=2;116=100;117=2;123=3.25;124=200;118=3;119=5;");
  EXPECT_EQ(AjustesDe(*o, 0), Ajustes(kRojo, 0, 0.0, 0, 0, 0));
  EXPECT_EQ(AjustesDe(*o, 1), Ajustes(100, 2, 3.25, 200, 3, 5));
}

TEST(OsciladorComando, TheLineFieldsComeBackAsTheyWereWritten) {
  CFuenteLineas f;
  DosLineas(f);
  f.AnadirParametro(Descripcion("Media", 0x008000));
  // Made after the third description is added, so the object starts with three records; each of
  // them then gets some setting other than its default.
  auto a = Oscilador(&f);
  a->SetTipoRepLinea(5, 0);
  a->SetBandaHisto(-12.25, 0);
  a->SetColorRellenoHisto(0x00FFFF, 0);
  a->SetEstiloLinea(2, 1);
  a->SetGrosorLinea(3, 1);
  a->SetColorLinea(0xABCDEF, 2);
  // The base level is written with two decimals. A value such as -12.25 survives that exactly,
  // which lets the tuples be compared for equality after the round trip.
  const CString texto = a->GetCommand();
  // The group of each record, in line order, after the series' own fields.
  EXPECT_NE(texto.Find("126=3;116=255;117=5;123=-12.25;124=65535;118=0;119=0;"), -1) << texto.GetString();

  CFuenteLineas otra("Otra");
  // The receiving object starts with one record from an unrelated source, so the other two can
  // only come from the count in the text.
  auto b = Oscilador(&otra);
  ASSERT_EQ(b->GetNumLineas(), 1);
  LeerCampos(*b, texto);
  ASSERT_EQ(b->GetNumLineas(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AjustesDe(*b, i), AjustesDe(*a, i)) << i;
}

// ---- pens and page rows ---------------------------------------------------------------------------------

TEST(OsciladorPens, EachLineDrawsWithItsOwnPenAndAFilledHistogramWithItsFill) {
  CFuenteLineas f;
  DosLineas(f);
  auto o = Oscilador(&f);
  o->SetEstiloLinea(PS_DASH, 0);
  o->SetGrosorLinea(2, 0);
  o->SetTipoRepLinea(5, 1);
  o->SetColorRellenoHisto(0x00FFFF, 1);
  o->SetGrosorLinea(1, 1);
  struct Caso {
    int linea;
    bool resaltada;
    int estilo, grosor;
    COLORREF pluma, brocha;
  };
  const Caso casos[] = {
      {0, false, PS_DASH, 2, kRojo, kRojo},
      {1, false, PS_SOLID, 1, kAzul, 0x00FFFF},
      {1, true, PS_SOLID, 1, COGLineaDatos::GetNewColor(kAzul, 100), COGLineaDatos::GetNewColor(0x00FFFF, 100)},
      // A line without a record: the object's style and width, colour 0.
      {5, false, PS_SOLID, 1, 0, 0},
  };
  // One object goes through all the cases, so each call has to replace the pens and brushes left
  // by the one before. The highlighted case passes both the pen and the fill colour through
  // GetNewColor with 100.
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "línea " << c.linea << (c.resaltada ? " resaltada" : ""));
    if (c.resaltada)
      o->CrearPensHigh(c.linea);
    else
      o->CrearPens(c.linea);
    // The six pens are alike within a line, so whichever one the drawing picks has that line's
    // style, width and colour; the same holds for the two brushes.
    for (int i = 0; i < 6; ++i) {
      ASSERT_NE(o->Pen(i), nullptr);
      LOGPEN lp{};
      o->Pen(i)->GetLogPen(&lp);
      EXPECT_EQ(static_cast<int>(lp.lopnStyle), c.estilo);
      EXPECT_EQ(lp.lopnWidth.x, c.grosor);
      EXPECT_EQ(lp.lopnColor, c.pluma);
    }
    for (int i = 0; i < 2; ++i) {
      ASSERT_NE(o->Brocha(i), nullptr);
      LOGBRUSH lb{};
      o->Brocha(i)->GetLogBrush(&lb);
      EXPECT_EQ(lb.lbColor, c.brocha);
    }
  }
}

TEST(OsciladorPaginas, ColourAndStyleRowsPerLineAreReadBack) {
  CFuenteLineas f;
  DosLineas(f);
  auto o = Oscilador(&f);
  o->SetBandaHisto(50.0, 1);
  o->SetColorRellenoHisto(0x00FF00, 1);
  CArrayAtributos filas;
  // With this row in front, the object's rows start at index 1, so reading them back works only if
  // it remembers where its own rows begin.
  filas.Add(st_Atributo());  // a row of the series before them
  o->GetPropColor(&filas, 1);
  o->GetPropEstilo(&filas, 2);
  // One row from before, one colour row for each line and three style rows for each line. Indices
  // 1 and 2 are the colours, 3 to 5 belong to the first line and 6 to 8 to the second.
  ASSERT_EQ(filas.GetSize(), 1 + 2 + 6);
  struct Fila {
    const char* etiqueta;
    int pagina, tipo;
  };
  const Fila esperadas[] = {
      {"Color de RSI", 1, ATRIB_COLOR},         {"Color de Señal", 1, ATRIB_COLOR},
      {"Tipo de rep. de RSI", 2, ATRIB_REPRESENTACION}, {"Estilo de RSI", 2, ATRIB_ESTILO},
      {"Grosor de RSI", 2, ATRIB_GROSOR},       {"Tipo de rep. de Señal", 2, ATRIB_REPRESENTACION},
      {"Estilo de Señal", 2, ATRIB_ESTILO},     {"Grosor de Señal", 2, ATRIB_GROSOR},
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const st_Atributo a = filas.GetAt(i + 1);
    EXPECT_EQ(a.strEtiqueta, CString(esperadas[i].etiqueta));
    EXPECT_EQ(a.nPagina, esperadas[i].pagina);
    EXPECT_EQ(a.nTipo, esperadas[i].tipo);
  }
  EXPECT_EQ(filas.GetAt(2).crColor, kAzul);
  // The representation row carries more than its own value: the base level travels in its first
  // number and the fill colour in its colour field.
  const st_Atributo rep = filas.GetAt(6);
  EXPECT_EQ(rep.entero.nValor, 3);
  EXPECT_EQ(rep.anNumeros[0].dValor, 50.0);
  EXPECT_EQ(rep.anNumeros[0].nDecimales, 2);  // no symbol: 2
  EXPECT_EQ(rep.crColor, 0x00FF00u);
  EXPECT_EQ(rep.anEnteros[0], 1);

  // Only some rows are edited, so the checks below also show that an untouched one, such as the
  // second colour, writes back the value it already had.
  filas[1].crColor = 0x112233;
  filas[6].entero.nValor = 5;
  filas[6].anNumeros[0].dValor = 0.1;  // kept as a float
  filas[6].crColor = 0x445566;
  filas[7].entero.nValor = PS_DOT;
  filas[8].entero.nValor = 4;
  filas[4].entero.nValor = 99;  // no such style: kept
  o->SetPropColor(&filas);
  o->SetPropEstilo(&filas);
  EXPECT_EQ(o->GetColorLinea(0), 0x112233u);
  EXPECT_EQ(o->GetColorLinea(1), kAzul);
  EXPECT_EQ(o->GetTipoRepLinea(1), 5);
  // The level passes through a float, so 0.1 comes back as about 0.1000000015; comparing with the
  // plain double 0.1 would fail.
  EXPECT_EQ(o->GetBandaHisto(1), static_cast<double>(0.1f));
  EXPECT_EQ(o->GetColorRellenoHisto(1), 0x445566u);
  EXPECT_EQ(o->GetEstiloLinea(1), PS_DOT);
  EXPECT_EQ(o->GetGrosorLinea(1), 4);
  EXPECT_EQ(o->GetEstiloLinea(0), 0);
}

// ---- inspector and caption ------------------------------------------------------------------------------

class OsciladorInfo : public testing::Test {
protected:
  void SetUp() override {
    // Ten chart days, positions 0 to 9. At ten pixels a bar, x 35 falls on position 3 and x 65 on
    // position 6.
    adm.Calendario(20240101, 10);
    // The source lacks the fifth day of the chart.
    std::vector<long> dias;
    std::vector<std::vector<double>> lineas(2);
    for (int p = 0; p < 10; ++p) {
      // Skipping a day leaves nine source bars, and from there on the two indexes differ: chart
      // position 6 is source bar 5. Values must therefore be found by date, not by position.
      if (p == 4) continue;
      dias.push_back(adm.GetFechaFinEV(p));
      lineas[0].push_back(1000.25 + p);
      // The second line has no value at position 6, so a bar can exist while one of its lines is
      // empty.
      lineas[1].push_back(p == 6 ? YRB_SIN_VALOR : 2.25 * p);
    }
    fuente.Datos(dias, lineas);
    fuente.AnadirParametro(Descripcion("Volumen", kRojo, 6));
    fuente.AnadirParametro(Descripcion("Media", kAzul));
    escala.ancho = 10.0;
  }
  // Joins label, separator and value of each item, so a whole row is compared as it is read on
  // screen.
  static std::vector<std::string> Filas(const CArrayCotzItem& items) {
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
      v.push_back(std::string((items[i].strEtiqueta + items[i].strSeparador + items[i].strValor).GetString()));
    return v;
  }

  CAdmGraficoFalso adm;
  CEscalaLineal escala;
  CFuenteLineas fuente{"Vol", 11};
};

TEST_F(OsciladorInfo, InspectorRowsOfTheLineValuesUnderTheMouse) {
  auto o = Oscilador(&fuente, &adm, &escala);
  // At position 3 the lines hold 1003.25 and 6.75, shown without decimals as 1.003 and 7, with a
  // dot for thousands. Flag 1 leaves out the P row and keeps the rest.
  struct Caso {
    int x;
    int flags;
    std::vector<std::string> filas;
    int resultado;
  };
  // Position 3 at x 30..39; y 400 is the value 10 on the linear scale. Volume: 0 decimals.
  const Caso casos[] = {
      {35, 0, {"", "Vol", "P : 10,00", "Volumen: 1.003", "Media: 7"}, 1},
      {35, 1, {"", "Vol", "Volumen: 1.003", "Media: 7"}, 1},
      {65, 0, {"", "Vol", "P : 10,00", "Volumen: 1.006"}, 1},  // the second line has no value there
      {45, 0, {}, 0},                                             // no source bar on that day
      {200, 0, {}, 0},                                            // beyond the chart
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.x);
    CArrayCotzItem items;
    // Starting at 7 rather than 0 shows that the counter is advanced by the number of rows added
    // and not overwritten.
    UINT contador = 7;
    EXPECT_EQ(o->GetInfoInspector(CPoint(c.x, 400), &items, contador, c.flags), c.resultado);
    EXPECT_EQ(Filas(items), c.filas);
    EXPECT_EQ(contador, static_cast<UINT>(7 + items.GetSize()));
    // Where nothing was added there are no rows to index, so the colour checks are skipped.
    if (items.GetSize() == 0) continue;
    EXPECT_EQ(items[0].nTipo, 1);
    EXPECT_EQ(items[1].crEtiqueta, kAzul);
    EXPECT_EQ(items[items.GetSize() - 1].crValor, 0u);
  }
}

TEST_F(OsciladorInfo, CaptionRowsInTheLineColoursWithThePriceLast) {
  fuente.SetTipoFuente(23);  // not the volume: the symbol's decimals (2 without one)
  auto o = Oscilador(&fuente, &adm, &escala);
  o->SetColorLinea(0x00AA00, 1);
  CArrayCotzItem items;
  // The point is at x 0, whose bar holds 1000.25 and 0, but the third argument asks for the last
  // bar: 1000.25 + 9 = 1009.25 and 2.25 * 9 = 20.25.
  EXPECT_EQ(o->GetInfoCaption(CPoint(0, 400), &items, 1, 0), 1);  // the last bar
  EXPECT_EQ(Filas(items), (std::vector<std::string>{"Volumen: 1.009,25", "Media: 20,25", "P: 10,00"}));
  EXPECT_EQ(items[0].crEtiqueta, kRojo);
  EXPECT_EQ(items[1].crEtiqueta, 0x00AA00u);
  EXPECT_EQ(items[1].crSeparador, 0x00AA00u);
  EXPECT_EQ(items[2].crValor, kRojo);

  // Emptied first, so that the size of 0 below shows this call added no row.
  items.RemoveAll();
  EXPECT_EQ(o->GetInfoCaption(CPoint(45, 400), &items, 0, 0), 0);  // no source bar
  EXPECT_EQ(items.GetSize(), 0);

  // A source without bars has no last bar to fall back on, so even the request for it answers 0.
  CFuenteLineas vacia;
  auto sinDatos = Oscilador(&vacia, &adm, &escala);
  EXPECT_EQ(sinDatos->GetInfoCaption(CPoint(0, 400), &items, 1, 0), 0);
  EXPECT_EQ(items.GetSize(), 0);
}

TEST_F(OsciladorInfo, CaptionValuesTakeTheDecimalsARatioNeedsOverASymbolOfCounts) {
  fuente.SetTipoFuente(23);
  struct Caso {
    int decimalesSimbolo;   // -1: no symbol
    int decimalesMinimos;   // what the source's values need
    std::vector<std::string> filas;
  };
  // The decimals shown are the larger of the symbol's and the source's minimum, with 2 standing
  // for a missing symbol: 0 and 2 give 2, 4 and 2 give 4, none and 3 give 3. The price row follows
  // the same count.
  const Caso casos[] = {
      {0, 0, {"Volumen: 1.009", "Media: 20", "P: 10"}},                // counts: whole numbers
      {0, 2, {"Volumen: 1.009,25", "Media: 20,25", "P: 10,00"}},       // a ratio: 1,33, never 1
      {4, 2, {"Volumen: 1.009,2500", "Media: 20,2500", "P: 10,0000"}}, // the symbol's, if more
      {-1, 3, {"Volumen: 1.009,250", "Media: 20,250", "P: 10,000"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.decimalesMinimos);
    tagSIMBOLO simbolo{};
    simbolo.Decimales = c.decimalesSimbolo;
    // The source only points at this local symbol, which ends with each turn of the loop; the
    // object that reads it is made and destroyed within the same turn.
    fuente.simbolo = c.decimalesSimbolo >= 0 ? &simbolo : nullptr;
    fuente.decimalesMinimos = c.decimalesMinimos;
    auto o = Oscilador(&fuente, &adm, &escala);
    CArrayCotzItem items;
    ASSERT_EQ(o->GetInfoCaption(CPoint(0, 400), &items, 1, 0), 1);
    EXPECT_EQ(Filas(items), c.filas);
  }
  // The source belongs to the fixture and outlives the loop, so the pointer to the last symbol is
  // cleared before anything else can read it.
  fuente.simbolo = nullptr;
}

// ---- drop and registration ------------------------------------------------------------------------------

TEST(OsciladorObjeto, DroppedIntoAnotherPaneItStopsUsingItsParentsScale) {
  CFuenteLineas f;
  orv::test::CVentanaFalsa ventana, otra;
  CRect r(0, 0, 0, 0);
  // Declared before its two children, the parent is destroyed after them, so their pointers to it
  // stay valid to the end.
  COGOscilador padre(&r, &ventana, nullptr, &f, nullptr, nullptr);
  COGOscilador mismo(&r, &ventana, nullptr, &f, &padre, nullptr);
  COGOscilador distinto(&r, &otra, nullptr, &f, &padre, nullptr);
  // Both start with the flag on, so only the drop can clear it: the child in its parent's pane
  // keeps it, and the one in another pane loses it.
  for (COGOscilador* o : {&mismo, &distinto}) o->SetUsarEscalaObjetoPadre(1);
  mismo.OnPostDrop();
  distinto.OnPostDrop();
  EXPECT_TRUE(mismo.GetUsarEscalaObjetoPadre());
  EXPECT_FALSE(distinto.GetUsarEscalaObjetoPadre());
}

TEST(OsciladorObjeto, TheEngineMakesItForTheIndicatorRole) {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  // Registration has to come before the queries, as it ties the indicator role to the real class.
  // The registry is a single shared instance, so the entry stays for later tests in the same
  // process.
  orv::RegistrarClasesOscilador();
  EXPECT_EQ(r.GetTipoRol(ROL_INDICADOR), OG_INDICADOR);
  EXPECT_FALSE(r.EsSustituto(OG_INDICADOR));
  CFuenteLineas f;
  DosLineas(f);
  CRect rc(0, 0, 0, 0);
  // Crear returns a bare pointer that the caller owns, hence the unique_ptr; the cast below then
  // proves the real class was built and not some other object of that type number.
  std::unique_ptr<CObjetoGrafico> o(r.Crear(OG_INDICADOR, &rc, nullptr, nullptr, &f, nullptr, nullptr, 0));
  auto* osc = dynamic_cast<COGOscilador*>(o.get());
  ASSERT_NE(osc, nullptr);
  EXPECT_EQ(osc->GetTipoObject(), OG_INDICADOR);
  EXPECT_EQ(osc->GetNumLineas(), 2);
}

// ---- the on/off alert of a user indicator ---------------------------------------------------------------

class OsciladorAlerta : public testing::Test {
protected:
  void SetUp() override {
    orv::EnsureQtApp();
    DosLineas(fuente);
    fuente.SetTipoFuente(10001);
    // Alerts climb a chain: the object is linked under the chart and the chart under the service.
    // Without this link a registration finds nobody to answer it.
    servicio.AddLink(&grafico);
  }
  std::unique_ptr<COsciladorPrueba> Nuevo(CFuenteDatos* f) {
    // Linked to the chart only after construction, so nothing the constructor does can reach the
    // service yet.
    auto o = Oscilador(f, &adm);
    grafico.AddLink(o.get());
    o->SetEditorPropiedades(&editor);
    return o;
  }
  // The pages built, the switch set as the user sets it, accepted.
  void Aceptar(COGOscilador& o, int activar) {
    o.OnMostrarPropiedades(1, 1);
    // The row is looked up after the pages are rebuilt, as its index depends on the rows placed
    // before it; -1 means the object has no alert page.
    const int fila = o.GetFilaAlerta();
    // A failed assertion leaves only this helper and not the calling test, which goes on to its
    // own checks.
    ASSERT_GE(fila, 0);
    (*o.GetAtributos())[fila].check.nValor = activar;
    o.OnAceptarEP(0, 0);
  }
  // Reads the object's current rows each time, so after a rebuild it reports what the new page
  // shows.
  int EstadoFila(COGOscilador& o) { return o.GetAtributos()->GetAt(o.GetFilaAlerta()).check.nValor; }

  // The service and the chart are members, while the objects are locals of each test, so an object
  // that removes its alert in its destructor still finds both alive.
  CServicioAlertasFalso servicio;
  CObjectYrb grafico;  // the chart between the object and the service
  CAdmGraficoFalso adm;
  CEditorPropiedades editor;
  CFuenteLineas fuente{"Mi indicador", 10001};
};

TEST_F(OsciladorAlerta, AUserIndicatorHasTheAlertPageAndRegistersWhenSwitchedOn) {
  auto o = Nuevo(&fuente);
  o->OnMostrarPropiedades(1, 1);
  ASSERT_GE(o->GetFilaAlerta(), 0);
  const st_Atributo a = o->GetAtributos()->GetAt(o->GetFilaAlerta());
  EXPECT_EQ(a.nTipo, ATRIB_CHECK);
  EXPECT_EQ(a.strEtiqueta, CString("Alertas Oscilador"));
  EXPECT_EQ(a.check.strTexto, CString("Activar"));
  EXPECT_EQ(a.check.nValor, 0);
  EXPECT_EQ(a.nPagina, editor.GetNumeroPaginas() - 1);  // the last page, "Alertas"
  EXPECT_EQ(editor.GetArrayAtributos(), o->GetAtributos());
  // Shown again without rebuilding: the page is not added twice.
  const int filas = o->GetAtributos()->GetSize(), paginas = editor.GetNumeroPaginas();
  // The second argument 0 asks for the existing pages, so rows and pages keep their number; with 1
  // they are built anew.
  o->OnMostrarPropiedades(1, 0);
  EXPECT_EQ(o->GetAtributos()->GetSize(), filas);
  EXPECT_EQ(editor.GetNumeroPaginas(), paginas);

  Aceptar(*o, 1);
  ASSERT_EQ(servicio.registradas.size(), 1u);
  const st_Alertas& r = servicio.registradas[0];
  EXPECT_EQ(orv::GetTextField(r.Texto), CString("Alerta de Oscilador"));
  EXPECT_EQ(orv::GetTextField(r.Texto2), CString());
  EXPECT_EQ(orv::GetTextField(r.Fuente), CString("Mi indicador"));
  EXPECT_EQ(orv::GetTextField(r.Texto4), CString());
  EXPECT_EQ(orv::GetTextField(r.Descripcion), CString("Mi indicador"));
  EXPECT_EQ(orv::GetTextField(r.Grafico), CString("Grafico"));
  // Only the length is checked, since the time differs on each run.
  EXPECT_EQ(orv::GetTextField(r.Hora).GetLength(), 8);
  EXPECT_EQ(r.Linea, -2);
  EXPECT_EQ(r.Direccion, 3);
  // The service's answer becomes the alert's id and is kept both in the object and in its source;
  // removal later depends on it.
  EXPECT_EQ(o->GetIdAlerta(), 1);
  EXPECT_TRUE(o->m_bAlertasActivas);
  EXPECT_EQ(fuente.GetAlertaActiva(), 1);
  EXPECT_EQ(fuente.GetIdAlertas(), 1);

  // Off: removed by its id.
  Aceptar(*o, 0);
  // The removal names the id held at that moment; afterwards object and source both go back to -1,
  // which stands for no alert.
  EXPECT_EQ(servicio.quitadas, std::vector<int>{1});
  EXPECT_EQ(o->GetIdAlerta(), -1);
  EXPECT_EQ(fuente.GetAlertaActiva(), 0);
  EXPECT_EQ(fuente.GetIdAlertas(), -1);

  // Deleted with the alert on: the alert goes with it.
  Aceptar(*o, 1);
  // Switching on again is a new registration with an id of its own, so the earlier 1 is not used
  // again.
  EXPECT_EQ(o->GetIdAlerta(), 2);
  o.reset();
  EXPECT_EQ(servicio.quitadas, (std::vector<int>{1, 2}));
}

TEST_F(OsciladorAlerta, RemovedElsewhereTheSwitchGoesOffAndTheOpenPagesComeBackOnThePageShown) {
  auto o = Nuevo(&fuente);
  Aceptar(*o, 1);
  // Kept aside because the removal notice resets the object's own id to -1.
  const int id = o->GetIdAlerta();
  ASSERT_GT(id, 0);
  const int pagina = editor.GetNumeroPaginas() - 1;
  // The alert page is not the first one, so finding it active after the rebuild shows that the
  // page was restored.
  ASSERT_TRUE(editor.SetPaginaActiva(pagina));

  // Another alert's removal changes nothing.
  st_Alertas otra{};
  // An id that is not this object's: notices must be matched by id, or one removal would switch
  // off every indicator.
  otra.Id = id + 5;
  o->OnBorrarAlerta(otra);
  EXPECT_TRUE(o->m_bAlertasActivas);
  EXPECT_EQ(EstadoFila(*o), 1);

  st_Alertas borrada{};
  borrada.Id = id;
  o->OnBorrarAlerta(borrada);
  EXPECT_FALSE(o->m_bAlertasActivas);
  EXPECT_EQ(o->GetIdAlerta(), -1);
  EXPECT_EQ(fuente.GetAlertaActiva(), 0);
  EXPECT_EQ(fuente.GetIdAlertas(), -1);
  EXPECT_EQ(EstadoFila(*o), 0);  // the rebuilt page shows it off
  EXPECT_EQ(editor.GetPaginaActiva(), pagina);
  EXPECT_TRUE(servicio.quitadas.empty());  // the service removed it itself
  // With the id already at -1 the destructor has nothing to remove, so the service is not asked to
  // drop the same alert twice.
  o.reset();
  EXPECT_TRUE(servicio.quitadas.empty());
}

TEST_F(OsciladorAlerta, AnAlertOnInTheSourceIsRegisteredWhenTheChartSetsTheAlerts) {
  // Set before the object exists, because the constructor copies the source's flag.
  fuente.SetAlertaActiva(1);
  auto o = Nuevo(&fuente);
  EXPECT_TRUE(o->m_bAlertasActivas);
  EXPECT_TRUE(servicio.registradas.empty());
  // Construction only notes that the alert is on; the registration waits for this call, when the
  // object is already linked to the chart and can reach the service.
  o->OnSetAlertas();
  EXPECT_TRUE(o->GetAlertasEstablecidas());
  ASSERT_EQ(servicio.registradas.size(), 1u);
  EXPECT_EQ(o->GetIdAlerta(), 1);
  EXPECT_EQ(fuente.GetIdAlertas(), 1);
}

TEST_F(OsciladorAlerta, WithNobodyToTakeItNothingIsRegisteredAndNothingRemoved) {
  // The program's client answers 0 while there is no alerts centre, as an object with nobody
  // above it does.
  servicio.DelLink(&grafico);
  auto o = Nuevo(&fuente);
  Aceptar(*o, 1);
  EXPECT_TRUE(o->m_bAlertasActivas);
  // The switch stays on although the answer was 0: on and registered are separate states, and 0 is
  // not stored as an id.
  EXPECT_EQ(o->GetIdAlerta(), -1);
  EXPECT_EQ(fuente.GetIdAlertas(), -1);
  // The destructor goes by the id and not by the switch, so an alert that is on but was never
  // registered causes no removal.
  o.reset();
  EXPECT_TRUE(servicio.registradas.empty());
  EXPECT_TRUE(servicio.quitadas.empty());
}

TEST_F(OsciladorAlerta, ABuiltInIndicatorHasNoAlertPage) {
  // Source type 1 is a built-in indicator, while the fixture's 10001 counts as the user's; that
  // number decides whether the page is offered.
  CFuenteLineas interno("RSI", 1);
  DosLineas(interno);
  auto o = Nuevo(&interno);
  o->OnMostrarPropiedades(1, 1);
  EXPECT_EQ(o->GetFilaAlerta(), -1);
  // Accepting without an alert row must not index the rows with -1; the switch, the service and
  // the source's id all stay as they were.
  o->OnAceptarEP(0, 0);
  EXPECT_FALSE(o->m_bAlertasActivas);
  EXPECT_TRUE(servicio.registradas.empty());
  EXPECT_EQ(interno.GetIdAlertas(), -1);
}

}  // namespace
