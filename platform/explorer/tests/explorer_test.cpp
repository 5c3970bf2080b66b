// The explorer designer: its creation and editing dialogs fill the document and ask the program to
// build, the name rule, and the explorer's file.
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

std::vector<std::string> Lineas(const CStringArray& a) {
  std::vector<std::string> v;
  for (const CString& s : a) v.emplace_back(s.GetString());
  return v;
}

// A document that records the program's build requests.
class CDocPrueba : public CExplorerDoc {
public:
  // Counts the build requests, so a test can tell one build from none or from two.
  int compilaciones = 0;
  CCodigoDiseno codigoCompilado;
  BOOL CompilarProyecto() override {
    ++compilaciones;
    // Copies the code at the moment of the call, so the tests prove that the document already held
    // the new code when the build was asked for, not just afterwards.
    codigoCompilado = GetCodigo();
    return TRUE;
  }
};

class Explorer : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the setup would go on after the failure.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(orv::EnsureQtApp());
    instalado_ = std::make_unique<orv::ScopedModalDriver>(ui_);
  }
  void TearDown() override {
    // Taken out before the pump and the base teardown, so messages still pending are handled while
    // the base fixture is in place.
    instalado_.reset();
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }
  // A script that fills the dialog as a user would and presses a button.
  void Rellenar(const char* nombre, const char* descripcion, std::vector<const char*> paneles, UINT boton = IDOK) {
    // The script runs later, when the explorer opens its dialog, so it captures by value:
    // references to the arguments would dangle by then. The texts themselves are copied as
    // pointers and must outlive the dialog, as string literals do.
    ui_.OnDialog([=](CDialog& dlg) {
      if (nombre) orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetSafeHwnd(), nombre);
      if (descripcion) orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_DESCRIPCION)->GetSafeHwnd(), descripcion);
      // Position i in the list is the control IDC_EXPLORER_PANELES + i: declarations, parameters,
      // initialisations and code, in that order. A null entry or a shorter list leaves those
      // panels as the dialog filled them.
      for (std::size_t i = 0; i < paneles.size(); ++i) {
        if (paneles[i]) dlg.GetDlgItem(IDC_EXPLORER_PANELES + static_cast<UINT>(i))->SetWindowText(paneles[i]);
      }
      orv::input::Click(dlg.GetDlgItem(boton)->GetSafeHwnd());
      orv::input::Settle();
    });
  }
  orv::ScriptedUiDriver ui_;
  std::unique_ptr<orv::ScopedModalDriver> instalado_;
};

TEST_F(Explorer, CreatingFillsTheDocumentWithTheNameTheProjectPathAndTheCodeAndAsksForABuild) {
  CDocPrueba doc;
  CExplorer explorer(nullptr, &doc, nullptr);
  Rellenar("Rupturas", "Valores que rompen su máximo",
           {"Dim Maximo As Double", "Public Periodo As Long ' 20", ".StartBar = Periodo", "If .High(Bar) > Maximo Then\r\n"
                                                                                         "Maximo = .High(Bar)\r\nEnd If"});
  ASSERT_TRUE(explorer.CrearExplorer());
  // An ASSERT, because the checks below index the first dialog.
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  EXPECT_EQ(ui_.Dialogs()[0].templateId, IDD_EXPLORER);
  EXPECT_EQ(ui_.Dialogs()[0].caption, "Nuevo explorer");
  EXPECT_EQ(doc.GetNombreProyecto(), "Rupturas");
  EXPECT_EQ(doc.GetRutaProyecto(), GetAppDirectory() + "Documentos/Vba/Exploradores/Rupturas");
  // The new path ends in the bare name, so the flag is false; the editing test sets a path ending
  // in .VBA and expects it true.
  EXPECT_FALSE(doc.GetRutaConExtension());
  EXPECT_EQ(explorer.GetDescripcion(), "Valores que rompen su máximo");
  EXPECT_EQ(doc.compilaciones, 1);
  EXPECT_EQ(Lineas(doc.codigoCompilado.declaraciones), std::vector<std::string>{"Dim Maximo As Double"});
  EXPECT_EQ(Lineas(doc.codigoCompilado.parametros), std::vector<std::string>{"Public Periodo As Long ' 20"});
  EXPECT_EQ(Lineas(doc.codigoCompilado.inicializaciones), std::vector<std::string>{".StartBar = Periodo"});
  // One panel's text becomes one entry per line: the two \r\n breaks typed above give three
  // entries, none of which keeps its break.
  EXPECT_EQ(Lineas(doc.codigoCompilado.codigo),
            (std::vector<std::string>{"If .High(Bar) > Maximo Then", "Maximo = .High(Bar)", "End If"}));
  EXPECT_TRUE(doc.IsModified());
}

