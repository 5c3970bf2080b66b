// The main frame: construction, bars, title, timers, full screen and close.
#include "app/mainfrm.h"

#include "positionsdialog/dlgposiciones.h"

#include "app/alertas2.h"
#include "app/ayuda.h"
#include "app/informacion.h"
#include "app/chat2.h"
#include "app/estadistica2.h"
#include "vbahost/dlgnuevoproyecto.h"

#include "app/ajustes.h"
#include "app/barras.h"
#include "app/globales.h"
#include "app/halvarinapp.h"
#include "app/perfil.h"
#include "app/resource.h"
#include "app/salida.h"
#include "app/titulo.h"
#include "app/visorestr.h"
#include "base/regmsg.h"
#include "launcher/flor.h"
#include "toolbarext/wndpublicidad.h"
#include "ui/docview/doc.h"
#include "ui/docview/frameids.h"
#include "ui/docview/mdi.h"
#include "ui/core/surface.h"
#include "ui/toolbarkit/tbmenu.h"
#include "ui/toolbarkit/usertools.h"
#include "ui/core/winuser.h"
#include "utilkit/appdir.h"
#include "utilkit/version.h"
#include "vbahost/winappvba.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace barras = orv::app::barras;

namespace {

// Flow designs create their missing companion project without asking while this is set
// (Inicio\SilentMode, read by the frame's constructor).
BOOL g_bModoSilencioso = TRUE;

std::mutex g_ganchosMutex;
CMainFrame::Ocupado g_ocupado;
CMainFrame::CierreWorkspace g_cierreWorkspace;
// Whether a replacement flag is set: without one, the check (asked once per live-data
// notification, and per record of a drain) reads bEsperaVba without the lock or a copy.
std::atomic<bool> g_hayOcupado{false};

bool EstaOcupado() {
  if (!g_hayOcupado.load(std::memory_order_acquire)) return bEsperaVba != FALSE;
  CMainFrame::Ocupado f;
  {
    std::lock_guard<std::mutex> lock(g_ganchosMutex);
    f = g_ocupado;
  }
  return f ? f() : bEsperaVba != FALSE;
}

// The status bar's panes: the message pane, the three indicators, then the data-server connection.
const UINT kIndicadores[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
                             ID_INDICATOR_CONEXION};
constexpr UINT kIdBarraEstado = 59393;
constexpr UINT kIdBarraObjetos = 59436;

constexpr DWORD kEstiloBarra = dwDefaultToolbarStyle;
constexpr DWORD kEstiloDesplegable =
    WS_CHILD | CBRS_TOP | CBRS_GRIPPER | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS | CBRS_FLYBY;
constexpr DWORD kEstiloExtra = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

// The first program of a kind found on the PATH (empty when none is).
CString PrimerPrograma(std::initializer_list<const char*> programas) {
  const char* path = std::getenv("PATH");
  const std::string rutas = path ? path : "/usr/bin:/bin";
  for (const char* programa : programas) {
    std::size_t inicio = 0;
    while (inicio <= rutas.size()) {
      std::size_t fin = rutas.find(':', inicio);
      if (fin == std::string::npos) fin = rutas.size();
      const std::string ruta = rutas.substr(inicio, fin - inicio) + "/" + programa;
      if (!ruta.empty() && ::access(ruta.c_str(), X_OK) == 0) return programa;
      inicio = fin + 1;
    }
  }
  return CString();
}

}  // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CBCGMDIFrameWnd)

void CMainFrame::SetOcupado(Ocupado ocupado) {
  std::lock_guard<std::mutex> lock(g_ganchosMutex);
  g_ocupado = std::move(ocupado);
  g_hayOcupado.store(static_cast<bool>(g_ocupado), std::memory_order_release);
}

void CMainFrame::SetCierreWorkspace(CierreWorkspace cierre) {
  std::lock_guard<std::mutex> lock(g_ganchosMutex);
  g_cierreWorkspace = std::move(cierre);
}

int CMainFrame::CerrarWorkspace(BOOL bMantenerVentanas) {
  CierreWorkspace cierre;
  {
    std::lock_guard<std::mutex> lock(g_ganchosMutex);
    cierre = g_cierreWorkspace;
  }
  return cierre ? cierre(m_wksManager, bMantenerVentanas) : m_wksManager.Cerrar(bMantenerVentanas);
}

