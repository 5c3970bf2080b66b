#include "figures2/oglista.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/ventanagraficoabstract.h"
#include "chartengine/admgrafico.h"
#include "grid/qvscrollbar.h"
#include "grid/ugctrl.h"
#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/docview/view.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(COGLista, CObjetoGrafico)

namespace {

// The distance a restored panel that does not fit keeps from every side of its pane.
constexpr int kMargenRestaurado = 20;

CRect Normalizado(CRect r) {
  r.NormalizeRect();
  return r;
}

}  // namespace

COGLista::COGLista(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                   int bTamanoUsuario, CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                   int)
    : CObjetoGrafico(pVentana, pAdmGrafico, pFuente, pPadre, pEscala, 0), m_bTamanoUsuario(bTamanoUsuario) {
  // The rectangle comes in chart-window coordinates; the panel keeps it from its pane's origin.
  m_rectPanel = Normalizado(pRect != nullptr ? *pRect : CRect());
  if (pVentana != nullptr) {
    const CPoint origen = pVentana->GetOrigenVentana();
    m_rectPanel.OffsetRect(-origen.x, -origen.y);
  }
  CObjetoGrafico::SetSeleccionado(1);
  if (bTamanoUsuario != 0) SetDibujando(TRUE);
}

COGLista::~COGLista() {
  // The feed object deletes the grid, which withdraws its codes through the links still in place.
  CTablaConTicks* tabla = m_pTabla;
  m_pTabla = nullptr;
  if (tabla != nullptr) {
    if (CListaTick* lista = tabla->m_pLista; lista != nullptr && lista->GetSafeHwnd() != nullptr)
      lista->DestroyWindow();
    delete tabla;
  }
}

CListaTick* COGLista::GetLista() const { return m_pTabla != nullptr ? m_pTabla->m_pLista : nullptr; }

CWnd* COGLista::GetVentanaGrafico() const {
  CView* vista = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetVista() : nullptr;
  return vista != nullptr && vista->GetSafeHwnd() != nullptr ? vista : nullptr;
}

// ---- creation ----------------------------------------------------------------------------------------------

int COGLista::InitInstance() {
  if (m_pTabla == nullptr) Inicializate();
  return m_pTabla != nullptr ? 1 : 0;
}

void COGLista::Inicializate() {
  if (m_pTabla != nullptr) return;
  // The tables the chart holds: the data-server client may swap its own meanwhile.
  std::shared_ptr<CAdmSimbolos> simbolos = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmSimbolos() : nullptr;
  std::shared_ptr<CAdmMercados> mercados = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmMercados() : nullptr;
  std::shared_ptr<CAdmDataVendor> vendors = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmDataVendor() : nullptr;
  m_pTabla = new CTablaConTicks(vendors, mercados, simbolos);
  auto* lista = new CListaTick(m_pTabla, m_pAdmGrafico);
  m_pTabla->m_pLista = lista;
  lista->SetModoSilencio(m_bTamanoUsuario != 0 ? 1 : m_nModoSilencio);
  OnInitialUpdate();
}

void COGLista::OnInitialUpdate() {
  CListaTick* lista = GetLista();
  // The panel's real-time link delivers to the table, and the chart's to the panel: registrations
  // and searches go up to the data-server client, ticks and search answers come down.
  AddLink(m_pTabla, 0);
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->AddLink(this, 0);
  const bool diferida = m_pAdmGrafico != nullptr && m_pAdmGrafico->IsDisposicionDiferida();
  if (diferida || (m_pAdmGrafico != nullptr && m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_CARGANDO))
    lista->SetModoSilencio(1);
  const bool colocado = m_bTamanoUsuario != 0 || diferida;
  CRect inicio = !colocado ? RectMaximizado(INT_MIN) : diferida ? CRect() : RectRestaurado();
  if (CWnd* grafico = GetVentanaGrafico()) {
    lista->CreateGrid(WS_VISIBLE | WS_BORDER, inicio, grafico, kIdGrid);
    if (!colocado) Maximizar();
    // The grid and its in-cell editor draw through the chart's device context.
    const LPARAM ventana = m_pVentana != nullptr ? static_cast<LPARAM>(m_pVentana->GetHandle()) : 0;
    lista->SetParamCallBack(static_cast<void*>(m_pAdmGrafico), ventana, ventana);
    lista->SetCallBackDC(1, &COGLista::GetDCCallBack, &COGLista::ReleaseDCCallBack);
    if (CQV_Edit* editor = lista->GetKitEdit()) {
      editor->SetParamCallBack(static_cast<void*>(m_pAdmGrafico), ventana, ventana);
      editor->SetCallBackDC(1, &COGLista::GetDCCallBack, &COGLista::ReleaseDCCallBack);
    }
    // An empty window region: the grid never shows by itself, the panel paints it.
    CRect rc;
    lista->GetClientRect(&rc);
    CRgn rect;
    rect.CreateRectRgnIndirect(&rc);
    m_pRegion = std::make_unique<CRgn>();
    m_pRegion->CreateEmptyRgn();
    m_pRegion->CombineRgn(&rect, &rect, RGN_XOR);
    CRgn copia;
    copia.CreateEmptyRgn();
    copia.CopyRgn(m_pRegion.get());
    // The window takes the handle it is given.
    lista->SetWindowRgn(static_cast<HRGN>(copia.Detach()), FALSE);
  } else if (!colocado) {
    Maximizar();
  }
  m_pTabla->Inicializate();
  if (diferida) lista->SetModoSilencio(0);
}

