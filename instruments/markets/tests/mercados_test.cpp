/*
 * Tests CAdmMercados through its public calls, in large part by comparing the files it saves with
 * records laid out by hand. The helpers describe the same two markets twice, once as st_mercado
 * structures and once as raw bytes, so a change of layout shows up as a difference between the
 * two. The fixture's TempEntries() and boxes_ let a test check that no temporary file stays behind
 * and which message boxes appeared. Load has to come before a successful Save, because Save writes
 * to the path that was loaded.
 */
#include "markets/mercados.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "testsupport/app_folders.h"
#include "testsupport/bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace {

using orv::test::AppFoldersWithData;
using orv::test::CountBytes;
using orv::test::ReadFile;
using orv::test::Record;
using orv::test::WriteFile;

constexpr const char* kErrorGuardar = "No se han podido guardar los cambios en los mercados.";

st_mercado Mercado(const char* codigo, const char* nombre, int difHoraria = 0, int decimales = 2) {
  st_mercado m;
  // Zeroing the whole structure, padding included, makes the fields not set below come out as zero
  // bytes, which the byte-for-byte comparisons depend on.
  std::memset(&m, 0, sizeof m);
  orv::SetTextField(m.Codigo, codigo);
  orv::SetTextField(m.Nombre, nombre);
  m.DifHoraria = difHoraria;
  m.NumDecimales = decimales;
  return m;
}

// The Madrid market: Monday to Friday 09:00-17:30, plus a Friday evening period; Saturday
// inactive but with a stored period.
st_mercado Madrid() {
  st_mercado m = Mercado("MC", "Bolsa de Madrid", 1, 3);
  m.NivelPos = 7;
  orv::SetTextField(m.Pais, "ESP");
  for (int d = 0; d < 5; ++d) {
    m.Sesiones[d].Activo = 1;
    m.Sesiones[d].NumPeriodos = 1;
    // Times are seconds after midnight: 32400 is 9 * 3600, or 09:00, and 63000 is 17:30.
    m.Sesiones[d].Periodos[0] = {32400, 63000, 1, 62700, 63300};
  }
  m.Sesiones[4].NumPeriodos = 2;
  m.Sesiones[4].Periodos[1] = {64800, 72000, 0, 0, 0};
  m.Sesiones[5].NumPeriodos = 1;
  m.Sesiones[5].Periodos[0] = {36000, 39600, 0, 0, 0};
  return m;
}

// The same two records laid out by hand from the documented offsets.
std::string MadridBytes() {
  // Each weekday takes 68 bytes from offset 112, so seven of them end at 112 + 476 = 588, where
  // the decimals stand. Within a day come two integers and then periods of five integers, 20 bytes
  // each.
  Record b(600);
  b.text(0, "MC").text(6, "Bolsa de Madrid").i32(108, 7);
  for (int d = 0; d < 5; ++d) {
    const std::size_t day = 112 + 68 * d;
    b.i32(day, 1).i32(day + 4, d == 4 ? 2 : 1);
    b.i32(day + 8, 32400).i32(day + 12, 63000).i32(day + 16, 1).i32(day + 20, 62700).i32(day + 24, 63300);
  }
  // Friday starts at 112 + 68 * 4 = 384; its second period follows the 8 bytes of the day's head
  // and the 20 of the first period, at 412.
  b.i32(112 + 68 * 4 + 28, 64800).i32(112 + 68 * 4 + 32, 72000);
  // Saturday's active flag at 452 stays zero while its count and period are stored, so the
  // comparison covers an inactive day that keeps its hours.
  b.i32(112 + 68 * 5 + 4, 1).i32(112 + 68 * 5 + 8, 36000).i32(112 + 68 * 5 + 12, 39600);
  b.i32(588, 3).text(592, "ESP").i32(596, 1);
  return b.data();
}

std::string NuevaYorkBytes() {
  // "Bolsa de Nueva York (año)" in Windows-1252: the ñ is one byte 0xF1.
  return Record(600).text(0, "NYSE").text(6, "Bolsa de Nueva York (a\xF1o)").i32(588, 2).text(592, "USA").i32(596, -6).data();
}

class MercadosTest : public AppFoldersWithData {
 protected:
  std::string Target() const { return App("Datos/General/Mercados.dat"); }
  std::string Golden() const { return CountBytes(2) + MadridBytes() + NuevaYorkBytes(); }
};

