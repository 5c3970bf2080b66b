// Edit controls: single-line (QLineEdit: password, read-only, limited, numbers only, upper or
// lower case, masked) and multi-line (QPlainTextEdit).
//
// Positions and lengths count characters. A multi-line edit's text uses "\r\n" line breaks, as
// the program reads and writes it, and its positions count both characters of each break.
#include "ui/controls/ctrlimpl.h"

#include "ui/gdi/gdi.h"
#include "ui/core/wnddata.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>
#include <cstring>

namespace orv {

// Walks the widget's text, adding 2 for each '\n' and 1 for other characters, until programPos is
// reached. In "ab\ncd" position 4 gives 3, the "c"; position 3, between the two characters of the
// break, also gives 3. Zero or less gives 0, and a position past the end gives the text's length.
int WidgetPosFromProgram(const QString& widgetText, int programPos) {
  int program = 0;
  int i = 0;
  for (; i < widgetText.size() && program < programPos; ++i) program += widgetText[i] == u'\n' ? 2 : 1;
  return i;
}

// Adds one for each break before the position: in "ab\ncd" widget position 3 becomes 4. Positions
// outside the text are first brought to its nearest end.
int ProgramPosFromWidget(const QString& widgetText, int widgetPos) {
  widgetPos = std::clamp(widgetPos, 0, static_cast<int>(widgetText.size()));
  return widgetPos + static_cast<int>(widgetText.left(widgetPos).count(u'\n'));
}

QString WidgetLineBreaks(const QString& text) {
  QString out = text;
  // The pairs must go first; if single '\r' were replaced before them, each "\r\n" would end up as
  // two breaks.
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(u'\r', u'\n');
  return out;
}

// Expects text with bare '\n' breaks, as the widget gives it; a "\r\n" passed in would come out as
// "\r\r\n".
QString ProgramLineBreaks(const QString& text) {
  QString out = text;
  out.replace(u'\n', QStringLiteral("\r\n"));
  return out;
}

namespace {

constexpr int kDefaultLimit = 30000;

// Case and digits-only rules of ES_UPPERCASE, ES_LOWERCASE and ES_NUMBER.
class EditValidator : public QValidator {
public:
  EditValidator(DWORD style, QObject* parent) : QValidator(parent), style_(style) {}
  // input is the line edit's own candidate text, so a change of case made here is what the user
  // sees. The result is Acceptable or Invalid with nothing between, so each edit is taken or
  // refused at once.
  State validate(QString& input, int&) const override {
    if (style_ & ES_UPPERCASE) input = input.toUpper();
    if (style_ & ES_LOWERCASE) input = input.toLower();
    if (style_ & ES_NUMBER) {
      // Empty text has no character to refuse, so a numbers-only field can be cleared.
      for (QChar c : input) {
        if (!c.isDigit()) return Invalid;
      }
    }
    return Acceptable;
  }

private:
  DWORD style_;
};

class EditControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  // Makes one of the two widgets, by ES_MULTILINE, and leaves the other pointer null; the other
  // methods choose their branch by which pointer is set.
  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    const DWORD style = static_cast<DWORD>(cs.style);
    Quiet quiet(*this);
    if (style & ES_MULTILINE) {
      multi_ = new QPlainTextEdit;
      multi_->setFrameShape(QFrame::NoFrame);
      // As the system's edit: the first line at the top of the client area and one font height a
      // line, so a box sized to its lines shows them all, none cut and none scrolled away.
      multi_->document()->setDocumentMargin(0);
      // ES_AUTOHSCROLL means that long lines run on past the edge; without it they wrap at the
      // widget's width.
      multi_->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
      multi_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      multi_->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      multi_->setReadOnly(style & ES_READONLY);
      multi_->setTabChangesFocus(false);
      // Goes in before the signals are connected, so the first text is neither cut by EnforceLimit
      // nor reported with EN_CHANGE.
      multi_->setPlainText(WidgetLineBreaks(ToQ(cs.lpszName)));
      // contentsChange is used because it tells where and how much was added, which EnforceLimit
      // needs and textChanged does not give.
      QObject::connect(multi_->document(), &QTextDocument::contentsChange, Guard(),
                       [this](int pos, int, int added) { EnforceLimit(pos, added); });
      QObject::connect(multi_, &QPlainTextEdit::textChanged, Guard(), [this] { TextChanged(); });
      // Without ES_AUTOVSCROLL and a vertical scroll bar the system's edit never scrolls up to the
      // caret: a box sized to its lines keeps showing them from the first, even where the widget's
      // lines are a pixel taller than the font's height (WindowProc brings them back).
      fixedTop_ = !(style & (ES_AUTOVSCROLL | WS_VSCROLL));
      return multi_;
    }
    line_ = new QLineEdit;
    line_->setFrame(false);
    // QLineEdit keeps to its limit by itself, so EnforceLimit is for the multi-line widget alone.
    line_->setMaxLength(kDefaultLimit);
    line_->setReadOnly(style & ES_READONLY);
    if (style & ES_PASSWORD) line_->setEchoMode(QLineEdit::Password);
    // The line edit is the validator's parent and deletes it.
    if (style & (ES_UPPERCASE | ES_LOWERCASE | ES_NUMBER)) line_->setValidator(new EditValidator(style, line_));
    line_->setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
    line_->setText(ToQ(cs.lpszName));
    QObject::connect(line_, &QLineEdit::textChanged, Guard(), [this] { TextChanged(); });
    return line_;
  }

