// How a data series paints: the pens of a line, the paint protocol, the walk that matches the
// chart's visible bars with the bars of the source, and the renderers of the representations.
//
// Dense zoom-outs. When the bars are narrower than a pixel, a line is drawn one pixel column at a
// time from the engine's column reducer, which reads the stored series in place: each column gets
// the stroke from its lowest to its highest value, and the line types join the columns' last
// values. The cost then follows the pane's width, not the number of bars; open and close ticks and
// candle bodies do not show at that density.
//
// Breadth series. A bar whose open and close are both 0 holds counts in its high and low (advances
// and declines): it is drawn as the stroke between the two counts, without ticks or bodies, and the
// line types join the advances, so nothing is ever drawn at a price of 0.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "chartbase/admgraficoabstract.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/ventanagraficoabstract.h"
#include "chartengine/representacionespecial.h"
#include "figures1/oglineadatos.h"
#include "ui/gdi/dc.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/representacion.h"
#include "yrbcore/variable.h"

namespace {

// Representation types (the special ones, 8, 9 and 11, are the platform's).
enum : int {
  REP_LINEA = 0,
  REP_BARRA = 1,
  REP_VELA = 2,
  REP_HISTOGRAMA = 3,
  REP_PUNTEADA = 4,
  REP_HISTOGRAMA_RELLENO = 5,
  REP_VOLUMEN = 6,
  REP_PARABOLICO = 7,
  REP_NINGUNA = 10
};

// Fields of the representation data (line 1000 + n under a special representation).
enum : int {
  CAMPO_CAJA = 11,
  CAMPO_NUM_CAJAS = 12,
  CAMPO_PRECIO_INICIAL = 13,
  CAMPO_DIRECCION = 14,
  CAMPO_PORCENTAJE = 17,
  CAMPO_PRECIO_FINAL = 20
};

// The most boxes one point-and-figure column draws (the representation data never makes more).
constexpr int kMaxCajas = 100000;
// At most this many lines of a source are drawn.
constexpr int kMaxLineas = 10;
// The source kind of the parabolic SAR indicator, whose line 1 joins the segments at a break.
constexpr long kFuenteSAR = 115;


// The line types join one price per bar; the others draw each bar on its own.
bool EsTipoLinea(int nTipo) {
  return nTipo == REP_LINEA || nTipo == REP_HISTOGRAMA || nTipo == REP_PUNTEADA || nTipo == REP_HISTOGRAMA_RELLENO ||
         nTipo == REP_VOLUMEN || nTipo == REP_PARABOLICO;
}

// The extremes and the last value of one field over bars b0..b1 of a line, read in place when the
// source keeps the field as an array. FALSE when no bar has a value.
bool ExtremosCampo(CFuenteDatos* pFuente, int nCampo, int nLinea, long b0, long b1, double& dMin, double& dMax,
                   double& dUltimo) {
  const double* serie = pFuente->GetSerieContigua(nCampo, nLinea);
  bool hay = false;
  for (long b = b0; b <= b1; ++b) {
    const double v = serie != nullptr ? serie[b] : pFuente->GetDatos(static_cast<int>(b), nCampo, nLinea).GetDouble();
    if (!EsValor(v)) continue;
    if (!hay) {
      dMin = dMax = v;
      hay = true;
    } else {
      dMin = std::min(dMin, v);
      dMax = std::max(dMax, v);
    }
    dUltimo = v;
  }
  return hay;
}

}  // namespace

// ---- pens -------------------------------------------------------------------------------------------

void COGLineaDatos::CrearPens(int nDibujada) {
  const bool relleno = GetTipoRepLinea(nDibujada) == REP_HISTOGRAMA_RELLENO;
  const COLORREF rellenoHisto = GetColorRellenoHisto(nDibujada);
  HacerPlumas(nDibujada, [this](COLORREF cr) { return m_bColorUnico ? m_crColorUnico : cr; },
              relleno ? &rellenoHisto : nullptr);
}

void COGLineaDatos::CrearPensHigh(int nDibujada) {
  HacerPlumas(nDibujada, [this](COLORREF cr) { return GetNewColor(m_bColorUnico ? m_crColorUnico : cr, 100); },
              nullptr);
}

void COGLineaDatos::HacerPlumas(int nDibujada, const std::function<COLORREF(COLORREF)>& color,
                                const COLORREF* pRelleno) {
  BorrarPens();
  const int estilo = GetEstiloLinea(nDibujada);
  int grosor = GetGrosorLinea(nDibujada);
  // On paper a line keeps the width it has on the screen.
  if (IsPrinting() && m_pAdmGrafico != nullptr && m_pAdmGrafico->GetPrintGDI() != nullptr)
    grosor = m_pAdmGrafico->GetPrintGDI()->RealToVirtual(std::max(1, grosor));
  const std::pair<CPen**, COLORREF> plumas[] = {
      {&m_pPenBarraPar, m_crBarraPar},         {&m_pPenBarraImpar, m_crBarraImpar},
      {&m_pPenAperturaPar, m_crAperturaPar},   {&m_pPenAperturaImpar, m_crAperturaImpar},
      {&m_pPenCierrePar, m_crCierrePar},       {&m_pPenCierreImpar, m_crCierreImpar}};
  for (const auto& [pluma, cr] : plumas) *pluma = new CPen(estilo, grosor, color(cr));
  m_pBrushPar = new CBrush(pRelleno != nullptr ? *pRelleno : color(m_crBarraPar));
  m_pBrushImpar = new CBrush(pRelleno != nullptr ? *pRelleno : color(m_crBarraImpar));
}

