// Bitmaps, memory DCs and blits: raster operations on known pixels, monochrome masks, stretching,
// pattern brushes, PNG output.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>

#include "gdi_fixture.h"

namespace {

using orv::test::GdiTest;

// Runs each operation from the same source, destination and pattern and compares the result with
// plain bit arithmetic. In the red byte, for example, SRCAND gives 0xF0 & 0xAA = 0xA0 and
// SRCINVERT gives 0xF0 ^ 0xAA = 0x5A. Complements are masked with 0xFFFFFF because the top byte of
// a COLORREF colour stays 0.
TEST_F(GdiTest, BitBltRasterOperationsOnKnownPixels) {
  const COLORREF src = RGB(0xF0, 0x0F, 0x33), dst = RGB(0xAA, 0x55, 0x0F), pat = RGB(0x12, 0x34, 0x56);
  struct {
    const char* name;
    DWORD rop;
    COLORREF expect;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, src},
      {"SRCAND", SRCAND, src & dst},
      {"SRCPAINT", SRCPAINT, src | dst},
      {"SRCINVERT", SRCINVERT, src ^ dst},
      {"NOTSRCCOPY", NOTSRCCOPY, ~src & 0xFFFFFF},
      {"PATCOPY", PATCOPY, pat},
      {"PATINVERT", PATINVERT, pat ^ dst},
      {"DSTINVERT", DSTINVERT, ~dst & 0xFFFFFF},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
      {"MERGECOPY", MERGECOPY, src & pat},
  };
  CDC screen;
  orv::Surface target(4, 4);
  screen.Attach(&target);
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 4, 4));
  CBitmap* old = mem.SelectObject(&bmp);
  ASSERT_NE(old, nullptr);
  mem.FillSolidRect(0, 0, 4, 4, src);
  CBrush brush(pat);
  // The pattern operand of PATCOPY, PATINVERT and MERGECOPY is the brush selected in the
  // destination DC, not in the source.
  screen.SelectObject(&brush);
  for (const auto& c : cases) {
    // Refilled for each case, as several results depend on the destination and would otherwise
    // start from the previous case's output.
    target.Fill(dst);
    ASSERT_TRUE(screen.BitBlt(1, 1, 2, 2, &mem, 0, 0, c.rop)) << c.name;
    // The 2 x 2 block at (1, 1) leaves a border of one pixel in the 4 x 4 target: two opposite
    // corners of the block must change, and two corners of the border must not.
    EXPECT_EQ(target.Pixel(1, 1), c.expect) << c.name;
    EXPECT_EQ(target.Pixel(2, 2), c.expect) << c.name;
    EXPECT_EQ(target.Pixel(0, 0), dst) << c.name;
    EXPECT_EQ(target.Pixel(3, 3), dst) << c.name;
  }
  // Puts back the bitmap the DC began with, so that bmp, which is destroyed before mem, is no
  // longer selected by then.
  mem.SelectObject(old);
}

