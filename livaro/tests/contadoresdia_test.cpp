// The day's counters of a traded symbol, kept in a small file mapped into memory.
#include "livaro/contadoresdia.h"

#include "testsupport/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace orv::livaro {
namespace {

// Reads in binary so that the zero bytes of the record come back as they are. A file that cannot
// be opened gives an empty string, which the size checks then catch.
std::string Leer(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The tests count from these numbers: 10932 trades is the base for the 10933 and 10937 expected
// further down.
ContadoresDia Ejemplo() {
  ContadoresDia c;
  c.fecha = 20261211;
  c.operaciones = 10932;
  c.efectivo = 1234567.5;
  c.minutoFecha = 20261211;
  c.minutoHora = 1251;
  c.pendiente = true;
  c.minuto = tagBARRA{20261211, 1251, 4.05, 4.07, 4.01, 4.06, 2210, 0};
  return c;
}

TEST(ContadoresDia, TheRecordsBytes) {
  test::ScratchFolder dir;
  const std::string ruta = dir.path() + "Contadores/010001SAN.dia";
  {
    // The block ends the object's life before the file is read back.
    CContadoresDia contadores(ruta, {});
    ASSERT_TRUE(contadores.Abierto());
    contadores.Guardar(Ejemplo());
  }
  const std::string bytes = Leer(ruta);
  // Two copies of 96 bytes each: 88 bytes of mark and fields, then 8 of checksum.
  ASSERT_EQ(bytes.size(), 192u);
  // The first copy, little-endian; the second is still empty.
  std::string esperado("LVDIA01\0", 8);
  // Appends the low n bytes of a number, lowest first: 1251 is 0x04E3, so with n = 4 it adds E3 04
  // 00 00.
  const auto entero = [&](std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) esperado += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  // The double's bits are copied unchanged into an integer, so the comparison is exact and no
  // rounding enters.
  const auto real = [&](double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    entero(v, 8);
  };
  entero(1, 8);         // sequence
  entero(20261211, 4);  // day
  entero(20261211, 4);  // the last trade's minute
  entero(1251, 4);
  entero(1, 4);         // pending
  entero(10932, 8);     // trades
  real(1234567.5);      // turnover
  // Only the bar's four prices and its volume are stored here. Its date and time are already
  // above, and its last field is not among the 88 bytes.
  for (double d : {4.05, 4.07, 4.01, 4.06, 2210.0}) real(d);
  ASSERT_EQ(bytes.substr(0, 88), esperado);
  // 64-bit FNV-1a over the 88 bytes: XOR first, then multiply. The bytes must be taken as
  // unsigned, or those above 0x7f would be sign-extended and change the sum.
  std::uint64_t suma = 0xcbf29ce484222325ull;
  for (unsigned char c : esperado) suma = (suma ^ c) * 0x100000001b3ull;
  esperado.clear();
  entero(suma, 8);
  EXPECT_EQ(bytes.substr(88, 8), esperado);
  EXPECT_EQ(bytes.substr(96), std::string(96, '\0'));
}

TEST(ContadoresDia, AServerStartedAgainReadsTheNewestWholeCopy) {
  test::ScratchFolder dir;
  const std::string ruta = dir.path() + "Contadores/010001SAN.dia";
  {
    CContadoresDia nuevo(ruta, {});
    EXPECT_FALSE(nuevo.Leer().has_value()) << "a new file holds nothing";
    ContadoresDia c = Ejemplo();
    // Five stores go into a file with room for two copies, so older ones are overwritten and 10932
    // + 5 = 10937 is found only by choosing the newest.
    for (int i = 0; i < 5; ++i) {
      ++c.operaciones;
      nuevo.Guardar(c);
    }
  }
  CContadoresDia otra(ruta, {});
  auto leidos = otra.Leer();
  ASSERT_TRUE(leidos.has_value());
  EXPECT_EQ(leidos->operaciones, 10937);
  EXPECT_EQ(leidos->fecha, 20261211);
  EXPECT_EQ(leidos->minutoHora, 1251);
  EXPECT_TRUE(leidos->pendiente);
  EXPECT_EQ(leidos->minuto.Apertura, 4.05);
  EXPECT_EQ(leidos->minuto.Volumen, 2210);
  // It goes on writing after what it found.
  ContadoresDia c = *leidos;
  c.operaciones = 10938;
  c.pendiente = false;
  otra.Guardar(c);
  // The third object opens the file while the second is still alive, so a store has to be visible
  // without closing the writer.
  CContadoresDia tercera(ruta, {});
  EXPECT_EQ(tercera.Leer()->operaciones, 10938);
  EXPECT_FALSE(tercera.Leer()->pendiente);
}

// A server killed while it stored a copy leaves it cut short: the other copy, one trade older, is
// read. A file with no whole copy holds nothing.
TEST(ContadoresDia, ACopyCutShortOrADamagedFileIsNotRead) {
  struct Caso {
    const char* nombre;
    long byte;  // the byte changed, or -(the size the file is cut to)
    long esperado;  // trades read, or -1 for none
  };
  // Offsets from 96 on fall in the second copy: 96 + 32 is its trade count, 96 + 90 its checksum.
  // Byte 40 is the first copy's turnover. Cutting to 50 bytes leaves no whole copy; cutting to 100
  // leaves the first whole and 4 bytes of the second.
  const Caso casos[] = {
      {"the newer copy cut short in its counters", 96 + 32, 10932},
      {"the newer copy cut short in its checksum", 96 + 90, 10932},
      {"the older copy damaged", 40, 10933},
      {"the mark of the newer copy", 96, 10932},
      {"a file cut inside its first copy", -50, -1},
      {"a file cut after its first copy", -100, 10932},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    test::ScratchFolder dir;
    const std::string ruta = dir.path() + "Contadores/010001SAN.dia";
    {
      CContadoresDia contadores(ruta, {});
      ContadoresDia c = Ejemplo();
      contadores.Guardar(c);  // the first copy
      ++c.operaciones;
      contadores.Guardar(c);  // the second, newer
    }
    std::string bytes = Leer(ruta);
    // XOR with a nonzero value changes the byte whatever it held, so no case can pass by writing
    // back the same byte.
    if (caso.byte >= 0) bytes[static_cast<std::size_t>(caso.byte)] ^= 0x5a;
    else bytes.resize(static_cast<std::size_t>(-caso.byte));
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the counters open it.
    std::ofstream(ruta, std::ios::binary | std::ios::trunc) << bytes;
    CContadoresDia contadores(ruta, {});
    const auto leidos = contadores.Leer();
    if (caso.esperado < 0) {
      EXPECT_FALSE(leidos.has_value());
    } else {
      ASSERT_TRUE(leidos.has_value());
      EXPECT_EQ(leidos->operaciones, caso.esperado);
    }
  }
}

TEST(ContadoresDia, AFileThatCannotBeOpenedIsLoggedAndKeepsNothing) {
  test::ScratchFolder dir;
  // With a plain file in the folder's place the path cannot be created, whatever the user's
  // permissions.
  std::ofstream(dir.path() + "Contadores") << "a file where the folder should be";
  std::string linea;
  CContadoresDia contadores(dir.path() + "Contadores/010001SAN.dia", [&](const std::string& l) { linea = l; });
  EXPECT_FALSE(contadores.Abierto());
  EXPECT_NE(linea.find("el número de operaciones del día no se guarda"), std::string::npos) << linea;
  // Storing without an open file must do nothing and must not crash.
  contadores.Guardar(Ejemplo());
  EXPECT_FALSE(contadores.Leer().has_value());
}

// Letters, digits and inner dots stay; other bytes become % and two hex digits. In "../X" the
// leading dot and the slash are escaped, so a code cannot name a file outside the folder.
TEST(ContadoresDia, FileNamesOfCodes) {
  EXPECT_EQ(ArchivoContadores("010001SAN"), "010001SAN.dia");
  EXPECT_EQ(ArchivoContadores("010001.IBEX"), "010001.IBEX.dia");
  EXPECT_EQ(ArchivoContadores("../X"), "%2E.%2FX.dia");
  EXPECT_EQ(ArchivoContadores("A B\xe9"), "A%20B%E9.dia");
}

}  // namespace
}  // namespace orv::livaro
