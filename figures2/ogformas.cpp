/*
 * Draws the chart's simple shapes and keeps for the selectable ones a region that decides where a
 * click hits them. Shapes set by two points derive from COGBasico and receive both; the arrows,
 * crosshair, vertical line and triangle derive from COGBasicoNpt and receive an array. Dibujar
 * paints from pixel positions, and the region is rebuilt only when RegionCaducada reports a change
 * in the points it depends on, then handed to the tracker. The rhombus needs Dibujar to run before
 * CrearRegion, because the region uses the corners that drawing stored. The circle makes its
 * region while drawing, and the zoom box has none, as it removes itself on release.
 */
#include "figures2/ogformas.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/registroclases.h"
#include "figures2/registroclase.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "chartbase/ventanagraficoabstract.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/gdi/dc.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kBanda = 3;  // hit band, pixels on each side of a line

// The first two numbers of a handle are its column and row in a mesh of nColumnas by nFilas cells.
// In a 2 by 2 mesh {0,0} is the top left corner, {1,0} the middle of the top edge and {2,2} the
// bottom right corner.
CTrackerBasico* Tracker(std::initializer_list<AFX_SELECCIONINFO> handles, int nColumnas, int nFilas) {
  CArray<AFX_SELECCIONINFO> h;
  for (const AFX_SELECCIONINFO& i : handles) h.Add(i);
  return new CTrackerBasico(&h, nColumnas, nFilas);
}

// The two ends of the box.
CTrackerBasico* TrackerDosEsquinas() { return Tracker({{0, 0, 1, 5, 1, 1}, {2, 2, 2, 10, 1, 1}}, 2, 2); }

// The four corners and the four edge middles of the box.
CTrackerBasico* TrackerCaja() {
  return Tracker({{0, 0, 1, 5, 1, 1},
                  {1, 0, 2, 4, 1, 1},
                  {2, 0, 2, 6, 1, 1},
                  {0, 2, 1, 9, 1, 1},
                  {1, 2, 2, 8, 1, 1},
                  {2, 2, 2, 10, 1, 1},
                  {0, 1, 2, 1, 1, 1},
                  {2, 1, 2, 2, 1, 1}},
                 2, 2);
}

// The anchors can lie in any order, while region boxes are wanted with left below right and top
// below bottom: (80,60,20,90) becomes (20,60,80,90).
CRect Normalizado(int l, int t, int r, int b) { return CRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)); }

}  // namespace

// ---- arc ----------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGArco, COGBasico)

COGArco::COGArco(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                 CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasico(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  m_crColor = 0x1CACE3;
  m_anEstadoBase[0] = 1;
  // Two handles are enough, since the anchors are the two ends of the arc itself.
  SetTracker(TrackerDosEsquinas());
}

COGArco::~COGArco() = default;

int COGArco::OnMostrarPropiedades(int bMostrar, int bReiniciar) {
  // Hiding needs no work here. When showing, the base runs first and a single row is hidden
  // afterwards; a negative m_nFilaOculta means there is none to hide.
  if (!bMostrar) return 1;
  const int r = CObjetoGrafico::OnMostrarPropiedades(bMostrar, bReiniciar);
  if (m_pEditor != nullptr && m_nFilaOculta >= 0) m_pEditor->OcultarPropiedad(m_nFilaOculta);
  return r;
}

// Turns the two anchors into what CDC::Arc needs: the box of the whole ellipse and the ends of the
// quarter to draw. Anchors level with each other or one above the other span no quarter, so it
// returns FALSE and leaves the outputs unset.
BOOL COGArco::Geometria(CPoint p1, CPoint p2, CRect* pCaja, CPoint* pInicio, CPoint* pFin) {
  if (p1.x == p2.x || p1.y == p2.y) return FALSE;
  // For p1 (100,200) and p2 (160,120) the radii are 60 and 80, the centre is (100,120) and the box
  // (40,40,160,200). The second point is to the right and higher, both tests are true, and the arc
  // starts at p1, the bottom of the ellipse, and runs to p2, its right end. With p2 at (160,280)
  // the tests differ and the start is p2.
  const int rx = std::abs(p1.x - p2.x), ry = std::abs(p1.y - p2.y);
  // The centre (x1, y2): the ellipse's axes pass through both points.
  *pCaja = CRect(p1.x - rx, p2.y - ry, p1.x + rx, p2.y + ry);
  // Counterclockwise from the start to the end covers exactly the quarter between the points.
  const bool desdePrimero = (p2.x > p1.x) == (p2.y < p1.y);
  *pInicio = desdePrimero ? p1 : p2;
  *pFin = desdePrimero ? p2 : p1;
  return TRUE;
}

void COGArco::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  CRect caja;
  CPoint inicio, fin;
  // The FALSE case must leave here, because the box and the end points were not filled in.
  if (!Geometria(p1, p2, &caja, &inicio, &fin)) return;
  pDC->Arc(caja.left, caja.top, caja.right, caja.bottom, inicio.x, inicio.y, fin.x, fin.y);
}

