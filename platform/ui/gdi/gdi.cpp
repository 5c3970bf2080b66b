/*
 * Keeps drawing objects (pens, brushes, fonts, bitmaps, palettes and regions) as shared records in
 * one process-wide table, where the handle of an object is the address of its record. The wrapper
 * classes hold little more than a handle: a create method fills a record and passes it to Adopt,
 * which registers it and names the wrapper as owner. Later calls look the record up again by
 * handle, and destroying the wrapper deletes it. Handles without an owner get temporary wrappers
 * per thread, which must lose their handle before they are destroyed. Stock objects and system
 * colour brushes are made on first use and stay in the table for good. Fonts are stored as
 * descriptions and turned into a QFont when first asked for.
 */
#include "ui/gdi/gdi.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "base/codepage.h"
#include "base/fontbounds.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/raster.h"
#include "ui/core/resources.h"

namespace orv {

namespace {

// The table's shared pointer keeps a record alive between calls. The owner is a plain back
// pointer, so a wrapper has to take itself out of the entry before it goes away.
struct TableEntry {
  std::shared_ptr<GdiData> data;
  CGdiObject* owner = nullptr;  // the permanent wrapper, if any
};

// The mutex guards the map and the owner pointers, not the contents of the records: two threads
// that change the same region or palette must arrange their own order.
struct HandleTable {
  std::mutex mutex;
  std::unordered_map<void*, TableEntry> entries;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // outlives static destructors of wrappers
  return *table;
}

// Temporary wrappers of this thread (see CGdiObject::FromHandle). They never own their objects.
struct TempWrappers {
  std::unordered_map<void*, std::unique_ptr<CGdiObject>> map;
  // Destroying a wrapper runs CGdiObject::DeleteObject on its handle. Clearing the handles first
  // lets the thread end without deleting objects that still belong to others.
  ~TempWrappers() {
    for (auto& [handle, wrapper] : map) wrapper->m_hObject = nullptr;
  }
};
thread_local TempWrappers t_tempWrappers;
thread_local std::unordered_map<void*, std::unique_ptr<CGdiObject>>* t_temps = &t_tempWrappers.map;

// A handle that is not in the table is ignored, and an earlier owner is simply replaced.
void SetOwner(HGDIOBJ handle, CGdiObject* owner) {
  HandleTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find(handle);
  if (it != t.entries.end()) it->second.owner = owner;
}

// Clears the entry only when it names this very wrapper, so a wrapper that merely borrows the
// handle cannot strip the real owner of it.
void ClearOwner(HGDIOBJ handle, CGdiObject* owner) {
  HandleTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find(handle);
  if (it != t.entries.end() && it->second.owner == owner) it->second.owner = nullptr;
}

// Reads owner and type under one lock so that both describe the same object. A type of 0 means the
// handle is unknown; a null owner with another type means the object exists but no wrapper owns
// it.
CGdiObject* OwnerOf(HGDIOBJ handle, UINT& type) {
  HandleTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find(handle);
  if (it == t.entries.end()) {
    type = 0;
    return nullptr;
  }
  type = it->second.data->type;
  return it->second.owner;
}

// The order matters: ResolveColour indexes this table when a palette has no entry for an index,
// and DEFAULT_PALETTE copies it entry by entry.
constexpr COLORREF kClassic16[16] = {
    RGB(0, 0, 0),          RGB(0x80, 0, 0),    RGB(0, 0x80, 0),    RGB(0x80, 0x80, 0),
    RGB(0, 0, 0x80),       RGB(0x80, 0, 0x80), RGB(0, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0),
    RGB(0x80, 0x80, 0x80), RGB(0xFF, 0, 0),    RGB(0, 0xFF, 0),    RGB(0xFF, 0xFF, 0),
    RGB(0, 0, 0xFF),       RGB(0xFF, 0, 0xFF), RGB(0, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF)};

// Indexed directly by the COLOR_ constants, so the unused slot 25 has to stay to keep the later
// ones in place. The length must match sysBrushes in StockTable, which is indexed after a check
// against this table only.
constexpr COLORREF kSysColours[31] = {
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_SCROLLBAR
    RGB(0x00, 0x80, 0x80),  // COLOR_BACKGROUND
    RGB(0x00, 0x00, 0x80),  // COLOR_ACTIVECAPTION
    RGB(0x80, 0x80, 0x80),  // COLOR_INACTIVECAPTION
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_MENU
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_WINDOW
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWFRAME
    RGB(0x00, 0x00, 0x00),  // COLOR_MENUTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_CAPTIONTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_ACTIVEBORDER
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVEBORDER
    RGB(0x80, 0x80, 0x80),  // COLOR_APPWORKSPACE
    RGB(0x00, 0x00, 0x80),  // COLOR_HIGHLIGHT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_HIGHLIGHTTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_BTNFACE
    RGB(0x80, 0x80, 0x80),  // COLOR_BTNSHADOW
    RGB(0x80, 0x80, 0x80),  // COLOR_GRAYTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_BTNTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVECAPTIONTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_BTNHIGHLIGHT
    RGB(0x00, 0x00, 0x00),  // COLOR_3DDKSHADOW
    RGB(0xDF, 0xDF, 0xDF),  // COLOR_3DLIGHT
    RGB(0x00, 0x00, 0x00),  // COLOR_INFOTEXT
    RGB(0xFF, 0xFF, 0xE1),  // COLOR_INFOBK
    RGB(0xB5, 0xB5, 0xB5),  // 25 (unused)
    RGB(0x00, 0x00, 0xFF),  // COLOR_HOTLIGHT
    RGB(0x10, 0x84, 0xD0),  // COLOR_GRADIENTACTIVECAPTION
    RGB(0xB5, 0xB5, 0xB5),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0x00, 0x00, 0x80),  // COLOR_MENUHILIGHT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_MENUBAR
};

// Builds a fresh record on each call; GetStockObject does the caching and sets the stock flag. An
// index with no object of its own yields null.
std::shared_ptr<GdiData> MakeStock(int index) {
  auto pen = [](int style, COLORREF c) {
    auto d = std::make_shared<PenData>();
    d->style = style;
    d->colour = c;
    return std::static_pointer_cast<GdiData>(d);
  };
  auto brush = [](UINT style, COLORREF c) {
    auto d = std::make_shared<BrushData>();
    d->style = style;
    d->colour = c;
    return std::static_pointer_cast<GdiData>(d);
  };
  // The sign of the height has the meaning ResolveFont gives it: 13 and 16 ask for a cell of that
  // many pixels, while -11 asks for an em size of 11 pixels.
  auto font = [](int height, LONG weight, const char* face, BYTE pitch) {
    auto d = std::make_shared<FontData>();
    d->logFont.lfHeight = height;
    d->logFont.lfWeight = weight;
    d->logFont.lfPitchAndFamily = pitch;
    std::strncpy(d->logFont.lfFaceName, face, LF_FACESIZE - 1);
    return std::static_pointer_cast<GdiData>(d);
  };
  switch (index) {
    case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(0xC0, 0xC0, 0xC0));
    case GRAY_BRUSH: return brush(BS_SOLID, RGB(0x80, 0x80, 0x80));
    case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(0x40, 0x40, 0x40));
    case BLACK_BRUSH: return brush(BS_SOLID, 0);
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case DC_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, 0);
    case DC_PEN: return pen(PS_SOLID, 0);
    case NULL_PEN: return pen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return font(13, FW_NORMAL, "DejaVu Sans Mono", FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT: return font(13, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return font(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS);
    case DEFAULT_GUI_FONT: return font(-11, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS);
    case DEFAULT_PALETTE: {
      auto d = std::make_shared<PaletteData>();
      for (COLORREF c : kClassic16) d->entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
      return d;
    }
    default: return nullptr;
  }
}

