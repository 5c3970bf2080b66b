/*
 * Exercises the byte-based UTF-8 string class together with the free functions for collation,
 * search folding, formatting and number parsing. Lengths and positions count bytes, while case
 * mapping, reversal and trimming must treat a multi-byte character as one unit. Many tests are
 * tables of input and expected result; others edit one string step by step, so each expectation
 * depends on the edits above it. Tests that install a comma locale check that neither sorting nor
 * number text changes with the process locale.
 */
#include "base/cstring.h"
#include "base/collate.h"

#include "testsupport/comma_locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_set>
#include <vector>

namespace {

TEST(CString, ConstructionAndAccess) {
  EXPECT_EQ(CString(), "");
  // The cast picks the const char* constructor; a null pointer gives an empty string.
  EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(CString("abcdef", 3), "abc");
  EXPECT_EQ(CString("abc", -1), "");
  EXPECT_EQ(CString('-', 4), "----");
  EXPECT_EQ(CString('x', 0), "");
  EXPECT_EQ(CString(std::string_view("vista")), "vista");
  EXPECT_EQ(CString(u"Año €"), "Año €");
  EXPECT_EQ(CString("Año €").ToUtf16(), u"Año €");

  CString s("Año");
  EXPECT_EQ(s.GetLength(), 4);  // bytes
  EXPECT_FALSE(s.IsEmpty());
  EXPECT_EQ(s.GetAt(0), 'A');
  // Reading at the length itself yields the terminator, so 4 is readable for a four-byte text and
  // 5 throws. SetAt is stricter and refuses 4, which keeps the terminator from being overwritten.
  EXPECT_EQ(s[4], '\0');
  EXPECT_THROW(s.GetAt(5), std::out_of_range);
  EXPECT_THROW(s.GetAt(-1), std::out_of_range);
  EXPECT_THROW(s.SetAt(4, 'x'), std::out_of_range);
  s.SetAt(0, 'a');
  EXPECT_STREQ(static_cast<const char*>(s), "año");
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, ConcatenationAndComparison) {
  CString a("Mer");
  CString b = a + "cado" + 's';
  EXPECT_EQ(b, "Mercados");
  EXPECT_EQ("x" + a, "xMer");
  EXPECT_EQ('y' + a, "yMer");
  a += a;
  EXPECT_EQ(a, "MerMer");
  // The argument points into the string's own buffer, so the text must survive any reallocation
  // made while appending.
  a += a.GetString();
  EXPECT_EQ(a, "MerMerMerMer");

  EXPECT_TRUE(CString("abc") == "abc");
  EXPECT_TRUE("abc" == CString("abc"));
  EXPECT_TRUE(CString("abc") != "abd");
  EXPECT_TRUE(CString("abc") < CString("abd"));
  EXPECT_TRUE("abc" < CString("abd"));
  EXPECT_TRUE(CString("b") > "a");
  EXPECT_TRUE(CString("a") <= "a");
  EXPECT_TRUE(CString("Z") < CString("a"));       // exact, byte order
  // The first byte of "á" in UTF-8 is 0xC3. Compared as signed char it would be negative and sort
  // before 'z' (0x7A).
  EXPECT_TRUE(CString("z") < CString("á"));       // bytes compare unsigned
  EXPECT_LT(CString("abc").Compare("abd"), 0);
  EXPECT_EQ(CString("abc").Compare("abc"), 0);
  EXPECT_GT(CString("abcd").Compare("abc"), 0);

  std::map<CString, int> ordered{{"b", 2}, {"a", 1}};
  EXPECT_EQ(ordered.begin()->first, "a");
  std::unordered_set<CString> set{"uno", "dos"};
  EXPECT_EQ(set.count(CString("dos")), 1u);
}

TEST(CString, CompareNoCaseFoldsAccentedLetters) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"CÓDIGO", "código", 0}, {"AÑO", "año", 0},           {"ÜBER", "über", 0},   {"ÇA", "ça", 0},
      {"ŒUVRE", "œuvre", 0},   {"ŠKODA", "škoda", 0},       {"ŽAR", "žar", 0},     {"ŸES", "ÿes", 0},
      {"ABC", "abd", -1},      {"año", "ANO", 1},           {"a", "AB", -1},       {"ß", "SS", 1},
      {"Volúmen", "VOLÚMEN", 0}, {"ŁÓDŹ", "łódź", 0},
      {"_a", "A", -1},                  // folds to lower case, so '_' sorts before letters
      {"\xFF" "a", "\xFF" "A", 0},      // ill-formed bytes compare as themselves
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const int r = CString(c.a).CompareNoCase(c.b);
    // Reduces the result to -1, 0 or 1, since only its sign is expected and not its size.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

