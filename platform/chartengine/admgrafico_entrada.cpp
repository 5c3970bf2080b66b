// The mouse and the keys over the chart: caption buttons, pane dividers, the crosshair and the
// inspector, selection by hit test, the selected object's tracker, and the drawing tools.
#include <algorithm>
#include <memory>

#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "grid/actualizacion.h"
#include "ui/core/cursors.h"
#include "ui/docview/view.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"
#include "ui/gdi/wnddc.h"

namespace {

// The DC the objects' mouse handlers draw their rubber bands with: the view's window DC, or the
// engine's own picture off screen.
class CDCRaton {
public:
  CDCRaton(CView* pView, CDC* pFueraDePantalla) {
    if (pView != nullptr && pView->GetSafeHwnd() != nullptr) {
      m_cliente = std::make_unique<CClientDC>(pView);
      m_pDC = m_cliente.get();
    } else {
      m_pDC = pFueraDePantalla;
    }
  }
  CDC* Get() const { return m_pDC; }

private:
  std::unique_ptr<CClientDC> m_cliente;
  CDC* m_pDC = nullptr;
};

}  // namespace

void CAdministradorGrafico::PrepararEscalas() {
  // The mouse converts pixels through the scales: a pane not drawn since it changed gets its
  // ranges first.
  for (auto& v : m_Ventanas)
    if (v->GetSucia()) ActualizarEscalas(v.get());
}

void CAdministradorGrafico::OnMouseMove(UINT nFlags, CPoint point) {
  PrepararEscalas();
  if (m_nDivisorArrastrado > 0) {
    // The divider above pane i moves: panes i - 1 and i share their heights anew.
    CVentanaGrafico* arriba = GetVentana(m_nDivisorArrastrado - 1);
    CVentanaGrafico* abajo = GetVentana(m_nDivisorArrastrado);
    const int total = arriba->GetArea().Height() + abajo->GetArea().Height();
    const int minimo = CVentanaGrafico::kAltoCaption + 8;
    if (total > 2 * minimo) {
      const int alto = std::clamp(static_cast<int>(point.y - arriba->GetArea().top), minimo, total - minimo);
      const double pesos = arriba->GetPeso() + abajo->GetPeso();
      arriba->SetPeso(pesos * alto / total);
      abajo->SetPeso(pesos - arriba->GetPeso());
      Recolocar();
      ActualizarGrafico();
    }
    return;
  }
  CObjetoGrafico* activo = m_pDibujando != nullptr ? m_pDibujando : m_pCapturado;
  if (activo != nullptr) {
    // An object moved out of the view travels to another chart (a drag with its record).
    if (activo == m_pCapturado && m_pDibujando == nullptr && (nFlags & MK_LBUTTON) != 0 &&
        !m_rcCliente.PtInRect(point) && m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) {
      ArrastrarObjeto(activo);
      return;
    }
    if (activo == m_pDibujando) {
      // Between the clicks of a tool placed point by point the moves draw the rubber band.
      EntregarADibujando(1, nFlags, point);
      return;
    }
    // The object draws its rubber band itself; the picture stays as it is meanwhile.
    CDCRaton dc(m_pView, DCRaton());
    activo->OnMouseMove(nFlags, point, dc.Get(), 0);
    return;
  }
  if (m_pSeleccionado != nullptr && ObjetoEnPunto(point) == m_pSeleccionado) {
    CDCRaton dc(m_pView, DCRaton());
    m_pSeleccionado->OnMouseMove(nFlags, point, dc.Get(), 0);
  }
  if (m_bCruz) SetPuntoCruz(point);
  SeguirPunteroCaption(point);
  ActualizarInspector(point);
}

