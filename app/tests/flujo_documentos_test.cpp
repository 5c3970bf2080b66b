// Flow designs as documents of the workstation: new designs from the new-project dialog's values,
// the open and create decisions with Inicio\SilentMode, the code generation's reports, Save As
// under a new code, the "Diseño visual" bar and the open-design query.
#include "entorno_app.h"
#include "proyectos_diseno_falsos.h"

#include "app/barras.h"
#include "app/flowdoc2.h"
#include "app/perfil.h"
#include "app/resource.h"
#include "catalogs/admcatalogo.h"
#include "markets/mercados.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/proyectovba.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {
namespace {

using namespace orv::app::perfil;
namespace barras = orv::app::barras;

// Runs flow designs through the real main frame and document template, against a fake project list
// that records its calls as lines of text. The fixture writes design files, opens them and scripts
// the answers to file prompts and questions. The tests then compare the recorded calls, the
// message boxes, the open documents and the files on disk. Calls and boxes pile up from the
// opening onwards, so a test about a later step clears them first. Settings, project state and
// answers have to be in place before the action that reads them.
constexpr const char kPregunta[] = "No existe el documento VBA asociado,¿crearlo ahora?";

// Adds to the application frame a fake project list, a scripted file prompter and helpers to
// write, open and count designs. The prompter and the new-project callback are set outside the
// fixture object, so TearDown has to undo both.
class Flujos : public Marco {
protected:
  void SetUp() override {
    Marco::SetUp();
    // A fatal assertion in the base SetUp ends only that function, so the rest is skipped here by
    // hand.
    if (HasFatalFailure()) return;
    app_.m_nEstadoVba = CWinAppVba::kVbaDisponible;
    usar_ = std::make_unique<UsarProyectosDiseno>(proyectos_);
    // Answers file prompts from respuestas_, in order; with none left it returns false, which is
    // how a test cancels. The lambda holds this, so the previous prompter is kept and put back
    // before the fixture goes.
    prompter_ = orv::SetFilePrompter([this](orv::FilePromptRequest& r) {
      // Recorded before the answer is written, so pedidos_ keeps the name that the program
      // proposed.
      pedidos_.push_back(r);
      if (respuestas_.empty()) return false;
      r.fileName = respuestas_.front().c_str();
      respuestas_.erase(respuestas_.begin());
      return true;
    });
    std::filesystem::create_directories(Dir("Documentos/Vba/Indicadores"));
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const std::string& l : proyectos_.llamadas) ADD_FAILURE() << "call: " << l;
    }
    // A static setting, which would otherwise pass from one test to the next.
    CFlowDoc2::SetDatosNuevoProyecto(nullptr);
    orv::SetFilePrompter(prompter_);
    Marco::TearDown();
    // After the base teardown, so designs that close during it still find the fake list.
    usar_.reset();
  }

  // A design file written as the designer writes it.
  std::string Diseno(const std::string& relativa, int tipo, const char* titulo, const char* codigo) {
    const std::string ruta = Dir(relativa);
    // Done here for the design's own folder, so a caller may name one that SetUp did not make.
    std::filesystem::create_directories(std::filesystem::path(ruta).parent_path());
    CFlowDoc doc;
    // The document is on the stack and must not delete itself on closing.
    doc.m_bAutoDelete = FALSE;
    doc.SetTipoDiagrama(tipo);
    doc.SetTituloVba(titulo);
    doc.SetCodigoVba(codigo);
    CCodigoDiseno c;
    c.parametros.Add("Public Periodo As Long ' 3");
    c.codigo.Add(".SetIndicatorValue Periodo");
    doc.SetCodigo(c);
    // A non-fatal check, because a function that returns a string can't use ASSERT.
    EXPECT_TRUE(doc.OnSaveDocument(ruta.c_str()));
    return ruta;
  }
  CFlowDoc2* Abrir(const std::string& ruta) {
    // Gives null both when nothing was opened and when the document is of another class, so a test
    // needs a single null check.
    auto* doc = dynamic_cast<CFlowDoc2*>(app_.OpenDocumentFile(ruta.c_str()));
    orv::PumpPendingMessages();
    return doc;
  }
  // Walks the template's own list, so portfolios and other documents are not counted. The
  // underscore is needed: a member function can't have the name of its class.
  int Flujos_() {
    CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_FLUJO);
    int n = 0;
    for (POSITION pos = t->GetFirstDocPosition(); pos; t->GetNextDoc(pos)) ++n;
    return n;
  }
  bool BarraVisible() {
    CBCGToolBar* barra = marco_->GetToolbarByID(barras::IDW_BARRA_DISENO_VISUAL);
    // A bar that is not there counts as hidden.
    return barra && barra->IsVisible();
  }

  // Declared before usar_, which is built from it, so it outlives it.
  ProyectosDisenoFalsos proyectos_;
  std::unique_ptr<UsarProyectosDiseno> usar_;
  orv::FilePrompter prompter_;
  std::vector<std::string> respuestas_;
  std::vector<orv::FilePromptRequest> pedidos_;
};