TEST(CString, CollateIgnoresAccentsFirst) {
  EXPECT_LT(CString("ánimo").Collate("azul"), 0);
  // ñ is a letter of its own between n and o, so "ñandú" follows "nube" even though a comes before
  // u.
  EXPECT_LT(CString("nube").Collate("ñandú"), 0);
  EXPECT_LT(CString("ñandú").Collate("oso"), 0);
  // Accents, and case in the next line, only decide between texts that are otherwise equal: plain
  // comes before accented, lower before upper.
  EXPECT_LT(CString("animo").Collate("ánimo"), 0);
  EXPECT_LT(CString("abc").Collate("Abc"), 0);
  EXPECT_EQ(CString("ABC").CollateNoCase("abc"), 0);
  EXPECT_EQ(CString("abc").Collate("abc"), 0);
}

// Unlike collation, folding turns ñ into n, so a search typed without accents can match.
// Characters with no plain form, such as €, pass through unchanged.
TEST(CString, FoldForSearchDropsCaseAndAccents) {
  const struct {
    const char* texto;
    const char* plegado;
  } casos[] = {
      {"Telefónica", "telefonica"},
      {"TELEFÓNICA", "telefonica"},
      {"telefonica", "telefonica"},
      {"España", "espana"},
      {"PEÑA ÜBER Çà", "pena uber ca"},
      {"010001TEF", "010001tef"},
      {"Dólar/€ 2,5%", "dolar/€ 2,5%"},
      {"ab\xff", "ab\xff"},  // a stray byte is kept
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(orv::FoldForSearch(c.texto), c.plegado) << c.texto;
}

TEST(CString, CollateLessSortsInSpanishOrderUnderAnyLocale) {
  orv::test::CommaLocale coma;
  std::vector<CString> nombres{"Dow Jones", "BBVA", "Dólar", "banco Popular", "Banco Santander", "Ñora", "Nueva"};
  // Accents and case are ignored at first, so "Dólar" precedes "Dow Jones" because l comes before
  // w, and "banco Popular" precedes "Banco Santander" because P comes before S.
  std::sort(nombres.begin(), nombres.end(), orv::CollateLess);
  const std::vector<CString> esperado{"banco Popular", "Banco Santander", "BBVA", "Dólar", "Dow Jones", "Nueva", "Ñora"};
  EXPECT_EQ(nombres, esperado);
}

TEST(CString, MidLeftRightClampLikeTheSystemExpects) {
  const CString s("ABCDEF");
  const struct {
    int first, count;
    const char* mid;
  } mids[] = {
      {0, 3, "ABC"}, {2, 2, "CD"}, {4, 10, "EF"}, {6, 1, ""}, {10, 2, ""},
      {-3, 2, "AB"}, {1, -1, ""},  {0, 6, "ABCDEF"}, {5, 1, "F"},
  };
  for (const auto& m : mids) {
    SCOPED_TRACE(testing::Message() << m.first << "," << m.count);
    EXPECT_EQ(s.Mid(m.first, m.count), m.mid);
  }
  EXPECT_EQ(s.Mid(2), "CDEF");
  EXPECT_EQ(s.Mid(-1), "ABCDEF");
  EXPECT_EQ(s.Mid(7), "");
  const struct {
    int n;
    const char* left;
    const char* right;
  } ends[] = {{0, "", ""}, {2, "AB", "EF"}, {6, "ABCDEF", "ABCDEF"}, {9, "ABCDEF", "ABCDEF"}, {-2, "", ""}};
  for (const auto& e : ends) {
    EXPECT_EQ(s.Left(e.n), e.left) << e.n;
    EXPECT_EQ(s.Right(e.n), e.right) << e.n;
  }
}

TEST(CString, CaseMappingAndReverse) {
  CString s("código año über çœšžÿ ß µ ÷ ×");
  s.MakeUpper();
  // ß, µ, ÷ and × must stay as they are. The two signs lie 0x20 apart like the letter pairs around
  // them, so a plain offset over that range would swap them.
  EXPECT_EQ(s, "CÓDIGO AÑO ÜBER ÇŒŠŽŸ ß µ ÷ ×");
  s.MakeLower();
  EXPECT_EQ(s, "código año über çœšžÿ ß µ ÷ ×");
  // The literal is split because a hex escape would otherwise take the following b as another
  // digit. The stray bytes stay in place while the letters next to them are still mapped.
  CString bad("a\xC3" "b\xFF");
  bad.MakeUpper();
  EXPECT_EQ(bad, "A\xC3" "B\xFF");

  CString r("Año€");
  r.MakeReverse();
  // Reversal moves whole characters; reversing bytes would break ñ and €.
  EXPECT_EQ(r, "€oñA");
  CString plain("abc");
  EXPECT_EQ(plain.MakeReverse(), "cba");
}

TEST(CString, Trimming) {
  CString s(" \t hola \r\n");
  // The trim calls change the string they are called on, so a temporary copy keeps s intact for
  // the next check.
  EXPECT_EQ(CString(s).TrimLeft(), "hola \r\n");
  EXPECT_EQ(CString(s).TrimRight(), " \t hola");
  EXPECT_EQ(s.Trim(), "hola");
  EXPECT_EQ(CString("xxhixx").Trim('x'), "hi");
  // The argument is a set of characters, not a prefix or suffix to match as a whole.
  EXPECT_EQ(CString("¡¡Alerta!!").Trim("¡!"), "Alerta");
  EXPECT_EQ(CString("ññaño").TrimLeft("ñ"), "año");
  EXPECT_EQ(CString("0.500").TrimRight('0'), "0.5");
  EXPECT_EQ(CString("   ").Trim(), "");
}

TEST(CString, SearchReplaceAndEdit) {
  CString s("Datos/General/Catalogo.dat");
  EXPECT_EQ(s.Find('/'), 5);
  EXPECT_EQ(s.Find('/', 6), 13);
  EXPECT_EQ(s.Find('/', 100), -1);
  EXPECT_EQ(s.Find("General"), 6);
  EXPECT_EQ(s.Find("General", 7), -1);
  EXPECT_EQ(s.Find(""), 0);
  EXPECT_EQ(s.Find('#'), -1);
  EXPECT_EQ(s.ReverseFind('/'), 13);
  EXPECT_EQ(s.ReverseFind('#'), -1);
  EXPECT_EQ(s.FindOneOf("./"), 5);
  // The result is a byte offset; it is 1 because only the one-byte A comes before ñ.
  EXPECT_EQ(CString("Año").FindOneOf("ñ"), 1);
  EXPECT_EQ(s.FindOneOf("#"), -1);

  EXPECT_EQ(s.Replace('/', '\\'), 2);
  EXPECT_EQ(s, "Datos\\General\\Catalogo.dat");
  EXPECT_EQ(s.Replace("\\", "//"), 2);
  EXPECT_EQ(s, "Datos//General//Catalogo.dat");
  // An empty search text matches nothing here and returns 0, although Find("") returns 0 as a
  // position. A null replacement, as below, deletes the matches.
  EXPECT_EQ(s.Replace("", "x"), 0);
  EXPECT_EQ(s.Replace("//", nullptr), 2);
  EXPECT_EQ(s, "DatosGeneralCatalogo.dat");
  EXPECT_EQ(s.Remove('a'), 5);
  EXPECT_EQ(s, "DtosGenerlCtlogo.dt");

  CString e("abc");
  EXPECT_EQ(e.Insert(1, 'X'), 4);
  // Positions are clamped: 99 appends and -5 inserts at the front. The return value is the new
  // length.
  EXPECT_EQ(e.Insert(99, "Z"), 5);
  EXPECT_EQ(e.Insert(-5, "<"), 6);
  EXPECT_EQ(e, "<aXbcZ");
  EXPECT_EQ(e.Delete(1, 2), 4);
  EXPECT_EQ(e, "<bcZ");
  EXPECT_EQ(e.Delete(3, 10), 3);
  EXPECT_EQ(e.Delete(10), 3);
  // A negative index acts on the first character, so "<bc" becomes "bc"; the index past the end
  // just above removes nothing.
  EXPECT_EQ(e.Delete(-1), 2);
  EXPECT_EQ(e, "bc");
}

TEST(CString, SpansAndTokens) {
  CString s("123.45abc");
  EXPECT_EQ(s.SpanIncluding("0123456789"), "123");
  EXPECT_EQ(s.SpanExcluding("abc"), "123.45");
  EXPECT_EQ(s.SpanIncluding("x"), "");

  CString line(";;uno; dos;;año;");
  int pos = 0;
  std::vector<CString> tokens;
  // Runs of separators are skipped, so no empty tokens appear. The end is signalled by pos turning
  // -1, which must be tested before the token is used.
  for (CString t = line.Tokenize(";", pos); pos != -1; t = line.Tokenize(";", pos)) tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<CString>{"uno", " dos", "año"}));
  pos = 0;
  EXPECT_EQ(CString("a¿b").Tokenize("¿", pos), "a");
  EXPECT_EQ(CString("a¿b").Tokenize("¿", pos), "b");
  pos = 5;
  EXPECT_EQ(CString("abc").Tokenize(",", pos), "");
  EXPECT_EQ(pos, -1);
}