void COGArco::CrearRegion(CPoint p1, CPoint p2) {
  // While the answer is false the present region still fits and is kept, which saves making GDI
  // regions again on each call.
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, m_pTracker, {p1, p2})) return;
  m_Region.DeleteObject();
  // CombineRgn needs a destination that already exists, so an empty region is made first. It also
  // stays as the result for level or aligned anchors, where nothing can be hit.
  m_Region.CreateEmptyRgn();
  if (p1.x != p2.x && p1.y != p2.y) {
    const int rx = std::abs(p1.x - p2.x), ry = std::abs(p1.y - p2.y);
    const CPoint c(p1.x, p2.y);
    CRgn exterior, interior, caja;
    // The ring between an ellipse grown by the band and one shrunk by it follows the whole curve;
    // cutting it with the anchors' box leaves the drawn quarter. With p1 (100,200) and p2
    // (160,120) the outer box is (37,37,163,203), the inner (43,43,157,197) and the cut
    // (97,117,163,203).
    exterior.CreateEllipticRgn(c.x - rx - kBanda, c.y - ry - kBanda, c.x + rx + kBanda, c.y + ry + kBanda);
    interior.CreateEllipticRgn(c.x - rx + kBanda, c.y - ry + kBanda, c.x + rx - kBanda, c.y + ry - kBanda);
    const CRect r = Normalizado(p1.x, p1.y, p2.x, p2.y);
    // The cut is widened by the band too, so that the ends of the arc can be hit as easily as its
    // middle.
    caja.CreateRectRgn(r.left - kBanda, r.top - kBanda, r.right + kBanda, r.bottom + kBanda);
    m_Region.CombineRgn(&exterior, &interior, RGN_DIFF);
    m_Region.CombineRgn(&m_Region, &caja, RGN_AND);
  }
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

// ---- circle -------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGCircle, COGBasico)

COGCircle::COGCircle(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                     CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasico(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  m_crColorRelleno = 0xE3FFFF;
}

COGCircle::~COGCircle() = default;

// Makes the box square by stretching the shorter side to the longer one, away from p1, which stays
// a corner. From (10,10) to (50,30) the sides are 40 and 20, so the bottom moves from 30 to 50.
// With p2 at (50,-10) it moves up instead, to -30. Equal sides leave the box as it is. The result
// is not normalised.
CRect COGCircle::Caja(CPoint p1, CPoint p2) {
  const int dx = std::abs(p2.x - p1.x), dy = std::abs(p2.y - p1.y), e = std::abs(dx - dy);
  const int sx = p2.x >= p1.x ? 1 : -1, sy = p2.y >= p1.y ? 1 : -1;
  if (dx > dy) return CRect(p1.x, p1.y, p2.x, p2.y + e * sy);
  return CRect(p1.x, p1.y, p2.x + e * sx, p2.y);
}

void COGCircle::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  const CRect c = Caja(p1, p2);
  pDC->Ellipse(c.left, c.top, c.right, c.bottom);
  // The region is made here and keyed on the corners of the squared box, since that is the shape
  // on screen; the raw anchors would describe an ellipse.
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, m_pTracker, {c.TopLeft(), c.BottomRight()})) return;
  m_Region.DeleteObject();
  // The squared box may run left or upwards from p1, so it is put in order before the region is
  // made.
  const CRect n = Normalizado(c.left, c.top, c.right, c.bottom);
  m_Region.CreateEllipticRgn(n.left, n.top, n.right, n.bottom);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

