// The explorer designer: its creation and editing dialogs fill the document with the code the
// definition generates and ask the program to build, say what was made, hand the results to the
// program; the name rule; what the user wrote wrong; the explorer's file.
#include "explorer/dlgexplorer.h"
#include "explorer/explorer.h"

#include "base/archive.h"
#include "testsupport/app_folders.h"
#include "testsupport/archivo_bytes.h"
#include "testsupport/bytes.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"
#include "ui/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A document that records the program's build requests.
class CDocPrueba : public CExplorerDoc {
public:
  int compilaciones = 0;
  // A copy taken at the moment of the request. It shows that the document already held the new
  // code when the build was asked for, which looking at the document afterwards could not show.
  CCodigoDiseno codigoCompilado;
  BOOL CompilarProyecto() override {
    ++compilaciones;
    codigoCompilado = GetCodigo();
    // Reports success, so the designer carries on as after a good build.
    return TRUE;
  }
};

// Runs the designer's dialogs without a user: each test registers a script with ui_, and the
// script acts on the dialog when the explorer opens it.
class Explorer : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    // A failed assertion in the base SetUp returns from that function only, so the failure has to
    // be looked for here before going on.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(orv::EnsureQtApp());
    instalado_ = std::make_unique<orv::ScopedModalDriver>(ui_);
  }
  void TearDown() override {
    // The driver is removed first and the messages still pending are handled next, while the
    // test's folders exist.
    instalado_.reset();
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }
  // A script that fills the dialog as a user would and presses a button.
  void Rellenar(const char* nombre, const char* descripcion, const char* columnas, const char* condicion = nullptr,
                UINT boton = IDOK) {
    // The script runs later, inside CrearExplorer or ModificarExplorer, so it captures its
    // arguments by value. They are plain pointers, so callers must pass texts that live until
    // then, as literals do. A null leaves its field as the dialog shows it.
    ui_.OnDialog([=](CDialog& dlg) {
      if (nombre) orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetSafeHwnd(), nombre);
      if (descripcion) orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_DESCRIPCION)->GetSafeHwnd(), descripcion);
      orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_SIMBOLOS)->GetSafeHwnd(), "010001SAN");
      if (columnas) dlg.GetDlgItem(IDC_EXPLORER_COLUMNAS)->SetWindowText(columnas);
      if (condicion) orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_CONDICION)->GetSafeHwnd(), condicion);
      orv::input::Click(dlg.GetDlgItem(boton)->GetSafeHwnd());
      orv::input::Settle();
    });
  }
  // The code a definition of those columns and condition generates.
  static CCodigoDiseno Generado(const char* columnas, const char* condicion) {
    // Uses the same column reader and generator as the product code, so the tests check that the
    // definition reaches the document whole, not the wording of the generated code.
    CDefinicionExplorer d;
    // A non-fatal check, because a fatal one can't be used in a function that returns a value.
    EXPECT_TRUE(d.LeerColumnas(columnas, nullptr));
    d.condicion = condicion;
    CCodigoDiseno c;
    d.GenerarCodigo(nullptr, &c);
    return c;
  }
  orv::ScriptedUiDriver ui_;
  std::unique_ptr<orv::ScopedModalDriver> instalado_;
};

