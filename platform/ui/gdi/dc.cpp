/*
 * Implements drawing on a DC whose whole state sits in a shared DcImpl: selected objects, origins,
 * clip, current position and a stack of saved copies. A DC must first be attached to a surface,
 * made a memory DC or given a print job; each of these resets the state and enters the DC in a
 * handle table. Drawing calls then turn logical coordinates into surface pixels, build regions or
 * pixel blocks, and paint them through the clip under the surface's lock. A second CDC may borrow
 * the same state by handle, so changes made through either one show in both.
 */
#include "ui/gdi/dc.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "ui/gdi/dc_impl.h"
#include "ui/gdi/raster.h"

namespace orv {

namespace {

// Guards DcTable, which maps each handle to the CDC that owns it. CDC objects that borrow a handle
// are not entered.
std::mutex g_dcMutex;
std::unordered_map<HDC, CDC*>& DcTable() {
  // The table is allocated once and not freed, so a CDC destroyed late in program exit can still
  // unregister itself.
  static auto* table = new std::unordered_map<HDC, CDC*>;
  return *table;
}

// Gives every new memory DC the same 1x1 monochrome stock bitmap, made on the first call. The
// handle goes out through the parameter and the data through the return value, because the DC
// state holds both.
std::shared_ptr<BitmapData> DefaultBitmap(HGDIOBJ& handle) {
  static HGDIOBJ h = [] {
    auto d = std::make_shared<BitmapData>();
    d->surface.Resize(1, 1, 0);
    d->surface.SetMonochrome(true);
    d->stock = true;
    return RegisterGdiObject(std::move(d));
  }();
  handle = h;
  return LookupGdi<BitmapData>(h);
}

constexpr double kPi = 3.14159265358979323846;

// The angle of the radial through (x, y) around the centre (cx2/2, cy2/2), counter-clockwise
// from +x as seen on screen.
double RadialAngle(double cx2, double cy2, int x, int y) { return std::atan2(-(2.0 * y - cy2), 2.0 * x - cx2); }

// The point of the ellipse inscribed in `box` at angle `a`.
QPoint EllipsePoint(const QRect& box, double a) {
  // The centre and radii are in edge coordinates, where a pixel covers a unit square; taking off
  // 0.5 before rounding turns them into pixel indices. The sine is subtracted because y grows
  // downwards while angles run counter-clockwise.
  const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
  const double rx = box.width() / 2.0, ry = box.height() / 2.0;
  return QPoint(static_cast<int>(std::lround(cx + rx * std::cos(a) - 0.5)),
                static_cast<int>(std::lround(cy - ry * std::sin(a) - 0.5)));
}

// Keeps the pixels of a region that pass a test. Each row is cut into runs stored as half-open
// spans: if pixels 3, 4 and 5 pass, the span is {y, 3, 6}. The test runs for each pixel, so
// callers pass regions already cut to the drawing bounds or thin outlines.
QRegion FilterRegion(const QRegion& set, const std::function<bool(int, int)>& keep) {
  std::vector<raster::Span> spans;
  for (const QRect& r : set) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      int x = r.left();
      while (x <= r.right()) {
        while (x <= r.right() && !keep(x, y)) ++x;
        const int start = x;
        while (x <= r.right() && keep(x, y)) ++x;
        if (x > start) spans.push_back({y, start, x});
      }
    }
  }
  return raster::RegionFromSpans(std::move(spans));
}

}  // namespace

}  // namespace orv

using namespace orv;

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::CDC() : m_impl(std::make_shared<DcImpl>()) {}

// For a borrowed handle this just lets go of the shared state; for an owner it ends the DC for its
// borrowers too.
CDC::~CDC() { DeleteDC(); }

// Returns the owner of the handle, even when a borrower asks. The lock covers the lookup alone, so
// the caller must make sure the DC outlives its use of the pointer.
CDC* CDC::FromHandle(HDC hdc) {
  if (hdc == nullptr) return nullptr;
  std::lock_guard lock(g_dcMutex);
  auto it = DcTable().find(hdc);
  return it == DcTable().end() ? nullptr : it->second;
}

namespace {

// Puts the DC back to its starting objects and empties the save stack. The memory flag must be set
// before the call, since it decides whether a default bitmap is selected. The recorder lies
// outside the state and survives.
void ResetState(DcImpl& d) {
  d.st = DcState();
  d.saved.clear();
  d.st.hPen = GetStockObject(BLACK_PEN);
  d.st.pen = LookupGdi<PenData>(d.st.hPen);
  d.st.hBrush = GetStockObject(WHITE_BRUSH);
  d.st.brush = LookupGdi<BrushData>(d.st.hBrush);
  d.st.hFont = GetStockObject(SYSTEM_FONT);
  d.st.font = LookupGdi<FontData>(d.st.hFont);
  d.st.hPalette = GetStockObject(DEFAULT_PALETTE);
  d.st.palette = LookupGdi<PaletteData>(d.st.hPalette);
  if (d.memory) d.st.bitmap = DefaultBitmap(d.st.hBitmap);
}

// The handle is the address of the DcImpl, so it is unique while that state lives and stays the
// same when one CDC is attached again; the table entry is then simply overwritten.
void Register(CDC* dc, const DcImpl* impl) {
  dc->m_hDC = reinterpret_cast<HDC>(const_cast<DcImpl*>(impl));
  dc->m_hAttribDC = dc->m_hDC;
  std::lock_guard lock(g_dcMutex);
  DcTable()[dc->m_hDC] = dc;
}

// Must run while m_hDC still holds the handle, as that is the table key. A second call finds null
// and does nothing.
void Unregister(CDC* dc) {
  if (dc->m_hDC == nullptr) return;
  std::lock_guard lock(g_dcMutex);
  DcTable().erase(dc->m_hDC);
  dc->m_hDC = nullptr;
  dc->m_hAttribDC = nullptr;
}

}  // namespace

// Borrows another DC's state. Both objects then share selections, colours, clip and save stack,
// and the handle stays registered to its owner.
BOOL CDC::Attach(HDC hdc) {
  if (hdc == nullptr || hdc == m_hDC) return FALSE;
  std::shared_ptr<DcImpl> shared;
  {
    std::lock_guard lock(g_dcMutex);
    auto it = DcTable().find(hdc);
    if (it == DcTable().end()) return FALSE;
    // Taking a shared reference inside the lock keeps the state alive even if the owner is
    // destroyed right after.
    shared = it->second->m_impl;
  }
  if (!shared->live) return FALSE;
  // The old state is dropped after the new one has been found and checked, so a failed call leaves
  // this DC as it was.
  if (m_hDC != nullptr) Detach();
  m_impl = std::move(shared);
  m_borrowed = true;
  m_hDC = hdc;
  m_hAttribDC = hdc;
  return TRUE;
}

// Makes this DC draw on a surface it does not own. The origin is where the DC's (0, 0) falls on
// the surface, and the limit, if given, is a further bound on drawing. The surface must stay valid
// until Detach.
BOOL CDC::Attach(Surface* surface, CPoint origin, const RECT* limit) {
  if (surface == nullptr) return FALSE;
  // Without this, the lines below would redirect the DC this one borrows from.
  if (m_borrowed) Detach();
  DcImpl& d = *m_impl;
  d.memory = false;
  d.surface = surface;
  d.origin = origin;
  d.hasLimit = limit != nullptr;
  if (limit != nullptr)
    d.limit = QRect(limit->left, limit->top, limit->right - limit->left, limit->bottom - limit->top);
  d.live = true;
  ResetState(d);
  Register(this, m_impl.get());
  return TRUE;
}