void COGLineaDatos::BorrarPens() {
  for (CPen** p : {&m_pPenBarraPar, &m_pPenBarraImpar, &m_pPenAperturaPar, &m_pPenAperturaImpar, &m_pPenCierrePar,
                   &m_pPenCierreImpar}) {
    delete *p;
    *p = nullptr;
  }
  for (CBrush** b : {&m_pBrushPar, &m_pBrushImpar}) {
    delete *b;
    *b = nullptr;
  }
}

// ---- paint protocol ---------------------------------------------------------------------------------

void COGLineaDatos::Pintar(CDC* pDC, int nPrimera, int nUltima) {
  if (pDC == nullptr || m_pFuente == nullptr) return;
  OnSeeNewDataLines();
  const int lineas = m_pFuente->GetTotalLineas();
  for (int i = 0, j = 0; i < lineas && j < kMaxLineas; ++j) {
    if (!m_pFuente->EsLineaValida(j)) continue;
    CrearPens(i);
    PintarLineaDatos(pDC, nPrimera, nUltima, 1000 + j, i);
    BorrarPens();
    ++i;
  }
  // The tracker's rectangle: the pane's drawing rectangle between the centres of the end handles.
  // (The engine paints the other objects of the scale and the scale itself; asking the pane to do
  // it from here would paint this object again.)
  CControlEscalaAbstract* e = GetControlEscala();
  if (m_pVentana == nullptr || e == nullptr || m_pAdmGrafico == nullptr) return;
  CRect r;
  m_pVentana->GetRectDibujo(&r);
  const int h = m_pTrackerBarra->GetHandleSize();
  r.left = e->GetXDeBarra(static_cast<double>(nPrimera - m_pAdmGrafico->GetPrimeraBarraVisible())) + h / 2;
  r.right = e->GetXDeBarra(static_cast<double>(nUltima - m_pAdmGrafico->GetPrimeraBarraVisible())) - h / 2;
  m_pTrackerBarra->SetRectTracker(&r);
  m_pTrackerBarra->DrawRectTracker(pDC);
}

void COGLineaDatos::OnHighLight(CDC* pDC, int bSuprimir, int nPrimera, int nUltima) {
  if (bSuprimir || pDC == nullptr || m_pFuente == nullptr) return;
  const int lineas = m_pFuente->GetTotalLineas();
  for (int i = 0, j = 0; i < lineas && j < kMaxLineas; ++j) {
    if (!m_pFuente->EsLineaValida(j)) continue;
    CrearPensHigh(i);
    PintarLineaDatos(pDC, nPrimera, nUltima, j, i);
    BorrarPens();
    ++i;
  }
}

bool COGLineaDatos::AcotarAlEje(int& nUltima) {
  // The engine paints a bar beyond each edge of the view, and the empty bars after the last one:
  // only positions of the chart's axis have dates.
  CYrbEV* ev = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetEspacioVirtual() : nullptr;
  const long total = ev != nullptr ? ev->GetTotalBarrasEV() : 0;
  if (nUltima >= total) nUltima = static_cast<int>(total - 1);
  return nUltima >= 0;
}

// A date and time against a position of the axis: 0 when it lies within the position (its date
// between the start and end dates and its time between the start and end times, compared
// separately, ends included), 1 when it comes after the position's end, -1 otherwise.
int COGLineaDatos::CompararConPosicion(long lPosicion, long lFecha, long lHora) {
  CAdmGraficoAbstract* adm = m_pAdmGrafico;
  const long fF = adm->GetFechaFinEV(lPosicion), hF = adm->GetHoraFinEV(lPosicion);
  if (lFecha > fF || (lFecha == fF && lHora > hF)) return 1;
  const long fI = adm->GetFechaInicioEV(lPosicion), hI = adm->GetHoraInicioEV(lPosicion);
  return lFecha >= fI && lHora >= hI && lHora <= hF ? 0 : -1;
}

int COGLineaDatos::GetMedioAncho(CDC* pDC, bool bRedondear) {
  CControlEscalaAbstract* e = GetControlEscala();
  const double ancho = e != nullptr ? e->GetAnchoBarra() : 0.0;
  const double medio = bRedondear ? Redondear(ancho / 2.0) : std::trunc(ancho / 2.0);
  int w = std::isfinite(medio) ? static_cast<int>(std::clamp(medio, 0.0, 100000.0)) : 0;
  const bool imprimiendo = (pDC != nullptr && pDC->IsPrinting()) || IsPrinting();
  if (w > 10) w = std::min(w, imprimiendo ? 40 : 50);
  return w;
}

