// The floating start menu of the main window: the fourteen bars' resources and what they hold,
// the menu shown and removed by its command and at start-up, and the flower at work in the
// running workstation.
#include "entorno_app.h"
#include "comandos_barra.h"

#include "app/barras.h"
#include "app/resource.h"
#include "base/fsys.h"
#include "launcher/flor.h"
#include "ui/core/menu.h"
#include "ui/core/resources.h"
#include "ui/core/surface.h"
#include "ui/core/timers.h"
#include "ui/core/userinput.h"
#include "ui/docview/frameids.h"
#include "ui/docview/mdi.h"

#include <gmock/gmock.h>

#include <QImage>

#include <string>
#include <vector>

namespace orv::test {
namespace {

namespace barras = orv::app::barras;
using namespace orv::app::perfil;
using ::testing::ElementsAreArray;

// The commands of a pop-up of the main menu in menu order, those of its sub-menus where they stand.
void Aplanar(const orv::MenuItemTemplate& item, std::vector<UINT>& ids) {
  for (const orv::MenuItemTemplate& i : item.items) {
    if (i.flags & MF_POPUP)
      Aplanar(i, ids);
    else if (i.id)
      ids.push_back(i.id);
  }
}

std::vector<UINT> Primeros(const std::vector<UINT>& v, std::size_t n) {
  return std::vector<UINT>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
}

TEST(MenuFlotanteRecursos, EveryBarHasOne40x40PicturePerButton) {
  ASSERT_TRUE(orv::EnsureQtApp());
  // Each bar holds its number of buttons, or every command of its source when that has fewer.
  const int botones[] = {8, 10, 5, 6, 8, 3, 5, 5, 5, 3, 3, 3, 5, 6};
  for (std::size_t i = 0; i < barras::kBarrasFlotantes.size(); ++i) {
    const barras::BarraFlotante& b = barras::kBarrasFlotantes[i];
    SCOPED_TRACE(b.idRecurso);
    const orv::ToolBarTemplate* t = orv::FindToolBar(b.idRecurso);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bitmapId, b.idRecurso);
    EXPECT_EQ(t->buttonWidth, 40);
    EXPECT_EQ(t->buttonHeight, 40);
    const std::vector<UINT> ids = Comandos(b.idRecurso);
    EXPECT_EQ(ids.size(), t->buttons.size()) << "no separators";
    EXPECT_EQ(static_cast<int>(ids.size()), botones[i]);
    EXPECT_LE(static_cast<int>(ids.size()), b.botones);
    const QImage tira = orv::FindBitmapImage(b.idRecurso).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(tira.size(), QSize(static_cast<int>(ids.size()) * 40, 40));
    for (std::size_t k = 0; k < ids.size(); ++k) {
      int tinta = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) tinta += tira.pixel(static_cast<int>(k) * 40 + x, y) != 0xFFC0C0C0;
      EXPECT_GE(tinta, 60) << ids[k] << ": hardly anything drawn";
    }
  }
}

TEST(MenuFlotanteRecursos, TheBarsHoldTheMainMenuAndTheDrawingTools) {
  const orv::MenuTemplate* menu = orv::FindMenu(IDR_MAINFRAME);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 7u);
  // Bar 0's buttons open, in order, the bars of the seven pop-ups with the drawing bar after "Ver".
  const barras::BarraFlotante& principal = barras::kBarrasFlotantes[0];
  EXPECT_THAT(principal.subBarras, ElementsAreArray({1, 2, 3, 4, 5, 6, 12, 13}));
  const int deMenu[] = {1, 2, 3, 4, 5, 12, 13};
  for (std::size_t m = 0; m < 7; ++m) {
    const barras::BarraFlotante& b = barras::kBarrasFlotantes[static_cast<std::size_t>(deMenu[m])];
    std::vector<UINT> ids;
    Aplanar(menu->items[m], ids);
    EXPECT_EQ(Comandos(b.idRecurso), Primeros(ids, static_cast<std::size_t>(b.botones)))
        << std::string(menu->items[m].text.View());
  }
  // The drawing bar: the buttons of the five drop-down bars, each opening the bar of its tools.
  const barras::BarraFlotante& dibujo = barras::kBarrasFlotantes[6];
  EXPECT_THAT(dibujo.subBarras, ElementsAreArray({7, 8, 9, 10, 11, -1, -1, -1}));
  const UINT desplegables[] = {barras::IDR_BARRA_LINEAS, barras::IDR_BARRA_FIGURAS, barras::IDR_BARRA_OBJETOS_I,
                               barras::IDR_BARRA_OBJETOS_II, barras::IDR_BARRA_OBJETOS_III};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(Comandos(dibujo.idRecurso)[k], barras::kDesplegablesDibujar[k].comando);
    const barras::BarraFlotante& b = barras::kBarrasFlotantes[7 + k];
    EXPECT_TRUE(b.horizontal);
    EXPECT_EQ(Comandos(b.idRecurso), Primeros(Comandos(desplegables[k]), static_cast<std::size_t>(b.botones)))
        << b.idRecurso;
  }
}

