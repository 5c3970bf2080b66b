/*
 * Shows one live quote in a small pop-up and keeps it in step with the feed. Ticks reach the link
 * object, which passes them to the viewer; the viewer turns them into a caption and a text colour,
 * and painting draws both. Colours exist twice: the chosen pair, which dialogs and the command
 * string set and which is saved, and the shown pair, which ticks and focus changes also move. The
 * object works without a window, so code that resizes or repaints tests the handle first. Once
 * Crear has succeeded, destroying the window also deletes the object.
 */
#include "figures2/visortr.h"

#include "base/regmsg.h"
#include "base/sync.h"
#include "chartbase/camposcomando.h"
#include "chartbase/objectgdi.h"
#include "symbols/campos.h"
#include "ui/core/menu.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"
#include "ui/core/wndarray.h"
#include "ui/dialogs/commdlg.h"
#include "utilkit/timetext.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/wnddc.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/errorlog.h"

#include <algorithm>
#include <climits>

namespace {

// Where a viewer takes itself out of the workspace (handled by the main window).
const UINT g_msgRegistrarWorkspace = RegisterWindowMessage("RegMsg_Register_With_Workspace");

const orv::ResourceRegistration kRecursos("figures2", [](orv::ResourceTable& t) {
  using M = orv::MenuItemTemplate;
  // The commands sit inside one popup because OnNcRButtonUp takes submenu 0 of this menu and
  // tracks that; a command placed beside the popup would not be shown.
  t.AddMenu(CVisorTR::IDR_MENU_VISOR, {{M::Popup("Menú flotante", {
                                                                    M::Item(CVisorTR::ID_VISOR_SUBEN_BAJAN, "&Modo sube -  baja"),
                                                                    M::Item(CVisorTR::ID_VISOR_FUENTE, "&Fuente de la Letra"),
                                                                    M::Item(CVisorTR::ID_VISOR_COLOR_FONDO, "&Color de Fondo"),
                                                                    M::Item(CVisorTR::ID_VISOR_SALIR, "Cerrar"),
                                                                })}});
  // The status-bar prompts of the menu's commands.
  t.AddStrings({
      {CVisorTR::ID_VISOR_SUBEN_BAJAN, "Fuente"},
      {CVisorTR::ID_VISOR_FUENTE, "Fuente de la letra del Visor de Tiempo Real"},
      {CVisorTR::ID_VISOR_COLOR_FONDO, "Color de Fondo para el Visor de TR"},
      {CVisorTR::ID_VISOR_SALIR, "Cerrar ventana"},
  });
});

// The font a viewer starts with: Arial of 22 pixels.
LOGFONT FuenteInicial() {
  LOGFONT lf{};
  // A negative height asks GDI for the character height without internal leading; a positive one
  // would mean the whole cell and give smaller letters.
  lf.lfHeight = -22;
  lf.lfWidth = 0;
  lf.lfEscapement = 0;
  lf.lfOrientation = 0;
  lf.lfWeight = 400;
  lf.lfItalic = 0;
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 0;
  lf.lfCharSet = 0;
  lf.lfOutPrecision = 3;
  lf.lfClipPrecision = 2;
  lf.lfQuality = 1;
  lf.lfPitchAndFamily = 0x22;
  orv::SetTextField(lf.lfFaceName, "Arial");
  return lf;
}

// Clamps before the cast, since a bare cast to BYTE wraps: 0 - 50 would become 206, a bright
// channel in place of a dark one.
BYTE Canal(int valor) { return static_cast<BYTE>(std::clamp(valor, 0, 255)); }

}  // namespace

// ---- the link -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CEnlaceVisorTR, CObjectYrb)

void CEnlaceVisorTR::OnTicks(CArrayTick& ticks) {
  // The pointer is null until SetVisor is called and again once the viewer's destructor has
  // cleared it, so a batch arriving then is dropped.
  if (m_pVisor) m_pVisor->OnTicks(ticks);
}

