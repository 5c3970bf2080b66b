/*
 * Embeds a live chart view inside a pane of another chart and makes it behave as a drawing object.
 * The tracker's rectangle is the object's geometry: mouse input, moves and commands change it
 * there, and ColocarHijo then fits the child window around it. InitInstance must have made the
 * child before SetCommand can fill it, because loading without a child silently does nothing.
 * Content travels as a named stream while the chart's document is being stored, and otherwise as a
 * block in a process-wide registry that the command string refers to by token. Calls to the child
 * pass through GetHijo, which answers null once the view is gone.
 */
#include "figures1/oggrafico.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/regmsg.h"
#include "base/sharedfile.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "chartengine/admgrafico.h"
#include "ui/gdi/dc.h"
#include "ui/docview/doc.h"
#include "ui/docview/frame.h"
#include "ui/core/oledrag.h"
#include "ui/docview/view.h"
#include "utilkit/cmdgenerator.h"

#include <atomic>
#include <chrono>
#include <random>
#include <unistd.h>

IMPLEMENT_DYNAMIC(COGGrafico, CObjetoGrafico)

namespace {

// Fields of the command string.
constexpr int kCampoNombre = 800;
constexpr int kCampoIzquierda = 3;
constexpr int kCampoArriba = 4;
constexpr int kCampoDerecha = 5;
constexpr int kCampoAbajo = 6;
constexpr int kCampoArchivo = 311;
constexpr int kCampoBloque = 1851;
constexpr int kCampoAnclaX = 105;
constexpr int kCampoAnclaY = 106;

// The rectangle a drawn chart takes at least, and the border of the child around it.
constexpr int kLadoMinimo = 120;
// Added on all four sides, so the smallest chart, 120 by 120, gets a child window of 128 by 128.
constexpr int kMargenHijo = 4;
// Where a new child window starts, before the object places it.
const CRect kRectInicialHijo(50, 50, 350, 350);

// Operations of the registered messages.
constexpr WPARAM kModoObjetoGrafico = 0x10000;
constexpr WPARAM kImprimir = 0x50000;
constexpr WPARAM kCargarStream = 0x20000;
constexpr WPARAM kGuardarStream = 0x20001;
constexpr WPARAM kInsertarSerie = 2;

// The name of a new stream until the document gives it one of its own.
constexpr const char* kNombreProvisional = "OGF1.TMP";

// The control ids of the child views: one counter for every embedded chart of the process.
std::atomic<UINT> g_nIdControl{0xB000};

// Works on a copy, so the tracker's own rectangle keeps its orientation until a caller stores the
// result back.
CRect Normalizado(CRect r) {
  r.NormalizeRect();
  return r;
}

CRect Inflado(CRect r) {
  r.InflateRect(kMargenHijo, kMargenHijo);
  return r;
}

}  // namespace

// ---- the registry of serialised charts --------------------------------------------------------------

CRegistroBloquesGrafico::CRegistroBloquesGrafico() {
  // A tag of this process that another process (or another run) does not repeat.
  std::random_device azar;
  // Two random draws fill the upper and lower 32 bits; the process id and the clock are mixed in
  // so that a weak random source alone does not make two runs share a tag.
  const unsigned long long marca =
      (static_cast<unsigned long long>(azar()) << 32) ^ static_cast<unsigned long long>(azar()) ^
      static_cast<unsigned long long>(::getpid()) ^
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  m_strProceso = orv::FormatText("OGG-%016llX-", marca);
}

CRegistroBloquesGrafico& CRegistroBloquesGrafico::Instancia() {
  // Lives until the process ends; its blocks go with it.
  static CRegistroBloquesGrafico registro;
  return registro;
}

// The lock covers both the counter and the map, so two threads cannot be given the same token. An
// empty block is stored too and gets a token like any other.
CString CRegistroBloquesGrafico::Guardar(std::vector<BYTE> bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::string token = m_strProceso + orv::FormatText("%llu", m_nSiguiente++);
  m_bloques[token] = std::move(bytes);
  return CString(token.c_str());
}

