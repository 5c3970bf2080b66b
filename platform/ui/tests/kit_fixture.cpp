/*
 * Registers menus, strings, accelerators and tool bars for tests, and implements a frame that
 * records what reaches it. SetUp registers the resources and creates the workspace with its
 * managers; MakeKitFrame then loads the frame, whose OnCreate builds the bars and calls
 * Restablecer to turn plain buttons of the drawing bar into combo boxes and other special buttons.
 * Commands end up as strings in the shared Log(), other notifications there or in the frame's
 * counters and vectors. The resources must be registered before LoadFrame asks for them.
 */
#include "kit_fixture.h"

#include "ui/dialogs/dialog.h"
#include "ui/core/resources.h"

namespace kittest {

using orv::Glyph;
using orv::MenuItemTemplate;

// Runs once per process: the static flag makes the call from a later SetUp return at once instead
// of adding the same ids again.
void RegisterKitResources() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::vector<MenuItemTemplate> archivo = {
      MenuItemTemplate::Item(ID_FILE_NEW, "&Nuevo\tCtrl+N"),
      MenuItemTemplate::Item(ID_FILE_OPEN, "&Abrir..."),
      MenuItemTemplate::Separator(),
      MenuItemTemplate::Item(ID_APP_EXIT, "&Salir"),
  };
  // The "Barras" popup holds one placeholder item. OnShowPopupMenu recognises the popup by
  // ID_KIT_BARRAS and swaps in the IDR_KIT_BARRAS menu, so the item must stay there.
  const std::vector<MenuItemTemplate> ver = {
      MenuItemTemplate::Item(ID_KIT_UNO, "&Uno\tCtrl+U"),
      MenuItemTemplate::Item(ID_KIT_MARCADO, "&Marcado"),
      MenuItemTemplate::Popup("&Barras", {MenuItemTemplate::Item(ID_KIT_BARRAS, "Barras")}),
  };
  // ID_KIT_HERRAMIENTAS must be the id that SetUp passes to EnableUserTools. ID_KIT_SIN has no
  // entry in the frame's message map.
  const std::vector<MenuItemTemplate> herramientas = {
      MenuItemTemplate::Item(ID_KIT_HERRAMIENTAS, "Herramientas del usuario"),
      MenuItemTemplate::Separator(),
      MenuItemTemplate::Item(ID_KIT_SIN, "&Sin manejador"),
  };
  const std::vector<MenuItemTemplate> ventana = {
      MenuItemTemplate::Item(ID_WINDOW_CASCADE, "&Cascada"),
      MenuItemTemplate::Item(ID_WINDOW_TILE_HORZ, "Mosaico &horizontal"),
  };
  // A 0 in a tool bar's list is a separator without a picture, so a strip holds one 16-pixel glyph
  // per real button, in list order. IDR_KIT has six entries with one 0: five glyphs, 80 pixels.
  // The drawing bar has seven with one 0: six glyphs, 96 pixels. In the command strings the text
  // before \n is the status-bar prompt, the text after it the tooltip.
  orv::Resources("uibars_tests")
      .AddStrings({
          {IDR_KIT, "Pruebas del kit"},
          {ID_KIT_UNO, "Ejecuta el uno\nUno"},
          {ID_KIT_MARCADO, "Marca o desmarca\nMarcado"},
      })
      .AddMenu(IDR_KIT,
               {{MenuItemTemplate::Popup("&Archivo", archivo), MenuItemTemplate::Popup("&Ver", ver),
                 MenuItemTemplate::Popup("&Herramientas", herramientas), MenuItemTemplate::Popup("Ve&ntana", ventana)}})
      .AddMenu(IDR_KIT_CONTEXTO,
               {{MenuItemTemplate::Popup("Contexto", {MenuItemTemplate::Item(ID_KIT_UNO, "Uno"),
                                                      MenuItemTemplate::Item(ID_KIT_MARCADO, "Marcado")})}})
      .AddMenu(IDR_KIT_BARRAS,
               {{MenuItemTemplate::Popup("Barras", {MenuItemTemplate::Item(ID_VIEW_STATUS_BAR, "Barra de &estado"),
                                                    MenuItemTemplate::Item(ID_BAR_PRINCIPAL, "Barra &principal"),
                                                    MenuItemTemplate::Item(ID_KIT_USUARIO_1, "Usuario 1"),
                                                    MenuItemTemplate::Item(ID_KIT_USUARIO_1 + 1, "Usuario 2"),
                                                    MenuItemTemplate::Item(ID_KIT_USUARIO_3, "Usuario 3")})}})
      .AddAccelerators(IDR_KIT, {{FVIRTKEY | FCONTROL, 'U', static_cast<WORD>(ID_KIT_UNO)},
                                 // Editing keys that the frame also binds.
                                 {FVIRTKEY, VK_DELETE, static_cast<WORD>(ID_KIT_UNO)},
                                 {FVIRTKEY, VK_HOME, static_cast<WORD>(ID_KIT_UNO)},
                                 {FVIRTKEY | FCONTROL, 'Z', static_cast<WORD>(ID_KIT_UNO)},
                                 // An Alt+letter that a menu's mnemonic also has ("&Herramientas").
                                 {FVIRTKEY | FALT, 'H', static_cast<WORD>(ID_KIT_MARCADO)}})
      .AddToolBar(IDR_KIT, {IDR_KIT, 16, 15, {ID_FILE_NEW, ID_FILE_OPEN, 0, ID_KIT_UNO, ID_KIT_MARCADO, ID_KIT_SIN}})
      .AddBitmap(IDR_KIT, 16 * 5, 15,
                 orv::GlyphStrip({Glyph::New, Glyph::Open, Glyph::Play, Glyph::Check, Glyph::Stop}, 16))
      .AddToolBar(IDR_KIT_DIBUJO,
                  {IDR_KIT_DIBUJO,
                   16,
                   15,
                   {ID_KIT_LINEAS, ID_KIT_COLOR, 0, ID_KIT_UNO, ID_KIT_TIPO, ID_KIT_UNIDADES, ID_KIT_TABLAS}})
      .AddBitmap(IDR_KIT_DIBUJO, 16 * 6, 15,
                 orv::GlyphStrip({Glyph::LineChart, Glyph::Properties, Glyph::ArrowRight, Glyph::Candles, Glyph::Grid,
                                  Glyph::BarChart},
                                 16))
      .AddToolBar(IDR_KIT_LINEAS, {IDR_KIT_LINEAS, 16, 15, {ID_KIT_LINEA, ID_KIT_FLECHA}})
      .AddBitmap(IDR_KIT_LINEAS, 16 * 2, 15, orv::GlyphStrip({Glyph::Minus, Glyph::ArrowRight}, 16));
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CKitFrame, CBCGMDIFrameWnd)

