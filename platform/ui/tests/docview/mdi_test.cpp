// MDI frames: activation, cycling, tiling and cascading, maximized children, the Window menu,
// the menu bar (from the mouse and the keyboard) and the mouse on a child's frame (in its client coordinates and at screen points).
#include "doc_fixture.h"

#include "ui/core/userinput.h"

using namespace doctest;

namespace {

class MdiTest : public DocTest {
protected:
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_NE(MakeMainFrame(), nullptr);
    m_main->MoveWindow(0, 0, 800, 600);
  }
  CNotaFrame* NewChild() {
    CDocument* doc = NotaTemplate()->OpenDocumentFile(nullptr);
    if (!doc) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    return static_cast<CNotaFrame*>(doc->GetNextView(pos)->GetParentFrame());
  }
  // A child's rectangle in the MDI client's coordinates.
  CRect RectOf(CWnd* child) const {
    CRect r;
    child->GetWindowRect(&r);
    m_main->GetMDIClient()->ScreenToClient(&r);
    return r;
  }
  CRect ClientArea() const {
    CRect r;
    m_main->GetMDIClient()->GetClientRect(&r);
    return r;
  }
  static CString Text(CWnd* w) {
    CString s;
    w->GetWindowText(s);
    return s;
  }
};

TEST_F(MdiTest, ActivationTellsBothChildrenAndTheirViews) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(m_main->MDIGetActive(), b);
  a->m_mdiActivate.clear();
  b->m_mdiActivate.clear();
  auto* viewA = static_cast<CNotaView*>(a->GetActiveView());
  auto* viewB = static_cast<CNotaView*>(b->GetActiveView());
  const int activationsA = viewA->m_activations, deactivationsB = viewB->m_deactivations;
  m_main->MDIActivate(a);
  EXPECT_EQ(m_main->MDIGetActive(), a);
  const std::pair<HWND, HWND> expected{b->GetSafeHwnd(), a->GetSafeHwnd()};
  ASSERT_EQ(b->m_mdiActivate.size(), 1u);
  EXPECT_EQ(b->m_mdiActivate[0], expected);
  ASSERT_EQ(a->m_mdiActivate.size(), 1u);
  EXPECT_EQ(a->m_mdiActivate[0], expected);
  EXPECT_EQ(viewA->m_activations, activationsA + 1);
  EXPECT_EQ(viewB->m_deactivations, deactivationsB + 1);
  EXPECT_EQ(m_main->GetMDIChildren().front(), a);  // on top
  EXPECT_EQ(m_main->GetActiveFrame(), a);
  EXPECT_EQ(Text(m_main), "Pruebas MDI - Nota1");
}

TEST_F(MdiTest, AClickInAViewActivatesItsChildAndMakesItTheActiveView) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  ASSERT_TRUE(a && b);
  CView* view = a->GetActiveView();
  a->SetActiveView(nullptr, FALSE);
  view->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_main->GetSafeHwnd()),
                    MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(m_main->MDIGetActive(), a);
  EXPECT_EQ(a->GetActiveView(), view);
}

TEST_F(MdiTest, TheKeyboardGivenToTheFrameGoesOnToTheActiveChildsView) {
  // As when the frame is activated again after a window of its own closed with the keyboard in
  // it: the active view gets the keys and the wheel, not the frame.
  ::SetFocus(nullptr);
  m_main->SetFocus();
  EXPECT_EQ(::GetFocus(), m_main->GetSafeHwnd()) << "no child: the frame keeps it";
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  ASSERT_TRUE(a && b);
  m_main->MDIActivate(a);
  ::SetFocus(nullptr);
  m_main->SetFocus();
  EXPECT_EQ(::GetFocus(), a->GetActiveView()->GetSafeHwnd());
  // A minimized child keeps nothing: the frame does.
  a->ShowWindow(SW_MINIMIZE);
  ::SetFocus(nullptr);
  m_main->SetFocus();
  EXPECT_EQ(::GetFocus(), m_main->GetSafeHwnd());
}

