// Plain tool bars and image lists: the layout of the buttons and their wraps, the style words,
// clicks and drop-downs reaching the owner, the idle-time update, hot pictures, tips and fly-by,
// and a tool bar in a band of a frame's band bar.
#include "ctrl_test_util.h"
#include "doc_fixture.h"

#include "ui/gdi/dc.h"
#include "ui/core/qtwindow.h"
#include "ui/core/timers.h"
#include "ui/controls/toolbarctrl.h"
#include "ui/gdi/wnddc.h"

using doctest::Log;

namespace {

constexpr UINT IDB_NORMALES = 7601;   // 4 pictures of 22 x 20: red, green, blue, black
constexpr UINT IDB_CALIENTES = 7602;  // 4 yellow pictures
constexpr UINT IDR_BARRA = 7603;      // a resource of 16 x 15 pictures
constexpr UINT IDR_FLOR = 7605;       // a resource of 40 x 40 pictures
constexpr UINT ID_ATRAS = 7611;
constexpr UINT ID_ADELANTE = 7612;
constexpr UINT ID_DETENER = 7613;
constexpr UINT ID_FAVORITOS = 7614;
constexpr UINT ID_SIN = 7615;  // no handler, no tip
constexpr UINT ID_FUENTE = 7616;
constexpr UINT ID_BARRA = 59392;
constexpr UINT ID_BANDAS = 59396;
constexpr UINT ID_ANIMACION = 59394;

const COLORREF kMagenta = RGB(255, 0, 255);
const QColor kCellColours[] = {QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255), QColor(0, 0, 0)};

// Cells of 22 x 20, each a colour inside a magenta frame of 2 pixels.
orv::DrawFunction Cells(std::vector<QColor> colours) {
  return [colours](QPainter& p, QSize) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const QRect cell(static_cast<int>(i) * 22, 0, 22, 20);
      p.fillRect(cell, QColor(255, 0, 255));
      p.fillRect(cell.adjusted(2, 2, -2, -2), colours[i]);
    }
  };
}

void RegisterToolBarResources() {
  static bool done = false;
  if (done) return;
  done = true;
  using orv::Glyph;
  orv::Resources("uitoolbarctrl_tests")
      .AddStrings({
          {ID_ATRAS, "Atrás.\nAtrás"},
          {ID_ADELANTE, "Adelante.\nAdelante"},
          {ID_FAVORITOS, "Muestra tu lista personal de favoritos.\nFavoritos"},
          {ID_SIN, "Sin ayuda"},
      })
      .AddBitmap(IDB_NORMALES, 88, 20, Cells({kCellColours[0], kCellColours[1], kCellColours[2], kCellColours[3]}))
      .AddBitmap(IDB_CALIENTES, 88, 20, Cells({Qt::yellow, Qt::yellow, Qt::yellow, Qt::yellow}))
      .AddToolBar(IDR_BARRA, {IDR_BARRA, 16, 15, {ID_ATRAS, ID_ADELANTE, 0, ID_DETENER}})
      .AddBitmap(IDR_BARRA, 48, 15, orv::GlyphStrip({Glyph::ArrowLeft, Glyph::ArrowRight, Glyph::Stop}, 16))
      .AddToolBar(IDR_FLOR, {IDR_FLOR, 40, 40, {ID_ATRAS, ID_ADELANTE, 0, ID_DETENER, ID_FAVORITOS}})
      .AddBitmap(IDR_FLOR, 160, 40,
                 orv::GlyphStrip({Glyph::ArrowLeft, Glyph::ArrowRight, Glyph::Stop, Glyph::Find}, 40));
}

CRect ItemRect(const CToolBarCtrl& bar, int index) {
  CRect r;
  bar.GetItemRect(index, &r);
  return r;
}

