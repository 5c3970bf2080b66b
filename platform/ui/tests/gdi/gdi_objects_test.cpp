// GDI objects and DC state: selection, stock objects, handles, SaveDC/RestoreDC, palettes, fonts.
#include <QFontInfo>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>

#include "base/fontbounds.h"
#include "gdi_fixture.h"
#include "ui/dialogs/dialog.h"

namespace {

using orv::test::GdiTest;

TEST_F(GdiTest, SelectObjectReturnsThePreviousObject) {
  orv::Surface s(4, 4);
  CDC dc;
  dc.Attach(&s);
  CPen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_SOLID, 2, RGB(0, 0, 255));
  CPen* first = dc.SelectObject(&red);
  ASSERT_NE(first, nullptr);  // the default BLACK_PEN, through a temporary wrapper
  EXPECT_EQ(first->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.SelectObject(&blue), &red);
  EXPECT_EQ(dc.SelectObject(&red), &blue);
  EXPECT_EQ(dc.GetCurrentPen(), &red);
  EXPECT_EQ(dc.SelectObject(first)->m_hObject, red.m_hObject);

  CBrush brush(RGB(1, 2, 3));
  CBrush* oldBrush = dc.SelectObject(&brush);
  EXPECT_EQ(oldBrush->m_hObject, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(dc.SelectStockObject(NULL_BRUSH), &brush);
  EXPECT_EQ(dc.GetCurrentBrush()->m_hObject, GetStockObject(NULL_BRUSH));

  CFont font;
  font.CreatePointFont(100, "Arial");
  CFont* oldFont = dc.SelectObject(&font);
  EXPECT_EQ(oldFont->m_hObject, GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(dc.SelectObject(oldFont), &font);

  // A bitmap selects into a memory DC only.
  CBitmap bmp;
  bmp.CreateBitmap(2, 2, 1, 32, nullptr);
  EXPECT_EQ(dc.SelectObject(&bmp), nullptr);
  orv::DeleteTempGdiObjects();
}

TEST_F(GdiTest, DeletedObjectsAreStaleNotDangling) {
  CPen pen(PS_SOLID, 1, 0);
  HGDIOBJ h = pen.m_hObject;
  EXPECT_EQ(GetObjectType(h), OBJ_PEN);
  EXPECT_EQ(CGdiObject::FromHandle(h), &pen);
  EXPECT_TRUE(pen.DeleteObject());
  EXPECT_EQ(pen.m_hObject, nullptr);
  EXPECT_EQ(GetObjectType(h), 0u);
  EXPECT_EQ(CGdiObject::FromHandle(h), nullptr);
  EXPECT_FALSE(DeleteObject(h));
  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
  // A selected object deleted by its owner keeps drawing until deselected.
  orv::Surface s(3, 1);
  CDC dc;
  dc.Attach(&s);
  {
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&red);
  }
  dc.MoveTo(0, 0);
  dc.LineTo(3, 0);
  EXPECT_EQ(s.Pixel(1, 0), RGB(255, 0, 0));
  // Detach leaves the object alive for whoever holds the handle.
  CBrush b(RGB(4, 5, 6));
  HGDIOBJ hb = b.Detach();
  EXPECT_EQ(GetObjectType(hb), OBJ_BRUSH);
  CBrush other;
  EXPECT_TRUE(other.Attach(hb));
  EXPECT_EQ(CGdiObject::FromHandle(hb), &other);
  // A temporary wrapper deletes the object when asked to, and its handle goes stale.
  CBitmap bmp;
  bmp.CreateBitmap(1, 1, 1, 32, nullptr);
  HGDIOBJ hbmp = bmp.Detach();
  CGdiObject* temp = CGdiObject::FromHandle(hbmp);
  ASSERT_NE(temp, nullptr);
  EXPECT_NE(dynamic_cast<CBitmap*>(temp), nullptr);
  EXPECT_TRUE(temp->DeleteObject());
  EXPECT_EQ(GetObjectType(hbmp), 0u);
  EXPECT_EQ(CGdiObject::FromHandle(hbmp), nullptr);
  orv::DeleteTempGdiObjects();
}

TEST_F(GdiTest, SaveAndRestoreDcState) {
  orv::Surface s(4, 4);
  CDC dc;
  dc.Attach(&s);
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  dc.SetTextColor(RGB(1, 1, 1));
  const int level1 = dc.SaveDC();
  EXPECT_EQ(level1, 1);
  dc.SelectObject(&red);
  dc.SetTextColor(RGB(2, 2, 2));
  dc.SetROP2(R2_NOTXORPEN);
  dc.SetViewportOrg(5, 5);
  dc.IntersectClipRect(0, 0, 1, 1);
  const int level2 = dc.SaveDC();
  EXPECT_EQ(level2, 2);
  dc.SetTextColor(RGB(3, 3, 3));
  EXPECT_TRUE(dc.RestoreDC(-1));
  EXPECT_EQ(dc.GetTextColor(), RGB(2, 2, 2));
  EXPECT_EQ(dc.GetCurrentPen(), &red);
  EXPECT_TRUE(dc.RestoreDC(level1));
  EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
  EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
  EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
  EXPECT_EQ(dc.GetCurrentPen()->m_hObject, GetStockObject(BLACK_PEN));
  CRect box;
  dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 4, 4));
  EXPECT_FALSE(dc.RestoreDC(1));  // nothing left to restore
  EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST_F(GdiTest, PaletteIndexColours) {
  EXPECT_EQ(orv::ResolveColour(PALETTEINDEX(4)), RGB(0, 0, 0x80));  // navy
  EXPECT_EQ(orv::ResolveColour(PALETTEINDEX(0)), RGB(0, 0, 0));
  EXPECT_EQ(orv::ResolveColour(PALETTEINDEX(15)), RGB(255, 255, 255));
  EXPECT_EQ(orv::ResolveColour(PALETTERGB(1, 2, 3)), RGB(1, 2, 3));
  orv::Surface s(2, 1);
  CDC dc;
  dc.Attach(&s);
  dc.FillSolidRect(0, 0, 1, 1, PALETTEINDEX(4));
  EXPECT_EQ(s.Pixel(0, 0), RGB(0, 0, 0x80));

  // A logical palette of 40 entries, version 0x300, flags 0.
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + 39 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 40;
  for (int i = 0; i < 40; ++i) lp->palPalEntry[i] = PALETTEENTRY{BYTE(i * 6), BYTE(255 - i), 7, 0};
  CPalette pal;
  ASSERT_TRUE(pal.CreatePalette(lp));
  EXPECT_EQ(pal.GetEntryCount(), 40u);
  EXPECT_EQ(pal.GetNearestPaletteIndex(RGB(60, 245, 7)), 10u);
  dc.SelectPalette(&pal, FALSE);
  dc.RealizePalette();
  dc.FillSolidRect(1, 0, 1, 1, PALETTEINDEX(4));
  EXPECT_EQ(s.Pixel(1, 0), RGB(24, 251, 7));
  lp->palVersion = 0x200;
  CPalette bad;
  EXPECT_FALSE(bad.CreatePalette(lp));
}

