// The per-user presets store of the level objects, on a scratch registry store.
#include "figures2/predeterminadosganfibvel.h"
#include "profile/profile.h"
#include "profile/regkey.h"
#include "profile/registry.h"

#include "testsupport/app_folders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The last part but one is the name passed to the constructor, which gives each level object a
// subkey of its own.
const char kRetrocesos[] = "Software\\Kov\\Orvantis 2.0\\Graficos\\Objects\\OG_GanFibVel\\Retrocesos\\Predeterminados";

// Turns pairs of hex digits into bytes, skipping spaces between pairs: "38 40" gives 0x38, 0x40.
// The digits must come in pairs, because the pointer moves two places at a time and an odd one
// would carry it past the end of the string.
std::vector<BYTE> Hex(const char* texto) {
  std::vector<BYTE> r;
  for (const char* p = texto; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    r.push_back(static_cast<BYTE>(std::strtoul(std::string(p, 2).c_str(), nullptr, 16)));
    p += 2;
  }
  return r;
}

class PredeterminadosTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    // A fatal failure in the base SetUp only returns from that function. Checking for it here
    // makes this SetUp fail too, so the test body does not run on a store that was not prepared.
    ASSERT_FALSE(HasFatalFailure());
  }

  // Writes the values a test names into a key (absent ones are not written).
  void Escribir(const char* clave, const DWORD* tipo, const DWORD* numero, const std::vector<BYTE>* arcos) {
    CRegKey k;
    ASSERT_EQ(k.Create(HKEY_CURRENT_USER, clave), ERROR_SUCCESS);
    // A null pointer only skips the value; one already in the key stays there.
    if (tipo) {
      ASSERT_EQ(k.SetDWORDValue("ArcType", *tipo), ERROR_SUCCESS);
    }
    if (numero) {
      ASSERT_EQ(k.SetDWORDValue("ArcNum", *numero), ERROR_SUCCESS);
    }
    if (arcos) {
      ASSERT_EQ(k.SetBinaryValue("Arcs", arcos->data(), static_cast<ULONG>(arcos->size())), ERROR_SUCCESS);
    }
  }

  // n doubles 1.5, 2.5, ... as little-endian bytes.
  static std::vector<BYTE> Dobles(int n) {
    std::vector<BYTE> r;
    for (int i = 0; i < n; ++i) {
      const double d = 1.5 + i;
      std::uint64_t v;
      std::memcpy(&v, &d, 8);
      // Takes the lowest byte first by shifting, so the result does not depend on the byte order
      // of the machine. 1.5 gives six zero bytes, then F8, 3F.
      for (int k = 0; k < 8; ++k, v >>= 8) r.push_back(static_cast<BYTE>(v & 0xFF));
    }
    return r;
  }

};

TEST_F(PredeterminadosTest, GuardarWritesTheThreeValuesByteForByte) {
  CPredeterminadosGanFibVel p("Retrocesos");
  EXPECT_EQ(p.GetClavePredeterminados(), CString(kRetrocesos));
  const double fib[] = {100, 61.8, 50, 38.2};
  p.SetNivelesGuardados(fib, 4, NIVELES_FIBONACCI);
  ASSERT_EQ(p.Guardar(), 1);

  CRegKey k;
  ASSERT_EQ(k.Open(HKEY_CURRENT_USER, kRetrocesos, KEY_READ), ERROR_SUCCESS);
  DWORD tipo = 0, numero = 0;
  ASSERT_EQ(k.QueryDWORDValue("ArcType", tipo), ERROR_SUCCESS);
  ASSERT_EQ(k.QueryDWORDValue("ArcNum", numero), ERROR_SUCCESS);
  EXPECT_EQ(tipo, 1u);
  EXPECT_EQ(numero, 4u);
  std::vector<BYTE> arcos;
  ASSERT_EQ(k.QueryBinaryValue("Arcs", arcos), ERROR_SUCCESS);
  std::vector<BYTE> esperado = Hex("0000000000005940 6666666666e64e40 0000000000004940 9a99999999194340");
  // The table is stored at its full size, 12 doubles or 96 bytes. The four levels fill the first
  // 32, and the other 64 are zeros.
  esperado.resize(96, 0);
  EXPECT_EQ(arcos, esperado);

  // A second object, so the values can only have come from the registry.
  CPredeterminadosGanFibVel q("Retrocesos");
  ASSERT_EQ(q.Cargar(), 1);
  EXPECT_EQ(q.GetNumGuardados(), 4);
  EXPECT_EQ(q.GetTipoGuardado(), NIVELES_FIBONACCI);
  // Exact comparison is right here, because the doubles are stored and read back bit for bit.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(q.GetNivelGuardado(i), fib[i]);
  EXPECT_EQ(q.GetNivelGuardado(4), 0.0);
}

