// The code the program writes into projects, as golden texts: the designer module of new projects
// (hand-written and visual-design, every kind), "UserConstants", and the code sections: reading
// and rewriting them, the indentation of sections inside procedures, and markers that the user
// damaged, which leave the section as it is.
#include "vbahost/proyectovba.h"

#include "vba/vbe.h"
#include "vbahost/tests/servicios_prueba.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lineas = std::vector<std::string>;
using orv::vba::CodeModule;

// The last four procedures of an indicator, equal in hand-written and visual modules, so both
// golden texts end with this list. The two adjacent literals of OnConnection have no comma between
// them and form one element: a comma there would turn one expected line into two.
const Lineas kOnCalculateRangeIndicador = {
    "Public Sub Indicator_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)",
    "\tDim i As Long",
    "\ti = APP.StartBar",
    "\tif StartBar > i then",
    "\t\ti=StartBar",
    "\tend if",
    "\tWhile Not APP.ShouldTerminate And i <= FinalBar",
    "\t\tAPP.CurrentBar = i",
    "\t\tIndicator_OnCalculateBar i",
    "\t\ti = i + 1",
    "\tWend",
    "End Sub",
    "Private Sub OscUserAppInstance_OnConnection(ByVal Application As OscUserApp, ByVal MTDllInst As Object, Custom() "
    "As Variant)",
    "\tSet APP = Application",
    "End Sub",
    "Private Sub OscUserAppInstance_OnDisconnection(Custom() As Variant)",
    "End Sub",
};

// Joins the parts in order into one expected module. The initializer list lets a test mix braced
// lines with named constants such as kOnCalculateRangeIndicador.
Lineas Unir(std::initializer_list<Lineas> partes) {
  Lineas r;
  for (const Lineas& p : partes) r.insert(r.end(), p.begin(), p.end());
  return r;
}

CStringArray Array(const Lineas& lineas) {
  CStringArray a;
  for (const std::string& l : lineas) a.Add(CString(l));
  return a;
}

// The way back from Array: comparing vectors instead of CStringArray makes a failed EXPECT_EQ
// print the lines of both sides.
Lineas Vector(const CStringArray& a) {
  Lineas v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a[i].Str());
  return v;
}

// Holds one project item at a time and reads its designer module directly from the editor, so that
// a test sees what was really written and not just what the item has stored.
class CodigoGeneradoTest : public orv::test::ServiciosVbaTest {
protected:
  // Creates a project with no file path and makes it the current item; the item of an earlier call
  // is destroyed here. The check is EXPECT and not ASSERT because gtest's ASSERT macros need a
  // function returning void, so after a failed creation the test body still runs.
  CProyectoVba& Nuevo(const char* nombre, int tipo, int visual) {
    item_ = std::make_unique<CProyectoVba>();
    EXPECT_EQ(item_->Crear("", nombre, tipo, visual), 1);
    return *item_;
  }
  // Gives the module's own lines by reference. A test that compares before and after must copy
  // them first, as the `antes` variables do; a kept reference would follow the change and compare
  // equal to itself.
  const Lineas& Disenador() const { return item_->GetDisenador()->CodeModule().AllLines(); }
  CodeModule& Modulo() { return item_->GetDisenador()->CodeModule(); }
  // The ids in the order the item stores them, which is not always the order of the markers in the
  // module: a visual design stores its declarations first although its parameters stand at the
  // top.
  std::vector<int> IdsSecciones() const {
    std::vector<int> ids;
    for (INT_PTR i = 0; i < item_->GetSecciones().GetSize(); ++i) ids.push_back(item_->GetSecciones()[i].nId);
    return ids;
  }
  // Starts from the bare definition of the section, so the lines returned come from between the
  // markers in the module. The item's stored lines are not replaced: a test that wants that has to
  // call GuardarSeccion itself.
  Lineas LeerSeccion(int id) {
    tagSECCION_VBA s = SeccionVba(id);
    item_->GetSeccion(&s);
    return Vector(s.lineas);
  }

  // Null until Nuevo or the test sets it. The helpers above use it without checking, so one of the
  // two has to come first.
  std::unique_ptr<CProyectoVba> item_;
};