TEST_F(GdiTest, SystemColoursAndBrushes) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 0x80));
  EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 0x80));
  HBRUSH b = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_EQ(b, GetSysColorBrush(COLOR_BTNFACE));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(b, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(GetSysColorBrush(999), nullptr);
}

TEST_F(GdiTest, FontsKeepTheirLogFontAndResolveToPinnedFaces) {
  CFont font;
  ASSERT_TRUE(font.CreateFont(-13, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_SWISS, "Tahoma"));
  LOGFONT lf{};
  EXPECT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  const QFont q = font.GetQFont();
  EXPECT_EQ(q.pixelSize(), 13);
  EXPECT_TRUE(q.bold());
  EXPECT_TRUE(q.italic());
  EXPECT_EQ(q.family(), QString::fromLatin1(orv::kCaraDialogo));

  // The face name is Windows-1252 bytes in the LOGFONT.
  CFont accented;
  accented.CreateFont(-10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Gr\xC3\xA1\x66ico");
  accented.GetLogFont(&lf);
  EXPECT_STREQ(lf.lfFaceName,
               "Gr\xE1"
               "fico");

  // Point fonts follow LOGPIXELSY: 10 pt at 96 dpi is 13 pixels.
  orv::Surface s(1, 1);
  CDC dc;
  dc.Attach(&s);
  CFont pt;
  pt.CreatePointFont(100, "Courier New", &dc);
  pt.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(pt.GetQFont().family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
  EXPECT_EQ(-MulDiv(9, dc.GetDeviceCaps(LOGPIXELSY), 72), -12);

  // A positive height asks for the cell height.
  CFont cell;
  cell.CreateFont(20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
  dc.SelectObject(&cell);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  EXPECT_LE(tm.tmHeight, 20);
  EXPECT_GE(tm.tmHeight, 18);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
}

// The layer takes any description it is handed (a damaged file's, before any reader checked it):
// a height or width past the bounds of a font is brought within them, and measuring, drawing and
// the metrics work with what it gives. A point font of any size too.
TEST_F(GdiTest, AFontOfAnySizeResolvesWithinTheBoundsAndDraws) {
  struct Case {
    const char* what;
    LONG height, width, weight;
    int pixels;  // the pixel size it resolves to, 0 when only its bounds are known
  } const cases[] = {
      {"height 2,130,706,432", 2130706432, 0, FW_NORMAL, 0},
      {"height 0", 0, 0, FW_NORMAL, 0},
      {"height -2,130,706,432", -2130706432, 0, FW_NORMAL, orv::kMaxFontHeight},
      {"the lowest height", INT32_MIN, 0, FW_NORMAL, orv::kMaxFontHeight},
      {"the highest height", INT32_MAX, 0, FW_NORMAL, 0},
      {"width 589,505,315", -12, 589505315, FW_NORMAL, 12},
      {"the highest width", -12, INT32_MAX, FW_NORMAL, 12},
      {"a negative width", -12, INT32_MIN, FW_NORMAL, 12},
      {"the lowest weight", -12, 0, INT32_MIN, 12},
      {"the highest weight", -12, 0, INT32_MAX, 12},
  };
  orv::Surface s(64, 32);
  CDC dc;
  dc.Attach(&s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFont font;
    ASSERT_TRUE(font.CreateFont(c.height, c.width, 0, 0, c.weight, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
    LOGFONT lf{};
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, c.height) << "the description is kept as it was given";
    const QFont q = font.GetQFont();
    EXPECT_GE(q.pixelSize(), 1);
    EXPECT_LE(q.pixelSize(), orv::kMaxFontHeight);
    if (c.pixels != 0) EXPECT_EQ(q.pixelSize(), c.pixels);
    EXPECT_GE(q.stretch(), 0);
    EXPECT_LE(q.stretch(), 4000);
    CFont* before = dc.SelectObject(&font);
    const CSize extent = dc.GetTextExtent(CString("Hola"));
    EXPECT_GT(extent.cx, 0);
    EXPECT_GT(extent.cy, 0);
    TEXTMETRIC tm{};
    EXPECT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_GT(tm.tmHeight, 0);
    EXPECT_TRUE(dc.TextOut(0, 0, CString("Hola")));
    dc.SelectObject(before);
  }
  // A point size in tenths at any resolution: a character height within the bounds.
  for (const int tenths : {INT32_MIN, -100, 0, 100, 2130706432, INT32_MAX}) {
    SCOPED_TRACE(tenths);
    CFont point;
    ASSERT_TRUE(point.CreatePointFont(tenths, "Arial", &dc));
    LOGFONT lf{};
    point.GetLogFont(&lf);
    EXPECT_LE(lf.lfHeight, 0);
    EXPECT_GE(lf.lfHeight, -orv::kMaxFontHeight);
    if (tenths == 100 || tenths == -100) EXPECT_EQ(lf.lfHeight, -13);
  }
}

// A face counts only when a font of exactly that family is installed; otherwise its name, then
// its pitch and family bits, choose the stand-in. What the font really loads is that family.
TEST_F(GdiTest, FacesResolveToInstalledFamiliesOnlyElseToTheStandInOfTheirKind) {
  struct Case {
    const char* face;
    BYTE pitchAndFamily;
    const char* family;
  } const cases[] = {
      {"MS Sans Serif", DEFAULT_PITCH | FF_DONTCARE, "Liberation Sans"},  // a sans face, though its name ends in "Serif"
      {"MS Sans Serif", VARIABLE_PITCH | FF_SWISS, "Liberation Sans"},
      {"Sans Serif", DEFAULT_PITCH | FF_DONTCARE, "Liberation Sans"},  // generic names are no installed face
      {"Serif", DEFAULT_PITCH | FF_DONTCARE, "DejaVu Serif"},
      {"Monospace", DEFAULT_PITCH | FF_DONTCARE, "DejaVu Sans Mono"},
      {"Arial", DEFAULT_PITCH | FF_SWISS, "Liberation Sans"},  // the font configuration's stand-ins do not count
      {"Times New Roman", DEFAULT_PITCH | FF_ROMAN, "DejaVu Serif"},
      {"MS Serif", DEFAULT_PITCH | FF_DONTCARE, "DejaVu Serif"},
      {"Courier New", DEFAULT_PITCH | FF_DONTCARE, "DejaVu Sans Mono"},
      {"Desconocida", DEFAULT_PITCH | FF_ROMAN, "DejaVu Serif"},
      {"Desconocida", FIXED_PITCH | FF_DONTCARE, "DejaVu Sans Mono"},
      {"", DEFAULT_PITCH | FF_DONTCARE, "Liberation Sans"},
      {"dejavu serif", DEFAULT_PITCH | FF_DONTCARE, "DejaVu Serif"},  // installed: its own spelling
      {"DejaVu Sans Mono", DEFAULT_PITCH | FF_ROMAN, "DejaVu Sans Mono"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.face << "' " << int(c.pitchAndFamily));
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfPitchAndFamily = c.pitchAndFamily;
    std::strncpy(lf.lfFaceName, c.face, sizeof lf.lfFaceName - 1);
    const QFont font = orv::ResolveFont(lf);
    EXPECT_EQ(font.family(), QString::fromLatin1(c.family));
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.family));
  }
}

// The dialogs' font: 8 points at 96 dpi with an average character of 6 pixels (the dialog units
// every template is laid out in), and the advance widths of the face the grids and viewers name,
// so that a heading the system measured at a width reads the same here.
TEST_F(GdiTest, TheDialogFontHasTheMetricsTheWindowsWereLaidOutFor) {
  const CSize units = orv::DialogBaseUnits(orv::DialogFontOf(orv::DialogTemplate{}));
  EXPECT_EQ(units.cx, 6);
  EXPECT_GE(units.cy, 12);
  EXPECT_LE(units.cy, 13);
  LOGFONT gui{};
  ASSERT_NE(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui), 0);
  EXPECT_EQ(gui.lfHeight, -11);
  EXPECT_EQ(orv::ResolveFont(gui).family(), QString::fromLatin1(orv::kCaraDialogo));

  orv::Surface s(1, 1);
  CDC dc;
  dc.Attach(&s);
  struct Medida {
    const char* texto;
    LONG peso;
    int ancho;
  } const medidas[] = {
      {"Diferencia", FW_BOLD, 59}, {"Nº Compradores", FW_BOLD, 95}, {"Fecha", FW_BOLD, 35},
      {"Código", FW_NORMAL, 40},   {"17/12", FW_NORMAL, 31},
  };
  for (const Medida& m : medidas) {
    SCOPED_TRACE(m.texto);
    CFont arial;
    arial.CreateFont(-12, 0, 0, 0, m.peso, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    CFont* antes = dc.SelectObject(&arial);
    EXPECT_EQ(dc.GetTextExtent(CString(m.texto)).cx, m.ancho);
    dc.SelectObject(antes);
  }
}

TEST_F(GdiTest, DeviceCaps) {
  orv::Surface s(10, 10);
  CDC dc;
  dc.Attach(&s);
  orv::SetScreenSize(CSize(1280, 1024));
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 1280);
  EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 1024);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
  EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
  EXPECT_EQ(dc.GetDeviceCaps(PLANES), 1);
  EXPECT_FALSE(dc.IsPrinting());
  orv::SetScreenSize(CSize(1920, 1080));
}

}  // namespace

