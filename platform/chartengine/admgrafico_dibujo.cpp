// The drawing of the chart: the panes into their backing images (whole, or only the columns a
// scroll uncovered), the axis strip, the caption lines, and the crosshair over the picture.
#include <algorithm>
#include <climits>

#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "ui/docview/view.h"
#include "chartengine/copiaimagen.h"
#include "ui/gdi/dc.h"

namespace {

// Makes a memory DC with a bitmap of a size (again when the size changed); TRUE when made.
BOOL PrepararMemoria(CDC& dc, CBitmap& bmp, CBitmap*& anterior, CSize& tam, CSize nuevo, CDC* pModelo) {
  // Clamped before the comparison with the stored size, so an empty area gets a 1 by 1 bitmap and,
  // asked for again, does not rebuild it.
  nuevo.cx = std::max(1, static_cast<int>(nuevo.cx));
  nuevo.cy = std::max(1, static_cast<int>(nuevo.cy));
  if (dc.GetSafeHdc() == nullptr) {
    dc.CreateCompatibleDC(pModelo);
  } else if (nuevo == tam) {
    return FALSE;
  }
  // A bitmap cannot be deleted while a DC holds it, so the DC's original one goes back in first.
  // On the first call there is none to put back; the selection below then hands it over to be
  // kept.
  if (anterior != nullptr) dc.SelectObject(anterior);
  bmp.DeleteObject();
  bmp.CreateBitmap(nuevo.cx, nuevo.cy, 1, 32, nullptr);
  anterior = dc.SelectObject(&bmp);
  tam = nuevo;
  // The new bitmap was created without initial bits, so its contents are undefined: TRUE obliges
  // the caller to draw all of it before copying from it.
  return TRUE;
}

}  // namespace

// Reaches only the panes that exist now; RePintar hands the recorder to each pane again before
// drawing, which covers those created later.
void CAdministradorGrafico::SetRegistroDibujo(orv::DrawRecorder* pRegistro) {
  m_pRegistro = pRegistro;
  for (auto& v : m_Ventanas) v->GetDCImagen()->SetRecorder(pRegistro);
  m_dcEje.SetRecorder(pRegistro);
}

// Scrolls by moving the pixels already drawn and painting only the strip left uncovered. Panes
// that cannot be treated so are marked dirty and left for RePintar to draw whole. FALSE means the
// axis did not move and nothing was touched.
BOOL CAdministradorGrafico::Desplazar(long n) {
  const long antes = m_Eje.GetPrimeraBarra();
  if (!m_Eje.Desplazar(n)) return FALSE;
  const int dx = -m_Eje.DesplazamientoPixeles(antes);
  for (auto& up : m_Ventanas) {
    CVentanaGrafico* v = up.get();
    if (v->GetSucia()) continue;
    // With another range on the main scale the old pixels stand at the wrong heights, so shifting
    // them is useless. The scales are updated first in the condition, even for a pane whose
    // drawing area is empty.
    if (ActualizarEscalas(v) || v->GetRectDibujo().IsRectEmpty()) {
      v->SetSucia();
      continue;
    }
    const CRect d = v->GetRectDibujo();
    v->DesplazarImagen(dx);
    if (v->GetSucia()) continue;
    // The caption of the pane under the pointer shows another bar now.
    DibujarCaptionEnImagen(v);
    // The uncovered columns, from the bar before the first new one (a line into the new bar
    // crosses the old bar's column).
    if (dx < 0) {
      // With d.right 800 and dx -12, columns 788 to 799 are new. The bar at 788 is found, one is
      // subtracted, and drawing starts at that earlier bar's x, or at 788 if that lies further
      // left.
      const long b = m_Eje.BarraDeX(d.right + dx) - 1;
      DibujarVentana(v, std::min(m_Eje.XDeBarra(b), d.right + dx), d.right);
    } else if (dx > 0) {
      // Here the last new column is d.left + dx - 1. With d.left 0 and dx 12 that is column 11; if
      // it belongs to bar 41, drawing runs up to the x of bar 43, and never stops short of 12.
      const long b = m_Eje.BarraDeX(d.left + dx - 1) + 2;
      DibujarVentana(v, d.left, std::max(m_Eje.XDeBarra(b), d.left + dx));
    }
  }
  // The axis strip is not shifted like the panes: the next RePintar draws it whole.
  m_bEjeSucio = TRUE;
  VerificarInfoBarrasScroll(3);
  Invalidar();
  return TRUE;
}