// Returns the surface that was drawn on, or null for a memory DC, whose bitmap is part of its
// state.
Surface* CDC::Detach() {
  if (m_borrowed) {
    Surface* s = m_impl->memory ? nullptr : m_impl->surface;
    // A borrower leaves with a fresh empty state and does not touch the table or the owner.
    m_impl = std::make_shared<DcImpl>();
    m_borrowed = false;
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return s;
  }
  DcImpl& d = *m_impl;
  Surface* s = d.memory ? nullptr : d.surface;
  d.surface = nullptr;
  // Borrowers share this flag, so their drawing calls that test it start to fail as well.
  d.live = false;
  d.printer.reset();
  // Resetting the state drops its shared references to the pen, brush, font, palette and bitmap
  // data.
  d.st = DcState();
  d.saved.clear();
  Unregister(this);
  return s;
}

// The argument is ignored. The new DC has no surface, and holds the 1x1 default bitmap until a
// larger one is selected.
BOOL CDC::CreateCompatibleDC(CDC*) {
  if (m_borrowed) Detach();
  DcImpl& d = *m_impl;
  d.memory = true;
  d.surface = nullptr;
  d.origin = CPoint();
  d.hasLimit = false;
  d.live = true;
  ResetState(d);
  Register(this, m_impl.get());
  return TRUE;
}

// A borrower gives up its share and gets TRUE. An owner that is not live, such as one already
// deleted, gets FALSE, which makes repeated calls harmless.
BOOL CDC::DeleteDC() {
  if (m_borrowed) {
    Detach();
    return TRUE;
  }
  if (!m_impl->live) return FALSE;
  Detach();
  m_impl->memory = false;
  return TRUE;
}

// The table leads to the owner, so this ends the owner's DC even when the caller got the handle
// from a borrower.
BOOL DeleteDC(HDC hdc) {
  CDC* dc = CDC::FromHandle(hdc);
  return dc != nullptr && dc->DeleteDC();
}

Surface* CDC::GetSurface() const { return m_impl->Target(); }
void CDC::SetRecorder(DrawRecorder* recorder) { m_impl->recorder = recorder; }
DrawRecorder* CDC::GetRecorder() const { return m_impl->recorder; }