CMainFrame::CMainFrame()
    : m_colaRT(
          [](UINT codigo, LPARAM valor) {
            CHalvarinApp* app = GetApp();
            if (CClienteRT* cliente = app ? app->GetClienteRT() : nullptr) cliente->OnNotificacion(codigo, valor);
          },
          [] { return EstaOcupado(); },
          [this](bool arrancar) {
            if (!GetSafeHwnd()) return;
            if (arrancar) SetTimer(kTimerColaRT, CColaRT::kPeriodoMs, &CMainFrame::VaciarColaRT);
            else KillTimer(kTimerColaRT);
          }) {
  m_wksManager.SetDirectorio(GetAppDirectory() + "Documentos/Workspace/");
  m_wksManager.SetExtension("fgw");
  m_wksManager.SetAnfitrion(this);
  RegistrarTiposVentana();
  orv::app::RegistrarVisoresTR();
  CMultiGraphDoc::SetWorkspace(&m_wksGraficos);
  CMultiGraphView::SetAnfitrion(&m_anfitrionGraficos);
  g_bModoSilencioso = orv::app::perfil::LeerEntero(orv::app::perfil::kInicio, orv::app::perfil::kSilentMode, 1);
  m_pDlgNuevoProyecto = new CDlgNuevoProyecto(nullptr);
}

CMainFrame::~CMainFrame() {
  BorrarTickers();
  DestruirMenuFlotante();  // the objects of a flower whose window went with the frame's
  delete m_pDlgNuevoProyecto;
  if (CMultiGraphDoc::GetWorkspace() == &m_wksGraficos) CMultiGraphDoc::SetWorkspace(nullptr);
  if (CMultiGraphView::GetAnfitrion() == &m_anfitrionGraficos) CMultiGraphView::SetAnfitrion(nullptr);
  m_wksManager.SetAnfitrion(nullptr);
}

BOOL CMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (!CBCGMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  CrearHerramientasPorDefecto();
  ActualizarTitulo();
  return TRUE;
}

// ---- the bars -----------------------------------------------------------------------------------

CBCGToolBar* CMainFrame::BarraDe(UINT idControl) {
  switch (idControl) {
    case barras::IDW_BARRA_PRINCIPAL: return &m_wndPrincipal;
    case barras::IDW_BARRA_PUNTEROS: return &m_wndPunteros;
    case barras::IDW_BARRA_ALINEAR: return &m_wndAlinear;
    case barras::IDW_BARRA_DISENO_VISUAL: return &m_wndDisenoVisual;
    case barras::IDW_BARRA_DIBUJAR: return &m_wndDibujar;
    case barras::IDW_BARRA_COMANDOS_DIBUJAR: return &m_wndComandosDibujar;
    case barras::IDW_BARRA_VBA: return &m_wndVba;
    default: break;
  }
  for (std::size_t i = 0; i < barras::kDesplegablesDibujar.size(); ++i) {
    if (barras::kDesplegablesDibujar[i].idBarra == idControl) return &m_wndDesplegables[i];
  }
  return nullptr;
}

CBCGToolBar* CMainFrame::GetToolbarByID(UINT nID) const {
  return const_cast<CMainFrame*>(this)->BarraDe(nID);
}