// There is no early exit, so each scale of the pane takes its new range, while the result speaks
// only for the one GetEscala gives.
BOOL CAdministradorGrafico::ActualizarEscalas(CVentanaGrafico* pVentana) {
  BOOL movida = FALSE;
  for (const auto& e : pVentana->GetEscalas()) {
    const BOOL cambio = e->Actualizar(RangoVisible(pVentana, e.get()));
    if (cambio && e.get() == pVentana->GetEscala()) movida = TRUE;
  }
  return movida;
}

// Picks the objects that DibujarVentanaEn paints a second time over the scale's strip.
bool CAdministradorGrafico::EsPanel(CObjetoGrafico* pObjeto) {
  switch (pObjeto->GetTipoObject()) {
    case OG_LISTA: case OG_TICKER: case OG_EXPLORER: case OG_OPTIMIZER: return true;
    default: return false;
  }
}

void CAdministradorGrafico::DibujarVentana(CVentanaGrafico* v, int xDesde, int xHasta) {
  DibujarVentanaEn(v->GetDCImagen(), v, xDesde, xHasta);
}

// The INT_MIN to INT_MAX range stands for the whole pane: background, plot, scale strip and
// caption. Any other range repaints just those columns of the plot, and the caller sees to the
// caption, as Desplazar does.
void CAdministradorGrafico::DibujarVentanaEn(CDC* dc, CVentanaGrafico* v, int xDesde, int xHasta) {
  const bool entera = xDesde == INT_MIN && xHasta == INT_MAX;
  const CRect d = v->GetRectDibujo();
  CRect zona(std::max(static_cast<int>(d.left), xDesde), d.top, std::min(static_cast<int>(d.right), xHasta), d.bottom);
  if (entera) {
    dc->FillSolidRect(&v->GetArea(), m_Entorno.Fondo);
    zona = d;
  }
  CFont* fuenteAnterior = dc->SelectObject(&Fuente());
  if (zona.left < zona.right && zona.top < zona.bottom) {
    const int nivel = dc->SaveDC();
    // Objects are painted by bars, not pixels, so the clip is what keeps them from painting over
    // neighbouring columns that are still good.
    dc->IntersectClipRect(&zona);
    if (!entera) dc->FillSolidRect(&zona, m_Entorno.Fondo);
    const long primera = m_Eje.BarraDeX(zona.left);
    // The right edge is exclusive, hence the column before it.
    const long ultima = m_Eje.BarraDeX(zona.right - 1);
    if (m_Entorno.MostrarRejilla) {
      CPen pen(PS_SOLID, m_Eje.Px(1), m_Entorno.Rejilla);
      CPen* anterior = dc->SelectObject(&pen);
      const CControlEscala* escala = v->GetEscala();
      for (double valor : escala->GetRango().Lineas(m_Eje.Px(CControlEscala::kSeparacionLineas))) {
        const int y = escala->YDeValor(valor);
        dc->MoveTo(zona.left, y);
        dc->LineTo(zona.right, y);
      }
      // Takes the same compression and label width as DibujarEje, so the vertical grid lines go
      // with the labels of the axis.
      for (const auto& e :
           m_Eje.Etiquetas(m_EV, m_nTipoCompresion, m_nCompresion, m_Eje.Px(kAnchoEtiqueta), primera, ultima)) {
        if (e.x < zona.left || e.x >= zona.right) continue;
        dc->MoveTo(e.x, d.top);
        dc->LineTo(e.x, d.bottom);
      }
      // The pen is destroyed at the end of this block, before RestoreDC runs, so it has to leave
      // the DC here.
      dc->SelectObject(anterior);
    }
    // One bar more on each side, so that lines joining a bar outside the zone are drawn up to its
    // edge; the clip trims the rest. With primera at 0 the range starts at -1.
    PintarObjetos(dc, v, primera - 1, ultima + 1);
    dc->RestoreDC(nivel);
  }
  if (entera) {
    const CRect e = v->GetRectEscala();
    CPen pen(PS_SOLID, m_Eje.Px(1), m_Entorno.TextoEscala);
    CPen* anterior = dc->SelectObject(&pen);
    dc->MoveTo(e.left, e.top);
    dc->LineTo(e.left, e.bottom);
    dc->SelectObject(anterior);
    v->GetEscala()->SetColorTexto(m_Entorno.TextoEscala);
    v->GetEscala()->DibujarEtiquetas(dc, e);
    // A panel (a table, a ticker, an explorer, an optimizer) that reaches over the scale's strip
    // covers it there too.
    for (CObjetoGrafico* o : v->GetObjetos()) {
      CRect r, sobre;
      if (!EsPanel(o) || !o->IsVisible()) continue;
      o->GetRect(&r);
      if (!sobre.IntersectRect(&r, &e)) continue;
      const int nivel = dc->SaveDC();
      dc->IntersectClipRect(&sobre);
      // Painted after the labels, or they would show over the panel. The bars are those of the
      // full view, and the clip limits the result to the part over the strip.
      o->Pintar(dc, static_cast<int>(m_Eje.GetPrimeraBarra()), static_cast<int>(m_Eje.GetUltimaBarra()));
      dc->RestoreDC(nivel);
    }
    DibujarCaption(dc, v);
  }
  dc->SelectObject(fuenteAnterior);
}

