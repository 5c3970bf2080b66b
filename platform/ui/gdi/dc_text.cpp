// Text output and measurement of CDC.
#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "ui/gdi/dc.h"
#include "ui/gdi/dc_impl.h"

using namespace orv;

namespace {

// Fonts need the Qt application (orv::EnsureQtApp); without it text calls fail instead of
// aborting inside Qt.
bool FontsAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// `count` is a number of UTF-8 bytes, not characters, so the result can be shorter than `count`. A
// negative count reads up to the terminating NUL. Null text gives an empty string whatever the
// count says.
QString ToQ(LPCTSTR text, int count) {
  if (text == nullptr) return QString();
  if (count < 0) return QString::fromUtf8(text);
  return QString::fromUtf8(text, count);
}

int Advance(const QFontMetrics& fm, const QString& s) { return s.isEmpty() ? 0 : fm.horizontalAdvance(s); }

// Width of a line with tabs expanded to stops every `tab` pixels (0: tabs take no room).
int LineWidth(const QFontMetrics& fm, const QString& line, int tab) {
  // Without a tab the whole line is measured in one go, which lets kerning and shaping work across
  // it. With tabs each piece is measured alone.
  if (!line.contains(QLatin1Char('\t'))) return Advance(fm, line);
  int x = 0;
  const QStringList parts = line.split(QLatin1Char('\t'));
  for (int i = 0; i < parts.size(); ++i) {
    x += Advance(fm, parts[i]);
    // A tab moves to the next stop strictly beyond x, counted from the start of the line. With
    // stops every 20 pixels, x = 30 goes to 40, and x = 40 goes to 60 rather than staying. The
    // last piece has no tab after it, so no jump follows. PaintLine repeats this arithmetic and
    // has to stay in step with it, or the drawn text would no longer match the measured width.
    if (i + 1 < parts.size() && tab > 0) x = (x / tab + 1) * tab;
  }
  return x;
}

// Draws one line whose cell's top left is `at` (surface coordinates).
void PaintLine(QPainter& painter, const QFontMetrics& fm, QPoint at, const QString& line, int tab) {
  // drawText takes the baseline, whereas callers pass the top of the cell, so the ascent is added
  // once here for all the pieces.
  const int baseline = at.y() + fm.ascent();
  if (!line.contains(QLatin1Char('\t'))) {
    painter.drawText(QPoint(at.x(), baseline), line);
    return;
  }
  int x = 0;
  const QStringList parts = line.split(QLatin1Char('\t'));
  for (int i = 0; i < parts.size(); ++i) {
    painter.drawText(QPoint(at.x() + x, baseline), parts[i]);
    x += Advance(fm, parts[i]);
    if (i + 1 < parts.size() && tab > 0) x = (x / tab + 1) * tab;
  }
}

// ---------------------------------------------------------------------------------------------
// Shaped texts kept between draws.
//
// Shaping (finding the glyphs of a text and their advances) costs far more than placing the
// glyphs. A grid repaints the same short texts again and again, so a single-line text seen for
// the second time in a font and device resolution is laid out once more into glyph runs that are
// kept, and later draws only place them. A text seen once (a new quote) is drawn as before and
// only its width is kept: laying it out costs more than drawing it. The runs are laid out as
// QPainter::drawText lays them (the font as the painter resolves it, left to right, no wrapping)
// and drawn at the same fixed-point positions, so the pixels are the same.

struct Shaped {
  // Filled at the first sight of a text, before any runs exist, so DrawText can align with it even
  // while laidOut is still false.
  int width = 0;         // the advance width, as QFontMetrics measures it without a device
  bool laidOut = false;  // the runs below are ready
  QList<QGlyphRun> runs;
  qreal baseline = 0;  // the runs' baseline y (the line's ascent)
};

// Entries live in two generations. New and reused texts go to m_now; when that is full it becomes
// m_before and the previous m_before is dropped. A text used at least once per generation
// therefore survives, an unused one disappears after two turnovers, and no per-entry age has to be
// kept.
class ShapeCache {
public:
  bool enabled = true;
  std::size_t hits = 0;