// Hands out a copy and leaves the block in place, so one copied chart can be pasted several times.
// When the token is unknown, bytes is left as it was.
BOOL CRegistroBloquesGrafico::Leer(const CString& token, std::vector<BYTE>& bytes) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_bloques.find(std::string(token.View()));
  if (it == m_bloques.end()) return FALSE;
  bytes = it->second;
  return TRUE;
}

// Releasing a token twice is harmless: the second call finds nothing to erase and returns FALSE.
BOOL CRegistroBloquesGrafico::Liberar(const CString& token) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bloques.erase(std::string(token.View())) != 0 ? TRUE : FALSE;
}

std::size_t CRegistroBloquesGrafico::GetNumBloques() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bloques.size();
}

// ---- the object ---------------------------------------------------------------------------------------

const UINT COGGrafico::REGMSG_MGFX_SERIALIZE = RegisterWindowMessage("RegMsg_MultiGraphView_Serialize");
const UINT COGGrafico::REGMSG_MGFX_LOADGFX = RegisterWindowMessage("RegMsg_MultiGraphView_LoadGfx");
const UINT COGGrafico::REG_MSG_ADMGRAFICO_COMMAND = RegisterWindowMessage("RegMsg_AdmGrafico_Command");
const UINT COGGrafico::REGMSG_MGFX_CONTROL = RegisterWindowMessage("RegMsg_MultiGraphView_Command");

// The object is born in creation mode: the drawing flag is on and the tracker is already resizing.
// Pintar draws nothing while the tracker resizes, so each way of finishing the object, the release
// of the tool or SetCommand, has to end that state. The last two parameters are not used.
COGGrafico::COGGrafico(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                       CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int, int)
    : CObjetoGrafico(pVentana, pAdmGrafico, pFuente, pPadre, pEscala, 1) {
  // Eight handles: the corners and the middles of the edges, each moving its edges.
  static const AFX_SELECCIONINFO kHandles[8] = {
      {0, 0, 1, 5, 1, 1}, {1, 0, 2, 4, 1, 1}, {2, 0, 2, 6, 1, 1},  {0, 2, 1, 9, 1, 1},
      {1, 2, 2, 8, 1, 1}, {2, 2, 2, 10, 1, 1}, {0, 1, 2, 1, 1, 1}, {2, 1, 2, 2, 1, 1},
  };
  CArray<AFX_SELECCIONINFO> handles;
  for (const AFX_SELECCIONINFO& h : kHandles) handles.Add(h);
  m_pTrackerGrafico = new CTrackerBasico(&handles, 2, 2);
  m_pTrackerGrafico->SetTipoObject(TRACKER_PANEL_RECTANGULAR);
  CRect rect = pRect != nullptr ? *pRect : CRect();
  m_pTrackerGrafico->SetRectTracker(&rect);
  m_pTrackerGrafico->SetCambiandoTamano(1, BORDE_IZQUIERDO | BORDE_SUPERIOR);
  m_pTrackerGrafico->SetPunteroOwner(this);
  SetTracker(m_pTrackerGrafico);
  SetDibujando(TRUE);
  // The engine that makes the object puts it in its pane itself (and takes it out when it deletes
  // it), so the object does not register with the chart manager a second time.
}

// The host window may already have destroyed the child along with its other children; GetHijo then
// gives null and the window is not destroyed a second time.
COGGrafico::~COGGrafico() {
  // The block of the last copy stays: a cut is a copy and a deletion, and its paste comes after.
  if (CWnd* hijo = GetHijo()) hijo->DestroyWindow();
  m_pHijo = nullptr;
}

CWnd* COGGrafico::GetHijo() const {
  // The view's life flag is tested before m_pHijo is followed, because the pointer can outlast the
  // view. Swapping the order would read a deleted object.
  const bool vivo = m_pHijo != nullptr && m_hijoVivo != nullptr && *m_hijoVivo;
  return vivo && m_pHijo->GetSafeHwnd() != nullptr ? m_pHijo : nullptr;
}

CRect COGGrafico::GetRectTracker() const {
  CRect r;
  m_pTrackerGrafico->GetRectTracker(&r);
  return r;
}

// Returns the value before the increment: 0xB000, then 0xB001 and so on. Relaxed ordering is
// enough because the numbers need to be distinct, not to order other memory.
UINT COGGrafico::SiguienteIdControl() { return g_nIdControl.fetch_add(1, std::memory_order_relaxed); }