void CAdministradorGrafico::OnLButtonDown(UINT nFlags, CPoint point) {
  PrepararEscalas();
  const int divisor = DivisorEnPunto(point);
  if (divisor > 0) {
    m_nDivisorArrastrado = divisor;
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) m_pView->SetCapture();
    return;
  }
  const int iv = VentanaEnPunto(point);
  if (iv < 0) return;
  if (iv != m_nVentanaActiva) {
    m_nVentanaActiva = iv;
    // The vertical bar shows the scale of the pane that became active.
    VerificarBarraVertical();
  }
  CVentanaGrafico* v = GetVentana(iv);
  const int boton = v->BotonEnPunto(point);
  if (boton != BOTON_NINGUNO) {
    PulsarBoton(iv, boton);
    return;
  }
  const bool enDibujo = v->GetRectDibujo().PtInRect(point) != FALSE;
  if (!enDibujo && ObjetoEnPunto(point) == nullptr) return;
  CDCRaton dc(m_pView, DCRaton());
  if (m_nRolPendiente != 0 && m_pDibujando == nullptr) {
    if (!enDibujo) return;
    // A panel drawn by the user: made at the press point, then pulled out by the drag.
    const int tipo = CRegistroObjetos::Instancia().GetTipoRol(m_nRolPendiente);
    m_nRolPendiente = 0;
    if (tipo < 0) return;
    SeleccionarObjeto(nullptr);
    CFuenteDatos* fuente = m_Series.empty() ? nullptr : m_Series.front();
    CRect rc(point, point);
    CObjetoGrafico* o =
        CRegistroObjetos::Instancia().Crear(tipo, &rc, v, this, fuente, nullptr, v->GetEscala(), kCreadoPorUsuario);
    if (o == nullptr) return;
    o->SetDibujando(TRUE);
    InsertarObjeto(o, iv);
    m_pDibujando = o;
    o->InitInstance();
    if (m_pDibujando == nullptr) return;
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) m_pView->SetCapture();
    EntregarADibujando(0, nFlags, point);
    return;
  }
  if (m_nHerramienta != 0) {
    if (!enDibujo) return;
    // A drawing tool: its registered class is made in the pane under the pointer and fed the
    // presses until its last point is placed.
    if (m_pDibujando == nullptr) {
      const int tipo = CRegistroObjetos::Instancia().GetTipoHerramienta(m_nHerramienta);
      if (tipo < 0) return;
      SeleccionarObjeto(nullptr);
      // Named as it is made (with the objects a tool makes for itself, the lines of "Paralelas"),
      // so that what it shows while it is placed already says which it is.
      m_bNombrarDibujos = true;
      m_pDibujando = CrearObjetoEnVentana(v, tipo, 0);
      m_bNombrarDibujos = false;
      if (m_pDibujando == nullptr) return;
      m_pDibujando->SetDibujando(TRUE);
      // The new object is not in the picture until it is placed.
      v->SetSucia(FALSE);
    }
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) m_pView->SetCapture();
    EntregarADibujando(0, nFlags, point);
    return;
  }
  CObjetoGrafico* o = ObjetoEnPunto(point);
  SeleccionarObjeto(o);
  if (o == nullptr) {
    Invalidar();
    return;
  }
  if (o->OnLButtonDown(nFlags, point, dc.Get(), 0)) {
    m_pCapturado = o;
    m_ptPulsacionObjeto = point;
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) m_pView->SetCapture();
  }
}

void CAdministradorGrafico::OnLButtonUp(UINT nFlags, CPoint point) {
  PrepararEscalas();
  if (m_nDivisorArrastrado > 0) {
    m_nDivisorArrastrado = -1;
    if (CWnd::GetCapture() == static_cast<CWnd*>(m_pView)) ReleaseCapture();
    return;
  }
  if (m_pView != nullptr && CWnd::GetCapture() == static_cast<CWnd*>(m_pView)) ReleaseCapture();
  CDCRaton dc(m_pView, DCRaton());
  if (m_pDibujando != nullptr) {
    EntregarADibujando(2, nFlags, point);
    return;
  }
  if (m_pCapturado != nullptr) {
    CObjetoGrafico* o = m_pCapturado;
    m_pCapturado = nullptr;
    if (o->OnLButtonUp(nFlags, point, dc.Get(), 0)) {
      o->AjustarALineas();
      // At its new place the side of the price it noted means nothing: its alerts start again
      // (a regression line renews its own on the release, after fitting its new bars).
      o->ModificarAlertas();
      SetModificado(1);
    }
    if (CVentanaGrafico* v = VentanaDeObjeto(o)) v->SetSucia();
    Invalidar();
  }
}