TEST_F(MdiTest, NextAndPreviousCycleTheChildren) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  CNotaFrame* c = NewChild();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(m_main->GetMDIChildren(), (std::vector<CMDIChildWnd*>{c, b, a}));
  m_main->MDINext();
  EXPECT_EQ(m_main->MDIGetActive(), b);
  EXPECT_EQ(m_main->GetMDIChildren(), (std::vector<CMDIChildWnd*>{b, a, c}));
  m_main->MDINext();
  EXPECT_EQ(m_main->MDIGetActive(), a);
  EXPECT_EQ(m_main->GetMDIChildren(), (std::vector<CMDIChildWnd*>{a, c, b}));
  m_main->MDIPrev();  // the bottom one: back to where the last step came from
  EXPECT_EQ(m_main->MDIGetActive(), b);
}

// The document windows' keys: Ctrl+F6 and Ctrl+Tab go to the next child, with Shift to the one
// before, and Ctrl+F4 closes the active one.
TEST_F(MdiTest, CtrlF6CtrlTabAndCtrlF4MoveBetweenAndCloseTheChildren) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  CNotaFrame* c = NewChild();
  ASSERT_TRUE(a && b && c);
  ASSERT_EQ(m_main->MDIGetActive(), c);
  const struct {
    UINT tecla;
    bool shift;
    CMDIChildWnd* activa;
  } pasos[] = {{VK_F6, false, b}, {VK_F6, true, c}, {VK_TAB, false, b}, {VK_TAB, true, c}};
  for (const auto& p : pasos) {
    m_main->MDIGetActive()->SetFocus();
    orv::input::Key(p.tecla, p.shift, true);
    orv::PumpPendingMessages();
    EXPECT_EQ(m_main->MDIGetActive(), p.activa) << p.tecla << (p.shift ? " con mayúsculas" : "");
  }
  m_main->MDIGetActive()->SetFocus();
  orv::input::Key(VK_F4, false, true);
  orv::PumpPendingMessages();
  EXPECT_EQ(m_main->GetMDIChildren().size(), 2u);
  EXPECT_NE(m_main->MDIGetActive(), c);
}

// A walk of the top-level windows and their descendants in Z order meets the children in the
// order of their last activation, the active one first, whichever way each was activated.
TEST_F(MdiTest, TheZOrderWalkMeetsTheChildrenInTheOrderOfTheirLastActivation) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  CNotaFrame* c = NewChild();
  ASSERT_TRUE(a && b && c);
  m_main->MDIActivate(c);
  b->MDIActivate();
  a->ActivateFrame();
  struct Recorrido {
    std::vector<HWND> hijos;
    std::vector<HWND> buscados;
  } r{{}, {a->GetSafeHwnd(), b->GetSafeHwnd(), c->GetSafeHwnd()}};
  static const WNDENUMPROC anotar = [](HWND h, LPARAM l) -> BOOL {
    auto& rec = *reinterpret_cast<Recorrido*>(l);
    if (std::find(rec.buscados.begin(), rec.buscados.end(), h) != rec.buscados.end()) rec.hijos.push_back(h);
    return TRUE;
  };
  ::EnumWindows([](HWND h, LPARAM l) -> BOOL { return anotar(h, l) && ::EnumChildWindows(h, anotar, l); },
                reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.hijos, r.buscados);
  EXPECT_EQ(m_main->GetMDIChildren(), (std::vector<CMDIChildWnd*>{a, b, c}));
}

