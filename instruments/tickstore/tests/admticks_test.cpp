/*
 * Checks the atom list at two levels: single lines given straight to LeerLinea, and whole files
 * written to a temporary application folder and read through GetAtomos. Results are turned into
 * plain Atomo values so that a whole list can be compared at once. The folder setting is static
 * and outlives a test, so the file fixture resets it after each one. The last test reads the atoms
 * file that a prepared application directory receives.
 */
#include "tickstore/admticks.h"

#include "testsupport/app_folders.h"
#include "base/exceptions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using orv::test::AppFoldersWithData;
using orv::test::WriteFile;

struct Atomo {
  std::string nombre;  // UTF-8
  int valor;
  // Lets EXPECT_EQ compare single atoms and whole vectors of them.
  bool operator==(const Atomo&) const = default;
};

std::vector<Atomo> Lista(const CAdmTicks::Atomos& atomos) {
  std::vector<Atomo> out;
  for (const st_Atomo& a : atomos) out.push_back({std::string(a.Nombre.View()), a.Valor});
  return out;
}

// One line with its expected result; atomo is compared just when entrada is true. nombre becomes
// part of the test's name, so it must be unique and hold letters and digits, not blanks.
struct CasoLinea {
  const char* nombre;
  const char* linea;  // UTF-8, as read
  bool entrada;
  Atomo atomo;
};

class AtomLine : public ::testing::TestWithParam<CasoLinea> {};

TEST_P(AtomLine, Parsed) {
  st_Atomo atomo;
  ASSERT_EQ(CAdmTicks::LeerLinea(GetParam().linea, atomo), GetParam().entrada);
  if (GetParam().entrada) {
    EXPECT_EQ((Atomo{std::string(atomo.Nombre.View()), atomo.Valor}), GetParam().atomo);
  }
}

// The value is what follows the first TAB, read up to where the number ends: "5\t7" gives 5 and "
// -3 " gives -3. Text that is no number gives 0, and 99999999999 stops at 2147483647, the largest
// 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    Atomos, AtomLine,
    ::testing::Values(CasoLinea{"NameTabValue", "Volumen\t25", true, {"Volumen", 25}},
                      CasoLinea{"Accents", "Último\t1", true, {"Último", 1}},
                      CasoLinea{"TwoTabsOnlyALeadingNumberCounts", "Hora\t5\t7", true, {"Hora", 5}},
                      CasoLinea{"TwoTabsTextAfterFirst", "Hora\tx\t7", true, {"Hora", 0}},
                      CasoLinea{"CommentInTheMiddle", "Vol//umen\t25", false, {}},
                      CasoLinea{"CommentAtTheStart", "// nombre\tvalor", false, {}},
                      CasoLinea{"NoTab", "42", true, {"", 42}},
                      CasoLinea{"NoTabText", "Compra", true, {"", 0}},
                      CasoLinea{"EmptyLine", "", true, {"", 0}},
                      CasoLinea{"NegativeAndBlanks", "Dif\t -3 ", true, {"Dif", -3}},
                      CasoLinea{"HugeValueSaturates", "X\t99999999999", true, {"X", 2147483647}},
                      CasoLinea{"EmptyName", "\t8", true, {"", 8}}),
    [](const ::testing::TestParamInfo<CasoLinea>& info) { return std::string(info.param.nombre); });

class AtomFile : public AppFoldersWithData {
 protected:
  void TearDown() override {
    // Without this, a folder set by one test would still be in force in the next, whose default
    // paths would then be wrong.
    CAdmTicks::SetCarpeta("");
    AppFoldersWithData::TearDown();
  }
};

