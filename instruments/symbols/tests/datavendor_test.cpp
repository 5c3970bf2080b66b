/*
 * Checks the data vendor list from the bottom up: the splitter that cuts a line into fields, the
 * fixed-size record, then loading, saving and look-ups. The splitter keeps its place in a position
 * that the caller passes from call to call, so those tests check field and position together. File
 * tests write and read Windows-1252 bytes but compare the list as UTF-8. Tests that watch the
 * event log replace its sink and have to put the previous one back.
 */
#include "symbols/datavendor.h"

#include "testsupport/app_folders.h"
#include "base/codepage.h"
#include "base/object.h"
#include "utilkit/errorlog.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using orv::test::AppFoldersWithData;
using orv::test::ReadFile;
using orv::test::WriteFile;

// ---- Field splitter ------------------------------------------------------------------------------

struct Paso {
  std::string campo;  // expected field
  int pos;            // *pos after the call
};

// Several cases list more calls than the line has fields, to show that calls at the end give empty
// fields and leave the position alone.
struct CasoSplitter {
  const char* nombre;
  std::string linea;
  char separador;
  int ancho;
  std::vector<Paso> pasos;  // successive calls from position 0
};

class SplitterTable : public ::testing::TestWithParam<CasoSplitter> {};

TEST_P(SplitterTable, FieldsAndPositions) {
  const CasoSplitter& caso = GetParam();
  // Declared outside the loop, because each call starts where the one before it stopped.
  int pos = 0;
  for (std::size_t i = 0; i < caso.pasos.size(); ++i) {
    // The view keeps the string's full length, so a NUL inside the line reaches the splitter
    // instead of ending the text beforehand.
    const CString campo = BuscarCadenaComasEx(std::string_view(caso.linea), &pos, caso.ancho, caso.separador);
    EXPECT_EQ(std::string(campo.View()), caso.pasos[i].campo) << "call " << i;
    EXPECT_EQ(pos, caso.pasos[i].pos) << "call " << i;
  }
}

// After a separator the position is just past it, so "01;Kov" gives 3 and then 6, its length; a
// line end or NUL is not stepped over. The width pads but never cuts, and counts characters: "Ñu"
// takes three bytes and still gets two blanks to reach 4. The scan covers 1000 bytes at most, and
// a two-byte letter starting at byte 999 is left out whole.
INSTANTIATE_TEST_SUITE_P(
    Splitter, SplitterTable,
    ::testing::Values(
        CasoSplitter{"TwoFields", "01;Kov", ';', 0, {{"01", 3}, {"Kov", 6}, {"", 6}, {"", 6}}},
        CasoSplitter{"StopsAtCrLf", "a;b\r\nc", ';', 0, {{"a", 2}, {"b", 3}, {"", 3}}},
        CasoSplitter{"StopsAtLf", "a\nb", ';', 0, {{"a", 1}, {"", 1}}},
        CasoSplitter{"EmptyFirstField", ";x", ';', 0, {{"", 1}, {"x", 2}}},
        CasoSplitter{"EmptyLine", "", ';', 0, {{"", 0}, {"", 0}}},
        CasoSplitter{"OtherSeparator", "a,b;c", ',', 0, {{"a", 2}, {"b;c", 5}}},
        CasoSplitter{"PadsToWidth", "ab;c", ';', 5, {{"ab   ", 3}, {"c    ", 4}, {"     ", 4}}},
        CasoSplitter{"WidthCountsCharacters", "\xC3\x91u;", ';', 4, {{"\xC3\x91u  ", 4}}},
        CasoSplitter{"NoCutWhenLonger", "abcdef", ';', 3, {{"abcdef", 6}}},
        CasoSplitter{"StopsAtNul", std::string("a;b\0c;d", 7), ';', 0, {{"a", 2}, {"b", 3}, {"", 3}}},
        CasoSplitter{"ScansAtMostAThousand", std::string(1500, 'x'), ';', 0,
                     {{std::string(1000, 'x'), 1000}, {"", 1000}}},
        CasoSplitter{"ThousandNeverSplitsACharacter", std::string(999, 'x') + "\xC3\xA1" + "yz", ';', 0,
                     {{std::string(999, 'x'), 999}, {"", 999}}}),
    [](const ::testing::TestParamInfo<CasoSplitter>& info) { return std::string(info.param.nombre); });

