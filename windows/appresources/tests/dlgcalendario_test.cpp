// The date picker: a day picked closes it at once; any other close keeps where the selection moved.
#include "appresources/dlgcalendario.h"

#include "appresources/appresources.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"

#include <gtest/gtest.h>

namespace {

// What the calendar tells its parent when the user moves the selection or picks a day.
void Notificar(CDlgContenedorCalendario& dlg, UINT codigo, const COleDateTime& dia) {
  // The message is sent to the dialog, as a real control notifies its parent, and reflection
  // brings it back to the calendar's handlers. The test thus covers the message map too.
  CCalendarioContenedor* cal = dlg.GetCalendario();
  NMSELCHANGE n{};
  n.nmhdr.hwndFrom = cal->GetSafeHwnd();
  n.nmhdr.idFrom = CDlgContenedorCalendario::IDC_CALENDARIO;
  n.nmhdr.code = codigo;
  dia.GetAsSystemTime(n.stSelStart);
  // A single day is a range whose two ends are equal; the handler reads the start only.
  n.stSelEnd = n.stSelStart;
  dlg.SendMessage(WM_NOTIFY, CDlgContenedorCalendario::IDC_CALENDARIO, reinterpret_cast<LPARAM>(&n));
}

class DlgCalendarioTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Windows need the Qt application first; a failed ASSERT in SetUp keeps the test body from
    // running.
    ASSERT_TRUE(orv::EnsureQtApp());
    orv::appresources::Registrar();
  }
  // Declared before usar_, which refers to it, so it is built first and destroyed last.
  orv::ScriptedUiDriver driver_;
  orv::ScopedModalDriver usar_{driver_};
  const COleDateTime inicial_{2026, 12, 15, 0, 0, 0};
};

TEST_F(DlgCalendarioTest, APickedDayClosesThePickerAtOnceWithThatDay) {
  CDlgContenedorCalendario dlg(nullptr, inicial_);
  // Shows that the callback ran; if it did not, the checks inside it would be skipped unnoticed.
  bool abierto = false;
  driver_.OnDialog([&](CDialog& d) {
    abierto = true;
    auto& c = static_cast<CDlgContenedorCalendario&>(d);
    COleDateTime elegido;
    ASSERT_TRUE(c.GetCalendario()->GetCurSel(elegido));
    EXPECT_EQ(elegido.GetDay(), 15);  // the calendar opens on the given date
    // Nothing here calls EndDialog: the close and its IDOK must come from the calendar's own
    // handler.
    Notificar(c, MCN_SELECT, COleDateTime(2026, 12, 3, 0, 0, 0));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(abierto);
  EXPECT_EQ(*dlg.GetFecha(), COleDateTime(2026, 12, 3, 0, 0, 0));
}

TEST_F(DlgCalendarioTest, EscapeAfterTheSelectionMovedKeepsTheDayItMovedTo) {
  CDlgContenedorCalendario dlg(nullptr, inicial_);
  driver_.OnDialog([&](CDialog& d) {
    // The new day lies in another month and year, so the whole date has to be carried over, not
    // just the day number.
    Notificar(static_cast<CDlgContenedorCalendario&>(d), MCN_SELCHANGE, COleDateTime(2027, 1, 20, 0, 0, 0));
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(*dlg.GetFecha(), COleDateTime(2027, 1, 20, 0, 0, 0));
}

TEST_F(DlgCalendarioTest, ClosedWithoutAMoveItKeepsTheInitialDateAndFitsTheCalendar) {
  CDlgContenedorCalendario dlg(nullptr, inicial_);
  driver_.OnDialog([&](CDialog& d) {
    auto& c = static_cast<CDlgContenedorCalendario&>(d);
    CRect cal, ventana;
    c.GetCalendario()->GetClientRect(&cal);
    c.GetWindowRect(&ventana);
    // SetWindowPos sets the outer size, hence the window rectangle is compared with the calendar's
    // client rectangle.
    EXPECT_EQ(ventana.Width(), cal.Width() + 5);
    EXPECT_EQ(ventana.Height(), cal.Height() + 5);
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // No notification was sent, so this date can only come from the copy OnCreate makes.
  EXPECT_EQ(*dlg.GetFecha(), inicial_);
}

}  // namespace