void Click(CWnd& wnd, CPoint p) {
  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

void MoveTo(CWnd& wnd, CPoint p) {
  CPoint screen = p;
  wnd.ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

TBBUTTON Button(int image, UINT id, BYTE style = TBSTYLE_BUTTON, BYTE state = TBSTATE_ENABLED) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = static_cast<int>(id);
  b.fsStyle = style;
  b.fsState = state;
  return b;
}

// ---------------------------------------------------------------------------------------------
// A frame like the web browser's: a band bar with the tool bar and an animation, a status bar
// and a pane; it answers some commands and the drop-down notification.

class CBarrasFrame : public CFrameWnd {
public:
  CReBar m_bandas;
  CToolBar m_barra;
  CAnimateCtrl m_animacion;
  CStatusBar m_estado;
  CWnd m_panel;
  CImageList m_normales;
  CImageList m_calientes;
  bool m_enBanda = true;  // the tool bar in a band (else on the frame's top edge)
  int m_marcado = 1;
  std::vector<NMTOOLBAR> m_desplegados;
  bool m_pulsadoAlDesplegar = false;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_enBanda && !m_bandas.Create(this, RBS_BANDBORDERS, WS_CHILD | WS_VISIBLE | CBRS_TOP, ID_BANDAS)) return -1;
    if (!m_barra.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), ID_BARRA))
      return -1;
    m_normales.Create(22, 20, ILC_COLOR8 | ILC_MASK, 0, 999);
    m_calientes.Create(22, 20, ILC_COLOR8 | ILC_MASK, 0, 999);
    CBitmap normal, hot;
    normal.LoadBitmap(IDB_NORMALES);
    hot.LoadBitmap(IDB_CALIENTES);
    m_calientes.Add(&hot, kMagenta);
    m_normales.Add(&normal, kMagenta);
    m_barra.GetToolBarCtrl().SetHotImageList(&m_calientes);
    m_barra.GetToolBarCtrl().SetImageList(&m_normales);
    m_barra.ModifyStyle(0, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT);
    m_barra.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    static const UINT ids[] = {ID_ATRAS, ID_ADELANTE, ID_SIN, ID_FAVORITOS};
    m_barra.SetButtons(ids, 4);
    m_barra.SetButtonStyle(3, TBBS_DROPDOWN);
    m_barra.SetSizes(CSize(30, 28), CSize(22, 20));
    m_barra.SetBarStyle(m_barra.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED);
    if (m_enBanda) {
      m_animacion.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 30), this, ID_ANIMACION);
      m_bandas.AddBar(&m_barra, nullptr, nullptr, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
      m_bandas.AddBar(&m_animacion, nullptr, nullptr, RBBS_FIXEDSIZE | RBBS_FIXEDBMP);
    }
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_estado.Create(this) || !m_estado.SetIndicators(indicators, 1)) return -1;
    m_panel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST);
    return 0;
  }
  void OnAtras() { Log().push_back("atras"); }
  void OnAdelante() { Log().push_back("adelante"); }
  void OnUpdateAdelante(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_marcado); }
  void OnFavoritos() { Log().push_back("favoritos"); }
  void OnDropDown(NMHDR* pNotifyStruct, LRESULT* pResult) {
    const auto* nm = reinterpret_cast<const NMTOOLBAR*>(pNotifyStruct);
    m_desplegados.push_back(*nm);
    m_pulsadoAlDesplegar = m_barra.GetToolBarCtrl().IsButtonPressed(nm->iItem) != FALSE;
    // The menu opens under the button, as the browser's favourites do.
    CRect r;
    m_barra.GetToolBarCtrl().GetRect(nm->iItem, &r);
    m_barra.ClientToScreen(&r);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_ATRAS, "Atrás");
    menu.TrackPopupMenu(TPM_LEFTALIGN, r.left, r.bottom + 1, this);
    *pResult = TBDDRET_DEFAULT;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarrasFrame, CFrameWnd)
ON_COMMAND(ID_ATRAS, &CBarrasFrame::OnAtras)
ON_COMMAND(ID_ADELANTE, &CBarrasFrame::OnAdelante)
ON_UPDATE_COMMAND_UI(ID_ADELANTE, &CBarrasFrame::OnUpdateAdelante)
ON_COMMAND(ID_FAVORITOS, &CBarrasFrame::OnFavoritos)
ON_NOTIFY(TBN_DROPDOWN, ID_BARRA, &CBarrasFrame::OnDropDown)
END_MESSAGE_MAP()

class ToolBarCtrlTest : public doctest::DocTest {
protected:
  void SetUp() override {
    DocTest::SetUp();
    RegisterToolBarResources();
  }
  CBarrasFrame* MakeFrame(bool inBand = true) {
    auto* frame = new CBarrasFrame;
    frame->m_enBanda = inBand;
    if (!frame->Create(nullptr, "Navegador", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480))) return nullptr;
    m_app->m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    return frame;
  }
  static void Idle(CFrameWnd* frame) {
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  }
};

// A window with a dialog frame, as the floating menu's bars are.
class PlainTest : public uitest::UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterToolBarResources();
    ASSERT_TRUE(uitest::CreateParent(parent, RECT{100, 100, 700, 500}));
  }
  uitest::NotifyParent parent;
};