BEGIN_MESSAGE_MAP(CKitFrame, CBCGMDIFrameWnd)
ON_COMMAND(ID_KIT_UNO, &CKitFrame::OnUno)
ON_COMMAND(ID_KIT_MARCADO, &CKitFrame::OnMarcado)
ON_UPDATE_COMMAND_UI(ID_KIT_MARCADO, &CKitFrame::OnUpdateMarcado)
ON_COMMAND_RANGE(ID_KIT_LINEA, ID_KIT_COLOR, &CKitFrame::OnDibujo)
ON_COMMAND_RANGE(ID_KIT_USUARIO_1, ID_KIT_USUARIO_3, &CKitFrame::OnUserBar)
ON_UPDATE_COMMAND_UI_RANGE(ID_KIT_USUARIO_1, ID_KIT_USUARIO_3, &CKitFrame::OnUpdateUserBar)
ON_REGISTERED_MESSAGE(BCGM_RESETTOOLBAR, &CKitFrame::OnReset)
ON_REGISTERED_MESSAGE(BCGM_TOOLBARMENU, &CKitFrame::OnBarMenu)
ON_REGISTERED_MESSAGE(BCGM_GETDOCUMENTCOLORS, &CKitFrame::OnDocumentColors)
ON_REGISTERED_MESSAGE(BCGM_CUSTOMIZEHELP, &CKitFrame::OnCustomizeHelp)
ON_CBN_SELENDOK(ID_KIT_TIPO, &CKitFrame::OnTipo)
ON_UPDATE_COMMAND_UI(ID_KIT_TIPO, &CKitFrame::OnUpdateTipo)
ON_CBN_EDITCHANGE(ID_KIT_UNIDADES, &CKitFrame::OnEscribe)
ON_COMMAND(ID_KIT_UNIDADES, &CKitFrame::OnUnidades)
ON_COMMAND(ID_KIT_TABLAS, &CKitFrame::OnTablas)
END_MESSAGE_MAP()

int CKitFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Returning -1 cancels the creation of the window, so a bar that fails to build stops the frame
  // instead of leaving it half made.
  if (CBCGMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  EnableDocking(CBRS_ALIGN_ANY);
  if (!m_menuBar.Create(this)) return -1;
  m_menuBar.SetWindowText("Menu Principal");
  if (!m_principal.Create(this, dwDefaultToolbarStyle | CBRS_TOOLTIPS | CBRS_FLYBY, ID_BAR_PRINCIPAL) ||
      !m_principal.LoadToolBar(IDR_KIT))
    return -1;
  m_principal.SetWindowText("Principal");
  if (!m_dibujo.Create(this, dwDefaultToolbarStyle, ID_BAR_DIBUJO) || !m_dibujo.LoadToolBar(IDR_KIT_DIBUJO)) return -1;
  m_dibujo.SetWindowText("Dibujo");
  // Created without WS_VISIBLE and not docked below. Restablecer hands its address to the
  // drop-down button, so this bar has to exist before that call.
  if (!m_lineas.Create(this, (dwDefaultToolbarStyle & ~WS_VISIBLE) | CBRS_SIZE_DYNAMIC, ID_BAR_LINEAS) ||
      !m_lineas.LoadToolBar(IDR_KIT_LINEAS))
    return -1;
  m_lineas.SetWindowText("Líneas");
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
  if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 2)) return -1;
  m_menuBar.EnableDocking(CBRS_ALIGN_ANY);
  m_principal.EnableDocking(CBRS_ALIGN_ANY);
  m_dibujo.EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_menuBar);
  DockControlBar(&m_principal);
  // Dibujo is placed relative to Principal, so Principal has to be docked first.
  DockControlBarLeftOf(&m_dibujo, &m_principal);
  // 0xE864 to 0xE866 gives three user bars, matching the three items ID_KIT_USUARIO_1 to
  // ID_KIT_USUARIO_3 of the bars menu.
  InitUserToobars(nullptr, ID_BAR_USER_FIRST, ID_BAR_USER_LAST);
  EnableWindowsDialog(ID_KIT_VENTANAS, "Ventanas...", TRUE, FALSE);
  // LoadToolBar has only made plain buttons. OnReset goes through the same function, so the bar
  // gets the same special buttons at start and after a reset.
  Restablecer(IDR_KIT_DIBUJO);
  return 0;
}

// Each replacement finds its target by command id, so the loaded bar must contain that id. Other
// resource ids, or a bar without a window, are ignored, which lets OnReset pass on whatever id it
// receives.
void CKitFrame::Restablecer(UINT uiResId) {
  if (uiResId != IDR_KIT_DIBUJO || !m_dibujo.GetSafeHwnd()) return;
  if (m_lineas.GetSafeHwnd()) m_dibujo.ReplaceButton(ID_KIT_LINEAS, CBCGDropDownToolbarButton("Líneas", &m_lineas));
  CBCGColorMenuButton color(ID_KIT_COLOR, "Color...");
  color.EnableOtherButton("Más Colores...", TRUE, TRUE);
  color.EnableDocumentColors("Colores usados", TRUE);
  color.SetColumnsNumber(8);
  color.EnableTearOff(ID_BAR_COLORES, 5, 2);
  CBCGColorMenuButton::SetColorName(RGB(255, 0, 0), "Rojo");
  m_dibujo.ReplaceButton(ID_KIT_COLOR, color);
  // GetCmdImage looks up the picture already tied to the command, so the combo box keeps its
  // glyph. CBS_DROPDOWNLIST allows choosing but no typing.
  CBCGToolbarComboBoxButton tipo(ID_KIT_TIPO, CBCGToolBar::GetCmdImage(ID_KIT_TIPO), CBS_DROPDOWNLIST, 80);
  for (const char* item : {"Minutos", "Días", "Semanas", "Meses"}) tipo.AddItem(item);
  m_dibujo.ReplaceButton(ID_KIT_TIPO, tipo);
  // CBS_DROPDOWN also lets the user type, which is what raises the CBN_EDITCHANGE that OnEscribe
  // logs.
  CBCGToolbarComboBoxButton unidades(ID_KIT_UNIDADES, CBCGToolBar::GetCmdImage(ID_KIT_UNIDADES), CBS_DROPDOWN, 60);
  for (const char* item : {"1", "2", "5"}) unidades.AddItem(item);
  m_dibujo.ReplaceButton(ID_KIT_UNIDADES, unidades);
  CBCGToolbarSpinButton tablas(ID_KIT_TABLAS, CBCGToolBar::GetCmdImage(ID_KIT_TABLAS), 120);
  for (const char* item : {"Ibex", "Continuo"}) tablas.AddItem(item);
  tablas.SetRange(0, 4);
  m_dibujo.ReplaceButton(ID_KIT_TABLAS, tablas);
}