void CAdministradorGrafico::EntregarADibujando(int nEvento, UINT nFlags, CPoint point) {
  CObjetoGrafico* o = m_pDibujando;
  if (o == nullptr) return;
  CDCRaton dc(m_pView, DCRaton());
  // Handlers may nest (an object's handler that sends the chart a mouse message of its own).
  CObjetoGrafico* const anterior = m_pEnManejador;
  const bool borradoAnterior = m_bBorradoEnManejador;
  m_pEnManejador = o;
  m_bBorradoEnManejador = false;
  switch (nEvento) {
    case 0: o->OnLButtonDown(nFlags, point, dc.Get(), 0); break;
    case 1: o->OnMouseMove(nFlags, point, dc.Get(), 0); break;
    default: o->OnLButtonUp(nFlags, point, dc.Get(), 0); break;
  }
  const bool borrado = m_bBorradoEnManejador;
  m_pEnManejador = anterior;
  m_bBorradoEnManejador = borradoAnterior;
  if (borrado) {
    // It removed itself (BorrarObjeto took it out of the chart and cleared m_pDibujando): its
    // work is done, and the chart goes back to the pointer.
    delete o;
    m_nHerramienta = 0;
    if (m_pView != nullptr && CWnd::GetCapture() == static_cast<CWnd*>(m_pView)) ReleaseCapture();
    Invalidar();
    return;
  }
  if (m_pDibujando == o && !o->GetDibujando()) FinDibujoHerramienta();
}

void CAdministradorGrafico::FinDibujoHerramienta() {
  CObjetoGrafico* o = m_pDibujando;
  m_pDibujando = nullptr;
  m_nHerramienta = 0;
  o->AjustarALineas();
  SeleccionarObjeto(o);
  if (CVentanaGrafico* v = VentanaDeObjeto(o)) v->SetSucia();
  SetModificado(1);
  Invalidar();
}

void CAdministradorGrafico::NombrarDibujo(CObjetoGrafico* pObjeto) {
  if (pObjeto == nullptr || !pObjeto->GetNombre().IsEmpty() || !pObjeto->IsSerializable() || EsPanel(pObjeto) ||
      ClaseObjeto(pObjeto) != CLASE_OBJ_DIBUJO || pObjeto->GetTipoObject() == OG_ZOOM)
    return;
  const st_TipoObjeto* t = BuscarTipoObjeto(pObjeto->GetTipoObject());
  if (t == nullptr) return;
  const CString prefijo = CString(t->pszNombre) + " ";
  // After the highest number of the kind in the chart: a name never comes back while its object
  // is there, nor goes to a later drawing while an earlier one still holds it.
  int mayor = 0;
  for (auto& v : m_Ventanas)
    for (CObjetoGrafico* o : v->GetObjetos()) {
      const CString nombre = o == pObjeto ? CString() : o->GetNombre();
      if (nombre.GetLength() <= prefijo.GetLength() || nombre.Left(prefijo.GetLength()) != prefijo) continue;
      const CString cifras = nombre.Mid(prefijo.GetLength());
      if (cifras.GetLength() > 9 || cifras.SpanIncluding("0123456789") != cifras) continue;
      mayor = std::max(mayor, orv::AtoI(cifras.GetString()));
    }
  CString nombre;
  nombre.Format("%s%d", prefijo.GetString(), mayor + 1);
  pObjeto->SetNombre(nombre);
}

void CAdministradorGrafico::SetHerrDibActiva(int nHerramienta, UINT nCursor) {
  // A tool changed while an object is being placed leaves nothing behind.
  if (m_pDibujando != nullptr) BorrarObjeto(m_pDibujando, 1);
  m_nRolPendiente = 0;
  m_nHerramienta = nHerramienta < 0 || nHerramienta > 36 ? 0 : nHerramienta;
  m_nCursorHerramienta = nCursor;
}

void CAdministradorGrafico::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_pDibujando != nullptr) {
    // Two quick clicks of a tool placed point by point: the second one is a press like the first.
    OnLButtonDown(nFlags, point);
    return;
  }
  const int iv = VentanaEnPunto(point);
  CVentanaGrafico* v = GetVentana(iv);
  if (v == nullptr) return;
  if (v->GetRectCaption().PtInRect(point) && v->BotonEnPunto(point) == BOTON_NINGUNO) {
    PulsarBoton(iv, v->GetEstado() == VENTANA_NORMAL ? BOTON_MAXIMIZAR : BOTON_RESTAURAR);
    return;
  }
  if (CObjetoGrafico* o = ObjetoEnPunto(point)) {
    SeleccionarObjeto(o);
    CDCRaton dc(m_pView, DCRaton());
    if (o->OnLButtonDblClk(nFlags, point, dc.Get(), 0)) return;
    OnMostrarPropiedades(1, 1);
  }
}

