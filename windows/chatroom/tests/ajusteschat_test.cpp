// The chat settings: the settings file and channel file readers and the writer, over the test's
// application directory, and the settings dialog worked by the modal driver.
#include "chatroom/ajusteschat.h"
#include "chatroom/dialogocfgchat.h"

#include "base/fsys.h"
#include "testsupport/app_folders.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/core/userinput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace orv::chatroom;
namespace fs = std::filesystem;

// Gives each test its own Config/General folder below the application directory of AppFolders.
// Escribir and Leer work on raw bytes there, so a test can spell out line ends and Windows-1252
// letters exactly.
class AjustesChatTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    // The base goes first, so that GetAppDirectory already answers with the test's directory when
    // the path is built.
    AppFolders::SetUp();
    carpeta_ = fs::path(GetAppDirectory().GetString()) / "Config" / "General";
    fs::create_directories(carpeta_);
  }
  // Replaces the whole file. Binary mode keeps "\r\n" and "\n" as given, and the temporary stream
  // closes at the end of the statement, so the bytes are on disk before a reader opens the file.
  void Escribir(const char* nombre, const std::string& bytes) {
    std::ofstream(carpeta_ / nombre, std::ios::binary) << bytes;
  }
  // A missing file gives "", the same as an empty one.
  std::string Leer(const char* nombre) const {
    std::ifstream in(carpeta_ / nombre, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The last line of Error.log ("" when there is none).
  std::string UltimoError() const {
    // The name is appended with no separator, so this relies on GetAppDirectory ending in one.
    std::ifstream in(std::string(GetAppDirectory().GetString()) + "Error.log", std::ios::binary);
    std::string linea, ultima;
    while (std::getline(in, linea)) ultima = linea;
    // Only "\n" is stripped from a line read in binary, so a "\r" may remain at its end. Callers
    // look for a part of the text instead of comparing the whole.
    return ultima;
  }
  fs::path carpeta_;
};

// Plain strings let gtest compare the list with a braced one and print both when they differ.
std::vector<std::string> Textos(const std::vector<CString>& v) {
  std::vector<std::string> t;
  for (const CString& s : v) t.emplace_back(s.View());
  return t;
}

// The file holds server, nickname, alternative nickname, real name and port, one a line. The
// window's reader fills in empty values and joins a port other than 6667 to the server, while the
// dialog's reader gives the lines as stored and uses defaults only when there is no file. So
// "srv", "Luis", "" and port 7000 would connect as "srv:7000" with "Luis2" as the alternative, yet
// show as "srv", an empty box and "7000".
TEST_F(AjustesChatTest, TheWindowAndTheDialogReadTheSettingsFileEachWithItsDefaults) {
  struct Caso {
    const char* nombre;
    const char* archivo;  // null: no file
    DatosChat ventana;    // what the chat window connects with
    DatosChat dialogo;    // what the dialog shows
  };
  // The port is compared as text, which is why " 6667" counts as different from the default and is
  // joined to the server. A server that already names a port keeps it, and the port line is then
  // left unused in the server text.
  const Caso casos[] = {
      {"no file", nullptr, {"chat.example", "ana", "ana2", "", "6667"}, {"chat.example", "ana", "ana2", "", "6667"}},
      {"port 7000", "srv\r\nLuis\r\nLuisAlt\r\nLuis Pérez\r\n7000\r\n",
       {"srv:7000", "Luis", "LuisAlt", "Luis Pérez", "7000"}, {"srv", "Luis", "LuisAlt", "Luis Pérez", "7000"}},
      {"empty line 3", "srv\r\nLuis\r\n\r\n\r\n6667\r\n", {"srv", "Luis", "Luis2", "", "6667"},
       {"srv", "Luis", "", "", "6667"}},
      {"every line empty", "\r\n\r\n\r\n\r\n\r\n", {"chat.example", "ana", "ana2", "", "6667"}, {"", "", "", "", ""}},
      {"a port with a blank", "srv\r\nLuis\r\nL2\r\n\r\n 6667\r\n", {"srv: 6667", "Luis", "L2", "", " 6667"},
       {"srv", "Luis", "L2", "", " 6667"}},
      {"a server with its own port", "srv:7001\r\nLuis\r\nL2\r\n\r\n7000\r\n", {"srv:7001", "Luis", "L2", "", "7000"},
       {"srv:7001", "Luis", "L2", "", "7000"}},
      {"an IPv6 server gets the port", "::1\r\nLuis\r\nL2\r\n\r\n7000\r\n", {"::1:7000", "Luis", "L2", "", "7000"},
       {"::1", "Luis", "L2", "", "7000"}},
      {"short file, plain line feeds", "srv\nLuis\n", {"srv", "Luis", "Luis2", "", "6667"}, {"srv", "Luis", "", "", ""}},
      {"lines past the fifth ignored", "a\r\nb\r\nc\r\nd\r\n6667\r\nf\r\n", {"a", "b", "c", "d", "6667"},
       {"a", "b", "c", "d", "6667"}},
      {"Windows-1252 bytes", "srv\r\nPe\xF1" "a\r\n\r\nJos\xE9\r\n6667\r\n", {"srv", "Peña", "Peña2", "José", "6667"},
       {"srv", "Peña", "", "José", "6667"}},
      {"UTF-8 bytes", "srv\r\nPeña\r\n\r\nJosé\r\n6667\r\n", {"srv", "Peña", "Peña2", "José", "6667"},
       {"srv", "Peña", "", "José", "6667"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Clears what the case before wrote, so that a case with a null archivo really runs without a
    // file. Removing a file that does not exist is not an error here.
    fs::remove(carpeta_ / "ndat.txt");
    if (c.archivo) Escribir("ndat.txt", c.archivo);
    EXPECT_EQ(DatosVentanaChat(RutaDatosChat(), "ana", "chat.example"), c.ventana);
    EXPECT_EQ(DatosDialogoChat(RutaDatosChat(), "ana", "chat.example"), c.dialogo);
  }
}

// The limit is 49 characters. A longer name is replaced as a whole, not cut.
TEST_F(AjustesChatTest, TheUserNameFallsBackToUsuarioWhenEmptyOrTooLong) {
  EXPECT_EQ(NombreUsuarioDe(""), "usuario");
  EXPECT_EQ(NombreUsuarioDe(CString(std::string(49, 'x'))), CString(std::string(49, 'x')));
  EXPECT_EQ(NombreUsuarioDe(CString(std::string(50, 'x'))), "usuario");
  // Characters count, not bytes: 49 accented letters still fit.
  std::string enes;
  // Each letter takes two bytes in UTF-8, so the name is 98 bytes long and would be refused if
  // bytes were counted.
  for (int i = 0; i < 49; ++i) enes += "ñ";
  EXPECT_EQ(NombreUsuarioDe(CString(enes)), CString(enes));
  EXPECT_FALSE(NombreUsuario().IsEmpty());
  // The window's nickname default with an over-long name.
  EXPECT_EQ(DatosVentanaChat(RutaDatosChat(), NombreUsuarioDe(CString(std::string(80, 'u'))), "h").nick, "usuario");
}

TEST_F(AjustesChatTest, TheDefaultServerIsTheChatServidorSetting) {
  EXPECT_EQ(ServidorChatDefecto(), "127.0.0.1");
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Chat", "Servidor", "chat.kov.example"));
  EXPECT_EQ(ServidorChatDefecto(), "chat.kov.example");
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Chat", "Servidor", ""));
  EXPECT_EQ(ServidorChatDefecto(), "127.0.0.1");
}

// Any run of blanks, tabs or line ends separates two words. The three default channels stand in
// only for a missing file: a file without words gives an empty list. A word over 199 characters is
// left out whole and logged, and the words after it are still read.
TEST_F(AjustesChatTest, TheChannelFileGivesItsWordsInOrder) {
  struct Caso {
    const char* nombre;
    const char* archivo;  // null: no file
    std::vector<std::string> canales;
  };
  const std::string largo(300, 'c');
  const std::string justo(199, 'j');
  // The table below keeps only pointers into these two strings, so they must outlive the loop.
  const std::string contenidoLargo = "Bolsa\r\n" + largo + "\r\nSoporte\r\n";
  const std::string contenidoJusto = justo + "\n";
  const Caso casos[] = {
      {"no file", nullptr, {"Bolsa", "Sistemas", "Soporte"}},
      {"an empty file", "", {}},
      {"blanks only", " \r\n\t \r\n", {}},
      {"two words on a line", "Bolsa Divisas\r\n", {"Bolsa", "Divisas"}},
      {"one a line, tabs and blank lines", "Bolsa\r\n\r\n\tSistemas\nSoporte", {"Bolsa", "Sistemas", "Soporte"}},
      {"a 300-character word skipped", contenidoLargo.c_str(), {"Bolsa", "Soporte"}},
      {"199 characters kept", contenidoJusto.c_str(), {justo}},
      {"Windows-1252", "Espa\xF1" "a\r\n", {"España"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    fs::remove(carpeta_ / "ncan.txt");
    if (c.archivo) Escribir("ncan.txt", c.archivo);
    EXPECT_EQ(Textos(LeerCanalesChat(RutaCanalesChat())), c.canales);
  }
  // UltimoError gives the last line alone, so this also requires that the cases after the long
  // word log nothing different.
  EXPECT_NE(UltimoError().find("199 caracteres"), std::string::npos) << UltimoError();

  // The log names a skipped word by its first 20 characters, not by 20 bytes that would end inside
  // one.
  std::string enes = "a";
  // The one-byte "a" puts the two-byte letters out of step: "a" and nine letters make 19 bytes, so
  // a cut at 20 bytes would split the tenth letter. The expected 20 characters are "a" and 19
  // letters, 39 bytes.
  for (int i = 0; i < 250; ++i) enes += "ñ";
  Escribir("ncan.txt", enes + "\r\n");
  // The only word is too long, and since the file exists the default channels do not take its
  // place.
  EXPECT_TRUE(LeerCanalesChat(RutaCanalesChat()).empty());
  std::string veinte = "a";
  for (int i = 0; i < 19; ++i) veinte += "ñ";
  EXPECT_NE(UltimoError().find("(" + veinte + "...)"), std::string::npos) << UltimoError();
}

// An empty value still gets its line, because the reader knows each value by its position. Without
// the empty third line the real name would be read as the alternative nickname.
TEST_F(AjustesChatTest, TheWriterWritesFiveWindows1252LinesEachEndedByCRLF) {
  ASSERT_TRUE(GrabarDatosChat(RutaDatosChat(), DatosChat{"srv:7000", "Peña", "", "José\r\nMaría", "7000"}));
  EXPECT_EQ(Leer("ndat.txt"), "srv:7000\r\nPe\xF1" "a\r\n\r\nJos\xE9Mar\xED" "a\r\n7000\r\n");
  // What was written reads back the same (a line break inside a value was dropped).
  DatosChat d;
  ASSERT_TRUE(LeerDatosChat(RutaDatosChat(), d));
  // The inner parentheses keep the commas of the braced list from being taken as further macro
  // arguments.
  EXPECT_EQ(d, (DatosChat{"srv:7000", "Peña", "", "JoséMaría", "7000"}));
}

// The path uses ndat.txt, an existing file, as if it were a folder, so the target cannot be
// created.
TEST_F(AjustesChatTest, AWriteThatCannotBeMadeFailsAndKeepsTheOldFile) {
  Escribir("ndat.txt", "viejo\r\n");
  // A folder where the file's folder should be.
  const CString imposible = GetAppDirectory() + "Config/General/ndat.txt/ndat.txt";
  EXPECT_FALSE(GrabarDatosChat(imposible, DatosChat{"a", "b", "c", "d", "6667"}));
  // The old file must not be removed to make room for the folder either.
  EXPECT_EQ(Leer("ndat.txt"), "viejo\r\n");
}

// PuertoDeTexto answers 0 for whatever is not a port from 1 to 65535, so 0 can serve as the mark
// of a bad text. Blanks around the number are accepted, but "66a" is refused as a whole, not read
// as 66.
TEST_F(AjustesChatTest, PortTextsAndServerTexts) {
  struct Caso {
    const char* texto;
    int puerto;
  };
  // The last text does not fit in 32 bits and must give 0 instead of wrapping round to some port.
  for (const Caso& c : {Caso{"6667", 6667}, Caso{" 7000 ", 7000}, Caso{"1", 1}, Caso{"65535", 65535}, Caso{"0", 0},
                        Caso{"65536", 0}, Caso{"-1", 0}, Caso{"66a", 0}, Caso{"", 0}, Caso{"99999999999", 0}}) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(PuertoDeTexto(c.texto), c.puerto);
  }
  EXPECT_TRUE(ServidorConPuerto("host:7000"));
  EXPECT_TRUE(ServidorConPuerto("[::1]:7000"));
  EXPECT_FALSE(ServidorConPuerto("host"));
  EXPECT_FALSE(ServidorConPuerto("host:"));
  EXPECT_FALSE(ServidorConPuerto("host:x1"));
  // The text ends in a colon and a digit, but these belong to the IPv6 address. Only the bracketed
  // form can carry a port.
  EXPECT_FALSE(ServidorConPuerto("::1"));
  EXPECT_FALSE(ServidorConPuerto(":7000"));
}

// ---- the dialog ----------------------------------------------------------------------------------

class DialogoCfgChatTest : public AjustesChatTest {
protected:
  void SetUp() override {
    AjustesChatTest::SetUp();
    // The Qt application has to exist before a test creates a dialog.
    ASSERT_TRUE(orv::EnsureQtApp());
  }
  void TearDown() override {
    // Handles messages left over from a dialog before the base takes down the test's folders.
    orv::PumpPendingMessages();
    AjustesChatTest::TearDown();
  }
  static CString Texto(CWnd& d, UINT id) {
    CString t;
    d.GetDlgItemText(static_cast<int>(id), t);
    return t;
  }
  // Clicks the button's window instead of calling a handler, so the dialog goes through its own
  // path for OK or Cancel. The id must belong to a control of the dialog.
  static void Pulsar(CWnd& d, UINT id) { orv::input::Click(d.GetDlgItem(static_cast<int>(id))->m_hWnd); }

  // Declared before usar_, which holds a reference to it: members are built in this order and
  // destroyed in reverse.
  orv::ScriptedUiDriver ui_;

private:
  orv::ScopedModalDriver usar_{ui_};
};

TEST_F(DialogoCfgChatTest, TheTemplateIsLaidOutAsTheDialogShowsIt) {
  const orv::DialogTemplate* t = orv::FindDialog(IDD_CFG_CHAT);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->caption, "Configuración de Chat");
  EXPECT_EQ(t->rect, CRect(0, 0, 148, 194));
  EXPECT_EQ(t->fontFace, "MS Sans Serif");
  EXPECT_EQ(t->pointSize, 8);
  struct Control {
    UINT id;
    const char* clase;
    const char* texto;
    CRect rect;
  };
  // Items are compared by position, and the order in a template is also the tab order. Rectangles
  // are left, top, right, bottom in dialog units, so the first group is 115 wide and 51 high.
  const Control controles[] = {
      {orv::kSinId, "Button", "Servidor ", CRect(16, 13, 131, 64)},
      {orv::kSinId, "Static", "Puerto", CRect(22, 38, 89, 46)},
      {IDC_CHAT_SERVIDOR, "Edit", "", CRect(22, 23, 115, 35)},
      {IDC_CHAT_PUERTO, "Edit", "", CRect(22, 47, 66, 59)},
      {orv::kSinId, "Button", "Datos ", CRect(15, 66, 131, 160)},
      {orv::kSinId, "Static", "Alias", CRect(22, 75, 43, 86)},
      {IDC_CHAT_NICK, "Edit", "", CRect(21, 86, 114, 98)},
      {orv::kSinId, "Static", "Alias Alternativo", CRect(22, 100, 89, 110)},
      {IDC_CHAT_NICK_ALTERNATIVO, "Edit", "", CRect(21, 112, 114, 124)},
      {orv::kSinId, "Static", "Nombre Real", CRect(22, 129, 108, 140)},
      {IDC_CHAT_NOMBRE_REAL, "Edit", "", CRect(21, 140, 114, 152)},
      {IDOK, "Button", "Aceptar", CRect(17, 168, 67, 182)},
      {IDCANCEL, "Button", "Cancelar", CRect(77, 168, 127, 182)},
  };
  // Must stop the test on a difference, since the loop indexes the template's items by the size of
  // the table.
  ASSERT_EQ(t->items.size(), std::size(controles));
  for (std::size_t i = 0; i < std::size(controles); ++i) {
    SCOPED_TRACE(controles[i].texto);
    EXPECT_EQ(t->items[i].id, controles[i].id);
    EXPECT_EQ(t->items[i].className, controles[i].clase);
    EXPECT_EQ(t->items[i].text, controles[i].texto);
    EXPECT_EQ(t->items[i].rect, controles[i].rect);
  }
}

TEST_F(DialogoCfgChatTest, OkWritesWhatTheBoxesHoldAndCancelWritesNothing) {
  Escribir("ndat.txt", "srv\r\nLuis\r\n\r\n\r\n7000\r\n");
  {
    CDialogoCfgChat dlg;
    // The steps are only stored here and run inside DoModal, once the dialog is up, so they must
    // be set before that call.
    ui_.OnDialog([&](CDialog& d) {
      // The file as stored: the empty alternative nickname stays empty.
      EXPECT_EQ(Texto(d, IDC_CHAT_SERVIDOR), "srv");
      EXPECT_EQ(Texto(d, IDC_CHAT_NICK), "Luis");
      EXPECT_EQ(Texto(d, IDC_CHAT_NICK_ALTERNATIVO), "");
      EXPECT_EQ(Texto(d, IDC_CHAT_PUERTO), "7000");
      d.SetDlgItemText(IDC_CHAT_NICK, "Otro");
      // The nickname was changed just before, so an untouched file shows that Cancel drops the
      // edit.
      Pulsar(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Leer("ndat.txt"), "srv\r\nLuis\r\n\r\n\r\n7000\r\n");
  }
  {
    CDialogoCfgChat dlg;
    ui_.OnDialog([&](CDialog& d) {
      d.SetDlgItemText(IDC_CHAT_SERVIDOR, "chat.example");
      d.SetDlgItemText(IDC_CHAT_NICK, "Peña");
      d.SetDlgItemText(IDC_CHAT_NICK_ALTERNATIVO, "Peña_");
      d.SetDlgItemText(IDC_CHAT_NOMBRE_REAL, "Ana Peña");
      d.SetDlgItemText(IDC_CHAT_PUERTO, "6668");
      Pulsar(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Leer("ndat.txt"), "chat.example\r\nPe\xF1" "a\r\nPe\xF1" "a_\r\nAna Pe\xF1" "a\r\n6668\r\n");
  }
  // Neither way of closing put up a message.
  EXPECT_TRUE((ui_.Count() == 0u));
}

TEST_F(DialogoCfgChatTest, WithoutAFileItShowsTheDefaultsAndOkCreatesIt) {
  ASSERT_TRUE(orv::AppProfile().WriteProfileString("Chat", "Servidor", "chat.kov.example"));
  // The folder goes as well as the file, so OK has to create both.
  fs::remove_all(carpeta_);
  CDialogoCfgChat dlg;
  // The name depends on the account running the test, so the expected texts are built from it.
  const CString usuario = NombreUsuario();
  ui_.OnDialog([&](CDialog& d) {
    EXPECT_EQ(Texto(d, IDC_CHAT_SERVIDOR), "chat.kov.example");
    EXPECT_EQ(Texto(d, IDC_CHAT_NICK), usuario);
    EXPECT_EQ(Texto(d, IDC_CHAT_NICK_ALTERNATIVO), usuario + "2");
    EXPECT_EQ(Texto(d, IDC_CHAT_NOMBRE_REAL), "");
    EXPECT_EQ(Texto(d, IDC_CHAT_PUERTO), "6667");
    Pulsar(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(Leer("ndat.txt"), std::string("chat.kov.example\r\n") + usuario.GetString() + "\r\n" + usuario.GetString() +
                                  "2\r\n\r\n6667\r\n");
}

TEST_F(DialogoCfgChatTest, ABadPortKeepsTheDialogOpenWithTheRangeMessage) {
  Escribir("ndat.txt", "srv\r\nLuis\r\nL2\r\n\r\n6667\r\n");
  // "abc" is no number and the others are out of range, yet all get the same message.
  for (const char* puerto : {"0", "65536", "abc", "70000", "-5"}) {
    SCOPED_TRACE(puerto);
    // The driver's count runs on from one port to the next, and the check for a single message
    // needs it to start at zero.
    ui_.Clear();
    CDialogoCfgChat dlg;
    bool abierto = false;
    ui_.OnDialog([&](CDialog& d) {
      d.SetDlgItemText(IDC_CHAT_PUERTO, puerto);
      Pulsar(d, IDOK);
      // ContinueModal stays true until the dialog ends its modal loop, so it tells here whether
      // the refused OK left the dialog open.
      abierto = d.ContinueModal() != FALSE;
      // The user puts it right.
      d.SetDlgItemText(IDC_CHAT_PUERTO, " 7000");
      Pulsar(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(abierto);
    ASSERT_EQ(ui_.Count(), 1u);
    EXPECT_EQ(ui_.LastText(), "Escriba un número entero entre 1 y 65535.");
    // The port is stored as typed: the leading blank passes the check and reaches the file.
    EXPECT_EQ(Leer("ndat.txt"), "srv\r\nLuis\r\nL2\r\n\r\n 7000\r\n");
  }
  // An empty box means the default port.
  CDialogoCfgChat dlg;
  ui_.Clear();
  ui_.OnDialog([&](CDialog& d) {
    d.SetDlgItemText(IDC_CHAT_PUERTO, "");
    Pulsar(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE((ui_.Count() == 0u));
}

TEST_F(DialogoCfgChatTest, AFailedWriteIsReportedAndKeepsTheDialogOpen) {
  // Config/General is a file: nothing can be written below it.
  fs::remove_all(carpeta_);
  std::ofstream(carpeta_, std::ios::binary) << "x";
  CDialogoCfgChat dlg;
  bool abierto = false;
  ui_.OnDialog([&](CDialog& d) {
    Pulsar(d, IDOK);
    abierto = d.ContinueModal() != FALSE;
    // The failed OK leaves the dialog running, so Cancel is needed for DoModal to return.
    Pulsar(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(abierto);
  ASSERT_EQ(ui_.Count(), 1u);
  EXPECT_EQ(ui_.LastText(), "No se pudo guardar la configuración del chat.");
}

}  // namespace
