// Fixed-width text fields of raw records, and the convention for the records themselves.
//
// A text field of a record that a file or the wire stores raw holds Windows-1252 bytes and is
// NUL-terminated: a field of N bytes keeps at most N-1 bytes of text (so `char code[23]` keeps 22,
// `char name[51]` keeps 50). Each UTF-8 character becomes one Windows-1252 byte on the way in ('?'
// when the code page lacks it), and the bytes up to the first NUL (or the whole field when it has
// none) become UTF-8 on the way out.
//
// ORV_PACKED_RECORD convention. A record stored raw is a packed struct of fixed-size members, with
// its size and every field's offset checked against the documented layout:
//
//     #pragma pack(push, 1)
//     struct st_campo {
//       std::int32_t Id;
//       char Nombre[24];
//     };
//     #pragma pack(pop)
//     ORV_RECORD_SIZE(st_campo, 28);
//     ORV_RECORD_OFFSET(st_campo, Nombre, 4);
//
// (equivalently: static_assert(sizeof(st_campo) == 28); static_assert(offsetof(st_campo, Nombre) == 4);)
// Such a record holds no pointer; integers are little-endian, read and written with memcpy.
// Fields of a packed record are read by value (no reference to a multi-byte member); char arrays
// bind to SetTextField/GetTextField directly.
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>

#include "base/cstring.h"

static_assert(std::endian::native == std::endian::little, "raw records are stored little-endian");

#define ORV_RECORD_SIZE(type, size) static_assert(sizeof(type) == (size), #type " must be " #size " bytes")
#define ORV_RECORD_OFFSET(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "::" #field " must be at offset " #offset)

namespace orv {

// Writes `text` (UTF-8) into the field of `width` bytes at `dst` as Windows-1252, at most width-1
// bytes, NUL-terminated, the rest of the field zeroed. A width of 0 writes nothing.
void SetTextField(char* dst, std::size_t width, std::string_view text);

// Reads the field of `width` bytes at `src` up to its first NUL (or all of it) as UTF-8.
CString GetTextField(const char* src, std::size_t width);

template <std::size_t N>
void SetTextField(char (&dst)[N], const CString& text) {
  SetTextField(dst, N, text.View());
}

template <std::size_t N>
CString GetTextField(const char (&src)[N]) {
  return GetTextField(src, N);
}

}  // namespace orv