void DrawRecorder::Add(DrawOp op) {
  std::lock_guard lock(m_mutex);
  m_ops.push_back(std::move(op));
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on adding.
std::vector<DrawOp> DrawRecorder::Ops() const {
  std::lock_guard lock(m_mutex);
  return m_ops;
}

// Joins the names with single spaces in drawing order, for example "MoveTo LineTo".
std::string DrawRecorder::Names() const {
  std::lock_guard lock(m_mutex);
  std::string out;
  for (const DrawOp& op : m_ops) {
    if (!out.empty()) out += ' ';
    out += op.name;
  }
  return out;
}

void DrawRecorder::Clear() {
  std::lock_guard lock(m_mutex);
  m_ops.clear();
}

CPoint CDC::GetSurfaceOrigin() const { return m_impl->origin; }
BOOL CDC::IsMemoryDC() const { return m_impl->memory; }

BOOL CDC::IsPrinting() const { return m_impl->printer != nullptr; }

// Turns this DC into one that prints through the given job.
void CDC::BecomePrinterDC(std::shared_ptr<PrintJob> job) {
  // Any earlier role has to end first: Detach clears the printer field, so the new job must be
  // stored after it.
  if (m_hDC != nullptr) DeleteDC();
  DcImpl& d = *m_impl;
  d.memory = false;
  d.surface = nullptr;
  d.origin = CPoint();
  d.hasLimit = false;
  d.live = true;
  d.printer = std::move(job);
  ResetState(d);
  Register(this, m_impl.get());
}

// The part of the target that can be drawn on, in surface coordinates, or empty when there is no
// target. It takes the surface lock itself; methods that already hold it, such as GetPixel, call
// m_impl->Drawable directly.
QRegion CDC::DrawableRegion() const {
  Surface* s = m_impl->Target();
  if (s == nullptr) return QRegion();
  std::lock_guard lock(*s);
  return m_impl->Drawable(*s);
}

// ---------------------------------------------------------------------------------------------
// Objects

HGDIOBJ CDC::SelectObject(HGDIOBJ handle) {
  // The object's type picks the slot. The state keeps both the handle, to return later as the
  // previous object, and a shared reference to the data, which drawing uses.
  DcImpl& d = *m_impl;
  if (!d.live) return nullptr;
  auto data = LookupGdiObject(handle);
  if (!data) return nullptr;
  HGDIOBJ prev = nullptr;
  switch (data->type) {
    case OBJ_PEN:
      prev = d.st.hPen;
      d.st.pen = std::static_pointer_cast<PenData>(data);
      d.st.hPen = handle;
      break;
    case OBJ_BRUSH:
      prev = d.st.hBrush;
      d.st.brush = std::static_pointer_cast<BrushData>(data);
      d.st.hBrush = handle;
      break;
    case OBJ_FONT:
      prev = d.st.hFont;
      d.st.font = std::static_pointer_cast<FontData>(data);
      d.st.hFont = handle;
      break;
    case OBJ_BITMAP:
      // Bitmaps can be selected into memory DCs alone; other DCs draw on a surface or a printer.
      if (!d.memory) return nullptr;
      prev = d.st.hBitmap;
      d.st.bitmap = std::static_pointer_cast<BitmapData>(data);
      d.st.hBitmap = handle;
      break;
    case OBJ_REGION: {
      CRgn* rgn = CRgn::FromHandle(static_cast<HRGN>(handle));
      // For a region the result is the clip's kind code cast to a handle, not a previous object,
      // so it must not be selected back.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(rgn)));
    }
    default: return nullptr;
  }
  return prev;
}

// The cast of the result holds because SelectObject returns the previous object of the same kind
// as the one selected. The brush, font and bitmap overloads work alike.
CPen* CDC::SelectObject(CPen* pen) {
  if (pen == nullptr) return nullptr;
  return static_cast<CPen*>(CGdiObject::FromHandle(SelectObject(pen->m_hObject)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  if (brush == nullptr) return nullptr;
  return static_cast<CBrush*>(CGdiObject::FromHandle(SelectObject(brush->m_hObject)));
}
CFont* CDC::SelectObject(CFont* font) {
  if (font == nullptr) return nullptr;
  return static_cast<CFont*>(CGdiObject::FromHandle(SelectObject(font->m_hObject)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  if (bitmap == nullptr) return nullptr;
  return static_cast<CBitmap*>(CGdiObject::FromHandle(SelectObject(bitmap->m_hObject)));
}
int CDC::SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }

CGdiObject* CDC::SelectObject(CGdiObject* object) {
  if (object == nullptr) return nullptr;
  if (object->GetObjectType() == OBJ_REGION) {
    SelectClipRgn(static_cast<CRgn*>(object));
    // A region has no previous object to give back, so null here does not mean failure.
    return nullptr;
  }
  return CGdiObject::FromHandle(SelectObject(object->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ h = GetStockObject(index);
  if (h == nullptr) return nullptr;
  return CGdiObject::FromHandle(SelectObject(h));
}

// The second argument is ignored. Palettes are selected here and not through SelectObject, whose
// switch rejects them.
CPalette* CDC::SelectPalette(CPalette* palette, BOOL) {
  DcImpl& d = *m_impl;
  if (palette == nullptr || !d.live) return nullptr;
  auto data = LookupGdi<PaletteData>(palette->m_hObject);
  if (!data) return nullptr;
  HGDIOBJ prev = d.st.hPalette;
  d.st.palette = data;
  d.st.hPalette = palette->m_hObject;
  return static_cast<CPalette*>(CGdiObject::FromHandle(prev));
}

// Maps no colours; it reports the number of entries in the selected palette, or 0 when the DC has
// none.
UINT CDC::RealizePalette() { return m_impl->st.palette ? static_cast<UINT>(m_impl->st.palette->entries.size()) : 0; }

CPen* CDC::GetCurrentPen() const { return static_cast<CPen*>(CGdiObject::FromHandle(m_impl->st.hPen)); }
CBrush* CDC::GetCurrentBrush() const { return static_cast<CBrush*>(CGdiObject::FromHandle(m_impl->st.hBrush)); }
CFont* CDC::GetCurrentFont() const { return static_cast<CFont*>(CGdiObject::FromHandle(m_impl->st.hFont)); }
CBitmap* CDC::GetCurrentBitmap() const { return static_cast<CBitmap*>(CGdiObject::FromHandle(m_impl->st.hBitmap)); }
CPalette* CDC::GetCurrentPalette() const { return static_cast<CPalette*>(CGdiObject::FromHandle(m_impl->st.hPalette)); }

// ---------------------------------------------------------------------------------------------
// State

int CDC::SaveDC() {
  if (!m_impl->live) return 0;
  m_impl->saved.push_back(m_impl->st);
  return static_cast<int>(m_impl->saved.size());
}

// A positive argument names a level from SaveDC; a negative one counts back from the top. With
// three saved states, -1 gives level 3 and -3 gives level 1, while -4 gives 0 and fails.
BOOL CDC::RestoreDC(int saved) {
  auto& stack = m_impl->saved;
  const int depth = static_cast<int>(stack.size());
  const int level = saved < 0 ? depth + 1 + saved : saved;
  if (level < 1 || level > depth) return FALSE;
  m_impl->st = stack[static_cast<std::size_t>(level - 1)];
  // Drops the restored level and those above it, so each saved state can be restored once. The
  // copy on the line before must come first.
  stack.resize(static_cast<std::size_t>(level - 1));
  return TRUE;
}

// Makes a setter that returns the old value, and its getter. The values are not checked, unlike in
// the hand-written setters below, which refuse unknown modes with 0.
#define ORV_DC_SETTER(Name, Field, Type) \
  Type CDC::Set##Name(Type value) {      \
    Type old = m_impl->st.Field;         \
    m_impl->st.Field = value;            \
    return old;                          \
  }                                      \
  Type CDC::Get##Name() const { return m_impl->st.Field; }

ORV_DC_SETTER(TextColor, text, COLORREF)
ORV_DC_SETTER(BkColor, bk, COLORREF)
ORV_DC_SETTER(TextAlign, align, UINT)
ORV_DC_SETTER(StretchBltMode, stretchMode, int)
ORV_DC_SETTER(TextCharacterExtra, charExtra, int)
#undef ORV_DC_SETTER

int CDC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  // The swap stores the new mode and leaves the old one in the parameter, which is then returned.
  // The setters below use the same device.
  std::swap(mode, m_impl->st.bkMode);
  return mode;
}
int CDC::GetBkMode() const { return m_impl->st.bkMode; }

int CDC::SetROP2(int rop) {
  // The mix modes are the consecutive numbers 1 to 16; RopDeMezcla relies on this when it turns
  // one into a four-bit table.
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  std::swap(rop, m_impl->st.rop2);
  return rop;
}
int CDC::GetROP2() const { return m_impl->st.rop2; }

int CDC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  std::swap(mode, m_impl->st.fillMode);
  return mode;
}
int CDC::GetPolyFillMode() const { return m_impl->st.fillMode; }

int CDC::SetArcDirection(int direction) {
  if (direction != AD_CLOCKWISE && direction != AD_COUNTERCLOCKWISE) return 0;
  std::swap(direction, m_impl->st.arcDirection);
  return direction;
}
int CDC::GetArcDirection() const { return m_impl->st.arcDirection; }

CPoint CDC::SetBrushOrg(int x, int y) {
  CPoint old = m_impl->st.brushOrg;
  m_impl->st.brushOrg = CPoint(x, y);
  return old;
}
CPoint CDC::GetBrushOrg() const { return m_impl->st.brushOrg; }

// ---------------------------------------------------------------------------------------------
// Mapping

int CDC::SetMapMode(int mode) {
  // With one logical unit fixed to one pixel, mapping is a pure shift, and the rest of the code
  // needs no scaling. Other modes are refused with 0.
  if (mode != MM_TEXT) return 0;
  return MM_TEXT;
}
int CDC::GetMapMode() const { return MM_TEXT; }

CPoint CDC::SetViewportOrg(int x, int y) {
  CPoint old = m_impl->st.viewportOrg;
  m_impl->st.viewportOrg = CPoint(x, y);
  return old;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  CPoint old = m_impl->st.viewportOrg;
  m_impl->st.viewportOrg.Offset(dx, dy);
  return old;
}
CPoint CDC::GetViewportOrg() const { return m_impl->st.viewportOrg; }
CPoint CDC::SetWindowOrg(int x, int y) {
  CPoint old = m_impl->st.windowOrg;
  m_impl->st.windowOrg = CPoint(x, y);
  return old;
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
  CPoint old = m_impl->st.windowOrg;
  m_impl->st.windowOrg.Offset(dx, dy);
  return old;
}
CPoint CDC::GetWindowOrg() const { return m_impl->st.windowOrg; }

// Adds the viewport origin and takes off the window origin. With viewport (10, 0) and window (0,
// 20), the point (5, 5) becomes (15, -15). The DC's origin on its surface is not included, so the
// results are relative to the DC.
void CDC::LPtoDP(LPPOINT points, int count) const {
  const CSize delta = m_impl->st.viewportOrg - m_impl->st.windowOrg;
  for (int i = 0; i < count; ++i) {
    points[i].x += delta.cx;
    points[i].y += delta.cy;
  }
}
// Treats the rectangle as two points, which works because its four fields lie in the order left,
// top, right, bottom.
void CDC::LPtoDP(LPRECT rect) const { LPtoDP(reinterpret_cast<LPPOINT>(rect), 2); }
void CDC::DPtoLP(LPPOINT points, int count) const {
  const CSize delta = m_impl->st.viewportOrg - m_impl->st.windowOrg;
  for (int i = 0; i < count; ++i) {
    points[i].x -= delta.cx;
    points[i].y -= delta.cy;
  }
}
void CDC::DPtoLP(LPRECT rect) const { DPtoLP(reinterpret_cast<LPPOINT>(rect), 2); }

// ---------------------------------------------------------------------------------------------
// Clipping

int CDC::SelectClipRgn(CRgn* rgn) { return SelectClipRgn(rgn, RGN_COPY); }

// Replaces or combines the clip, which is kept relative to the DC's origin, not the surface's. The
// region's value is copied, so the caller may change or delete it afterwards. A null region
// removes the clip, and is accepted with RGN_COPY alone.
int CDC::SelectClipRgn(CRgn* rgn, int mode) {
  DcState& st = m_impl->st;
  if (rgn == nullptr) {
    if (mode != RGN_COPY) return ERROR;
    st.hasClip = false;
    st.clip = QRegion();
    return SIMPLEREGION;
  }
  auto data = LookupGdi<RegionData>(rgn->m_hObject);
  if (!data) return ERROR;
  // With no clip set, combining starts from the whole area, so RGN_DIFF cuts a hole instead of
  // leaving nothing.
  const QRegion current = st.hasClip ? st.clip : m_impl->Everything();
  QRegion next;
  switch (mode) {
    case RGN_COPY: next = data->region; break;
    case RGN_AND: next = current & data->region; break;
    case RGN_OR: next = current | data->region; break;
    case RGN_XOR: next = current ^ data->region; break;
    case RGN_DIFF: next = current - data->region; break;
    // An unknown mode leaves before the state is written, so the old clip stays.
    default: return ERROR;
  }
  st.clip = next;
  st.hasClip = true;
  return RegionKind(next);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  DcState& st = m_impl->st;
  // DevRect gives surface coordinates; taking the origin off again brings the rectangle into the
  // frame the clip is stored in.
  QRect r = m_impl->DevRect(left, top, right, bottom).translated(-m_impl->origin.x, -m_impl->origin.y);
  st.clip = (st.hasClip ? st.clip : m_impl->Everything()) & r;
  st.hasClip = true;
  return RegionKind(st.clip);
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
  DcState& st = m_impl->st;
  QRect r = m_impl->DevRect(left, top, right, bottom).translated(-m_impl->origin.x, -m_impl->origin.y);
  st.clip = (st.hasClip ? st.clip : m_impl->Everything()) - r;
  st.hasClip = true;
  return RegionKind(st.clip);
}

int CDC::OffsetClipRgn(int dx, int dy) {
  DcState& st = m_impl->st;
  // With no clip there is nothing to move, and the DC stays unclipped.
  if (!st.hasClip) return SIMPLEREGION;
  st.clip.translate(dx, dy);
  return RegionKind(st.clip);
}

// Gives the bounds of what can be drawn, taken back from surface to logical coordinates. An empty
// area gives a zero rectangle and NULLREGION. Qt's right and bottom name the last pixel inside,
// hence the added 1: pixels 0 to 99 with an origin of 20 give left -20 and right 80.
int CDC::GetClipBox(LPRECT rect) const {
  if (rect == nullptr) return ERROR;
  const QRegion r = DrawableRegion();
  if (r.isEmpty()) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  const QRect b = r.boundingRect();
  const CSize delta = m_impl->st.viewportOrg - m_impl->st.windowOrg;
  const CPoint o = m_impl->origin;
  *rect = RECT{b.left() - o.x - delta.cx, b.top() - o.y - delta.cy, b.right() + 1 - o.x - delta.cx,
               b.bottom() + 1 - o.y - delta.cy};
  return RegionKind(r);
}

BOOL CDC::PtVisible(int x, int y) const { return DrawableRegion().contains(m_impl->Dev(x, y)); }

// Any overlap counts; the rectangle need not be wholly visible.
BOOL CDC::RectVisible(const RECT* rect) const {
  if (rect == nullptr) return FALSE;
  return DrawableRegion().intersects(m_impl->DevRect(rect->left, rect->top, rect->right, rect->bottom));
}

// ---------------------------------------------------------------------------------------------
// Device

int CDC::GetDeviceCaps(int index) const {
  // A printing DC answers from its job; the values below describe the screen.
  if (m_impl->printer) return PrinterDeviceCaps(*m_impl->printer, index);
  const CSize screen = ScreenSize();
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres follow from a fixed 96 pixels per inch: a width of 1920 pixels gives 1920 * 25.4
    // / 96 = 508.
    case HORZSIZE: return static_cast<int>(std::lround(screen.cx * 25.4 / 96));
    case VERTSIZE: return static_cast<int>(std::lround(screen.cy * 25.4 / 96));
    case HORZRES: return screen.cx;
    case VERTRES: return screen.cy;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Lines and shapes

CPoint CDC::MoveTo(int x, int y) {
  m_impl->Record("MoveTo", {x, y});
  CPoint old = m_impl->st.cp;
  m_impl->st.cp = CPoint(x, y);
  return old;
}

CPoint CDC::GetCurrentPosition() const { return m_impl->st.cp; }

BOOL CDC::LineTo(int x, int y) {
  if (!m_impl->live) return FALSE;
  m_impl->Record("LineTo", {x, y});
  const QPoint segment[2] = {m_impl->Dev(m_impl->st.cp), m_impl->Dev(x, y)};
  m_impl->StrokePolyline(segment, false);
  // The position moves after the stroke, because the segment starts at the old one.
  m_impl->st.cp = CPoint(x, y);
  return TRUE;
}

// Joins the given points without using or moving the current position, unlike PolylineTo. Up to 64
// points are converted without a heap allocation.
BOOL CDC::Polyline(const POINT* points, int count) {
  if (!m_impl->live || points == nullptr || count < 2) return FALSE;
  m_impl->RecordPoints("Polyline", points, count);
  QVarLengthArray<QPoint, 64> pts;
  pts.reserve(count);
  for (int i = 0; i < count; ++i) pts.push_back(m_impl->Dev(points[i]));
  m_impl->StrokePolyline({pts.data(), static_cast<std::size_t>(pts.size())}, false);
  return TRUE;
}

BOOL CDC::PolylineTo(const POINT* points, int count) {
  // One point is enough here, since the current position is put in front of it.
  if (!m_impl->live || points == nullptr || count < 1) return FALSE;
  m_impl->RecordPoints("PolylineTo", points, count);
  QVarLengthArray<QPoint, 64> pts;
  pts.reserve(count + 1);
  pts.push_back(m_impl->Dev(m_impl->st.cp));
  for (int i = 0; i < count; ++i) pts.push_back(m_impl->Dev(points[i]));
  m_impl->StrokePolyline({pts.data(), static_cast<std::size_t>(pts.size())}, false);
  m_impl->st.cp = points[count - 1];
  return TRUE;
}

// A polyline with fewer than two points is refused by Polyline and draws nothing; its points are
// still stepped over, so the next one starts in the right place.
BOOL CDC::PolyPolyline(const POINT* points, const DWORD* counts, int polylines) {
  if (points == nullptr || counts == nullptr) return FALSE;
  for (int i = 0; i < polylines; ++i) {
    Polyline(points, static_cast<int>(counts[i]));
    points += counts[i];
  }
  return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) { return PolyPolygon(points, &count, 1); }

// Fills several closed rings as one shape, so the fill mode decides what happens where they
// overlap. The points of all rings lie one after another in a single array.
BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygons) {
  if (!m_impl->live || points == nullptr || counts == nullptr || polygons <= 0) return FALSE;
  if (m_impl->recorder != nullptr) {
    int total = 0;
    for (int i = 0; i < polygons; ++i) total += std::max(counts[i], 0);
    m_impl->RecordPoints(polygons == 1 ? "Polygon" : "PolyPolygon", points, total);
  }
  std::vector<QPoint> all;
  for (int i = 0; i < polygons; ++i) {
    // This check runs before any painting, so one ring that is too short means nothing is drawn.
    if (counts[i] < 2) return FALSE;
    // The number of points converted so far is also the index of the next input point, which
    // carries the reading on from one ring to the next.
    for (int k = 0; k < counts[i]; ++k) all.push_back(m_impl->Dev(points[all.size()]));
  }
  const QRect bounds = m_impl->Bounds(m_impl->PenWidth() + 2);
  const QRegion fill = raster::PolygonRegion(all.data(), counts, polygons, m_impl->st.fillMode == WINDING, &bounds);
  // The outlines of all rings are united and painted once. Painted ring by ring, a pixel shared by
  // two rings would meet the pen twice, and an XOR pen would cancel itself there.
  QRegion on, off;
  std::size_t start = 0;
  for (int i = 0; i < polygons; ++i) {
    std::vector<QPoint> ring(all.begin() + static_cast<std::ptrdiff_t>(start),
                             all.begin() + static_cast<std::ptrdiff_t>(start + counts[i]));
    QRegion o1, o2;
    m_impl->PenPixels(ring, true, o1, o2);
    on |= o1;
    off |= o2;
    start += static_cast<std::size_t>(counts[i]);
  }
  m_impl->PaintShape(fill, on, off, true);
  return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  if (!m_impl->live) return FALSE;
  m_impl->Record("Rectangle", {left, top, right, bottom});
  QRect r = m_impl->DevRect(left, top, right, bottom);
  if (!m_impl->PenVisible()) {
    // Without a visible pen the shape loses its last column and row, as in GDI: Rectangle(0, 0,
    // 10, 10) then fills 9 by 9 pixels. RoundRect and Ellipse do the same.
    r.adjust(0, 0, -1, -1);
    m_impl->PaintShape(QRegion(r), QRegion(), QRegion(), true);
    return TRUE;
  }
  const auto kind = m_impl->st.pen->Kind();
  // A thin dashed pen is traced as one closed line through the corner pixels, so the dashes run on
  // around the corners. The style test relies on PS_DASH to PS_DASHDOTDOT being consecutive. A
  // rectangle one pixel wide or high has no ring to trace and takes the path below.
  if (m_impl->st.pen->width <= 1 && kind >= PS_DASH && kind <= PS_DASHDOTDOT && r.width() > 1 && r.height() > 1) {
    QRegion on, off;
    m_impl->PenPixels({r.topLeft(), QPoint(r.right(), r.top()), r.bottomRight(), QPoint(r.left(), r.bottom())}, true,
                      on, off);
    m_impl->PaintShape(QRegion(r), on, off, true);
    return TRUE;
  }
  m_impl->FillAndFrame(QRegion(r));
  return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  if (!m_impl->live) return FALSE;
  m_impl->Record("RoundRect", {left, top, right, bottom, ellipseWidth, ellipseHeight});
  QRect r = m_impl->DevRect(left, top, right, bottom);
  if (!m_impl->PenVisible()) r.adjust(0, 0, -1, -1);
  // The margin grows with the pen, because the frame is drawn along the edge of the region built
  // here. The added 1 below turns Qt's inclusive right and bottom into exclusive edges.
  const QRect bounds = m_impl->Bounds(m_impl->PenWidth() + 2);
  m_impl->FillAndFrame(
      raster::RoundRectRegion(r.left(), r.top(), r.right() + 1, r.bottom() + 1, ellipseWidth, ellipseHeight, &bounds));
  return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
  if (!m_impl->live) return FALSE;
  m_impl->Record("Ellipse", {left, top, right, bottom});
  QRect r = m_impl->DevRect(left, top, right, bottom);
  if (!m_impl->PenVisible()) r.adjust(0, 0, -1, -1);
  const QRect bounds = m_impl->Bounds(m_impl->PenWidth() + 2);
  m_impl->FillAndFrame(raster::EllipseRegion(r.left(), r.top(), r.right() + 1, r.bottom() + 1, &bounds));
  return TRUE;
}

namespace {

enum class ArcKind { Arc, Pie, Chord };

}  // namespace

// Draws the three arc shapes from one ellipse. (x1, y1) to (x2, y2) is its box; the radials
// through the third and fourth points give the start and end angles. The ellipse's outline is cut
// to that slice, and pie and chord add closing lines and a fill. An empty box draws nothing and
// returns FALSE.
static BOOL DrawArcShape(DcImpl& d, ArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!d.live) return FALSE;
  d.Record(kind == ArcKind::Arc ? "Arc" : kind == ArcKind::Pie ? "Pie" : "Chord", {x1, y1, x2, y2, x3, y3, x4, y4});
  const QRect box = d.DevRect(x1, y1, x2, y2);
  if (box.isEmpty()) return FALSE;
  const QRect bounds = d.Bounds(d.PenWidth() + 2);
  const QRegion shape = raster::EllipseRegion(box.left(), box.top(), box.right() + 1, box.bottom() + 1, &bounds);
  // The centre is kept doubled, so no half is lost for odd sizes: a box over pixels 0 to 9 gives 0
  // + 9 + 1 = 10, a centre at 5.
  const double cx2 = box.left() + box.right() + 1.0, cy2 = box.top() + box.bottom() + 1.0;
  const QPoint p3 = d.Dev(x3, y3), p4 = d.Dev(x4, y4);
  double a0 = RadialAngle(cx2, cy2, p3.x(), p3.y()), a1 = RadialAngle(cx2, cy2, p4.x(), p4.y());
  // After this the slice runs counter-clockwise from a0 to a1 whatever the arc direction. A
  // clockwise arc from 0 to 90 degrees becomes one from 90 round to 360, the other three quarters.
  if (d.st.arcDirection == AD_CLOCKWISE) std::swap(a0, a1);
  const QRegion ring = d.PenVisible() ? raster::Outline(shape, d.PenWidth()) : QRegion();
  QRegion outline = raster::AngularSlice(ring, cx2, cy2, a0, a1);
  // An arc is an open line: it has no fill and does not move the current position.
  if (kind == ArcKind::Arc) {
    d.PaintShape(QRegion(), outline, QRegion(), false);
    return TRUE;
  }
  const QPoint e0 = EllipsePoint(box, a0), e1 = EllipsePoint(box, a1);
  QRegion fill;
  std::vector<QPoint> closing;
  if (kind == ArcKind::Pie) {
    fill = raster::AngularSlice(shape, cx2, cy2, a0, a1);
    const QPoint centre(static_cast<int>(std::floor(cx2 / 2)), static_cast<int>(std::floor(cy2 / 2)));
    // The closing line starts where the arc ends, goes through the centre and returns to the arc's
    // start.
    closing = {e1, centre, e0};
  } else {
    // Pixels on the arc's side of the chord from e0 to e1.
    double sweep = std::fmod(a1 - a0, 2 * kPi);
    // The remainder keeps the sign of the difference, so a negative sweep is brought into one
    // turn: from 90 to -90 degrees gives -180, then 180. Equal angles give a full turn.
    if (sweep <= 0) sweep += 2 * kPi;
    const QPoint mid = EllipsePoint(box, a0 + sweep / 2);
    const double ex = e1.x() - e0.x(), ey = e1.y() - e0.y();
    // The sign of this cross product tells on which side of the chord the middle of the arc lies.
    // Pixels with the same sign are filled, and those exactly on the chord, where it is 0, are
    // kept in both cases.
    const double side = ex * (mid.y() - e0.y()) - ey * (mid.x() - e0.x());
    fill = FilterRegion(shape, [&](int x, int y) {
      const double c = ex * (y - e0.y()) - ey * (x - e0.x());
      return side >= 0 ? c >= 0 : c <= 0;
    });
    closing = {e1, e0};
  }
  if (d.PenVisible()) {
    QRegion on, off;
    d.PenPixels(closing, false, on, off);
    outline |= on;
    // A GDI line leaves out its last pixel, so the chord's end at e0 is added by hand.
    if (kind == ArcKind::Chord) outline |= QRegion(e0.x(), e0.y(), 1, 1);
    d.PaintShape(fill, outline, off, true);
  } else {
    d.PaintShape(fill, QRegion(), QRegion(), true);
  }
  return TRUE;
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return DrawArcShape(*m_impl, ArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}

// Draws a line from the current position to the arc's start, then the arc, and leaves the position
// at the arc's end. Arc alone does neither of the extra steps.
BOOL CDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!m_impl->live) return FALSE;
  const QRect box = m_impl->DevRect(x1, y1, x2, y2);
  const double cx2 = box.left() + box.right() + 1.0, cy2 = box.top() + box.bottom() + 1.0;
  const QPoint p3 = m_impl->Dev(x3, y3), p4 = m_impl->Dev(x4, y4);
  double a0 = RadialAngle(cx2, cy2, p3.x(), p3.y()), a1 = RadialAngle(cx2, cy2, p4.x(), p4.y());
  // Start and end trade places for a clockwise arc, matching the swap DrawArcShape makes; Arc
  // below still receives the points in their given order.
  const QPoint start = EllipsePoint(box, m_impl->st.arcDirection == AD_CLOCKWISE ? a1 : a0);
  const QPoint end = EllipsePoint(box, m_impl->st.arcDirection == AD_CLOCKWISE ? a0 : a1);
  const QPoint segment[2] = {m_impl->Dev(m_impl->st.cp), start};
  m_impl->StrokePolyline(segment, false);
  Arc(x1, y1, x2, y2, x3, y3, x4, y4);
  // The end point is a surface pixel, while the position is stored in logical units, so the
  // origins come off. With a surface origin of 20 and a window origin of 5, pixel 40 is stored as
  // 25, which maps back to 25 - 5 + 20 = 40.
  const CSize delta = CSize(m_impl->origin.x, m_impl->origin.y) + (m_impl->st.viewportOrg - m_impl->st.windowOrg);
  m_impl->st.cp = CPoint(end.x() - delta.cx, end.y() - delta.cy);
  return TRUE;
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return DrawArcShape(*m_impl, ArcKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return DrawArcShape(*m_impl, ArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

// ---------------------------------------------------------------------------------------------
// Rectangles and regions

void CDC::FillRect(const RECT* rect, CBrush* brush) {
  if (rect == nullptr || brush == nullptr || !m_impl->live) return;
  auto b = LookupGdi<BrushData>(brush->m_hObject);
  if (!b) return;
  if (m_impl->recorder != nullptr) {
    DcImpl probe;  // records the brush that fills, not the selected one
    probe.recorder = m_impl->recorder;
    // The state is copied so that the brush can be changed for the record without touching the
    // DC's own selection.
    probe.st = m_impl->st;
    probe.st.brush = b;
    probe.Record("FillRect", {rect->left, rect->top, rect->right, rect->bottom});
  }
  m_impl->PatBltRegion(QRegion(m_impl->DevRect(rect->left, rect->top, rect->right, rect->bottom)), PATCOPY, b.get());
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
  if (rect == nullptr || brush == nullptr || !m_impl->live) return;
  m_impl->Record("FrameRect", {rect->left, rect->top, rect->right, rect->bottom});
  auto b = LookupGdi<BrushData>(brush->m_hObject);
  if (!b) return;
  const QRect r = m_impl->DevRect(rect->left, rect->top, rect->right, rect->bottom);
  if (r.isEmpty()) return;
  // The frame is one pixel thick and lies inside the rectangle, whatever pen is selected.
  m_impl->PatBltRegion(raster::Outline(QRegion(r), 1), PATCOPY, b.get());
}

void CDC::InvertRect(const RECT* rect) {
  if (rect == nullptr || !m_impl->live) return;
  m_impl->Record("InvertRect", {rect->left, rect->top, rect->right, rect->bottom});
  // DSTINVERT flips the pixels already there and needs no brush. A second call with the same
  // rectangle restores them.
  m_impl->PatBltRegion(QRegion(m_impl->DevRect(rect->left, rect->top, rect->right, rect->bottom)), DSTINVERT, nullptr);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour) {
  if (rect == nullptr || !m_impl->live) return;
  // As in the system, the background colour stays set to the fill colour.
  m_impl->st.bk = colour;
  DcImpl& d = *m_impl;
  d.Record("FillSolidRect", {rect->left, rect->top, rect->right, rect->bottom});
  const QRect target = d.DevRect(rect->left, rect->top, rect->right, rect->bottom);
  if (Surface* s = d.Target()) {
    // Over a rectangular drawable area (the common case: a cell's background) the colour goes
    // straight into the scanlines, as the region path below would put it.
    std::lock_guard lock(*s);
    QImage& img = s->Image();
    QRect area;
    if (!img.isNull() && d.DrawableRect(*s, area)) {
      // Both rectangles are in surface coordinates. The intersection keeps the raw scanline writes
      // below inside the image.
      const QRect r = target & area;
      if (r.isEmpty()) return;
      // The fast path must store what the region path would: black or white on a monochrome
      // surface, otherwise the colour with full alpha.
      const QRgb c = s->Monochrome() ? raster::ToMono(d.Colour(colour)) : (d.Colour(colour) | 0xFF000000u);
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::fill(line + r.left(), line + r.right() + 1, c);
      }
      return;
    }
  }
  // Reached when the drawable area is not a plain rectangle or there is no usable image. The
  // surface lock has been released by here, and the brush lives on the stack because it is needed
  // just for this call.
  BrushData solid;
  solid.colour = colour;
  d.PatBltRegion(QRegion(target), PATCOPY, &solid);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, colour);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
  if (rect == nullptr) return;
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

// Draws one-pixel edges. A width or height of -1 reaches back from the far edge, so the right edge
// is column x + cx - 1. For a 10 by 10 box the top and left edges cover pixels 0 to 8, and the
// corners (9, 0) and (0, 9) take the second colour. That colour also stays set as the background.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void CDC::DrawFocusRect(const RECT* rect) {
  if (rect == nullptr || !m_impl->live) return;
  m_impl->Record("DrawFocusRect", {rect->left, rect->top, rect->right, rect->bottom});
  const QRect r = m_impl->DevRect(rect->left, rect->top, rect->right, rect->bottom);
  if (r.isEmpty()) return;
  // A dotted frame drawn with XOR, so drawing it again removes it.
  const QRegion border = raster::Outline(QRegion(r), 1);
  // The dots follow the parity of the surface coordinates, not of the rectangle, so a frame
  // redrawn in the same place hits the same pixels and vanishes.
  QRegion dots = FilterRegion(border, [](int x, int y) { return ((x + y) & 1) == 0; });
  m_impl->PatBltRegion(dots, DSTINVERT, nullptr);
}

namespace {

// The ternary raster operation of a brush under a mix mode (R2_*): the mix's table over pattern and
// destination, with the source ignored. R2_COPYPEN gives PATCOPY.
DWORD RopDeMezcla(int rop2) {
  // The mode less 1 is a four-bit table indexed by pattern and destination, spread here over the
  // eight pattern, source and destination cases. R2_COPYPEN is 13, so the bits are 1100: the
  // result is 1 wherever the pattern is 1, giving 0xF0. R2_XORPEN is 7, bits 0110, giving 0x5A.
  const unsigned mezcla = static_cast<unsigned>(rop2 - 1) & 0xF;
  unsigned tabla = 0;
  for (unsigned i = 0; i < 8; ++i) {
    const unsigned p = (i >> 2) & 1, d = i & 1;
    if ((mezcla >> ((p << 1) | d)) & 1) tabla |= 1u << i;
  }
  // Only the table byte is filled in; the low word stays 0, so the result is equal to PATCOPY in
  // its table and not as a whole number.
  return tabla << 16;
}

}  // namespace

BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush) {
  if (rgn == nullptr || brush == nullptr || !m_impl->live) return FALSE;
  auto r = LookupGdi<RegionData>(rgn->m_hObject);
  auto b = LookupGdi<BrushData>(brush->m_hObject);
  if (!r || !b) return FALSE;
  m_impl->Record("FillRgn", {});
  // Region fills mix the brush with what is there as the mix mode says, as the pen does.
  m_impl->PatBltRegion(r->region.translated(m_impl->origin.x, m_impl->origin.y), RopDeMezcla(m_impl->st.rop2), b.get());
  return TRUE;
}

// Paints the border of a region, as the region minus a shrunken copy. It uses PATCOPY, so unlike
// FillRgn it ignores the mix mode.
BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int width, int height) {
  if (rgn == nullptr || brush == nullptr || !m_impl->live || width < 0 || height < 0) return FALSE;
  auto r = LookupGdi<RegionData>(rgn->m_hObject);
  auto b = LookupGdi<BrushData>(brush->m_hObject);
  if (!r || !b) return FALSE;
  QRegion inner = r->region;
  // Each pass keeps the pixels whose left and right neighbours are both inside, taking one column
  // off each side. A row of pixels 0 to 9 with width 2 shrinks to 2 to 7, so 0, 1, 8 and 9 are
  // framed. A width of 0 gives no side borders.
  for (int k = 0; k < width; ++k) inner &= inner.translated(1, 0) & inner.translated(-1, 0);
  for (int k = 0; k < height; ++k) inner &= inner.translated(0, 1) & inner.translated(0, -1);
  m_impl->Record("FrameRgn", {width, height});
  m_impl->PatBltRegion((r->region - inner).translated(m_impl->origin.x, m_impl->origin.y), PATCOPY, b.get());
  return TRUE;
}

