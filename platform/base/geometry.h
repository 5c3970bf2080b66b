// Points, sizes, rectangles, colours, the font description and the window placement record.
//
// POINT, SIZE and RECT are plain standard-layout structs of 32-bit ints, so they can sit inside
// raw records. CPoint, CSize and CRect add the usual operations and add no data, so a CRect can be
// used wherever a RECT is expected and the other way round.
//
// Rectangle conventions: right and bottom are exclusive (PtInRect(left, top) is inside,
// PtInRect(right, bottom) is not); a rectangle with width <= 0 or height <= 0 is empty.
//
// LOGFONT and WINDOWPLACEMENT are stored raw by the system's files and keep their exact layouts
// (60 and 44 bytes); the static_asserts below hold them there.
#pragma once

#include "base/types.h"

#include <cstddef>

// ---------------------------------------------------------------------------------------------
// Plain structs

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

static_assert(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(RECT) == 16);
static_assert(offsetof(RECT, left) == 0 && offsetof(RECT, top) == 4 && offsetof(RECT, right) == 8 &&
              offsetof(RECT, bottom) == 12);

// ---------------------------------------------------------------------------------------------
// Free rectangle functions. Each returns TRUE on success; the ones that compute a rectangle
// return FALSE when the result is empty (and then leave it all zero).

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT pt);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// The intersection of a and b; empty (all zero) and FALSE when they do not overlap.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
// The smallest rectangle holding a and b; an empty source is ignored. FALSE when both are empty.
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
// a minus b when the result is a rectangle (b covers a full side of a); otherwise a itself.
// FALSE when the result is empty.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);

// ---------------------------------------------------------------------------------------------
// CSize, CPoint, CRect

class CPoint;
class CRect;

class CSize : public SIZE {
public:
  constexpr CSize() : SIZE{0, 0} {}
  constexpr CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
  constexpr CSize(SIZE s) : SIZE(s) {}
  constexpr explicit CSize(POINT p) : SIZE{p.x, p.y} {}
  // Low word cx, high word cy (signed), as sizes packed in a DWORD.
  constexpr explicit CSize(DWORD packed)
      : SIZE{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))} {}

  constexpr bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  constexpr bool operator!=(const SIZE& o) const { return !(*this == o); }
  // Two CSize compare without a conversion on either side: with the SIZE overloads alone, C++20's
  // reversed candidate of `a == b` would be as good as the plain one.
  constexpr bool operator==(const CSize& o) const { return *this == static_cast<const SIZE&>(o); }
  constexpr bool operator!=(const CSize& o) const { return !(*this == o); }
  constexpr CSize& operator+=(SIZE o) {
    cx += o.cx;
    cy += o.cy;
    return *this;
  }
  constexpr CSize& operator-=(SIZE o) {
    cx -= o.cx;
    cy -= o.cy;
    return *this;
  }
  constexpr void SetSize(int cx_, int cy_) {
    cx = cx_;
    cy = cy_;
  }
  constexpr CSize operator+(SIZE o) const { return CSize(cx + o.cx, cy + o.cy); }
  constexpr CSize operator-(SIZE o) const { return CSize(cx - o.cx, cy - o.cy); }
  constexpr CSize operator-() const { return CSize(-cx, -cy); }
  CPoint operator+(POINT p) const;
  CPoint operator-(POINT p) const;
  CRect operator+(const RECT& r) const;
  CRect operator-(const RECT& r) const;
};

class CPoint : public POINT {
public:
  constexpr CPoint() : POINT{0, 0} {}
  constexpr CPoint(int x_, int y_) : POINT{x_, y_} {}
  constexpr CPoint(POINT p) : POINT(p) {}
  constexpr explicit CPoint(SIZE s) : POINT{s.cx, s.cy} {}
  // Low word x, high word y, each a signed 16-bit value: the point of a mouse message's lParam.
  constexpr explicit CPoint(LPARAM packed)
      : POINT{static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(packed))),
              static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(packed)))} {}

  constexpr void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  constexpr void Offset(POINT p) { Offset(p.x, p.y); }
  constexpr void Offset(SIZE s) { Offset(s.cx, s.cy); }
  constexpr void SetPoint(int x_, int y_) {
    x = x_;
    y = y_;
  }

  constexpr bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const POINT& o) const { return !(*this == o); }
  constexpr bool operator==(const CPoint& o) const { return *this == static_cast<const POINT&>(o); }
  constexpr bool operator!=(const CPoint& o) const { return !(*this == o); }
  constexpr CPoint& operator+=(SIZE s) {
    Offset(s);
    return *this;
  }
  constexpr CPoint& operator-=(SIZE s) {
    Offset(-s.cx, -s.cy);
    return *this;
  }
  constexpr CPoint& operator+=(POINT p) {
    Offset(p);
    return *this;
  }
  constexpr CPoint& operator-=(POINT p) {
    Offset(-p.x, -p.y);
    return *this;
  }
  constexpr CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  constexpr CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  constexpr CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  // The difference of two points is a size, as in MFC.
  constexpr CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  constexpr CPoint operator-() const { return CPoint(-x, -y); }
  CRect operator+(const RECT& r) const;
  CRect operator-(const RECT& r) const;
};

