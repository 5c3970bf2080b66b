/*
 * Draws half circles around the first anchor, on the side where the second anchor lies, with radii
 * that are percentages of the distance between the two, plus the line joining them. Radio serves
 * both Dibujar and CrearRegion, so the area that reacts to the mouse follows the arcs as painted.
 * The level list comes from the stored default or the Gann preset and can be edited on a property
 * page, while the command string adds the preset kind. DibujarXOR wraps Dibujar for rubber-band
 * drawing.
 */
#include "figures2/ogarcosresistencia.h"

#include "chartbase/camposcomando.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "figures2/recursosfigures2.h"
#include "figures2/registroclase.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/gdi/dc.h"
#include "utilkit/cmdgenerator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

using namespace orv::figures2;

namespace {

constexpr int CAMPO_ARC_TIPO = 300;
// Half the width of the selectable band around the line and the arcs.
constexpr int kBanda = 3;

constexpr double kFibonacci[] = {38.2, 50.0, 61.8};
constexpr double kGann[] = {100.0, 50.0, 25.0, 12.5};
constexpr double kVelocidad[] = {100.0, 66.6, 33.3};

CTrackerBasico* TrackerArcos() {
  CArray<AFX_SELECCIONINFO> h;
  h.Add(AFX_SELECCIONINFO{0, 0, 1, 5, 1, 1});
  h.Add(AFX_SELECCIONINFO{2, 2, 2, 10, 1, 1});
  return new CTrackerBasico(&h, 2, 2);
}

}  // namespace

IMPLEMENT_DYNAMIC(COGArcosResistencia, COGBasico)

COGArcosResistencia::COGArcosResistencia(CRect* pRect, CVentanaGraficoAbstract* pVentana,
                                         CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
                                         CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasico(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado),
      CPredeterminadosGanFibVel("ArcosResistencia") {
  SetNivelesFijos(kGann, 4, NIVELES_GANN);
  if (CargarNiveles(m_aNiveles, m_nTipo)) {
  } else {
    // SetGann fills the list alone, so the kind is set beside it to keep the two in step.
    m_nTipo = NIVELES_GANN;
    SetGann();
  }
  SetTracker(TrackerArcos());
  m_crColor = 0x00B700;
  m_anEstadoBase[0] = 1;
}

COGArcosResistencia::~COGArcosResistencia() = default;

// Replaces the whole list. Unlike in the fan, no lines need resetting afterwards, since no alerts
// depend on the levels.
void COGArcosResistencia::PonerNiveles(const double* pNiveles, int n) {
  m_aNiveles.RemoveAll();
  for (int i = 0; i < n; ++i) m_aNiveles.Add(pNiveles[i]);
}

void COGArcosResistencia::SetFibonacci() { PonerNiveles(kFibonacci, 3); }
void COGArcosResistencia::SetGann() { PonerNiveles(kGann, 4); }
void COGArcosResistencia::SetLineasVelocidad() { PonerNiveles(kVelocidad, 3); }

// For anchors (100, 300) and (130, 260) the distance is 50, so level 50 gives a radius of 25 and
// level 100 an arc through the second anchor. The differences are held as doubles, so squaring
// them cannot overflow an int.
double COGArcosResistencia::Radio(CPoint p1, CPoint p2, double dNivel) {
  const double dx = std::abs(p2.x - p1.x), dy = std::abs(p2.y - p1.y);
  return std::sqrt(dx * dx + dy * dy) * dNivel / 100.0;
}

// ---- drawing and region -------------------------------------------------------------------------------

void COGArcosResistencia::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  // Equal anchors would give every arc a radius of zero.
  if (pDC == nullptr || p1 == p2) return;
  const int x1 = p1.x, y1 = p1.y;
  // y grows downwards, so a larger y1 means the second anchor is higher and the upper half is
  // drawn. Anchors at equal height take the lower half.
  const bool arriba = y1 > p2.y;
  for (INT_PTR i = 0; i < m_aNiveles.GetSize(); ++i) {
    const double r = Radio(p1, p2, m_aNiveles[i]);
    // The box around the full circle: centre (100, 300) and radius 25 give 75, 275, 125, 325. The
    // arc starts and ends where the box meets the height y1.
    const int l = static_cast<int>(x1 - r), t = static_cast<int>(y1 - r);
    const int d = static_cast<int>(x1 + r), b = static_cast<int>(y1 + r);
    // Arcs run counter-clockwise from the start to the end point.
    if (arriba) pDC->Arc(l, t, d, b, d, y1, l, y1);
    else pDC->Arc(l, t, d, b, l, y1, d, y1);
  }
  pDC->MoveTo(p1);
  pDC->LineTo(p2);
}

// Repeating the call with the same anchors and levels erases the drawing; the previous mode is put
// back for whoever draws next.
void COGArcosResistencia::DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) {
  if (pDC == nullptr) return;
  const int anterior = pDC->SetROP2(R2_NOTXORPEN);
  Dibujar(pDC, p1, p2);
  pDC->SetROP2(anterior);
}