BOOL CDC::PaintRgn(CRgn* rgn) {
  if (rgn == nullptr || !m_impl->live) return FALSE;
  auto r = LookupGdi<RegionData>(rgn->m_hObject);
  if (!r) return FALSE;
  m_impl->Record("PaintRgn", {});
  // Like FillRgn, but with the selected brush.
  m_impl->PatBltRegion(r->region.translated(m_impl->origin.x, m_impl->origin.y), RopDeMezcla(m_impl->st.rop2),
                       m_impl->st.brush.get());
  return TRUE;
}

BOOL CDC::InvertRgn(CRgn* rgn) {
  if (rgn == nullptr || !m_impl->live) return FALSE;
  auto r = LookupGdi<RegionData>(rgn->m_hObject);
  if (!r) return FALSE;
  m_impl->Record("InvertRgn", {});
  m_impl->PatBltRegion(r->region.translated(m_impl->origin.x, m_impl->origin.y), DSTINVERT, nullptr);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Pixels and blits

COLORREF CDC::GetPixel(int x, int y) const {
  Surface* s = m_impl->Target();
  if (s == nullptr) return CLR_INVALID;
  std::lock_guard lock(*s);
  const QPoint p = m_impl->Dev(x, y);
  if (!m_impl->Drawable(*s).contains(p)) return CLR_INVALID;
  return s->Pixel(p.x(), p.y());
}

// Writes the pixel directly, so the mix mode does not apply. The return value is the colour really
// stored, which on a monochrome surface is black or white and may differ from the one asked for.
COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
  m_impl->Record("SetPixel", {x, y, static_cast<int>(colour)});
  Surface* s = m_impl->Target();
  if (s == nullptr) return CLR_INVALID;
  std::lock_guard lock(*s);
  const QPoint p = m_impl->Dev(x, y);
  if (!m_impl->Drawable(*s).contains(p)) return CLR_INVALID;
  QRgb c = m_impl->Colour(colour);
  if (s->Monochrome()) c = raster::ToMono(c);
  reinterpret_cast<QRgb*>(s->Image().scanLine(p.y()))[p.x()] = c;
  return FromQRgb(c);
}

