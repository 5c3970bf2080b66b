// The code of a visual design written into its project's six sections, against a recording
// project list and against real projects in the headless editor; the code a design takes when
// saved under a new name.
#include "proyectos_diseno_falsos.h"

#include "app/proyectosdiseno.h"
#include "catalogs/itemcatalogo.h"
#include "vbahost/tests/proyectos_prueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using orv::test::ProyectosDisenoFalsos;

// Each literal becomes one element, in the given order, and stands for one line of code.
CStringArray Array(std::initializer_list<const char*> lineas) {
  CStringArray a;
  for (const char* l : lineas) a.Add(l);
  return a;
}

// The lines carry no indentation, and the If block is there so that the tests on real projects can
// see it being added. The parameter has its value in a trailing comment, and the tests vary single
// parts of this design to provoke a change.
CCodigoDiseno Ejemplo() {
  CCodigoDiseno c;
  c.declaraciones = Array({"Dim Suma As Double"});
  c.inicializaciones = Array({".StartBar = 0", "Suma = 0"});
  c.codigo = Array({"Suma = Suma + Periodo", "If Suma > 100 Then", "Suma = 0", "End If", ".SetIndicatorValue Suma"});
  c.parametros = Array({"Public Periodo As Long ' 3"});
  return c;
}

TEST(SeccionesDiseno, TheSixSectionsAreWrittenInTheirOrderThenRewrittenAndBuilt) {
  ProyectosDisenoFalsos proyectos;
  CProyectoVba* p = proyectos.Agregar("/d/MiFlujo.vba", "MIFLUJO", kTipoIndicador);
  // These are the fake's answers: lineasUsuario is what GetSeccion returns for the user's section,
  // and lineasParametros is what GenerarParametros produces.
  proyectos.lineasUsuario = {"Public Umbral As Double ' 1.5"};
  proyectos.lineasParametros = {"Periodo = ParamList(1)", "Umbral = ParamList(2)"};
  EXPECT_EQ(orv::app::EscribirSeccionesYCompilar(proyectos, p, Ejemplo()), 1);
  // The order matters. The user's section is read before it is written back, so its lines survive,
  // and the parameter initialization is generated only after both parameter sections are in place,
  // so it can number Periodo 1 and Umbral 2. The rewrite and the build come last. The sections
  // recorded with a 1 after their position are the ones that the project tests below find inside
  // procedures.
  const std::vector<std::string> esperadas = {
      "SetSeccion MIFLUJO 0 0 '¡¡ PDV declarations | 'PDV declarations !! | Dim Suma As Double",
      "SetSeccion MIFLUJO 5 1 '¡¡ PDV initializations | 'PDV initializations !! | .StartBar = 0 | Suma = 0",
      "SetSeccion MIFLUJO 10 1 '¡¡ PDV code | 'PDV code !! | Suma = Suma + Periodo | If Suma > 100 Then | Suma = 0 | "
      "End If | .SetIndicatorValue Suma",
      "SetSeccion MIFLUJO 15 0 '¡¡ PDV parameters | 'PDV parameters !! | Public Periodo As Long ' 3",
      "GetSeccion MIFLUJO 20",
      "SetSeccion MIFLUJO 20 0 '¡¡ Parameters | 'Parameters !! | Public Umbral As Double ' 1.5",
      "GenerarParametros MIFLUJO 25",
      "SetSeccion MIFLUJO 25 1 '¡¡ Parameters initialization | 'Parameters initialization !! | "
      "Periodo = ParamList(1) | Umbral = ParamList(2)",
      "ActualizarSecciones MIFLUJO",
      "Compilar MIFLUJO",
  };
  EXPECT_EQ(proyectos.llamadas, esperadas);

  // The build's own result is handed back, so a failed build gives 0. A null project gives 0 as
  // well, while a refused rewrite gives -1 further down, which lets a caller tell the two apart.
  proyectos.resultadoCompilar = 0;
  EXPECT_EQ(orv::app::EscribirSeccionesYCompilar(proyectos, p, Ejemplo()), 0);
  EXPECT_EQ(orv::app::EscribirSeccionesYCompilar(proyectos, nullptr, Ejemplo()), 0);

  // Damaged markers refuse the rewrite: nothing is built.
  proyectos.llamadas.clear();
  proyectos.resultadoActualizar = 0;
  EXPECT_EQ(orv::app::EscribirSeccionesYCompilar(proyectos, p, Ejemplo()), -1);
  // The rewrite being the last recorded call shows that Compilar was never reached.
  EXPECT_EQ(proyectos.llamadas.back(), "ActualizarSecciones MIFLUJO");
}