TEST(Splitter, NeverReadsPastTheBufferItIsGiven) {
  // Three bytes and no NUL: the scan must end with the buffer.
  const auto buffer = std::make_unique<std::array<char, 3>>(std::array<char, 3>{'a', ';', 'b'});
  // The length in the view is the only end this buffer has; a heap block of exactly three bytes
  // lets a memory checker notice a read of a fourth.
  const std::string_view linea(buffer->data(), buffer->size());
  int pos = 0;
  EXPECT_EQ(BuscarCadenaComasEx(linea, &pos, 0, ';'), "a");
  EXPECT_EQ(BuscarCadenaComasEx(linea, &pos, 0, ';'), "b");
  EXPECT_EQ(pos, 3);
  // Calls at the end can be repeated freely: they stay empty and do not advance.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(BuscarCadenaComasEx(linea, &pos, 0, ';'), "");
  EXPECT_EQ(pos, 3);
}

TEST(Splitter, CStringLineStopsAtItsNulWhateverFollows) {
  char buffer[250] = "01;Kov";
  std::memset(buffer + 7, 'z', sizeof buffer - 7);  // garbage after the NUL, no second NUL
  // The text ends with the NUL at index 6. This closing one keeps a scan that ran past it inside
  // the buffer, so that it would show as a wrong field.
  buffer[sizeof buffer - 1] = '\0';
  int pos = 0;
  EXPECT_EQ(BuscarCadenaComasEx(buffer, &pos, 0, ';'), "01");
  EXPECT_EQ(BuscarCadenaComasEx(buffer, &pos, 0, ';'), "Kov");
  EXPECT_EQ(BuscarCadenaComasEx(buffer, &pos, 0, ';'), "");
  EXPECT_EQ(BuscarCadenaComasEx(buffer, &pos, 0, ';'), "");
  EXPECT_EQ(pos, 6);
}

TEST(Splitter, PositionOutsideTheLineGivesAnEmptyFieldAndStays) {
  int pos = -1;
  // A position outside the line still yields a field padded to the width, here two blanks, and the
  // position is left as it was.
  EXPECT_EQ(BuscarCadenaComasEx(std::string_view("abc"), &pos, 2, ';'), "  ");
  EXPECT_EQ(pos, -1);
  pos = 7;
  EXPECT_EQ(BuscarCadenaComasEx(std::string_view("abc"), &pos, 0, ';'), "");
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(BuscarCadenaComasEx(std::string_view("abc"), nullptr, 0, ';'), "");
  // Inside the 1500 characters, but beyond the thousand that are scanned, so it counts as outside.
  pos = 1200;
  EXPECT_EQ(BuscarCadenaComasEx(std::string_view(std::string(1500, 'x')), &pos, 0, ';'), "");
  EXPECT_EQ(pos, 1200);
  pos = 0;
  // A null line behaves like an empty one, and a null position, checked above, gives an empty
  // field.
  EXPECT_EQ(BuscarCadenaComasEx(static_cast<const char*>(nullptr), &pos, 0, ';'), "");
  EXPECT_EQ(pos, 0);
}

// ---- Records -------------------------------------------------------------------------------------

TEST(DataVendorRecord, BytesOfTheFixedFields) {
  const st_datavendor v = CAdmDataVendor::Crear("01", "Información");
  // Four bytes of code and 51 of name, each with room for a closing NUL. The unused bytes must be
  // zero as well, since the whole record is compared.
  std::string esperado(55, '\0');
  esperado.replace(0, 2, "01");
  esperado.replace(4, 11, "Informaci\xF3n");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&v), sizeof v), esperado);

  // Texts that are too long are cut to three and fifty characters, which leaves the closing NUL in
  // place.
  const st_datavendor largo = CAdmDataVendor::Crear("ABCDE", std::string(60, 'n'));
  EXPECT_EQ(orv::GetTextField(largo.Codigo), "ABC");
  EXPECT_EQ(orv::GetTextField(largo.Nombre), CString(std::string(50, 'n')));
}

