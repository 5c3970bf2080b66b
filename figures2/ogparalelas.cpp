/*
 * Draws and keeps pairs of parallel lines. COGParalelas is a temporary three-click tool: it
 * creates two hidden COGLineaParalela objects, places them at the third click and deletes itself.
 * From then on the two lines point to each other as sisters, each with a signed vertical distance
 * to the other, and moving, recolouring or deleting one acts on both. A shared pair id goes into
 * the command string, and OnFindObject uses it to link the sisters again after loading.
 */
#include "figures2/ogparalelas.h"

#include "base/archive.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/ventanagraficoabstract.h"
#include "figures2/registroclase.h"
#include "ui/core/winuser.h"
#include "ui/gdi/dc.h"
#include "utilkit/cmdgenerator.h"

#include <cmath>
#include <random>

IMPLEMENT_DYNAMIC(COGLineaParalela, COGLinea)
IMPLEMENT_DYNAMIC(COGParalelas, COGBasicoNpt)

namespace {

// SetCommand passes these two values as the limits of the field ids it accepts, so a new field
// outside 318 to 319 also needs that call widened.
enum : int {
  CAMPO_DISTANCIA = 318,
  CAMPO_ID_PAREJA = 319
};

// Ids run from 1 to 0x7FFFFFFF. Zero and negatives stay free for other uses: SetCommand looks for
// a sister only when the id is above 0, and -1 in m_nIdBuscado means that no id search is under
// way.
int IdAleatorio() {
  static std::mt19937 generador{std::random_device{}()};
  static std::uniform_int_distribution<int> reparto(1, 0x7FFFFFFF);
  return reparto(generador);
}

}  // namespace

// ---- COGLineaParalela ----------------------------------------------------------------------------------

COGLineaParalela::COGLineaParalela(COGLineaParalela* pHermana, CRect* pRect, CVentanaGraficoAbstract* pVentana,
                                   CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente, CObjetoGrafico* pPadre,
                                   CControlEscalaAbstract* pEscala, int nReservado)
    : COGLinea(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado), m_pHermana(pHermana) {
  // The line does not start in drawing mode, because its points come from the tool or a command
  // string and not from its own clicks.
  m_bDibujando = FALSE;
}

COGLineaParalela::~COGLineaParalela() {
  // The sister's pointer is cleared only if it still points here, so she is not left holding a
  // deleted object and a link she may have to another line survives.
  if (m_pHermana != nullptr && m_pHermana->m_pHermana == this) m_pHermana->m_pHermana = nullptr;
  m_pHermana = nullptr;
}

int COGLineaParalela::InitInstance() {
  // Marks the line as live for the sister's ExitInstance, which deletes only a live one.
  m_bViva = 1;
  return 1;
}

int COGLineaParalela::ExitInstance() {
  // In this combination of window and chart states the line leaves without touching its sister and
  // stays marked as live.
  if (m_pVentana != nullptr && m_pVentana->GetEstadoVentana() != 0 && m_pAdmGrafico != nullptr &&
      m_pAdmGrafico->GetEstado() != ESTADO_GRAFICO_NORMAL)
    return 1;
  // The mark is cleared before the sister is deleted, which ends the mutual deletion. A clears its
  // own mark and deletes B; when B's ExitInstance runs, it finds A no longer live and goes
  // straight to the base instead of deleting A again.
  m_bViva = 0;
  COGLineaParalela* hermana = m_pHermana;
  if (hermana != nullptr && hermana->m_bViva) {
    CObjetoGrafico::ExitInstance();
    return m_pVentana != nullptr ? m_pVentana->BorrarObjeto(hermana, 1) : 1;
  }
  return CObjetoGrafico::ExitInstance();
}

void COGLineaParalela::Serialize(CArchive& ar) {
  // Each line writes its sister's record, not its own, so storing A and B yields B's record and
  // then A's. A line without a sister writes nothing, and loading does nothing here.
  if (!ar.IsStoring() || m_pAdmGrafico == nullptr || !m_pAdmGrafico->EsAlmacenable() || m_pHermana == nullptr) return;
  CCmdGenerator cmd;
  CString ventana, tipo, handle;
  ventana.Format("%u", m_pAdmGrafico->GetIdVentana(m_pVentana));
  tipo.Format("%d", m_pHermana->GetTipoObject());
  handle.Format("%u", m_pHermana->GetHandle());
  cmd.NewCommand(1, 11, ventana, tipo, handle);
  ar << (cmd.GetCommand() + m_pHermana->GetCommand());
}