// The fields are filled before IDCANCEL is pressed, so this checks that typed text stays in the
// dialog and does not reach the document.
TEST_F(Explorer, CancellingCreatesNothingAndBuildsNothing) {
  CDocPrueba doc;
  CExplorer explorer(nullptr, &doc, nullptr);
  Rellenar("Rupturas", nullptr, {"Dim X As Long"}, IDCANCEL);
  EXPECT_FALSE(explorer.CrearExplorer());
  EXPECT_EQ(doc.compilaciones, 0);
  EXPECT_EQ(doc.GetNombreProyecto(), "");
  EXPECT_TRUE(doc.GetCodigo().declaraciones.IsEmpty());
}

TEST_F(Explorer, AnInvalidNameKeepsTheDialogOpenWithTheReason) {
  CDocPrueba doc;
  CExplorer explorer(nullptr, &doc, nullptr);
  ui_.OnDialog([](CDialog& dlg) {
    orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetSafeHwnd(), "1 malo");
    orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    orv::input::Settle();
    // Still true after OK, which shows that the refused name did not end the modal loop; the same
    // script then corrects the name and presses OK again.
    EXPECT_TRUE(dlg.ContinueModal());
    orv::input::Fill(dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetSafeHwnd(), "Bueno_1");
    orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    orv::input::Settle();
  });
  ASSERT_TRUE(explorer.CrearExplorer());
  // Comparing the whole list also checks that the second name, "Bueno_1", raised no message.
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>{
                             "El nombre \"1 malo\" no es válido: empiece por una letra y use sólo letras, cifras y '_'."});
  EXPECT_EQ(doc.GetNombreProyecto(), "Bueno_1");
}

struct CasoNombre {
  const char* nombre;
  bool valido;
};

class NombresExplorer : public ::testing::TestWithParam<CasoNombre> {};

// ErrorNombre returns the reason for a refusal, so an empty string means that the name is
// accepted. The name is streamed to identify the failing case.
TEST_P(NombresExplorer, AnExplorersNameStartsWithALetterAndHoldsLettersDigitsAndUnderscores) {
  EXPECT_EQ(CDlgExplorer::ErrorNombre(GetParam().nombre).IsEmpty(), GetParam().valido) << GetParam().nombre;
}

// "Año" is refused although ñ is a letter, so the letters allowed are the unaccented ones. The
// name becomes the last part of the project path, which a slash would split, and "a.vba" shows
// that an extension may not be typed with it.
INSTANTIATE_TEST_SUITE_P(Casos, NombresExplorer,
                         ::testing::Values(CasoNombre{"Rupturas", true}, CasoNombre{"R2_d", true},
                                           CasoNombre{"x", true}, CasoNombre{"", false}, CasoNombre{"2R", false},
                                           CasoNombre{"_R", false}, CasoNombre{"Año", false},
                                           CasoNombre{"a b", false}, CasoNombre{"a/b", false},
                                           CasoNombre{"a.vba", false}));

// An empty name gets a message of its own instead of the general one about letters, digits and
// underscores.
TEST(NombresExplorerVacio, AnEmptyNameAsksForOne) {
  EXPECT_EQ(CDlgExplorer::ErrorNombre(""), "Debe proporcionar un nombre para el explorer.");
}

TEST_F(Explorer, EditingShowsTheExplorerKeepsItsNameAndBuildsWithTheNewCode) {
  CDocPrueba doc;
  doc.SetNombreProyecto("Rupturas");
  doc.SetRutaProyecto("/x/Rupturas.VBA");
  CCodigoDiseno codigo;
  codigo.codigo.Add("A = 1");
  doc.SetCodigo(codigo);
  // Cleared after the setup, so the modified flag checked at the end can come from nothing but the
  // edit.
  doc.SetModifiedFlag(FALSE);
  CExplorer explorer(nullptr, &doc, nullptr);
  explorer.SetDescripcion("Antes");
  // The checks sit inside the script because the controls exist only while the dialog is open.
  ui_.OnDialog([](CDialog& dlg) {
    CString texto;
    dlg.GetDlgItem(IDC_EXPLORER_PANELES + CPanelesCodigo::kPanelCodigo)->GetWindowText(texto);
    EXPECT_EQ(texto, "A = 1");
    dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetWindowText(texto);
    EXPECT_EQ(texto, "Rupturas");
    EXPECT_TRUE(dlg.GetDlgItem(IDC_EXPLORER_NOMBRE)->GetStyle() & ES_READONLY);
    // Replaces the whole panel: the single line "A = 1" must give way to two lines, not gain them.
    dlg.GetDlgItem(IDC_EXPLORER_PANELES + CPanelesCodigo::kPanelCodigo)->SetWindowText("A = 2\r\nB = 3");
    orv::input::Click(dlg.GetDlgItem(IDOK)->GetSafeHwnd());
    orv::input::Settle();
  });
  ASSERT_TRUE(explorer.ModificarExplorer());
  EXPECT_EQ(ui_.Dialogs()[0].caption, "Modificar explorer");
  EXPECT_EQ(doc.GetNombreProyecto(), "Rupturas");
  EXPECT_EQ(doc.GetRutaProyecto(), "/x/Rupturas.VBA");
  EXPECT_TRUE(doc.GetRutaConExtension());
  EXPECT_EQ(Lineas(doc.codigoCompilado.codigo), (std::vector<std::string>{"A = 2", "B = 3"}));
  EXPECT_EQ(doc.compilaciones, 1);
  EXPECT_TRUE(doc.IsModified());
  // The script leaves the description alone, so accepting the dialog must hand back the old one.
  EXPECT_EQ(explorer.GetDescripcion(), "Antes");
}

