// COGSistema: construction, painting, hit test and inspector. See ogsistema.h.
#include "figures2/ogsistema.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/strtable.h"
#include "base/sync.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/objectgdi.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "systemsengine/sistema.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "utilkit/errorlog.h"
#include "utilkit/timetext.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/ordenes.h"
#include "yrbcore/simbolo.h"

// Turns a system's list of trades into arrows, texts and entry-to-exit lines on a chart, and
// answers mouse queries about them. A paint runs in two stages: Recorrer matches trades with bars
// and calls a drawing callback that draws the line and queues labels, then DibujarTodosNegocios
// turns the sorted queue into stacked arrows. Lines therefore lie under the arrows. The arrow
// positions recorded on the way serve PtInObject later, while the inspector searches the trade
// list afresh. Pintar, PtInObject and GetInfoInspector take the system's lock themselves; the
// drawing helpers rely on Pintar already holding it.
IMPLEMENT_DYNAMIC(COGSistema, COGLineaDatos)

namespace {

// The fields of a price series the arrows point at.
constexpr int kCampoMaximo = 1;
constexpr int kCampoMinimo = 2;

// The four fixed label texts of the application resources: buy, sell, closing a long, a short.
constexpr UINT kIdsCompra = 10943, kIdsVenta = 10944, kIdsLiquidaLargo = 10945, kIdsLiquidaCorto = 10946;

// Inspector colours.
constexpr COLORREF kGris = 0x808080, kAzul = 0xFF0000, kRojo = 0x0000FF, kAmarillo = 0x00FFFF;

CString TextoRecurso(UINT id) {
  CString texto;
  AfxLoadString(id, texto);
  return texto;
}

// Date and time travel as one value, so that the searches and the bar walk compare whole moments
// instead of two separate fields.
tagFECHA_HORA Entrada(const tagNEGOCIO& n) { return tagFECHA_HORA{n.FechaEntrada, n.HoraEntrada}; }
tagFECHA_HORA Salida(const tagNEGOCIO& n) { return tagFECHA_HORA{n.FechaSalida, n.HoraSalida}; }

}  // namespace

// The keys are compared, not subtracted: they are unsigned, so 1 - 2 would wrap to a huge positive
// number and sort the smaller key last.
int CompararBarrasEtiqueta(const st_BarrasEtiqueta& a, const st_BarrasEtiqueta& b) {
  if (a.nClave < b.nClave) return -1;
  return a.nClave == b.nClave ? 0 : 1;
}

// ---- construction ----------------------------------------------------------------------------------

COGSistema::COGSistema(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                       CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int, int)
    : COGLineaDatos(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, 1, 0),
      m_aEtiquetas(&CompararBarrasEtiqueta) {
  // The label font: a 7-point "Arial" point font, read back as a LOGFONT.
  CFont fuente;
  // The size is in tenths of a point, so the default 70 gives 7 points. If the font cannot be
  // created, m_lfFuente keeps its zeroed state.
  if (fuente.CreatePointFont(m_nTamanoFuente, "Arial", nullptr)) fuente.GetLogFont(&m_lfFuente);
  // The first provider's series is the starting fallback for trades that carry no series of their
  // own. Without a provider the pointer stays null until a trade brings one.
  if (pFuente != nullptr && pFuente->GetNumeroProveedores() > 0) m_pFuenteNegocio = pFuente->GetProveedor(0).Fuente;
}

COGSistema::~COGSistema() = default;

// The cast gives null both for a null source and for a source of another class, so callers must
// test the result before they use it.
CSistema* COGSistema::GetSistema() const { return dynamic_cast<CSistema*>(m_pFuente); }

// Entry method 3 switches on the mixed mode. It changes three things: labels are queued even when
// their order key was already seen, arrows stack with kPasoMezcla, and the count is written only
// at the end of a group. Without a system the answer is false.
bool COGSistema::Mezclar() const {
  CSistema* s = GetSistema();
  return s != nullptr && s->GetMetodoEntrada() == 3;
}

int COGSistema::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  return COGLineaDatos::OnLButtonDown(nFlags, point, pDC, lParam);
}

// ---- the searches ----------------------------------------------------------------------------------

tagFECHA_HORA COGSistema::InicioLineasPrevias(const CArray<tagNEGOCIO>& negocios, int nCerrados,
                                              const tagFECHA_HORA& inicio, const tagFECHA_HORA& fin) {
  // The count comes from the caller, so it is limited to the real size of the list; the search
  // below can then never index outside it.
  nCerrados = std::clamp(nCerrados, 0, static_cast<int>(negocios.GetSize()));
  // The first closed trade whose exit lies after the range start.
  int lo = 0, hi = nCerrados;
  // Halving keeps every exit before lo at or before inicio and every exit from hi on after it,
  // which needs the exits in ascending order. With exits 10, 20, 30 and inicio 20: medio 1 holds
  // 20, not later, so lo becomes 2; medio 2 holds 30, so hi becomes 2 and the loop ends at index
  // 2.
  while (lo < hi) {
    const int medio = lo + (hi - lo) / 2;
    if (Salida(negocios[medio]) > inicio)
      hi = medio;
    else
      lo = medio + 1;
  }
  // Nothing closed after the range start, so no line from an earlier entry can reach into the
  // range.
  if (lo >= nCerrados) return inicio;
  const tagNEGOCIO& n = negocios[lo];
  // Later trades close later and entered later: only this one can start the lines earlier.
  if (Salida(n) < fin && Entrada(n) < inicio) return Entrada(n);
  // Returning inicio itself tells the caller that there is no earlier entry to start from.
  return inicio;
}

