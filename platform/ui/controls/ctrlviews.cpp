// List views (report view with columns and check boxes) and tree views, both on QTreeWidget.
#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlimpl.h"

#include "ui/core/wnddata.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <vector>

namespace orv {
namespace {

// Runs Win32-style list and tree controls on QTreeWidget. The CListCtrl and CTreeCtrl methods look
// up the control object behind m_hWnd with ListOf or TreeOf and forward to it, and they return a
// neutral value when there is none. User actions arrive as Qt signals or window messages and leave
// as notifications to the parent through Notify, while the program's own edits mostly run under a
// Quiet object. List items are addressed by position, tree items by a handle number kept in a map.
// Each item carries its extra data in column 0 under the roles defined here.
constexpr int kDataRole = Qt::UserRole;        // the item's LPARAM
constexpr int kStateRole = Qt::UserRole + 1;   // the state last reported to the parent
constexpr int kHandleRole = Qt::UserRole + 2;  // a tree item's handle

// The result doubles as a test: 0 means the message has no notification, so callers check the code
// before they send it. Clicks count on button release, not on press.
UINT MouseNotification(UINT message) {
  switch (message) {
    case WM_LBUTTONUP: return NM_CLICK;
    case WM_LBUTTONDBLCLK: return NM_DBLCLK;
    case WM_RBUTTONUP: return NM_RCLICK;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// List view

class ListViewControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  // The signal connections use Guard() as their context object, so Qt drops the lambdas, which
  // hold this, once that object is destroyed.
  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    const DWORD style = static_cast<DWORD>(cs.style);
    tree_ = new QTreeWidget;
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setAllColumnsShowFocus(true);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
    // Other view types use the same tree widget and differ only in that the header is hidden.
    const bool report = (style & LVS_TYPEMASK) == LVS_REPORT;
    tree_->setHeaderHidden(!report || (style & LVS_NOCOLUMNHEADER));
    tree_->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
    tree_->header()->setStretchLastSection(false);
    // One tree column exists even while columns_ is empty, so that an item's text has a place
    // before the first InsertColumn.
    tree_->setColumnCount(1);
    tree_->setHeaderLabels({QString()});
    // All three signals can lead to the same check because ReportStates compares each item with
    // what was last reported; a signal that changed no state sends nothing.
    QObject::connect(tree_, &QTreeWidget::itemSelectionChanged, Guard(), [this] { ReportStates(); });
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, Guard(), [this] { ReportStates(); });
    QObject::connect(tree_, &QTreeWidget::itemChanged, Guard(), [this] { ReportStates(); });
    QObject::connect(tree_->header(), &QHeaderView::sectionClicked, Guard(), [this](int column) {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      nm.iSubItem = column;
      Notify(nm.hdr, LVN_COLUMNCLICK);
    });
    return tree_;
  }

  UINT DialogCode(const MSG*) const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  UINT ColorMessage() const override { return 0; }

