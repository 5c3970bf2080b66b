/*
 * Draws a fan of rays from the first anchor through the points that divide the far sides of the
 * rectangle between two anchors, and offers the rays as alert lines. CalculaPuntos is the centre:
 * Dibujar and DibujarXOR paint through it, and it stores the ray ends in m_aPuntoIni and
 * m_aPuntoFin in the order the alerts count them. That numbering hangs on the level list, on a
 * level of 100 and on the lower-fan bit of m_nVisibles, so PonerNiveles, SetVisibles and
 * OnAceptarEP call ReiniciarLineas when it changes. SetCommand instead writes kind and mask
 * straight into the members.
 */
#include "figures2/ogangresistencia.h"

#include "chartbase/admgraficoabstract.h"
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

enum : int {
  CAMPO_ANG_TIPO = 300,
  CAMPO_ANG_VISIBLES = 301
};

// Percentages of the rectangle's side. Their order here becomes the list order, and with it the
// order of the alert lines.
constexpr double kFibonacci[] = {100.0, 61.8, 50.0, 38.2};
constexpr double kGann[] = {100.0, 50.0, 25.0, 12.5};
constexpr double kVelocidad[] = {100.0, 66.6, 33.3};

// The two anchors.
CTrackerBasico* TrackerAngulos() {
  CArray<AFX_SELECCIONINFO> h;
  h.Add(AFX_SELECCIONINFO{0, 0, 1, 5, 1, 1});
  h.Add(AFX_SELECCIONINFO{2, 2, 2, 10, 1, 1});
  return new CTrackerBasico(&h, 2, 2);
}

// LineTo leaves out the end pixel, so two passes under XOR cancel completely only when they run in
// the same direction.
void Segmento(CDC* pDC, int xa, int ya, int xb, int yb) {
  pDC->MoveTo(xa, ya);
  pDC->LineTo(xb, yb);
}

}  // namespace

IMPLEMENT_DYNAMIC(COGAngResistencia, COGMultiLinea)

COGAngResistencia::COGAngResistencia(CRect* pRect, CVentanaGraficoAbstract* pVentana,
                                     CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente, CObjetoGrafico* pPadre,
                                     CControlEscalaAbstract* pEscala, int nReservado)
    : COGMultiLinea(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado),
      CPredeterminadosGanFibVel("AngResistencia") {
  // Levels loaded here bypass PonerNiveles, so the lines are reset by hand; the other branch gets
  // its reset through SetGann.
  if (CargarNiveles(m_aNiveles, m_nTipo)) {
    ReiniciarLineas();
  } else {
    m_nTipo = NIVELES_GANN;
    SetGann();
  }
  m_nVisibles = VISIBLE_SIN_RECTANGULO | VISIBLE_SUPERIORES | VISIBLE_INFERIORES;
  SetTracker(TrackerAngulos());
  m_crColor = 0xFF0080;
  m_anEstadoBase[0] = 1;
  m_bTrazandoXOR = FALSE;
}

COGAngResistencia::~COGAngResistencia() = default;

// ---- levels ---------------------------------------------------------------------------------------------

void COGAngResistencia::PonerNiveles(const double* pNiveles, int n) {
  m_aNiveles.RemoveAll();
  for (int i = 0; i < n; ++i) m_aNiveles.Add(pNiveles[i]);
  ReiniciarLineas();
}

// The presets fill the list but leave m_nTipo alone, so the caller sets the kind. The count is
// passed by hand and must not exceed the table's size.
void COGAngResistencia::SetFibonacci() { PonerNiveles(kFibonacci, 4); }
void COGAngResistencia::SetGann() { PonerNiveles(kGann, 4); }
void COGAngResistencia::SetLineasVelocidad() { PonerNiveles(kVelocidad, 3); }

// The comparison is exact: 99.99 does not count as 100. CalculaPuntos tests for the diagonal in
// the same exact way, and the two have to agree for the line count to hold.
int COGAngResistencia::BuscarParametro(double dValor) {
  for (INT_PTR i = 0; i < m_aNiveles.GetSize(); ++i)
    if (m_aNiveles[i] == dValor) return 1;
  return 0;
}