// ---- painting -------------------------------------------------------------------------------------

template <typename Dibujar>
void COGSistema::Recorrer(int nBarra, int nUltima, long k, long kHasta, Dibujar dibujar) {
  // Neither pointer is tested here: the caller must have checked both and must hold the system's
  // lock, since the callback receives references straight into the trade list.
  CSistema* sistema = GetSistema();
  CAdmGraficoAbstract* adm = GetAdmGrafico();
  const CArray<tagNEGOCIO>& negocios = sistema->GetArrayNegocios();
  const long total = static_cast<long>(negocios.GetSize());
  // A search that found nothing gives -1. As a start it is raised to 0; as an end it stays -1, and
  // the first test inside the loop then leaves before any trade is read.
  if (k < 0) k = 0;
  kHasta = std::min(kHasta, total - 1);
  do {
    if (k > kHasta) break;
    const tagNEGOCIO& t = negocios[k];
    const tagFECHA_HORA e = Entrada(t);
    const tagFECHA_HORA s{static_cast<std::int32_t>(adm->GetFechaInicioEV(nBarra)),
                          static_cast<std::int32_t>(adm->GetHoraInicioEV(nBarra))};
    const tagFECHA_HORA n{static_cast<std::int32_t>(adm->GetFechaFinEV(nBarra)),
                          static_cast<std::int32_t>(adm->GetHoraFinEV(nBarra))};
    // Both ends of the bar count as inside. The two indices only move forward, so the walk takes
    // at most one step per bar and per trade, and it relies on the trades standing in entry order.
    if (s <= e && e <= n) {
      // The trades of this bar (they follow each other in entry order) are drawn once each: the
      // later ones first, then the one found.
      long m = k + 1;
      while (m <= kHasta && Entrada(negocios[m]) >= s && Entrada(negocios[m]) <= n) ++m;
      // With trades 4, 5 and 6 entered in one bar and k at 4, m ends at 7 and the drawing order is
      // 5, 6, 4. The bar is not advanced here; the next trade, entered later, makes the last
      // branch do it.
      for (long i = k + 1; i < m; ++i) dibujar(nBarra, negocios[i]);
      dibujar(nBarra, t);
      k = m;
    } else if (n > e) {
      ++k;  // entered before this bar
    } else {
      // The trade was entered after this bar ends, so the bar moves and the trade waits. An
      // undated bar also comes here, because its zero date is not later than the entry.
      ++nBarra;
    }
  } while (k <= kHasta && nBarra <= nUltima);
}