void CAdministradorGrafico::OnRButtonDown(UINT nFlags, CPoint point) {
  PrepararEscalas();
  if (CObjetoGrafico* o = ObjetoEnPunto(point)) {
    CDCRaton dc(m_pView, DCRaton());
    o->OnRButtonDown(nFlags, point, dc.Get(), 0);
  }
}

void CAdministradorGrafico::OnRButtonUp(UINT nFlags, CPoint point) {
  PrepararEscalas();
  if (CObjetoGrafico* o = ObjetoEnPunto(point)) {
    CDCRaton dc(m_pView, DCRaton());
    o->OnRButtonUp(nFlags, point, dc.Get(), 0);
  }
}

BOOL CAdministradorGrafico::CerrarVentana(int nIndice) {
  CVentanaGrafico* v = GetVentana(nIndice);
  // The last pane of an embedded chart closes the embedded chart itself.
  if (v != nullptr && GetNumeroVentanas() <= 1 && m_bModoOG) return PedirCierreObjetoGrafico();
  if (GetNumeroVentanas() <= 1 || v == nullptr) return FALSE;
  v->SetCerrando(TRUE);
  // From the last; an object's source takes along the objects of the calculations on it, here and
  // in other panes (which may close: the pane's place is looked up again).
  while (!v->GetObjetos().empty()) BorrarObjeto(v->GetObjetos().back(), 1);
  nIndice = GetIndiceVentana(v);
  if (nIndice < 0) return FALSE;
  m_Ventanas.erase(m_Ventanas.begin() + nIndice);
  m_nVentanaActiva = std::min(m_nVentanaActiva, GetNumeroVentanas() - 1);
  ActualizarOGManager();
  Recolocar();
  ActualizarGrafico();
  return TRUE;
}

BOOL CAdministradorGrafico::PedirCierreObjetoGrafico() {
  if (!m_bModoOG || m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr) return FALSE;
  CWnd* anfitrion = m_pView->GetParent();
  if (anfitrion == nullptr || anfitrion->GetSafeHwnd() == nullptr) return FALSE;
  return anfitrion->PostMessage(WM_COMANDO_TABLA, kCodigoCerrarObjetoGrafico,
                                reinterpret_cast<LPARAM>(m_pView->GetSafeHwnd()));
}

BOOL CAdministradorGrafico::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message, CPoint point) {
  if (m_nDivisorArrastrado > 0 || DivisorEnPunto(point) > 0) {
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    return TRUE;
  }
  CVentanaGrafico* v = GetVentana(VentanaEnPunto(point));
  const bool enDibujo = v != nullptr && v->GetRectDibujo().PtInRect(point);
  // The tool's own cursor (the program's cursor resource it was chosen with) over the drawing
  // area and all the while it places an object; a crosshair when it has none.
  HCURSOR herramienta =
      m_nCursorHerramienta != 0 ? ::LoadCursor(nullptr, ORV_CURSOR_NAME(m_nCursorHerramienta)) : nullptr;
  if ((m_nHerramienta != 0 || m_nRolPendiente != 0) && (enDibujo || m_pDibujando != nullptr)) {
    ::SetCursor(herramienta != nullptr ? herramienta : ::LoadCursor(nullptr, IDC_CROSS));
    return TRUE;
  }
  // The selected object's handles, then the pointer tool's cursor over the drawing area.
  if (m_pSeleccionado != nullptr && m_pSeleccionado->OnSetCursor(pWnd, nHitTest, message, point, 0)) return TRUE;
  if (enDibujo && herramienta != nullptr) {
    ::SetCursor(herramienta);
    return TRUE;
  }
  return FALSE;
}

int CAdministradorGrafico::OnContextMenu(CWnd* pWnd, CPoint ptPantalla, CPoint ptCliente) {
  PrepararEscalas();
  CObjetoGrafico* o = ObjetoEnPunto(ptCliente);
  if (o == nullptr) return 0;
  SeleccionarObjeto(o);
  return o->OnContextMenu(pWnd, ptPantalla, ptCliente) ? 1 : 0;
}