// Left empty because Dibujar already builds the region from the squared box.
void COGCircle::CrearRegion(CPoint, CPoint) {}

// ---- ellipse ------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGElipse, COGBasico)

COGElipse::COGElipse(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                     CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasico(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  m_crColorRelleno = 0xE3FFFF;
  m_anEstadoBase[0] = 1;
  // Eight handles, so the ellipse can be taken by a corner or by the middle of an edge of its box.
  SetTracker(TrackerCaja());
}

COGElipse::~COGElipse() = default;

void COGElipse::Dibujar(CDC* pDC, CPoint p1, CPoint p2) { pDC->Ellipse(p1.x, p1.y, p2.x, p2.y); }

void COGElipse::CrearRegion(CPoint p1, CPoint p2) {
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, m_pTracker, {p1, p2})) return;
  m_Region.DeleteObject();
  const CRect n = Normalizado(p1.x, p1.y, p2.x, p2.y);
  // The region is the filled ellipse, so a click inside hits it as well, unlike the arc, where
  // just a band along the curve counts.
  m_Region.CreateEllipticRgn(n.left, n.top, n.right, n.bottom);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

// ---- rectangle ----------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGRectangulo, COGBasico)

COGRectangulo::COGRectangulo(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                             CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                             int nReservado)
    : COGBasico(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  m_crColorRelleno = 0xE6FFE6;
  m_anEstadoBase[0] = 1;
  SetTracker(TrackerCaja());
}

COGRectangulo::~COGRectangulo() = default;

// GDI leaves out the right edge of the rectangle it is given, so one pixel is added for the side
// to fall on p2.x: from x 10 to 50 the call gets 51 and the side is drawn at 50.
void COGRectangulo::Dibujar(CDC* pDC, CPoint p1, CPoint p2) { pDC->Rectangle(p1.x, p1.y, p2.x + 1, p2.y); }

void COGRectangulo::CrearRegion(CPoint p1, CPoint p2) {
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, m_pTracker, {p1, p2})) return;
  m_Region.DeleteObject();
  const CRect n = Normalizado(p1.x, p1.y, p2.x, p2.y);
  // The inside belongs to the region, so the rectangle can be picked anywhere within it and not
  // just on its border.
  m_Region.CreateRectRgn(n.left, n.top, n.right, n.bottom);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

// ---- rhombus ------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGRombo, COGBasico)

COGRombo::COGRombo(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                   CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasico(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  m_crColorRelleno = 0xFEFCE2;
  m_anEstadoBase[0] = 1;
  SetTracker(TrackerCaja());
}

COGRombo::~COGRombo() = default;

// The corners are the middles of the box's sides, clockwise from the top. For a box from (10,20)
// to (50,80) they are (30,20), (50,50), (30,80) and (10,50). An odd side rounds towards the left
// or the top: a width of 5 puts the middle 2 pixels from the left.
void COGRombo::Esquinas(CPoint p1, CPoint p2, CPoint esquinas[4]) {
  const CRect n = Normalizado(p1.x, p1.y, p2.x, p2.y);
  const int mx = n.left + (n.right - n.left) / 2, my = n.top + (n.bottom - n.top) / 2;
  esquinas[0] = CPoint(mx, n.top);
  esquinas[1] = CPoint(n.right, my);
  esquinas[2] = CPoint(mx, n.bottom);
  esquinas[3] = CPoint(n.left, my);
}

void COGRombo::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  // Kept in the member because CrearRegion works from these corners and not from its own
  // arguments.
  Esquinas(p1, p2, m_Esquinas);
  pDC->Polygon(m_Esquinas, 4);
}

void COGRombo::CrearRegion(CPoint, CPoint) {
  // The key is the four stored corners, so the region follows the last drawing. Called before any
  // Dibujar for new anchors, it would still see the old rhombus.
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, m_pTracker, {m_Esquinas[0], m_Esquinas[1], m_Esquinas[2], m_Esquinas[3]})) return;
  m_Region.DeleteObject();
  m_Region.CreatePolygonRgn(m_Esquinas, 4, WINDING);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

// ---- zoom box -----------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGZoom, COGBasico)

