/*
 * Serves the Win32 rich edit messages on top of a QTextEdit, and gives programs the CRichEditCtrl
 * class, whose methods pack their arguments into those messages and send them. A message reaches
 * WindowProc, which offers it to four handlers in turn and falls back to the base class when none
 * of them takes it. Positions are document positions, where a paragraph break counts as one
 * character, although text read as a whole has "\r\n" there. Edits come back through the
 * document's signals, which apply the length limit, store the text and send EN_CHANGE if the event
 * mask asks for it. Formats travel as CHARFORMAT and are mapped to QTextCharFormat and back.
 */
#include "ui/controls/richedit.h"

#include "ui/controls/ctrlimpl.h"
#include "ui/gdi/gdi.h"
#include "ui/controls/rtfwriter.h"

#include "base/codepage.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstring>
#include <optional>

namespace orv {
namespace {

// The limit a new control starts with, and the one EM_EXLIMITTEXT restores when it is given zero
// or less.
constexpr long kDefaultLimit = 32767;
// The most bytes that one call of a stream callback is offered or asked for.
constexpr int kStreamBlock = 4096;

// The document's plain text between two positions: blocks separated by "\r\n".
QString PlainBetween(const QTextDocument* doc, int from, int to) {
  // QTextCursor takes only a non-const document; the cast is for reading, as nothing is edited
  // through this cursor.
  QTextCursor c(const_cast<QTextDocument*>(doc));
  c.setPosition(from);
  c.setPosition(to, QTextCursor::KeepAnchor);
  QString text = c.selectedText();
  // selectedText() marks breaks with Unicode separators instead of newlines. Each becomes two
  // characters here, so the result can be longer than to - from: "ab", break, "c" spans 4
  // positions and gives 5 characters.
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return text;
}

class RichEditControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  // Turns the window's style bits into widget settings. The first text is set before the two
  // signals are connected, so neither the limit nor the change handler runs for it.
  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    const DWORD style = static_cast<DWORD>(cs.style);
    edit_ = new QTextEdit;
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setAcceptRichText(false);
    edit_->setReadOnly(style & ES_READONLY);
    // Only a single-line control with ES_AUTOHSCROLL scrolls sideways instead of wrapping; with
    // ES_MULTILINE the text wraps at the widget's width even if both bits are set.
    edit_->setLineWrapMode((style & ES_AUTOHSCROLL) && !(style & ES_MULTILINE) ? QTextEdit::NoWrap
                                                                               : QTextEdit::WidgetWidth);
    edit_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The Tab key is typed into the text instead of moving the focus.
    edit_->setTabChangesFocus(false);
    {
      Quiet quiet(*this);
      edit_->setPlainText(WidgetLineBreaks(ToQ(cs.lpszName)));
    }
    // contentsChange tells where text was added and how much, which EnforceLimit needs to cut the
    // right end. Guard() is the context object, so the connection ends when that object does.
    QObject::connect(edit_->document(), &QTextDocument::contentsChange, Guard(),
                     [this](int pos, int, int added) { EnforceLimit(pos, added); });
    // The text is stored on each change, also a quiet one, so that the stored copy follows the
    // document. Only the notification depends on Quiet and on the event mask.
    QObject::connect(edit_, &QTextEdit::textChanged, Guard(), [this] {
      StoreText(Text());
      Changed();
      if (!IsQuiet() && (eventMask_ & ENM_CHANGE)) NotifyCommand(EN_CHANGE);
    });
    return edit_;
  }

  void Created() override {
    // The default character format starts as the window's font.
    if (!edit_) return;
    edit_->document()->setDefaultFont(edit_->font());
  }

  // Return is claimed only by a multi-line control with ES_WANTRETURN, and only while a key-down
  // of Return is being asked about. In other cases the code leaves that key to the dialog.
  UINT DialogCode(const MSG* msg) const override {
    UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if ((Style() & ES_MULTILINE) && (Style() & ES_WANTRETURN) && msg && msg->message == WM_KEYDOWN &&
        msg->wParam == VK_RETURN)
      code |= DLGC_WANTMESSAGE;
    return code;
  }
  UINT ColorMessage() const override { return 0; }
  // Focus notifications are sent whatever the event mask holds, unlike EN_CHANGE.
  void FocusChanged(bool focused) override { NotifyCommand(focused ? EN_SETFOCUS : EN_KILLFOCUS); }

  void SetText(const CString& text) override {
    if (!edit_) return;
    // A new text has no formats of its own: the default format shows.
    {
      // The steps below can each raise textChanged. Quiet keeps those from notifying, and its
      // block must close before the IsQuiet() test further down, so that the whole replacement
      // sends at most one EN_CHANGE.
      Quiet quiet(*this);
      // setPlainText can carry the cursor's current format over into the new text, so that format
      // is cleared first.
      edit_->setCurrentCharFormat(QTextCharFormat());
      edit_->setPlainText(WidgetLineBreaks(ToQ(text)));
      QTextCursor all(edit_->document());
      all.select(QTextCursor::Document);
      // setCharFormat replaces the formats, where mergeCharFormat would leave properties that the
      // empty format doesn't name.
      all.setCharFormat(QTextCharFormat());
      edit_->setCurrentCharFormat(QTextCharFormat());
    }
    StoreText(Text());
    if (!IsQuiet() && (eventMask_ & ENM_CHANGE)) NotifyCommand(EN_CHANGE);
  }
  CString Text() const override {
    if (!edit_) return CString();
    return FromQ(PlainBetween(edit_->document(), 0, Length()));
  }