// ---- Loading -------------------------------------------------------------------------------------

struct Vendor {
  std::string codigo, nombre;  // UTF-8
  bool operator==(const Vendor&) const = default;
};

// Reads the fixed fields back as UTF-8 values, so that order, duplicates and empty records all
// count in one comparison.
std::vector<Vendor> Vendors(const CAdmDataVendor& adm) {
  std::vector<Vendor> out;
  for (const st_datavendor& v : adm.GetItems())
    out.push_back({std::string(orv::GetTextField(v.Codigo).View()), std::string(orv::GetTextField(v.Nombre).View())});
  return out;
}

struct CasoVendors {
  const char* nombre;
  std::string bytes;  // the file, Windows-1252
  std::vector<Vendor> vendors;
};

class VendorLines : public AppFoldersWithData, public ::testing::WithParamInterface<CasoVendors> {};

TEST_P(VendorLines, LoadGivesTheVendors) {
  const std::string path = App("Datos/General/Vendors.txt");
  WriteFile(path, GetParam().bytes);
  CAdmDataVendor adm;
  // Asserted, because the list says nothing about line handling if the file was not read.
  ASSERT_EQ(adm.Load(path.c_str()), 1);
  EXPECT_EQ(Vendors(adm), GetParam().vendors);
}

// Blanks are trimmed before the code is cut to three characters, which is why "03 Kov" without a
// separator keeps the blank in "03 ". In the line limit case 247 blanks and "08" make 249
// characters, and the separator and name after them are lost. An empty line still gives an empty
// record, and the rest of an overlong line is skipped rather than read as another vendor.
INSTANTIATE_TEST_SUITE_P(
    Vendors, VendorLines,
    ::testing::Values(
        CasoVendors{"CodeAndName", "01;Kov Datos\r\n", {{"01", "Kov Datos"}}},
        CasoVendors{"LfOnlyAndNoFinalLineEnd", "01;A\n02;B", {{"01", "A"}, {"02", "B"}}},
        CasoVendors{"BlanksTrimmed", "  02 ;  Bolsa de Madrid \t \r\n", {{"02", "Bolsa de Madrid"}}},
        CasoVendors{"NoSeparator", "03 Kov\r\n", {{"03 ", ""}}},
        CasoVendors{"EmptyLine", "01;A\r\n\r\n02;B\r\n", {{"01", "A"}, {"", ""}, {"02", "B"}}},
        CasoVendors{"TooManyFields", "04;Nombre;otro;mas\r\n", {{"04", "Nombre"}}},
        CasoVendors{"FieldsCut", "ABCDEF;" + std::string(60, 'n') + "\r\n", {{"ABC", std::string(50, 'n')}}},
        CasoVendors{"AccentsThroughWindows1252", "05;Informaci\xF3n Burs\xE1til \x80\r\n",
                    {{"05", "Información Bursátil €"}}},
        CasoVendors{"DuplicatesKept", "01;A\r\n01;A\r\n", {{"01", "A"}, {"01", "A"}}},
        CasoVendors{"LongLineCutRestSkipped", "06;" + std::string(5000, 'x') + "\r\n07;Siguiente\r\n",
                    {{"06", std::string(50, 'x')}, {"07", "Siguiente"}}},
        CasoVendors{"NameBeyondTheLineLimitIsLost", std::string(247, ' ') + "08;Nombre\r\n", {{"08", ""}}},
        CasoVendors{"EmptyFile", "", {}}),
    [](const ::testing::TestParamInfo<CasoVendors>& info) { return std::string(info.param.nombre); });

class DataVendorFile : public AppFoldersWithData {};

TEST_F(DataVendorFile, ASecondLoadAppends) {
  const std::string path = App("Datos/General/Vendors.txt");
  WriteFile(path, "01;Kov\r\n");
  CAdmDataVendor adm;
  ASSERT_EQ(adm.Load(path.c_str()), 1);
  ASSERT_EQ(adm.Load(path.c_str()), 1);
  // Loading neither empties the list nor looks for codes already present, unlike Add, so a fresh
  // read needs a new or emptied list.
  EXPECT_EQ(Vendors(adm), (std::vector<Vendor>{{"01", "Kov"}, {"01", "Kov"}}));
}