// GetByCmd returns the combo box type, so a cast is needed to reach GetPos. A missing button logs
// "tablas:-1", which lies outside the 0 to 4 range set in Restablecer.
void CKitFrame::OnTablas() {
  auto* spin = dynamic_cast<CBCGToolbarSpinButton*>(CBCGToolbarComboBoxButton::GetByCmd(ID_KIT_TABLAS));
  Log().push_back("tablas:" + std::to_string(spin ? spin->GetPos() : -1));
}

LRESULT CKitFrame::OnCustomizeHelp(WPARAM wParam, LPARAM) {
  Log().push_back("ayuda:" + std::to_string(wParam));
  return 0;
}

// Logs the text, not an index: choosing the third item gives "tipo:Semanas". "tipo:?" means that
// no combo box was found for the command.
void CKitFrame::OnTipo() {
  CBCGToolbarComboBoxButton* combo = CBCGToolbarComboBoxButton::GetByCmd(ID_KIT_TIPO);
  Log().push_back(std::string("tipo:") + (combo ? combo->GetText() : "?"));
}

// A change of m_tipoOff shows only after the next command update, which a test can force with
// Idle().
void CKitFrame::OnUpdateTipo(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_tipoOff); }

// Records that the text was edited but not the text itself; OnUnidades logs that when the command
// arrives.
void CKitFrame::OnEscribe() { Log().push_back("escribe"); }

void CKitFrame::OnUnidades() {
  CBCGToolbarComboBoxButton* combo = CBCGToolbarComboBoxButton::GetByCmd(ID_KIT_UNIDADES);
  Log().push_back(std::string("unidades:") + (combo ? combo->GetText() : "?"));
}

// FALSE refuses the popup. m_refusePopups is tested first, so it applies to every popup, before
// any contents are touched.
BOOL CKitFrame::OnShowPopupMenu(CBCGPopupMenu* pMenuPopup) {
  if (m_refusePopups) return FALSE;
  if (pMenuPopup->GetMenuBar()->CommandToIndex(ID_KIT_BARRAS) >= 0) {
    if (CBCGToolBar::IsCustomizeMode()) return FALSE;
    CMenu menu;
    menu.LoadMenu(IDR_KIT_BARRAS);
    CMenu* first = menu.GetSubMenu(0);
    // Fits the items of this id range to the user bars that exist. The menu is loaded afresh at
    // each opening, so bars added or removed since the last one are taken into account.
    SetupToolbarMenu(*first, ID_KIT_USUARIO_1, ID_KIT_USUARIO_3);
    // Without this the placeholder would stay in the popup next to the imported items.
    pMenuPopup->RemoveAllItems();
    pMenuPopup->GetMenuBar()->ImportFromMenu(first->GetSafeHmenu(), TRUE);
  }
  return TRUE;
}

BOOL CKitFrame::OnTearOffMenu(CBCGPopupMenu*, CControlBar*) {
  ++m_tearOffs;
  return TRUE;
}

void CKitFrame::OnUno() { Log().push_back("marco:uno"); }
void CKitFrame::OnMarcado() {
  m_marcado = !m_marcado;
  Log().push_back("marco:marcado");
}
void CKitFrame::OnUpdateMarcado(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_marcado); }
// The mapped range runs from 7414 to 7417, so it also takes the drop-down and colour buttons. The
// arrow command logs "marco:dibujo:7415".
void CKitFrame::OnDibujo(UINT nID) { Log().push_back("marco:dibujo:" + std::to_string(nID)); }