  // Space toggles the check box of the current item, selected or not, and never reaches the base
  // class. The resulting itemChanged signal makes ReportStates tell the parent. Mouse messages go
  // to the base class first, so the click notification follows the control's own handling.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN && wParam == VK_SPACE && (exStyle_ & LVS_EX_CHECKBOXES) && tree_ &&
        tree_->currentItem()) {
      QTreeWidgetItem* item = tree_->currentItem();
      item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      return 0;
    }
    const LRESULT r = ControlClass::WindowProc(message, wParam, lParam);
    // tree_ is tested again because handling the message may have destroyed the widget.
    if (const UINT code = MouseNotification(message); code && tree_) {
      NMITEMACTIVATE nm{};
      nm.ptAction = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UINT flags = 0;
      nm.iItem = HitTest(nm.ptAction, &flags);
      // columnAt expects viewport coordinates, so the point is mapped from the tree widget first.
      // A click on no item reports item -1 and subitem 0.
      nm.iSubItem = nm.iItem >= 0
                        ? tree_->columnAt(tree_->viewport()->mapFrom(tree_, QPoint(nm.ptAction.x, nm.ptAction.y)).x())
                        : 0;
      Notify(nm.hdr, code);
    }
    return r;
  }

  // ---- columns
  int InsertColumn(int at, const QString& heading, int format, int width) {
    if (!tree_) return -1;
    // Positions out of range are pulled in: with 3 columns, 9 becomes 3 and appends, and -1
    // becomes 0.
    at = std::clamp(at, 0, static_cast<int>(columns_.size()));
    columns_.insert(columns_.begin() + at, Column{heading, format});
    Quiet quiet(*this);
    tree_->setColumnCount(std::max(1, static_cast<int>(columns_.size())));
    // Existing items move their texts one column to the right.
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = tree_->topLevelItem(i);
      // Runs from right to left so that each text is copied before it is overwritten. Inserting at
      // 1 into two columns gives three: column 2 takes the text of column 1, and then column 1 is
      // blanked for the new column.
      for (int c = static_cast<int>(columns_.size()) - 1; c > at; --c) item->setText(c, item->text(c - 1));
      if (at > 0 || columns_.size() > 1) item->setText(at, at == 0 ? item->text(0) : QString());
    }
    ApplyHeadings();
    // A negative width means none was given and leaves the width Qt chose.
    if (width >= 0) tree_->setColumnWidth(at, width);
    Changed();
    return at;
  }
  // Moves the texts behind the column one place left before the tree loses its last column. With
  // the only column deleted nothing moves, and the tree keeps its one column with an empty
  // heading.
  bool DeleteColumn(int col) {
    if (!tree_ || col < 0 || col >= static_cast<int>(columns_.size())) return false;
    Quiet quiet(*this);
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = tree_->topLevelItem(i);
      // Left to right here, the opposite of InsertColumn: deleting column 0 of three copies 1 to
      // 0, then 2 to 1.
      for (int c = col; c + 1 < static_cast<int>(columns_.size()); ++c) item->setText(c, item->text(c + 1));
    }
    columns_.erase(columns_.begin() + col);
    tree_->setColumnCount(std::max(1, static_cast<int>(columns_.size())));
    ApplyHeadings();
    Changed();
    return true;
  }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  int ColumnWidth(int col) const { return tree_ && col >= 0 && col < ColumnCount() ? tree_->columnWidth(col) : 0; }
  bool SetColumnWidth(int col, int cx) {
    // Column 0 is accepted even when no column was inserted, since the tree always keeps one.
    // ColumnWidth is stricter and answers 0 in that case.
    if (!tree_ || col < 0 || col >= std::max(1, ColumnCount())) return false;
    // The two autosize values are requests, not pixels, so they must be sorted out before the
    // plain width is applied. The header variant also makes the column at least as wide as its
    // heading needs.
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
      tree_->resizeColumnToContents(col);
      int w = tree_->columnWidth(col);
      if (cx == LVSCW_AUTOSIZE_USEHEADER) w = std::max(w, tree_->header()->sectionSizeHint(col));
      tree_->setColumnWidth(col, w);
    } else {
      tree_->setColumnWidth(col, cx);
    }
    Changed();
    return true;
  }
  // Fills only the fields the caller asked for in mask and leaves the rest as they were. The text
  // goes into the caller's buffer, limited by cchTextMax. The subitem number is the column's
  // position, as no separate number is stored.
  bool GetColumn(int col, LVCOLUMN* column) const {
    if (!column || col < 0 || col >= ColumnCount()) return false;
    const Column& c = columns_[static_cast<std::size_t>(col)];
    if (column->mask & LVCF_FMT) column->fmt = c.format;
    if (column->mask & LVCF_WIDTH) column->cx = ColumnWidth(col);
    if ((column->mask & LVCF_TEXT) && column->pszText) CopyText(FromQ(c.heading), column->pszText, column->cchTextMax);
    if (column->mask & LVCF_SUBITEM) column->iSubItem = col;
    return true;
  }

  // ---- items
  int Count() const { return tree_ ? tree_->topLevelItemCount() : 0; }
  // Serves as the bounds check for the methods that take an index: null covers a missing widget, a
  // negative index and one past the end.
  QTreeWidgetItem* Item(int i) const { return tree_ && i >= 0 && i < Count() ? tree_->topLevelItem(i) : nullptr; }

  // Builds the item completely under Quiet and stores its starting state as already reported, so
  // inserting a selected or checked item does not send LVN_ITEMCHANGED for it. Returns the
  // position actually used, which may differ from the one asked for.
  int InsertItem(int at, const QString& text, UINT state, UINT stateMask, LPARAM data) {
    if (!tree_) return -1;
    const DWORD style = Style();
    // With a sort style the caller's position is ignored and one is worked out from the text of
    // column 0.
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
      at = SortedInsertIndex([this](int i) { return tree_->topLevelItem(i)->text(0); }, Count(), text);
      if (style & LVS_SORTDESCENDING) at = Count() - at;
    }
    // A large position such as INT_MAX appends, and a negative one inserts at the top.
    at = std::clamp(at, 0, Count());
    Quiet quiet(*this);
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    // Stored as a 64-bit integer so that an LPARAM holding a pointer survives; Data converts it
    // back the same way.
    item->setData(0, kDataRole, QVariant::fromValue(static_cast<qlonglong>(data)));
    if (exStyle_ & LVS_EX_CHECKBOXES) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // The check state travels as a state image index in the bits from 12 up: 1 is unchecked, 2
      // is checked. A state of 0x2000 shifted right by 12 gives 2, so the box is ticked, but only
      // if stateMask covers those bits.
      item->setCheckState(0, (stateMask & LVIS_STATEIMAGEMASK) && ((state & LVIS_STATEIMAGEMASK) >> 12) == 2
                                 ? Qt::Checked
                                 : Qt::Unchecked);
    }
    tree_->insertTopLevelItem(at, item);
    // Selection and focus belong to the view, so they can be set only once the item is in the
    // tree.
    if ((stateMask & LVIS_SELECTED) && (state & LVIS_SELECTED)) item->setSelected(true);
    // NoUpdate moves the focus without touching the selection, since the two are separate states
    // in a list view.
    if ((stateMask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
      tree_->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    // Must come after selection and focus are set, or the next ReportStates would announce them as
    // a change. An item that lost the focus to this one still has its old state on record and is
    // reported by that next call.
    item->setData(0, kStateRole, QVariant::fromValue(StateOf(item)));
    Changed();
    return at;
  }

  // Tells the parent while the item still exists, so that a handler can read its text and release
  // whatever the LPARAM refers to.
  bool DeleteItem(int i) {
    QTreeWidgetItem* item = Item(i);
    if (!item) return false;
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.lParam = Data(item);
    Notify(nm.hdr, LVN_DELETEITEM);
    // The handler may have changed the list or destroyed the widget, so the earlier pointer is not
    // used again. When nothing is left at this index, the deletion counts as done.
    if (!(item = Item(i))) return true;
    {
      // The inner block ends the quiet phase before ReportStates runs, which would otherwise
      // return at once. Qt may pass the focus to another row when an item goes, and the parent has
      // to hear of it.
      Quiet quiet(*this);
      delete item;
    }
    ReportStates();
    Changed();
    return true;
  }

  // Sends the notifications while all rows are still in place, so each index matches its item, and
  // then clears the tree in one step.
  bool DeleteAll() {
    if (!tree_) return false;
    NMLISTVIEW all{};
    all.iItem = -1;
    const bool quietly = Notify(all.hdr, LVN_DELETEALLITEMS) != 0;  // TRUE: no LVN_DELETEITEM each
    // Count() is read again on each turn, so a handler that removes rows or destroys the widget
    // ends the loop early. The test of tree_ before clear() covers the latter case too.
    for (int i = 0; i < Count(); ++i) {
      if (quietly) break;
      NMLISTVIEW nm{};
      nm.iItem = i;
      nm.lParam = Data(Item(i));
      Notify(nm.hdr, LVN_DELETEITEM);
    }
    Quiet quiet(*this);
    if (tree_) tree_->clear();
    Changed();
    return true;
  }

  using ControlClass::SetText;
  // Subitem 0 can be set even without columns, like the column check in SetColumnWidth.
  bool SetText(int i, int sub, const QString& text) {
    QTreeWidgetItem* item = Item(i);
    if (!item || sub < 0 || sub >= std::max(1, ColumnCount())) return false;
    Quiet quiet(*this);
    item->setText(sub, text);
    Changed();
    return true;
  }
  using ControlClass::Text;
  QString Text(int i, int sub) const {
    QTreeWidgetItem* item = Item(i);
    return item ? item->text(sub) : QString();
  }
  // A null item gives 0, so reading the data of an invalid index cannot be told apart from a
  // stored 0.
  static LPARAM Data(QTreeWidgetItem* item) {
    return item ? static_cast<LPARAM>(item->data(0, kDataRole).toLongLong()) : 0;
  }
  bool SetData(int i, LPARAM data) {
    QTreeWidgetItem* item = Item(i);
    if (!item) return false;
    Quiet quiet(*this);
    item->setData(0, kDataRole, QVariant::fromValue(static_cast<qlonglong>(data)));
    return true;
  }

  UINT State(int i, UINT mask) const {
    QTreeWidgetItem* item = Item(i);
    return item ? StateOf(item) & mask : 0;
  }
  // Works without Quiet, so Qt's signals report changes to the parent while the loop is still
  // running. An index of -1 on an empty list succeeds and does nothing, whereas index 0 there
  // fails.
  bool SetState(int i, UINT state, UINT mask) {
    if (!tree_) return false;
    // -1: every item.
    const int first = i < 0 ? 0 : i, last = i < 0 ? Count() - 1 : i;
    if (i >= Count()) return false;
    for (int n = first; n <= last; ++n) {
      QTreeWidgetItem* item = Item(n);
      if (mask & LVIS_SELECTED) item->setSelected((state & LVIS_SELECTED) != 0);
      // Focus can be given but not taken away: a mask with LVIS_FOCUSED and a state without it has
      // no effect. With -1, each item gets the focus in turn and the last one keeps it.
      if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        tree_->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
      if ((mask & LVIS_STATEIMAGEMASK) && (exStyle_ & LVS_EX_CHECKBOXES))
        item->setCheckState(0, ((state & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
    }
    // Catches changes that no signal has reported. Those already reported match the stored state
    // and are not sent twice.
    ReportStates();
    Changed();
    return true;
  }

  // The search starts behind the given index, so callers begin with -1 and feed each result back
  // in. With rows 2 and 5 selected, LVNI_SELECTED yields 2, then 5, then -1.
  int NextItem(int after, UINT flags) const {
    // At most one item has the focus, so no search is needed. It is returned only if it lies after
    // the start index, and LVNI_SELECTED is ignored when both flags are set.
    if (flags & LVNI_FOCUSED) {
      const int current = tree_ && tree_->currentItem() ? tree_->indexOfTopLevelItem(tree_->currentItem()) : -1;
      return current > after ? current : -1;
    }
    for (int i = after + 1; i < Count(); ++i) {
      if (!(flags & LVNI_SELECTED) || Item(i)->isSelected()) return i;
    }
    return -1;
  }
  int SelectedCount() const { return tree_ ? static_cast<int>(tree_->selectedItems().size()) : 0; }
  int Current() const { return tree_ && tree_->currentItem() ? tree_->indexOfTopLevelItem(tree_->currentItem()) : -1; }

  bool EnsureVisible(int i) {
    QTreeWidgetItem* item = Item(i);
    if (!item) return false;
    tree_->scrollToItem(item);
    Changed();
    return true;
  }
  // Looks up the item one pixel inside the viewport's top left corner. An empty list gives 0, the
  // same answer as a list scrolled to the top.
  int TopIndex() const {
    if (!tree_) return 0;
    QTreeWidgetItem* top = tree_->itemAt(QPoint(1, 1));
    return top ? tree_->indexOfTopLevelItem(top) : 0;
  }
  // Row heights are uniform, so the first row stands for all. Only whole rows count: a viewport of
  // 200 pixels with rows of 18 gives 11. The lower bound of 1 prevents a division by zero when the
  // row has no visible rectangle.
  int CountPerPage() const {
    if (!tree_ || !Count()) return 0;
    const int row = std::max(1, tree_->visualItemRect(Item(0)).height());
    return std::max(0, tree_->viewport()->height() / row);
  }
  // The point is relative to the whole widget, header included, while itemAt counts from the
  // viewport below the header. With a header 24 pixels high, y = 30 becomes 6. ItemRect maps the
  // other way, so the two agree.
  int HitTest(POINT p, UINT* flags) const {
    if (!tree_) return -1;
    QTreeWidgetItem* item = tree_->itemAt(tree_->viewport()->mapFrom(tree_, QPoint(p.x, p.y)));
    const int i = item ? tree_->indexOfTopLevelItem(item) : -1;
    if (flags) *flags = i >= 0 ? LVHT_ONITEM : LVHT_NOWHERE;
    return i;
  }

  bool ItemRect(int i, RECT* r) const {
    QTreeWidgetItem* item = Item(i);
    if (!item || !r) return false;
    const QRect v = tree_->visualItemRect(item);
    // Right and bottom are computed from width and height because a Win32 rectangle excludes those
    // edges, while QRect's own right() and bottom() are one pixel less.
    const QPoint tl = tree_->viewport()->mapTo(tree_, v.topLeft());
    *r = CRect(tl.x(), tl.y(), tl.x() + v.width(), tl.y() + v.height());
    return true;
  }

  // Sorts once; later inserts do not keep this order. All items are taken out first, so the list
  // has no rows while compare runs, and the callback must decide from the two LPARAM values and
  // sortData alone. Equal items keep their relative order.
  bool Sort(PFNLVCOMPARE compare, LPARAM sortData) {
    if (!tree_ || !compare) return false;
    Quiet quiet(*this);
    std::vector<QTreeWidgetItem*> items;
    while (tree_->topLevelItemCount()) items.push_back(tree_->takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(),
                     [&](QTreeWidgetItem* a, QTreeWidgetItem* b) { return compare(Data(a), Data(b), sortData) < 0; });
    for (QTreeWidgetItem* item : items) tree_->addTopLevelItem(item);
    Changed();
    return true;
  }

  DWORD ExtendedStyle() const { return exStyle_; }
  // Returns the previous style. Existing items are adapted at once, and ticks survive if the check
  // box style was already on.
  DWORD SetExtendedStyle(DWORD style) {
    const DWORD old = exStyle_;
    // Must be set before the loop, because StateOf reads it to decide whether an item has a check
    // state.
    exStyle_ = style;
    if (tree_) {
      Quiet quiet(*this);
      for (int i = 0; i < Count(); ++i) {
        QTreeWidgetItem* item = Item(i);
        if (style & LVS_EX_CHECKBOXES) {
          item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
          if (!(old & LVS_EX_CHECKBOXES)) item->setCheckState(0, Qt::Unchecked);
        } else {
          item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
          // Clearing the flag only stops the user from toggling; the box itself disappears when
          // the item has no check state value at all.
          item->setData(0, Qt::CheckStateRole, QVariant());
        }
        // Records the state in its new form, so gaining or losing check boxes is not reported as
        // an item change. For an unselected item, 0 becomes 0x1000 when the boxes appear.
        item->setData(0, kStateRole, QVariant::fromValue(StateOf(item)));
      }
    }
    Changed();
    return old;
  }

private:
  struct Column {
    QString heading;
    int format = LVCFMT_LEFT;
  };

  // Sets all headings and alignments anew, since inserting or deleting a column shifts the ones
  // behind it. Callers must have checked tree_.
  void ApplyHeadings() {
    QStringList labels;
    for (const Column& c : columns_) labels << c.heading;
    if (labels.isEmpty()) labels << QString();
    tree_->setHeaderLabels(labels);
    for (int c = 0; c < ColumnCount(); ++c) {
      // The low two bits hold the alignment; masking drops the other format flags so that the
      // comparison works.
      const int f = columns_[static_cast<std::size_t>(c)].format & 3;
      const Qt::Alignment a = f == LVCFMT_RIGHT    ? Qt::AlignRight
                              : f == LVCFMT_CENTER ? Qt::AlignHCenter
                                                   : Qt::AlignLeft;
      tree_->headerItem()->setTextAlignment(c, a | Qt::AlignVCenter);
    }
  }

  // Composes the state from what Qt holds now; the copy under kStateRole is only the last reported
  // value. A selected, ticked item without focus gives 0x2002.
  UINT StateOf(QTreeWidgetItem* item) const {
    UINT s = 0;
    if (item->isSelected()) s |= LVIS_SELECTED;
    if (tree_ && tree_->currentItem() == item) s |= LVIS_FOCUSED;
    if (exStyle_ & LVS_EX_CHECKBOXES) s |= INDEXTOSTATEIMAGEMASK(item->checkState(0) == Qt::Checked ? 2 : 1);
    return s;
  }

  // Tells the parent of every item whose state changed since it was last told (LVN_ITEMCHANGED).
  void ReportStates() {
    Changed();
    if (!tree_ || IsQuiet()) return;
    for (int i = 0; i < Count(); ++i) {
      QTreeWidgetItem* item = Item(i);
      const UINT now = StateOf(item);
      const UINT before = item->data(0, kStateRole).toUInt();
      if (now == before) continue;
      // Stored before the parent is told. Writing the role raises itemChanged and so enters this
      // method again; the inner call finds this item up to date, which ends the recursion, and
      // reports later changed items first.
      item->setData(0, kStateRole, QVariant::fromValue(now));
      NMLISTVIEW nm{};
      nm.iItem = i;
      nm.uChanged = LVIF_STATE;
      nm.uNewState = now;
      nm.uOldState = before;
      nm.lParam = Data(item);
      Notify(nm.hdr, LVN_ITEMCHANGED);
      // The handler may have destroyed the widget; the QPointer is then null and the loop must
      // stop.
      if (!tree_) return;
    }
  }

  // The QPointer becomes null by itself when Qt deletes the widget, which is what the many tests
  // of tree_ rely on.
  QPointer<QTreeWidget> tree_;
  std::vector<Column> columns_;
  DWORD exStyle_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Tree view

class TreeViewControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    tree_ = new QTreeWidget;
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setRootIsDecorated((cs.style & (TVS_LINESATROOT | TVS_HASBUTTONS)) != 0);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, Guard(),
                     [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { SelectionChanged(now, before); });
    QObject::connect(tree_, &QTreeWidget::itemExpanded, Guard(),
                     [this](QTreeWidgetItem* item) { Expanded(item, TVE_EXPAND); });
    QObject::connect(tree_, &QTreeWidget::itemCollapsed, Guard(),
                     [this](QTreeWidgetItem* item) { Expanded(item, TVE_COLLAPSE); });
    return tree_;
  }
  UINT DialogCode(const MSG*) const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  UINT ColorMessage() const override { return 0; }

  // cause_ holds good only while the base class handles the message. A selection change raised in
  // that time reads it in SelectionChanged and so reports mouse or keyboard; changes outside it
  // report TVC_UNKNOWN.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const bool mouse = message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
    const bool key = message == WM_KEYDOWN || message == WM_CHAR;
    cause_ = mouse ? TVC_BYMOUSE : key ? TVC_BYKEYBOARD : TVC_UNKNOWN;
    const LRESULT r = ControlClass::WindowProc(message, wParam, lParam);
    cause_ = TVC_UNKNOWN;
    if (const UINT code = MouseNotification(message); code) {
      NMHDR nm{};
      Notify(nm, code);
    }
    return r;
  }

  // A null parent counts as the root, but an unknown parent handle makes the insert fail. An after
  // handle that is unknown or belongs to another parent is tolerated and the item is appended.
  HTREEITEM Insert(const QString& text, HTREEITEM parent, HTREEITEM after) {
    if (!tree_) return nullptr;
    QTreeWidgetItem* p = parent == TVI_ROOT || !parent ? nullptr : Find(parent);
    if (parent != TVI_ROOT && parent && !p) return nullptr;
    const int count = p ? p->childCount() : tree_->topLevelItemCount();
    auto childAt = [&](int i) { return p ? p->child(i) : tree_->topLevelItem(i); };
    int at = count;
    if (after == TVI_FIRST) {
      at = 0;
    } else if (after == TVI_SORT) {
      at = SortedInsertIndex([&](int i) { return childAt(i)->text(0); }, count, text);
    } else if (after != TVI_LAST && after) {
      QTreeWidgetItem* sibling = Find(after);
      for (int i = 0; i < count; ++i) {
        // The new item goes behind its sibling: among A, B and C, inserting after B gives position
        // 2.
        if (childAt(i) == sibling) at = i + 1;
      }
    }
    Quiet quiet(*this);
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    // Handles are running numbers from 1, not pointers. 0 stays free to mean no item, and numbers
    // are not reused, so the handle of a deleted item finds nothing instead of a newer item.
    const auto handle = static_cast<quintptr>(++nextHandle_);
    item->setData(0, kHandleRole, QVariant::fromValue(handle));
    item->setData(0, kDataRole, QVariant::fromValue(0LL));
    if (Style() & TVS_CHECKBOXES) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, Qt::Unchecked);
    }
    if (p)
      p->insertChild(at, item);
    else
      tree_->insertTopLevelItem(at, item);
    items_[handle] = item;
    Changed();
    return reinterpret_cast<HTREEITEM>(handle);
  }

  // Removes the children first, so the parent window hears of each descendant before the item
  // above it, and each one leaves items_. Deleting a QTreeWidgetItem also deletes its children,
  // which would otherwise leave dangling pointers in the map. A null handle means the root and
  // empties the whole tree.
  bool Delete(HTREEITEM h) {
    if (!tree_) return false;
    if (h == TVI_ROOT || !h) {
      while (tree_->topLevelItemCount()) Delete(HandleOf(tree_->topLevelItem(0)));
      return true;
    }
    QTreeWidgetItem* item = Find(h);
    if (!item) return false;
    while (item->childCount()) Delete(HandleOf(item->child(0)));
    NMTREEVIEW nm{};
    nm.itemOld.hItem = h;
    nm.itemOld.lParam = Data(item);
    Notify(nm.hdr, TVN_DELETEITEM);
    // The handler may already have deleted this item, so it is looked up again before the pointer
    // is used.
    if (!(item = Find(h))) return true;
    // Erased before the delete, so that a handler called while Qt removes the item can no longer
    // reach it by its handle.
    items_.erase(reinterpret_cast<quintptr>(h));
    delete item;
    Changed();
    return true;
  }

  // Only looks the number up and never treats it as an address, so a stale or invented handle
  // simply gives null.
  QTreeWidgetItem* Find(HTREEITEM h) const {
    auto it = items_.find(reinterpret_cast<quintptr>(h));
    return it == items_.end() ? nullptr : it->second;
  }
  static HTREEITEM HandleOf(QTreeWidgetItem* item) {
    return item ? reinterpret_cast<HTREEITEM>(item->data(0, kHandleRole).value<quintptr>()) : nullptr;
  }
  static LPARAM Data(QTreeWidgetItem* item) {
    return item ? static_cast<LPARAM>(item->data(0, kDataRole).toLongLong()) : 0;
  }
  // Counts the items of all levels, not just the top one.
  UINT Count() const { return static_cast<UINT>(items_.size()); }

  using ControlClass::SetText;
  bool SetText(HTREEITEM h, const QString& text) {
    QTreeWidgetItem* item = Find(h);
    if (!item) return false;
    Quiet quiet(*this);
    item->setText(0, text);
    Changed();
    return true;
  }
  // No itemChanged handler is connected for the tree, so writing the role notifies nobody and
  // needs no Quiet.
  bool SetData(HTREEITEM h, LPARAM data) {
    QTreeWidgetItem* item = Find(h);
    if (!item) return false;
    item->setData(0, kDataRole, QVariant::fromValue(static_cast<qlonglong>(data)));
    return true;
  }

  // Root and caret queries ignore the handle. Asking for the child of the root or of a null handle
  // gives the first top-level item. HandleOf turns a missing item into null, so leaf items and an
  // empty tree need no extra test.
  HTREEITEM Next(HTREEITEM h, UINT code) const {
    if (!tree_) return nullptr;
    if (code == TVGN_ROOT) return HandleOf(tree_->topLevelItem(0));
    if (code == TVGN_CARET) return HandleOf(tree_->currentItem());
    QTreeWidgetItem* item = (h == TVI_ROOT || !h) ? nullptr : Find(h);
    switch (code) {
      case TVGN_CHILD:
        if (!item) return (h == TVI_ROOT || !h) ? HandleOf(tree_->topLevelItem(0)) : nullptr;
        return HandleOf(item->child(0));
      case TVGN_PARENT: return item ? HandleOf(item->parent()) : nullptr;
      case TVGN_NEXT:
      case TVGN_PREVIOUS: {
        if (!item) return nullptr;
        QTreeWidgetItem* parent = item->parent();
        // Qt returns no parent for a top-level item, so its position must come from the tree
        // itself. The first sibling has index 0, its predecessor would be -1, and the answer is
        // null.
        const int i = parent ? parent->indexOfChild(item) : tree_->indexOfTopLevelItem(item);
        const int j = code == TVGN_NEXT ? i + 1 : i - 1;
        const int count = parent ? parent->childCount() : tree_->topLevelItemCount();
        if (j < 0 || j >= count) return nullptr;
        return HandleOf(parent ? parent->child(j) : tree_->topLevelItem(j));
      }
      default: return nullptr;
    }
  }

  // Opens the ancestors first so that the item is not hidden in a closed branch. Both steps raise
  // signals, so the parent window may receive TVN_ITEMEXPANDED and TVN_SELCHANGED for a call from
  // the program. A null handle asks for no selection; an unknown one is refused.
  bool Select(HTREEITEM h) {
    if (!tree_) return false;
    QTreeWidgetItem* item = h ? Find(h) : nullptr;
    if (h && !item) return false;
    if (item) {
      for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
      tree_->setCurrentItem(item);
    } else {
      tree_->setCurrentItem(nullptr);
    }
    Changed();
    return true;
  }

  // TVE_TOGGLE opens a closed item; codes other than TVE_EXPAND and TVE_TOGGLE close it. Succeeds
  // even if the item was already in that state, in which case Qt raises no signal and the parent
  // hears nothing.
  bool Expand(HTREEITEM h, UINT code) {
    QTreeWidgetItem* item = Find(h);
    if (!item) return false;
    const bool open = code == TVE_EXPAND || (code == TVE_TOGGLE && !item->isExpanded());
    item->setExpanded(open);
    Changed();
    return true;
  }

  // Selected means being Qt's current item, the same one that TVGN_CARET returns. The check state
  // is included only with TVS_CHECKBOXES.
  UINT State(HTREEITEM h, UINT mask) const {
    QTreeWidgetItem* item = Find(h);
    if (!item) return 0;
    UINT s = 0;
    if (item->isExpanded()) s |= TVIS_EXPANDED;
    if (tree_ && tree_->currentItem() == item) s |= TVIS_SELECTED;
    if (Style() & TVS_CHECKBOXES) s |= INDEXTOSTATEIMAGEMASK(item->checkState(0) == Qt::Checked ? 2 : 1);
    return s & mask;
  }
  // Sends no notification, since the tree connects no signal for check changes.
  bool SetCheck(HTREEITEM h, bool check) {
    QTreeWidgetItem* item = Find(h);
    if (!item) return false;
    item->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    Changed();
    return true;
  }
  bool EnsureVisible(HTREEITEM h) {
    QTreeWidgetItem* item = Find(h);
    if (!item) return false;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    tree_->scrollToItem(item);
    Changed();
    return true;
  }
  // Sorts once by the text of column 0. Items inserted later go where their insert call says, so
  // the order holds only until then.
  bool SortChildren(HTREEITEM h) {
    if (!tree_) return false;
    if (h == TVI_ROOT || !h) {
      tree_->sortItems(0, Qt::AscendingOrder);
    } else if (QTreeWidgetItem* item = Find(h)) {
      item->sortChildren(0, Qt::AscendingOrder);
    } else {
      return false;
    }
    Changed();
    return true;
  }