// Slots start null and are filled on first request. This mutex is held while RegisterGdiObject
// takes the table mutex, so code holding the table mutex must not ask for a stock object, or two
// threads could block each other.
struct StockTable {
  std::mutex mutex;
  HGDIOBJ objects[20] = {};
  HBRUSH sysBrushes[31] = {};
};

StockTable& Stock() {
  static StockTable* s = new StockTable;
  return *s;
}

// The wrapper comes back without a handle and without being entered as owner. FromHandle sets the
// handle itself, which is what keeps the wrapper temporary.
CGdiObject* MakeWrapper(UINT type) {
  switch (type) {
    case OBJ_PEN: return new CPen;
    case OBJ_BRUSH: return new CBrush;
    case OBJ_FONT: return new CFont;
    case OBJ_BITMAP: return new CBitmap;
    case OBJ_PAL: return new CPalette;
    case OBJ_REGION: return new CRgn;
    default: return new CGdiObject;
  }
}

}  // namespace

// Hands the record to the table and returns its handle, with no owner set yet. A null record gives
// a null handle and leaves the table alone.
HGDIOBJ RegisterGdiObject(std::shared_ptr<GdiData> data) {
  if (!data) return nullptr;
  // The address has to be read before the pointer is moved into the table. It is unique only while
  // the record lives: after a deletion, a new object may get the same handle value.
  HGDIOBJ handle = data.get();
  HandleTable& t = Table();
  std::lock_guard lock(t.mutex);
  t.entries[handle] = TableEntry{std::move(data), nullptr};
  return handle;
}

// The caller gets its own share of the record, so it stays usable even if another thread deletes
// the handle in the meantime. Null and unknown handles both give null.
std::shared_ptr<GdiData> LookupGdiObject(HGDIOBJ handle) {
  if (handle == nullptr) return nullptr;
  HandleTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find(handle);
  return it == t.entries.end() ? nullptr : it->second.data;
}

// Pointers that FromHandle returned for handles without an owner are dead after this call; the
// objects behind them stay in the table.
void DeleteTempGdiObjects() {
  if (t_temps == nullptr) return;
  // The wrappers are moved out first, so the thread's map is already empty when they are destroyed
  // at the end of the function.
  auto temps = std::move(*t_temps);
  t_temps->clear();
  for (auto& [handle, wrapper] : temps) wrapper->m_hObject = nullptr;  // the wrapper owns nothing
}

// A top byte of 1 marks a palette index in the low 16 bits. With no palette, 0x01000002 gives
// entry 2 of the classic colours, RGB(0, 0x80, 0), and so does index 18, since 18 & 15 is 2. For
// other top bytes the colour is the low 24 bits as they stand.
COLORREF ResolveColour(COLORREF c, const PaletteData* palette) {
  const DWORD kind = c >> 24;
  if (kind == 1) {
    const WORD index = static_cast<WORD>(c & 0xFFFF);
    if (palette != nullptr && index < palette->entries.size()) {
      const PALETTEENTRY& e = palette->entries[index];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return kClassic16[index & 15];
  }
  return c & 0xFFFFFF;
}

const QFont& FontData::Font() const {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    // No Qt application yet: an unresolved font, worked out again once there is one.
    static const QFont unresolved;
    return unresolved;
  }
  // The description is resolved once, even when several threads ask together, and the result is
  // kept. The early return above leaves the flag untouched, so a call made before the application
  // exists does not fix the font for good.
  std::call_once(m_resolved, [this] { m_font = ResolveFont(logFont); });
  return m_font;
}