COGZoom::COGZoom(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                 CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasico(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  m_crColorRelleno = 0xE6FFE6;
  m_anEstadoBase[0] = 0;
}

COGZoom::~COGZoom() = default;

void COGZoom::Dibujar(CDC* pDC, CPoint p1, CPoint p2) { pDC->Rectangle(p1.x, p1.y, p2.x + 1, p2.y); }

// No region is needed: the box is removed as soon as the button is released, so there is never a
// finished one to pick.
void COGZoom::CrearRegion(CPoint, CPoint) {}

int COGZoom::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  // The base handler goes first, because the points and the count of placed points are read after
  // it.
  COGBasico::OnLButtonUp(nFlags, point, pDC, lParam);
  const CPoint p1 = m_PuntoCart[0], p2 = m_PuntoCart[1];
  // A box of no width (a click, or a release with no box drawn) zooms nothing.
  if (m_nPuntosColocados == 2 && p1.x != p2.x && m_pAdmGrafico != nullptr && m_pEscala != nullptr) {
    // GetBarraDeX counts from the chart's current scroll position, so the displacement is added to
    // both ends: with a displacement of 100, bars 5 and 20 under the box become 105 and 120.
    // Neither the bars nor the rectangle are put in order here, so a box drawn leftwards passes
    // them in the order drawn.
    const long desplazamiento = m_pAdmGrafico->GetDesplazamientoBarras();
    const long primera = desplazamiento + m_pEscala->GetBarraDeX(p1.x);
    const long ultima = desplazamiento + m_pEscala->GetBarraDeX(p2.x);
    CRect rc(p1.x, p1.y, p2.x, p2.y);
    m_pAdmGrafico->Zoom(&rc, primera, ultima);
  }
  // Its work is done: the box leaves its pane (the chart deletes it once this handler returns).
  CVentanaGraficoAbstract* v = GetVentanaPadre();
  return v != nullptr ? v->BorrarObjeto(this, 0) : 0;
}

// ---- triangle -----------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGTriangulo, COGBasicoNpt)

COGTriangulo::COGTriangulo(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                           CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                           int nReservado)
    : COGBasicoNpt(3, pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  m_crColorRelleno = 0xD0F2FF;
  m_anEstadoBase[0] = 1;
  // The tracker starts with no handles; CambioTracker adds one for each point as it is placed.
  SetTracker(Tracker({}, 1, 1));
}

COGTriangulo::~COGTriangulo() = default;

void COGTriangulo::CrearRegion(CPoint* pPuntos) {
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, m_pTracker, {pPuntos[0], pPuntos[1], pPuntos[2]})) return;
  m_Region.DeleteObject();
  // The region is the filled triangle, so its inside can be picked too.
  m_Region.CreatePolygonRgn(pPuntos, 3, WINDING);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

void COGTriangulo::Dibujar(CDC* pDC, CPoint* pPuntos) {
  pDC->Polygon(pPuntos, 3);
  // The sides that leave placed points are drawn again over the polygon, the last closing to the
  // first through the remainder: with three points placed, i = 2 goes from point 2 to point 0. The
  // clamp keeps the index within the three points whatever the count holds.
  const int colocados = std::clamp(m_nPuntosColocados, 0, 3);
  for (int i = 0; i < colocados; ++i) {
    pDC->MoveTo(pPuntos[i]);
    pDC->LineTo(pPuntos[(i + 1) % 3]);
  }
  // Refreshes the handles at the end of each drawing, so that they stay on the vertices.
  CambioTracker();
}

void COGTriangulo::DibujarXOR(CDC* pDC, CPoint* pPuntos) {
  DibujarConPluma(pDC, m_crArrastre, true, [&] {
    // The lower limit is 1 here, so the first side follows the mouse even before a point is
    // counted. Single lines are used because Polygon would also fill the inside with the current
    // brush.
    const int colocados = std::clamp(m_nPuntosColocados, 1, 3);
    for (int i = 0; i < colocados; ++i) {
      pDC->MoveTo(pPuntos[i]);
      pDC->LineTo(pPuntos[(i + 1) % 3]);
    }
  });
}

void COGTriangulo::CalcularTracker(int nLinea) {
  // The base recalculates first; the triangle's own mesh and handles are then set over its result.
  COGBasicoNpt::CalcularTracker(nLinea);
  CambioTracker();
}