TEST_F(MercadosTest, FileMatchesTheDocumentedLayoutAndRoundTrips) {
  // An empty table is loaded first to give Save its target path.
  WriteFile(Target(), CountBytes(0));
  CAdmMercados mercados;
  ASSERT_EQ(mercados.Load(Target().c_str()), 1);
  EXPECT_EQ(mercados.Add(Madrid()), 1);
  EXPECT_EQ(mercados.Add(Mercado("NYSE", "Bolsa de Nueva York (año)", -6)), 1);
  orv::SetTextField(mercados.GetItem(1)->Pais, "USA");
  ASSERT_TRUE(mercados.Save("Mercados.dat"));
  EXPECT_EQ(ReadFile(Target()), Golden());
  EXPECT_EQ(TempEntries(), 0u);
  EXPECT_EQ(boxes_.Count(), 0u);

  // The golden file loads field by field and stores back byte for byte.
  CAdmMercados leidos;
  ASSERT_EQ(leidos.Load(Target().c_str()), 1);
  ASSERT_EQ(leidos.GetSize(), 2);
  const st_mercado* ny = leidos.GetItem(1);
  EXPECT_EQ(orv::GetTextField(ny->Nombre), "Bolsa de Nueva York (año)");
  EXPECT_EQ(ny->DifHoraria, -6);
  EXPECT_EQ(leidos.GetItem(0)->Sesiones[4].Periodos[1].Cierre, 72000);
  // With the file gone, the comparison below can only pass on what leidos writes; the name given
  // to Save plays no part.
  std::remove(Target().c_str());
  ASSERT_TRUE(leidos.Save("otro.dat"));
  EXPECT_EQ(ReadFile(Target()), Golden());
}

// The long form is accepted even for a count of 1, which the short form could hold. The string
// needs its explicit length of 6, or it would end at the first zero byte.
TEST_F(MercadosTest, LongCountFormLoads) {
  // 0xFFFF announces a 32-bit count.
  WriteFile(Target(), std::string("\xFF\xFF\x01\x00\x00\x00", 6) + MadridBytes());
  CAdmMercados mercados;
  ASSERT_EQ(mercados.Load(Target().c_str()), 1);
  ASSERT_EQ(mercados.GetSize(), 1);
  EXPECT_EQ(orv::GetTextField(mercados.GetItem(0)->Codigo), "MC");
}

TEST_F(MercadosTest, LookupsCompareExactly) {
  CAdmMercados m;
  ASSERT_EQ(m.Add(Madrid()), 1);
  ASSERT_EQ(m.Add(Mercado("NYSE", "Nueva York", -6, 2)), 1);
  // Add refuses a code already in the table, even with another name, and returns 0; the four calls
  // thus leave three records.
  EXPECT_EQ(m.Add(Mercado("MC", "Otra")), 0);
  // A code differing only in case is another market.
  EXPECT_EQ(m.Add(Mercado("mc", "Madrid minúsculas", 0, 4)), 1);
  ASSERT_EQ(m.GetSize(), 3);

  EXPECT_EQ(m.GetPosCodigo("MC"), 0);
  EXPECT_EQ(m.GetPosCodigo("mc"), 2);
  EXPECT_EQ(m.GetPosCodigo("M"), -1);
  EXPECT_EQ(m.GetPosCodigo("MCX"), -1);
  EXPECT_EQ(m.GetPosCodigo("MC123456"), -1);  // longer than the field can hold
  EXPECT_EQ(m.GetPosNombre("Madrid minúsculas"), 2);
  EXPECT_EQ(m.GetPosNombre("nueva york"), -1);
  EXPECT_EQ(m.IsItem("NYSE"), 1);
  EXPECT_EQ(m.IsItem("nyse"), 0);
  // Pointers are compared here, so the look-up must hand back the table's own record and not a
  // copy.
  EXPECT_EQ(m.GetItemCodigo("NYSE"), m.GetItem(1));
  EXPECT_EQ(m.GetItemNombre("Bolsa de Madrid"), m.GetItem(0));
  EXPECT_EQ(m.GetItemNombre("MC"), nullptr);
  EXPECT_EQ(m.GetNumDecimales("MC"), 3);
  // An unknown code gives 0, the same answer as a market with no decimals; IsItem tells the two
  // apart.
  EXPECT_EQ(m.GetNumDecimales("XX"), 0);
  // The time difference is looked up by name, not code.
  EXPECT_EQ(m.GetDifHoraria("Nueva York"), -6);
  EXPECT_EQ(m.GetDifHoraria("NYSE"), 0);
  EXPECT_EQ(m.GetItem(-1), nullptr);
  EXPECT_EQ(m.GetItem(3), nullptr);

  EXPECT_EQ(m.RemoveNombre("Nueva York"), 1);
  EXPECT_EQ(m.RemoveNombre("Nueva York"), 0);
  EXPECT_EQ(m.RemoveCodigo("mc"), 1);
  EXPECT_EQ(m.RemoveCodigo("mc"), 0);
  ASSERT_EQ(m.GetSize(), 1);
  EXPECT_EQ(orv::GetTextField(m.GetItem(0)->Codigo), "MC");
}