TEST(CString, Buffers) {
  CString s("ab");
  char* p = s.GetBuffer(10);
  // Writes ten characters plus the terminator, so GetBuffer(10) has to leave room for eleven
  // bytes. ReleaseBuffer without a length then finds the new length from that terminator.
  std::strcpy(p, "hola mundo");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "hola mundo");
  p = s.GetBuffer(0);
  p[4] = '\0';
  s.ReleaseBuffer();
  EXPECT_EQ(s, "hola");
  s.GetBuffer(8);
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, "ho");
  // The length is fixed by the call itself, so no terminator is copied and no ReleaseBuffer
  // follows.
  std::memcpy(s.GetBufferSetLength(3), "xyz", 3);
  EXPECT_EQ(s, "xyz");
  EXPECT_EQ(s.GetLength(), 3);
}

TEST(CString, FormatWithPrintfSemantics) {
  CString name("Código");
  CString s;
  s.Format("%s=%d %ld %c %.2f %% %5s|%-4s|", name, 42, 123456789L, 'x', 3.14159, "ab", "c");
  EXPECT_EQ(s, "Código=42 123456789 x 3.14 %    ab|c   |");
  s.Format("X%i", 7);
  EXPECT_EQ(s, "X7");
  s.Format("Propiedades del Objeto %s", std::string("Media"));
  EXPECT_EQ(s, "Propiedades del Objeto Media");
  s.Format("%lf", 1.5f);
  EXPECT_EQ(s, "1.500000");

  // Two-stage formats build the real format first.
  CString fmt;
  fmt.Format("%%.%df", 4);
  EXPECT_EQ(fmt, "%.4f");
  s.Format(fmt, 2.0 / 3.0);
  EXPECT_EQ(s, "0.6667");
  fmt.Format("%%d | %%.%df", 2);
  EXPECT_EQ(fmt, "%d | %.2f");
  // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
  s.Format(fmt, 5, 1.005);
  EXPECT_EQ(s, "5 | 1.00");

  // The old text must be read before the result replaces it.
  s.Format("[%s]", s);  // an argument may be the text itself
  EXPECT_EQ(s, "[5 | 1.00]");
  s.AppendFormat("%s", s);
  EXPECT_EQ(s, "[5 | 1.00][5 | 1.00]");

  const std::string big(2000, 'z');
  s.Format("<%s>", big.c_str());
  EXPECT_EQ(s.GetLength(), 2002);
  EXPECT_EQ(s.Right(2), "z>");

  // Formats written for 32-bit longs read LONG and DWORD values right.
  const LONG negative = -5;
  const DWORD large = 0xFFFFFFF0u;
  const short small = -2;
  // The argument's own type decides how many bits are read, not the length letter: "%ld" works for
  // a 32-bit LONG and also for a short.
  s.Format("%ld|%lu|%d|%u|%ld|%hd|%lld|%c", negative, large, negative, large, small, small, -1LL << 40, 'q');
  EXPECT_EQ(s, "-5|4294967280|-5|4294967280|-2|-2|-1099511627776|q");

  // Wide texts (BSTR contents) go to "%S", "%ls" or "%s" as UTF-8.
  const char16_t* description = u"División por cero";
  const std::u16string source = u"Módulo1";
  s.Format("Error: %S\nFuente: %S", description, source);
  EXPECT_EQ(s, "Error: División por cero\nFuente: Módulo1");
  // ñ takes two bytes, so a width of 5 adds three spaces. The escaped "%%S" consumes no argument,
  // which leaves 3 for "%d".
  s.Format("%-5ls|%s|%%S|%d", u"ñ", static_cast<const char16_t*>(nullptr), 3);
  EXPECT_EQ(s, "ñ   |(null)|%S|3");  // width counts bytes

  enum class Kind { kTres = 3 };
  s.Format("%d", Kind::kTres);
  EXPECT_EQ(s, "3");
}