  // An empty optional means "not my message", so a result of 0 still counts as an answer and stops
  // the search. The handlers use edit_ without testing it again; the test here has to stay in
  // front of them.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (!edit_) return ControlClass::WindowProc(message, wParam, lParam);
    if (auto r = SelectionMessage(message, wParam, lParam)) return *r;
    if (auto r = LineMessage(message, wParam, lParam)) return *r;
    if (auto r = EditingMessage(message, wParam, lParam)) return *r;
    if (auto r = FormatAndStreamMessage(message, wParam, lParam)) return *r;
    return ControlClass::WindowProc(message, wParam, lParam);
  }

private:
  // The selection: set, get, replace, hide.
  std::optional<LRESULT> SelectionMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case EM_EXSETSEL:
        if (const auto* cr = reinterpret_cast<const CHARRANGE*>(lParam)) SetSelection(cr->cpMin, cr->cpMax);
        // The result is the end after clamping: in a text of 5 characters, a request for 0 to -1
        // returns 5.
        return Selection().second;
      case EM_SETSEL:
        // Going through INT_PTR keeps a start of -1 negative, which SetSelection takes as a
        // request to drop the selection.
        SetSelection(static_cast<long>(static_cast<INT_PTR>(wParam)), static_cast<long>(lParam));
        return 0;
      case EM_EXGETSEL:
        if (auto* cr = reinterpret_cast<CHARRANGE*>(lParam)) {
          const auto [s, e] = Selection();
          *cr = CHARRANGE{static_cast<LONG>(s), static_cast<LONG>(e)};
        }
        return 0;
      case EM_GETSEL: {
        const auto [s, e] = Selection();
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e);
        // The packed result has 16 bits for each end, so larger values are held at 65535: a
        // selection from 70000 to 70010 returns 0xFFFF twice, while the two output pointers
        // receive the full numbers.
        return MAKELONG(static_cast<WORD>(std::min(s, 0xFFFFL)), static_cast<WORD>(std::min(e, 0xFFFFL)));
      }
      case EM_REPLACESEL: Replace(ToQ(reinterpret_cast<const char*>(lParam)), wParam != 0); return 0;
      case EM_HIDESELECTION:
        hideSelection_ = wParam != 0;
        ShowSelection();
        return 0;
      default: return std::nullopt;
    }
  }

  // The text by lines and ranges: lengths, line numbers and offsets, a line's or a range's text.
  std::optional<LRESULT> LineMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A line in these messages is a paragraph of the document: one that wraps over three rows on
    // screen still counts as one line.
    switch (message) {
      case EM_GETTEXTLENGTHEX: {
        const auto* ex = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
        const DWORD flags = ex ? ex->flags : GTL_DEFAULT;
        // The byte count is that of the UTF-8 text with "\r\n" breaks, and this flag is looked at
        // before GTL_USECRLF.
        if (flags & GTL_NUMBYTES) return Text().GetLength();
        // Length() has one character for each break, so GTL_USECRLF adds one more for each: "a",
        // "b" and "c" on three lines have length 5 and give 5 + 2 = 7.
        return Length() + ((flags & GTL_USECRLF) ? edit_->document()->blockCount() - 1 : 0);
      }
      case EM_GETLINECOUNT: return edit_->document()->blockCount();
      case EM_LINEINDEX: {
        // A negative line number asks for the line the caret is in.
        const int line = static_cast<int>(static_cast<INT_PTR>(wParam)) < 0 ? edit_->textCursor().blockNumber()
                                                                            : static_cast<int>(wParam);
        const QTextBlock b = edit_->document()->findBlockByNumber(line);
        return b.isValid() ? b.position() : -1;
      }
      case EM_LINELENGTH: {
        const int at = static_cast<int>(static_cast<INT_PTR>(wParam));
        // The argument is a character position, not a line number: the length is that of the line
        // holding that position.
        const QTextBlock b = at < 0 ? edit_->textCursor().block() : edit_->document()->findBlock(at);
        // A block's length includes its closing separator, which is not part of the line.
        return b.isValid() ? b.length() - 1 : 0;
      }
      case EM_LINEFROMCHAR:
      case EM_EXLINEFROMCHAR: {
        // The two messages differ in where they carry the position: EM_EXLINEFROMCHAR has it in
        // lParam, EM_LINEFROMCHAR in wParam.
        const int at = static_cast<int>(message == EM_EXLINEFROMCHAR ? lParam : static_cast<INT_PTR>(wParam));
        if (at < 0) return edit_->textCursor().blockNumber();
        // A position past the end is pulled back to the end and so gives the last line; findBlock
        // would find no block there.
        return edit_->document()->findBlock(std::min(at, Length())).blockNumber();
      }
      case EM_GETLINE: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer) return 0;
        WORD size = 0;
        // The caller puts the buffer's size in its first two bytes. It has to be read before the
        // text is copied over it, and memcpy does so without asking for an aligned buffer.
        std::memcpy(&size, buffer, sizeof size);
        const QTextBlock b = edit_->document()->findBlockByNumber(static_cast<int>(wParam));
        if (!b.isValid()) return 0;
        QString line = b.text();
        // Every line but the last carries its break, so "ab" with a line after it returns 4.
        if (b.next().isValid()) line += QStringLiteral("\r\n");
        const CString text = FromQ(line);
        const int n = std::min<int>(text.GetLength(), size);
        // No terminating zero is written; the caller has to go by the returned count.
        std::memcpy(buffer, text.GetString(), static_cast<std::size_t>(n));
        return n;
      }
      case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGE*>(lParam);
        if (!range || !range->lpstrText) return 0;
        // A negative cpMax means the end of the text. The start is then held between 0 and that
        // end, so a reversed range is empty: with length 10, {4, -1} gives 4 to 10, and {8, 3}
        // gives 3 to 3.
        const long last = range->chrg.cpMax < 0 ? Length() : std::min<long>(range->chrg.cpMax, Length());
        const long first = std::clamp<long>(range->chrg.cpMin, 0, last);
        QString text = PlainBetween(edit_->document(), first, last);
        // Here a break is a single "\r", so that it takes one character, just as it takes one
        // position.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        const CString utf8 = FromQ(text);
        // The terminating zero is copied too. The message carries no buffer size, so the caller
        // must provide room for the UTF-8 bytes of the range plus one. The result counts bytes,
        // not characters.
        std::memcpy(range->lpstrText, utf8.GetString(), static_cast<std::size_t>(utf8.GetLength()) + 1);
        return utf8.GetLength();
      }
      default: return std::nullopt;
    }
  }

  // Scrolling, read-only, the length limit, the modified flag, undo and the clipboard.
  std::optional<LRESULT> EditingMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case EM_LINESCROLL: {
        QScrollBar* v = edit_->verticalScrollBar();
        // The scroll bars count in pixels, so lines and columns are converted with the font's
        // metrics: 3 lines at a spacing of 15 move the view by 45. Negative counts scroll back,
        // and the bar itself stops at its ends.
        v->setValue(v->value() + static_cast<int>(lParam) * edit_->fontMetrics().lineSpacing());
        QScrollBar* h = edit_->horizontalScrollBar();
        h->setValue(h->value() +
                    static_cast<int>(static_cast<INT_PTR>(wParam)) * edit_->fontMetrics().averageCharWidth());
        Changed();
        return TRUE;
      }
      case EM_GETFIRSTVISIBLELINE: {
        // The paragraph under the view's top left corner is the answer, even if its first rows are
        // already scrolled out of sight.
        const QTextCursor top = edit_->cursorForPosition(QPoint(1, 1));
        return top.blockNumber();
      }
      case EM_SCROLLCARET:
        edit_->ensureCursorVisible();
        Changed();
        return 0;
      case EM_SETREADONLY:
        edit_->setReadOnly(wParam != 0);
        // The style bit is kept in step with the widget, so that code asking for the window's
        // style sees the same state.
        if (CWnd* w = Wnd()) w->ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
        return TRUE;
      case EM_LIMITTEXT:
      case EM_EXLIMITTEXT: {
        const long n = static_cast<long>(message == EM_EXLIMITTEXT ? lParam : static_cast<LPARAM>(wParam));
        // Zero or less means something different in each message: EM_EXLIMITTEXT goes back to the
        // default of 32767, EM_LIMITTEXT sets 0x7FFFFFFE. Setting a limit does not shorten the
        // text by itself; EnforceLimit acts when the document next reports added text.
        limit_ = n <= 0 ? (message == EM_EXLIMITTEXT ? kDefaultLimit : 0x7FFFFFFE) : n;
        return 0;
      }
      case EM_GETLIMITTEXT: return limit_;
      case EM_GETMODIFY: return edit_->document()->isModified();
      case EM_SETMODIFY: edit_->document()->setModified(wParam != 0); return 0;
      case EM_CANUNDO: return edit_->document()->isUndoAvailable();
      case EM_UNDO: edit_->undo(); return TRUE;
      case EM_EMPTYUNDOBUFFER: edit_->document()->clearUndoRedoStacks(); return 0;
      case WM_CUT: edit_->cut(); return 0;
      case WM_COPY: edit_->copy(); return 0;
      case WM_PASTE: edit_->paste(); return 0;
      // Inserting an empty string removes the selection and leaves a step to undo; without a
      // selection nothing changes.
      case WM_CLEAR: Replace(QString(), true); return 0;
      default: return std::nullopt;
    }
  }

  // Character formats, the background, the event mask, and RTF or text streaming.
  std::optional<LRESULT> FormatAndStreamMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case EM_SETCHARFORMAT:
        return SetFormat(static_cast<UINT>(wParam), reinterpret_cast<const CHARFORMAT*>(lParam)) ? TRUE : FALSE;
      case EM_GETCHARFORMAT: return GetFormat(static_cast<UINT>(wParam), reinterpret_cast<CHARFORMAT*>(lParam));
      case EM_SETBKGNDCOLOR: {
        // The colour before the change is the message's result, so it is saved before background_
        // is overwritten.
        const LRESULT old = background_;
        background_ = wParam ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(lParam);
        QPalette pal = edit_->palette();
        pal.setColor(QPalette::Base, QColor(GetRValue(background_), GetGValue(background_), GetBValue(background_)));
        edit_->setPalette(pal);
        Changed();
        return old;
      }
      case EM_GETEVENTMASK: return eventMask_;
      case EM_SETEVENTMASK: {
        const LRESULT old = eventMask_;
        eventMask_ = static_cast<DWORD>(lParam);
        return old;
      }
      case EM_STREAMOUT: return StreamOut(static_cast<UINT>(wParam), reinterpret_cast<EDITSTREAM*>(lParam));
      case EM_STREAMIN: return StreamIn(static_cast<UINT>(wParam), reinterpret_cast<EDITSTREAM*>(lParam));
      default: return std::nullopt;
    }
  }

  // characterCount() includes the document's final separator, so an empty document has length 0.
  // "ab", break, "c" has length 4.
  int Length() const { return edit_ ? edit_->document()->characterCount() - 1 : 0; }

  // The first value is never greater than the second, whichever way the selection was made.
  std::pair<long, long> Selection() const {
    const QTextCursor c = edit_->textCursor();
    return {c.selectionStart(), c.selectionEnd()};
  }

  // A negative start drops the selection and leaves the caret where it is; a negative end means
  // the end of the text. With length 10, (0, -1) selects 0 to 10 and (12, 20) puts the caret at
  // 10. Both ends are clamped because a QTextCursor doesn't move to a position outside the
  // document.
  void SetSelection(long start, long end) {
    QTextCursor c = edit_->textCursor();
    const int length = Length();
    if (start < 0) {
      c.clearSelection();
    } else {
      if (end < 0 || end > length) end = length;
      start = std::min<long>(start, length);
      c.setPosition(static_cast<int>(start));
      c.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    }
    // textCursor() hands out a copy, so the widget's own selection changes only when the cursor is
    // set back.
    edit_->setTextCursor(c);
    Changed();
  }

  // Puts text in place of the selection, or at the caret if there is none. This is not done under
  // Quiet, so the change handler can notify the program, and the length limit applies to the
  // inserted text.
  void Replace(const QString& text, bool canUndo) {
    QTextDocument* doc = edit_->document();
    const bool undo = doc->isUndoRedoEnabled();
    // Turning undo off also clears the document's undo stack, so a replacement that can't be
    // undone takes the earlier steps with it.
    if (!canUndo) doc->setUndoRedoEnabled(false);
    QTextCursor c = edit_->textCursor();
    c.insertText(WidgetLineBreaks(text));
    edit_->setTextCursor(c);
    if (!canUndo) doc->setUndoRedoEnabled(undo);
    Changed();
  }

  // A hidden selection still exists and can be read or replaced; it is only painted in the colours
  // of ordinary text. Showing it again takes the highlight colours from a default palette, since
  // the widget's own palette has lost them by then.
  void ShowSelection() {
    QPalette pal = edit_->palette();
    const QPalette plain = QPalette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
      pal.setColor(g, QPalette::Highlight,
                   hideSelection_ ? pal.color(g, QPalette::Base) : plain.color(g, QPalette::Highlight));
      pal.setColor(g, QPalette::HighlightedText,
                   hideSelection_ ? pal.color(g, QPalette::Text) : plain.color(g, QPalette::HighlightedText));
    }
    edit_->setPalette(pal);
    Changed();
  }

  // Cuts the excess from the end of the added text, not from the end of the document. With limit
  // 10, pasting 5 characters at position 3 into a text of 8 makes 13: over is 3, so positions 5 to
  // 8 are removed and the first 2 pasted characters stay.
  void EnforceLimit(int pos, int added) {
    if (added <= 0 || enforcing_) return;
    const int over = Length() - static_cast<int>(limit_);
    if (over <= 0) return;
    // The removal below changes the document and raises contentsChange again; the flag makes that
    // inner call return at once.
    enforcing_ = true;
    QTextCursor c(edit_->document());
    c.setPosition(pos + added - std::min(over, added));
    c.setPosition(pos + added, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    enforcing_ = false;
  }

  // CHARFORMAT <-> QTextCharFormat.
  QTextCharFormat FormatOf(const CHARFORMAT& cf) const {
    // Only properties named in dwMask are set, so that merging this format into existing text
    // leaves its other properties as they were.
    QTextCharFormat f;
    if (cf.dwMask & CFM_BOLD) f.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (cf.dwMask & CFM_ITALIC) f.setFontItalic((cf.dwEffects & CFE_ITALIC) != 0);
    if (cf.dwMask & CFM_UNDERLINE) f.setFontUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
    if (cf.dwMask & CFM_STRIKEOUT) f.setFontStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
    if (cf.dwMask & CFM_COLOR) {
      if (cf.dwEffects & CFE_AUTOCOLOR) {
        f.setForeground(QBrush());
        // Merging can't take a property away, so "automatic" needs a mark of its own. For the same
        // reason an explicit colour writes false below: otherwise an earlier true would survive
        // the merge and hide the new colour.
        f.setProperty(kAutoColour, true);
      } else {
        f.setForeground(QColor(GetRValue(cf.crTextColor), GetGValue(cf.crTextColor), GetBValue(cf.crTextColor)));
        f.setProperty(kAutoColour, false);
      }
    }
    // yHeight is in twentieths of a point, so 240 gives 12 points. A height of zero or less is
    // ignored.
    if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0) f.setFontPointSize(cf.yHeight / 20.0);
    if (cf.dwMask & CFM_FACE) {
      // One byte more than the name field, and zeroed, so the name is terminated even if it fills
      // the whole field.
      char face[33] = {};
      std::memcpy(face, cf.szFaceName, sizeof cf.szFaceName);
      LOGFONT lf{};
      std::memcpy(lf.lfFaceName, face, std::min(sizeof lf.lfFaceName - 1, std::strlen(face)));
      // Only the family of the resolved font is used; the size comes from CFM_SIZE, so this height
      // doesn't reach the text.
      lf.lfHeight = -16;
      f.setFontFamilies({ResolveFont(lf).family()});
      // The resolved family may differ from the one asked for. Keeping the requested name lets
      // FaceOf report back what the program set.
      f.setProperty(kFaceName, QString::fromUtf8(face));
    }
    // Only the sign of the offset is kept: 60 becomes superscript, and Describe later reports it
    // as 1.
    if (cf.dwMask & CFM_OFFSET)
      f.setVerticalAlignment(cf.yOffset > 0   ? QTextCharFormat::AlignSuperScript
                             : cf.yOffset < 0 ? QTextCharFormat::AlignSubScript
                                              : QTextCharFormat::AlignNormal);
    return f;
  }

  // SCF_ALL takes precedence, then the selection or word, and with none of these bits the default
  // format changes. Returns false only when no format is given.
  bool SetFormat(UINT scope, const CHARFORMAT* cf) {
    if (!cf) return false;
    const QTextCharFormat f = FormatOf(*cf);
    Quiet quiet(*this);  // a format is no change of the text
    if (scope & SCF_ALL) {
      QTextCursor c(edit_->document());
      c.select(QTextCursor::Document);
      c.mergeCharFormat(f);
    } else if (scope & (SCF_SELECTION | SCF_WORD)) {
      QTextCursor c = edit_->textCursor();
      // The word is selected in a copy of the cursor, so the selection the user sees does not
      // move. If there is still nothing selected, the format goes to the text typed next.
      if ((scope & SCF_WORD) && !c.hasSelection()) c.select(QTextCursor::WordUnderCursor);
      if (c.hasSelection())
        c.mergeCharFormat(f);
      else
        edit_->mergeCurrentCharFormat(f);
    } else {
      // The default format: what text without a format of its own shows.
      QFont font = edit_->document()->defaultFont();
      if (cf->dwMask & CFM_BOLD) font.setBold((cf->dwEffects & CFE_BOLD) != 0);
      if (cf->dwMask & CFM_ITALIC) font.setItalic((cf->dwEffects & CFE_ITALIC) != 0);
      if (cf->dwMask & CFM_UNDERLINE) font.setUnderline((cf->dwEffects & CFE_UNDERLINE) != 0);
      if (cf->dwMask & CFM_STRIKEOUT) font.setStrikeOut((cf->dwEffects & CFE_STRIKEOUT) != 0);
      if ((cf->dwMask & CFM_SIZE) && cf->yHeight > 0) font.setPointSizeF(cf->yHeight / 20.0);
      // The family was already resolved in FormatOf; the requested name is kept apart in
      // defaultFace_, to be reported and written to RTF.
      if (f.hasProperty(QTextFormat::FontFamilies)) {
        font.setFamilies(f.fontFamilies().toStringList());
        defaultFace_ = f.property(kFaceName).toString();
      }
      edit_->document()->setDefaultFont(font);
      // A QFont has no colour, so the default colour lives in the palette for painting and in
      // defaultColour_ for reporting. An empty defaultColour_ stands for the automatic colour.
      if (cf->dwMask & CFM_COLOR) {
        QPalette pal = edit_->palette();
        const COLORREF c = (cf->dwEffects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT) : cf->crTextColor;
        pal.setColor(QPalette::Text, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        edit_->setPalette(pal);
        defaultColour_ = (cf->dwEffects & CFE_AUTOCOLOR) ? std::optional<COLORREF>() : std::optional<COLORREF>(c);
      }
    }
    Changed();
    return true;
  }

  // A run's format as the program sees it (the document default filling what the run leaves).
  void Describe(const QTextCharFormat& f, CHARFORMAT& cf) const {
    const QFont def = edit_->document()->defaultFont();
    const QFont font = f.font().resolve(def);
    cf.dwEffects = 0;
    // hasProperty comes first in these tests because a format returns a plain value for a property
    // it lacks: without it, a run with no weight of its own would look not bold even under a bold
    // default.
    if (f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::Bold : def.bold()) cf.dwEffects |= CFE_BOLD;
    if (f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : def.italic()) cf.dwEffects |= CFE_ITALIC;
    if (f.hasProperty(QTextFormat::TextUnderlineStyle) ? f.fontUnderline() : def.underline())
      cf.dwEffects |= CFE_UNDERLINE;
    if (f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : def.strikeOut()) cf.dwEffects |= CFE_STRIKEOUT;
    const std::optional<COLORREF> colour = ColourOf(f);
    if (colour) {
      cf.crTextColor = *colour;
    } else {
      cf.dwEffects |= CFE_AUTOCOLOR;
      cf.crTextColor = GetSysColor(COLOR_WINDOWTEXT);
    }
    // Points go back to twentieths, rounded because point sizes are fractions: 10.5 points give
    // 210.
    cf.yHeight = static_cast<LONG>(
        std::lround((f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : def.pointSizeF()) * 20));
    cf.yOffset = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                 : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? -1
                                                                            : 0;
    const std::string face = FaceOf(f);
    std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
    // The field was zeroed and one byte is left out of the copy, so a name that is too long is cut
    // but still terminated.
    std::strncpy(cf.szFaceName, face.c_str(), sizeof cf.szFaceName - 1);
    (void)font;
  }

  // A run's own colour counts only if it has a real brush and isn't marked automatic; otherwise
  // the default colour applies. An empty result means automatic, which Describe reports with
  // CFE_AUTOCOLOR.
  std::optional<COLORREF> ColourOf(const QTextCharFormat& f) const {
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush &&
        !f.property(kAutoColour).toBool()) {
      const QColor c = f.foreground().color();
      return RGB(c.red(), c.green(), c.blue());
    }
    return defaultColour_;
  }

  // Names that the program asked for come before the family of the font in use: first the run's,
  // then the default's.
  std::string FaceOf(const QTextCharFormat& f) const {
    if (f.hasProperty(kFaceName)) return f.property(kFaceName).toString().toStdString();
    if (!defaultFace_.isEmpty()) return defaultFace_.toStdString();
    return edit_->document()->defaultFont().family().toStdString();
  }

  // Returns the mask of valid fields, also stored in dwMask. For the default format or a bare
  // caret all fields are valid; for a selection, callers must check the mask before using a field.
  LRESULT GetFormat(UINT scope, CHARFORMAT* cf) const {
    if (!cf) return 0;
    const DWORD all =
        CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR | CFM_SIZE | CFM_FACE | CFM_OFFSET;
    if (!(scope & SCF_SELECTION)) {
      Describe(QTextCharFormat(), *cf);
      cf->dwMask = all;
      return all;
    }
    const QTextCursor c = edit_->textCursor();
    if (!c.hasSelection()) {
      Describe(c.charFormat(), *cf);
      cf->dwMask = all;
      return all;
    }
    // The mask keeps what every character of the selection shares.
    DWORD mask = all;
    bool first = true;
    CHARFORMAT head{};
    for (int pos = c.selectionStart(); pos < c.selectionEnd(); ++pos) {
      QTextCursor at(edit_->document());
      // A cursor's charFormat() describes the character before it, so the character at pos is read
      // from pos + 1: a selection from 2 to 4 is read at 3 and 4.
      at.setPosition(pos + 1);
      CHARFORMAT here{};
      Describe(at.charFormat(), here);
      if (first) {
        // The first character's values are the ones returned. If it is bold and the next is not,
        // CFE_BOLD stays set in dwEffects, but CFM_BOLD is missing from the mask.
        head = here;
        first = false;
        continue;
      }
      // One constant serves as mask and effect bit here, since for these four attributes the CFM_
      // and CFE_ values are equal.
      for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT}) {
        if ((head.dwEffects ^ here.dwEffects) & bit) mask &= ~bit;
      }
      // The automatic flag is compared as well: an explicit colour can equal the system's text
      // colour and is still a different setting.
      if (head.crTextColor != here.crTextColor || ((head.dwEffects ^ here.dwEffects) & CFE_AUTOCOLOR))
        mask &= ~CFM_COLOR;
      if (head.yHeight != here.yHeight) mask &= ~CFM_SIZE;
      if (std::strcmp(head.szFaceName, here.szFaceName) != 0) mask &= ~CFM_FACE;
      if (head.yOffset != here.yOffset) mask &= ~CFM_OFFSET;
    }
    *cf = head;
    // This has to follow the copy of head, which overwrites the mask.
    cf->dwMask = mask;
    return mask;
  }

  // The document (or the selection) as paragraphs of runs for the RTF writer.
  rtf::Document Model(bool selectionOnly) const {
    rtf::Document doc;
    const QFont def = edit_->document()->defaultFont();
    doc.defaultFace = defaultFace_.isEmpty() ? def.family().toStdString() : defaultFace_.toStdString();
    // RTF sizes are in half points: 10.5 points give 21.
    doc.defaultHalfPoints = static_cast<int>(std::lround(def.pointSizeF() * 2));
    const QTextCursor sel = edit_->textCursor();
    const int from = selectionOnly ? sel.selectionStart() : 0;
    const int to = selectionOnly ? sel.selectionEnd() : Length();
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) {
      const int bStart = b.position(), bEnd = b.position() + b.length() - 1;
      // A paragraph that the range merely touches is kept, possibly without runs, so the break
      // survives. With "ab" at 0 to 2 and "cd" at 3 to 5, a selection from 1 to 3 gives a
      // paragraph "b" and an empty one.
      if (bEnd < from || bStart > to) continue;
      rtf::Paragraph para;
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        // Runs are cut to the range, as a selection can begin or end inside a fragment.
        const int fs = std::max(frag.position(), from);
        const int fe = std::min(frag.position() + frag.length(), to);
        if (fe <= fs) continue;
        const QTextCharFormat f = frag.charFormat();
        CHARFORMAT cf{};
        // Describe fills in the document's defaults, so each run carries its full format.
        Describe(f, cf);
        rtf::Run run;
        run.text = FromQ(frag.text().mid(fs - frag.position(), fe - fs)).GetString();
        run.face = cf.szFaceName;
        // Twentieths of a point to half points: 210 gives 21.
        run.halfPoints = static_cast<int>(cf.yHeight / 10);
        run.bold = cf.dwEffects & CFE_BOLD;
        run.italic = cf.dwEffects & CFE_ITALIC;
        run.underline = cf.dwEffects & CFE_UNDERLINE;
        run.strike = cf.dwEffects & CFE_STRIKEOUT;
        if (!(cf.dwEffects & CFE_AUTOCOLOR)) run.colour = cf.crTextColor;
        run.offset = cf.yOffset;
        para.runs.push_back(std::move(run));
      }
      doc.paragraphs.push_back(std::move(para));
    }
    return doc;
  }

  // Builds the whole output first, then passes it on in blocks. Without SF_RTF the text goes out
  // in code page 1252. The result is the number of bytes the callback accepted; a callback's error
  // ends up in dwError.
  LRESULT StreamOut(UINT format, EDITSTREAM* es) const {
    if (!es || !es->pfnCallback) return 0;
    const bool selection = (format & SFF_SELECTION) != 0;
    std::string bytes;
    if (format & SF_RTF) {
      bytes = rtf::Write(Model(selection));
    } else {
      const QTextCursor sel = edit_->textCursor();
      const QString text = PlainBetween(edit_->document(), selection ? sel.selectionStart() : 0,
                                        selection ? sel.selectionEnd() : Length());
      bytes = Utf8ToCp1252(FromQ(text).GetString());
    }
    es->dwError = 0;
    long done = 0;
    while (done < static_cast<long>(bytes.size())) {
      // 10000 bytes are offered as 4096, 4096 and 1808 if each block is taken whole. If only part
      // of a block is taken, the next call starts right after that part.
      LONG cb = static_cast<LONG>(std::min<std::size_t>(kStreamBlock, bytes.size() - static_cast<std::size_t>(done)));
      LONG written = 0;
      const DWORD error = es->pfnCallback(es->dwCookie, reinterpret_cast<BYTE*>(bytes.data() + done), cb, &written);
      if (error) {
        es->dwError = error;
        break;
      }
      // A callback that takes nothing ends the stream without an error; going on would offer the
      // same block forever.
      if (written <= 0) break;
      // A reported count larger than the block is cut to it, so that done can't run past the end
      // of bytes.
      done += std::min(written, cb);
    }
    return done;
  }

  // Accepts text only: without SF_TEXT it sets dwError to -1 and leaves the document alone. The
  // result counts bytes read, not characters inserted.
  LRESULT StreamIn(UINT format, EDITSTREAM* es) {
    if (!es || !es->pfnCallback || !(format & SF_TEXT)) {
      if (es) es->dwError = static_cast<DWORD>(-1);
      return 0;
    }
    std::string bytes;
    BYTE block[kStreamBlock];
    es->dwError = 0;
    for (;;) {
      LONG got = 0;
      const DWORD error = es->pfnCallback(es->dwCookie, block, kStreamBlock, &got);
      // An error stops the reading, but what arrived before it is still inserted below.
      if (error) {
        es->dwError = error;
        break;
      }
      if (got <= 0) break;
      bytes.append(reinterpret_cast<const char*>(block), static_cast<std::size_t>(std::min<LONG>(got, kStreamBlock)));
    }
    const QString text = ToQ(Cp1252ToUtf8(bytes).c_str());
    // Text streamed into the selection can be undone; replacing the whole text with setPlainText
    // clears the undo history.
    if (format & SFF_SELECTION) {
      Replace(text, true);
    } else {
      edit_->setPlainText(WidgetLineBreaks(text));
    }
    return static_cast<LRESULT>(bytes.size());
  }

  // Both ids are stored in the same formats, so they must differ from each other and stay above
  // Qt's own range, which ends at UserProperty.
  static constexpr int kAutoColour = QTextFormat::UserProperty + 1;
  static constexpr int kFaceName = QTextFormat::UserProperty + 2;

  // A QPointer turns null when Qt deletes the widget, which is what the tests of edit_ rely on.
  QPointer<QTextEdit> edit_;
  // Compared with Length(), so a paragraph break uses up one character of it.
  long limit_ = kDefaultLimit;
  // Starts at zero, so no EN_CHANGE is sent until the program sets ENM_CHANGE.
  DWORD eventMask_ = 0;
  bool hideSelection_ = false;
  bool enforcing_ = false;
  COLORREF background_ = 0xFFFFFF;
  QString defaultFace_;
  std::optional<COLORREF> defaultColour_;
};

}  // namespace

