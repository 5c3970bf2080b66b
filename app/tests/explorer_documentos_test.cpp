// Explorers as documents of the workstation: a new explorer is a dialog and leaves no window; an
// explorer file links its project (open, beside it, or created after the question, always asked)
// and goes to the editing dialog; generating code saves the explorer beside its project.
#include "entorno_app.h"
#include "proyectos_diseno_falsos.h"

#include "app/explorerdoc2.h"
#include "app/perfil.h"
#include "app/resource.h"
#include "base/archive.h"
#include "explorer/dlgexplorer.h"
#include "ui/core/userinput.h"
#include "ui/dialogs/dialog.h"
#include "ui/docview/doctempl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {
namespace {

using namespace orv::app::perfil;

// Drives the explorer's document template from opening to closing, with a scripted dialog and a
// fake project list that records its calls as lines of text. The tests prepare files, projects and
// the dialog's answers first, because the dialog runs as part of the opening, and then open a new
// or existing explorer and pump the pending messages. They compare the recorded calls, the message
// boxes and the explorer file read back from disk. The order of the calls is part of the check, so
// moving an activation, a build or a close shows up here.
constexpr const char kPregunta[] = "No existe el documento VBA asociado,¿crearlo ahora?";

class Exploradores : public Marco {
protected:
  void SetUp() override {
    Marco::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so it has to be looked
    // for here before app_ is used.
    if (HasFatalFailure()) return;
    app_.m_nEstadoVba = CWinAppVba::kVbaDisponible;
    usar_ = std::make_unique<UsarProyectosDiseno>(proyectos_);
    // CFile::modeCreate makes the file but not its folders, and Explorer() writes straight into
    // this one.
    std::filesystem::create_directories(Dir("Documentos/Vba/Exploradores"));
  }
  void TearDown() override {
    // The call list is printed for a failed test alone, since ADD_FAILURE would make a passing one
    // fail.
    if (HasFailure()) {
      for (const std::string& l : proyectos_.llamadas) ADD_FAILURE() << "call: " << l;
    }
    Marco::TearDown();
    // Released after the base teardown, so the fake list is still installed while the application
    // is taken down.
    usar_.reset();
  }

  // An explorer file as the designer writes it.
  std::string Explorer(const std::string& relativa, const char* nombre) {
    const std::string ruta = Dir(relativa);
    CExplorerDoc doc;
    // The document lives on the stack, so it must not delete itself when it closes.
    doc.m_bAutoDelete = FALSE;
    doc.SetNombreProyecto(nombre);
    CCodigoDiseno c;
    c.codigo.Add("A = 1");
    doc.SetCodigo(c);
    CExplorer explorer(nullptr, &doc, nullptr);
    explorer.SetDescripcion("Prueba");
    CFile f(ruta.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    // The definition goes first and the document second. The archive has no way to reorder them,
    // so the tests that read a file back load them in this same order.
    explorer.Serialize(ar);
    doc.Serialize(ar);
    // The archive holds buffered data and writes it out on closing, so it is closed before its
    // file.
    ar.Close();
    f.Close();
    return ruta;
  }
  // Counts the documents of every template, so 0 means that nothing at all was left open.
  int Documentos() { return app_.GetOpenDocumentCount(); }
  // The next explorer dialog: its name, its symbols, columns and condition filled, then a button.
  void Dialogo(UINT boton, const char* nombre = nullptr, const char* columnas = nullptr,
               const char* condicion = nullptr, const char* simbolos = "SAN BBVA") {
    // The lambda runs later, when the dialog appears, so it captures by value. That copies the
    // pointers and not their text, so callers pass literals. A null argument leaves its field as
    // the dialog shows it. The symbols have a default, so they are typed even in a dialog that is
    // then cancelled.
    driver_.OnDialog([=](CDialog& dlg) {
      if (nombre) orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetSafeHwnd(), nombre);
      if (simbolos) orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_SIMBOLOS)->GetSafeHwnd(), simbolos);
      if (columnas) dlg.GetDlgItem(IDC_EXPLORER_COLUMNAS)->SetWindowText(columnas);
      if (condicion) orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_CONDICION)->GetSafeHwnd(), condicion);
      orv::input::Click(dlg.GetDlgItem(boton)->GetSafeHwnd());
      orv::input::Settle();
    });
  }
  // The lines of a section call as the fake records it.
  static std::string Seccion(int id, int enProcedimiento, const char* abre, const char* cierra,
                             const CStringArray& lineas) {
    // The project name is fixed to Rupturas. With id 10, enProcedimiento 1 and the single line "A
    // = 1", the code section gives "SetSeccion Rupturas 10 1 '¡¡ PDV code | 'PDV code !! | A = 1".
    std::string t = "SetSeccion Rupturas " + std::to_string(id) + " " + std::to_string(enProcedimiento) + " " + abre +
                    " | " + cierra;
    for (const CString& l : lineas) t += " | " + l.Str();
    return t;
  }
  // The code the program generates for a definition.
  CCodigoDiseno Generado(const char* columnas, const char* condicion) {
    // Uses the program's own generator and catalogue, so the tests check that the generated code
    // reaches the project and the file, not what that code says.
    CDefinicionExplorer d;
    // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that returns
    // void.
    EXPECT_TRUE(d.LeerColumnas(columnas, nullptr));
    d.condicion = condicion;
    CCodigoDiseno c;
    d.GenerarCodigo(app_.GetCatalogo(), &c);
    return c;
  }

  // usar_ is built from this object and declared after it, so it is destroyed before it.
  ProyectosDisenoFalsos proyectos_;
  std::unique_ptr<UsarProyectosDiseno> usar_;
};