// The send is synchronous, so callers may pass the address of a block on their own stack. The 0
// given when there is no child cannot be told from a 0 answered by the child.
LRESULT COGGrafico::Enviar(UINT nMensaje, WPARAM wParam, LPARAM lParam) {
  CWnd* hijo = GetHijo();
  return hijo != nullptr ? hijo->SendMessage(nMensaje, wParam, lParam) : 0;
}

// ---- the child view

CWnd* COGGrafico::CrearContainer() {
  CView* anfitrion = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetVista() : nullptr;
  if (anfitrion == nullptr || anfitrion->GetSafeHwnd() == nullptr || !anfitrion->IsKindOf(RUNTIME_CLASS(CView)))
    return nullptr;
  // The child is another view of the host's own class on the host's own document, which is why
  // Inicializate must afterwards tell it that it is an embedded chart and not a sheet.
  CCreateContext contexto;
  contexto.m_pNewViewClass = anfitrion->GetRuntimeClass();
  contexto.m_pCurrentDoc = anfitrion->GetDocument();
  contexto.m_pNewDocTemplate = contexto.m_pCurrentDoc != nullptr ? contexto.m_pCurrentDoc->GetDocTemplate() : nullptr;
  CWnd* hijo = nullptr;
  // Creation may throw a framework exception, which arrives as a pointer, or a standard one. Both
  // end as a null child, so the object can exist without its view and the other methods have to
  // cope with that.
  try {
    hijo = orv::CreatePaneWindow(contexto.m_pNewViewClass, WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER, kRectInicialHijo,
                                 anfitrion, SiguienteIdControl(), &contexto);
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);
    hijo = nullptr;
  } catch (const std::exception&) {
    hijo = nullptr;
  }
  // A window that is not a CView has no life flag for GetHijo to test, so it is destroyed at once.
  auto* vista = hijo != nullptr ? DYNAMIC_DOWNCAST(CView, hijo) : nullptr;
  if (vista == nullptr) {
    if (hijo != nullptr) hijo->DestroyWindow();
    return nullptr;
  }
  // The flag is kept on this side because it has to be readable after the view itself has been
  // deleted.
  m_hijoVivo = vista->m_alive;
  return hijo;
}

// Does nothing when a live child exists. m_pHijo is set before the messages go out, since Enviar
// finds its target through GetHijo. The child ends up disabled, so mouse input over it goes to the
// host pane and reaches this object.
void COGGrafico::Inicializate() {
  if (GetHijo() != nullptr) return;
  m_pHijo = CrearContainer();
  if (m_pHijo == nullptr) return;
  Enviar(REG_MSG_ADMGRAFICO_COMMAND, kModoObjetoGrafico, 1);
  // The child is no sheet of the host document.
  Enviar(REGMSG_MGFX_SERIALIZE, 0, 0);
  m_pHijo->EnableWindow(FALSE);
  ActiveView();
}

// Tries again if an earlier creation failed or the child has since been destroyed; 0 means there
// is still no child.
int COGGrafico::InitInstance() {
  if (GetHijo() == nullptr) Inicializate();
  return GetHijo() != nullptr ? 1 : 0;
}

void COGGrafico::ActiveView() {
  CWnd* hijo = GetHijo();
  auto* vista = hijo != nullptr ? DYNAMIC_DOWNCAST(CView, hijo) : nullptr;
  if (vista == nullptr) return;
  if (CFrameWnd* marco = vista->GetParentFrame()) marco->SetActiveView(vista, TRUE);
}

void COGGrafico::Active() {
  CWnd* hijo = GetHijo();
  if (hijo == nullptr) return;
  // Enabling comes first because a disabled window cannot take the keyboard focus.
  hijo->EnableWindow(TRUE);
  ActiveView();
  hijo->SetFocus();
}

// The tracker rectangle (100,100)-(220,220) puts the child at (96,96)-(224,224). While the chart
// manager defers its layout the child is moved but not shown; a later Pintar outside creation
// shows it.
void COGGrafico::ColocarHijo(const CRect& rect, BOOL bRepintar, BOOL bMostrar) {
  CWnd* hijo = GetHijo();
  if (hijo == nullptr) return;
  const CRect r = Normalizado(Inflado(rect));
  hijo->MoveWindow(&r, bRepintar);
  if (bMostrar && (m_pAdmGrafico == nullptr || !m_pAdmGrafico->IsDisposicionDiferida())) hijo->ShowWindow(SW_SHOW);
}