int CMainFrame::CrearBarras() {
  CBCGToolBar::SetHotTextColor(GetSysColor(COLOR_HIGHLIGHT));
  CBCGToolBar::EnableQuickCustomization(TRUE);
  CBCGMenuBar::HighlightDisabledItems(TRUE);
  CBCGPopupMenu::EnableMenuShadows(FALSE);
  CBCGMenuBar::SetShowAllCommands(TRUE);

  CBCGToolBar::AddToolBarForImageCollection(barras::IDR_IMAGENES);
  // The pictures of the user's own buttons, when the user has some.
  if (m_imagenesUsuario.Load(GetAppDirectory() + "Config/General/User Buttons.bmp"))
    CBCGToolBar::SetUserImages(&m_imagenesUsuario);

  if (!m_wndMenuBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, barras::IDW_MENU_PRINCIPAL)) return -1;
  m_wndMenuBar.SetWindowText("Menu Principal");

  for (const barras::DefinicionBarra& b : barras::kBarras) {
    CBCGToolBar* barra = BarraDe(b.idControl);
    if (!barra) return -1;
    const DWORD estilo = b.tipo == barras::TipoBarra::Desplegable ? kEstiloDesplegable : kEstiloBarra;
    if (!barra->Create(this, estilo, b.idControl) || !barra->LoadToolBar(b.idRecurso)) return -1;
    barra->SetWindowText(b.titulo);
  }

  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kIdBarraEstado) ||
      !m_wndStatusBar.SetIndicators(kIndicadores, static_cast<int>(std::size(kIndicadores))))
    return -1;
  if (!m_wndObjetos.Create("Object Manager", this, CSize(200, 200), TRUE, kIdBarraObjetos, WS_CHILD | CBRS_LEFT))
    return -1;
  // The advertising bar does not decide whether the frame can be made.
  m_barraPublicidad.Crear(this, 0, 70, WS_CHILD | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP);
  m_barraPublicidad.SetAutoShow(FALSE);
  return 0;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CBCGMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  EnableDocking(CBRS_ALIGN_ANY);
  if (CrearBarras() == -1) return -1;
  RestablecerBarra(barras::IDR_BARRA_DIBUJAR);

  CControlBar* conEstilo[] = {&m_wndMenuBar,         &m_wndPrincipal, &m_wndPunteros, &m_wndAlinear,
                              &m_wndDisenoVisual,    &m_wndDibujar,   &m_wndComandosDibujar,
                              BarraDe(barras::IDW_BARRA_HERRAMIENTAS), &m_wndVba};
  for (CControlBar* barra : conEstilo) {
    barra->SetBarStyle(barra->GetBarStyle() | kEstiloExtra);
    barra->EnableDocking(CBRS_ALIGN_ANY);
  }
  m_wndObjetos.EnableDocking(CBRS_ALIGN_ANY);

  DockControlBar(&m_wndMenuBar, AFX_IDW_DOCKBAR_TOP);
  DockControlBar(&m_wndPrincipal, AFX_IDW_DOCKBAR_TOP);
  DockControlBarLeftOf(&m_wndPunteros, &m_wndPrincipal);
  DockControlBarLeftOf(&m_wndVba, &m_wndDibujar);
  DockControlBar(&m_wndAlinear, AFX_IDW_DOCKBAR_BOTTOM);
  DockControlBarLeftOf(&m_wndDisenoVisual, &m_wndAlinear);
  DockControlBar(&m_wndComandosDibujar, AFX_IDW_DOCKBAR_TOP);
  DockControlBar(BarraDe(barras::IDW_BARRA_HERRAMIENTAS), AFX_IDW_DOCKBAR_TOP);
  DockControlBar(&m_wndObjetos, AFX_IDW_DOCKBAR_BOTTOM);
  DockControlBar(&m_wndDibujar, AFX_IDW_DOCKBAR_TOP);

  for (CControlBar* oculta : {static_cast<CControlBar*>(&m_wndDisenoVisual), static_cast<CControlBar*>(&m_wndAlinear),
                              static_cast<CControlBar*>(&m_wndDibujar), static_cast<CControlBar*>(&m_wndComandosDibujar),
                              static_cast<CControlBar*>(BarraDe(barras::IDW_BARRA_HERRAMIENTAS)),
                              static_cast<CControlBar*>(&m_wndVba), static_cast<CControlBar*>(&m_wndObjetos)})
    ShowControlBar(oculta, FALSE, FALSE);

  InitUserToobars(nullptr, barras::IDW_BARRA_USUARIO_PRIMERA, barras::IDW_BARRA_USUARIO_ULTIMA);
  EnableWindowsDialog(ID_VENTANAS, "Ventanas...", TRUE, FALSE);
  orv::app::RegistrarComandosChat(GetComandos());
  orv::app::RegistrarComandosAlertas(GetComandos());
  orv::app::RegistrarComandosAyuda(GetComandos());
  orv::app::informacion::RegistrarComandoInformacion(GetComandos());
  orv::app::RegistrarEstadistica(GetComandos());
  if (GetCargarMenuFlotante()) CrearMenuFlotante();
  SetTimer(kTimerTitulo, kPeriodoTituloMs, nullptr);
  SetTimer(kTimerVigilancia, CClienteRT::kPeriodoVigilanciaMs, nullptr);
  CrearEndpoint();
  return 0;
}

