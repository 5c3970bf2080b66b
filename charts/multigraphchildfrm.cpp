/*
 * Runs a chart window whose tabs are its sheets: it builds the first two, adds, deletes and
 * renames them by command, and can rotate them on a timer. Sheet commands work from the last
 * context point, converted and hit-tested anew each time they are enabled or run. After a page
 * change the frame calls SincronizarHojaActiva, so that its active view, and with it command
 * routing, follows the visible tab. The orv functions hold the naming, rotation and enabling rules
 * without touching a window. The rotation settings are also read and written by the document,
 * which then calls ReiniciarCambioAutomatico to apply them.
 */
#include "charts/multigraphchildfrm.h"

#include "charts/dlgalternarhojas.h"
#include "charts/dlgconfirmarcerrar.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "charts/recursoscharts.h"
#include "grid/tabview.h"
#include "base/strtable.h"
#include "profile/profile.h"
#include "ui/docview/frameids.h"
#include "ui/core/menu.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CMultiGraphChildFrm, CBCGMDIChildWnd)

BEGIN_MESSAGE_MAP(CMultiGraphChildFrm, CBCGMDIChildWnd)
  ON_COMMAND(ID_HOJA_NUEVA, &CMultiGraphChildFrm::OnHojaNueva)
  ON_COMMAND(ID_HOJA_INSERTAR, &CMultiGraphChildFrm::OnHojaInsertar)
  ON_COMMAND(ID_HOJA_BORRAR, &CMultiGraphChildFrm::OnHojaBorrar)
  ON_COMMAND(ID_HOJA_NOMBRE, &CMultiGraphChildFrm::OnHojaNombre)
  ON_COMMAND(ID_HOJA_AUTOMATICA, &CMultiGraphChildFrm::OnHojaAutomatica)
  ON_COMMAND(ID_HOJA_CONFIGURAR_AUTOMATICA, &CMultiGraphChildFrm::OnConfigurarAutomatica)
  ON_UPDATE_COMMAND_UI(ID_HOJA_NUEVA, &CMultiGraphChildFrm::OnUpdateHoja)
  ON_UPDATE_COMMAND_UI(ID_HOJA_INSERTAR, &CMultiGraphChildFrm::OnUpdateHoja)
  ON_UPDATE_COMMAND_UI(ID_HOJA_BORRAR, &CMultiGraphChildFrm::OnUpdateHoja)
  ON_UPDATE_COMMAND_UI(ID_HOJA_NOMBRE, &CMultiGraphChildFrm::OnUpdateHoja)
  ON_UPDATE_COMMAND_UI(ID_HOJA_AUTOMATICA, &CMultiGraphChildFrm::OnUpdateHojaAutomatica)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kTemporizadorHojas = 1;
constexpr const char* kSeccionGraficos = "Graficos";
constexpr const char* kPreguntarCerrar = "AskToClose";

// Holds the replacement close question for all frames. It is empty until SetPreguntaCerrar fills
// it, and OnSysCommand then falls back to the dialog. Being a function-local static, it is built
// on first use.
CMultiGraphChildFrm::PreguntaCerrar& Pregunta() {
  static CMultiGraphChildFrm::PreguntaCerrar pregunta;
  return pregunta;
}

orv::tagRESPUESTA_CERRAR PreguntarConDialogo(CWnd* pPadre) {
  CDlgConfirmarCerrar dlg(pPadre);
  orv::tagRESPUESTA_CERRAR r;
  // Any result other than IDOK counts as a refusal to close.
  r.bCerrar = dlg.DoModal() == IDOK ? TRUE : FALSE;
  r.bVolverAPreguntar = dlg.VolverAPreguntar();
  return r;
}

const orv::StringTableRegistration kTextos(orv::charts::kBibliotecaRecursos, {
    {IDS_NOMBRE_HOJA, "Hoja %d"},
});

// The tabs' context menu (the sheet's is beside the sheet's commands).
const orv::ResourceRegistration kMenus(orv::charts::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  using Item = orv::MenuItemTemplate;
  // The items sit inside one popup because OnContextMenu shows submenu 0 of this menu.
  t.AddMenu(IDR_MENU_HOJAS, {{Item::Popup("Pestañas", orv::ItemsMenuHojas())}});
});

}  // namespace

