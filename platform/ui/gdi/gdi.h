// GDI objects: pens, brushes, fonts, bitmaps, palettes and regions, their handles and the stock
// objects, plus the system colours.
//
// Handles. Every object lives in a process-wide handle table from its creation until DeleteObject
// (CGdiObject's destructor calls it). A handle whose object was deleted is stale: lookups fail and
// the call that used it returns FALSE/null; it is never dereferenced. A DC keeps the objects
// selected into it alive, so deleting a selected object does not pull pixels from under a
// drawing call (it dies when deselected).
//
// CGdiObject::FromHandle returns the C++ object that owns a handle; for a handle without one (a
// stock object, or one whose wrapper detached) it makes a temporary wrapper that lives until
// orv::DeleteTempGdiObjects() (the application calls it when idle) on that thread.
//
// Regions are exact sets of pixels (QRegion): a shape is rasterised into scanline spans by the same
// code that paints it, so PtInRegion agrees with the pixels that FillRgn paints. Rectangles include
// left/top and exclude right/bottom.
#pragma once

#include <QFont>
#include <QImage>
#include <QRegion>

#include <memory>
#include <mutex>
#include <vector>

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/object.h"
#include "base/types.h"
#include "ui/core/surface.h"

// ---------------------------------------------------------------------------------------------
// Handles

using HGDIOBJ = void*;
struct HPEN__;
using HPEN = HPEN__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HRGN__;
using HRGN = HRGN__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;
struct HDC__;
using HDC = HDC__*;

// Object types (GetObjectType).
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_DC = 3;
inline constexpr UINT OBJ_PAL = 5;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;
inline constexpr UINT OBJ_REGION = 8;
inline constexpr UINT OBJ_MEMDC = 10;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;
inline constexpr int DC_BRUSH = 18;
inline constexpr int DC_PEN = 19;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;
inline constexpr int PS_STYLE_MASK = 0x0F;
inline constexpr int PS_ENDCAP_ROUND = 0x000;
inline constexpr int PS_ENDCAP_SQUARE = 0x100;
inline constexpr int PS_ENDCAP_FLAT = 0x200;
inline constexpr int PS_ENDCAP_MASK = 0xF00;
inline constexpr int PS_JOIN_ROUND = 0x0000;
inline constexpr int PS_JOIN_BEVEL = 0x1000;
inline constexpr int PS_JOIN_MITER = 0x2000;
inline constexpr int PS_JOIN_MASK = 0xF000;
inline constexpr int PS_COSMETIC = 0x00000;
inline constexpr int PS_GEOMETRIC = 0x10000;

// Brush styles and hatches.
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// Region results and combine modes.
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// Polygon fill modes.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// System colours.
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_MENUHILIGHT = 29;
inline constexpr int COLOR_MENUBAR = 30;

// The classic fixed palette of system colours; 0 for an unknown index.
DWORD GetSysColor(int index);
// A stock brush of the system colour (never deleted), or null for an unknown index.
HBRUSH GetSysColorBrush(int index);

// ---------------------------------------------------------------------------------------------
// Records

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // only x is used
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  std::uintptr_t lbHatch;  // HS_* of a hatched brush; the HBITMAP of a pattern brush
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