namespace {

// A family name without the foundry Qt appends when several foundries make it ("Nimbus Sans [urw]").
QString WithoutFoundry(const QString& family) {
  // For "Nimbus Sans [urw]" the bracket is found at 11 and the first 11 characters are kept. A
  // name that does not end in a bracket is returned whole.
  const qsizetype bracket = family.indexOf(QLatin1String(" ["));
  return bracket > 0 && family.endsWith(u']') ? family.left(bracket) : family;
}

// Remembers hits and misses alike, so a face that is missing costs one scan of the font database
// and not one for each font that names it.
struct InstalledFaces {
  std::mutex mutex;
  std::unordered_map<QString, QString> byLowerName;  // "" for a face that is not installed
  bool watching = false;
};

InstalledFaces& Faces() {
  static auto* faces = new InstalledFaces;
  return *faces;
}

// The installed family a face name names (case aside), in its installed spelling; empty when no
// installed font has exactly that family. Names the font configuration only stands in for do not
// count: an alias of a metric-compatible face, or the generic "Sans Serif", "Serif" and
// "Monospace", which a font matcher answers with whatever face it prefers.
QString InstalledFamily(const QString& wanted) {
  InstalledFaces& faces = Faces();
  const QString key = wanted.toLower();
  {
    std::lock_guard lk(faces.mutex);
    // The signal can be connected only once an application object exists, so the flag stays false
    // until then and a later call tries again. The connection uses the application as its context
    // and ends with it.
    if (!faces.watching && qGuiApp) {
      // Fonts added to or removed from the application clear what was learnt.
      QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] {
        std::lock_guard relk(Faces().mutex);
        Faces().byLowerName.clear();
      });
      faces.watching = true;
    }
    // An empty string found here is an answer too: the face was looked for before and is not
    // installed.
    if (auto it = faces.byLowerName.find(key); it != faces.byLowerName.end()) return it->second;
  }
  // The scan runs without the lock. Two threads may search for the same name at once, in which
  // case both store what they found and the later one stands.
  QString found;
  for (const QString& listed : QFontDatabase::families()) {
    const QString family = WithoutFoundry(listed);
    if (family.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    // The face a font of that family really loads must be of that family.
    if (WithoutFoundry(QFontInfo(QFont(listed)).family()).compare(family, Qt::CaseInsensitive) == 0) found = family;
    break;
  }
  std::lock_guard lk(faces.mutex);
  faces.byLowerName[key] = found;
  return found;
}

}  // namespace

// Without a GUI application the font database is not asked, and the answer is the fixed family
// name.
QString SansStandIn() {
  const QString metric = qGuiApp ? InstalledFamily(QString::fromLatin1(kCaraDialogo)) : QString();
  return metric.isEmpty() ? QStringLiteral("DejaVu Sans") : metric;
}

// Works in a fixed order: family, then style, then size, then width. The width step measures the
// font, so it has to come after the final pixel size. Escapement, orientation, character set and
// the precision fields have no influence here.
QFont ResolveFont(const LOGFONT& lf) {
  // The extra zero byte ends the string even when the face name fills its whole field without a
  // terminator.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  const QString wanted = QString::fromStdString(Cp1252ToUtf8(face));
  QString family = wanted.isEmpty() ? QString() : InstalledFamily(wanted);
  if (family.isEmpty()) {
    // The stand-in follows the name where it tells the kind of face ("MS Sans Serif" is a sans
    // face, "Times New Roman" a roman one), else the pitch and family bits.
    const BYTE pitch = lf.lfPitchAndFamily & 0x03, fam = lf.lfPitchAndFamily & 0xF0;
    const QString lower = wanted.toLower();
    // "MS Sans Serif" also contains "serif", so without this flag it would end up as a roman face.
    // The flag overrides the FF_ROMAN bits as well.
    const bool namedSans = lower.contains(QLatin1String("sans"));
    // Fixed pitch is tested before the sans and roman cases, so a name with both "sans" and "mono"
    // in it still gets a face of equal character widths.
    if (pitch == FIXED_PITCH || fam == FF_MODERN || lower.contains(QLatin1String("courier")) ||
        lower.contains(QLatin1String("mono")) || lower.contains(QLatin1String("console")))
      family = QStringLiteral("DejaVu Sans Mono");
    else if (!namedSans && (fam == FF_ROMAN || lower.contains(QLatin1String("times")) ||
                            lower.contains(QLatin1String("serif")) || lower.contains(QLatin1String("georgia"))))
      family = QStringLiteral("DejaVu Serif");
    else
      family = SansStandIn();
  }
  QFont font(family);
  font.setStyleStrategy(lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::PreferDefault);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setKerning(false);
  // A weight of 0 leaves the choice open and becomes normal. Other values are brought into 1 to
  // 1000, the range Qt accepts.
  font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  // Any description is taken: a height or width past the bounds of a stored font is brought
  // within them.
  int height = static_cast<int>(std::clamp<LONG>(lf.lfHeight, -kMaxFontHeight, kMaxFontHeight));
  // The default is positive, so it goes on to be treated as a cell height and not as an em size.
  if (height == 0) height = 16;
  // A negative height gives the em size directly: -11 becomes 11 pixels, with no measuring.
  if (height < 0) {
    font.setPixelSize(std::max(1, -height));
  } else {
    // A positive height is the cell (ascent + descent): find the em size that gives it.
    font.setPixelSize(std::max(1, height));
    QFontMetrics fm(font);
    const int cell = fm.ascent() + fm.descent();
    if (cell > 0 && cell != height) {
      // Scales the request by the ratio between wanted and measured cell. If 16 is asked for and a
      // 16 pixel font has a cell of 19, 16 * 16 / 19 is 13.47, so 13 pixels are tried.
      int px = std::max(1, static_cast<int>(std::lround(double(height) * height / cell)));
      font.setPixelSize(px);
      // Settle on the largest size whose cell does not exceed the request.
      for (int guard = 0; guard < 4; ++guard) {
        // Measured anew on each pass because the size has just changed. The loop only steps down,
        // one pixel at a time and at most four times, and stops at 1 pixel.
        QFontMetrics m(font);
        const int c = m.ascent() + m.descent();
        if (c > height && px > 1)
          font.setPixelSize(--px);
        else
          break;
      }
    }
  }
  // Turns the wanted average character width into a stretch in percent of the natural one: 6
  // wanted against 8 measured gives 75. Zero or negative widths keep the natural proportions.
  if (lf.lfWidth > 0) {
    QFontMetrics fm(font);
    const int avg = fm.averageCharWidth();
    const int width = std::min<LONG>(lf.lfWidth, kMaxFontHeight);
    if (avg > 0) font.setStretch(std::clamp(width * 100 / avg, 1, 4000));
  }
  return font;
}

}  // namespace orv