namespace orv {

// Starts at the count plus one and does not look for gaps below it. With "Hoja 1" and "Hoja 3", n
// starts at 3, which is taken, so the result is "Hoja 4" and not "Hoja 2". The format must keep
// its %d: without it every try gives the same text, and a taken name would loop forever.
CString SiguienteNombreHoja(const std::vector<CString>& titulos) {
  CString formato;
  if (!formato.LoadString(IDS_NOMBRE_HOJA)) formato = "Hoja %d";
  int n = static_cast<int>(titulos.size()) + 1;
  for (;;) {
    CString nombre;
    nombre.Format(formato.GetString(), n);
    if (std::find(titulos.begin(), titulos.end(), nombre) == titulos.end()) return nombre;
    ++n;
  }
}

// Wraps at both ends. With n = 3, going right from 2 gives 3 % 3 = 0; going left from 0 first
// turns 0 into 3 and gives 2. The clamp covers a position left beyond the end after sheets were
// deleted.
int SiguienteHojaRotacion(int actual, int n, BOOL bIzqADch) {
  if (n < 2) return -1;
  actual = std::clamp(actual, 0, n - 1);
  if (bIzqADch) return (actual + 1) % n;
  if (actual == 0) actual = n;
  return (actual - 1) % n;
}

std::vector<MenuItemTemplate> ItemsMenuHojas() {
  using Item = MenuItemTemplate;
  return {
      Item::Item(ID_HOJA_NUEVA, "&Nueva Hoja"),
      Item::Item(ID_HOJA_INSERTAR, "&Insertar Hoja"),
      Item::Item(ID_HOJA_BORRAR, "&Borrar Hoja"),
      Item::Item(ID_HOJA_NOMBRE, "&Cambiar Nombre"),
      Item::Separator(),
      Item::Item(ID_HOJA_AUTOMATICA, "Cambiar hoja &automáticamente"),
      Item::Item(ID_HOJA_CONFIGURAR_AUTOMATICA, "Con&figurar cambiar hoja auto..."),
  };
}

// The lower limit keeps the timer from a zero or negative period. The upper one is a day, and its
// 86,400,000 milliseconds still fit the UINT handed to SetTimer.
int LimitarIntervaloHojas(int segundos) { return std::clamp(segundos, 1, 86400); }

// Adding works on a tab or on the empty tab area; deleting and renaming need a real tab. Deleting
// also needs a second sheet, so this command cannot empty the container. Other ids get FALSE, so
// the automatic-change commands must not be asked about here.
BOOL HabilitaComandoHoja(UINT nId, int nHit, int nHojas) {
  const bool valido = nHit >= 0 && nHit < nHojas;
  switch (nId) {
    case ID_HOJA_NUEVA:
    case ID_HOJA_INSERTAR: return valido || nHit == kHitAreaSinPestana;
    case ID_HOJA_BORRAR: return valido && nHojas > 1;
    case ID_HOJA_NOMBRE: return valido;
    default: return FALSE;
  }
}

}  // namespace orv

CMultiGraphChildFrm::CMultiGraphChildFrm() : m_pContenedor(std::make_unique<COXTabViewContainer>()) {}

CMultiGraphChildFrm::~CMultiGraphChildFrm() = default;

void CMultiGraphChildFrm::SetPreguntaCerrar(PreguntaCerrar pregunta) { Pregunta() = std::move(pregunta); }

// Any failed step returns FALSE and so fails the creation of the frame's client. The names follow
// from the page count: with no pages the first is "Hoja 1", with one page the second is "Hoja 2".
BOOL CMultiGraphChildFrm::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (m_pContenedor == nullptr) return FALSE;
  CRect cliente;
  GetClientRect(&cliente);
  if (!m_pContenedor->Create(this, cliente, WS_CHILD | WS_VISIBLE, ID_CONTENEDOR_HOJAS)) return FALSE;
  m_pContenedor->EnableTitleEdit(TRUE);
  // The view class is kept because AgregarHoja later creates sheets without a creation context.
  m_pClaseVista = pContext != nullptr && pContext->m_pNewViewClass != nullptr ? pContext->m_pNewViewClass
                                                                             : RUNTIME_CLASS(CMultiGraphView);
  for (int i = 0; i < 2; ++i) {
    if (!m_pContenedor->AddPage(m_pClaseVista, pContext, SiguienteNombreHoja())) return FALSE;
  }
  m_pContenedor->SetActivePageIndex(0);
  if (auto* vista = dynamic_cast<CView*>(m_pContenedor->GetPage(0))) SetActiveView(vista, FALSE);
  return TRUE;
}

// Null when there is no container, or when the page is not a CMultiGraphView, so callers must test
// the result.
CMultiGraphView* CMultiGraphChildFrm::GetHoja(int i) const {
  return dynamic_cast<CMultiGraphView*>(m_pContenedor ? m_pContenedor->GetPage(i) : nullptr);
}

