// Parameter declarations read word by word, and the catalog item of a built project: its first
// registration, re-registration keeping what the user edited in the catalog, and registrations
// that fail (and say why) instead of passing for done.
#include "vbahost/proyectovba.h"

#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "testsupport/comma_locale.h"
#include "vba/vbe.h"
#include "vbahost/tests/servicios_prueba.h"
#include "yrbcore/parametros.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// What one declaration line should turn into. The alternative held in valor also picks the variant
// type expected: a double means VT_R8 and a string means VT_BSTR, so a numeric value is written as
// 14.0 and never as text.
struct Esperado {
  std::string nombre;
  int tipo;
  // No value: the constructor's; a double or a text otherwise.
  std::optional<std::variant<double, std::string>> valor;
};

// The parser's cases: each line, and the parameter it gives (none: the line is no parameter).
struct CasoDeclaracion {
  const char* linea;
  std::optional<Esperado> parametro;
};

// Every line here is also fed to the parser as one list, so the order counts: the accepted entries
// are matched by position with the parameters that come out. The rejected lines stand after the
// accepted ones and must neither add a parameter nor make the parse fail.
const CasoDeclaracion kDeclaraciones[] = {
    {"Public Periodo As Long ' 14", Esperado{"Periodo", PARAM_TIPO_LONG, 14.0}},
    {"Private Titulo As String ' Hola", Esperado{"Titulo", PARAM_TIPO_STRING, std::string(" Hola")}},
    // Type words inside names are names.
    {"Public Longitud As Double", Esperado{"Longitud", PARAM_TIPO_DOUBLE, std::nullopt}},
    {"Public LongPeriod As Integer ' 3", Esperado{"LongPeriod", PARAM_TIPO_INTEGER, 3.0}},
    {"Public Dimension As Long ' 5", Esperado{"Dimension", PARAM_TIPO_LONG, 5.0}},
    {"Dim Privado As Single ' 0.5", Esperado{"Privado", PARAM_TIPO_SINGLE, 0.5}},
    // Blanks between words do not matter; trailing blanks of the value go.
    {"Public  Espacios   As    Long", Esperado{"Espacios", PARAM_TIPO_LONG, std::nullopt}},
    {"\tPublic Sangrado As Double   '  2.75   ", Esperado{"Sangrado", PARAM_TIPO_DOUBLE, 2.75}},
    {"Public Pegado As Long' 9", Esperado{"Pegado", PARAM_TIPO_LONG, 9.0}},
    // The language's words in any case.
    {"public minusculas as long ' 8", Esperado{"minusculas", PARAM_TIPO_LONG, 8.0}},
    {"PRIVATE Grande AS DOUBLE ' 1e3", Esperado{"Grande", PARAM_TIPO_DOUBLE, 1000.0}},
    // The other types and their conversions.
    {"Public Fuente As DataIdentifier ' 7", Esperado{"Fuente", PARAM_TIPO_DATAIDENTIFIER, 7.0}},
    {"Public Lista As Variant ' 2", Esperado{"Lista", PARAM_TIPO_VARIANT, 2.0}},
    {"Public Campo As Price ' 3", Esperado{"Campo", PARAM_TIPO_PRICE, 3.0}},
    {"Public Truncado As Long ' 14.9", Esperado{"Truncado", PARAM_TIPO_LONG, 14.0}},
    {"Public Entero As Integer ' 70000", Esperado{"Entero", PARAM_TIPO_INTEGER, 70000.0}},
    {"Public Vacio As String '", Esperado{"Vacio", PARAM_TIPO_STRING, std::string()}},
    {"Public Texto As Long ' abc", Esperado{"Texto", PARAM_TIPO_LONG, 0.0}},
    {"Public Año As Long ' 1", Esperado{"Año", PARAM_TIPO_LONG, 1.0}},
    // Not parameters.
    {"Public Periodo", std::nullopt},
    {"Public Objeto As Object", std::nullopt},
    {"Public Const Limite As Long = 5", std::nullopt},
    {"Public Matriz(10) As Long", std::nullopt},
    {"Public A As Long, B As Long", std::nullopt},
    {"Public 1abc As Long", std::nullopt},
    {"' Public Comentado As Long ' 4", std::nullopt},
    {"Option Explicit", std::nullopt},
    {"Periodo As Long", std::nullopt},
    {"", std::nullopt},
};

