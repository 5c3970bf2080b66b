// The bounds of a font description (LOGFONT) that comes from outside: a file, a command string, the
// settings. Every reader of a stored font checks it against them and keeps the font it had (its
// default) for one outside them; the font layer (ui/gdi) takes any description and brings a size
// outside them within them.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"

namespace orv {

// The largest height or width, in pixels either way: past the largest font a font dialog offers
// (1,638 points, 2,184 pixels on a screen and 13,650 on a 600 dpi printer).
inline constexpr LONG kMaxFontHeight = 16384;
// Weights run from 0 (the face's own) to 1000.
inline constexpr LONG kMaxFontWeight = 1000;
// A size in tenths of a point (a font made for a printer from its size) runs from 1 to 1,638 points.
inline constexpr int kMaxFontTenths = 16380;

// Whether a face name is one a font can have: ended by a NUL within its 32 bytes, no control
// character before it. An empty name (the default face) is one.
inline bool FontFaceInBounds(const char (&face)[LF_FACESIZE]) {
  for (const char c : face) {
    if (c == '\0') return true;
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return false;
}

// Whether `lf` lies within the bounds: height and width, weight and face name. The other fields
// (angles, styles, character set, precisions, quality, pitch) take any value.
inline bool FontInBounds(const LOGFONT& lf) {
  const auto within = [](LONG v) { return v >= -kMaxFontHeight && v <= kMaxFontHeight; };
  return within(lf.lfHeight) && within(lf.lfWidth) && lf.lfWeight >= 0 && lf.lfWeight <= kMaxFontWeight &&
         FontFaceInBounds(lf.lfFaceName);
}

// The error log's line for a stored font outside the bounds: which font, the file it was read
// from (none when `path` is empty) and its values, as in
//   Fuente de los datos no válida en "/x/Tablas/a.fgt" (alto 2130706432, ancho 0, peso 400): se
//   conserva la que había.
inline CString FontOutOfBoundsLine(const char* which, const CString& path, const LOGFONT& lf) {
  CString line;
  line.Format("Fuente %s no válida%s%s%s (alto %d, ancho %d, peso %d%s): se conserva la que había.", which,
              path.IsEmpty() ? "" : " en \"", path, path.IsEmpty() ? "" : "\"", lf.lfHeight, lf.lfWidth, lf.lfWeight,
              FontFaceInBounds(lf.lfFaceName) ? "" : ", nombre de cara no válido");
  return line;
}

}  // namespace orv