void COGSistema::Pintar(CDC* pDC, int nPrimera, int nUltima) {
  CSistema* sistema = GetSistema();
  CAdmGraficoAbstract* adm = GetAdmGrafico();
  CControlEscalaAbstract* escala = GetControlEscala();
  if (sistema == nullptr || adm == nullptr || escala == nullptr || pDC == nullptr) return;
  // The lock is held until the method returns, which covers the trade references used by the walks
  // as well as the label and arrow lists that are rebuilt.
  CSingleLock bloqueo(sistema->GetBloqueo(), TRUE);
  const CArray<tagNEGOCIO>& negocios = sistema->GetArrayNegocios();
  if (negocios.GetSize() == 0) return;

  // The chart also repaints strips (the columns a new tick or a scroll uncovered), and pads every
  // range with a bar on each side. The labels' offsets, the arrows the hit test reads and the
  // tracker's handles all count from the first visible bar and cover the whole pane, so the layout
  // always runs over the visible range; the strip's clip keeps the drawing inside it.
  nPrimera = static_cast<int>(adm->GetPrimeraBarraVisible());
  // The end may only grow: a strip that stops short of the last visible bar is widened to it,
  // while a padding bar beyond it is kept.
  nUltima = std::max(nUltima, static_cast<int>(adm->GetUltimaBarraVisible()));

  m_pTrackerBarra->SetInicioFinal(nPrimera, nUltima);
  const tagFECHA_HORA inicio{static_cast<std::int32_t>(adm->GetFechaInicioEV(nPrimera)),
                             static_cast<std::int32_t>(adm->GetHoraInicioEV(nPrimera))};
  tagFECHA_HORA fin{static_cast<std::int32_t>(adm->GetFechaFinEV(nUltima)),
                    static_cast<std::int32_t>(adm->GetHoraFinEV(nUltima))};
  // The scale receives the end date just as the chart gives it, even when it is zero. The
  // replacement made next serves only the trade searches and comparisons.
  escala->SetRangoFechaHora(inicio.Fecha, inicio.Hora, fin.Fecha, fin.Hora);
  // The empty bars after the last one have no date: the range then runs to the end of time, so the
  // trades of the last dated bars are still found.
  if (fin.Fecha == 0) fin = {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()};

  // Everything counted or collected per paint starts again here. If m_Dibujadas kept its keys, the
  // next paint would take those orders as already labelled and, outside the mixed mode, would not
  // queue them.
  m_nHandles = 0;
  m_Dibujadas.clear();
  m_aEtiquetas.RemoveAll();
  m_aFlechas.clear();
  m_bFinGrupo = 0;

  // Converts a moment into an absolute bar number; the drawing methods subtract nPrimera
  // themselves to get the offset the scale expects.
  auto barraDe = [adm](std::int32_t fecha, std::int32_t hora) {
    return static_cast<int>(adm->GetPosicionEV(fecha, hora, 0));
  };

  // Trades entered in the visible range.
  const long kPrimero = sistema->SeekNegocio(inicio.Fecha, inicio.Hora, 1);
  long kUltimo = sistema->SeekNegocio(fin.Fecha, fin.Hora, 1);
  if (kUltimo != -1) {
    long i = kUltimo;
    while (i < negocios.GetSize() && Salida(negocios[i]) == fin) ++i;
    kUltimo = std::max(kUltimo, i - 1);
  }
  // This walk does the full drawing, both queueing the labels and drawing the line. The exit bar
  // may lie beyond the visible range, since only the entry decides whether a trade is taken.
  Recorrer(nPrimera, nUltima, kPrimero, kUltimo, [&](int nBarra, const tagNEGOCIO& t) {
    DibujarNegocio(pDC, nBarra, barraDe(t.FechaSalida, t.HoraSalida), nPrimera, t);
  });

  // Lines of trades entered before the visible range.
  const tagFECHA_HORA u = InicioLineasPrevias(negocios, sistema->GetTotalNegociosCerrados(), inicio, fin);
  const long k0 = sistema->SeekNegocio(u.Fecha, u.Hora, 1);
  const long kFin = sistema->SeekNegocio(inicio.Fecha, inicio.Hora, 1);
  // The walk starts at the bar of the earlier entry, raised to 0 if the chart gives a negative
  // position. The test on the entry leaves out trades that the first walk has already handled, so
  // their lines are not drawn twice.
  Recorrer(std::max(0, barraDe(u.Fecha, u.Hora)), nUltima, k0, kFin, [&](int nBarra, const tagNEGOCIO& t) {
    if (Entrada(t) < inicio) DibujarLineaNegocio(pDC, nBarra, barraDe(t.FechaSalida, t.HoraSalida), nPrimera, t);
  });

  // Must follow both walks: the stacking needs the complete, sorted queue, and the tracker needs
  // the final number of handles before it is drawn below.
  DibujarTodosNegocios(pDC);

  // The tracker's rectangle spans the visible bars, drawn in by half a handle on each side. With a
  // handle size of 6 it starts 3 pixels after the first bar's x and ends 3 before the last one's.
  const int x0 = escala->GetXDeBarra(0);
  const int x1 = escala->GetXDeBarra(nUltima - nPrimera);
  const int h = m_pTrackerBarra->GetHandleSize();
  CRect rect(x0 + h / 2, 0, x1 - h / 2, 500);
  m_pTrackerBarra->SetRectTracker(&rect);
  m_pTrackerBarra->DrawRectTracker(pDC);
}

// A series of 500 bars accepts bar numbers 0 to 499. Without any series the count is 0 and the
// trade is refused. The exit bar is checked only for a closed trade, because an open one has none
// to read.
bool COGSistema::NegocioDibujable(const tagNEGOCIO& negocio) {
  CFuenteDatos* serie = negocio.Fuente != nullptr ? negocio.Fuente : m_pFuenteNegocio;
  const long barras = serie != nullptr ? serie->GetTotalDatos(0) : 0;
  auto dentro = [barras](int b) { return b >= 0 && b < barras; };
  const bool cerrado = negocio.Abierto == 0 && negocio.Cerrado != 0;
  if (dentro(negocio.BarraEntrada) && (!cerrado || dentro(negocio.BarraSalida))) return true;
  // insert reports whether the key is new, so the message is written once per entry key. Pintar
  // does not clear this set, which keeps repeated repaints from filling the log.
  if (m_Avisados.insert(negocio.ClaveEntrada).second) {
    CString aviso;
    aviso.Format("Sistema %s: el negocio de %d/%d (barras %d a %d) queda fuera de su serie de %ld barras; no se dibuja.",
                 m_strNombre.GetString(), negocio.FechaEntrada, negocio.HoraEntrada, negocio.BarraEntrada,
                 negocio.BarraSalida, barras);
    TRACE_ERROR(aviso);
  }
  return false;
}