  // `font` is the DC's font (the key); `painter` is active on the target with that font set.
  const Shaped* Get(const QFont& font, const QFontMetrics& fm, const QPainter& painter, const QString& text) {
    // The resolution is part of the key because the runs are laid out for the painter's device,
    // and the same font can give other glyph positions at another resolution.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    Key key{font, dpi, text};
    Shaped* found = nullptr;
    if (auto it = m_now.find(key); it != m_now.end()) {
      found = &it->second;
    } else {
      Shaped entry;
      // A text found in the older generation is moved to the newer one, together with any runs it
      // has. It must be taken out and erased before Keep is called, since Keep may replace
      // m_before and leave `old` dangling.
      if (auto old = m_before.find(key); old != m_before.end()) {
        entry = std::move(old->second);
        m_before.erase(old);
      } else {
        // First sight: the width is stored and laidOut stays false, so the caller draws the text
        // the ordinary way. The early return also keeps this lookup out of the hit count.
        entry.width = Advance(fm, text);
        return Keep(std::move(key), std::move(entry));
      }
      found = Keep(std::move(key), std::move(entry));
    }
    ++hits;
    // Reached from the second sight on. An entry that was promoted from m_before without ever
    // being laid out gets its runs here as well.
    if (!found->laidOut) LayOut(painter, text, *found);
    return found;
  }

  // Can reach twice kCapacity, as each of the two generations holds up to that many entries.
  std::size_t Size() const { return m_now.size() + m_before.size(); }
  void Clear() {
    m_now.clear();
    m_before.clear();
    hits = 0;
  }

private:
  struct Key {
    QFont font;
    int dpi;
    QString text;
    // The integer and the text are compared before the font, so that most mismatches are settled
    // without comparing two QFont objects.
    bool operator==(const Key& o) const { return dpi == o.dpi && text == o.text && font == o.font; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return qHash(k.text, qHash(k.font, static_cast<size_t>(k.dpi))); }
  };

  // Callers have already looked the key up in both maps, so the emplace inserts. The returned
  // pointer survives later insertions and the move from m_now to m_before, because unordered_map
  // doesn't relocate its nodes. It dies when its generation is dropped or on Clear, so it should
  // be used at once and not stored.
  Shaped* Keep(Key&& key, Shaped&& entry) {
    if (m_now.size() >= orv::textcache::kCapacity) {
      m_before = std::move(m_now);
      m_now.clear();
    }
    return &m_now.emplace(std::move(key), std::move(entry)).first->second;
  }

  static void LayOut(const QPainter& painter, const QString& text, Shaped& out) {
    // Takes the painter's font rather than the key's: setFont resolves the font against the
    // device, and drawText works with that resolved font.
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(painter.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    // The runs are read after endLayout, when the line is complete. They are values of their own
    // and outlive the local QTextLayout.
    out.runs = line.glyphRuns();
    out.baseline = line.ascent();
    out.laidOut = true;
  }

  std::unordered_map<Key, Shaped, KeyHash> m_now, m_before;
};

// One cache per thread, so lookups need no lock. As a consequence the functions in orv::textcache
// see and change the calling thread's cache only.
ShapeCache& Cache() {
  thread_local ShapeCache cache;
  return cache;
}

// Whether a line may be drawn from the cache: short, without tabs (PaintLine places the pieces
// itself), not rotated, and in a font that Qt draws without decorations or aliasing tricks.
bool Cacheable(const QFont& font, const QString& line, bool monochrome) {
  return Cache().enabled && !line.isEmpty() && line.size() <= orv::textcache::kLongestText &&
         !line.contains(QLatin1Char('\t')) && !monochrome && !font.underline() && !font.strikeOut() && !font.overline();
}

// Draws shaped text with its baseline starting at `at`.
void PaintShaped(QPainter& painter, QPoint at, const Shaped& shaped) {
  // Glyph positions in the runs count from the top of the laid-out line, so the origin is raised
  // by the line's ascent. For a baseline at y = 50 and an ascent of 11.5 the origin is y = 38.5,
  // and the glyphs land on 50 again.
  const QPointF origin(at.x(), at.y() - shaped.baseline);
  for (const QGlyphRun& run : shaped.runs) painter.drawGlyphRun(origin, run);
}

struct Line {
  QString text;
  int underline = -1;  // index of the character a '&' prefix underlines
};

// Removes '&' prefixes ("&&" stays as one '&'), remembering the underlined character.
Line StripPrefix(const QString& s) {
  // For "A&&B &Save" the text becomes "A&B Save" and underline is 4, the index of 'S' in the
  // stripped text and not in the source. With several prefixes the last one wins. A single '&' at
  // the very end has nothing to mark and is dropped.
  Line out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
      ++i;
      if (s[i] != QLatin1Char('&')) out.underline = static_cast<int>(out.text.size());
    } else if (s[i] == QLatin1Char('&')) {
      continue;
    }
    out.text += s[i];
  }
  return out;
}

