// The in-place editors.
#include "grid/ugedit.h"

#include "base/sync.h"
#include "grid/ugcell.h"
#include "grid/ugdefs.h"
#include "ui/controls/ctrlconst.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>

// Holds, edits and draws the text of an in-place cell editor. The text is kept as UTF-16 in m_text
// and passes in and out as UTF-8. A typed key goes through TypeChar, where the owner may check it,
// then into m_text, and Changed copies the result to the window text and repaints. With an active
// mask, ApplyMaskTemplate gives m_text the mask's length, and later edits overwrite positions
// instead of shifting them. EndEdit reports to the owner once, until BeginSession arms it again.
IMPLEMENT_DYNAMIC(CUGEditBase, CWnd)
IMPLEMENT_DYNAMIC(CUGEdit, CUGEditBase)
IMPLEMENT_DYNAMIC(CUGMaskedEdit, CUGEditBase)

namespace {

// Marks an open mask position that holds nothing yet. A '_' found at such a position counts as
// empty.
constexpr QChar kEmptySlot = QLatin1Char('_');
constexpr int kMargin = 2;
// The selected text, as the grid shows its selected cells.
constexpr COLORREF kSelectionBack = RGB(49, 106, 197);
constexpr COLORREF kSelectionText = RGB(255, 255, 255);

// The longest time between the two clicks of a double click.
ULONGLONG DoubleClickMs() {
  // The system's double-click time comes from Qt; without an application object a fixed 400 ms is
  // used.
  if (qGuiApp) return static_cast<ULONGLONG>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  return 400;
}

QString ToQ(const char* s) { return QString::fromUtf8(s ? s : ""); }

// Characters (code points, each one byte of Windows-1252 in a record) of a text.
int CharCount(const QString& s) {
  // A character outside the basic plane takes two UTF-16 units; skipping the low surrogate counts
  // it once.
  int n = 0;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (!s[i].isLowSurrogate()) ++n;
  return n;
}

// The first `count` characters of a text.
QString LeadingChars(const QString& s, int count) {
  // Stops at the start of the character after the last one wanted, so a surrogate pair is never
  // split. For one plain letter, one pair and another letter, a count of 2 returns the first three
  // units.
  qsizetype i = 0;
  for (int n = 0; i < s.size(); ++i) {
    if (s[i].isLowSurrogate()) continue;
    if (n++ == count) break;
  }
  return s.left(i);
}

}  // namespace

CUGEditBase::CUGEditBase() = default;
CUGEditBase::~CUGEditBase() {
  // The derived part of the editor is already destroyed here, so EditorDestroyed may not rely on
  // anything a derived class adds.
  if (m_owner) m_owner->EditorDestroyed(this);
}

BOOL CUGEditBase::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(nullptr, "", style | WS_CHILD, rect, parent, id);
}

// The editor's own mask goes before the cell's. An empty result means free text, and the editing
// methods choose their masked or plain branch by it.
CString CUGEditBase::ActiveMask() const {
  if (!UsesMask()) return CString();
  return m_mask.IsEmpty() ? m_cellMask : m_mask;
}

void CUGEditBase::SetMask(const char* mask) {
  m_mask = mask ? mask : "";
  ApplyMaskTemplate(m_text);
}

void CUGEditBase::SetCellMask(const char* mask) {
  m_cellMask = mask ? mask : "";
  // The current text is fitted again because its length and fixed characters must match the mask
  // in force. While m_mask is set, that is still m_mask.
  ApplyMaskTemplate(m_text);
}

// Every mask character other than # A ? & is fixed text. Positions outside the mask are not
// literal, which also ends the walks in NextSlot and PrevSlot.
bool CUGEditBase::IsLiteral(int pos) const {
  const QString mask = ToQ(ActiveMask());
  if (pos < 0 || pos >= mask.size()) return false;
  const QChar m = mask[pos];
  return m != QLatin1Char('#') && m != QLatin1Char('A') && m != QLatin1Char('?') && m != QLatin1Char('&');
}

// Tells whether a character may stand at a position. Without a mask anything printable may; a
// literal position falls to the default and takes nothing.
bool CUGEditBase::Fits(int pos, QChar ch) const {
  const QString mask = ToQ(ActiveMask());
  if (mask.isEmpty()) return ch.isPrint();
  if (pos < 0 || pos >= mask.size()) return false;
  switch (mask[pos].unicode()) {
    case '#': return ch.isDigit();
    case 'A': return ch.isLetter();
    case '?': return ch.isLetterOrNumber();
    case '&': return ch.isPrint();
    default: return false;
  }
}

