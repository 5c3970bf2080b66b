// The separator label control (see ctrlseparator.h).
#include "ui/controls/ctrlseparator.h"

#include "ui/controls/ctrlclass.h"
#include "ui/controls/ctrlimpl.h"

#include <QPainter>
#include <QWidget>

// Draws the separator label on a Qt widget and answers its messages. SeparatorControl holds the
// text and colour, copies each change into SeparatorWidget, which paints from its own copies, and
// then calls Changed(). CSeparatorLabel keeps no state and works by sending the two colour
// messages. A static initialiser registers the control under its class name, so it must have run
// before such a window is created.
IMPLEMENT_DYNAMIC(CSeparatorLabel, CWnd)

namespace orv {
namespace {

// Space between the end of the text and the start of the line, in pixels.
constexpr int kHueco = 4;

class SeparatorWidget : public QWidget {
public:
  QString text;
  QColor ink{0, 0, 0};

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    const QFontMetrics fm(font());
    const int ancho = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
    p.setPen(ink);
    p.drawText(QRect(0, 0, ancho + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    // A text 50 pixels wide puts the start of the line at 54; without text the line takes the full
    // width.
    const int x = text.isEmpty() ? 0 : ancho + kHueco;
    // A text that fills the control leaves no room, and no line is drawn.
    if (x >= width()) return;
    const int y = height() / 2;
    // An etched line: a shadow line with a light one beneath it.
    p.setPen(QColor(128, 128, 128));
    p.drawLine(x, y, width() - 1, y);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(x, y + 1, width() - 1, y + 1);
  }
};

class SeparatorControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    widget_ = new SeparatorWidget;
    widget_->setFocusPolicy(Qt::NoFocus);
    text_ = cs.lpszName ? cs.lpszName : "";
    widget_->text = ToQ(text_);
    return widget_;
  }
  bool TakesFocus() const override { return false; }
  UINT DialogCode(const MSG*) const override { return DLGC_STATIC; }
  // Its colours are its own: the parent is not asked.
  UINT ColorMessage() const override { return 0; }

  void SetText(const CString& text) override {
    text_ = text;
    if (widget_) widget_->text = ToQ(text);
    Changed();
  }
  CString Text() const override { return text_; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case SPM_SETTEXTCOLOR: {
        const COLORREF antes = colour_;
        colour_ = static_cast<COLORREF>(wParam);
        // The widget's copy has to follow colour_, since painting reads ink.
        if (widget_) widget_->ink = QColor(GetRValue(colour_), GetGValue(colour_), GetBValue(colour_));
        Changed();
        return static_cast<LRESULT>(antes);
      }
      case SPM_GETTEXTCOLOR: return static_cast<LRESULT>(colour_);
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  SeparatorWidget* widget_ = nullptr;
  CString text_;
  COLORREF colour_ = RGB(0, 0, 0);
};

const bool kRegistrada = [] {
  // The factory is called with the window's handle and returns a new control for each window.
  RegisterControlClass(kSeparatorClass, [](HWND hwnd) { return std::make_unique<SeparatorControl>(hwnd); });
  return true;
}();

}  // namespace
}  // namespace orv

BOOL CSeparatorLabel::Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kSeparatorClass, lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

COLORREF CSeparatorLabel::SetTextColor(COLORREF colour) {
  return static_cast<COLORREF>(SendMessage(SPM_SETTEXTCOLOR, static_cast<WPARAM>(colour), 0));
}

COLORREF CSeparatorLabel::GetTextColor() const { return static_cast<COLORREF>(SendMessage(SPM_GETTEXTCOLOR, 0, 0)); }