void COGLineaDatos::DibujarTrazo(CDC* pDC, int bDiaPar, int x, int yArriba, int yAbajo) {
  pDC->SelectObject(bDiaPar ? m_pPenBarraPar : m_pPenBarraImpar);
  pDC->MoveTo(x, std::min(yArriba, yAbajo));
  pDC->LineTo(x, std::max(yArriba, yAbajo) + 1);
}

// ---- the walk -----------------------------------------------------------------------------------------

void COGLineaDatos::PintarLineaDatos(CDC* pDC, int nPrimera, int nUltima, int nLinea, int nDibujada) {
  m_ptUltimo[0].y = -1;
  m_nLadoParabolico = 1;
  m_pTrackerBarra->SetInicioFinal(nPrimera, nUltima);
  m_nPrimeraBarra = nPrimera;
  CAdmGraficoAbstract* adm = m_pAdmGrafico;
  CControlEscalaAbstract* e = GetControlEscala();
  if (pDC == nullptr || m_pFuente == nullptr || adm == nullptr || e == nullptr) return;
  if (m_pFuente->GetTotalDatos(nLinea) < 1 || nPrimera < 0 || nUltima < 0) return;
  if (!AcotarAlEje(nUltima) || nUltima < nPrimera) return;
  // The scale counts bars from the first visible one (the engine may paint from the bar before).
  const long origen = adm->GetPrimeraBarraVisible();

  // The source bars of the visible range: the first at or after the start of the first visible
  // bar, the last at or before the end of the last one.
  const long fechaInicio = adm->GetFechaInicioEV(nPrimera), horaInicio = adm->GetHoraInicioEV(nPrimera);
  const long fechaFin = adm->GetFechaFinEV(nUltima), horaFin = adm->GetHoraFinEV(nUltima);
  long s0 = m_pFuente->SeekFecha(fechaInicio, horaInicio, 1, nLinea);
  long s1 = m_pFuente->SeekFecha(fechaFin, horaFin, 0, nLinea);
  const bool especial = IsSpecialCompresion(-1) != 0;
  if (s0 >= 0 && especial) s0 = ::SearchCorrectBar(adm, m_pFuente, nPrimera, s0, nLinea, 1);
  if (s1 >= 0 && especial) s1 = ::SearchCorrectBar(adm, m_pFuente, nUltima, s1, nLinea, 0);
  e->SetRangoFechaHora(fechaInicio, horaInicio, fechaFin, horaFin);
  // No source bar within the visible range: nothing to draw.
  if (s0 < 0 || s1 < 0 || s1 < s0) return;

  int tipo = GetTipoRepLinea(nDibujada);
  if (tipo == REP_NINGUNA) return;
  CFuenteDatos* fuentePadre = nullptr;
  if (tipo == REP_PARABOLICO) {
    CObjetoGrafico* padre = GetObjetoPadre();
    fuentePadre = padre != nullptr ? padre->GetFuente() : nullptr;
    if (fuentePadre == nullptr) tipo = REP_LINEA;
  }
  const int w = GetMedioAncho(pDC, true);
  const double banda = GetBandaHisto(nDibujada);
  CPen* plumaAnterior = pDC->SelectObject(m_pPenBarraImpar);
  CBrush* brochaAnterior = pDC->GetCurrentBrush();

  m_dVolumenRef = 0.0;
  if (!PintarDenso(pDC, nPrimera, nUltima, nLinea, nDibujada, tipo, s0, s1)) {
    // The reference of the equivolume renderer (which draws bar by bar): the largest volume of the
    // bars being painted.
    if (const double* volumen = m_pFuente->GetSerieContigua(CAMPO_VOLUMEN, nLinea))
      for (long s = s0; s <= s1; ++s)
        if (EsValor(volumen[s])) m_dVolumenRef = std::max(m_dVolumenRef, volumen[s]);
    long i = nPrimera, s = s0;
    do {
      const int sb = static_cast<int>(s);
      const int lado = CompararConPosicion(i, m_pFuente->GetDatos(sb, CAMPO_FECHA, nLinea).GetInt(),
                                           m_pFuente->GetDatos(sb, CAMPO_HORA, nLinea).GetInt());
      if (lado != 0) {
        if (lado > 0)
          ++i;
        else
          ++s;
        continue;
      }
      const double cierre = m_pFuente->GetDatos(sb, CAMPO_CIERRE, nLinea).GetDouble();
      if (!EsValor(cierre)) {
        // A marker close breaks the line.
        for (CPoint& p : m_ptUltimo) p = CPoint(-1, -1);
      } else {
        double apertura = m_pFuente->GetDatos(sb, CAMPO_APERTURA, nLinea).GetDouble();
        double maximo = m_pFuente->GetDatos(sb, CAMPO_MAXIMO, nLinea).GetDouble();
        double minimo = m_pFuente->GetDatos(sb, CAMPO_MINIMO, nLinea).GetDouble();
        const int diaPar = adm->GetFechaFinEV(i) % 2 == 0 ? 1 : 0;
        const int x = static_cast<int>(i - origen);
        // A breadth bar: the counts in high and low, nothing at its zero open and close.
        const bool amplitud = apertura == 0.0 && cierre == 0.0 && EsValor(maximo) && EsValor(minimo);
        if (amplitud && EsTipoLinea(tipo)) {
          apertura = minimo = maximo;
        }
        const double c = amplitud && EsTipoLinea(tipo) ? maximo : cierre;
        switch (tipo) {
          case REP_LINEA: DibujarFormatoLinea(pDC, diaPar, x, apertura, maximo, minimo, c); break;
          case REP_BARRA:
          case REP_VELA:
            if (amplitud)
              DibujarTrazo(pDC, diaPar, e->GetXDeBarra(x), e->GetYDePrecio(maximo), e->GetYDePrecio(minimo));
            else if (tipo == REP_BARRA)
              DibujarFormatoBarra(pDC, diaPar, x, nPrimera, apertura, maximo, minimo, cierre, w);
            else
              DibujarFormatoCandel(pDC, diaPar, x, apertura, maximo, minimo, cierre, w);
            break;
          case REP_HISTOGRAMA: DibujarFormatoHistograma(pDC, diaPar, x, apertura, maximo, minimo, c, banda); break;
          case REP_PUNTEADA: DibujarFormatoLineaPunteada(pDC, diaPar, x, apertura, maximo, minimo, c); break;
          case REP_HISTOGRAMA_RELLENO:
            DibujarFormatoHistogramaRelleno(pDC, diaPar, x, apertura, maximo, minimo, c, banda);
            break;
          case REP_VOLUMEN: DibujarFormatoVolumen(pDC, diaPar, x, apertura, maximo, minimo, c, banda); break;
          case REP_PARABOLICO:
            DibujarFormatoParabolico(pDC, diaPar, sb, x, c, fuentePadre->GetDatos(sb, CAMPO_MAXIMO, 0).GetDouble(),
                                     fuentePadre->GetDatos(sb, CAMPO_MINIMO, 0).GetDouble());
            break;
          case REP_PUNTO_FIGURA: DibujarFormatoPuntoFigura(pDC, x, sb, nLinea, w); break;
          case REP_RUPTURA_LINEAS:
          case REP_RUPTURA_CAJAS: DibujarFormatoThreeLineBreak(pDC, x, sb, nLinea); break;
          default: break;
        }
      }
      ++i;
      ++s;
    } while (s <= s1 && i <= nUltima);

    if (tipo == REP_PUNTEADA && !m_arrPuntos.IsEmpty()) {
      LOGPEN lp{};
      if (m_pPenBarraPar != nullptr) m_pPenBarraPar->GetLogPen(&lp);
      CPen punteada(PS_DOT, lp.lopnWidth.x, lp.lopnColor);
      pDC->SelectObject(&punteada);
      pDC->Polyline(m_arrPuntos.GetData(), static_cast<int>(m_arrPuntos.GetSize()));
      pDC->SelectObject(m_pPenBarraImpar);
    }
  }
  m_arrPuntos.RemoveAll();
  pDC->SelectObject(plumaAnterior);
  if (brochaAnterior != nullptr) pDC->SelectObject(brochaAnterior);
  for (CPoint& p : m_ptUltimo) p.x = -1;
}