void COGSistema::DibujarNegocio(CDC* pDC, int nBarraEntrada, int nBarraSalida, int nPrimera, const tagNEGOCIO& t) {
  CControlEscalaAbstract* escala = GetControlEscala();
  const bool mezclar = Mezclar();
  // The series stays in the member after this trade, so a following trade without a series of its
  // own is measured against it. It must be set before NegocioDibujable, which uses it as its
  // fallback.
  if (t.Fuente != nullptr) m_pFuenteNegocio = t.Fuente;
  if (!NegocioDibujable(t) || m_pFuenteNegocio == nullptr) return;
  const bool largo = t.Lado == 1;  // the engine marks a long trade with 1
  const bool cerrado = t.Abierto == 0 && t.Cerrado != 0;

  // Outside the mixed mode an order gets one label however many trades share it. Entry and exit
  // keys go into the same set, so an order that closes one trade and opens the next is also
  // labelled once.
  if (mezclar || !Repito(t.ClaveEntrada)) {
    st_BarrasEtiqueta e;
    e.strTexto = t.EtiquetaEntrada;
    // Labels hold offsets, not absolute bars: an entry at bar 120 with the first visible bar at
    // 100 is stored as 20.
    e.nBarra = nBarraEntrada - nPrimera;
    e.nContador = t.NumEntrada;
    e.bArriba = largo;
    e.bLiquidacion = mezclar && t.EntradaCierra != 0;
    e.dResultado = t.Resultado[0];
    e.bAbierto = t.Abierto != 0;
    e.nClave = t.ClaveSalida;
    // A long entry is an up arrow measured from the bar's low, a short entry a down arrow from its
    // high. The exit below swaps both, so arrows stand outside the bar's price range.
    e.dY = escala->GetYDePrecio(
        m_pFuenteNegocio->GetDatos(t.BarraEntrada, largo ? kCampoMinimo : kCampoMaximo, 0).GetDouble());
    m_aEtiquetas.InsertOrdenado(e);
    m_Dibujadas.insert(t.ClaveEntrada);
  }
  // A trade still open has no exit yet: no exit label and no line.
  if (!cerrado) return;
  // Several trades closed by one order share this key, so outside the mixed mode only the first of
  // them queues the exit label. Each of them still gets its own line further down.
  if (mezclar || !Repito(t.ClaveSalida)) {
    st_BarrasEtiqueta s;
    s.strTexto = t.EtiquetaSalida;
    s.nBarra = nBarraSalida - nPrimera;
    s.nContador = t.NumSalida;
    s.bArriba = !largo;
    s.bLiquidacion = t.Cerrado != 0;
    s.dResultado = t.Resultado[0];
    s.bAbierto = t.Abierto != 0;
    s.nClave = t.ClaveSalida;
    s.dY = escala->GetYDePrecio(
        m_pFuenteNegocio->GetDatos(t.BarraSalida, largo ? kCampoMaximo : kCampoMinimo, 0).GetDouble());
    m_aEtiquetas.InsertOrdenado(s);
    m_Dibujadas.insert(t.ClaveSalida);
  }

  const int x1 = escala->GetXDeBarra(nBarraEntrada - nPrimera);
  const int x2 = escala->GetXDeBarra(nBarraSalida - nPrimera);
  const int y1 = escala->GetYDePrecio(t.PrecioEntrada);
  const int y2 = escala->GetYDePrecio(t.PrecioSalida);
  // A result of exactly zero takes the positive colour.
  const COLORREF color = t.Resultado[0] < 0 ? m_crNegativo : m_crPositivo;
  CBrush brocha(color);
  CPen pluma(PS_SOLID, 1, color);
  CBrush* brochaAnterior = pDC->SelectObject(&brocha);
  CPen* plumaAnterior = pDC->SelectObject(&pluma);
  // The width is at least 1, so a configured thickness of 0 or less still gives a valid line.
  CPen linea(GetEstilo(), std::max(1, GetGrosor()), color);
  pDC->SelectObject(&linea);
  if (m_bLineasNegocio) {
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
  } else {
    // With lines switched off, a small triangle outline marks the entry price just left of the
    // bar. For x1 = 100 and y1 = 50 it runs (98,50), (96,48), (96,52) and back.
    pDC->MoveTo(x1 - 2, y1);
    pDC->LineTo(x1 - 4, y1 - 2);
    pDC->LineTo(x1 - 4, y1 + 2);
    pDC->LineTo(x1 - 2, y1);
  }
  // The earlier pen and brush go back before the local ones are destroyed, since a GDI object must
  // not be deleted while it is selected in a DC.
  pDC->SelectObject(plumaAnterior);
  pDC->SelectObject(brochaAnterior);
  m_Dibujadas.insert(t.ClaveEntrada);
}

