// The code editor's window (see ventana.h).
#include "vbaeditor/ventana.h"

#include "ui/controls/controls.h"
#include "vba/compile_text.h"
#include "vba/vbe.h"
#include "vbaeditor/arbol.h"
#include "vbaeditor/buscar.h"
#include "vbaeditor/inmediato.h"
#include "vbaeditor/panelcodigo.h"
#include "vbaeditor/ventana_procedimientos.h"

#include <algorithm>

namespace orv::vbaeditor {
namespace {

// Keeps one frame window on top of a VBA object model: a project tree on the left, a procedure box
// above one visible code panel, an Immediate pane and a status bar. Requests to show code or mark
// an error end in MostrarCodigo, which finds or makes a panel, and in Activar, which shows it and
// brings the model, tree, caption and status line in step. The panels hold plain pointers into the
// model, which other code can change, so those pointers are looked up in the model's collections
// before use. While the window is visible, the idle pass spots such changes and Refrescar repairs
// or closes panels; while hidden it waits until the next show. The shell plugs in through
// callbacks for commands, hiding and a change of active module.
constexpr const char* kTitulo = "Orvantis - Editor de código";
constexpr const char* kTituloInmediato = "Inmediato";
constexpr const char* kModificado = "Modificado";
constexpr int kSeparacion = 3;
constexpr int kAltoCuadro = 22;
constexpr int kAltoListaProcedimientos = 300;
constexpr int kAltoTitulo = 18;
constexpr int kAnchoPosicion = 120;
constexpr int kAnchoModificado = 70;
constexpr UINT kTeclaVerCodigo = VK_F1 + 6;  // F7, "View Code"

// Ignores case, so a project asked for as "ventas" matches one named "Ventas".
bool MismoNombre(const std::string& a, const std::string& b) { return CString(a.c_str()).CompareNoCase(b.c_str()) == 0; }

// Returns the first match in collection order, so with two projects of the same name the later one
// cannot be reached this way. The result is null when nothing matches.
orv::vba::VBProject* ProyectoPorNombre(orv::vba::Vbe& vbe, const std::string& nombre) {
  orv::vba::VBProjects& ps = vbe.VBProjects();
  // The model's collections count from 1, so the last valid index is Count() itself.
  for (int i = 1; i <= ps.Count(); ++i)
    if (MismoNombre(ps.Item(i).Name(), nombre)) return &ps.Item(i);
  return nullptr;
}

// Compares addresses only and never dereferences p, so it can be asked about a pointer whose
// project may already be gone. Call it before touching a stored project pointer.
bool ExisteProyecto(orv::vba::Vbe& vbe, const orv::vba::VBProject* p) {
  orv::vba::VBProjects& ps = vbe.VBProjects();
  for (int i = 1; i <= ps.Count(); ++i)
    if (&ps.Item(i) == p) return true;
  return false;
}

// Like ExisteProyecto, m is only compared by address, but p is dereferenced. Callers holding a
// stored project pointer must therefore test the project first and rely on short-circuit
// evaluation.
bool ExisteModulo(orv::vba::VBProject& p, const orv::vba::VBComponent* m) {
  orv::vba::VBComponents& cs = p.VBComponents();
  for (int i = 1; i <= cs.Count(); ++i)
    if (&cs.Item(i) == m) return true;
  return false;
}

// A fingerprint of what the tree shows: projects, their files and components.
std::string FirmaArbol(orv::vba::Vbe& vbe) {
  std::string firma;
  orv::vba::VBProjects& ps = vbe.VBProjects();
  for (int i = 1; i <= ps.Count(); ++i) {
    orv::vba::VBProject& p = ps.Item(i);
    firma += CArbolProyectos::TituloProyecto(p);
    firma += '\x01';
    // The address goes in beside the title, so a project replaced by another with the same title
    // still changes the fingerprint. The same is done for each component below.
    firma += std::to_string(reinterpret_cast<std::uintptr_t>(&p));
    for (int k = 1; k <= p.VBComponents().Count(); ++k) {
      const orv::vba::VBComponent& m = p.VBComponents().Item(k);
      firma += '\x02';
      firma += m.Name();
      firma += std::to_string(reinterpret_cast<std::uintptr_t>(&m));
    }
    firma += '\n';
  }
  return firma;
}

}  // namespace

// Ties a code window to the module it shows. It owns the window but only borrows the project and
// module. Panels are held by unique_ptr, so their addresses stay the same when the list grows or
// shrinks; m_pActivo and the validator callback depend on that.
struct CVentanaEditor::Panel {
  std::unique_ptr<CPanelCodigo> wnd;
  orv::vba::VBProject* proyecto = nullptr;
  orv::vba::VBComponent* modulo = nullptr;
  std::string nombre;  // the module's name, to follow a module replaced by another of that name
};

CVentanaEditor::CVentanaEditor(orv::vba::Vbe& vbe) : m_vbe(vbe) {
  // The shell's menu items are enabled and checked by the shell itself.
  m_bAutoMenuEnable = FALSE;
}

// Defaulted here rather than in the header because destroying the panel list needs the full
// definition of Panel, which exists only in this file.
CVentanaEditor::~CVentanaEditor() = default;

BOOL CVentanaEditor::Crear() {
  const CRect r(60, 40, 60 + 1000, 40 + 700);
  return Create(nullptr, kTitulo, WS_OVERLAPPEDWINDOW, r, nullptr);
}

int CVentanaEditor::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Returning -1 makes window creation fail, so Crear then reports FALSE.
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  m_barraEstado.Create(this);
  // Separator panes have no command of their own, so their text comes from this class: pane 0
  // holds the message and stretches, pane 1 the caret position, pane 2 the modified mark. The
  // getters and ActualizarEstado use these indexes.
  const UINT indicadores[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
  m_barraEstado.SetIndicators(indicadores, 3);
  m_barraEstado.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, kAnchoPosicion);
  m_barraEstado.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, kAnchoModificado);
  m_barraEstado.SetPaneText(0, "Listo");

  // A placeholder size; ColocarPaneles gives the children their real places.
  const CRect cero(0, 0, 10, 10);
  m_pArbol = std::make_unique<CArbolProyectos>();
  m_pArbol->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                       TVS_SHOWSELALWAYS,
                   cero, this, IDC_ARBOL_PROYECTOS);
  m_pProcedimientos = std::make_unique<CCuadroProcedimientos>();
  // For a drop-down box the height given at creation includes the dropped list, hence 300 here and
  // not the closed height.
  m_pProcedimientos->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 10, kAltoListaProcedimientos),
                            this, IDC_CUADRO_PROCEDIMIENTOS);
  m_pTituloInmediato = std::make_unique<CStatic>();
  m_pTituloInmediato->Create(kTituloInmediato, WS_CHILD | WS_VISIBLE | SS_LEFT, cero, this, IDC_TITULO_INMEDIATO);
  m_pInmediato = std::make_unique<CPanelInmediato>();
  m_pInmediato->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, cero, this, IDC_PANEL_INMEDIATO);
  RefrescarArbol();
  ActualizarEstado();
  return 0;
}

