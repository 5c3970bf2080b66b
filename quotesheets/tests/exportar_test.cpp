// The MetaStock text export: the golden text of a small table, the file dialog and the extension
// the file name decides, and a file that cannot be created.
#include "menu_fixture.h"

#include "ui/dialogs/commdlg.h"

#include <filesystem>

namespace tablatest {
namespace {

namespace fs = std::filesystem;

class ExportarTest : public MenuTest {
protected:
  // Rows: a code with a market suffix, a row without code, a code starting with ".", a code with
  // empty quotes, and the last (typing) row, which has a code here and still is not exported.
  void Rellenar() {
    Tabla({"SAN.MC", "", ".IBEX", "TEF", "BBVA"});
    const char* filas[][6] = {
        {"10.5", "09:31", "10.1", "10.9", "10.0", "12345"},
        {"9", "10:00", "8", "9", "7", "1"},
        {"9800.5", "17:35", "9700", "9850.25", "9690", "0"},
        {"", "", "", "", "", ""},
        {"1", "11:11", "1", "1", "1", "1"},
    };
    const char* campos[] = {"Último", "Hora", "Apertura", "Máximo", "Mínimo", "Volumen"};
    for (long r = 0; r < 5; ++r)
      for (int i = 0; i < 6; ++i) lista_->QuickSetText(Columna(campos[i]), r, filas[r][i]);
  }
};

TEST_F(ExportarTest, TheTextHasTheHeaderAndOneLineForEachRowWithACode) {
  Rellenar();
  EXPECT_EQ(std::string(lista_->TextoMetaStock(20261215).GetString()),
            "<TICKER>,<PER>,<DTYYYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\r\n"
            "SAN,I,20261215,093100,10.1,10.9,10.0,10.5,12345\r\n"
            ".IBEX,I,20261215,173500,9700,9850.25,9690,9800.5,0\r\n"
            "TEF,I,20261215,00,,,,,\r\n");
}

TEST_F(ExportarTest, FieldsWithoutAColumnAreWrittenEmpty) {
  Rellenar();
  // The time and the volume columns go.
  lista_->BorrarColumna(Columna("Volumen"));
  lista_->BorrarColumna(Columna("Hora"));
  lista_->GenerarIntColumnas();
  EXPECT_EQ(std::string(lista_->TextoMetaStock(19991231).GetString()),
            "<TICKER>,<PER>,<DTYYYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\r\n"
            "SAN,I,19991231,,10.1,10.9,10.0,10.5,\r\n"
            ".IBEX,I,19991231,,9700,9850.25,9690,9800.5,\r\n"
            "TEF,I,19991231,,,,,,\r\n");
}

TEST_F(ExportarTest, TheCommandWritesTodaysTextWhereTheFileNameSays) {
  Rellenar();
  CListaTick::SetFechaHoy(20260102);
  const std::string esperado = lista_->TextoMetaStock(20260102).GetString();
  fs::create_directories(App("Mis.Datos"));
  struct Caso {
    std::string respuesta;
    std::string fichero;
  };
  const Caso casos[] = {
      {Carpeta() + "sinpunto", Carpeta() + "sinpunto.txt"},
      {Carpeta() + "con.punto", Carpeta() + "con.punto"},
      {App("Mis.Datos/tabla"), App("Mis.Datos/tabla.txt")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.respuesta);
    ui_.AnswerFile(c.respuesta);
    Comando(8014);
    EXPECT_EQ(orv::test::ReadFile(c.fichero), esperado);
  }
  EXPECT_FALSE(fs::exists(App("Mis.Datos/tabla")));
  EXPECT_FALSE(Modificado());

  // The dialog: text files, starting in the tables' folder (made when missing), no read-only
  // box, the overwrite prompt.
  const auto dialogos = ui_.CommonDialogs();
  ASSERT_EQ(dialogos.size(), 3u);
  EXPECT_EQ(dialogos[0].kind, orv::CommonDialogRequest::Kind::Save);
  ASSERT_EQ(dialogos[0].filters.size(), 1u);
  EXPECT_EQ(dialogos[0].filters[0].first, "Ficheros de Texto (*.txt)");
  EXPECT_EQ(dialogos[0].filters[0].second, "*.txt");
  auto sinBarra = [](std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
  };
  EXPECT_EQ(sinBarra(dialogos[0].initialFolder), sinBarra(Carpeta()));
  EXPECT_EQ(dialogos[0].defaultExtension, "txt");
  EXPECT_TRUE(dialogos[0].flags & OFN_HIDEREADONLY);
  EXPECT_TRUE(dialogos[0].flags & OFN_OVERWRITEPROMPT);

  // A file that is there is replaced once the user said so, also when its name was typed
  // without the extension.
  orv::test::WriteFile(Carpeta() + "viejo.txt", std::string(5000, 'x'));
  ui_.Answer(IDYES);
  ui_.AnswerFile(Carpeta() + "viejo");
  Comando(8014);
  EXPECT_EQ(ui_.Count(), 1u);
  EXPECT_NE(ui_.LastText().find("viejo.txt ya existe"), std::string::npos);
  EXPECT_EQ(orv::test::ReadFile(Carpeta() + "viejo.txt"), esperado);
}

TEST_F(ExportarTest, TheTablesFolderIsMadeWhenMissing) {
  Tabla({"SAN", ""});
  fs::remove_all(Carpeta());
  ui_.CancelCommonDialog();
  Comando(8014);
  EXPECT_TRUE(fs::is_directory(Carpeta()));
}

TEST_F(ExportarTest, AFileThatCannotBeCreatedShowsTheErrorAndWritesNothing) {
  Rellenar();
  // A folder stands where the file should be.
  fs::create_directories(Carpeta() + "ocupado.txt");
  EXPECT_EQ(lista_->ExportarMetaStock((Carpeta() + "ocupado.txt").c_str()), 0);
  EXPECT_EQ(ui_.Count(), 1u);
  EXPECT_NE(ui_.LastText().find("ocupado.txt"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(Carpeta() + "ocupado.txt"));
  // A folder that does not exist.
  EXPECT_EQ(lista_->ExportarMetaStock(App("no/hay/x.txt").c_str()), 0);
  EXPECT_EQ(ui_.Count(), 2u);
  EXPECT_FALSE(fs::exists(App("no")));
}

}  // namespace
}  // namespace tablatest