// Queues no label and leaves m_Dibujadas alone, as the entry lies left of the visible bars. Its
// offset is negative: an entry at bar 95 with the first visible bar at 100 is placed at -5, and
// the clip cuts the line.
void COGSistema::DibujarLineaNegocio(CDC* pDC, int nBarraEntrada, int nBarraSalida, int nPrimera, const tagNEGOCIO& t) {
  if (!m_bLineasNegocio) return;
  if (t.Fuente != nullptr) m_pFuenteNegocio = t.Fuente;
  if (t.Abierto != 0 || t.Cerrado == 0 || !NegocioDibujable(t)) return;
  CControlEscalaAbstract* escala = GetControlEscala();
  const int x1 = escala->GetXDeBarra(nBarraEntrada - nPrimera);
  const int x2 = escala->GetXDeBarra(nBarraSalida - nPrimera);
  const int y1 = escala->GetYDePrecio(t.PrecioEntrada);
  const int y2 = escala->GetYDePrecio(t.PrecioSalida);
  const COLORREF color = t.Resultado[0] < 0 ? m_crNegativo : m_crPositivo;
  CPen linea(GetEstilo(), std::max(1, GetGrosor()), color);
  CPen* plumaAnterior = pDC->SelectObject(&linea);
  pDC->MoveTo(x1, y1);
  pDC->LineTo(x2, y2);
  pDC->SelectObject(plumaAnterior);
}

void COGSistema::DibujarTodosNegocios(CDC* pDC) {
  const INT_PTR total = m_aEtiquetas.GetSize();
  // One font and one look-up of the fixed texts for all the labels of this paint.
  m_pFuentePintura = std::make_unique<CFont>();
  // For a printer the point size is converted with the DC's own resolution, and only the face name
  // and size are used. On screen the whole LOGFONT applies, including weight and italics.
  if (pDC->IsPrinting())
    m_pFuentePintura->CreatePointFont(m_nTamanoFuente, m_lfFuente.lfFaceName, pDC);
  else
    m_pFuentePintura->CreateFontIndirect(&m_lfFuente);
  const UINT ids[4] = {kIdsCompra, kIdsVenta, kIdsLiquidaLargo, kIdsLiquidaCorto};
  for (int i = 0; i < 4; ++i) m_aTextosFijos[i] = TextoRecurso(ids[i]);
  {
    // Every label text is one line of the same font: one height for them all.
    CFont* anterior = pDC->SelectObject(m_pFuentePintura.get());
    // An empty text is replaced by "0" so that there is a character to measure.
    m_nAltoTexto = pDC->GetTextExtent(m_aTextosFijos[0].IsEmpty() ? CString("0") : m_aTextosFijos[0]).cy;
    pDC->SelectObject(anterior);
  }
  int arriba = 0, abajo = 0;
  m_bFinGrupo = 0;
  for (INT_PTR i = 0; i < total; ++i) {
    const st_BarrasEtiqueta& e = m_aEtiquetas[i];
    // A group is a run of neighbours in the queue that share a bar. The queue is ordered by key,
    // so equal bars separated by another bar's label form separate groups.
    const bool enGrupo = i + 1 < total && m_aEtiquetas[i + 1].nBarra == e.nBarra;
    // Up arrows count 1, 2, 3 and down arrows -1, -2, -3, so each direction stacks away from the
    // price independently of the other.
    const int posicion = e.bArriba ? ++arriba : --abajo;
    if (enGrupo) {
      DibujarNegocio(pDC, e, posicion, m_bEtiquetas);
    } else {
      // The last label of a group always gets its text, even with labels switched off. The flag
      // lets DibujarTexto write the count in the mixed mode, and that method clears it again.
      m_bFinGrupo = 1;
      DibujarNegocio(pDC, e, posicion, 1);
      arriba = abajo = 0;
    }
  }
  // Each arrow drawn above added one handle, so the total is known only now.
  m_pTrackerBarra->SetMaxElementos(m_nHandles);
  // The font and height belong to this paint's DC. Dropping them makes a later DibujarTexto call
  // create and measure its own instead of using stale values.
  m_pFuentePintura.reset();
  m_nAltoTexto = -1;
}