// Checks one of a parameter's three value fields against the expectation. A declaration without an
// apostrophe must give a numeric zero, not an empty variant. The field's name goes into the trace,
// since the three calls would otherwise report failures alike.
void ComprobarValor(const CCatVariant& v, const Esperado& e, const char* campo) {
  SCOPED_TRACE(campo);
  if (!e.valor) {
    EXPECT_EQ(v.vt, VT_R8);
    EXPECT_EQ(v.dblVal, 0.0);
  } else if (const double* d = std::get_if<double>(&*e.valor)) {
    // The type is asserted before the payload is read, because only the member that vt names holds
    // the value. A failed ASSERT leaves this helper only; the calling test goes on with its next
    // field.
    ASSERT_EQ(v.vt, VT_R8);
    EXPECT_DOUBLE_EQ(v.dblVal, *d);
  } else {
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(CString(v.bstrVal), std::get<std::string>(*e.valor));
  }
}

TEST(DeclaracionesVba, EachLineGivesTheParameterItDeclares) {
  orv::test::CommaLocale coma;  // numbers read with '.' whatever the locale
  CStringArray lineas;
  std::vector<Esperado> esperados;
  for (const CasoDeclaracion& c : kDeclaraciones) {
    lineas.Add(c.linea);
    if (c.parametro) esperados.push_back(*c.parametro);
    // The three single-line readers agree with the list.
    EXPECT_EQ(GetTipoDeclaracion(c.linea), c.parametro ? c.parametro->tipo : -1) << c.linea;
    // A rejected line has no expected name, so the type reader's -1 is all that is checked for it.
    if (c.parametro) {
      EXPECT_EQ(GetNombreDeclaracion(c.linea), c.parametro->nombre) << c.linea;
    }
  }
  CParametros parametros(1);
  CString error;
  // Lines that declare no parameter are passed over: the whole table still parses with a true
  // result and no error text. Only a declaration that must be refused, such as one with too long a
  // name, makes the call fail.
  ASSERT_TRUE(ParsearDeclaraciones(lineas, &parametros, &error));
  EXPECT_EQ(error, "");
  // The sizes must agree before the loop indexes both lists together. One line wrongly accepted or
  // dropped would shift every later pair and could run past the end of the shorter list.
  ASSERT_EQ(parametros.GetSize(), static_cast<INT_PTR>(esperados.size()));
  for (std::size_t i = 0; i < esperados.size(); ++i) {
    // A freshly parsed parameter is an input with Id -1, and its declared value is in Original,
    // Actual and Predeterminado alike. For "' 14.9" on a Long, all three hold 14.0, truncated and
    // not rounded.
    const tagPARAMETRO& p = parametros[static_cast<INT_PTR>(i)];
    const Esperado& e = esperados[i];
    SCOPED_TRACE(e.nombre);
    EXPECT_EQ(p.GetNombre(), e.nombre);
    EXPECT_EQ(p.Tipo, e.tipo);
    EXPECT_EQ(p.DesFormal, PARAM_DES_ENTRADA);
    EXPECT_EQ(p.GetDescripcion(), "Parámetro de entrada");
    EXPECT_EQ(p.Id, -1);
    ComprobarValor(p.Original, e, "Original");
    ComprobarValor(p.Actual, e, "Actual");
    ComprobarValor(p.Predeterminado, e, "Predeterminado");
  }
}