// DibujarCaption writes with whatever font the DC holds, so outside DibujarVentanaEn it has to be
// selected here.
void CAdministradorGrafico::DibujarCaptionEnImagen(CVentanaGrafico* v) {
  CDC* dc = v->GetDCImagen();
  CFont* anterior = dc->SelectObject(&Fuente());
  DibujarCaption(dc, v);
  dc->SelectObject(anterior);
}

// The point (-1, -1) stands for no pointer over a plot.
void CAdministradorGrafico::OnMouseLeave() { SeguirPunteroCaption(CPoint(-1, -1)); }

void CAdministradorGrafico::SeguirPunteroCaption(CPoint pt) {
  const CPoint antes = m_ptCaption;
  CVentanaGrafico* sobre = GetVentana(VentanaEnPunto(pt));
  // Over a caption, a scale or the axis the point also becomes (-1, -1), so further moves there
  // compare equal and return without drawing.
  m_ptCaption = sobre != nullptr && sobre->GetRectDibujo().PtInRect(pt) ? pt : CPoint(-1, -1);
  if (m_ptCaption == antes) return;
  for (auto& up : m_Ventanas) {
    CVentanaGrafico* v = up.get();
    const CRect d = v->GetRectDibujo();
    // Going from one pane to another redraws two captions: the one left and the one entered. The
    // other panes keep theirs.
    if (!d.PtInRect(antes) && !d.PtInRect(m_ptCaption)) continue;
    // A pane to be drawn whole draws its caption then.
    if (!v->GetSucia()) DibujarCaptionEnImagen(v);
    const CRect caption = v->GetRectCaption();
    Invalidar(&caption);
  }
}