// ---- the lent DC ---------------------------------------------------------------------------------------------

CDC* COGLista::GetDCCallBack(void* pParam, LPARAM, LPARAM) {
  auto* adm = static_cast<CAdmGraficoAbstract*>(pParam);
  return adm != nullptr ? adm->GetDCCallBack() : nullptr;
}

void COGLista::ReleaseDCCallBack(CDC* pDC, void* pParam, LPARAM, LPARAM) {
  if (auto* adm = static_cast<CAdmGraficoAbstract*>(pParam)) adm->ReleaseDCCallBack(pDC);
}

// ---- geometry ----------------------------------------------------------------------------------------------------

CRect COGLista::RectMaximizado(int nArriba) const {
  CRect r;
  if (m_pVentana == nullptr) return r;
  m_pVentana->GetRectVentana(&r);
  CRect segundo;
  m_pVentana->GetRectSegundo(&segundo);
  r.top = nArriba == INT_MIN ? segundo.top : nArriba;
  return r;
}

CRect COGLista::RectRestaurado() const {
  CRect r = m_rectPanel;
  if (m_pVentana != nullptr) {
    const CPoint origen = m_pVentana->GetOrigenVentana();
    r.OffsetRect(origen.x, origen.y);
  }
  return r;
}

void COGLista::ColocarGrid(const CRect& rc, BOOL bRepintar) {
  CListaTick* lista = GetLista();
  if (lista != nullptr && lista->GetSafeHwnd() != nullptr) lista->MoveWindow(&rc, bRepintar);
}

void COGLista::EstiloPanel(BOOL bRestaurado) {
  if (m_pVentana == nullptr) return;
  const DWORD estilo = m_pVentana->GetEstiloVentana();
  m_pVentana->SetEstiloVentana(bRestaurado ? (estilo | 1u) : (estilo & ~1u));
  m_pVentana->RefrescarDisposicion(DISPOSICION_PANEL, 0, this);
}

void COGLista::Maximizar() {
  EstiloPanel(FALSE);
  const CRect destino = RectMaximizado(INT_MIN);
  GetRect(&m_rectAntesMaximizar);
  ColocarGrid(destino, TRUE);
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->ActualizarGrafico();
  m_bMaximizada = 1;
}

void COGLista::Restaurar() {
  CRect destino = RectRestaurado();
  if (m_pVentana != nullptr) {
    CRect ventana;
    m_pVentana->GetRectVentana(&ventana);
    if (destino.bottom > ventana.bottom || destino.right > ventana.right || destino.Height() > ventana.Height() ||
        destino.Width() > ventana.Width()) {
      destino = ventana;
      destino.DeflateRect(kMargenRestaurado, kMargenRestaurado);
    }
  }
  ColocarGrid(destino, TRUE);
  EstiloPanel(TRUE);
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->ActualizarGrafico();
  m_bMaximizada = 0;
}

void COGLista::OnSize(UINT, CRect& rect) {
  ColocarGrid(m_bMaximizada ? RectMaximizado(rect.top) : RectRestaurado(), FALSE);
}