// The Gann levels 100, 50, 25 and 12.5 give 2 * 4 - 1 = 7 lines; four levels without 100 give 8.
int COGAngResistencia::ObtenerNumeroAlertas() {
  const int n = static_cast<int>(m_aNiveles.GetSize());
  return BuscarParametro(100.0) ? 2 * n - 1 : 2 * n;
}

void COGAngResistencia::SetVisibles(int nVisibles) {
  nVisibles &= VISIBLE_SIN_RECTANGULO | VISIBLE_SUPERIORES | VISIBLE_INFERIORES;
  // The XOR finds the bits that differ: going from 7 to 3 leaves 4, the lower-fan bit, so the
  // lines are renumbered if a level of 100 exists. Going from 7 to 6 changes only the frame and
  // keeps the alerts.
  const bool renumera = ((nVisibles ^ m_nVisibles) & VISIBLE_INFERIORES) != 0 && BuscarParametro(100.0);
  m_nVisibles = nVisibles;
  if (renumera) ReiniciarLineas();
}

// ---- geometry ---------------------------------------------------------------------------------------------

void COGAngResistencia::Dibujar(CDC* pDC, CPoint p1, CPoint p2) { CalculaPuntos(p1, p2, true, pDC); }

// A second call with the same points and levels erases the first. The flag must be cleared at the
// end, or the next normal Dibujar would show a frame the user has hidden.
void COGAngResistencia::DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) {
  if (pDC == nullptr) return;
  m_bTrazandoXOR = TRUE;
  const int anterior = pDC->SetROP2(R2_NOTXORPEN);
  Dibujar(pDC, p1, p2);
  pDC->SetROP2(anterior);
  m_bTrazandoXOR = FALSE;
}

