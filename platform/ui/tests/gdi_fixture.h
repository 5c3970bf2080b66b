// Shared set-up of the drawing tests: the Qt application (fonts need one; the tests run with
// QT_QPA_PLATFORM=offscreen) and helpers to read pixels.
#pragma once

#include <QImage>

#include <gtest/gtest.h>

#include <string>

#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtapp.h"
#include "ui/core/surface.h"

namespace orv::test {

// A text picture of a rectangle of the surface: '#' where the pixel is `ink`, '.' elsewhere,
// one row per line.
inline std::string Picture(const orv::Surface& s, int x0, int y0, int w, int h, COLORREF ink) {
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) out += s.Pixel(x, y) == ink ? '#' : '.';
    out += '\n';
  }
  return out;
}

inline int CountPixels(const orv::Surface& s, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) n += s.Pixel(x, y) == colour ? 1 : 0;
  return n;
}

// A surface with a pattern of varied colours, so raster operations show in every channel.
inline void FillNoise(orv::Surface& s) {
  std::lock_guard lock(s);
  QImage& img = s.Image();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      img.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 73) & 0xFF, (x * y * 13 + 7) & 0xFF));
}

class GdiTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(orv::EnsureQtApp()); }
};

}  // namespace orv::test
