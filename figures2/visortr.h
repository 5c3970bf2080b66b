// CVisorTR: the floating real-time viewer, a small top-most window that shows one live quote of one
// symbol (the last price, say) as one line of text, coloured by the direction of the last change.
//
// Making one. The application shell constructs it with the data client's link object, the symbol
// code, the quote field shown and the application's list of open viewers, calls Crear, adds it to
// that list and registers it with the workspace manager. A viewer reopened from a workspace is made
// with an empty code and field 0 and then takes the stored command string (SetCommand).
//
// The window. A tool pop-up without caption or border, top-most, 200 x 100 pixels when made, shown
// at once when made with a code; one made without (the workspace's) stays hidden until its owner has
// placed it, filled it and shows it, so it never flashes at the corner of the screen nor is shown
// and hidden again before the window manager has taken it. Whenever it paints, and whenever the
// caption or the font changes, it fits itself to its caption (the text plus 5 pixels all round,
// its top-left corner kept), so its first paint already shows it at its text's size. It paints its
// background, a one-pixel frame and the caption at (5, 5). The whole window answers the hit test as a caption: a left drag anywhere moves it and a
// right click opens its menu (resource 18053). The caption is the symbol code from its seventh
// character on, two blanks and the last value of the field shown.
//
// Ticks. The link object hung below the client hands every batch over. A tick counts as the
// viewer's when its code, without blanks at either end, equals the viewer's code without regard to
// case. A change tick (field 6) colours the text: up colour above 0, down colour below 0, the chosen
// text colour at exactly 0 or with the up/down mode off. A tick of the field shown sets the value;
// until the field shown has ticked, the last price ("Último", field 1) does, so a viewer given a
// field that never ticks (a table's name column) still shows the price of its symbol.
// The viewer registers its code with the feed when the code becomes known (made with one, or given
// by SetCommand; a new code first unregisters the old one) and unregisters it when it goes.
//
// Focus. Gaining the focus draws the frame in 0x0A0AFF and darkens the shown colours (background
// channels by 10, text channels by 50, none below 0); losing it draws the frame in 0x646464 and
// lightens them back the same steps, none above 255. The chosen colours never change this way.
//
// Keys. The Delete key closes the viewer (on its release).
//
// The command string (GetCommand / SetCommand; the workspace keeps it after the window's place),
// fields of utilkit/cmdgenerator.h without a header:
//   151  the symbol code (text)
//   300  the quote field shown (int)
//   52   the chosen background colour (COLORREF, decimal)
//   65   the chosen text colour
//   the font, as CObjectGDI::AddLogFont writes a LOGFONT (chartbase/camposcomando.h)
// SetCommand takes the fields it knows from any command text and ignores the others; a number that
// is not one is not taken. The up/down mode is not kept.
//
// Closing (menu "Cerrar", the Delete key, WM_CLOSE from anywhere). The viewer takes itself out of the
// workspace (the registered message "RegMsg_Register_With_Workspace", wParam 0, lParam the viewer,
// sent to the application's main window while the window still exists), its window goes, and the
// object deletes itself: its destructor unregisters the code, unhangs the link from the client and
// takes the viewer out of the list of viewers under the list's lock. Nobody else deletes a viewer
// whose window was made; one whose Crear failed is deleted by its creator.
//
// Threads: the GUI thread, as every window. Only the list of viewers is shared with other threads;
// every change to it takes its lock.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "ui/controls/commctrl.h"
#include "ui/core/wnd.h"
#include "ui/gdi/gdi.h"
#include "yrbcore/objectyrb.h"

class CArrayWnd;
class CVisorTR;

// The viewer's link: hung below the client, it hands the ticks to its viewer and registers the
// viewer's code when asked to.
class CEnlaceVisorTR : public CObjectYrb {
  DECLARE_DYNAMIC(CEnlaceVisorTR)
public:
  CEnlaceVisorTR() = default;

  void SetVisor(CVisorTR* pVisor) { m_pVisor = pVisor; }
  CVisorTR* GetVisor() const { return m_pVisor; }

  void OnTicks(CArrayTick& ticks) override;
  // Registers the viewer's code (flag byte 0, mode 1); nothing while it has none.
  void VerificarRegistroSimbolo() override;

private:
  CVisorTR* m_pVisor = nullptr;
};

class CVisorTR : public CWnd {
  DECLARE_DYNCREATE(CVisorTR)
public:
  // Resources: the menu and its commands.
  static constexpr UINT IDR_MENU_VISOR = 18053;
  static constexpr UINT ID_VISOR_FUENTE = 18351;
  static constexpr UINT ID_VISOR_COLOR_FONDO = 18352;
  static constexpr UINT ID_VISOR_SUBEN_BAJAN = 18354;
  static constexpr UINT ID_VISOR_SALIR = 18413;
  // Command-string fields.
  static constexpr int kCampoColorFondo = 52;
  static constexpr int kCampoColorTexto = 65;
  static constexpr int kCampoSimbolo = 151;
  static constexpr int kCampoDato = 300;
  // The tick fields that carry the change and the last price.
  static constexpr int kCampoCambio = 6;
  static constexpr int kCampoUltimo = 1;
  // Colours.
  static constexpr COLORREF kColorSube = 0xC83232;
  static constexpr COLORREF kColorBaja = 0x3232C8;
  static constexpr COLORREF kColorFondoInicial = 0xF0FFFF;
  static constexpr COLORREF kMarcoConFoco = 0x0A0AFF;
  static constexpr COLORREF kMarcoSinFoco = 0x646464;
  // The focus steps of the shown colours, per channel.
  static constexpr int kPasoFondo = 10;
  static constexpr int kPasoTexto = 50;
  // The size before the first fit, and the margin round the caption.
  static constexpr int kAnchoInicial = 200;
  static constexpr int kAltoInicial = 100;
  static constexpr int kMargen = 5;
  // The first characters of a code that the caption leaves out (the vendor and market prefix).
  static constexpr int kPrefijoCodigo = 6;