// The request goes to the viewer and comes back: the viewer knows the code, and its
// RegistrarSimbolo calls the registration on this same link.
void CEnlaceVisorTR::VerificarRegistroSimbolo() {
  if (m_pVisor) m_pVisor->RegistrarSimbolo();
}

// ---- the viewer ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CVisorTR, CWnd)

BEGIN_MESSAGE_MAP(CVisorTR, CWnd)
  ON_WM_PAINT()
  ON_WM_NCHITTEST()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_CLOSE()
  ON_WM_NCRBUTTONUP()
  ON_COMMAND(CVisorTR::ID_VISOR_COLOR_FONDO, &CVisorTR::OnVisorTrMenuColorFondo)
  ON_COMMAND(CVisorTR::ID_VISOR_FUENTE, &CVisorTR::OnVisorTrMenuFuente)
  ON_COMMAND(CVisorTR::ID_VISOR_SALIR, &CVisorTR::OnVisorTrMenuSalir)
  ON_COMMAND(CVisorTR::ID_VISOR_SUBEN_BAJAN, &CVisorTR::OnVisorTrMenuSubenBajan)
  ON_UPDATE_COMMAND_UI(CVisorTR::ID_VISOR_SUBEN_BAJAN, &CVisorTR::OnUpdateVisorTrMenuSubenBajan)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CVisorTR::CVisorTR() { m_brMarco.CreateSolidBrush(m_clrMarco); }

// Builds a complete viewer without a window: link, caption, colours and font. Crear must follow
// before anything is visible, and whoever calls it has to handle its failure.
CVisorTR::CVisorTR(CObjectYrb* pOwner, CString strSimbolo, int nCampo, CArrayWnd* pLista) {
  m_pLista = pLista;
  m_pEnlace = new CEnlaceVisorTR;
  m_pEnlace->SetVisor(this);
  m_pOwner = pOwner;
  m_strSimbolo = strSimbolo;
  m_nCampo = nCampo;
  // The link already knows its viewer here, so a batch that arrives as soon as it is hung finds
  // its destination.
  if (m_pOwner) m_pOwner->AddLink(m_pEnlace, 0);

  m_brMarco.CreateSolidBrush(kMarcoConFoco);
  // Until a value arrives the caption is the code alone, without its first six characters:
  // "ABCDEFGHIJ" gives "GHIJ".
  if (!m_strSimbolo.IsEmpty()) m_strTitulo = m_strSimbolo.Mid(kPrefijoCodigo);

  m_clrFondoMostrado = m_clrFondo = kColorFondoInicial;
  m_clrTextoMostrado = m_clrTexto = 0;
  // There is no window yet, so this only stores the description and creates the font; the fit to
  // the caption waits for a later call.
  PutLog(FuenteInicial());
  m_strTooltip.Empty();
  m_bModoSubeBaja = TRUE;
  // The feed is asked for the code at once: nothing else would ask for it.
  RegistrarSimbolo();
}

CVisorTR::~CVisorTR() {
  if (GetSafeHwnd()) {
    // DestroyWindow leads to PostNcDestroy, which would otherwise run delete on an object whose
    // destructor is already running.
    m_bBorrarAlDestruir = FALSE;  // being deleted already
    DestroyWindow();
  }
  // Has to come before the link is unhung and deleted, because the unregistering call is made
  // through it.
  DesRegistrarSimbolo();
  if (m_pEnlace) {
    if (m_pOwner) m_pOwner->DelLink(m_pEnlace, 0);
    m_pEnlace->SetVisor(nullptr);
  }
  // Out of the list of viewers: the first entry that is this viewer, under the list's lock.
  if (m_pLista) {
    // Search and removal share one lock: if it were released between them, another thread could
    // shift the entries and the index would remove a different viewer.
    CSingleLock bloqueo(m_pLista->GetSyncObject(), TRUE);
    const INT_PTR i = m_pLista->Find(this);
    // A negative index means the viewer was never listed, as when Crear failed and the factory
    // deletes it before the caller could add it.
    if (i >= 0) m_pLista->RemoveAt(i);
    bloqueo.Unlock();
  }
  delete m_pEnlace;
  m_pEnlace = nullptr;
}