private:
  // Either side may be null, for instance at the first selection; HandleOf and Data then supply 0
  // for that side.
  void SelectionChanged(QTreeWidgetItem* now, QTreeWidgetItem* before) {
    Changed();
    NMTREEVIEW nm{};
    nm.action = cause_;
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemOld.hItem = HandleOf(before);
    nm.itemOld.lParam = Data(before);
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemNew.hItem = HandleOf(now);
    nm.itemNew.lParam = Data(now);
    Notify(nm.hdr, TVN_SELCHANGED);
  }
  // Runs after Qt has opened or closed the branch, so the parent is informed but cannot prevent
  // it.
  void Expanded(QTreeWidgetItem* item, UINT action) {
    Changed();
    if (IsQuiet()) return;
    NMTREEVIEW nm{};
    nm.action = action;
    nm.itemNew.hItem = HandleOf(item);
    nm.itemNew.lParam = Data(item);
    Notify(nm.hdr, TVN_ITEMEXPANDED);
  }

  QPointer<QTreeWidget> tree_;
  // Does not own the items, which belong to the tree widget. Each entry must go when its item is
  // deleted, and Delete takes care of that.
  std::map<quintptr, QTreeWidgetItem*> items_;
  quintptr nextHandle_ = 0;
  UINT cause_ = TVC_UNKNOWN;
};