// The offset in the id range is the bar's index: 7432 - 7431 = 1, the second user bar. An index
// without a bar does nothing. The last FALSE asks for the change at once, not delayed.
void CKitFrame::OnUserBar(UINT nID) {
  if (CBCGToolBar* bar = GetUserBarByIndex(static_cast<int>(nID - ID_KIT_USUARIO_1)))
    ShowControlBar(bar, bar->IsVisible() ? FALSE : TRUE, FALSE);
}

void CKitFrame::OnUpdateUserBar(CCmdUI* pCmdUI) {
  CBCGToolBar* bar = GetUserBarByIndex(static_cast<int>(pCmdUI->m_nID - ID_KIT_USUARIO_1));
  pCmdUI->Enable(bar != nullptr);
  pCmdUI->SetCheck(bar && bar->IsVisible() ? 1 : 0);
}

// The id is recorded for any bar, including those that Restablecer then ignores.
LRESULT CKitFrame::OnReset(WPARAM wParam, LPARAM) {
  m_resets.push_back(static_cast<UINT>(wParam));
  Restablecer(static_cast<UINT>(wParam));
  return 0;
}

// The sender supplies the list through lParam; the handler appends to it and keeps no pointer.
LRESULT CKitFrame::OnDocumentColors(WPARAM, LPARAM lParam) {
  auto* list = reinterpret_cast<CList<COLORREF, COLORREF>*>(lParam);
  for (COLORREF c : m_usedColors) list->AddTail(c);
  return 0;
}

LRESULT CKitFrame::OnBarMenu(WPARAM wParam, LPARAM lParam) {
  // While recording, the base class is not called and only the point is kept. GET_X_LPARAM and
  // GET_Y_LPARAM keep the sign of negative coordinates.
  if (!m_recordBarMenus) return CBCGMDIFrameWnd::OnToolbarContextMenu(wParam, lParam);
  m_barMenus.emplace_back(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  return 0;
}

// Uses the context menu and mouse managers, so SetUp has to initialise both before this runs.
void CKitWorkspace::PreLoadState() {
  ++m_preloads;
  GetContextMenuManager()->AddMenu("Contexto", IDR_KIT_CONTEXTO);
  GetMouseManager()->AddView(100, "Graficador", 100);
}

// ---------------------------------------------------------------------------------------------

void KitTest::SetUp() {
  DocTest::SetUp();
  RegisterKitResources();
  m_workspace = std::make_unique<CKitWorkspace>();
  m_workspace->SetRegistryBase("26037_Settings");
  m_workspace->InitMouseManager();
  m_workspace->InitContextMenuManager();
  m_workspace->InitKeyboardManager();
  // The ids 7421 to 7423 leave room for three user tools.
  m_workspace->EnableUserTools(ID_KIT_HERRAMIENTAS, ID_KIT_TOOL_FIRST, ID_KIT_TOOL_LAST, RUNTIME_CLASS(CBCGUserTool));
}

// The workspace is released last, so the base tear-down and BCGCBCleanUp still run while it
// exists. m_kit is a plain pointer and is only cleared, not deleted.
void KitTest::TearDown() {
  DocTest::TearDown();
  m_kit = nullptr;
  BCGCBCleanUp();
  m_workspace.reset();
}

// m_pMainWnd and m_kit are set only once LoadFrame has succeeded, so after a null return Idle()
// does not reach a failed frame.
CKitFrame* KitTest::MakeKitFrame() {
  auto* frame = new CKitFrame;
  if (!frame->LoadFrame(IDR_KIT)) return nullptr;
  m_app->m_pMainWnd = frame;
  frame->MoveWindow(0, 0, 800, 600);
  frame->ShowWindow(SW_SHOW);
  m_kit = frame;
  return frame;
}

void KitTest::Idle() {
  if (!m_kit) return;
  // SendMessageToDescendants skips the frame itself, hence the separate message. The TRUE in
  // wParam disables commands that have no handler, such as ID_KIT_SIN.
  m_kit->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  m_kit->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}

// Both messages are sent, not posted, so their handlers have run on return. A rectangle of (10,
// 20, 30, 40) is clicked at (20, 30).
void KitTest::Click(CWnd* wnd, const CRect& rect) {
  const CPoint c = rect.CenterPoint();
  wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
  wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
}

// The WORD casts keep the low 16 bits, so a negative coordinate does not spill into the other half
// of lParam.
void KitTest::RightClick(CWnd* wnd, CPoint point) {
  wnd->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
  wnd->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

}  // namespace kittest