// ---- mouse

int COGGrafico::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CTrackerBasico* t = m_pTrackerGrafico;
  CWnd* hijo = GetHijo();
  if (GetDibujando()) {
    // The drawing tool's press places the top-left corner; the drag pulls the opposite one.
    CRect r(point, point);
    // Both corners start on the pressed point, so the rectangle is empty until the drag pulls its
    // right and bottom edges.
    t->SetRectTracker(&r);
    t->SetCambiandoTamano(1, BORDE_DERECHO | BORDE_INFERIOR);
    return 1;
  }
  if (GetSeleccionado()) {
    const int tomado = t->OnLButtonDown(nFlags, point, pDC, lParam);
    // The base version is called on purpose: this class's own SetSeleccionado would also enable
    // the child and activate its view in the middle of the press. A press that the tracker does
    // not take deselects the object.
    CObjetoGrafico::SetSeleccionado(tomado);
    if (tomado && t->Moviendo()) {
      // The child is hidden for the length of the move. The pressed point is kept as the anchor
      // from which Move measures the displacement.
      if (hijo != nullptr) hijo->ShowWindow(SW_HIDE);
      m_ptAncla = point;
    } else if (hijo != nullptr) {
      hijo->EnableWindow(FALSE);
    }
    t->SetSeleccionar(GetSeleccionado(), 0, nullptr);
    return tomado;
  }
  const int seleccionado = PtInObject(point);
  CObjetoGrafico::SetSeleccionado(seleccionado);
  t->SetSeleccionar(seleccionado, 0, nullptr);
  // The press that selects the object can also start moving it, so one press and drag is enough.
  // The tracker is told of the selection first, then given the press.
  if (seleccionado && t->OnLButtonDown(nFlags, point, pDC, lParam) && t->Moviendo()) {
    if (hijo != nullptr) hijo->ShowWindow(SW_HIDE);
    m_ptAncla = point;
  }
  if (hijo != nullptr) hijo->EnableWindow(seleccionado ? TRUE : FALSE);
  if (seleccionado) ActiveView();
  return seleccionado;
}

int COGGrafico::OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (GetDibujando()) {
    m_pTrackerGrafico->OnMouseMove(nFlags, point, pDC, lParam);
  } else if (GetSeleccionado()) {
    // Notes that the tracker reported a change, which the release uses to decide whether the whole
    // chart must be redrawn.
    if (m_pTrackerGrafico->OnMouseMove(nFlags, point, pDC, lParam)) m_bMovido = TRUE;
  }
  return 1;
}

int COGGrafico::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CTrackerBasico* t = m_pTrackerGrafico;
  if (GetDibujando()) {
    t->OnLButtonUp(nFlags, point, pDC, lParam);
    t->SetCambiandoTamano(0, -1);
    // Normalising comes before the minimum size, so the chart grows to the right and down from its
    // top-left corner. A drag from (200,200) to (150,260) gives (150,200)-(200,260), 50 by 60,
    // which becomes (150,200)-(270,320).
    CRect r = Normalizado(GetRectTracker());
    if (r.Width() < kLadoMinimo) r.right = r.left + kLadoMinimo;
    if (r.Height() < kLadoMinimo) r.bottom = r.top + kLadoMinimo;
    t->SetRectTracker(&r);
    ColocarHijo(r, TRUE, TRUE);
    // The child's engine asks what to show.
    Enviar(REGMSG_MGFX_LOADGFX, kInsertarSerie, 0);
    SetDibujando(FALSE);
    if (m_pAdmGrafico != nullptr) m_pAdmGrafico->SetModificado(1);
    return 1;
  }
  if (!GetSeleccionado()) return 0;
  const int cambiado = t->OnLButtonUp(nFlags, point, pDC, lParam);
  if (cambiado) {
    CRect r = Normalizado(GetRectTracker());
    t->SetRectTracker(&r);
    ColocarHijo(r, FALSE, TRUE);
  }
  if (m_pAdmGrafico != nullptr) {
    // A click that changed nothing leaves the chart's earlier changes marked.
    if (cambiado) m_pAdmGrafico->SetModificado(1);
    // Depends on the drag having been reported, not on the release, so a drag that ends with no
    // change is still cleaned off the screen.
    if (m_bMovido) m_pAdmGrafico->ActualizarGrafico();
  }
  m_bMovido = FALSE;
  return cambiado;
}