// ---------------------------------------------------------------------------------------------

TEST_F(ToolBarCtrlTest, TheResourcesButtonsLieSideBySideAlongTheFramesTop) {
  CBarrasFrame* frame = MakeFrame(false);
  ASSERT_NE(frame, nullptr);
  CToolBar& bar = frame->m_barra;
  ASSERT_TRUE(bar.LoadToolBar(IDR_BARRA));
  ASSERT_EQ(bar.GetCount(), 4);
  EXPECT_EQ(bar.GetToolBarCtrl().GetButtonCount(), 4);
  EXPECT_EQ(bar.GetToolBarCtrl().GetButtonSize(), static_cast<DWORD>(MAKELONG(23, 22)));
  EXPECT_EQ(bar.GetToolBarCtrl().GetBitmapSize(), CSize(16, 15));
  // Pictures are numbered over the buttons, separators left out.
  struct Info {
    UINT id;
    UINT style;
    int image;
    bool operator==(const Info&) const = default;
  };
  std::vector<Info> infos;
  for (int i = 0; i < bar.GetCount(); ++i) {
    Info info{};
    bar.GetButtonInfo(i, info.id, info.style, info.image);
    infos.push_back(info);
  }
  EXPECT_EQ(infos, (std::vector<Info>{{ID_ATRAS, TBBS_BUTTON, 0},
                                      {ID_ADELANTE, TBBS_BUTTON, 1},
                                      {0, TBBS_SEPARATOR, 0},
                                      {ID_DETENER, TBBS_BUTTON, 2}}));
  EXPECT_EQ(bar.CommandToIndex(ID_DETENER), 3);
  EXPECT_EQ(bar.CommandToIndex(9999), -1);
  EXPECT_EQ(bar.GetItemID(1), ID_ADELANTE);
  // 23 x 22 buttons in a row after the border, the separator 8 wide.
  EXPECT_EQ(ItemRect(bar, 0), CRect(0, 0, 23, 22));
  EXPECT_EQ(ItemRect(bar, 1).left, 23);
  EXPECT_EQ(ItemRect(bar, 2), CRect(46, 0, 54, 22));
  EXPECT_EQ(ItemRect(bar, 3).left, 54);
  // The frame put the bar along its top and the pane below it.
  CRect barRect;
  bar.GetWindowRect(&barRect);
  frame->ScreenToClient(&barRect);
  EXPECT_EQ(barRect.top, 0);
  EXPECT_EQ(barRect.Height(), 22);
  EXPECT_EQ(frame->GetPaneRect().top, barRect.bottom);
  // A missing resource changes nothing.
  EXPECT_FALSE(bar.LoadToolBar(9999));
  EXPECT_EQ(bar.GetCount(), 4);
  // More buttons: the frame lays out again; a hidden button takes no room.
  static const UINT more[] = {ID_ATRAS, ID_ADELANTE, ID_DETENER};
  bar.SetButtons(more, 3);
  bar.GetToolBarCtrl().HideButton(ID_ADELANTE);
  EXPECT_TRUE(ItemRect(bar, 1).IsRectEmpty());
  EXPECT_EQ(ItemRect(bar, 2).left, 23);
  EXPECT_EQ(bar.GetButtonStyle(1), TBBS_HIDDEN);
  // A separator given a width leaves that room (for a window of the program's).
  bar.SetButtonInfo(1, 7700, TBBS_SEPARATOR, 120);
  EXPECT_EQ(ItemRect(bar, 1).Width(), 120);
  EXPECT_EQ(bar.GetItemID(1), 7700u);
}