// ---- the rules ----------------------------------------------------------------------------------

CString CVisorTR::TituloDe(const CString& strSimbolo, const CString& strValor) {
  return strSimbolo.Mid(kPrefijoCodigo) + "  " + strValor;
}

bool CVisorTR::EsSuSimbolo(const CString& strCodigoTick, const CString& strSimbolo) {
  // Trims a copy, since the tick belongs to the batch and is only read. The viewer's own code is
  // compared untrimmed, so blanks stored in it would prevent a match.
  CString codigo = strCodigoTick;
  codigo.Trim();
  return codigo.CompareNoCase(strSimbolo.GetString()) == 0;
}

COLORREF CVisorTR::ColorDelCambio(double valor, BOOL bModoSubeBaja, COLORREF clrElegido) {
  // The mode is tested first, so with it off the sign does not matter. With it on, 0.35 gives
  // kColorSube, -0.35 gives kColorBaja and 0.0 the chosen colour.
  if (!bModoSubeBaja) return clrElegido;
  if (valor > 0.0) return kColorSube;
  if (valor < 0.0) return kColorBaja;
  return clrElegido;
}

COLORREF CVisorTR::MoverCanales(COLORREF clr, int paso) {
  // Each channel is clamped on its own, so one may stop at its limit while the others move:
  // RGB(255, 30, 100) with a step of -50 becomes RGB(205, 0, 50).
  return RGB(Canal(GetRValue(clr) + paso), Canal(GetGValue(clr) + paso), Canal(GetBValue(clr) + paso));
}

// ---- the font and the command string ------------------------------------------------------------

LOGFONT CVisorTR::GetLog() const { return m_lf; }

void CVisorTR::PutLog(LOGFONT lf) {
  m_lf = lf;
  // The old GDI font is released first because a CFont holds one handle. The fit comes after the
  // new font exists, as it measures the caption with it.
  m_fuente.DeleteObject();
  m_fuente.CreateFontIndirect(&m_lf);
  AjustarTamano();
  if (GetSafeHwnd()) Invalidate(TRUE);
}

CString CVisorTR::GetCommand() const {
  CCmdGenerator cmd;
  cmd.Add(kCampoSimbolo, m_strSimbolo);
  cmd.Add(kCampoDato, m_nCampo);
  // The chosen colours are written, not the shown ones, so neither the darkening by focus nor the
  // colour of the last change gets into the saved text.
  cmd.Add(kCampoColorFondo, static_cast<unsigned int>(m_clrFondo));
  cmd.Add(kCampoColorTexto, static_cast<unsigned int>(m_clrTexto));
  CObjectGDI::AddLogFont(cmd, m_lf);
  return cmd.GetCommand();
}

BOOL CVisorTR::SetCommand(CString strCommand) {
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  BOOL leido = TRUE;
  CString id, valor;
  for (int pos = 0; cmd.GetNextCampo(pos, id, valor);) {
    long long campo = 0;
    // A field whose identifier is not an integer is skipped without touching the result; only a
    // bad value in a known numeric field makes it FALSE.
    if (!orv::campos::LeerEntero(id, INT_MIN, INT_MAX, campo)) continue;
    long long n = 0;
    bool valido = true;
    switch (campo) {
      case kCampoColorFondo:
        // The value is read as a 64-bit number because a COLORREF uses all 32 unsigned bits,
        // beyond what an int holds. When reading fails the previous colour stays.
        if ((valido = orv::campos::LeerEntero(valor, 0, 0xFFFFFFFFLL, n))) m_clrFondo = static_cast<COLORREF>(n);
        break;
      case kCampoColorTexto:
        if ((valido = orv::campos::LeerEntero(valor, 0, 0xFFFFFFFFLL, n))) m_clrTexto = static_cast<COLORREF>(n);
        break;
      case kCampoSimbolo: m_strSimbolo = valor; break;
      case kCampoDato:
        if ((valido = orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n))) m_nCampo = static_cast<int>(n);
        break;
      default: break;
    }
    if (!valido) {
      leido = FALSE;
      TRACE_ERROR("Visor de tiempo real: el campo " + id + " de su configuración no es válido (\"" + valor + "\").");
    }
  }
  if (!m_strSimbolo.IsEmpty()) m_strTitulo = m_strSimbolo.Mid(kPrefijoCodigo);
  // With a code or field possibly new, the last price may fill the caption again until the field
  // shown ticks.
  m_bCampoRecibido = false;
  // A new code: the old one leaves the feed first.
  if (m_strRegistrado != m_strSimbolo) {
    DesRegistrarSimbolo();
    RegistrarSimbolo();
  }
  LOGFONT lf = GetLog();
  CObjectGDI::GetLogFont(strCommand, lf);
  // The shown colours restart from the chosen ones, which discards any colour left by an earlier
  // change tick.
  m_clrTextoMostrado = m_clrTexto;
  m_clrFondoMostrado = m_clrFondo;
  PutLog(lf);  // fits the window to the caption in its font
  if (GetSafeHwnd()) Invalidate(TRUE);
  return leido;
}

