/*
 * Pins the file layout and the lookup rules of the symbol database CAdmSimbolos. Records are built
 * twice, once through the struct and once byte by byte at fixed offsets, so a moved field or a
 * changed text encoding shows up as a byte difference. The file tests write such bytes under the
 * application folder, load them, change the list, save and compare the whole file; the lookup
 * tests work on six symbols added in memory. Save writes to the path that Load was given, so a
 * load has to come before any save that is expected to succeed.
 */
#include "symbols/simbolos.h"

#include "testsupport/app_folders.h"
#include "testsupport/bytes.h"
#include "base/archive.h"
#include "base/exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using orv::test::AppFoldersWithData;
using orv::test::CountBytes;
using orv::test::ReadFile;
using orv::test::Record;
using orv::test::WriteFile;

// Compared in full with the recorded message box, so a change to the wording shown by Save has to
// be made here too.
constexpr const char* kErrorGuardar = "No se han podido guardar los cambios en los símbolos.";

// Builds a symbol with the given texts and type and everything else zero; callers then set the
// further fields they need.
tagSIMBOLO Simbolo(const char* codigo, const char* mercado, const char* vendor = "Kov", char tipo = 'V',
                   const char* nombre = "") {
  tagSIMBOLO s;
  // Records are compared and written as raw bytes, so bytes that no line below sets must have a
  // known value.
  std::memset(&s, 0, sizeof s);
  orv::SetTextField(s.Codigo, codigo);
  orv::SetTextField(s.Mercado, mercado);
  orv::SetTextField(s.DataVendor, vendor);
  orv::SetTextField(s.Nombre, nombre);
  s.Tipo = tipo;
  return s;
}

// Gives "code/market" for each symbol in list order, so one comparison checks content, order and
// repeats together. The market is included because the same code may be listed on several markets.
std::vector<std::string> Codigos(const CAdmSimbolos::ListaSimbolos& lista) {
  std::vector<std::string> out;
  for (const tagSIMBOLO& s : lista) out.push_back(std::string(orv::GetTextField(s.Codigo).View()) + "/" +
                                                  std::string(orv::GetTextField(s.Mercado).View()));
  return out;
}

// A future with every field set, and the same record laid out by hand from the documented offsets.
tagSIMBOLO Futuro() {
  tagSIMBOLO s = Simbolo("KVFESX0326", "EUREX", "Kovdata", 'F', "Euro Stoxx 50 marzo");
  orv::SetTextField(s.Path, "Livaro/Datos/Kovdata/EUREX/");
  s.Sesiones[0].Activo = 1;
  s.Sesiones[0].NumPeriodos = 2;
  // Opening and closing are seconds from midnight: 28800 is 08:00 and 79200 is 22:00. The second
  // period runs from 22:05 to 22:30. The five numbers of this one all differ, so two swapped
  // fields would show in the bytes.
  s.Sesiones[0].Periodos[0] = {28800, 79200, 1, 78900, 63000};
  s.Sesiones[0].Periodos[1] = {79500, 81000, 0, 0, 0};
  s.SesionesLocales[6].NumPeriodos = 77;  // what the file holds in the work area is kept
  orv::SetTextField(s.Descripcion, "Futuro del índice");
  s.Decimales = 1;
  orv::SetTextField(s.ArchiveName, "FESX0326");
  orv::SetTextField(s.TradingName, "FESX");
  orv::SetTextField(s.SimbolRoot, "Raíz");
  orv::SetTextField(s.SimbolNumber, "12345");
  s.MesContrato = 2;
  s.AnoContrato = 2026;
  // The reserved fields get non-zero values too, because a load followed by a save has to carry
  // them through unchanged.
  s.Reservado1 = -7;
  s.TipoHorario = 1;
  s.DifHoraria = 1;
  orv::SetTextField(s.PriceScale, "1/64 and 1/2 of 64th");
  s.PointValue = 10.5;
  s.DailyLimit = 250;
  // Fills the four bytes between DailyLimit at 1712 and the eight-byte MinMovement at 1720. Its
  // four bytes all differ, so a wrong position or byte order would be noticed.
  s.Relleno = 0x11223344;
  s.MinMovement = 0.25;
  s.BDFD = 1;
  s.BDMinuto = 1;
  s.BDTicks = 0;
  s.Reservado2 = 99;
  return s;
}