// ---- against the headless editor ----------------------------------------------------------------

class SeccionesEnProyecto : public orv::test::ProyectosVbaTest {
protected:
  // Returns a copy of the module's lines, so a result kept from before a generation can be
  // compared with one taken after it.
  std::vector<std::string> Modulo(CProyectoVba* p) { return p->GetDisenador()->CodeModule().AllLines(); }
  // Looks for tramo as an unbroken run: a line slipped in between two expected ones makes it fail,
  // and so does a difference in indentation.
  static bool Contiene(const std::vector<std::string>& lineas, const std::vector<std::string>& tramo) {
    return std::search(lineas.begin(), lineas.end(), tramo.begin(), tramo.end()) != lineas.end();
  }
  // The list gets functions instead of pointers, so adm_ is looked up at each use. This member is
  // built together with the fixture object, before SetUp runs, and a pointer taken then could be
  // out of date later.
  CProyectosDisenoVba proyectos_{[this] { return adm_.get(); }, [this] { return &catalogo_; }};
};

TEST_F(SeccionesEnProyecto, ADesignsCodeLandsBetweenItsMarkersAndTheProjectBuildsIntoTheCatalog) {
  CProyectoVba* p = proyectos_.Crear(CString(App("Documentos/Vba/Indicadores/MiFlujo.vba").c_str()), "MiFlujo",
                                     kTipoIndicador);
  ASSERT_NE(p, nullptr) << ui_.LastText();
  // The new project must be in the administrator that the fixture owns, not only in the list that
  // created it.
  EXPECT_EQ(adm_->GetCount(), 1);
  ASSERT_EQ(orv::app::EscribirSeccionesYCompilar(proyectos_, p, Ejemplo()), 1) << ui_.LastText();

  const std::vector<std::string> lineas = Modulo(p);
  // At module level: the user's declarations (markers added by the first generation) above the
  // design's parameters and declarations, all above "Option Explicit".
  const std::vector<std::string> cabecera = {"'¡¡ Parameters",      "'Parameters !!",      "'¡¡ PDV parameters",
                                             "Public Periodo As Long ' 3", "'PDV parameters !!", "'¡¡ PDV declarations",
                                             "Dim Suma As Double", "'PDV declarations !!", "Option Explicit"};
  // The size is asserted first, because the range built below would run past the end of a shorter
  // module.
  ASSERT_GE(lineas.size(), cabecera.size());
  // The module has to begin with exactly these lines. The pair of user markers is empty, since the
  // user has declared nothing yet.
  EXPECT_EQ(std::vector<std::string>(lineas.begin(), lineas.begin() + cabecera.size()), cabecera);
  // Inside the procedures, indented by their blocks.
  EXPECT_TRUE(Contiene(lineas, {"'¡¡ PDV initializations", "\t.StartBar = 0", "\tSuma = 0", "'PDV initializations !!"}));
  // Indentation follows the blocks: one tab inside the procedure, two inside the If, and none for
  // the markers themselves.
  EXPECT_TRUE(Contiene(lineas, {"'¡¡ PDV code", "\tSuma = Suma + Periodo", "\tIf Suma > 100 Then", "\t\tSuma = 0",
                                "\tEnd If", "\t.SetIndicatorValue Suma", "'PDV code !!"}));
  EXPECT_TRUE(Contiene(lineas, {"'¡¡ Parameters initialization", "\tPeriodo = ParamList(1)",
                                "'Parameters initialization !!"}));
  // Built and in the catalog with its parameter after the source.
  const tagITEMCATALOGO* item = catalogo_.GetItemFromCodigo("MIFLUJO");
  // The project was created as "MiFlujo", but the catalog is asked for the upper-case code.
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Tipo, ITEM_TIPO_INDICADOR);
}