void CAdministradorGrafico::DibujarCaption(CDC* pDC, CVentanaGrafico* v) {
  const CRect c = v->GetRectCaption();
  pDC->FillSolidRect(&c, m_Entorno.Caption);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextAlign(TA_LEFT | TA_TOP);
  int x = c.left + m_Eje.Px(4);
  // Printed, the pane has no buttons: its texts reach the right edge.
  const CRect botones = v->GetRectBoton(BOTON_PAGINA_ATRAS);
  const int limite = (botones.IsRectEmpty() ? c.right : botones.left) - m_Eje.Px(4);
  for (const auto& item : CaptionVentana(v)) {
    if (x >= limite) break;
    pDC->SetTextColor(item.color);
    CRect r(x, c.top + m_Eje.Px(1), limite, c.bottom);
    pDC->DrawText(item.texto, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // Advances by the full width of the text even when it was cut. With limite 300 and x 250, a
    // text 80 wide is drawn with an ellipsis in 50 pixels, x becomes 340 with a gap of 10, and the
    // loop ends.
    x += pDC->GetTextExtent(item.texto).cx + m_Eje.Px(10);
  }
  for (int b = BOTON_CERRAR; b <= BOTON_PAGINA_ATRAS; ++b) {
    // An empty rectangle means the pane does not show that button.
    const CRect r = v->GetRectBoton(b);
    if (!r.IsRectEmpty()) DibujarBoton(pDC, r, b);
  }
}

void CAdministradorGrafico::DibujarBoton(CDC* pDC, const CRect& rc, int nBoton) {
  // The bitmap of the button's normal state when the program gave it.
  static constexpr int kPrimerBitmap[] = {0, 3, 6, 9, 12, 15};
  // The range check protects the table index; the slots go three by three, so button 4 takes slot
  // 12.
  if (nBoton >= 0 && nBoton <= 5) {
    if (CBitmap* bmp = m_pBitmaps[kPrimerBitmap[nBoton]]) {
      pDC->DrawState(rc.TopLeft(), rc.Size(), bmp, DSS_NORMAL);
      return;
    }
  }
  // Plain glyphs otherwise.
  const COLORREF tinta = RGB(60, 60, 60);
  CPen pen(PS_SOLID, 1, tinta);
  CPen* anterior = pDC->SelectObject(&pen);
  CBrush marco(RGB(150, 150, 150));
  const int cx = rc.left + rc.Width() / 2, cy = rc.top + rc.Height() / 2;
  switch (nBoton) {
    case BOTON_CERRAR:
      pDC->FrameRect(&rc, &marco);
      pDC->MoveTo(cx - 3, cy - 3);
      // LineTo leaves out its end point: with cx 10 the stroke goes from 7 to 13, even around the
      // centre.
      pDC->LineTo(cx + 4, cy + 4);
      pDC->MoveTo(cx + 3, cy - 3);
      pDC->LineTo(cx - 4, cy + 4);
      break;
    case BOTON_MINIMIZAR:
      pDC->FrameRect(&rc, &marco);
      pDC->MoveTo(cx - 4, cy + 2);
      pDC->LineTo(cx + 5, cy + 2);
      break;
    case BOTON_MAXIMIZAR: {
      pDC->FrameRect(&rc, &marco);
      CRect caja(cx - 4, cy - 3, cx + 5, cy + 4);
      CBrush b(tinta);
      pDC->FrameRect(&caja, &b);
      break;
    }
    case BOTON_RESTAURAR: {
      pDC->FrameRect(&rc, &marco);
      CBrush b(tinta);
      CRect atras(cx - 2, cy - 4, cx + 5, cy + 1);
      CRect delante(cx - 5, cy - 1, cx + 2, cy + 4);
      pDC->FrameRect(&atras, &b);
      // Filled before it is framed, to hide the corner of the back box that lies behind it.
      pDC->FillSolidRect(&delante, m_Entorno.Caption);
      pDC->FrameRect(&delante, &b);
      break;
    }
    case BOTON_PAGINA_ADELANTE:
    case BOTON_PAGINA_ATRAS: {
      CBrush b(tinta);
      CBrush* bAnterior = pDC->SelectObject(&b);
      // The sign mirrors the triangle: its tip is at cx + 3 for forward and at cx - 3 for back.
      const int d = nBoton == BOTON_PAGINA_ADELANTE ? 1 : -1;
      const POINT p[3] = {{cx - 3 * d, cy - 5}, {cx + 3 * d, cy}, {cx - 3 * d, cy + 5}};
      pDC->Polygon(p, 3);
      pDC->SelectObject(bAnterior);
      break;
    }
    default: break;
  }
  pDC->SelectObject(anterior);
}

// Draws in view coordinates; on the memory DC, RePintar's viewport origin brings them to the
// bitmap's corner.
void CAdministradorGrafico::DibujarEje(CDC* pDC) {
  const CRect eje = GetRectEje();
  pDC->FillSolidRect(&eje, m_Entorno.Fondo);
  CPen pen(PS_SOLID, m_Eje.Px(1), m_Entorno.TextoEscala);
  CPen* anterior = pDC->SelectObject(&pen);
  CFont* fuenteAnterior = pDC->SelectObject(&Fuente());
  pDC->MoveTo(eje.left, eje.top);
  pDC->LineTo(eje.right, eje.top);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_Entorno.TextoEscala);
  pDC->SetTextAlign(TA_LEFT | TA_TOP);
  const int nivel = pDC->SaveDC();
  // Set after the top line, which spans the whole strip, so only ticks and labels stop at the
  // right end of the bars.
  pDC->IntersectClipRect(eje.left, eje.top, m_Eje.GetDerecha(), eje.bottom);
  const long primera = m_Eje.GetPrimeraBarra();
  for (const auto& e : m_Eje.Etiquetas(m_EV, m_nTipoCompresion, m_nCompresion, m_Eje.Px(kAnchoEtiqueta), primera,
                                       m_Eje.GetUltimaBarra())) {
    pDC->MoveTo(e.x, eje.top);
    pDC->LineTo(e.x, eje.top + m_Eje.Px(4));
    pDC->TextOut(e.x + m_Eje.Px(2), eje.top + m_Eje.Px(3), e.texto);
  }
  pDC->RestoreDC(nivel);
  pDC->SelectObject(fuenteAnterior);
  pDC->SelectObject(anterior);
}