using namespace orv;

// Returns the same handle on each call for an index. Indexes outside 0 to 19, and those MakeStock
// does not know, give null.
HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  StockTable& s = Stock();
  std::lock_guard lock(s.mutex);
  if (s.objects[index] == nullptr) {
    auto data = MakeStock(index);
    if (!data) return nullptr;
    // Set before the record is registered, so there is no moment at which DeleteObject could find
    // the handle and treat it as an ordinary object.
    data->stock = true;
    s.objects[index] = RegisterGdiObject(std::move(data));
  }
  return s.objects[index];
}

// An index out of range gives 0, which cannot be told apart from a colour that is really black.
DWORD GetSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSysColours))) return 0;
  return kSysColours[index];
}

// The brush is shared by all callers and marked as stock, so passing it to DeleteObject reports
// success and leaves it in place.
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSysColours))) return nullptr;
  StockTable& s = Stock();
  std::lock_guard lock(s.mutex);
  if (s.sysBrushes[index] == nullptr) {
    auto d = std::make_shared<BrushData>();
    d->colour = kSysColours[index];
    d->stock = true;
    s.sysBrushes[index] = static_cast<HBRUSH>(RegisterGdiObject(std::move(d)));
  }
  return s.sysBrushes[index];
}

// Takes the object out of the table; the record itself is freed once the last caller that looked
// it up lets go of its share. Null and unknown handles give FALSE, so a second deletion of the
// same handle fails unless the value has been reused.
BOOL DeleteObject(HGDIOBJ handle) {
  if (handle == nullptr) return FALSE;
  std::shared_ptr<GdiData> doomed;  // released outside the lock
  HandleTable& t = Table();
  {
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(handle);
    if (it == t.entries.end()) return FALSE;
    if (it->second.data->stock) return TRUE;  // stock objects are never deleted
    doomed = std::move(it->second.data);
    // The owner must forget the handle here. Otherwise its destructor would later delete whatever
    // new object had been given the same address.
    if (it->second.owner != nullptr) it->second.owner->m_hObject = nullptr;
    t.entries.erase(it);
  }
  // A temporary wrapper of this thread forgets the handle but stays (it may be the caller).
  if (t_temps != nullptr) {
    auto it = t_temps->find(handle);
    if (it != t_temps->end()) it->second->m_hObject = nullptr;
  }
  return TRUE;
}

UINT GetObjectType(HGDIOBJ handle) {
  auto d = LookupGdiObject(handle);
  return d ? d->type : 0;
}

// With a null buffer the result is the size needed, whatever the count. Otherwise at most count
// bytes are copied, possibly cutting the structure short, and the number copied is returned.
// Unknown handles and kinds without a case below, such as regions, give 0.
int GetObject(HGDIOBJ handle, int count, void* buffer) {
  auto d = LookupGdiObject(handle);
  if (!d) return 0;
  auto copy = [&](const void* src, int size) {
    if (buffer == nullptr) return size;
    const int n = std::min(size, count);
    if (n <= 0) return 0;
    std::memcpy(buffer, src, static_cast<std::size_t>(n));
    return n;
  };
  switch (d->type) {
    case OBJ_PEN: {
      auto* p = static_cast<PenData*>(d.get());
      // The pen width travels in the x member of the point; y is always 0. CreatePenIndirect reads
      // it back the same way.
      LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->colour};
      return copy(&lp, sizeof lp);
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<BrushData*>(d.get());
      // The hatch field has two uses: the bitmap handle for a pattern brush, the hatch index for
      // other styles. CreateBrushIndirect relies on the same convention.
      LOGBRUSH lb{b->style, b->colour,
                  b->style == BS_PATTERN ? reinterpret_cast<std::uintptr_t>(b->patternBitmap)
                                         : static_cast<std::uintptr_t>(b->hatch)};
      return copy(&lb, sizeof lb);
    }
    case OBJ_FONT: return copy(&static_cast<FontData*>(d.get())->logFont, sizeof(LOGFONT));
    case OBJ_BITMAP: {
      auto* b = static_cast<BitmapData*>(d.get());
      const int bpp = b->surface.BitsPerPixel();
      const int w = b->surface.Width();
      // Rows are padded to 16 bits: a 1-bit bitmap 17 pixels wide takes (17 + 15) / 16 = 2 words,
      // so 4 bytes per row. The bits pointer stays null; the pixels are fetched with
      // GetBitmapBits.
      BITMAP bm{0, w, b->surface.Height(), ((w * bpp + 15) / 16) * 2, 1, static_cast<WORD>(bpp), nullptr};
      return copy(&bm, sizeof bm);
    }
    case OBJ_PAL: {
      // For a palette only the number of entries is reported, as a WORD. The colours come from
      // GetPaletteEntries.
      const WORD n = static_cast<WORD>(static_cast<PaletteData*>(d.get())->entries.size());
      return copy(&n, sizeof n);
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// CGdiObject

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

// Returns the owning wrapper when there is one, else a temporary wrapper of this thread, which is
// valid until DeleteTempGdiObjects. The caller must not delete the result, and gets null for a
// handle that is not in the table.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
  if (handle == nullptr) return nullptr;
  UINT type = 0;
  if (CGdiObject* owner = OwnerOf(handle, type)) return owner;
  if (type == 0) return nullptr;
  auto& slot = (*t_temps)[handle];
  // DeleteObject clears the handle in a cached wrapper but leaves it in the map. When a new object
  // turns up at the same address, that stale wrapper no longer matches and is replaced by one made
  // for the new type.
  if (!slot || slot->m_hObject != handle || slot->GetObjectType() != type) {
    if (slot) slot->m_hObject = nullptr;  // the old wrapper owns nothing
    slot.reset(MakeWrapper(type));
    // Written directly and not through Attach, which would make this wrapper the owner.
    slot->m_hObject = handle;
  }
  return slot.get();
}

// Takes over ownership: from here on the wrapper's destructor deletes the object. An unknown
// handle is refused before the object held so far is touched.
BOOL CGdiObject::Attach(HGDIOBJ handle) {
  if (handle == nullptr || !LookupGdiObject(handle)) return FALSE;
  if (m_hObject != nullptr) DeleteObject();
  m_hObject = handle;
  SetOwner(handle, this);
  return TRUE;
}

// Gives up ownership without deleting. The object stays in the table until someone attaches the
// returned handle or passes it to the global DeleteObject.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h != nullptr) ClearOwner(h, this);
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  HGDIOBJ h = m_hObject;
  // Needed for stock objects: the global DeleteObject leaves their entry as it is, so an owner set
  // by Attach would otherwise point to a wrapper that no longer exists.
  ClearOwner(h, this);
  m_hObject = nullptr;
  return ::DeleteObject(h);
}