TEST(DeclaracionesVba, TheValueIsTheTextAfterTheFirstApostrophe) {
  CCatVariant v;
  EXPECT_EQ(GetValorDeclaracion("Public Periodo As Long ' 14", &v), 1);
  EXPECT_EQ(v.vt, VT_R8);
  EXPECT_EQ(v.dblVal, 14.0);
  // The result tells whether the line has an apostrophe at all, not whether it is a valid
  // declaration. Since v is reused from the call before, its content is not looked at after a 0.
  EXPECT_EQ(GetValorDeclaracion("Public Periodo As Long", &v), 0);
  EXPECT_EQ(GetValorDeclaracion("Public Titulo As String ' it's", &v), 1);
  EXPECT_EQ(CString(v.bstrVal), " it's");
  // A line that declares no type still gives its value, as text. As with a String parameter, the
  // blank after the apostrophe stays and the trailing ones go, so "' nota  " becomes " nota".
  EXPECT_EQ(GetValorDeclaracion("x = 1 ' nota  ", &v), 1);
  EXPECT_EQ(CString(v.bstrVal), " nota");
}

// Fifty characters is the longest name accepted and fifty-one the shortest refused. Parsing stops
// at the refused line: the two parameters read before it stay in the list, and the declaration
// after it is never added.
TEST(DeclaracionesVba, ANameLongerThanTheCatalogFieldIsRefusedNamingItsLine) {
  const std::string cincuenta(50, 'n');
  const std::string cincuentaYUno = "X" + cincuenta;
  CStringArray lineas;
  lineas.Add("Public Periodo As Long ' 14");
  lineas.Add(CString("Public " + cincuenta + " As Long"));
  // The blank line separates counting lines from counting declarations. The refused name is the
  // third declaration but the fourth line, and the message must say 4, counting from one with
  // blanks included.
  lineas.Add("");
  lineas.Add(CString("Public " + cincuentaYUno + " As Double ' 1"));
  lineas.Add("Public Despues As Long");
  CParametros parametros(1);
  CString error;
  EXPECT_FALSE(ParsearDeclaraciones(lineas, &parametros, &error));
  ASSERT_EQ(parametros.GetSize(), 2);
  EXPECT_EQ(parametros[1].GetNombre(), cincuenta);
  EXPECT_EQ(error, CString("El nombre del parámetro \"" + cincuentaYUno +
                           "\" tiene más de 50 caracteres.\nLínea 4 de las declaraciones: Public " + cincuentaYUno +
                           " As Double ' 1"));
  // Fifty letters that take two bytes each still fit.
  CStringArray acentos;
  std::string nombre;
  for (int i = 0; i < 50; ++i) nombre += "ñ";
  acentos.Add(CString("Public " + nombre + " As Long"));
  CParametros otros(1);
  // The name is 50 characters but 100 bytes in UTF-8, so the limit has to be counted in
  // characters. The call also shows that the error argument may be left out.
  EXPECT_TRUE(ParsearDeclaraciones(acentos, &otros));
  ASSERT_EQ(otros.GetSize(), 1);
  EXPECT_EQ(otros[0].GetNombre(), nombre);
}

// ---- Catalog registration -----------------------------------------------------------------------