// ---- the feed -----------------------------------------------------------------------------------

void CVisorTR::RegistrarSimbolo() {
  if (m_strSimbolo.IsEmpty() || !m_pEnlace) return;
  m_pEnlace->RegistrarSimbolo(st_registrar_simbolo(m_strSimbolo, 0), 1);
  // Remembers what was registered, because m_strSimbolo may already hold a new code by the time
  // the old one has to be removed.
  m_strRegistrado = m_strSimbolo;
}

void CVisorTR::DesRegistrarSimbolo() {
  // Emptying the remembered code afterwards makes a second call do nothing, so SetCommand and the
  // destructor can both call this.
  if (m_strRegistrado.IsEmpty() || !m_pEnlace) return;
  m_pEnlace->DesRegistrarSimbolo(st_registrar_simbolo(m_strRegistrado, 0));
  m_strRegistrado.Empty();
}

void CVisorTR::OnTicks(CArray<tagTICK, tagTICK&>& ticks) {
  bool titulo = false;
  for (INT_PTR i = 0; i < ticks.GetSize(); ++i) {
    const tagTICK& t = ticks[i];
    if (!EsSuSimbolo(t.Simbolo, m_strSimbolo)) continue;
    // The two tests are not exclusive: if the field shown is itself the change field, one tick
    // sets both the colour and the caption.
    if (t.Campo == kCampoCambio) {
      const COLORREF antes = m_clrTextoMostrado;
      m_clrTextoMostrado = ColorDelCambio(t.Valor, m_bModoSubeBaja, m_clrTexto);
      // Repaints only when the colour differs, so a run of rises does not redraw the window for
      // each tick.
      if (antes != m_clrTextoMostrado && GetSafeHwnd()) Invalidate(TRUE);
    }
    // With field 2 shown, a tick of field 1 sets the caption until the first tick of field 2; from
    // then on field 1 is ignored, so the two values never alternate.
    if (t.Campo == m_nCampo || (!m_bCampoRecibido && t.Campo == kCampoUltimo)) {
      m_bCampoRecibido = m_bCampoRecibido || t.Campo == m_nCampo;
      // A number field's value as the program shows numbers; a text field's as it comes.
      m_strTitulo = TituloDe(m_strSimbolo, CampoDeTexto(t.Campo) ? t.Texto : PonPuntosTexto(t.Texto));
      titulo = true;
      if (GetSafeHwnd()) Invalidate(TRUE);
    }
  }
  // Fits once after the whole batch, since only the last caption remains to be measured.
  if (titulo) AjustarTamano();
}

// ---- the window ---------------------------------------------------------------------------------