// ---- opening: the decision table ---------------------------------------------------------------

struct CasoApertura {
  const char* nombre;
  bool proyectoAbierto;  // a project of the design's code is in the list
  bool archivoExiste;    // the project file beside the design exists
  int silencioso;        // Inicio\SilentMode
  int respuesta;         // the answer to the question (0: none expected)
  bool fallarAbrir;
  bool fallarCrear;
  bool abre;
  std::vector<std::string> llamadas;  // after the lookups
  std::vector<std::string> cajas;
};

class AperturaFlujo : public Flujos, public ::testing::WithParamInterface<CasoApertura> {};

TEST_P(AperturaFlujo, TheProjectIsTakenOpenedOrCreatedAsTheCaseAsks) {
  const CasoApertura& c = GetParam();
  const std::string ruta = Diseno("Documentos/Vba/Indicadores/MiFlujo.flw", kDiagramaIndicador, "MiFlujo.vba", "MIFLUJO");
  const std::string vba = Dir("Documentos/Vba/Indicadores/MiFlujo.vba");
  // This and the next lines set the scene for the opening, which reads it at once, so they all
  // come before Abrir.
  if (c.proyectoAbierto) proyectos_.Agregar(vba, "MIFLUJO", kTipoIndicador);
  if (c.archivoExiste) WriteFile(vba, "x");
  proyectos_.fallarAbrir = c.fallarAbrir;
  proyectos_.fallarCrear = c.fallarCrear;
  EscribirEntero(kInicio, kSilentMode, c.silencioso);
  if (c.respuesta) driver_.Answer(c.respuesta);

  CFlowDoc2* doc = Abrir(ruta);
  EXPECT_EQ(doc != nullptr, c.abre);
  EXPECT_EQ(Flujos_(), c.abre ? 1 : 0);
  std::vector<std::string> esperadas;
  for (std::string l : c.llamadas) {
    // Works on a copy of the row's text. In "Crear <vba> MIFLUJO 1" the mark starts at 6 and its 5
    // characters are replaced, which leaves the code and the number after it.
    if (const auto p = l.find("<vba>"); p != std::string::npos) l.replace(p, 5, vba);
    esperadas.push_back(l);
  }
  // A design that failed to open lets go of nothing: it took no project.
  EXPECT_EQ(proyectos_.llamadas, esperadas);
  std::vector<std::string> cajas;
  for (std::string t : c.cajas) {
    if (const auto p = t.find("<vba>"); p != std::string::npos) t.replace(p, 5, vba);
    cajas.push_back(t);
  }
  EXPECT_EQ(Cajas(), cajas);
  if (doc) {
    EXPECT_EQ(doc->GetRuta(), ruta);
    EXPECT_EQ(doc->GetPathName(), ruta);
    EXPECT_EQ(doc->GetTituloVba(), "MiFlujo.vba");
    // Its window is one of the workspace's.
    const auto ventanas = marco_->GetWksManager().GetVentanas();
    EXPECT_NE(std::find(ventanas.begin(), ventanas.end(), GetFrame(doc)), ventanas.end());
  }
}