void COGLista::OnVScroll() {
  if (m_bMaximizada) {
    CRect ventana;
    if (m_pVentana != nullptr) m_pVentana->GetRectVentana(&ventana);
    ColocarGrid(RectMaximizado(ventana.top), FALSE);
  } else {
    ColocarGrid(RectRestaurado(), TRUE);
  }
}

CRect COGLista::RectEnGrafico(CWnd* pVentana) const {
  CWnd* grafico = GetVentanaGrafico();
  CRect r;
  if (pVentana == nullptr || pVentana->GetSafeHwnd() == nullptr || grafico == nullptr) return r;
  pVentana->GetWindowRect(&r);
  grafico->ScreenToClient(&r);
  return r;
}

void COGLista::GetRect(CRect* pRect) {
  if (pRect == nullptr) return;
  CListaTick* lista = GetLista();
  *pRect = lista != nullptr && lista->GetSafeHwnd() != nullptr && GetVentanaGrafico() != nullptr ? RectEnGrafico(lista)
           : m_bMaximizada                                                                       ? RectMaximizado(INT_MIN)
                                                                                                 : RectRestaurado();
}

int COGLista::PtInObject(CPoint point) {
  CRect r;
  GetRect(&r);
  return r.PtInRect(point) ? 1 : 0;
}

// ---- names and modes ------------------------------------------------------------------------------------------

void COGLista::SetModoSilencio(int nModo) {
  m_nModoSilencio = nModo;
  if (CListaTick* lista = GetLista()) lista->SetModoSilencio(nModo);
}

CString COGLista::GetNombreTabla() {
  CListaTick* lista = GetLista();
  CString nombre = lista != nullptr ? lista->GetNombreTabla() : CString();
  // Without its folder and its extension.
  const int barra = std::max(nombre.ReverseFind('/'), nombre.ReverseFind('\\'));
  if (barra >= 0) nombre = nombre.Mid(barra + 1);
  if (const int punto = nombre.ReverseFind('.'); punto > 0) nombre = nombre.Left(punto);
  return nombre.IsEmpty() ? GetNombre() : nombre;
}

int COGLista::Open(CString strNombre) {
  CListaTick* lista = GetLista();
  if (m_pTabla == nullptr || lista == nullptr) return 0;
  m_bTablaDada = 1;
  m_strNombreTabla = strNombre;
  // The folder part: the name without its last element.
  const bool archivo = std::max(strNombre.ReverseFind('/'), strNombre.ReverseFind('\\')) >= 0;
  lista->SetAlmacenadoEnGrafico(archivo ? 0 : 1);
  if (archivo) return lista->CargarTabla(strNombre);
  // A bare name names a stream of the chart document's own storage. The chart document reads a
  // table from there once it keeps tables (its request 0x20000 with the name and the grid); until
  // then the panel shows the table as it is.
  return 0;
}

// ---- painting ---------------------------------------------------------------------------------------------------

void COGLista::Pintar(CDC* pDC, int, int) {
  CListaTick* lista = GetLista();
  if (pDC == nullptr || lista == nullptr || lista->GetSafeHwnd() == nullptr) return;
  // Printing the table comes with the panel's printing; on screen the grid paints itself.
  if (IsPrinting() || pDC->IsPrinting()) return;
  const int estado = pDC->SaveDC();
  lista->Pintar(pDC);
  if (lista->IsEditing()) {
    if (CUGEditBase* editor = lista->GetEditCtrl()) editor->Repintar();
  }
  pDC->RestoreDC(estado);
}

void COGLista::OnHighLight(CDC*, int bSuprimir, int, int) {
  CListaTick* lista = GetLista();
  if (bSuprimir || lista == nullptr || lista->GetSafeHwnd() == nullptr || !lista->IsEditing()) return;
  if (CUGEditBase* editor = lista->GetEditCtrl()) editor->Repintar();
}

// ---- the mouse ------------------------------------------------------------------------------------------------------

