// Tab controls: a row of tabs (with TCS_MULTILINE as many rows as the tabs need, tabrows.h) over a
// framed display area. The area itself is left unpainted, so the windows placed on it (a property
// sheet's pages, a dialog's controls) show whatever their Z order.
#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlimpl.h"
#include "ui/controls/tabrows.h"

#include "ui/core/wnddata.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTabBar>

#include <cstring>
#include <vector>

namespace orv {
namespace {

// The tabs of a TCS_MULTILINE control in rows (tabrows.h), drawn as the platform draws them. The
// tab bar's own model (the tabs, their texts, the current one and its signal) stays Qt's; the
// places, the painting and the clicks are the rows'.
class MultiRowTabBar : public QTabBar {
public:
  // Qt's scroll buttons and shortened texts are switched off because extra rows make the room. The
  // layout depends on the current tab, so a change of it has to place the tabs again.
  explicit MultiRowTabBar(QWidget* parent) : QTabBar(parent) {
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    connect(this, &QTabBar::currentChanged, this, [this] { Relayout(); });
  }
  int RowHeight() const { return fontMetrics().height() + 7; }
  int Rows() const { return rows_.rows; }
  // The header's height at a width: the rows and the two pixels the selected tab rises above them.
  int HeaderHeight(int w) const { return LayOut(w).rows * RowHeight() + kRise; }
  // A tab's rectangle in the bar (the selected one a little larger, as it shows).
  QRect TabPlace(int index) const {
    // Tested against the laid-out tabs and not count(), since the two can differ until the next
    // Relayout.
    if (index < 0 || index >= static_cast<int>(rows_.tabs.size())) return QRect();
    // The rows start kRise pixels down. The selected tab then grows by that much upwards and by 2
    // on either side, overlapping its neighbours.
    QRect r = rows_.tabs[static_cast<std::size_t>(index)].translated(0, kRise);
    if (index == currentIndex()) r.adjust(-2, -kRise, 2, 0);
    return r;
  }
  // The height follows from the present width: a narrower bar may need more rows and so ask for
  // more height.
  QSize sizeHint() const override { return QSize(width(), HeaderHeight(width())); }
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void tabInserted(int) override { Relayout(); }
  void tabRemoved(int) override { Relayout(); }
  void tabLayoutChange() override { Relayout(); }
  void resizeEvent(QResizeEvent*) override { Relayout(); }
  // Finds the tab by the rows' places, and the first one containing the point settles the click,
  // even if it is disabled. setCurrentIndex raises currentChanged, through which TabControl hears
  // of the choice.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    for (int i = 0; i < count(); ++i) {
      if (!TabPlace(i).contains(e->position().toPoint())) continue;
      if (isTabEnabled(i)) setCurrentIndex(i);
      return;
    }
  }
  // Left empty, like the release below, so that QTabBar's own handling, which knows nothing of the
  // rows, does not run.
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  // The wheel doesn't switch tabs; ignoring the event passes it on to the parent.
  void wheelEvent(QWheelEvent* e) override { e->ignore(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    for (int i = 0; i < count(); ++i) {
      if (i != currentIndex()) PaintTab(p, i);
    }
    // The selected tab comes last because it overlaps its neighbours and has to cover their edges.
    if (currentIndex() >= 0) PaintTab(p, currentIndex());
  }

private:
  static constexpr int kRise = 2;
  static constexpr int kPadding = 6;

  // Works out the rows for any width without touching rows_, so a size can be tried before the
  // control has it. A text 40 pixels wide makes a tab of 52 with the padding on both sides.
  TabRows LayOut(int w) const {
    std::vector<int> widths;
    for (int i = 0; i < count(); ++i)
      widths.push_back(fontMetrics().horizontalAdvance(Shown(tabText(i))) + 2 * kPadding);
    return LayOutTabRows(widths, w, RowHeight(), currentIndex());
  }
  void Relayout() {
    // Painting, clicks and TabPlace read rows_, so whatever changes tabs, texts or width has to
    // come through here.
    rows_ = LayOut(width());
    update();
  }
  static QString Shown(QString text) {
    // Gives the text as it appears, for measuring. Doubled ampersands are parked as a control
    // character while the single ones are removed, then come back as one: "A && &B" becomes "A &
    // B".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
  }
  void PaintTab(QPainter& p, int i) {
    const QRect r = TabPlace(i);
    const bool selected = i == currentIndex();
    // The selected tab is filled down to its last pixel row, one further than the others.
    p.fillRect(r.adjusted(1, 1, -1, selected ? 0 : -1), palette().color(QPalette::Window));
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.left(), r.bottom(), r.left(), r.top() + 2);
    p.drawLine(r.left() + 2, r.top(), r.right() - 2, r.top());
    p.drawPoint(r.left() + 1, r.top() + 1);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom());
    p.drawPoint(r.right() - 1, r.top() + 1);
    p.setPen(palette().color(isTabEnabled(i) ? QPalette::WindowText : QPalette::Mid));
    const QRect text = r.adjusted(kPadding, 2, -kPadding, 0);
    // The raw text is drawn, as Qt::TextShowMnemonic deals with the ampersands itself; Shown
    // serves for widths.
    p.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic, tabText(i));
    if (selected && hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      const int w = fontMetrics().horizontalAdvance(Shown(tabText(i)));
      focus.rect = QRect(r.center().x() - w / 2 - 2, text.center().y() - fontMetrics().height() / 2 - 1, w + 4,
                         fontMetrics().height() + 2);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
  }

  TabRows rows_;
};