// Must be kept in step with Futuro: a value changed there needs the same change at its offset
// here. The last field starts at 1740 and takes four bytes, which gives the record size of 1744.
std::string FuturoBytes() {
  Record b(1744);
  b.text(0, "Livaro/Datos/Kovdata/EUREX/").text(261, "Kovdata").text(312, "Euro Stoxx 50 marzo").text(363, "F");
  b.text(364, "KVFESX0326").text(387, "EUREX");
  // Sesiones starts at 396. A weekday takes 68 bytes: two integers, then three periods of five
  // integers, 8 + 3 * 20. Monday's first period is therefore at 404 and its second at 424.
  b.i32(396, 1).i32(400, 2).i32(404, 28800).i32(408, 79200).i32(412, 1).i32(416, 78900).i32(420, 63000);
  b.i32(424, 79500).i32(428, 81000);
  // SesionesLocales follows the seven weekdays of Sesiones: 396 + 7 * 68 = 872. Adding six
  // weekdays and skipping Activo gives 1284, the period count of Sunday.
  b.i32(872 + 6 * 68 + 4, 77);
  // Accented letters take one byte in the record, 0xED for í. A hex escape runs on through any hex
  // digits after it; the n here and the z below are not hex digits, so both escapes end where
  // intended.
  b.text(1348, "Futuro del \xEDndice").i32(1448, 1).text(1452, "FESX0326").text(1503, "FESX");
  b.text(1554, "Ra\xEDz").text(1577, "12345").i32(1628, 2).i32(1632, 2026).i32(1636, -7).i32(1640, 1).i32(1644, 1);
  b.text(1648, "1/64 and 1/2 of 64th").f64(1704, 10.5).i32(1712, 250).i32(1716, 0x11223344);
  b.f64(1720, 0.25).i32(1728, 1).i32(1732, 1).i32(1736, 0).i32(1740, 99);
  return b.data();
}

// The share KVTEF with three decimals, as the tests build it with Simbolo. Bytes not named here
// have to be zero to match the cleared struct.
std::string AccionBytes() {
  return Record(1744).text(261, "Kov").text(312, "Telef\xF3nica").text(363, "V").text(364, "KVTEF").text(387, "MC").i32(1448, 3).data();
}

class SimbolosTest : public AppFoldersWithData {
 protected:
  std::string Target() const { return App("Datos/General/Simbolos.dat"); }
  // The count comes first, then the records with no separator. The future precedes the share
  // because that is their code order.
  std::string Golden() const { return CountBytes(2) + FuturoBytes() + AccionBytes(); }
};

TEST_F(SimbolosTest, FileMatchesTheDocumentedLayoutAndRoundTrips) {
  // A file with a zero count is valid and loads as an empty list; loading it gives Save its
  // destination.
  WriteFile(Target(), CountBytes(0));
  CAdmSimbolos simbolos;
  ASSERT_EQ(simbolos.Load(Target().c_str()), 1);
  ASSERT_EQ(simbolos.Add(Simbolo("KVTEF", "MC", "Kov", 'V', "Telefónica")), 1);
  // GetItem returns a pointer into the list, so this changes the stored symbol. It has to happen
  // before the next Add, which puts the future at position 0.
  simbolos.GetItem(0L)->Decimales = 3;
  ASSERT_EQ(simbolos.Add(Futuro()), 1);  // "KVF..." sorts before "KVT..."
  ASSERT_TRUE(simbolos.Save("Simbolos.dat"));
  EXPECT_EQ(ReadFile(Target()), Golden());
  EXPECT_EQ(TempEntries(), 0u);
  EXPECT_EQ(boxes_.Count(), 0u);

  CAdmSimbolos leidos;
  ASSERT_EQ(leidos.Load(Target().c_str()), 1);
  ASSERT_EQ(leidos.GetSize(), 2);
  const tagSIMBOLO* f = leidos.GetItem(0L);
  EXPECT_EQ(std::memcmp(f, FuturoBytes().data(), sizeof *f), 0);
  EXPECT_EQ(orv::GetTextField(f->SimbolRoot), "Raíz");
  EXPECT_EQ(f->PointValue, 10.5);
  // With the file gone and another name passed, the save must rebuild the loaded path from memory
  // alone.
  std::filesystem::remove(Target());
  ASSERT_TRUE(leidos.Save("otro.dat"));
  EXPECT_EQ(ReadFile(Target()), Golden());
}