void COGAngResistencia::CrearRegion(CPoint p1, CPoint p2) {
  // The old region handle has to go before a new one can be attached to the same CRgn.
  m_Region.DeleteObject();
  m_Region.CreateRectRgn(p1.x, p1.y, p2.x, p2.y);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

void COGAngResistencia::DibujarHorizontales(CDC* pDC, CPoint p1, CPoint p2, int nAltura) {
  if ((m_nVisibles & VISIBLE_SIN_RECTANGULO) && !m_bTrazandoXOR) return;
  Segmento(pDC, p2.x, nAltura, p1.x, nAltura);
}

void COGAngResistencia::DibujarRectangulo(CDC* pDC, CPoint p1, CPoint p2) {
  if ((m_nVisibles & VISIBLE_SIN_RECTANGULO) && !m_bTrazandoXOR) return;
  const int x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  // With a level of 100 and the upper fan shown, the far horizontal side is drawn three times: as
  // a guide, here, and again below. Being an odd number, it stays visible under XOR.
  pDC->MoveTo(x1, y1);
  pDC->LineTo(x1, y2);
  pDC->LineTo(x2, y2);
  pDC->LineTo(x2, y1);
  pDC->LineTo(x1, y1);
  const bool superiores = (m_nVisibles & VISIBLE_SUPERIORES) != 0;
  const bool inferiores = (m_nVisibles & VISIBLE_INFERIORES) != 0;
  const bool cien = BuscarParametro(100.0) != 0;
  const bool cero = BuscarParametro(0.0) != 0;
  // Under XOR a segment drawn twice vanishes: the order and the repetitions make the picture.
  if (cien && superiores) Segmento(pDC, x2, y2, x1, y2);
  if (cero && superiores) Segmento(pDC, x1, y1, x2, y1);
  if (cero && inferiores) Segmento(pDC, x1, y1, x1, y2);
  // Without a level of 100 no ray runs along the diagonal, so it is drawn here from anchor to
  // anchor.
  if (!cien) Segmento(pDC, x1, y1, x2, y2);
}

// Computes both fans whatever the mask says; the mask decides what is painted and which fan takes
// the diagonal. Without bDibujar, or with a null pDC, it just refreshes the stored ray ends.
void COGAngResistencia::CalculaPuntos(CPoint p1, CPoint p2, bool bDibujar, CDC* pDC) {
  if (bDibujar && pDC == nullptr) bDibujar = false;
  const int x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  const int dy = std::abs(y2 - y1), dx = std::abs(x2 - x1);
  // Both values are divisors below. A flat or narrow-to-nothing rectangle leaves here before the
  // arrays are cleared, so the ends of an earlier call stay stored.
  if (dy == 0 || dx == 0) return;
  CRect panel;
  GetCoordenadasVentana(&panel);
  const bool superiores = (m_nVisibles & VISIBLE_SUPERIORES) != 0;
  const bool inferiores = (m_nVisibles & VISIBLE_INFERIORES) != 0;
  const int n = static_cast<int>(m_aNiveles.GetSize());

  CArray<CPoint> arriba, abajo;
  for (int i = 0; i < n; ++i) {
    const double nivel = m_aNiveles[i];
    // Height of the level on the far vertical side. With anchors (100, 300) and (200, 100), level
    // 50 gives 300 - 200 * 0.5 = 200.
    const double a = y1 + (y2 - y1) * nivel / 100.0;
    if (bDibujar && superiores) DibujarHorizontales(pDC, p1, p2, static_cast<int>(a));
    // Drawing the diagonal in both fans would make the shared stretch cancel under XOR. The skip
    // comes after the guide, which is therefore still drawn for this level.
    if (nivel == 100.0 && inferiores) continue;  // the lower fan draws the diagonal
    // Rise per unit of width, positive upwards because y grows downwards. In the example above r =
    // (300 - 200) / 100 = 1, so with the pane's right edge at 500 the ray ends at y = 300 - 400 =
    // -100.
    const double r = (y1 - a) / dx;
    const int xe = x1 < x2 ? panel.right : panel.left;
    const CPoint fin(xe, static_cast<int>(y1 - std::abs(xe - x1) * r));
    if (bDibujar && superiores) Segmento(pDC, x1, y1, fin.x, fin.y);
    arriba.Add(fin);
  }
  for (int i = 0; i < n; ++i) {
    const double nivel = m_aNiveles[i];
    // The same division on the far horizontal side, now as width per unit of height. For the same
    // anchors level 50 gives s = 150 and q = 50 / 200 = 0.25; with the pane's top at 0 the ray
    // moves 300 * 0.25 = 75 sideways and ends at (175, 0).
    const double s = x1 + (x2 - x1) * nivel / 100.0;
    const double q = std::abs(s - x1) / dy;
    const int ye = y1 >= y2 ? panel.top : panel.bottom;
    const double d = std::abs(ye - y1) * q;
    const CPoint fin(static_cast<int>(x2 > x1 ? x1 + d : x1 - d), ye);
    if (bDibujar && inferiores) Segmento(pDC, x1, y1, fin.x, fin.y);
    abajo.Add(fin);
  }
  if (bDibujar) DibujarRectangulo(pDC, p1, p2);

  m_aPuntoIni.RemoveAll();
  m_aPuntoFin.RemoveAll();
  // Upper rays go in backwards, lower rays forwards, so the diagonal sits between them. Gann with
  // the lower fan shown stores 12.5, 25, 50 and then 100, 50, 25, 12.5, which puts the diagonal at
  // index 3.
  for (INT_PTR k = arriba.GetSize() - 1; k >= 0; --k) {
    m_aPuntoIni.Add(p1);
    m_aPuntoFin.Add(arriba[k]);
  }
  for (INT_PTR k = 0; k < abajo.GetSize(); ++k) {
    m_aPuntoIni.Add(p1);
    m_aPuntoFin.Add(abajo[k]);
  }
}

// ---- alerts: row j shows line N - 1 - j -------------------------------------------------------------------

void COGAngResistencia::InsertaAlertas(int* pPagina) {
  int pagina = 0;
  // The caller's counter moves on too, so the alerts get a page of their own; a null pointer puts
  // them on page 0.
  if (pPagina != nullptr) pagina = ++*pPagina;
  m_aFilaAlerta.RemoveAll();
  const int n = ObtenerNumeroAlertas();
  for (int j = 0; j < n; ++j) {
    const int i = n - 1 - j;
    st_Atributo a;
    CString numero;
    numero.Format(" %d", j);
    a.strEtiqueta = Texto(IDS_ALERTA_LINEA) + numero;
    a.strCaption = Texto(IDS_AVISAR_ANTE);
    a.nPagina = pagina;
    a.nTipo = ATRIB_INTERRUPTORES;
    a.interruptores[0] = {GetActivar(i) ? 1 : 0, Texto(IDS_ACTIVAR_ALERTA)};
    a.interruptores[1] = {GetAlza(i) ? 1 : 0, Texto(IDS_CRUCE_ARRIBA)};
    a.interruptores[2] = {GetBaja(i) ? 1 : 0, Texto(IDS_CRUCE_ABAJO)};
    m_aFilaAlerta.Add(static_cast<int>(m_aAtributos.Add(a)));
  }
}

// ---- property pages ---------------------------------------------------------------------------------------

int COGAngResistencia::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  if (!bMostrar) return 1;
  if (m_pEditor != nullptr) {
    if (bReconstruir) m_pEditor->RemoveAll();
    CString titulo;
    titulo.Format("Propiedades del Objeto %s", m_strNombre.GetString());
    m_pEditor->SetCaption(titulo);
    m_pEditor->SetObjectParent(this);
  }
  // The rows are rebuilt from nothing, so the row indices kept in the members are assigned anew
  // below.
  m_aAtributos.RemoveAll();

  int pagina = 0;
  InsertaPropiedadesBasicas(&pagina);
  pagina += 2;  // the basic rows fill the pages "Generales", "Color" and "Estilo"
  ++pagina;
  {
    st_Atributo a;
    a.strEtiqueta = Texto(IDS_ANG_RESISTENCIA);
    a.nPagina = pagina;
    a.nTipo = ATRIB_NIVELES;
    RellenarBloqueNiveles(a.niveles, m_aNiveles, m_nTipo);
    m_nFilaNiveles = m_aAtributos.Add(a);
  }
  // Adds a checkbox row to the page of the levels and returns its index, by which OnAceptarEP
  // finds it again.
  auto check = [this, pagina](UINT etiqueta, bool valor) {
    st_Atributo a;
    a.strEtiqueta = Texto(etiqueta);
    a.nPagina = pagina;
    a.nTipo = ATRIB_CHECK;
    a.check.nValor = valor ? 1 : 0;
    a.check.strTexto = Texto(IDS_VISIBLE_ANGULOS);
    return m_aAtributos.Add(a);
  };
  // The bit means hidden while the box means visible, hence the inverted test.
  m_nFilaRectangulo = check(IDS_RECTANGULO, (m_nVisibles & VISIBLE_SIN_RECTANGULO) == 0);
  m_nFilaSuperiores = check(IDS_ANG_SUPERIORES, (m_nVisibles & VISIBLE_SUPERIORES) != 0);
  m_nFilaInferiores = check(IDS_ANG_INFERIORES, (m_nVisibles & VISIBLE_INFERIORES) != 0);
  InsertaAlertas(&pagina);

  if (m_pEditor != nullptr) {
    m_pEditor->SetArrayAtributos(&m_aAtributos);
    for (UINT id : {IDS_GENERALES, IDS_COLOR, IDS_ESTILO, IDS_PAGINA_ANGULOS, IDS_ALERTAS})
      m_pEditor->NewPage(Texto(id), 0);
    if (m_nFilaOculta >= 0) m_pEditor->OcultarPropiedad(m_nFilaOculta);
    if (m_pEditor->GetSafeHwnd() != nullptr) m_pEditor->ShowWindow(SW_SHOW);
  }
  return 1;
}

