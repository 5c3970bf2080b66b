// The property pages of a data series: the rows each representation and source shows, what
// accepting them changes in the object and its source, what the chart is told, and once through
// the real editor driven as a user would.
#include "fixture_propiedades.h"

#include "ui/controls/ctrlconst.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/userinput.h"

#include <cmath>
#include <set>

namespace propiedades {
namespace {

using Avisos = std::vector<std::string>;

// The labels of the rows on each page, page by page.
std::vector<std::vector<std::string>> Paginas(COGLineaDatos& o, int nPaginas) {
  // The outer list has one entry for each page the editor reports, so a page that received no rows
  // comes back as an empty list. A comparison with the expected pages therefore fails on a missing
  // or empty page as well as on a wrong label. Within a page the labels keep the order of the
  // object's row array, so row order is compared too.
  std::vector<std::vector<std::string>> paginas(static_cast<std::size_t>(nPaginas));
  CArrayAtributos* filas = o.GetAtributos();
  for (int i = 0; i < filas->GetSize(); ++i) {
    const st_Atributo& a = (*filas)[i];
    EXPECT_GE(a.nPagina, 0);
    EXPECT_LT(a.nPagina, nPaginas) << a.strEtiqueta.GetString();
    // The EXPECT checks above record a failure but let the function go on, so the index has to be
    // tested again before it is used. With 5 pages, a row marked for page 5 is reported and left
    // out instead of being written past the end of the vector.
    if (a.nPagina >= 0 && a.nPagina < nPaginas) paginas[static_cast<std::size_t>(a.nPagina)].push_back(a.strEtiqueta.GetString());
  }
  return paginas;
}

// Each case sets the representation, shows the properties and compares every page. The bar and
// candle cases run on the same series, one after the other, so they also show that the rows are
// rebuilt on each show: rows appended to the earlier ones would give "Nombre" twice. Only the
// indicator line has a parameter, which gives it six pages against the series' five.
TEST_F(PropiedadesTest, TheRowsFollowTheRepresentationAndTheSource) {
  indicador.Parametro("Periodo", PARAM_TIPO_LONG, 14, 1, 200);
  const std::vector<std::string> escala = {"Automática", "Máximo", "Mínimo", "Color del texto"};
  const std::vector<std::string> compresion = {"Tipo de compresión", "Fecha Inicial", "Fecha Final"};
  const std::vector<std::string> estilo = {"Tipo de Representación", "Estilo", "Grosor"};
  struct Caso {
    const char* nombre;
    COGLineaDatos* objeto;
    int representacion;
    std::vector<std::vector<std::string>> paginas;
  } casos[] = {
      {"bar series", &serie, 1,
       {{"Nombre", "Sonido Nuevos Ticks"},
        {"Dibujar con un color", "Color Único", "Color día Pares", "Color día Impares"},
        estilo, escala, compresion}},
      {"candle series", &serie, 2,
       {{"Nombre", "Sonido Nuevos Ticks"},
        {"Color Borde", "Dibujar con un color", "Color Único", "Velas Alcistas-Bajistas",
         "Color velas alcistas/Color día Pares", "Color velas bajistas/Color día Impares"},
        estilo, escala, compresion}},
      {"indicator line", &media, 0,
       {{"Nombre"},
        {"Dibujar con un color", "Color Único", "Color día Pares", "Color día Impares"},
        estilo, escala, compresion, {"Periodo"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    c.objeto->SetTipoRepresentacion(c.representacion);
    ASSERT_EQ(c.objeto->OnMostrarPropiedades(1, 1), 1);
    // One editor serves both objects, so these checks show that every call points it at the object
    // being shown, with that object's rows and caption, and not at the one from the case before.
    EXPECT_EQ(editor.GetObjectParent(), static_cast<CObjectEP*>(c.objeto));
    EXPECT_EQ(editor.GetArrayAtributos(), c.objeto->GetAtributos());
    EXPECT_EQ(editor.GetCaption(), "Propiedades del Objeto " + c.objeto->GetNombre());
    EXPECT_EQ(editor.GetNumeroPaginas(), static_cast<int>(c.paginas.size()));
    EXPECT_EQ(Paginas(*c.objeto, editor.GetNumeroPaginas()), c.paginas);
  }
  // The colour-set rows carry their colours; a candle shows its body colours in the first place.
  serie.m_crBarraPar = 0x0000FF;
  // The bullish body colour differs from the even bar colour set above, so the first place of the
  // set tells which member filled it: 0x00FF00 under candles, 0x0000FF once the series goes back
  // to bars. The second and third places come from the opening and closing colours.
  serie.m_crVelaAlcista = 0x00FF00;
  serie.m_crAperturaPar = 0x111111;
  serie.m_crCierrePar = 0x222222;
  serie.SetTipoRepresentacion(2);
  serie.OnMostrarPropiedades(0, 1);
  const st_Atributo pares = serie.GetAtributos()->GetAt(Fila(serie, "Color velas alcistas/Color día Pares"));
  EXPECT_EQ(pares.nTipo, ATRIB_COLORES_BARRA);
  EXPECT_EQ(pares.coloresBarra[0].nValor, 0x00FF00);
  EXPECT_EQ(pares.coloresBarra[1].nValor, 0x111111);
  EXPECT_EQ(pares.coloresBarra[2].nValor, 0x222222);
  serie.SetTipoRepresentacion(1);
  serie.OnMostrarPropiedades(0, 1);
  EXPECT_EQ(serie.GetAtributos()->GetAt(Fila(serie, "Color día Pares")).coloresBarra[0].nValor, 0x0000FF);
}

// Parameters flagged as output, and those of the identifier and table types, get no row. The
// indicator's list is not empty here, so the sixth page has to depend on whether a row would be
// shown and not on the length of the list.
TEST_F(PropiedadesTest, WithoutParametersThereIsNoParametersPage) {
  // An indicator whose only parameters are its output lines and its input.
  indicador.Parametro("Media", PARAM_TIPO_DOUBLE, 0, 0, 0, PARAM_DES_SALIDA);
  indicador.Parametro("Datos", PARAM_TIPO_DATAIDENTIFIER, 0);
  indicador.Parametro("Tabla", PARAM_TIPO_TABLA, 0);
  ASSERT_EQ(media.OnMostrarPropiedades(1, 1), 1);
  EXPECT_EQ(editor.GetNumeroPaginas(), 5);
  EXPECT_FALSE(TieneFila(media, "Media"));
  EXPECT_FALSE(TieneFila(media, "Datos"));
  // Nor for a source with an empty list, nor when the compression page is off.
  CIndicador sinLista(&precios);
  // The last argument is the object's scale. With none there is no scale page, and with
  // compression switched off and an empty parameter list the count falls to three.
  COGLineaDatos otra(nullptr, nullptr, &adm, &sinLista, nullptr, nullptr);
  otra.SetEditorPropiedades(&editor);
  otra.SetPaginaCompresion(0);
  ASSERT_EQ(otra.OnMostrarPropiedades(1, 1), 1);
  EXPECT_EQ(editor.GetNumeroPaginas(), 3) << "Generales, Color, Estilo";
}

// Ten parameters go in and seven rows come out: "Salida" is an output, and "Desde" and "Variantes"
// are of types that get no row. The rows that remain keep the order in which the parameters were
// added, which the comparison of labels checks.
TEST_F(PropiedadesTest, EveryParameterTheUserMayEditGetsARowOfItsKind) {
  precios.SetDecimales(4);
  indicador.Parametro("Periodo", PARAM_TIPO_LONG, 14, 1, 200);
  indicador.Parametro("Factor", PARAM_TIPO_DOUBLE, 2.5, 0.5, 10);
  indicador.Parametro("Salida", PARAM_TIPO_DOUBLE, 0, 0, 0, PARAM_DES_SALIDA);
  indicador.Parametro("Desde", PARAM_TIPO_DATAIDENTIFIER, 0);
  indicador.Parametro("Exponencial", 5, 1);
  indicador.Parametro("Precio", PARAM_TIPO_PRICE, 3);
  indicador.Parametro("Modo", 11, 2, 0, 5);
  indicador.Parametro("Nivel", PARAM_TIPO_SINGLE, 0.75);
  indicador.Parametro("Variantes", PARAM_TIPO_VARIANT, 1);
  // Parametro takes its values as numbers, so a text parameter is added with 0 and its current
  // value is then replaced through the reference that is returned.
  tagPARAMETRO& texto = indicador.Parametro("Etiqueta", PARAM_TIPO_STRING, 0);
  texto.Actual = CString("cruce");
  ASSERT_EQ(media.OnMostrarPropiedades(1, 1), 1);
  ASSERT_EQ(editor.GetNumeroPaginas(), 6);
  // Pages count from zero, so the parameters are on index 5, the last of the six pages.
  const int pagina = 5;
  struct Caso {
    const char* etiqueta;
    int tipo;
  } casos[] = {{"Periodo", ATRIB_ENTERO}, {"Factor", ATRIB_DECIMAL}, {"Exponencial", ATRIB_BOOLEANO},
               {"Precio", ATRIB_PRECIO},  {"Modo", ATRIB_PARAMETRO}, {"Nivel", ATRIB_DECIMAL},
               {"Etiqueta", ATRIB_TEXTO}};
  std::vector<std::string> enPagina;
  for (int i = 0; i < media.GetAtributos()->GetSize(); ++i)
    if (media.GetAtributos()->GetAt(i).nPagina == pagina) enPagina.push_back(media.GetAtributos()->GetAt(i).strEtiqueta.GetString());
  EXPECT_EQ(enPagina, (std::vector<std::string>{"Periodo", "Factor", "Exponencial", "Precio", "Modo", "Nivel", "Etiqueta"}));
  for (const Caso& c : casos) EXPECT_EQ(Editar(media, c.etiqueta).nTipo, c.tipo) << c.etiqueta;
  const st_Atributo periodo = Editar(media, "Periodo");
  EXPECT_EQ(periodo.entero.nValor, 14);
  EXPECT_EQ(periodo.entero.nMinimo, 1);
  EXPECT_EQ(periodo.entero.nMaximo, 200);
  const st_Atributo factor = Editar(media, "Factor");
  EXPECT_EQ(factor.anNumeros[0].dValor, 2.5);
  EXPECT_EQ(factor.anNumeros[0].nDecimales, 4) << "the decimals of the primary source's symbol";
  // The limits of a decimal row are floats while its value is a double. 0.5 and 10 have exact
  // float forms, so comparing for equality is sound here; a limit such as 0.1 would need the
  // rounded float value as its expectation.
  EXPECT_EQ(factor.anNumeros[0].fMinimo, 0.5f);
  EXPECT_EQ(factor.anNumeros[0].fMaximo, 10.0f);
  EXPECT_EQ(Editar(media, "Exponencial").entero.nValor, 1);
  EXPECT_EQ(Editar(media, "Precio").entero.nValor, 3);
  EXPECT_EQ(Editar(media, "Modo").entero.nValor, 2);
  EXPECT_EQ(Editar(media, "Etiqueta").strTexto, "cruce");
}

// The indicator has no source below it from which to take a number of decimals. Its real parameter
// still gets a row, with 2 decimals, where the test above reads 4 from the symbol.
TEST_F(PropiedadesTest, AnIndicatorWithoutAPriceSymbolStillShowsItsRealParameters) {
  CIndicador suelto(nullptr);
  suelto.Parametro("Factor", PARAM_TIPO_DOUBLE, 2.5);
  COGLineaDatos o(nullptr, nullptr, &adm, &suelto, nullptr, nullptr);
  o.SetEditorPropiedades(&editor);
  ASSERT_EQ(o.OnMostrarPropiedades(1, 1), 1);
  EXPECT_EQ(editor.GetNumeroPaginas(), 5) << "Generales, Color, Estilo, Compresión, Parámetros";
  EXPECT_EQ(Editar(o, "Factor").anNumeros[0].nDecimales, 2);
}

// Editar gives access to the live row, so assigning to it does what the editor's controls would
// do, and OnAceptarEP then reads the same rows. The rows must have been built by
// OnMostrarPropiedades first. The new values all differ from the old ones, so a row that was not
// read back shows up.
TEST_F(PropiedadesTest, AcceptingReadsEveryParameterRowBackAndRecalculates) {
  indicador.Parametro("Periodo", PARAM_TIPO_LONG, 14, 1, 200);
  indicador.Parametro("Factor", PARAM_TIPO_DOUBLE, 2.5, 0.5, 10);
  indicador.Parametro("Exponencial", 5, 1);
  indicador.Parametro("Precio", PARAM_TIPO_PRICE, 3);
  indicador.Parametro("Modo", 11, 2, 0, 5);
  indicador.Parametro("Etiqueta", PARAM_TIPO_STRING, 0).Actual = CString("cruce");
  media.OnMostrarPropiedades(1, 1);
  Editar(media, "Periodo").entero.nValor = 21;
  Editar(media, "Factor").anNumeros[0].dValor = 3.25;
  Editar(media, "Exponencial").entero.nValor = 0;
  Editar(media, "Precio").entero.nValor = 1;
  Editar(media, "Modo").entero.nValor = 4;
  Editar(media, "Etiqueta").strTexto = "corte";
  adm.avisos.clear();
  media.OnAceptarEP(0, 0);
  CParametros* p = indicador.GetParametros();
  EXPECT_EQ(p->GetAt(0).Actual.dblVal, 21.0);
  EXPECT_EQ(p->GetAt(1).Actual.dblVal, 3.25);
  EXPECT_EQ(p->GetAt(2).Actual.dblVal, 0.0);
  EXPECT_EQ(p->GetAt(3).Actual.dblVal, 1.0);
  EXPECT_EQ(p->GetAt(4).Actual.dblVal, 4.0);
  // Whole numbers, the yes/no value, the price choice and the option are stored as doubles just
  // like the real parameter; the text alone keeps a string variant. Code reading the list back has
  // to expect 21.0 for "Periodo", not an integer variant.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p->GetAt(i).Actual.vt, VT_R8) << i;
  ASSERT_EQ(p->GetAt(5).Actual.vt, VT_BSTR);
  EXPECT_EQ(orv::Utf8FromBstr(p->GetAt(5).Actual.bstrVal), "corte");
  // The manager applied the list to the indicator's entry, then the chart was asked to calculate.
  ASSERT_EQ(fuentes.aplicaciones.size(), 1u);
  EXPECT_EQ(fuentes.aplicaciones[0].nIndice, 1);
  // The list handed to the manager has an entry for every parameter, in order. The sixth belongs
  // to the text parameter, which is recorded as -1 in this list of numbers.
  EXPECT_EQ(fuentes.aplicaciones[0].valores, (std::vector<double>{21, 3.25, 0, 1, 4, -1}));
  EXPECT_EQ(adm.avisos, (Avisos{"calcular Media 4099", "modificado 1", "cambiado Media"}));
}

// Refusing means that the old value stays, not that the new one is clamped: a period of 201 with
// limits 1 to 200 ends as 14, not 200. Both limits are themselves accepted, as the last two cases
// show with 200 and 0.5, then 1 and 10. A refused row does not hold back the others, since "Libre"
// takes its value in every case.
TEST_F(PropiedadesTest, AParameterValueOutsideItsLimitsIsRefused) {
  indicador.Parametro("Periodo", PARAM_TIPO_LONG, 14, 1, 200);
  indicador.Parametro("Factor", PARAM_TIPO_DOUBLE, 2.5, 0.5, 10);
  indicador.Parametro("Libre", PARAM_TIPO_LONG, 7);  // no limits
  struct Caso {
    int periodo;
    double factor;
    int libre;
    double periodoFinal, factorFinal;
  } casos[] = {
      {0, 2.5, -3, 14, 2.5},      {-14, 11, 100000, 14, 2.5}, {201, 0.4, 0, 14, 2.5},
      {200, 0.5, 9, 200, 0.5},    {1, 10, 1, 1, 10},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.periodo);
    // The cases share one indicator, and an accepted case leaves its values behind. Going back to
    // 14 and 2.5 before the rows are rebuilt makes the final value tell whether the edit was
    // refused or taken.
    indicador.GetParametros()->ElementAt(0).Actual = CCatVariant(14.0);
    indicador.GetParametros()->ElementAt(1).Actual = CCatVariant(2.5);
    media.OnMostrarPropiedades(1, 1);
    Editar(media, "Periodo").entero.nValor = c.periodo;
    Editar(media, "Factor").anNumeros[0].dValor = c.factor;
    Editar(media, "Libre").entero.nValor = c.libre;
    media.OnAceptarEP(0, 0);
    EXPECT_EQ(indicador.GetParametros()->GetAt(0).Actual.dblVal, c.periodoFinal);
    EXPECT_EQ(indicador.GetParametros()->GetAt(1).Actual.dblVal, c.factorFinal);
    EXPECT_EQ(indicador.GetParametros()->GetAt(2).Actual.dblVal, c.libre);
  }
}

// The three parts work on one series and each starts from the colours the last one left. The even
// set feeds both the even bar colour and the bullish body, and the odd set the odd bar colour and
// the bearish body, whichever representation the page was shown for.
TEST_F(PropiedadesTest, AcceptingTheColourPages) {
  // Bars: the even and odd sets, and the candle bodies follow the first colour of each.
  serie.SetTipoRepresentacion(1);
  serie.m_crBordeVela = 0x123456;
  serie.OnMostrarPropiedades(1, 1);
  st_Atributo& pares = Editar(serie, "Color día Pares");
  pares.coloresBarra[0].nValor = 0x0000FF;
  pares.coloresBarra[1].nValor = 0x00FF00;
  pares.coloresBarra[2].nValor = 0xFF0000;
  Editar(serie, "Color día Impares").coloresBarra[0].nValor = 0x808080;
  serie.OnAceptarEP(0, 0);
  EXPECT_EQ(serie.m_crBarraPar, 0x0000FFu);
  EXPECT_EQ(serie.m_crAperturaPar, 0x00FF00u);
  EXPECT_EQ(serie.m_crCierrePar, 0xFF0000u);
  EXPECT_EQ(serie.m_crBarraImpar, 0x808080u);
  EXPECT_EQ(serie.m_crVelaAlcista, 0x0000FFu);
  EXPECT_EQ(serie.m_crVelaBajista, 0x808080u);
  EXPECT_EQ(serie.m_crBordeVela, 0x123456u) << "no candle rows were shown";
  EXPECT_EQ(serie.GetColor(), 0x0000FFu);

  // Candles: the outline, the bullish/bearish switch, the body colours.
  serie.SetTipoRepresentacion(2);
  // The member has the opposite sense to the row: checking "Velas Alcistas-Bajistas" must leave it
  // at 0. It starts at 1 so that the change can be seen.
  serie.m_bVelasColorDia = 1;
  serie.OnMostrarPropiedades(1, 1);
  Editar(serie, "Color Borde").crColor = 0x00AA00;
  Editar(serie, "Velas Alcistas-Bajistas").check.nValor = 1;
  Editar(serie, "Color velas alcistas/Color día Pares").coloresBarra[0].nValor = 0xFFFFFF;
  Editar(serie, "Color velas bajistas/Color día Impares").coloresBarra[0].nValor = 0x000080;
  serie.OnAceptarEP(0, 0);
  EXPECT_EQ(serie.m_crBordeVela, 0x00AA00u);
  EXPECT_EQ(serie.m_bVelasColorDia, 0);
  EXPECT_EQ(serie.m_crVelaAlcista, 0xFFFFFFu);
  EXPECT_EQ(serie.m_crBarraPar, 0xFFFFFFu);
  EXPECT_EQ(serie.m_crVelaBajista, 0x000080u);
  EXPECT_EQ(serie.m_crBarraImpar, 0x000080u);

  // One colour for everything.
  serie.OnMostrarPropiedades(1, 1);
  Editar(serie, "Dibujar con un color").check.nValor = 1;
  Editar(serie, "Color Único").crColor = 0x4080C0;
  serie.OnAceptarEP(0, 0);
  EXPECT_EQ(serie.m_bColorUnico, 1);
  // With the single colour on, GetColor answers that colour, although the even bar colour is still
  // the 0xFFFFFF accepted just before.
  EXPECT_EQ(serie.GetColor(), 0x4080C0u);
}

TEST_F(PropiedadesTest, TheRepresentationRowShowsTheSpecialSettingsOrTheirDefaults) {
  serie.SetTipoRepresentacion(8);
  // 0.1 has no exact binary form, so its float and double values differ. That makes the later
  // comparison with 0.1f show the narrowing, which a level such as 50 would hide.
  serie.m_dBandaHisto = 0.1;
  serie.m_crRellenoHisto = 0x00FFFF;
  serie.OnMostrarPropiedades(1, 1);
  st_Atributo rep = Editar(serie, "Tipo de Representación");
  EXPECT_EQ(rep.nTipo, ATRIB_REPRESENTACION);
  EXPECT_EQ(rep.entero.nValor, 8);
  // Nothing set: the box is the range of the quotations over 25 boxes ((129 - 71) / 25).
  const st_BloqueRepresentacion& r = rep.representacion;
  EXPECT_DOUBLE_EQ(r.puntoFigura.caja.dValor, 58.0 / 25.0);
  EXPECT_EQ(r.puntoFigura.porcentual.nValor, 0);
  EXPECT_EQ(r.puntoFigura.porcentual.strTexto, "Porcentual");
  EXPECT_EQ(r.puntoFigura.inversion.nValor, 3);
  EXPECT_EQ(r.puntoFigura.nPrecio, 10);
  ASSERT_EQ(r.puntoFigura.precios.GetNumero(), 5);
  const char* nombres[] = {"Apertura", "Máxima", "Mínima", "Cierre", "Max/Min"};
  // The values are codes, not positions: "Apertura" comes first in the list but has code 3. The
  // nPrecio members hold these codes, so the default 10 means "Max/Min", a choice the other two
  // blocks, with four prices each, do not have.
  const int valores[] = {3, 1, 2, 0, 10};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.puntoFigura.precios.aElementos[i].GetTexto(), nombres[i]);
    EXPECT_EQ(r.puntoFigura.precios.aElementos[i].nValor, valores[i]);
  }
  EXPECT_EQ(r.ruptura.lineas.nValor, 3);
  EXPECT_EQ(r.ruptura.nPrecio, 0);
  EXPECT_EQ(r.ruptura.precios.GetNumero(), 4);
  EXPECT_DOUBLE_EQ(r.caja.caja.dValor, 58.0 / 25.0);
  EXPECT_EQ(r.caja.nPrecio, 0);
  EXPECT_EQ(r.caja.precios.GetNumero(), 4);
  EXPECT_EQ(rep.anNumeros[0].dValor, static_cast<double>(0.1f)) << "the level travels as a float";
  EXPECT_EQ(rep.anNumeros[0].nDecimales, 2);
  EXPECT_EQ(rep.crColor, 0x00FFFFu);
  EXPECT_EQ(rep.anEnteros[0], 1);

  // Set values are shown; a percentage box shows with "Porcentual" checked.
  precios.SetParamRepSpecial(0, CCatVariant(1.5));
  // Slots 0 and 1 both hold a box for point and figure, 1.5 and 2.0. The row must show 2.0 as a
  // percentage, so a set slot 1 wins over slot 0. Slot 7, its counterpart for the box blocks,
  // stays unset, and there the 0.75 of slot 6 is shown as a plain size.
  precios.SetParamRepSpecial(1, CCatVariant(2.0));
  precios.SetParamRepSpecial(2, CCatVariant(4.0));
  precios.SetParamRepSpecial(3, CCatVariant(0.0));
  precios.SetParamRepSpecial(4, CCatVariant(5.0));
  precios.SetParamRepSpecial(6, CCatVariant(0.75));
  precios.SetParamRepSpecial(8, CCatVariant(1.0));
  serie.OnMostrarPropiedades(1, 1);
  rep = Editar(serie, "Tipo de Representación");
  EXPECT_EQ(rep.representacion.puntoFigura.porcentual.nValor, 1);
  EXPECT_EQ(rep.representacion.puntoFigura.caja.dValor, 2.0);
  EXPECT_EQ(rep.representacion.puntoFigura.inversion.nValor, 4);
  EXPECT_EQ(rep.representacion.puntoFigura.nPrecio, 0);
  EXPECT_EQ(rep.representacion.ruptura.lineas.nValor, 5);
  EXPECT_EQ(rep.representacion.caja.porcentual.nValor, 0);
  EXPECT_EQ(rep.representacion.caja.caja.dValor, 0.75);
  EXPECT_EQ(rep.representacion.caja.nPrecio, 1);
}

TEST_F(PropiedadesTest, AcceptingTheStylePageSetsTheSourcesRepresentationParameters) {
  precios.SetParamRepSpecial(1, CCatVariant(2.0));
  // Slots 1 and 7 start with old values so that accepting has something to clear or replace: slot
  // 1 must end unset because its percentage is switched off, and slot 7 must go from 1.0 to the
  // new 0.5.
  precios.SetParamRepSpecial(7, CCatVariant(1.0));
  serie.OnMostrarPropiedades(1, 1);
  st_Atributo& rep = Editar(serie, "Tipo de Representación");
  rep.entero.nValor = 9;
  rep.representacion.puntoFigura.porcentual.nValor = 0;  // "Porcentual" cleared
  rep.representacion.puntoFigura.caja.dValor = 1.25;
  rep.representacion.puntoFigura.inversion.nValor = 2;
  rep.representacion.puntoFigura.nPrecio = 1;
  rep.representacion.ruptura.lineas.nValor = 4;
  rep.representacion.ruptura.nPrecio = 3;
  rep.representacion.caja.porcentual.nValor = 1;
  rep.representacion.caja.caja.dValor = 0.5;
  rep.representacion.caja.nPrecio = 2;
  rep.anNumeros[0].dValor = 50.0;
  rep.crColor = 0x0080FF;
  Editar(serie, "Estilo").entero.nValor = PS_DOT;
  Editar(serie, "Grosor").entero.nValor = 3;
  serie.OnAceptarEP(0, 0);
  EXPECT_EQ(serie.GetTipoRepresentacion(), 9);
  EXPECT_EQ(serie.m_dBandaHisto, 50.0);
  EXPECT_EQ(serie.m_crRellenoHisto, 0x0080FFu);
  EXPECT_EQ(serie.GetEstilo(), PS_DOT);
  EXPECT_EQ(serie.GetGrosor(), 3);
  // The array is indexed by parameter slot: 0 to 3 for point and figure, 4 and 5 for line break, 6
  // to 8 for the box blocks. A plain box of 1.25 fills slot 0 and unsets slot 1, while a
  // percentage box of 0.5 is written to both 6 and 7.
  const double esperado[] = {1.25, YRB_SIN_VALOR, 2, 1, 4, 3, 0.5, 0.5, 2};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(precios.GetParamRepSpecial(i), esperado[i]) << i;

  // A box that is no size leaves the parameter unset (its default applies).
  serie.OnMostrarPropiedades(1, 1);
  Editar(serie, "Tipo de Representación").representacion.puntoFigura.caja.dValor = 0.0;
  serie.OnAceptarEP(0, 0);
  EXPECT_EQ(precios.GetParamRepSpecial(0), YRB_SIN_VALOR);
}

TEST_F(PropiedadesTest, ACompressionOrDateChangeAsksTheChartToLoadTheSeriesAgain) {
  serie.OnMostrarPropiedades(1, 1);
  const st_Atributo tipo = Editar(serie, "Tipo de compresión");
  EXPECT_EQ(tipo.nTipo, ATRIB_COMPRESION);
  EXPECT_EQ(tipo.anCompresion[0], COMPRESION_DIAS);
  EXPECT_EQ(tipo.anCompresion[1], 1);
  EXPECT_EQ(tipo.anCompresion[4], 1000);
  // The row drops the time of day, while the source's start is at 10:30 and its end at 17:45.
  // Accepting therefore has to compare and combine by date: taking the row's midnight as it stands
  // would count as a change each time and lose the hour.
  EXPECT_EQ(Editar(serie, "Fecha Inicial").fecha, COleDateTime(2024, 1, 2, 0, 0, 0)) << "the date part";
  EXPECT_EQ(Editar(serie, "Fecha Final").fecha, COleDateTime(2024, 6, 28, 0, 0, 0));

  // Nothing changed: no reload.
  adm.avisos.clear();
  serie.OnAceptarEP(0, 0);
  EXPECT_EQ(adm.avisos, (Avisos{"calcular AAA 4099", "modificado 1", "cambiado AAA"}));

  // Only the start date: it keeps its time of day.
  serie.OnMostrarPropiedades(1, 1);
  Editar(serie, "Fecha Inicial").fecha = COleDateTime(2023, 11, 15, 0, 0, 0);
  adm.avisos.clear();
  serie.OnAceptarEP(0, 0);
  EXPECT_EQ(precios.GetFechaInicial(), COleDateTime(2023, 11, 15, 10, 30, 0));
  EXPECT_EQ(precios.GetFechaFinal(), COleDateTime(2024, 6, 28, 17, 45, 0));
  // The request to load comes before the request to calculate. The end date was not edited and
  // keeps its 17:45.
  EXPECT_EQ(adm.avisos, (Avisos{"compresion AAA", "calcular AAA 4099", "modificado 1", "cambiado AAA"}));

  // Weekly bars of two weeks.
  serie.OnMostrarPropiedades(1, 1);
  Editar(serie, "Tipo de compresión").anCompresion[0] = COMPRESION_SEMANAS;
  Editar(serie, "Tipo de compresión").anCompresion[1] = 2;
  adm.avisos.clear();
  serie.OnAceptarEP(0, 0);
  EXPECT_EQ(precios.GetTipoCompresion(), COMPRESION_SEMANAS);
  EXPECT_EQ(precios.GetCompresion(), 2);
  EXPECT_EQ(adm.avisos.front(), "compresion AAA");

  // A compression the series cannot take is ignored.
  serie.OnMostrarPropiedades(1, 1);
  Editar(serie, "Tipo de compresión").anCompresion[1] = 0;
  // Both halves are out of range, a type of 9 and a count of 0. The two-week compression accepted
  // before must survive, and the first notice must be the calculation, which shows that no reload
  // was asked for.
  Editar(serie, "Tipo de compresión").anCompresion[0] = 9;
  adm.avisos.clear();
  serie.OnAceptarEP(0, 0);
  EXPECT_EQ(precios.GetTipoCompresion(), COMPRESION_SEMANAS);
  EXPECT_EQ(precios.GetCompresion(), 2);
  EXPECT_EQ(adm.avisos.front(), "calcular AAA 4099");
}

TEST_F(PropiedadesTest, TheScaleChoiceSwapsTheScaleThePaneShows) {
  media.SetPaginaEscala(1);
  // The pane starts on the indicator's own scale, so the two accepts below are seen to swap it for
  // the series' scale and then back again.
  ventana.escalaActual = &escalaMedia;
  media.OnMostrarPropiedades(1, 1);
  const st_Atributo escala = Editar(media, "Escala");
  EXPECT_EQ(escala.nTipo, ATRIB_OPCIONES);
  EXPECT_EQ(escala.nPagina, 3);
  ASSERT_EQ(escala.opciones.GetNumero(), 2);
  EXPECT_EQ(escala.opciones.aOpciones[0].GetTexto(), "Propia");
  EXPECT_EQ(escala.opciones.aOpciones[1].GetTexto(), "De la Fuente");
  EXPECT_EQ(escala.opciones.nSeleccion, 0);
  EXPECT_EQ(Editar(media, "Automática").nPagina, 3) << "the own scale's rows share its page";

  Editar(media, "Escala").opciones.nSeleccion = 1;
  adm.avisos.clear();
  media.OnAceptarEP(0, 0);
  EXPECT_TRUE(media.GetUsarEscalaObjetoPadre());
  EXPECT_EQ(ventana.escalaActual, &escalaSerie);
  // The notice about the scale is the first one sent, ahead of the usual ones that follow an
  // accept.
  EXPECT_EQ(adm.avisos.front(), "notificar Media 100 0 0 1");

  media.OnMostrarPropiedades(1, 1);
  EXPECT_EQ(Editar(media, "Escala").opciones.nSeleccion, 1);
  Editar(media, "Escala").opciones.nSeleccion = 0;
  media.OnAceptarEP(0, 0);
  EXPECT_FALSE(media.GetUsarEscalaObjetoPadre());
  EXPECT_EQ(ventana.escalaActual, &escalaMedia);

  // A pane with one scale offers no choice; the own scale's rows stay.
  ventana.ocultarEleccion = 1;
  media.OnMostrarPropiedades(1, 1);
  EXPECT_FALSE(TieneFila(media, "Escala"));
  EXPECT_TRUE(TieneFila(media, "Automática"));
  // Nor is it offered unless the object asks for it.
  ventana.ocultarEleccion = 0;
  media.SetPaginaEscala(0);
  media.OnMostrarPropiedades(1, 1);
  EXPECT_FALSE(TieneFila(media, "Escala"));
}

TEST_F(PropiedadesTest, NameAndNewTickSound) {
  serie.OnMostrarPropiedades(1, 1);
  const st_Atributo sonido = Editar(serie, "Sonido Nuevos Ticks");
  EXPECT_EQ(sonido.nTipo, ATRIB_SONIDO);
  EXPECT_EQ(sonido.strTexto2, "Archivos de sonido (*.wav)|*.wav|");
  EXPECT_EQ(sonido.strTexto3, "Activar");
  Editar(serie, "Nombre").strTexto = "Acciones AAA";
  Editar(serie, "Sonido Nuevos Ticks").sonido.activo = {1, "/tmp/tick.wav"};
  adm.avisos.clear();
  serie.OnAceptarEP(0, 0);
  EXPECT_EQ(serie.GetNombre(), "Acciones AAA");
  EXPECT_EQ(serie.GetSonidoOnTicks(), 1);
  // The last notice already carries the new name, so the name has to be applied before the chart
  // is told of the change.
  EXPECT_EQ(adm.avisos.back(), "cambiado Acciones AAA");
  // Pages of nothing accept nothing.
  serie.GetAtributos()->RemoveAll();
  adm.avisos.clear();
  serie.OnAceptarEP(0, 0);
  EXPECT_TRUE(adm.avisos.empty());
}

// Through the real editor, run modally and worked as a user would.
class PropiedadesEditorTest : public PropiedadesTest {
protected:
  // The order of these two members matters: the scoped object is built from the driver and refers
  // to it, so the driver must be constructed first and destroyed last.
  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver usarDriver{driver};
};

TEST_F(PropiedadesEditorTest, TheUserRenamesTheSeriesAndChangesAParameter) {
  indicador.Parametro("Periodo", PARAM_TIPO_LONG, 14, 1, 200);
  ASSERT_EQ(media.OnMostrarPropiedades(0, 1), 1);
  // The row numbers are looked up before the dialog runs, because the editor finds the control of
  // a row by its index in the object's array.
  const int nombre = Fila(media, "Nombre");
  const int periodo = Fila(media, "Periodo");
  adm.avisos.clear();
  // DoModal does not return until the dialog is closed, so the user's actions are registered
  // beforehand and run inside it. The final click on OK is what ends the dialog and accepts the
  // rows. An ASSERT that fails in here leaves this function only, not the test.
  driver.OnDialog([&](CDialog&) {
    CWnd* w = editor.GetControlFila(nombre);
    ASSERT_NE(w, nullptr);
    orv::input::Fill(w->m_hWnd, "Media 21");
    CTabCtrl* tab = editor.GetTabControl();
    ASSERT_NE(tab, nullptr);
    CRect r;
    tab->GetItemRect(5, &r);
    // On the tab's beginning: the last tab may run under the tab bar's scroll arrows.
    orv::input::Click(tab->m_hWnd, CPoint(r.left + 10, r.CenterPoint().y));
    // "Periodo" is on the sixth page, so its tab is clicked before its control is looked up and
    // filled. The name could be filled straight away because it is on the first page.
    CWnd* p = editor.GetControlFila(periodo);
    ASSERT_NE(p, nullptr);
    orv::input::Fill(p->m_hWnd, "21");
    orv::input::Click(editor.GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_EQ(editor.DoModal(), IDOK);
  EXPECT_EQ(media.GetNombre(), "Media 21");
  EXPECT_EQ(indicador.GetParametros()->GetAt(0).Actual.dblVal, 21.0);
  // The calculation notice still reads "Media" while the last one reads "Media 21", so this
  // expectation also fixes the point at which the new name takes effect.
  EXPECT_EQ(adm.avisos, (Avisos{"calcular Media 4099", "modificado 1", "cambiado Media 21"}));
}

}  // namespace
}  // namespace propiedades