// The wrapper only borrows the shared handle. Deleting it later drops the handle here, while the
// stock object itself lives on.
BOOL CGdiObject::CreateStockObject(int index) {
  HGDIOBJ h = GetStockObject(index);
  if (h == nullptr) return FALSE;
  if (m_hObject != nullptr) DeleteObject();
  m_hObject = h;  // a stock object has no owner: FromHandle keeps returning temporaries
  return TRUE;
}

int CGdiObject::GetObject(int count, void* buffer) const { return ::GetObject(m_hObject, count, buffer); }

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

// The create methods for all kinds of object end here. The old object is deleted only once there
// is a new record to replace it, so a create call that fails its checks earlier leaves the wrapper
// as it was.
BOOL CGdiObject::Adopt(std::shared_ptr<GdiData> data) {
  if (!data) return FALSE;
  if (m_hObject != nullptr) DeleteObject();
  m_hObject = RegisterGdiObject(std::move(data));
  SetOwner(m_hObject, this);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Pens, brushes

CPen::CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }

// Only the masked bits are checked as the line kind, but the whole style value is stored. A
// negative width becomes 0.
BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
  const int kind = style & PS_STYLE_MASK;
  if (kind > PS_INSIDEFRAME) return FALSE;
  auto d = std::make_shared<PenData>();
  d->style = style;
  d->width = std::max(width, 0);
  d->colour = colour;
  return Adopt(std::move(d));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen) {
  if (logPen == nullptr) return FALSE;
  return CreatePen(static_cast<int>(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* logPen) const { return GetObject(sizeof(LOGPEN), logPen); }

CBrush::CBrush(COLORREF colour) { CreateSolidBrush(colour); }
// A constructor cannot report failure: a hatch index out of range simply leaves the wrapper
// without a brush.
CBrush::CBrush(int hatchIndex, COLORREF colour) { CreateHatchBrush(hatchIndex, colour); }
CBrush::CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }

// The style is not set, so this relies on the one a new BrushData starts with.
BOOL CBrush::CreateSolidBrush(COLORREF colour) {
  auto d = std::make_shared<BrushData>();
  d->colour = colour;
  return Adopt(std::move(d));
}

BOOL CBrush::CreateHatchBrush(int index, COLORREF colour) {
  if (index < HS_HORIZONTAL || index > HS_DIAGCROSS) return FALSE;
  auto d = std::make_shared<BrushData>();
  d->style = BS_HATCHED;
  d->hatch = index;
  d->colour = colour;
  return Adopt(std::move(d));
}

// Takes a copy of the pixels, so drawing on the bitmap afterwards or deleting it does not change
// the brush. A null bitmap, or one without pixels, is refused.
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  Surface* s = bitmap != nullptr ? bitmap->GetSurface() : nullptr;
  if (s == nullptr || s->IsNull()) return FALSE;
  auto d = std::make_shared<BrushData>();
  d->style = BS_PATTERN;
  d->pattern = s->Snapshot().convertToFormat(QImage::Format_RGB32);
  // The conversion can return an image that shares its pixels with the source when the format
  // already fits; detaching gives the brush pixels of its own.
  d->pattern.detach();
  d->monoPattern = s->Monochrome();
  // Kept as a plain handle that GetObject can report. It does not keep the bitmap alive.
  d->patternBitmap = static_cast<HBITMAP>(bitmap->m_hObject);
  return Adopt(std::move(d));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) {
  if (logBrush == nullptr) return FALSE;
  switch (logBrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(logBrush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(logBrush->lbHatch), logBrush->lbColor);
    case BS_NULL: {
      auto d = std::make_shared<BrushData>();
      d->style = BS_NULL;
      return Adopt(std::move(d));
    }
    // For this style the hatch field carries a bitmap handle. If the handle is unknown, the lookup
    // gives null and CreatePatternBrush returns FALSE.
    case BS_PATTERN: return CreatePatternBrush(CBitmap::FromHandle(reinterpret_cast<HBITMAP>(logBrush->lbHatch)));
    default: return FALSE;
  }
}

// Makes a separate brush that this wrapper owns, unlike GetSysColorBrush, which hands out a shared
// one.
BOOL CBrush::CreateSysColorBrush(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSysColours))) return FALSE;
  return CreateSolidBrush(kSysColours[index]);
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const { return GetObject(sizeof(LOGBRUSH), logBrush); }

// ---------------------------------------------------------------------------------------------
// Fonts

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCTSTR faceName) {
  // Starting from zeros matters for the face name: the copy below brings no terminator of its own.
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  if (faceName != nullptr) {
    const std::string ansi = Utf8ToCp1252(faceName);
    // Longer names are cut to leave the last byte zero. The text is cp1252 by now, one byte per
    // character, so the cut cannot split a character.
    std::memcpy(lf.lfFaceName, ansi.data(), std::min<std::size_t>(ansi.size(), LF_FACESIZE - 1));
  }
  return CreateFontIndirect(&lf);
}