void COGTriangulo::CambioTracker() {
  // Sets the tracker's mesh to one column per bar and one row per pixel of the triangle's box, so
  // each handle can sit exactly on a vertex. If the box runs from bar 10 to bar 14 and from y 20
  // to 90, the mesh is 4 by 70, and a vertex at bar 12 and y 50 gets the handle (2,30).
  if (m_pTracker == nullptr || m_pEscala == nullptr) return;
  const CPoint a = MinCoorXY(), b = MaxCoorXY();
  const long barraMin = m_pEscala->GetBarraDeX(a.x);
  m_pTracker->SetMalla(static_cast<int>(m_pEscala->GetBarraDeX(b.x) - barraMin), b.y - a.y);
  const int colocados = std::clamp(m_nPuntosColocados, 0, 3);
  for (int i = 0; i < colocados; ++i) {
    const CPoint& p = m_aPuntosCart[i];
    m_pTracker->SetHandleNumero(
        AFX_SELECCIONINFO{static_cast<int>(m_pEscala->GetBarraDeX(p.x) - barraMin), p.y - a.y, 0, 3, 1, 1},
        static_cast<UINT>(i));
  }
  // Limits the tracker to the placed points, so no handle shows for a vertex the user has yet to
  // set.
  m_pTracker->SetMaxElementos(colocados);
}

// ---- arrows -------------------------------------------------------------------------------------------

void PoligonoFlecha(CPoint p, bool bArriba, const CPrintGDI* pImpresion, CPoint puntos[7]) {
  // Sizes in pixels: a is how far the head stands out on each side of the shaft, w the width of
  // the shaft, h the height of the head, s the length of the shaft, and z the offset from the base
  // of the head at which the shaft joins it.
  int a = 5, w = 4, h = 9, s = 6, z = 0;
  if (pImpresion != nullptr) {
    // When printing, the sizes are converted to the printer's scale. Widths travel in left and
    // right and heights in top and bottom, so each is converted along its own axis.
    CRect horizontal(a, 0, w, 0), vertical(0, h, 0, s);
    pImpresion->RealToVirtual(&horizontal, false);
    pImpresion->RealToVirtual(&vertical, false);
    a = horizontal.left;
    w = horizontal.right;
    h = vertical.top;
    s = vertical.bottom;
    z = pImpresion->RealToVirtual(z);
  }
  // The left end of the head, placed so that the tip is centred: 5 + 4/2 = 7 pixels left of p.x.
  const int b = p.x - a - w / 2;
  // Down: the head above the tip, the shaft above the head; up: mirrored below the tip.
  const int d = bArriba ? 1 : -1;
  // The base line of the head. For an up arrow with its tip at (100,100) it is y 109: the head
  // spans x 93 to 107 and the shaft x 98 to 102, down to y 115. A down arrow has its base at 91
  // and its shaft ends at 85.
  const int t = p.y + d * h;
  puntos[0] = p;
  puntos[1] = CPoint(b, t);
  puntos[2] = CPoint(b + a, t + d * z);
  puntos[3] = CPoint(b + a, t + d * s);
  puntos[4] = CPoint(b + a + w, t + d * s);
  puntos[5] = CPoint(b + a + w, t + d * z);
  puntos[6] = CPoint(b + 2 * a + w, t);
}

IMPLEMENT_DYNAMIC(COGFlecha, COGBasicoNpt)