TEST_F(PlainTest, AWrapableBarFlowsIntoTheWidthOfItsWindowAndReportsItsWraps) {
  // The floating menu's way: a narrow pop-up, a flat wrapable bar with no borders, measured as
  // it comes, then the window sized to the measure and the bar maximized in it.
  CWnd popup;
  ASSERT_TRUE(popup.CreateEx(0, nullptr, "Nueva", 0x80400000, 0, 0, 30, 350, parent.m_hWnd, 0));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(&popup, 0x0A00, 0x50000080, CRect(0, 0, 0, 0), 30020));
  ASSERT_TRUE(bar.LoadToolBar(IDR_FLOR));
  const auto styles = [&bar] {
    std::vector<UINT> out;
    for (int i = 0; i < bar.GetCount(); ++i) out.push_back(bar.GetButtonStyle(i));
    return out;
  };
  const auto tops = [&bar] {
    std::vector<int> out;
    for (int i = 0; i < bar.GetCount(); ++i) out.push_back(ItemRect(bar, i).top);
    return out;
  };
  // Too narrow for two buttons: a column of 47 x 47 buttons; the separator ends its row and
  // becomes the 8-pixel gap, in wrapped state.
  EXPECT_EQ(styles(),
            (std::vector<UINT>{TBBS_WRAPPED, TBBS_BUTTON, TBBS_SEPARATOR | TBBS_WRAPPED, TBBS_WRAPPED, TBBS_BUTTON}));
  EXPECT_EQ(styles()[2], 0x00200001u);
  EXPECT_EQ(tops(), (std::vector<int>{0, 47, 94, 102, 149}));
  EXPECT_EQ(ItemRect(bar, 2), CRect(0, 94, 47, 102));
  int sum = 0;
  for (int i = 0; i < bar.GetCount(); ++i) sum += ItemRect(bar, i).right;
  EXPECT_EQ(sum, 5 * 47);
  const int height = ItemRect(bar, bar.GetCount() - 1).Height();
  EXPECT_EQ(height, 47);
  // A horizontal bar: the window takes the measure, the bar is maximized in it: one row.
  popup.SetWindowPos(nullptr, 0, 0, sum + 6, height + 6, SWP_NOMOVE | SWP_NOZORDER);
  bar.ShowWindow(SW_SHOWMAXIMIZED);
  CRect client;
  popup.GetClientRect(&client);
  CRect barRect;
  bar.GetWindowRect(&barRect);
  EXPECT_EQ(barRect.Size(), client.Size());
  EXPECT_EQ(tops(), (std::vector<int>(5, 0)));
  EXPECT_EQ(styles(), (std::vector<UINT>{TBBS_BUTTON, TBBS_BUTTON, TBBS_SEPARATOR, TBBS_BUTTON, TBBS_BUTTON}));
  EXPECT_EQ(ItemRect(bar, 4), CRect(149, 0, 196, 47));
  // A row break at the separator: wherever the separator ends up, it is the gap.
  for (int width : {100, 120}) {
    bar.SetWindowPos(nullptr, 0, 0, width, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(styles(),
              (std::vector<UINT>{TBBS_BUTTON, TBBS_BUTTON, TBBS_SEPARATOR | TBBS_WRAPPED, TBBS_BUTTON, TBBS_BUTTON}))
        << width;
    EXPECT_EQ(tops(), (std::vector<int>{0, 0, 47, 55, 55})) << width;
  }
  // Points find the buttons; a separator is no button.
  CPoint onC = ItemRect(bar, 3).CenterPoint(), onGap = ItemRect(bar, 2).CenterPoint();
  EXPECT_EQ(bar.GetToolBarCtrl().HitTest(&onC), 3);
  EXPECT_EQ(bar.GetToolBarCtrl().HitTest(&onGap), -1);
}

TEST_F(ToolBarCtrlTest, DockedOnTheLeftABarStandsInAColumn) {
  CBarrasFrame* frame = MakeFrame(false);
  ASSERT_NE(frame, nullptr);
  CToolBar& bar = frame->m_barra;
  ASSERT_TRUE(bar.LoadToolBar(IDR_BARRA));
  frame->EnableDocking(CBRS_ALIGN_ANY);
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(ItemRect(bar, 1).left, ItemRect(bar, 0).left);
  EXPECT_EQ(ItemRect(bar, 1).top, ItemRect(bar, 0).bottom);
  EXPECT_EQ(bar.GetButtonStyle(2), TBBS_SEPARATOR | TBBS_WRAPPED);
  CRect r;
  bar.GetWindowRect(&r);
  EXPECT_LT(r.Width(), r.Height());
  EXPECT_EQ(frame->GetPaneRect().left, r.Width());
  // Back on the top edge, the computed wraps are gone.
  frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(bar.GetButtonStyle(2), TBBS_SEPARATOR);
  EXPECT_EQ(ItemRect(bar, 1).top, ItemRect(bar, 0).top);
}

