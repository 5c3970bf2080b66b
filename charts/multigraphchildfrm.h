// CMultiGraphChildFrm: the MDI child frame of a chart. Its client area is a tab container (id
// 0xE900, titles editable in place) whose pages are the chart's sheets, each a CMultiGraphView.
//
// - A new frame shows two sheets, "Hoja 1" and "Hoja 2". A new sheet takes the next free name
//   "Hoja %d": n starts at the number of sheets + 1 and grows while some sheet has that title.
// - Sheet commands: 24593 append, 24679 insert at the active sheet, 24594 delete the sheet under
//   the context point, 24595 rename it in place. They are enabled from the container's hit test of
//   the last context point (-9: the tab area without a tab).
// - Automatic sheet change (24636 on/off, 24637 settings, dialog 24292): every interval seconds
//   (1 to 86400) timer 1 activates the next sheet (left to right) or the previous one (right to
//   left); with fewer than two sheets nothing rotates.
// - Closing a workspace chart (SC_CLOSE) asks for confirmation (dialog 24310) while the profile
//   value Graficos\AskToClose is not 0; "No volver a realizar esta pregunta" writes 0 there.
// - WM_SIZE reaches every sheet as 0x602, activation the active sheet as 0x603; the container's
//   notifications 1 and 2 (a title edited, a page moved) mark the document modified; a command
//   goes to the active sheet's engine first.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/types.h"
#include "ui/core/resources.h"
#include "ui/toolbarkit/tbframe.h"

#include <functional>
#include <memory>
#include <vector>

class COXTabViewContainer;
class CMultiGraphView;

inline constexpr UINT ID_HOJA_NUEVA = 24593;
inline constexpr UINT ID_HOJA_INSERTAR = 24679;
inline constexpr UINT ID_HOJA_BORRAR = 24594;
inline constexpr UINT ID_HOJA_NOMBRE = 24595;
inline constexpr UINT ID_HOJA_AUTOMATICA = 24636;
inline constexpr UINT ID_HOJA_CONFIGURAR_AUTOMATICA = 24637;
inline constexpr UINT IDR_MENU_HOJAS = 30029;
inline constexpr UINT IDR_MENU_VISTA_GRAFICO = 30028;
inline constexpr UINT IDS_NOMBRE_HOJA = 25526;  // "Hoja %d"
inline constexpr UINT ID_CONTENEDOR_HOJAS = 0xE900;
// The container's hit test in the tab area where there is no tab.
inline constexpr int kHitAreaSinPestana = -9;

namespace orv {

// The next free sheet name among the titles.
CString SiguienteNombreHoja(const std::vector<CString>& titulos);
// The sheet the automatic change moves to from `actual` among n (-1 when nothing rotates).
int SiguienteHojaRotacion(int actual, int n, BOOL bIzqADch);
// The interval kept into 1 .. 86400 seconds.
int LimitarIntervaloHojas(int segundos);
// Which sheet commands are enabled for a hit-test result among n sheets.
BOOL HabilitaComandoHoja(UINT nId, int nHit, int nHojas);

// The sheet commands as menus show them (the tabs' menu 30029 and the chart window's menu).
std::vector<MenuItemTemplate> ItemsMenuHojas();

// The answers of the close confirmation (dialog 24310); tests replace it.
struct tagRESPUESTA_CERRAR {
  BOOL bCerrar = FALSE;          // "&Si"
  BOOL bVolverAPreguntar = TRUE; // "No volver a realizar esta pregunta" not checked
};

}  // namespace orv

class CMultiGraphChildFrm : public CBCGMDIChildWnd {
  DECLARE_DYNCREATE(CMultiGraphChildFrm)
public:
  CMultiGraphChildFrm();
  ~CMultiGraphChildFrm() override;

