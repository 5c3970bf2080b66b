// Text: extents agree with the drawn pixels, alignment, the current position, DrawText layout,
// and the cache of shaped texts (same pixels, bounded, never stale).
#include "gdi_fixture.h"

namespace {

using orv::test::GdiTest;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The bounding box of the pixels that are not white.
CRect InkBox(const orv::Surface& s) {
  CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.Pixel(x, y) != kWhite) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box.left == INT32_MAX ? CRect() : box;
}

class TextTest : public GdiTest {
protected:
  void SetUp() override {
    surface_ = std::make_unique<orv::Surface>(300, 80);
    dc_.Attach(surface_.get());
    font_.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, 0, "Arial");
    dc_.SelectObject(&font_);
    dc_.SetBkMode(TRANSPARENT);
  }
  std::unique_ptr<orv::Surface> surface_;
  CDC dc_;
  CFont font_;
};

TEST_F(TextTest, DrawnPixelsLieWithinTheExtent) {
  for (const char* text : {"Hola Mundo", "Cotizaci\xC3\xB3n 1.234,56", "MMMM", "ijl|"}) {
    surface_->Fill(kWhite);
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
  EXPECT_EQ(dc_.GetTextExtent("x", 1).cy, tm.tmHeight);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  // Longer text is wider; the extent of nothing is zero wide.
  EXPECT_LT(dc_.GetTextExtent("abc", 3).cx, dc_.GetTextExtent("abcd", 4).cx);
  EXPECT_EQ(dc_.GetTextExtent("", 0).cx, 0);
  SIZE sz{};
  dc_.GetTextExtentPoint32("abc", 3, &sz);
  EXPECT_EQ(CSize(sz), dc_.GetTextExtent("abc", 3));
}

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
  EXPECT_EQ(InkBox(*surface_), CRect(5, 5, 5 + ext.cx, 5 + ext.cy));
}

TEST_F(TextTest, DrawTextCalcRectSingleLine) {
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
  const int wordWidth = dc_.GetTextExtent("uno dos", -1).cx;
  CRect r(0, 0, wordWidth + 2, 0);
  const int h = dc_.DrawText("uno dos tres cuatro", &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(h, 2 * line);
  EXPECT_EQ(h % line, 0);
  EXPECT_LE(r.Width(), wordWidth + 2);
  // Explicit line breaks count too.
  CRect r2(0, 0, 300, 0);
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
  dc_.DrawText("A&&B", &c, DT_CALCRECT | DT_SINGLELINE);
  dc_.DrawText("A&B", &d, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(c, d);
}

// ---------------------------------------------------------------------------------------------
// The cache of shaped texts

class ShapeCacheTest : public GdiTest {
protected:
  void TearDown() override { orv::textcache::SetEnabled(true); }

  struct Font {
    int height, weight;
    BYTE italic;
    const char* face;
  };
  // Draws every text of `texts` with every font of `fonts`, the way a grid cell and a label draw
  // them, into a fresh surface.
  static QImage Draw(const std::vector<Font>& fonts, const std::vector<const char*>& texts) {
    orv::Surface surface(420, 40 * static_cast<int>(fonts.size() * texts.size()), kWhite);
    CDC dc;
    dc.Attach(&surface);
    int y = 0;
    for (const Font& f : fonts) {
      CFont font;
      font.CreateFont(f.height, 0, 0, 0, f.weight, f.italic, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, 0, f.face);
      CFont* old = dc.SelectObject(&font);
      for (const char* text : texts) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 128));
        CRect left(2, y, 130, y + 17), right(132, y, 260, y + 17), centre(262, y, 418, y + 17);
        dc.DrawText(text, -1, &left, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
        dc.DrawText(text, -1, &right, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_RIGHT);
        dc.DrawText(text, -1, &centre, DT_SINGLELINE | DT_NOPREFIX | DT_BOTTOM | DT_CENTER);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(200, 255, 200));
        dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
        dc.TextOut(200, y + 34, text);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.TextOut(210, y + 20, text);
        y += 40;
      }
      dc.SelectObject(old);
    }
    return surface.Snapshot();
  }
  // The same drawing shaped on every call, and with the cache: a text seen for the first time
  // (kept by its width), for the second (laid out into the cache) and from then on (served from
  // it); every drawing must give the reference pixels.
  static void ExpectSamePixels(const std::vector<Font>& fonts, const std::vector<const char*>& texts) {
    orv::textcache::SetEnabled(false);
    const QImage reference = Draw(fonts, texts);
    orv::textcache::SetEnabled(true);
    for (const char* when : {"first sight", "second sight", "from the cache"}) {
      const std::size_t hits = orv::textcache::Hits();
      EXPECT_TRUE(Draw(fonts, texts) == reference) << when;
      if (std::string(when) != "first sight") {
        EXPECT_GT(orv::textcache::Hits(), hits) << when;
      }
    }
  }
};

