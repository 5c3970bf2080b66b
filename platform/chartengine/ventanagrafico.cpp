/*
 * Lays out one pane, owns its price scales and backing bitmap, and passes the creation, deletion
 * and painting of objects on to the engine. The caption, drawing, scale and button rectangles are
 * worked out on demand from m_rc, while the scales are handed their area by SetArea.
 * PrepararImagen has to run before anything is drawn into or shifted within the image, because it
 * creates the bitmap and sets the viewport. m_bSucia marks an image that must be drawn again.
 */
#include "chartengine/ventanagrafico.h"

#include <algorithm>

#include "chartbase/objetografico.h"
#include "chartengine/admgrafico.h"
#include "chartengine/copiaimagen.h"
#include "ui/docview/view.h"

IMPLEMENT_DYNAMIC(CVentanaGrafico, CVentanaGraficoAbstract)

CVentanaGrafico::CVentanaGrafico(CAdministradorGrafico* pAdm, int nId)
    : CVentanaGraficoAbstract(pAdm), m_pAdm(pAdm), m_nId(nId) {
  // The first scale stays at the front, where GetEscalaPrincipal looks for it. Holding scales by
  // unique_ptr keeps m_pEscalaActual valid when the vector grows.
  m_Escalas.push_back(std::make_unique<CControlEscala>(&pAdm->GetEje()));
  m_pEscalaActual = m_Escalas.front().get();
}

CVentanaGrafico::~CVentanaGrafico() {
  // Members are destroyed in reverse order, m_bmpImagen before m_dcImagen, and GDI does not delete
  // a bitmap that is still selected into a DC.
  if (m_pBmpAnterior != nullptr) m_dcImagen.SelectObject(m_pBmpAnterior);
}

void CVentanaGrafico::SetArea(const CRect& rc) {
  m_rc = rc;
  for (auto& e : m_Escalas) e->SetArea(GetRectDibujo());
}

CRect CVentanaGrafico::GetRectCaption() const {
  return CRect(m_rc.left, m_rc.top, m_rc.right, std::min(m_rc.bottom, m_rc.top + m_pAdm->GetEje().Px(kAltoCaption)));
}

CRect CVentanaGrafico::GetRectDibujo() const {
  // If Px returns 70, a pane from 0 to 800 draws up to 730 and the scale takes the rest. A pane
  // narrower than the strip gets an empty drawing area, never an inverted one.
  const int derecha = std::max(m_rc.left, m_rc.right - m_pAdm->GetEje().Px(kAnchoEscala));
  const int arriba = std::min(m_rc.bottom, m_rc.top + m_pAdm->GetEje().Px(kAltoCaption));
  return CRect(m_rc.left, arriba, derecha, m_rc.bottom);
}

CRect CVentanaGrafico::GetRectEscala() const {
  const CRect d = GetRectDibujo();
  return CRect(d.right, d.top, m_rc.right, d.bottom);
}

CRect CVentanaGrafico::GetRectBoton(int nBoton) const {
  // A printed or exported pane has no buttons.
  if (!m_pAdm->BotonesVisibles()) return CRect();
  // From the right: close, maximise or restore, minimise; then the page arrows.
  const CRect c = GetRectCaption();
  const int arriba = c.top + (c.Height() - 10) / 2;
  auto boton = [&](int posicion) {
    // With c.right at 800, position 0 spans 783 to 798 and position 1 spans 766 to 781.
    const int derecha = c.right - 2 - posicion * 17;
    return CRect(derecha - 15, arriba, derecha, arriba + 10);
  };
  const int arribaFlecha = c.top + (c.Height() - 14) / 2;
  auto flecha = [&](int posicion) {
    const int derecha = c.right - 2 - 3 * 17 - 6 - posicion * 12;
    return CRect(derecha - 10, arribaFlecha, derecha, arribaFlecha + 14);
  };
  // Maximise and restore share position 1, and just one of them has a rectangle at a time.
  const bool restaura = m_nEstado != VENTANA_NORMAL;
  switch (nBoton) {
    case BOTON_CERRAR: return boton(0);
    case BOTON_MAXIMIZAR: return restaura ? CRect() : boton(1);
    case BOTON_RESTAURAR: return restaura ? boton(1) : CRect();
    case BOTON_MINIMIZAR: return m_nEstado == VENTANA_MINIMIZADA ? CRect() : boton(2);
    case BOTON_PAGINA_ADELANTE: return flecha(0);
    case BOTON_PAGINA_ATRAS: return flecha(1);
    default: return CRect();
  }
}

int CVentanaGrafico::BotonEnPunto(CPoint pt) const {
  // Relies on the button codes being consecutive, from BOTON_CERRAR to BOTON_PAGINA_ATRAS.
  for (int b = BOTON_CERRAR; b <= BOTON_PAGINA_ATRAS; ++b) {
    const CRect r = GetRectBoton(b);
    if (!r.IsRectEmpty() && r.PtInRect(pt)) return b;
  }
  return BOTON_NINGUNO;
}