class RegistroCatalogoTest : public orv::test::ServiciosVbaTest {
protected:
  // A project of the kind with the declarations in section 20, saved in its kind folder.
  CProyectoVba& Proyecto(const char* nombre, int tipo, const std::vector<const char*>& declaraciones) {
    // The fixture owns one project at a time. Each call destroys the one before, so a reference
    // returned earlier must not be used once this has run again.
    item_ = std::make_unique<CProyectoVba>();
    EXPECT_EQ(item_->Crear("", nombre, tipo, FALSE), 1);
    Declarar(declaraciones);
    EXPECT_TRUE(item_->GuardarComo(CString(nombre) + ".vba"));
    return *item_;
  }
  // Replaces the project's whole parameter section instead of adding to it: after three
  // declarations and then four, registration sees four. It works on item_, so Proyecto must have
  // been called first.
  void Declarar(const std::vector<const char*>& declaraciones) {
    tagSECCION_VBA s = SeccionVba(kSeccionParametros);
    for (const char* d : declaraciones) s.lineas.Add(d);
    item_->GuardarSeccion(s);
  }
  // The same path that the one-argument RegistrarEnCatalogo saves to, which is why tests of either
  // form can look for the file here.
  CString Archivo() const { return CString(App("Datos/General/Catalogo.dat")); }
  std::vector<std::string> Nombres(long id) {
    std::vector<std::string> n;
    for (int i = 0; i < catalogo_.GetItemNumeroParametros(id); ++i) n.push_back(catalogo_.GetParamNombre(id, i).Str());
    return n;
  }
  // Reads the number without checking the variant's type, so it suits numeric parameters only.
  // Position 0 is the source parameter, which starts as VT_EMPTY; the declared ones begin at 1.
  double Actual(long id, int pos) { return catalogo_.GetParamActual(id, pos).dblVal; }

  std::unique_ptr<CProyectoVba> item_;
};

TEST_F(RegistroCatalogoTest, ABuiltIndicatorBecomesAUserItemWithItsDeclaredParameters) {
  CProyectoVba& p =
      Proyecto("MiMedia", kTipoIndicador, {"Public Periodo As Long ' 14", "Public Factor As Double ' 0.5"});
  CString error;
  ASSERT_EQ(RegistrarEnCatalogo(&p, catalogo_, Archivo(), &error), 1) << error;
  EXPECT_EQ(error, "");
  const tagITEMCATALOGO* item = catalogo_.GetItemFromCodigo("MIMEDIA");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Id, 10000);
  EXPECT_EQ(orv::GetTextField(item->Codigo), "MIMEDIA");
  EXPECT_EQ(orv::GetTextField(item->Nombre), "MiMedia.vba");
  EXPECT_EQ(orv::GetTextField(item->Descripcion), "");
  // Two declared parameters plus the source parameter that registration puts in front of them make
  // three, and all of them count as inputs.
  EXPECT_EQ(item->NumeroParametros, 3);
  EXPECT_EQ(item->ParamEntrada, 3);
  EXPECT_EQ(item->ParamSalida, 0);
  EXPECT_EQ(item->Tipo, ITEM_TIPO_INDICADOR);
  EXPECT_EQ(item->Owner, 1);
  EXPECT_EQ(orv::GetTextField(item->Vendor), "Usuario");
  EXPECT_EQ(orv::GetTextField(item->ProgId), "MiMedia.thisIndicator");
  // The library path is empty after the first registration. It is filled in when the project is
  // registered again, as the re-registration test checks.
  EXPECT_EQ(orv::GetTextField(item->RutaLibreria), "");
  EXPECT_EQ(item->Window, 1);
  EXPECT_EQ(item->RepresentacionEscala, 0);
  EXPECT_EQ(item->Escala, 1);
  EXPECT_EQ(item->MaxBarsBack, 0);

  EXPECT_EQ(Nombres(10000), (std::vector<std::string>{"Fuente Base", "Periodo", "Factor"}));
  EXPECT_EQ(catalogo_.GetParamDescripcion(10000, 0), "Fuente que suministra los datos");
  EXPECT_EQ(catalogo_.GetParamTipo(10000, 0), PARAM_TIPO_DATAIDENTIFIER);
  EXPECT_EQ(catalogo_.GetParamDesFormal(10000, 0), PARAM_DES_ENTRADA);
  EXPECT_EQ(catalogo_.GetParamActual(10000, 0).vt, VT_EMPTY);
  EXPECT_EQ(Actual(10000, 1), 14.0);
  EXPECT_EQ(Actual(10000, 2), 0.5);

  // Saved where the application keeps its catalog.
  CAdmCatalogo leido;
  // A second catalog object reads the file back, so what is checked is the saved data and not the
  // items in memory. The lower-case lookup also shows that item codes are found whatever their
  // case.
  ASSERT_TRUE(leido.Load(Archivo()));
  ASSERT_NE(leido.GetItemFromCodigo("mimedia"), nullptr);
  EXPECT_EQ(leido.GetItemNumeroParametros(10000), 3);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(RegistroCatalogoTest, EachKindHasItsItemTypeWindowAndSourceParameter) {
  struct Caso {
    const char* nombre;
    int tipo;
    BYTE tipoItem;
    int ventana;
    const char* fuente;
    int tipoFuente;
    const char* descripcionFuente;
  };
  const Caso casos[] = {
      {"MiSistema", kTipoSistema, ITEM_TIPO_SISTEMA, 0, "Fuente Base", PARAM_TIPO_DATAIDENTIFIER,
       "Fuente que suministra los datos"},
      {"MiIndicador", kTipoIndicador, ITEM_TIPO_INDICADOR, 1, "Fuente Base", PARAM_TIPO_DATAIDENTIFIER,
       "Fuente que suministra los datos"},
      {"MiEstudio", kTipoEstudio, ITEM_TIPO_PAINTBAR, 0, "Fuente Base", PARAM_TIPO_DATAIDENTIFIER,
       "Fuente que suministra los datos"},
      {"MiMacro", kTipoTabla, ITEM_TIPO_MACROTABLA, 0, "Tabla destino", PARAM_TIPO_TABLA,
       "Tabla sobre la que aplicar la macro"},
  };
  // With no declarations, each item has just its source parameter. Only the indicator gets a
  // window of its own, and only the table macro takes a destination table where the others take a
  // data source.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CProyectoVba& p = Proyecto(c.nombre, c.tipo, {});
    ASSERT_EQ(RegistrarEnCatalogo(&p, catalogo_, Archivo()), 1);
    const tagITEMCATALOGO* item = catalogo_.GetItemFromCodigo(p.GetCodigo());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tipo, c.tipoItem);
    EXPECT_EQ(item->Window, c.ventana);
    EXPECT_EQ(item->NumeroParametros, 1);
    EXPECT_EQ(catalogo_.GetParamNombre(item->Id, 0), c.fuente);
    EXPECT_EQ(catalogo_.GetParamTipo(item->Id, 0), c.tipoFuente);
    EXPECT_EQ(catalogo_.GetParamDescripcion(item->Id, 0), c.descripcionFuente);
    EXPECT_EQ(orv::GetTextField(item->ProgId), CString(c.nombre) + "." + DisenadorTipoProyecto(c.tipo));
  }
}

