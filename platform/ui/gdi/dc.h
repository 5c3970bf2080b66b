// Room gdi/ (this file is its main header): device contexts, GDI objects, the rasteriser, glyphs and
// image lists.
//
// Device contexts: CDC draws into an orv::Surface (a window's backing image or a bitmap's).
//
// A window DC is a CDC attached to the window's surface at an origin (the client area's offset
// inside the window image) and optionally limited to a rectangle of the surface; the window layer
// derives CPaintDC, CClientDC and CWindowDC from it. A memory DC (CreateCompatibleDC) draws into
// the bitmap selected into it (initially a 1x1 monochrome bitmap, as in the system).
//
// Coordinates: logical -> device is `p - windowOrg + viewportOrg` (MM_TEXT); device coordinates
// are relative to the DC's origin. Regions (clip, FillRgn, ...) are in device coordinates.
//
// Every drawing call locks the surface for its duration, so a worker thread may draw into a
// window's surface while the GUI thread blits it. One CDC object is used by one thread at a time.
//
// GDI-style shapes are rasterised exactly, without antialiasing (see ui/gdi/raster.h): MoveTo/LineTo
// excludes the end point, a filled shape covers the pixels whose centres lie inside it, and the
// binary raster operation (SetROP2) is applied per pixel, so R2_XORPEN/R2_NOTXORPEN drawing done
// twice restores the pixels. Text is drawn by Qt with the selected font (antialiased unless the
// font asks for NONANTIALIASED_QUALITY or the surface is monochrome); it ignores SetROP2.
#pragma once

#include <QImage>
#include <QRegion>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/object.h"
#include "base/types.h"
#include "ui/gdi/gdi.h"
#include "ui/core/surface.h"

// Binary raster operations.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Ternary raster operations (BitBlt, PatBlt, StretchBlt).
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Text alignment.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

// DrawText flags.
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_INTERNAL = 0x00001000;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_RTLREADING = 0x00020000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

// Mapping modes (only MM_TEXT is supported).
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// Device capabilities.
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int RC_BITBLT = 1;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_PALETTE = 0x0100;

// Stretch modes.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
inline constexpr int STRETCH_DELETESCANS = COLORONCOLOR;

// Arc directions.
inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;

// Draw3dRect / edge helpers use system colours; DrawState flags.
inline constexpr UINT DST_BITMAP = 0x0004;
inline constexpr UINT DSS_NORMAL = 0x0000;
inline constexpr UINT DSS_DISABLED = 0x0020;

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  char tmFirstChar;
  char tmLastChar;
  char tmDefaultChar;
  char tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
using LPTEXTMETRIC = TEXTMETRIC*;
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;  // set when the font is NOT fixed pitch
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;

namespace orv {
struct DcState;
struct DcImpl;
struct PrintJob;

// One drawing call as a DrawRecorder keeps it: its name ("LineTo", "Rectangle", "TextOut", ...),
// its arguments in logical coordinates as passed, its text, and the DC state it drew with.
struct DrawOp {
  std::string name;
  std::vector<int> args;
  CString text;
  LOGPEN pen{};
  LOGBRUSH brush{};
  LOGFONT font{};
  COLORREF textColour = 0;
  COLORREF bkColour = 0;
  int bkMode = 0;
  int rop2 = 0;
  UINT textAlign = 0;
};

// Keeps the drawing calls made on the DCs it is set on (CDC::SetRecorder), for tests that check
// what was drawn rather than the pixels. Drawing still happens. Thread-safe.
class DrawRecorder {
public:
  void Add(DrawOp op);
  std::vector<DrawOp> Ops() const;
  // The names of the calls, separated by spaces ("MoveTo LineTo Rectangle").
  std::string Names() const;
  void Clear();

private:
  mutable std::mutex m_mutex;
  std::vector<DrawOp> m_ops;
};

// Short single-line texts (a grid cell, a label) drawn more than once are kept shaped, keyed by
// the font and the text, so that drawing the same text again only places its glyphs; the pixels
// are the same as when the text is shaped on every call. Each thread keeps its own cache of at
// most 2 * kCapacity texts: when the newest kCapacity are all taken, the older half is dropped.
namespace textcache {
inline constexpr std::size_t kCapacity = 1024;
// The longest text that is kept, in UTF-16 units; longer texts are shaped every time.
inline constexpr int kLongestText = 64;
// Switches the calling thread's cache on or off (on at start); switching off empties it.
void SetEnabled(bool on);
bool Enabled();
// How many texts the calling thread's cache holds, and how many draws it has served since
// the last Clear().
std::size_t Size();
std::size_t Hits();
void Clear();
}  // namespace textcache

}  // namespace orv