// Makes m_text follow the active mask. With ##/## the text 1234 becomes 12/34, and 12/3 becomes
// 12/3_, its own slash being used up by the mask's. Characters that fit nowhere, or are left over,
// are dropped.
void CUGEditBase::ApplyMaskTemplate(const QString& text) {
  const QString mask = ToQ(ActiveMask());
  if (mask.isEmpty()) {
    m_text = text;
    m_caret = std::clamp(m_caret, 0, static_cast<int>(m_text.size()));
    return;
  }
  // The text as it stands when it already follows the mask (empty positions may show '_').
  bool follows = text.size() == mask.size();
  for (int i = 0; follows && i < mask.size(); ++i) {
    if (IsLiteral(i))
      follows = text[i] == mask[i];
    else
      follows = text[i] == kEmptySlot || Fits(i, text[i]);
  }
  if (follows) {
    m_text = text;
  } else {
    // Otherwise the text's characters that fit fill the positions in order.
    QString t(mask.size(), kEmptySlot);
    int from = 0;
    for (int i = 0; i < mask.size(); ++i) {
      if (IsLiteral(i)) {
        t[i] = mask[i];
        if (from < text.size() && text[from] == mask[i]) ++from;
        continue;
      }
      while (from < text.size() && !Fits(i, text[from])) ++from;
      if (from < text.size()) t[i] = text[from++];
    }
    m_text = t;
  }
  m_caret = std::clamp(m_caret, 0, static_cast<int>(m_text.size()));
}

// The first open position at or after pos, filled or not. It returns the text length when there is
// none, so callers must test before indexing.
int CUGEditBase::NextSlot(int pos) const {
  const int n = static_cast<int>(m_text.size());
  while (pos < n && IsLiteral(pos)) ++pos;
  return pos;
}

// The nearest open position before pos, or -1 when only literals precede it.
int CUGEditBase::PrevSlot(int pos) const {
  --pos;
  while (pos >= 0 && IsLiteral(pos)) --pos;
  return pos;
}

CString CUGEditBase::GetText() const {
  if (!ActiveMask().IsEmpty()) {
    // A mask with no position filled reads as an empty text, not as its literals and underscores.
    // Once one is filled the whole template is returned, such as 12/3_.
    bool any = false;
    for (int i = 0; i < m_text.size(); ++i) any = any || (!IsLiteral(i) && m_text[i] != kEmptySlot);
    if (!any) return CString();
  }
  return CString(m_text.toUtf8().toStdString());
}

void CUGEditBase::SetText(const char* text) {
  m_caret = 0;
  QString q = ToQ(text);
  // The length limit applies to free text only; under a mask the mask sets the length.
  if (m_limit > 0 && ActiveMask().IsEmpty()) q = LeadingChars(q, m_limit);
  ApplyMaskTemplate(q);
  m_caret = ActiveMask().IsEmpty() ? static_cast<int>(m_text.size()) : NextSlot(0);
  m_selStart = m_selEnd = m_caret;
  Changed();
}

void CUGEditBase::SetCaret(int pos) {
  m_caret = std::clamp(pos, 0, static_cast<int>(m_text.size()));
  m_selStart = m_selEnd = m_caret;
  Repintar();
}

void CUGEditBase::GetSel(int* start, int* end) const {
  if (start) *start = m_selStart;
  if (end) *end = m_selEnd;
}

// Takes the ends in either order and clamps them to the text: on three characters, 5 and 1 select
// from 1 to 3. An end of -1 becomes 0 and does not mean the end of the text.
void CUGEditBase::SetSel(int start, int end) {
  const int n = static_cast<int>(m_text.size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, 0, n);
  m_selStart = std::min(start, end);
  m_selEnd = std::max(start, end);
  m_caret = m_selEnd;
  Repintar();
}

void CUGEditBase::BeginSession() {
  // Lets EndEdit report again. The time stored next is what OnLButtonDown uses to recognise the
  // second click of an opening double click.
  m_ending = FALSE;
  m_sessionStart = GetTickCount64();
}

// Under a mask the selected open positions are blanked and the literals stay, so the length holds;
// free text closes up. Callers run Changed themselves.
void CUGEditBase::DeleteSelection() {
  if (!HasSelection()) return;
  if (!ActiveMask().IsEmpty()) {
    for (int i = m_selStart; i < m_selEnd; ++i)
      if (!IsLiteral(i)) m_text[i] = kEmptySlot;
  } else {
    m_text.remove(m_selStart, m_selEnd - m_selStart);
  }
  m_caret = m_selStart;
  m_selEnd = m_selStart;
}

void CUGEditBase::SetTextFont(CFont* font) {
  LOGFONT lf{};
  // Only an index is kept, so the caller's CFont need not outlive the editor; -1 means no font was
  // given.
  m_font = (font && font->GetLogFont(&lf)) ? orv::grid::InternFont(lf) : -1;
}

void CUGEditBase::SetColours(COLORREF text, COLORREF back) {
  m_textColour = text;
  m_backColour = back;
}