TEST_F(RegistroCatalogoTest, ReRegistrationKeepsWhatTheUserEditedOfParametersThatKeptNameAndType) {
  CProyectoVba& p =
      Proyecto("MiMedia", kTipoIndicador,
               {"Public Periodo As Long ' 14", "Public Factor As Double ' 0.5", "Public Dias As Long ' 3"});
  ASSERT_EQ(RegistrarEnCatalogo(&p, catalogo_, Archivo()), 1);
  const long id = catalogo_.GetItemFromCodigo("MIMEDIA")->Id;
  // The user edits values on a chart, and the item's window and description in the catalog.
  catalogo_.SetParamActual(id, 1, CCatVariant(20.0));
  // Each edited value differs from its declaration, so a kept value can be told from a reset one:
  // Factor goes from 0.5 to 0.75 and Dias from 3 to 5, and both must fall back later. Only
  // Periodo's 20 survives.
  catalogo_.SetParamActual(id, 2, CCatVariant(0.75));
  catalogo_.SetParamActual(id, 3, CCatVariant(5.0));
  catalogo_.SetItemWindow(id, 0);
  orv::SetTextField(catalogo_.GetItemFromCodigo("MIMEDIA")->Descripcion, "Mi media");

  // The second declaration renamed, the third's type changed, a new one in front of them all.
  Declarar({"Public Desplazamiento As Long ' 2", "Public Periodo As Long ' 14", "Public Multiplicador As Double ' 0.5",
            "Public Dias As Double ' 3"});
  p.GuardarComo("MiMedia.vba");
  ASSERT_EQ(RegistrarEnCatalogo(&p, catalogo_, Archivo()), 1);

  const tagITEMCATALOGO* item = catalogo_.GetItemFromCodigo("MIMEDIA");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Id, id);
  // The catalog starts with one item and the first registration made it two. A count of three here
  // would mean that the item had been duplicated instead of updated under its id.
  EXPECT_EQ(catalogo_.GetItemCount(), 2);
  EXPECT_EQ(Nombres(id),
            (std::vector<std::string>{"Fuente Base", "Desplazamiento", "Periodo", "Multiplicador", "Dias"}));
  EXPECT_EQ(item->NumeroParametros, 5);
  EXPECT_EQ(item->ParamEntrada, 5);
  EXPECT_EQ(Actual(id, 1), 2.0);   // new
  EXPECT_EQ(Actual(id, 2), 20.0);  // kept, though it moved
  EXPECT_EQ(Actual(id, 3), 0.5);   // renamed: from its declaration
  EXPECT_EQ(Actual(id, 4), 3.0);   // another type: from its declaration
  // Kept fields, and the library's path now.
  EXPECT_EQ(item->Window, 0);
  EXPECT_EQ(orv::GetTextField(item->Descripcion), "Mi media");
  EXPECT_EQ(item->Owner, 1);
  EXPECT_EQ(item->Escala, 1);
  EXPECT_EQ(orv::GetTextField(item->RutaLibreria), App("Documentos/Vba/Indicadores/MIMEDIA.DLL"));
  EXPECT_EQ(orv::GetTextField(item->Nombre), "MiMedia.vba");

  CAdmCatalogo leido;
  ASSERT_TRUE(leido.Load(Archivo()));
  EXPECT_EQ(leido.GetParamActual(id, 2).dblVal, 20.0);
}