// Follows a creation from the dialog to the document: name, project path, definition, generated
// code, one build request and the closing message.
TEST_F(Explorer, CreatingFillsTheDocumentWithTheNameTheProjectPathAndTheCodeAndAsksForABuild) {
  CDocPrueba doc;
  CExplorer explorer(nullptr, &doc, nullptr);
  Rellenar("Rupturas", "Valores que rompen su máximo", "Rsi = RSI(14)\r\n\r\nMedia = AvSimple(20)", "Rsi > 70");
  ASSERT_TRUE(explorer.CrearExplorer());
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  EXPECT_EQ(ui_.Dialogs()[0].templateId, IDD_EXPLORER);
  EXPECT_EQ(ui_.Dialogs()[0].caption, "Nuevo explorer");
  EXPECT_EQ(doc.GetNombreProyecto(), "Rupturas");
  EXPECT_EQ(doc.GetRutaProyecto(), GetAppDirectory() + "Documentos/Vba/Exploradores/Rupturas");
  // A new project's path is made from the folder and the name and has no extension yet. The
  // editing test below shows the other case, a path that already ends in one.
  EXPECT_FALSE(doc.GetRutaConExtension());
  EXPECT_EQ(explorer.GetDescripcion(), "Valores que rompen su máximo");
  EXPECT_EQ(explorer.GetDefinicion().simbolos, "010001SAN");
  EXPECT_EQ(explorer.GetDefinicion().condicion, "Rsi > 70");
  // The blank line typed between the two columns is gone: the text is put together again from the
  // columns that were read.
  EXPECT_EQ(explorer.GetDefinicion().TextoColumnas(), "Rsi = RSI(14)\r\nMedia = AvSimple(20)");
  EXPECT_EQ(doc.compilaciones, 1);
  // The expected code comes from columns separated by a bare line feed, while the dialog used
  // carriage return and line feed: both must read the same.
  EXPECT_TRUE(doc.codigoCompilado == Generado("Rsi = RSI(14)\nMedia = AvSimple(20)", "Rsi > 70"));
  EXPECT_TRUE(doc.IsModified());
  // Then it says what it made and where.
  ASSERT_EQ(ui_.Texts().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // check. The folder that follows changes with the test's location and isn't compared.
  EXPECT_EQ(ui_.Texts()[0].rfind("Se ha creado el explorer «Rupturas» en\n", 0), 0u) << ui_.Texts()[0];
  EXPECT_NE(ui_.Texts()[0].find("Rupturas.vba, compilado."), std::string::npos) << ui_.Texts()[0];
}

// "Ver resultados" does what "Aceptar" does, then hands the explorer's file to the program.
TEST_F(Explorer, VerResultadosBuildsAndAsksForTheResultsWindow) {
  CDocPrueba doc;
  // The path is set beforehand because it is what the program receives to show the results. FALSE
  // keeps it out of the recent files list.
  doc.SetPathName((GetAppDirectory() + "Documentos/Vba/Exploradores/Rupturas.plo").GetString(), FALSE);
  CExplorer explorer(nullptr, &doc, nullptr);
  std::vector<std::string> mostrados;
  // The handler is static, shared by all explorers, and this one refers to a local vector. It is
  // therefore cleared as soon as the dialog has finished.
  CExplorer::SetMostrarResultados([&](const CString& ruta) { mostrados.push_back(ruta.Str()); });
  Rellenar("Rupturas", nullptr, "Rsi = RSI(14)", nullptr, IDC_EXPLORER_VER);
  ASSERT_TRUE(explorer.CrearExplorer());
  CExplorer::SetMostrarResultados(nullptr);
  EXPECT_EQ(doc.compilaciones, 1);
  EXPECT_EQ(mostrados, std::vector<std::string>{doc.GetPathName().Str()});
  EXPECT_TRUE(ui_.Texts().empty()) << "the results answer for it";
}

// An explorer file the user opened: "Ver resultados" is the default button.
TEST_F(Explorer, AnOpenedFileOffersItsResultsFirst) {
  CDocPrueba doc;
  doc.SetNombreProyecto("Rupturas");
  CExplorer explorer(nullptr, &doc, nullptr);
  explorer.SetVerPorDefecto(TRUE);
  ui_.OnDialog([](CDialog& dlg) {
    // Both buttons are checked because the default has to move: marking this one without unmarking
    // "Aceptar" would leave two defaults.
    EXPECT_TRUE(dlg.GetDlgItem(IDC_EXPLORER_VER)->GetStyle() & BS_DEFPUSHBUTTON);
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->GetStyle() & BS_DEFPUSHBUTTON);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(explorer.ModificarExplorer());
  EXPECT_EQ(doc.compilaciones, 0);
}

// The fields are filled in before cancelling, so this shows that what was typed stays in the
// dialog and doesn't reach the document.
TEST_F(Explorer, CancellingCreatesNothingAndBuildsNothing) {
  CDocPrueba doc;
  CExplorer explorer(nullptr, &doc, nullptr);
  Rellenar("Rupturas", nullptr, "Rsi = RSI(14)", nullptr, IDCANCEL);
  EXPECT_FALSE(explorer.CrearExplorer());
  EXPECT_EQ(doc.compilaciones, 0);
  EXPECT_EQ(doc.GetNombreProyecto(), "");
  EXPECT_TRUE(doc.GetCodigo().declaraciones.IsEmpty());
}

TEST_F(Explorer, AnInvalidNameKeepsTheDialogOpenWithTheReason) {
  CDocPrueba doc;
  CExplorer explorer(nullptr, &doc, nullptr);
  ui_.OnDialog([](CDialog& dlg) {
    orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_SIMBOLOS)->GetSafeHwnd(), "010001SAN");
    // Breaks the rule twice, with a digit at the start and a space inside.
    orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetSafeHwnd(), "1 malo");
    orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    orv::input::Settle();
    // The dialog must still be running after the refused button. If it had closed, the second
    // attempt below would be acting on a dialog already finished.
    EXPECT_TRUE(dlg.ContinueModal());
    orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetSafeHwnd(), "Bueno_1");
    orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    orv::input::Settle();
  });
  ASSERT_TRUE(explorer.CrearExplorer());
  ASSERT_EQ(ui_.Texts().size(), 2u) << "the reason, then what was made";
  EXPECT_EQ(ui_.Texts()[0], "El nombre \"1 malo\" no es válido: empiece por una letra y use sólo letras, cifras y '_'.");
  EXPECT_EQ(doc.GetNombreProyecto(), "Bueno_1");
}