TEST_F(ShapeCacheTest, CachedTextsDrawTheSamePixels) {
  ExpectSamePixels(
      {{-11, FW_NORMAL, 0, "Arial"},
       {-11, FW_BOLD, 0, "Arial"},
       {-16, FW_NORMAL, 1, "Times New Roman"},
       {-13, FW_NORMAL, 0, "Courier New"}},
      {"SAN", "10,50", "-3,25%", "09:30:02", "Telef\xC3\xB3nica", "1.234.567", "AVA Wij", "x", " 5", "Menos ", "  "});
}

TEST_F(ShapeCacheTest, ChangedFontOrTextIsNotServedStale) {
  // One place, one text, then a font that differs in one property, then another text, each
  // drawn until it comes from the cache: every drawing equals the one made without the cache.
  const std::vector<const char*> first = {"9,80"}, second = {"10,50"};
  const Font normal{-11, FW_NORMAL, 0, "Arial"}, bold{-11, FW_BOLD, 0, "Arial"}, taller{-12, FW_NORMAL, 0, "Arial"},
      italic{-11, FW_NORMAL, 1, "Arial"};
  const std::vector<std::pair<Font, std::vector<const char*>>> steps = {
      {normal, first}, {bold, first}, {taller, first}, {italic, first}, {normal, second}, {bold, second}};
  orv::textcache::SetEnabled(false);
  std::vector<QImage> references;
  for (const auto& [font, texts] : steps) references.push_back(Draw({font}, texts));
  orv::textcache::SetEnabled(true);
  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < steps.size(); ++i)
      EXPECT_TRUE(Draw({steps[i].first}, steps[i].second) == references[i])
          << "round " << round << ": " << steps[i].second[0] << " " << steps[i].first.height << " "
          << steps[i].first.weight << " " << int(steps[i].first.italic);
}

TEST_F(ShapeCacheTest, HoldsABoundedNumberOfTexts) {
  orv::textcache::Clear();
  orv::Surface surface(100, 20, kWhite);
  CDC dc;
  dc.Attach(&surface);
  CRect r(0, 0, 100, 20);
  for (std::size_t i = 0; i < 3 * orv::textcache::kCapacity + 7; ++i) {
    CString text;
    text.Format("%zu", i);
    dc.DrawText(text, &r, DT_SINGLELINE);
    EXPECT_LE(orv::textcache::Size(), 2 * orv::textcache::kCapacity);
  }
  EXPECT_GE(orv::textcache::Size(), orv::textcache::kCapacity);
  // A text longer than the longest kept is drawn without being kept.
  const std::size_t before = orv::textcache::Size();
  dc.DrawText(CString('x', orv::textcache::kLongestText + 1), &r, DT_SINGLELINE);
  EXPECT_EQ(orv::textcache::Size(), before);
  // Switching the cache off empties it.
  orv::textcache::SetEnabled(false);
  EXPECT_EQ(orv::textcache::Size(), 0u);
  dc.DrawText("123", &r, DT_SINGLELINE);
  EXPECT_EQ(orv::textcache::Size(), 0u);
}

}  // namespace