  // pOwner: the client's link object the viewer's link hangs below (null: no live data); pLista:
  // the application's list of open viewers (null: none).
  CVisorTR(CObjectYrb* pOwner, CString strSimbolo, int nCampo, CArrayWnd* pLista);
  ~CVisorTR() override;

  // ---- in the order of the system's virtual operations
  // A copy of the font description.
  virtual LOGFONT GetLog() const;
  virtual CString GetCommand() const;
  // FALSE when a field the viewer knows could not be read (the others are still applied).
  virtual BOOL SetCommand(CString strCommand);
  // Makes the window (see above) and its tooltip; FALSE when it could not be made or exists.
  virtual BOOL Crear();
  // Takes the font description, makes the font from it and fits the window.
  virtual void PutLog(LOGFONT lf);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // A batch of ticks (from the link).
  void OnTicks(CArray<tagTICK, tagTICK&>& ticks);
  CString GetCodigoSimbolo() const { return m_strSimbolo; }

  // ---- what the viewer shows and keeps
  int GetCampo() const { return m_nCampo; }
  const CString& GetTitulo() const { return m_strTitulo; }
  BOOL GetModoSubeBaja() const { return m_bModoSubeBaja; }
  COLORREF GetColorFondoMostrado() const { return m_clrFondoMostrado; }
  COLORREF GetColorTextoMostrado() const { return m_clrTextoMostrado; }
  COLORREF GetColorFondo() const { return m_clrFondo; }
  COLORREF GetColorTexto() const { return m_clrTexto; }
  COLORREF GetColorMarco() const { return m_clrMarco; }
  CObjectYrb* GetPropietario() const { return m_pOwner; }
  CEnlaceVisorTR* GetEnlace() const { return m_pEnlace; }
  // The code registered with the feed now (empty when none).
  const CString& GetSimboloRegistrado() const { return m_strRegistrado; }
  // Registers the viewer's code with the feed (the link's request) and remembers it.
  void RegistrarSimbolo();

  // ---- the rules, on their own
  // The caption of a code and a value: the code from its seventh character, two blanks, the value.
  static CString TituloDe(const CString& strSimbolo, const CString& strValor);
  // Whether a tick's code names the viewer's symbol (blanks at the ends and case do not count).
  static bool EsSuSimbolo(const CString& strCodigoTick, const CString& strSimbolo);
  // The text colour after a change tick of value `valor`.
  static COLORREF ColorDelCambio(double valor, BOOL bModoSubeBaja, COLORREF clrElegido);
  // Every channel of `clr` moved by `paso` (negative: down), kept within 0..255.
  static COLORREF MoverCanales(COLORREF clr, int paso);

protected:
  CVisorTR();

  void OnPaint() override;
  LRESULT OnNcHitTest(CPoint point) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  void OnClose() override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  void OnNcRButtonUp(UINT nHitTest, CPoint point) override;
  void OnContextMenu(CWnd* pWnd, CPoint pos) override;
  void OnVisorTrMenuColorFondo();
  void OnVisorTrMenuFuente();
  void OnVisorTrMenuSalir();
  void OnVisorTrMenuSubenBajan();
  void OnUpdateVisorTrMenuSubenBajan(CCmdUI* pCmdUI);

  DECLARE_MESSAGE_MAP()

private:
  // Fits the window to the caption in the current font (nothing without a window).
  void AjustarTamano();
  // Unregisters the code registered (if any).
  void DesRegistrarSimbolo();

  BOOL m_bModoSubeBaja = TRUE;
  COLORREF m_clrFondoMostrado = kColorFondoInicial;
  COLORREF m_clrTextoMostrado = 0;
  COLORREF m_clrFondo = kColorFondoInicial;
  COLORREF m_clrTexto = 0;
  CObjectYrb* m_pOwner = nullptr;
  CString m_strSimbolo;
  int m_nCampo = 0;
  CArrayWnd* m_pLista = nullptr;
  CString m_strClase;
  COLORREF m_clrMarco = kMarcoConFoco;
  CBrush m_brMarco;
  CString m_strTitulo;
  bool m_bCampoRecibido = false;  // the field shown has ticked
  CEnlaceVisorTR* m_pEnlace = nullptr;
  CFont m_fuente;
  CToolTipCtrl m_tooltip;
  CString m_strTooltip;
  LOGFONT m_lf{};
  CString m_strRegistrado;
  // The window goes with the object once Crear made it.
  BOOL m_bBorrarAlDestruir = FALSE;
};

namespace orv {

// The main frame's factory of viewers (CMainFrame::CreadorVisorTR): a viewer made with the link
// object, code, field and list given, its window made and shown; null when the window could not be
// made (the object is then gone). The viewer has no parent: pPadre is not used. The caller adds
// the viewer to the list and registers it with the workspace.
CWnd* CrearVisorTR(CObjectYrb* pEnlace, const CString& strSimbolo, int nCampo, CArrayWnd* pLista, CWnd* pPadre);

}  // namespace orv