// Sorting belongs to Add, not to Load: these two records are in reverse code order and stay that
// way.
TEST_F(SimbolosTest, LoadingKeepsTheFileOrder) {
  WriteFile(Target(), CountBytes(2) + AccionBytes() + FuturoBytes());
  CAdmSimbolos s;
  ASSERT_EQ(s.Load(Target().c_str()), 1);
  EXPECT_EQ(Codigos(s.GetItems()), (std::vector<std::string>{"KVTEF/MC", "KVFESX0326/EUREX"}));
}

TEST_F(SimbolosTest, InsertionKeepsCodeOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> adds;
    std::vector<std::string> order;
  } cases[] = {
      {"descending", {{"C", "M"}, {"B", "M"}, {"A", "M"}}, {"A/M", "B/M", "C/M"}},
      {"ascending", {{"A", "M"}, {"B", "M"}, {"C", "M"}}, {"A/M", "B/M", "C/M"}},
      {"into the middle", {{"A", "M"}, {"E", "M"}, {"C", "M"}, {"D", "M"}, {"B", "M"}},
       {"A/M", "B/M", "C/M", "D/M", "E/M"}},
      // The same code on another market lands just before the stored one the search met.
      {"same code, other market", {{"A", "M"}, {"B", "M1"}, {"C", "M"}, {"B", "M2"}}, {"A/M", "B/M2", "B/M1", "C/M"}},
      {"same code, three markets", {{"B", "X"}, {"B", "Y"}, {"B", "Z"}}, {"B/Z", "B/Y", "B/X"}},
      // Byte order: upper case before lower case, a prefix before longer codes, 0xF1 after ASCII.
      {"byte order", {{"b", "M"}, {"Ñ", "M"}, {"B", "M"}, {"BA", "M"}}, {"B/M", "BA/M", "b/M", "Ñ/M"}},
  };
  // Each Add has to return 1, also for a code already stored on another market. With three
  // markets, Y goes before X and then Z before Y.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAdmSimbolos s;
    for (const auto& [codigo, mercado] : c.adds) EXPECT_EQ(s.Add(Simbolo(codigo, mercado)), 1);
    EXPECT_EQ(Codigos(s.GetItems()), c.order);
  }
  // Code and market identify a symbol. A different vendor and type do not make it a new one, so
  // the second Add returns 0 and the size stays at 1.
  CAdmSimbolos s;
  EXPECT_EQ(s.Add(Simbolo("A", "M")), 1);
  EXPECT_EQ(s.Add(Simbolo("A", "M", "Otro", 'F')), 0);  // same code and market
  EXPECT_EQ(s.GetSize(), 1);
}

class SimbolosLookupTest : public AppFoldersWithData {
 protected:
  // KVSAN is added for MC first and for NYSE second, so the NYSE one ends up in front of it. The
  // path is set last, since GetItem has to find the symbol already stored.
  void SetUp() override {
    AppFoldersWithData::SetUp();
    db_.Add(Simbolo("KVTEF", "MC", "Kov", 'V', "Telefónica"));
    db_.Add(Simbolo("KVSAN", "MC", "Kov", 'V', "Banco Santander"));
    db_.Add(Simbolo("KVSAN", "NYSE", "Kov", 'V', "Santander ADR"));
    db_.Add(Simbolo("KVIBEX", "MC", "Kov", 'I', "Ibex 35"));
    db_.Add(Simbolo("XXEURUSD", "FX", "Xfx", 'D', "Euro dólar"));
    db_.Add(Simbolo("KVFESXMAR", "EUREX", "Kov", 'F', "Stoxx marzo"));
    orv::SetTextField(db_.GetItem("Kov", "NYSE", "KVSAN")->Path, "Livaro/Datos/Kov/NYSE/");
  }
  CAdmSimbolos db_;
};

// Argument order differs between the methods: GetItemPos and IsItem take code and market, while
// GetItem and GetPath take vendor, market and code. Matching is exact, including case.
TEST_F(SimbolosLookupTest, ExactLookups) {
  // Codes in order: KVFESXMAR, KVIBEX, KVSAN/NYSE, KVSAN/MC, KVTEF, XXEURUSD.
  EXPECT_EQ(db_.GetItemPos("KVSAN", "MC"), 3);
  EXPECT_EQ(db_.GetItemPos("KVSAN", "NYSE"), 2);
  EXPECT_EQ(db_.GetItemPos("kvsan", "MC"), -1);
  EXPECT_EQ(db_.GetItemPos("KVSAN", "FX"), -1);
  EXPECT_EQ(db_.IsItem("KVTEF", "MC"), 1);
  EXPECT_EQ(db_.IsItem("MC", "KVTEF"), 0);
  // With a code alone, the first match in list order is returned, here the NYSE symbol at position
  // 2.
  EXPECT_EQ(db_.GetItemFromName("KVSAN"), db_.GetItem(2L));
  EXPECT_EQ(db_.GetItemFromName("KVSA"), nullptr);
  EXPECT_EQ(db_.GetItem("Kov", "MC", "KVIBEX"), db_.GetItem(1L));
  EXPECT_EQ(db_.GetItem("Xfx", "MC", "KVIBEX"), nullptr);
  EXPECT_EQ(db_.GetPath("Kov", "NYSE", "KVSAN"), "Livaro/Datos/Kov/NYSE/");
  // An unknown symbol gives an empty path, and positions outside 0 to 5 give a null pointer.
  EXPECT_EQ(db_.GetPath("Kov", "MC", "KVXX"), "");
  EXPECT_EQ(db_.GetItem(-1L), nullptr);
  EXPECT_EQ(db_.GetItem(6L), nullptr);
}