TEST_F(PlainTest, ClicksPostTheCommandToTheOwnerAndWorkTheCheckButtons) {
  CToolBarCtrl bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE | TBSTYLE_FLAT, CRect(0, 0, 400, 30), &parent, 77));
  const TBBUTTON buttons[] = {
      Button(0, ID_ATRAS),
      Button(0, 0, TBSTYLE_SEP),
      Button(1, ID_ADELANTE, TBSTYLE_CHECK),
      Button(2, ID_DETENER, TBSTYLE_CHECKGROUP),
      Button(3, ID_FUENTE, TBSTYLE_CHECKGROUP, TBSTATE_ENABLED | TBSTATE_CHECKED),
      Button(0, ID_SIN, TBSTYLE_BUTTON, 0),
  };
  ASSERT_TRUE(bar.AddButtons(6, buttons));
  EXPECT_EQ(bar.GetCount(), 6);
  for (int i : {0, 2, 3, 5}) Click(bar, ItemRect(bar, i).CenterPoint());
  orv::PumpPendingMessages();
  // The disabled button sent nothing.
  EXPECT_EQ(parent.Commands(), (std::vector<std::pair<int, int>>{
                                   {ID_ATRAS, BN_CLICKED}, {ID_ADELANTE, BN_CLICKED}, {ID_DETENER, BN_CLICKED}}));
  EXPECT_TRUE(bar.IsButtonChecked(ID_ADELANTE));
  EXPECT_TRUE(bar.IsButtonChecked(ID_DETENER));
  EXPECT_FALSE(bar.IsButtonChecked(ID_FUENTE));  // the other of its group
  Click(bar, ItemRect(bar, 2).CenterPoint());
  Click(bar, ItemRect(bar, 3).CenterPoint());  // a checked group button stays checked
  EXPECT_FALSE(bar.IsButtonChecked(ID_ADELANTE));
  EXPECT_TRUE(bar.IsButtonChecked(ID_DETENER));
  // A press released elsewhere sends nothing, and the button shows pressed only meanwhile.
  orv::PumpPendingMessages();
  parent.notes.clear();
  const CPoint c = ItemRect(bar, 0).CenterPoint();
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
  EXPECT_TRUE(bar.IsButtonPressed(ID_ATRAS));
  bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 5));
  EXPECT_FALSE(bar.IsButtonPressed(ID_ATRAS));
  bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 5));
  orv::PumpPendingMessages();
  EXPECT_TRUE(parent.Commands().empty());
  // The program's state calls.
  EXPECT_TRUE(bar.EnableButton(ID_SIN));
  EXPECT_TRUE(bar.IsButtonEnabled(ID_SIN));
  EXPECT_FALSE(bar.EnableButton(9999));
  EXPECT_EQ(bar.GetState(9999), -1);
  TBBUTTON read{};
  ASSERT_TRUE(bar.GetButton(4, &read));
  EXPECT_EQ(read.idCommand, static_cast<int>(ID_FUENTE));
  EXPECT_EQ(read.fsStyle, TBSTYLE_CHECKGROUP);
  EXPECT_EQ(read.fsState, TBSTATE_ENABLED);
  ASSERT_TRUE(bar.DeleteButton(1));
  EXPECT_EQ(bar.CommandToIndex(ID_ADELANTE), 1);
  EXPECT_FALSE(bar.DeleteButton(9));
}

TEST_F(ToolBarCtrlTest, TheIdleUpdateEnablesAndChecksTheButtons) {
  CBarrasFrame* frame = MakeFrame();
  ASSERT_NE(frame, nullptr);
  CToolBar& bar = frame->m_barra;
  Idle(frame);
  // Handled: enabled; checked by its update; no handler: disabled.
  EXPECT_EQ(bar.GetButtonStyle(0), TBBS_BUTTON);
  EXPECT_EQ(bar.GetButtonStyle(1), TBBS_BUTTON | TBBS_CHECKED);
  EXPECT_EQ(bar.GetButtonStyle(2), TBBS_BUTTON | TBBS_DISABLED);
  EXPECT_EQ(bar.GetButtonStyle(3), TBBS_DROPDOWN);
  frame->m_marcado = 0;
  Idle(frame);
  EXPECT_EQ(bar.GetButtonStyle(1), TBBS_BUTTON);
  // Clicks of the bar in its band reach the frame's handlers; the disabled button's does not.
  for (int i = 0; i < 3; ++i) Click(bar, ItemRect(bar, i).CenterPoint());
  orv::PumpPendingMessages();
  EXPECT_EQ(Log(), (std::vector<std::string>{"atras", "adelante"}));
}