class MenuFlotante : public Marco {
protected:
  CFlor* Flor() { return marco_->GetFlor(); }
  CAdminFlor* Admin() { return marco_->GetAdminFlor(); }
  CRect Rect(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r;
  }
  bool Marcada(UINT id) {
    CCmdUI estado;
    estado.m_nID = id;
    estado.DoUpdate(marco_, TRUE);
    return estado.m_nCheck == 1;
  }
  void Comando(UINT id) {
    marco_->SendMessage(WM_COMMAND, id, 0);
    orv::PumpPendingMessages();
  }
};

TEST_F(MenuFlotante, ItsCommandShowsAndRemovesItAndKeepsTheChoice) {
  ASSERT_FALSE(marco_->ExisteMenuFlotante());
  EXPECT_TRUE(Habilitada(ID_MENU_FLOTANTE));
  EXPECT_FALSE(Marcada(ID_MENU_FLOTANTE));
  Comando(ID_MENU_FLOTANTE);
  ASSERT_TRUE(marco_->ExisteMenuFlotante());
  EXPECT_EQ(GetCargarMenuFlotante(), 1);
  EXPECT_TRUE(Marcada(ID_MENU_FLOTANTE));
  // A first start: the small flower at (20, 0) of the frame's client area, collapsed.
  EXPECT_EQ(Flor()->GetParent(), marco_);
  CRect r = Rect(Flor());
  marco_->ScreenToClient(&r);
  EXPECT_EQ(r, CRect(20, 0, 52, 32));
  EXPECT_TRUE(Flor()->IsWindowVisible());
  // The fourteen bars, hidden; bar 0 a row of eight 47 x 47 buttons.
  ASSERT_EQ(Admin()->GetMaxBarras(), 14);
  for (int i = 0; i < 14; ++i) EXPECT_FALSE(Admin()->GetBarra(i)->IsWindowVisible()) << i;
  EXPECT_EQ(Rect(Admin()->GetBarra(0)).Size(), CSize(8 * 47 + 6, 47 + 6));
  EXPECT_EQ(Rect(Admin()->GetBarra(1)).Size(), CSize(47 + 6, 10 * 47 + 6));
  EXPECT_EQ(Admin()->GetBarra(0)->GetSubBarra(6), 12);
  EXPECT_EQ(Admin()->GetBarra(6)->GetSubBarra(4), 11);
  EXPECT_EQ(Admin()->GetBarra(1)->GetSubBarra(0), -1);
  // Showing it again does nothing.
  EXPECT_FALSE(marco_->CrearMenuFlotante());

  Flor()->SetWindowPos(nullptr, 140, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const CRect puesto = Rect(Flor());
  Comando(ID_MENU_FLOTANTE);
  EXPECT_FALSE(marco_->ExisteMenuFlotante());
  EXPECT_EQ(GetCargarMenuFlotante(), 0);
  EXPECT_FALSE(Marcada(ID_MENU_FLOTANTE));
  EXPECT_EQ(LeerEntero("MenuFlotante", "XPos", 0), puesto.left);
  EXPECT_EQ(LeerEntero("MenuFlotante", "YPos", 0), puesto.top);
  marco_->DestruirMenuFlotante();  // nothing left to remove

  // A flower whose window went away is removed all the same, and the menu can be shown again.
  ASSERT_TRUE(marco_->CrearMenuFlotante());
  Flor()->DestroyWindow();
  marco_->DestruirMenuFlotante();
  EXPECT_FALSE(marco_->ExisteMenuFlotante());
  EXPECT_EQ(LeerEntero("MenuFlotante", "XPos", 0), puesto.left);
  EXPECT_TRUE(marco_->CrearMenuFlotante());
}

TEST_F(MenuFlotante, HoveringOpensTheBarsAndAClickReachesTheFrame) {
  orv::ManualClock reloj;
  orv::ScopedUiClock instalado(reloj);
  Comando(ID_MENU_FLOTANTE);
  ASSERT_TRUE(marco_->ExisteMenuFlotante());
  const CPoint flor = Rect(Flor()).CenterPoint();
  ::SetCursorPos(flor.x, flor.y);
  ASSERT_EQ(::WindowFromPoint(flor), Flor()->GetSafeHwnd());
  reloj.Advance(flor::kPeriodoTimer);
  orv::PumpPendingMessages();
  ASSERT_TRUE(Flor()->GetExpandida());
  EXPECT_EQ(Rect(Flor()).Size(), CSize(53, 53));
  CBarraFlor* principal = Admin()->GetBarra(0);
  EXPECT_TRUE(principal->IsWindowVisible());
  EXPECT_EQ(Rect(principal).TopLeft(), CPoint(Rect(Flor()).right, Rect(Flor()).top));

  // The fifth button opens "Ver" below it; its second button toggles the object manager bar.
  auto sobre = [](CBarraFlor* barra, int i) {
    CToolBarFlor& tb = barra->GetToolBar();
    CRect r;
    tb.GetItemRect(i, &r);
    CPoint p = r.CenterPoint();
    tb.ClientToScreen(&p);
    ::SetCursorPos(p.x, p.y);
    orv::input::MoveTo(tb.GetSafeHwnd(), r.CenterPoint());
    orv::input::Settle();
    return r.CenterPoint();
  };
  sobre(principal, 4);
  CBarraFlor* ver = Admin()->GetBarra(5);
  ASSERT_TRUE(ver->IsWindowVisible());
  CControlBar* objetos = marco_->GetControlBar(59436);
  ASSERT_NE(objetos, nullptr);
  const bool antes = objetos->IsWindowVisible() != FALSE;
  const CPoint boton = sobre(ver, 1);
  orv::input::Click(ver->GetToolBar().GetSafeHwnd(), boton);
  orv::input::Settle();
  orv::PumpPendingMessages();
  marco_->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  orv::PumpPendingMessages();
  EXPECT_NE(objetos->IsWindowVisible() != FALSE, antes);

  // Leaving the flower and the bars closes them all and shrinks the flower.
  ::SetCursorPos(900, 600);
  reloj.Advance(flor::kPeriodoTimer);
  orv::PumpPendingMessages();
  EXPECT_FALSE(Flor()->GetExpandida());
  for (int i = 0; i < 14; ++i) EXPECT_FALSE(Admin()->GetBarra(i)->IsWindowVisible()) << i;
}

TEST_F(MenuFlotante, ADoubleClickTogglesFullScreenAndTheMenuStays) {
  const std::string ruta = Dir("Documentos/Plantillas/Vacia.lpl");
  ASSERT_TRUE(orv::AtomicWriteFile(ruta, ""));
  ASSERT_NE(app_.OpenDocumentFile(ruta.c_str()), nullptr);
  orv::PumpPendingMessages();
  Comando(ID_MENU_FLOTANTE);
  ASSERT_TRUE(marco_->ExisteMenuFlotante());
  orv::input::DoubleClickAt(Rect(Flor()).CenterPoint());
  orv::PumpPendingMessages();
  ASSERT_NE(marco_->GetVentanaPantallaCompleta(), nullptr);
  EXPECT_FALSE(Habilitada(ID_MENU_FLOTANTE));
  orv::input::DoubleClickAt(Rect(Flor()).CenterPoint());
  orv::PumpPendingMessages();
  EXPECT_EQ(marco_->GetVentanaPantallaCompleta(), nullptr);
  // It was there before the mode, so it outlives it.
  EXPECT_TRUE(marco_->ExisteMenuFlotante());
}

TEST_F(MenuFlotante, ARightClickShowsTheFlowersMenuWhoseSecondItemHidesIt) {
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver instalado(menus);
  menus.Choose(ID_MENU_FLOTANTE);
  Comando(ID_MENU_FLOTANTE);
  ASSERT_TRUE(marco_->ExisteMenuFlotante());
  const CPoint punto = Rect(Flor()).CenterPoint();
  orv::input::RightClickAt(punto);
  orv::PumpPendingMessages();
  ASSERT_EQ(menus.Count(), 1u);
  const auto mostrado = menus.History()[0];
  EXPECT_EQ(mostrado.point, punto);
  std::vector<std::pair<UINT, std::string>> items;
  for (const orv::MenuItemView& i : mostrado.items) items.emplace_back(i.id, std::string(i.text.View()));
  EXPECT_THAT(items, ElementsAreArray({std::pair<UINT, std::string>(ID_PANTALLA_COMPLETA, "Ver pantalla completa"),
                                       std::pair<UINT, std::string>(ID_MENU_FLOTANTE, "Ocultar menú flotante")}));
  EXPECT_EQ(mostrado.chosen, ID_MENU_FLOTANTE);
  EXPECT_FALSE(marco_->ExisteMenuFlotante());
  EXPECT_EQ(GetCargarMenuFlotante(), 0);
}

class MenuFlotanteInicio : public EntornoSinServidor {
protected:
  AppPrueba app_;
};

TEST_F(MenuFlotanteInicio, TheStartUpShowsItWhenTheProfileAsks) {
  EscribirEntero(kInicio, kCargarMenuFlotante, 1);
  EscribirEntero("MenuFlotante", "XPos", 5000);
  ASSERT_TRUE(app_.InitInstance());
  orv::PumpPendingMessages();
  CMainFrame* marco = app_.GetMainFrame();
  ASSERT_NE(marco, nullptr);
  ASSERT_TRUE(marco->ExisteMenuFlotante());
  CRect pantalla;
  marco->GetFlor()->GetWindowRect(&pantalla);
  CRect r = pantalla;
  marco->ScreenToClient(&r);
  EXPECT_EQ(r.left, orv::ScreenSize().cx - 50);
  Cerrar(app_);
  // Closing removed it and kept its place.
  EXPECT_EQ(LeerEntero("MenuFlotante", "XPos", 0), pantalla.left);
}

}  // namespace
}  // namespace orv::test