void CUGEditBase::Changed() {
  if (GetSafeHwnd()) SetWindowText(CString(m_text.toUtf8().toStdString()));
  Repintar();
}

void CUGEditBase::TypeChar(UINT ch) {
  // The owner gets the key by address, so it can refuse it or replace it; a key changed to 0 is
  // dropped below.
  if (m_owner && !m_owner->EditVerifyKey(this, &ch)) return;
  switch (ch) {
    case 0: return;
    case VK_TAB:
    case VK_RETURN: EndEdit(FALSE, ch); return;
    case VK_ESCAPE: EndEdit(TRUE, VK_ESCAPE); return;
    case VK_BACK:
      if (HasSelection()) {
        DeleteSelection();
      } else if (!ActiveMask().IsEmpty()) {
        // Under a mask Backspace blanks the previous open position and steps over literals: in
        // ##/## with the caret at 3 it clears position 1.
        const int p = PrevSlot(m_caret);
        if (p >= 0) {
          m_text[p] = kEmptySlot;
          m_caret = p;
        }
      } else if (m_caret > 0) {
        m_text.remove(m_caret - 1, 1);
        --m_caret;
      }
      Changed();
      return;
    default: break;
  }
  // Other control characters and values beyond the last Unicode code point never enter the text.
  if (ch < 0x20 || ch > 0x10FFFF) return;
  const QString typed = QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1);
  if (typed.isEmpty()) return;
  // A character replaces the selected text; one the mask refuses leaves it as it is.
  if (!ActiveMask().IsEmpty()) {
    const int p = NextSlot(HasSelection() ? m_selStart : m_caret);
    // A character of two UTF-16 units cannot fill a single mask position. All tests come before
    // DeleteSelection, so a refused key changes nothing.
    if (p >= m_text.size() || typed.size() != 1 || !Fits(p, typed[0])) return;
    DeleteSelection();
    m_text[p] = typed[0];
    // The caret skips literals: after a digit at position 1 of ##/## it stands at 3.
    m_caret = NextSlot(p + 1);
  } else {
    DeleteSelection();
    // The limit is tested after the selection is gone, so typing over selected characters works in
    // a full text.
    if (m_limit > 0 && CharCount(m_text) >= m_limit) {
      Changed();
      return;
    }
    m_text.insert(m_caret, typed);
    m_caret += static_cast<int>(typed.size());
  }
  m_selStart = m_selEnd = m_caret;
  Changed();
}

void CUGEditBase::EndEdit(BOOL cancel, UINT endKey) {
  // Ending an edit may hide the editor or move the focus, which leads back here through
  // OnKillFocus. The flag is set before the owner is called, so the second call does nothing.
  if (m_ending) return;
  m_ending = TRUE;
  if (m_owner) m_owner->EditEnded(this, cancel, endKey);
}

void CUGEditBase::OnChar(UINT nChar, UINT, UINT) { TypeChar(nChar); }

void CUGEditBase::OnKeyDown(UINT nChar, UINT, UINT) {
  const bool masked = !ActiveMask().IsEmpty();
  const bool selection = HasSelection();
  switch (nChar) {
    case VK_LEFT:
      // With a selection the caret goes to where it begins, to its end with Right.
      if (selection) m_caret = m_selStart;
      else m_caret = masked ? std::max(0, PrevSlot(m_caret)) : std::max(0, m_caret - 1);
      break;
    case VK_RIGHT:
      if (selection) m_caret = m_selEnd;
      else
        m_caret = masked ? NextSlot(std::min(static_cast<int>(m_text.size()), m_caret + 1))
                         : std::min(static_cast<int>(m_text.size()), m_caret + 1);
      break;
    case VK_HOME: m_caret = masked ? NextSlot(0) : 0; break;
    case VK_END: m_caret = static_cast<int>(m_text.size()); break;
    case VK_DELETE:
      if (selection) {
        DeleteSelection();
      } else if (masked) {
        // Delete blanks the next open position and leaves the caret where it is.
        const int p = NextSlot(m_caret);
        if (p < m_text.size()) m_text[p] = kEmptySlot;
      } else if (m_caret < m_text.size()) {
        m_text.remove(m_caret, 1);
      }
      Changed();
      return;
    default: return;
  }
  m_selStart = m_selEnd = m_caret;
  Repintar();
}

void CUGEditBase::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  // Losing the focus ends the edit without cancelling, with 0 for no key. A hidden editor reports
  // nothing.
  if (orv::grid::Shown(this)) EndEdit(FALSE, 0);
}