struct CasoNombre {
  const char* nombre;
  bool valido;
};

class NombresExplorer : public ::testing::TestWithParam<CasoNombre> {};

TEST_P(NombresExplorer, AnExplorersNameStartsWithALetterAndHoldsLettersDigitsAndUnderscores) {
  // ErrorNombre returns the reason for refusing a name, so an empty text means that the name is
  // valid.
  EXPECT_EQ(CDlgExplorer::ErrorNombre(GetParam().nombre).IsEmpty(), GetParam().valido) << GetParam().nombre;
}

// One letter is enough ("x"), and digits and underscores are accepted after the first character
// only. "Año" is refused although ñ is a letter in Spanish: just the unaccented ones count.
INSTANTIATE_TEST_SUITE_P(Casos, NombresExplorer,
                         ::testing::Values(CasoNombre{"Rupturas", true}, CasoNombre{"R2_d", true},
                                           CasoNombre{"x", true}, CasoNombre{"", false}, CasoNombre{"2R", false},
                                           CasoNombre{"_R", false}, CasoNombre{"Año", false},
                                           CasoNombre{"a b", false}, CasoNombre{"a/b", false},
                                           CasoNombre{"a.vba", false}));

// An empty name gets a message of its own instead of the one that explains the rule.
TEST(NombresExplorerVacio, AnEmptyNameAsksForOne) {
  EXPECT_EQ(CDlgExplorer::ErrorNombre(""), "Debe proporcionar un nombre para el explorer.");
}