LRESULT CMainFrame::RestablecerBarra(WPARAM wParam, LPARAM) {
  if (wParam != barras::IDR_BARRA_DIBUJAR) {
    RestablecerBotonesEspeciales(static_cast<UINT>(wParam));
    return 0;
  }
  for (std::size_t i = 0; i < barras::kDesplegablesDibujar.size(); ++i) {
    const barras::BotonDesplegable& d = barras::kDesplegablesDibujar[i];
    // A drop-down button stands in only for a drop-down bar whose window exists. It starts with the
    // group's own command and picture: a click opens its pop-out (AbrirDesplegable), and the tool
    // chosen there becomes its command from then on.
    if (!m_wndDesplegables[i].GetSafeHwnd()) continue;
    CBCGDropDownToolbarButton boton(d.titulo, &m_wndDesplegables[i]);
    boton.m_nID = d.comando;
    boton.SetImage(CBCGToolBar::GetCmdImage(d.comando));
    m_wndDibujar.ReplaceButton(d.comando, boton);
  }
  return 0;
}

void CMainFrame::CrearHerramientasPorDefecto() {
  CBCGWorkspace* kit = CBCGWorkspace::GetInstance();
  CBCGUserToolsManager* herramientas = kit ? kit->GetUserToolsManager() : nullptr;
  if (!herramientas || !herramientas->GetUserTools().empty()) return;
  struct Herramienta {
    const char* titulo;
    CString programa;
    CString argumentos;
  };
  const Herramienta lista[] = {
      {"Editor de textos", PrimerPrograma({"gedit", "mousepad", "kate", "kwrite", "pluma", "xed", "leafpad"}), ""},
      {"Editor de imágenes", PrimerPrograma({"gimp", "kolourpaint", "pinta", "mtpaint"}), ""},
      {"Explorador de archivos", PrimerPrograma({"xdg-open"}), "\"" + GetAppDirectory() + "\""},
      {orv::app::ajustes::kTituloServicioInformacion, PrimerPrograma({"xdg-open"}),
       orv::app::ajustes::kUrlServicioInformacion},
      {"Calculadora", PrimerPrograma({"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}), ""},
  };
  for (const Herramienta& h : lista) {
    if (h.programa.IsEmpty()) continue;  // no such program here
    if (CBCGUserTool* t = herramientas->CreateNewTool()) {
      t->m_strLabel = h.titulo;
      t->m_strCommand = h.programa;
      t->m_strArguments = h.argumentos;
    }
  }
}

// ---- title --------------------------------------------------------------------------------------

void CMainFrame::OnUpdateFrameTitle(BOOL /*bAddToTitle*/) {}

BOOL CMainFrame::RefrescarTitulo() {
  ActualizarTitulo();
  return TRUE;
}

void CMainFrame::ActualizarTitulo() {
  if (!GetSafeHwnd() || !(GetStyle() & FWS_ADDTOTITLE)) return;
  static const CString producto = orv::app::TextoProducto(CVersionApp().GetAppVersion());
  orv::app::EstadoTitulo e;
  BOOL maximizada = FALSE;
  if (CMDIChildWnd* activa = MDIGetActive(&maximizada)) {
    e.hayDocumento = true;
    activa->GetWindowText(e.textoDocumento);
    e.documentoMaximizado = maximizada || (activa->GetStyle() & WS_MAXIMIZE);
  }
  e.nombreWks = m_wksManager.GetNombre();
  e.wksAbierto = m_wksManager.IsAbierto();
  GetWindowText(e.tituloActual);
  if (const auto titulo = orv::app::NuevoTitulo(e, producto)) SetWindowText(*titulo);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case kTimerTitulo:
      ActualizarTitulo();
      // A menu bar hidden through customisation comes back, outside full-screen mode.
      if (m_wndMenuBar.GetSafeHwnd() && !m_wndMenuBar.IsWindowVisible() && !m_pVentanaCompleta)
        ShowControlBar(&m_wndMenuBar, TRUE, FALSE);
      return;
    case kTimerReponer: OnTimerReponer(); return;
    case kTimerPublicidad: {
      KillTimer(kTimerPublicidad);
      CObjectYrb* cliente = m_barraPublicidad.GetCliente();
      if (cliente && !cliente->GetConectado()) {
        m_barraPublicidad.SetAutoShow(TRUE);
        m_barraPublicidad.Mostrar(TRUE);
      }
      return;
    }
    case kTimerVigilancia: {
      CHalvarinApp* app = GetApp();
      if (CClienteRT* cliente = app ? app->GetClienteRT() : nullptr) cliente->Vigilar();
      // The connection pane follows the client between idle updates too.
      const int panel = m_wndStatusBar.GetSafeHwnd() ? m_wndStatusBar.CommandToIndex(ID_INDICATOR_CONEXION) : -1;
      if (panel >= 0) {
        const CString texto = TextoIndicadorConexion();
        if (m_wndStatusBar.GetPaneText(panel) != texto) m_wndStatusBar.SetPaneText(panel, texto);
      }
      return;
    }
    default: CBCGMDIFrameWnd::OnTimer(nIDEvent);
  }
}

// ---- keys and activation ------------------------------------------------------------------------

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && m_pVentanaCompleta) SalirPantallaCompleta();
  return CBCGMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == 27) SalirPantallaCompleta();
  CBCGMDIFrameWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CBCGMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
  if (CHalvarinApp* app = GetApp()) app->GetHost().OnActivarApp(MAKEWPARAM(static_cast<WORD>(nState), static_cast<WORD>(bMinimized)));
}