void COGLista::Enviar(CWnd* pVentana, UINT nMensaje, UINT nFlags, CPoint point) const {
  CWnd* grafico = GetVentanaGrafico();
  if (pVentana == nullptr || pVentana->GetSafeHwnd() == nullptr || grafico == nullptr) return;
  CPoint p = point;
  grafico->ClientToScreen(&p);
  pVentana->ScreenToClient(&p);
  pVentana->SendMessage(nMensaje, nFlags, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

BOOL COGLista::EnviarSiDentro(CWnd* pVentana, UINT nMensaje, UINT nFlags, CPoint point, BOOL bSiempre) const {
  if (pVentana == nullptr || pVentana->GetSafeHwnd() == nullptr) return FALSE;
  if (!bSiempre && !RectEnGrafico(pVentana).PtInRect(point)) return FALSE;
  Enviar(pVentana, nMensaje, nFlags, point);
  return TRUE;
}

int COGLista::OnLButtonDown(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr) return 0;
  if (!PtInObject(point)) {
    CObjetoGrafico::SetSeleccionado(0);
    return 0;
  }
  lista->SetFocus();
  CObjetoGrafico::SetSeleccionado(1);
  CWnd* editor = lista->IsEditing() ? lista->GetEditCtrl() : nullptr;
  if (editor != nullptr && RectEnGrafico(editor).PtInRect(point)) {
    Enviar(editor, WM_LBUTTONDOWN, nFlags, point);
    return 1;
  }
  EnviarSiDentro(lista->m_CUGGrid, WM_LBUTTONDOWN, nFlags, point);
  if (EnviarSiDentro(lista->m_CUGTopHdg, WM_LBUTTONDOWN, nFlags, point)) m_bCapturaCabecera = 1;
  if (EnviarSiDentro(lista->m_CUGSideHdg, WM_LBUTTONDOWN, nFlags, point)) m_bCapturaLateral = 1;
  if (EnviarSiDentro(lista->m_CUGCnrBtn, WM_LBUTTONDOWN, nFlags, point)) m_bCapturaEsquina = 1;
  EnviarSiDentro(lista->m_CUGHScroll, WM_LBUTTONDOWN, nFlags, point);
  EnviarSiDentro(lista->m_CUGVScroll, WM_LBUTTONDOWN, nFlags, point);
  return 1;
}

int COGLista::OnMouseMove(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr || GetDibujando()) return 0;
  const BOOL dentro = PtInObject(point);
  if (!dentro && !m_bCapturaCabecera && !m_bCapturaLateral && !m_bCapturaEsquina) return 0;
  if (dentro) EnviarSiDentro(lista->m_CUGGrid, WM_MOUSEMOVE, nFlags, point);
  EnviarSiDentro(lista->m_CUGTopHdg, WM_MOUSEMOVE, nFlags, point, m_bCapturaCabecera);
  EnviarSiDentro(lista->m_CUGSideHdg, WM_MOUSEMOVE, nFlags, point, m_bCapturaLateral);
  EnviarSiDentro(lista->m_CUGCnrBtn, WM_MOUSEMOVE, nFlags, point, m_bCapturaEsquina);
  return 1;
}

int COGLista::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr) return 0;
  EnviarSiDentro(lista->m_CUGGrid, WM_LBUTTONUP, nFlags, point);
  EnviarSiDentro(lista->m_CUGTopHdg, WM_LBUTTONUP, nFlags, point, m_bCapturaCabecera);
  EnviarSiDentro(lista->m_CUGSideHdg, WM_LBUTTONUP, nFlags, point, m_bCapturaLateral);
  EnviarSiDentro(lista->m_CUGCnrBtn, WM_LBUTTONUP, nFlags, point, m_bCapturaEsquina);
  m_bCapturaCabecera = m_bCapturaLateral = m_bCapturaEsquina = 0;
  EnviarSiDentro(lista->m_CUGHScroll, WM_LBUTTONUP, nFlags, point);
  EnviarSiDentro(lista->m_CUGVScroll, WM_LBUTTONUP, nFlags, point);
  if (!lista->IsEditing() && pDC != nullptr && m_pAdmGrafico != nullptr) m_pAdmGrafico->RePintar(pDC);
  // Nothing moved or resized the panel.
  return 0;
}

int COGLista::OnLButtonDblClk(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr || !PtInObject(point)) return 0;
  if (!GetSeleccionado()) return 1;
  EnviarSiDentro(lista->m_CUGGrid, WM_LBUTTONDBLCLK, nFlags, point);
  EnviarSiDentro(lista->m_CUGTopHdg, WM_LBUTTONDBLCLK, nFlags, point);
  EnviarSiDentro(lista->m_CUGSideHdg, WM_LBUTTONDBLCLK, nFlags, point);
  EnviarSiDentro(lista->m_CUGCnrBtn, WM_LBUTTONDBLCLK, nFlags, point);
  return 1;
}