// Builds the area from a thin band along the line and one half ring per level. Equal anchors
// return at once and leave the earlier region in place.
void COGArcosResistencia::CrearRegion(CPoint p1, CPoint p2) {
  if (p1 == p2) return;
  const int x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  double m = 0.0, b = 0.0;
  // A vertical segment has no slope: it takes the band across it, as a steep one.
  const bool llano = HacerRecta(p1, p2, &m, &b) && std::fabs(m) < 5.0;
  CPoint banda[4];
  if (llano) {
    // A flat line is widened up and down, a steep one sideways. At slope 10, moving the edges 3 up
    // and down would leave them only about 0.3 from the line. The corners run around the outline
    // in order, so that the polygon does not cross itself.
    banda[0] = CPoint(x1, y1 + kBanda);
    banda[1] = CPoint(x1, y1 - kBanda);
    banda[2] = CPoint(x2, y2 - kBanda);
    banda[3] = CPoint(x2, y2 + kBanda);
  } else {
    banda[0] = CPoint(x1 - kBanda, y1);
    banda[1] = CPoint(x1 + kBanda, y1);
    banda[2] = CPoint(x2 + kBanda, y2);
    banda[3] = CPoint(x2 - kBanda, y2);
  }
  m_Region.DeleteObject();
  m_Region.CreatePolygonRgn(banda, 4, WINDING);
  const bool arriba = y1 > y2;
  for (INT_PTR i = 0; i < m_aNiveles.GetSize(); ++i) {
    const double r = Radio(p1, p2, m_aNiveles[i]);
    const int l = static_cast<int>(x1 - r), t = static_cast<int>(y1 - r);
    const int d = static_cast<int>(x1 + r), a = static_cast<int>(y1 + r);
    CRgn exterior, interior, anillo, mitad, parte;
    // The ring is the larger ellipse minus the smaller one: a radius of 25 covers distances from
    // 22 to 28.
    exterior.CreateEllipticRgn(l - kBanda, t - kBanda, d + kBanda, a + kBanda);
    interior.CreateEllipticRgn(l + kBanda, t + kBanda, d - kBanda, a - kBanda);
    // CombineRgn needs a destination region that already exists, hence the empty one.
    anillo.CreateEmptyRgn();
    anillo.CombineRgn(&exterior, &interior, RGN_DIFF);
    // The half reaches kBanda beyond the centre height, so the ends of the arc can be picked as
    // well.
    if (arriba) mitad.CreateRectRgn(l - kBanda, t - kBanda, d + kBanda, y1 + kBanda);
    else mitad.CreateRectRgn(l - kBanda, y1 - kBanda, d + kBanda, a + kBanda);
    parte.CreateEmptyRgn();
    parte.CombineRgn(&anillo, &mitad, RGN_AND);
    m_Region.CombineRgn(&m_Region, &parte, RGN_OR);
  }
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

// ---- property pages ---------------------------------------------------------------------------------------

int COGArcosResistencia::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  // Forgetting the index makes the code below add a new row and page after a rebuild.
  if (bReconstruir) m_nFilaNiveles = -1;
  const int resultado = CObjetoGrafico::OnMostrarPropiedades(bMostrar, bReconstruir);
  if (!bMostrar) return resultado;
  st_Atributo a;
  a.strEtiqueta = Texto(IDS_ARCOS_RESISTENCIA);
  a.nPagina = 3;
  a.nTipo = ATRIB_NIVELES;
  RellenarBloqueNiveles(a.niveles, m_aNiveles, m_nTipo);
  // The index alone proves little, as the array may have changed since; the row must also still be
  // of the levels type before it is overwritten.
  const bool existe = m_nFilaNiveles >= 0 && m_nFilaNiveles < m_aAtributos.GetSize() &&
                      m_aAtributos[m_nFilaNiveles].nTipo == ATRIB_NIVELES;
  if (existe) {
    // Pages shown again without rebuilding: the row keeps its place.
    m_aAtributos[m_nFilaNiveles] = a;
    return resultado;
  }
  // The row is added before the editor receives the array and the extra page.
  m_nFilaNiveles = m_aAtributos.Add(a);
  if (m_pEditor != nullptr) {
    m_pEditor->SetArrayAtributos(&m_aAtributos);
    m_pEditor->NewPage(Texto(IDS_PAGINA_ARCOS), 0);
    if (m_nFilaOculta >= 0) m_pEditor->OcultarPropiedad(m_nFilaOculta);
  }
  return resultado;
}

// The levels are taken over first, so the base class does its own work with the new list already
// in place.
void COGArcosResistencia::OnAceptarEP(UINT nPagina, LPARAM lParam) {
  if (m_aAtributos.GetSize() > 0 && m_nFilaNiveles >= 0 && m_nFilaNiveles < m_aAtributos.GetSize()) {
    // The list takes the row's levels (no alert lines hang on them).
    RecogerBloqueNiveles(m_aAtributos[m_nFilaNiveles].niveles, m_aNiveles, m_nTipo);
  }
  CObjetoGrafico::OnAceptarEP(nPagina, lParam);
}

// ---- command string -------------------------------------------------------------------------------------

CString COGArcosResistencia::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_ARC_TIPO, m_nTipo);
  return cmd.GetCommand();
}

CString COGArcosResistencia::GetCommand() { return COGBasico::GetCommand() + CrearCommand(); }

// Scans the same text again after the base class, for the preset kind. Other fields and unreadable
// ids are skipped, and if the field appears twice the last readable value wins.
void COGArcosResistencia::SetCommand(CString strCommand) {
  COGBasico::SetCommand(strCommand);
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0, n = 0;
    if (!orv::campos::LeerEntero(id, 0, INT_MAX, campo) || campo != CAMPO_ARC_TIPO) continue;
    // Changes the kind but not the levels in m_aNiveles.
    if (orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n)) m_nTipo = static_cast<int>(n);
  }
}

// ---- registration ---------------------------------------------------------------------------------------

namespace orv {

void RegistrarClasesArcosResistencia() {
  figures2::RegistrarClaseHerramienta<COGArcosResistencia>(OG_ARCOS_RESISTENCIA, 20);
}

}  // namespace orv