// Brings the images up to date, copies them, then draws on top what they do not hold: dividers,
// rubber band, overlay and, last, the crosshair. That order matters, since each copy erases what
// lay over it.
void CAdministradorGrafico::RePintar(CDC* pDC) {
  if (pDC == nullptr) return;
  // Only what the DC may draw into is copied (a paint of a changed part is clipped to it).
  CRect clip;
  pDC->GetClipBox(&clip);
  for (auto& up : m_Ventanas) {
    CVentanaGrafico* v = up.get();
    v->PrepararImagen(pDC);
    v->GetDCImagen()->SetRecorder(m_pRegistro);
    // A dirty pane is drawn whole even outside the clip, because the flag is cleared and later
    // copies, such as those that erase the crosshair, rely on a complete image.
    if (v->GetSucia()) {
      ActualizarEscalas(v);
      DibujarVentana(v);
      v->SetSucia(FALSE);
    }
    CRect r;
    if (r.IntersectRect(&clip, &v->GetArea())) CopiarImagen(pDC, v->GetDCImagen(), r);
  }
  m_rcInvalido.SetRectEmpty();
  const CRect eje = GetRectEje();
  if (PrepararMemoria(m_dcEje, m_bmpEje, m_pBmpEjeAnterior, m_tamEje, eje.Size(), pDC)) m_bEjeSucio = TRUE;
  m_dcEje.SetRecorder(m_pRegistro);
  // With the axis at top 500, y 500 falls on row 0 of the bitmap. The origin is set absolutely on
  // each paint, so it follows an axis that moved without changing size.
  m_dcEje.SetViewportOrg(-eje.left, -eje.top);
  if (m_bEjeSucio) {
    DibujarEje(&m_dcEje);
    m_bEjeSucio = FALSE;
  }
  CRect r;
  if (r.IntersectRect(&clip, &eje)) CopiarImagen(pDC, &m_dcEje, r);
  // The dividers between the panes.
  for (int i = 1; i < GetNumeroVentanas(); ++i) {
    const CRect& r = GetVentana(i)->GetArea();
    pDC->FillSolidRect(r.left, r.top - kAltoDivisor, r.Width(), kAltoDivisor, RGB(170, 174, 184));
  }
  if (!m_bSinSuperpuesto) {
    // The rubber band of the object being placed or dragged lies on the view itself: what this
    // paint put back over it takes it again.
    CObjetoGrafico* banda = m_pDibujando != nullptr ? m_pDibujando : m_pCapturado;
    if (banda != nullptr && m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) banda->RedibujarBanda(pDC);
    DibujarSuperpuesto(pDC);
  }
  // The copies above already covered the old crosshair within the clip. Forgetting it makes
  // DibujarCruz skip its restoring step, which would wipe the overlay just drawn along those
  // lines.
  m_ptCruzDibujada = CPoint(-1, -1);
  DibujarCruz(pDC);
}

// The rectangle may cross several panes and the axis; each gives its own part. An empty one, such
// as an unused label's, intersects nothing and copies nothing.
void CAdministradorGrafico::RestaurarDesdeImagenes(CDC* pDC, const CRect& rc) {
  for (auto& up : m_Ventanas) {
    CRect r;
    if (r.IntersectRect(&rc, &up->GetArea())) CopiarImagen(pDC, up->GetDCImagen(), r);
  }
  CRect r;
  const CRect eje = GetRectEje();
  if (r.IntersectRect(&rc, &eje)) CopiarImagen(pDC, &m_dcEje, r);
}