// A logical palette: palNumEntries entries follow in memory (the record is allocated with room
// for them, as the system's code does).
struct LOGPALETTE {
  WORD palVersion;  // 0x300
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

inline constexpr BYTE PC_RESERVED = 0x01;
inline constexpr BYTE PC_EXPLICIT = 0x02;
inline constexpr BYTE PC_NOCOLLAPSE = 0x04;

// ---------------------------------------------------------------------------------------------
// Internal object data (shared by the objects, the handle table and the DCs that select them)

namespace orv {

struct GdiData {
  explicit GdiData(UINT t) : type(t) {}
  virtual ~GdiData() = default;
  const UINT type;
  bool stock = false;
};

struct PenData : GdiData {
  PenData() : GdiData(OBJ_PEN) {}
  int style = PS_SOLID;  // full style with end cap and join bits
  int width = 1;
  COLORREF colour = 0;
  int Kind() const { return style & PS_STYLE_MASK; }
};

struct BrushData : GdiData {
  BrushData() : GdiData(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF colour = 0;
  int hatch = 0;
  QImage pattern;            // RGB32, for BS_PATTERN
  bool monoPattern = false;  // a 1-bpp pattern takes text/background colours of the DC
  HBITMAP patternBitmap = nullptr;
};

struct FontData : GdiData {
  FontData() : GdiData(OBJ_FONT) {}
  LOGFONT logFont{};
  // The resolved Qt font (face, pixel size, weight, style), worked out on first use: resolving
  // needs the Qt application, creating or selecting a font does not.
  const QFont& Font() const;

private:
  mutable std::once_flag m_resolved;
  mutable QFont m_font;
};

struct BitmapData : GdiData {
  BitmapData() : GdiData(OBJ_BITMAP) {}
  Surface surface;
  CSize dimension;  // SetBitmapDimension, in 0.1 mm
};

struct PaletteData : GdiData {
  PaletteData() : GdiData(OBJ_PAL) {}
  std::vector<PALETTEENTRY> entries;
};

struct RegionData : GdiData {
  RegionData() : GdiData(OBJ_REGION) {}
  QRegion region;
};

// Handle table.
HGDIOBJ RegisterGdiObject(std::shared_ptr<GdiData> data);
std::shared_ptr<GdiData> LookupGdiObject(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> LookupGdi(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(LookupGdiObject(handle));
}
// Deletes the temporary wrappers FromHandle made on this thread.
void DeleteTempGdiObjects();

// The face every sans face that is not installed stands in for, the dialogs' and controls' font
// among them ("MS Sans Serif" 8, 11 pixels at 96 dpi, an average character of 6 pixels): a small
// sans face whose advance widths are those of the face the grids and viewers name ("Arial"), so
// the pixel widths and dialog units the windows were laid out in hold. DejaVu Sans when it is not
// installed.
inline constexpr const char* kCaraDialogo = "Liberation Sans";
QString SansStandIn();

// The font a LOGFONT resolves to: the face when installed, else the sans stand-in (DejaVu Serif
// for roman faces, DejaVu Sans Mono for fixed pitch), at the pixel size lfHeight asks for (negative: character
// height; positive: cell height; 0: 16-pixel cell). Installed means an installed font of exactly
// that family (case aside); a face the font configuration merely substitutes ("Arial" answered
// with a metric-compatible face) or a generic name ("Sans Serif") is not installed. The name picks
// the stand-in where it tells the kind: "MS Sans Serif" is a sans face, "Times New Roman" a roman
// one, "Courier New" a fixed-pitch one.
QFont ResolveFont(const LOGFONT& lf);

// The colour a COLORREF means: PALETTEINDEX(i) through `palette` (when given and i is inside it)
// else the classic 16 colours (0 black, 1 maroon, 2 green, 3 olive, 4 navy, 5 purple, 6 teal,
// 7 silver, 8 grey, 9 red, 10 lime, 11 yellow, 12 blue, 13 fuchsia, 14 aqua, 15 white);
// PALETTERGB(r, g, b) as RGB(r, g, b).
COLORREF ResolveColour(COLORREF c, const PaletteData* palette = nullptr);

}  // namespace orv

HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ handle);
UINT GetObjectType(HGDIOBJ handle);
int GetObject(HGDIOBJ handle, int count, void* buffer);

// ---------------------------------------------------------------------------------------------
// Objects

class CDC;

class CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
public:
  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;

  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  // The object that owns `handle`, or a temporary wrapper (see the header comment); null for a
  // null or stale handle.
  static CGdiObject* FromHandle(HGDIOBJ handle);

  BOOL Attach(HGDIOBJ handle);
  HGDIOBJ Detach();
  // Deletes the object behind the handle (not a stock object) and forgets the handle.
  BOOL DeleteObject();
  BOOL CreateStockObject(int index);
  int GetObject(int count, void* buffer) const;
  UINT GetObjectType() const;
  BOOL UnrealizeObject() { return m_hObject != nullptr; }