// Stores a copy of the description with the face name forced to end. Choosing an actual font waits
// until FontData::Font is called.
BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
  if (logFont == nullptr) return FALSE;
  auto d = std::make_shared<FontData>();
  d->logFont = *logFont;
  d->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
  return Adopt(std::move(d));
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc) {
  LOGFONT lf{};
  // Holds tenths of a point for the moment; CreatePointFontIndirect turns them into pixels.
  lf.lfHeight = pointSize;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfWeight = FW_NORMAL;
  if (faceName != nullptr) {
    const std::string ansi = Utf8ToCp1252(faceName);
    std::memcpy(lf.lfFaceName, ansi.data(), std::min<std::size_t>(ansi.size(), LF_FACESIZE - 1));
  }
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc) {
  if (logFont == nullptr) return FALSE;
  LOGFONT lf = *logFont;
  // Without a device context the size is worked out for 96 dots per inch.
  const int dpi = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // Tenths of a point -> pixels, rounded, as a character height (within the bounds of a font).
  const double pixels = std::abs(static_cast<double>(lf.lfHeight)) * std::max(dpi, 0) / 720.0;
  // 120 tenths at 96 dpi is 120 * 96 / 720 = 16 pixels, stored as -16 so that ResolveFont takes it
  // as an em size. The sign of the input does not matter. A size of 0 stays 0 and ends up with
  // ResolveFont's default height.
  lf.lfHeight = -static_cast<LONG>(std::lround(std::min(pixels, static_cast<double>(kMaxFontHeight))));
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const { return GetObject(sizeof(LOGFONT), logFont); }

QFont CFont::GetQFont() const {
  auto d = LookupGdi<FontData>(m_hObject);
  return d ? d->Font() : QFont(SansStandIn());
}

// ---------------------------------------------------------------------------------------------
// Bitmaps

namespace {

std::shared_ptr<BitmapData> NewBitmap(int width, int height, bool mono) {
  // The product is formed in long long, so two large int sizes cannot overflow before they are
  // compared with the limit.
  if (width < 0 || height < 0 || static_cast<long long>(width) * height > kMaxSurfacePixels) return nullptr;
  auto d = std::make_shared<BitmapData>();
  // A width or height of 0 is allowed and gives a record whose surface is never sized.
  if (width > 0 && height > 0) {
    if (!d->surface.Resize(width, height, 0)) return nullptr;
    if (d->surface.IsNull()) return nullptr;
  }
  d->surface.SetMonochrome(mono);
  return d;
}

}  // namespace

// Accepts one plane of 1, 24 or 32 bits per pixel. Source rows run from top to bottom, each padded
// to 16 bits. With null bits the bitmap is created and no pixels are copied in.
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)) return FALSE;
  auto d = NewBitmap(width, height, bitsPerPixel == 1);
  if (!d) return FALSE;
  if (bits != nullptr && width > 0 && height > 0) {
    const auto* src = static_cast<const BYTE*>(bits);
    // For 24 bits and a width of 3 this is (72 + 15) / 16 = 5 words, so 10 bytes: 9 of colour and
    // 1 of padding.
    const int stride = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
    QImage& img = d->surface.Image();
    for (int y = 0; y < height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      const BYTE* row = src + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < width; ++x) {
        if (bitsPerPixel == 1) {
          // The leftmost pixel is the highest bit: pixel 10 is found in byte 1 under the mask
          // 0x20. A set bit becomes white, a clear one black.
          line[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
        } else {
          const BYTE* px = row + x * (bitsPerPixel / 8);
          // The source bytes are in the order blue, green, red. The fourth byte of a 32-bit pixel
          // is ignored, and the result is opaque.
          line[x] = qRgb(px[2], px[1], px[0]);
        }
      }
    }
  }
  return Adopt(std::move(d));
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) {
  if (bitmap == nullptr) return FALSE;
  // The row length given in the structure is not read, so the bits must use the 16-bit padding
  // that CreateBitmap works out.
  return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

// The result is 1-bit only for a memory context whose surface is monochrome or missing. Any other
// context, or none, gives a colour bitmap.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  bool mono = false;
  if (dc != nullptr && dc->IsMemoryDC()) {
    Surface* s = dc->GetSurface();
    mono = s == nullptr || s->Monochrome();
  }
  auto d = NewBitmap(width, height, mono);
  if (!d) return FALSE;
  return Adopt(std::move(d));
}

// Starts from an empty record and lets the surface take the image. The wrapper's present bitmap is
// replaced only if the surface then has pixels.
BOOL CBitmap::CreateFromImage(const QImage& image) {
  if (image.isNull()) return FALSE;
  auto d = NewBitmap(0, 0, false);
  if (!d) return FALSE;
  d->surface.SetImage(image);
  if (d->surface.IsNull()) return FALSE;
  return Adopt(std::move(d));
}

BOOL CBitmap::LoadBitmap(UINT id) {
  QImage image = orv::FindBitmapImage(id);
  if (image.isNull()) return FALSE;
  return CreateFromImage(image);
}

int CBitmap::GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }

// Writes rows in the layout that GetObject describes and returns the number of bytes written. The
// surface stays locked for the whole copy, so its pixels cannot be changed under the same lock
// meanwhile.
DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const {
  Surface* s = GetSurface();
  if (s == nullptr || bits == nullptr) return 0;
  std::lock_guard lock(*s);
  const QImage& img = s->Image();
  const int bpp = s->BitsPerPixel();
  const std::size_t stride = static_cast<std::size_t>(((img.width() * bpp + 15) / 16) * 2);
  // The count may end in the middle of a row. For an empty image both stride and total are 0, so
  // the loop does not run and never divides by the stride.
  const std::size_t total = std::min<std::size_t>(count, stride * static_cast<std::size_t>(img.height()));
  auto* out = static_cast<BYTE*>(bits);
  std::memset(out, 0, total);
  for (std::size_t i = 0; i < total;) {
    const int y = static_cast<int>(i / stride);
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    const std::size_t rowEnd = std::min(total, (static_cast<std::size_t>(y) + 1) * stride);
    for (; i < rowEnd; ++i) {
      const int off = static_cast<int>(i % stride);
      if (bpp == 1) {
        BYTE v = 0;
        // Any colour other than black sets the bit. With a width of 10, byte 1 covers pixels 8 to
        // 15, but only 8 and 9 exist; the rest stay 0.
        for (int b = 0; b < 8; ++b) {
          const int x = off * 8 + b;
          if (x < img.width() && (line[x] & 0xFFFFFF) != 0) v |= static_cast<BYTE>(0x80 >> b);
        }
        out[i] = v;
      } else {
        // Byte 6 of a row belongs to pixel 1 and is its red part, since 6 / 4 is 1 and 6 % 4 is 2.
        // The fourth byte of each pixel is written as 0.
        const int x = off / 4;
        const QRgb p = line[x];
        const int c = off % 4;
        out[i] = c == 0   ? static_cast<BYTE>(qBlue(p))
                 : c == 1 ? static_cast<BYTE>(qGreen(p))
                 : c == 2 ? static_cast<BYTE>(qRed(p))
                          : 0;
      }
    }
  }
  return static_cast<DWORD>(total);
}

