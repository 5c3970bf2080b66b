// Month calendars (QCalendarWidget) and date-time pickers (QDateTimeEdit), in Spanish.
#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlimpl.h"

#include "ui/core/wnddata.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLocale>

namespace orv {
namespace {

// Bits of the range messages: GDTR_MIN says that st[0] holds a lower bound, GDTR_MAX that st[1]
// holds an upper one. RangeOf sets them and both WindowProc methods test them.
inline constexpr DWORD GDTR_MIN = 1;
inline constexpr DWORD GDTR_MAX = 2;

// Impossible fields, such as 31 April or a zeroed month, give an invalid QDate, not an error, so a
// caller that must refuse them has to test isValid().
QDate DateOf(const SYSTEMTIME& st) { return QDate(st.wYear, st.wMonth, st.wDay); }

// Milliseconds are dropped, so a time that goes through the picker comes back in whole seconds.
QDateTime DateTimeOf(const SYSTEMTIME& st) { return QDateTime(DateOf(st), QTime(st.wHour, st.wMinute, st.wSecond)); }

SYSTEMTIME SystemTimeOf(const QDateTime& dt) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(dt.date().year());
  st.wMonth = static_cast<WORD>(dt.date().month());
  st.wDay = static_cast<WORD>(dt.date().day());
  // Qt numbers Monday 1 to Sunday 7: the remainder turns 7 into 0 and leaves 1 to 6 as they are.
  st.wDayOfWeek = static_cast<WORD>(dt.date().dayOfWeek() % 7);  // 0 = Sunday
  st.wHour = static_cast<WORD>(dt.time().hour());
  st.wMinute = static_cast<WORD>(dt.time().minute());
  st.wSecond = static_cast<WORD>(dt.time().second());
  return st;
}

// Built on the first call and shared by both kinds of control; the reference stays valid because
// the object is static.
const QLocale& Spanish() {
  static const QLocale locale(QLocale::Spanish, QLocale::Spain);
  return locale;
}

// The system's date format letters in Qt's: the same letters, except the AM/PM mark ('t', 'tt')
// and the three-letter year ("yyy" is the whole year).
QString QtFormat(const QString& format) {
  // Works run by run, a run being one letter repeated: "dd/MM/yyy h:mm tt" becomes "dd/MM/yyyy
  // h:mm AP".
  QString out;
  bool quoted = false;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    // The quotes are copied too, since Qt marks literal text the same way. A doubled quote flips
    // the flag twice and so leaves the state as it was.
    if (c == u'\'') {
      quoted = !quoted;
      out += c;
      continue;
    }
    // Letters inside quotes are plain text: the "d" of ' de ' must not be read as a day field.
    if (quoted) {
      out += c;
      continue;
    }
    int run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    // Qt writes the mark as "AP" whatever its length, so "t" and "tt" both give one "AP".
    if (c == u't') {
      out += QStringLiteral("AP");
    } else if (c == u'y') {
      // Qt has year fields of two and four letters, so one or two become "yy" and three or more
      // become "yyyy".
      out += run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
    } else {
      out += QString(run, c);
    }
    // The loop's own ++i adds the last step: a run of 4 at index 6 moves i to 9, and the next
    // round starts at 10.
    i += run - 1;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

class MonthCalControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  // The calendar is filled in before its signals are connected, so setting it up sends nothing to
  // the program. The caller gets the widget; cal_ is a QPointer that goes null when the widget is
  // destroyed.
  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    cal_ = new QCalendarWidget;
    cal_->setLocale(Spanish());
    cal_->setFirstDayOfWeek(Qt::Monday);
    cal_->setGridVisible(false);
    cal_->setVerticalHeaderFormat((cs.style & MCS_WEEKNUMBERS) ? QCalendarWidget::ISOWeekNumbers
                                                               : QCalendarWidget::NoVerticalHeader);
    cal_->setSelectedDate(QDate::currentDate());
    // Qt raises this for changes made by code as well as by the user; IsQuiet() keeps the program
    // from being told of a selection it has just set itself.
    QObject::connect(cal_, &QCalendarWidget::selectionChanged, Guard(), [this] {
      Changed();
      if (!IsQuiet()) NotifySelection(MCN_SELCHANGE);
    });
    // A click on the day already selected comes here too, though selectionChanged then stays
    // silent.
    QObject::connect(cal_, &QCalendarWidget::clicked, Guard(), [this] {
      if (!IsQuiet()) NotifySelection(MCN_SELECT);
    });
    QObject::connect(cal_, &QCalendarWidget::currentPageChanged, Guard(), [this](int year, int month) {
      // Another month: the selection moves to the same day of it.
      Changed();
      // MCM_SETCURSEL turns the page itself under Quiet, with the right day already selected, so
      // nothing must be moved then.
      if (IsQuiet() || !cal_) return;
      const QDate sel = cal_->selectedDate();
      const QDate first(year, month, 1);
      // The day is held to the month's length: from 31 January to February 2023 it is min(31, 28),
      // so the 28th.
      const QDate moved(year, month, std::min(sel.day(), first.daysInMonth()));
      // When the selection already lies in the month shown, moved equals sel and nothing happens.
      // Otherwise the new selection raises selectionChanged, which sends MCN_SELCHANGE.
      if (moved != sel) cal_->setSelectedDate(moved);
    });
    return cal_;
  }
  // Keeps the arrow keys for moving about the calendar; a dialog would otherwise use them to go
  // from control to control.
  UINT DialogCode(const MSG*) const override { return DLGC_WANTARROWS; }
  UINT ColorMessage() const override { return 0; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Without a widget, before CreateWidget or after Qt has destroyed it, messages go to the base
    // class.
    if (!cal_) return ControlClass::WindowProc(message, wParam, lParam);
    switch (message) {
      case MCM_GETCURSEL:
        if (auto* st = reinterpret_cast<SYSTEMTIME*>(lParam))
          *st = SystemTimeOf(QDateTime(cal_->selectedDate(), QTime()));
        return TRUE;
      case MCM_SETCURSEL: {
        const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // A null pointer gives a null date, so it is refused by the same test as an impossible one
        // and the selection stays.
        const QDate d = st ? DateOf(*st) : QDate();
        if (!d.isValid()) return FALSE;
        // Both setters below raise signals at once. Quiet must be in force before them, or the
        // program would get MCN_SELCHANGE for its own call.
        Quiet quiet(*this);
        cal_->setSelectedDate(d);
        cal_->setCurrentPage(d.year(), d.month());
        Changed();
        return TRUE;
      }
      case MCM_GETMINREQRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam)) {
          // Takes the larger width and the larger height of the two hints, as neither hint need
          // cover the other. CMonthCalCtrl::SizeMinReq sizes the window from this.
          const QSize s = cal_->sizeHint().expandedTo(cal_->minimumSizeHint());
          *r = CRect(0, 0, s.width(), s.height());
        }
        return TRUE;
      case MCM_SETRANGE: {
        const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (!st) return FALSE;
        // A bound whose bit is missing is opened wide, not kept from before: with GDTR_MIN alone
        // the range runs from st[0] to the end of 9999. The picker's DTM_SETRANGE differs, leaving
        // such a bound alone.
        cal_->setDateRange((wParam & GDTR_MIN) ? DateOf(st[0]) : QDate(100, 1, 1),
                           (wParam & GDTR_MAX) ? DateOf(st[1]) : QDate(9999, 12, 31));
        Changed();
        return TRUE;
      }
      case MCM_GETRANGE:
        if (auto* st = reinterpret_cast<SYSTEMTIME*>(lParam)) {
          // A null QTime beside a valid date becomes midnight in QDateTime, so the time fields
          // come back as 0.
          st[0] = SystemTimeOf(QDateTime(cal_->minimumDate(), QTime()));
          st[1] = SystemTimeOf(QDateTime(cal_->maximumDate(), QTime()));
        }
        return GDTR_MIN | GDTR_MAX;
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  void NotifySelection(UINT code) {
    if (!cal_) return;
    NMSELCHANGE nm{};
    // The calendar selects a single day, so start and end of the reported range are the same.
    nm.stSelStart = nm.stSelEnd = SystemTimeOf(QDateTime(cal_->selectedDate(), QTime()));
    Notify(nm.nmhdr, code);
  }
  QPointer<QCalendarWidget> cal_;
};