void COGSistema::DibujarNegocio(CDC* pDC, const st_BarrasEtiqueta& e, int nPosicion, int bDibujarTexto) {
  CControlEscalaAbstract* escala = GetControlEscala();
  const int x = escala->GetXDeBarra(e.nBarra);
  COLORREF color = e.dResultado >= 0 ? m_crPositivo : m_crNegativo;
  // An open trade takes the open colour whatever its running result. The exact comparison works
  // because the marker is stored as this same constant, not calculated.
  if (e.dResultado == kSinResultado || e.bAbierto) color = m_crAbierto;
  CBrush brocha(color);
  CBrush liquidacion(m_crLiquidacion);
  CPen pluma(PS_SOLID, 1, color);
  // A closing order changes only the fill; the outline keeps the colour of the result.
  CBrush* brochaAnterior = pDC->SelectObject(e.bLiquidacion ? &liquidacion : &brocha);
  CPen* plumaAnterior = pDC->SelectObject(&pluma);
  const int paso = Mezclar() ? kPasoMezcla : m_bEtiquetas ? kPasoEtiquetas : kPasoSimple;
  // With dY = 200 and a step of 32, the second up arrow has its tip at 264 and the second down
  // arrow at 136.
  const int y = static_cast<int>(e.dY + static_cast<double>(nPosicion) * paso);
  if (e.bArriba)
    DibujarArrowUp(pDC, x, y, e.nBarra);
  else
    DibujarArrowDown(pDC, x, y, e.nBarra);
  if (bDibujarTexto) DibujarTexto(pDC, x, y, e);
  pDC->SelectObject(plumaAnterior);
  pDC->SelectObject(brochaAnterior);
}

void COGSistema::DibujarArrowUp(CDC* pDC, int x, int y, int nBarra) { DibujarFlecha(pDC, x, y, nBarra, true); }
void COGSistema::DibujarArrowDown(CDC* pDC, int x, int y, int nBarra) { DibujarFlecha(pDC, x, y, nBarra, false); }

void COGSistema::DibujarFlecha(CDC* pDC, int x, int y, int nBarra, bool bArriba) {
  int w = kAnchoAsta, s = kLargoAsta, a = kMedioAnchoPunta, d = kFondoPunta, g = kMuesca;
  CAdmGraficoAbstract* adm = GetAdmGrafico();
  // The sizes are constants in screen pixels and would come out tiny at printer resolution. Each
  // one is put into a rectangle, converted in place and read back from its right or bottom edge.
  if (pDC->IsPrinting() && adm != nullptr && adm->GetPrintGDI() != nullptr) {
    // Widths across, lengths down.
    CRect anchos(0, 0, w, 0), largos(0, 0, 0, s);
    CPrintGDI* impresion = adm->GetPrintGDI();
    impresion->RealToVirtual(&anchos, true);
    w = anchos.right;
    anchos = CRect(0, 0, a, 0);
    impresion->RealToVirtual(&anchos, true);
    a = anchos.right;
    impresion->RealToVirtual(&largos, true);
    s = largos.bottom;
    largos = CRect(0, 0, 0, d);
    impresion->RealToVirtual(&largos, true);
    d = largos.bottom;
    largos = CRect(0, 0, 0, g);
    impresion->RealToVirtual(&largos, true);
    g = largos.bottom;
  }
  const int m = bArriba ? 1 : -1;  // the body lies below the tip of an up arrow
  const int w2 = w / 2;
  // For an up arrow on screen with its tip at (100,200), the points are (100,200), (96,206),
  // (99,205), (99,210), (101,210), (101,205) and (104,206). A down arrow mirrors the y values,
  // reaching up to 190.
  const POINT puntos[7] = {{x, y},
                           {x - a - w2, y + m * d},
                           {x - w2, y + m * (d - g)},
                           {x - w2, y + m * (d + s)},
                           {x - w2 + w, y + m * (d + s)},
                           {x - w2 + w, y + m * (d - g)},
                           {x - w2 + w + a, y + m * d}};
  pDC->Polygon(puntos, 7);
  AFX_SELECCIONINFOBARRA handle;
  // The tracker wants the absolute bar, so the first visible bar is added back to the label's
  // offset.
  handle.nPosicion = nBarra + (adm != nullptr ? static_cast<int>(adm->GetPrimeraBarraVisible()) : 0);
  // This is the price at the stacked tip, not the trade's price, so that the handle sits on the
  // arrow as drawn.
  handle.dValor = GetControlEscala()->GetPrecioDeY(y);
  handle.nTipo = 4;
  handle.nBordes = 12;
  handle.nVisible = 1;
  handle.nActivo = 1;
  // Handle numbers start at 0 and grow together with m_aFlechas, so handle i and arrow i describe
  // the same label.
  m_pTrackerBarra->SetHandleNumero(handle, static_cast<UINT>(m_nHandles));
  ++m_nHandles;
  m_aFlechas.push_back({x, y, bArriba});
}