TEST_F(SimbolosLookupTest, AppendingLookupsNeverEmptyTheCallersArray) {
  CAdmSimbolos::ListaSimbolos lista;
  lista.Add(Simbolo("PREVIO", "P"));
  db_.GetItem("Kov", "MC", &lista);
  EXPECT_EQ(Codigos(lista), (std::vector<std::string>{"PREVIO/P", "KVIBEX/MC", "KVSAN/MC", "KVTEF/MC"}));
  // Adds KVSAN and KVTEF again, as repeats are not filtered out: 4 + 2 = 6. KVIBEX is left out
  // because its type is 'I'.
  db_.GetItem("Kov", "MC", 'V', &lista);
  EXPECT_EQ(lista.GetSize(), 6);
  lista.RemoveAll();
  db_.GetItem("Kov", 'F', &lista);
  db_.GetItemsMercado("NYSE", &lista);
  db_.GetItemsDataVendor("Xfx", &lista);
  // The vendor is compared with case, so "kov" adds nothing and three symbols remain expected.
  db_.GetItemsDataVendor("kov", &lista);
  EXPECT_EQ(Codigos(lista), (std::vector<std::string>{"KVFESXMAR/EUREX", "KVSAN/NYSE", "XXEURUSD/FX"}));

  CStringArray cabecera;
  db_.GetCabecera(&cabecera);
  ASSERT_EQ(cabecera.GetSize(), 5);
  EXPECT_EQ(cabecera[0], "DataVendor");
  EXPECT_EQ(cabecera[1], "Símbolo");
  EXPECT_EQ(cabecera[2], "Descripción");
  EXPECT_EQ(cabecera[3], "Decimales");
  EXPECT_EQ(cabecera[4], "Tipo");
}