BOOL CVisorTR::Crear() {
  if (GetSafeHwnd()) return FALSE;
  m_strClase = AfxRegisterWndClass(0);
  const DWORD visible = m_strSimbolo.IsEmpty() ? 0 : WS_VISIBLE;
  // A viewer the user asks for shows at once where the pointer is, where its owner places it: a
  // window shown in one place and moved at once may be left by the window manager where it was
  // first shown, over the menu bar at the screen's corner.
  CPoint lugar(0, 0);
  if (visible && !GetCursorPos(&lugar)) lugar = CPoint(0, 0);
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, m_strClase.GetString(), nullptr, WS_POPUP | visible, lugar.x,
                lugar.y, kAnchoInicial, kAltoInicial, nullptr, 0))
    return FALSE;
  // Set only after the window exists. If CreateEx fails the flag is still FALSE, so the object
  // survives and its creator can delete it.
  m_bBorrarAlDestruir = TRUE;
  // A tooltip that cannot be made does not fail the viewer; PreTranslateMessage checks its handle
  // before using it.
  if (m_tooltip.Create(this)) m_tooltip.AddTool(this, m_strTooltip.GetString());
  return TRUE;
}

void CVisorTR::AjustarTamano() {
  if (!GetSafeHwnd()) return;
  CClientDC dc(this);
  CFont* anterior = dc.SelectObject(&m_fuente);
  CSize texto = dc.GetTextExtent(m_strTitulo);
  // An empty caption measures zero high, so the font's height is used and the window keeps room
  // for one line.
  if (texto.cy <= 0) {
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    texto.cy = tm.tmHeight;
  }
  dc.SelectObject(anterior);
  CRect r;
  GetWindowRect(&r);
  // A caption of 120 x 25 pixels needs a window of 130 x 35. The client size equals the window
  // size because the pop-up has no border.
  const int ancho = texto.cx + 2 * kMargen;
  const int alto = texto.cy + 2 * kMargen;
  // This return ends the cycle with OnPaint, which calls here on each paint: invalidating an
  // already fitting window would cause endless repainting.
  if (r.Width() == ancho && r.Height() == alto) return;
  SetWindowPos(nullptr, 0, 0, ancho, alto, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate(TRUE);
}

void CVisorTR::OnPaint() {
  // Fits before CPaintDC begins the paint, so the area invalidated by a resize is covered by this
  // same pass.
  AjustarTamano();
  CPaintDC dc(this);
  CFont* anterior = dc.SelectObject(&m_fuente);
  CRect cliente;
  GetClientRect(&cliente);
  dc.FillSolidRect(&cliente, m_clrFondoMostrado);
  dc.FrameRect(&cliente, &m_brMarco);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_clrTextoMostrado);
  dc.TextOut(kMargen, kMargen, m_strTitulo);
  dc.SelectObject(anterior);
}

// Because the whole surface counts as caption, Windows handles the drag itself and reports the
// right button as a non-client message, hence OnNcRButtonUp.
LRESULT CVisorTR::OnNcHitTest(CPoint /*point*/) { return HTCAPTION; }

void CVisorTR::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  m_clrMarco = kMarcoConFoco;
  // The brush must give up its old handle before it can take the new frame colour.
  m_brMarco.DeleteObject();
  m_brMarco.CreateSolidBrush(m_clrMarco);
  m_clrFondoMostrado = MoverCanales(m_clrFondoMostrado, -kPasoFondo);
  m_clrTextoMostrado = MoverCanales(m_clrTextoMostrado, -kPasoTexto);
  Invalidate(TRUE);
}

void CVisorTR::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  m_clrMarco = kMarcoSinFoco;
  m_brMarco.DeleteObject();
  m_brMarco.CreateSolidBrush(m_clrMarco);
  // Adds the steps that OnSetFocus subtracted, so a background channel of 240 goes to 230 with
  // focus and returns to 240 without it.
  m_clrFondoMostrado = MoverCanales(m_clrFondoMostrado, kPasoFondo);
  m_clrTextoMostrado = MoverCanales(m_clrTextoMostrado, kPasoTexto);
  Invalidate(TRUE);
}