TEST_F(CodigoGeneradoTest, ANewIndicatorHasTheParameterMarkersAndTheTemplate) {
  Nuevo("MiMedia", kTipoIndicador, FALSE);
  // Markers begin with an apostrophe, so to VBA they are comments and do not disturb compilation.
  // "App" and "APP" are one name in VBA, which ignores case, but this comparison is exact and pins
  // the spelling too.
  EXPECT_EQ(Disenador(), Unir({{
                                   "'¡¡ Parameters",
                                   "'Parameters !!",
                                   "Option Explicit",
                                   "Public APP As OscUserApp",
                                   "Implements Indicator",
                                   "Public Sub Indicator_OnInitCalculate()",
                                   "With App",
                                   "End With",
                                   "End Sub",
                                   "Public Sub Indicator_OnCalculateBar(ByVal Bar As Long)",
                                   "With App",
                                   "End With",
                                   "End Sub",
                                   "Public Sub Indicator_OnSetParameters(ParamArray ParamList() As Variant)",
                                   "'¡¡ Parameters initialization",
                                   "'Parameters initialization !!",
                                   "End Sub",
                               },
                               kOnCalculateRangeIndicador}));
  // Of the two sections, the declarations lie at module level and their initialisation inside
  // Indicator_OnSetParameters; this is also the order in which they are stored.
  EXPECT_EQ(IdsSecciones(), (std::vector<int>{kSeccionParametros, kSeccionInicializacionParametros}));
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(CodigoGeneradoTest, ANewVisualDesignHasTheFourDesignSections) {
  Nuevo("MiDiseno", kTipoIndicador, TRUE);
  // Three kinds of place are pinned: two sections above "Option Explicit", one inside the With
  // block of each calculation procedure, and none in OnSetParameters, which stays empty. The
  // ".StartBar = 0" line needs its With block, because a leading dot refers to the With object.
  EXPECT_EQ(Disenador(), Unir({{
                                   "'¡¡ PDV parameters",
                                   "'PDV parameters !!",
                                   "'¡¡ PDV declarations",
                                   "'PDV declarations !!",
                                   "Option Explicit",
                                   "Public APP As OscUserApp",
                                   "Implements Indicator",
                                   "Public Sub Indicator_OnInitCalculate()",
                                   "With App",
                                   "'¡¡ PDV initializations",
                                   "\t.StartBar = 0",
                                   "'PDV initializations !!",
                                   "End With",
                                   "End Sub",
                                   "Public Sub Indicator_OnCalculateBar(ByVal Bar As Long)",
                                   "With App",
                                   "'¡¡ PDV code",
                                   "'PDV code !!",
                                   "End With",
                                   "End Sub",
                                   "Public Sub Indicator_OnSetParameters(ParamArray ParamList() As Variant)",
                                   "End Sub",
                               },
                               kOnCalculateRangeIndicador}));
  // The order is by storage, not by position: the parameters come last here but first in the
  // module. It has to be ASSERT, since the lines below index the array and would read past its end
  // if a section were missing.
  ASSERT_EQ(IdsSecciones(), (std::vector<int>{kSeccionDeclaracionesPdv, kSeccionInicializacionesPdv, kSeccionCodigoPdv,
                                              kSeccionParametrosPdv}));
  const auto& secciones = item_->GetSecciones();
  // Index 1 is the initialisations section, the one that starts with content. The line is stored
  // with its tab, which matters when the section is rewritten: the indentation is added on top of
  // it.
  EXPECT_EQ(Vector(secciones[1].lineas), Lineas{"\t.StartBar = 0"});
  EXPECT_TRUE(secciones[0].lineas.IsEmpty());
  EXPECT_TRUE(secciones[2].lineas.IsEmpty());
  EXPECT_TRUE(secciones[3].lineas.IsEmpty());
  EXPECT_EQ(item_->GetSeccionesCambiadas(), 1);
}

TEST_F(CodigoGeneradoTest, TheTemplatesOfSystemsAndStudiesNameTheirClassAndInterface) {
  // The template comes as one text with "\n" after each line and carries no section markers; these
  // appear in the module of a created project. The kind's names are woven into it: System in the
  // procedures and the interface, SysUserApp in the type of APP and SysUserAppInstance in the
  // connection events.
  EXPECT_EQ(
      GenerarPlantilla(kTipoSistema),
      "Option Explicit\n"
      "Public APP As SysUserApp\nImplements System\n"
      "Public Sub System_OnInitCalculate()\nWith App\nEnd With\nEnd Sub\n"
      "Public Sub System_OnCalculateBar(ByVal Bar As Long)\nWith App\nEnd With\nEnd Sub\n"
      "Public Sub System_OnSetParameters(ParamArray ParamList() As Variant)\nEnd Sub\n"
      "Public Sub System_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)\n\tDim i As Long\n\ti = "
      "APP.StartBar\n\tif StartBar > i then\n\t\ti=StartBar\n\tend if\n\tWhile Not APP.ShouldTerminate And i <= "
      "FinalBar\n\t\tAPP.CurrentBar = i\n\t\tSystem_OnCalculateBar i\n\t\ti = i + 1\n\tWend\nEnd Sub\n"
      "Private Sub SysUserAppInstance_OnConnection(ByVal Application As SysUserApp, ByVal MTDllInst As Object, "
      "Custom() As Variant)\n\tSet APP = Application\nEnd Sub\n"
      "Private Sub SysUserAppInstance_OnDisconnection(Custom() As Variant)\nEnd Sub\n");
  const CString estudio = GenerarPlantilla(kTipoEstudio);
  // Finding the text at position 0 means that the template starts with it, while the check below
  // accepts the closing procedure at whatever position.
  EXPECT_EQ(
      estudio.Find("Option Explicit\nPublic APP As DrwUserApp\nImplements Study\nPublic Sub Study_OnInitCalculate()"),
      0);
  EXPECT_NE(estudio.Find("Private Sub DrwUserAppInstance_OnDisconnection(Custom() As Variant)\nEnd Sub\n"), -1);
  // Kinds without a designer have no class or interface to name, so nothing remains but the option
  // line.
  EXPECT_EQ(GenerarPlantilla(kTipoObjetos), "Option Explicit\n");
  EXPECT_EQ(GenerarPlantilla(kTipoProyectoNinguno), "Option Explicit\n");
}

TEST_F(CodigoGeneradoTest, ANewTableMacroHasTheTableTemplate) {
  Nuevo("MiMacro", kTipoTabla, FALSE);
  // A table macro reacts to events instead of running over bars, so the calculation procedures are
  // absent. Initialized is set to False before the user's initial code and to True after it; the
  // two change handlers leave at once while it is False, so cells filled during the initialisation
  // do not set them off.
  EXPECT_EQ(Disenador(),
            (Lineas{
                "'¡¡ Parameters",
                "'Parameters !!",
                "Option Explicit",
                "Public APP As TabUserApp",
                "Implements Table",
                "Private Sub Table_OnTableInitialized()",
                "APP.Initialized = False",
                "With APP",
                "End With",
                "APP.Initialized = True",
                "End Sub",
                "Private Sub Table_OnAnyChange()",
                "If Not APP.Initialized Then",
                "\tExit Sub",
                "End If",
                "With APP",
                "End With",
                "End Sub",
                "Private Sub Table_OnCellChanged(ByVal x As Long, ByVal y As Long, ByVal NewValue As Variant, ByVal "
                "OldValue As Variant)",
                "If Not APP.Initialized Then",
                "\tExit Sub",
                "End If",
                "With APP",
                "End With",
                "End Sub",
                "Private Sub Table_OnError(ByVal ErrorNumber As Long, ByVal Description As String)",
                "End Sub",
                "Public Sub Table_OnSetParameters(ParamArray ParamList() As Variant)",
                "'¡¡ Parameters initialization",
                "'Parameters initialization !!",
                "End Sub",
                "Private Sub TabUserAppInstance_OnConnection(ByVal Application As TabUserApp, ByVal MTDllInst As "
                "Object, Custom() As Variant)",
                "\tSet APP = Application",
                "End Sub",
                "Private Sub TabUserAppInstance_OnDisconnection(Custom() As Variant)",
                "End Sub",
            }));
}

// The visual flag is accepted for a table but brings neither the design sections nor the
// hand-written ones. The module therefore begins directly with the template, where a marker would
// otherwise be the first line.
TEST_F(CodigoGeneradoTest, AVisualDesignTableMacroGetsNoSections) {
  Nuevo("MiMacro", kTipoTabla, TRUE);
  EXPECT_TRUE(IdsSecciones().empty());
  EXPECT_EQ(Disenador().front(), "Option Explicit");
}

TEST_F(CodigoGeneradoTest, UserConstantsListsTheUserItemsOfEachKindAndLeavesEmptyKindsOut) {
  // Only the built-in average: no enumeration at all.
  CStringArray lineas;
  // The two option lines, a blank and a closing blank are written even with nothing to list, and a
  // null catalog gives the same result as one without user items.
  GenerarLineasConstantes(&catalogo_, &lineas);
  EXPECT_EQ(Vector(lineas), (Lineas{"Option Explicit", "Option Base 1", "", ""}));
  lineas.RemoveAll();
  GenerarLineasConstantes(nullptr, &lineas);
  EXPECT_EQ(Vector(lineas), (Lineas{"Option Explicit", "Option Base 1", "", ""}));

  // The constant is the item's catalog number times 1000, so the first user item, 10000, becomes
  // 10000000. The apostrophe after the value opens a VBA comment that holds the file name.
  AnadirItemUsuario("MIMEDIA", "MiMedia.vba", ITEM_TIPO_INDICADOR);
  lineas.RemoveAll();
  GenerarLineasConstantes(&catalogo_, &lineas);
  EXPECT_EQ(Vector(lineas), (Lineas{"Option Explicit", "Option Base 1", "", "Enum IndicatorConstants",
                                    "\tMIMEDIA = 10000000'\tMiMedia.vba", "End Enum", "", ""}));

  // Added out of order on purpose: the numbers go by order of addition (10001 for the system,
  // 10002 for the study, 10003 for the second average), while the enumerations go by kind,
  // strategies first, then indicators, then paintbars. The table macro gets neither an enumeration
  // nor a line.
  AnadirItemUsuario("MISISTEMA", "MiSistema.vba", ITEM_TIPO_SISTEMA);
  AnadirItemUsuario("MIESTUDIO", "MiEstudio.vba", ITEM_TIPO_PAINTBAR);
  AnadirItemUsuario("OTRAMEDIA", "OtraMedia.vba", ITEM_TIPO_INDICADOR);
  AnadirItemUsuario("MIMACRO", "MiMacro.vba", ITEM_TIPO_MACROTABLA);
  Nuevo("Nuevo", kTipoIndicador, FALSE);
  // The module of a new project ends with one blank line after the last enumeration, whereas the
  // generated list above ends with two.
  EXPECT_EQ(item_->GetModuloConstantes()->CodeModule().AllLines(), (Lineas{
                                                                       "Option Explicit",
                                                                       "Option Base 1",
                                                                       "",
                                                                       "Enum StrategyConstants",
                                                                       "\tMISISTEMA = 10001000'\tMiSistema.vba",
                                                                       "End Enum",
                                                                       "",
                                                                       "Enum IndicatorConstants",
                                                                       "\tMIMEDIA = 10000000'\tMiMedia.vba",
                                                                       "\tOTRAMEDIA = 10003000'\tOtraMedia.vba",
                                                                       "End Enum",
                                                                       "",
                                                                       "Enum PaintbarConstants",
                                                                       "\tMIESTUDIO = 10002000'\tMiEstudio.vba",
                                                                       "End Enum",
                                                                       "",
                                                                   }));
}

TEST_F(CodigoGeneradoTest, RebuildingTheConstantsShowsTheDesignerWhenAsked) {
  Nuevo("MiMedia", kTipoIndicador, FALSE);
  // Added after the project was created, so the module written by Crear does not know this item
  // yet and the rebuild has something to change.
  AnadirItemUsuario("OTRAMEDIA", "OtraMedia.vba", ITEM_TIPO_INDICADOR);
  servicios_.vbe.SetVisible(true);
  // TRUE asks for the designer to be shown once the constants are written. The editor window
  // itself ends up hidden, although it was visible before; the request to show code is what the
  // test services record.
  item_->GenerarConstantes(TRUE);
  EXPECT_FALSE(servicios_.vbe.Visible());
  EXPECT_EQ(servicios_.codigoMostrado, Lineas{"thisIndicator"});
  // Element 4 is the first member: it follows the two options, a blank and the Enum line. The
  // number is the first one, 10000, because creating MiMedia did not put it in the catalog.
  EXPECT_EQ(item_->GetModuloConstantes()->CodeModule().AllLines().at(4), "\tOTRAMEDIA = 10000000'\tOtraMedia.vba");
  // Still the designer and the constants: a rebuild must not leave a second constants module
  // beside the first.
  EXPECT_EQ(item_->GetProyecto()->VBComponents().Count(), 2);
}

TEST_F(CodigoGeneradoTest, AdjacentMarkersReadAsNoLinesAndAnEmptySectionWritesNothing) {
  Nuevo("MiMedia", kTipoIndicador, FALSE);
  const Lineas antes = Disenador();
  EXPECT_TRUE(LeerSeccion(kSeccionParametros).empty());
  EXPECT_TRUE(LeerSeccion(kSeccionInicializacionParametros).empty());
  // The result agrees with the number of sections the item holds, two here, even though there were
  // no lines to write. Nothing may be put between the markers, not even a blank line, or the
  // module would grow with each build.
  EXPECT_EQ(item_->ActualizarSecciones(), 2);
  EXPECT_EQ(Disenador(), antes);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(CodigoGeneradoTest, DeclarationsAreReadBackAndTheirInitialisationWrittenIndented) {
  Nuevo("MiMedia", kTipoIndicador, FALSE);
  // The user writes declarations between the markers, empty lines and comments included.
  Modulo().InsertLines(2, "Public Periodo As Long ' 14\n\nPublic Factor As Double ' 0.5\n' sin uso");
  const Lineas declaraciones{"Public Periodo As Long ' 14", "", "Public Factor As Double ' 0.5", "' sin uso"};
  EXPECT_EQ(LeerSeccion(kSeccionParametros), declaraciones);

  // What a build does before compiling: 20 read back, 25 generated, every section rewritten.
  tagSECCION_VBA parametros = SeccionVba(kSeccionParametros);
  // Reading fills the local copy and storing puts it in the item. Both are needed before
  // ActualizarSecciones, which writes the stored lines: without them it would work from the empty
  // list of the new project and not from what the user typed.
  item_->GetSeccion(&parametros);
  item_->GuardarSeccion(parametros);
  tagSECCION_VBA inicializacion = SeccionVba(kSeccionInicializacionParametros);
  // Works from the declarations just stored, so it has to follow them. Names are numbered from 1
  // in order of declaration; the blank line and the line holding a comment take no number, so
  // Factor is 2 although it stands third. The values noted in the trailing comments do not appear
  // in the assignments.
  item_->GenerarParametros(&inicializacion);
  EXPECT_EQ(Vector(inicializacion.lineas), (Lineas{"Periodo = ParamList(1)", "Factor = ParamList(2)"}));
  item_->GuardarSeccion(inicializacion);
  EXPECT_EQ(item_->ActualizarSecciones(), 2);

  const Lineas& d = Disenador();
  // Seven lines: the opening marker, the four declarations, the closing marker and the first line
  // of the template. At module level the lines go back exactly as they were read, without
  // indentation.
  EXPECT_EQ(Lineas(d.begin(), d.begin() + 7),
            Unir({{"'¡¡ Parameters"}, declaraciones, {"'Parameters !!", "Option Explicit"}}));
  // The procedure was at index 13 in the new module and the four declarations push it to 17.
  // Inside a procedure each line gets one tab more than it has in the stored section, while the
  // markers stay at the margin.
  EXPECT_EQ(Lineas(d.begin() + 17, d.begin() + 23),
            (Lineas{"Public Sub Indicator_OnSetParameters(ParamArray ParamList() As Variant)",
                    "'¡¡ Parameters initialization", "\tPeriodo = ParamList(1)", "\tFactor = ParamList(2)",
                    "'Parameters initialization !!", "End Sub"}));
  // Rewriting again gives the same module.
  const Lineas una = Disenador();
  // The tabs are added to the stored lines, which have none, and not to the text already in the
  // module; otherwise a second build would indent the section twice.
  item_->ActualizarSecciones();
  EXPECT_EQ(Disenador(), una);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(CodigoGeneradoTest, VisualDesignSectionsAreRewrittenFromTheStoredLines) {
  Nuevo("MiDiseno", kTipoIndicador, TRUE);
  tagSECCION_VBA declaraciones = SeccionVba(kSeccionDeclaracionesPdv);
  declaraciones.lineas.Add("Dim Media As Double");
  declaraciones.lineas.Add("Dim Cuenta As Long");
  tagSECCION_VBA codigo = SeccionVba(kSeccionCodigoPdv);
  codigo.lineas.Add("If .Close(Bar) > Media Then");
  codigo.lineas.Add("Cuenta = Cuenta + 1");
  codigo.lineas.Add("End If");
  // Giving the item its new lines is separate from rewriting the module, which the next call does
  // for the four sections together, the two left unchanged included.
  item_->SetSeccion(declaraciones);
  item_->SetSeccion(codigo);
  EXPECT_EQ(item_->ActualizarSecciones(), 4);
  EXPECT_EQ(LeerSeccion(kSeccionDeclaracionesPdv), (Lineas{"Dim Media As Double", "Dim Cuenta As Long"}));
  // The lines were stored flat. Inside a procedure the depth starts at one tab, the If raises it
  // to two for the line below, and End If goes back to one.
  EXPECT_EQ(LeerSeccion(kSeccionCodigoPdv),
            (Lineas{"\tIf .Close(Bar) > Media Then", "\t\tCuenta = Cuenta + 1", "\tEnd If"}));
  // Two tabs: the one stored with the line from the start and the one added by the indentation.
  // Leading blanks of a stored line are kept, not normalised.
  EXPECT_EQ(LeerSeccion(kSeccionInicializacionesPdv), Lineas{"\t\t.StartBar = 0"});
  EXPECT_TRUE(LeerSeccion(kSeccionParametrosPdv).empty());
}

TEST(IndentacionSecciones, BlocksAreFoundByTheFirstWordOfEachLine) {
  struct Caso {
    const char* nombre;
    Lineas lineas;
    std::vector<int> tabs;
  };
  // The tabs column is how many tabs are put in front of each line. Depth starts at 1; an opening
  // word raises it for the lines after it, a closing word lowers it for its own line, and Else
  // does both, hence 1, 2, 1, 2, 1. An If opens a block when nothing but a comment follows Then.
  // For, While, body, Wend, Next gives 1, 2, 3, 2, 1. An unmatched end brings the depth to 0,
  // where it stays: the later Wend does not push it below.
  const Caso casos[] = {
      {"If/Else", {"If x Then", "y = 1", "Else", "y = 2", "End If"}, {1, 2, 1, 2, 1}},
      {"EndIf and ElseIf", {"If a Then", "b", "ElseIf c Then", "d", "EndIf"}, {1, 2, 1, 2, 1}},
      {"one-line If", {"If x Then y = 1", "z = 2", "If x Then y = 1 Else y = 2", "w = 3"}, {1, 1, 1, 1}},
      {"Then before a comment", {"If x Then ' nota", "y = 1", "End If"}, {1, 2, 1}},
      {"prefixes are not keywords",
       {"format = 1", "iFactor = 2", "Forma = 3", "Wending = 4", "nextValue = 5", "Elsewhere = 6", "EndIfs = 7"},
       {1, 1, 1, 1, 1, 1, 1}},
      {"For and While", {"For i = 1 To 3", "While s < 10", "s = s + i", "Wend", "Next i", "t = s"}, {1, 2, 3, 2, 1, 1}},
      {"For Each", {"For Each v In Lista", "n = n + 1", "Next"}, {1, 2, 1}},
      {"leading blanks", {"\tIf x Then", "y = 1", "  End If"}, {1, 2, 1}},
      {"an unmatched end", {"End If", "x = 1", "Wend"}, {0, 0, 0}},
      {"keywords in comments", {"' If x Then", "Rem For i", "x = 1"}, {1, 1, 1}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CStringArray resultado;
    IndentarLineas(Array(c.lineas), &resultado);
    // No line may be added or dropped, and the loop below relies on the sizes being equal to index
    // the result.
    ASSERT_EQ(resultado.GetSize(), static_cast<INT_PTR>(c.lineas.size()));
    // The expected text is the tabs followed by the original line untouched, so "  End If" keeps
    // its two blanks after the added tab. The index is printed to find the line within the case
    // named by the trace.
    for (std::size_t i = 0; i < c.lineas.size(); ++i)
      EXPECT_EQ(resultado[static_cast<INT_PTR>(i)],
                std::string(static_cast<std::size_t>(c.tabs[i]), '\t') + c.lineas[i])
          << i;
  }
}

TEST_F(CodigoGeneradoTest, AProjectWithoutMarkersGetsThemWhenASectionIsSet) {
  // Built through the editor and not with Crear, which would add the markers. The designer index 2
  // is the indicator's, and the bare template has the procedures that the sections need but no
  // markers.
  orv::vba::VBProject& p = servicios_.vbe.VBProjects().Add();
  p.SetName("Suelto");
  p.VBComponents().AddMTDesigner(2).CodeModule().AddFromString(GenerarPlantilla(kTipoIndicador).View());
  item_ = std::make_unique<CProyectoVba>(&p);
  // Markers that are simply absent count as an empty section, without a message, unlike markers
  // that are damaged.
  EXPECT_TRUE(LeerSeccion(kSeccionParametros).empty());
  EXPECT_EQ(boxes_.Count(), 0u);
  // The first call puts its pair at the top of the module; the second puts its own inside the
  // procedure that takes the parameters.
  item_->SetSeccion(SeccionVba(kSeccionParametros));
  item_->SetSeccion(SeccionVba(kSeccionInicializacionParametros));
  EXPECT_EQ(Lineas(Disenador().begin(), Disenador().begin() + 3),
            (Lineas{"'¡¡ Parameters", "'Parameters !!", "Option Explicit"}));
  // In the bare template Indicator_OnSetParameters is at index 11. The pair at the top moves it to
  // 13, so the marker right after it is at 14.
  EXPECT_EQ(Disenador().at(14), "'¡¡ Parameters initialization");
  // Setting it again finds the markers and inserts nothing more.
  const Lineas antes = Disenador();
  item_->SetSeccion(SeccionVba(kSeccionParametros));
  EXPECT_EQ(Disenador(), antes);
}

TEST_F(CodigoGeneradoTest, ASectionWhoseProcedureIsMissingGetsNoMarkers) {
  orv::vba::VBProject& p = servicios_.vbe.VBProjects().Add();
  p.SetName("SinProcedimientos");
  p.VBComponents().AddMTDesigner(2).CodeModule().AddFromString("Option Explicit\n");
  item_ = std::make_unique<CProyectoVba>(&p);
  // Both sections belong inside a procedure, and this module has none. They are not placed at
  // module level instead, where assignments would not compile, and the user gets no message.
  item_->SetSeccion(SeccionVba(kSeccionInicializacionParametros));
  item_->SetSeccion(SeccionVba(kSeccionCodigoPdv));
  EXPECT_EQ(Disenador(), Lineas{"Option Explicit"});
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(CodigoGeneradoTest, WithoutADesignerReadingASectionSaysSo) {
  orv::vba::VBProject& p = servicios_.vbe.VBProjects().Add();
  p.SetName("SinDisenador");
  item_ = std::make_unique<CProyectoVba>(&p);
  tagSECCION_VBA s = SeccionVba(kSeccionParametros);
  // Reading needs the designer component and reports its absence; searching for the markers with a
  // null component gives a different message and returns 0. The region pointer may be null too in
  // that case.
  item_->GetSeccion(&s);
  EXPECT_EQ(boxes_.LastText(), "No se encontró el componente.");
  EXPECT_EQ(item_->BuscarMarcas(nullptr, s, nullptr), 0);
  EXPECT_EQ(boxes_.LastText(), "No se encontró el módulo de código.\n¿Está cargado el proyecto VBA?");
  boxes_.Clear();
  // Setting and rewriting are silent where reading is not. The section is kept in the item, so the
  // result is 1 although there was no module to write to.
  item_->SetSeccion(s);
  EXPECT_EQ(item_->ActualizarSecciones(), 1);
  EXPECT_EQ(boxes_.Count(), 0u);
}

// The user moved or broke a marker: nothing of that section is read, no section is rewritten
// (the other one was due a change too), and one message names the section.
TEST_F(CodigoGeneradoTest, DamagedMarkersLeaveTheirSectionAsItIs) {
  struct Caso {
    const char* nombre;
    int seccion;
    std::function<void(CodeModule&)> danar;
  };
  // Looks the marker up instead of fixing its line number, since the declarations above move it.
  // When the text is not found the expectation fails and 0 is returned.
  const auto linea = [](CodeModule& m, const char* texto) {
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    EXPECT_TRUE(m.Find(texto, l1, c1, l2, c2, false, true));
    return l1;
  };
  const Caso casos[] = {
      {"closing marker moved out of its procedure", kSeccionInicializacionParametros,
       [&](CodeModule& m) {
         // Appended after the last line, so the closing marker still exists but lies beyond the
         // End Sub of its procedure: finding both texts is not enough to accept the section.
         m.DeleteLines(linea(m, "'Parameters initialization !!"));
         m.InsertLines(m.CountOfLines() + 1, "'Parameters initialization !!");
       }},
      {"markers swapped", kSeccionParametros,
       [&](CodeModule& m) {
         m.ReplaceLine(1, "'Parameters !!");
         m.ReplaceLine(3, "'¡¡ Parameters");
       }},
      {"opening marker repeated", kSeccionParametros, [&](CodeModule& m) { m.InsertLines(5, "'¡¡ Parameters"); }},
      {"closing marker deleted", kSeccionParametros, [&](CodeModule& m) { m.DeleteLines(3); }},
      {"closing marker edited", kSeccionParametros, [&](CodeModule& m) { m.ReplaceLine(3, "'Parameters !! viejo"); }},
      {"both markers lost a sign", kSeccionParametros,
       [&](CodeModule& m) {
         // Neither line is a marker any more, so a search for the exact texts finds nothing, as in
         // a module that has no markers. Even so, this must count as damage and no new pair may be
         // inserted.
         m.ReplaceLine(1, "'¡ Parameters");
         m.ReplaceLine(3, "'Parameters !");
       }},
      {"another section's markers inside", kSeccionParametros,
       [&](CodeModule& m) { m.InsertLines(3, "'¡¡ PDV parameters\n'PDV parameters !!"); }},
      {"module-level section moved into a procedure", kSeccionParametros,
       [&](CodeModule& m) {
         // Removes both markers and the declaration between them. The procedure's line is asked
         // for afterwards, because it has moved up by three.
         m.DeleteLines(1, 3);
         const int l = m.ProcBodyLine("Indicator_OnInitCalculate");
         m.InsertLines(l + 1, "'¡¡ Parameters\n'Parameters !!");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    boxes_.Clear();
    Nuevo("MiMedia", kTipoIndicador, FALSE);
    Modulo().InsertLines(2, "Public Periodo As Long ' 14");
    // The declarations as the program last read them, so that rewriting section 20 keeps them.
    tagSECCION_VBA leida = SeccionVba(kSeccionParametros);
    item_->GetSeccion(&leida);
    item_->GuardarSeccion(leida);
    // The damage is done once the declarations have been read and stored, as when the user edits
    // the module between two builds.
    c.danar(Modulo());
    const Lineas antes = Disenador();
    tagSECCION_VBA nueva = SeccionVba(c.seccion);
    // Pending changes are prepared for both sections, the damaged one and the intact one. With
    // nothing pending in the intact one, an unchanged module would not prove that its rewriting
    // was held back.
    nueva.lineas.Add(c.seccion == kSeccionParametros ? "Public Otro As Long" : "Otro = ParamList(1)");
    item_->GuardarSeccion(nueva);
    tagSECCION_VBA otra = SeccionVba(c.seccion == kSeccionParametros ? kSeccionInicializacionParametros
                                                                      : kSeccionParametros);
    otra.lineas.Add(c.seccion == kSeccionParametros ? "Otro = ParamList(1)" : "Public Otro As Long");
    item_->GuardarSeccion(otra);
    // Zero reports that nothing was written. The markers of both sections have to be checked
    // before the first write, or the intact section would already have changed when the damage is
    // found.
    EXPECT_EQ(item_->ActualizarSecciones(), 0);
    EXPECT_EQ(Disenador(), antes);
    ASSERT_EQ(boxes_.Count(), 1u);
    // The section is named by its opening marker as it should read, so the user knows which text
    // to restore.
    EXPECT_EQ(boxes_.Texts().front(),
              "Las marcas de la sección \"" + SeccionVba(c.seccion).strMarcaInicio.Str() +
                  "\" no están completas o no están en su sitio.\nNo se ha modificado el código del proyecto ni se ha "
                  "generado: corrija las marcas y vuelva a intentarlo.");
    // Reading it gives nothing either, and says nothing yet; setting it inserts no second pair of
    // markers; the next rewrite says it once again.
    boxes_.Clear();
    EXPECT_TRUE(LeerSeccion(c.seccion).empty());
    item_->SetSeccion(nueva);
    EXPECT_EQ(Disenador(), antes);
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_EQ(item_->ActualizarSecciones(), 0);
    EXPECT_EQ(boxes_.Count(), 1u);
  }
}

TEST_F(CodigoGeneradoTest, MarkersAreWholeLinesIndentedOrNot) {
  Nuevo("MiMedia", kTipoIndicador, FALSE);
  // An indented marker is still the marker; a longer marker containing it is another one.
  const int l = Modulo().ProcBodyLine("Indicator_OnSetParameters");
  // The tab before and the blanks after are ignored when a line is compared with a marker.
  Modulo().ReplaceLine(l + 1, "\t'¡¡ Parameters initialization  ");
  // This line starts with the text of both opening markers, so a search by prefix or substring
  // would take it for either one. It is inserted above the procedure, which moves that down by one
  // line.
  Modulo().InsertLines(3, "'¡¡ Parameters initialization de otro");
  tagREGION_SECCION region;
  // Returns 1 when a sound pair is found and fills the region with line numbers that count from 1,
  // those of the two markers themselves.
  ASSERT_EQ(item_->BuscarMarcas(item_->GetDisenador(), SeccionVba(kSeccionParametros), &region), 1);
  EXPECT_EQ(region.nLineaInicio, 1);
  EXPECT_EQ(region.nLineaFin, 2);
  EXPECT_EQ(region.pModulo, &Modulo());
  ASSERT_EQ(item_->BuscarMarcas(item_->GetDisenador(), SeccionVba(kSeccionInicializacionParametros), &region), 1);
  EXPECT_EQ(region.nLineaInicio, l + 2);
  EXPECT_EQ(region.nLineaFin, l + 3);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(CodigoGeneradoTest, AProtectedProjectIsNotRewrittenAndTheUserIsTold) {
  Nuevo("MiMedia", kTipoIndicador, FALSE);
  Modulo().InsertLines(2, "Public Periodo As Long ' 14");
  tagSECCION_VBA inicializacion = SeccionVba(kSeccionInicializacionParametros);
  inicializacion.lineas.Add("Periodo = ParamList(1)");
  item_->GuardarSeccion(inicializacion);
  // Protected after storing the new line, so there is a change waiting that the rewrite would
  // otherwise make.
  item_->GetProyecto()->SetProtection(1);
  const Lineas antes = Disenador();
  // The same result as a successful rewrite of two sections: here it is the message, not the
  // number, that tells the two apart. There is one message for the whole module, not one for each
  // section.
  EXPECT_EQ(item_->ActualizarSecciones(), 2);
  EXPECT_EQ(Disenador(), antes);
  EXPECT_EQ(boxes_.Texts(), Lineas{"Este proyecto está protegido. No puede ser modificado."});
  // Its sections still read.
  EXPECT_EQ(LeerSeccion(kSeccionParametros), Lineas{"Public Periodo As Long ' 14"});
}

TEST_F(CodigoGeneradoTest, StoringASectionReplacesTheOneWithItsId) {
  // An item without a project: storing sections and listing declarations work in memory and need
  // no editor.
  CProyectoVba item;
  tagSECCION_VBA a = SeccionVba(kSeccionParametros);
  a.lineas.Add("Public A As Long");
  item.GuardarSeccion(a);
  tagSECCION_VBA b = SeccionVba(kSeccionParametrosPdv);
  b.lineas.Add("Public B As Long");
  item.GuardarSeccion(b);
  // Changes the local copy first; the item keeps "Public A As Long" until the section is stored
  // again.
  a.lineas.SetAt(0, "Public C As Long");
  item.GuardarSeccion(a);
  // Two and not three: the second store with the same id replaces the first in its place, so the
  // parameters are still at index 0.
  ASSERT_EQ(item.GetSecciones().GetSize(), 2);
  EXPECT_EQ(item.GetSecciones()[0].lineas[0], "Public C As Long");
  CStringArray declaraciones;
  // Joins the lines of the hand-written parameters and of the visual-design ones in stored order,
  // with no separator between the sections.
  item.GetDeclaraciones(&declaraciones);
  EXPECT_EQ(Vector(declaraciones), (Lineas{"Public C As Long", "Public B As Long"}));
  EXPECT_EQ(item.GetSeccionesCambiadas(), 1);

  // The copy has to bring the array of lines along with the id, the markers and the flag, as
  // sections are passed around by value.
  const tagSECCION_VBA copia(item.GetSecciones()[1]);
  EXPECT_EQ(copia.nId, kSeccionParametrosPdv);
  EXPECT_EQ(copia.strMarcaInicio, "'¡¡ PDV parameters");
  EXPECT_EQ(copia.strMarcaFin, "'PDV parameters !!");
  EXPECT_EQ(copia.bEnProcedimiento, 0);
  EXPECT_EQ(Vector(copia.lineas), Lineas{"Public B As Long"});
  // The flag tells sections inside a procedure from those at module level, which decides whether
  // their lines are indented. An id that is not in the table gives empty markers instead of
  // failing.
  EXPECT_EQ(SeccionVba(kSeccionInicializacionesPdv).bEnProcedimiento, 1);
  EXPECT_EQ(SeccionVba(7).strMarcaInicio, "");
}

}  // namespace