// ---------------------------------------------------------------------------------------------

class DateTimeControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  // Style bits settle the kind of picker: time, long date or short date. The starting value is set
  // before dateTimeChanged is connected, so creation sends no DTN_DATETIMECHANGE.
  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    const DWORD style = static_cast<DWORD>(cs.style);
    edit_ = new QDateTimeEdit(QDateTime::currentDateTime());
    edit_->setLocale(Spanish());
    // The whole mask is compared because DTS_TIMEFORMAT includes the DTS_UPDOWN bit; a plain "&"
    // would take a date picker with arrows for a time picker.
    const bool time = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    edit_->setCalendarPopup(!time && !(style & DTS_UPDOWN));
    // Time is tested first and so wins over a long date. The quotes keep the "d" of " de " from
    // being read as a day field.
    edit_->setDisplayFormat(time                           ? QStringLiteral("HH:mm:ss")
                            : (style & DTS_LONGDATEFORMAT) ? QStringLiteral("dddd, d' de 'MMMM' de 'yyyy")
                                                           : QStringLiteral("dd/MM/yyyy"));
    // Qt gives a calendar only when the popup is on and the format has date sections, so this has
    // to follow both calls above; for other pickers the pointer is null.
    if (edit_->calendarWidget()) edit_->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    // GDT_VALID is sent each time, since this picker has no "no date" state to report.
    QObject::connect(edit_, &QDateTimeEdit::dateTimeChanged, Guard(), [this] {
      Changed();
      if (IsQuiet() || !edit_) return;
      NMDATETIMECHANGE nm{};
      nm.dwFlags = GDT_VALID;
      nm.st = SystemTimeOf(edit_->dateTime());
      Notify(nm.nmhdr, DTN_DATETIMECHANGE);
    });
    return edit_;
  }
  UINT DialogCode(const MSG*) const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  UINT ColorMessage() const override { return 0; }
  // The spin box itself takes the keys (it steps the section and passes text to its field).
  QWidget* KeyTarget() const override { return edit_; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (!edit_) return ControlClass::WindowProc(message, wParam, lParam);
    switch (message) {
      case DTM_GETSYSTEMTIME:
        if (auto* st = reinterpret_cast<SYSTEMTIME*>(lParam)) *st = SystemTimeOf(edit_->dateTime());
        return GDT_VALID;
      case DTM_SETSYSTEMTIME: {
        // With no empty state to switch to, GDT_NONE is accepted and the value stays as it was.
        if (wParam == GDT_NONE) return TRUE;
        const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
        const QDateTime dt = st ? DateTimeOf(*st) : QDateTime();
        if (!dt.isValid()) return FALSE;
        // Keeps dateTimeChanged from sending DTN_DATETIMECHANGE for a value the program set
        // itself.
        Quiet quiet(*this);
        edit_->setDateTime(dt);
        Changed();
        return TRUE;
      }
      case DTM_SETFORMAT:
        // A null format leaves the current one in place and still answers TRUE.
        if (lParam) edit_->setDisplayFormat(QtFormat(ToQ(reinterpret_cast<const char*>(lParam))));
        Changed();
        return TRUE;
      case DTM_SETRANGE: {
        const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (!st) return FALSE;
        // Each bound changes only if its bit is set: wParam 1 moves the minimum and leaves the
        // maximum.
        if (wParam & GDTR_MIN) edit_->setMinimumDateTime(DateTimeOf(st[0]));
        if (wParam & GDTR_MAX) edit_->setMaximumDateTime(DateTimeOf(st[1]));
        Changed();
        return TRUE;
      }
      case DTM_GETRANGE:
        if (auto* st = reinterpret_cast<SYSTEMTIME*>(lParam)) {
          st[0] = SystemTimeOf(edit_->minimumDateTime());
          st[1] = SystemTimeOf(edit_->maximumDateTime());
        }
        return GDTR_MIN | GDTR_MAX;
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  QPointer<QDateTimeEdit> edit_;
};

// Turns optional bounds into the array and bits of the range messages. A null, invalid or
// unconvertible bound leaves its bit clear, and the handlers then ignore its st entry: a valid
// minimum with a null maximum gives flags 1. The result is true in every case, so flags is what
// tells.
bool RangeOf(const COleDateTime* pMin, const COleDateTime* pMax, SYSTEMTIME (&st)[2], WPARAM& flags) {
  flags = 0;
  if (pMin && pMin->GetStatus() == COleDateTime::valid && pMin->GetAsSystemTime(st[0])) flags |= GDTR_MIN;
  if (pMax && pMax->GetStatus() == COleDateTime::valid && pMax->GetAsSystemTime(st[1])) flags |= GDTR_MAX;
  return true;
}

}  // namespace