// The rows fix the order: a project in the list, then the file beside the design, then a new
// project. Silent mode matters only in the last step: ArchivoExistente runs with 0 and still gets
// no question. When the project can't be opened or made, or the answer is no, the design does not
// open. A refused question makes no call at all.
INSTANTIATE_TEST_SUITE_P(
    Casos, AperturaFlujo,
    ::testing::Values(
        CasoApertura{"ProyectoAbierto", true, true, 1, 0, false, false, true, {"Activar MIFLUJO"}, {}},
        CasoApertura{"ArchivoExistente", false, true, 0, 0, false, false, true, {"Abrir <vba>"}, {}},
        CasoApertura{"ArchivoIlegible", false, true, 1, 0, true, false, false, {"Abrir <vba>"}, {}},
        CasoApertura{"SilenciosoCrea", false, false, 1, 0, false, false, true, {"Crear <vba> MIFLUJO 1"}, {}},
        CasoApertura{"PreguntaSi", false, false, 0, IDYES, false, false, true, {"Crear <vba> MIFLUJO 1"}, {kPregunta}},
        CasoApertura{"PreguntaNo", false, false, 0, IDNO, false, false, false, {}, {kPregunta}},
        CasoApertura{"NoSePuedeCrear", false, false, 1, 0, false, true, false, {"Crear <vba> MIFLUJO 1"},
                     {"No se ha podido generar el proyecto \"<vba>\"."}}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Flujos, AnOpenDesignIsFoundByItsPathOrItsProjectTitleAndNotOpenedTwice) {
  const std::string ruta = Diseno("Documentos/Vba/Indicadores/MiFlujo.flw", kDiagramaIndicador, "MiFlujo.vba", "MIFLUJO");
  CFlowDoc2* doc = Abrir(ruta);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(orv::app::EstaAbiertoFlujo(CString(ruta.c_str())));
  // A design is also known by its project's title with ".flw" added, here "MiFlujo.vba" and
  // ".flw".
  EXPECT_TRUE(orv::app::EstaAbiertoFlujo("MiFlujo.vba.flw"));
  EXPECT_FALSE(orv::app::EstaAbiertoFlujo("miflujo.vba.flw")) << "the comparison is exact";
  EXPECT_FALSE(orv::app::EstaAbiertoFlujo("Otro.flw"));
  // The second argument leaves one document out of the search. This is the only design open, so
  // nothing matches.
  EXPECT_FALSE(orv::app::EstaAbiertoFlujo("MiFlujo.vba.flw", doc)) << "the one left out";
  // Drops the calls of the first opening, so an empty list below proves that the second one
  // touched no project.
  proyectos_.llamadas.clear();
  EXPECT_EQ(Abrir(ruta), doc);
  EXPECT_EQ(Flujos_(), 1);
  EXPECT_TRUE(proyectos_.llamadas.empty());
}

// The message names the file and, below, what is wrong with it.
TEST_F(Flujos, AnUnreadableDesignIsRefusedWithItsMessageAndTouchesNoProject) {
  // The lengths are given so that the bytes are taken exactly as written. The first file has 5 and
  // is refused as cut short, the second has 6 and is refused as made by a newer program.
  const struct {
    std::string bytes;
    const char* motivo;
  } casos[] = {
      {std::string("OFLW\x01", 5), "El archivo está dañado: se acaba antes de tiempo."},
      {std::string("OFLW\xFF\xFF", 6), "Lo escribió una versión más reciente del programa."},
  };
  for (const auto& c : casos) {
    const std::string ruta = Dir("Documentos/Vba/Indicadores/Roto.flw");
    WriteFile(ruta, c.bytes);
    // Both rounds use the same path, so the boxes of the first must go before the second is
    // checked.
    driver_.Clear();
    EXPECT_EQ(Abrir(ruta), nullptr);
    EXPECT_EQ(Cajas(), std::vector<std::string>{"No se pudo abrir el archivo \"" + ruta + "\".\n" + c.motivo});
    EXPECT_TRUE(proyectos_.llamadas.empty()) << proyectos_.llamadas.front();
    EXPECT_EQ(Flujos_(), 0);
  }
}

// ---- the programming environment's command state ----------------------------------------------

enum class Disenos { Ninguno, Activo, OtraVentanaActiva };

// One row of the command's state: the VBA state, whether the list holds a project, where the
// designs stand, and whether the command should be enabled.
struct CasoEntorno {
  const char* nombre;
  int estadoVba;
  bool proyecto;  // a project in the project list
  Disenos disenos;
  bool habilitado;
};

class EntornoProgramacion : public Flujos, public ::testing::WithParamInterface<CasoEntorno> {};

TEST_P(EntornoProgramacion, TheCommandIsEnabledAsTheCaseAsks) {
  const CasoEntorno& c = GetParam();
  // The program's own project list, not the fake one; the row's project is added to it.
  app_.CrearAdmProyectosVba();
  ASSERT_NE(app_.GetAdmProyectosVba(), nullptr);
  if (c.proyecto) {
    // The rule only counts the list's projects: one not yet made in the editor will do.
    app_.GetAdmProyectosVba()->Add(new CProyectoVba);
  }
  if (c.disenos != Disenos::Ninguno) {
    const std::string ruta =
        Diseno("Documentos/Vba/Indicadores/MiFlujo.flw", kDiagramaIndicador, "MiFlujo.vba", "MIFLUJO");
    ASSERT_NE(Abrir(ruta), nullptr);
    // Checked as a precondition: without an active design the row would test another case.
    ASSERT_NE(app_.GetFlujoActivo(), nullptr);
  }
  if (c.disenos == Disenos::OtraVentanaActiva) {
    // A portfolio window comes in front of the design.
    marco_->SendMessage(WM_COMMAND, ID_CREAR_CARTERA, 0);
    orv::PumpPendingMessages();
    // Both conditions are needed for this row: no design is active, yet one is still open behind
    // the portfolio.
    ASSERT_EQ(app_.GetFlujoActivo(), nullptr);
    ASSERT_EQ(Flujos_(), 1);
  }
  // Set this late because the design above has to be opened with VBA available.
  app_.m_nEstadoVba = c.estadoVba;
  EXPECT_EQ(Habilitada(ID_ENTORNO_PROGRAMACION), c.habilitado);
  // Put back so that the teardown runs in the state that SetUp left.
  app_.m_nEstadoVba = CWinAppVba::kVbaDisponible;
}

// Without VBA available the command is off, whatever else is open. With it, the command is on with
// no designs or with one active, whether or not the list has a project. It goes off when a project
// is listed and a design is open behind another window.
INSTANTIATE_TEST_SUITE_P(
    Casos, EntornoProgramacion,
    ::testing::Values(CasoEntorno{"SinVba", CWinAppVba::kSinVba, true, Disenos::Ninguno, false},
                      CasoEntorno{"VbaSinIniciar", 0, true, Disenos::Activo, false},
                      CasoEntorno{"SinProyectos", CWinAppVba::kVbaDisponible, false, Disenos::Ninguno, true},
                      CasoEntorno{"SinProyectosConDiseno", CWinAppVba::kVbaDisponible, false, Disenos::Activo, true},
                      CasoEntorno{"ProyectoSinDisenos", CWinAppVba::kVbaDisponible, true, Disenos::Ninguno, true},
                      CasoEntorno{"DisenoActivo", CWinAppVba::kVbaDisponible, true, Disenos::Activo, true},
                      CasoEntorno{"DisenoTrasOtraVentana", CWinAppVba::kVbaDisponible, true,
                                  Disenos::OtraVentanaActiva, false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- new designs --------------------------------------------------------------------------------

TEST_F(Flujos, ANewDesignTakesTheDialogsValuesAndLivesInItsKindsFolder) {
  // Stands in for the dialog: it fills the three values through its references and returns the
  // kind as well.
  CFlowDoc2::SetDatosNuevoProyecto([](CString& archivo, CString& codigo, int& tipo) {
    archivo = "Cruce.vba";
    codigo = "CRUCE";
    tipo = kDiagramaSistema;
    return tipo;
  });
  CDocument* doc = app_.GetPlantilla(IDR_PLANTILLA_FLUJO)->OpenDocumentFile(nullptr);
  orv::PumpPendingMessages();
  auto* flujo = dynamic_cast<CFlowDoc2*>(doc);
  ASSERT_NE(flujo, nullptr);
  EXPECT_EQ(flujo->GetTipoDiagrama(), kDiagramaSistema);
  EXPECT_EQ(flujo->GetTituloVba(), "Cruce.vba");
  EXPECT_EQ(flujo->GetCodigoVba(), "CRUCE");
  // The bare name "Cruce.vba" has no folder, so the design's kind chooses one, Sistemas, and the
  // extension becomes ".flw".
  EXPECT_EQ(flujo->GetPathName(), CString(Dir("Documentos/Vba/Sistemas/Cruce.flw").c_str()));
  EXPECT_TRUE(BarraVisible());
  const auto ventanas = marco_->GetWksManager().GetVentanas();
  EXPECT_NE(std::find(ventanas.begin(), ventanas.end(), GetFrame(doc)), ventanas.end());
}

TEST_F(Flujos, ANewDesignWhoseProjectPathIsWholeGoesBesideItAndTakesTheFilesNameAsTitle) {
  const std::string carpeta = Dir("Documentos/Vba/Mis.Sistemas/");
  std::filesystem::create_directories(carpeta);
  // The folder is captured by value, because the callback stays installed until TearDown, when the
  // local string is already gone.
  CFlowDoc2::SetDatosNuevoProyecto([carpeta](CString& archivo, CString& codigo, int& tipo) {
    archivo = CString((carpeta + "Cruce.v2.vba").c_str());
    codigo = "CRUCE";
    tipo = kDiagramaSistema;
    return tipo;
  });
  auto* flujo = dynamic_cast<CFlowDoc2*>(app_.GetPlantilla(IDR_PLANTILLA_FLUJO)->OpenDocumentFile(nullptr));
  orv::PumpPendingMessages();
  ASSERT_NE(flujo, nullptr);
  EXPECT_EQ(flujo->GetTituloVba(), "Cruce.v2.vba");
  // The file's name is cut at its first dot, so "Cruce.v2.vba" gives "Cruce.flw", while the title
  // keeps it whole. The dot in the folder "Mis.Sistemas" must not be taken for that one.
  EXPECT_EQ(flujo->GetPathName(), CString((carpeta + "Cruce.flw").c_str()));
}

TEST_F(Flujos, WithoutTheDialogsValuesNoDesignIsMade) {
  // Empty texts and a kind of -1 are what the template sees when there are no values to use.
  CFlowDoc2::SetDatosNuevoProyecto([](CString& archivo, CString& codigo, int& tipo) {
    archivo.Empty();
    codigo.Empty();
    tipo = -1;
    return tipo;
  });
  EXPECT_EQ(app_.GetPlantilla(IDR_PLANTILLA_FLUJO)->OpenDocumentFile(nullptr), nullptr);
  EXPECT_EQ(Flujos_(), 0);
}

// ---- code generation ----------------------------------------------------------------------------

TEST_F(Flujos, GenerarYCompilarSavesTheDesignWritesTheSectionsAndReportsTheBuild) {
  const std::string ruta = Diseno("Documentos/Vba/Indicadores/MiFlujo.flw", kDiagramaIndicador, "MiFlujo.vba", "MIFLUJO");
  CFlowDoc2* doc = Abrir(ruta);
  ASSERT_NE(doc, nullptr);
  auto* marco = dynamic_cast<CFlowFrame2*>(GetFrame(doc));
  ASSERT_NE(marco, nullptr);
  // Typed into the pane and not saved, so finding it in the file later proves that generating
  // stores the panes first.
  marco->GetRightPane()->GetPaneles().GetEdit(CPanelesCodigo::kPanelDeclaraciones)->SetWindowText("Dim X As Long");
  // The opening's calls go, so index 0 below is the first one made by the command.
  proyectos_.llamadas.clear();
  driver_.Clear();
  // From the "Diseño visual" bar: the main frame routes it to the active design.
  marco_->SendMessage(WM_COMMAND, ID_HOB_GENERAR_COMPILAR, 0);
  EXPECT_EQ(Cajas(), std::vector<std::string>{"Proceso finalizado correctamente."});
  EXPECT_EQ(marco->GetUltimoResultado(), 0);
  ASSERT_GE(proyectos_.llamadas.size(), 2u);
  // Found by its file (the design's path with ".vba"), made the active one, then written.
  EXPECT_EQ(proyectos_.llamadas[0], "Activar MIFLUJO");
  EXPECT_EQ(proyectos_.llamadas[1], "SetSeccion MIFLUJO 0 0 '¡¡ PDV declarations | 'PDV declarations !! | Dim X As Long");
  EXPECT_EQ(proyectos_.llamadas.back(), "Compilar MIFLUJO");
  // The design was saved with the panes' code.
  CFlowDoc leido;
  leido.m_bAutoDelete = FALSE;
  // A second document reads the file, so the check doesn't depend on what the open one holds in
  // memory.
  ASSERT_TRUE(leido.OnOpenDocument(ruta.c_str()));
  ASSERT_EQ(leido.GetCodigo().declaraciones.GetSize(), 1);
  EXPECT_EQ(leido.GetCodigo().declaraciones[0], "Dim X As Long");
  EXPECT_FALSE(doc->IsModified());

  // A failed build.
  proyectos_.resultadoCompilar = 0;
  driver_.Clear();
  // Called directly on the frame this time; the route through the main frame was covered above.
  marco->GenerarCodigo();
  EXPECT_EQ(Cajas(), std::vector<std::string>{"Error en la compilación."});
  EXPECT_EQ(marco->GetUltimoResultado(), static_cast<long>(E_FAIL));

  // Damaged markers: the rewrite told the user why; no second box on top of it.
  proyectos_.resultadoActualizar = 0;
  proyectos_.llamadas.clear();
  driver_.Clear();
  marco->GenerarCodigo();
  EXPECT_TRUE(Cajas().empty());
  EXPECT_EQ(marco->GetUltimoResultado(), static_cast<long>(E_FAIL));
  EXPECT_EQ(proyectos_.llamadas.back(), "ActualizarSecciones MIFLUJO");
}

TEST_F(Flujos, ADesignWhoseProjectWasClosedIsToldToOpenItAndNothingIsWritten) {
  const std::string ruta = Diseno("Documentos/Vba/Indicadores/MiFlujo.flw", kDiagramaIndicador, "MiFlujo.vba", "MIFLUJO");
  CFlowDoc2* doc = Abrir(ruta);
  ASSERT_NE(doc, nullptr);
  // Closes the project behind the design's back. The list is cleared afterwards so that only the
  // command's own calls would appear.
  proyectos_.CerrarPorNombre("MIFLUJO");
  proyectos_.llamadas.clear();
  driver_.Clear();
  dynamic_cast<CFlowFrame2*>(GetFrame(doc))->GenerarCodigo();
  EXPECT_EQ(Cajas(), std::vector<std::string>{"El proyecto no está cargado. Abralo desde Visual Basic."});
  EXPECT_TRUE(proyectos_.llamadas.empty()) << proyectos_.llamadas.front();
}

TEST_F(Flujos, ADesignThatCannotBeSavedIsToldAndNothingIsWritten) {
  const std::string ruta = Diseno("Documentos/Vba/Indicadores/MiFlujo.flw", kDiagramaIndicador, "MiFlujo.vba", "MIFLUJO");
  CFlowDoc2* doc = Abrir(ruta);
  ASSERT_NE(doc, nullptr);
  // The design's folder is now a file: nothing can be written there.
  std::filesystem::remove_all(Dir("Documentos/Vba/Indicadores"));
  WriteFile(Dir("Documentos/Vba/Indicadores"), "");
  proyectos_.llamadas.clear();
  driver_.Clear();
  dynamic_cast<CFlowFrame2*>(GetFrame(doc))->GenerarCodigo();
  EXPECT_EQ(Cajas(), std::vector<std::string>{"No se pudo guardar el documento."});
  // With no call recorded, saving is shown to come before anything is looked up or written in the
  // project.
  EXPECT_TRUE(proyectos_.llamadas.empty()) << proyectos_.llamadas.front();
  std::filesystem::remove(Dir("Documentos/Vba/Indicadores"));
}

// ---- Save As ------------------------------------------------------------------------------------

TEST_F(Flujos, SaveAsGivesTheDesignTheNewTitleAndAFreeCodeAndReopensItOnItsNewProject) {
  const std::string ruta = Diseno("Documentos/Vba/Indicadores/MiFlujo.flw", kDiagramaIndicador, "MiFlujo.vba", "MIFLUJO3");
  CFlowDoc2* doc = Abrir(ruta);
  ASSERT_NE(doc, nullptr);
  // The codes already taken. The design's MIFLUJO3 becomes MIFLUJO1: its number is dropped, 0 is
  // in use and 1 is the first one free.
  proyectos_.codigosCatalogo = {"MIFLUJO0", "MIFLUJO3"};
  const std::string nueva = Dir("Documentos/Vba/Indicadores/Segundo.flw");
  // The single answer for the prompter; a second prompt would be treated as cancelled.
  respuestas_ = {nueva};
  proyectos_.llamadas.clear();
  driver_.Clear();
  GetFrame(doc)->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
  ASSERT_EQ(pedidos_.size(), 1u);
  // The prompt starts from the design's current path. The copy in pedidos_ was made before the
  // answer replaced it.
  EXPECT_EQ(pedidos_[0].fileName, CString(Dir("Documentos/Vba/Indicadores/MiFlujo.flw").c_str()));
  EXPECT_FALSE(pedidos_[0].open);
  // The old window's closing and the reopening are checked only after the queue has been emptied.
  orv::PumpPendingMessages();
  orv::PumpPendingMessages();

  // Written under the new name with the new title and code.
  CFlowDoc leido;
  leido.m_bAutoDelete = FALSE;
  ASSERT_TRUE(leido.OnOpenDocument(nueva.c_str()));
  // The title is the new file's name in lower case and without extension, although the file itself
  // keeps its capital.
  EXPECT_EQ(leido.GetTituloVba(), "segundo");
  EXPECT_EQ(leido.GetCodigoVba(), "MIFLUJO1");
  // The old project let go, the old window closed, the design open again on its new project.
  const std::string vba = Dir("Documentos/Vba/Indicadores/segundo.vba");
  // The old code is let go first. The second close already carries the new code, as the document
  // was renamed before its window closed, and the project is created only when the design opens
  // again.
  EXPECT_EQ(proyectos_.llamadas, (std::vector<std::string>{"Cerrar MIFLUJO3", "Cerrar MIFLUJO1",
                                                           "Crear " + vba + " MIFLUJO1 1"}));
  // Fatal, because the first position of the list is used next.
  ASSERT_EQ(Flujos_(), 1);
  CDocTemplate* t = app_.GetPlantilla(IDR_PLANTILLA_FLUJO);
  POSITION pos = t->GetFirstDocPosition();
  auto* abierto = dynamic_cast<CFlowDoc2*>(t->GetNextDoc(pos));
  ASSERT_NE(abierto, nullptr);
  EXPECT_EQ(abierto->GetPathName(), CString(nueva.c_str()));
  EXPECT_EQ(abierto->GetCodigoVba(), "MIFLUJO1");
  EXPECT_EQ(proyectos_.Abiertos(), std::vector<std::string>{"MIFLUJO1"});
}

TEST_F(Flujos, AFailedSaveAsRenamesNothingAndKeepsTheWindowOnItsProject) {
  const std::string ruta = Diseno("Documentos/Vba/Indicadores/MiFlujo.flw", kDiagramaIndicador, "MiFlujo.vba", "MIFLUJO3");
  CFlowDoc2* doc = Abrir(ruta);
  ASSERT_NE(doc, nullptr);
  // A folder that does not exist: the file cannot be written.
  respuestas_ = {Dir("NoHay/Carpeta/Segundo.flw")};
  proyectos_.llamadas.clear();
  driver_.Clear();
  GetFrame(doc)->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
  orv::PumpPendingMessages();
  EXPECT_EQ(Cajas().size(), 1u);  // the save's own report
  EXPECT_TRUE(proyectos_.llamadas.empty()) << proyectos_.llamadas.front();
  ASSERT_EQ(Flujos_(), 1);
  // Title, code and path still have their old values, so the new ones don't survive a save that
  // fails. The Save As mark has to be off again too, or it would stay set for later saves.
  EXPECT_EQ(doc->GetTituloVba(), "MiFlujo.vba");
  EXPECT_EQ(doc->GetCodigoVba(), "MIFLUJO3");
  EXPECT_EQ(doc->GetPathName(), CString(ruta.c_str()));
  EXPECT_FALSE(doc->GetGuardarComo());
  EXPECT_EQ(proyectos_.Abiertos(), std::vector<std::string>{"MIFLUJO3"});
}

TEST_F(Flujos, CancellingSaveAsChangesNothing) {
  const std::string ruta = Diseno("Documentos/Vba/Indicadores/MiFlujo.flw", kDiagramaIndicador, "MiFlujo.vba", "MIFLUJO3");
  CFlowDoc2* doc = Abrir(ruta);
  ASSERT_NE(doc, nullptr);
  proyectos_.llamadas.clear();
  // respuestas_ is empty, so the prompter returns false and the command ends as cancelled.
  GetFrame(doc)->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(proyectos_.llamadas.empty());
  EXPECT_FALSE(doc->GetGuardarComo());
  EXPECT_EQ(doc->GetCodigoVba(), "MIFLUJO3");
}

// ---- the frame ----------------------------------------------------------------------------------

TEST_F(Flujos, TheVisualDesignBarShowsWithADesignAndHidesWhenTheLastOneCloses) {
  EXPECT_FALSE(BarraVisible());
  // Two designs are needed to tell the closing of one from the closing of the last.
  CFlowDoc2* uno = Abrir(Diseno("Documentos/Vba/Indicadores/Uno.flw", kDiagramaIndicador, "Uno.vba", "UNO"));
  CFlowDoc2* dos = Abrir(Diseno("Documentos/Vba/Indicadores/Dos.flw", kDiagramaIndicador, "Dos.vba", "DOS"));
  ASSERT_NE(uno, nullptr);
  ASSERT_NE(dos, nullptr);
  EXPECT_TRUE(BarraVisible());
  // The design view has the program's databases.
  CFlowDesignView* vista = dynamic_cast<CFlowFrame2*>(GetFrame(uno))->GetRightPane();
  // Both sides are cast to CObject* so that pointers of one type are compared: it must be the same
  // object, not an equal one.
  EXPECT_EQ(vista->GetCatalogo(), static_cast<CObject*>(app_.GetCatalogo()));
  EXPECT_EQ(vista->GetMercados(), static_cast<CObject*>(app_.GetMercados().get()));
  GetFrame(uno)->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(BarraVisible());
  GetFrame(dos)->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_FALSE(BarraVisible());
  EXPECT_EQ(Flujos_(), 0);
  // Each design let go of its project on closing, so none stays open in the list.
  EXPECT_TRUE(proyectos_.Abiertos().empty());
}

TEST_F(Flujos, InFullScreenTheDesignsFrameMayGrowByAScreen) {
  CFlowDoc2* doc = Abrir(Diseno("Documentos/Vba/Indicadores/Uno.flw", kDiagramaIndicador, "Uno.vba", "UNO"));
  ASSERT_NE(doc, nullptr);
  CFrameWnd* marco = GetFrame(doc);
  MINMAXINFO normal{};
  // Both messages start from the same size, so the difference between the results comes from full
  // screen alone. If the normal answer left 700 on a screen 1080 high, the other would be 1780.
  normal.ptMaxTrackSize = {1000, 700};
  marco->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&normal));
  ASSERT_TRUE(marco_->PantallaCompleta());
  MINMAXINFO completa{};
  completa.ptMaxTrackSize = {1000, 700};
  marco->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&completa));
  EXPECT_EQ(completa.ptMaxTrackSize.y - normal.ptMaxTrackSize.y, GetSystemMetrics(SM_CYSCREEN));
  // Leaves full screen before the teardown, so the main frame is taken down in its normal state.
  marco_->SalirPantallaCompleta();
}

}  // namespace
}  // namespace orv::test