TEST_F(DataVendorFile, MissingFileIsLoggedAndChangesNothing) {
  std::vector<std::string> eventos;
  // The sink is shared by the whole program and this one writes to a local vector, so it must be
  // replaced before that vector goes away.
  const orv::EventLogSink anterior =
      orv::SetEventLogSink([&](const CString& texto) { eventos.push_back(std::string(texto.View())); });
  CAdmDataVendor adm;
  // One vendor beforehand, to show that a failed load leaves existing entries alone.
  adm.Add(CAdmDataVendor::Crear("01", "Kov"));
  const std::string path = App("Datos/General/NoEsta.txt");
  EXPECT_EQ(adm.Load(path.c_str()), 0);
  // Restored before the checks. Between the two swaps only EXPECT is used, since a failing ASSERT
  // would return with the sink still in place.
  orv::SetEventLogSink(anterior);

  EXPECT_EQ(Vendors(adm), (std::vector<Vendor>{{"01", "Kov"}}));
  const std::string log = ReadFile(App("Error.log"));
  EXPECT_NE(log.find("No se ha cargado el archivo de DataVendor. Verifique la ruta\n"), std::string::npos) << log;
  // The failure is reported twice: the general message goes to Error.log, and the path goes to the
  // event log.
  EXPECT_EQ(eventos, (std::vector<std::string>{"Error en '" + path + "'"}));
}

TEST_F(DataVendorFile, UnreadableFileAppendsNothing) {
  // A folder opens but cannot be read: nothing of it reaches the list.
  std::vector<std::string> eventos;
  const orv::EventLogSink anterior =
      orv::SetEventLogSink([&](const CString& texto) { eventos.push_back(std::string(texto.View())); });
  CAdmDataVendor adm;
  EXPECT_EQ(adm.Load(App("Datos/General").c_str()), 0);
  orv::SetEventLogSink(anterior);
  EXPECT_EQ(adm.GetSize(), 0);
  // Only the number of events is checked here, not their wording.
  EXPECT_EQ(eventos.size(), 1u);
  EXPECT_NE(ReadFile(App("Error.log")).find("No se ha cargado el archivo de DataVendor. Verifique la ruta"), std::string::npos);
}

TEST_F(DataVendorFile, SaveWritesCodeSemicolonNameCrLf) {
  CAdmDataVendor adm;
  adm.Add(CAdmDataVendor::Crear("01", "Kov Datos"));
  adm.Add(CAdmDataVendor::Crear("02", "Información"));
  // A vendor with neither code nor name is still written, as a lone semicolon, and comes back as
  // an empty record, so the round trip below keeps all three.
  adm.Add(CAdmDataVendor::Crear("", ""));
  const std::string path = App("Datos/General/Vendors.txt");
  ASSERT_EQ(adm.Save(path.c_str()), 1);
  // The names go out in Windows-1252, one byte for the accented letter, and each line ends in CR
  // and LF.
  EXPECT_EQ(ReadFile(path), "01;Kov Datos\r\n02;Informaci\xF3n\r\n;\r\n");

  CAdmDataVendor otro;
  ASSERT_EQ(otro.Load(path.c_str()), 1);
  EXPECT_EQ(Vendors(otro), Vendors(adm));
}

TEST_F(DataVendorFile, EmptyListSavesAnEmptyFile) {
  const std::string path = App("Datos/General/Vendors.txt");
  // Old contents beforehand, so the test fails if saving an empty list leaves the file as it was.
  WriteFile(path, "01;Viejo\r\n");
  CAdmDataVendor adm;
  ASSERT_EQ(adm.Save(path.c_str()), 1);
  EXPECT_EQ(ReadFile(path), "");
}

