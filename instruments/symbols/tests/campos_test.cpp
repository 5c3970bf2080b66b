/*
 * Checks the list of quote fields that CAdmCampos reads from lines of number, semicolon and name.
 * The file tests write Windows-1252 bytes into the fixture's data folder, build the list from that
 * path and compare its contents as UTF-8; the failure tests then read the fixture's Error.log. The
 * last test needs no file and fixes the byte layout of one record.
 */
#include "symbols/campos.h"

#include "testsupport/app_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orv::test::AppFoldersWithData;
using orv::test::ReadFile;
using orv::test::WriteFile;

struct Campo {
  int id;
  std::string nombre;  // UTF-8
  bool operator==(const Campo&) const = default;
};

// Turns the records into plain values, so that a whole list, order and duplicates included, is
// compared in one check.
std::vector<Campo> Campos(const CAdmCampos& adm) {
  std::vector<Campo> out;
  for (const st_campo& c : adm.GetItems()) out.push_back({c.Id, std::string(orv::GetTextField(c.Nombre).View())});
  return out;
}

struct CasoCampos {
  const char* nombre;
  std::string bytes;  // the file, Windows-1252
  std::vector<Campo> campos;
};

class QuoteFieldLines : public AppFoldersWithData, public ::testing::WithParamInterface<CasoCampos> {};

TEST_P(QuoteFieldLines, ConstructorReadsTheFields) {
  const std::string path = App("Datos/General/campos.txt");
  WriteFile(path, GetParam().bytes);
  CAdmCampos adm(path.c_str());
  EXPECT_EQ(Campos(adm), GetParam().campos);
  EXPECT_EQ(adm.GetPath(), CString(path));
}

// Every line gives a record, even an empty one, which becomes number 0 with no name. Numbers are
// read as atoi does, so " 12abc" is 12 and "xyz" is 0. Names stop at 23 characters, and the rest
// of an overlong line must not turn up as a record of its own.
INSTANTIATE_TEST_SUITE_P(
    Campos, QuoteFieldLines,
    ::testing::Values(
        CasoCampos{"IdAndName", "1;Ultimo\r\n3;Compra\r\n", {{1, "Ultimo"}, {3, "Compra"}}},
        CasoCampos{"AccentsThroughWindows1252", "1;\xDAltimo\r\n17;M\xEDnimo\n", {{1, "Último"}, {17, "Mínimo"}}},
        CasoCampos{"NameNotTrimmed", "8; Con blancos \r\n", {{8, " Con blancos "}}},
        CasoCampos{"IdReadLikeAtoi", " 12abc;A\r\n-3;B\r\nxyz;C\r\n", {{12, "A"}, {-3, "B"}, {0, "C"}}},
        CasoCampos{"NoSeparator", "7\r\n", {{7, ""}}},
        CasoCampos{"EmptyLine", "\r\n", {{0, ""}}},
        CasoCampos{"TooManyFields", "9;Nombre;otro\r\n", {{9, "Nombre"}}},
        CasoCampos{"NameCutAt23", "5;" + std::string(40, 'h') + "\r\n", {{5, std::string(23, 'h')}}},
        CasoCampos{"LongLineCutRestSkipped", "6;" + std::string(3000, 'z') + "\r\n41;Nombre\r\n",
                   {{6, std::string(23, 'z')}, {41, "Nombre"}}},
        CasoCampos{"DuplicatesKept", "1;A\r\n1;A\r\n", {{1, "A"}, {1, "A"}}},
        CasoCampos{"EmptyFile", "", {}}),
    [](const ::testing::TestParamInfo<CasoCampos>& info) { return std::string(info.param.nombre); });

class QuoteFieldFile : public AppFoldersWithData {};

TEST_F(QuoteFieldFile, LookUps) {
  const std::string path = App("Datos/General/campos.txt");
  // Number 5 appears twice with different names, to show which one each look-up picks.
  WriteFile(path, "1;\xDAltimo\r\n5;Hora\r\n41;Nombre\r\n5;Otra hora\r\n");
  const CAdmCampos adm(path.c_str());
  EXPECT_EQ(adm.GetSize(), 4);
  // The first record with the number wins.
  EXPECT_EQ(adm.GetNombreCampo(5), "Hora");
  EXPECT_EQ(adm.GetNombreCampo(2), "");
  EXPECT_EQ(adm.GetNumeroCampo("Último"), 1);
  // Names are compared exactly: a different case here, and a trailing blank in the next check,
  // find nothing.
  EXPECT_EQ(adm.GetNumeroCampo("último"), -1);
  EXPECT_EQ(adm.GetNumeroCampo("Hora "), -1);
  EXPECT_EQ(adm.GetNumeroCampo("Otra hora"), 5);
  EXPECT_EQ(adm.IsItem(41), 1);
  EXPECT_EQ(adm.IsItem(40), 0);
  // The highest number, not the last one read, which is 5.
  EXPECT_EQ(adm.GetIdHigh(), 41);
  EXPECT_EQ(adm.GetItem(2L).Id, 41);
  // One past the last of four records: an index outside the list gives an empty record.
  EXPECT_EQ(adm.GetItem(4L).Id, 0);
  EXPECT_EQ(orv::GetTextField(adm.GetItem(-1L).Nombre), "");
}

TEST_F(QuoteFieldFile, MissingFileGivesAnEmptyListAndALogLine) {
  const CAdmCampos adm(App("Datos/General/NoEsta.txt").c_str());
  EXPECT_EQ(adm.GetSize(), 0);
  EXPECT_EQ(adm.GetIdHigh(), 0);
  EXPECT_EQ(adm.GetNombreCampo(1), "");
  EXPECT_EQ(adm.GetNumeroCampo("Último"), -1);
  const std::string log = ReadFile(App("Error.log"));
  EXPECT_NE(log.find("No se ha cargado el archivo de Campos. Verifique la ruta\n"), std::string::npos) << log;
}

TEST_F(QuoteFieldFile, UnreadableFileGivesAnEmptyList) {
  // The path names a folder, so there are no lines to read; the log message is the same as for a
  // missing file.
  const CAdmCampos adm(App("Datos/General").c_str());
  EXPECT_EQ(adm.GetSize(), 0);
  EXPECT_NE(ReadFile(App("Error.log")).find("No se ha cargado el archivo de Campos. Verifique la ruta"), std::string::npos);
}

TEST(QuoteFieldRecord, BytesOfTheFixedFields) {
  st_campo campo;
  // Clears the bytes behind the name, which are compared too.
  std::memset(&campo, 0, sizeof campo);
  // Four different bytes make the byte order visible: the lowest is stored first.
  campo.Id = 0x01020304;
  orv::SetTextField(campo.Nombre, CString("Último"));
  // Four bytes of number and 24 of name, that is, 23 characters and the closing NUL.
  std::string esperado(28, '\0');
  esperado.replace(0, 4, "\x04\x03\x02\x01");
  esperado.replace(4, 6, "\xDAltimo");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&campo), sizeof campo), esperado);
}

}  // namespace