void COGAngResistencia::OnAceptarEP(UINT, LPARAM) {
  if (m_aAtributos.GetSize() > 0) {
    // Row indices start at -1 and may not fit the current array, so each is checked before use.
    auto fila = [this](int n) { return n >= 0 && n < m_aAtributos.GetSize(); };
    RecogePropiedadesBasicas(&m_aAtributos);
    AjustarALineas();

    bool bCambiada = false;
    if (fila(m_nFilaNiveles)) {
      // A changed list renumbers the lines: their alerts go and the choices start afresh.
      bCambiada = RecogerBloqueNiveles(m_aAtributos[m_nFilaNiveles].niveles, m_aNiveles, m_nTipo) != FALSE;
      if (bCambiada) ReiniciarLineas();
    }

    // The choices of the rows belong to the lines as they were numbered when the pages opened.
    const int mascaraAntes = m_nVisibles;
    auto marcada = [this, &fila](int n) { return fila(n) && m_aAtributos[n].check.nValor != 0; };
    const int u = marcada(m_nFilaSuperiores) ? VISIBLE_SUPERIORES : 0;
    const int w = marcada(m_nFilaInferiores) ? VISIBLE_INFERIORES : 0;
    // The frame is hidden only if some fan remains. With all three boxes clear the mask becomes 0,
    // which shows the frame alone instead of nothing; with just the upper fan ticked it becomes 3.
    const int b = marcada(m_nFilaRectangulo) ? 0 : ((u | w) != 0 ? VISIBLE_SIN_RECTANGULO : 0);
    const bool renumera = ((mascaraAntes ^ (b | u | w)) & VISIBLE_INFERIORES) != 0 && BuscarParametro(100.0);
    // After a renumbering the rows describe lines that no longer have those numbers, so their
    // choices are dropped.
    if (!bCambiada && !renumera) {
      const int n = ObtenerNumeroAlertas();
      for (int j = 0; j < n && j < m_aFilaAlerta.GetSize(); ++j) {
        const int f = m_aFilaAlerta[j];
        if (!fila(f) || m_aAtributos[f].nTipo != ATRIB_INTERRUPTORES) continue;
        const st_Atributo& a = m_aAtributos[f];
        SetAlertasLinea(n - 1 - j, a.interruptores[0].nValor, a.interruptores[1].nValor, a.interruptores[2].nValor);
      }
    }
    // Comes after the rows are read, because it replaces the old mask and, when the diagonal
    // changes fan, resets the lines.
    SetVisibles(b | u | w);
    if (!bCambiada && !renumera) OnSetAlertas();
    if (m_pAdmGrafico != nullptr) m_pAdmGrafico->OnObjetoCambiado(this);
  }
  RepintaEditorPropiedades();
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->SetModificado(1);
}

