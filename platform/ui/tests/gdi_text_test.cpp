// Text: extents agree with the drawn pixels, alignment, the current position, DrawText layout.
#include "gdi_fixture.h"

namespace {

using orv::test::GdiTest;

// The tests fill with this colour and InkBox compares against it, so any pixel that differs even
// slightly, a soft glyph edge included, counts as ink.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The bounding box of the pixels that are not white.
CRect InkBox(const orv::Surface& s) {
  // The box starts inside out, so the first ink pixel sets all four edges: a single pixel at (5,
  // 7) gives (5, 7, 6, 8).
  CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.Pixel(x, y) != kWhite) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        // Right and bottom are exclusive, hence the + 1: ink in columns 20 to 29 gives right 30
        // and a Width() of 10.
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  // If left never moved, no pixel differed from white; the inverted start values become an empty
  // rectangle that IsRectEmpty recognises.
  return box.left == INT32_MAX ? CRect() : box;
}

// googletest builds a new fixture object for each test, so alignment, colours and the current
// position do not carry over. dc_ is declared after surface_ and is therefore destroyed before the
// pixels it is attached to.
class TextTest : public GdiTest {
protected:
  void SetUp() override {
    // Several tests measure ink without calling Fill first, so they rely on a new surface being
    // white.
    surface_ = std::make_unique<orv::Surface>(300, 80);
    dc_.Attach(surface_.get());
    // A negative height asks for the character height, not the cell height, so the tests take line
    // heights from the metrics or an extent, never from the number 16.
    font_.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, 0, "Arial");
    dc_.SelectObject(&font_);
    // Only glyph pixels reach the surface in this mode, so InkBox does not depend on the
    // background colour.
    dc_.SetBkMode(TRANSPARENT);
  }
  std::unique_ptr<orv::Surface> surface_;
  CDC dc_;
  CFont font_;
};

TEST_F(TextTest, DrawnPixelsLieWithinTheExtent) {
  for (const char* text : {"Hola Mundo", "Cotizaci\xC3\xB3n 1.234,56", "MMMM", "ijl|"}) {
    surface_->Fill(kWhite);
    // A length of -1 means the text runs to its terminator; the length is counted in bytes, and
    // the accented letter takes two.
    const CSize ext = dc_.GetTextExtent(text, -1);
    ASSERT_GT(ext.cx, 0);
    dc_.TextOut(20, 10, text);
    const CRect ink = InkBox(*surface_);
    ASSERT_FALSE(ink.IsRectEmpty()) << text;
    EXPECT_GE(ink.left, 20) << text;
    EXPECT_GE(ink.top, 10) << text;
    EXPECT_LE(ink.right, 20 + ext.cx) << text;
    EXPECT_LE(ink.bottom, 10 + ext.cy) << text;
    // And the text fills most of it.
    EXPECT_GE(ink.Width(), ext.cx * 3 / 5) << text;
  }
  TEXTMETRIC tm{};
  dc_.GetTextMetrics(&tm);
  // The height of an extent is that of the font's cell, even for a low letter such as x.
  EXPECT_EQ(dc_.GetTextExtent("x", 1).cy, tm.tmHeight);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  // Longer text is wider; the extent of nothing is zero wide.
  EXPECT_LT(dc_.GetTextExtent("abc", 3).cx, dc_.GetTextExtent("abcd", 4).cx);
  EXPECT_EQ(dc_.GetTextExtent("", 0).cx, 0);
  SIZE sz{};
  dc_.GetTextExtentPoint32("abc", 3, &sz);
  EXPECT_EQ(CSize(sz), dc_.GetTextExtent("abc", 3));
}

// With an extent 50 wide, the cell starts at 150 for left, 100 for right and 125 for centre.
// Glyphs need not fill their cell, so the ink is only required to lie inside it.
TEST_F(TextTest, AlignmentMovesTheReferencePoint) {
  const CSize ext = dc_.GetTextExtent("Centro", 6);
  TEXTMETRIC tm{};
  dc_.GetTextMetrics(&tm);
  struct {
    UINT align;
    int left, top;  // where the text cell starts for reference point (150, 40)
  } cases[] = {
      {TA_LEFT | TA_TOP, 150, 40},
      {TA_RIGHT | TA_TOP, 150 - ext.cx, 40},
      {TA_CENTER | TA_TOP, 150 - ext.cx / 2, 40},
      {TA_LEFT | TA_BASELINE, 150, 40 - tm.tmAscent},
      {TA_LEFT | TA_BOTTOM, 150, 40 - tm.tmHeight},
  };
  for (const auto& c : cases) {
    surface_->Fill(kWhite);
    dc_.SetTextAlign(c.align);
    dc_.TextOut(150, 40, "Centro");
    const CRect ink = InkBox(*surface_);
    EXPECT_GE(ink.left, c.left) << c.align;
    EXPECT_LE(ink.right, c.left + ext.cx) << c.align;
    EXPECT_GE(ink.top, c.top) << c.align;
    EXPECT_LE(ink.bottom, c.top + ext.cy) << c.align;
  }
}