// Only y changes, so k is a vertical distance in pixels and not the perpendicular gap: (10, 20)
// with k = 5 gives (10, 25).
CPoint COGLineaParalela::Desplazado(CPoint p, double k) const {
  return CPoint(p.x, static_cast<int>(Redondear(p.y + k)));
}

// The size is measured between the first points of both lines, and the sign is that of the stored
// distance. With this line at y = 100 and its sister at 140, a stored 30 gives 40 and a stored -30
// gives -40. Without a sister the stored value is returned.
double COGLineaParalela::GetDistancia() {
  if (m_pHermana == nullptr) return m_dDistancia;
  const CPoint propio = TransformPoint(m_Punto[0]);
  const CPoint otro = TransformPoint(m_pHermana->m_Punto[0]);
  const double d = std::abs(static_cast<double>(otro.y - propio.y));
  return m_dDistancia >= 0.0 ? d : -d;
}

void COGLineaParalela::SetPuntos(CDC*, CPoint p1, CPoint p2) { SetPuntosPixel(p1, p2); }

// Draws this line alone. Dibujar uses it on the sister, because calling her Dibujar would come
// back here without end.
void COGLineaParalela::DibujarEx(CDC* pDC, CPoint p1, CPoint p2) { COGLinea::Dibujar(pDC, p1, p2); }

void COGLineaParalela::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  if (m_pHermana != nullptr) {
    double k = m_dDistancia;
    // At rest the distance is measured again and stored. During a drag the stored value is used,
    // so the sister is drawn at a constant distance from the moving points.
    if (!m_bArrastrando) k = m_dDistancia = GetDistancia();
    m_pHermana->DibujarEx(pDC, Desplazado(p1, k), Desplazado(p2, k));
  }
  COGLinea::Dibujar(pDC, p1, p2);
}

int COGLineaParalela::OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  const int r = COGBasico::OnMouseMove(nFlags, point, pDC, lParam);
  if (r == 0) return 0;
  // The line moves when the drag ends; Shift then decides whether the sister follows.
  m_bArrastreShift = (nFlags & MK_SHIFT) != 0 ? TRUE : FALSE;
  // Without Shift the sister is put at the stored distance from this line's current points; with
  // it she is left where she is.
  if (m_pHermana != nullptr && !m_bArrastreShift)
    m_pHermana->SetPuntos(pDC, Desplazado(m_PuntoCart[0], m_dDistancia), Desplazado(m_PuntoCart[1], m_dDistancia));
  return r;
}

int COGLineaParalela::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  const int r = COGBasico::OnLButtonDown(nFlags, point, pDC, lParam);
  m_bArrastreShift = (nFlags & MK_SHIFT) != 0 ? TRUE : FALSE;
  // The sister receives the same press values, so both lines hold the same starting state for the
  // drag.
  if (r != 0 && m_pHermana != nullptr) {
    m_pHermana->m_adwPulsacion[0] = m_adwPulsacion[0];
    m_pHermana->m_adwPulsacion[1] = m_adwPulsacion[1];
  }
  return r;
}

int COGLineaParalela::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  // Shift counts if it was down at the last move or is down at the release. It is read before the
  // flag is cleared below.
  const BOOL shift = m_bArrastreShift || (nFlags & MK_SHIFT) != 0;
  const int r = COGBasico::OnLButtonUp(nFlags, point, pDC, lParam);
  m_bArrastreShift = FALSE;
  if (r != 0 && m_pHermana != nullptr) {
    if (shift) {
      // The sister stays: both distances follow the new separation.
      m_dDistancia = GetDistancia();
      m_pHermana->m_dDistancia = -m_dDistancia;
    } else {
      m_pHermana->SetPuntos(pDC, Desplazado(m_PuntoCart[0], m_dDistancia), Desplazado(m_PuntoCart[1], m_dDistancia));
    }
  }
  return r;
}