namespace {

using orv::test::GdiTest;

TEST_F(GdiTest, AttachingAHandleSharesTheDeviceContext) {
  orv::Surface s(4, 4);
  CDC owner;
  owner.Attach(&s);
  EXPECT_EQ(CDC::FromHandle(owner.m_hDC), &owner);
  {
    CDC borrowed;
    ASSERT_TRUE(borrowed.Attach(owner.GetSafeHdc()));
    EXPECT_EQ(borrowed.m_hDC, owner.m_hDC);
    borrowed.SetTextColor(RGB(7, 7, 7));
    borrowed.SetPixel(1, 1, RGB(9, 9, 9));
    EXPECT_EQ(CDC::FromHandle(borrowed.m_hDC), &owner);
    borrowed.Detach();
  }  // the borrower leaving does not end the owner's DC
  EXPECT_EQ(owner.GetTextColor(), RGB(7, 7, 7));
  EXPECT_EQ(s.Pixel(1, 1), RGB(9, 9, 9));
  EXPECT_TRUE(owner.SetPixelV(2, 2, RGB(1, 1, 1)));
  HDC h = owner.m_hDC;
  owner.DeleteDC();
  EXPECT_EQ(CDC::FromHandle(h), nullptr);
  CDC late;
  EXPECT_FALSE(late.Attach(h));
}

TEST_F(GdiTest, WorkerThreadDrawsIntoASurfaceWhileAnotherSnapshotsIt) {
  orv::Surface s(64, 64);
  std::atomic<bool> done{false}, started{false};
  std::thread worker([&] {
    while (!started) std::this_thread::yield();  // draw only once the snapshots have begun
    CDC dc;
    dc.Attach(&s);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    dc.SetROP2(R2_NOTXORPEN);
    for (int i = 0; i < 200; ++i) {
      for (int twice = 0; twice < 2; ++twice) {  // rubber bands: drawn and taken away
        dc.MoveTo(i % 64, 0);
        dc.LineTo(63 - i % 64, 63);
        dc.Rectangle(i % 30, i % 20, 34 + i % 30, 44);
      }
    }
    orv::DeleteTempGdiObjects();
    done = true;
  });
  int snapshots = 0;
  do {
    const QImage img = s.Snapshot();
    EXPECT_EQ(img.size(), QSize(64, 64));
    ++snapshots;
    started = true;
  } while (!done);
  worker.join();
  EXPECT_GT(snapshots, 0);
  EXPECT_EQ(orv::test::CountPixels(s, RGB(255, 255, 255)), 64 * 64);
}

}  // namespace