  // While the data server is lost the chart windows (and so their tables and panels) are not live:
  // their captions end in kSufijoSinConexion until it is found again. The application sets the
  // state; each frame's caption follows at its next title update.
  static constexpr const char* kSufijoSinConexion = " - Sin conexión";
  static void SetSinConexion(BOOL bSinConexion);
  static BOOL GetSinConexion();
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  COXTabViewContainer* GetContenedor() const { return m_pContenedor.get(); }
  CMultiGraphView* GetHojaActiva() const;
  CMultiGraphView* GetHoja(int i) const;
  int GetNumHojas() const;
  CString SiguienteNombreHoja() const;
  // Appends (nIndice -1) or inserts a sheet of the view class with the next free name.
  CMultiGraphView* AgregarHoja(int nIndice = -1);
  // The frame's active view is the sheet the tabs show (commands, the main frame's lists), after
  // any change of the shown sheet that the tabs do not report (made by the program, not a click). A
  // sheet shown anew that is empty takes the compression of the one shown before.
  void SincronizarHojaActiva();

  // ---- automatic sheet change (document fields 2050-2053)
  BOOL GetCambioAutomatico() const { return m_bCambioAuto; }
  int GetIntervalo() const { return m_nIntervalo; }
  BOOL GetIzqADch() const { return m_bIzqADch; }
  BOOL GetDesdePrimera() const { return m_bDesdePrimera; }
  void SetCambioAutomatico(BOOL b) { m_bCambioAuto = b != FALSE; }
  void SetIntervalo(int n) { m_nIntervalo = orv::LimitarIntervaloHojas(n); }
  void SetIzqADch(BOOL b) { m_bIzqADch = b != FALSE; }
  void SetDesdePrimera(BOOL b) { m_bDesdePrimera = b != FALSE; }
  BOOL IsTemporizadorActivo() const { return m_bTemporizador; }
  int GetHojaActual() const { return m_nHojaActual; }
  // Starts the automatic change again with the current settings (nothing while it is off).
  void ReiniciarCambioAutomatico();
  // Timer 1: one step of the automatic change.
  void RotarHoja();

  CPoint GetPuntoContexto() const { return m_ptContexto; }
  void SetPuntoContexto(CPoint pt) { m_ptContexto = pt; }

  // Forwarded to the active sheet.
  void SetTipoCompresion(int nTipo);
  void SetUnidadesCompresion(int nUnidades);

  // The close confirmation; tests replace it.
  using PreguntaCerrar = std::function<orv::tagRESPUESTA_CERRAR(CWnd* pPadre)>;
  static void SetPreguntaCerrar(PreguntaCerrar pregunta);

  // ---- commands
  void OnHojaNueva();
  void OnHojaInsertar();
  void OnHojaBorrar();
  void OnHojaNombre();
  void OnHojaAutomatica();
  void OnConfigurarAutomatica();
  void OnUpdateHoja(CCmdUI* pCmdUI);
  void OnUpdateHojaAutomatica(CCmdUI* pCmdUI);

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Rotation answers whether to close (the close confirmation) for SC_CLOSE.
  void OnSysCommand(UINT nID, LPARAM lParam) override;

  // The document frames' full-screen allowance: while the main frame shows a window full screen,
  // the maximum tracking height grows by the screen's height. Every frame that allows it (charts,
  // alerts, portfolios, chat, visual designs) calls this before its default handling.
  static void CrecerEnPantallaCompleta(MINMAXINFO* lpMMI);

protected:
  void OnSize(UINT nType, int cx, int cy) override;
  void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;
  void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
  void OnContextMenu(CWnd* pWnd, CPoint pos) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  int HitContexto() const;
  // Runs dialog 24292; TRUE when accepted (the values taken).
  BOOL DialogoAutomatica();
  void IniciarCambioAutomatico();

  std::unique_ptr<COXTabViewContainer> m_pContenedor;
  bool m_bCambioAuto = false;
  int m_nIntervalo = 10;
  bool m_bIzqADch = true;
  bool m_bDesdePrimera = true;
  CPoint m_ptContexto{-1, -1};
  int m_nHojaActual = 0;
  bool m_bConfirmado = false;
  bool m_bUltimoAceptado = false;
  bool m_bTemporizador = false;
  CRuntimeClass* m_pClaseVista = nullptr;

  DECLARE_MESSAGE_MAP()
};