int COGGrafico::OnSetCursor(CWnd*, UINT, UINT, CPoint point, LPARAM) {
  return m_pTrackerGrafico->SetCursor(point, 0);
}

// PtInRect fails on an inverted rectangle, hence the normalising. Points on the right and bottom
// edges count as outside.
int COGGrafico::PtInObject(CPoint point) { return Normalizado(GetRectTracker()).PtInRect(point) ? 1 : 0; }

BOOL COGGrafico::GetArrastrando() { return m_pTrackerGrafico->Moviendo(); }

// Selection from outside the mouse handlers: object, tracker and child change together. A
// deselected child is disabled again so that clicks reach the host pane.
void COGGrafico::SetSeleccionado(int bSeleccionado) {
  CObjetoGrafico::SetSeleccionado(bSeleccionado);
  m_pTrackerGrafico->SetSeleccionar(bSeleccionado, 0, nullptr);
  if (CWnd* hijo = GetHijo()) hijo->EnableWindow(bSeleccionado ? TRUE : FALSE);
  if (bSeleccionado) ActiveView();
}

// A dropped object never gets the press and release of the drawing tool, so the creation mode set
// by the constructor is ended here.
void COGGrafico::OnPostDrop() { SetDibujando(FALSE); }

// ---- painting

void COGGrafico::Pintar(CDC* pDC, int, int) {
  CTrackerBasico* t = m_pTrackerGrafico;
  // During a move or a resize the object is not drawn at all, neither its frame nor its child.
  if (pDC == nullptr || t->Moviendo() || t->CambiandoTamano()) return;
  const CRect rect = Normalizado(GetRectTracker());
  CWnd* hijo = GetHijo();
  if (hijo != nullptr && (IsPrinting() || pDC->IsPrinting())) {
    // The child's engine prints its chart where the child stands on the page.
    CAdministradorGrafico::tagBLOQUE_IMPRESION bloque;
    bloque.pDC = pDC;
    bloque.rc = Inflado(rect);
    // With a print mapping, the rectangle is first converted to the page's coordinates and then
    // shifted by the corner of the print area. Without one it goes to the child unchanged.
    CPrintGDI* impresion = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetPrintGDI() : nullptr;
    if (impresion != nullptr) {
      CRect hoja;
      m_pAdmGrafico->GetRectImpresion(&hoja);
      impresion->RealToVirtual(&bloque.rc, false);
      bloque.rc.OffsetRect(hoja.left, hoja.top);
    }
    Enviar(REG_MSG_ADMGRAFICO_COMMAND, kImprimir, reinterpret_cast<LPARAM>(&bloque));
  }
  DibujarConPluma(pDC, GetColor(), false, [&] { pDC->Rectangle(&rect); });
  if (GetSeleccionado()) t->DrawRectTracker(pDC);
  // Brings back a child hidden by a press on the object, or one placed while the layout was
  // deferred. During creation it stays hidden until the release has given it a size.
  if (!GetDibujando() && hijo != nullptr && !hijo->IsWindowVisible()) hijo->ShowWindow(SW_SHOW);
}

// ---- move and status

void COGGrafico::Move(CPoint point) {
  CRect r = GetRectTracker();
  // With the anchor at (100,100), a move to (130,90) shifts the rectangle by (30,-10). The anchor
  // itself is not advanced, so calling this again without restoring the rectangle adds the whole
  // displacement a second time.
  r.OffsetRect(point.x - m_ptAncla.x, point.y - m_ptAncla.y);
  m_pTrackerGrafico->SetRectTracker(&r);
  ColocarHijo(r, TRUE, FALSE);
}

void COGGrafico::SaveStatus() { m_rectGuardado = GetRectTracker(); }