void CMainFrame::OnEnable(BOOL bEnable) {
  CBCGMDIFrameWnd::OnEnable(bEnable);
  if (CHalvarinApp* app = GetApp()) app->GetHost().OnHabilitarVentana(bEnable);
}

// ---- full screen --------------------------------------------------------------------------------

namespace {
// The eight bars whose visibility full-screen mode keeps, in the order of the frame's member.
template <class Marco>
std::array<CControlBar*, 8> BarrasPantalla(Marco& m, CControlBar* estado, CControlBar* menu) {
  return {estado,
          menu,
          m.GetToolbarByID(barras::IDW_BARRA_PRINCIPAL),
          m.GetToolbarByID(barras::IDW_BARRA_ALINEAR),
          m.GetToolbarByID(barras::IDW_BARRA_DISENO_VISUAL),
          m.GetToolbarByID(barras::IDW_BARRA_VBA),
          m.GetToolbarByID(barras::IDW_BARRA_PUNTEROS),
          m.GetToolbarByID(barras::IDW_BARRA_DIBUJAR)};
}
}  // namespace

BOOL CMainFrame::PantallaCompleta() {
  const auto ocho = BarrasPantalla(*this, &m_wndStatusBar, &m_wndMenuBar);
  if (!m_pVentanaCompleta) {
    CMDIChildWnd* activa = MDIGetActive();
    if (!activa) return FALSE;
    m_bMenuFlotanteCreadoCompleta = CrearMenuFlotante();
    for (std::size_t i = 0; i < ocho.size(); ++i) {
      m_visiblesAntes[i] = ocho[i] && ocho[i]->GetSafeHwnd() && ocho[i]->IsWindowVisible();
      if (ocho[i] && ocho[i]->GetSafeHwnd()) ShowControlBar(ocho[i], FALSE, FALSE);
    }
    GetWindowRect(&m_rectAntesCompleta);
    m_bMarcoMaximizadoAntes = IsZoomed();
    m_bMaximizadaAntes = (activa->GetStyle() & WS_MAXIMIZE) ? TRUE : FALSE;
    if (m_bMaximizadaAntes) MDIRestore(activa);
    ModifyStyle(WS_CAPTION, 0);
    const CSize pantalla = orv::ScreenSize();
    SetWindowPos(nullptr, -4, -4, pantalla.cx + 8, pantalla.cy + 8, SWP_NOZORDER);
    MDIMaximize(activa);
    m_pVentanaCompleta = activa;
    ReponerEn(CRect(-4, -4, pantalla.cx + 4, pantalla.cy + 4));
    return TRUE;
  }
  for (std::size_t i = 0; i < ocho.size(); ++i) {
    if (ocho[i] && ocho[i]->GetSafeHwnd()) ShowControlBar(ocho[i], m_visiblesAntes[i], FALSE);
  }
  ModifyStyle(0, WS_CAPTION);
  // A frame that was maximised is again (its maximised rectangle is the saved one).
  if (m_bMarcoMaximizadoAntes && !IsZoomed()) ShowWindow(SW_SHOWMAXIMIZED);
  SetWindowPos(nullptr, m_rectAntesCompleta.left, m_rectAntesCompleta.top, m_rectAntesCompleta.Width(),
               m_rectAntesCompleta.Height(), SWP_NOZORDER);
  CMDIChildWnd* activa = MDIGetActive();
  if (activa && activa == m_pVentanaCompleta) {
    if (m_bMaximizadaAntes) MDIMaximize(activa);
    else MDIRestore(activa);
  }
  m_pVentanaCompleta = nullptr;
  if (m_bMenuFlotanteCreadoCompleta) DestruirMenuFlotante();
  m_bMenuFlotanteCreadoCompleta = FALSE;
  RecalcLayout();
  ReponerEn(m_rectAntesCompleta);
  return TRUE;
}