TEST_F(Explorer, EditingShowsTheExplorerKeepsItsNameAndBuildsWithTheNewCode) {
  CDocPrueba doc;
  doc.SetNombreProyecto("Rupturas");
  // This path has an extension and lies outside the explorers' folder, so if editing worked the
  // path out again from the name, the checks below would notice.
  doc.SetRutaProyecto("/x/Rupturas.VBA");
  // Cleared after the setters, so that finding the document modified at the end can be put down to
  // the edit.
  doc.SetModifiedFlag(FALSE);
  CExplorer explorer(nullptr, &doc, nullptr);
  explorer.SetDescripcion("Antes");
  CDefinicionExplorer antes;
  antes.simbolos = "010001SAN";
  ASSERT_TRUE(antes.LeerColumnas("Rsi = RSI(14)", nullptr));
  antes.condicion = "Rsi > 70";
  explorer.SetDefinicion(antes);
  ui_.OnDialog([](CDialog& dlg) {
    CString texto;
    dlg.GetDlgItem(IDC_EXPLORER_COLUMNAS)->GetWindowText(texto);
    EXPECT_EQ(texto, "Rsi = RSI(14)");
    dlg.GetDlgItem(IDC_EXPLORER_CONDICION)->GetWindowText(texto);
    EXPECT_EQ(texto, "Rsi > 70");
    dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetWindowText(texto);
    EXPECT_EQ(texto, "Rupturas");
    EXPECT_TRUE(dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetStyle() & ES_READONLY);
    // Only the condition changes. The expected code below therefore joins the old columns with the
    // new condition, which shows that the untouched fields are kept.
    dlg.GetDlgItem(IDC_EXPLORER_CONDICION)->SetWindowText("Rsi < 30");
    orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    orv::input::Settle();
  });
  ASSERT_TRUE(explorer.ModificarExplorer());
  EXPECT_EQ(ui_.Dialogs()[0].caption, "Modificar explorer");
  EXPECT_EQ(doc.GetNombreProyecto(), "Rupturas");
  EXPECT_EQ(doc.GetRutaProyecto(), "/x/Rupturas.VBA");
  EXPECT_TRUE(doc.GetRutaConExtension());
  EXPECT_TRUE(doc.codigoCompilado == Generado("Rsi = RSI(14)", "Rsi < 30"));
  EXPECT_EQ(doc.compilaciones, 1);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(explorer.GetDescripcion(), "Antes");
  EXPECT_TRUE(ui_.Texts().empty()) << "editing says nothing";
}

// What the user wrote wrong keeps the dialog open with the reason, the wrong field focused.
TEST_F(Explorer, AWrongDefinitionKeepsTheDialogOpenWithTheReason) {
  CDocPrueba doc;
  CExplorer explorer(nullptr, &doc, nullptr);
  ui_.OnDialog([](CDialog& dlg) {
    orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetSafeHwnd(), "Rupturas");
    orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_SIMBOLOS)->GetSafeHwnd(), "010001SAN");
    // Well formed, but the indicator doesn't exist. The next attempt names a real one and leaves
    // out the "=", so each refusal has its own reason.
    dlg.GetDlgItem(IDC_EXPLORER_COLUMNAS)->SetWindowText("Rsi = Inventado(14)");
    orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    orv::input::Settle();
    EXPECT_TRUE(dlg.ContinueModal());
    dlg.GetDlgItem(IDC_EXPLORER_COLUMNAS)->SetWindowText("Rsi RSI(14)");
    orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    orv::input::Settle();
    EXPECT_TRUE(dlg.ContinueModal());
    dlg.GetDlgItem(IDC_EXPLORER_COLUMNAS)->SetWindowText("Rsi = RSI(14)");
    orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    orv::input::Settle();
  });
  ASSERT_TRUE(explorer.CrearExplorer());
  ASSERT_GE(ui_.Texts().size(), 2u);
  // Just the start of the message is compared; the rest of its wording is left free.
  EXPECT_EQ(ui_.Texts()[0].rfind("«Inventado» no es un indicador", 0), 0u) << ui_.Texts()[0];
  EXPECT_EQ(ui_.Texts()[1], "La columna «Rsi RSI(14)» no se entiende: escriba «Título = Indicador(parámetros)».");
  // "Aceptar" was pressed three times, but the two refused attempts must not ask for a build.
  EXPECT_EQ(doc.compilaciones, 1);
}