TEST_F(TextTest, UpdateCpAdvancesTheCurrentPosition) {
  dc_.SetTextAlign(TA_LEFT | TA_UPDATECP);
  dc_.MoveTo(10, 5);
  dc_.TextOut(0, 0, "abc");
  // Under TA_UPDATECP the coordinates given to TextOut are ignored. If "abc" is 24 wide, the
  // position goes from (10, 5) to (34, 5); centred text, tried next, must leave it where it was.
  EXPECT_EQ(dc_.GetCurrentPosition(), CPoint(10 + dc_.GetTextExtent("abc", 3).cx, 5));
  const CPoint before = dc_.GetCurrentPosition();
  dc_.SetTextAlign(TA_CENTER | TA_UPDATECP);
  dc_.TextOut(0, 0, "xyz");
  EXPECT_EQ(dc_.GetCurrentPosition(), before);
  // The text went to the current position, not to (0, 0).
  EXPECT_EQ(dc_.GetPixel(0, 0), kWhite);
}

TEST_F(TextTest, OpaqueBackgroundFillsTheCell) {
  dc_.SetBkMode(OPAQUE);
  dc_.SetBkColor(RGB(0, 0, 255));
  dc_.SetTextColor(RGB(255, 255, 0));
  dc_.TextOut(5, 5, "W");
  const CSize ext = dc_.GetTextExtent("W", 1);
  // Neither blue nor yellow is white, so the whole painted cell counts as ink and the box must
  // match the extent exactly.
  EXPECT_EQ(InkBox(*surface_), CRect(5, 5, 5 + ext.cx, 5 + ext.cy));
}

TEST_F(TextTest, DrawTextCalcRectSingleLine) {
  // The rectangle starts with no size, so its final right and bottom can come only from the
  // measurement.
  CRect r(10, 10, 10, 10);
  const int h = dc_.DrawText("Precio de cierre", &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  const CSize ext = dc_.GetTextExtent("Precio de cierre", -1);
  EXPECT_EQ(h, ext.cy);
  EXPECT_EQ(r, CRect(10, 10, 10 + ext.cx, 10 + ext.cy));
  // Nothing was drawn.
  EXPECT_TRUE(InkBox(*surface_).IsRectEmpty());
}

TEST_F(TextTest, DrawTextWordBreakWrapsAtSpaces) {
  const int line = dc_.GetTextExtent("x", 1).cy;
  // Two spare pixels let "uno dos" fit on a line but leave no room for a third word. How "tres
  // cuatro" then breaks depends on the font, so the test asks for at least two lines.
  const int wordWidth = dc_.GetTextExtent("uno dos", -1).cx;
  CRect r(0, 0, wordWidth + 2, 0);
  const int h = dc_.DrawText("uno dos tres cuatro", &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(h, 2 * line);
  EXPECT_EQ(h % line, 0);
  EXPECT_LE(r.Width(), wordWidth + 2);
  // Explicit line breaks count too.
  CRect r2(0, 0, 300, 0);
  // The pair \r\n is a single break, so the text has three lines, not four.
  EXPECT_EQ(dc_.DrawText("a\r\nb\nc", &r2, DT_CALCRECT), 3 * line);
  // Tabs expand to 8 average characters.
  TEXTMETRIC tm{};
  dc_.GetTextMetrics(&tm);
  CRect r3(0, 0, 300, 0);
  dc_.DrawText("\tx", &r3, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
  EXPECT_EQ(r3.Width(), 8 * tm.tmAveCharWidth + dc_.GetTextExtent("x", 1).cx);
}

TEST_F(TextTest, DrawTextCentresInTheRectangle) {
  CRect r(0, 0, 300, 80);
  const CSize ext = dc_.GetTextExtent("Medio", -1);
  dc_.DrawText("Medio", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const CRect ink = InkBox(*surface_);
  // Halves round down: an extent 41 wide gives left 129 and a cell that ends at 170.
  const int left = (300 - ext.cx) / 2, top = (80 - ext.cy) / 2;
  EXPECT_GE(ink.left, left);
  EXPECT_LE(ink.right, left + ext.cx);
  EXPECT_GE(ink.top, top);
  EXPECT_LE(ink.bottom, top + ext.cy);
  // Right alignment ends at the right edge.
  surface_->Fill(kWhite);
  dc_.DrawText("Fin", &r, DT_RIGHT | DT_SINGLELINE);
  EXPECT_LE(InkBox(*surface_).right, 300);
  EXPECT_GE(InkBox(*surface_).left, 300 - dc_.GetTextExtent("Fin", 3).cx);
}

TEST_F(TextTest, DrawTextClipsToItsRectangleAndEllipsis) {
  CRect r(0, 0, 40, 80);
  // Without DT_NOCLIP the drawing stops at the rectangle, although the text is longer than its 40
  // pixels.
  dc_.DrawText("Un texto bastante largo", &r, DT_SINGLELINE);
  EXPECT_LE(InkBox(*surface_).right, 40);
  CRect calc(0, 0, 60, 0);
  dc_.DrawText("Un texto bastante largo", &calc, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(calc.Width(), 60);
  EXPECT_GT(calc.Width(), 0);
}

TEST_F(TextTest, PrefixesAreRemovedUnlessNoPrefix) {
  CRect a(0, 0, 0, 0), b(0, 0, 0, 0);
  dc_.DrawText("&Archivo", &a, DT_CALCRECT | DT_SINGLELINE);
  dc_.DrawText("Archivo", &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(a, b);
  CRect c(0, 0, 0, 0), d(0, 0, 0, 0);
  // A doubled ampersand stands for one literal ampersand, so it must measure the same as a single
  // one under DT_NOPREFIX.
  dc_.DrawText("A&&B", &c, DT_CALCRECT | DT_SINGLELINE);
  dc_.DrawText("A&B", &d, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(c, d);
}

}  // namespace
