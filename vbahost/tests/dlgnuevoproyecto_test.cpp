// The new-project dialog off screen, worked by a script: the code cleaning, the title and folder
// by kind, its checks and their messages, the folder browser, the file name's extension.
#include "vbahost/dlgnuevoproyecto.h"

#include "testsupport/app_folders.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"
#include "vbahost/proyectovba.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace input = orv::input;

// Everything before the first ASCII letter is dropped, then whatever is not an ASCII letter or
// digit. So "1abc" gives "abc", and "12-34" gives nothing because it has no letter to start from.
// Accented letters are removed, not replaced by their plain form: "Ñandú" becomes "and".
TEST(CodigoNuevoProyecto, IsCleanedToALetterFollowedByLettersAndDigits) {
  struct Caso {
    const char* codigo;
    const char* limpio;
  };
  const Caso casos[] = {
      {"1abc", "abc"},
      {"12-34", ""},
      {"año", "ao"},
      {"MiMedia", "MiMedia"},
      {"Mi Media 2", "MiMedia2"},
      {"_x1", "x1"},
      {"", ""},
      {"Ñandú", "and"},
      {"9", ""},
      {"a-b_c.d", "abcd"},
      {"éa1", "a1"},
      {"Z9", "Z9"},
  };
  for (const Caso& c : casos) EXPECT_EQ(LimpiarCodigoProyecto(c.codigo), c.limpio) << c.codigo;
}

class DlgNuevoProyectoTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
  }
  // Messages still queued are handled before the base class takes down what its SetUp prepared.
  void TearDown() override {
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  static CString Texto(CWnd& d, UINT id) {
    CString t;
    d.GetDlgItemText(static_cast<int>(id), t);
    return t;
  }
  // Gives null when the dialog has no control with that id.
  static HWND Control(CWnd& d, UINT id) {
    CWnd* c = d.GetDlgItem(static_cast<int>(id));
    return c ? c->m_hWnd : nullptr;
  }
  // Types the code and the file name and presses "&Aceptar".
  static void Aceptar(CDialog& d, const char* codigo, const char* archivo = nullptr) {
    // A null archivo leaves the name edit as it is, while an empty string clears it; the tests of
    // a missing name depend on the difference.
    d.SetDlgItemText(IDC_NUEVO_PROYECTO_CODIGO, codigo);
    if (archivo) d.SetDlgItemText(IDC_NUEVO_PROYECTO_ARCHIVO, archivo);
    input::Click(Control(d, IDOK));
  }

  // Must stay declared before usar_, which is built on it: members are destroyed in reverse order,
  // so the driver outlives the scope that refers to it.
  orv::ScriptedUiDriver ui_;

private:
  orv::ScopedModalDriver usar_{ui_};
};