COGFlecha::COGFlecha(bool bArriba, CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                     CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasicoNpt(1, pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado), m_bArriba(bArriba) {
  m_crColor = 0xFF7864;
  m_crColorRelleno = 0xC88378;
  m_anEstadoBase[0] = 1;
  SetTracker(Tracker({{0, 0, 4, 12, 1, 1}}, 1, 1));
  // The arrow has a fixed size, so its single handle does not allow resizing. This has to follow
  // SetTracker, which provides the tracker.
  m_pTracker->SetPermisoTamano(FALSE);
}

COGFlecha::~COGFlecha() = default;

void COGFlecha::Dibujar(CDC* pDC, CPoint* pPuntos) {
  const bool imprimiendo = IsPrinting() || pDC->IsPrinting();
  // Without a print job or a chart manager the pointer is null, and PoligonoFlecha keeps its
  // screen sizes.
  const CPrintGDI* impresion = imprimiendo && m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetPrintGDI() : nullptr;
  CPoint puntos[7];
  PoligonoFlecha(pPuntos[0], m_bArriba, impresion, puntos);
  pDC->Polygon(puntos, 7);
}

CRect COGFlecha::RectTracker(CPoint p) const {
  // These constants repeat the screen sizes of PoligonoFlecha: 7 is 5 + 4/2, 2 is half the shaft
  // and 9 the height of the head. The rectangle thus covers the left wing of the head, below the
  // tip for an up arrow and above it for a down one. A change of size there has to be made here as
  // well.
  return m_bArriba ? CRect(p.x - 7, p.y, p.x - 2, p.y + 9) : CRect(p.x - 7, p.y - 9, p.x - 2, p.y);
}

void COGFlecha::CrearRegion(CPoint* pPuntos) {
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, m_pTracker, {pPuntos[0]})) return;
  CPoint puntos[7];
  // Built with the screen sizes, without the print scale, because the region serves the mouse.
  PoligonoFlecha(pPuntos[0], m_bArriba, nullptr, puntos);
  m_Region.DeleteObject();
  m_Region.CreatePolygonRgn(puntos, 7, WINDING);
  if (m_pTracker != nullptr) {
    m_pTracker->SetRegion(&m_Region);
    CRect r = RectTracker(pPuntos[0]);
    // During a drag the tracker's rectangle belongs to the user's movement; setting it here would
    // pull it back to the old place.
    if (!m_pTracker->Moviendo()) m_pTracker->SetRectTracker(&r);
  }
}

void COGFlecha::CalcularTracker(int nLinea) {
  // The base places the tracker in its general way, and the arrow's own rectangle then replaces
  // that, again except during a drag.
  COGBasicoNpt::CalcularTracker(nLinea);
  if (m_pTracker != nullptr && !m_pTracker->Moviendo()) {
    CRect r = RectTracker(m_aPuntosCart[0]);
    m_pTracker->SetRectTracker(&r);
  }
}

// Fixes the direction, so that the constructor takes the same seven arguments as the other shapes
// registered below; COGFlecha itself needs a bool in front of them.
IMPLEMENT_DYNAMIC(COGArrowUp, COGFlecha)