// ---- dense zoom-outs ----------------------------------------------------------------------------------

bool COGLineaDatos::PintarDenso(CDC* pDC, int nPrimera, int nUltima, int nLinea, int nDibujada, int nTipo,
                                long lPrimeraFuente, long lUltimaFuente) {
  CControlEscalaAbstract* e = GetControlEscala();
  const double ancho = e->GetAnchoBarra();
  if (!(ancho > 0.0) || ancho >= 1.0) return false;
  // Columns and blocks of a special representation are few: they are drawn one by one.
  if (nTipo == REP_PUNTO_FIGURA || nTipo == REP_RUPTURA_LINEAS || nTipo == REP_RUPTURA_CAJAS) return false;
  // The reducer places the source's bars on consecutive positions: the source must hold every
  // position between its first and its last visible bar, as the series that made the axis and its
  // calculations do. Others are walked bar by bar.
  CAdmGraficoAbstract* adm = m_pAdmGrafico;
  const int b0 = static_cast<int>(lPrimeraFuente), b1 = static_cast<int>(lUltimaFuente);
  const long p0 = adm->GetPosicionEV(m_pFuente->GetDatos(b0, CAMPO_FECHA, nLinea).GetInt(),
                                     m_pFuente->GetDatos(b0, CAMPO_HORA, nLinea).GetInt(), 0);
  const long p1 = adm->GetPosicionEV(m_pFuente->GetDatos(b1, CAMPO_FECHA, nLinea).GetInt(),
                                     m_pFuente->GetDatos(b1, CAMPO_HORA, nLinea).GetInt(), 0);
  if (p0 < 0 || p1 < 0 || p1 - p0 != lUltimaFuente - lPrimeraFuente) return false;
  const long desplazamiento = p0 - lPrimeraFuente;
  // Columns count from the first visible bar, as the scale does: column c stands at x0 + c.
  const long origen = adm->GetPrimeraBarraVisible();
  if (nUltima < origen) return true;
  const int columnas = static_cast<int>(std::floor((nUltima - origen) * ancho)) + 1;
  const int desde = std::max(0, static_cast<int>(std::floor((nPrimera - origen) * ancho)));
  // A new last price changes the last column only; the reduction of the view is kept otherwise.
  st_Denso& denso = m_aDenso[std::clamp(nDibujada, 0, kMaxLineas - 1)];
  denso.reductor.ActualizarUltima(m_pFuente);
  const std::vector<st_Columna>& cols = denso.reductor.Reducir(m_pFuente, nLinea, origen, ancho, columnas, desplazamiento);

  const int x0 = e->GetXDeBarra(0);
  const bool linea = EsTipoLinea(nTipo);
  const bool conBanda = nTipo == REP_HISTOGRAMA || nTipo == REP_HISTOGRAMA_RELLENO || nTipo == REP_VOLUMEN;
  const bool une = linea && nTipo != REP_VOLUMEN && nTipo != REP_PARABOLICO;
  const int yBanda = conBanda ? e->GetYDePrecio(GetBandaHisto(nDibujada)) : 0;
  const COLORREF crArea = GetColorRellenoHisto(nDibujada);  // the filled histogram's columns
  // The price the line types join (the advances on a breadth series).
  static constexpr int kCampoOrigen[] = {CAMPO_CIERRE, CAMPO_MAXIMO, CAMPO_MINIMO, CAMPO_APERTURA};
  const int campoOrigen = kCampoOrigen[std::clamp(m_nOrigenDatos, 1, 4) - 1];
  // The extents of the joined price per column (lowest, highest, last), kept with the reduction
  // they were read from; a new last price reads the last column again.
  if (linea) {
    const long long clave = static_cast<long long>(denso.reductor.GetReducciones()) * 16 + campoOrigen;
    const bool todas = clave != denso.clave || denso.extremos.size() != 3 * cols.size();
    if (todas) denso.extremos.assign(3 * cols.size(), YRB_SIN_VALOR);
    denso.clave = clave;
    for (int c = static_cast<int>(cols.size()) - 1; c >= 0; --c) {
      const st_Columna& col = cols[static_cast<size_t>(c)];
      if (col.Vacia()) continue;
      // A breadth column joins its advances.
      const int campo = col.apertura == 0.0 && col.cierre == 0.0 ? CAMPO_MAXIMO : campoOrigen;
      double* ext = &denso.extremos[3 * static_cast<size_t>(c)];
      if (!ExtremosCampo(m_pFuente, campo, nLinea, col.primera, col.ultima, ext[0], ext[1], ext[2]))
        ext[0] = ext[1] = ext[2] = YRB_SIN_VALOR;
      if (!todas) break;
    }
  }

  LOGPEN lp{};
  if (m_pPenBarraPar != nullptr) m_pPenBarraPar->GetLogPen(&lp);
  CPen punteada(PS_DOT, lp.lopnWidth.x, lp.lopnColor);
  // A solid pen one pixel wide strokes a column as a one-pixel fill (the cheaper call of the DC).
  auto relleno = [](CPen* pluma, COLORREF& cr) {
    LOGPEN l{};
    if (pluma == nullptr || !pluma->GetLogPen(&l) || l.lopnStyle != PS_SOLID || l.lopnWidth.x > 1) return false;
    cr = l.lopnColor;
    return true;
  };
  COLORREF crPar = 0, crImpar = 0;
  const bool rellenoPar = relleno(m_pPenBarraPar, crPar), rellenoImpar = relleno(m_pPenBarraImpar, crImpar);
  CPen* actual = nullptr;
  auto trazo = [&](CPen* pluma, int x, int yArriba, int yAbajo) {
    if (pluma == m_pPenBarraPar && rellenoPar) return pDC->FillSolidRect(x, yArriba, 1, yAbajo - yArriba + 1, crPar);
    if (pluma == m_pPenBarraImpar && rellenoImpar)
      return pDC->FillSolidRect(x, yArriba, 1, yAbajo - yArriba + 1, crImpar);
    if (pluma != actual) pDC->SelectObject(actual = pluma);
    pDC->MoveTo(x, yArriba);
    pDC->LineTo(x, yAbajo + 1);
  };
  int yAnterior = INT_MIN;
  for (int c = desde; c < static_cast<int>(cols.size()); ++c) {
    const st_Columna& col = cols[static_cast<size_t>(c)];
    const double* ext = linea ? &denso.extremos[3 * static_cast<size_t>(c)] : nullptr;
    if (col.Vacia() || (ext != nullptr && ext[0] == YRB_SIN_VALOR)) {
      yAnterior = INT_MIN;
      continue;
    }
    const int x = x0 + c;
    const bool diaPar = m_pFuente->GetDatos(static_cast<int>(col.ultima), CAMPO_FECHA, nLinea).GetInt() % 2 == 0;
    CPen* pluma = nTipo == REP_PUNTEADA ? &punteada : (diaPar ? m_pPenBarraPar : m_pPenBarraImpar);
    if (!linea) {
      trazo(pluma, x, e->GetYDePrecio(col.maximo), e->GetYDePrecio(col.minimo));
      continue;
    }
    int yArriba = e->GetYDePrecio(ext[1]), yAbajo = e->GetYDePrecio(ext[0]);
    if (une && yAnterior != INT_MIN) {
      yArriba = std::min(yArriba, yAnterior);
      yAbajo = std::max(yAbajo, yAnterior);
    }
    if (conBanda) {
      yArriba = std::min(yArriba, yBanda);
      yAbajo = std::max(yAbajo, yBanda);
    }
    if (nTipo == REP_HISTOGRAMA_RELLENO)
      pDC->FillSolidRect(x, yArriba, 1, yAbajo - yArriba + 1, crArea);
    else
      trazo(pluma, x, yArriba, yAbajo);
    yAnterior = e->GetYDePrecio(ext[2]);
  }
  pDC->SelectObject(m_pPenBarraImpar);
  return true;
}

