// Comparing the text fields of raw instrument records with keys given as UTF-8.
//
// Records hold Windows-1252 bytes (base/fields.h). A key is turned into those bytes once, and each
// record's field is then compared byte for byte up to its NUL, so exact (case-sensitive) look-ups
// cost no conversion per record. A key longer than a field can hold never matches it.
#pragma once

#include "base/codepage.h"
#include "base/cstring.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace orv {

// The bytes of a fixed-width text field up to its first NUL (all of it when it has none).
template <std::size_t N>
std::string_view FieldBytes(const char (&field)[N]) {
  return std::string_view(field, ::strnlen(field, N));
}

// A key in the byte form of the fields.
inline std::string FieldKey(const CString& text) { return Utf8ToCp1252(text.View()); }

template <std::size_t N>
bool FieldEquals(const char (&field)[N], std::string_view key) {
  return FieldBytes(field) == key;
}

}  // namespace orv