TEST_F(RegistroCatalogoTest, ConservingParametersLooksAtEveryNewParameter) {
  CProyectoVba& p = Proyecto("MiMedia", kTipoIndicador, {"Public A As Long ' 1"});
  ASSERT_EQ(RegistrarEnCatalogo(&p, catalogo_, Archivo()), 1);
  const long id = catalogo_.GetItemFromCodigo("MIMEDIA")->Id;
  catalogo_.SetParamActual(id, 1, CCatVariant(10.0));
  CParametros nueva(1);
  // The matching parameter comes last on purpose. In the catalog "A" is at position 1 and here at
  // 3, so its 10.0 arrives only if the search is by name and type through the whole list; "X"
  // keeps its initial zero.
  for (const char* nombre : {"X", "Y", "Z", "A"}) {
    tagPARAMETRO q;
    q.Tipo = PARAM_TIPO_LONG;
    q.SetNombre(nombre);
    nueva.Add(q);
  }
  ConservarParametros(catalogo_, id, &nueva);
  EXPECT_EQ(nueva[3].Actual.dblVal, 10.0);
  EXPECT_EQ(nueva[0].Actual.dblVal, 0.0);
  EXPECT_EQ(BuscarParametro(nueva[3], &nueva), 3);
  tagPARAMETRO otroTipo;
  otroTipo.Tipo = PARAM_TIPO_DOUBLE;
  otroTipo.SetNombre("A");
  EXPECT_EQ(BuscarParametro(otroTipo, &nueva), -1);
  tagPARAMETRO otroCaso;
  otroCaso.Tipo = PARAM_TIPO_LONG;
  otroCaso.SetNombre("a");
  // Parameter names must match in case as well as type, unlike item codes. Renaming "A" to "a"
  // therefore counts as a new parameter, and the user's value is not carried over.
  EXPECT_EQ(BuscarParametro(otroCaso, &nueva), -1);
}