std::unique_ptr<ControlClass> MakeMonthCalControl(HWND hwnd) { return std::make_unique<MonthCalControl>(hwnd); }
std::unique_ptr<ControlClass> MakeDateTimeControl(HWND hwnd) { return std::make_unique<DateTimeControl>(hwnd); }

}  // namespace orv

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kMonthCalClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
// Starts with an empty rectangle at pt and sizes the window afterwards, because the size comes
// from the control, which answers MCM_GETMINREQRECT once its calendar exists.
BOOL CMonthCalCtrl::Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID) {
  if (!Create(dwStyle, CRect(pt.x, pt.y, pt.x, pt.y), pParentWnd, nID)) return FALSE;
  return SizeMinReq();
}
BOOL CMonthCalCtrl::GetCurSel(LPSYSTEMTIME pDateTime) const {
  return static_cast<BOOL>(SendMessage(MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
}
// The time part is set to midnight; refDateTime keeps its old value on failure.
BOOL CMonthCalCtrl::GetCurSel(COleDateTime& refDateTime) const {
  SYSTEMTIME st{};
  if (!GetCurSel(&st)) return FALSE;
  refDateTime = COleDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
  return TRUE;
}
BOOL CMonthCalCtrl::SetCurSel(const SYSTEMTIME* pDateTime) {
  return static_cast<BOOL>(SendMessage(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(pDateTime)));
}
// A value that cannot be converted returns FALSE without sending a message, so the selection
// stays.
BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& refDateTime) {
  SYSTEMTIME st{};
  return refDateTime.GetAsSystemTime(st) ? SetCurSel(&st) : FALSE;
}
BOOL CMonthCalCtrl::GetMinReqRect(RECT* pRect) const {
  return static_cast<BOOL>(SendMessage(MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(pRect)));
}
BOOL CMonthCalCtrl::SizeMinReq(BOOL bRepaint) {
  CRect r;
  if (!GetMinReqRect(&r)) return FALSE;
  // SWP_NOMOVE makes the two zeros for the position count for nothing.
  return SetWindowPos(nullptr, 0, 0, r.Width(), r.Height(),
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}
// A null bound removes that limit: two nulls send flags 0, which opens the calendar to years 100
// to 9999.
BOOL CMonthCalCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
  SYSTEMTIME st[2]{};
  WPARAM flags = 0;
  orv::RangeOf(pMinRange, pMaxRange, st, flags);
  return static_cast<BOOL>(SendMessage(MCM_SETRANGE, flags, reinterpret_cast<LPARAM>(st)));
}

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kDateTimeClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const {
  return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}
BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const {
  SYSTEMTIME st{};
  // GDT_VALID is 0 in the Windows headers, so the result has to be compared with it and not used
  // as a truth value.
  if (GetTime(&st) != GDT_VALID) return FALSE;
  timeDest = COleDateTime(st);
  return TRUE;
}
// A null pointer is sent as GDT_NONE, which the control answers with TRUE while keeping its value.
BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew) {
  return static_cast<BOOL>(
      SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(pTimeNew)));
}
BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew) {
  SYSTEMTIME st{};
  return timeNew.GetAsSystemTime(st) ? SetTime(&st) : FALSE;
}
BOOL CDateTimeCtrl::SetFormat(const char* pstrFormat) {
  return static_cast<BOOL>(SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(pstrFormat)));
}
// Unlike the calendar's SetRange, a null bound here leaves the picker's present one in force.
BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
  SYSTEMTIME st[2]{};
  WPARAM flags = 0;
  orv::RangeOf(pMinRange, pMaxRange, st, flags);
  return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(st)));
}