class CRect : public RECT {
public:
  constexpr CRect() : RECT{0, 0, 0, 0} {}
  constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  constexpr CRect(const RECT& r) : RECT(r) {}
  constexpr CRect(const RECT* r) : RECT(*r) {}
  constexpr CRect(POINT topLeft, SIZE size)
      : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  constexpr CRect(POINT topLeft, POINT bottomRight)
      : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return CSize(Width(), Height()); }
  // References into the rectangle, so `r.TopLeft() = pt` moves the corner.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  constexpr BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  constexpr BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr BOOL EqualRect(const RECT* r) const {
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }

  constexpr void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  constexpr void SetRect(POINT tl, POINT br) { SetRect(tl.x, tl.y, br.x, br.y); }
  constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  constexpr void CopyRect(const RECT* r) { *static_cast<RECT*>(this) = *r; }
  // Swaps left/right and top/bottom where needed so that width and height are not negative.
  void NormalizeRect();

  constexpr void InflateRect(int dx, int dy) {
    left -= dx;
    top -= dy;
    right += dx;
    bottom += dy;
  }
  constexpr void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  // Each side moves outwards by the matching field of r.
  constexpr void InflateRect(const RECT* r) { InflateRect(r->left, r->top, r->right, r->bottom); }
  constexpr void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  constexpr void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  constexpr void DeflateRect(const RECT* r) { DeflateRect(r->left, r->top, r->right, r->bottom); }
  constexpr void DeflateRect(int l, int t, int r, int b) {
    left += l;
    top += t;
    right -= r;
    bottom -= b;
  }

  constexpr void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  constexpr void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  constexpr void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  constexpr void MoveToX(int x) {
    right = x + Width();
    left = x;
  }
  constexpr void MoveToY(int y) {
    bottom = y + Height();
    top = y;
  }
  constexpr void MoveToXY(int x, int y) {
    MoveToX(x);
    MoveToY(y);
  }
  constexpr void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }

  BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
  BOOL SubtractRect(const RECT* a, const RECT* b) { return ::SubtractRect(this, a, b); }

  constexpr bool operator==(const RECT& r) const { return EqualRect(&r); }
  constexpr bool operator!=(const RECT& r) const { return !EqualRect(&r); }
  constexpr bool operator==(const CRect& r) const { return EqualRect(&r); }
  constexpr bool operator!=(const CRect& r) const { return !EqualRect(&r); }
  constexpr CRect& operator=(const RECT& r) {
    CopyRect(&r);
    return *this;
  }
  constexpr CRect& operator+=(POINT p) {
    OffsetRect(p);
    return *this;
  }
  constexpr CRect& operator+=(SIZE s) {
    OffsetRect(s);
    return *this;
  }
  constexpr CRect& operator+=(const RECT* r) {
    InflateRect(r);
    return *this;
  }
  constexpr CRect& operator-=(POINT p) {
    OffsetRect(-p.x, -p.y);
    return *this;
  }
  constexpr CRect& operator-=(SIZE s) {
    OffsetRect(-s.cx, -s.cy);
    return *this;
  }
  constexpr CRect& operator-=(const RECT* r) {
    DeflateRect(r);
    return *this;
  }
  CRect& operator&=(const RECT& r) {
    ::IntersectRect(this, this, &r);
    return *this;
  }
  CRect& operator|=(const RECT& r) {
    ::UnionRect(this, this, &r);
    return *this;
  }
  constexpr CRect operator+(POINT p) const {
    CRect c(*this);
    c.OffsetRect(p);
    return c;
  }
  constexpr CRect operator-(POINT p) const {
    CRect c(*this);
    c.OffsetRect(-p.x, -p.y);
    return c;
  }
  constexpr CRect operator+(SIZE s) const {
    CRect c(*this);
    c.OffsetRect(s);
    return c;
  }
  constexpr CRect operator-(SIZE s) const {
    CRect c(*this);
    c.OffsetRect(-s.cx, -s.cy);
    return c;
  }
  constexpr CRect operator+(const RECT* r) const {
    CRect c(*this);
    c.InflateRect(r);
    return c;
  }
  constexpr CRect operator-(const RECT* r) const {
    CRect c(*this);
    c.DeflateRect(r);
    return c;
  }
  CRect operator&(const RECT& r) const {
    CRect c;
    ::IntersectRect(&c, this, &r);
    return c;
  }
  CRect operator|(const RECT& r) const {
    CRect c;
    ::UnionRect(&c, this, &r);
    return c;
  }
};