// The sister keeps her own x values and only her heights follow: with this line's ends at y = 50
// and 80 and a distance of 20, hers become 70 and 100.
void COGLineaParalela::OnAjusteLinea() {
  if (m_pHermana == nullptr) return;
  CPoint a = m_pHermana->m_PuntoCart[0], b = m_pHermana->m_PuntoCart[1];
  a.y = static_cast<int>(Redondear(m_PuntoCart[0].y + m_dDistancia));
  b.y = static_cast<int>(Redondear(m_PuntoCart[1].y + m_dDistancia));
  m_pHermana->SetPuntosPixel(a, b);
}

void COGLineaParalela::SetColor(COLORREF cr) {
  COGLinea::SetColor(cr);
  // The field is written directly, because the sister's SetColor would call this one back and the
  // two would never stop.
  if (m_pHermana != nullptr) m_pHermana->m_crColor = cr;
}

void COGLineaParalela::ModificarAlertas() {
  ModificarAlertasEx();
  // The Ex form handles one line. The sister's plain method would run this line's Ex form a second
  // time; SaveStatus and RestoreStatus follow the same pattern.
  if (m_pHermana != nullptr) m_pHermana->ModificarAlertasEx();
}

void COGLineaParalela::SaveStatus() {
  SaveStatusEx();
  if (m_pHermana != nullptr) m_pHermana->SaveStatusEx();
}

void COGLineaParalela::RestoreStatus() {
  RestoreStatusEx();
  if (m_pHermana != nullptr) m_pHermana->RestoreStatusEx();
}

void COGLineaParalela::PasarPropiedades() {
  // The copy goes one way, from this line to its sister, and overwrites her style, width, colour
  // and extensions.
  if (m_pHermana == nullptr) return;
  m_pHermana->SetEstilo(m_nEstilo);
  m_pHermana->SetGrosor(m_nGrosor);
  m_pHermana->m_crColor = m_crColor;
  m_pHermana->SetProlongarDerecha(m_bProlongarDerecha);
  m_pHermana->SetProlongarIzquierda(m_bProlongarIzquierda);
}

// The slope of the line through its two pixel points; GetB gives the intercept of the same line.
// Both values start at 0, which is what is returned if HacerRecta sets nothing.
double COGLineaParalela::GetAX() {
  double m = 0, b = 0;
  HacerRecta(m_PuntoCart[0], m_PuntoCart[1], &m, &b);
  return m;
}

double COGLineaParalela::GetB() {
  double m = 0, b = 0;
  HacerRecta(m_PuntoCart[0], m_PuntoCart[1], &m, &b);
  return b;
}

// ---- ids and the command string ------------------------------------------------------------------------

int COGLineaParalela::NuevoID() {
  // Draws ids until one is not used by another parallel line of the window. Setting m_nIdBuscado
  // switches OnFindObject to its search mode, where a match only raises m_bIdEncontrado. It must
  // return to -1 afterwards, or the next search for a sister would be taken for an id check.
  // Without a window the id is accepted unchecked.
  for (;;) {
    const int id = IdAleatorio();
    if (m_pVentana == nullptr) return id;
    m_nIdBuscado = id;
    m_bIdEncontrado = FALSE;
    m_pVentana->BuscarObjetos(this, OG_LINEA_PARALELA);
    m_nIdBuscado = -1;
    if (!m_bIdEncontrado) return id;
  }
}

// Storing both lines in turn leaves both with the same fresh id: the first finds its sister's id
// equal to its own and draws a new one; the second takes it.
void COGLineaParalela::GenerateID() {
  if (m_pHermana == nullptr || m_pAdmGrafico == nullptr || !m_pAdmGrafico->EsAlmacenable()) return;
  // For example, both lines hold 7: the first sees equal ids and draws, say, 12; the second then
  // sees 12 against its own 7 and takes 12.
  if (m_pHermana->m_nIdPareja == m_nIdPareja) {
    m_nIdPareja = NuevoID();
  } else {
    m_nIdPareja = m_pHermana->m_nIdPareja;
  }
}

CString COGLineaParalela::GetCommand() { return COGLinea::GetCommand() + CrearCommand(); }

CString COGLineaParalela::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_DISTANCIA, m_dDistancia, 5);
  cmd.Add(CAMPO_ID_PAREJA, m_nIdPareja);
  // This follows the writing of the id, so the string carries the value held on entry. With both
  // lines at 7, both strings say 7 and the lines then move on to a new shared id; lines made from
  // those strings find each other, not the originals.
  GenerateID();
  return cmd.GetCommand();
}