// Erases the last crosshair from the images and draws the new one straight on the target, so the
// images never contain it. With m_bCruz off, or the pointer outside a plot, it only erases.
void CAdministradorGrafico::DibujarCruz(CDC* pDC) {
  // Put back what the last crosshair covered.
  if (m_ptCruzDibujada.x >= 0) {
    const CPoint p = m_ptCruzDibujada;
    RestaurarDesdeImagenes(pDC, CRect(p.x, m_rcCliente.top, p.x + 1, m_rcCliente.bottom));
    RestaurarDesdeImagenes(pDC, CRect(m_rcCliente.left, p.y, m_rcCliente.right, p.y + 1));
    RestaurarDesdeImagenes(pDC, m_rcEtiquetaPrecio);
    RestaurarDesdeImagenes(pDC, m_rcEtiquetaFecha);
    m_ptCruzDibujada = CPoint(-1, -1);
    m_rcEtiquetaPrecio.SetRectEmpty();
    m_rcEtiquetaFecha.SetRectEmpty();
  }
  if (!m_bCruz) return;
  const int iv = VentanaEnPunto(m_ptCruz);
  CVentanaGrafico* v = GetVentana(iv);
  if (v == nullptr || !v->GetRectDibujo().PtInRect(m_ptCruz)) return;
  const CPoint p = m_ptCruz;
  CPen pen(PS_SOLID, 1, m_Entorno.Cruz);
  CPen* anterior = pDC->SelectObject(&pen);
  // The lines overwrite the pixels instead of inverting them, so drawing them twice would not
  // remove them; the images do that.
  const int rop = pDC->SetROP2(R2_COPYPEN);
  // The vertical line crosses every pane; the horizontal one lies in the pane under the pointer.
  for (auto& up : m_Ventanas) {
    const CRect d = up->GetRectDibujo();
    pDC->MoveTo(p.x, d.top);
    pDC->LineTo(p.x, d.bottom);
  }
  const CRect d = v->GetRectDibujo();
  pDC->MoveTo(d.left, p.y);
  pDC->LineTo(d.right, p.y);
  pDC->SetROP2(rop);
  pDC->SelectObject(anterior);
  // Labels: the value on the scale strip, the date (and time) on the axis.
  CFont* fuenteAnterior = pDC->SelectObject(&Fuente());
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(255, 255, 255));
  pDC->SetTextAlign(TA_LEFT | TA_TOP);
  const CString precio = v->GetEscala()->Texto(v->GetEscala()->ValorDeY(p.y));
  const CSize tp = pDC->GetTextExtent(precio);
  const CRect e = v->GetRectEscala();
  // Centred on the line: with p.y 100 and text 14 high the box goes from 92 to 108 and the text
  // starts at 93.
  m_rcEtiquetaPrecio = CRect(e.left + 1, p.y - tp.cy / 2 - 1, e.right, p.y - tp.cy / 2 + tp.cy + 1);
  pDC->FillSolidRect(&m_rcEtiquetaPrecio, m_Entorno.Cruz);
  pDC->TextOut(m_rcEtiquetaPrecio.left + 4, m_rcEtiquetaPrecio.top + 1, precio);
  const long barra = m_Eje.BarraDeX(p.x);
  // The pointer may be beyond the last bar, where there is no date to show.
  if (barra >= 0 && barra < m_EV.GetTotalBarrasEV()) {
    const long f = m_EV.GetFechaFinEV(static_cast<int>(barra));
    const long h = m_EV.GetHoraFinEV(static_cast<int>(barra));
    CString fecha;
    // Dates come packed as year, month, day and times as hour, minute: 20240315 and 1730 give
    // 15/03/2024 17:30. From days upwards the time is left out.
    if (m_nTipoCompresion <= COMPRESION_MINUTOS)
      fecha.Format("%02ld/%02ld/%04ld %02ld:%02ld", f % 100, (f / 100) % 100, f / 10000, h / 100, h % 100);
    else
      fecha.Format("%02ld/%02ld/%04ld", f % 100, (f / 100) % 100, f / 10000);
    const CSize tf = pDC->GetTextExtent(fecha);
    const CRect eje = GetRectEje();
    int x = p.x - tf.cx / 2 - 3;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With left 0, right end 60 and text 100 wide the bound would be -46; it becomes 0.
    x = std::clamp(x, static_cast<int>(eje.left),
                   std::max(static_cast<int>(eje.left), m_Eje.GetDerecha() - static_cast<int>(tf.cx) - 6));
    m_rcEtiquetaFecha = CRect(x, eje.top + 1, x + tf.cx + 6, eje.bottom);
    pDC->FillSolidRect(&m_rcEtiquetaFecha, m_Entorno.Cruz);
    pDC->TextOut(x + 3, eje.top + 2, fecha);
  }
  pDC->SelectObject(fuenteAnterior);
  // Noted once lines and labels are drawn: the next call uses this point and both label rectangles
  // to erase them.
  m_ptCruzDibujada = p;
}
