/*
 * Checks the rectangle, point, size and colour types, MulDiv and two raw structure layouts against
 * fixed expected values. Rectangle results, whether from class members or from the free functions
 * working on a plain RECT, mostly go through one edge-by-edge helper. Tables cover the edge cases
 * of normalising, hit testing, intersection, union and rounding. The layout tests fill a structure
 * and compare its memory with a byte array, so they fix field order, field width and padding.
 */
#include "base/geometry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Compares the four edges directly, so the checks do not lean on the rectangle operators under
// test. Taking RECT lets a CRect, a plain RECT or a braced list be passed.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each axis is swapped on its own, only when its edges are reversed. For {10, 20, -5, -7} both
// are: left 10 and right -5 change places, then top 20 and bottom -7, giving {-5, -7, 10, 20}. A
// rectangle without area stays as it is.
TEST(CRect, NormalizeRect) {
  struct Case {
    RECT in, out;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {0, 0, 10, 10}}, {{10, 0, 0, 10}, {0, 0, 10, 10}},
      {{0, 10, 10, 0}, {0, 0, 10, 10}}, {{10, 20, -5, -7}, {-5, -7, 10, 20}},
      {{3, 3, 3, 3}, {3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    CRect r(c.in);
    r.NormalizeRect();
    EXPECT_TRUE(Same(r, c.out)) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
    EXPECT_GE(r.Width(), 0);
    EXPECT_GE(r.Height(), 0);
  }
}

TEST(CRect, PtInRectRightAndBottomAreExclusive) {
  // Holds x from 10 to 29 and y from 20 to 39, so (29, 39) is the last point inside, while x = 30
  // or y = 40 is already outside.
  const CRect r(10, 20, 30, 40);
  struct Case {
    POINT p;
    BOOL inside;
  };
  const Case cases[] = {
      {{10, 20}, TRUE}, {{29, 39}, TRUE},  {{30, 20}, FALSE}, {{10, 40}, FALSE},
      {{9, 20}, FALSE}, {{10, 19}, FALSE}, {{30, 40}, FALSE}, {{20, 30}, TRUE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.PtInRect(c.p), c.inside) << c.p.x << "," << c.p.y;
    // The free function must give the same answer as the member for each point.
    EXPECT_EQ(PtInRect(&r, c.p), c.inside) << c.p.x << "," << c.p.y;
  }
  // A rectangle that is not normalised holds no point.
  const CRect reversed(30, 40, 10, 20);
  // The point (20, 30) lies between the swapped edges, yet x = 20 is less than left = 30, so the
  // test fails at once.
  EXPECT_FALSE(reversed.PtInRect(CPoint(20, 30)));
}

TEST(CRect, InflateAndDeflate) {
  CRect r(10, 10, 20, 20);
  r.InflateRect(4, 4);
  EXPECT_TRUE(Same(r, {6, 6, 24, 24}));
  r.DeflateRect(4, 4);
  EXPECT_TRUE(Same(r, {10, 10, 20, 20}));
  // The four-value form moves each side outwards by its own amount: left 10 - 1, top 10 - 2, right
  // 20 + 3, bottom 20 + 4.
  r.InflateRect(1, 2, 3, 4);
  EXPECT_TRUE(Same(r, {9, 8, 23, 24}));
  const RECT sides{1, 2, 3, 4};
  // A RECT argument is read as four side amounts, not as a position, and undoes the previous step
  // exactly.
  r.DeflateRect(&sides);
  EXPECT_TRUE(Same(r, {10, 10, 20, 20}));
  r.InflateRect(CSize(-6, -6));  // past empty: width and height go negative
  EXPECT_TRUE(r.IsRectEmpty());
  // Taking 6 from each side of a 10 wide rectangle leaves left 16 and right 14, so the width is -2
  // and is not clamped to zero.
  EXPECT_EQ(r.Width(), -2);

  RECT raw{0, 0, 5, 5};
  InflateRect(&raw, 2, 1);
  EXPECT_TRUE(Same(raw, {-2, -1, 7, 6}));
}

// Each pair runs through the pointer forms and the & and | operators, which must agree. The
// intersection takes the larger left and top and the smaller right and bottom: {0, 0, 10, 10} with
// {5, 5, 15, 15} gives {5, 5, 10, 10}.
TEST(CRect, IntersectUnionSubtract) {
  struct Case {
    RECT a, b;
    BOOL intersects;
    RECT intersection;
    RECT unionRect;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
      // Touching edges: no overlap, because right/bottom are exclusive.
      {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},
      {{0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {0, 0, 0, 0}, {0, 0, 30, 30}},
      // An empty source yields an empty intersection and is ignored by the union.
      {{0, 0, 10, 10}, {3, 3, 3, 8}, FALSE, {0, 0, 0, 0}, {0, 0, 10, 10}},
      {{2, 2, 8, 8}, {0, 0, 10, 10}, TRUE, {2, 2, 8, 8}, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    // Starts with edges that no case expects, so a failed intersection has to write zeros itself
    // to pass.
    CRect r(99, 99, 99, 99);
    EXPECT_EQ(r.IntersectRect(&c.a, &c.b), c.intersects);
    EXPECT_TRUE(Same(r, c.intersection)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_TRUE(Same(CRect(c.a) & c.b, c.intersection));
    CRect u;
    EXPECT_TRUE(u.UnionRect(&c.a, &c.b));
    EXPECT_TRUE(Same(u, c.unionRect));
    EXPECT_TRUE(Same(CRect(c.a) | c.b, c.unionRect));
  }
  CRect both;
  const RECT e1{0, 0, 0, 0}, e2{5, 5, 5, 9};
  // The second rectangle is 4 high but has no width, so both sources count as empty. The union
  // then returns FALSE and zeroes the result.
  EXPECT_FALSE(both.UnionRect(&e1, &e2));
  EXPECT_TRUE(both.IsRectNull());

  RECT out;
  const RECT a{0, 0, 10, 10}, topHalf{0, 0, 10, 4}, middle{3, 3, 6, 6};
  // The removed part spans the full width of the source, so what is left is still one rectangle,
  // from y = 4 down to 10.
  EXPECT_TRUE(SubtractRect(&out, &a, &topHalf));
  EXPECT_TRUE(Same(out, {0, 4, 10, 10}));
  EXPECT_TRUE(SubtractRect(&out, &a, &middle));  // a hole is not a rectangle: a itself
  EXPECT_TRUE(Same(out, a));
  // Nothing is left when the whole source is removed: the call returns FALSE and the output is
  // zeroed.
  EXPECT_FALSE(SubtractRect(&out, &a, &a));
  EXPECT_TRUE(Same(out, {0, 0, 0, 0}));
}

TEST(CRect, AccessorsAndOperators) {
  CRect r(CPoint(10, 20), CSize(30, 40));
  EXPECT_TRUE(Same(r, {10, 20, 40, 60}));
  EXPECT_EQ(r.Size(), CSize(30, 40));
  // The centre is halfway between opposite edges: (10 + 40) / 2 = 25 and (20 + 60) / 2 = 40.
  EXPECT_EQ(r.CenterPoint(), CPoint(25, 40));
  EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
  EXPECT_EQ(r.BottomRight(), CPoint(40, 60));
  r.TopLeft() = CPoint(0, 0);  // a reference into the rectangle
  EXPECT_TRUE(Same(r, {0, 0, 40, 60}));
  r.BottomRight() += CSize(1, 1);
  EXPECT_TRUE(Same(r, {0, 0, 41, 61}));

  // The operators return a moved copy. The rectangle itself stays at {0, 0, 41, 61}, which the
  // OffsetRect step below starts from.
  EXPECT_TRUE(Same(r + CPoint(1, 2), {1, 2, 42, 63}));
  EXPECT_TRUE(Same(r - CSize(1, 1), {-1, -1, 40, 60}));
  r.OffsetRect(5, -5);
  EXPECT_TRUE(Same(r, {5, -5, 46, 56}));
  // Moving to a position keeps the size: 46 - 5 = 41 wide and 56 + 5 = 61 high.
  r.MoveToXY(0, 0);
  EXPECT_TRUE(Same(r, {0, 0, 41, 61}));
  EXPECT_TRUE(r == CRect(0, 0, 41, 61));
  EXPECT_TRUE(r != CRect(0, 0, 41, 60));

  r.SetRectEmpty();
  // Null means that all four edges are zero, empty only that there is no area. {5, 5, 5, 5} is
  // therefore empty but not null.
  EXPECT_TRUE(r.IsRectNull());
  EXPECT_TRUE(r.IsRectEmpty());
  EXPECT_FALSE(CRect(5, 5, 5, 5).IsRectNull());
  EXPECT_TRUE(CRect(5, 5, 5, 5).IsRectEmpty());

  RECT raw;
  EXPECT_TRUE(SetRect(&raw, 1, 2, 3, 4));
  RECT copy;
  EXPECT_TRUE(CopyRect(&copy, &raw));
  EXPECT_TRUE(EqualRect(&copy, &raw));
  EXPECT_TRUE(OffsetRect(&copy, 1, 1));
  EXPECT_TRUE(Same(copy, {2, 3, 4, 5}));
  EXPECT_FALSE(IsRectEmpty(&copy));
  EXPECT_TRUE(SetRectEmpty(&copy));
  EXPECT_TRUE(IsRectEmpty(&copy));
}

TEST(CPoint, ArithmeticAndPackedForms) {
  CPoint p(3, 4);
  p += CSize(1, 1);
  EXPECT_EQ(p, CPoint(4, 5));
  EXPECT_EQ(CPoint(10, 10) - CPoint(4, 3), CSize(6, 7));
  EXPECT_EQ(-p, CPoint(-4, -5));
  // Mouse-message form: signed 16-bit halves.
  const LPARAM packed = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(-5), 300));
  // The low half holds 0xFFFB, which must be sign-extended to -5. Zero extension would turn it
  // into 65531.
  EXPECT_EQ(CPoint(packed), CPoint(-5, 300));
  EXPECT_EQ(CSize(static_cast<DWORD>(MAKELONG(7, static_cast<WORD>(-2)))), CSize(7, -2));
}

TEST(Colour, ComponentsAndSpecialValues) {
  constexpr COLORREF c = RGB(0x12, 0x34, 0x56);
  // Red is in the lowest byte, so the components read in reverse order in the hexadecimal value.
  static_assert(c == 0x00563412u);
  EXPECT_EQ(GetRValue(c), 0x12);
  EXPECT_EQ(GetGValue(c), 0x34);
  EXPECT_EQ(GetBValue(c), 0x56);
  EXPECT_EQ(PALETTEINDEX(4), 0x01000004u);
  EXPECT_EQ(static_cast<int>(CLR_NONE), -1);
}

// The product is formed in 64 bits, divided, and rounded to nearest with halves away from zero. A
// zero divisor or a result outside int gives -1, which is also a valid quotient, as in -1 * 1 / 2,
// so the return value alone does not tell failure from success.
TEST(MulDiv, Table) {
  struct Case {
    int a, b, c, expected;
  };
  const Case cases[] = {
      {10, 10, 5, 20},
      {1, 1, 2, 1},    // 0.5 rounds away from zero
      {-1, 1, 2, -1},  // -0.5 rounds away from zero
      {1, -1, 2, -1},
      {-1, -1, 2, 1},
      {1, 1, -2, -1},
      {3, 1, 2, 2},  // 1.5 -> 2
      {5, 1, 4, 1},  // 1.25 -> 1
      {7, 1, 4, 2},  // 1.75 -> 2
      {-7, 1, 4, -2},
      {1, 1, 3, 0},  // 0.33 -> 0
      {2, 1, 3, 1},  // 0.67 -> 1
      {0, 12345, 7, 0},
      {5, 7, 0, -1},  // division by zero
      {0, 0, 0, -1},
      // 64-bit intermediate: the product overflows 32 bits, the result does not.
      {2000000000, 3, 4, 1500000000},
      {-2000000000, 3, 4, -1500000000},
      {65536, 65536, 65536, 65536},
      // Results that do not fit an int.
      {2000000000, 2, 1, -1},
      {2147483647, 2147483647, 1, -1},
      // The extremes that fit.
      {2147483647, 1, 1, 2147483647},
      {-2147483647 - 1, 1, 1, -2147483647 - 1},
      {-2147483647 - 1, -1, 1, -1},  // +2^31 does not fit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
  }
}

TEST(RawLayouts, LogFontGoldenBytes) {
  LOGFONT lf;
  // The whole structure is compared byte by byte, so the part of the face name behind "Arial" must
  // be zero too.
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = -13;
  lf.lfWidth = 0;
  lf.lfEscapement = 0x01020304;
  lf.lfOrientation = 0;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 1;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // Six bytes: five letters and the terminator.
  std::memcpy(lf.lfFaceName, "Arial", 6);

  unsigned char expected[60] = {
      0xF3, 0xFF, 0xFF, 0xFF,                          // height -13
      0x00, 0x00, 0x00, 0x00,                          // width
      0x04, 0x03, 0x02, 0x01,                          // escapement
      0x00, 0x00, 0x00, 0x00,                          // orientation
      0xBC, 0x02, 0x00, 0x00,                          // weight 700
      0x01, 0x00, 0x01, 0x00, 0x04, 0x00, 0x02, 0x22,  // italic .. pitch and family
      'A',  'r',  'i',  'a',  'l',                     // face name, then zeros
  };
  // Stops the test on a size mismatch, because the comparison below reads the expected size from
  // both sides. The 60 bytes are five 4-byte fields, eight single bytes and a 32-byte face name.
  ASSERT_EQ(sizeof lf, sizeof expected);
  EXPECT_EQ(std::memcmp(&lf, expected, sizeof expected), 0);
}

// The 44 bytes are three 4-byte fields, two points of 8 bytes and a rectangle of 16, with no
// padding. Values are little-endian: right 900 is 0x0384 and is stored as 84 03 00 00, and -8 as
// F8 FF FF FF.
TEST(RawLayouts, WindowPlacementGoldenBytes) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(WINDOWPLACEMENT);
  wp.flags = WPF_RESTORETOMAXIMIZED;
  wp.showCmd = SW_SHOWMAXIMIZED;
  wp.ptMinPosition = POINT{-1, -1};
  wp.ptMaxPosition = POINT{-8, -8};
  wp.rcNormalPosition = RECT{100, 50, 900, 650};
  const unsigned char expected[44] = {
      44,   0,    0,    0,                             // length
      2,    0,    0,    0,                             // flags
      3,    0,    0,    0,                             // showCmd
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // min position
      0xF8, 0xFF, 0xFF, 0xFF, 0xF8, 0xFF, 0xFF, 0xFF,  // max position
      100,  0,    0,    0,    50,   0,    0,    0,     // normal position
      0x84, 0x03, 0,    0,    0x8A, 0x02, 0,    0,
  };
  ASSERT_EQ(sizeof wp, sizeof expected);
  EXPECT_EQ(std::memcmp(&wp, expected, sizeof expected), 0);
}

}  // namespace