CMultiGraphView* CMultiGraphChildFrm::GetHojaActiva() const {
  return dynamic_cast<CMultiGraphView*>(m_pContenedor ? m_pContenedor->GetActivePage() : nullptr);
}

int CMultiGraphChildFrm::GetNumHojas() const { return m_pContenedor ? m_pContenedor->GetPageCount() : 0; }

namespace {
BOOL g_bSinConexion = FALSE;
}  // namespace

void CMultiGraphChildFrm::SetSinConexion(BOOL bSinConexion) { g_bSinConexion = bSinConexion ? TRUE : FALSE; }
BOOL CMultiGraphChildFrm::GetSinConexion() { return g_bSinConexion; }

// The base goes first because it may rewrite the caption. Comparing the end of the text then adds
// the suffix once, however often this runs, and removes it again when the state is off.
void CMultiGraphChildFrm::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CBCGMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
  if (!GetSafeHwnd()) return;
  CString texto;
  GetWindowText(texto);
  const CString sufijo(kSufijoSinConexion);
  const bool marcado = texto.GetLength() >= sufijo.GetLength() && texto.Right(sufijo.GetLength()) == sufijo;
  if (g_bSinConexion && !marcado) SetWindowText(texto + sufijo);
  else if (!g_bSinConexion && marcado) SetWindowText(texto.Left(texto.GetLength() - sufijo.GetLength()));
}

CString CMultiGraphChildFrm::SiguienteNombreHoja() const {
  std::vector<CString> titulos;
  for (int i = 0; i < GetNumHojas(); ++i) titulos.push_back(m_pContenedor->GetPageTitle(i));
  return orv::SiguienteNombreHoja(titulos);
}

// An index below 0 or above the page count means append. The name is worked out before the
// insertion, while the count still leaves out the new sheet.
CMultiGraphView* CMultiGraphChildFrm::AgregarHoja(int nIndice) {
  if (m_pContenedor == nullptr || m_pContenedor->GetSafeHwnd() == nullptr) return nullptr;
  const CString nombre = SiguienteNombreHoja();
  CRuntimeClass* clase = m_pClaseVista != nullptr ? m_pClaseVista : RUNTIME_CLASS(CMultiGraphView);
  const int n = GetNumHojas();
  const int indice = nIndice < 0 || nIndice > n ? n : nIndice;
  if (!m_pContenedor->InsertPage(indice, clase, nullptr, nombre)) return nullptr;
  CWnd* nueva = m_pContenedor->GetPage(indice);
  // A page added after the frame was created misses the initial update that the framework sends to
  // a new frame's views, so it is sent here.
  if (nueva != nullptr) nueva->SendMessage(WM_INITIALUPDATE, 0, 0);
  // The new sheet is the one shown: commands and the tool bar's lists go to it.
  SincronizarHojaActiva();
  return dynamic_cast<CMultiGraphView*>(nueva);
}

// ---- sheet commands

int CMultiGraphChildFrm::HitContexto() const {
  // The stored point is in screen coordinates and a copy is converted on each call, so the result
  // follows a container that has moved or changed its tabs since the click.
  if (m_pContenedor == nullptr || m_pContenedor->GetSafeHwnd() == nullptr) return COXTabViewContainer::HT_NOWHERE;
  CPoint punto = m_ptContexto;
  m_pContenedor->ScreenToClient(&punto);
  return m_pContenedor->HitTest(punto);
}

static void MarcarModificado(CFrameWnd* pMarco) {
  if (CDocument* doc = pMarco->GetActiveDocument()) doc->SetModifiedFlag(TRUE);
}

void CMultiGraphChildFrm::OnHojaNueva() {
  if (AgregarHoja(-1) != nullptr) MarcarModificado(this);
}

// The new sheet takes the active sheet's index. With no active page the index is negative, and
// AgregarHoja appends.
void CMultiGraphChildFrm::OnHojaInsertar() {
  if (AgregarHoja(m_pContenedor->GetActivePageIndex()) != nullptr) MarcarModificado(this);
}

// The enabling rule is checked again here because a command can arrive without its menu item
// having been updated first. The sheet deleted is the one under the context point, which need not
// be the active one.
void CMultiGraphChildFrm::OnHojaBorrar() {
  const int hit = HitContexto();
  if (!orv::HabilitaComandoHoja(ID_HOJA_BORRAR, hit, GetNumHojas())) return;
  if (!m_pContenedor->DeletePage(hit, TRUE)) return;
  SincronizarHojaActiva();
  MarcarModificado(this);
}