TEST(CString, NumbersUseDecimalPointUnderAnyLocale) {
  orv::test::CommaLocale comma;
  // Without such a locale the checks would pass without proving anything, so the test is skipped.
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  char check[16];
  std::snprintf(check, sizeof check, "%.1f", 2.5);
  ASSERT_STREQ(check, "2,5");  // the process really prints commas now
  CString s;
  s.Format("%.2f|%g", 1234.5, 0.25);
  EXPECT_EQ(s, "1234.50|0.25");
  EXPECT_EQ(orv::FormatText("%.1f", 2.5), "2.5");
  EXPECT_DOUBLE_EQ(orv::AtoF("3.75"), 3.75);
  EXPECT_DOUBLE_EQ(orv::AtoF("3,75"), 3.0);
  char* end = nullptr;
  const char* text = "12.5;7";
  EXPECT_DOUBLE_EQ(orv::StrToD(text, &end), 12.5);
  // Parsing stops at the semicolon, four bytes in, and reports that place through end.
  EXPECT_EQ(end, text + 4);
}

TEST(CString, AtoiFamilyReadsLeadingNumbers) {
  const struct {
    const char* text;
    int i;
    double f;
  } cases[] = {
      {"42", 42, 42.0},         {"  -17abc", -17, -17.0}, {"+8", 8, 8.0},       {"abc", 0, 0.0},
      {"", 0, 0.0},             {"\t\n 3.5e2x", 3, 350.0}, {"1,5", 1, 1.0},     {"-", 0, 0.0},
      {"0012", 12, 12.0},       {".5", 0, 0.5},           {"- 5", 0, 0.0},
      {"99999999999", 2147483647, 99999999999.0},        {"-99999999999", -2147483647 - 1, -99999999999.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(orv::AtoI(c.text), c.i);
    EXPECT_EQ(orv::AtoL(c.text), c.i);
    EXPECT_DOUBLE_EQ(orv::AtoF(c.text), c.f);
  }
  EXPECT_EQ(orv::AtoI(nullptr), 0);
  EXPECT_EQ(orv::AtoI(CString("  77")), 77);
}

}  // namespace