// ---- renderers ------------------------------------------------------------------------------------------

void COGLineaDatos::DibujarFormatoBarra(CDC* pDC, int bDiaPar, int nX, int /*nPrimera*/, double dApertura,
                                        double dMaximo, double dMinimo, double dCierre, int w) {
  CControlEscalaAbstract* e = GetControlEscala();
  const int x = e->GetXDeBarra(nX);
  const int yA = e->GetYDePrecio(dApertura), yC = e->GetYDePrecio(dCierre);
  int yH = e->GetYDePrecio(dMaximo), yL = e->GetYDePrecio(dMinimo);
  if (yH > yL) std::swap(yH, yL);
  pDC->SelectObject(bDiaPar ? m_pPenBarraPar : m_pPenBarraImpar);
  pDC->MoveTo(x, yH);
  pDC->LineTo(x, yL + 1);
  if (w <= 1) w = 2;
  pDC->SelectObject(bDiaPar ? m_pPenCierrePar : m_pPenCierreImpar);
  pDC->MoveTo(x, yC);
  pDC->LineTo(x + w, yC);
  pDC->SelectObject(bDiaPar ? m_pPenAperturaPar : m_pPenAperturaImpar);
  pDC->MoveTo(x - w + 1, yA);
  pDC->LineTo(x, yA);
}

