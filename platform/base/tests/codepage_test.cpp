/*
 * Checks the conversions between UTF-8, Windows-1252 and UTF-16 against fixed bytes. Valid text
 * has to survive the way there and back; characters without a place in the code page and broken
 * input must turn into replacement characters while the text around them is kept.
 */
#include "base/codepage.h"

#include <gtest/gtest.h>

#include <string>

using namespace orv;

namespace {

// Text as the program holds it, and the same text as code page bytes, used in both directions.
struct Golden {
  const char* utf8;
  std::string cp1252;
};

TEST(CodePage, SpanishTextsRoundTripWithGoldenBytes) {
  const Golden cases[] = {
      {"Código", std::string("C\xF3" "digo")},
      {"Año", std::string("A\xF1o")},
      {"¿", std::string("\xBF")},
      {"€", std::string("\x80")},
      {"¡¡Atención!! Volúmen ÑÜç", std::string("\xA1\xA1" "Atenci\xF3n!! Vol\xFAmen \xD1\xDC\xE7")},
      {"œŒšŠžŽÿŸ", std::string("\x9C\x8C\x9A\x8A\x9E\x8E\xFF\x9F")},
      {"“comillas” – —…", std::string("\x93" "comillas\x94 \x96 \x97\x85")},
      {"plain ascii", std::string("plain ascii")},
      {"", std::string()},
  };
  for (const Golden& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
  }
}

TEST(CodePage, EveryByteRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = Cp1252ToUtf8(all);
  // The comparison also shows that no two bytes share a character, since the way back would then
  // be ambiguous.
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
  // The five bytes the code page leaves undefined travel as C1 controls.
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xC2\x81");
  EXPECT_EQ(Cp1252ToUtf8("\x9D"), "\xC2\x9D");
  EXPECT_EQ(Utf8ToCp1252("\xC2\x8D\xC2\x8F\xC2\x90"), "\x8D\x8F\x90");
}

TEST(CodePage, UnmappableAndIllFormedBecomeQuestionMarks) {
  // A whole character that has no byte gives one "?", however long it is: the emoji's four bytes
  // become one. Ill-formed input gives one for a cut sequence (E2 82) and one for each byte that
  // cannot belong to any (ED, A0, 80 give three).
  const struct {
    std::string utf8;
    std::string cp1252;
  } cases[] = {
      {"日本", "??"},
      {"a\xF0\x9F\x98\x80z", "a?z"},     // emoji
      {"\xC2\x80", "?"},                 // U+0080 has no byte (0x80 is the euro sign)
      {"\xC3", "?"},                     // truncated
      {"\xC3(", "?("},                   // bad continuation
      {"\x80\xBF", "??"},                // stray continuation bytes
      {"\xC0\xAF", "??"},                // overlong '/'
      {"\xED\xA0\x80", "???"},           // encoded surrogate: bad lead, then two stray bytes
      {"\xE2\x82", "?"},                 // truncated euro sign
      {"\xF4\x90\x80\x80", "????"},      // above U+10FFFF
      {"\xFF\xFE", "??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
  }
}

TEST(CodePage, Utf16RoundTripsWithSurrogates) {
  const std::string text = "Año € 😀 日本";
  const std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide, u"Año € 😀 日本");
  // "Año € " takes units 0 to 5, so the emoji's high and low surrogates are units 6 and 7.
  EXPECT_EQ(wide[6], 0xD83D);
  EXPECT_EQ(wide[7], 0xDE00);
  EXPECT_EQ(Utf16ToUtf8(wide), text);

  // A high surrogate without its low half, or a low one alone, becomes U+FFFD (EF BF BD), and the
  // "b" after the first must not be swallowed.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  EXPECT_EQ(Utf16ToUtf8(lone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  const char16_t highAtEnd[] = {u'x', 0xDBFF, 0};
  EXPECT_EQ(Utf16ToUtf8(highAtEnd), "x\xEF\xBF\xBD");
  // 0xC3 expects a continuation byte; "z" is not one, so it is kept after the replacement
  // character.
  EXPECT_EQ(Utf8ToUtf16("a\xC3z"), u"a\uFFFDz");
  EXPECT_EQ(Utf8ToUtf16(std::string(1000, 'q')), std::u16string(1000, u'q'));
}

}  // namespace