class TabWidget : public QWidget {
public:
  explicit TabWidget(bool multiline) {
    if (multiline) {
      // With TCS_MULTILINE, bar and rows point to the same object: bar for the common QTabBar
      // calls, rows for the geometry. Otherwise rows stays null, which is how the methods below
      // tell the two kinds apart. The widget owns the bar as its parent.
      rows = new MultiRowTabBar(this);
      bar = rows;
    } else {
      bar = new QTabBar(this);
      bar->setUsesScrollButtons(true);
    }
    bar->setDrawBase(false);
    bar->setExpanding(false);
    bar->setFocusPolicy(Qt::StrongFocus);
    // Focus given to the widget goes on to the bar.
    setFocusProxy(bar);
  }
  // The header's height at a width of the control.
  int HeaderHeightAt(int w) const {
    if (rows) return rows->HeaderHeight(w);
    // A bar without tabs gets a height from the font, so that the display area still starts below
    // a header.
    return bar->count() > 0 ? bar->sizeHint().height() : fontMetrics().height() + 8;
  }
  int HeaderHeight() const { return HeaderHeightAt(width()); }
  void Relayout() { bar->setGeometry(0, 0, width(), HeaderHeight()); }
  QRect TabRect(int index) const { return rows ? rows->TabPlace(index) : bar->tabRect(index); }
  int Rows() const { return rows ? rows->Rows() : (bar->count() > 0 ? 1 : 0); }
  QTabBar* bar;
  MultiRowTabBar* rows = nullptr;  // with TCS_MULTILINE

protected:
  void resizeEvent(QResizeEvent*) override { Relayout(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The frame's top line lies on the last pixel row of the header, where the tabs meet it.
    const QRect pane(0, HeaderHeight() - 1, width() - 1, height() - HeaderHeight());
    p.setPen(QColor(255, 255, 255));
    p.drawLine(pane.topLeft(), pane.topRight());
    p.drawLine(pane.topLeft(), pane.bottomLeft());
    p.setPen(QColor(128, 128, 128));
    p.drawLine(pane.bottomLeft(), pane.bottomRight());
    p.drawLine(pane.topRight(), pane.bottomRight());
  }
};

class TabControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    // The kind of bar is settled here from the creation style.
    tabs_ = new TabWidget((static_cast<DWORD>(cs.style) & TCS_MULTILINE) != 0);
    // The signal comes for program changes too; UserChanged sorts those out by the Quiet guards
    // and current_.
    QObject::connect(tabs_->bar, &QTabBar::currentChanged, Guard(), [this](int index) { UserChanged(index); });
    return tabs_;
  }

  UINT DialogCode(const MSG*) const override { return DLGC_WANTARROWS; }
  UINT ColorMessage() const override { return 0; }
  bool Transparent() const override { return true; }
  QRegion ShownRegion() const override {
    if (!tabs_) return QRegion();
    // The header is added to what the base class reports, so the tabs count as shown while the
    // area below them is left out.
    return ControlClass::ShownRegion() + QRect(0, 0, tabs_->width(), tabs_->HeaderHeight());
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (!tabs_) return ControlClass::WindowProc(message, wParam, lParam);
    QTabBar* bar = tabs_->bar;
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    auto* item = reinterpret_cast<TCITEM*>(lParam);
    switch (message) {
      case TCM_GETITEMCOUNT: return bar->count();
      case TCM_INSERTITEM: {
        if (!item) return -1;
        // Inserting and selecting raise currentChanged; the guard keeps the parent from hearing of
        // it as a user's choice.
        Quiet quiet(*this);
        // An index past the end appends and a negative one inserts at the front.
        const int at = std::clamp(index, 0, bar->count());
        bar->insertTab(at, (item->mask & TCIF_TEXT) ? ToQ(item->pszText) : QString());
        // data_ runs parallel to the tabs, so inserts and removals have to touch both at the same
        // index.
        data_.insert(data_.begin() + at, (item->mask & TCIF_PARAM) ? item->lParam : 0);
        // The first tab becomes the current one. Later, a tab put at or before the current one
        // shifts it: with 1 current, an insert at 0 makes it 2, still the same tab.
        if (current_ < 0) {
          current_ = 0;
        } else if (at <= current_) {
          ++current_;
        }
        // Qt may have moved its own selection during the insert; this brings it back in line with
        // current_.
        bar->setCurrentIndex(current_);
        tabs_->Relayout();  // the header may have grown
        Layout();
        Changed();
        return at;
      }
      case TCM_DELETEITEM: {
        if (index < 0 || index >= bar->count()) return FALSE;
        Quiet quiet(*this);
        bar->removeTab(index);
        data_.erase(data_.begin() + index);
        if (bar->count() == 0) {
          current_ = -1;
        } else if (index < current_ || current_ >= bar->count()) {
          current_ = std::max(0, current_ - 1);
        }
        if (current_ >= 0) bar->setCurrentIndex(current_);
        Changed();
        return TRUE;
      }
      case TCM_DELETEALLITEMS: {
        Quiet quiet(*this);
        while (bar->count()) bar->removeTab(0);
        data_.clear();
        current_ = -1;
        Changed();
        return TRUE;
      }
      case TCM_GETITEM: {
        if (!item || index < 0 || index >= bar->count()) return FALSE;
        if ((item->mask & TCIF_TEXT) && item->pszText)
          CopyText(FromQ(bar->tabText(index)), item->pszText, item->cchTextMax);
        if (item->mask & TCIF_PARAM) item->lParam = data_[static_cast<std::size_t>(index)];
        return TRUE;
      }
      case TCM_SETITEM: {
        if (!item || index < 0 || index >= bar->count()) return FALSE;
        if (item->mask & TCIF_TEXT) bar->setTabText(index, ToQ(item->pszText));
        if (item->mask & TCIF_PARAM) data_[static_cast<std::size_t>(index)] = item->lParam;
        Changed();
        return TRUE;
      }
      // Selection and focus are one and the same here, both for reading and for setting.
      case TCM_GETCURSEL:
      case TCM_GETCURFOCUS: return current_;
      case TCM_SETCURSEL:
      case TCM_SETCURFOCUS: {
        if (index < 0 || index >= bar->count()) return -1;
        const int previous = current_;
        // A selection made by message is not reported to the parent; the caller gets the previous
        // index instead.
        Quiet quiet(*this);
        current_ = index;
        bar->setCurrentIndex(index);
        Changed();
        return previous;
      }
      case TCM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || index < 0 || index >= bar->count()) return FALSE;
        // QRect's right and bottom are the last pixels inside, RECT's lie one beyond, hence the +
        // 1 below.
        const QRect q = tabs_->TabRect(index);
        *r = CRect(q.left(), q.top(), q.right() + 1, q.bottom() + 1);
        return TRUE;
      }
      case TCM_GETROWCOUNT: return tabs_->Rows();
      case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        // The rows a window as wide as the rectangle (or holding it) has.
        const int header = tabs_->HeaderHeightAt(wParam ? r->right - r->left + 4 : r->right - r->left);
        // With a header of 22, the display area (10, 33, 110, 100) becomes the window (8, 10, 112,
        // 102), and the other branch turns that back. The 4 added to the width above makes both
        // directions count rows for the same window width.
        if (wParam) {
          r->left -= 2;
          r->right += 2;
          r->top -= header + 1;
          r->bottom += 2;
        } else {
          r->left += 2;
          r->right -= 2;
          r->top += header + 1;
          r->bottom -= 2;
        }
        return 0;
      }
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  // The user chose a tab: the parent may keep the current one (TCN_SELCHANGING answered TRUE).
  void UserChanged(int index) {
    Changed();
    // Leaves out program changes, which run under Quiet, and a signal for the tab that is already
    // current.
    if (IsQuiet() || index == current_ || index < 0) return;
    NMHDR nm{};
    if (Notify(nm, TCN_SELCHANGING)) {
      // Qt has already switched by now, so a refusal means switching back; the guard stops that
      // from starting another round of notifications.
      Quiet quiet(*this);
      // The parent's handler has just run and may have destroyed the widget, so tabs_ is tested
      // again.
      if (tabs_) tabs_->bar->setCurrentIndex(current_);
      return;
    }
    // Set between the two notifications: a parent asking for the selection gets the old tab during
    // TCN_SELCHANGING and the new one during TCN_SELCHANGE.
    current_ = index;
    NMHDR done{};
    Notify(done, TCN_SELCHANGE);
  }

  QPointer<TabWidget> tabs_;
  std::vector<LPARAM> data_;
  // The selection as the parent knows it, -1 without tabs. It can differ from the bar's own index
  // while a user's change awaits the parent's answer.
  int current_ = -1;
};

}  // namespace

