// Combo boxes (drop-down list, drop-down with an edit field, sorted) and list boxes (single,
// multiple and extended selection, sorted).
#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlimpl.h"

#include "ui/gdi/gdi.h"
#include "ui/core/wnd.h"
#include "ui/core/wnddata.h"

#include "base/collate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace orv {

// Runs combo boxes and list boxes as window classes over Qt widgets: window messages come in, Qt
// calls carry them out, and Qt signals go back to the parent as notification commands. WindowProc
// hands a message to helpers that return an optional result; an empty one passes it on, in the end
// to ControlClass::WindowProc. Changes the program makes run under a Quiet object, which the
// signal handlers test so that they don't report them as the user's choice. Both kinds of box
// share the search and sorting functions, which read item texts through a callback. CComboBoxEx,
// at the end, is the program's side and works by sending messages.
int FindListItem(const std::function<QString(int)>& textAt, int count, int start, const QString& text, bool exact) {
  if (count <= 0) return -1;
  // With start 1 and four items the loop visits 2, 3, 0, 1, so the start item itself is tried
  // last. A start on the last item gives first == count, which the modulo below turns into 0.
  const int first = (start < 0 || start >= count) ? 0 : start + 1;
  for (int n = 0; n < count; ++n) {
    const int i = (first + n) % count;
    const QString item = textAt(i);
    const bool match =
        exact ? item.compare(text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive);
    if (match) return i;
  }
  return -1;
}