int COGLista::OnRButtonDown(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr || !PtInObject(point)) return 0;
  lista->SetFocus();
  BOOL enviado = EnviarSiDentro(lista->m_CUGGrid, WM_RBUTTONDOWN, nFlags, point);
  enviado |= EnviarSiDentro(lista->m_CUGTopHdg, WM_RBUTTONDOWN, nFlags, point);
  enviado |= EnviarSiDentro(lista->m_CUGSideHdg, WM_RBUTTONDOWN, nFlags, point);
  enviado |= EnviarSiDentro(lista->m_CUGCnrBtn, WM_RBUTTONDOWN, nFlags, point);
  return enviado ? 1 : 0;
}

int COGLista::OnRButtonUp(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CListaTick* lista = GetLista();
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr) return 0;
  BOOL enviado = EnviarSiDentro(lista->m_CUGGrid, WM_RBUTTONUP, nFlags, point);
  enviado |= EnviarSiDentro(lista->m_CUGTopHdg, WM_RBUTTONUP, nFlags, point);
  enviado |= EnviarSiDentro(lista->m_CUGSideHdg, WM_RBUTTONUP, nFlags, point);
  enviado |= EnviarSiDentro(lista->m_CUGCnrBtn, WM_RBUTTONUP, nFlags, point);
  return enviado ? 1 : 0;
}

// ---- keys and menus -------------------------------------------------------------------------------------------------

int COGLista::OnChar(UINT nChar, UINT, UINT nFlags, LPARAM) {
  CListaTick* lista = GetLista();
  CWnd* destino = CWnd::GetFocus();
  // The chart window itself passes it on to the table's cells.
  if ((destino == nullptr || destino == GetVentanaGrafico()) && lista != nullptr) destino = lista->m_CUGGrid;
  if (destino == nullptr || destino->GetSafeHwnd() == nullptr) return 1;
  destino->SendMessage(WM_KEYDOWN, nChar, nFlags);
  destino->SendMessage(WM_KEYUP, nChar, nFlags);
  return 1;
}

int COGLista::OnContextMenu(CWnd*, CPoint, CPoint) { return 1; }

// ---- the grid's requests --------------------------------------------------------------------------------------------

int COGLista::OnMessageGDI(UINT nCodigo, LPARAM lParam) {
  if (nCodigo == CAdministradorGrafico::kMensajeAbrirTabla) {
    const auto* nombre = reinterpret_cast<const CString*>(lParam);
    if (m_pTabla == nullptr || nombre == nullptr) return 0;
    Open(*nombre);
    return 1;
  }
  CListaTick* lista = GetLista();
  // User code's grid operations from another thread: the block names its grid; another panel's
  // call answers 0 and goes on to the next object.
  if (orv::tablas::EsComandoTabla(nCodigo))
    return lista != nullptr ? orv::tablas::RepetirComandoTabla(*lista, nCodigo, lParam) : 0;
  if (lista == nullptr || lista->GetSafeHwnd() == nullptr || lParam != reinterpret_cast<LPARAM>(lista->GetSafeHwnd()))
    return 0;
  switch (static_cast<int>(nCodigo)) {
    case CListaTick::kCodigoCambio:
      if (m_pAdmGrafico != nullptr) m_pAdmGrafico->ActualizarGrafico();
      return 1;
    case CListaTick::kCodigoCerrar: {
      CVentanaGraficoAbstract* ventana = m_pVentana;
      if (ventana == nullptr) return 0;
      EstiloPanel(TRUE);
      // The pane deletes the panel: nothing of it is touched afterwards.
      return ventana->BorrarObjeto(this, 1);
    }
    case CListaTick::kCodigoMaximizar: Maximizar(); return 1;
    case CListaTick::kCodigoRestaurar: Restaurar(); return 1;
    case CListaTick::kCodigoAbrir:
      if (!m_bTablaDada) lista->DialogoAbrir();
      return 1;
    default: return 0;
  }
}

// ---- registration ----------------------------------------------------------------------------------------------------

namespace orv {

void RegistrarClasesLista() {
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  registro.RegistrarClase(OG_LISTA, [](CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                       CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                       int nReservado) -> CObjetoGrafico* {
    return new COGLista(pRect, pVentana, pAdm, 0, pFuente, pPadre, pEscala, nReservado);
  });
  registro.RegistrarRol(ROL_TABLA, OG_LISTA);
}

}  // namespace orv
