// The information dialog: its lines on its back colour, sized to them, and "Aceptar" (or Enter)
// ending it.
#include "utilkitwnd/dlginformacionclipo.h"

#include "ui/controls/ctrlclass.h"
#include "ui/core/modaldriver.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/userinput.h"
#include "ui/gdi/wnddc.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

class DlgInformacionClipoTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(orv::EnsureQtApp()); }
  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver use{driver};
};

constexpr COLORREF kFondo = RGB(0xFF, 0xFF, 0xCC);  // 0xCCFFFF

// The pixel at a point of a window's client area, as a COLORREF.
COLORREF PixelCliente(CWnd& w, CPoint p) {
  CRect ventana, cliente;
  w.GetWindowRect(&ventana);
  w.GetClientRect(&cliente);
  w.ClientToScreen(&cliente);
  const QImage img = orv::ComposeWindowImage(w.GetSafeHwnd()).convertToFormat(QImage::Format_RGB32);
  const QRgb c = img.pixel(cliente.left - ventana.left + p.x, cliente.top - ventana.top + p.y);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

TEST_F(DlgInformacionClipoTest, ShowsItsLinesOnItsBackColourAndAceptarEndsIt) {
  const char* lineas[] = {"Si desea introducir un valor, teclee el Código o Nombre",
                          "en la columna 'Código' y pulse ENTER"};
  CDlgInformacionClipo dlg(kFondo);
  for (const char* l : lineas) dlg.AddLine(l);
  ASSERT_EQ(dlg.GetLineas().GetSize(), 2);
  EXPECT_EQ(dlg.GetColorFondo(), kFondo);
  bool visto = false;
  driver.OnDialog([&](CDialog& d) {
    visto = true;
    CWnd* texto = d.GetDlgItem(IDC_INFORMACION_TEXTO);
    CWnd* aceptar = d.GetDlgItem(IDOK);
    ASSERT_TRUE(texto && aceptar);
    CString t;
    texto->GetWindowText(t);
    EXPECT_EQ(t, CString(lineas[0]) + "\n" + lineas[1]);
    CString boton;
    aceptar->GetWindowText(boton);
    EXPECT_EQ(boton, "Aceptar");
    // The text holds each line whole, one under the other, and the button lies below it, inside
    // the dialog.
    CRect rt, rb, cliente;
    texto->GetWindowRect(&rt);
    aceptar->GetWindowRect(&rb);
    d.ScreenToClient(&rt);
    d.ScreenToClient(&rb);
    d.GetClientRect(&cliente);
    {
      CClientDC dc(texto);
      CFont* anterior = dc.SelectObject(d.GetDialogFont());
      int alto = 0;
      for (const char* l : lineas) {
        const CSize s = dc.GetTextExtent(CString(l));
        EXPECT_LE(s.cx, rt.Width()) << l;
        alto += s.cy;
      }
      EXPECT_GE(rt.Height(), alto);
      dc.SelectObject(anterior);
    }
    // The static itself needs no more height than it has for its lines at its width: the second
    // line's descenders show.
    const orv::ControlClass* control = orv::FindControl(texto->GetSafeHwnd());
    ASSERT_TRUE(control && control->Widget());
    EXPECT_LE(control->Widget()->heightForWidth(rt.Width()), rt.Height());
    EXPECT_GE(rb.top, rt.bottom);
    EXPECT_TRUE(cliente.PtInRect(rb.TopLeft()) && rb.right <= cliente.right && rb.bottom <= cliente.bottom);
    EXPECT_GE(rt.left, 1);
    EXPECT_LE(rt.right, cliente.right);
    // The back colour fills the dialog around the lines.
    orv::input::Settle();
    EXPECT_EQ(PixelCliente(d, CPoint(2, 2)), kFondo);
    EXPECT_EQ(PixelCliente(d, CPoint(cliente.right - 3, rb.top + rb.Height() / 2)), kFondo);
    orv::input::Click(aceptar->GetSafeHwnd());
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(visto);
  const auto mostrados = driver.Dialogs();
  ASSERT_EQ(mostrados.size(), 1u);
  EXPECT_EQ(mostrados[0].templateId, IDD_INFORMACION_CLIPO);
  EXPECT_EQ(mostrados[0].result, IDOK);
}

TEST_F(DlgInformacionClipoTest, EnterEndsItAndALongLineWidensIt) {
  int anchoCorto = 0, anchoLargo = 0;
  for (int* ancho : {&anchoCorto, &anchoLargo}) {
    CDlgInformacionClipo dlg(kFondo);
    dlg.AddLine("Corta");
    if (ancho == &anchoLargo) dlg.AddLine(CString('x', 120));
    driver.OnDialog([&](CDialog& d) {
      CRect r;
      d.GetClientRect(&r);
      *ancho = r.Width();
      orv::input::Key(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
  EXPECT_GT(anchoCorto, 0);
  EXPECT_GT(anchoLargo, anchoCorto);
}

}  // namespace