// Children made hidden and shown later take their place in the walk when they appear: an
// activating show puts the child on top as the active one, a show without activation does not.
TEST_F(MdiTest, AHiddenChildShownWithAnActivatingCommandComesOnTop) {
  CNotaFrame* a = NewChild();
  ASSERT_NE(a, nullptr);
  auto oculto = [this] {
    CDocument* doc = NotaTemplate()->OpenDocumentFile(nullptr, FALSE);
    POSITION pos = doc->GetFirstViewPosition();
    return static_cast<CNotaFrame*>(doc->GetNextView(pos)->GetParentFrame());
  };
  CNotaFrame* b = oculto();
  CNotaFrame* c = oculto();
  ASSERT_TRUE(b && c);
  EXPECT_FALSE(b->IsWindowVisible());
  EXPECT_EQ(m_main->MDIGetActive(), a);
  c->ShowWindow(SW_SHOWNOACTIVATE);
  EXPECT_EQ(m_main->MDIGetActive(), a);
  EXPECT_EQ(m_main->GetMDIChildren().front(), a);
  b->ShowWindow(SW_SHOWNORMAL);
  EXPECT_EQ(m_main->MDIGetActive(), b);
  EXPECT_EQ(m_main->GetMDIChildren().front(), b);
  EXPECT_EQ(m_main->GetMDIChildren()[1], a);
}

// A maximized child put away hides for good: the child activated after it takes the maximized
// state, and the hidden one leaves that state without coming back into sight. Shown again, it
// comes maximized as the others are.
TEST_F(MdiTest, AMaximizedChildThatIsHiddenStaysHiddenWhenAnotherTakesItsPlace) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  ASSERT_TRUE(a && b);
  m_main->MDIMaximize(b);
  ASSERT_TRUE(b->IsZoomed());
  b->ShowWindow(SW_HIDE);
  m_main->MDIActivate(a);
  EXPECT_FALSE(b->IsWindowVisible());
  EXPECT_FALSE(b->IsZoomed());
  EXPECT_TRUE(a->IsZoomed());
  EXPECT_EQ(m_main->MDIGetActive(), a);
  // Maximizing another child leaves a hidden one hidden too.
  CNotaFrame* c = NewChild();
  ASSERT_NE(c, nullptr);
  b->ShowWindow(SW_SHOWNOACTIVATE);
  b->ShowWindow(SW_SHOWMAXIMIZED);
  b->ShowWindow(SW_HIDE);
  m_main->MDIMaximize(c);
  EXPECT_FALSE(b->IsWindowVisible());
  EXPECT_FALSE(b->IsZoomed());
  b->ActivateFrame();
  EXPECT_TRUE(b->IsWindowVisible());
  EXPECT_TRUE(b->IsZoomed());
  EXPECT_EQ(m_main->MDIGetActive(), b);
}

TEST_F(MdiTest, TheClientAnswersItsRequests) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  CWnd* client = m_main->GetMDIClient();
  BOOL maximized = TRUE;
  EXPECT_EQ(reinterpret_cast<HWND>(client->SendMessage(WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized))),
            b->GetSafeHwnd());
  EXPECT_FALSE(maximized);
  client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->GetSafeHwnd()));
  EXPECT_EQ(m_main->MDIGetActive(), a);
  client->SendMessage(WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a->GetSafeHwnd()));
  EXPECT_TRUE(a->IsZoomed());
  client->SendMessage(WM_MDINEXT);
  EXPECT_EQ(m_main->MDIGetActive(), b);
  EXPECT_TRUE(b->IsZoomed());
  client->SendMessage(WM_MDIDESTROY, reinterpret_cast<WPARAM>(b->GetSafeHwnd()));
  EXPECT_EQ(m_main->GetMDIChildren(), std::vector<CMDIChildWnd*>{a});
}

