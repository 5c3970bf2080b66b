/*
 * Checks the lookup of numbered strings in named tables that form a chain. An id is searched in
 * the order the tables were registered, and the text found is used directly or as a format
 * template. The tables outlive a single test, so the fixture removes both names after each one.
 * The last test reads from several threads while tables are being registered.
 */
#include "base/strtable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class StringTables : public testing::Test {
 protected:
  void TearDown() override {
    orv::UnregisterStringTable("t.app");
    orv::UnregisterStringTable("t.figures");
  }
};

TEST_F(StringTables, FirstLibraryInChainWins) {
  orv::RegisterStringTable("t.app", {{90001, "De la aplicación"}, {90002, "Sólo app"}});
  orv::RegisterStringTable("t.figures", {{90001, "De figuras"}, {90003, "Sólo figuras %1 y %2"}});

  CString s;
  EXPECT_TRUE(AfxLoadString(90001, s));
  EXPECT_EQ(s, "De la aplicación");
  EXPECT_TRUE(s.LoadString(90003));
  EXPECT_EQ(s, "Sólo figuras %1 y %2");
  // A missing id also clears the target, which held the previous text.
  EXPECT_FALSE(s.LoadString(90999));
  EXPECT_TRUE(s.IsEmpty());

  std::string text;
  EXPECT_TRUE(orv::FindStringIn("t.figures", 90001, text));
  EXPECT_EQ(text, "De figuras");
  // A search in one named table does not fall back to the rest of the chain.
  EXPECT_FALSE(orv::FindStringIn("t.figures", 90002, text));

  EXPECT_TRUE(orv::UnregisterStringTable("t.app"));
  // With the first table gone, the same id now reaches the second one.
  EXPECT_TRUE(s.LoadString(90001));
  EXPECT_EQ(s, "De figuras");
}

TEST_F(StringTables, FormatStringsReplacesNumberedMarkers) {
  orv::StringTableRegistration reg("t.app", {{90010, "No se encuentra %1 en %2 (%3, 100%)"}, {90011, "%1%1"}, {90012, "Valor %d de %s: %.2f"}});
  CString s;
  AfxFormatString2(s, 90010, "Catalogo.dat", "Datos");
  // Two values were given, so %3 stays as it is, and so does the % of "100%)".
  EXPECT_EQ(s, "No se encuentra Catalogo.dat en Datos (%3, 100%)");
  AfxFormatString1(s, 90011, "ab");
  EXPECT_EQ(s, "abab");
  AfxFormatString1(s, 90999, "x");
  EXPECT_TRUE(s.IsEmpty());

  s.Format(90012, 5, CString("Año"), 2.5);
  EXPECT_EQ(s, "Valor 5 de Año: 2.50");
  s.AppendFormat(90012, 6, "b", 0.125);
  // 0.125 is exact in binary and lies halfway between 0.12 and 0.13; the tie goes to the even
  // digit.
  EXPECT_EQ(s, "Valor 5 de Año: 2.50Valor 6 de b: 0.12");
}

TEST_F(StringTables, LookupsWhileRegistering) {
  // Registered before the readers start, so this id has to be found on every one of their 4 * 2000
  // lookups.
  orv::RegisterStringTable("t.app", {{90020, "fijo"}});
  std::vector<std::thread> readers;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      CString s;
      for (int i = 0; i < 2000; ++i)
        if (!s.LoadString(90020) || s != "fijo") ++failures;
    });
  }
  // Keeps changing the other table, 500 times under one name, while the lookups run.
  for (UINT id = 91000; id < 91500; ++id) orv::RegisterStringTable("t.figures", {{id, "x"}});
  for (auto& r : readers) r.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