std::unique_ptr<ControlClass> MakeTabControl(HWND hwnd) { return std::make_unique<TabControl>(hwnd); }

}  // namespace orv

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kTabControlClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CTabCtrl::GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const {
  return static_cast<BOOL>(
      SendMessage(TCM_GETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem) {
  return static_cast<BOOL>(
      SendMessage(TCM_SETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
int CTabCtrl::InsertItem(int nItem, const char* lpszItem) {
  TCITEM item{};
  item.mask = TCIF_TEXT;
  // The cast is sound because inserting only reads the text. A null text becomes an empty one.
  item.pszText = const_cast<char*>(lpszItem ? lpszItem : "");
  return InsertItem(nItem, &item);
}
int CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem) {
  return static_cast<int>(
      SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
BOOL CTabCtrl::DeleteItem(int nItem) {
  return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem)));
}
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
CString CTabCtrl::GetItemText(int nItem) const {
  char buffer[512] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer;
  // The buffer's size goes along as the limit for the copy; if the index is out of range the
  // result is an empty string.
  item.cchTextMax = sizeof buffer;
  return GetItem(nItem, &item) ? CString(buffer) : CString();
}
int CTabCtrl::GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int nItem) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem))); }
int CTabCtrl::GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
void CTabCtrl::SetCurFocus(int nItem) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(nItem)); }
int CTabCtrl::GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
  return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
  // The rectangle is changed in place: TRUE turns a display area into the window around it, FALSE
  // does the reverse.
  SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect));
}