void COGLineaDatos::DibujarFormatoCandel(CDC* pDC, int bDiaPar, int nX, double dApertura, double dMaximo,
                                         double dMinimo, double dCierre, int w) {
  if (!m_bVelasLeido) {
    m_bVelasColorDia = VelasColorDiaPerfil();
    m_bVelasLeido = 1;
  }
  if (w < 2) w = 2;
  CControlEscalaAbstract* e = GetControlEscala();
  const int x = e->GetXDeBarra(nX);
  const int yA = e->GetYDePrecio(dApertura), yH = e->GetYDePrecio(dMaximo);
  const int yL = e->GetYDePrecio(dMinimo), yC = e->GetYDePrecio(dCierre);
  CPen* temporal = m_bVelasColorDia ? nullptr : new CPen(GetEstilo(), GetGrosor(), m_crBordeVela);
  pDC->SelectObject(temporal != nullptr ? temporal : (bDiaPar ? m_pPenBarraPar : m_pPenBarraImpar));
  // The body's outline between two rows, and its interior filled.
  auto cuerpo = [&](int yArriba, int yAbajo, const COLORREF* relleno) {
    const POINT contorno[] = {{x - w + 1, yArriba}, {x + w - 1, yArriba}, {x + w - 1, yAbajo},
                              {x - w + 1, yAbajo},  {x - w + 1, yArriba}};
    pDC->Polyline(contorno, 5);
    if (relleno != nullptr && x + w - 1 > x - w + 2 && yAbajo - 1 > yArriba)
      pDC->FillSolidRect(x - w + 2, yArriba + 1, (x + w - 1) - (x - w + 2), yAbajo - yArriba - 1, *relleno);
  };
  if (yC < yA) {
    // Rising.
    pDC->MoveTo(x, yH);
    pDC->LineTo(x, yC);
    pDC->MoveTo(x, yA);
    pDC->LineTo(x, yL + 1);
    const COLORREF relleno = m_bColorUnico ? m_crColorUnico : m_crVelaAlcista;
    cuerpo(yC, yA, m_bVelasColorDia ? nullptr : &relleno);
  } else {
    // Falling, or a doji.
    COLORREF relleno;
    if (m_bVelasColorDia)
      relleno = m_bColorUnico ? m_crColorUnico : (bDiaPar ? m_crBarraPar : m_crBarraImpar);
    else
      relleno = m_bColorUnico ? m_crColorUnico : m_crVelaBajista;
    pDC->MoveTo(x, yH);
    pDC->LineTo(x, yL + 1);
    if (yA < yC) {
      cuerpo(yA, yC, &relleno);
    } else {
      pDC->MoveTo(x - w + 1, yA);
      pDC->LineTo(x + w, yA);
    }
  }
  if (temporal != nullptr) {
    pDC->SelectObject(m_pPenBarraImpar);
    delete temporal;
  }
}

