// What the widgets show on screen is the windows' picture: hidden windows stay hidden when their
// parent shows, frames and group boxes let what lies below them show through, rectangles and
// frames keep their own colours.
#include "ctrl_test_util.h"

#include "ui/dialogs/dialog.h"
#include "ui/core/qtwindow.h"
#include "ui/core/resources.h"
#include "ui/core/surface.h"
#include "ui/gdi/wnddc.h"

#include <QPixmap>
#include <QWidget>

using uitest::CreateChild;
using uitest::CreateTop;
using uitest::UiTest;

namespace {

constexpr int kArea = 1000, kTexto = 1004, kGrupo = 1005, kMarco = 1006;

// A dialog that paints a white area with a blue block itself, marks the area out with a hidden
// static and frames it with an etched frame above everything (the first item), as templates do;
// beside it a group box around a text on the parent's white brush, and the rectangle and frame
// statics over the dialog's own painting.
orv::DialogTemplate MarcosTemplate() {
  orv::DialogTemplate t;
  t.caption = "Marcos";
  t.rect = CRect(0, 0, 260, 150);
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  const DWORD shown = WS_CHILD | WS_VISIBLE;
  t.items = {
      {"Static", static_cast<UINT>(kMarco), "", CRect(5, 5, 100, 60), shown | SS_ETCHEDFRAME, 0},
      {"Static", static_cast<UINT>(kArea), "", CRect(6, 6, 99, 59), WS_CHILD | SS_LEFT, 0},
      {"Static", static_cast<UINT>(kTexto), "Texto sobre blanco", CRect(10, 40, 95, 55), shown | SS_LEFT, 0},
      {"Button", static_cast<UINT>(kGrupo), "Grupo", CRect(105, 5, 200, 60), shown | BS_GROUPBOX, 0},
      {"Static", 0xFFFF, "Dentro del grupo", CRect(110, 20, 195, 30), shown | SS_LEFT, 0},
      {"Static", 0xFFFF, "", CRect(5, 65, 50, 100), shown | SS_BLACKFRAME, 0},
      {"Static", 0xFFFF, "", CRect(55, 65, 100, 100), shown | SS_GRAYFRAME, 0},
      {"Static", 0xFFFF, "", CRect(105, 65, 150, 100), shown | SS_WHITEFRAME, 0},
      {"Static", 0xFFFF, "", CRect(155, 65, 200, 100), shown | SS_BLACKRECT, 0},
      {"Static", 0xFFFF, "", CRect(205, 65, 250, 100), shown | SS_GRAYRECT, 0},
      {"Static", 0xFFFF, "", CRect(5, 105, 50, 140), shown | SS_WHITERECT, 0},
      {"Static", 0xFFFF, "", CRect(55, 110, 200, 112), shown | SS_ETCHEDHORZ, 0},
      {"Static", 0xFFFF, "", CRect(210, 105, 212, 140), shown | SS_ETCHEDVERT, 0},
      {"Button", IDOK, "Aceptar", CRect(150, 125, 200, 139), shown | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
  };
  return t;
}

class CDlgMarcos : public CDialog {
public:
  CDlgMarcos() { m_blanco.CreateSolidBrush(RGB(255, 255, 255)); }

protected:
  void OnPaint() override {
    CPaintDC dc(this);
    CRect area;
    GetDlgItem(kArea)->GetWindowRect(&area);
    ScreenToClient(&area);
    dc.FillSolidRect(&area, RGB(255, 255, 255));
    dc.FillSolidRect(area.left + 4, area.top + 4, 30, 12, RGB(0, 0, 255));
    // The rectangles and frames lie over a yellow band.
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(0, area.bottom + 4, client.Width(), client.Height() - area.bottom - 4, RGB(255, 255, 200));
  }
  HBRUSH__* OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override {
    // Every static answers white: the rectangles and frames must not take it.
    if (nCtlColor == CTLCOLOR_STATIC && pWnd && pWnd->GetDlgCtrlID() != kGrupo) {
      pDC->SetBkColor(RGB(255, 255, 255));
      return static_cast<HBRUSH__*>(m_blanco.GetSafeHandle());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  }

private:
  CBrush m_blanco;
};

// The pixels where two pictures of the same size differ.
int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) n += x.pixel(col, row) != y.pixel(col, row) ? 1 : 0;
  return n;
}

// The client area of a top-level window's picture (its widget covers just that).
QImage ClientPicture(CWnd& w) {
  CRect window, client;
  w.GetWindowRect(&window);
  w.GetClientRect(&client);
  w.ClientToScreen(&client);
  return orv::ComposeWindowImage(w.m_hWnd).copy(client.left - window.left, client.top - window.top, client.Width(),
                                                client.Height());
}

TEST_F(UiTest, HiddenChildWindowsStayHiddenWhenTheirParentShows) {
  CWnd top, hidden, shown;
  ASSERT_TRUE(CreateTop(top, "t", WS_POPUP, RECT{0, 0, 200, 200}));
  ASSERT_TRUE(CreateChild(hidden, top, 1, RECT{10, 10, 100, 100}, 0));
  ASSERT_TRUE(CreateChild(shown, top, 2, RECT{110, 10, 190, 100}));
  top.ShowWindow(SW_SHOW);
  orv::PumpPendingMessages();
  ASSERT_NE(hidden.GetQtWindow(), nullptr);
  EXPECT_FALSE(static_cast<QWidget*>(hidden.GetQtWindow())->isVisible());
  EXPECT_TRUE(static_cast<QWidget*>(shown.GetQtWindow())->isVisible());
  hidden.ShowWindow(SW_SHOW);
  EXPECT_TRUE(static_cast<QWidget*>(hidden.GetQtWindow())->isVisible());
  // Hidden with its parent and shown again, it comes back with it; hidden by itself, it stays.
  top.ShowWindow(SW_HIDE);
  top.ShowWindow(SW_SHOW);
  EXPECT_TRUE(static_cast<QWidget*>(hidden.GetQtWindow())->isVisible());
  hidden.ShowWindow(SW_HIDE);
  top.ShowWindow(SW_HIDE);
  top.ShowWindow(SW_SHOW);
  EXPECT_FALSE(static_cast<QWidget*>(hidden.GetQtWindow())->isVisible());
}

TEST_F(UiTest, ADialogsWidgetsShowWhatItsPictureShows) {
  CDlgMarcos dlg;
  ASSERT_TRUE(dlg.CreateIndirect(MarcosTemplate()));
  dlg.ShowWindow(SW_SHOW);
  orv::PumpPendingMessages();
  auto* widget = static_cast<QWidget*>(dlg.GetQtWindow());
  ASSERT_NE(widget, nullptr);

  // The frame's widget shows its border only: inside it, the dialog's painting.
  auto* frame = static_cast<QWidget*>(dlg.GetDlgItem(kMarco)->GetQtWindow());
  const QRect inside = frame->rect().adjusted(6, 6, -6, -6);
  EXPECT_TRUE(frame->mask().contains(QPoint(0, 0)));
  EXPECT_FALSE(frame->mask().intersects(inside));
  auto* group = static_cast<QWidget*>(dlg.GetDlgItem(kGrupo)->GetQtWindow());
  EXPECT_FALSE(group->mask().contains(group->rect().center()));

  const QImage picture = ClientPicture(dlg);
  const QImage screen = widget->grab().toImage();
  ASSERT_EQ(screen.size(), picture.size());
  EXPECT_EQ(DifferingPixels(screen, picture), 0);
  // And that picture is the dialog's: the white area with its blue block inside the frame, and
  // the text on the white brush.
  CRect area;
  dlg.GetDlgItem(kArea)->GetWindowRect(&area);
  dlg.ScreenToClient(&area);
  EXPECT_EQ(orv::FromQRgb(screen.pixel(area.left + 10, area.top + 8)), RGB(0, 0, 255));
  EXPECT_EQ(orv::FromQRgb(screen.pixel(area.right - 8, area.top + 20)), RGB(255, 255, 255));
  CRect texto;
  dlg.GetDlgItem(kTexto)->GetWindowRect(&texto);
  dlg.ScreenToClient(&texto);
  EXPECT_EQ(orv::FromQRgb(screen.pixel(texto.right - 2, texto.bottom - 2)), RGB(255, 255, 255));
  dlg.DestroyWindow();
}

TEST_F(UiTest, RectanglesAndFramesKeepTheirColoursWhateverTheParentAnswers) {
  CDlgMarcos dlg;
  ASSERT_TRUE(dlg.CreateIndirect(MarcosTemplate()));
  dlg.ShowWindow(SW_SHOW);
  orv::PumpPendingMessages();
  const QImage picture = ClientPicture(dlg);
  const COLORREF yellow = RGB(255, 255, 200);
  struct Case {
    DWORD type;
    COLORREF border, middle;
  } const cases[] = {
      {SS_BLACKFRAME, RGB(0, 0, 0), yellow},
      {SS_GRAYFRAME, RGB(128, 128, 128), yellow},
      {SS_WHITEFRAME, RGB(255, 255, 255), yellow},
      {SS_BLACKRECT, RGB(0, 0, 0), RGB(0, 0, 0)},
      {SS_GRAYRECT, RGB(128, 128, 128), RGB(128, 128, 128)},
      {SS_WHITERECT, RGB(255, 255, 255), RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    CWnd* found = nullptr;
    for (CWnd* child = dlg.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
      if ((child->GetStyle() & SS_TYPEMASK) == c.type && child->GetDlgCtrlID() == 0xFFFF) found = child;
    }
    ASSERT_NE(found, nullptr);
    CRect r;
    found->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    EXPECT_EQ(orv::FromQRgb(picture.pixel(r.left, r.top + r.Height() / 2)), c.border);
    EXPECT_EQ(orv::FromQRgb(picture.pixel(r.CenterPoint().x, r.CenterPoint().y)), c.middle);
  }
  dlg.DestroyWindow();
}

}  // namespace