// The size may be negative, in which case the rectangle reaches left or up from (x, y). BitBlt and
// StretchBlt come here for operations that ignore the source.
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  if (!m_impl->live) return FALSE;
  m_impl->Record("PatBlt", {x, y, width, height, static_cast<int>(rop)});
  m_impl->PatBltRegion(QRegion(m_impl->DevRect(x, y, x + width, y + height)), rop, m_impl->st.brush.get());
  return TRUE;
}

namespace {

bool RopUsesSource(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  // The table's index bits are pattern 4, source 2, destination 1. Shifting by 2 compares each
  // case with its partner that differs in the source alone; any difference means the source
  // matters. SRCCOPY, 0xCC, leaves 0x33; PATCOPY, 0xF0, leaves 0.
  return ((t ^ (t >> 2)) & 0x33) != 0;
}

bool RopUsesPattern(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  // The same comparison for the pattern, whose cases lie four bits apart: 0xF0 leaves 0x0F, while
  // 0xCC leaves 0.
  return ((t ^ (t >> 4)) & 0x0F) != 0;
}

// The source pixels of a blit, converted for the destination: monochrome to colour takes the
// destination's text (black) and background (white) colours; colour to monochrome maps the
// source's background colour to white and everything else to black.
QImage SourcePixels(const DcImpl& src, const QRect& srcRect, const DcImpl& dst, bool dstMono) {
  Surface* s = src.Target();
  if (s == nullptr) return QImage();
  QImage copy;
  bool srcMono;
  {
    // The pixels are copied out and this lock is released before the caller locks the destination.
    // That lets a surface be blitted onto itself with overlapping areas, and two surfaces are not
    // held locked together here.
    std::lock_guard lock(*s);
    copy = s->Image().copy(srcRect).convertToFormat(QImage::Format_RGB32);
    srcMono = s->Monochrome();
  }
  if (copy.isNull()) return copy;
  const int ancho = copy.width();
  const int alto = copy.height();
  if (srcMono && !dstMono) {
    const QRgb fg = dst.Colour(dst.st.text), bg = dst.Colour(dst.st.bk);
    for (int y = 0; y < alto; ++y) {
      auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
      for (int x = 0; x < ancho; ++x) line[x] = (line[x] & 0xFFFFFF) ? bg : fg;
    }
  } else if (!srcMono && dstMono) {
    // The comparison uses the low 24 bits on both sides, so the unused alpha byte cannot make
    // equal colours differ.
    const QRgb key = src.Colour(src.st.bk) & 0xFFFFFF;
    for (int y = 0; y < alto; ++y) {
      auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
      for (int x = 0; x < ancho; ++x) line[x] = (line[x] & 0xFFFFFF) == key ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  return copy;
}

}  // namespace

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
  if (!m_impl->live) return FALSE;
  // Recorded here just when the source takes part; otherwise PatBlt makes the record, and
  // recording here too would count the call twice.
  if (RopUsesSource(rop)) m_impl->Record("BitBlt", {x, y, width, height, xSrc, ySrc, static_cast<int>(rop)});
  if (!RopUsesSource(rop)) return PatBlt(x, y, width, height, rop);
  // Unlike StretchBlt, this refuses negative sizes, as it builds its rectangles straight from
  // width and height.
  if (src == nullptr || !src->m_impl->live || width <= 0 || height <= 0) return FALSE;
  Surface* dst = m_impl->Target();
  if (dst == nullptr) return FALSE;
  const QPoint sp = src->m_impl->Dev(xSrc, ySrc);
  const QImage pixels = SourcePixels(*src->m_impl, QRect(sp, QSize(width, height)), *m_impl, dst->Monochrome());
  if (pixels.isNull()) return FALSE;
  const QRect dr(m_impl->Dev(x, y), QSize(width, height));
  std::lock_guard lock(*dst);
  raster::Source b;
  QImage patternStore;
  // The brush is looked up only for operations that use it. If it gives no pixels, the blit goes
  // on with a null pattern.
  const bool haveBrush = RopUsesPattern(rop) && m_impl->BrushSource(m_impl->st.brush.get(), b, patternStore);
  // The unclipped corner is passed with the clipped region, so source pixels stay lined up when
  // the clip cuts off the left or top.
  raster::BlitRegion(dst->Image(), dst->Monochrome(), QRegion(dr) & m_impl->Drawable(*dst), dr.topLeft(), &pixels,
                     haveBrush ? &b : nullptr, rop);
  return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                     DWORD rop) {
  if (!m_impl->live) return FALSE;
  if (RopUsesSource(rop))
    m_impl->Record("StretchBlt", {x, y, width, height, xSrc, ySrc, srcWidth, srcHeight, static_cast<int>(rop)});
  if (!RopUsesSource(rop)) return PatBlt(x, y, width, height, rop);
  if (src == nullptr || !src->m_impl->live || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
    return FALSE;
  Surface* dst = m_impl->Target();
  if (dst == nullptr) return FALSE;
  const QRect sr = src->m_impl->DevRect(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight);
  QImage pixels = SourcePixels(*src->m_impl, sr, *m_impl, dst->Monochrome());
  if (pixels.isNull()) return FALSE;
  // DevRect drops the direction of a negative size, so it is recovered from the signs. The image
  // is flipped when one of the two sizes is negative; two negatives cancel out.
  const bool mirrorX = (width < 0) != (srcWidth < 0), mirrorY = (height < 0) != (srcHeight < 0);
  if (mirrorX || mirrorY) pixels = pixels.mirrored(mirrorX, mirrorY);
  const QRect dr = m_impl->DevRect(x, y, x + width, y + height);
  if (dr.size() != pixels.size()) {
    // HALFTONE blends neighbouring pixels; the other modes pick or repeat single ones. Equal sizes
    // skip this step and stay exact.
    pixels = pixels.scaled(dr.size(), Qt::IgnoreAspectRatio,
                           m_impl->st.stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation);
  }
  std::lock_guard lock(*dst);
  raster::Source b;
  QImage patternStore;
  const bool haveBrush = RopUsesPattern(rop) && m_impl->BrushSource(m_impl->st.brush.get(), b, patternStore);
  raster::BlitRegion(dst->Image(), dst->Monochrome(), QRegion(dr) & m_impl->Drawable(*dst), dr.topLeft(), &pixels,
                     haveBrush ? &b : nullptr, rop);
  return TRUE;
}

// Draws with Qt's normal blending, so transparent pixels let the target show through and raster
// operations do not apply. A negative width or height means the image's own. The call itself is
// not recorded.
BOOL CDC::DrawImage(int x, int y, const QImage& image, int width, int height) {
  Surface* s = m_impl->Target();
  if (s == nullptr || image.isNull()) return FALSE;
  const QPoint p = m_impl->Dev(x, y);
  const QSize size(width < 0 ? image.width() : width, height < 0 ? image.height() : height);
  std::lock_guard lock(*s);
  if (s->Image().isNull()) return FALSE;
  // The painter is declared after the lock and so is destroyed before it, finishing its work while
  // the surface is still locked.
  QPainter painter(&s->Image());
  painter.setClipRegion(m_impl->Drawable(*s));
  painter.drawImage(QRect(p, size), image);
  return TRUE;
}

// Draws a bitmap normally or, with DSS_DISABLED, as an embossed shape. Other flags and the brush
// are ignored. If either dimension is zero or less, the whole bitmap size is used.
BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* bitmap, UINT flags, CBrush*) {
  Surface* bs = bitmap != nullptr ? bitmap->GetSurface() : nullptr;
  if (bs == nullptr) return FALSE;
  QImage image = bs->Snapshot();
  if (image.isNull()) return FALSE;
  if (size.cx <= 0 || size.cy <= 0) size = CSize(image.width(), image.height());
  image = image.copy(0, 0, size.cx, size.cy).convertToFormat(QImage::Format_ARGB32);
  if (flags & DSS_DISABLED) {
    // Embossed: dark pixels become a highlight offset by one and a shadow on top.
    QImage highlight(image.size(), QImage::Format_ARGB32), shadow(image.size(), QImage::Format_ARGB32);
    highlight.fill(Qt::transparent);
    shadow.fill(Qt::transparent);
    const QRgb hi = ToQRgb(GetSysColor(COLOR_BTNHIGHLIGHT)), sh = ToQRgb(GetSysColor(COLOR_BTNSHADOW));
    for (int yy = 0; yy < image.height(); ++yy) {
      const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(yy));
      auto* s = reinterpret_cast<QRgb*>(shadow.scanLine(yy));
      for (int xx = 0; xx < image.width(); ++xx) {
        // Pixels darker than mid-grey and not fully transparent form the shape; the rest stay
        // transparent in both layers. A dark pixel at (3, 4) gives shadow at (3, 4) and highlight
        // at (4, 5).
        if (qGray(in[xx]) < 128 && qAlpha(in[xx]) > 0) {
          s[xx] = sh;
          // Pixels in the last column or row have no room for the offset highlight, and without
          // this test the write would leave the image.
          if (xx + 1 < image.width() && yy + 1 < image.height())
            reinterpret_cast<QRgb*>(highlight.scanLine(yy + 1))[xx + 1] = hi;
        }
      }
    }
    // The highlight goes first, so that the shadow covers it where the two overlap.
    DrawImage(pt.x, pt.y, highlight);
    return DrawImage(pt.x, pt.y, shadow);
  }
  return DrawImage(pt.x, pt.y, image);
}