void CMainFrame::ReponerEn(const CRect& rect) {
  m_rectReponer = rect;
  m_nPasosReponer = 0;
  SetTimer(kTimerReponer, kPeriodoReponerMs, nullptr);
}

void CMainFrame::OnTimerReponer() {
  CRect ahora;
  GetWindowRect(&ahora);
  if (!m_rectReponer.IsRectEmpty() && ahora != m_rectReponer)
    SetWindowPos(nullptr, m_rectReponer.left, m_rectReponer.top, m_rectReponer.Width(), m_rectReponer.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (++m_nPasosReponer < kPasosReponer) return;
  KillTimer(kTimerReponer);
  m_rectReponer.SetRectEmpty();
}

void CMainFrame::SalirPantallaCompleta() {
  if (m_pVentanaCompleta) PantallaCompleta();
}

// ---- pop-up menus of the menu bar ---------------------------------------------------------------

BOOL CMainFrame::OnShowPopupMenu(CBCGPopupMenu* pMenuPopup) {
  if (!pMenuPopup) return TRUE;
  if (!ImportarMenuDisenoVisual(pMenuPopup)) return FALSE;
  CBCGPopupMenuBar* items = pMenuPopup->GetMenuBar();
  // The placeholder of "&Barras de tareas" becomes the bars menu with the user's tool bars.
  if (items->CommandToIndex(ID_BARRAS_TAREAS) >= 0) {
    if (CBCGToolBar::IsCustomizeMode()) return FALSE;
    CMenu menu;
    if (!menu.LoadMenu(barras::IDR_MENU_BARRAS)) return TRUE;
    CMenu* primero = menu.GetSubMenu(0);
    if (!primero) return TRUE;
    SetupToolbarMenu(*primero, barras::ID_VER_BARRA_USUARIO_PRIMERA, barras::ID_VER_BARRA_USUARIO_ULTIMA);
    pMenuPopup->RemoveAllItems();
    items->ImportFromMenu(primero->GetSafeHmenu(), TRUE);
  }
  return TRUE;
}

// The floating start menu: the flower and its fourteen bars (barras.h), bar 0 first.
BOOL CMainFrame::CrearMenuFlotante() {
  if (m_pFlor) return FALSE;
  m_pFlor = new CFlor(this);
  m_pAdminFlor = new CAdminFlor(this);
  m_pAdminFlor->SetFlor(m_pFlor);
  for (const barras::BarraFlotante& b : barras::kBarrasFlotantes) {
    const bool conTabla = b.subBarras != barras::kSinSubBarras;
    const int count = conTabla ? std::min<int>(b.botones, static_cast<int>(b.subBarras.size())) : 0;
    m_pAdminFlor->AddBarra(b.idRecurso, conTabla ? b.subBarras.data() : nullptr, count, b.horizontal);
  }
  m_pFlor->SetAdminFlor(m_pAdminFlor);
  m_pFlor->Crea();
  m_pFlor->Minimiza();
  m_pFlor->TimerPeqOn();
  m_pFlor->RestoreState();
  m_pFlor->ShowWindow(SW_SHOW);
  return TRUE;
}

void CMainFrame::DestruirMenuFlotante() {
  if (!m_pFlor) return;
  // A flower whose window is already gone has no place to save; its objects go all the same.
  if (m_pFlor->GetSafeHwnd()) {
    CRect r;
    m_pFlor->GetWindowRect(&r);
    m_pFlor->SaveState(r);
    m_pFlor->SendMessage(WM_CLOSE);
  }
  delete m_pFlor;
  m_pFlor = nullptr;
  delete m_pAdminFlor;
  m_pAdminFlor = nullptr;
}

// Shows or removes the floating start menu and keeps the choice for the next start.
void CMainFrame::OnMenuFlotante() {
  if (ExisteMenuFlotante()) {
    DestruirMenuFlotante();
    SetCargarMenuFlotante(0);
  } else {
    CrearMenuFlotante();
    SetCargarMenuFlotante(1);
  }
}

void CMainFrame::OnUpdateMenuFlotante(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_pVentanaCompleta == nullptr);
  pCmdUI->SetCheck(m_pFlor && m_pFlor->GetSafeHwnd() && m_pFlor->IsWindowVisible() ? 1 : 0);
}