TEST_F(GdiTest, MonochromeMaskFromAKeyColour) {
  // The usual transparent-bitmap recipe: a 1-bpp mask where the key colour is white, then
  // SRCINVERT / SRCAND / SRCINVERT paints the picture without its key-coloured background.
  const COLORREF key = RGB(255, 0, 255), ink = RGB(0, 0, 200), back = RGB(10, 200, 10);
  CDC screen;
  orv::Surface target(6, 1, back);
  screen.Attach(&target);

  CDC picDC, maskDC;
  picDC.CreateCompatibleDC(&screen);
  maskDC.CreateCompatibleDC(&screen);
  CBitmap pic, mask;
  pic.CreateCompatibleBitmap(&screen, 6, 1);
  mask.CreateBitmap(6, 1, 1, 1, nullptr);
  BITMAP info{};
  mask.GetBitmap(&info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  picDC.SelectObject(&pic);
  maskDC.SelectObject(&mask);
  picDC.FillSolidRect(0, 0, 6, 1, key);
  picDC.FillSolidRect(2, 0, 2, 1, ink);

  // In a colour to monochrome blit, source pixels equal to the source DC's background colour
  // become white and the others black. The key must therefore be set on picDC, before the blit.
  picDC.SetBkColor(key);
  maskDC.BitBlt(0, 0, 6, 1, &picDC, 0, 0, SRCCOPY);
  EXPECT_EQ(maskDC.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(maskDC.GetPixel(2, 0), RGB(0, 0, 0));

  // Mono -> colour takes the destination's text (black bits) and background (white bits).
  screen.SetBkColor(RGB(255, 255, 255));
  // White for set bits and black for clear ones turn the mask into all ones or all zeros per
  // pixel, which SRCAND needs to keep or clear the target.
  screen.SetTextColor(RGB(0, 0, 0));
  // At pixel 0 the red byte goes 10 ^ 255 = 245, is kept by the white mask, and 245 ^ 255 = 10
  // brings the background back. At pixel 2 the blue byte goes 10 ^ 200 = 194, is cleared to 0 by
  // the black mask, and 0 ^ 200 = 200 leaves the ink. The three blits must run in this order.
  screen.BitBlt(0, 0, 6, 1, &picDC, 0, 0, SRCINVERT);
  screen.BitBlt(0, 0, 6, 1, &maskDC, 0, 0, SRCAND);
  screen.BitBlt(0, 0, 6, 1, &picDC, 0, 0, SRCINVERT);
  EXPECT_EQ(target.Pixel(0, 0), back);
  EXPECT_EQ(target.Pixel(2, 0), ink);
  EXPECT_EQ(target.Pixel(3, 0), ink);
  EXPECT_EQ(target.Pixel(5, 0), back);
}

TEST_F(GdiTest, CompatibleBitmapOfAFreshMemoryDcIsMonochrome) {
  CDC mem;
  // A new memory DC holds a 1 x 1 monochrome bitmap until another is selected, and a bitmap made
  // compatible with it takes over that format.
  mem.CreateCompatibleDC(nullptr);
  CBitmap mono;
  mono.CreateCompatibleBitmap(&mem, 8, 8);
  BITMAP bm{};
  mono.GetBitmap(&bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidth, 8);
  // Eight pixels need one byte, but rows are rounded up to 16 bits, so the width is 2 bytes.
  EXPECT_EQ(bm.bmWidthBytes, 2);
  orv::Surface s(1, 1);
  CDC screen;
  screen.Attach(&s);
  CBitmap colour;
  colour.CreateCompatibleBitmap(&screen, 1000, 5000);  // tall chart strips are allowed
  colour.GetBitmap(&bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmHeight, 5000);
  EXPECT_EQ(colour.GetSurface()->Pixel(0, 0), RGB(0, 0, 0));  // starts black
  CBitmap huge;
  // 100000 x 100000 pixels at 4 bytes would take 40 billion bytes, more than a 32-bit size can
  // express; the call must fail instead of wrapping round to a small buffer.
  EXPECT_FALSE(huge.CreateCompatibleBitmap(&screen, 100000, 100000));
}

TEST_F(GdiTest, CreateBitmapReadsPaddedRows) {
  // 3 x 2 pixels, 1 bpp: each row padded to 16 bits.
  const BYTE bits1[] = {0b10100000, 0, 0b01000000, 0};
  CBitmap mono;
  ASSERT_TRUE(mono.CreateBitmap(3, 2, 1, 1, bits1));
  orv::Surface* s = mono.GetSurface();
  EXPECT_EQ(s->Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(s->Pixel(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(s->Pixel(2, 0), RGB(255, 255, 255));
  EXPECT_EQ(s->Pixel(1, 1), RGB(255, 255, 255));
  // 32 bpp: B, G, R, x.
  const BYTE bits32[] = {1, 2, 3, 0, 4, 5, 6, 0};
  CBitmap colour;
  ASSERT_TRUE(colour.CreateBitmap(2, 1, 1, 32, bits32));
  // The second pixel's bytes are 4, 5, 6 in the order blue, green, red, so its red is 6 and its
  // blue 4.
  EXPECT_EQ(colour.GetSurface()->Pixel(1, 0), RGB(6, 5, 4));
  CBitmap bad;
  EXPECT_FALSE(bad.CreateBitmap(2, 2, 2, 8, nullptr));
  // The setter returns the previous dimension, (0, 0) at first. This value is kept apart from the
  // pixel size, which stays 2 x 1.
  EXPECT_EQ(colour.SetBitmapDimension(100, 50), CSize(0, 0));
  EXPECT_EQ(colour.GetBitmapDimension(), CSize(100, 50));
}

TEST_F(GdiTest, StretchBltScalesAndMirrors) {
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  CBitmap src;
  const BYTE bits[] = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue
  src.CreateBitmap(2, 1, 1, 32, bits);
  mem.SelectObject(&src);
  orv::Surface s(8, 2);
  CDC dc;
  dc.Attach(&s);
  // Twice the size both ways: each source pixel becomes a 2 x 2 block, red in columns 0 and 1,
  // blue in columns 2 and 3.
  ASSERT_TRUE(dc.StretchBlt(0, 0, 4, 2, &mem, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(orv::test::Picture(s, 0, 0, 8, 2, RGB(255, 0, 0)), "##......\n##......\n");
  EXPECT_EQ(orv::test::Picture(s, 0, 0, 8, 2, RGB(0, 0, 255)), "..##....\n..##....\n");
  ASSERT_TRUE(dc.StretchBlt(8, 0, -4, 1, &mem, 0, 0, 2, 1, SRCCOPY));  // mirrored into [4, 8)
  // The negative width swaps left and right, so red lands in columns 6 and 7. The red of columns 0
  // and 1 is left from the first blit.
  EXPECT_EQ(orv::test::Picture(s, 0, 0, 8, 1, RGB(255, 0, 0)), "##....##\n");
}

TEST_F(GdiTest, PatternBrushTilesFromTheBrushOrigin) {
  const BYTE bits[] = {0b10000000, 0, 0b00000000, 0};  // 2 x 2: one white pixel
  CBitmap tile;
  tile.CreateBitmap(2, 2, 1, 1, bits);
  CBrush brush;
  ASSERT_TRUE(brush.CreatePatternBrush(&tile));
  orv::Surface s(4, 2);
  CDC dc;
  dc.Attach(&s);
  // A monochrome pattern has no colours of its own: they come from the DC when the brush paints,
  // so setting them after the brush was made still works.
  dc.SetTextColor(RGB(0, 0, 255));  // black bits
  dc.SetBkColor(RGB(255, 255, 0));  // white bits
  const RECT r{0, 0, 4, 2};
  dc.FillRect(&r, &brush);
  // The tile is two pixels wide, so its one set bit repeats at columns 0 and 2; row 1 has no set
  // bit and takes the text colour throughout.
  EXPECT_EQ(orv::test::Picture(s, 0, 0, 4, 2, RGB(255, 255, 0)), "#.#.\n....\n");
  EXPECT_EQ(s.Pixel(1, 0), RGB(0, 0, 255));
}

TEST_F(GdiTest, SurfaceResizeKeepsContent) {
  orv::Surface s(3, 3, RGB(1, 1, 1));
  // Growing to 5 columns and shrinking to 2 rows keeps the shared 3 x 2 part, fills columns 3 and
  // 4 with the given colour and drops row 2, which then reads as CLR_INVALID.
  ASSERT_TRUE(s.Resize(5, 2, RGB(9, 9, 9)));
  EXPECT_EQ(s.Size(), CSize(5, 2));
  EXPECT_EQ(s.Pixel(2, 1), RGB(1, 1, 1));
  EXPECT_EQ(s.Pixel(4, 1), RGB(9, 9, 9));
  EXPECT_EQ(s.Pixel(0, 2), CLR_INVALID);
  // 2^20 by 2^20 is 2^40 pixels; the refusal must leave the surface as it was.
  EXPECT_FALSE(s.Resize(1 << 20, 1 << 20));
  EXPECT_EQ(s.Size(), CSize(5, 2));
}

TEST_F(GdiTest, PngWrittenAndReadBack) {
  // The folder and the files in it are removed when dir goes out of scope.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  orv::Surface s(7, 5, RGB(255, 255, 255));
  CDC dc;
  dc.Attach(&s);
  dc.FillSolidRect(1, 1, 3, 2, RGB(200, 10, 30));
  const std::string path = dir.filePath(QStringLiteral("picture.png")).toStdString();
  ASSERT_TRUE(orv::SaveImagePng(s, path.c_str()));
  QImage back(QString::fromStdString(path));
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), QSize(7, 5));
  // QImage keeps red in the high byte, the reverse of COLORREF, so RGB(200, 10, 30) reads as C8 0A
  // 1E. The mask drops the alpha byte.
  EXPECT_EQ(back.pixel(2, 2) & 0xFFFFFF, 0xC80A1Eu);
  EXPECT_EQ(back.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_FALSE(orv::SaveImagePng(s, (dir.path() + QStringLiteral("/missing/dir/x.png")).toStdString().c_str()));
  // A bitmap's surface saves the same way.
  CBitmap bmp;
  bmp.CreateBitmap(2, 2, 1, 32, nullptr);
  EXPECT_TRUE(orv::SaveImagePng(*bmp.GetSurface(), dir.filePath(QStringLiteral("b.png")).toStdString().c_str()));
}

}  // namespace

namespace {

using orv::test::GdiTest;

TEST_F(GdiTest, BitmapBitsRoundTrip) {
  // The unused fourth byte of each pixel is 0 here, so the comparison below does not ask for other
  // values to be preserved.
  const BYTE bits32[] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  CBitmap colour;
  ASSERT_TRUE(colour.CreateBitmap(2, 2, 1, 32, bits32));
  BYTE out[16] = {};
  EXPECT_EQ(colour.GetBitmapBits(sizeof out, out), 16u);
  EXPECT_EQ(std::memcmp(out, bits32, 16), 0);
  const BYTE other[] = {9, 9, 9, 0};
  // Four bytes cover one 32-bit pixel; a short write must leave the pixels after it unchanged.
  EXPECT_EQ(colour.SetBitmapBits(4, other), 4u);  // only the first pixel
  EXPECT_EQ(colour.GetSurface()->Pixel(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(colour.GetSurface()->Pixel(1, 0), RGB(6, 5, 4));

  const BYTE bits1[] = {0b10100000, 0, 0b01000000, 0};
  CBitmap mono;
  mono.CreateBitmap(3, 2, 1, 1, bits1);
  BYTE m[4] = {};
  // Two rows of 3 pixels take 2 bytes each with their padding, 4 in total.
  EXPECT_EQ(mono.GetBitmapBits(sizeof m, m), 4u);
  EXPECT_EQ(std::memcmp(m, bits1, 4), 0);
}

}  // namespace