BOOL CVisorTR::PreTranslateMessage(MSG* pMsg) {
  if (m_tooltip.GetSafeHwnd()) m_tooltip.RelayEvent(pMsg);
  // The press is swallowed and only the release closes, so holding the key down and its repeats
  // have no effect.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE) return TRUE;
  if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_DELETE) {
    // Posted, not called, so the window and the object do not disappear while this message is
    // still being handled.
    PostMessage(WM_CLOSE, 0, 0);
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

// On a viewer made by Crear this ends in the object's deletion, so no member may be used after the
// call.
void CVisorTR::OnClose() { DestroyWindow(); }

void CVisorTR::OnDestroy() {
  // Out of the workspace while the window still is one: the main window finds it by its object.
  if (CWnd* principal = AfxGetMainWnd(); principal && principal != this && principal->GetSafeHwnd())
    principal->SendMessage(g_msgRegistrarWorkspace, 0, reinterpret_cast<LPARAM>(static_cast<CWnd*>(this)));
  CWnd::OnDestroy();
}

void CVisorTR::PostNcDestroy() {
  CWnd::PostNcDestroy();
  // Must stay the last statement, as the object no longer exists after it.
  if (m_bBorrarAlDestruir) delete this;
}

void CVisorTR::OnNcRButtonUp(UINT nHitTest, CPoint point) {
  CWnd::OnNcRButtonUp(nHitTest, point);
  CMenu menu;
  if (!menu.LoadMenu(IDR_MENU_VISOR)) return;
  CMenu* emergente = menu.GetSubMenu(0);
  if (!emergente) return;
  // The check mark is set by hand each time, because the menu is loaded afresh and the update
  // handler does nothing.
  emergente->CheckMenuItem(ID_VISOR_SUBEN_BAJAN, MF_BYCOMMAND | (m_bModoSubeBaja ? MF_CHECKED : MF_UNCHECKED));
  emergente->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

// The default handling of a right button release over the caption sends this message; the empty
// handler stops it there, as the viewer's own menu opens from OnNcRButtonUp.
void CVisorTR::OnContextMenu(CWnd* /*pWnd*/, CPoint /*pos*/) {}

// ---- the menu's commands ------------------------------------------------------------------------

void CVisorTR::OnVisorTrMenuColorFondo() {
  CColorDialog dlg(m_clrFondoMostrado, CC_FULLOPEN, this);
  if (dlg.DoModal() != IDOK) return;
  // Chosen and shown colour change together, so the result is visible at once and is also the one
  // saved.
  m_clrFondoMostrado = m_clrFondo = dlg.GetColor();
  Invalidate(TRUE);
}

void CVisorTR::OnVisorTrMenuFuente() {
  LOGFONT lf = GetLog();
  CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
  // The dialog offers a colour because of CF_EFFECTS, and starts from the one now on screen;
  // cancelling leaves colour and font as they were.
  dlg.m_cf.rgbColors = m_clrTextoMostrado;
  if (dlg.DoModal() != IDOK) return;
  m_clrTextoMostrado = m_clrTexto = dlg.GetColor();
  LOGFONT elegida{};
  dlg.GetCurrentFont(&elegida);
  PutLog(elegida);
  Invalidate(TRUE);
}

void CVisorTR::OnVisorTrMenuSalir() { PostMessage(WM_CLOSE, 0, 0); }

// Nothing is recoloured here: the new mode applies from the next change tick.
void CVisorTR::OnVisorTrMenuSubenBajan() { m_bModoSubeBaja = !m_bModoSubeBaja; }

void CVisorTR::OnUpdateVisorTrMenuSubenBajan(CCmdUI* /*pCmdUI*/) {}

// ---- the main frame's factory -------------------------------------------------------------------

namespace orv {

CWnd* CrearVisorTR(CObjectYrb* pEnlace, const CString& strSimbolo, int nCampo, CArrayWnd* pLista, CWnd* /*pPadre*/) {
  auto* visor = new CVisorTR(pEnlace, strSimbolo, nCampo, pLista);
  if (!visor->Crear()) {
    // Deleting here is right only because the window was not made; after success the viewer
    // belongs to its window and the caller must not delete it.
    delete visor;
    return nullptr;
  }
  return visor;
}

}  // namespace orv