TEST_F(SeccionesEnProyecto, TheUsersDeclarationsSurviveEveryGenerationAndTheirParametersAreInitialised) {
  CProyectoVba* p = proyectos_.Crear(CString(App("Documentos/Vba/Indicadores/MiFlujo.vba").c_str()), "MiFlujo",
                                     kTipoIndicador);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(orv::app::EscribirSeccionesYCompilar(proyectos_, p, Ejemplo()), 1) << ui_.LastText();
  // The user writes a declaration of his own between the markers of his section.
  orv::vba::CodeModule& modulo = p->GetDisenador()->CodeModule();
  modulo.InsertLines(2, "Public Umbral As Double ' 1.5");
  CCodigoDiseno otro = Ejemplo();
  otro.parametros = Array({"Public Periodo As Long ' 3", "Public Factor As Long ' 2"});
  ASSERT_EQ(orv::app::EscribirSeccionesYCompilar(proyectos_, p, otro), 1) << ui_.LastText();
  const std::vector<std::string> lineas = Modulo(p);
  EXPECT_TRUE(Contiene(lineas, {"'¡¡ Parameters", "Public Umbral As Double ' 1.5", "'Parameters !!"}));
  EXPECT_TRUE(Contiene(lineas, {"'¡¡ PDV parameters", "Public Periodo As Long ' 3", "Public Factor As Long ' 2",
                                "'PDV parameters !!"}));
  // The design's parameters are numbered before the user's, although the user's section stands
  // higher in the module. Adding Factor as 2 therefore moves Umbral to 3; with Periodo alone it
  // would have been 2.
  EXPECT_TRUE(Contiene(lineas, {"'¡¡ Parameters initialization", "\tPeriodo = ParamList(1)", "\tFactor = ParamList(2)",
                                "\tUmbral = ParamList(3)", "'Parameters initialization !!"}));
  // Each marker once: nothing was inserted twice.
  for (const char* marca : {"'¡¡ Parameters", "'¡¡ PDV parameters", "'¡¡ PDV code", "'¡¡ Parameters initialization"})
    EXPECT_EQ(std::count(lineas.begin(), lineas.end(), std::string(marca)), 1) << marca;
}

// The user broke a marker of his own section and wrote code elsewhere: the next generation
// changes no line of the module, builds nothing, and one box names the section.
TEST_F(SeccionesEnProyecto, ADamagedMarkerKeepsEveryLineOfTheModuleAndIsToldOnce) {
  CProyectoVba* p = proyectos_.Crear(CString(App("Documentos/Vba/Indicadores/MiFlujo.vba").c_str()), "MiFlujo",
                                     kTipoIndicador);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(orv::app::EscribirSeccionesYCompilar(proyectos_, p, Ejemplo()), 1) << ui_.LastText();
  orv::vba::CodeModule& modulo = p->GetDisenador()->CodeModule();
  modulo.InsertLines(2, "Public Umbral As Double ' 1.5");
  // The line is checked before it is overwritten, so the test cannot damage some other line and
  // pass for the wrong reason.
  ASSERT_EQ(modulo.Lines(1, 1), "'¡¡ Parameters");
  // One of the two opening signs is dropped: the opening marker no longer matches, while its
  // closing marker stays in place.
  modulo.ReplaceLine(1, "'¡ Parameters");
  // The copy is taken after the damage, so the module must stay exactly as the user left it,
  // broken marker and own declaration included.
  const std::vector<std::string> antes = Modulo(p);
  ui_.Clear();
  CCodigoDiseno otro = Ejemplo();
  // The new code differs from what the module holds, so a section written before the refusal would
  // show in the comparison.
  otro.codigo = Array({".SetIndicatorValue 0"});
  EXPECT_EQ(orv::app::EscribirSeccionesYCompilar(proyectos_, p, otro), -1);
  EXPECT_EQ(Modulo(p), antes);
  ASSERT_EQ(ui_.Count(), 1u);
  // The message quotes the marker in its correct form, which tells the user what the line has to
  // look like again.
  EXPECT_NE(ui_.LastText().find("\"'¡¡ Parameters\""), std::string::npos) << ui_.LastText();
  EXPECT_NE(ui_.LastText().find("No se ha modificado el código del proyecto ni se ha generado"), std::string::npos);
}