TEST_F(Exploradores, ANewExplorerIsADialogThatSavesItBesideItsNewProjectBuildsItAndLeavesNoWindow) {
  Dialogo(IDOK, "Rupturas", "Rsi = RSI(14)", "Rsi > 50");
  // Null is the expected result here even though the explorer is made. A cancelled dialog gives
  // null too, so the return value can't tell the two apart.
  EXPECT_EQ(app_.GetPlantilla(IDR_PLANTILLA_EXPLORER)->OpenDocumentFile(nullptr), nullptr);
  orv::PumpPendingMessages();
  EXPECT_EQ(Documentos(), 0);
  ASSERT_EQ(driver_.Dialogs().size(), 1u);
  EXPECT_EQ(driver_.Dialogs()[0].caption, "Nuevo explorer");
  const std::string vba = Dir("Documentos/Vba/Exploradores/Rupturas.vba");
  const std::string plo = Dir("Documentos/Vba/Exploradores/Rupturas.plo");
  // Aceptar says what it made and where.
  EXPECT_EQ(Cajas(), std::vector<std::string>{"Se ha creado el explorer «Rupturas» en\n" + plo + ",\ncon su proyecto " +
                                              vba +
                                              ", compilado.\n\nSus resultados se ven con «Insertar Explorer en Hoja» "
                                              "en un gráfico, o con «Gráficos > Abrir Explorer en Ventana Nueva»."});
  ASSERT_GE(proyectos_.llamadas.size(), 4u);
  EXPECT_EQ(proyectos_.llamadas[0], "Crear " + vba + " Rupturas 1");
  EXPECT_EQ(proyectos_.llamadas[1], "Activar Rupturas");
  // The code lists the definition generates, in their sections.
  const CCodigoDiseno generado = Generado("Rsi = RSI(14)", "Rsi > 50");
  // The record at index 2 is not compared. The two sections checked are the ones that the column
  // and the condition are expected to reach.
  EXPECT_EQ(proyectos_.llamadas[3], Seccion(5, 1, "'¡¡ PDV initializations", "'PDV initializations !!",
                                            generado.inicializaciones));
  EXPECT_EQ(proyectos_.llamadas[4], Seccion(10, 1, "'¡¡ PDV code", "'PDV code !!", generado.codigo));
  // Built, then let go with the document.
  EXPECT_EQ(proyectos_.llamadas[proyectos_.llamadas.size() - 2], "Compilar Rupturas");
  EXPECT_EQ(proyectos_.llamadas.back(), "Cerrar Rupturas");
  // The explorer's file beside its project.
  ASSERT_TRUE(std::filesystem::exists(plo));
  // Read into fresh objects, so what is compared comes from the disk and not from the dialog's
  // memory.
  CExplorerDoc leido;
  leido.m_bAutoDelete = FALSE;
  CExplorer explorer(nullptr, &leido, nullptr);
  CFile f(plo.c_str(), CFile::modeRead);
  CArchive ar(&f, CArchive::load);
  explorer.Serialize(ar);
  leido.Serialize(ar);
  EXPECT_EQ(leido.GetNombreProyecto(), "Rupturas");
  EXPECT_TRUE(leido.GetCodigo() == generado);
  EXPECT_EQ(explorer.GetDefinicion().simbolos, "SAN BBVA");
  EXPECT_EQ(explorer.GetDefinicion().condicion, "Rsi > 50");
  ASSERT_EQ(explorer.GetDefinicion().columnas.size(), 1u);
  EXPECT_EQ(CDefinicionExplorer::TextoColumna(explorer.GetDefinicion().columnas[0]), "Rsi = RSI(14)");
}