// The counterpart of GetBitmapBits, with the same row layout. Pixels that the given bytes do not
// reach keep their old colour.
DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
  Surface* s = GetSurface();
  if (s == nullptr || bits == nullptr) return 0;
  std::lock_guard lock(*s);
  QImage& img = s->Image();
  const int bpp = s->BitsPerPixel();
  const std::size_t stride = static_cast<std::size_t>(((img.width() * bpp + 15) / 16) * 2);
  const std::size_t total = std::min<std::size_t>(count, stride * static_cast<std::size_t>(img.height()));
  const auto* in = static_cast<const BYTE*>(bits);
  for (int y = 0; y < img.height() && static_cast<std::size_t>(y) * stride < total; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const BYTE* row = in + static_cast<std::size_t>(y) * stride;
    // The number of bytes really supplied for this row, which is less than the stride only when
    // the input ends within it.
    const std::size_t avail = std::min(stride, total - static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < img.width(); ++x) {
      if (bpp == 1) {
        if (static_cast<std::size_t>(x >> 3) >= avail) break;
        line[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : 0xFF000000u;
      } else {
        // Only the three colour bytes have to be there. With 7 bytes left, pixel 1 is still set
        // from bytes 4 to 6, although its fourth byte is missing.
        if (static_cast<std::size_t>(x) * 4 + 3 > avail) break;
        line[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
      }
    }
  }
  return static_cast<DWORD>(total);
}

CSize CBitmap::GetBitmapDimension() const {
  auto d = LookupGdi<BitmapData>(m_hObject);
  return d ? d->dimension : CSize();
}

// Only stores the pair of numbers and returns the previous one; the pixels and the size of the
// surface do not change.
CSize CBitmap::SetBitmapDimension(int width, int height) {
  auto d = LookupGdi<BitmapData>(m_hObject);
  if (!d) return CSize();
  const CSize old = d->dimension;
  d->dimension = CSize(width, height);
  return old;
}

Surface* CBitmap::GetSurface() const {
  auto d = LookupGdi<BitmapData>(m_hObject);
  return d ? &d->surface : nullptr;  // the handle table keeps it alive until DeleteObject
}

// ---------------------------------------------------------------------------------------------
// Palettes

BOOL CPalette::CreatePalette(const LOGPALETTE* logPalette) {
  if (logPalette == nullptr || logPalette->palVersion != 0x300 || logPalette->palNumEntries == 0) return FALSE;
  auto d = std::make_shared<PaletteData>();
  // The entries follow the header in memory, so the caller must have allocated room for all
  // palNumEntries of them.
  d->entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
  return Adopt(std::move(d));
}

UINT CPalette::GetEntryCount() const {
  auto d = LookupGdi<PaletteData>(m_hObject);
  return d ? static_cast<UINT>(d->entries.size()) : 0;
}

// A null output pointer is allowed and gives the number of entries that would be copied.
UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
  auto d = LookupGdi<PaletteData>(m_hObject);
  if (!d || start >= d->entries.size()) return 0;
  // The start has been checked already, so the subtraction cannot wrap. With 16 entries, start 14
  // and count 5, the result is 2.
  const UINT n = std::min<UINT>(count, static_cast<UINT>(d->entries.size()) - start);
  if (entries != nullptr) std::copy_n(d->entries.begin() + start, n, entries);
  return n;
}

// Overwrites existing entries only and never makes the palette longer. A null input gives 0,
// unlike in GetPaletteEntries.
UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
  auto d = LookupGdi<PaletteData>(m_hObject);
  if (!d || entries == nullptr || start >= d->entries.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(d->entries.size()) - start);
  std::copy_n(entries, n, d->entries.begin() + start);
  return n;
}