void CMainFrame::OnPantallaCompleta() { PantallaCompleta(); }

void CMainFrame::OnUpdatePantallaCompleta(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

void CMainFrame::OnPublicidad() { m_barraPublicidad.Mostrar(!m_barraPublicidad.EsVisible()); }

void CMainFrame::OnUpdatePublicidad(CCmdUI* pCmdUI) {
  CObjectYrb* cliente = m_barraPublicidad.GetCliente();
  pCmdUI->Enable(!(cliente && cliente->GetPublicidad()));
  pCmdUI->SetCheck(m_barraPublicidad.EsVisible());
}

// ---- closing ------------------------------------------------------------------------------------

void CMainFrame::OnClose() {
  CHalvarinApp* app = GetApp();
  // The user-code host decides first (its editor asks about each modified project): a refusal
  // leaves everything open, the documents and the workspace too.
  if (app && app->m_nEstadoVba == CWinAppVba::kVbaDisponible) {
    BOOL puede = TRUE;
    app->GetHost().PuedeTerminar(&puede, nullptr);
    if (!puede) return;
  }
  // Then what the workspace does not keep (documents and tables with files of their own), and the
  // workspace last: a "Cancelar" to any of them leaves everything open, every answer taken back.
  orv::app::CPreguntasSalida preguntas(m_wksManager);
  if (!preguntas.Preguntar(!m_bCerrarSinPreguntar)) {
    preguntas.Deshacer();
    return;
  }
  const int cierre = CerrarWorkspace(TRUE);
  if (cierre == CWksManager::WKS_CANCELADO && !m_bCerrarSinPreguntar) {
    preguntas.Deshacer();
    return;
  }
  // The alerts centre, which its own close only hides, goes now.
  if (CDocument* alertas = app ? app->GetDocAlertas() : nullptr) {
    if (auto* centro = dynamic_cast<CAlertasDoc*>(alertas)) centro->SetDestruir(TRUE);
    if (CFrameWnd* marco = GetFrame(alertas)) marco->SendMessage(WM_CLOSE, 0, 0);
  }
  // From here the close goes on. Every window below tells its own parts that the program is
  // shutting down (each chart sheet its engine) while they still exist: closing the documents
  // destroys the chart windows. A chart shown full screen is back among them first.
  SalirPantallaCompleta();
  SendMessageToDescendants(WM_ORV_ESTADO_CONEXION, 0, 0, TRUE, FALSE);
  if (app) app->CloseAllDocuments(FALSE);
  BorrarTickers();
  // The floating viewers left close now, while the data client they hang below still exists.
  if (app) orv::app::CerrarVisoresTR(app->m_arrayVisores);
  // So do the positions windows: each keeps the configuration storage open while it lives, and
  // the storage must be closed before its backup is written.
  // (The registry may still name windows that went meanwhile: only live ones are looked at.)
  for (CWnd* registrada : m_wksManager.GetVentanas())
    if (auto* posiciones = dynamic_cast<CDlgPosiciones*>(orv::LiveWindowObject(registrada));
        posiciones && posiciones->GetSafeHwnd())
      posiciones->DestroyWindow();

  using namespace orv::app::perfil;
  EscribirTexto(kConfig, kUltimoWorkspace, cierre == CWksManager::WKS_HECHO ? m_wksManager.GetRuta().GetString() : "");
  SetUltimaSalidaErronea(0);

  if (app) {
    if (CClienteRT* cliente = app->GetClienteRT()) cliente->Desconectar();
  }
  DestruirMenuFlotante();
  if (app) {
    delete app->m_pGlobales;
    app->m_pGlobales = nullptr;
    app->CrearBackups();
  }
  FinEsperaServidor();
  CBCGMDIFrameWnd::OnClose();
}