// ---- command string -------------------------------------------------------------------------------------

CString COGAngResistencia::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_ANG_TIPO, m_nTipo);
  cmd.Add(CAMPO_ANG_VISIBLES, m_nVisibles);
  return cmd.GetCommand();
}

CString COGAngResistencia::GetCommand() { return COGMultiLinea::GetCommand() + CrearCommand(); }

// The base class reads the text first; this pass picks its own two fields out of the same text and
// ignores the rest.
void COGAngResistencia::SetCommand(CString strCommand) {
  COGMultiLinea::SetCommand(strCommand);
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0, n = 0;
    if (!orv::campos::LeerEntero(id, 0, INT_MAX, campo)) continue;
    if (campo == CAMPO_ANG_TIPO) {
      // Just the kind is set, without calling a preset, so the level list is not replaced here. A
      // value that cannot be read leaves the old kind.
      if (orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n)) m_nTipo = static_cast<int>(n);
    } else if (campo == CAMPO_ANG_VISIBLES) {
      // The mask read is the one the choices of the same text were numbered under.
      if (orv::campos::LeerEntero(valor, 0, 7, n)) m_nVisibles = static_cast<int>(n);
    }
  }
}

// ---- registration ---------------------------------------------------------------------------------------

namespace orv {

void RegistrarClasesAngResistencia() {
  figures2::RegistrarClaseHerramienta<COGAngResistencia>(OG_ANG_RESISTENCIA, 18);
}

}  // namespace orv