TEST_F(Exploradores, ACancelledNewExplorerCreatesNothing) {
  Dialogo(IDCANCEL);
  EXPECT_EQ(app_.GetPlantilla(IDR_PLANTILLA_EXPLORER)->OpenDocumentFile(nullptr), nullptr);
  orv::PumpPendingMessages();
  EXPECT_EQ(Documentos(), 0);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(proyectos_.llamadas.empty()) << proyectos_.llamadas.front();
}

// One row of the opening table: the state before opening, the answer to give, and the calls and
// boxes expected. A call may hold "<vba>", which the test replaces with the project's path, known
// only at run time.
struct CasoExplorer {
  const char* nombre;
  bool proyectoAbierto;
  bool archivoExiste;
  int silencioso;
  int respuesta;  // to the question (0: none expected)
  bool editado;   // the editing dialog ran
  std::vector<std::string> llamadas;
  std::vector<std::string> cajas;
};

class AperturaExplorer : public Exploradores, public ::testing::WithParamInterface<CasoExplorer> {};

TEST_P(AperturaExplorer, TheProjectIsTakenOpenedOrCreatedThenTheEditingDialogRunsAndTheExplorerCloses) {
  const CasoExplorer& c = GetParam();
  const std::string ruta = Explorer("Documentos/Vba/Exploradores/Rupturas.plo", "Rupturas");
  const std::string vba = Dir("Documentos/Vba/Exploradores/Rupturas.vba");
  if (c.proyectoAbierto) proyectos_.Agregar(vba, "Rupturas", kTipoIndicador);
  if (c.archivoExiste) WriteFile(vba, "x");
  EscribirEntero(kInicio, kSilentMode, c.silencioso);
  // An answer is queued only where a question is expected. IDYES and IDNO are both non-zero, so 0
  // is free to mean none.
  if (c.respuesta) driver_.Answer(c.respuesta);
  // Taken after Explorer() has written the file and before it is opened, so a write during the
  // opening would change it.
  const auto antes = std::filesystem::last_write_time(ruta);
  if (c.editado) Dialogo(IDCANCEL);

  app_.OpenDocumentFile(ruta.c_str());
  orv::PumpPendingMessages();
  EXPECT_EQ(Documentos(), 0) << "an explorer is never kept open";
  // Fatal on a mismatch, because the caption is read from the first dialog just below.
  ASSERT_EQ(driver_.Dialogs().size(), c.editado ? 1u : 0u);
  if (c.editado) {
    EXPECT_EQ(driver_.Dialogs()[0].caption, "Modificar explorer");
  }
  std::vector<std::string> esperadas;
  // Copied by value: the row is const and the placeholder is replaced in the copy. In "Abrir
  // <vba>" the mark is found at 6 and its 5 characters give way to the path.
  for (std::string l : c.llamadas) {
    if (const auto p = l.find("<vba>"); p != std::string::npos) l.replace(p, 5, vba);
    esperadas.push_back(l);
  }
  EXPECT_EQ(proyectos_.llamadas, esperadas);
  EXPECT_EQ(Cajas(), c.cajas);
  EXPECT_EQ(std::filesystem::last_write_time(ruta), antes) << "a cancelled dialog writes nothing";
}