void COGLineaDatos::DibujarFormatoLinea(CDC* pDC, int bDiaPar, int nX, double dApertura, double dMaximo,
                                        double dMinimo, double dCierre) {
  CControlEscalaAbstract* e = GetControlEscala();
  const int x = e->GetXDeBarra(nX);
  const double precios[4] = {dCierre, dMaximo, dMinimo, dApertura};
  const int k = std::clamp(m_nOrigenDatos, 1, 4) - 1;
  const CPoint nuevo(x, e->GetYDePrecio(precios[k]));
  pDC->SelectObject(bDiaPar ? m_pPenBarraPar : m_pPenBarraImpar);
  pDC->MoveTo(m_ptUltimo[k].x >= 0 ? m_ptUltimo[k] : nuevo);
  pDC->LineTo(nuevo);
  for (int p = 0; p < 4; ++p) m_ptUltimo[p] = CPoint(x, e->GetYDePrecio(precios[p]));
}

void COGLineaDatos::DibujarFormatoLineaPunteada(CDC* /*pDC*/, int /*bDiaPar*/, int nX, double dApertura,
                                                double dMaximo, double dMinimo, double dCierre) {
  CControlEscalaAbstract* e = GetControlEscala();
  const double precios[4] = {dCierre, dMaximo, dMinimo, dApertura};
  m_arrPuntos.Add(CPoint(e->GetXDeBarra(nX), e->GetYDePrecio(precios[std::clamp(m_nOrigenDatos, 1, 4) - 1])));
}

void COGLineaDatos::DibujarFormatoHistograma(CDC* pDC, int bDiaPar, int nX, double dApertura, double dMaximo,
                                             double dMinimo, double dCierre, double dBanda) {
  CControlEscalaAbstract* e = GetControlEscala();
  const int xAnterior = m_ptUltimo[0].x;
  DibujarFormatoLinea(pDC, bDiaPar, nX, dApertura, dMaximo, dMinimo, dCierre);
  const int x = e->GetXDeBarra(nX), yBanda = e->GetYDePrecio(dBanda);
  pDC->MoveTo(x, e->GetYDePrecio(dCierre));
  pDC->LineTo(x, yBanda);
  pDC->MoveTo(xAnterior, yBanda);
  pDC->LineTo(x, yBanda);
}

void COGLineaDatos::DibujarFormatoHistogramaRelleno(CDC* pDC, int bDiaPar, int nX, double dApertura, double dMaximo,
                                                    double dMinimo, double dCierre, double dBanda) {
  CControlEscalaAbstract* e = GetControlEscala();
  const CPoint anterior = m_ptUltimo[0];
  const int x = e->GetXDeBarra(nX), yBanda = e->GetYDePrecio(dBanda), yC = e->GetYDePrecio(dCierre);
  if (anterior.x >= 0) {
    const POINT area[] = {{anterior.x, anterior.y}, {x, yC}, {x, yBanda}, {anterior.x, yBanda}};
    pDC->SelectObject(bDiaPar ? m_pBrushPar : m_pBrushImpar);
    const int modo = pDC->SetPolyFillMode(WINDING);
    pDC->Polygon(area, 4);
    pDC->SetPolyFillMode(modo);
  }
  DibujarFormatoHistograma(pDC, bDiaPar, nX, dApertura, dMaximo, dMinimo, dCierre, dBanda);
}

void COGLineaDatos::DibujarFormatoVolumen(CDC* pDC, int bDiaPar, int nX, double dApertura, double dMaximo,
                                          double dMinimo, double dCierre, double dBanda) {
  CControlEscalaAbstract* e = GetControlEscala();
  const double precios[4] = {dCierre, dMaximo, dMinimo, dApertura};
  const int x = e->GetXDeBarra(nX), yBanda = e->GetYDePrecio(dBanda);
  pDC->SelectObject(bDiaPar ? m_pPenBarraPar : m_pPenBarraImpar);
  pDC->MoveTo(x, e->GetYDePrecio(precios[std::clamp(m_nOrigenDatos, 1, 4) - 1]));
  pDC->LineTo(x, yBanda);
  pDC->MoveTo(m_ptUltimo[0].x, yBanda);
  pDC->LineTo(x, yBanda);
  for (int p = 0; p < 4; ++p) m_ptUltimo[p] = CPoint(x, e->GetYDePrecio(precios[p]));
}

void COGLineaDatos::DibujarFormatoParabolico(CDC* pDC, int bDiaPar, int nBarraFuente, int nX, double dValor,
                                             double dMaximoPadre, double dMinimoPadre) {
  CControlEscalaAbstract* e = GetControlEscala();
  const CPoint punto(e->GetXDeBarra(nX), e->GetYDePrecio(dValor));
  pDC->SelectObject(bDiaPar ? m_pPenBarraPar : m_pPenBarraImpar);
  bool corte = false;
  if (dValor > dMaximoPadre && m_nLadoParabolico == 1) {
    corte = true;
    m_nLadoParabolico = 0;
  } else if (dValor < dMinimoPadre && m_nLadoParabolico == 0) {
    corte = true;
    m_nLadoParabolico = 1;
  }
  const CPoint anterior = m_ptUltimo[0];
  if (corte) {
    if (m_pFuente->GetTipoFuente() == kFuenteSAR && anterior.x >= 0) {
      const double unido = m_pFuente->GetDatos(nBarraFuente, CAMPO_CIERRE, 1).GetDouble();
      if (EsValor(unido)) {
        pDC->MoveTo(anterior);
        pDC->LineTo(punto.x, e->GetYDePrecio(unido));
      }
    }
    pDC->MoveTo(punto);
  } else {
    pDC->MoveTo(anterior.x >= 0 ? anterior : punto);
    pDC->LineTo(punto);
  }
  m_ptUltimo[0] = punto;
}

