// Buttons (push, default push, check box, radio button, group box) and statics (text, picture,
// rectangles and frames).
#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlimpl.h"

#include "ui/gdi/gdi.h"
#include "ui/core/resources.h"
#include "ui/core/wnddata.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

namespace orv {
namespace {

// ---------------------------------------------------------------------------------------------
// Buttons

// A group box: an etched frame with its title in a gap of the top line; its middle is left
// unpainted, so the controls it frames show through.
class GroupBoxWidget : public QWidget {
public:
  QString title;

protected:
  // Draws two one-pixel rectangles, grey and then white shifted by (1, 1), which together look
  // etched. The title is painted last because its background fill has to wipe out the stretch of
  // top line beneath it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    const int top = fm.height() / 2;
    // Starting at half the text height puts the top line through the middle of the title. The two
    // pixels taken off the right and bottom leave room for the shifted white copy: in a widget 100
    // wide the grey line ends at x = 98 and the white one at 99, still inside.
    const QRect frame = rect().adjusted(0, top, -2, -2);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(frame);
    p.setPen(QColor(255, 255, 255));
    p.drawRect(frame.translated(1, 1));
    QString shown;
    // drawText gets no mnemonic flag here and would show each '&' as it is, so the markers are
    // taken out by hand: "&Size && Place" becomes "Size & Place". An '&' at the very end has
    // nothing to mark and stays.
    for (int i = 0; i < title.size(); ++i) {
      if (title[i] == u'&' && i + 1 < title.size()) ++i;
      shown += title[i];
    }
    // Without a title the top line must stay unbroken, so the gap is not painted.
    if (shown.isEmpty()) return;
    const QRect text(8, 0, fm.horizontalAdvance(shown) + 4, fm.height());
    p.fillRect(text, palette().color(QPalette::Window));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(text, Qt::AlignCenter, shown);
  }
};

// Check boxes and radio buttons take a click anywhere in their window, as the system's do.
template <class Base>
class WholeRectButton : public Base {
public:
  using Base::Base;

protected:
  // Qt's own test accepts just the indicator and its label. The this-> is required: rect() belongs
  // to a base that depends on the template parameter and would not be found by its bare name.
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// A window of the button class, shown by a Qt button or, for a group box, by a GroupBoxWidget. The
// type is read from the window's live style and not kept, so a style change alters its behaviour
// at once, though the widget made at creation stays the same. Qt toggles a checkable button before
// it reports the click; Clicked() then corrects that state to what the button type demands and
// tells the parent.
class ButtonControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  // Sets exactly one of button_ and group_. The group box returns early, before focus policy and
  // click signal are set up, so button_ stays null for it and the other methods must test the
  // pointer they use.
  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    const DWORD type = static_cast<DWORD>(cs.style) & BS_TYPEMASK;
    const QString text = ToQ(cs.lpszName);
    switch (type) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE:
        // A push-like check box is a checkable push button. It has no third state, so Check()
        // reports it as checked or unchecked even for the three-state types.
        if (cs.style & BS_PUSHLIKE) {
          auto* b = new QPushButton(text);
          b->setCheckable(true);
          button_ = b;
        } else {
          auto* b = new WholeRectButton<QCheckBox>(text);
          b->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
          button_ = b;
        }
        break;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: {
        auto* b = new WholeRectButton<QRadioButton>(text);
        b->setAutoExclusive(false);  // groups are the dialog's (WS_GROUP), not Qt's
        button_ = b;
        break;
      }
      case BS_GROUPBOX:
        group_ = new GroupBoxWidget;
        group_->title = text;
        group_->setFocusPolicy(Qt::NoFocus);
        return group_;
      default: {
        auto* b = new QPushButton(text);
        // Auto-default would let Qt move the default mark to whichever button has the focus. Here
        // the mark follows the BS_DEFPUSHBUTTON type alone, also later through BM_SETSTYLE.
        b->setAutoDefault(false);
        b->setDefault(type == BS_DEFPUSHBUTTON);
        button_ = b;
        break;
      }
    }
    button_->setFocusPolicy(Qt::StrongFocus);
    // Guard() is the context object of the connection: once it is destroyed the lambda can't run,
    // so a late signal from the widget doesn't reach a dead control.
    QObject::connect(button_, &QAbstractButton::clicked, Guard(), [this] { Clicked(); });
    return button_;
  }

  // The answer to WM_GETDLGCODE. It follows the current style, so a push button turned into the
  // default one by BM_SETSTYLE answers differently from then on.
  UINT DialogCode(const MSG*) const override {
    switch (Type()) {
      case BS_GROUPBOX: return DLGC_STATIC;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
      case BS_PUSHBUTTON:
      case BS_USERBUTTON:
      case BS_PUSHBOX:
      case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      default: return DLGC_BUTTON;
    }
  }
  UINT ColorMessage() const override { return IsPush() ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC; }
  bool TakesFocus() const override { return Type() != BS_GROUPBOX; }
  QRegion ShownRegion() const override {
    QRegion shown = ControlClass::ShownRegion();
    // The base region is a rim four pixels wide, but the top line lies lower, at half the text
    // height. With a 16-pixel font it is drawn at y = 8 and 9; the strip from 0 to 17 covers it
    // together with the title.
    if (group_) shown += QRect(0, 0, group_->width(), group_->fontMetrics().height() + 2);  // the title
    return shown;
  }

  void SetText(const CString& text) override {
    if (button_) button_->setText(ToQ(text));
    if (group_) {
      group_->title = ToQ(text);
      group_->update();
    }
  }
  CString Text() const override {
    if (button_) return FromQ(button_->text());
    if (group_) return FromQ(group_->title);
    return CString();
  }

  void FocusChanged(bool focused) override {
    // Focus notifications are opt-in: without BS_NOTIFY the parent hears nothing.
    if (Style() & BS_NOTIFY) NotifyCommand(focused ? BN_SETFOCUS : BN_KILLFOCUS);
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case BM_GETCHECK: return Check();
      case BM_SETCHECK: SetCheck(static_cast<int>(wParam)); return 0;
      case BM_GETSTATE:
        return Check() | (button_ && button_->isDown() ? BST_PUSHED : 0) | (::GetFocus() == Hwnd() ? BST_FOCUS : 0);
      case BM_SETSTATE:
        if (button_) button_->setDown(wParam != 0);
        Changed();
        return 0;
      case BM_SETSTYLE: {
        // Replaces the low 16 bits, where the button styles are, and leaves the window styles in
        // the high word alone. It has to come before the Type() call below, which reads the new
        // style.
        if (CWnd* w = Wnd()) w->ModifyStyle(0xFFFF, static_cast<DWORD>(wParam) & 0xFFFF);
        // Push-like check boxes are QPushButtons as well; the checkable test keeps the default
        // mark off them.
        if (auto* push = qobject_cast<QPushButton*>(button_.data()); push && !push->isCheckable())
          push->setDefault(Type() == BS_DEFPUSHBUTTON);
        Changed();
        return 0;
      }
      case BM_CLICK:
        // click() emits the same signal as a mouse click, so this too ends in Clicked() and sends
        // BN_CLICKED.
        if (button_ && IsWindowEnabled(Hwnd())) button_->click();
        return 0;
      case BM_SETIMAGE: {
        // The old handle goes back to the sender, and nothing here frees either one. A null or
        // unknown handle leaves the picture null, which removes the icon.
        const LRESULT old = reinterpret_cast<LRESULT>(image_);
        image_ = reinterpret_cast<void*>(lParam);
        if (button_) {
          QImage picture;
          if (auto bmp = LookupGdi<BitmapData>(static_cast<HGDIOBJ>(image_))) picture = bmp->surface.Snapshot();
          button_->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
          button_->setIconSize(picture.size());
        }
        Changed();
        return old;
      }
      case BM_GETIMAGE: return reinterpret_cast<LRESULT>(image_);
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  DWORD Type() const { return Style() & BS_TYPEMASK; }
  bool IsPush() const {
    const DWORD t = Type();
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON || t == BS_PUSHBOX || t == BS_OWNERDRAW;
  }
  bool IsAuto() const {
    const DWORD t = Type();
    return t == BS_AUTOCHECKBOX || t == BS_AUTO3STATE || t == BS_AUTORADIOBUTTON;
  }
  // Reads the state from the widget, not from checked_. Buttons that can't be checked, and group
  // boxes, answer BST_UNCHECKED.
  int Check() const {
    if (auto* c = qobject_cast<QCheckBox*>(button_.data())) {
      switch (c->checkState()) {
        case Qt::Checked: return BST_CHECKED;
        case Qt::PartiallyChecked: return BST_INDETERMINATE;
        default: return BST_UNCHECKED;
      }
    }
    return button_ && button_->isCheckable() && button_->isChecked() ? BST_CHECKED : BST_UNCHECKED;
  }
  // Sets the state from code. Quiet holds for this call, so that the change isn't reported to the
  // parent as if the user had made it.
  void SetCheck(int state) {
    Quiet quiet(*this);
    if (auto* c = qobject_cast<QCheckBox*>(button_.data())) {
      // The mixed state needs a tristate box; on a two-state one BST_INDETERMINATE clears the
      // check.
      c->setCheckState(state == BST_CHECKED                            ? Qt::Checked
                       : state == BST_INDETERMINATE && c->isTristate() ? Qt::PartiallyChecked
                                                                       : Qt::Unchecked);
    } else if (button_ && button_->isCheckable()) {
      button_->setChecked(state == BST_CHECKED);
    }
    // Reads back what the widget really took, since Clicked() uses checked_ to undo Qt's toggle.
    checked_ = Check();
    Changed();
  }

  // A click by the user or BM_CLICK: automatic buttons change their state, the others keep it
  // (their parent decides); then BN_CLICKED.
  void Clicked() {
    // Qt has already toggled the widget when this runs. A BS_CHECKBOX that was unchecked is now
    // checked in Qt, and restoring checked_ unchecks it again until the parent sends BM_SETCHECK.
    if (!IsAuto()) {
      SetCheck(checked_);
    } else if (Type() == BS_AUTORADIOBUTTON) {
      // With Qt's exclusive groups off, a click on a checked radio button unchecks it; setting the
      // check again keeps it on.
      SetCheck(BST_CHECKED);
      UncheckGroupSiblings();
    } else {
      checked_ = Check();
    }
    Changed();
    // The notification comes last because the parent may close the dialog in its handler, and
    // nothing of this object is used afterwards.
    if (!IsQuiet()) NotifyCommand(BN_CLICKED);
  }

  // The other automatic radio buttons of this one's group (WS_GROUP to WS_GROUP) lose the check.
  void UncheckGroupSiblings() {
    const HWND self = Hwnd();
    const HWND parent = GetParent(self);
    const std::vector<HWND> siblings = ChildWindows(parent);
    auto it = std::find(siblings.begin(), siblings.end(), self);
    if (it == siblings.end()) return;
    std::size_t first = static_cast<std::size_t>(it - siblings.begin());
    // Walks back to the nearest window with WS_GROUP, this one included, or to the first child.
    // With children A (WS_GROUP), B, C, D (WS_GROUP) and a click on C, it stops at A; the loop
    // below then visits A, B and C and ends at D.
    while (first > 0) {
      WindowData* d = FindWindowData(siblings[first]);
      if (d && (d->style & WS_GROUP)) break;
      --first;
    }
    for (std::size_t i = first; i < siblings.size(); ++i) {
      WindowData* d = FindWindowData(siblings[i]);
      if (!d) continue;
      // The first window may carry WS_GROUP itself, as it opens the group; a later one with it
      // opens the next group.
      if (i > first && (d->style & WS_GROUP)) break;
      if (siblings[i] == self || !d->control) continue;
      // The low style bits mean something else in other window classes, so the cast confirms that
      // the sibling really is a button. BM_SETCHECK goes through its SetCheck(), which sends no
      // BN_CLICKED.
      if ((d->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && dynamic_cast<ButtonControl*>(d->control.get()))
        ::SendMessage(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }

public:
  // The look of a link: underlined text in the link colour, no frame, a pointing hand.
  void SetLinkLook(bool link) {
    auto* push = qobject_cast<QPushButton*>(button_.data());
    if (!push) return;
    push->setFlat(link);
    push->setStyleSheet(link ? QStringLiteral("QPushButton { color: rgb(0, 0, 255); text-decoration: underline; "
                                              "border: none; background: transparent; text-align: left; }")
                             : QString());
    push->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    Changed();
  }
  // Measures the text with the '&' markers removed, as it appears on the button. A group box has
  // no button_ and gives an empty size.
  CSize TextExtent() const {
    if (!button_) return CSize();
    QString shown;
    const QString text = button_->text();
    for (int i = 0; i < text.size(); ++i) {
      if (text[i] == u'&' && i + 1 < text.size()) ++i;
      shown += text[i];
    }
    const QFontMetrics fm(button_->font());
    return CSize(fm.horizontalAdvance(shown), fm.height());
  }
  bool Transparent() const override { return Type() == BS_GROUPBOX; }

private:
  // QPointers, because Qt deletes a widget along with its parent; the pointer then turns null
  // instead of dangling.
  QPointer<QAbstractButton> button_;
  QPointer<GroupBoxWidget> group_;
  // The state before the current click, in BST_ values. Each path that changes the check must
  // update it.
  int checked_ = BST_UNCHECKED;
  void* image_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Statics

// The resource id a picture static's text names ("#123" or "123"); 0 when it names none.
UINT ResourceIdOf(const char* text) {
  if (!text) return 0;
  // "#123" and "123" both give 123. A lone "#" has no digits and gives 0, as does "12a", where the
  // conversion stops before the end of the string.
  const char* p = text[0] == '#' ? text + 1 : text;
  if (!*p) return 0;
  char* end = nullptr;
  const unsigned long id = std::strtoul(p, &end, 10);
  return end && !*end ? static_cast<UINT>(id) : 0;
}

// A static's text as shown: '&' marks the next letter ("&&" is one '&') unless SS_NOPREFIX.
QString ShownText(const CString& text, DWORD style) {
  const QString q = ToQ(text);
  if (style & SS_NOPREFIX) return q;
  QString out;
  for (int i = 0; i < q.size(); ++i) {
    if (q[i] == u'&' && i + 1 < q.size()) ++i;
    out += q[i];
  }
  return out;
}

// A window of the static class: a QFrame for rectangles, frames and etched lines, a QLabel for
// text and pictures. The kind is fixed at creation. text_ keeps the text as it was given, with its
// '&' markers, while the label shows the stripped form or a picture instead.
class StaticControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    const DWORD style = static_cast<DWORD>(cs.style);
    text_ = cs.lpszName ? cs.lpszName : "";
    switch (style & SS_TYPEMASK) {
      case SS_BLACKRECT:
      case SS_GRAYRECT:
      case SS_WHITERECT:
      case SS_BLACKFRAME:
      case SS_GRAYFRAME:
      case SS_WHITEFRAME:
      case SS_ETCHEDHORZ:
      case SS_ETCHEDVERT:
      case SS_ETCHEDFRAME: {
        frame_ = new QFrame;
        const DWORD t = style & SS_TYPEMASK;
        const bool rect = t == SS_BLACKRECT || t == SS_GRAYRECT || t == SS_WHITERECT;
        if (rect) {
          frame_->setAutoFillBackground(true);
          QPalette pal = frame_->palette();
          pal.setColor(QPalette::Window, t == SS_BLACKRECT  ? QColor(0, 0, 0)
                                         : t == SS_GRAYRECT ? QColor(128, 128, 128)
                                                            : QColor(255, 255, 255));
          frame_->setPalette(pal);
        } else if (t == SS_ETCHEDHORZ) {
          frame_->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        } else if (t == SS_ETCHEDVERT) {
          frame_->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        } else {
          // Etched frames also pass through the palette below, but a sunken box is drawn from the
          // light and dark roles, not from WindowText.
          frame_->setFrameStyle(QFrame::Box | (t == SS_ETCHEDFRAME ? QFrame::Sunken : QFrame::Plain));
          QPalette pal = frame_->palette();
          pal.setColor(QPalette::WindowText, t == SS_BLACKFRAME  ? QColor(0, 0, 0)
                                             : t == SS_GRAYFRAME ? QColor(128, 128, 128)
                                                                 : QColor(255, 255, 255));
          frame_->setPalette(pal);
        }
        return frame_;
      }
      default: break;
    }
    label_ = new QLabel;
    label_->setTextFormat(Qt::PlainText);
    label_->setFocusPolicy(Qt::NoFocus);
    // Takes the style from the creation data, and must follow the creation of label_, without
    // which ShowStyle() does nothing.
    ShowStyle(style);
    const DWORD t = style & SS_TYPEMASK;
    if (t == SS_BITMAP || t == SS_ICON) {
      if (const UINT id = ResourceIdOf(cs.lpszName)) {
        const QImage picture = t == SS_BITMAP ? FindBitmapImage(id) : FindIconImage(id);
        if (!picture.isNull()) ShowPicture(picture, true);
      }
    } else {
      label_->setText(ShownText(text_, style));
    }
    return label_;
  }

  UINT DialogCode(const MSG*) const override { return DLGC_STATIC; }
  bool TakesFocus() const override { return false; }
  // A filled rectangle keeps QFrame's default NoFrame shape and so counts as opaque. Frames and
  // etched lines have a shape, and what lies inside them shows through.
  bool Transparent() const override { return frame_ && frame_->frameShape() != QFrame::NoFrame; }
  // Rectangles and frames draw in their own fixed colours: they ask the parent for none.
  UINT ColorMessage() const override { return frame_ ? 0 : ControlClass::ColorMessage(); }

  void SetText(const CString& text) override {
    // While a picture is shown the text is just remembered; ShowPicture() brings it up if the
    // picture is taken away.
    text_ = text;
    if (label_ && !picture_) label_->setText(ShownText(text, Style()));
  }
  CString Text() const override { return text_; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case STM_SETIMAGE:
      case STM_SETICON: {
        const LRESULT old = reinterpret_cast<LRESULT>(image_);
        // STM_SETICON carries its handle in wParam, STM_SETIMAGE in lParam with the image kind in
        // wParam.
        image_ = reinterpret_cast<void*>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        QImage picture;
        if (auto bmp = LookupGdi<BitmapData>(static_cast<HGDIOBJ>(image_))) picture = bmp->surface.Snapshot();
        ShowPicture(picture, !(Style() & SS_CENTERIMAGE));
        return old;
      }
      case STM_GETIMAGE:
      case STM_GETICON: return reinterpret_cast<LRESULT>(image_);
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK: {
        const LRESULT r = ControlClass::WindowProc(message, wParam, lParam);
        if (Style() & SS_NOTIFY) NotifyCommand(message == WM_LBUTTONUP ? STN_CLICKED : STN_DBLCLK);
        return r;
      }
      case WM_STYLECHANGED: ShowStyle(Style()); return ControlClass::WindowProc(message, wParam, lParam);
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  void ShowStyle(DWORD style) {
    if (!label_) return;
    Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop;
    const DWORD t = style & SS_TYPEMASK;
    if (t == SS_CENTER) a = Qt::AlignHCenter | Qt::AlignTop;
    if (t == SS_RIGHT) a = Qt::AlignRight | Qt::AlignTop;
    // Keeps the horizontal part and centres vertically: SS_CENTER with SS_CENTERIMAGE ends up
    // centred both ways. Pictures get their own rule on the next line.
    if (style & SS_CENTERIMAGE) a = (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    if (t == SS_BITMAP || t == SS_ICON) a = (style & SS_CENTERIMAGE) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop;
    label_->setAlignment(a);
    label_->setWordWrap(t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT);
    if (style & SS_SUNKEN) label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }

  // A picture static takes the size of its picture unless it centres it.
  void ShowPicture(const QImage& picture, bool fitWindow) {
    if (!label_) return;
    picture_ = !picture.isNull();
    if (picture_) {
      label_->setPixmap(QPixmap::fromImage(picture));
      if (fitWindow) {
        WindowData* d = FindWindowData(Hwnd());
        // A finished window is resized the normal way. During creation the window data is changed
        // directly through SetCreationSize().
        if (d && d->created) {
          if (CWnd* w = Wnd())
            w->SetWindowPos(nullptr, 0, 0, picture.width(), picture.height(),
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
          SetCreationSize(picture.width(), picture.height());
        }
      }
    } else {
      // The order matters: a QLabel holds one kind of content, so clearing the pixmap after
      // setting the text would clear the text as well.
      label_->setPixmap(QPixmap());
      label_->setText(ShownText(text_, Style()));
    }
    Changed();
  }

  QPointer<QLabel> label_;
  QPointer<QFrame> frame_;
  CString text_;
  bool picture_ = false;
  void* image_ = nullptr;
};

}  // namespace

std::unique_ptr<ControlClass> MakeButtonControl(HWND hwnd) { return std::make_unique<ButtonControl>(hwnd); }

void SetButtonLinkLook(HWND button, bool link) {
  if (auto* b = ControlAs<ButtonControl>(button)) b->SetLinkLook(link);
}

CSize ButtonTextExtent(HWND hwnd) {
  auto* b = ControlAs<ButtonControl>(hwnd);
  return b ? b->TextExtent() : CSize();
}
std::unique_ptr<ControlClass> MakeStaticControl(HWND hwnd) { return std::make_unique<StaticControl>(hwnd); }

}  // namespace orv