TEST_F(ToolBarCtrlTest, ADropDownButtonTellsTheOwnerWhichThenShowsItsMenuUnderIt) {
  CBarrasFrame* frame = MakeFrame();
  ASSERT_NE(frame, nullptr);
  CToolBar& bar = frame->m_barra;
  Idle(frame);
  const CRect r = ItemRect(bar, 3);
  EXPECT_EQ(r.Width(), 30 + 12);  // the arrow widens the button
  m_menus.Choose(ID_ATRAS);
  Click(bar, CPoint(r.right - 4, r.CenterPoint().y));  // on the arrow
  ASSERT_EQ(frame->m_desplegados.size(), 1u);
  const NMTOOLBAR& nm = frame->m_desplegados[0];
  EXPECT_EQ(nm.hdr.code, TBN_DROPDOWN);
  EXPECT_EQ(nm.hdr.idFrom, ID_BARRA);
  EXPECT_EQ(nm.hdr.hwndFrom, bar.GetSafeHwnd());
  EXPECT_EQ(nm.iItem, static_cast<int>(ID_FAVORITOS));
  EXPECT_EQ(CRect(nm.rcButton), r);
  EXPECT_TRUE(frame->m_pulsadoAlDesplegar);
  EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonPressed(ID_FAVORITOS));
  // The menu came up under the button, and its command reached the frame.
  const auto shown = m_menus.History();
  ASSERT_EQ(shown.size(), 1u);
  CPoint corner(r.left, r.bottom);
  bar.ClientToScreen(&corner);
  EXPECT_EQ(shown[0].point, CPoint(corner.x, corner.y + 1));
  orv::PumpPendingMessages();
  EXPECT_EQ(Log(), (std::vector<std::string>{"atras"}));
  // The button itself sends its command.
  Log().clear();
  Click(bar, CPoint(r.left + 5, r.CenterPoint().y));
  orv::PumpPendingMessages();
  EXPECT_EQ(Log(), (std::vector<std::string>{"favoritos"}));
  EXPECT_EQ(frame->m_desplegados.size(), 1u);
}

TEST_F(PlainTest, ATextGoesBelowThePictureOrBesideItInAListBar) {
  CToolBarCtrl bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 400, 60), &parent, 79));
  TBBUTTON buttons[] = {Button(0, ID_ATRAS), Button(1, ID_ADELANTE)};
  buttons[0].iString = reinterpret_cast<INT_PTR>("Atrás del todo");
  ASSERT_TRUE(bar.AddButtons(2, buttons));
  const CRect below = ItemRect(bar, 0);
  EXPECT_GT(below.Width(), 23);   // as wide as its text
  EXPECT_GT(below.Height(), 22);  // a line of text under the picture, on every button
  EXPECT_EQ(ItemRect(bar, 1).Height(), below.Height());
  EXPECT_EQ(ItemRect(bar, 1).Width(), 23);
  bar.ModifyStyle(0, TBSTYLE_LIST);
  const CRect beside = ItemRect(bar, 0);
  EXPECT_EQ(beside.Height(), 22);
  EXPECT_GT(beside.Width(), below.Width());  // the picture and the text side by side
  bar.SetButtonWidth(0, 60);
  EXPECT_EQ(ItemRect(bar, 0).Width(), 60);
  EXPECT_FALSE(bar.SetButtonWidth(50, 40));
}

TEST_F(PlainTest, WhereADropDownButtonDropsDown) {
  struct Case {
    BYTE style;
    DWORD exStyle;
    int widthExtra;
    bool bodyDrops;   // a click on the left part
    bool arrowDrops;  // a click on the last pixels
  };
  const Case cases[] = {
      {BTNS_DROPDOWN, TBSTYLE_EX_DRAWDDARROWS, 12, false, true},
      {BTNS_DROPDOWN, 0, 0, true, true},
      {BTNS_WHOLEDROPDOWN, 0, 12, true, true},
      {BTNS_BUTTON, TBSTYLE_EX_DRAWDDARROWS, 0, false, false},
  };
  for (const Case& c : cases) {
    parent.notes.clear();
    CToolBarCtrl bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 300, 30), &parent, 78));
    bar.SetExtendedStyle(c.exStyle);
    const TBBUTTON b = Button(0, ID_FUENTE, c.style);
    bar.AddButtons(1, &b);
    const CRect r = ItemRect(bar, 0);
    EXPECT_EQ(r.Width(), 23 + c.widthExtra) << int(c.style);
    Click(bar, CPoint(r.left + 3, r.CenterPoint().y));
    Click(bar, CPoint(r.right - 2, r.CenterPoint().y));
    orv::PumpPendingMessages();
    const int drops = parent.Count(WM_NOTIFY, 78, static_cast<int>(TBN_DROPDOWN));
    EXPECT_EQ(drops, (c.bodyDrops ? 1 : 0) + (c.arrowDrops ? 1 : 0)) << int(c.style);
    EXPECT_EQ(static_cast<int>(parent.Commands().size()), 2 - drops) << int(c.style);
  }
}