TEST_F(MdiTest, TilingSplitsTheClient) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  ASSERT_TRUE(a && b);
  const CRect area = ClientArea();
  m_main->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT, 0);  // side by side, active first
  EXPECT_EQ(RectOf(b), CRect(0, 0, area.Width() / 2, area.Height()));
  EXPECT_EQ(RectOf(a), CRect(area.Width() / 2, 0, area.Width(), area.Height()));
  m_main->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ, 0);  // one above the other
  EXPECT_EQ(RectOf(b), CRect(0, 0, area.Width(), area.Height() / 2));
  EXPECT_EQ(RectOf(a), CRect(0, area.Height() / 2, area.Width(), area.Height()));
  // Four make a grid of two by two.
  CNotaFrame* c = NewChild();
  CNotaFrame* d = NewChild();
  m_main->MDITile(MDITILE_VERTICAL);
  EXPECT_EQ(RectOf(d), CRect(0, 0, area.Width() / 2, area.Height() / 2));
  EXPECT_EQ(RectOf(c), CRect(0, area.Height() / 2, area.Width() / 2, area.Height()));
  EXPECT_EQ(RectOf(b), CRect(area.Width() / 2, 0, area.Width(), area.Height() / 2));
  EXPECT_EQ(RectOf(a), CRect(area.Width() / 2, area.Height() / 2, area.Width(), area.Height()));
}

TEST_F(MdiTest, CascadePutsTheActiveChildLastAndOnTop) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  CNotaFrame* c = NewChild();
  m_main->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE, 0);
  const CRect area = ClientArea();
  const int w = area.Width() - 48, h = area.Height() - 48;
  EXPECT_EQ(RectOf(a), CRect(0, 0, w, h));
  EXPECT_EQ(RectOf(b), CRect(24, 24, 24 + w, 24 + h));
  EXPECT_EQ(RectOf(c), CRect(48, 48, 48 + w, 48 + h));
  EXPECT_EQ(m_main->MDIGetActive(), c);
}

TEST_F(MdiTest, AMaximizedChildCoversTheClientAndPassesItsStateOn) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  const CRect normalB = RectOf(b);
  b->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(m_main->MDIGetActive(&maximized), b);
  EXPECT_TRUE(maximized);
  // The client area of the child is the MDI client: its caption and borders lie outside.
  CRect childClient;
  b->GetClientRect(&childClient);
  EXPECT_EQ(childClient.Size(), ClientArea().Size());
  EXPECT_EQ(Text(m_main), "Pruebas MDI - [Nota2]");
  // Activating another child maximizes it and restores this one.
  m_main->MDIActivate(a);
  EXPECT_TRUE(a->IsZoomed());
  EXPECT_FALSE(b->IsZoomed());
  EXPECT_EQ(RectOf(b), normalB);
  EXPECT_EQ(Text(m_main), "Pruebas MDI - [Nota1]");
  // Closing the maximized child leaves the next one maximized.
  a->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_main->MDIGetActive(&maximized), b);
  EXPECT_TRUE(maximized);
  b->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(b->IsZoomed());
  EXPECT_EQ(RectOf(b), normalB);
  EXPECT_EQ(Text(m_main), "Pruebas MDI - Nota2");
}

TEST_F(MdiTest, ClosingTheActiveChildActivatesTheNextAndTheLastBringsBackTheFramesMenu) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  EXPECT_EQ(m_main->GetMenuHandle(), NotaTemplate()->m_hMenuShared);
  b->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_main->MDIGetActive(), a);
  a->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_main->MDIGetActive(), nullptr);
  EXPECT_EQ(m_main->GetMenuHandle(), m_main->m_hMenuDefault);
  EXPECT_EQ(Text(m_main), "Pruebas MDI");
}