void COGLineaDatos::DibujarFormatoPuntoFigura(CDC* pDC, int nX, int nBarraFuente, int nLinea, int w) {
  CControlEscalaAbstract* e = GetControlEscala();
  auto campo = [&](int c) { return m_pFuente->GetDatos(nBarraFuente, c, nLinea).GetDouble(); };
  const double caja = campo(CAMPO_CAJA);
  const bool porcentaje = campo(CAMPO_PORCENTAJE) != YRB_SIN_VALOR;
  double p = campo(CAMPO_PRECIO_INICIAL);
  const double cajas = campo(CAMPO_NUM_CAJAS);
  const bool sube = campo(CAMPO_DIRECCION) == 1.0;
  // An indicator's line reads the marker here; a box that is no positive size draws nothing.
  if (!EsValor(caja) || caja <= 0.0 || !EsValor(p) || !EsValor(cajas) || cajas < 1.0) return;
  const int n = static_cast<int>(std::min(cajas, static_cast<double>(kMaxCajas)));
  const int x = e->GetXDeBarra(nX);
  pDC->SelectObject(sube ? m_pPenBarraPar : m_pPenBarraImpar);
  CGdiObject* brochaAnterior = pDC->SelectStockObject(NULL_BRUSH);
  for (int k = 0; k < n; ++k) {
    const int y1 = e->GetYDePrecio(p);
    double siguiente;
    if (porcentaje)
      siguiente = sube ? p * (1.0 + caja / 100.0) : p * (1.0 - caja / 100.0);
    else
      siguiente = p - caja;
    const int y2 = e->GetYDePrecio(siguiente);
    if (sube) {
      pDC->MoveTo(x - w, y1);
      pDC->LineTo(x + w, y2);
      pDC->MoveTo(x + w, y1);
      pDC->LineTo(x - w, y2);
      p += porcentaje ? p * caja / 100.0 : caja;
    } else {
      pDC->Ellipse(x - w, y1, x + w, y2);
      p -= porcentaje ? p * caja / 100.0 : caja;
    }
  }
  if (brochaAnterior != nullptr) pDC->SelectObject(brochaAnterior);
}

void COGLineaDatos::DibujarFormatoThreeLineBreak(CDC* pDC, int nX, int nBarraFuente, int nLinea) {
  CControlEscalaAbstract* e = GetControlEscala();
  const double inicio = m_pFuente->GetDatos(nBarraFuente, CAMPO_PRECIO_INICIAL, nLinea).GetDouble();
  const double fin = m_pFuente->GetDatos(nBarraFuente, CAMPO_PRECIO_FINAL, nLinea).GetDouble();
  const bool sube = m_pFuente->GetDatos(nBarraFuente, CAMPO_DIRECCION, nLinea).GetDouble() == 1.0;
  if (!EsValor(inicio) || !EsValor(fin)) return;
  const double ancho = e->GetAnchoBarra();
  const int medio = (std::isfinite(ancho) ? static_cast<int>(std::clamp(ancho, 0.0, 100000.0)) : 0) / 2;
  const int x = e->GetXDeBarra(nX), yInicio = e->GetYDePrecio(inicio), yFin = e->GetYDePrecio(fin);
  pDC->SelectObject(sube ? m_pPenBarraPar : m_pPenBarraImpar);
  const POINT contorno[] = {{x - medio, yInicio}, {x - medio, yFin}, {x + medio, yFin}, {x + medio, yInicio},
                            {x - medio, yInicio}};
  pDC->Polyline(contorno, 5);
  if (!sube && m_pBrushImpar != nullptr) {
    CRect r(x - medio, yFin, x + medio, yInicio);
    r.NormalizeRect();
    pDC->FillRect(&r, m_pBrushImpar);
  }
}

void COGLineaDatos::DibujarFormatoEquiVolumen(CDC* pDC, int bDiaPar, int nX, int nBarraFuente, int nLinea,
                                              int /*nReservado*/, double /*dReservado1*/, double dArriba,
                                              double dAbajo, double /*dReservado2*/, int nAnchoMaximo) {
  if (!(m_dVolumenRef > 0.0)) return;
  const double volumen = m_pFuente->GetDatos(nBarraFuente, CAMPO_VOLUMEN, nLinea).GetDouble();
  if (!EsValor(volumen)) return;
  CControlEscalaAbstract* e = GetControlEscala();
  const int medio = static_cast<int>(nAnchoMaximo * std::trunc(volumen) / m_dVolumenRef);
  const int x = e->GetXDeBarra(nX);
  pDC->SelectObject(bDiaPar ? m_pPenBarraPar : m_pPenBarraImpar);
  pDC->Rectangle(x - medio, e->GetYDePrecio(dArriba), x + medio, e->GetYDePrecio(dAbajo));
}