TEST_F(ToolBarCtrlTest, TheButtonUnderTheMouseShowsItsHotPictureAndItsPrompt) {
  CBarrasFrame* frame = MakeFrame();
  ASSERT_NE(frame, nullptr);
  CToolBar& bar = frame->m_barra;
  Idle(frame);
  const auto colourAt = [&bar](int index) {
    bar.UpdateWindow();
    const QImage picture = orv::ComposeWindowImage(bar.GetSafeHwnd());
    const CRect r = ItemRect(bar, index);
    CPoint c = r.CenterPoint();
    if (index == 3) c.x = r.left + 15;  // the picture's part of the drop-down button
    return QColor(picture.pixel(c.x, c.y));
  };
  EXPECT_EQ(colourAt(0), QColor(255, 0, 0));
  MoveTo(bar, ItemRect(bar, 0).CenterPoint());
  EXPECT_EQ(bar.GetToolBarCtrl().GetHotItem(), 0);
  EXPECT_EQ(colourAt(0), QColor(Qt::yellow));
  EXPECT_EQ(colourAt(1), kCellColours[1]);
  EXPECT_EQ(frame->m_estado.GetPaneText(0), "Atrás.");
  // The disabled button shows its picture greyed, never hot.
  const QColor grey = colourAt(2);
  EXPECT_EQ(grey.red(), grey.green());
  EXPECT_EQ(grey.green(), grey.blue());
  MoveTo(bar, ItemRect(bar, 2).CenterPoint());
  EXPECT_EQ(bar.GetToolBarCtrl().GetHotItem(), -1);
  EXPECT_EQ(frame->m_estado.GetPaneText(0), "Listo");
  EXPECT_EQ(colourAt(0), QColor(255, 0, 0));
  // The pictures' magenta frames never show.
  bar.UpdateWindow();
  const QImage picture = orv::ComposeWindowImage(bar.GetSafeHwnd());
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) ASSERT_NE(picture.pixel(x, y) & 0xFFFFFF, 0xFF00FFu) << x << "," << y;
  }
  // A list deleted under the bar leaves the buttons without pictures.
  frame->m_normales.DeleteImageList();
  bar.Invalidate();
  EXPECT_NE(colourAt(1), kCellColours[1]);
}

TEST_F(ToolBarCtrlTest, APauseOverAButtonShowsTheTipOfItsCommand) {
  orv::ManualClock clock;
  orv::ScopedUiClock useClock(clock);
  CBarrasFrame* frame = MakeFrame();
  ASSERT_NE(frame, nullptr);
  CToolBar& bar = frame->m_barra;
  bar.SetButtonText(2, "&Sin");
  const auto tipAfterPause = [&](int index) {
    MoveTo(bar, ItemRect(bar, index).CenterPoint());
    clock.Advance(600);
    orv::PumpPendingMessages();
    CToolTipCtrl* tips = bar.GetToolBarCtrl().GetToolTips();
    return tips ? tips->GetShownText() : CString("(sin tips)");
  };
  EXPECT_EQ(tipAfterPause(0), "Atrás");
  EXPECT_EQ(tipAfterPause(3), "Favoritos");
  EXPECT_EQ(tipAfterPause(2), "Sin");  // no tip in its string: the button's text
  bar.SetBarStyle(bar.GetBarStyle() & ~CBRS_TOOLTIPS);
  EXPECT_EQ(tipAfterPause(0), "");
}