// ---- what the shell installs -------------------------------------------------------------------

void CVentanaEditor::InstalarMenu(HMENU hMenu) {
  SetMenu(hMenu);
  DrawMenuBar();
  RecalcLayout();
}

void CVentanaEditor::InstalarBarra(CControlBar* pBarra) {
  // A null bar, or one whose window has not been created, is ignored.
  if (!pBarra || !pBarra->GetSafeHwnd()) return;
  // Docking has to be allowed on both the frame and the bar before DockControlBar is called.
  EnableDocking(CBRS_ALIGN_ANY);
  pBarra->EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(pBarra, AFX_IDW_DOCKBAR_TOP);
  RecalcLayout();
}

void CVentanaEditor::SetRutaComandos(RutaComandos ruta) { m_ruta = std::move(ruta); }
void CVentanaEditor::SetAlOcultar(std::function<void()> alOcultar) { m_alOcultar = std::move(alOcultar); }
void CVentanaEditor::SetAlCambiarActivo(std::function<void()> alCambiar) { m_alCambiarActivo = std::move(alCambiar); }

// Offers each command to the shell's route before the frame's own handlers. When pHandlerInfo is
// set, MFC is only asking who would handle the command, not running it, so the route is skipped
// then.
BOOL CVentanaEditor::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (m_ruta && !pHandlerInfo && m_ruta(nID, nCode, pExtra)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- layout ----------------------------------------------------------------------------------------

void CVentanaEditor::RecalcLayout(BOOL bNotify) {
  // The base class goes first because it places the docked bars and the status bar, which settles
  // the area left for the panes. Hooking in here means each layout pass also moves the children.
  CFrameWnd::RecalcLayout(bNotify);
  ColocarPaneles();
}

void CVentanaEditor::ColocarPaneles() {
  // A layout can be requested before OnCreate has made the tree.
  if (!m_pArbol || !m_pArbol->GetSafeHwnd()) return;
  const CRect r = GetPaneRect();
  if (r.IsRectEmpty()) return;
  // With a pane area of 1000 by 700 at the origin, the tree is 250 wide (1000 / 4), the Immediate
  // pane 170 high (175 clamped) and the right column starts at x = 253. With a box 22 high, code
  // runs from y = 25 to 509, the title starts at 512 and the Immediate pane at 530.
  const int anchoArbol = std::clamp(r.Width() / 4, 120, 260);
  const int altoInmediato = std::clamp(r.Height() / 4, 60, 170);
  const int x = r.left + anchoArbol + kSeparacion;
  m_pArbol->MoveWindow(r.left, r.top, anchoArbol, r.Height());
  // The box keeps its closed height (its list drops as high as it was made).
  CRect cuadro;
  // These are screen coordinates, but only the height is used, so no conversion to client
  // coordinates is needed.
  m_pProcedimientos->GetWindowRect(&cuadro);
  const int altoCuadro = cuadro.Height() > 0 ? cuadro.Height() : kAltoCuadro;
  m_pProcedimientos->MoveWindow(x, r.top, std::max(0, r.right - x), altoCuadro);
  const int arribaCodigo = r.top + altoCuadro + kSeparacion;
  // In a very low window the bottom would rise above the top; the maximum makes the code area zero
  // high instead of negative.
  const int abajoCodigo = std::max(arribaCodigo, r.bottom - altoInmediato - kAltoTitulo - kSeparacion);
  // Hidden panels are moved too, so that Activar only has to show one and need not lay it out
  // again.
  for (const auto& p : m_paneles) p->wnd->MoveWindow(x, arribaCodigo, std::max(0, r.right - x), abajoCodigo - arribaCodigo);
  m_pTituloInmediato->MoveWindow(x + 2, abajoCodigo + kSeparacion, std::max(0, r.right - x - 2), kAltoTitulo);
  m_pInmediato->MoveWindow(x, r.bottom - altoInmediato, std::max(0, r.right - x), altoInmediato);
}

// ---- projects and modules ------------------------------------------------------------------------

CVentanaEditor::Panel* CVentanaEditor::BuscarPanel(const orv::vba::VBComponent* modulo) const {
  for (const auto& p : m_paneles)
    if (p->modulo == modulo) return p.get();
  return nullptr;
}

// Stores the fingerprint together with the redraw, so the next idle pass does not take what was
// just drawn for an outside change.
void CVentanaEditor::RefrescarArbol() {
  if (!m_pArbol || !m_pArbol->GetSafeHwnd()) return;
  m_pArbol->Refrescar(m_vbe);
  m_firmaArbol = FirmaArbol(m_vbe);
}

// Brings panels and tree back in line with the model. A panel whose project is gone is closed; one
// whose module is gone is moved to a module of the same name, or closed if there is none; one
// whose text changed elsewhere is reloaded.
void CVentanaEditor::Refrescar() {
  bool cambioActivo = false;
  // The index advances only when the panel stays. After an erase the next panel has moved into
  // slot i, so i must not move.
  for (std::size_t i = 0; i < m_paneles.size();) {
    Panel& p = *m_paneles[i];
    bool cerrar = !ExisteProyecto(m_vbe, p.proyecto);
    if (!cerrar && !ExisteModulo(*p.proyecto, p.modulo)) {
      // The module went; one of the same name (the constants module rebuilt) takes its place.
      if (orv::vba::VBComponent* otro = p.proyecto->VBComponents().Find(p.nombre)) {
        p.modulo = otro;
        p.wnd->Reasignar(*otro);
      } else {
        cerrar = true;
      }
    } else if (!cerrar) {
      // Following the name while the module still exists means that a renamed module is later
      // looked up under its latest known name.
      p.nombre = p.modulo->Name();
      if (p.wnd->CambiadoFuera()) {
        // The line is read before Cargar replaces the text, so the caret can be put back near
        // where the user was.
        const int linea = p.wnd->GetLinea();
        p.wnd->Cargar(*p.modulo);
        p.wnd->IrALinea(linea);
      }
    }
    if (cerrar) {
      // The raw pointers to this panel and its window are cleared before the erase frees both;
      // otherwise m_pActivo or m_pPanelError would dangle.
      if (m_pActivo == &p) {
        m_pActivo = nullptr;
        cambioActivo = true;
      }
      if (m_pPanelError == p.wnd.get()) m_pPanelError = nullptr;
      p.wnd->DestroyWindow();
      m_paneles.erase(m_paneles.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  // If the active panel was closed, the last one in the list takes over, and Activar notifies the
  // shell itself. The other branch covers having no panel left, where the shell must be told here.
  if (!m_pActivo && !m_paneles.empty()) {
    Activar(m_paneles.back().get());
  } else if (cambioActivo) {
    ActualizarProcedimientos();
    ActualizarEstado();
    if (m_alCambiarActivo) m_alCambiarActivo();
  }
  RefrescarArbol();
  if (m_pActivo) m_pArbol->SeleccionarModulo(m_pActivo->modulo);
  ActualizarProcedimientos();
  ActualizarEstado();
}

void CVentanaEditor::OnIdleUpdateCmdUI() {
  CFrameWnd::OnIdleUpdateCmdUI();
  if (!GetSafeHwnd() || !IsWindowVisible()) return;
  // What others changed in the model since the last pass (cheap when nothing did).
  bool hayCambios = false;
  for (const auto& p : m_paneles) {
    // The order matters: the module test dereferences the project, and CambiadoFuera is asked only
    // once both are known to exist.
    if (!ExisteProyecto(m_vbe, p->proyecto) || !ExisteModulo(*p->proyecto, p->modulo) || p->wnd->CambiadoFuera()) {
      hayCambios = true;
      break;
    }
  }
  // Catches what the panels cannot show, such as a module added, removed or renamed that has no
  // panel open.
  std::string firma = FirmaArbol(m_vbe);
  if (firma != m_firmaArbol) {
    m_firmaArbol = std::move(firma);
    hayCambios = true;
  }
  if (hayCambios) Refrescar();
  ActualizarEstado();
}

void CVentanaEditor::OnShowWindow(BOOL bShow, UINT nStatus) {
  CFrameWnd::OnShowWindow(bShow, nStatus);
  // While hidden the frame does not follow the model: it catches up as it shows.
  if (bShow && m_pArbol && m_pArbol->GetSafeHwnd()) Refrescar();
}

CPanelCodigo* CVentanaEditor::MostrarCodigo(orv::vba::VBProject& proyecto, orv::vba::VBComponent& modulo) {
  // The references may come from stored pointers, so both are confirmed against the model. Without
  // a window, or with an unknown module, the result is null.
  if (!GetSafeHwnd() || !ExisteProyecto(m_vbe, &proyecto) || !ExisteModulo(proyecto, &modulo)) return nullptr;
  Panel* p = BuscarPanel(&modulo);
  if (!p) {
    auto nuevo = std::make_unique<Panel>();
    nuevo->wnd = std::make_unique<CPanelCodigo>();
    // Each attempt uses up a new control ID, so no two panels share one, and OnCommand can find
    // the sender by ID. If creation fails, the unfinished Panel is discarded before it reaches the
    // list.
    if (!nuevo->wnd->Create(WS_BORDER, CRect(0, 0, 10, 10), this, m_nSiguienteId++)) return nullptr;
    nuevo->proyecto = &proyecto;
    nuevo->modulo = &modulo;
    Panel* esteP = nuevo.get();
    // Captures the Panel's address, not the local unique_ptr. The address remains good after the
    // move into m_paneles, and the project is read from it at each call.
    nuevo->wnd->SetValidador([this, esteP](const orv::vba::VBComponent* m) {
      return ExisteProyecto(m_vbe, esteP->proyecto) && ExisteModulo(*esteP->proyecto, m);
    });
    nuevo->nombre = modulo.Name();
    nuevo->wnd->Cargar(modulo);
    p = nuevo.get();
    m_paneles.push_back(std::move(nuevo));
    ColocarPaneles();
  } else if (p->wnd->CambiadoFuera()) {
    p->wnd->Cargar(modulo);
  }
  Activar(p);
  return p->wnd.get();
}

CPanelCodigo* CVentanaEditor::MostrarCodigo(const std::string& proyecto, const std::string& modulo) {
  orv::vba::VBProject* p = ProyectoPorNombre(m_vbe, proyecto);
  if (!p) return nullptr;
  orv::vba::VBComponent* m = p->VBComponents().Find(modulo);
  return m ? MostrarCodigo(*p, *m) : nullptr;
}

// Makes panel the only visible one; null hides them all.
void CVentanaEditor::Activar(Panel* panel) {
  const bool cambio = panel != m_pActivo;
  // Set before the tree is touched. OnNotify changes the active project only while m_pActivo is
  // null, so selecting the module below cannot redirect it.
  m_pActivo = panel;
  for (const auto& p : m_paneles) p->wnd->ShowWindow(p.get() == panel ? SW_SHOW : SW_HIDE);
  if (panel) {
    m_vbe.SetActiveVBProject(panel->proyecto);
    RefrescarArbol();
    m_pArbol->SeleccionarModulo(panel->modulo);
    CString titulo;
    titulo.Format("%s - [%s - %s (Código)]", kTitulo, panel->proyecto->Name().c_str(), panel->modulo->Name().c_str());
    SetWindowTextIfChanged(this, titulo);
  } else {
    SetWindowTextIfChanged(this, kTitulo);
  }
  ActualizarProcedimientos();
  ActualizarEstado();
  // Comes last so the shell's callback sees the finished state. Activating the panel that is
  // already active refreshes everything but does not notify.
  if (cambio && m_alCambiarActivo) m_alCambiarActivo();
}

CPanelCodigo* CVentanaEditor::GetPanelActivo() const { return m_pActivo ? m_pActivo->wnd.get() : nullptr; }
orv::vba::VBProject* CVentanaEditor::GetProyectoActual() const { return m_pActivo ? m_pActivo->proyecto : nullptr; }
orv::vba::VBComponent* CVentanaEditor::GetModuloActual() const { return m_pActivo ? m_pActivo->modulo : nullptr; }

CPanelCodigo* CVentanaEditor::GetPanel(const orv::vba::VBComponent& modulo) const {
  Panel* p = BuscarPanel(&modulo);
  return p ? p->wnd.get() : nullptr;
}

void CVentanaEditor::CerrarPaneles(const orv::vba::VBProject& proyecto) {
  bool cambio = false;
  for (std::size_t i = 0; i < m_paneles.size();) {
    if (m_paneles[i]->proyecto != &proyecto) {
      ++i;
      continue;
    }
    if (m_pActivo == m_paneles[i].get()) {
      m_pActivo = nullptr;
      cambio = true;
    }
    if (m_pPanelError == m_paneles[i]->wnd.get()) m_pPanelError = nullptr;
    m_paneles[i]->wnd->DestroyWindow();
    m_paneles.erase(m_paneles.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Runs only after the whole loop, so that the panel chosen cannot be one of this project's that
  // was still waiting to be closed.
  if (cambio) Activar(m_paneles.empty() ? nullptr : m_paneles.back().get());
}

// ---- errors --------------------------------------------------------------------------------------------

bool CVentanaEditor::MarcarError(orv::vba::VBProject& proyecto, orv::vba::VBComponent& modulo, int linea,
                                 const CString& texto) {
  // Showing the code first makes the panel active. Activar writes only panes 1 and 2 of the status
  // bar, so the message set next stays in pane 0, and it is set even when no panel could be shown.
  CPanelCodigo* panel = MostrarCodigo(proyecto, modulo);
  SetTextoEstado(texto.GetString());
  if (!panel) return false;
  // The earlier mark is removed first, which leaves one marked panel at a time for m_pPanelError
  // to follow.
  QuitarMarcaError();
  const int n = std::clamp(linea, 1, std::max(1, panel->GetNumeroLineas()));
  panel->IrALinea(n);
  panel->MarcarLinea(n);
  m_pPanelError = panel;
  if (IsWindowVisible()) panel->SetFocus();
  return true;
}

bool CVentanaEditor::MarcarErrorCompilacion(const std::string& proyecto, const std::string& modulo, int linea,
                                            const std::string& texto) {
  // Built before the lookup so the message can still reach the status line when the project or
  // module is not found; the result is false in that case.
  const CString estado(
      orv::vba::CompileText(orv::vba::CompileMessage::ErrorInModuleWithText, {modulo, std::to_string(linea), texto})
          .c_str());
  orv::vba::VBProject* p = ProyectoPorNombre(m_vbe, proyecto);
  orv::vba::VBComponent* m = p ? p->VBComponents().Find(modulo) : nullptr;
  if (!p || !m) {
    SetTextoEstado(estado.GetString());
    return false;
  }
  return MarcarError(*p, *m, linea, estado);
}

bool CVentanaEditor::MarcarErrorEjecucion(const std::string& proyecto, const std::string& modulo,
                                          const std::string& procedimiento, int linea, const std::string& texto) {
  orv::vba::VBProject* p = ProyectoPorNombre(m_vbe, proyecto);
  // Unlike the compile case, nothing is written to the status line when the project or module
  // cannot be found.
  if (!p) return false;
  orv::vba::VBComponent* m = modulo.empty() ? nullptr : p->VBComponents().Find(modulo);
  int cuerpo = 0;
  if (!procedimiento.empty()) {
    // The module that holds the procedure (the one named first, when it does).
    std::vector<orv::vba::VBComponent*> candidatos;
    if (m) candidatos.push_back(m);
    for (int i = 1; i <= p->VBComponents().Count(); ++i) candidatos.push_back(&p->VBComponents().Item(i));
    for (orv::vba::VBComponent* c : candidatos) {
      try {
        // ProcBodyLine throws VbeError for a module without the procedure, and the search goes on
        // to the next candidate. If none has it, m stays the module named by the caller, or null.
        cuerpo = c->CodeModule().ProcBodyLine(procedimiento);
        m = c;
        break;
      } catch (const orv::vba::VbeError&) {
      }
    }
  }
  if (!m) return false;
  const int destino = linea > 0 ? linea : std::max(1, cuerpo);
  CString estado;
  estado.Format("Error en tiempo de ejecución en %s, línea %d: %s", procedimiento.empty() ? m->Name().c_str() : procedimiento.c_str(),
                destino, texto.c_str());
  return MarcarError(*p, *m, destino, estado);
}

void CVentanaEditor::QuitarMarcaError() {
  // Looks for the marked window among the live panels instead of dereferencing m_pPanelError. A
  // null pointer matches none of them.
  for (const auto& p : m_paneles)
    if (p->wnd.get() == m_pPanelError) p->wnd->MarcarLinea(0);
  m_pPanelError = nullptr;
}

// ---- Immediate pane --------------------------------------------------------------------------------

void CVentanaEditor::AnadirInmediato(const std::string& linea) {
  if (m_pInmediato) m_pInmediato->Anadir(linea);
}

void CVentanaEditor::AnadirInmediato(const std::vector<std::string>& lineas) {
  if (m_pInmediato) m_pInmediato->Anadir(lineas);
}

void CVentanaEditor::VaciarInmediato() {
  if (m_pInmediato) m_pInmediato->Vaciar();
}

// ---- find and go to line ----------------------------------------------------------------------------

void CVentanaEditor::MostrarBuscar(bool bReemplazar) {
  CPanelCodigo* panel = GetPanelActivo();
  if (!panel) return;
  // In a read-only panel a request to replace opens the dialog for finding only.
  CDlgBuscarVba dlg(*panel, bReemplazar && !panel->EsSoloLectura(), this);
  dlg.DoModal();
}

void CVentanaEditor::MostrarIrALinea() {
  CPanelCodigo* panel = GetPanelActivo();
  if (!panel) return;
  CDlgIrALinea dlg(panel->GetNumeroLineas(), panel->GetLinea(), this);
  if (dlg.DoModal() == IDOK) panel->IrALinea(dlg.GetLinea());
}

// ---- status line -----------------------------------------------------------------------------------------

void CVentanaEditor::SetTextoEstado(const std::string& texto) {
  // Text sent before the status bar has a window is dropped; the getters below return an empty
  // string in that state.
  if (m_barraEstado.GetSafeHwnd()) m_barraEstado.SetPaneText(0, texto.c_str());
}

CString CVentanaEditor::GetTextoEstado() const {
  return m_barraEstado.GetSafeHwnd() ? m_barraEstado.GetPaneText(0) : CString();
}

CString CVentanaEditor::GetTextoPosicion() const {
  return m_barraEstado.GetSafeHwnd() ? m_barraEstado.GetPaneText(1) : CString();
}

CString CVentanaEditor::GetTextoModificado() const {
  return m_barraEstado.GetSafeHwnd() ? m_barraEstado.GetPaneText(2) : CString();
}

void CVentanaEditor::ActualizarEstado() {
  if (!m_barraEstado.GetSafeHwnd()) return;
  CString posicion;
  CString modificado;
  if (CPanelCodigo* panel = GetPanelActivo()) {
    posicion.Format("Lín %d, Col %d", panel->GetLinea(), panel->GetColumna());
    // The caret and text notifications can arrive before Refrescar has dealt with a removed
    // project, so its existence is tested before Saved() is called.
    if (ExisteProyecto(m_vbe, m_pActivo->proyecto) && !m_pActivo->proyecto->Saved()) modificado = kModificado;
  }
  // This runs on each idle pass while the window is visible, so a pane is written only when its
  // text differs, which avoids needless repainting.
  if (m_barraEstado.GetPaneText(1) != posicion) m_barraEstado.SetPaneText(1, posicion);
  if (m_barraEstado.GetPaneText(2) != modificado) m_barraEstado.SetPaneText(2, modificado);
}

void CVentanaEditor::ActualizarProcedimientos() {
  if (!m_pProcedimientos || !m_pProcedimientos->GetSafeHwnd()) return;
  CPanelCodigo* panel = GetPanelActivo();
  // With no active panel an empty list clears the box.
  m_pProcedimientos->Cargar(panel ? panel->GetLineas() : std::vector<std::string>{});
  if (panel) m_pProcedimientos->SeguirLinea(panel->GetLinea());
}

void CVentanaEditor::PosicionCambiada(CPanelCodigo& panel) {
  // Only the active panel drives the procedure box and the position pane.
  if (&panel != GetPanelActivo()) return;
  if (m_pProcedimientos) m_pProcedimientos->SeguirLinea(panel.GetLinea());
  ActualizarEstado();
}

void CVentanaEditor::TextoCambiado(CPanelCodigo& panel) {
  // If the panel no longer has a marked line after the edit, the reference to it is dropped as
  // well.
  if (&panel == m_pPanelError && panel.GetLineaMarcada() == 0) m_pPanelError = nullptr;
  ActualizarEstado();
}

// ---- messages ------------------------------------------------------------------------------------------

BOOL CVentanaEditor::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT codigo = HIWORD(wParam);
  // A nonzero lParam means the command came from a control, with the notification code in the high
  // word. Menu commands and accelerators have zero and go straight to the base class.
  if (lParam != 0) {
    if (id >= IDC_PRIMER_PANEL_CODIGO && id < m_nSiguienteId) {
      for (const auto& p : m_paneles) {
        if (p->wnd->GetDlgCtrlID() != static_cast<int>(id)) continue;
        if (codigo == PCN_POSICION) PosicionCambiada(*p->wnd);
        if (codigo == PCN_CAMBIO) TextoCambiado(*p->wnd);
        return TRUE;
      }
    }
    if (id == IDC_CUADRO_PROCEDIMIENTOS && codigo == CBN_SELCHANGE) {
      // Zero or less means the chosen entry leads to no line; the message still counts as handled.
      if (CPanelCodigo* panel = GetPanelActivo(); panel && m_pProcedimientos->LineaSeleccionada() > 0) {
        panel->IrALinea(m_pProcedimientos->LineaSeleccionada());
        panel->SetFocus();
      }
      return TRUE;
    }
  }
  return CFrameWnd::OnCommand(wParam, lParam);
}

// Returns false when the selected tree item has no module, as for a project node, which lets
// callers pass the key on.
bool CVentanaEditor::VerCodigo() {
  if (!m_pArbol || !m_pArbol->GetSafeHwnd()) return false;
  const CArbolProyectos::Elemento* e = m_pArbol->GetElemento(m_pArbol->GetSelectedItem());
  if (!e || !e->modulo) return false;
  // This call refreshes the tree through Activar, so e is not used after it.
  CPanelCodigo* panel = MostrarCodigo(*e->proyecto, *e->modulo);
  if (!panel) return false;
  panel->SetFocus();
  return true;
}

BOOL CVentanaEditor::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  if (nm && nm->idFrom == IDC_ARBOL_PROYECTOS && m_pArbol) {
    const CArbolProyectos::Elemento* e = m_pArbol->GetElemento(m_pArbol->GetSelectedItem());
    if ((nm->code == NM_DBLCLK || nm->code == NM_RETURN) && e && e->modulo) {
      VerCodigo();
      // A nonzero result stops the tree's default reaction, such as expanding the node on a double
      // click.
      if (pResult) *pResult = 1;
      return TRUE;
    }
    // Selecting in the tree only points: the active project stays the one whose code is shown (a
    // save, the captions and what is typed all go there). Only while no code shows does the
    // selected project become the active one, so "Close Project" or "Save" act on it.
    if (nm->code == TVN_SELCHANGED && !m_pArbol->EnSilencio() && !m_pActivo && e &&
        ExisteProyecto(m_vbe, e->proyecto) && m_vbe.ActiveVBProject() != e->proyecto) {
      m_vbe.SetActiveVBProject(e->proyecto);
      if (m_alCambiarActivo) m_alCambiarActivo();
    }
  }
  return CFrameWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CVentanaEditor::PreTranslateMessage(MSG* pMsg) {
  // F7 anywhere in the window, and Return in the tree, show the code of the module chosen in the
  // tree (as a double click on it does).
  if (pMsg && pMsg->message == WM_KEYDOWN && m_pArbol && m_pArbol->GetSafeHwnd()) {
    const bool enArbol = pMsg->hwnd == m_pArbol->GetSafeHwnd();
    // VerCodigo is the last operand, so it runs only for a matching key in this window. If it
    // shows nothing, the key continues to the base class.
    if ((pMsg->wParam == kTeclaVerCodigo || (pMsg->wParam == VK_RETURN && enArbol)) &&
        (enArbol || pMsg->hwnd == GetSafeHwnd() || ::IsChild(GetSafeHwnd(), pMsg->hwnd)) && VerCodigo())
      return TRUE;
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

void CVentanaEditor::OnSetFocus(CWnd* pOldWnd) {
  // The window's keyboard belongs in the code shown (the tree while none shows), as a frame hands
  // it to its active view: the desktop's activation gives it to the window itself when it was
  // elsewhere (a box of the program closed just before), and the window does nothing with keys.
  if (CPanelCodigo* panel = GetPanelActivo(); panel && panel->GetSafeHwnd() && panel->IsWindowVisible()) {
    panel->SetFocus();
    return;
  }
  if (m_pArbol && m_pArbol->GetSafeHwnd() && m_pArbol->IsWindowVisible()) {
    m_pArbol->SetFocus();
    return;
  }
  CFrameWnd::OnSetFocus(pOldWnd);
}

void CVentanaEditor::OnClose() {
  // Hidden, never destroyed: the shell shows the same window again.
  ShowWindow(SW_HIDE);
  // The model's visible flag is cleared before the callback, so the shell finds window and model
  // already agreeing. The base OnClose is not called, because it would destroy the frame.
  m_vbe.SetVisible(false);
  if (m_alOcultar) m_alOcultar();
}

}  // namespace orv::vbaeditor