std::unique_ptr<ControlClass> MakeRichEditControl(HWND hwnd) { return std::make_unique<RichEditControl>(hwnd); }

}  // namespace orv

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kRichEditClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
  CHARRANGE cr{static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)};
  SetSel(cr);
}
void CRichEditCtrl::SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
  CHARRANGE cr{};
  GetSel(cr);
  nStartChar = cr.cpMin;
  nEndChar = cr.cpMax;
}
void CRichEditCtrl::GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
// Breaks in the result are single "\r" characters, as EM_GETTEXTRANGE delivers them, unlike the
// "\r\n" of the whole text.
CString CRichEditCtrl::GetSelText() const {
  CHARRANGE cr{};
  GetSel(cr);
  CString text;
  GetTextRange(cr.cpMin, cr.cpMax, text);
  return text;
}
void CRichEditCtrl::ReplaceSel(const char* lpszNewText, BOOL bCanUndo) {
  // A null text is sent as an empty one, which deletes the selection.
  SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : ""));
}
void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm) {
  SendMessage(EM_HIDESELECTION, static_cast<WPARAM>(bHide), bPerm);
}
long CRichEditCtrl::GetTextLength() const { return GetTextLengthEx(GTL_NUMCHARS); }
long CRichEditCtrl::GetTextLengthEx(DWORD dwFlags, UINT nCodePage) const {
  GETTEXTLENGTHEX ex{dwFlags, nCodePage};
  return static_cast<long>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&ex), 0));
}
int CRichEditCtrl::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
int CRichEditCtrl::GetLine(int nIndex, char* lpszBuffer, int nMaxLength) const {
  // Two bytes are the least that works, since the size is passed to the handler in the buffer
  // itself. The size is capped at what a WORD can hold.
  if (!lpszBuffer || nMaxLength < 2) return 0;
  const WORD size = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
  std::memcpy(lpszBuffer, &size, sizeof size);
  return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
int CRichEditCtrl::LineIndex(int nLine) const {
  return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
}
// nLine is handed on as EM_LINELENGTH reads it, which is as a character position; LineIndex turns
// a line number into one.
int CRichEditCtrl::LineLength(int nLine) const {
  return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
}
long CRichEditCtrl::LineFromChar(long nIndex) const {
  return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, nIndex));
}
void CRichEditCtrl::LineScroll(int nLines, int nChars) {
  SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines);
}
int CRichEditCtrl::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
long CRichEditCtrl::GetTextRange(int nFirst, int nLast, CString& refString) const {
  // The handler can't check the buffer's size, so it is made large enough for any range: the bytes
  // of the whole text with two-byte breaks, while the range itself uses one byte for each.
  const long length = GetTextLengthEx(GTL_NUMBYTES);
  std::string buffer(static_cast<std::size_t>(std::max(0L, length)) + 1, '\0');
  TEXTRANGE range{{nFirst, nLast}, buffer.data()};
  const long n = static_cast<long>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
  refString = CString(buffer.c_str());
  return n;
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) {
  return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
// Zero or less restores the default limit of 32767.
void CRichEditCtrl::LimitText(long nChars) { SendMessage(EM_EXLIMITTEXT, 0, nChars); }
long CRichEditCtrl::GetLimitText() const { return static_cast<long>(SendMessage(EM_GETLIMITTEXT)); }
BOOL CRichEditCtrl::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CRichEditCtrl::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
BOOL CRichEditCtrl::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
BOOL CRichEditCtrl::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CRichEditCtrl::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }
void CRichEditCtrl::Cut() { SendMessage(WM_CUT); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE); }
// The returned mask tells which fields hold for the whole selection; the others show only its
// first character.
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const {
  cf.cbSize = sizeof cf;
  return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf) {
  return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const {
  cf.cbSize = sizeof cf;
  return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf) {
  return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}
// With both bits set, a selection is formatted if there is one, and otherwise the word at the
// caret.
BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf) {
  return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&cf)));
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
  return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(bSysColor), static_cast<LPARAM>(cr)));
}
DWORD CRichEditCtrl::GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
// Returns the previous mask, so a caller can switch notifications off for a while and then put
// them back.
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) {
  return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(dwEventMask)));
}
// A short count can mean an error or a callback that stopped taking data; es.dwError tells them
// apart.
long CRichEditCtrl::StreamOut(int nFormat, EDITSTREAM& es) {
  return static_cast<long>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
}
long CRichEditCtrl::StreamIn(int nFormat, EDITSTREAM& es) {
  return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
}