TEST_F(DataVendorFile, SaveIntoAMissingFolderFailsAndLeavesNoFile) {
  CAdmDataVendor adm;
  adm.Add(CAdmDataVendor::Crear("01", "Kov"));
  // Neither folder of this path exists, and saving has to report that with 0.
  const std::string path = App("NoHay/Carpeta/Vendors.txt");
  EXPECT_EQ(adm.Save(path.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// ---- Look-ups ------------------------------------------------------------------------------------

TEST(DataVendorList, LookUpsAreExactAndBounded) {
  CAdmDataVendor adm;
  // On an empty list, as for any name not found, the answer is a record with empty fields.
  EXPECT_EQ(orv::GetTextField(adm.GetItemFromNombre("Kov").Codigo), "");
  EXPECT_EQ(adm.Add(CAdmDataVendor::Crear("01", "Kov")), 1);
  EXPECT_EQ(adm.Add(CAdmDataVendor::Crear("02", "Bolsa")), 1);
  // The code alone decides: "01" is taken, so the vendor is refused although its name is new.
  EXPECT_EQ(adm.Add(CAdmDataVendor::Crear("01", "Otro")), 0);
  EXPECT_EQ(adm.Add(CAdmDataVendor::Crear("ab", "Minúsculas")), 1);
  EXPECT_EQ(adm.GetSize(), 3);

  EXPECT_EQ(adm.IsItem("02"), 1);
  EXPECT_EQ(adm.IsItem("AB"), 0);
  EXPECT_EQ(adm.GetItemPos("ab"), 2);
  // Neither a beginning of a stored code nor a longer text that starts with one is a match.
  EXPECT_EQ(adm.GetItemPos("0"), -1);
  EXPECT_EQ(adm.GetItemPos("01x"), -1);
  EXPECT_EQ(orv::GetTextField(adm.GetItem(CString("02")).Nombre), "Bolsa");
  EXPECT_EQ(orv::GetTextField(adm.GetItem(CString("99")).Nombre), "");
  EXPECT_EQ(orv::GetTextField(adm.GetItemFromNombre("Minúsculas").Codigo), "ab");
  EXPECT_EQ(orv::GetTextField(adm.GetItemFromNombre("kov").Codigo), "");
  // A long selects by position and a CString by code. The list has three entries, so positions 3
  // and -1 give empty records.
  EXPECT_EQ(orv::GetTextField(adm.GetItem(1L).Codigo), "02");
  EXPECT_EQ(orv::GetTextField(adm.GetItem(3L).Codigo), "");
  EXPECT_EQ(orv::GetTextField(adm.GetItem(-1L).Codigo), "");

  const st_datavendor nuevo = CAdmDataVendor::Crear("02", "Bolsa de Madrid");
  // The stored vendor is found by its code and takes the new name. A null pointer and an unknown
  // code, tried next, change nothing; in particular, the unknown vendor is not added.
  adm.SetItem(&nuevo);
  adm.SetItem(nullptr);
  const st_datavendor ajeno = CAdmDataVendor::Crear("77", "Nadie");
  adm.SetItem(&ajeno);
  EXPECT_EQ(Vendors(adm), (std::vector<Vendor>{{"01", "Kov"}, {"02", "Bolsa de Madrid"}, {"ab", "Minúsculas"}}));

  // Removing an unknown code does nothing.
  adm.RemoveItem(CString("99"));
  adm.RemoveItem(CString("01"));
  EXPECT_EQ(adm.RemoveItem(5), 0);
  EXPECT_EQ(adm.RemoveItem(-1), 0);
  // With "01" gone the list is "02", "ab", so position 1 is now "ab".
  EXPECT_EQ(adm.RemoveItem(1), 1);
  EXPECT_EQ(Vendors(adm), (std::vector<Vendor>{{"02", "Bolsa de Madrid"}}));
}

TEST(DataVendorList, CreatedByClassName) {
  // Creation by name works only for a class registered with the runtime class table; the new
  // object belongs to the caller, hence the unique_ptr.
  std::unique_ptr<CObject> objeto(CRuntimeClass::CreateObject("CAdmDataVendor"));
  ASSERT_NE(objeto, nullptr);
  EXPECT_TRUE(objeto->IsKindOf(RUNTIME_CLASS(CAdmDataVendor)));
}

}  // namespace