ListViewControl* ListOf(HWND h) { return ControlAs<ListViewControl>(h); }
TreeViewControl* TreeOf(HWND h) { return ControlAs<TreeViewControl>(h); }
LPARAM ListViewData(ListViewControl* l, int i) { return ListViewControl::Data(l->Item(i)); }
LPARAM TreeViewData(TreeViewControl* t, HTREEITEM h) { return TreeViewControl::Data(t->Find(h)); }

}  // namespace

// The class sits in an unnamed namespace, so code elsewhere gets it only through this function, as
// a ControlClass that the caller owns.
std::unique_ptr<ControlClass> MakeListViewControl(HWND hwnd) { return std::make_unique<ListViewControl>(hwnd); }
std::unique_ptr<ControlClass> MakeTreeViewControl(HWND hwnd) { return std::make_unique<TreeViewControl>(hwnd); }

}  // namespace orv

using orv::ListOf;
using orv::ToQ;
using orv::TreeOf;

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kListViewClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
DWORD CListCtrl::GetExtendedStyle() const {
  auto* l = ListOf(m_hWnd);
  return l ? l->ExtendedStyle() : 0;
}
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
  auto* l = ListOf(m_hWnd);
  return l ? l->SetExtendedStyle(dwNewStyle) : 0;
}
// The subitem number is ignored, because a column's position serves as its subitem number.
int CListCtrl::InsertColumn(int nCol, const char* lpszColumnHeading, int nFormat, int nWidth, int /*nSubItem*/) {
  auto* l = ListOf(m_hWnd);
  return l ? l->InsertColumn(nCol, ToQ(lpszColumnHeading), nFormat, nWidth) : -1;
}
// Fields not named in mask may be uninitialised, so they are replaced by defaults: left alignment,
// and -1 for the width so that it is left alone.
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
  if (!pColumn) return -1;
  return InsertColumn(nCol, (pColumn->mask & LVCF_TEXT) ? pColumn->pszText : "",
                      (pColumn->mask & LVCF_FMT) ? pColumn->fmt : LVCFMT_LEFT,
                      (pColumn->mask & LVCF_WIDTH) ? pColumn->cx : -1);
}
BOOL CListCtrl::DeleteColumn(int nCol) {
  auto* l = ListOf(m_hWnd);
  return l && l->DeleteColumn(nCol) ? TRUE : FALSE;
}
int CListCtrl::GetColumnCount() const {
  auto* l = ListOf(m_hWnd);
  return l ? l->ColumnCount() : 0;
}
int CListCtrl::GetColumnWidth(int nCol) const {
  auto* l = ListOf(m_hWnd);
  return l ? l->ColumnWidth(nCol) : 0;
}
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  auto* l = ListOf(m_hWnd);
  return l && l->SetColumnWidth(nCol, cx) ? TRUE : FALSE;
}
int CListCtrl::GetItemCount() const {
  auto* l = ListOf(m_hWnd);
  return l ? l->Count() : 0;
}
int CListCtrl::InsertItem(int nItem, const char* lpszItem) {
  return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}