// A symbol of the vendor is found when the text occurs anywhere in its code or at the start of its
// name. Empty text therefore finds all five Kov symbols, in list order.
TEST_F(SimbolosLookupTest, SearchByTextIgnoresCase) {
  struct Case {
    const char* vendor;
    const char* texto;
    std::vector<std::string> found;
  } cases[] = {
      {"Kov", "san", {"KVSAN/NYSE", "KVSAN/MC"}},                   // in the code, any case
      {"Kov", "banco", {"KVSAN/MC"}},                               // the name begins with it
      {"Kov", "santander", {"KVSAN/NYSE"}},                         // not a name that has it further on
      {"Kov", "ibex", {"KVIBEX/MC"}},
      {"Kov", "telefó", {"KVTEF/MC"}},                              // beyond ASCII
      {"Kov", "VT", {"KVTEF/MC"}},                                // anywhere in the code
      {"Kov", "TEFX", {}},
      {"Kov", "", {"KVFESXMAR/EUREX", "KVIBEX/MC", "KVSAN/NYSE", "KVSAN/MC", "KVTEF/MC"}},
      {"kov", "san", {}},                                           // the vendor is exact
      {"Xfx", "eur", {"XXEURUSD/FX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + " " + c.texto);
    EXPECT_EQ(Codigos(db_.GetItems(c.vendor, c.texto)), c.found);
  }
}

// The argument must equal everything after the sixth character, case included, so "XMAR" and "AR"
// both miss KVFESXMAR. The first match in list order decides: KVSAN and KVTEF have an empty tail
// as well, but KVIBEX comes before them.
TEST_F(SimbolosLookupTest, MarketFromTheCodeTail) {
  struct Case {
    const char* sufijo;
    const char* mercado;
  } cases[] = {
      {"MAR", "EUREX"},  // KVFESXMAR from its seventh character
      {"SD", "FX"},      // XXEURUSD
      {"XMAR", ""},
      {"AR", ""},
      {"mar", ""},
      {"", "MC"},         // the first code with nothing after its sixth character: KVIBEX
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sufijo);
    EXPECT_EQ(db_.GetMercado(c.sufijo), CString(c.mercado));
  }
}

TEST_F(SimbolosLookupTest, ChangesAndRemovals) {
  // The market comes first, the code second.
  EXPECT_EQ(db_.RemoveItem("KVSAN", "NYSE"), 0);
  EXPECT_EQ(db_.RemoveItem("NYSE", "KVSAN"), 1);
  EXPECT_EQ(db_.IsItem("KVSAN", "NYSE"), 0);
  EXPECT_EQ(db_.IsItem("KVSAN", "MC"), 1);
  // Five symbols are left, at positions 0 to 4, so 5 is just past the end and 4 is the last one.
  EXPECT_EQ(db_.RemoveItem(-1), 0);
  EXPECT_EQ(db_.RemoveItem(5), 0);
  EXPECT_EQ(db_.RemoveItem(4), 1);  // XXEURUSD
  EXPECT_EQ(db_.GetSize(), 4);

  tagSIMBOLO cambiado = Simbolo("KVTEF", "MC", "Kov", 'V', "Telefónica S.A.");
  cambiado.Decimales = 4;
  // Finds the stored symbol with the same code and market and overwrites it; it does not add one
  // when there is none.
  db_.SetItem(&cambiado);
  EXPECT_EQ(db_.GetItemFromName("KVTEF")->Decimales, 4);
  tagSIMBOLO otro = Simbolo("KVTEF", "NYSE");
  db_.SetItem(&otro);  // no such symbol: nothing
  EXPECT_EQ(db_.GetSize(), 4);
  // Source and destination are the same record here, and its contents have to survive the copy.
  db_.SetItem(db_.GetItemFromName("KVTEF"));  // itself
  EXPECT_EQ(db_.GetItemFromName("KVTEF")->Decimales, 4);

  st_periodo dia{};
  dia.Activo = 1;
  dia.NumPeriodos = 1;
  // From 10:00 to 14:00. The later change of the closing time to 54000 makes it 15:00 for Friday,
  // while Monday must keep 14:00.
  dia.Periodos[0] = {36000, 50400, 0, 0, 0};
  // Monday when no weekday is given (vendor, code, market).
  db_.SetPeriodoHorario("Kov", "KVTEF", "MC", dia);
  // Points into the list and is read again after the later calls, so nothing may be added or
  // removed in between.
  tagSIMBOLO* tef = db_.GetItemFromName("KVTEF");
  EXPECT_EQ(tef->Sesiones[0].Periodos[0].Cierre, 50400);
  for (int d = 1; d < kDiasSemana; ++d) EXPECT_EQ(tef->Sesiones[d].Activo, 0);
  dia.Periodos[0].Cierre = 54000;
  db_.SetPeriodoHorario("Kov", "KVTEF", "MC", dia, 4);
  EXPECT_EQ(tef->Sesiones[4].Periodos[0].Cierre, 54000);
  EXPECT_EQ(tef->Sesiones[0].Periodos[0].Cierre, 50400);
  // Weekdays run from 0 to 6, so 7 names no day. The next call swaps market and code, matches no
  // symbol and so leaves Tuesday inactive.
  db_.SetPeriodoHorario("Kov", "KVTEF", "MC", dia, 7);
  db_.SetPeriodoHorario("Kov", "MC", "KVTEF", dia, 1);
  EXPECT_EQ(tef->Sesiones[1].Activo, 0);

  st_periodo relleno{};
  // A non-zero value in the argument shows that the result is not simply a copy of it.
  relleno.Activo = 5;
  const st_periodo cero = db_.GenerarPeriodoVirtual(relleno, 3, nullptr, 1);
  EXPECT_EQ(cero.Activo, 0);
  EXPECT_EQ(GetNombreTipoSimbolo('S'), "Fracción (S)");
  EXPECT_EQ(GetNombreTipoSimbolo('Z'), "");
}

TEST_F(SimbolosTest, TimeDifferencesComeFromTheMarkets) {
  tagSIMBOLO a = Simbolo("KVA", "MC");
  a.DifHoraria = 5;
  tagSIMBOLO b = Simbolo("KVB", "ZZ");
  b.DifHoraria = 7;
  // The file holds the structs as they lie in memory, so their bytes can be written directly after
  // the count.
  WriteFile(Target(), CountBytes(2) + std::string(reinterpret_cast<const char*>(&a), sizeof a) +
                      std::string(reinterpret_cast<const char*>(&b), sizeof b));
  CAdmMercados mercados;
  st_mercado mc{};
  orv::SetTextField(mc.Codigo, "MC");
  mc.DifHoraria = -2;
  mercados.Add(mc);

  // The market's -2 replaces the 5 stored for KVA, in memory alone: the database without markets,
  // loaded later from the same file, still reads 5.
  CAdmSimbolos con(&mercados);
  ASSERT_EQ(con.Load(Target().c_str()), 1);
  EXPECT_EQ(con.GetItem(0L)->DifHoraria, -2);
  EXPECT_EQ(con.GetItem(1L)->DifHoraria, 7);  // unknown market: kept
  CAdmSimbolos sin;
  ASSERT_EQ(sin.Load(Target().c_str()), 1);
  EXPECT_EQ(sin.GetItem(0L)->DifHoraria, 5);
}

TEST_F(SimbolosTest, SaveWritesTheLoadedFileAndFailsWithoutOne) {
  CAdmSimbolos nuevo;
  nuevo.Add(Futuro());
  // Passing a full path does not help: without an earlier load the save returns false, shows one
  // message and creates no file.
  EXPECT_FALSE(nuevo.Save(Target().c_str()));
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{kErrorGuardar});
  EXPECT_FALSE(std::filesystem::exists(Target()));
  EXPECT_EQ(TempEntries(), 0u);

  WriteFile(Target(), CountBytes(1) + FuturoBytes());
  CAdmSimbolos s;
  ASSERT_EQ(s.Load(Target().c_str()), 1);
  s.Add(Simbolo("KVTEF", "MC", "Kov", 'V', "Telefónica"));
  s.GetItemFromName("KVTEF")->Decimales = 3;
  const std::string otro = App("Datos/General/Otro.dat");
  ASSERT_TRUE(s.Save(otro.c_str()));
  EXPECT_EQ(ReadFile(Target()), Golden());
  EXPECT_FALSE(std::filesystem::exists(otro));

  // Saves from several threads take turns; the file is whole at the end.
  std::vector<std::thread> threads;
  // Twenty saves in all share one database by reference, so the threads must be joined before the
  // file is read and before s goes out of scope.
  for (int t = 0; t < 4; ++t) threads.emplace_back([&s] {
    for (int i = 0; i < 5; ++i) s.Save("");
  });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(ReadFile(Target()), Golden());
  // The one box is still that of the failed save at the start; none of the later saves may add
  // another.
  EXPECT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(TempEntries(), 0u);
}