// The calls append to the caller's array and leave what it held. The placeholder shifts Monday to
// index 1, an unknown market adds nothing, and a found market adds seven days: the size goes 1, 8,
// then 15.
TEST_F(MercadosTest, HorarioAndCabeceraAppend) {
  CAdmMercados m;
  m.Add(Madrid());
  CAdmMercados::Horario horario;
  horario.Add(st_periodo{});
  m.GetHorario("XX", &horario);
  EXPECT_EQ(horario.GetSize(), 1);
  m.GetHorario("MC", &horario);
  ASSERT_EQ(horario.GetSize(), 8);
  EXPECT_EQ(horario[1].Periodos[0].Apertura, 32400);  // Monday
  EXPECT_EQ(horario[5].NumPeriodos, 2);               // Friday
  EXPECT_EQ(horario[6].Activo, 0);                    // Saturday keeps its stored period
  EXPECT_EQ(horario[6].Periodos[0].Apertura, 36000);
  m.GetHorarioNombre("Bolsa de Madrid", &horario);
  EXPECT_EQ(horario.GetSize(), 15);
  m.GetHorarioNombre("MC", &horario);
  EXPECT_EQ(horario.GetSize(), 15);

  CStringArray cabecera;
  cabecera.Add("x");
  m.GetCabecera(&cabecera);
  ASSERT_EQ(cabecera.GetSize(), 4);
  EXPECT_EQ(cabecera[1], "Código");
  EXPECT_EQ(cabecera[2], "Nombre");
  EXPECT_EQ(cabecera[3], "Nivel Pos.");
  // Positions start with Monday as 0, so 7 is already past Sunday and gives an empty text.
  EXPECT_EQ(NombreDiaSemana(2), "Miércoles");
  EXPECT_EQ(NombreDiaSemana(7), "");
}

TEST_F(MercadosTest, SaveWritesTheLoadedFileWhateverTheName) {
  WriteFile(Target(), CountBytes(1) + MadridBytes());
  const std::string otro = App("Datos/General/Otro.dat");
  CAdmMercados m;
  ASSERT_EQ(m.Load(Target().c_str()), 1);
  m.Add(Mercado("NYSE", "Bolsa de Nueva York (año)", -6));
  orv::SetTextField(m.GetItem(1)->Pais, "USA");
  ASSERT_TRUE(m.Save(otro.c_str()));
  EXPECT_EQ(ReadFile(Target()), Golden());
  EXPECT_FALSE(std::filesystem::exists(otro));

  // An empty table is saved as the count 0.
  m.RemoveCodigo("MC");
  m.RemoveCodigo("NYSE");
  ASSERT_TRUE(m.Save(""));
  EXPECT_EQ(ReadFile(Target()), std::string("\x00\x00", 2));
}

TEST_F(MercadosTest, SaveBeforeLoadShowsTheFailure) {
  CAdmMercados m;
  m.Add(Madrid());
  // The name passed to Save is no substitute for a loaded path: even a usable one yields the
  // failure box and no file.
  EXPECT_FALSE(m.Save(Target().c_str()));
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{kErrorGuardar});
  EXPECT_FALSE(std::filesystem::exists(Target()));
  EXPECT_EQ(TempEntries(), 0u);
}