TEST_F(DlgNuevoProyectoTest, TheKindGivesTheTitleAndTheOutputFolder) {
  struct Caso {
    int tipo;
    const char* titulo;
    std::string carpeta;
  };
  // The last two rows are kinds outside the four known ones; they give an empty title and folder,
  // and the dialog still opens.
  const Caso casos[] = {
      {kTipoSistema, "Nuevo sistema", App("Documentos/Vba/Sistemas/")},
      {kTipoIndicador, "Nuevo indicador", App("Documentos/Vba/Indicadores/")},
      {kTipoEstudio, "Nuevo estudio", App("Documentos/Vba/Estudios/")},
      {kTipoTabla, "Nueva macro", App("Documentos/Vba/Tablas/")},
      {-1, "", ""},
      {4, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    CDlgNuevoProyecto dlg;
    dlg.SetTipo(c.tipo);
    // The script is handed over before DoModal, which returns only once the dialog has ended, so
    // the script itself has to press a button that closes it.
    ui_.OnDialog([&](CDialog& d) {
      CString titulo;
      d.GetWindowText(titulo);
      EXPECT_EQ(titulo, c.titulo);
      EXPECT_EQ(Texto(d, IDC_NUEVO_PROYECTO_DIRECTORIO), c.carpeta);
      EXPECT_EQ(Texto(d, IDC_NUEVO_PROYECTO_ARCHIVO), "Proyecto1");
      EXPECT_EQ(Texto(d, IDC_NUEVO_PROYECTO_CODIGO), "");
      input::Click(Control(d, IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The folder comes from the kind and remains readable after Cancel.
    EXPECT_EQ(dlg.GetDirectorio(), c.carpeta);
  }
  EXPECT_EQ(ui_.Dialogs().at(0).templateId, IDD_NUEVO_PROYECTO);
  EXPECT_EQ(ui_.Count(), 0u);
}

TEST_F(DlgNuevoProyectoTest, AValidCodeEndsTheDialogAndTheNameGetsTheProjectExtension) {
  CDlgNuevoProyecto dlg;
  dlg.SetTipo(kTipoIndicador);
  ui_.OnDialog([](CDialog& d) { Aceptar(d, "MiMedia", "MiMedia"); });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetCodigo(), "MiMedia");
  EXPECT_EQ(dlg.GetNombreArchivo(), "MiMedia.vba");
  // The name already ends in .vba here, so the extension is not added a second time.
  EXPECT_EQ(dlg.GetArchivoVba(), "MiMedia.vba");
  EXPECT_EQ(ui_.Count(), 0u);

  // A name with an extension of its own keeps it.
  ui_.OnDialog([](CDialog& d) { Aceptar(d, "Notas", "notas.txt"); });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // This rule is looser than that of GetArchivoVba, for which a foreign extension does not count:
  // there "a.b" becomes "a.b.vba".
  EXPECT_EQ(dlg.GetNombreArchivo(), "notas.txt");
}

TEST_F(DlgNuevoProyectoTest, ACodeWithInvalidCharactersIsProposedCleaned) {
  CDlgNuevoProyecto dlg;
  dlg.SetTipo(kTipoIndicador);
  // "No": the typed values stay and the dialog goes on; then "Yes" ends it with the cleaned code.
  ui_.Answer(IDNO);
  // The answers are used up in order, one for each press of the accept button in the script below.
  ui_.Answer(IDYES);
  ui_.OnDialog([](CDialog& d) {
    Aceptar(d, "1abc");
    EXPECT_EQ(Texto(d, IDC_NUEVO_PROYECTO_CODIGO), "1abc");
    Aceptar(d, "1abc");
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetCodigo(), "abc");
  // The name edit was never touched, so the default Proyecto1 is taken and gets the extension on
  // acceptance.
  EXPECT_EQ(dlg.GetNombreArchivo(), "Proyecto1.vba");
  const auto cuadros = ui_.History();
  ASSERT_EQ(cuadros.size(), 2u);
  EXPECT_EQ(cuadros[0].request.text, "Los datos no son válidos. Se proponen:\nCódigo: abc\nNombre: Proyecto1");
  EXPECT_EQ(cuadros[0].request.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));

  ui_.Clear();
  ui_.Answer(IDYES);
  ui_.OnDialog([](CDialog& d) { Aceptar(d, "año"); });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetCodigo(), "ao");
  // The name now shows .vba because the same dialog object runs again and starts from the name the
  // first run left in it.
  EXPECT_EQ(ui_.LastText(), "Los datos no son válidos. Se proponen:\nCódigo: ao\nNombre: Proyecto1.vba");
}

TEST_F(DlgNuevoProyectoTest, MissingOrWhollyInvalidDataKeepTheDialogOpenWithTheirMessage) {
  CDlgNuevoProyecto dlg;
  dlg.SetTipo(kTipoSistema);
  ui_.OnDialog([](CDialog& d) {
    // Cleaning "12-34" leaves nothing to propose, so the user gets an error in place of the Yes/No
    // question.
    Aceptar(d, "12-34");
    // The code edit is emptied.
    EXPECT_EQ(Texto(d, IDC_NUEVO_PROYECTO_CODIGO), "");
    Aceptar(d, "");
    Aceptar(d, "Bueno", "");
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // One message for each press, in order. An empty code gets its own text and is not reported as
  // holding invalid characters.
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{
                             "La cadena \"12-34\" contiene caracteres no válidos.\n\nCaracteres válidos "
                             "son:\nabcdefghijklmnopqrstuvwxyz0123456789\nABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
                             "Debe proporcionar un código para el proyecto.",
                             "Debe proporcionar un nombre para el proyecto.",
                         }));
  // The low four bits hold the button set, so the mask leaves the icon out of the comparison.
  for (const auto& c : ui_.History()) EXPECT_EQ(c.request.type & 0xF, static_cast<UINT>(MB_OK));
  // Cancel leaves the members as the last transfer put them.
  EXPECT_EQ(dlg.GetCodigo(), "Bueno");
  // The third press was refused, yet its values had already reached the members. They can hold
  // rejected input, so a caller must look at the result of DoModal before using them.
  EXPECT_EQ(dlg.GetNombreArchivo(), "");
}

TEST_F(DlgNuevoProyectoTest, TheCallerDecidesWhichEditsCanBeChanged) {
  CDlgNuevoProyecto dlg;
  dlg.SetTipo(kTipoEstudio);
  dlg.SetCodigo("FIJO");
  dlg.SetNombreArchivo("Fijo.vba");
  // Zero disables the edit, but its value still takes part: the dialog shows it, accepts it and
  // returns it unchanged.
  dlg.SetCodigoEditable(0);
  dlg.SetNombreEditable(0);
  ui_.OnDialog([](CDialog& d) {
    EXPECT_FALSE(d.GetDlgItem(IDC_NUEVO_PROYECTO_CODIGO)->IsWindowEnabled());
    EXPECT_FALSE(d.GetDlgItem(IDC_NUEVO_PROYECTO_ARCHIVO)->IsWindowEnabled());
    EXPECT_EQ(Texto(d, IDC_NUEVO_PROYECTO_CODIGO), "FIJO");
    input::Click(Control(d, IDOK));
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetCodigo(), "FIJO");
  EXPECT_EQ(dlg.GetNombreArchivo(), "Fijo.vba");
}

TEST_F(DlgNuevoProyectoTest, TheCodeAndNameEditsTakeAtMostTheirLengths) {
  CDlgNuevoProyecto dlg;
  dlg.SetTipo(kTipoIndicador);
  ui_.OnDialog([](CDialog& d) {
    // Loading the members limited the edits: longer text typed in is cut.
    input::Click(Control(d, IDC_NUEVO_PROYECTO_CODIGO));
    // The text goes in as keystrokes because an edit control's limit applies to typing, not to
    // text set by the program. Of the 26 letters typed, the first 20 stay, a to t.
    input::Type("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(Texto(d, IDC_NUEVO_PROYECTO_CODIGO), "abcdefghijklmnopqrst");
    input::Click(Control(d, IDCANCEL));
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DlgNuevoProyectoTest, TheFolderButtonOffersTheFolderBrowserOnTheCurrentFolder) {
  const std::string otra = (scratch_ / "salida");
  std::filesystem::create_directories(otra);
  CDlgNuevoProyecto dlg;
  dlg.SetTipo(kTipoIndicador);
  // The first press of the folder button gets this folder and the second is cancelled, which must
  // leave the folder chosen before in place.
  ui_.AnswerFolder(otra);
  ui_.CancelCommonDialog();
  ui_.OnDialog([&](CDialog& d) {
    input::Click(Control(d, IDC_NUEVO_PROYECTO_EXAMINAR));
    EXPECT_EQ(Texto(d, IDC_NUEVO_PROYECTO_DIRECTORIO), otra);
    input::Click(Control(d, IDC_NUEVO_PROYECTO_EXAMINAR));
    EXPECT_EQ(Texto(d, IDC_NUEVO_PROYECTO_DIRECTORIO), otra);
    Aceptar(d, "Salida");
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetDirectorio(), otra);
  const auto pedidos = ui_.CommonDialogs();
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0].kind, orv::CommonDialogRequest::Kind::Folder);
  EXPECT_EQ(pedidos[0].title, "Directorio de salida...");
  // The browser starts on the kind's own folder the first time and on the chosen one the second
  // time, so it follows the edit and not the kind.
  EXPECT_EQ(pedidos[0].folder, App("Documentos/Vba/Indicadores/"));
  EXPECT_EQ(pedidos[1].folder, otra);
}

TEST(ArchivoNuevoProyecto, TheDocumentExtensionIsAppendedUnlessTheNameHasIt) {
  struct Caso {
    const char* nombre;
    const char* vba;
    const char* flujo;
  };
  // Only the ending that belongs to the requested document counts, in any case. "MiMedia.VBA" is
  // kept as the project name, but as the flow name it becomes "MiMedia.VBA.flw".
  const Caso casos[] = {
      {"MiMedia", "MiMedia.vba", "MiMedia.flw"},
      {"MiMedia.VBA", "MiMedia.VBA", "MiMedia.VBA.flw"},
      {"Diseno.Flw", "Diseno.Flw.vba", "Diseno.Flw"},
      {"a.b", "a.b.vba", "a.b.flw"},
  };
  for (const Caso& c : casos) {
    // No window is needed: the names are worked out from the members alone.
    CDlgNuevoProyecto dlg;
    dlg.SetNombreArchivo(c.nombre);
    CString vba, flujo;
    // The name comes back both through the pointer and as the result, and the two must agree; the
    // pointer may also be omitted, as below.
    EXPECT_EQ(dlg.GetArchivoVba(&vba), c.vba);
    EXPECT_EQ(vba, c.vba);
    EXPECT_EQ(dlg.GetArchivoFlujo(&flujo), c.flujo);
    EXPECT_EQ(flujo, c.flujo);
  }
  CDlgNuevoProyecto dlg;
  dlg.SetNombreArchivo("Proyecto");
  // Replaces both endings, the project's first and the flow's second, each given with its dot.
  dlg.SetExtensiones(".bas", ".dis");
  EXPECT_EQ(dlg.GetArchivoVba(), "Proyecto.bas");
  EXPECT_EQ(dlg.GetArchivoFlujo(), "Proyecto.dis");
}

}  // namespace
