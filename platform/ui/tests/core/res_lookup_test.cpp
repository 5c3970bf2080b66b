// Resources: (kind, id) lookups along the chain of libraries, drawn bitmaps, strings.
#include <QPainter>

#include "gdi_fixture.h"
#include "ui/core/resources.h"

namespace {

using orv::test::GdiTest;

// Registrations made through orv::Resources outlast the test that makes them, so tests in this
// fixture register only under the two names that TearDown removes; a further name would have to be
// added there too.
class ResourceTest : public GdiTest {
protected:
  // Runs even when an ASSERT has ended the test early. A name that was not registered, or is
  // already gone, only makes UnregisterResources return false, so both can be removed
  // unconditionally.
  void TearDown() override {
    orv::UnregisterResources("res_test_app");
    orv::UnregisterResources("res_test_lib");
  }
};

TEST_F(ResourceTest, KindsHaveTheirOwnIdsAndTheChainKeepsLoadOrder) {
  orv::DialogTemplate dlg;
  dlg.caption = "Opciones";
  dlg.rect = CRect(0, 0, 200, 120);
  dlg.items.push_back({"Button", 1, "Aceptar", CRect(140, 100, 190, 114), 0x50010001, 0});
  dlg.items.push_back({"Edit", 1001, "", CRect(10, 10, 120, 24), 0x50810080, 0});
  // Registered before res_test_lib, which puts it ahead in the chain; the checks on 30100 below
  // depend on this order. The string, dialog and menu share that id on purpose.
  orv::Resources("res_test_app")
      .AddStrings({{30100, "Texto de la aplicaci\xC3\xB3n"}})
      .AddDialog(30100, dlg)
      .AddMenu(
          30100,
          orv::MenuTemplate{{orv::MenuItemTemplate::Popup(
              "&Archivo", {orv::MenuItemTemplate::Item(57600, "&Nuevo\tCtrl+N"), orv::MenuItemTemplate::Separator(),
                           orv::MenuItemTemplate::Item(57665, "&Salir", MF_GRAYED)})}})
      .AddToolBar(30101, orv::ToolBarTemplate{30101, 16, 15, {57600, 0, 57665}})
      .AddAccelerators(100, {{FVIRTKEY | FCONTROL, 'G', 32801}, {FVIRTKEY, 0x2E, 57632}});
  // Dialog 30100 duplicates the application's id and stays hidden behind it, while 24000 exists
  // only here and shows that a lookup goes on past the first library.
  orv::Resources("res_test_lib")
      .AddDialog(30100, orv::DialogTemplate{"Otro", CRect(0, 0, 10, 10), 0, 0, "", 8, 0, {}})
      .AddDialog(24000, orv::DialogTemplate{"De la biblioteca", CRect(0, 0, 10, 10), 0, 0, "", 8, 0, {}});

  const orv::DialogTemplate* d = orv::FindDialog(30100);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->caption, "Opciones");  // the first library in the chain wins
  ASSERT_EQ(d->items.size(), 2u);
  EXPECT_EQ(d->items[1].className, "Edit");
  EXPECT_EQ(d->items[1].id, 1001u);
  ASSERT_NE(orv::FindDialog(24000), nullptr);
  EXPECT_EQ(orv::FindDialog(24000)->caption, "De la biblioteca");
  EXPECT_EQ(orv::FindResourceLibrary(orv::ResourceKind::Dialog, 24000), "res_test_lib");
  // 24000 is registered as a dialog only, so the same number asked for as a menu finds no library.
  EXPECT_EQ(orv::FindResourceLibrary(orv::ResourceKind::Menu, 24000), "");

  // The same number is a string, a dialog and a menu at once.
  CString text;
  ASSERT_TRUE(AfxLoadString(30100, text));
  EXPECT_EQ(text, "Texto de la aplicaci\xC3\xB3n");
  const orv::MenuTemplate* m = orv::FindMenu(30100);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->items.size(), 1u);
  EXPECT_TRUE(m->items[0].flags & MF_POPUP);
  ASSERT_EQ(m->items[0].items.size(), 3u);
  EXPECT_EQ(m->items[0].items[1].flags, MF_SEPARATOR);
  EXPECT_EQ(m->items[0].items[2].flags, MF_GRAYED);
  EXPECT_EQ(orv::FindToolBar(30101)->buttons, (std::vector<UINT>{57600, 0, 57665}));
  EXPECT_EQ(orv::FindToolBar(30100), nullptr);
  const auto* acc = orv::FindAccelerators(100);
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ((*acc)[0].cmd, 32801);

  // Both iterators must come from this one copy of the chain. Positions are compared rather than
  // fixed indices, so other libraries in the chain do no harm. The checks against end() come first
  // because a missing res_test_lib would otherwise still satisfy the order test.
  const auto chain = orv::ResourceChain();
  const auto app = std::find(chain.begin(), chain.end(), "res_test_app");
  const auto lib = std::find(chain.begin(), chain.end(), "res_test_lib");
  ASSERT_NE(app, chain.end());
  ASSERT_NE(lib, chain.end());
  EXPECT_LT(app, lib);

  // Unloading the first library uncovers the second one's entry.
  EXPECT_TRUE(orv::UnregisterResources("res_test_app"));
  // Looked up afresh, since d was found in the library that has just been removed.
  ASSERT_NE(orv::FindDialog(30100), nullptr);
  EXPECT_EQ(orv::FindDialog(30100)->caption, "Otro");
  // res_test_lib registers no strings, so unlike the dialog nothing takes over for this id.
  EXPECT_FALSE(AfxLoadString(30100, text));
  EXPECT_FALSE(orv::UnregisterResources("res_test_app"));
}