// ---- the code under a new name ------------------------------------------------------------------

struct CasoCodigo {
  const char* codigo;
  // The codes already taken when the search starts.
  std::set<std::string> catalogo;
  const char* esperado;
};

class CodigoLibre : public ::testing::TestWithParam<CasoCodigo> {};

TEST_P(CodigoLibre, TrailingDigitsGiveWayToTheFirstFreeNumberFromZero) {
  const std::set<std::string>& catalogo = GetParam().catalogo;
  // The search knows the catalog only through this function, which answers whether a code is
  // taken. The call needs its namespace because the fixture class has the same name.
  const CString codigo = orv::app::CodigoLibre(
      GetParam().codigo, [&catalogo](const CString& c) { return catalogo.count(c.Str()) != 0; });
  EXPECT_EQ(codigo, GetParam().esperado);
}

// The trailing digits are cut off and the count starts at 0, so MIFLUJO3 becomes MIFLUJO0 even
// when MIFLUJO3 itself is free, and a gap such as 2 between 1 and 3 is used. Digits inside the
// code stay: A1B22 keeps A1B. A code made only of digits leaves an empty stem, so 2024 gives "0",
// and X0 to X9 all taken lead on to X10.
INSTANTIATE_TEST_SUITE_P(Casos, CodigoLibre,
                         ::testing::Values(CasoCodigo{"MIFLUJO3", {}, "MIFLUJO0"},
                                           CasoCodigo{"MIFLUJO3", {"MIFLUJO0"}, "MIFLUJO1"},
                                           CasoCodigo{"MIFLUJO3", {"MIFLUJO0", "MIFLUJO1", "MIFLUJO3"}, "MIFLUJO2"},
                                           CasoCodigo{"MIFLUJO", {"MIFLUJO"}, "MIFLUJO0"},
                                           CasoCodigo{"MIFLUJO0", {"MIFLUJO0"}, "MIFLUJO1"},
                                           CasoCodigo{"A1B22", {"A1B0"}, "A1B1"}, CasoCodigo{"2024", {}, "0"},
                                           CasoCodigo{"", {"0", "1"}, "2"},
                                           CasoCodigo{"X9", {"X0", "X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8",
                                                             "X9"},
                                                      "X10"}));

TEST(CambiarExtension, TheExtensionIsReplacedWithoutRegardToCaseOrAppended) {
  EXPECT_EQ(orv::app::CambiarExtension("/d/Rupturas.plo", ".plo", ".vba"), "/d/Rupturas.vba");
  EXPECT_EQ(orv::app::CambiarExtension("/d/Rupturas.PLO", ".plo", ".vba"), "/d/Rupturas.vba");
  EXPECT_EQ(orv::app::CambiarExtension("/d/Rupturas", ".vba", ".plo"), "/d/Rupturas.plo");
  // Only an extension at the very end is replaced. The ".plo" in the middle of this name does not
  // count, so the new extension is added after ".x".
  EXPECT_EQ(orv::app::CambiarExtension("/d/Ru.plo.x", ".plo", ".vba"), "/d/Ru.plo.x.vba");
}

}  // namespace