TEST_F(RegistroCatalogoTest, ARegistrationThatCannotBeCompletedFailsWithItsReasonAndChangesNothing) {
  // A code the catalog's field cannot hold.
  CProyectoVba& largo = Proyecto("UnNombreDeProyectoLargo", kTipoIndicador, {});
  CString error;
  // The code is the project's name in capitals, 23 characters here against a limit of 20. It is
  // refused before any item is added, so the count stays at one.
  EXPECT_EQ(RegistrarEnCatalogo(&largo, catalogo_, Archivo(), &error), 0);
  EXPECT_EQ(error, "El código \"UNNOMBREDEPROYECTOLARGO\" no es válido para el catálogo (como mucho 20 caracteres).");
  EXPECT_EQ(catalogo_.GetItemCount(), 1);

  // A declaration the parser refuses.
  CProyectoVba& mal = Proyecto("MiMedia", kTipoIndicador, {"Public Periodo As Long"});
  Declarar({"Public Periodo As Long", "Public UnNombreDeParametroQueNoCabeEnElCampoDelCatalogoDeNinguna As Long"});
  EXPECT_EQ(RegistrarEnCatalogo(&mal, catalogo_, Archivo(), &error), 0);
  EXPECT_NE(error.Find("Línea 2 de las declaraciones"), -1) << error;
  EXPECT_EQ(catalogo_.GetItemCount(), 1);
  // Neither of the two failures so far may have written the catalog, so its file does not exist
  // yet.
  EXPECT_FALSE(std::filesystem::exists(Archivo().Str()));

  // A catalog that cannot be saved: the catalog says so, and so does the registration.
  Declarar({"Public Periodo As Long"});
  const CString sinCarpeta(App("NoHay/Catalogo.dat"));
  EXPECT_EQ(RegistrarEnCatalogo(&mal, catalogo_, sinCarpeta, &error), 0);
  EXPECT_EQ(error, CString("No se pudo guardar el catálogo en \"") + sinCarpeta + "\".");
  // A failed save is reported twice: the catalog shows its own message box, and the registration
  // returns 0 with its reason in error. The rfind at position 0 tests that the box's text starts
  // with that sentence.
  EXPECT_GE(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Texts().front().rfind("No se han podido guardar los cambios en el catálogo.", 0), 0u);
}

TEST_F(RegistroCatalogoTest, TheServicesCatalogIsUsedAndAFailureShownWhenNobodyAsksForTheReason) {
  CProyectoVba& p = Proyecto("MiMedia", kTipoIndicador, {"Public Periodo As Long ' 14"});
  EXPECT_EQ(RegistrarEnCatalogo(&p), 1);
  EXPECT_NE(catalogo_.GetItemFromCodigo("MIMEDIA"), nullptr);
  EXPECT_TRUE(std::filesystem::exists(Archivo().Str()));

  Declarar({"Public UnNombreDeParametroQueNoCabeEnElCampoDelCatalogoDeNinguna As Long"});
  // With no error argument the reason goes to a message box. When the caller passes one, as below
  // with no catalog set, the text is returned there.
  EXPECT_EQ(RegistrarEnCatalogo(&p), 0);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_NE(boxes_.LastText().find("tiene más de 50 caracteres"), std::string::npos);

  servicios_.catalogo = nullptr;
  CString error;
  EXPECT_EQ(RegistrarEnCatalogo(&p, &error), 0);
  EXPECT_EQ(error, "No hay catálogo de herramientas de análisis.");
}

// A project added straight to the editor, without Crear, has none of the user kinds. Registration
// then has nothing to do and returns 1, so callers cannot take that result as proof that an item
// exists.
TEST_F(RegistroCatalogoTest, AProjectOfNoUserKindIsNotEntered) {
  orv::vba::VBProject& vp = servicios_.vbe.VBProjects().Add();
  vp.SetName("Suelto");
  CProyectoVba p(&vp);
  EXPECT_EQ(RegistrarEnCatalogo(&p, catalogo_, Archivo()), 1);
  EXPECT_EQ(catalogo_.GetItemCount(), 1);
}

}  // namespace