// A colour that is itself a palette index is first looked up in this palette. The search then
// takes the smallest squared distance over red, green and blue; on a tie the lowest index wins,
// because only a smaller distance replaces the best one.
UINT CPalette::GetNearestPaletteIndex(COLORREF colour) const {
  auto d = LookupGdi<PaletteData>(m_hObject);
  if (!d || d->entries.empty()) return CLR_INVALID;
  colour = ResolveColour(colour, d.get());
  UINT best = 0;
  long bestDist = LONG_MAX;
  for (UINT i = 0; i < d->entries.size(); ++i) {
    const PALETTEENTRY& e = d->entries[i];
    const long dr = e.peRed - GetRValue(colour), dg = e.peGreen - GetGValue(colour), db = e.peBlue - GetBValue(colour);
    const long dist = dr * dr + dg * dg + db * db;
    if (dist < bestDist) {
      bestDist = dist;
      best = i;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------------------------
// Regions

int RegionKind(const QRegion& region) {
  // The test has to come first: an empty region has no rectangles and would otherwise be reported
  // as complex.
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

namespace {

// Accepts edges in either order; right and bottom lie outside the rectangle. The edges 10, 5, 2, 9
// give a rectangle at (2, 5), 8 wide and 4 high.
QRect NormalRect(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return QRect(l, t, r - l, b - t);
}

}  // namespace

BOOL CRgn::CreateFromQRegion(const QRegion& region) {
  auto d = std::make_shared<RegionData>();
  d->region = region;
  return Adopt(std::move(d));
}

// A count of 0 is valid and creates an empty region. Rectangles without area are dropped before
// the merge.
BOOL CRgn::CreateRectsRgn(const RECT* rects, int count) {
  if (count < 0 || (rects == nullptr && count > 0)) return FALSE;
  std::vector<QRegion> partes;
  partes.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const QRect r = NormalRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    if (!r.isEmpty()) partes.emplace_back(r);
  }
  // Joins neighbours in rounds, so five parts become three, then two, then one. This keeps the
  // operands small for longer than adding each rectangle to one growing region would.
  while (partes.size() > 1) {
    size_t n = 0;
    // The write position never passes the read position, so the round can work within the same
    // vector. An odd part at the end is carried over unchanged.
    for (size_t i = 0; i < partes.size(); i += 2)
      partes[n++] = i + 1 < partes.size() ? partes[i].united(partes[i + 1]) : partes[i];
    partes.resize(n);
  }
  return CreateFromQRegion(partes.empty() ? QRegion() : partes.front());
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  return CreateFromQRegion(QRegion(NormalRect(left, top, right, bottom)));
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
  return rect != nullptr && CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
  return CreateFromQRegion(raster::EllipseRegion(left, top, right, bottom));
}

BOOL CRgn::CreateEllipticRgnIndirect(const RECT* rect) {
  return rect != nullptr && CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // The single count is passed by address as an array of one polygon.
  return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

// The points of all polygons lie one after another, and counts tells how many belong to each.
// Nothing is created when a count is negative or the fill mode is unknown.
BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const int* counts, int polyCount, int fillMode) {
  if (points == nullptr || counts == nullptr || polyCount <= 0) return FALSE;
  if (fillMode != ALTERNATE && fillMode != WINDING) return FALSE;
  std::vector<QPoint> pts;
  for (int i = 0; i < polyCount; ++i) {
    if (counts[i] < 0) return FALSE;
    for (int k = 0; k < counts[i]; ++k) {
      // The number of points collected so far is also the next position in the input: with counts
      // 3 and 4, the second polygon starts at points[3].
      const POINT& p = points[pts.size()];
      pts.emplace_back(p.x, p.y);
    }
  }
  return CreateFromQRegion(raster::PolygonRegion(pts.data(), counts, polyCount, fillMode == WINDING));
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  return CreateFromQRegion(raster::RoundRectRegion(left, top, right, bottom, ellipseWidth, ellipseHeight));
}

// Stores the result in this wrapper's region, which must exist already. For RGN_COPY the second
// source is not looked at and may be null. On ERROR the region is left as it was.
int CRgn::CombineRgn(const CRgn* src1, const CRgn* src2, int mode) {
  auto self = LookupGdi<RegionData>(m_hObject);
  if (!self || src1 == nullptr) return ERROR;
  auto a = LookupGdi<RegionData>(src1->m_hObject);
  if (!a) return ERROR;
  if (mode == RGN_COPY) {
    self->region = a->region;
    return RegionKind(self->region);
  }
  if (src2 == nullptr) return ERROR;
  auto b = LookupGdi<RegionData>(src2->m_hObject);
  if (!b) return ERROR;
  // The result is built apart from the operands, so this region may also be one of the sources.
  QRegion result;
  switch (mode) {
    case RGN_AND: result = a->region.intersected(b->region); break;
    case RGN_OR: result = a->region.united(b->region); break;
    case RGN_XOR: result = a->region.xored(b->region); break;
    case RGN_DIFF: result = a->region.subtracted(b->region); break;
    default: return ERROR;
  }
  self->region = result;
  return RegionKind(self->region);
}

// Replaces the contents and keeps the handle, so others who hold the handle see the new shape.
// Without a region it does nothing.
void CRgn::SetRectRgn(int left, int top, int right, int bottom) {
  if (auto d = LookupGdi<RegionData>(m_hObject)) d->region = QRegion(NormalRect(left, top, right, bottom));
}

int CRgn::OffsetRgn(int dx, int dy) {
  auto d = LookupGdi<RegionData>(m_hObject);
  if (!d) return ERROR;
  d->region.translate(dx, dy);
  return RegionKind(d->region);
}

BOOL CRgn::EqualRgn(const CRgn* other) const {
  auto a = LookupGdi<RegionData>(m_hObject);
  auto b = other != nullptr ? LookupGdi<RegionData>(other->m_hObject) : nullptr;
  if (!a || !b) return FALSE;
  // The regions are equal when no point lies in just one of them, so two empty regions count as
  // equal.
  return a->region.xored(b->region).isEmpty();
}

// QRect::right() is the last column inside the box, hence the added 1: a box at 2 that is 8 wide
// has right() 9 and is reported with the edge 10. An empty region gives all zeros.
int CRgn::GetRgnBox(LPRECT rect) const {
  auto d = LookupGdi<RegionData>(m_hObject);
  if (!d || rect == nullptr) return ERROR;
  const QRect box = d->region.boundingRect();
  if (d->region.isEmpty())
    *rect = RECT{0, 0, 0, 0};
  else
    *rect = RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
  return RegionKind(d->region);
}

// Right and bottom edges are outside: a region made from 2 to 10 contains x = 9 but not x = 10.
BOOL CRgn::PtInRegion(int x, int y) const {
  auto d = LookupGdi<RegionData>(m_hObject);
  return d && d->region.contains(QPoint(x, y));
}

BOOL CRgn::RectInRegion(const RECT* rect) const {
  auto d = LookupGdi<RegionData>(m_hObject);
  if (!d || rect == nullptr) return FALSE;
  const QRect r = NormalRect(rect->left, rect->top, rect->right, rect->bottom);
  // Any overlap is enough; the rectangle need not lie wholly inside. One without area never counts
  // as a hit.
  return !r.isEmpty() && d->region.intersects(r);
}

// Returns a value of its own, so later changes to this region do not show in it. Without a region
// the result is empty.
QRegion CRgn::GetQRegion() const {
  auto d = LookupGdi<RegionData>(m_hObject);
  return d ? d->region : QRegion();
}