TEST_F(AtomFile, FileReadInOrderAndAppended) {
  const std::string path = App("Datos/General/Atomos.txt");
  // The bytes are Windows-1252: \xDA is the "Ú" that must come back as UTF-8. The text mixes CR LF
  // with a lone LF, has a blank line and ends without a line end. The blank line is not skipped:
  // it yields the entry with an empty name and 0, while the comment yields none.
  WriteFile(path, "// \xC1tomos de prueba\r\n\xDAltimo\t1\r\nCompra\t3\nVenta\t4\r\n\r\nHora\t5");
  CAdmTicks::Atomos atomos;
  atomos.Add(st_Atomo{"Previo", 99});
  CAdmTicks(path.c_str()).GetAtomos(&atomos);
  EXPECT_EQ(Lista(atomos), (std::vector<Atomo>{{"Previo", 99}, {"Último", 1}, {"Compra", 3}, {"Venta", 4}, {"", 0}, {"Hora", 5}}));
}

TEST_F(AtomFile, ListWrittenAndReadBack) {
  const std::vector<Atomo> lista = {{"Último", 1}, {"Máximo", 18}, {"Volumen", 14}, {"Diferencia %", 7}, {"", -2}};
  // This first line holds "//" and so must not appear in the list read back.
  std::string bytes = "// nombre<TAB>valor\r\n";
  for (const Atomo& a : lista) bytes += orv::Utf8ToCp1252(a.nombre) + "\t" + std::to_string(a.valor) + "\r\n";
  const std::string path = App("Datos/General/Atomos.txt");
  WriteFile(path, bytes);
  CAdmTicks::Atomos atomos;
  CAdmTicks(path.c_str()).GetAtomos(&atomos);
  EXPECT_EQ(Lista(atomos), lista);
}

TEST_F(AtomFile, MissingFileRaisesAFileExceptionAndAppendsNothing) {
  CAdmTicks::Atomos atomos;
  atomos.Add(st_Atomo{"Previo", 1});
  CAdmTicks ticks(App("Datos/General/NoEsta.txt").c_str());
  try {
    ticks.GetAtomos(&atomos);
    FAIL() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    // The exception comes as a pointer, and the catcher has to free it with Delete().
    e->Delete();
  }
  EXPECT_EQ(atomos.GetSize(), 1);
}

TEST_F(AtomFile, DefaultFolderAndSetting) {
  EXPECT_EQ(CAdmTicks().GetPath(), CString(App("Datos/General/Atomos.txt")));
  // The backslash must become a slash and the missing final slash must be added before the file
  // name.
  CAdmTicks::SetCarpeta("/opt\\ticks");
  EXPECT_EQ(CAdmTicks().GetPath(), "/opt/ticks/Atomos.txt");
  CAdmTicks::SetCarpeta("");
  EXPECT_EQ(CAdmTicks().GetPath(), CString(App("Datos/General/Atomos.txt")));
}

TEST_F(AtomFile, CopiesKeepThePath) {
  const CAdmTicks uno("/a/Atomos.txt");
  CAdmTicks dos(uno);
  EXPECT_EQ(dos.GetPath(), "/a/Atomos.txt");
  CAdmTicks tres("/b/Atomos.txt");
  tres = uno;
  EXPECT_EQ(tres.GetPath(), "/a/Atomos.txt");
}

}  // namespace

namespace {

TEST_F(AtomFile, DefaultAtomsFileLoads) {
  const std::string source = orv::ApplicationDataSource();
  ASSERT_FALSE(source.empty()) << "no data/ folder";
  ASSERT_TRUE(orv::PrepareApplicationDirectory(App(), source));
  CAdmTicks::Atomos atomos;
  CAdmTicks().GetAtomos(&atomos);
  // The checks below hold for the installed file, not for atom files in general: names are present
  // and unique, and values lie between 1 and 200. A blank line or one without a TAB would fail
  // here, as it gives an empty name.
  ASSERT_GE(atomos.GetSize(), 10);
  std::set<std::string> nombres;
  for (const st_Atomo& a : atomos) {
    EXPECT_FALSE(a.Nombre.IsEmpty());
    EXPECT_GE(a.Valor, 1);
    EXPECT_LE(a.Valor, 200);
    EXPECT_TRUE(nombres.insert(std::string(a.Nombre.View())).second) << a.Nombre.GetString();
  }
  EXPECT_EQ(Lista(atomos).front(), (Atomo{"Último", 1}));
}

}  // namespace