// "Añadir columna" writes the chosen indicator with its catalog's defaults under a title of its own.
TEST_F(Explorer, AddingAColumnWritesTheIndicatorWithATitleOfItsOwn) {
  CDocPrueba doc;
  CExplorer explorer(nullptr, &doc, nullptr);
  CString columnas;
  ui_.OnDialog([&](CDialog& dlg) {
    // The title RSI is in use from the start, and the added columns must be written after this
    // line without changing it.
    dlg.GetDlgItem(IDC_EXPLORER_COLUMNAS)->SetWindowText("RSI = RSI(14)");
    // The first indicator of the list: AvSimple (the type library's order).
    orv::input::Click(dlg.GetDlgItem(IDC_EXPLORER_ANADIR)->GetSafeHwnd());
    // The second press adds the same indicator again. Its title is taken by then, so it becomes
    // AvSimple_2.
    orv::input::Click(dlg.GetDlgItem(IDC_EXPLORER_ANADIR)->GetSafeHwnd());
    // The text is read before EndDialog, while the control is still there.
    dlg.GetDlgItem(IDC_EXPLORER_COLUMNAS)->GetWindowText(columnas);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(explorer.CrearExplorer());
  // No catalog: no defaults.
  EXPECT_EQ(columnas, "RSI = RSI(14)\r\nAvSimple = AvSimple()\r\nAvSimple_2 = AvSimple()");
}

// ---- the file -----------------------------------------------------------------------------------

std::string BytesDeEjemplo() {
  // The file written out by hand, as a reference independent of the code that saves it. The
  // explorer's part has the mark, version 2, the description in one byte per letter (E1 is "á")
  // and the definition.
  orv::test::Bytes b;
  b.text("OPLO").u16(2).str("M\xE1ximos");
  // The definition: symbols, market, condition, columns.
  b.str("SAN BBVA").str("0001").str("Rsi > 70").i32(1).str("Rsi").str("RSI").str("14").i32(1);
  // The document's part begins here with the project's name. Nothing in the file marks the
  // boundary between the two parts.
  b.str("Rupturas");
  // Four lists of lines follow, each after its count: the declarations are the first and the code
  // the third, and the second and fourth are empty here.
  b.count(1).str("Dim Maximo As Double").count(0).count(1).str("Maximo = .High(Bar)").count(0);
  return b.data();
}

// The same definition as in BytesDeEjemplo. The two must be changed together.
CDefinicionExplorer DefinicionDeEjemplo() {
  CDefinicionExplorer d;
  d.simbolos = "SAN BBVA";
  d.mercado = "0001";
  d.condicion = "Rsi > 70";
  d.columnas.push_back({"Rsi", "RSI", "14", 1});
  return d;
}

TEST(ArchivoExplorer, TheExplorerIsStoredBeforeItsDocument) {
  CExplorerDoc doc;
  doc.SetNombreProyecto("Rupturas");
  // The path has no place in the expected bytes, so a document that saved it would fail the
  // comparison.
  doc.SetRutaProyecto("/no/se/guarda.vba");
  CCodigoDiseno codigo;
  codigo.declaraciones.Add("Dim Maximo As Double");
  codigo.codigo.Add("Maximo = .High(Bar)");
  doc.SetCodigo(codigo);
  CExplorer explorer(nullptr, &doc, nullptr);
  explorer.SetDescripcion("Máximos");
  explorer.SetDefinicion(DefinicionDeEjemplo());
  const std::vector<BYTE> v = orv::test::ArchivoABytes([&](CArchive& ar) {
    explorer.Serialize(ar);
    doc.Serialize(ar);
  });
  EXPECT_EQ(std::string(v.begin(), v.end()), BytesDeEjemplo());

  // Reads the reference bytes and not the ones just written, so that an error made alike in
  // writing and reading can't hide.
  std::string bytes = BytesDeEjemplo();
  CMemFile leer(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&leer, CArchive::load);
  CExplorerDoc otro;
  CExplorer otroExplorer(nullptr, &otro, nullptr);
  // Must read in the order of writing, the explorer and then the document, since each takes up the
  // archive where the other left it.
  otroExplorer.Serialize(ar);
  otro.Serialize(ar);
  EXPECT_EQ(otroExplorer.GetDescripcion(), "Máximos");
  EXPECT_TRUE(otroExplorer.GetDefinicion() == DefinicionDeEjemplo());
  EXPECT_EQ(otro.GetNombreProyecto(), "Rupturas");
  EXPECT_TRUE(otro.GetCodigo() == codigo);
}

// A file of the first version, without a definition, reads as an explorer with none.
TEST(ArchivoExplorer, AFirstVersionFileReadsWithoutADefinition) {
  orv::test::Bytes b;
  // Version 1 goes straight from the description to the project's name, with no definition between
  // them.
  b.text("OPLO").u16(1).str("M\xE1ximos").str("Rupturas");
  b.count(0).count(0).count(1).str("Maximo = .High(Bar)").count(0);
  std::string bytes = b.data();
  CMemFile leer(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&leer, CArchive::load);
  CExplorerDoc doc;
  CExplorer explorer(nullptr, &doc, nullptr);
  // Filled in beforehand to show that reading an old file clears the definition instead of leaving
  // the previous one.
  explorer.SetDefinicion(DefinicionDeEjemplo());
  explorer.Serialize(ar);
  doc.Serialize(ar);
  EXPECT_EQ(explorer.GetDescripcion(), "Máximos");
  EXPECT_TRUE(explorer.GetDefinicion() == CDefinicionExplorer());
  EXPECT_EQ(doc.GetNombreProyecto(), "Rupturas");
}

struct CasoDanado {
  const char* nombre;
  std::string bytes;
};

class ArchivosExplorerDanados : public ::testing::TestWithParam<CasoDanado> {};

// Reads damaged files over a document that already has a name. The failure must come out as an
// exception, with the document as it was.
TEST_P(ArchivosExplorerDanados, ThrowAndKeepNothingOfWhatWasRead) {
  std::string bytes = GetParam().bytes;
  CMemFile leer(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CExplorerDoc doc;
  doc.SetNombreProyecto("Antes");
  CExplorer explorer(nullptr, &doc, nullptr);
  explorer.SetDescripcion("Antes");
  bool lanzado = false;
  try {
    CArchive ar(&leer, CArchive::load);
    explorer.Serialize(ar);
    doc.Serialize(ar);
  } catch (CException* e) {
    // These exceptions are thrown by pointer, so whoever catches one has to delete it.
    e->Delete();
    lanzado = true;
  }
  EXPECT_TRUE(lanzado);
  // In "sin_codigo" the name "R" is read before the data runs out, yet "Antes" must remain: the
  // document takes nothing until its whole part has been read.
  EXPECT_EQ(doc.GetNombreProyecto(), "Antes");
  EXPECT_TRUE(doc.GetCodigo().declaraciones.IsEmpty());
}

// The data fails at successive points: the mark, a version one above the current 2, a definition
// that ends before its condition, 0x7FFFFFFF columns with none behind them, half a version number,
// and line lists that are missing or announce 0xFFFFFF lines. The case names become test names, so
// they can't contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArchivosExplorerDanados,
    ::testing::Values(CasoDanado{"otra_marca", "OFLW" + BytesDeEjemplo().substr(4)},
                      CasoDanado{"version_posterior", orv::test::Bytes().text("OPLO").u16(3).str("").data()},
                      CasoDanado{"definicion_cortada",
                                 orv::test::Bytes().text("OPLO").u16(2).str("").str("SAN").str("").data()},
                      CasoDanado{"columnas_sin_fin",
                                 orv::test::Bytes().text("OPLO").u16(2).str("").str("").str("").str("").i32(0x7FFFFFFF).data()},
                      CasoDanado{"corto", BytesDeEjemplo().substr(0, 5)},
                      CasoDanado{"sin_codigo", orv::test::Bytes().text("OPLO").u16(1).str("").str("R").data()},
                      CasoDanado{"cuenta_enorme",
                                 orv::test::Bytes().text("OPLO").u16(1).str("").str("R").count(0xFFFFFF).data()}),
    [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