void COGSistema::DibujarTexto(CDC* pDC, int x, int y, const st_BarrasEtiqueta& e) {
  const COLORREF colorAnterior = pDC->SetTextColor(m_crFuente);
  const bool imprimiendo = pDC->IsPrinting() != 0;
  CFont propia;
  CFont* fuente = m_pFuentePintura.get();
  // Outside DibujarTodosNegocios there is no shared font, so one is built for this call alone. It
  // is deselected again before it goes out of scope.
  if (fuente == nullptr) {
    fuente = &propia;
    if (imprimiendo)
      propia.CreatePointFont(m_nTamanoFuente, m_lfFuente.lfFaceName, pDC);
    else
      propia.CreateFontIndirect(&m_lfFuente);
  }
  CFont* fuenteAnterior = pDC->SelectObject(fuente);
  const int modoAnterior = pDC->SetBkMode(TRANSPARENT);
  // With TA_UPDATECP, TextOut ignores its coordinates and writes at the current position; this is
  // why a MoveTo comes before each TextOut below.
  const UINT alineacionAnterior = pDC->SetTextAlign(TA_CENTER | TA_UPDATECP);
  CAdmGraficoAbstract* adm = GetAdmGrafico();
  CPrintGDI* impresion = imprimiendo && adm != nullptr ? adm->GetPrintGDI() : nullptr;
  const int separacion = impresion != nullptr ? impresion->RealToVirtual(11) : 11;

  CString texto;
  if (e.bArriba) {
    // An up arrow is a buy, so when it closes a position that position was short; the sell in the
    // other branch closes a long one.
    texto = m_pFuentePintura != nullptr ? m_aTextosFijos[e.bLiquidacion ? 3 : 0]
                                         : TextoRecurso(e.bLiquidacion ? kIdsLiquidaCorto : kIdsCompra);
    y += separacion;
  } else {
    texto = m_pFuentePintura != nullptr ? m_aTextosFijos[e.bLiquidacion ? 2 : 1]
                                         : TextoRecurso(e.bLiquidacion ? kIdsLiquidaLargo : kIdsVenta);
    // The y passed is the top of the text, so above a down arrow the text's own height is
    // subtracted too. With a height of 12 and the tip at 200, the text starts at 177 and the count
    // at 165; for an up arrow they start at 211 and 223.
    y -= (m_nAltoTexto >= 0 ? m_nAltoTexto : pDC->GetTextExtent(texto).cy) + separacion;
  }
  // The label given by the order replaces the fixed text. The height taken before stays valid
  // because both are one line in the same font.
  if (!e.strTexto.IsEmpty()) texto = e.strTexto;
  pDC->MoveTo(x, y);
  pDC->TextOut(x, y, texto);
  if (!Mezclar() || m_bFinGrupo) {
    CString cuenta;
    cuenta.Format("%d", e.nContador);
    const int alto = m_nAltoTexto >= 0 ? m_nAltoTexto : pDC->GetTextExtent(cuenta).cy;
    const int yc = e.bArriba ? y + alto : y - alto;
    pDC->MoveTo(x, yc);
    pDC->TextOut(x, yc, cuenta);
    m_bFinGrupo = 0;
  }
  pDC->SetTextAlign(alineacionAnterior);
  pDC->SetBkMode(modoAnterior);
  pDC->SelectObject(fuenteAnterior);
  pDC->SetTextColor(colorAnterior);
}

// Queues only; the arrow appears when DibujarTodosNegocios runs over the queue. The result marker
// makes it come out in the open colour.
void COGSistema::DibujarEjecutada(CDC*, int nBarra, int nPrimera, const tagORDEN_PENDIENTE& orden) {
  if (Repito(orden.Clave) || m_pFuenteNegocio == nullptr) return;
  CControlEscalaAbstract* escala = GetControlEscala();
  st_BarrasEtiqueta e;
  e.strTexto = orden.Etiqueta;
  e.nBarra = nBarra - nPrimera;
  e.nContador = orden.Cantidad;
  e.bArriba = orden.Lado != 0;
  e.bLiquidacion = orden.Liquidacion != 0;
  e.dResultado = kSinResultado;
  e.bAbierto = false;
  e.nClave = 0;
  e.dY = escala->GetYDePrecio(
      m_pFuenteNegocio->GetDatos(orden.Barra, orden.Lado != 0 ? kCampoMinimo : kCampoMaximo, 0).GetDouble());
  INT_PTR pos = 0;
  while (pos < m_aEtiquetas.GetSize() && m_aEtiquetas[pos].nBarra <= e.nBarra) ++pos;
  // The place is chosen by bar, just before the first label of a later bar, instead of by key as
  // InsertOrdenado does.
  m_aEtiquetas.InsertAt(pos, e);
  m_Dibujadas.insert(orden.Clave);
}

// ---- hit test and inspector -----------------------------------------------------------------------

int COGSistema::GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int nReservado) {
  // A system whose user code failed says so before its prices.
  const int fallo = AnadirFalloCaption(pItems);
  CSistema* sistema = GetSistema();
  // Without a system there is no lock to take, so the base class answers directly. In both cases
  // the failure flag is combined with the base result, so neither hides the other.
  if (sistema == nullptr) return COGLineaDatos::GetInfoCaption(point, pItems, nUltimaBarra, nReservado) | fallo;
  CSingleLock bloqueo(sistema->GetBloqueo(), TRUE);
  return COGLineaDatos::GetInfoCaption(point, pItems, nUltimaBarra, nReservado) | fallo;
}