// ---- the file -----------------------------------------------------------------------------------

std::string BytesDeEjemplo() {
  orv::test::Bytes b;
  // The expected bytes: mark, version 1, description, name, then four counted lists of lines. The
  // code is the third list here although it is the fourth panel of the dialog. The á is stored as
  // the single byte E1; the x after it is no hexadecimal digit and so ends the escape.
  b.text("OPLO").u16(1).str("M\xE1ximos").str("Rupturas");
  b.count(1).str("Dim Maximo As Double").count(0).count(1).str("Maximo = .High(Bar)").count(0);
  return b.data();
}

TEST(ArchivoExplorer, TheExplorerIsStoredBeforeItsDocument) {
  CExplorerDoc doc;
  doc.SetNombreProyecto("Rupturas");
  // This path has no place in the expected bytes, so the comparison below fails if the document
  // starts to store it.
  doc.SetRutaProyecto("/no/se/guarda.vba");
  CCodigoDiseno codigo;
  codigo.declaraciones.Add("Dim Maximo As Double");
  codigo.codigo.Add("Maximo = .High(Bar)");
  doc.SetCodigo(codigo);
  CExplorer explorer(nullptr, &doc, nullptr);
  explorer.SetDescripcion("Máximos");
  const std::vector<BYTE> v = orv::test::ArchivoABytes([&](CArchive& ar) {
    explorer.Serialize(ar);
    doc.Serialize(ar);
  });
  // An exact comparison, so a change in field order, string encoding or counts shows up even when
  // reading and writing still agree with each other.
  EXPECT_EQ(std::string(v.begin(), v.end()), BytesDeEjemplo());

  std::string bytes = BytesDeEjemplo();
  CMemFile leer(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&leer, CArchive::load);
  CExplorerDoc otro;
  CExplorer otroExplorer(nullptr, &otro, nullptr);
  // Loading follows the order of storing, explorer first and document second, since the archive is
  // one plain sequence of bytes.
  otroExplorer.Serialize(ar);
  otro.Serialize(ar);
  EXPECT_EQ(otroExplorer.GetDescripcion(), "Máximos");
  EXPECT_EQ(otro.GetNombreProyecto(), "Rupturas");
  EXPECT_TRUE(otro.GetCodigo() == codigo);
}

struct CasoDanado {
  // Also used as the suffix of the test's name, so it must be unique and hold just letters, digits
  // and underscores.
  const char* nombre;
  std::string bytes;
};

class ArchivosExplorerDanados : public ::testing::TestWithParam<CasoDanado> {};

TEST_P(ArchivosExplorerDanados, ThrowAndKeepNothingOfWhatWasRead) {
  std::string bytes = GetParam().bytes;
  CMemFile leer(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CExplorerDoc doc;
  // A known earlier value, so a name taken from the broken file would show.
  doc.SetNombreProyecto("Antes");
  CExplorer explorer(nullptr, &doc, nullptr);
  explorer.SetDescripcion("Antes");
  bool lanzado = false;
  try {
    // Built inside the try block, so the archive is destroyed during unwinding, while the memory
    // file it reads from still exists.
    CArchive ar(&leer, CArchive::load);
    explorer.Serialize(ar);
    doc.Serialize(ar);
  } catch (CException* e) {
    // MFC exceptions are caught by pointer, and the handler has to release them with Delete.
    e->Delete();
    lanzado = true;
  }
  EXPECT_TRUE(lanzado);
  EXPECT_EQ(doc.GetNombreProyecto(), "Antes");
  EXPECT_TRUE(doc.GetCodigo().declaraciones.IsEmpty());
}

// Each case fails at a different point: a wrong mark before otherwise good content, version 2, a
// cut after one of the two version bytes, an end where the first count is due, and a count of
// 16,777,215 lines with none behind it.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArchivosExplorerDanados,
    ::testing::Values(CasoDanado{"otra_marca", "OFLW" + BytesDeEjemplo().substr(4)},
                      CasoDanado{"version_posterior", orv::test::Bytes().text("OPLO").u16(2).str("").data()},
                      CasoDanado{"corto", BytesDeEjemplo().substr(0, 5)},
                      CasoDanado{"sin_codigo", orv::test::Bytes().text("OPLO").u16(1).str("").str("R").data()},
                      CasoDanado{"cuenta_enorme",
                                 orv::test::Bytes().text("OPLO").u16(1).str("").str("R").count(0xFFFFFF).data()}),
    [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
