// The strip window: its tables (title, centring, hit test, speed), the double click, the context
// menu and closing.
#include "tickerband/ventanaticker.h"

#include "ticker_fixture.h"
#include "tickerband/motorticker.h"
#include "tickerband/recursosticker.h"
#include "tickerband/spinvelocidad.h"
#include "tickerband/tickerh.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/menu.h"
#include "ui/core/surface.h"
#include "ui/core/userinput.h"
#include "ui/gdi/wnddc.h"

#include <gtest/gtest.h>

namespace {

// Each row gives a title, its width in pixels and the text expected back. At 80 and above a title
// of several words becomes its first initial, a dot and its last word, so "Indices del Mundo"
// gives "I.Mundo"; at 74 it stays whole. Outer blanks go in either case, and a single word has
// nothing to shorten, even at 120.
TEST(ArreglaTitulo, ShortensOnlyWideTitlesOfSeveralWords) {
  struct Caso {
    const char* titulo;
    int ancho;
    const char* esperado;
  } casos[] = {
      {"Mercado Continuo", 90, "M.Continuo"},
      {"Mercado Continuo", 74, "Mercado Continuo"},
      {"  Mercado Continuo  ", 80, "M.Continuo"},
      {"Indices del Mundo", 100, "I.Mundo"},
      {"SinBlancosMuyLargo", 120, "SinBlancosMuyLargo"},
      {"  Favoritos ", 40, "Favoritos"},
      {"", 0, ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(CVentanaticker::ArreglaTitulo(c.titulo, c.ancho), c.esperado) << c.titulo;
}

// The inside answers as a caption so that Windows itself drags the strip. Top and bottom become a
// plain border, which Windows does not size, and each corner becomes the side it touches, so the
// height cannot be changed by hand. Codes outside these groups come back unchanged.
TEST(MapearHitTest, TheInsideDragsTheEdgesOnlySizeSideways) {
  struct Caso {
    LRESULT entrada, salida;
  } casos[] = {
      {HTCLIENT, HTCAPTION},     {HTTOP, HTBORDER},       {HTBOTTOM, HTBORDER},     {HTTOPLEFT, HTLEFT},
      {HTBOTTOMLEFT, HTLEFT},    {HTTOPRIGHT, HTRIGHT},   {HTBOTTOMRIGHT, HTRIGHT}, {HTLEFT, HTLEFT},
      {HTRIGHT, HTRIGHT},        {HTNOWHERE, HTNOWHERE},  {HTBORDER, HTBORDER},     {HTCAPTION, HTCAPTION},
  };
  for (const Caso& c : casos) EXPECT_EQ(CVentanaticker::MapearHitTest(c.entrada), c.salida) << c.entrada;
}

// The new delay is the old one minus the delta, held between 10 and 50: 16 with delta 1 gives 15,
// 11 with delta 5 would give 6 and stops at 10, and 48 with delta -7 would give 55 and stops at
// 50.
TEST(SpinVelocidad, TheDelayStaysWithinItsLimits) {
  struct Caso {
    int retardo, delta, esperado;
  } casos[] = {
      {16, 1, 15}, {16, -1, 17}, {10, 1, 10}, {50, -1, 50}, {11, 5, 10}, {48, -7, 50}, {30, 0, 30},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(CSpinVelocidad::NuevoRetardo(c.retardo, c.delta, 10, 50), c.esperado) << c.retardo << " " << c.delta;
}

// A strip with one code, shown and linked to the fixture's feed. The controller owns the window,
// so v_ is only borrowed and dangles once ticker_ is reset.
class Tira : public orv::test::TickerFixture {
protected:
  void SetUp() override {
    TickerFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before its feed is used.
    if (HasFatalFailure()) return;
    ticker_ = std::make_unique<CTickerH>();
    st_lista_ticker lista;
    lista.strRuta = "Favoritos.fgt";
    lista.aCodigos.Add("010001SAN");
    // The list is a local passed through a long pointer, the form Inicializa expects; it is read
    // during the call.
    ticker_->Inicializa(&feed_, reinterpret_cast<long*>(&lista));
    ticker_->SetActivo(true);
    v_ = ticker_->GetVentanaTicker();
  }
  void TearDown() override {
    // The controller unlinks itself from the feed as it dies, so it goes before the fixture takes
    // its own things down.
    ticker_.reset();
    TickerFixture::TearDown();
  }
  std::unique_ptr<CTickerH> ticker_;
  CVentanaticker* v_ = nullptr;
};

// The same mapping as in the table test, now through the real window: the points are screen
// coordinates, one pixel inside an edge or well within the strip.
TEST_F(Tira, TheWindowAnswersTheHitTestWithItsMapping) {
  CRect r;
  v_->GetWindowRect(&r);
  struct Caso {
    CPoint p;
    LRESULT esperado;
  } casos[] = {
      {CPoint(r.left + 200, r.top + r.Height() / 2), HTCAPTION},
      {CPoint(r.left + 200, r.top + 1), HTBORDER},
      {CPoint(r.left + 200, r.bottom - 1), HTBORDER},
      {CPoint(r.left + 1, r.top + 1), HTLEFT},
      {CPoint(r.right - 1, r.bottom - 1), HTRIGHT},
      {CPoint(r.left + 1, r.top + r.Height() / 2), HTLEFT},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(v_->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.p.x, c.p.y)), c.esperado) << c.p.x << "," << c.p.y;
}

TEST_F(Tira, TheSpeedControlsArrowsChangeTheScrollersDelay) {
  CSpinVelocidad* spin = ticker_->GetSpin();
  CMotorTicker* motor = v_->GetMotor();
  EXPECT_EQ(motor->GetRetardo(), 16);
  // Imitates the notification an up-down control sends its parent before it moves. The id 1 is the
  // one the controller gives the control when creating it, and SendMessage returns only after the
  // delay has been changed.
  auto paso = [&](int delta) {
    NMUPDOWN ud{};
    ud.hdr.hwndFrom = spin->GetSafeHwnd();
    ud.hdr.idFrom = 1;
    ud.hdr.code = UDN_DELTAPOS;
    ud.iDelta = delta;
    return v_->SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&ud));
  };
  EXPECT_EQ(paso(1), 0);
  EXPECT_EQ(motor->GetRetardo(), 15);
  // From 15, ten more steps would reach 5, but the delay stops at 10; the sixty steps back would
  // then reach 70 and stop at 50.
  for (int i = 0; i < 10; ++i) paso(1);
  EXPECT_EQ(motor->GetRetardo(), 10);
  for (int i = 0; i < 60; ++i) paso(-1);
  EXPECT_EQ(motor->GetRetardo(), 50);
}

// Only the left edge and the width are reset: a strip at 300,200 measuring 400 by 32 keeps its top
// at 200 and its bottom at 232.
TEST_F(Tira, ADoubleClickBringsItBackToTheFullWidthKeepingItsHeight) {
  v_->MoveWindow(300, 200, 400, 32);
  v_->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(350, 210));
  CRect r;
  v_->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(0, 200, ::GetSystemMetrics(SM_CXSCREEN), 232));
}