// The longest start of `s` that, followed by "...", fits `width`.
QString EndEllipsis(const QFontMetrics& fm, const QString& s, int width, int tab) {
  static const QString dots = QStringLiteral("...");
  if (LineWidth(fm, s, tab) <= width) return s;
  // Binary search for the number of characters to keep, taking width to grow with length. `lo`
  // starts at 0 without being tested, so a width too small even for the dots still returns "...".
  int lo = 0, hi = static_cast<int>(s.size());
  while (lo < hi) {
    // Rounded up because the fitting branch sets lo = mid. With lo = 3 and hi = 4, rounding down
    // would give 3 again and the loop would not end.
    const int mid = (lo + hi + 1) / 2;
    if (LineWidth(fm, s.left(mid) + dots, tab) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return s.left(lo) + dots;
}

// Keeps the end after the last path separator and shortens the part before it.
QString PathEllipsis(const QFontMetrics& fm, const QString& s, int width, int tab) {
  static const QString dots = QStringLiteral("...");
  if (LineWidth(fm, s, tab) <= width) return s;
  // Both kinds of slash count as separators, and the later of the two is used. Text without a
  // separator is shortened at its end instead.
  const int sep = static_cast<int>(std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/'))));
  if (sep < 0) return EndEllipsis(fm, s, width, tab);
  const QString tail = s.mid(sep);
  // Only the part before the separator is searched; the tail, separator included, is kept whole.
  // If "..." and the tail are already too wide, lo stays 0 and the result is wider than `width`,
  // leaving the excess to the caller's clipping.
  int lo = 0, hi = sep;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (LineWidth(fm, s.left(mid) + dots + tail, tab) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return s.left(lo) + dots + tail;
}

// Splits a paragraph into lines no wider than `width` at spaces; a word wider than the line
// keeps a line of its own (broken inside only for edit controls).
std::vector<QString> Wrap(const QFontMetrics& fm, const QString& para, int width, int tab, bool breakWords) {
  // With every character one pixel wide and a width of 5, "aa bb cc" gives "aa bb" (exactly 5,
  // which still fits) and "cc".
  std::vector<QString> lines;
  QString current;
  int i = 0;
  const int n = static_cast<int>(para.size());
  while (i < n) {
    int j = i;
    while (j < n && para[j] != QLatin1Char(' ')) ++j;
    // Spaces after a word are added only once the word has been placed, so they don't count
    // against the width when they end a line. Those between words are kept as they are, and those
    // at a break are chopped off.
    int k = j;
    while (k < n && para[k] == QLatin1Char(' ')) ++k;
    const QString word = para.mid(i, j - i);
    const QString candidate = current.isEmpty() ? word : current + word;
    if (!current.isEmpty() && LineWidth(fm, candidate, tab) > width) {
      while (current.endsWith(QLatin1Char(' '))) current.chop(1);
      lines.push_back(current);
      current = word;
    } else {
      current = candidate;
    }
    if (breakWords) {
      // Cuts the longest fitting start off the word until the rest fits. At least one character is
      // taken each time and a single character is never split, so the loop ends even when the
      // width is zero or negative.
      while (current.size() > 1 && LineWidth(fm, current, tab) > width) {
        int fit = static_cast<int>(current.size()) - 1;
        while (fit > 1 && LineWidth(fm, current.left(fit), tab) > width) --fit;
        lines.push_back(current.left(fit));
        current = current.mid(fit);
      }
    }
    current += para.mid(j, k - j);
    i = k;
  }
  while (current.endsWith(QLatin1Char(' '))) current.chop(1);
  // Pushed even when empty, so an empty paragraph still takes up one line in DrawText.
  lines.push_back(current);
  return lines;
}

}  // namespace

BOOL CDC::TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }

// A negative count means NUL-terminated text. It is turned into a real length here because
// ExtTextOut takes an unsigned count.
BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
  return ExtTextOut(x, y, 0, nullptr, text, count < 0 ? static_cast<UINT>(text ? std::strlen(text) : 0) : count,
                    nullptr);
}

// `dx`, when given, replaces the font's advances. It is indexed by the UTF-16 units of the
// converted text and must hold one entry for each of them.
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCTSTR text, UINT count, const int* dx) {
  DcImpl& d = *m_impl;
  Surface* s = d.Target();
  if (!d.live || s == nullptr || !FontsAvailable()) return FALSE;
  const QString str = ToQ(text, static_cast<int>(count));
  // A call with a rectangle but no text is recorded as "ExtTextOut", since it can only fill. Text
  // is recorded as "TextOut", followed by the options and the rectangle if there is one.
  if (rect != nullptr)
    d.Record(text != nullptr && count > 0 ? "TextOut" : "ExtTextOut",
             {x, y, static_cast<int>(options), rect->left, rect->top, rect->right, rect->bottom}, &str);
  else
    d.Record("TextOut", {x, y}, &str);
  const QFont font = d.Font(s);
  const QFontMetrics fm(font);
  int width = 0;
  if (dx != nullptr) {
    for (int i = 0; i < str.size(); ++i) width += dx[i];
  } else {
    width = Advance(fm, str);
  }
  const UINT align = d.st.align;
  const bool updateCp = (align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the current position replaces x and y altogether.
  const CPoint ref = updateCp ? d.st.cp : CPoint(x, y);
  const QPoint p = d.Dev(ref.x, ref.y);
  int left = p.x();
  // TA_CENTER contains the TA_RIGHT bit, so it is compared as a whole and tested first; otherwise
  // centred text would be treated as right-aligned. TA_BASELINE and TA_BOTTOM below overlap in the
  // same way.
  if ((align & TA_CENTER) == TA_CENTER)
    left -= width / 2;
  else if (align & TA_RIGHT)
    left -= width;
  // With an ascent of 12, a descent of 3 and a reference y of 100, the baseline is 112 for TA_TOP,
  // 100 for TA_BASELINE and 97 for TA_BOTTOM.
  int baseline = p.y() + fm.ascent();
  if ((align & TA_BASELINE) == TA_BASELINE)
    baseline = p.y();
  else if (align & TA_BOTTOM)
    baseline = p.y() - fm.descent();
  // lfEscapement is in tenths of a degree, counterclockwise, while QPainter::rotate turns
  // clockwise, hence the minus sign below. A value of 900 becomes rotate(-90).
  const double angle = d.st.font ? d.st.font->logFont.lfEscapement / 10.0 : 0.0;

  {
    // The lock is declared before the painter, so the painter finishes with the image before the
    // surface is unlocked.
    std::lock_guard lock(*s);
    if (s->Image().isNull()) return FALSE;
    QRegion clip = d.Drawable(*s);
    QPainter painter(&s->Image());
    const QRgb bk = s->Monochrome() ? raster::ToMono(d.Colour(d.st.bk)) : d.Colour(d.st.bk);
    QRgb fg = d.Colour(d.st.text);
    if (s->Monochrome()) fg = raster::ToMono(fg);
    if (rect != nullptr) {
      const QRect r = d.DevRect(rect->left, rect->top, rect->right, rect->bottom);
      // The rectangle is filled even when there is no text, and before the clip is narrowed for
      // ETO_CLIPPED.
      if (options & ETO_OPAQUE) {
        painter.setClipRegion(clip);
        painter.fillRect(r, QColor::fromRgb(bk));
      }
      if (options & ETO_CLIPPED) clip &= r;
    }
    if (!str.isEmpty()) {
      // Set before the rotation, so the clip stays in surface coordinates and does not turn with
      // the text.
      painter.setClipRegion(clip);
      painter.setFont(font);
      painter.setPen(QColor::fromRgb(fg));
      if (angle != 0.0) {
        // Moves the reference point to the origin, turns, and moves back, so the text rotates
        // about that point and the unrotated left and baseline remain usable.
        painter.translate(p);
        painter.rotate(-angle);
        painter.translate(-p);
      }
      if (d.st.bkMode == OPAQUE)
        painter.fillRect(QRect(left, baseline - fm.ascent(), width, fm.ascent() + fm.descent()), QColor::fromRgb(bk));
      if (dx != nullptr) {
        // Each unit is placed by the caller's advances, so neither the cache nor shaping across
        // characters applies here.
        int cx = left;
        for (int i = 0; i < str.size(); ++i) {
          painter.drawText(QPoint(cx, baseline), QString(str[i]));
          cx += dx[i];
        }
      } else if (const Shaped* shaped = angle == 0.0 && Cacheable(font, str, s->Monochrome())
                                            ? Cache().Get(font, fm, painter, str)
                                            : nullptr;
                 shaped != nullptr && shaped->laidOut) {
        PaintShaped(painter, QPoint(left, baseline), *shaped);
      } else {
        painter.drawText(QPoint(left, baseline), str);
      }
    }
  }
  // The width can be applied to the logical position directly because Dev only shifts coordinates
  // and never scales them. From cp.x = 10, left-aligned text 25 wide moves it to 35, where the
  // next call continues; right-aligned text moves it to -15.
  if (updateCp) {
    if ((align & TA_CENTER) == TA_CENTER) {
      // The current position stays.
    } else if (align & TA_RIGHT) {
      d.st.cp.x -= width;
    } else {
      d.st.cp.x += width;
    }
  }
  return TRUE;
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  if (!FontsAvailable()) return CSize();
  const QFontMetrics fm(m_impl->Font());
  const QString s = ToQ(text, count);
  // The height comes from the font alone, so empty text has zero width but a full line height.
  // Tabs are not expanded here.
  return CSize(Advance(fm, s), fm.ascent() + fm.descent());
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

BOOL CDC::GetTextExtentPoint32(LPCTSTR text, int count, LPSIZE size) const {
  if (size == nullptr) return FALSE;
  *size = GetTextExtent(text, count);
  return TRUE;
}

CSize CDC::GetTabbedTextExtent(const CString& text, int tabCount, const int* tabStops) const {
  if (!FontsAvailable()) return CSize();
  const QFontMetrics fm(m_impl->Font());
  // The first stop serves as an interval repeated across the line; further entries are not read.
  // Without stops the interval is eight average characters.
  const int tab = (tabCount > 0 && tabStops != nullptr) ? tabStops[0] : 8 * fm.averageCharWidth();
  return CSize(LineWidth(fm, QString::fromUtf8(text.GetString(), text.GetLength()), tab), fm.ascent() + fm.descent());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
  if (tm == nullptr || !FontsAvailable()) return FALSE;
  const QFont font = m_impl->Font();
  const QFontMetrics fm(font);
  *tm = TEXTMETRIC{};
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmHeight = fm.ascent() + fm.descent();
  tm->tmInternalLeading = std::max(0, tm->tmHeight - font.pixelSize());
  tm->tmExternalLeading = std::max(0, fm.leading());
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  const LOGFONT* lf = m_impl->st.font ? &m_impl->st.font->logFont : nullptr;
  // In a LOGFONT a weight of 0 means "don't care", so it is reported as normal weight.
  tm->tmWeight = lf != nullptr && lf->lfWeight != 0 ? lf->lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = ' ';
  tm->tmLastChar = static_cast<char>(0xFF);
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmItalic = font.italic() ? 1 : 0;
  tm->tmUnderlined = font.underline() ? 1 : 0;
  tm->tmStruckOut = font.strikeOut() ? 1 : 0;
  const bool fixed = QFontInfo(font).fixedPitch();
  // TMPF_FIXED_PITCH is set for fonts with variable pitch: the Windows flag means the opposite of
  // its name. The mask 0xF0 keeps the family bits of the LOGFONT and drops its pitch bits.
  tm->tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                           (lf != nullptr ? (lf->lfPitchAndFamily & 0xF0) : FF_SWISS));
  tm->tmCharSet = lf != nullptr ? lf->lfCharSet : ANSI_CHARSET;
  return TRUE;
}

int CDC::GetTextFace(CString& faceName) const {
  if (!FontsAvailable()) return 0;
  // Reports the family Qt actually matched, which can differ from the face name asked for.
  faceName = CString(QFontInfo(m_impl->Font()).family().toUtf8().constData());
  return faceName.GetLength();
}

int CDC::GetTextFace(int count, LPTSTR faceName) const {
  CString face;
  GetTextFace(face);
  // Without a buffer the result is the size needed, terminator included. With one, the name is cut
  // to count - 1 bytes, and the number copied is returned without the terminator. A count of 1
  // gives an empty string and 0.
  if (faceName == nullptr || count <= 0) return face.GetLength() + 1;
  const int n = std::min(count - 1, face.GetLength());
  std::memcpy(faceName, face.GetString(), static_cast<std::size_t>(n));
  faceName[n] = 0;
  return n;
}

// `widths` must have room for last - first + 1 entries; 'A' to 'Z' needs 26. Each character is
// measured alone, so kerning plays no part.
BOOL CDC::GetCharWidth(UINT first, UINT last, int* widths) const {
  if (widths == nullptr || last < first || last - first > 0xFFFF || !FontsAvailable()) return FALSE;
  const QFontMetrics fm(m_impl->Font());
  for (UINT c = first; c <= last; ++c) widths[c - first] = fm.horizontalAdvance(QChar(static_cast<char16_t>(c)));
  return TRUE;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
  return DrawText(text.GetString(), text.GetLength(), rect, format);
}

int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
  DcImpl& d = *m_impl;
  if (!d.live || rect == nullptr || !FontsAvailable()) return 0;
  const QFont font = d.Font();
  const QFontMetrics fm(font);
  QString str = ToQ(text, count);

  // DT_TABSTOP keeps the tab size (in average characters) in bits 8..15, over other flags.
  int tabChars = 8;
  if (format & DT_TABSTOP) {
    // The tab size has to be taken out and its bits cleared before other flags are tested. A size
    // of 4 is 0x400, which would otherwise be read as DT_CALCRECT and turn drawing into measuring.
    tabChars = static_cast<int>((format >> 8) & 0xFF);
    format &= ~0xFF00u;
  }
  const int tab = (format & DT_EXPANDTABS) ? tabChars * fm.averageCharWidth() : 0;
  // Done before measuring, so that unexpanded tabs take no room and the remaining text can qualify
  // for the cache.
  if (!(format & DT_EXPANDTABS)) str.remove(QLatin1Char('\t'));

  const int width = rect->right - rect->left;
  const bool single = (format & DT_SINGLELINE) != 0;
  std::vector<QString> paragraphs;
  if (single) {
    paragraphs.push_back(str);
  } else {
    // The pair is replaced first, so that "\r\n" counts as one break; a '\r' left after that is a
    // break of its own.
    str.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    str.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& p : str.split(QLatin1Char('\n'))) paragraphs.push_back(p);
  }
  std::vector<Line> lines;
  for (const QString& para : paragraphs) {
    // Prefixes are removed before wrapping, so a '&' that isn't drawn doesn't count towards the
    // line's width.
    Line stripped = (format & DT_NOPREFIX) ? Line{para, -1} : StripPrefix(para);
    if ((format & DT_WORDBREAK) && !single) {
      const auto wrapped = Wrap(fm, stripped.text, width, tab, (format & DT_EDITCONTROL) != 0);
      for (const QString& w : wrapped) lines.push_back(Line{w, -1});
      // The prefix underline stays on the first wrapped line when it falls there.
      if (stripped.underline >= 0 && !wrapped.empty() && stripped.underline < wrapped.front().size())
        lines[lines.size() - wrapped.size()].underline = stripped.underline;
    } else {
      lines.push_back(stripped);
    }
  }
  // Runs after wrapping, so each line is shortened by itself. DT_PATH_ELLIPSIS takes precedence
  // when it is combined with the others.
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    for (Line& l : lines) {
      const QString shorter =
          (format & DT_PATH_ELLIPSIS) ? PathEllipsis(fm, l.text, width, tab) : EndEllipsis(fm, l.text, width, tab);
      if (shorter != l.text) {
        l.text = shorter;
        if (l.underline >= shorter.size() - 3) l.underline = -1;
      }
    }
  }

  const int lineHeight = fm.ascent() + fm.descent() + ((format & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
  const int total = lineHeight * static_cast<int>(lines.size());
  // Measuring returns before a surface is needed and before anything is recorded. The left and top
  // edges stay, while right and bottom are moved to enclose the lines.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, LineWidth(fm, l.text, tab));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }

  Surface* s = d.Target();
  if (s == nullptr) return 0;
  if (d.recorder != nullptr) {
    // Converted again from the arguments, because `str` may by now have lost its tabs and had its
    // line breaks changed.
    const QString recorded = ToQ(text, count);
    d.Record("DrawText", {rect->left, rect->top, rect->right, rect->bottom, static_cast<int>(format)}, &recorded);
  }
  const QRect box = d.DevRect(rect->left, rect->top, rect->right, rect->bottom);
  int top = box.top();
  if (single && (format & DT_VCENTER))
    top = box.top() + (box.height() - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM))
    top = box.top() + box.height() - lineHeight;
  {
    std::lock_guard lock(*s);
    if (s->Image().isNull()) return 0;
    QPainter painter(&s->Image());
    // A rectangular drawable area (the common case) clips without building a region.
    QRect area;
    if (d.DrawableRect(*s, area)) {
      painter.setClipRect((format & DT_NOCLIP) ? area : area & box);
    } else {
      QRegion clip = d.Drawable(*s);
      if (!(format & DT_NOCLIP)) clip &= box;
      painter.setClipRegion(clip);
    }
    painter.setFont(font);
    QRgb fg = d.Colour(d.st.text), bk = d.Colour(d.st.bk);
    if (s->Monochrome()) {
      fg = raster::ToMono(fg);
      bk = raster::ToMono(bk);
    }
    painter.setPen(QColor::fromRgb(fg));
    int y = top;
    for (const Line& l : lines) {
      // The pointer is used only within this pass, since the next line's Get may drop the entry.
      const Shaped* shaped =
          Cacheable(font, l.text, s->Monochrome()) ? Cache().Get(font, fm, painter, l.text) : nullptr;
      // The cached width replaces a new measurement. Both agree because a cacheable line has no
      // tabs.
      const int w = shaped ? shaped->width : LineWidth(fm, l.text, tab);
      int x = box.left();
      if (format & DT_CENTER)
        x = box.left() + (box.width() - w) / 2;
      else if (format & DT_RIGHT)
        x = box.right() + 1 - w;
      // The background covers the text's width and not the whole box, but the full line height, so
      // consecutive lines leave no gaps between them.
      if (d.st.bkMode == OPAQUE && w > 0) painter.fillRect(QRect(x, y, w, lineHeight), QColor::fromRgb(bk));
      if (shaped && shaped->laidOut)
        PaintShaped(painter, QPoint(x, y + fm.ascent()), *shaped);
      else
        PaintLine(painter, fm, QPoint(x, y), l.text, tab);
      // The index is checked against the text again because an ellipsis may have shortened it.
      // DT_HIDEPREFIX still removes the '&' but draws no underline.
      if (l.underline >= 0 && l.underline < l.text.size() && !(format & DT_HIDEPREFIX)) {
        // The character's edges are the widths of the text before it and up to its end, so
        // preceding tabs are accounted for. A character without width still gets a one-pixel mark.
        const int ux0 = x + LineWidth(fm, l.text.left(l.underline), tab);
        const int ux1 = x + LineWidth(fm, l.text.left(l.underline + 1), tab);
        painter.fillRect(QRect(ux0, y + fm.ascent() + 1, std::max(1, ux1 - ux0), 1), QColor::fromRgb(fg));
      }
      y += lineHeight;
    }
  }
  // The result is the distance from the top of the box to the bottom of the text. In a box 40
  // high, a line of 16 returns 28 when centred and 40 at the bottom.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - box.top() + total;
  return total;
}

namespace orv::textcache {

// Switching off also frees the entries and resets the hit count, so after switching on again a
// text must be seen twice before its runs are used.
void SetEnabled(bool on) {
  Cache().enabled = on;
  if (!on) Cache().Clear();
}
bool Enabled() { return Cache().enabled; }
std::size_t Size() { return Cache().Size(); }
std::size_t Hits() { return Cache().hits; }
void Clear() { Cache().Clear(); }

}  // namespace orv::textcache