static_assert(sizeof(CPoint) == sizeof(POINT) && sizeof(CSize) == sizeof(SIZE) &&
              sizeof(CRect) == sizeof(RECT));

inline CPoint CSize::operator+(POINT p) const { return CPoint(p.x + cx, p.y + cy); }
inline CPoint CSize::operator-(POINT p) const { return CPoint(p.x - cx, p.y - cy); }
inline CRect CSize::operator+(const RECT& r) const { return CRect(r) + *this; }
inline CRect CSize::operator-(const RECT& r) const { return CRect(r) - *this; }
inline CRect CPoint::operator+(const RECT& r) const { return CRect(r) + *this; }
inline CRect CPoint::operator-(const RECT& r) const { return CRect(r) - *this; }

// ---------------------------------------------------------------------------------------------
// Colours: 0x00BBGGRR. A palette index sets the high byte to 0x01. CLR_NONE (all bits set, -1 as
// a signed value) is the system's "no colour".

using COLORREF = DWORD;
using LPCOLORREF = COLORREF*;

inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
inline constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
inline constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// ---------------------------------------------------------------------------------------------
// Font description, 60 bytes as stored by the system's files. The face name is Windows-1252 bytes,
// NUL-terminated within its 32 bytes.

inline constexpr int LF_FACESIZE = 32;

struct LOGFONT {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
using LOGFONTA = LOGFONT;
using LPLOGFONT = LOGFONT*;

static_assert(sizeof(LOGFONT) == 60);
static_assert(offsetof(LOGFONT, lfHeight) == 0 && offsetof(LOGFONT, lfWidth) == 4 &&
              offsetof(LOGFONT, lfEscapement) == 8 && offsetof(LOGFONT, lfOrientation) == 12 &&
              offsetof(LOGFONT, lfWeight) == 16);
static_assert(offsetof(LOGFONT, lfItalic) == 20 && offsetof(LOGFONT, lfUnderline) == 21 &&
              offsetof(LOGFONT, lfStrikeOut) == 22 && offsetof(LOGFONT, lfCharSet) == 23 &&
              offsetof(LOGFONT, lfOutPrecision) == 24 && offsetof(LOGFONT, lfClipPrecision) == 25 &&
              offsetof(LOGFONT, lfQuality) == 26 && offsetof(LOGFONT, lfPitchAndFamily) == 27);
static_assert(offsetof(LOGFONT, lfFaceName) == 28);

// Weights.
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_EXTRALIGHT = 200;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_REGULAR = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_EXTRABOLD = 800;
inline constexpr LONG FW_HEAVY = 900;

// Character sets.
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE OEM_CHARSET = 255;

// Precision, quality, pitch and family.
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_STRING_PRECIS = 1;
inline constexpr BYTE OUT_CHARACTER_PRECIS = 2;
inline constexpr BYTE OUT_STROKE_PRECIS = 3;
inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE OUT_DEVICE_PRECIS = 5;
inline constexpr BYTE OUT_RASTER_PRECIS = 6;
inline constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
inline constexpr BYTE CLIP_STROKE_PRECIS = 2;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

// ---------------------------------------------------------------------------------------------
// Window placement, 44 bytes as stored by the system's files.

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
using LPWINDOWPLACEMENT = WINDOWPLACEMENT*;

static_assert(sizeof(WINDOWPLACEMENT) == 44);
static_assert(offsetof(WINDOWPLACEMENT, length) == 0 && offsetof(WINDOWPLACEMENT, flags) == 4 &&
              offsetof(WINDOWPLACEMENT, showCmd) == 8 && offsetof(WINDOWPLACEMENT, ptMinPosition) == 12 &&
              offsetof(WINDOWPLACEMENT, ptMaxPosition) == 20 &&
              offsetof(WINDOWPLACEMENT, rcNormalPosition) == 28);

inline constexpr UINT WPF_SETMINPOSITION = 0x0001;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr int SW_FORCEMINIMIZE = 11;

// ---------------------------------------------------------------------------------------------
// a * b / c with a 64-bit intermediate, rounded half away from zero. -1 when c is 0 or the result
// does not fit in an int.
int MulDiv(int a, int b, int c);