TEST_F(Tira, TheContextMenuOpensAtTheClickOrAtFiveFiveFromTheKeyboard) {
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver instalado(menus);
  // A position of -1,-1 is how Windows marks a context menu asked for from the keyboard; there is
  // no click to open at, so the strip uses the client point 5,5.
  v_->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(v_->GetSafeHwnd()), MAKELPARAM(-1, -1));
  // The inside of the strip counts as caption, so a right click there arrives as non-client button
  // messages.
  v_->SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(400, 700));
  v_->SendMessage(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(400, 700));
  // Both menus are looked up only after the queue has been emptied, in the order they were asked
  // for: keyboard first, mouse second.
  orv::PumpPendingMessages();
  const auto shown = menus.History();
  ASSERT_EQ(shown.size(), 2u);
  CPoint origen(0, 0);
  v_->ClientToScreen(&origen);
  EXPECT_EQ(shown[0].point, CPoint(origen.x + 5, origen.y + 5));
  EXPECT_EQ(shown[1].point, CPoint(400, 700));
  EXPECT_EQ(shown[0].owner, v_->GetSafeHwnd());
  ASSERT_GE(shown[0].items.size(), 2u);
  EXPECT_EQ(shown[0].items[0].id, ID_TICKER_CONFIGURAR);
  EXPECT_EQ(shown[0].items[0].text, "C&onfigurar");
  EXPECT_EQ(shown[0].items[1].id, ID_TICKER_CERRAR);
  EXPECT_EQ(shown[0].items[1].text, "&Cerrar");
}