int CListCtrl::InsertItem(const LVITEM* pItem) {
  if (!pItem) return -1;
  return InsertItem(pItem->mask, pItem->iItem, (pItem->mask & LVIF_TEXT) ? pItem->pszText : "", pItem->state,
                    pItem->stateMask, pItem->iImage, pItem->lParam);
}
// The other InsertItem overloads end up here. Text, state and data count only if their mask bit is
// set, and images are ignored.
int CListCtrl::InsertItem(UINT nMask, int nItem, const char* lpszItem, UINT nState, UINT nStateMask, int /*nImage*/,
                          LPARAM lParam) {
  auto* l = ListOf(m_hWnd);
  if (!l) return -1;
  return l->InsertItem(nItem, ToQ((nMask & LVIF_TEXT) ? lpszItem : ""), (nMask & LVIF_STATE) ? nState : 0,
                       (nMask & LVIF_STATE) ? nStateMask : 0, (nMask & LVIF_PARAM) ? lParam : 0);
}
BOOL CListCtrl::DeleteItem(int nItem) {
  auto* l = ListOf(m_hWnd);
  return l && l->DeleteItem(nItem) ? TRUE : FALSE;
}
BOOL CListCtrl::DeleteAllItems() {
  auto* l = ListOf(m_hWnd);
  return l && l->DeleteAll() ? TRUE : FALSE;
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const char* lpszText) {
  auto* l = ListOf(m_hWnd);
  return l && l->SetText(nItem, nSubItem, ToQ(lpszText)) ? TRUE : FALSE;
}
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  auto* l = ListOf(m_hWnd);
  return l ? orv::FromQ(l->Text(nItem, nSubItem)) : CString();
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  auto* l = ListOf(m_hWnd);
  return l && l->SetData(nItem, static_cast<LPARAM>(dwData)) ? TRUE : FALSE;
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  auto* l = ListOf(m_hWnd);
  return l ? static_cast<DWORD_PTR>(orv::ListViewData(l, nItem)) : 0;
}
// The subitem affects only the text; state and data belong to the whole row. The caller must fill
// stateMask, since only those state bits are returned.
BOOL CListCtrl::GetItem(LVITEM* pItem) const {
  auto* l = ListOf(m_hWnd);
  if (!l || !pItem || pItem->iItem < 0 || pItem->iItem >= l->Count()) return FALSE;
  if ((pItem->mask & LVIF_TEXT) && pItem->pszText)
    orv::CopyText(orv::FromQ(l->Text(pItem->iItem, pItem->iSubItem)), pItem->pszText, pItem->cchTextMax);
  if (pItem->mask & LVIF_STATE) pItem->state = l->State(pItem->iItem, pItem->stateMask);
  if (pItem->mask & LVIF_PARAM) pItem->lParam = orv::ListViewData(l, pItem->iItem);
  return TRUE;
}
// The state is set last because only that step notifies the parent, whose handler then already
// sees the new text and data. The result says that the item exists, not that each part was
// applied: a subitem beyond the columns leaves the text unchanged.
BOOL CListCtrl::SetItem(const LVITEM* pItem) {
  auto* l = ListOf(m_hWnd);
  if (!l || !pItem || pItem->iItem < 0 || pItem->iItem >= l->Count()) return FALSE;
  if (pItem->mask & LVIF_TEXT) l->SetText(pItem->iItem, pItem->iSubItem, ToQ(pItem->pszText));
  if (pItem->mask & LVIF_PARAM) l->SetData(pItem->iItem, pItem->lParam);
  if (pItem->mask & LVIF_STATE) l->SetState(pItem->iItem, pItem->state, pItem->stateMask);
  return TRUE;
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
  auto* l = ListOf(m_hWnd);
  return l ? l->State(nItem, nMask) : 0;
}
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  auto* l = ListOf(m_hWnd);
  return l && l->SetState(nItem, nState, nMask) ? TRUE : FALSE;
}
// An invalid index or a list without check boxes has state image 0, so the answer is FALSE.
BOOL CListCtrl::GetCheck(int nItem) const {
  return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE;
}
// Goes through SetState, so -1 ticks or clears every item. Ticking passes 2 shifted left by 12,
// which is 0x2000. Without LVS_EX_CHECKBOXES nothing changes, though a valid index still returns
// TRUE.
BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
  return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  auto* l = ListOf(m_hWnd);
  return l ? l->NextItem(nItem, static_cast<UINT>(nFlags)) : -1;
}
UINT CListCtrl::GetSelectedCount() const {
  auto* l = ListOf(m_hWnd);
  return l ? static_cast<UINT>(l->SelectedCount()) : 0;
}
// Answers with the focused item; no separate selection mark is kept.
int CListCtrl::GetSelectionMark() const {
  auto* l = ListOf(m_hWnd);
  return l ? l->Current() : -1;
}
BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
  auto* l = ListOf(m_hWnd);
  return l && l->EnsureVisible(nItem) ? TRUE : FALSE;
}
int CListCtrl::GetTopIndex() const {
  auto* l = ListOf(m_hWnd);
  return l ? l->TopIndex() : 0;
}
int CListCtrl::GetCountPerPage() const {
  auto* l = ListOf(m_hWnd);
  return l ? l->CountPerPage() : 0;
}
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
  auto* l = ListOf(m_hWnd);
  return l && l->Sort(pfnCompare, static_cast<LPARAM>(dwData)) ? TRUE : FALSE;
}
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  auto* l = ListOf(m_hWnd);
  return l ? l->HitTest(pt, pFlags) : -1;
}