// Starts the in-place edit and leaves the modified mark to OnNotify, which sets it when the
// container reports the changed title.
void CMultiGraphChildFrm::OnHojaNombre() {
  const int hit = HitContexto();
  if (hit >= 0 && hit < GetNumHojas()) m_pContenedor->EditPageTitle(hit);
}

void CMultiGraphChildFrm::OnUpdateHoja(CCmdUI* pCmdUI) {
  pCmdUI->Enable(orv::HabilitaComandoHoja(pCmdUI->m_nID, HitContexto(), GetNumHojas()));
}

// ---- automatic sheet change

void CMultiGraphChildFrm::OnUpdateHojaAutomatica(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bCambioAuto ? 1 : 0); }

// A cancelled dialog changes no setting and leaves m_bConfirmado as it was. Accepted values go
// through the setters so that the interval is limited.
BOOL CMultiGraphChildFrm::DialogoAutomatica() {
  CDlgAlternarHojas dlg(this);
  dlg.SetValores(m_nIntervalo, m_bDesdePrimera, m_bIzqADch);
  m_bUltimoAceptado = dlg.DoModal() == IDOK;
  if (!m_bUltimoAceptado) return FALSE;
  int segundos = 0;
  BOOL primera = TRUE, izq = TRUE;
  dlg.GetValores(segundos, primera, izq);
  SetIntervalo(segundos);
  SetDesdePrimera(primera);
  SetIzqADch(izq);
  m_bConfirmado = true;
  return TRUE;
}

// The old timer is stopped first, so a restart begins a full interval. Rotation starts at sheet 0,
// which is also shown, or at the visible sheet, depending on m_bDesdePrimera. An interval of 10
// becomes a timer of 10,000 ms.
void CMultiGraphChildFrm::IniciarCambioAutomatico() {
  if (m_bTemporizador) KillTimer(kTemporizadorHojas);
  m_bTemporizador = false;
  if (m_bDesdePrimera) {
    if (GetNumHojas() > 0) m_pContenedor->SetActivePageIndex(0);
    SincronizarHojaActiva();
    m_nHojaActual = 0;
  } else {
    m_nHojaActual = std::max(0, m_pContenedor->GetActivePageIndex());
  }
  if (GetSafeHwnd() != nullptr) m_bTemporizador = SetTimer(kTemporizadorHojas, static_cast<UINT>(m_nIntervalo) * 1000u) != 0;
}

// A switch. If the first switch-on is cancelled in the dialog, the command stays checked with no
// timer; the next use switches it off, and the one after that asks again.
void CMultiGraphChildFrm::OnHojaAutomatica() {
  if (m_bCambioAuto) {
    m_bCambioAuto = false;
    if (m_bTemporizador) KillTimer(kTemporizadorHojas);
    m_bTemporizador = false;
    return;
  }
  m_bCambioAuto = true;
  // The first switch-on asks for the settings; cancelled, it stays on without rotating.
  if (!m_bConfirmado && !DialogoAutomatica()) return;
  IniciarCambioAutomatico();
}

// While the change is off, accepted settings are just stored, and a later switch-on uses them
// without asking.
void CMultiGraphChildFrm::OnConfigurarAutomatica() {
  if (DialogoAutomatica()) ReiniciarCambioAutomatico();
}

void CMultiGraphChildFrm::ReiniciarCambioAutomatico() {
  if (!m_bCambioAuto) {
    if (m_bTemporizador) KillTimer(kTemporizadorHojas);
    m_bTemporizador = false;
    return;
  }
  IniciarCambioAutomatico();
}

// Steps from m_nHojaActual, not from the tab on show. If the timer last showed sheet 1 of 4 and
// the user then clicks sheet 3, the next step to the right shows sheet 2.
void CMultiGraphChildFrm::RotarHoja() {
  const int siguiente = orv::SiguienteHojaRotacion(m_nHojaActual, GetNumHojas(), m_bIzqADch);
  if (siguiente < 0) return;
  m_nHojaActual = siguiente;
  m_pContenedor->SetActivePageIndex(siguiente);
  SincronizarHojaActiva();
}

// Does nothing when the visible sheet is already the active view, so it can be called after any
// page change. The previous view is read before SetActiveView replaces it, since the compression
// comes from it.
void CMultiGraphChildFrm::SincronizarHojaActiva() {
  CMultiGraphView* hoja = GetHojaActiva();
  CView* antes = GetActiveView();
  if (hoja == nullptr || antes == hoja) return;
  if (auto* anterior = dynamic_cast<CMultiGraphView*>(antes)) hoja->TomarCompresionDe(*anterior);
  SetActiveView(hoja, FALSE);
}