void COGGrafico::RestoreStatus() {
  // An empty rectangle means nothing was saved. It is emptied again after use, so a second restore
  // has no effect.
  if (m_rectGuardado.IsRectEmpty()) return;
  m_pTrackerGrafico->SetRectTracker(&m_rectGuardado);
  ColocarHijo(m_rectGuardado, TRUE, FALSE);
  m_rectGuardado.SetRectEmpty();
}

// A drag that ended in nothing or in a move gives its block back; after a copy the block stays, so
// its token can still be read.
void COGGrafico::OnDragEffect(int nEfecto) {
  const auto efecto = static_cast<DROPEFFECT>(nEfecto);
  if (efecto == DROPEFFECT_NONE || efecto == DROPEFFECT_MOVE) LiberarBloque();
}

void COGGrafico::LiberarBloque() {
  if (m_strToken.IsEmpty()) return;
  CRegistroBloquesGrafico::Instancia().Liberar(m_strToken);
  // Forgetting the token keeps a later call from releasing it again.
  m_strToken.Empty();
}

// ---- command string

CString COGGrafico::GetCommand() { return CrearCommand(); }

// Building the string has side effects: it writes the child's stream or stores a new block.
// Outside storing, each call releases the block of the one before, so a command string obtained
// earlier can no longer restore its content.
CString COGGrafico::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(kCampoNombre, GetNombre());
  const CRect r = GetRectTracker();
  cmd.Add(kCampoIzquierda, static_cast<long>(r.left));
  cmd.Add(kCampoArriba, static_cast<long>(r.top));
  cmd.Add(kCampoDerecha, static_cast<long>(r.right));
  cmd.Add(kCampoAbajo, static_cast<long>(r.bottom));
  if (m_pAdmGrafico != nullptr && m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_ALMACENANDO) {
    // Into the chart's document: the child's own stream, the one it came from when it has one.
    if (GetHijo() != nullptr) {
      int nuevo = 0;
      // The first time the chart is stored it has no stream name. A provisional one is sent with
      // the new-name mark, and Save puts the name that comes back into m_strArchivo, so later
      // stores reuse that stream.
      if (m_strArchivo.IsEmpty()) {
        m_strArchivo = kNombreProvisional;
        nuevo = 1;
      }
      Save(&m_strArchivo, nuevo);
    }
    if (!m_strArchivo.IsEmpty()) cmd.Add(kCampoArchivo, m_strArchivo);
  } else {
    // A copy, a drag or a template: the child goes into the registry; the block made before goes.
    LiberarBloque();
    // An empty token, from a missing child or a failed serialisation, leaves the field out; the
    // copy then carries position and name but no content.
    m_strToken = SaveInMem();
    if (!m_strToken.IsEmpty()) cmd.Add(kCampoBloque, m_strToken);
  }
  // The anchor travels with the object so that a Move at the destination measures from the same
  // pressed point.
  cmd.Add(kCampoAnclaX, static_cast<long>(m_ptAncla.x));
  cmd.Add(kCampoAnclaY, static_cast<long>(m_ptAncla.y));
  return cmd.GetCommand();
}

void COGGrafico::SetCommand(CString strCommand) {
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  CRect r(0, 0, 0, 0);
  // Starts from the present stream, so a command without field 311 reloads that one. If a field is
  // repeated, the last value wins.
  CString archivo = m_strArchivo, token;
  CString id, valor;
  for (int pos = 0; cmd.GetNextCampo(pos, id, valor);) {
    const LONG n = orv::AtoL(valor.GetString());
    switch (orv::AtoI(id.GetString())) {
      case kCampoNombre: SetNombre(valor); break;
      case kCampoIzquierda: r.left = n; break;
      case kCampoArriba: r.top = n; break;
      case kCampoDerecha: r.right = n; break;
      case kCampoAbajo: r.bottom = n; break;
      case kCampoAnclaX: m_ptAncla.x = n; break;
      case kCampoAnclaY: m_ptAncla.y = n; break;
      case kCampoArchivo: archivo = valor; break;
      case kCampoBloque: token = valor; break;
      default: break;
    }
  }
  r.NormalizeRect();
  // A command without a usable rectangle leaves the chart where it is but still loads its content.
  if (!r.IsRectEmpty()) {
    m_pTrackerGrafico->SetRectTracker(&r);
    ColocarHijo(r, FALSE, TRUE);
    ActiveView();
  }
  if (!token.IsEmpty())
    LoadInMem(token);
  else if (!archivo.IsEmpty())
    Load(archivo);
  // Read from its document the chart keeps its stream; any other copy gets one of its own.
  m_strArchivo = archivo;
  // Clearing the name makes the next store ask for a new stream, so two charts do not write to the
  // same one. Without a chart manager the object counts as a copy.
  if (m_pAdmGrafico == nullptr || m_pAdmGrafico->GetEstado() != ESTADO_GRAFICO_CARGANDO) m_strArchivo.Empty();
  // Ends the resize state set by the constructor; without this an object made from a command would
  // not be painted.
  m_pTrackerGrafico->SetCambiandoTamano(0, -1);
}