void CUGEditBase::OnLButtonDown(UINT, CPoint point) {
  // The second click of the double click whose first click opened the editor: the text stays
  // selected, for what is typed to replace it.
  if (HasSelection() && GetTickCount64() - m_sessionStart <= DoubleClickMs()) {
    if (GetFocus() != this) SetFocus();
    return;
  }
  // The caret goes to the character boundary nearest the click.
  CClientDC dc(this);
  CFont* font = orv::grid::FontObject(m_font);
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  int best = 0, bestDist = 1 << 30;
  for (int i = 0; i <= m_text.size(); ++i) {
    const CString left(m_text.left(i).toUtf8().toStdString());
    const int x = kMargin + dc.GetTextExtent(left).cx;
    const int dist = std::abs(x - point.x);
    if (dist < bestDist) {
      bestDist = dist;
      best = i;
    }
  }
  if (old) dc.SelectObject(old);
  m_caret = best;
  m_selStart = m_selEnd = m_caret;
  if (GetFocus() != this) SetFocus();
  Repintar();
}

void CUGEditBase::OnLButtonDblClk(UINT, CPoint) {
  if (GetFocus() != this) SetFocus();
  SelectAll();
}

// In a dialog, the keys of an edit belong to the editor: Return and Tab end the edit and Escape
// cancels it, where the dialog would press its default button, move the focus or close.
UINT CUGEditBase::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS; }

void CUGEditBase::SetParamCallBack(void* param, LPARAM handle1, LPARAM handle2) {
  m_callback.param = param;
  m_callback.handle1 = handle1;
  m_callback.handle2 = handle2;
}

void CUGEditBase::SetCallBackDC(int use, UG_GETDC_CALLBACK get, UG_RELEASEDC_CALLBACK release) {
  // The callbacks are only stored; Repintar hands them to WindowDrawDC, while OnPaint draws on its
  // own paint DC.
  m_callback.use = use;
  m_callback.get = get;
  m_callback.release = release;
}

void CUGEditBase::Draw(CDC* dc) const {
  CRect r;
  GetClientRect(&r);
  dc->FillSolidRect(&r, m_backColour);
  CBrush frame(RGB(0, 0, 0));
  dc->FrameRect(&r, &frame);
  CFont* font = orv::grid::FontObject(m_font);
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  const CString text(m_text.toUtf8().toStdString());
  const CString beforeCaret(m_text.left(m_caret).toUtf8().toStdString());
  const int textWidth = dc->GetTextExtent(text).cx;
  const int caretX = dc->GetTextExtent(beforeCaret).cx;
  const int room = r.Width() - 2 * kMargin;
  // The text follows the cell's horizontal alignment while it fits; otherwise it scrolls so that
  // the caret stays visible.
  int x = r.left + kMargin;
  if (textWidth <= room) {
    if (m_align & UG_ALIGNRIGHT) x = r.right - kMargin - textWidth;
    else if (m_align & UG_ALIGNCENTER) x = r.left + (r.Width() - textWidth) / 2;
  } else if (caretX > room) {
    // Shifts the text left just enough to put the caret at the right margin: with a room of 96 and
    // the caret at 120, x moves back by 24.
    x -= caretX - room;
  }
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  const int y = r.top + std::max(0, (r.Height() - static_cast<int>(tm.tmHeight)) / 2);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_textColour);
  CRect inner(r);
  inner.DeflateRect(1, 1);
  // Saved so that RestoreDC(-1) removes the clipping and the selection's text colour again. The
  // font was selected earlier and is put back separately.
  dc->SaveDC();
  dc->IntersectClipRect(&inner);
  dc->TextOut(x, y, text);
  if (HasSelection()) {
    // The whole text is drawn first and the selected part painted over it, placed by the measured
    // width of what precedes it.
    const CString before(m_text.left(m_selStart).toUtf8().toStdString());
    const CString selected(m_text.mid(m_selStart, m_selEnd - m_selStart).toUtf8().toStdString());
    const int sx = x + dc->GetTextExtent(before).cx;
    dc->FillSolidRect(sx, y, dc->GetTextExtent(selected).cx, std::max(1, static_cast<int>(tm.tmHeight)),
                      kSelectionBack);
    dc->SetTextColor(kSelectionText);
    dc->TextOut(sx, y, selected);
  } else if (GetFocus() == this) {
    const int cx = x + caretX;
    dc->FillSolidRect(cx, y, 1, std::max(1, static_cast<int>(tm.tmHeight)), m_textColour);
  }
  dc->RestoreDC(-1);
  if (old) dc->SelectObject(old);
}

void CUGEditBase::OnPaint() {
  CPaintDC dc(this);
  Draw(&dc);
}

// Draws at once instead of waiting for a paint message. A hidden editor, or a DC that could not be
// had, means no drawing.
void CUGEditBase::Repintar() {
  if (!orv::grid::Shown(this)) return;
  orv::grid::WindowDrawDC dc(this, m_host, m_callback);
  if (dc.Get()) Draw(dc.Get());
}