TEST_F(Tira, ClosingSendsTheMessageOnceWithTheWindowAndSwitchesTheScrollerOff) {
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver instalado(menus);
  // The scripted driver picks the close command as soon as the menu opens, so no user input is
  // needed.
  menus.Choose(ID_TICKER_CERRAR);
  v_->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
  orv::PumpPendingMessages();
  ASSERT_EQ(principal_.cierres.size(), 1u);
  EXPECT_EQ(principal_.cierres[0], reinterpret_cast<LPARAM>(v_));
  EXPECT_FALSE(::IsWindow(v_->GetSafeHwnd()));
  EXPECT_TRUE(v_->GetMotor()->IsApagado());
  // The object lives on until its controller goes; so does the thread, stepping without effect.
  EXPECT_TRUE(v_->GetMotor()->HiloEnMarcha());
  ticker_->AddSt(CEnlaceTickerH::TextoActualizacion("SAN", "1", "0", 0, "2"));
  // Destroying the controller after its window has already closed must not announce the closing a
  // second time.
  ticker_.reset();
  EXPECT_EQ(principal_.cierres.size(), 1u);
}

// Closed by its window message alone (a workspace closing, the program's own close): the scroller,
// whose thread paints into the window, is off before the window and its surface go.
TEST_F(Tira, AStripClosedByItsWindowMessageSwitchesTheScrollerOffBeforeItsWindowGoes) {
  // Taken before the close; it stays usable afterwards because ticker_ still holds the window
  // object, and only the system window is destroyed.
  CMotorTicker* motor = v_->GetMotor();
  // The delay is set on the scroller directly, not through the speed control, whose lowest value
  // is 10.
  motor->SetRetardo(1);
  ticker_->AddSt(CEnlaceTickerH::TextoActualizacion("SAN", "1", "0", 0, "2"));
  ASSERT_FALSE(motor->IsApagado());
  v_->SendMessage(WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(v_->GetSafeHwnd()));
  EXPECT_TRUE(motor->IsApagado());
  // Switched on again, it steps without a window to paint into.
  motor->Encender();
  motor->PintarAhora();
  EXPECT_TRUE(motor->HiloEnMarcha());
}

TEST_F(Tira, TheTitleAreaIsPaintedOnDarkBlueOverTheCaptionColour) {
  v_->UpdateWindow();
  ticker_->SetTitulo("Favoritos");
  CClientDC dc(v_);
  CRect cliente;
  v_->GetClientRect(&cliente);
  EXPECT_EQ(dc.GetPixel(1, 1), GetSysColor(COLOR_ACTIVECAPTION));
  // Somewhere in the title area the opaque text background (dark blue) shows.
  bool azul = false;
  // The exact pixels depend on how the font draws, so the scan stops at the first dark blue one it
  // meets instead of naming a point.
  for (int x = 0; x < 74 && !azul; ++x)
    for (int y = 0; y < cliente.Height() && !azul; ++y) azul = dc.GetPixel(x, y) == RGB(0, 0, 128);
  EXPECT_TRUE(azul);
  int x = 0, y = 0;
  v_->GetCentrado(&dc, "", &x, &y);
  EXPECT_EQ(x, 35);
  EXPECT_EQ(y, (cliente.Height() - 12) / 2);
}

}  // namespace

