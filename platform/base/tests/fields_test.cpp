/*
 * Checks the conversion between UTF-8 strings and fixed-width Windows-1252 text fields in packed
 * records. SetTextField encodes, cuts to the width minus one and fills the rest with zeros;
 * GetTextField decodes up to the first NUL or the full width.
 */
#include "base/fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

#pragma pack(push, 1)
// Flag sits directly behind the 23 bytes of text, so a write that runs one byte too far shows up
// in it.
struct st_registrar_simbolo {
  char Codigo[23];
  BYTE Flag;
};
#pragma pack(pop)
ORV_RECORD_SIZE(st_registrar_simbolo, 24);
ORV_RECORD_OFFSET(st_registrar_simbolo, Flag, 23);

// The explicit length keeps embedded and trailing NULs in the comparison.
std::string Bytes(const char* p, std::size_t n) { return std::string(p, n); }

TEST(TextFields, WriteTruncatesToWidthMinusOneAndZeroFills) {
  const struct {
    const char* text;
    std::string field;  // all 23 bytes
  } cases[] = {
      {"", std::string(23, '\0')},
      {"TEF", "TEF" + std::string(20, '\0')},
      {"Año", "A\xF1o" + std::string(20, '\0')},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUV" + std::string(1, '\0')},
      // 22 characters, 26 UTF-8 bytes: each accented letter is one Windows-1252 byte, all fit.
      {"ÁÉÍÓÚabcdefghijklmnopq", "\xC1\xC9\xCD\xD3\xDA" "abcdefghijklmnopq" + std::string(1, '\0')},
      {"ñññññññññññññññññññññññ€", std::string(22, '\xF1') + std::string(1, '\0')},
      {"日本", "??" + std::string(21, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    st_registrar_simbolo rec;
    // The filler differs from zero, so a byte that SetTextField leaves untouched fails the
    // comparison.
    std::memset(&rec, 0x55, sizeof rec);
    orv::SetTextField(rec.Codigo, c.text);
    EXPECT_EQ(Bytes(rec.Codigo, sizeof rec.Codigo), c.field);
    EXPECT_EQ(rec.Flag, 0x55);  // never writes past the field
  }
}

TEST(TextFields, ReadStopsAtNulOrWidth) {
  char name[8] = {'C', '\xF3', 'd', '\0', 'x', 'y', 'z', 'w'};
  EXPECT_EQ(orv::GetTextField(name), "Cód");
  const char full[4] = {'\x80', '1', '2', '3'};  // no terminator: the whole width
  EXPECT_EQ(orv::GetTextField(full), "€123");
  // Starts at 'x' with a width of 2, so the width ends the read, not a NUL.
  EXPECT_EQ(orv::GetTextField(name + 4, 2), "xy");
}

TEST(TextFields, RoundTripThroughARecord) {
  st_registrar_simbolo rec{};
  orv::SetTextField(rec.Codigo, CString("¿Código Año?"));
  EXPECT_EQ(orv::GetTextField(rec.Codigo), "¿Código Año?");
  // A width of 1 has room for the terminator alone, so the text vanishes entirely.
  char tiny[1] = {'x'};
  orv::SetTextField(tiny, "abc");
  EXPECT_EQ(tiny[0], '\0');
  orv::SetTextField(tiny, 0, "abc");  // a zero-width field is left alone
}

}  // namespace