void CMultiGraphChildFrm::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTemporizadorHojas) RotarHoja();
  CBCGMDIChildWnd::OnTimer(nIDEvent);
}

// ---- forwarding

void CMultiGraphChildFrm::SetTipoCompresion(int nTipo) {
  if (CMultiGraphView* vista = GetHojaActiva()) vista->SetTipoCompresion(nTipo);
}

void CMultiGraphChildFrm::SetUnidadesCompresion(int nUnidades) {
  if (CMultiGraphView* vista = GetHojaActiva()) vista->SetUnidadesCompresion(nUnidades);
}

// The engine's result is ignored: the frame's own handling runs whether or not the engine used the
// command.
BOOL CMultiGraphChildFrm::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CMultiGraphView* vista = GetHojaActiva())
    if (CMotorHoja* motor = vista->GetMotor()) motor->OnCommand(wParam, lParam);
  return CBCGMDIChildWnd::OnCommand(wParam, lParam);
}

void CMultiGraphChildFrm::OnSize(UINT nType, int cx, int cy) {
  CBCGMDIChildWnd::OnSize(nType, cx, cy);
  SendMessageToDescendants(WM_HOJA_TAMANO_MARCO, nType, MAKELPARAM(cx, cy));
}

// The active view is synchronized before the message is sent, so the sheet notified is also the
// frame's active view. Deactivation stops after the base call.
void CMultiGraphChildFrm::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CBCGMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  if (!bActivate) return;
  SincronizarHojaActiva();
  if (CMultiGraphView* vista = GetHojaActiva())
    vista->SendMessage(WM_HOJA_ACTIVAR_MARCO,
                       reinterpret_cast<WPARAM>(pActivateWnd != nullptr ? pActivateWnd->GetSafeHwnd() : nullptr), 0);
}

// On a screen 1080 pixels high, a maximum tracking height of 1100 becomes 2180. A null structure
// or a missing host leaves everything as it is.
void CMultiGraphChildFrm::CrecerEnPantallaCompleta(MINMAXINFO* lpMMI) {
  CAnfitrionGraficos* anfitrion = CMultiGraphView::GetAnfitrion();
  if (lpMMI != nullptr && anfitrion != nullptr && anfitrion->IsPantallaCompleta())
    lpMMI->ptMaxTrackSize.y += ::GetSystemMetrics(SM_CYSCREEN);
}

void CMultiGraphChildFrm::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  CrecerEnPantallaCompleta(lpMMI);
  CBCGMDIChildWnd::OnGetMinMaxInfo(lpMMI);
}

// The point is stored before the menu opens because both the enabling of its items and the chosen
// command read it through HitContexto.
void CMultiGraphChildFrm::OnContextMenu(CWnd*, CPoint pos) {
  m_ptContexto = pos;
  CMenu menu;
  if (!menu.LoadMenu(IDR_MENU_HOJAS)) return;
  if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, this);
}

BOOL CMultiGraphChildFrm::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  if (nm != nullptr && nm->idFrom == ID_CONTENEDOR_HOJAS &&
      (nm->code == COXTabViewContainer::TVN_ACTIVEPAGECHANGED || nm->code == COXTabViewContainer::TVN_PAGETITLECHANGED)) {
    SincronizarHojaActiva();
    MarcarModificado(this);
  }
  return CBCGMDIChildWnd::OnNotify(wParam, lParam, pResult);
}

void CMultiGraphChildFrm::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of a system command for itself, so they are masked off: 0xF063
  // still matches SC_CLOSE (0xF060).
  if ((nID & 0xFFF0) == SC_CLOSE) {
    auto* doc = dynamic_cast<CMultiGraphDoc*>(GetActiveDocument());
    orv::Profile& perfil = orv::AppProfile();
    if (doc != nullptr && doc->IsEnWorkspace() && perfil.GetProfileInt(kSeccionGraficos, kPreguntarCerrar, 1) != 0) {
      const orv::tagRESPUESTA_CERRAR r = Pregunta() ? Pregunta()(this) : PreguntarConDialogo(this);
      // A refusal returns before the profile is written, so the choice not to be asked again
      // counts only when the chart is closed.
      if (!r.bCerrar) return;
      perfil.WriteProfileInt(kSeccionGraficos, kPreguntarCerrar, r.bVolverAPreguntar ? 1 : 0);
    }
  }
  CBCGMDIChildWnd::OnSysCommand(nID, lParam);
}