void COGLineaParalela::SetCommand(CString strCommand) {
  COGLinea::SetCommand(strCommand);
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0, n = 0;
    double d = 0.0;
    if (!orv::campos::LeerEntero(id, CAMPO_DISTANCIA, CAMPO_ID_PAREJA, campo)) continue;
    // A value that is malformed or not finite is skipped and the member keeps what it had.
    if (campo == CAMPO_DISTANCIA && orv::campos::LeerDoble(valor, d) && std::isfinite(d)) m_dDistancia = d;
    if (campo == CAMPO_ID_PAREJA && orv::campos::LeerEntero(valor, -1, 0x7FFFFFFF, n)) m_nIdPareja = static_cast<int>(n);
  }
  // The search waits until all the fields are read, because it compares ids. The first line of a
  // pair to load may find nobody; when the second one loads it finds the first, and OnFindObject
  // links both sides.
  if (m_pVentana != nullptr && m_nIdPareja > 0) m_pVentana->BuscarObjetos(this, GetTipoObject());
}

int COGLineaParalela::OnFindObject(CObjectGDI* pOtro) {
  auto* otra = dynamic_cast<COGLineaParalela*>(pOtro);
  if (otra == nullptr || otra == this) return -1;
  // This method serves two searches. With an id set by NuevoID it only reports whether another
  // line uses it and changes no links; otherwise it joins the two lines that share a pair id. It
  // returns 1 on a match and -1 otherwise, and a line never matches itself.
  if (m_nIdBuscado >= 0) {
    if (otra->m_nIdPareja != m_nIdBuscado) return -1;
    m_bIdEncontrado = TRUE;
    return 1;
  }
  if (otra->m_nIdPareja != m_nIdPareja) return -1;
  m_pHermana = otra;
  otra->m_pHermana = this;
  return 1;
}

// ---- COGParalelas --------------------------------------------------------------------------------------

COGParalelas::COGParalelas(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                           CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                           int nReservado)
    : COGBasicoNpt(3, pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado) {
  // The tool is not stored with the chart; only the lines it leaves behind are.
  SetIsSerializable(FALSE);
  if (pRect != nullptr) m_ptCreacion = pRect->TopLeft();
  if (m_pVentana == nullptr) return;
  m_pA = dynamic_cast<COGLineaParalela*>(m_pVentana->CrearObjeto(OG_LINEA_PARALELA, 1));
  m_pB = dynamic_cast<COGLineaParalela*>(m_pVentana->CrearObjeto(OG_LINEA_PARALELA, 1));
  // If either line could not be created, none are linked. OnLButtonUp checks both pointers again
  // before it places anything.
  if (m_pA == nullptr || m_pB == nullptr) return;
  m_pA->SetHermana(m_pB);
  m_pB->SetHermana(m_pA);
  const int id = m_pA->NuevoID();
  m_pA->SetIdPareja(id);
  m_pB->SetIdPareja(id);
  // Not in the picture until the third click gives them their place.
  m_pA->SetVisible(FALSE);
  m_pB->SetVisible(FALSE);
}

COGParalelas::~COGParalelas() = default;

int COGParalelas::ExitInstance() {
  // A tool that ends before its third click takes its two hidden lines with it. Once they are
  // placed, m_bColocadas keeps them alive when the tool goes.
  if (!m_bColocadas && m_pVentana != nullptr && m_pA != nullptr && m_pVentana->GetEstadoVentana() == 0) {
    COGLineaParalela* a = m_pA;
    // The pointers are dropped before the deletion, so the tool keeps no address of a line that is
    // going away.
    m_pA = m_pB = nullptr;
    m_pVentana->BorrarObjeto(a, 1);  // takes its sister along
  }
  return CObjetoGrafico::ExitInstance();
}

// The vertical distance from p2 to the line through p0 and p1, positive when p2 has the larger y.
// With (0, 10), (10, 20) and p2 = (4, 30), the slope is 1 and the intercept 10, so the result is
// 30 - 4 - 10 = 16. If no line can be formed, the result is 0.
double COGParalelas::Desplazamiento(CPoint p0, CPoint p1, CPoint p2) {
  double m = 0.0, b = 0.0;
  if (!HacerRecta(p0, p1, &m, &b)) return 0.0;
  return p2.y - p2.x * m - b;
}