// The rows fix the order of the search. A project in the list wins even if its file exists, then
// the file is opened, and only then is the question asked. Answering no skips the dialog, yet the
// close is still recorded.
INSTANTIATE_TEST_SUITE_P(
    Casos, AperturaExplorer,
    ::testing::Values(
        CasoExplorer{"ProyectoAbierto", true, true, 1, 0, true, {"Activar Rupturas", "Cerrar Rupturas"}, {}},
        CasoExplorer{"ArchivoExistente", false, true, 1, 0, true, {"Abrir <vba>", "Cerrar Rupturas"}, {}},
        // An explorer always asks, whatever Inicio\SilentMode says.
        CasoExplorer{"PreguntaSi", false, false, 1, IDYES, true, {"Crear <vba> Rupturas 1", "Cerrar Rupturas"},
                     {kPregunta}},
        CasoExplorer{"PreguntaNo", false, false, 1, IDNO, false, {"Cerrar Rupturas"}, {kPregunta}}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Exploradores, EditingAnExplorerSavesItAndWritesTheNewCodeIntoItsProject) {
  const std::string ruta = Explorer("Documentos/Vba/Exploradores/Rupturas.plo", "Rupturas");
  const std::string vba = Dir("Documentos/Vba/Exploradores/Rupturas.vba");
  proyectos_.Agregar(vba, "Rupturas", kTipoIndicador);
  // The name and the condition are null and stay as the file has them. The file was written
  // without a condition, so the expected code further down is generated with an empty one.
  Dialogo(IDOK, nullptr, "Rsi = RSI(10)");
  app_.OpenDocumentFile(ruta.c_str());
  orv::PumpPendingMessages();
  EXPECT_EQ(Documentos(), 0);
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();
  ASSERT_GE(proyectos_.llamadas.size(), 3u);
  EXPECT_EQ(proyectos_.llamadas[0], "Activar Rupturas");
  EXPECT_EQ(proyectos_.llamadas[1], "Activar Rupturas") << "found by its file";
  const CCodigoDiseno generado = Generado("Rsi = RSI(10)", "");
  // Searched for and not indexed, so other sections may be written before or after it.
  EXPECT_NE(std::find(proyectos_.llamadas.begin(), proyectos_.llamadas.end(),
                      Seccion(10, 1, "'¡¡ PDV code", "'PDV code !!", generado.codigo)),
            proyectos_.llamadas.end());
  EXPECT_EQ(proyectos_.llamadas[proyectos_.llamadas.size() - 2], "Compilar Rupturas");
  EXPECT_EQ(proyectos_.llamadas.back(), "Cerrar Rupturas");
  // The file now holds the new code.
  CExplorerDoc leido;
  leido.m_bAutoDelete = FALSE;
  CExplorer explorer(nullptr, &leido, nullptr);
  CFile f(ruta.c_str(), CFile::modeRead);
  CArchive ar(&f, CArchive::load);
  explorer.Serialize(ar);
  leido.Serialize(ar);
  EXPECT_TRUE(leido.GetCodigo() == generado);
  // Explorer() stores no symbols, so these come from the dialog's default argument.
  EXPECT_EQ(explorer.GetDefinicion().simbolos, "SAN BBVA");
}

TEST_F(Exploradores, AProjectThatCannotBeCreatedIsToldAndNothingIsBuilt) {
  proyectos_.fallarCrear = true;
  Dialogo(IDOK, "Rupturas", "Rsi = RSI(14)");
  app_.GetPlantilla(IDR_PLANTILLA_EXPLORER)->OpenDocumentFile(nullptr);
  orv::PumpPendingMessages();
  EXPECT_EQ(Cajas(), std::vector<std::string>{"Imposible crear proyecto vba."});
  // rfind with position 0 can match only at the start of the line, so this counts the calls that
  // begin with either word.
  EXPECT_EQ(std::count_if(proyectos_.llamadas.begin(), proyectos_.llamadas.end(),
                          [](const std::string& l) { return l.rfind("SetSeccion", 0) == 0 || l.rfind("Compilar", 0) == 0; }),
            0);
}

TEST_F(Exploradores, AnExplorerThatCannotBeSavedIsToldAndNothingIsBuilt) {
  // The explorers' folder is a file: nothing can be written there.
  std::filesystem::remove_all(Dir("Documentos/Vba/Exploradores"));
  // With a plain file in the folder's place, creating anything below that path fails.
  WriteFile(Dir("Documentos/Vba/Exploradores"), "");
  Dialogo(IDOK, "Rupturas", "Rsi = RSI(14)");
  app_.GetPlantilla(IDR_PLANTILLA_EXPLORER)->OpenDocumentFile(nullptr);
  orv::PumpPendingMessages();
  EXPECT_EQ(Cajas(), std::vector<std::string>{"Imposible guardar documento."});
  // There is no "Crear" here: the explorer is saved before its project is made, so a failed save
  // leaves no project behind.
  EXPECT_EQ(proyectos_.llamadas, std::vector<std::string>{"Cerrar Rupturas"});
  std::filesystem::remove(Dir("Documentos/Vba/Exploradores"));
}

}  // namespace
}  // namespace orv::test