TEST_F(PredeterminadosTest, AMissingKeyOrValueLeavesTheBlockAsItWas) {
  const DWORD tipo = 1, numero = 3;
  const std::vector<BYTE> arcos = Dobles(12);
  struct Caso {
    const char* nombre;
    bool clave, tipo, numero, arcos;
  } casos[] = {
      {"no key", false, false, false, false},
      {"no ArcType", true, false, true, true},
      {"no ArcNum", true, true, false, true},
      {"no Arcs", true, true, true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Starts each row without the key; otherwise values left by an earlier row would supply the
    // one that this row means to be missing.
    CRegKey raiz;
    raiz.Create(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Graficos\\Objects\\OG_GanFibVel\\Retrocesos");
    raiz.RecurseDeleteKey("Predeterminados");
    if (c.clave) Escribir(kRetrocesos, c.tipo ? &tipo : nullptr, c.numero ? &numero : nullptr, c.arcos ? &arcos : nullptr);
    CPredeterminadosGanFibVel p("Retrocesos");
    const st_PredeterminadosNiveles antes = p.GetPredeterminados();
    EXPECT_EQ(p.Cargar(), 0);
    // Compares the whole block, so a load that fails halfway may not leave behind the values it
    // had already read.
    EXPECT_EQ(std::memcmp(&antes, &p.GetPredeterminados(), sizeof antes), 0);
    EXPECT_EQ(p.GetNumGuardados(), 0) << "the tables start zeroed";
  }
}

TEST_F(PredeterminadosTest, AValueOfAnotherTypeIsAMissingValue) {
  CRegKey k;
  ASSERT_EQ(k.Create(HKEY_CURRENT_USER, kRetrocesos), ERROR_SUCCESS);
  // The other two values are valid, so the string in place of the number is the only reason for
  // the load to fail.
  k.SetStringValue("ArcType", "1");
  k.SetDWORDValue("ArcNum", 2);
  const std::vector<BYTE> arcos = Dobles(12);
  k.SetBinaryValue("Arcs", arcos.data(), 96);
  CPredeterminadosGanFibVel p("Retrocesos");
  EXPECT_EQ(p.Cargar(), 0);
}

// Registry input out of range: the count within 0..12 and no more than the doubles present; at
// most 96 bytes taken.
TEST_F(PredeterminadosTest, CountAndLevelsAreKeptWithinTheTable) {
  // The count and the levels are limited separately. An ArcNum of -1 gives a count of 0, yet all
  // 12 levels are loaded; an ArcNum of 4 with 8 bytes of levels drops to 1, the single double
  // present.
  struct Caso {
    const char* nombre;
    DWORD numero;
    int dobles;
    int numeroLeido;
    int nivelesLeidos;
  } casos[] = {
      {"ArcNum -1", static_cast<DWORD>(-1), 12, 0, 12},
      {"ArcNum 13", 13, 12, 12, 12},
      {"Arcs of 200 bytes", 12, 25, 12, 12},
      {"Arcs of 8 bytes", 4, 1, 1, 1},
      {"Arcs empty", 3, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The type comes back as stored, with no limit like the one on the count.
    const DWORD tipo = 7;
    std::vector<BYTE> arcos = Dobles(c.dobles);
    if (c.dobles == 25) arcos.resize(200, 0xFF);  // 200 bytes: 25 doubles
    Escribir(kRetrocesos, &tipo, &c.numero, &arcos);
    CPredeterminadosGanFibVel p("Retrocesos");
    // An empty Arcs value still counts as present: the load succeeds with no levels, unlike a
    // missing one.
    ASSERT_EQ(p.Cargar(), 1);
    EXPECT_EQ(p.GetNumGuardados(), c.numeroLeido);
    EXPECT_EQ(p.GetTipoGuardado(), 7);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(p.GetNivelGuardado(i), i < c.nivelesLeidos ? 1.5 + i : 0.0) << i;
    // What follows the stored table is untouched.
    EXPECT_EQ(p.GetPredeterminados().nNumFijos, 0);
  }
}

TEST_F(PredeterminadosTest, TheThreeObjectsKeepIndependentSubkeys) {
  CPredeterminadosGanFibVel ret("Retrocesos"), ang("AngResistencia"), arc("ArcosResistencia");
  const double fib[] = {100, 61.8, 50, 38.2};
  const double vel[] = {100, 66.6, 33.3};
  ret.SetNivelesGuardados(fib, 4, NIVELES_FIBONACCI);
  ASSERT_EQ(ret.Guardar(), 1);
  // Saving one object's levels must not give the others a default, so both of their loads still
  // fail.
  EXPECT_EQ(CPredeterminadosGanFibVel("AngResistencia").Cargar(), 0);
  EXPECT_EQ(CPredeterminadosGanFibVel("ArcosResistencia").Cargar(), 0);
  arc.SetNivelesGuardados(vel, 3, NIVELES_VELOCIDAD);
  ASSERT_EQ(arc.Guardar(), 1);

  CPredeterminadosGanFibVel r2("Retrocesos"), a2("ArcosResistencia"), g2("AngResistencia");
  ASSERT_EQ(r2.Cargar(), 1);
  ASSERT_EQ(a2.Cargar(), 1);
  EXPECT_EQ(g2.Cargar(), 0);
  EXPECT_EQ(r2.GetNumGuardados(), 4);
  EXPECT_EQ(r2.GetNivelGuardado(1), 61.8);
  EXPECT_EQ(a2.GetNumGuardados(), 3);
  EXPECT_EQ(a2.GetTipoGuardado(), NIVELES_VELOCIDAD);
  EXPECT_EQ(a2.GetNivelGuardado(2), 33.3);

  // Deleting the key: new objects have no default again.
  CRegKey k;
  // The parent key is opened because RecurseDeleteKey takes the name of a subkey and removes it
  // with everything below.
  ASSERT_EQ(k.Open(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Graficos\\Objects\\OG_GanFibVel\\Retrocesos"),
            ERROR_SUCCESS);
  ASSERT_EQ(k.RecurseDeleteKey("Predeterminados"), ERROR_SUCCESS);
  EXPECT_EQ(CPredeterminadosGanFibVel("Retrocesos").Cargar(), 0);
}

TEST_F(PredeterminadosTest, TheBlockIsTakenWholeAndTheNameStays) {
  st_PredeterminadosNiveles b{};
  // The two tables get different numbers, so a mix-up between them would show: entry 11 is 11 in
  // the fixed table and 89 in the stored one.
  for (int i = 0; i < 12; ++i) b.adNivelesFijos[i] = i, b.adNivelesGuardados[i] = 100 - i;
  b.nNumFijos = 12;
  b.nTipoFijo = 2;
  b.nNumGuardados = 5;
  b.nTipoGuardado = 1;
  // A recognisable pattern, so that the comparison also proves that the reserved bytes are copied.
  std::memset(b.reservado, 0xAB, sizeof b.reservado);
  CPredeterminadosGanFibVel p("AngResistencia");
  // Assigning a block replaces all the presets but not the name, which still decides the key that
  // Guardar writes to.
  p = b;
  EXPECT_EQ(std::memcmp(&p.GetPredeterminados(), &b, sizeof b), 0);
  EXPECT_EQ(p.GetNombrePredeterminados(), "AngResistencia");
  ASSERT_EQ(p.Guardar(), 1);
  CPredeterminadosGanFibVel q("AngResistencia");
  ASSERT_EQ(q.Cargar(), 1);
  EXPECT_EQ(q.GetNumGuardados(), 5);
  EXPECT_EQ(q.GetNivelGuardado(11), 89.0) << "entries beyond the count are written as they are";
}

TEST_F(PredeterminadosTest, WithoutTheProfilesRootNothingIsReadOrWritten) {
  orv::AppProfile().SetAppName("");
  CPredeterminadosGanFibVel p("Retrocesos");
  // With no key path to open, Guardar and Cargar both report 0.
  EXPECT_TRUE(p.GetClavePredeterminados().IsEmpty());
  EXPECT_EQ(p.Guardar(), 0);
  EXPECT_EQ(p.Cargar(), 0);
}

}  // namespace

namespace {

// The level-list row as the level objects use it: filled from the object's list, returned by the
// editor with the levels the user chose and, when asked, the stored table it wrote.
TEST_F(PredeterminadosTest, TheLevelListRowStoresTheDefaultOnlyWhenAsked) {
  CPredeterminadosGanFibVel p("Retrocesos");
  const double gann[] = {100, 50, 25, 12.5};
  p.SetNivelesFijos(gann, 4, NIVELES_GANN);
  CArray<double> niveles;
  // An arbitrary mark: a failed CargarNiveles has to leave the caller's type untouched.
  int tipo = 99;
  EXPECT_FALSE(p.CargarNiveles(niveles, tipo)) << "nothing stored yet";
  EXPECT_EQ(tipo, 99);
  for (double g : gann) niveles.Add(g);
  tipo = NIVELES_GANN;

  st_BloqueNiveles fila;
  // Set beforehand to show that filling the row clears the request to store.
  fila.nGuardar = 1;
  p.RellenarBloqueNiveles(fila, niveles, tipo);
  EXPECT_EQ(fila.GetNumero(), 4);
  EXPECT_EQ(fila.GetTipo(), NIVELES_GANN);
  EXPECT_EQ(fila.adNiveles[3], 12.5);
  EXPECT_EQ(fila.nGuardar, 0);
  // The row carries the fixed table too, as the object's presets travel inside it.
  EXPECT_EQ(fila.GetPredeterminados().adNivelesFijos[1], 50.0);

  // The user picks Fibonacci without storing it.
  const double fib[] = {100, 61.8, 50, 38.2, 23.6};
  std::copy(std::begin(fib), std::end(fib), fila.adNiveles);
  fila.nNumNiveles = 5;
  fila.SetTipo(NIVELES_FIBONACCI);
  int guardado = 0;
  // Returns true because the list changed, and writes the new levels and type into the caller's
  // variables. The last argument reports the storing separately: -1 when it was not asked for, 1
  // when it was done.
  EXPECT_TRUE(p.RecogerBloqueNiveles(fila, niveles, tipo, &guardado));
  EXPECT_EQ(guardado, -1);
  ASSERT_EQ(niveles.GetSize(), 5);
  EXPECT_EQ(niveles[4], 23.6);
  EXPECT_EQ(tipo, NIVELES_FIBONACCI);
  EXPECT_EQ(CPredeterminadosGanFibVel("Retrocesos").Cargar(), 0);

  // The same list again, now stored as the default (the editor fills the stored table).
  fila.nGuardar = 1;
  // This is a copy, so the changes count only once SetPredeterminados puts it back into the row.
  st_PredeterminadosNiveles b = fila.GetPredeterminados();
  std::copy(std::begin(fib), std::end(fib), b.adNivelesGuardados);
  b.nNumGuardados = 5;
  b.nTipoGuardado = NIVELES_FIBONACCI;
  fila.SetPredeterminados(b);
  EXPECT_FALSE(p.RecogerBloqueNiveles(fila, niveles, tipo, &guardado)) << "the list itself did not change";
  EXPECT_EQ(guardado, 1);

  CRegKey k;
  ASSERT_EQ(k.Open(HKEY_CURRENT_USER, kRetrocesos, KEY_READ), ERROR_SUCCESS);
  DWORD n = 0;
  ASSERT_EQ(k.QueryDWORDValue("ArcNum", n), ERROR_SUCCESS);
  EXPECT_EQ(n, 5u);

  CPredeterminadosGanFibVel nuevo("Retrocesos");
  CArray<double> otros;
  int otroTipo = 0;
  ASSERT_TRUE(nuevo.CargarNiveles(otros, otroTipo));
  ASSERT_EQ(otros.GetSize(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(otros[i], fib[i]);
  EXPECT_EQ(otroTipo, NIVELES_FIBONACCI);
  // The default belongs to the name it was saved under; another object still finds none.
  EXPECT_FALSE(CPredeterminadosGanFibVel("AngResistencia").CargarNiveles(otros, otroTipo));
}

}  // namespace