int COGParalelas::OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  // The first point is the one where the tool was created, so the first move supplies the click
  // for it, a release followed by a press. Once a point counts as placed, the test fails and later
  // moves go straight to the base. The adjustment works on a copy, leaving m_ptCreacion as it was.
  if (m_bDibujando && m_nPuntosColocados == 0 && m_pVentana != nullptr) {
    CPoint p = m_ptCreacion;
    m_pVentana->AjustarPunto(&p);
    COGBasicoNpt::OnLButtonUp(0, p, pDC, 0);
    COGBasicoNpt::OnLButtonDown(0, p, pDC, 0);
  }
  return COGBasicoNpt::OnMouseMove(nFlags, point, pDC, lParam);
}

void COGParalelas::Dibujar(CDC* pDC, CPoint* p) {
  if (pDC == nullptr || p == nullptr) return;
  // The first line, from its first point to the pointer, and once it is placed the parallel through
  // the pointer beside it. Every call draws the whole picture of its points, so that the rubber
  // band's second call with the same points takes exactly that picture away: the first line stays
  // on the screen while the parallel follows the pointer.
  pDC->MoveTo(p[0]);
  pDC->LineTo(p[1]);
  // p[2] is used only after two points are placed; before that there is no direction for a
  // parallel.
  if (m_nPuntosColocados < 2) return;
  const double k = Desplazamiento(p[0], p[1], p[2]);
  const CPoint a(p[0].x, static_cast<int>(p[0].y + k)), b(p[1].x, static_cast<int>(p[1].y + k));
  if (a == p[0] && b == p[1]) return;  // the pointer on the first line: one line, not two that cancel out
  pDC->MoveTo(a);
  pDC->LineTo(b);
}

void COGParalelas::DibujarXOR(CDC* pDC, CPoint* p) {
  if (pDC == nullptr) return;
  // The pen and the XOR mode wrap a plain Dibujar, so the rubber band is erased by drawing the
  // same points again.
  DibujarConPluma(pDC, m_crArrastre, true, [&] { Dibujar(pDC, p); });
}

void COGParalelas::CrearRegion(CPoint*) {
  // The old region is deleted before a new one is made, as the object holds a single GDI handle.
  // The new one stays empty, so no point falls inside the tool while it is being drawn.
  m_Region.DeleteObject();
  m_Region.CreateEmptyRgn();
}

int COGParalelas::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  return COGBasicoNpt::OnLButtonDown(nFlags, point, pDC, lParam);
}

int COGParalelas::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  const int r = COGBasicoNpt::OnLButtonUp(nFlags, point, pDC, lParam);
  // Before the third point the base's result is all there is to report.
  if (m_nPuntosColocados < 3) return r;
  const CPoint p0 = m_aPuntosCart[0], p1 = m_aPuntosCart[1], p2 = m_aPuntosCart[2];
  const double k = Desplazamiento(p0, p1, p2);
  if (m_pA != nullptr && m_pB != nullptr) {
    // The distances are equal and opposite: with k = 16 the first line stores 16 and the second
    // -16, and the second is placed 16 pixels further down.
    m_pA->SetDistancia(k);
    m_pB->SetDistancia(-k);
    m_pA->SetPuntos(pDC, p0, p1);
    m_pB->SetPuntos(pDC, CPoint(p0.x, static_cast<int>(p0.y + k)), CPoint(p1.x, static_cast<int>(p1.y + k)));
    m_pA->SetVisible(TRUE);
    m_pB->SetVisible(TRUE);
    // This must be set before the tool is deleted below, or ExitInstance would take the lines just
    // placed along with it.
    m_bColocadas = TRUE;
  }
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->ActualizarGrafico();
  if (m_pVentana == nullptr) return r;
  // The tool goes now: nothing of it may be touched after this call.
  return m_pVentana->BorrarObjeto(this, 1);
}

namespace orv {

// Lines made through the registry start without a sister. The tool links them with SetHermana, and
// lines that are loaded are linked by their pair id.
void RegistrarClasesParalelas() {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  r.RegistrarClase(OG_LINEA_PARALELA, [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a,
                                         CFuenteDatos* f, CObjetoGrafico* p, CControlEscalaAbstract* e,
                                         int n) -> CObjetoGrafico* {
    return new COGLineaParalela(nullptr, rc, v, a, f, p, e, n);
  });
  figures2::RegistrarClaseHerramienta<COGParalelas>(OG_PARALELAS, 23);
}

}  // namespace orv