// ---- the child's content

void COGGrafico::Load(CString strNombre) {
  CWnd* hijo = GetHijo();
  if (hijo == nullptr) return;
  tagBLOQUE_OBJETO bloque;
  bloque.strNombre = strNombre;
  bloque.pObjeto = hijo;
  Enviar(REGMSG_MGFX_CONTROL, kCargarStream, reinterpret_cast<LPARAM>(&bloque));
}

// The name goes both ways: the caller's is sent in the block, and whatever the block holds after
// the message is written back.
void COGGrafico::Save(CString* pNombre, int bNuevoNombre) {
  CWnd* hijo = GetHijo();
  if (hijo == nullptr || pNombre == nullptr) return;
  tagBLOQUE_OBJETO bloque;
  bloque.strNombre = *pNombre;
  bloque.pObjeto = hijo;
  bloque.bNuevoNombre = bNuevoNombre;
  Enviar(REGMSG_MGFX_CONTROL, kGuardarStream, reinterpret_cast<LPARAM>(&bloque));
  *pNombre = bloque.strNombre;
}

CString COGGrafico::SaveInMem() {
  CWnd* hijo = GetHijo();
  if (hijo == nullptr) return CString();
  std::vector<BYTE> bytes;
  try {
    CSharedFile archivo(GMEM_MOVEABLE | GMEM_DDESHARE, 4096);
    CArchive ar(&archivo, CArchive::store, 4096);
    hijo->Serialize(ar);
    // Closing flushes the archive's 4096-byte buffer into the file. Measuring the length before
    // this would lose the tail of the chart.
    ar.Close();
    const auto longitud = static_cast<std::size_t>(archivo.GetLength());
    bytes.resize(longitud);
    archivo.SeekToBegin();
    if (longitud > 0) archivo.Read(bytes.data(), static_cast<UINT>(longitud));
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);
    return CString();
  }
  return CRegistroBloquesGrafico::Instancia().Guardar(std::move(bytes));
}

void COGGrafico::LoadInMem(const CString& strToken) {
  CWnd* hijo = GetHijo();
  std::vector<BYTE> bytes;
  // An empty block is refused here, because reading from it would fail at the first field.
  if (hijo == nullptr || !CRegistroBloquesGrafico::Instancia().Leer(strToken, bytes) || bytes.empty()) return;
  try {
    // The file works directly on the vector's memory without copying it, so bytes is declared
    // outside the block and outlives both the file and the archive.
    CMemFile archivo(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&archivo, CArchive::load, 4096);
    hijo->Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);  // the child stays as it was
  }
}

// ---- registration

namespace orv {

// Must run before a chart can create this object by its type. The factory returns a new object
// that the caller takes over; a type with no tool number is still registered, just without a
// drawing tool.
void RegistrarClasesGrafico() {
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  registro.RegistrarClase(OG_GRAFICO, [](CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                         CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                         int nReservado) -> CObjetoGrafico* {
    return new COGGrafico(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado, 0);
  });
  // The drawing tool that makes it ("&Gráfico").
  if (const st_TipoObjeto* fila = BuscarTipoObjeto(OG_GRAFICO); fila != nullptr && fila->nHerramienta > 0)
    registro.RegistrarHerramienta(fila->nHerramienta, OG_GRAFICO);
}

}  // namespace orv