// A binary search for the first item that sorts after the text. It relies on the items already
// standing in CollateOrder's order. For "b" in a, b, b, c: mid 2 compares equal, so lo becomes 3;
// mid 3 is greater, so hi becomes 3, and the new item goes behind both equal ones.
int SortedInsertIndex(const std::function<QString(int)>& textAt, int count, const QString& text) {
  // Sorted lists read in Spanish order (letters first, then accents, then case), as the symbol
  // editor and the search results do.
  const QByteArray key = text.toUtf8();
  int lo = 0, hi = count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (CollateOrder(textAt(mid).toUtf8().constData(), key.constData(), false) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

namespace {

// An item that was given no data holds an invalid QVariant and reads as 0. The setters store a
// qlonglong, so handles and pointers come back at full width.
LPARAM DataOf(const QVariant& v) { return v.isValid() ? static_cast<LPARAM>(v.toLongLong()) : 0; }

// ---------------------------------------------------------------------------------------------
// Combo boxes

// The window class of dialogs (ui/dialogs/dialog.h).
constexpr const char* kClaseDialogo = "#32770";

// Turns the opening and closing of the list into callbacks by overriding QComboBox's virtual
// functions. onDropDown runs before the list shows, so a handler can still fill it; onCloseUp runs
// once the base class has hidden it.
class ComboWidget : public QComboBox {
public:
  std::function<void()> onDropDown;
  std::function<void()> onCloseUp;
  void showPopup() override {
    if (onDropDown) onDropDown();
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (onCloseUp) onCloseUp();
  }
};

// Keeps a QComboBox and the window's stored text in step: paths that change the shown text call
// StoreText, and Changed follows a visible change. combo_ becomes null when Qt deletes the widget,
// so WindowProc tests it once, and the two message helpers use it without a test of their own.
class ComboBoxControl : public ControlClass {
public:
  using ControlClass::ControlClass;
  ComboWidget* Combo() const { return combo_; }

  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    combo_ = new ComboWidget;
    // The low two bits of the style are a number for the kind of box, not separate flags, so they
    // are masked out and compared as a whole. Kinds other than CBS_DROPDOWNLIST get an edit field.
    const DWORD kind = static_cast<DWORD>(cs.style) & 3;
    combo_->setEditable(kind != CBS_DROPDOWNLIST);
    // Without this QComboBox would add the typed text to the list when the user presses Enter.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setFocusPolicy(Qt::StrongFocus);
    // Taken here because FitHeight later cuts the window down to the closed box; after that the
    // height meant for the open list could no longer be read from the window.
    droppedHeight_ = cs.cy;
    if (QLineEdit* edit = combo_->lineEdit()) {
      edit->setText(ToQ(cs.lpszName));
      // textEdited reports the user's typing and not setText, so texts set by the program send no
      // edit notifications from here. The text is stored before the commands go out, so a handler
      // that asks for it gets the new one.
      QObject::connect(edit, &QLineEdit::textEdited, Guard(), [this] {
        StoreText(Text());
        Changed();
        NotifyCommand(CBN_EDITUPDATE);
        NotifyCommand(CBN_EDITCHANGE);
      });
    }
    // This signal also comes when the program changes the index. The stored text and the picture
    // must follow in both cases, so just the notification depends on IsQuiet.
    QObject::connect(combo_, &QComboBox::currentIndexChanged, Guard(), [this] {
      DesdeElPrincipio();
      StoreText(Text());
      Changed();
      if (!IsQuiet()) NotifyCommand(CBN_SELCHANGE);
    });
    // Qt emits activated when the user picks an item, even the one already current. CBN_SELENDOK
    // therefore also comes for a choice that changes nothing and sends no CBN_SELCHANGE.
    QObject::connect(combo_, &QComboBox::activated, Guard(), [this] {
      if (!IsQuiet()) NotifyCommand(CBN_SELENDOK);
    });
    combo_->onDropDown = [this] { NotifyCommand(CBN_DROPDOWN); };
    combo_->onCloseUp = [this] {
      Changed();
      NotifyCommand(CBN_CLOSEUP);
    };
    return combo_;
  }

  void Created() override {
    // The height is settled first, because FitWidth passes on the height it finds in the window's
    // rect along with the new width.
    FitHeight();
    FitWidth();
  }

  UINT DialogCode(const MSG*) const override {
    return DLGC_WANTARROWS | DLGC_WANTCHARS | (combo_ && combo_->isEditable() ? DLGC_HASSETSEL : 0);
  }
  UINT ColorMessage() const override { return WM_CTLCOLOREDIT; }

  // With an edit field the text is put there and the current index stays. Without one the text has
  // to name an item, compared whole but without regard to case; if there is none, the selection
  // stays as it was.
  void SetText(const CString& text) override {
    if (!combo_) return;
    Quiet quiet(*this);
    if (combo_->isEditable()) {
      combo_->lineEdit()->setText(ToQ(text));
      DesdeElPrincipio();
    } else {
      const int i = Find(-1, ToQ(text), true);
      if (i >= 0) combo_->setCurrentIndex(i);
    }
  }
  CString Text() const override { return combo_ ? FromQ(combo_->currentText()) : CString(); }

  void FocusChanged(bool focused) override { NotifyCommand(focused ? CBN_SETFOCUS : CBN_KILLFOCUS); }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (!combo_) return ControlClass::WindowProc(message, wParam, lParam);
    if (auto r = ItemMessage(message, wParam, lParam)) return *r;
    if (auto r = EditFieldMessage(message, wParam, lParam)) return *r;
    switch (message) {
      case CB_SHOWDROPDOWN:
        if (wParam)
          combo_->showPopup();
        else
          combo_->hidePopup();
        return TRUE;
      case CB_GETDROPPEDSTATE: return combo_->view() && combo_->view()->isVisible() ? TRUE : FALSE;
      case WM_SETFONT: {
        // The base class takes the font first, since both fits measure with the widget's font.
        const LRESULT r = ControlClass::WindowProc(message, wParam, lParam);
        FitHeight();
        FitWidth();
        return r;
      }
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  // The list of items: add, insert, delete, clear, select, their texts, searches and data.
  std::optional<LRESULT> ItemMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const int count = combo_->count();
    // The cast through INT_PTR keeps the sign, so a WPARAM made from -1 arrives as -1 and not as a
    // large positive index.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
      case CB_ADDSTRING: {
        const QString text = ToQ(reinterpret_cast<const char*>(lParam));
        const int at = (Style() & CBS_SORT) ? SortedInsertIndex(TextAt(), count, text) : count;
        return Insert(at, text);
      }
      case CB_INSERTSTRING:
        // An index equal to count is accepted and appends, as a negative one does; just a larger
        // one is refused. CBS_SORT is not looked at here, so an insertion by position can break
        // the order that CB_ADDSTRING's search relies on.
        if (index > count) return CB_ERR;
        return Insert(index < 0 ? count : index, ToQ(reinterpret_cast<const char*>(lParam)));
      case CB_DELETESTRING: {
        if (index < 0 || index >= count) return CB_ERR;
        Quiet quiet(*this);
        combo_->removeItem(index);
        Changed();
        return combo_->count();
      }
      case CB_RESETCONTENT: {
        Quiet quiet(*this);
        // clear() also empties the line edit, so its text is saved before and put back after.
        const QString edit = combo_->isEditable() ? combo_->lineEdit()->text() : QString();
        combo_->clear();
        if (combo_->isEditable()) {  // the edit field keeps its text
          combo_->lineEdit()->setText(edit);
          DesdeElPrincipio();
        }
        StoreText(Text());
        Changed();
        return CB_OKAY;
      }
      case CB_GETCOUNT: return count;
      case CB_GETCURSEL: return combo_->currentIndex();
      case CB_SETCURSEL: {
        Quiet quiet(*this);
        // An index out of range, such as the usual -1, takes the selection away and also returns
        // CB_ERR. That result therefore doesn't mean that nothing happened.
        const bool valid = index >= 0 && index < count;
        combo_->setCurrentIndex(valid ? index : -1);  // the same index again still gives its text
        if (!valid && combo_->isEditable()) combo_->lineEdit()->clear();
        DesdeElPrincipio();
        StoreText(Text());
        Changed();
        return valid ? index : CB_ERR;
      }
      case CB_GETLBTEXT: {
        if (index < 0 || index >= count) return CB_ERR;
        const CString text = FromQ(combo_->itemText(index));
        // The caller's buffer must hold the text and its NUL, as no size comes with the message.
        // CB_GETLBTEXTLEN converts the item the same way, so its result plus one is enough.
        if (lParam)
          std::memcpy(reinterpret_cast<char*>(lParam), text.GetString(),
                      static_cast<std::size_t>(text.GetLength()) + 1);
        return text.GetLength();
      }
      case CB_GETLBTEXTLEN:
        if (index < 0 || index >= count) return CB_ERR;
        return FromQ(combo_->itemText(index)).GetLength();
      case CB_FINDSTRING:
      case CB_FINDSTRINGEXACT: {
        const int found = Find(index, ToQ(reinterpret_cast<const char*>(lParam)), message == CB_FINDSTRINGEXACT);
        return found < 0 ? CB_ERR : found;
      }
      case CB_SELECTSTRING: {
        const int found = Find(index, ToQ(reinterpret_cast<const char*>(lParam)), false);
        if (found < 0) return CB_ERR;
        // The selection is made by CB_SETCURSEL, so it is quiet and sends no CBN_SELCHANGE, and
        // the result is the index found.
        return WindowProc(CB_SETCURSEL, static_cast<WPARAM>(found), 0);
      }
      case CB_GETITEMDATA:
        if (index < 0 || index >= count) return CB_ERR;
        return DataOf(combo_->itemData(index));
      case CB_SETITEMDATA:
        if (index < 0 || index >= count) return CB_ERR;
        combo_->setItemData(index, QVariant::fromValue(static_cast<qlonglong>(lParam)));
        return CB_OKAY;
      case CB_SETITEMBITMAP: {
        if (index < 0 || index >= count) return CB_ERR;
        // The picture stays null for a zero handle and for one that LookupGdi doesn't find. Both
        // then clear the icon and the stored handle, and the message still returns CB_OKAY.
        QImage picture;
        if (lParam) {
          if (auto bmp = LookupGdi<BitmapData>(reinterpret_cast<HGDIOBJ>(lParam))) picture = bmp->surface.Snapshot();
        }
        const bool has = !picture.isNull();
        combo_->setItemIcon(index, has ? QIcon(QPixmap::fromImage(picture)) : QIcon());
        combo_->setItemData(index, has ? QVariant::fromValue(static_cast<qlonglong>(lParam)) : QVariant(), kBitmapRole);
        // The icon size belongs to the whole box, so it just grows: 16x16 and a picture of 24x12
        // give 24x16. A smaller picture set later doesn't shrink those of the other items.
        if (has) combo_->setIconSize(combo_->iconSize().expandedTo(picture.size()));
        Changed();
        return CB_OKAY;
      }
      case CB_GETITEMBITMAP:
        if (index < 0 || index >= count) return CB_ERR;
        return DataOf(combo_->itemData(index, kBitmapRole));
      default: return std::nullopt;
    }
  }

  // The edit field of an editable combo box: its limit, its selection and the edit messages it takes.
  std::optional<LRESULT> EditFieldMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case CB_LIMITTEXT:
        if (combo_->isEditable()) combo_->lineEdit()->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
        return TRUE;
      case CB_GETEDITSEL: {
        if (!combo_->isEditable()) return CB_ERR;
        QLineEdit* e = combo_->lineEdit();
        // Without a selection both ends are the cursor position. Three characters selected from
        // position 2 give 2 and 5. The two pointers, each of which may be null, receive full
        // DWORDs, while the packed result has 16 bits for each end.
        const int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        const int t = s + static_cast<int>(e->selectedText().size());
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(t);
        return MAKELONG(static_cast<WORD>(s), static_cast<WORD>(t));
      }
      case CB_SETEDITSEL: {
        if (!combo_->isEditable()) return CB_ERR;
        QLineEdit* e = combo_->lineEdit();
        // The halves are read as signed, so 0xFFFF is -1: as a start it removes the selection, as
        // an end it means the end of the text. In a text of six characters (0, -1) selects six
        // from 0, (2, 4) selects two from 2, and a start of 9 is drawn back to 6.
        const int s = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        int t = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        const int length = static_cast<int>(e->text().size());
        if (s < 0) {
          e->deselect();
        } else {
          if (t < 0 || t > length) t = length;
          e->setSelection(std::min(s, length), t - std::min(s, length));
        }
        Changed();
        return TRUE;
      }
      case EM_GETSEL:
      case EM_SETSEL:
      case EM_REPLACESEL:
      case EM_LIMITTEXT:
        // An editable combo box takes its edit field's messages (CComboBoxEx::GetEditCtrl).
        if (!combo_->isEditable()) return 0;
        // EM_SETSEL has its ends in wParam and lParam, CB_SETEDITSEL has both in lParam. Narrowing
        // to WORD keeps an end of -1 as 0xFFFF, which is read back there as -1.
        if (message == EM_SETSEL)
          return WindowProc(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(wParam), static_cast<WORD>(lParam)));
        if (message == EM_LIMITTEXT) return WindowProc(CB_LIMITTEXT, wParam, 0);
        if (message == EM_REPLACESEL) {
          // insert() replaces the selected text, or inserts at the cursor if nothing is selected,
          // which is what EM_REPLACESEL asks for.
          combo_->lineEdit()->insert(ToQ(reinterpret_cast<const char*>(lParam)));
          StoreText(Text());
          Changed();
          return 0;
        }
        // What remains is EM_GETSEL, whose two pointers stand in the same parameters as those of
        // CB_GETEDITSEL.
        return WindowProc(CB_GETEDITSEL, wParam, lParam);
      default: return std::nullopt;
    }
  }

  // The function holds the plain widget pointer, not the QPointer, so it is for use within the
  // call that makes it and must not be kept beyond the widget's life.
  std::function<QString(int)> TextAt() const {
    return [c = combo_.data()](int i) { return c->itemText(i); };
  }
  int Find(int start, const QString& text, bool exact) const {
    return FindListItem(TextAt(), combo_->count(), start, text, exact);
  }
  int Insert(int at, const QString& text) {
    Quiet quiet(*this);
    const QString edit = combo_->isEditable() ? combo_->lineEdit()->text() : QString();
    // QComboBox makes the first item put into an empty list current and copies its text into the
    // edit field. The earlier text and the lack of a choice are noted here so that both can be
    // restored after the insertion.
    const bool none = combo_->currentIndex() < 0;
    combo_->insertItem(at, text);
    FitWidth();
    if (none && combo_->currentIndex() >= 0) {  // adding an item chooses nothing, changes no text
      combo_->setCurrentIndex(-1);
      if (combo_->isEditable()) {
        combo_->lineEdit()->setText(edit);
        DesdeElPrincipio();
      }
    }
    Changed();
    return at;
  }
  // A text the program gives the edit field (an item chosen, a text set) shows from its start, as
  // the desktop's combo boxes show it: a field narrower than its text cuts the end, never the
  // beginning ("ODOS" for "TODOS"). What the user types keeps the caret where the typing is.
  void DesdeElPrincipio() {
    if (combo_ && combo_->isEditable()) combo_->lineEdit()->setCursorPosition(0);
  }
  // The window is as high as the closed box; the list drops below it as high as the window was
  // made (what the dialog template gives).
  void FitHeight() {
    if (!combo_) return;
    const int closed = combo_->sizeHint().height();
    // The lower bound of 1 keeps the division below from dividing by zero. A box made 120 high
    // with a closed height of 24 and items of 16 shows (120 - 24) / 16 = 6 rows; a height that
    // leaves no room still shows one.
    const int item = std::max(1, combo_->fontMetrics().height() + 2);
    combo_->setMaxVisibleItems(std::max(1, (droppedHeight_ - closed) / item));
    WindowData* d = FindWindowData(Hwnd());
    if (!d) return;
    // While the window is still being made the size goes through SetCreationSize; afterwards the
    // window is resized with its position kept. The test of the height avoids a resize that would
    // change nothing.
    if (!d->created) {
      SetCreationSize(d->rect.Width(), closed);
    } else if (d->rect.Height() != closed) {
      if (CWnd* w = Wnd())
        w->SetWindowPos(nullptr, 0, 0, d->rect.Width(), closed, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  // The closed box of a dialog's combo shows its widest item whole: where the width its template
  // gives leaves less room for the text than the platform's frame and button take, the box grows
  // to the right as far as the dialog's client area allows. It never narrows. (A combo on a bar
  // keeps the width the bar gives it.)
  void FitWidth() {
    if (!combo_ || combo_->count() == 0) return;
    WindowData* d = FindWindowData(Hwnd());
    // padre can be set just when d is, so the test below covers both, and d is used without a
    // further check from there on.
    const WindowData* padre = d ? FindWindowData(d->parent) : nullptr;
    if (!padre || padre->className != kClaseDialogo) return;
    const QFontMetrics fm = combo_->fontMetrics();
    int widest = 0;
    for (int i = 0; i < combo_->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(combo_->itemText(i)));
    QStyleOptionComboBox opt;
    opt.initFrom(combo_);
    opt.editable = combo_->isEditable();
    opt.frame = combo_->hasFrame();
    // The edit field's own margins (two pixels a side) stand beside the text.
    const QSize contenido(widest + 2 * 2 + 1, fm.height());
    // The style adds its frame and arrow button to the content size. If the widest item takes 80
    // pixels, the content passed in is 80 + 4 + 1 = 85 wide.
    int width = combo_->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, contenido, combo_).width();
    if (width <= d->rect.Width()) return;
    CRect cliente;
    // The inner max keeps the limit from falling below the present width when the box already
    // reaches past the client area, so this step can't narrow it.
    if (::GetClientRect(d->parent, &cliente)) width = std::min(width, std::max(d->rect.Width(), cliente.right - d->rect.left));
    // Nor over a control beside it: it stops short of the first one on its right.
    for (HWND h : ChildWindows(d->parent)) {
      // Skipped are the box itself, windows that begin left of its right edge, and those that
      // share no height with it. For the others the loop takes the smallest limit, so their order
      // doesn't matter.
      const WindowData* otro = h != Hwnd() ? FindWindowData(h) : nullptr;
      if (!otro || otro->rect.left < d->rect.right || otro->rect.top >= d->rect.bottom ||
          otro->rect.bottom <= d->rect.top)
        continue;
      // Two pixels stay free before the neighbour: a box from 10 to 70 with a neighbour at 100 may
      // become 100 - 2 - 10 = 88 wide.
      width = std::min(width, std::max(d->rect.Width(), otro->rect.left - 2 - d->rect.left));
    }
    if (width <= d->rect.Width()) return;
    if (!d->created) {
      SetCreationSize(width, d->rect.Height());
    } else if (CWnd* w = Wnd()) {
      w->SetWindowPos(nullptr, 0, 0, width, d->rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  // Where an item keeps the handle of its picture.
  static constexpr int kBitmapRole = Qt::UserRole + 1;

  QPointer<ComboWidget> combo_;
  // The height the window was created with, which FitHeight turns into the number of rows of the
  // open list. It is not changed when the window shrinks to the closed box.
  int droppedHeight_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Extended combo boxes: a combo box that takes items with data, and ends an edit with Enter.

class ComboBoxExControl : public ComboBoxControl {
public:
  using ComboBoxControl::ComboBoxControl;

  UINT DialogCode(const MSG* msg) const override {
    UINT code = ComboBoxControl::DialogCode(msg);
    // The control asks for the Enter key itself, so that the dialog's handling doesn't take it and
    // it reaches WM_KEYDOWN below. Other keys keep the answer of the plain combo box.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
    return code;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // lParam is an item in the CBEM messages alone. The cast does no harm for the others as long
    // as the pointer is not followed outside those cases.
    auto* item = reinterpret_cast<COMBOBOXEXITEM*>(lParam);
    switch (message) {
      case CBEM_INSERTITEM: {
        if (!item) return -1;
        const QString text = (item->mask & CBEIF_TEXT) ? ToQ(item->pszText) : QString();
        const int count = Combo() ? Combo()->count() : 0;
        // A position beyond the end appends, as a negative one does. It is put right here because
        // CB_INSERTSTRING would refuse it.
        const int at = (item->iItem < 0 || item->iItem > count) ? count : static_cast<int>(item->iItem);
        // The CString made by FromQ lives until the end of this statement, so its pointer is good
        // for the whole call. The item's data can follow just after the insertion, which returns
        // the index it belongs to.
        const auto i = ComboBoxControl::WindowProc(CB_INSERTSTRING, static_cast<WPARAM>(at),
                                                   reinterpret_cast<LPARAM>(FromQ(text).GetString()));
        if (i >= 0 && (item->mask & CBEIF_LPARAM))
          ComboBoxControl::WindowProc(CB_SETITEMDATA, static_cast<WPARAM>(i), item->lParam);
        return i;
      }
      case CBEM_SETITEM:
      case CBEM_GETITEM: {
        if (!item || !Combo() || item->iItem < 0 || item->iItem >= Combo()->count()) return FALSE;
        const int i = static_cast<int>(item->iItem);
        if (message == CBEM_SETITEM) {
          // The mask says which fields of the structure count, so a text or a data value that is
          // not named there keeps its old content.
          if (item->mask & CBEIF_TEXT) Combo()->setItemText(i, ToQ(item->pszText));
          if (item->mask & CBEIF_LPARAM)
            Combo()->setItemData(i, QVariant::fromValue(static_cast<qlonglong>(item->lParam)));
          Changed();
        } else {
          // The caller gives the buffer in pszText and its size in cchTextMax; CopyText cuts a
          // longer text to fit.
          if ((item->mask & CBEIF_TEXT) && item->pszText)
            CopyText(FromQ(Combo()->itemText(i)), item->pszText, item->cchTextMax);
          if (item->mask & CBEIF_LPARAM) item->lParam = DataOf(Combo()->itemData(i));
        }
        return TRUE;
      }
      case WM_KEYDOWN:
        if (wParam == VK_RETURN && Combo() && Combo()->isEditable()) {
          // Enter ends the edit: CBEN_ENDEDIT, then the parent's command IDOK unless it took the
          // notification.
          NMCBEENDEDIT nm{};
          nm.fChanged = TRUE;
          nm.iNewSelection = Combo()->currentIndex();
          CopyText(Text(), nm.szText, sizeof nm.szText);
          nm.iWhy = CBENF_RETURN;
          if (!Notify(nm.hdr, CBEN_ENDEDIT)) {
            if (const HWND parent = Parent()) ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
          }
          return 0;
        }
        break;
      default: break;
    }
    return ComboBoxControl::WindowProc(message, wParam, lParam);
  }
};

// ---------------------------------------------------------------------------------------------
// List boxes

class ListBoxControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    list_ = new QListWidget;
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    const DWORD style = static_cast<DWORD>(cs.style);
    // The tests run by precedence: LBS_NOSEL wins over the selection styles, and LBS_EXTENDEDSEL
    // over LBS_MULTIPLESEL when a list has both.
    list_->setSelectionMode((style & LBS_NOSEL)         ? QAbstractItemView::NoSelection
                            : (style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                            : (style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                        : QAbstractItemView::SingleSelection);
    list_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    QObject::connect(list_, &QListWidget::itemSelectionChanged, Guard(), [this] {
      Changed();
      // Selection and double-click notifications need LBS_NOTIFY; the focus notifications of
      // FocusChanged are sent without it.
      if (!IsQuiet() && (Style() & LBS_NOTIFY)) NotifyCommand(LBN_SELCHANGE);
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, Guard(), [this] {
      if (Style() & LBS_NOTIFY) NotifyCommand(LBN_DBLCLK);
    });
    return list_;
  }

  UINT DialogCode(const MSG*) const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  UINT ColorMessage() const override { return WM_CTLCOLORLISTBOX; }
  void FocusChanged(bool focused) override { NotifyCommand(focused ? LBN_SETFOCUS : LBN_KILLFOCUS); }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (!list_) return ControlClass::WindowProc(message, wParam, lParam);
    if (auto r = ItemMessage(message, wParam, lParam)) return *r;
    if (auto r = SelectionMessage(message, wParam, lParam)) return *r;
    const int count = list_->count();
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
      case LB_GETTOPINDEX: {
        // The item under a point just inside the top left corner is the first visible one. An
        // empty list has none there and gives 0.
        const QModelIndex top = list_->indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
      }
      case LB_SETTOPINDEX:
        if (index < 0 || index >= count) return LB_ERR;
        list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtTop);
        Changed();
        return 0;
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  // The items: add, insert, delete, clear, their texts, searches and data.
  std::optional<LRESULT> ItemMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const int count = list_->count();
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
      case LB_ADDSTRING: {
        const QString text = ToQ(reinterpret_cast<const char*>(lParam));
        return Insert((Style() & LBS_SORT) ? SortedInsertIndex(TextAt(), count, text) : count, text);
      }
      case LB_INSERTSTRING:
        if (index > count) return LB_ERR;
        return Insert(index < 0 ? count : index, ToQ(reinterpret_cast<const char*>(lParam)));
      case LB_DELETESTRING: {
        if (index < 0 || index >= count) return LB_ERR;
        Quiet quiet(*this);
        // The other items keep their selection; nothing else becomes selected.
        std::vector<int> selected;
        for (int i = 0; i < count; ++i) {
          // Indexes behind the deleted item move down by one: with 1, 2 and 4 selected, deleting 2
          // leaves 1 and 3 to select again.
          if (i != index && list_->item(i)->isSelected()) selected.push_back(i < index ? i : i - 1);
        }
        // takeItem removes the item from the list and gives up its ownership, so it has to be
        // deleted here.
        delete list_->takeItem(index);
        // Qt may move the current item, and the selection with it, when a row goes. Clearing first
        // leaves just the noted items selected.
        list_->clearSelection();
        for (int i : selected) list_->item(i)->setSelected(true);
        Changed();
        return list_->count();
      }
      case LB_RESETCONTENT: {
        Quiet quiet(*this);
        list_->clear();
        Changed();
        return 0;
      }
      case LB_GETCOUNT: return count;
      case LB_GETTEXT: {
        if (index < 0 || index >= count) return LB_ERR;
        const CString text = FromQ(list_->item(index)->text());
        if (lParam)
          std::memcpy(reinterpret_cast<char*>(lParam), text.GetString(),
                      static_cast<std::size_t>(text.GetLength()) + 1);
        return text.GetLength();
      }
      case LB_GETTEXTLEN:
        if (index < 0 || index >= count) return LB_ERR;
        return FromQ(list_->item(index)->text()).GetLength();
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT: {
        const int found = FindListItem(TextAt(), count, index, ToQ(reinterpret_cast<const char*>(lParam)),
                                       message == LB_FINDSTRINGEXACT);
        return found < 0 ? LB_ERR : found;
      }
      case LB_GETITEMDATA:
        if (index < 0 || index >= count) return LB_ERR;
        return DataOf(list_->item(index)->data(Qt::UserRole));
      case LB_SETITEMDATA:
        if (index < 0 || index >= count) return LB_ERR;
        list_->item(index)->setData(Qt::UserRole, QVariant::fromValue(static_cast<qlonglong>(lParam)));
        return 0;
      default: return std::nullopt;
    }
  }

  // The selection of a single- or multiple-selection list, and the caret item.
  std::optional<LRESULT> SelectionMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const int count = list_->count();
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const bool multi = list_->selectionMode() == QAbstractItemView::MultiSelection ||
                       list_->selectionMode() == QAbstractItemView::ExtendedSelection;
    switch (message) {
      case LB_GETCURSEL: {
        // In a multiple-selection list this is the caret item, selected or not; in a
        // single-selection list it is the selected one, or LB_ERR if nothing is selected.
        if (multi) return list_->currentRow();
        const QList<QListWidgetItem*> sel = list_->selectedItems();
        return sel.isEmpty() ? LB_ERR : list_->row(sel.front());
      }
      case LB_SETCURSEL: {
        if (multi) return LB_ERR;
        Quiet quiet(*this);
        if (index < 0 || index >= count) {
          list_->clearSelection();
          // The current row is reset as well, since clearSelection leaves it in place and
          // LB_GETCARETINDEX would go on reporting it.
          list_->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
          Changed();
          return LB_ERR;
        }
        list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        list_->scrollToItem(list_->item(index));
        Changed();
        return index;
      }
      case LB_GETSEL:
        if (index < 0 || index >= count) return LB_ERR;
        return list_->item(index)->isSelected() ? 1 : 0;
      case LB_SETSEL: {
        if (!multi) return LB_ERR;
        Quiet quiet(*this);
        const int target = static_cast<int>(lParam);
        // A target of -1 stands for the whole list, so it passes the range test and the loop below
        // sets every item.
        if (target < -1 || target >= count) return LB_ERR;
        for (int i = 0; i < count; ++i) {
          if (target == -1 || i == target) list_->item(i)->setSelected(wParam != 0);
        }
        Changed();
        return 0;
      }
      case LB_SELITEMRANGE: {
        if (!multi) return LB_ERR;
        Quiet quiet(*this);
        const int first = LOWORD(static_cast<std::uintptr_t>(lParam));
        const int last = HIWORD(static_cast<std::uintptr_t>(lParam));
        // Both ends belong to the range and may come in either order. In a list of four items, 5
        // and 2 cover rows 2 and 3, as the part past the end is dropped.
        for (int i = std::min(first, last); i <= std::max(first, last) && i < count; ++i)
          list_->item(i)->setSelected(wParam != 0);
        Changed();
        return 0;
      }
      case LB_GETSELCOUNT: return multi ? static_cast<LRESULT>(list_->selectedItems().size()) : LB_ERR;
      case LB_GETSELITEMS: {
        if (!multi) return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // Here wParam, read as index, is the room in the caller's array. The loop stops when that
        // is full, and the result is the number of rows reported, in ascending order.
        for (int i = 0; i < count && n < index; ++i) {
          if (list_->item(i)->isSelected()) {
            if (out) out[n] = i;
            ++n;
          }
        }
        return n;
      }
      case LB_SELECTSTRING: {
        const int found = FindListItem(TextAt(), count, index, ToQ(reinterpret_cast<const char*>(lParam)), false);
        if (found < 0 || multi) return LB_ERR;
        return WindowProc(LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      }
      case LB_GETCARETINDEX: return list_->currentRow();
      case LB_SETCARETINDEX: {
        if (index < 0 || index >= count) return LB_ERR;
        Quiet quiet(*this);
        // NoUpdate moves the caret and leaves the selection as it is.
        list_->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        Changed();
        return 0;
      }
      default: return std::nullopt;
    }
  }

  std::function<QString(int)> TextAt() const {
    return [l = list_.data()](int i) { return l->item(i)->text(); };
  }
  // Callers must pass a position from 0 to count; LB_ADDSTRING and LB_INSERTSTRING see to that.
  // The position given is also the message's result.
  int Insert(int at, const QString& text) {
    Quiet quiet(*this);
    list_->insertItem(at, text);
    Changed();
    return at;
  }

  QPointer<QListWidget> list_;
};

}  // namespace

std::unique_ptr<ControlClass> MakeComboBoxControl(HWND hwnd) { return std::make_unique<ComboBoxControl>(hwnd); }
std::unique_ptr<ControlClass> MakeListBoxControl(HWND hwnd) { return std::make_unique<ListBoxControl>(hwnd); }
std::unique_ptr<ControlClass> MakeComboBoxExControl(HWND hwnd) { return std::make_unique<ComboBoxExControl>(hwnd); }

}  // namespace orv

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

CComboBoxEx::CComboBoxEx() = default;

CComboBoxEx::~CComboBoxEx() { m_editView.m_hWnd = nullptr; }  // a view of this window, not its owner

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kComboBoxExClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
// The message carries the pointer without its const, which holds because the insertion just reads
// the structure. The result is the new item's index, or -1 for a null pointer.
int CComboBoxEx::InsertItem(const COMBOBOXEXITEM* pCBItem) {
  return static_cast<int>(SendMessage(CBEM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pCBItem)));
}
int CComboBoxEx::DeleteItem(int iIndex) {
  return static_cast<int>(SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(iIndex)));
}
BOOL CComboBoxEx::GetItem(COMBOBOXEXITEM* pCBItem) {
  return static_cast<BOOL>(SendMessage(CBEM_GETITEM, 0, reinterpret_cast<LPARAM>(pCBItem)));
}
int CComboBoxEx::SetItem(const COMBOBOXEXITEM* pCBItem) {
  return static_cast<int>(SendMessage(CBEM_SETITEM, 0, reinterpret_cast<LPARAM>(pCBItem)));
}
// The pointer returned belongs to this object and refers to the combo box's own window, not to a
// separate edit window. It works as an edit because ComboBoxControl answers the edit messages
// listed in EditFieldMessage. A drop-down list has no edit field, hence the same style test as in
// CreateWidget.
CEdit* CComboBoxEx::GetEditCtrl() {
  if (!m_hWnd || (GetStyle() & 3) == CBS_DROPDOWNLIST) return nullptr;
  m_editView.m_hWnd = m_hWnd;
  return &m_editView;
}
