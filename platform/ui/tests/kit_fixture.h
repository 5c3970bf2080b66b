// The tool-bar kit under test: a kit MDI frame with a menu bar, two tool bars and a status bar,
// a workspace with its managers, their resources, and a fixture on top of the document tests'
// (application, scripted boxes and menus, scratch profile).
#pragma once

#include "doc_fixture.h"

#include "ui/toolbarkit/tbcolor.h"
#include "ui/toolbarkit/tbcombo.h"
#include "ui/toolbarkit/tbdropdown.h"
#include "ui/toolbarkit/tbframe.h"
#include "ui/toolbarkit/toolbar.h"
#include "ui/toolbarkit/usertools.h"
#include "ui/toolbarkit/workspace.h"

namespace kittest {

using doctest::Log;

inline constexpr UINT IDR_KIT = 7401;           // the frame: title, menu, accelerators, tool bar
inline constexpr UINT IDR_KIT_DIBUJO = 7402;    // the second tool bar
inline constexpr UINT IDR_KIT_CONTEXTO = 7403;  // a context menu
inline constexpr UINT IDR_KIT_BARRAS = 7404;    // the bars menu with the user tool-bar items
inline constexpr UINT IDR_KIT_LINEAS = 7405;    // a drop-down tool bar
inline constexpr UINT ID_KIT_UNO = 7411;        // handled by the frame
inline constexpr UINT ID_KIT_MARCADO = 7412;    // handled, checked by its update
inline constexpr UINT ID_KIT_SIN = 7413;        // no handler
inline constexpr UINT ID_KIT_LINEA = 7414;      // drawing commands of the drop-down bar
inline constexpr UINT ID_KIT_FLECHA = 7415;
inline constexpr UINT ID_KIT_LINEAS = 7416;        // the button that opens the drop-down bar
inline constexpr UINT ID_KIT_COLOR = 7417;         // the colour button
inline constexpr UINT ID_KIT_TIPO = 7418;          // a drop-down list combo box
inline constexpr UINT ID_KIT_UNIDADES = 7419;      // an editable combo box
inline constexpr UINT ID_KIT_VENTANAS = 7440;      // the windows dialog
inline constexpr UINT ID_KIT_TABLAS = 7450;        // a spin button
inline constexpr UINT ID_KIT_HERRAMIENTAS = 7420;  // placeholder of the user tools
inline constexpr UINT ID_KIT_TOOL_FIRST = 7421;
inline constexpr UINT ID_KIT_TOOL_LAST = 7423;
inline constexpr UINT ID_KIT_BARRAS = 7430;     // placeholder of the bars menu
inline constexpr UINT ID_KIT_USUARIO_1 = 7431;  // user tool-bar items of the bars menu
inline constexpr UINT ID_KIT_USUARIO_3 = 7433;
inline constexpr UINT ID_BAR_PRINCIPAL = 0xE820;
inline constexpr UINT ID_BAR_DIBUJO = 0xE821;
inline constexpr UINT ID_BAR_LINEAS = 0xE822;
inline constexpr UINT ID_BAR_COLORES = 0xF011;  // the torn-off colour menu
inline constexpr UINT ID_BAR_USER_FIRST = 0xE864;
inline constexpr UINT ID_BAR_USER_LAST = 0xE866;

void RegisterKitResources();

class CKitFrame : public CBCGMDIFrameWnd {
  DECLARE_DYNCREATE(CKitFrame)
public:
  CBCGMenuBar m_menuBar;
  CBCGToolBar m_principal;
  CBCGToolBar m_dibujo;
  CBCGDropDownToolBar m_lineas;  // shown from a drop-down button only
  CStatusBar m_status;
  int m_marcado = 0;
  std::vector<UINT> m_resets;      // BCGM_RESETTOOLBAR, in order
  std::vector<CPoint> m_barMenus;  // BCGM_TOOLBARMENU points, when recorded
  bool m_recordBarMenus = false;
  bool m_refusePopups = false;
  int m_tearOffs = 0;
  bool m_tipoOff = false;  // the type combo box is disabled by its update

  std::vector<COLORREF> m_usedColors;  // answered to BCGM_GETDOCUMENTCOLORS
  // Installs the special buttons of a bar (the drop-down and colour buttons of the drawing bar).
  void Restablecer(UINT uiResId);
  BOOL OnShowPopupMenu(CBCGPopupMenu* pMenuPopup) override;
  BOOL OnTearOffMenu(CBCGPopupMenu* pMenuPopup, CControlBar* pBar) override;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnUno();
  void OnMarcado();
  void OnUpdateMarcado(CCmdUI* pCmdUI);
  void OnDibujo(UINT nID);
  void OnUserBar(UINT nID);
  void OnUpdateUserBar(CCmdUI* pCmdUI);
  LRESULT OnReset(WPARAM wParam, LPARAM lParam);
  LRESULT OnBarMenu(WPARAM wParam, LPARAM lParam);
  LRESULT OnDocumentColors(WPARAM wParam, LPARAM lParam);
  LRESULT OnCustomizeHelp(WPARAM wParam, LPARAM lParam);
  void OnTipo();
  void OnUpdateTipo(CCmdUI* pCmdUI);
  void OnEscribe();
  void OnUnidades();
  void OnTablas();
  DECLARE_MESSAGE_MAP()
};

class CKitWorkspace : public CBCGWorkspace {
public:
  int m_preloads = 0;
  void PreLoadState() override;
};

class KitTest : public doctest::DocTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A kit frame loaded from IDR_KIT (the workspace's state applied), shown at 0,0 800x600.
  CKitFrame* MakeKitFrame();
  // The idle-time update of every bar of the frame.
  void Idle();
  // A left click at the centre of a rectangle of the window (client coordinates).
  static void Click(CWnd* wnd, const CRect& rect);
  static void RightClick(CWnd* wnd, CPoint point);

  std::unique_ptr<CKitWorkspace> m_workspace;
  CKitFrame* m_kit = nullptr;
};

}  // namespace kittest