int COGSistema::PtInObject(CPoint p) {
  // The arrows of the last paint, read under the system's lock like everything the paint left.
  CSistema* sistema = GetSistema();
  // The optional lets the lock outlive the if: it is taken only when there is a system and is
  // released on either return.
  std::optional<CSingleLock> bloqueo;
  if (sistema != nullptr) bloqueo.emplace(sistema->GetBloqueo(), TRUE);
  for (const st_PosicionFlecha& f : m_aFlechas) {
    // The test box follows the arrow's screen size: 3 pixels to each side of the tip and 9 along
    // the body. For an up arrow with its tip at y = 200, points from 200 to 209 hit; for a down
    // arrow, 191 to 200.
    if (std::abs(f.x - p.x) > 3) continue;
    const int dy = f.y - p.y;
    if (f.bArriba ? (dy >= -9 && dy <= 0) : (dy >= 0 && dy <= 9)) return 1;
  }
  return 0;
}

int COGSistema::GetInfoInspector(CPoint point, CArrayCotzItem* pItems, UINT& nContador, int) {
  CSistema* sistema = GetSistema();
  CAdmGraficoAbstract* adm = GetAdmGrafico();
  CControlEscalaAbstract* escala = GetControlEscala();
  if (sistema == nullptr || adm == nullptr || escala == nullptr || pItems == nullptr) return 1;
  CSingleLock bloqueo(sistema->GetBloqueo(), TRUE);
  // The scale counts from the first visible bar, while the chart's date functions take absolute
  // bar numbers.
  const long barra = escala->GetBarraDeX(point.x) + adm->GetPrimeraBarraVisible();
  const tagFECHA_HORA s{static_cast<std::int32_t>(adm->GetFechaInicioEV(barra)),
                        static_cast<std::int32_t>(adm->GetHoraInicioEV(barra))};
  const tagFECHA_HORA n{static_cast<std::int32_t>(adm->GetFechaFinEV(barra)),
                        static_cast<std::int32_t>(adm->GetHoraFinEV(barra))};
  tagSIMBOLO* simbolo = sistema->GetSimbolo(0);
  const int decimales = simbolo != nullptr ? simbolo->Decimales : 2;

  const CArray<tagNEGOCIO>& negocios = sistema->GetArrayNegocios();
  std::vector<long> recogidos;
  // The search gives some trade of the bar, not necessarily its first, so neighbours are collected
  // in both directions. With trades 4 to 6 in the bar and k = 5, the order is 5, 6, 4.
  const long k = sistema->SeekNegocio(s, n, 0);
  if (k != -1) {
    auto dentro = [&](long i) { return Entrada(negocios[i]) >= s && Entrada(negocios[i]) <= n; };
    for (long i = k; i < negocios.GetSize() && dentro(i); ++i) recogidos.push_back(i);
    for (long i = k - 1; i >= 0 && dentro(i); --i) recogidos.push_back(i);
  }

  auto anadir = [&](int nTipo, const CString& etiqueta, COLORREF crEtiqueta, const CString& separador,
                    COLORREF crSeparador, const CString& valor, COLORREF crValor) {
    st_CotzItem item;
    // nContador is the caller's own counter, passed by reference, so the item numbers continue
    // from those already given out and the caller sees the new value.
    item.nId = static_cast<int>(nContador++);
    item.nTipo = nTipo;
    item.strEtiqueta = etiqueta;
    item.crEtiqueta = crEtiqueta;
    item.strSeparador = separador;
    item.crSeparador = crSeparador;
    item.strValor = valor;
    item.crValor = crValor;
    pItems->Add(item);
  };
  anadir(1, CString(), kGris, CString(), kGris, CString(), kGris);
  anadir(0, adm->GetNombreFuente(sistema), kAzul, CString(), kAzul, CString(), kAzul);
  // Every trade adds two rows with the same label and value, differing in type and colour. The
  // value is the number of contracts, a bar sign and the entry price, so 3 contracts begin with "3
  // | ".
  for (long i : recogidos) {
    const tagNEGOCIO& t = negocios[i];
    CString nombre = t.EtiquetaEntrada;
    if (nombre.IsEmpty()) nombre = TextoRecurso(t.Lado == 1 ? kIdsCompra : kIdsVenta);
    CString valor;
    valor.Format("%d | ", t.Contratos);
    valor += PonPuntos(t.PrecioEntrada, decimales);
    anadir(0, nombre, kRojo, ": ", kRojo, valor, kRojo);
    anadir(1, nombre, kAmarillo, ": ", kAmarillo, valor, kAmarillo);
  }
  return 1;
}

// ---- registration -----------------------------------------------------------------------------------

namespace orv {

void RegistrarClasesSistema() {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  // The registered function builds the object with new and hands the raw pointer to its caller,
  // which becomes responsible for it. Its last integer is ignored, and zeros are passed to the
  // constructor.
  r.RegistrarClase(OG_SISTEMA, [](CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                  CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                  int) -> CObjetoGrafico* {
    return new COGSistema(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, 0, 0);
  });
  r.RegistrarRol(ROL_SISTEMA, OG_SISTEMA);
}

}  // namespace orv