// The requested part of the item is ignored, so the same rectangle comes back for each value.
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT) const {
  auto* l = ListOf(m_hWnd);
  return l && l->ItemRect(nItem, lpRect) ? TRUE : FALSE;
}

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kTreeViewClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
HTREEITEM CTreeCtrl::InsertItem(const char* lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  auto* t = TreeOf(m_hWnd);
  return t ? t->Insert(ToQ(lpszItem), hParent, hInsertAfter) : nullptr;
}
// A null handle is treated like TVI_ROOT and empties the tree, so callers must check the result of
// a failed lookup before passing it on.
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  auto* t = TreeOf(m_hWnd);
  return t && t->Delete(hItem) ? TRUE : FALSE;
}
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
UINT CTreeCtrl::GetCount() const {
  auto* t = TreeOf(m_hWnd);
  return t ? t->Count() : 0;
}
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  auto* t = TreeOf(m_hWnd);
  QTreeWidgetItem* item = t ? t->Find(hItem) : nullptr;
  return item ? orv::FromQ(item->text(0)) : CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, const char* lpszItem) {
  auto* t = TreeOf(m_hWnd);
  return t && t->SetText(hItem, ToQ(lpszItem)) ? TRUE : FALSE;
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  auto* t = TreeOf(m_hWnd);
  return t ? static_cast<DWORD_PTR>(orv::TreeViewData(t, hItem)) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  auto* t = TreeOf(m_hWnd);
  return t && t->SetData(hItem, static_cast<LPARAM>(dwData)) ? TRUE : FALSE;
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
  auto* t = TreeOf(m_hWnd);
  return t ? t->Next(hItem, nCode) : nullptr;
}
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
  auto* t = TreeOf(m_hWnd);
  return t && t->Select(hItem) ? TRUE : FALSE;
}
// With a null handle this tells whether the tree has any items at all.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const { return GetChildItem(hItem) ? TRUE : FALSE; }
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  auto* t = TreeOf(m_hWnd);
  return t && t->Expand(hItem, nCode) ? TRUE : FALSE;
}
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  auto* t = TreeOf(m_hWnd);
  return t ? t->State(hItem, nStateMask) : 0;
}
// Without TVS_CHECKBOXES this stays FALSE even after SetCheck, because State adds the check bits
// only under that style.
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const {
  return ((GetItemState(hItem, LVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE;
}
BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
  auto* t = TreeOf(m_hWnd);
  return t && t->SetCheck(hItem, fCheck != FALSE) ? TRUE : FALSE;
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  auto* t = TreeOf(m_hWnd);
  return t && t->EnsureVisible(hItem) ? TRUE : FALSE;
}
BOOL CTreeCtrl::SortChildren(HTREEITEM hItem) {
  auto* t = TreeOf(m_hWnd);
  return t && t->SortChildren(hItem) ? TRUE : FALSE;
}