TEST_F(ResourceTest, BitmapsAreDrawnOnceAndLoadIntoCBitmap) {
  int draws = 0;
  // The callback holds a reference to the local draws and stays registered until TearDown, after
  // the test body has ended, so nothing may draw this bitmap in between.
  orv::Resources("res_test_lib").AddBitmap(25205, 32, 15, [&draws](QPainter& p, QSize size) {
    ++draws;
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    p.fillRect(QRect(2, 2, 12, 11), QColor(0, 0, 128));
    p.fillRect(QRect(18, 2, 12, 11), QColor(0, 128, 0));
  });
  CBitmap bmp;
  ASSERT_TRUE(bmp.LoadBitmap(25205));
  BITMAP bm{};
  bmp.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 15);
  // The first block covers x 2 to 13 and the second x 18 to 29, both y 2 to 12, so each sample
  // falls well inside its own block.
  EXPECT_EQ(bmp.GetSurface()->Pixel(5, 5), RGB(0, 0, 128));
  EXPECT_EQ(bmp.GetSurface()->Pixel(20, 5), RGB(0, 128, 0));
  CBitmap again;
  again.LoadBitmap(25205);
  // Two loads, one drawing: the second load reuses the result of the first.
  EXPECT_EQ(draws, 1);
  // A loaded bitmap is a private copy.
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  // mem is declared after bmp and so is destroyed first, while the bitmap selected into it still
  // exists.
  mem.SelectObject(&bmp);
  mem.SetPixel(5, 5, RGB(1, 1, 1));
  EXPECT_EQ(again.GetSurface()->Pixel(5, 5), RGB(0, 0, 128));
  CBitmap missing;
  EXPECT_FALSE(missing.LoadBitmap(25299));
}

TEST_F(ResourceTest, IconsAndCursors) {
  orv::Resources("res_test_lib")
      .AddIcon(100, [](QPainter& p, QSize size) { p.fillRect(QRect(QPoint(0, 0), size), QColor(200, 0, 0)); })
      .AddCursor(25312, orv::CursorTemplate{QSize(32, 32), QPoint(3, 4),
                                            [](QPainter& p, QSize) { p.fillRect(QRect(0, 0, 4, 4), Qt::black); }});
  // One drawing callback serves both sizes, filling whatever size it is handed.
  const QImage icon16 = orv::FindIconImage(100, 16), icon32 = orv::FindIconImage(100, 32);
  EXPECT_EQ(icon16.size(), QSize(16, 16));
  EXPECT_EQ(icon32.size(), QSize(32, 32));
  EXPECT_EQ(icon32.pixel(10, 10), qRgb(200, 0, 0));
  EXPECT_TRUE(orv::FindIconImage(115).isNull());
  const orv::CursorTemplate* c = orv::FindCursor(25312);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->hotSpot, QPoint(3, 4));
  const QImage ci = orv::FindCursorImage(25312);
  // The callback paints only x and y 0 to 3, so (1, 1) is opaque and (20, 20) keeps the
  // transparent background.
  EXPECT_EQ(qAlpha(ci.pixel(1, 1)), 255);
  EXPECT_EQ(qAlpha(ci.pixel(20, 20)), 0);
}

TEST_F(ResourceTest, DialogUnitsToPixels) {
  // An 8-point dialog font of average width 6 and height 13.
  EXPECT_EQ(orv::DialogUnitsToPixels(RECT{0, 0, 200, 120}, 6, 13), CRect(0, 0, 300, 195));
  // Horizontal units scale by 6/4 and vertical ones by 13/8, rounded to the nearest pixel: 7
  // across gives 10.5, so 11; 7 down gives 11.375, so 11; 14 down gives 22.75, so 23.
  EXPECT_EQ(orv::DialogUnitsToPixels(RECT{7, 7, 50, 14}, 6, 13), CRect(11, 11, 75, 23));
}

}  // namespace

namespace {

TEST_F(ResourceTest, GlyphStripsDrawEachCellInsideItself) {
  const std::vector<orv::Glyph> glyphs = {orv::Glyph::New,   orv::Glyph::Open,    orv::Glyph::Save,
                                          orv::Glyph::Print, orv::Glyph::Candles, orv::Glyph::ZoomIn};
  orv::Resources("res_test_lib").AddBitmap(30050, 16 * 6, 15, orv::GlyphStrip(glyphs, 16));
  CBitmap strip;
  ASSERT_TRUE(strip.LoadBitmap(30050));
  orv::Surface* s = strip.GetSurface();
  // Pixels of this colour count as background, anything else as drawn.
  const COLORREF face = RGB(192, 192, 192);
  for (int cell = 0; cell < 6; ++cell) {
    int drawn = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = cell * 16; x < cell * 16 + 16; ++x) drawn += s->Pixel(x, y) != face ? 1 : 0;
    // A cell has 16 * 15 = 240 pixels; more than 10 drawn shows that its glyph is there without
    // fixing its exact shape. Cell 2, for example, is counted over x 32 to 47.
    EXPECT_GT(drawn, 10) << "cell " << cell;
  }
}

}  // namespace