  UINT DialogCode(const MSG* msg) const override {
    UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // Claims the Return key itself only in a multi-line edit with ES_WANTRETURN; in other cases
    // the dialog may use it for its default button. msg can be null when no particular key is
    // asked about.
    if (multi_ && (Style() & ES_WANTRETURN) && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
      code |= DLGC_WANTMESSAGE;
    return code;
  }
  // Read-only and disabled edits ask for their colours as static text does, so a parent that
  // handles WM_CTLCOLOREDIT alone does not colour them.
  UINT ColorMessage() const override {
    return (ReadOnly() || !IsWindowEnabled(Hwnd())) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  }
  void ApplyColours(COLORREF text, COLORREF background, bool hasBrush) override {
    // A read-only edit shows the face colour unless its parent gives another.
    const bool grey = !hasBrush && ReadOnly();
    // The grey case is passed on as if the parent had given a brush, so that the face colour
    // counts as a chosen background.
    ControlClass::ApplyColours(text, grey ? GetSysColor(COLOR_BTNFACE) : background, hasBrush || grey);
    // With no brush and a writable field the Base colour is made white. This has to follow the
    // base call, which works on the same widget's colours.
    if (!hasBrush && !grey && Widget()) {
      QPalette pal = Widget()->palette();
      pal.setColor(QPalette::Base, QColor(255, 255, 255));
      Widget()->setPalette(pal);
    }
  }

  // Setting the text goes through the widgets' textChanged signals, so the stored text is updated
  // and, unless quiet, EN_UPDATE and EN_CHANGE are sent.
  void SetText(const CString& text) override {
    if (line_) line_->setText(ToQ(text));
    if (multi_) multi_->setPlainText(WidgetLineBreaks(ToQ(text)));
  }
  CString Text() const override {
    if (line_) return FromQ(line_->text());
    if (multi_) return FromQ(ProgramLineBreaks(multi_->toPlainText()));
    return CString();
  }

  void FocusChanged(bool focused) override { NotifyCommand(focused ? EN_SETFOCUS : EN_KILLFOCUS); }

  // Translates a mask whose "#" stands for a digit into Qt's: "##/##/####" becomes "99/99/9999". A
  // multi-line edit has no mask and gives false.
  bool SetMask(const char* mask) {
    if (!line_) return false;
    QString qtMask;
    for (QChar c : ToQ(mask)) {
      if (c == u'#') {
        qtMask += u'9';
      } else {
        // These characters have a meaning in Qt's masks; the backslash makes them literal, so "A#"
        // becomes "\A9" and shows a fixed A.
        if (QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(c)) qtMask += u'\\';
        qtMask += c;
      }
    }
    // A new mask can rewrite the field's text. TextChanged still stores the result, but the
    // program gets no EN_CHANGE.
    Quiet quiet(*this);
    line_->setInputMask(qtMask);
    Changed();
    return true;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case EM_GETSEL: {
        auto [start, end] = Selection();
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // The pointers above get the full values; the packed result has 16 bits for each, so 70000
        // is returned as 65535.
        return MAKELONG(static_cast<WORD>(std::min(start, 0xFFFF)), static_cast<WORD>(std::min(end, 0xFFFF)));
      }
      case EM_SETSEL: SetSelection(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam)); return 0;
      case EM_REPLACESEL: ReplaceSelection(ToQ(reinterpret_cast<const char*>(lParam))); return 0;
      case EM_LIMITTEXT: {
        // Zero asks for the largest limit. A line edit cuts text that is already too long at once;
        // a multi-line one applies the limit when something is next added.
        limit_ = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
        if (line_) line_->setMaxLength(std::min(limit_, 0x7FFFFFFE));
        return 0;
      }
      case EM_GETLIMITTEXT: return limit_;
      case EM_SETREADONLY:
        if (line_) line_->setReadOnly(wParam != 0);
        if (multi_) multi_->setReadOnly(wParam != 0);
        // The style word follows the widget, so code that reads ES_READONLY from the window's
        // style sees the present state.
        if (WindowData* d = FindWindowData(Hwnd())) {
          if (wParam)
            d->style |= ES_READONLY;
          else
            d->style &= ~ES_READONLY;
        }
        Changed();
        return TRUE;
      // Blocks are the lines between breaks, so a line wrapped on the screen counts once.
      case EM_GETLINECOUNT: return multi_ ? multi_->document()->blockCount() : 1;
      case EM_LINEINDEX: {
        if (!multi_) return 0;
        // A negative number, usually -1, means the caret's line. The cast through INT_PTR keeps
        // the sign that the unsigned WPARAM would lose.
        const int line = static_cast<int>(static_cast<INT_PTR>(wParam)) < 0 ? multi_->textCursor().blockNumber()
                                                                            : static_cast<int>(wParam);
        const QTextBlock b = multi_->document()->findBlockByNumber(line);
        return b.isValid() ? ProgramPosFromWidget(multi_->toPlainText(), b.position()) : -1;
      }
      case EM_LINELENGTH: {
        if (line_) return line_->text().size();
        if (!multi_) return 0;
        // wParam is a character position within the line wanted, not a line number; a negative one
        // means the caret's line. The length leaves out the break.
        const int at = static_cast<int>(static_cast<INT_PTR>(wParam));
        const QTextBlock b = at < 0 ? multi_->textCursor().block()
                                    : multi_->document()->findBlock(WidgetPosFromProgram(multi_->toPlainText(), at));
        return b.isValid() ? b.text().size() : 0;
      }
      case EM_LINEFROMCHAR: {
        if (!multi_) return 0;
        const int at = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (at < 0) return multi_->textCursor().blockNumber();
        // A position past the end is brought to the end of the text, so the answer is the last
        // line.
        return multi_->document()->findBlock(WidgetPosFromProgram(multi_->toPlainText(), at)).blockNumber();
      }
      case EM_GETLINE: {
        // The buffer's first WORD holds its size; the line is copied without a NUL.
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer) return 0;
        WORD size = 0;
        // The size has to be read before the copy writes over it. memcpy is used because a char
        // buffer need not be aligned for a WORD.
        std::memcpy(&size, buffer, sizeof size);
        CString text;
        if (line_) {
          if (wParam == 0) text = FromQ(line_->text());
        } else if (multi_) {
          const QTextBlock b = multi_->document()->findBlockByNumber(static_cast<int>(wParam));
          if (b.isValid()) text = FromQ(b.text());
        }
        // A line of 5 characters with a size of 3 gives 3; a missing line gives 0. The caller has
        // to take the length from this result.
        const int n = std::min<int>(text.GetLength(), size);
        std::memcpy(buffer, text.GetString(), static_cast<std::size_t>(n));
        return n;
      }
      case EM_GETMODIFY: return line_ ? line_->isModified() : multi_ ? multi_->document()->isModified() : FALSE;
      case EM_SETMODIFY:
        if (line_) line_->setModified(wParam != 0);
        if (multi_) multi_->document()->setModified(wParam != 0);
        return 0;
      case EM_CANUNDO: return line_ ? line_->isUndoAvailable() : multi_ ? multi_->document()->isUndoAvailable() : FALSE;
      case EM_UNDO:
        if (line_) line_->undo();
        if (multi_) multi_->undo();
        return TRUE;
      case EM_EMPTYUNDOBUFFER:
        if (multi_) multi_->document()->clearUndoRedoStacks();
        if (line_) {
          Quiet quiet(*this);
          // setText moves the cursor to the end, so its place is saved and put back.
          const int pos = line_->cursorPosition();
          line_->setText(line_->text());  // a new text has no undo history
          line_->setCursorPosition(pos);
        }
        return 0;
      case EM_SETPASSWORDCHAR:
        // Any character other than zero turns hiding on; the character itself is not kept, and
        // EM_GETPASSWORDCHAR answers '*'.
        if (line_) line_->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
        if (WindowData* d = FindWindowData(Hwnd())) {
          if (wParam)
            d->style |= ES_PASSWORD;
          else
            d->style &= ~ES_PASSWORD;
        }
        Changed();
        return 0;
      case EM_GETPASSWORDCHAR: return line_ && line_->echoMode() == QLineEdit::Password ? '*' : 0;
      case EM_SCROLLCARET:
        if (multi_) multi_->ensureCursorVisible();
        Changed();
        return TRUE;
      case EM_LINESCROLL:
        if (multi_) {
          QScrollBar* v = multi_->verticalScrollBar();
          // QPlainTextEdit's vertical bar counts lines, so lParam is added as it is; the
          // horizontal one counts pixels, so characters are multiplied by the average width.
          v->setValue(v->value() + static_cast<int>(lParam));
          QScrollBar* h = multi_->horizontalScrollBar();
          h->setValue(h->value() +
                      static_cast<int>(static_cast<INT_PTR>(wParam)) * multi_->fontMetrics().averageCharWidth());
        }
        Changed();
        return TRUE;
      case EM_GETFIRSTVISIBLELINE: return multi_ ? multi_->verticalScrollBar()->value() : 0;
      case WM_CUT:
        if (line_) line_->cut();
        if (multi_) multi_->cut();
        return 0;
      case WM_COPY:
        if (line_) line_->copy();
        if (multi_) multi_->copy();
        return 0;
      case WM_PASTE:
        if (line_) line_->paste();
        if (multi_) multi_->paste();
        return 0;
      // Replacing the selection with nothing deletes it without touching the clipboard.
      case WM_CLEAR: ReplaceSelection(QString()); return 0;
      case WM_KEYDOWN:
      case WM_CHAR:
      case WM_SETTEXT:
      case WM_SIZE:
      case WM_WINDOWPOSCHANGED: {
        // The base class acts first, because it is the typing, new text or resizing it handles
        // that may scroll the widget; the reset after it brings the first line back.
        const LRESULT result = ControlClass::WindowProc(message, wParam, lParam);
        if (multi_ && fixedTop_ && multi_->verticalScrollBar()->value() != 0) multi_->verticalScrollBar()->setValue(0);
        return result;
      }
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  bool ReadOnly() const { return line_ ? line_->isReadOnly() : multi_ ? multi_->isReadOnly() : false; }