TEST_F(MercadosTest, FailedSaveLeavesTheFileAsItWas) {
  const std::string good = CountBytes(1) + MadridBytes();
  WriteFile(Target(), good);
  CAdmMercados m;
  ASSERT_EQ(m.Load(Target().c_str()), 1);
  m.Add(Mercado("NYSE", "Nueva York"));
  // No temporary file can be made: Temp is a file, not a folder.
  std::filesystem::remove_all(App("Temp"));
  WriteFile(App("Temp"), "x");
  EXPECT_FALSE(m.Save(""));
  EXPECT_EQ(boxes_.LastText(), kErrorGuardar);
  EXPECT_EQ(ReadFile(Target()), good);
  // Temp has to be a folder again, or the second save would fail at the same early step as the
  // first.
  std::filesystem::remove(App("Temp"));
  std::filesystem::create_directories(App("Temp"));

  // The target's folder has gone: the temporary file is made but cannot be put in place.
  const std::string lost = App("Perdido/Mercados.dat");
  WriteFile(lost, good);
  CAdmMercados otra;
  ASSERT_EQ(otra.Load(lost.c_str()), 1);
  std::filesystem::remove_all(App("Perdido"));
  boxes_.Clear();
  EXPECT_FALSE(otra.Save(""));
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{kErrorGuardar});
  EXPECT_EQ(TempEntries(), 0u);
}

TEST_F(MercadosTest, SaveReplacesAcrossFileSystemsAndKeepsPermissions) {
  // A target on another file system than Temp/ is replaced by a copy beside it and a rename.
  std::string pattern = "/dev/shm/orv-mercados-XXXXXX";
  struct stat shm, app;
  // st_dev differs between file systems, and a rename from one to another fails with EXDEV.
  // mkdtemp comes last, so no folder is created when an earlier condition already skips the test.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(App().c_str(), &app) != 0 || shm.st_dev == app.st_dev ||
      ::mkdtemp(pattern.data()) == nullptr) {
    GTEST_SKIP() << "no second file system to save to";
  }
  const std::string target = pattern + "/Mercados.dat";
  WriteFile(target, CountBytes(1) + MadridBytes());
  ::chmod(target.c_str(), 0640);
  CAdmMercados m;
  ASSERT_EQ(m.Load(target.c_str()), 1);
  m.Add(Mercado("NYSE", "Bolsa de Nueva York (año)", -6));
  orv::SetTextField(m.GetItem(1)->Pais, "USA");
  EXPECT_TRUE(m.Save(""));
  EXPECT_EQ(ReadFile(target), Golden());
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(TempEntries(), 0u);
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(pattern)) entries += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1u);  // nothing left beside the target
  std::filesystem::remove_all(pattern);
}

TEST_F(MercadosTest, DamagedFilesFailClearlyAndChangeNothing) {
  const std::string good = CountBytes(1) + MadridBytes();
  WriteFile(Target(), good);
  CAdmMercados m;
  ASSERT_EQ(m.Load(Target().c_str()), 1);

  // Each case ends before the count or the announced records are complete: the first lacks a
  // single byte, and the two huge ones have one record behind a count of 65534 or 2147483647.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"truncated record", CountBytes(2) + MadridBytes() + NuevaYorkBytes().substr(0, 599)},
      {"truncated count", std::string("\x01", 1)},
      {"huge 16-bit count", CountBytes(0xFFFE) + MadridBytes()},
      {"huge 32-bit count", std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6) + MadridBytes()},
      {"empty file", ""},
  };
  const std::string damaged = App("Datos/General/Danado.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(damaged, c.bytes);
    CAdmMercados otra;
    otra.Add(Mercado("ZZ", "Previo"));
    // The exception arrives as a pointer, in the MFC manner, so the handler has to free it with
    // Delete. ADD_FAILURE is reached only when Load returns normally.
    try {
      otra.Load(damaged.c_str());
      ADD_FAILURE() << "a damaged file loaded";
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
      e->Delete();
    }
    // What was in memory stays.
    ASSERT_EQ(otra.GetSize(), 1);
    EXPECT_EQ(orv::GetTextField(otra.GetItem(0)->Codigo), "ZZ");
  }
  // A missing file is a file error: 0, no message.
  CAdmMercados nada;
  EXPECT_EQ(nada.Load(App("Datos/General/NoExiste.dat").c_str()), 0);
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_EQ(ReadFile(Target()), good);
}

}  // namespace