TEST_F(MdiTest, TheWindowMenuListsTheChildrenAndActivatesTheChosenOne) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  HMENU window = m_main->GetWindowMenuPopup(m_main->GetMenuHandle());
  ASSERT_NE(window, nullptr);
  m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), 2);
  CMenu* menu = CMenu::FromHandle(window);
  const UINT n = menu->GetMenuItemCount();
  ASSERT_EQ(n, 8u);  // five commands, a separator, two windows
  CString text;
  menu->GetMenuString(n - 2, text, MF_BYPOSITION);
  EXPECT_EQ(text, "&1 Nota1");
  menu->GetMenuString(n - 1, text, MF_BYPOSITION);
  EXPECT_EQ(text, "&2 Nota2");
  EXPECT_TRUE(menu->GetMenuState(n - 1, MF_BYPOSITION) & MF_CHECKED);
  // Opening it again does not list them twice.
  m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), 2);
  EXPECT_EQ(menu->GetMenuItemCount(), n);
  m_main->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD, 0);
  EXPECT_EQ(m_main->MDIGetActive(), a);
  (void)b;
  // A sub-menu of eight items ending the commands is no trailing separator to take away (its
  // state carries its item count, 8 << 8, which reads as MF_SEPARATOR).
  for (UINT i = menu->GetMenuItemCount(); i > 5; --i) menu->DeleteMenu(i - 1, MF_BYPOSITION);
  HMENU more = CreatePopupMenu();
  for (UINT i = 0; i < 8; ++i) AppendMenu(more, MF_STRING, 300 + i, "x");
  menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&Más");
  m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), 2);
  ASSERT_EQ(menu->GetMenuItemCount(), 9u);  // five commands, "Más", a separator, two windows
  EXPECT_EQ(::GetSubMenu(window, 5), more);
}

TEST_F(MdiTest, TheMenuBarShowsTheActiveMenuAndItsCommandsReachTheirHandlers) {
  NewChild();
  Log().clear();
  orv::MenuBar* bar = m_main->GetPlainMenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(bar->ItemCount(), 3);
  m_menus.Choose(ID_NOTA_BORRAR);
  const CRect item = bar->GetItemRect(1);  // "&Nota"
  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.left + 2, item.top + 2));
  ASSERT_EQ(m_menus.Count(), 1u);
  const auto shown = m_menus.History()[0];
  EXPECT_EQ(shown.owner, m_main->GetSafeHwnd());
  CRect screen = item;
  bar->ClientToScreen(&screen);
  EXPECT_EQ(shown.point, CPoint(screen.left, screen.bottom));
  EXPECT_EQ(shown.chosen, ID_NOTA_BORRAR);
  orv::PumpPendingMessages();  // the command is posted to the frame
  EXPECT_EQ(Log(), std::vector<std::string>{"doc:borrar"});
  // A command disabled at the moment the menu opens cannot be chosen.
  m_menus.Choose(ID_VISTA_DESACTIVADA);
  bar->OpenItem(1);
  EXPECT_EQ(m_menus.History()[1].chosen, 0u);
  orv::PumpPendingMessages();
  EXPECT_EQ(Log().size(), 1u);
  // Another kind of menu bar may take its place: the plain one hides, the menu stays.
  HMENU menu = m_main->GetMenuHandle();
  m_main->ShowPlainMenuBar(FALSE);
  EXPECT_FALSE(orv::IsShown(bar));
  EXPECT_EQ(m_main->GetMenuHandle(), menu);
  EXPECT_EQ(m_main->GetPaneRect().top, 0);
  NewChild();  // switching menus does not bring it back
  EXPECT_FALSE(orv::IsShown(bar));
  m_main->ShowPlainMenuBar(TRUE);
  EXPECT_TRUE(orv::IsShown(bar));
}

TEST_F(MdiTest, TheFramesOwnMenuBarOpensFromTheKeyboard) {
  // Alt+N opens "&Nota" with its first item selected; Right there goes on to "Ve&ntana".
  NewChild();
  m_main->SetActiveWindow();
  Log().clear();
  m_main->PostMessage(WM_SYSKEYDOWN, 'N', 1L << 29);
  m_main->PostMessage(WM_SYSCHAR, 'n', 1L << 29);
  m_menus.Leave(orv::MenuExit::Right);
  m_menus.Choose(ID_WINDOW_CASCADE);
  orv::PumpPendingMessages();
  const auto shown = m_menus.History();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].keyboard);
  EXPECT_EQ(shown[0].items.front().id, ID_NOTA_MARCAR);
  EXPECT_EQ(shown[1].chosen, static_cast<UINT>(ID_WINDOW_CASCADE));
}