namespace {

using orv::test::GdiTest;

TEST_F(GdiTest, RecorderKeepsTheCallsAndTheStateTheyUsed) {
  orv::Surface s(50, 30);
  CDC dc;
  orv::DrawRecorder rec;
  dc.SetRecorder(&rec);
  dc.Attach(&s);
  CPen dot(PS_DOT, 1, RGB(1, 2, 3));
  dc.SelectObject(&dot);
  dc.SetROP2(R2_NOTXORPEN);
  dc.MoveTo(1, 2);
  dc.LineTo(30, 2);
  dc.SetROP2(R2_COPYPEN);
  CBrush red(RGB(255, 0, 0));
  const RECT r{0, 0, 5, 5};
  dc.FillRect(&r, &red);
  const POINT tri[] = {{20, 20}, {30, 20}, {20, 29}};
  dc.Polygon(tri, 3);
  dc.SetTextAlign(TA_CENTER | TA_UPDATECP);
  dc.MoveTo(40, 25);
  dc.TextOut(3, 4, "Hola");
  EXPECT_EQ(rec.Names(), "MoveTo LineTo FillRect Polygon MoveTo TextOut");
  const auto ops = rec.Ops();
  EXPECT_EQ(ops[1].args, (std::vector<int>{30, 2}));
  EXPECT_EQ(ops[1].rop2, R2_NOTXORPEN);
  EXPECT_EQ(ops[1].pen.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(ops[1].pen.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(ops[2].brush.lbColor, RGB(255, 0, 0));  // the brush that filled, not the selected one
  EXPECT_EQ(ops[3].args, (std::vector<int>{20, 20, 30, 20, 20, 29}));
  EXPECT_EQ(ops[5].text, "Hola");
  EXPECT_EQ(ops[5].textAlign, TA_CENTER | TA_UPDATECP);
  // Drawing happened as well.
  EXPECT_EQ(s.Pixel(1, 1), RGB(255, 0, 0));
  rec.Clear();
  dc.SetRecorder(nullptr);
  dc.LineTo(0, 0);
  EXPECT_EQ(rec.Names(), "");
}

}  // namespace