CControlEscala* CVentanaGrafico::NuevaEscala() {
  m_Escalas.push_back(std::make_unique<CControlEscala>(&m_pAdm->GetEje()));
  // The area is set here because SetArea reaches the new scale only at the next layout. The scale
  // shown does not change.
  m_Escalas.back()->SetArea(GetRectDibujo());
  return m_Escalas.back().get();
}

BOOL CVentanaGrafico::PrepararImagen(CDC* pModelo) {
  const CSize tam(std::max(1, m_rc.Width()), std::max(1, m_rc.Height()));
  if (m_dcImagen.GetSafeHdc() == nullptr) {
    m_dcImagen.CreateCompatibleDC(pModelo);
  } else if (tam == m_tamImagen) {
    // The pane may have moved without changing size. With the pane's top at 200, this origin puts
    // view row 200 on bitmap row 0.
    m_dcImagen.SetViewportOrg(-m_rc.left, -m_rc.top);
    return FALSE;
  }
  // The old bitmap has to leave the DC before it can be deleted; on the first pass there is none.
  if (m_pBmpAnterior != nullptr) m_dcImagen.SelectObject(m_pBmpAnterior);
  m_bmpImagen.DeleteObject();
  m_bmpImagen.CreateBitmap(tam.cx, tam.cy, 1, 32, nullptr);  // colour, whatever the model
  m_pBmpAnterior = m_dcImagen.SelectObject(&m_bmpImagen);
  m_tamImagen = tam;
  m_dcImagen.SetViewportOrg(-m_rc.left, -m_rc.top);
  m_bSucia = TRUE;
  return TRUE;
}

void CVentanaGrafico::DesplazarImagen(int dx) {
  if (dx == 0) return;
  const CRect d = GetRectDibujo();
  // A shift of the full width or more leaves no pixels to reuse, so the whole image is marked for
  // redrawing.
  if (std::abs(dx) >= d.Width()) {
    m_bSucia = TRUE;
    return;
  }
  // The drawing area only: the caption and the scale stay where they are.
  DesplazarPixeles(&m_dcImagen, d, dx);
}

void CVentanaGrafico::GetRectSegundo(CRect* pRect) {
  const CRect d = GetRectDibujo();
  *pRect = CRect(m_rc.left, d.top, m_rc.right, m_rc.bottom);
}

int CVentanaGrafico::RefrescarDisposicion(int nCodigo, LPARAM, CObjetoGrafico*) {
  if (nCodigo != DISPOSICION_PANEL && nCodigo != DISPOSICION_OBJETO) return 0;
  m_bSucia = TRUE;
  m_pAdm->ActualizarGrafico();
  return 1;
}

void CVentanaGrafico::PintarEscala(CDC* pDC, CControlEscalaAbstract* pEscala, int nPrimera, int nUltima) {
  m_pAdm->PintarObjetosEscala(pDC, this, pEscala, nPrimera, nUltima);
}

void CVentanaGrafico::SetEscalaActual(CControlEscalaAbstract* pEscala) {
  for (auto& e : m_Escalas) {
    // A pointer that is not one of this pane's scales, null included, is ignored, so
    // m_pEscalaActual always points into m_Escalas.
    if (e.get() == pEscala) {
      m_pEscalaActual = e.get();
      m_bSucia = TRUE;
      return;
    }
  }
}

void CVentanaGrafico::ConvertirPunto(CPoint* pPunto) {
  if (CView* vista = m_pAdm->GetVista(); vista != nullptr && vista->GetSafeHwnd() != nullptr)
    vista->ScreenToClient(pPunto);
}

void CVentanaGrafico::AjustarPunto(CPoint* pPunto) {
  const CRect d = GetRectDibujo();
  // std::clamp needs its lower bound not above the upper one, which an empty rectangle would
  // break. Right and bottom are exclusive: an area from 0 to 730 allows x up to 729.
  if (d.IsRectEmpty()) return;
  pPunto->x = std::clamp(static_cast<int>(pPunto->x), static_cast<int>(d.left), static_cast<int>(d.right) - 1);
  pPunto->y = std::clamp(static_cast<int>(pPunto->y), static_cast<int>(d.top), static_cast<int>(d.bottom) - 1);
}

CObjetoGrafico* CVentanaGrafico::CrearObjeto(int nTipo, int nFlag) {
  return m_pAdm->CrearObjetoEnVentana(this, nTipo, nFlag);
}

int CVentanaGrafico::BorrarObjeto(CObjetoGrafico* pObjeto, int nFlag) { return m_pAdm->BorrarObjeto(pObjeto, nFlag); }

int CVentanaGrafico::BuscarObjetos(CObjetoGrafico* pObjeto, int nTipo) {
  int ofrecidos = 0;
  // Looping over a copy keeps the iteration valid if OnFindObject changes m_Objetos.
  const std::vector<CObjetoGrafico*> copia = m_Objetos;
  for (CObjetoGrafico* o : copia) {
    if (o == pObjeto || o->GetTipoObject() != nTipo) continue;
    ++ofrecidos;
    // An answer of 1 ends the search, and that object is already counted: stopping at the second
    // of three matches returns 2.
    if (pObjeto->OnFindObject(o) == 1) break;
  }
  return ofrecidos;
}