namespace {

// The strip under the user's hand on a 1024 x 768 screen: dragged by its inside, sized only at its
// sides, a double click bringing it back to full width, a right click opening one menu.
class TiraEnPantalla : public orv::test::TickerFixture {
protected:
  void SetUp() override {
    TickerFixture::SetUp();
    if (HasFatalFailure()) return;
    pantallaAntes_ = orv::ScreenSize();
    // The controller's constructor reads the screen size to place the window, so the size has to
    // be set before it is built; the previous one is put back in TearDown for the tests that
    // follow.
    orv::SetScreenSize(CSize(1024, 768));
    ticker_ = std::make_unique<CTickerH>();
    st_lista_ticker lista;
    lista.strRuta = "Favoritos";
    lista.aCodigos.Add("010001SAN");
    ticker_->Inicializa(&feed_, reinterpret_cast<long*>(&lista));
    ticker_->SetActivo(true);
    v_ = ticker_->GetVentanaTicker();
    orv::PumpPendingMessages();
  }
  void TearDown() override {
    // A drag cut short could leave the mouse captured, so the capture is released while the window
    // still exists.
    if (::GetCapture()) ::ReleaseCapture();
    ticker_.reset();
    orv::SetScreenSize(pantallaAntes_);
    TickerFixture::TearDown();
  }
  CRect Rect() const {
    CRect r;
    v_->GetWindowRect(&r);
    return r;
  }
  // One whole drag in screen coordinates; settling at the end lets the move or sizing finish
  // before the rectangle is read.
  void Arrastrar(POINT desde, POINT hasta) {
    orv::input::PressAt(desde);
    orv::input::DragTo(hasta);
    orv::input::ReleaseAt(hasta);
    orv::input::Settle();
  }
  CSize pantallaAntes_;
  std::unique_ptr<CTickerH> ticker_;
  CVentanaticker* v_ = nullptr;
};

TEST_F(TiraEnPantalla, ItIsDraggedByAnyPointInsideAndSizedOnlyAtItsSides) {
  // The strip starts 52 above the bottom of the screen, at top 716. Dragging from 500,732 to
  // 450,600 moves it by -50 and -132, which puts its left edge off the screen at -50 and its top
  // at 584.
  const CRect inicio = Rect();
  ASSERT_EQ(inicio, CRect(0, 768 - 52, 1024, 768 - 52 + 32));
  // Inside the text area and inside the title area alike.
  Arrastrar(POINT{500, inicio.top + 16}, POINT{450, 600});
  EXPECT_EQ(Rect(), CRect(-50, 600 - 16, 974, 600 + 16));
  // With the left edge at -50, x = 10 lies 60 pixels into the strip, in the title area. The move
  // of +50 and -100 brings it back to left 0 and top 484.
  Arrastrar(POINT{10, 600}, POINT{60, 500});
  const CRect movida = Rect();
  EXPECT_EQ(movida, CRect(0, 484, 1024, 516));
  // The top edge does not size it; the left edge does.
  Arrastrar(POINT{300, movida.top + 1}, POINT{300, movida.top - 80});
  EXPECT_EQ(Rect(), movida);
  Arrastrar(POINT{movida.left + 1, movida.top + 16}, POINT{movida.left + 201, movida.top + 16});
  EXPECT_EQ(Rect(), CRect(200, 484, 1024, 516));
  // A double click anywhere brings it back to the full width at the left edge.
  orv::input::DoubleClickAt(POINT{600, 500});
  orv::input::Settle();
  EXPECT_EQ(Rect(), CRect(0, 484, 1024, 516));
}

TEST_F(TiraEnPantalla, ARightClickOpensOneMenuAtTheClick) {
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver instalado(menus);
  const CRect r = Rect();
  orv::input::RightClickAt(POINT{400, r.top + 16});
  orv::input::Settle();
  const auto shown = menus.History();
  // Windows can turn a non-client right click into a context menu message as well, so the count
  // matters: answering both would open two menus.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].point, CPoint(400, r.top + 16));
}

}  // namespace