TEST_F(SimbolosTest, DamagedFilesFailClearlyAndChangeNothing) {
  const std::string good = CountBytes(1) + FuturoBytes();
  WriteFile(Target(), good);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"truncated record", CountBytes(2) + FuturoBytes() + AccionBytes().substr(0, 1000)},
      {"huge 16-bit count", CountBytes(0xFFFE) + FuturoBytes()},
      {"huge 32-bit count", std::string("\xFF\xFF\xFF\xFF\xFF\xFF", 6) + FuturoBytes()},
      {"empty file", ""},
  };
  const std::string damaged = App("Datos/General/Danado.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(damaged, c.bytes);
    CAdmSimbolos s;
    // Loads a good file first, so that there is a list the failed load could spoil.
    ASSERT_EQ(s.Load(Target().c_str()), 1);
    try {
      s.Load(damaged.c_str());
      ADD_FAILURE() << "a damaged file loaded";
    } catch (CArchiveException* e) {
      // In all four cases the data ends before the count, or the records it promises, can be read.
      // The exception is thrown as a pointer, so the handler has to release it with Delete.
      EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
      e->Delete();
    }
    // The size is asserted first because GetItem would return null for an empty list and memcmp
    // would then read through it.
    ASSERT_EQ(s.GetSize(), 1);
    EXPECT_EQ(std::memcmp(s.GetItem(0L), FuturoBytes().data(), sizeof(tagSIMBOLO)), 0);
  }
  CAdmSimbolos nada;
  // A missing file is reported by the return value 0, with no exception and no message box.
  EXPECT_EQ(nada.Load(App("Datos/General/NoExiste.dat").c_str()), 0);
  EXPECT_EQ(ReadFile(Target()), good);
  EXPECT_EQ(boxes_.Count(), 0u);
}

}  // namespace