COGArrowUp::COGArrowUp(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                       CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGFlecha(true, pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {}

COGArrowUp::~COGArrowUp() = default;

IMPLEMENT_DYNAMIC(COGArrowDown, COGFlecha)

COGArrowDown::COGArrowDown(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                           CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                           int nReservado)
    : COGFlecha(false, pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {}

COGArrowDown::~COGArrowDown() = default;

// ---- crosshair ----------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGCruz, COGBasicoNpt)

COGCruz::COGCruz(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                 CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasicoNpt(1, pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  m_crColor = 0xFF0000;
  m_anEstadoBase[0] = 1;
  SetTracker(Tracker({{1, 1, 4, 15, 1, 1}}, 2, 2));
}

COGCruz::~COGCruz() = default;

int COGCruz::OnMostrarPropiedades(int bMostrar, int bReiniciar) {
  if (!bMostrar) return 1;
  const int r = CObjetoGrafico::OnMostrarPropiedades(bMostrar, bReiniciar);
  if (m_pEditor != nullptr && m_nFilaOculta >= 0) m_pEditor->OcultarPropiedad(m_nFilaOculta);
  return r;
}

void COGCruz::Dibujar(CDC* pDC, CPoint* pPuntos) {
  // The lines cross the whole window, so the single point gives their crossing and the window's
  // rectangle their ends.
  CRect r;
  GetCoordenadasVentana(&r);
  const CPoint p = pPuntos[0];
  pDC->MoveTo(r.right, p.y);
  pDC->LineTo(r.left, p.y);
  pDC->MoveTo(p.x, r.top);
  pDC->LineTo(p.x, r.bottom);
}

void COGCruz::CrearRegion(CPoint* pPuntos) {
  CRect r;
  GetCoordenadasVentana(&r);
  const CPoint p = pPuntos[0];
  // The window's rectangle is part of the key, because the bands reach its edges: after a resize
  // the region must be rebuilt even though the point has not moved.
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, m_pTracker, {p}, r)) return;
  CRgn vertical;
  m_Region.DeleteObject();
  // Two bands joined into one region. With the point at (200,80) they cover rows 77 to 82 and
  // columns 197 to 202, as a GDI region leaves out its right and bottom edges.
  m_Region.CreateRectRgn(r.left, p.y - kBanda, r.right, p.y + kBanda);
  vertical.CreateRectRgn(p.x - kBanda, r.top, p.x + kBanda, r.bottom);
  m_Region.CombineRgn(&m_Region, &vertical, RGN_OR);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

// ---- vertical line ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGLineaVertical, COGBasicoNpt)

COGLineaVertical::COGLineaVertical(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                   CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                   int nReservado)
    : COGBasicoNpt(1, pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  m_crColor = 0xFF0000;
  m_anEstadoBase[0] = 1;
  // Three handles in one column, at the top, the middle and the bottom of the line.
  SetTracker(Tracker({{0, 0, 4, 3, 0, 1}, {0, 1, 4, 3, 0, 1}, {0, 2, 4, 3, 0, 1}}, 1, 2));
}

COGLineaVertical::~COGLineaVertical() = default;

int COGLineaVertical::OnMostrarPropiedades(int bMostrar, int bReiniciar) {
  if (!bMostrar) return 1;
  const int r = CObjetoGrafico::OnMostrarPropiedades(bMostrar, bReiniciar);
  if (m_pEditor != nullptr && m_nFilaOculta >= 0) m_pEditor->OcultarPropiedad(m_nFilaOculta);
  return r;
}

// Shared by Dibujar and CrearRegion. The key holds x with a fixed y of 0, since the line's height
// does not depend on the point: moving the anchor up or down rebuilds nothing, a new x or window
// size does. No tracker is passed, as handing the region over is left to CrearRegion.
void COGLineaVertical::Region(int x) {
  CRect r;
  GetCoordenadasVentana(&r);
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, nullptr, {CPoint(x, 0)}, r)) return;
  m_Region.DeleteObject();
  const CRect n = Normalizado(x - kBanda, r.top, x + kBanda, r.bottom);
  m_Region.CreateRectRgn(n.left, n.top, n.right, n.bottom);
}

void COGLineaVertical::Dibujar(CDC* pDC, CPoint* pPuntos) {
  CRect r;
  GetCoordenadasVentana(&r);
  pDC->MoveTo(pPuntos[0].x, r.top);
  pDC->LineTo(pPuntos[0].x, r.bottom);
  // While the user is still placing the line the region is not touched; it is brought up to date
  // by drawings made afterwards.
  if (!m_bDibujando) Region(pPuntos[0].x);
}

void COGLineaVertical::CrearRegion(CPoint* pPuntos) {
  Region(pPuntos[0].x);
  // Handed over even when Region kept the old one, because Dibujar may already have rebuilt it
  // without telling the tracker.
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

// ---- registration -------------------------------------------------------------------------------------

namespace orv {

// The first argument is the object's type code and the second the number of its drawing tool.
// Every class here shares one constructor signature, which the registering template relies on.
void RegistrarClasesFormas() {
  figures2::RegistrarClaseHerramienta<COGZoom>(OG_ZOOM, 1);
  figures2::RegistrarClaseHerramienta<COGRectangulo>(OG_RECTANGULO, 12);
  figures2::RegistrarClaseHerramienta<COGElipse>(OG_ELIPSE, 13);
  figures2::RegistrarClaseHerramienta<COGArco>(OG_ARCO, 15);
  figures2::RegistrarClaseHerramienta<COGRombo>(OG_ROMBO, 16);
  figures2::RegistrarClaseHerramienta<COGTriangulo>(OG_TRIANGULO, 22);
  figures2::RegistrarClaseHerramienta<COGCruz>(OG_CRUZ, 25);
  figures2::RegistrarClaseHerramienta<COGLineaVertical>(OG_LINEA_VERTICAL, 26);
  figures2::RegistrarClaseHerramienta<COGArrowUp>(OG_FLECHA_ARRIBA, 30);
  figures2::RegistrarClaseHerramienta<COGArrowDown>(OG_FLECHA_ABAJO, 31);
  // No tool draws a circle: its type is registered so that a chart file can hold one.
  figures2::RegistrarClaseHerramienta<COGCircle>(OG_CIRCULO, 0);
}

}  // namespace orv