TEST_F(MdiTest, AMinimizedChildLiesAlongTheBottomAndAClickRestoresIt) {
  CNotaFrame* a = NewChild();
  CNotaFrame* b = NewChild();
  const CRect normal = RectOf(b);
  b->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(b->IsIconic());
  EXPECT_FALSE(b->IsWindowVisible() && !b->IsIconic());
  // Tiling leaves it out.
  m_main->MDITile(MDITILE_VERTICAL);
  const CRect area = ClientArea();
  EXPECT_EQ(RectOf(a).left, 0);
  EXPECT_EQ(RectOf(a).right, area.Width());
  EXPECT_LT(RectOf(a).bottom, area.Height());  // the row of icons stays free
  CWnd* client = m_main->GetMDIClient();
  client->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, area.Height() - 5));
  EXPECT_FALSE(b->IsIconic());
  EXPECT_EQ(RectOf(b), normal);
  EXPECT_EQ(m_main->MDIGetActive(), b);
}

TEST_F(MdiTest, TheCaptionMovesTheChildAndItsButtonsAct) {
  CNotaFrame* a = NewChild();
  const CRect before = RectOf(a);
  const CRect ins = orv::NonClientInsets(a->GetStyle(), a->GetExStyle());
  // A press on the caption, in the child's client coordinates (above its client area).
  const CPoint down(40, -ins.top + 8);
  a->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, static_cast<WORD>(static_cast<short>(down.y))));
  const CPoint moved(down.x + 30, down.y + 20);
  a->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(moved.x, static_cast<WORD>(static_cast<short>(moved.y))));
  a->SendMessage(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(RectOf(a), CRect(before.left + 30, before.top + 20, before.right + 30, before.bottom + 20));
  // The close button.
  const CRect close = a->CaptionButtonRect(2);
  const CPoint at(close.CenterPoint().x - ins.left, close.CenterPoint().y - ins.top);
  a->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, static_cast<WORD>(static_cast<short>(at.y))));
  orv::PumpPendingMessages();
  EXPECT_EQ(m_main->MDIGetActive(), nullptr);
  EXPECT_EQ(m_app->GetOpenDocumentCount(), 0);
}

TEST_F(MdiTest, AtScreenPointsTheCaptionStillMovesTheChildByItsOwnHandling) {
  m_main->ShowWindow(SW_SHOW);
  CNotaFrame* a = NewChild();
  ASSERT_NE(a, nullptr);
  orv::PumpPendingMessages();
  const CRect before = RectOf(a);
  CRect onScreen;
  a->GetWindowRect(&onScreen);
  // A drag of the caption as the user's hand makes it: the press is a non-client one, which the
  // child frame takes itself (no move loop of the window layer).
  const POINT from{onScreen.left + 40, onScreen.top + 10};
  ASSERT_EQ(::WindowFromPoint(from), a->GetSafeHwnd());
  orv::input::PressAt(from);
  orv::input::DragTo(POINT{from.x + 30, from.y + 20});
  orv::input::ReleaseAt(POINT{from.x + 30, from.y + 20});
  orv::input::Settle();
  EXPECT_EQ(RectOf(a), CRect(before.left + 30, before.top + 20, before.right + 30, before.bottom + 20));
  EXPECT_EQ(::GetCapture(), nullptr);
  // Its close button.
  a->GetWindowRect(&onScreen);
  const CRect close = a->CaptionButtonRect(2);
  orv::input::PressAt(POINT{onScreen.left + close.CenterPoint().x, onScreen.top + close.CenterPoint().y});
  orv::input::Settle();
  EXPECT_EQ(m_main->MDIGetActive(), nullptr);
  EXPECT_EQ(m_app->GetOpenDocumentCount(), 0);
}

}  // namespace