TEST_F(ToolBarCtrlTest, ABandOfTheFramesBandBarHoldsTheBar) {
  CBarrasFrame* frame = MakeFrame();
  ASSERT_NE(frame, nullptr);
  CToolBar& bar = frame->m_barra;
  CReBar& bands = frame->m_bandas;
  EXPECT_EQ(bar.GetParent(), &bands);
  EXPECT_EQ(bar.GetOwner(), frame);
  EXPECT_EQ(frame->GetControlBar(ID_BARRA), &bar);
  ASSERT_EQ(bands.GetBandCount(), 2u);
  // The band's child is as large as the bar: four buttons, the last with its arrow.
  REBARBANDINFO info{};
  info.fMask = RBBIM_CHILDSIZE | RBBIM_CHILD;
  bands.GetBandInfo(0, &info);
  EXPECT_EQ(info.hwndChild, bar.GetSafeHwnd());
  EXPECT_EQ(info.cxMinChild, 4u * 30 + 12);
  EXPECT_EQ(info.cyMinChild, 28u);
  // The frame lays the band bar along its top, as high as its row, and the pane below it; the
  // bar stays in its band.
  CRect bandsRect, barRect, band;
  bands.GetWindowRect(&bandsRect);
  frame->ScreenToClient(&bandsRect);
  EXPECT_EQ(bandsRect.top, 0);
  EXPECT_EQ(static_cast<UINT>(bandsRect.Height()), bands.GetBarHeight());
  CRect client;
  frame->GetClientRect(&client);
  EXPECT_EQ(bandsRect.Width(), client.Width());
  EXPECT_EQ(frame->GetPaneRect().top, bandsRect.bottom);
  bar.GetWindowRect(&barRect);
  bands.ScreenToClient(&barRect);
  bands.GetRect(0, &band);
  EXPECT_TRUE(CRect().IntersectRect(&barRect, &band));
  EXPECT_GE(barRect.left, band.left);
  EXPECT_EQ(barRect.Height(), 28);
  // A second row makes the band bar higher: the pane moves down.
  CComboBoxEx address;
  ASSERT_TRUE(address.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 200, 120), frame, 59393));
  const int before = frame->GetPaneRect().top;
  bands.AddBar(&address, "Dirección", nullptr, RBBS_BREAK | RBBS_FIXEDBMP);
  EXPECT_EQ(bands.GetRowCount(), 2u);
  EXPECT_GT(frame->GetPaneRect().top, before);
  bands.GetWindowRect(&bandsRect);
  frame->ScreenToClient(&bandsRect);
  EXPECT_EQ(frame->GetPaneRect().top, bandsRect.bottom);
}

TEST_F(PlainTest, AnImageListCutsItsBitmapsAndKeepsTheMaskColourTransparent) {
  const std::size_t lists = orv::LiveImageListCount();
  {
    CImageList masked, plain;
    EXPECT_FALSE(masked.Create(0, 20, ILC_MASK, 0, 4));
    ASSERT_TRUE(masked.Create(22, 20, ILC_COLOR8 | ILC_MASK, 0, 999));
    ASSERT_TRUE(plain.Create(22, 20, ILC_COLOR24, 0, 0));
    CBitmap strip, narrow;
    ASSERT_TRUE(strip.LoadBitmap(IDB_NORMALES));
    ASSERT_TRUE(narrow.CreateBitmap(10, 20, 1, 32, nullptr));
    EXPECT_EQ(masked.Add(&strip, kMagenta), 0);
    EXPECT_EQ(masked.Add(&strip, kMagenta), 4);
    EXPECT_EQ(masked.Add(&narrow, kMagenta), -1);
    EXPECT_EQ(masked.GetImageCount(), 8);
    EXPECT_EQ(masked.GetImageSize(), CSize(22, 20));
    EXPECT_EQ(plain.Add(&strip, kMagenta), 0);
    // Drawn on white: the masked picture leaves its frame white, the plain one paints it.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap canvas;
    ASSERT_TRUE(canvas.CreateBitmap(60, 30, 1, 32, nullptr));
    CBitmap* old = dc.SelectObject(&canvas);
    dc.FillSolidRect(0, 0, 60, 30, RGB(255, 255, 255));
    EXPECT_TRUE(masked.Draw(&dc, 2, CPoint(0, 0), ILD_TRANSPARENT));
    EXPECT_TRUE(plain.Draw(&dc, 2, CPoint(30, 0), ILD_NORMAL));
    EXPECT_FALSE(masked.Draw(&dc, 8, CPoint(0, 0), ILD_NORMAL));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(11, 10), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(30, 0), kMagenta);
    dc.SelectObject(old);
    // A detached list lives on under its handle until taken back and deleted.
    const HIMAGELIST h = plain.Detach();
    EXPECT_EQ(CImageList::FromHandlePermanent(h), nullptr);
    CImageList again;
    ASSERT_TRUE(again.Attach(h));
    EXPECT_EQ(CImageList::FromHandlePermanent(h), &again);
    EXPECT_EQ(again.GetImageCount(), 4);
  }
  EXPECT_EQ(orv::LiveImageListCount(), lists);
  // A list made straight from a bitmap resource.
  CImageList fromResource;
  ASSERT_TRUE(fromResource.Create(IDB_CALIENTES, 22, 0, kMagenta));
  EXPECT_EQ(fromResource.GetImageCount(), 4);
  EXPECT_FALSE(CImageList().Create(9999, 22, 0, kMagenta));
}

}  // namespace