  // The data behind the handle, or null when stale.
  std::shared_ptr<orv::GdiData> Data() const { return orv::LookupGdiObject(m_hObject); }

protected:
  // Replaces the object (deleting the previous one) with `data`. Returns FALSE when data is null.
  BOOL Adopt(std::shared_ptr<orv::GdiData> data);
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour);
  BOOL CreatePen(int style, int width, COLORREF colour);
  BOOL CreatePenIndirect(const LOGPEN* logPen);
  int GetLogPen(LOGPEN* logPen) const;
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
public:
  CBrush() = default;
  explicit CBrush(COLORREF colour);
  CBrush(int hatchIndex, COLORREF colour);
  explicit CBrush(class CBitmap* bitmap);
  BOOL CreateSolidBrush(COLORREF colour);
  BOOL CreateHatchBrush(int index, COLORREF colour);
  BOOL CreatePatternBrush(CBitmap* bitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);
  BOOL CreateSysColorBrush(int index);
  int GetLogBrush(LOGBRUSH* logBrush) const;
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
public:
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCTSTR faceName);
  BOOL CreateFontIndirect(const LOGFONT* logFont);
  // `pointSize` in tenths of a point; the height follows the DC's LOGPIXELSY (96 when null).
  BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);
  int GetLogFont(LOGFONT* logFont) const;
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
  // The resolved Qt font (a default font when the handle is stale).
  QFont GetQFont() const;
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
public:
  // `bits` (may be null: the bitmap starts black) holds rows of 1, 24 or 32 bits per pixel, each
  // row padded to a 16-bit boundary, top row first; planes must be 1.
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  BOOL CreateBitmapIndirect(const BITMAP* bitmap);
  // A bitmap like the DC's surface: monochrome for a memory DC that still has its initial 1x1
  // bitmap, 32 bpp otherwise. Starts black, as in the system.
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }
  // A bitmap from the resources (the chain of libraries); FALSE when no library has it.
  BOOL LoadBitmap(UINT id);
  // A bitmap with a copy of `image`.
  BOOL CreateFromImage(const QImage& image);
  int GetBitmap(BITMAP* bitmap) const;
  // The pixels as rows of bmWidthBytes (1 bpp: bits, 1 = white; 32 bpp: B, G, R, 0), top row
  // first. Copies at most `count` bytes; returns the bytes copied.
  DWORD GetBitmapBits(DWORD count, void* bits) const;
  DWORD SetBitmapBits(DWORD count, const void* bits);
  CSize GetBitmapDimension() const;
  CSize SetBitmapDimension(int width, int height);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
  // The bitmap's pixels (null when the handle is stale). Lock the surface while using its image.
  orv::Surface* GetSurface() const;
};

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)
public:
  // FALSE for a version other than 0x300 or no entries.
  BOOL CreatePalette(const LOGPALETTE* logPalette);
  UINT GetEntryCount() const;
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
  UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
  UINT GetNearestPaletteIndex(COLORREF colour) const;
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
  static CPalette* FromHandle(HPALETTE h) { return static_cast<CPalette*>(CGdiObject::FromHandle(h)); }
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
public:
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(const RECT* rect);
  BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
  BOOL CreateEllipticRgnIndirect(const RECT* rect);
  BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
  BOOL CreatePolyPolygonRgn(const POINT* points, const int* counts, int polyCount, int fillMode);
  BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  // An empty region ready for CombineRgn.
  BOOL CreateEmptyRgn() { return CreateRectRgn(0, 0, 0, 0); }
  BOOL CreateFromQRegion(const QRegion& region);
  // The union of count rectangles (each normalised; empty ones add nothing), built by uniting
  // them in pairs, then the pairs in pairs, and so on: each rectangle takes part in about log2(n)
  // unions, so a region of many strips costs n log n, where adding the rectangles one by one with
  // CombineRgn grows with the square of n. FALSE for a negative count or a null list of some.
  BOOL CreateRectsRgn(const RECT* rects, int count);

  // Sets this region to src1 `mode` src2 (src2 ignored for RGN_COPY). Returns the kind of the
  // result (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
  int CombineRgn(const CRgn* src1, const CRgn* src2, int mode);
  int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
  void SetRectRgn(int left, int top, int right, int bottom);
  void SetRectRgn(const RECT* rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
  int OffsetRgn(int dx, int dy);
  int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
  BOOL EqualRgn(const CRgn* other) const;
  int GetRgnBox(LPRECT rect) const;
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
  BOOL RectInRegion(const RECT* rect) const;

  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  static CRgn* FromHandle(HRGN h) { return static_cast<CRgn*>(CGdiObject::FromHandle(h)); }
  // The pixel set (empty when the handle is stale).
  QRegion GetQRegion() const;
};

// The kind of a pixel set as regions report it.
int RegionKind(const QRegion& region);