  void TextChanged() {
    // The text is stored before any notice goes out, so a handler of EN_UPDATE or EN_CHANGE reads
    // the new one.
    StoreText(Text());
    Changed();
    if (IsQuiet()) return;
    NotifyCommand(EN_UPDATE);
    NotifyCommand(EN_CHANGE);
  }

  // A multi-line edit refuses what goes past its limit.
  void EnforceLimit(int pos, int added) {
    if (!multi_ || added <= 0 || enforcing_) return;
    // Qt counts one character more than the text has, for the end of the last paragraph.
    const int length = multi_->document()->characterCount() - 1;
    const int over = length - limit_;
    if (over <= 0) return;
    // Removing text raises contentsChange again from inside this call; the flag makes that nested
    // call return at once.
    enforcing_ = true;
    QTextCursor c(multi_->document());
    // Cuts from the end of what was added, so older text after it survives. With a limit of 10, 5
    // characters added at 3 to a text of 8 make 13: positions 5 to 8 are removed. If the text was
    // already too long, min() keeps the cut within the addition.
    c.setPosition(pos + added - std::min(over, added));
    c.setPosition(pos + added, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    enforcing_ = false;
  }

  // Gives start and end in the program's positions. A single-line text has no breaks, so its
  // widget positions serve unchanged.
  std::pair<int, int> Selection() const {
    if (line_) {
      // Qt's selectionStart is -1 with nothing selected, so the cursor stands for both ends.
      if (!line_->hasSelectedText()) return {line_->cursorPosition(), line_->cursorPosition()};
      const int s = line_->selectionStart();
      return {s, s + static_cast<int>(line_->selectedText().size())};
    }
    if (multi_) {
      const QTextCursor c = multi_->textCursor();
      const QString text = multi_->toPlainText();
      return {ProgramPosFromWidget(text, c.selectionStart()), ProgramPosFromWidget(text, c.selectionEnd())};
    }
    return {0, 0};
  }

  // A negative start drops the selection and leaves the caret; a negative end means the end of the
  // text, so (0, -1) selects everything. In a single line "abcdef", (2, 100) has its end cut to 6
  // and selects 4 characters.
  void SetSelection(int start, int end) {
    if (line_) {
      const int length = static_cast<int>(line_->text().size());
      if (start < 0) {
        line_->deselect();
      } else {
        if (end < 0 || end > length) end = length;
        start = std::min(start, length);
        line_->setSelection(start, end - start);
      }
    } else if (multi_) {
      const QString text = multi_->toPlainText();
      QTextCursor c = multi_->textCursor();
      if (start < 0) {
        c.clearSelection();
      } else {
        const int s = WidgetPosFromProgram(text, start);
        const int e = end < 0 ? static_cast<int>(text.size()) : WidgetPosFromProgram(text, end);
        // The first call places the anchor and the second drags the caret from it, so the caret
        // ends up at e.
        c.setPosition(s);
        c.setPosition(e, QTextCursor::KeepAnchor);
      }
      // textCursor() returned a copy, so nothing changes in the widget until it is set back.
      multi_->setTextCursor(c);
    }
    Changed();
  }

  // With nothing selected the text goes in at the caret. The single-line insert still obeys the
  // maximum length and the validator; the multi-line one passes through EnforceLimit.
  void ReplaceSelection(const QString& text) {
    if (line_) {
      line_->insert(text);
    } else if (multi_) {
      QTextCursor c = multi_->textCursor();
      c.insertText(WidgetLineBreaks(text));
      multi_->setTextCursor(c);
    }
    Changed();
  }

  // At most one of these two is set; both are null until CreateWidget, and go null again when Qt
  // destroys the widget.
  QPointer<QLineEdit> line_;
  QPointer<QPlainTextEdit> multi_;
  bool fixedTop_ = false;  // the first line stays at the top (see CreateWidget)
  // Kept for both kinds, as EM_GETLIMITTEXT answers from it, though a QLineEdit also holds its own
  // copy.
  int limit_ = kDefaultLimit;
  bool enforcing_ = false;
};

}  // namespace

std::unique_ptr<ControlClass> MakeEditControl(HWND hwnd) { return std::make_unique<EditControl>(hwnd); }

// False when ControlAs finds no EditControl for the window, or when the edit is multi-line.
bool SetEditMask(HWND hwnd, const char* mask) {
  auto* edit = ControlAs<EditControl>(hwnd);
  return edit && edit->SetMask(mask);
}

}  // namespace orv