class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
public:
  CDC();
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  // The CDC that owns `hdc`, or null for a null or dead handle.
  static CDC* FromHandle(HDC hdc);

  // ---- Targets
  // Makes this a DC drawing into `surface` (not owned) at `origin` (device (0,0) is that pixel of
  // the surface), limited to `limit` (surface coordinates) when given. Resets the DC's state.
  BOOL Attach(orv::Surface* surface, CPoint origin = {}, const RECT* limit = nullptr);
  // Shares the device context `hdc` of another CDC (the owner-draw pattern: `CDC dc;
  // dc.Attach(hdc); ... dc.Detach();`): both objects see and change the same state, and the
  // owner's FromHandle stays the owner. FALSE for a null or dead handle.
  BOOL Attach(HDC hdc);
  // Leaves the surface (or the borrowed handle); returns the surface. The DC can be attached
  // again.
  orv::Surface* Detach();
  // A memory DC: draws into the bitmap selected into it. `dc` (may be null) is only a model.
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  // The surface drawn into now (the selected bitmap's for a memory DC); null when none.
  orv::Surface* GetSurface() const;
  // The device origin inside the surface.
  CPoint GetSurfaceOrigin() const;
  BOOL IsMemoryDC() const;
  // TRUE for a printer DC (and for the DCs of print preview).
  virtual BOOL IsPrinting() const;

  // ---- Objects
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  // Selects the region as the clip region (a copy); returns the region kind.
  int SelectObject(CRgn* rgn);
  CGdiObject* SelectObject(CGdiObject* object);
  HGDIOBJ SelectObject(HGDIOBJ handle);
  CGdiObject* SelectStockObject(int index);
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette();
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;
  CPalette* GetCurrentPalette() const;

  // ---- State
  // Pushes the whole state; returns its level (1, 2, ...), 0 on failure.
  int SaveDC();
  // Restores level `saved` (negative: relative to the top, -1 = the last SaveDC).
  BOOL RestoreDC(int saved);
  COLORREF SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF colour);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  int SetROP2(int rop);
  int GetROP2() const;
  UINT SetTextAlign(UINT flags);
  UINT GetTextAlign() const;
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const;
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;
  int SetTextCharacterExtra(int extra);
  int GetTextCharacterExtra() const;
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  CPoint GetBrushOrg() const;
  int SetArcDirection(int direction);
  int GetArcDirection() const;

  // ---- Mapping
  int SetMapMode(int mode);  // MM_TEXT only; other modes return 0 and change nothing
  int GetMapMode() const;
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint GetViewportOrg() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint OffsetWindowOrg(int dx, int dy);
  CPoint GetWindowOrg() const;
  void LPtoDP(LPPOINT points, int count = 1) const;
  void LPtoDP(LPRECT rect) const;
  void DPtoLP(LPPOINT points, int count = 1) const;
  void DPtoLP(LPRECT rect) const;
  void LPtoDP(LPSIZE) const {}
  void DPtoLP(LPSIZE) const {}

  // ---- Clipping (regions in device coordinates, rectangles in logical ones)
  int SelectClipRgn(CRgn* rgn);  // null removes the clip region
  int SelectClipRgn(CRgn* rgn, int mode);
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(const RECT* rect) {
    return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
  }
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int ExcludeClipRect(const RECT* rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  int OffsetClipRgn(int dx, int dy);
  // The smallest rectangle around the drawable area, in logical coordinates.
  int GetClipBox(LPRECT rect) const;
  BOOL PtVisible(int x, int y) const;
  BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
  BOOL RectVisible(const RECT* rect) const;

  // ---- Device
  int GetDeviceCaps(int index) const;

  // ---- Printing (printdc.cpp). A printer DC draws each page into an image of the page's
  // printable area at the printer's resolution (device (0,0) is its top-left corner) and hands it
  // to the printer at EndPage. Other DCs answer SP_ERROR.
  // A printer DC for printer lpszDeviceName (null or empty: the current printer) or, with
  // lpszOutput, for a PDF file of that path. FALSE when there is no such printer.
  BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
  // A positive job id, or SP_ERROR when the printer or the file cannot be opened or a document
  // is already open.
  int StartDoc(LPCTSTR lpszDocName);
  int StartDoc(const struct DOCINFO* lpDocInfo);
  int StartPage();
  // SP_ERROR when no page was started or the printer refused the page.
  int EndPage();
  int EndDoc();
  // Drops the document; a PDF file being written is removed.
  int AbortDoc();

  // ---- Lines and shapes
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  CPoint GetCurrentPosition() const;
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Polyline(const POINT* points, int count);
  BOOL PolylineTo(const POINT* points, int count);
  BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
  BOOL Polygon(const POINT* points, int count);
  BOOL PolyPolygon(const POINT* points, const int* counts, int polygons);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  BOOL RoundRect(const RECT* rect, POINT ellipse) {
    return RoundRect(rect->left, rect->top, rect->right, rect->bottom, ellipse.x, ellipse.y);
  }
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Ellipse(const RECT* rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
  // Elliptic arcs from the radial through `start` to the radial through `end`, counter-clockwise
  // (unless SetArcDirection(AD_CLOCKWISE)).
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Arc(const RECT* rect, POINT start, POINT end) {
    return Arc(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
  }
  BOOL ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Pie(const RECT* rect, POINT start, POINT end) {
    return Pie(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
  }
  BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  BOOL Chord(const RECT* rect, POINT start, POINT end) {
    return Chord(rect->left, rect->top, rect->right, rect->bottom, start.x, start.y, end.x, end.y);
  }

  // ---- Rectangles and regions
  void FillRect(const RECT* rect, CBrush* brush);
  void FrameRect(const RECT* rect, CBrush* brush);
  void InvertRect(const RECT* rect);
  void FillSolidRect(const RECT* rect, COLORREF colour);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
  void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  void DrawFocusRect(const RECT* rect);
  // Region fills mix the brush with the destination as the mix mode (SetROP2) says, as shapes do.
  BOOL FillRgn(CRgn* rgn, CBrush* brush);
  BOOL FrameRgn(CRgn* rgn, CBrush* brush, int width, int height);
  BOOL PaintRgn(CRgn* rgn);
  BOOL InvertRgn(CRgn* rgn);

  // ---- Pixels and blits
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
  COLORREF SetPixel(int x, int y, COLORREF colour);
  COLORREF SetPixel(POINT p, COLORREF colour) { return SetPixel(p.x, p.y, colour); }
  BOOL SetPixelV(int x, int y, COLORREF colour) { return SetPixel(x, y, colour) != CLR_INVALID; }
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  // Colour to monochrome: pixels equal to the source's background colour become white, others
  // black. Monochrome to colour: black takes this DC's text colour, white its background colour.
  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
  // Nearest-pixel scaling (HALFTONE: smooth); a negative width or height mirrors.
  BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                  DWORD rop);
  // Draws a bitmap at (x, y) (size 0 = the bitmap's), greyed out for DSS_DISABLED.
  BOOL DrawState(CPoint pt, CSize size, CBitmap* bitmap, UINT flags, CBrush* brush = nullptr);
  // Draws a QImage (with alpha) at (x, y), scaled to width x height when given.
  BOOL DrawImage(int x, int y, const QImage& image, int width = -1, int height = -1);

  // ---- Text (UTF-8; `count` counts bytes, -1 = up to the NUL)
  BOOL TextOut(int x, int y, LPCTSTR text, int count);
  BOOL TextOut(int x, int y, const CString& text);
  // Draws (or with DT_CALCRECT measures into `rect`) the text; returns the text's height.
  int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
  int DrawText(const CString& text, LPRECT rect, UINT format);
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCTSTR text, UINT count, const int* dx);
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text, const int* dx) {
    return ExtTextOut(x, y, options, rect, text.GetString(), static_cast<UINT>(text.GetLength()), dx);
  }
  CSize GetTextExtent(LPCTSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const;
  BOOL GetTextExtentPoint32(LPCTSTR text, int count, LPSIZE size) const;
  CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
  CSize GetTabbedTextExtent(const CString& text, int tabCount, const int* tabStops) const;
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
  BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const { return GetTextMetrics(metrics); }
  int GetTextFace(int count, LPTSTR faceName) const;
  int GetTextFace(CString& faceName) const;
  BOOL GetCharWidth(UINT first, UINT last, int* widths) const;

  // Records every drawing call into `recorder` (not owned; null stops). Kept across Attach.
  void SetRecorder(orv::DrawRecorder* recorder);
  orv::DrawRecorder* GetRecorder() const;

  // The region a drawing call may touch, in surface coordinates (origin, limit and clip applied).
  QRegion DrawableRegion() const;

protected:
  std::shared_ptr<orv::DcImpl> m_impl;

private:
  bool m_borrowed = false;  // attached to another CDC's handle
  friend struct orv::DcImpl;
  friend struct orv::PrintJob;
  // Makes this a printer DC drawing for the job (printdc.cpp makes the job).
  void BecomePrinterDC(std::shared_ptr<orv::PrintJob> job);
};

// The document of StartDoc.
struct DOCINFO {
  int cbSize = sizeof(DOCINFO);
  LPCTSTR lpszDocName = nullptr;
  LPCTSTR lpszOutput = nullptr;  // a file to print into (PDF), or null
  LPCTSTR lpszDatatype = nullptr;
  DWORD fwType = 0;
};
using LPDOCINFO = DOCINFO*;

// Results of the printing calls and the technology of printer DCs.
inline constexpr int SP_ERROR = -1;
inline constexpr int SP_OUTOFDISK = -4;
inline constexpr int DT_RASPRINTER = 2;

// ExtTextOut options.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

BOOL DeleteDC(HDC hdc);
