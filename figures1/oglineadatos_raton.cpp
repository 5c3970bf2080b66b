// The hit test of a series (which line the mouse touches and which day colour set), the mouse
// handlers that select it through the bar tracker, and the tracker's handles along the series.
//
// Tolerances: 4 pixels from the segment joining two closes for the line types; 3 pixels above and
// below a bar's extent and 3 pixels across its x; anywhere within the body for candles, and within
// the half width (at most 50 pixels) for point-and-figure columns and line-break blocks.
#include "figures1/oglineadatos.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/ventanagraficoabstract.h"
#include "mathlib/matematicas.h"
#include "yrbcore/fuentedatos.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr double kToleranciaLinea = 4.0;
constexpr int kToleranciaBarra = 3;
constexpr int kMaxSemiAnchoColumna = 50;
constexpr int kMaxLineas = 10;

double Valor(CFuenteDatos* pFuente, long lBarra, int nCampo, int nLinea) {
  return pFuente->GetDatos(static_cast<int>(lBarra), nCampo, nLinea).GetDouble();
}

// The vertical span of a point-and-figure column in pixels (top <= bottom): a rising column from
// one box below its first price up to its last box, a falling one from its first price down n boxes.
void SpanColumna(CFuenteDatos* pFuente, CControlEscalaAbstract* pEscala, long lColumna, int nLinea, int& nArriba,
                 int& nAbajo) {
  const double dCaja = Valor(pFuente, lColumna, 11, nLinea);
  const bool bPorcentaje = !EsSinValor(Valor(pFuente, lColumna, 17, nLinea));
  const double p = Valor(pFuente, lColumna, 13, nLinea);
  const double dCajas = Valor(pFuente, lColumna, 12, nLinea);
  const int n = EsSinValor(dCajas) || !(dCajas > 0.0) ? 0 : static_cast<int>(std::min(dCajas, 1.0e6));
  const bool bSube = Valor(pFuente, lColumna, 14, nLinea) == 1.0;
  const int y = pEscala->GetYDePrecio(p);
  const int k = std::abs(y - pEscala->GetYDePrecio(p - (bPorcentaje ? p * dCaja / 100.0 : dCaja)));
  if (bSube) {
    nAbajo = y + k;
    nArriba = y - (n > 0 ? n - 1 : 0) * k;
  } else {
    nArriba = y;
    nAbajo = y + n * k;
  }
  if (nArriba > nAbajo) std::swap(nArriba, nAbajo);
}

// The chart's position of a date and time (the first at or after it) for dates that come in
// order, as the bars of a line do: each search starts where the last one ended and gallops over
// the axis' array instead of bisecting all of it. Without the array, the chart manager's search.
class CBuscadorPosiciones {
public:
  explicit CBuscadorPosiciones(CAdmGraficoAbstract* pAdm) : m_pAdm(pAdm) {
    if (CYrbEV* pEV = pAdm->GetEspacioVirtual()) {
      m_pPos = pEV->GetPosicionesEV();
      m_lTotal = pEV->GetTotalBarrasEV();
    }
  }
  long Buscar(long lFecha, long lHora) {
    if (m_pPos == nullptr) return m_pAdm->GetPosicionEV(lFecha, lHora, 0);
    const CYrbEV::Posicion p{lFecha, lHora};
    long lBajo = m_lDesde;  // every position before lBajo is earlier than p
    if (lBajo > 0 && !(m_pPos[lBajo - 1] < p)) lBajo = 0;  // a date out of order: the whole axis
    long lAlto = lBajo;
    for (long lPaso = 1; lAlto < m_lTotal && m_pPos[lAlto] < p; lPaso *= 2) {
      lBajo = lAlto + 1;
      lAlto = lBajo + lPaso;
    }
    lAlto = std::min(lAlto, m_lTotal);
    m_lDesde = static_cast<long>(std::lower_bound(m_pPos + lBajo, m_pPos + lAlto, p) - m_pPos);
    return m_lDesde < m_lTotal ? m_lDesde : -1;
  }

private:
  CAdmGraficoAbstract* m_pAdm;
  const CYrbEV::Posicion* m_pPos = nullptr;
  long m_lTotal = 0;
  long m_lDesde = 0;
};

}  // namespace

int COGLineaDatos::PtInObject(CPoint pt) {
  CFuenteDatos* pFuente = GetFuente();
  CAdmGraficoAbstract* pAdm = GetAdmGrafico();
  CControlEscalaAbstract* pEscala = GetControlEscala();
  if (pFuente == nullptr || pAdm == nullptr || pEscala == nullptr) return 0;
  const long lUltima = pFuente->GetTotalDatos(0) - 1;
  if (lUltima < 0) return 0;

  const long b = pEscala->GetBarraDeX(pt.x);
  const int xBarra = pEscala->GetXDeBarra(static_cast<double>(b));
  int dx = std::abs(xBarra - pt.x);
  // Bars are counted from the chart's first visible one, as the scale counts them when it draws.
  const long lOrigen = pAdm->GetPrimeraBarraVisible();
  const long v = b + lOrigen;
  const long lFechaIni = pAdm->GetFechaInicioEV(v), lHoraIni = pAdm->GetHoraInicioEV(v);
  const long lFechaFin = pAdm->GetFechaFinEV(v), lHoraFin = pAdm->GetHoraFinEV(v);

  // The position in the source's virtual space, and the source's bar in force at the end of v.
  CYrbEV* pEV = pFuente->GetEV();
  const long g = pEV != nullptr ? pEV->SeekFechaHora(lFechaFin, lHoraFin, 1) : -1;
  const long s = pFuente->SetCurrentBar(lFechaFin, lHoraFin);
  if (s < 0) return 0;
  const long lFechaS = pFuente->GetDatos(static_cast<int>(s), CAMPO_FECHA, 0).GetInt();
  const long lHoraS = pFuente->GetDatos(static_cast<int>(s), CAMPO_HORA, 0).GetInt();
  const int nSemiAncho = static_cast<int>(pEscala->GetAnchoBarra()) / 2;
  const int nSemiAnchoColumna = std::min(nSemiAncho, kMaxSemiAnchoColumna);

  // The pixel of a source bar's close on line j: x of its own position on the chart.
  auto pixelCierre = [&](long lBarra, int j, CPoint& p) {
    const double dCierre = Valor(pFuente, lBarra, CAMPO_CIERRE, j);
    if (EsSinValor(dCierre)) return false;
    const long lPos = pAdm->GetPosicionEV(pFuente->GetDatos(static_cast<int>(lBarra), CAMPO_FECHA, 0).GetInt(),
                                          pFuente->GetDatos(static_cast<int>(lBarra), CAMPO_HORA, 0).GetInt(), 0);
    if (lPos < 0) return false;
    p = CPoint(pEscala->GetXDeBarra(static_cast<double>(std::max<long>(0, lPos - lOrigen))),
               pEscala->GetYDePrecio(dCierre));
    return true;
  };

  const int nLineas = pFuente->GetTotalLineas();
  for (int j = 0, nVistas = 0; j < kMaxLineas && nVistas < nLineas; ++j) {
    if (!pFuente->EsLineaValida(j)) continue;
    ++nVistas;
    const int nTipo = GetTipoRepLinea(j);
    double dMaximo = Valor(pFuente, s, CAMPO_MAXIMO, j);
    double dMinimo = Valor(pFuente, s, CAMPO_MINIMO, j);
    if (EsSinValor(dMaximo) || EsSinValor(dMinimo)) {
      // A line that keeps one value per bar (an indicator's): its extent is that value.
      dMaximo = dMinimo = Valor(pFuente, s, CAMPO_CIERRE, j);
      if (EsSinValor(dMaximo)) continue;
    }
    int nArriba = pEscala->GetYDePrecio(dMaximo);
    int nAbajo = pEscala->GetYDePrecio(dMinimo);
    int nDx = dx;
    long lFechaHit = lFechaS;  // the date whose parity picks the day colour set
    int nLineaHueco = j;

    switch (nTipo) {
      case 0: case 4: case 7: case 3: case 5: {
        // Beyond the last bar of the series, right of it in time: no line is there.
        if (s == lUltima && CompararFechaHora(lFechaS, lHoraS, lFechaIni, lHoraIni) < 0 &&
            CompararFechaHora(lFechaS, lHoraS, lFechaFin, lHoraFin) < 0)
          return 0;
        const long s1 = pt.x >= xBarra ? s : std::max<long>(0, s - 1);
        const long s2 = pt.x >= xBarra ? std::min(lUltima, s + 1) : s;
        CPoint a, c;
        if (pixelCierre(s1, j, a) && pixelCierre(s2, j, c)) {
          const bool bHit = a.x != c.x ? CMatematicas::DistanciaPuntoRecta(a, c, pt) <= kToleranciaLinea
                                       : pt.y >= std::min(nArriba, nAbajo) - kToleranciaBarra &&
                                             pt.y <= std::max(nArriba, nAbajo) + kToleranciaBarra &&
                                             dx <= kToleranciaBarra;
          if (bHit) {
            m_nLineaActiva = j;
            m_bDiaParSeleccionado = lFechaS % 2 == 0 ? 1 : 0;
            return 1;
          }
        }
        if (nTipo == 0 || nTipo == 4 || nTipo == 7) continue;
        [[fallthrough]];
      }
      case 6: {
        // The base level stretches the extent to itself.
        const double dBanda = GetBandaHisto(j);
        if (dBanda >= dMinimo)
          nArriba = pEscala->GetYDePrecio(dBanda);
        else
          nAbajo = pEscala->GetYDePrecio(dBanda);
        break;
      }
      case 2:
        nArriba = pEscala->GetYDePrecio(Valor(pFuente, s, CAMPO_APERTURA, j));
        nAbajo = pEscala->GetYDePrecio(Valor(pFuente, s, CAMPO_CIERRE, j));
        if (nDx <= nSemiAncho) nDx = 0;
        break;
      case 8: case 9: case 11: {
        const int nLineaRep = 1000 + j;
        long lColumna = BarraEnPosicion(v, nLineaRep);
        if (lColumna < 0) continue;
        if (nTipo == 8) {
          SpanColumna(pFuente, pEscala, lColumna, nLineaRep, nArriba, nAbajo);
        } else {
          nArriba = pEscala->GetYDePrecio(Valor(pFuente, lColumna, 13, nLineaRep));
          nAbajo = pEscala->GetYDePrecio(Valor(pFuente, lColumna, 20, nLineaRep));
        }
        if (nDx <= nSemiAnchoColumna) nDx = 0;
        lFechaHit = pFuente->GetDatos(static_cast<int>(lColumna), CAMPO_FECHA, nLineaRep).GetInt();
        nLineaHueco = nLineaRep;
        break;
      }
      default:
        break;
    }

    if (g < 0 || EsHueco(static_cast<int>(g), nLineaHueco)) continue;
    if (nArriba > nAbajo) std::swap(nArriba, nAbajo);
    if (pt.y >= nArriba - kToleranciaBarra && pt.y <= nAbajo + kToleranciaBarra && nDx <= kToleranciaBarra) {
      m_nLineaActiva = j;
      m_bDiaParSeleccionado = lFechaHit % 2 == 0 ? 1 : 0;
      return 1;
    }
  }
  return 0;
}

int COGLineaDatos::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CPoint pt = point;
  if (CVentanaGraficoAbstract* pVentana = GetVentanaPadre()) pVentana->ConvertirPunto(&pt);
  const int bHit = PtInObject(pt);
  CObjetoGrafico::SetSeleccionado(bHit);
  SetFocus(bHit);
  if (!bHit) {
    m_pTrackerBarra->SetSeleccionar(0, 1, pDC);
    return 0;
  }
  m_pTrackerBarra->SetSeleccionar(bHit, 0, pDC);
  const int nResultado = m_pTrackerBarra->OnLButtonDown(nFlags, pt, pDC, lParam);
  if (nResultado != 0) {
    CalcularTracker(m_nLineaActiva + 1000);
    if (CControlEscalaAbstract* pPropia = GetControlEscalaPropia(); pPropia != nullptr && !GetUsarEscalaObjetoPadre())
      pPropia->Actualizar();
  }
  if (CAdmGraficoAbstract* pAdm = GetAdmGrafico()) pAdm->Refrescar(pDC);
  return nResultado;
}

int COGLineaDatos::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  return m_pTrackerBarra->OnLButtonUp(nFlags, point, pDC, lParam);
}

int COGLineaDatos::OnSetCursor(CWnd*, UINT, UINT, CPoint point, LPARAM) {
  return GetSeleccionado() ? m_pTrackerBarra->SetCursor(point, 0) : 0;
}

void COGLineaDatos::CalcularTracker(int nLinea) {
  m_nHandles = 0;
  CFuenteDatos* pFuente = GetFuente();
  CAdmGraficoAbstract* pAdm = GetAdmGrafico();
  CControlEscalaAbstract* pEscala = GetControlEscala();
  if (pAdm == nullptr) return;
  const long lPrimera = pAdm->GetPrimeraBarraVisible();
  const long lUltima = pAdm->GetUltimaBarraVisible();
  // The handles stand on the representation line of the line (1000 + n), which is line n itself
  // unless the source draws columns or blocks.
  const int n = ((nLinea % 1000) + 1000) % 1000;
  const int nLineaRep = 1000 + n;
  const int nTipo = GetTipoRepLinea(n);
  long lPaso = 20;
  if (nTipo == 2 || nTipo == 8 || nTipo == 9 || nTipo == 11) lPaso = (lUltima - lPrimera) / 5;
  if (lPaso < 1) lPaso = 5;
  m_pTrackerBarra->SetInicioFinal(static_cast<int>(lPrimera), static_cast<int>(lUltima));
  m_nPrimeraBarra = static_cast<int>(lPrimera);
  if (pFuente == nullptr || !pFuente->EsLineaValida(n)) {
    m_pTrackerBarra->SetMaxElementos(0);
    return;
  }
  const long lTotal = pFuente->GetTotalDatos(nLineaRep);
  m_pTrackerBarra->SetMaxElementos(static_cast<int>(lTotal / lPaso + 1));

  CBuscadorPosiciones posiciones(pAdm);
  for (long p = 0; p < lTotal;) {
    const long lFecha = pFuente->GetDatos(static_cast<int>(p), CAMPO_FECHA, nLineaRep).GetInt();
    const long lHora = pFuente->GetDatos(static_cast<int>(p), CAMPO_HORA, nLineaRep).GetInt();
    const long lPos = posiciones.Buscar(lFecha, lHora);
    double dValor = YRB_SIN_VALOR;
    if (lPos >= 0) {
      switch (nTipo) {
        case 1: case 2: {
          const double h = Valor(pFuente, p, CAMPO_MAXIMO, nLineaRep), l = Valor(pFuente, p, CAMPO_MINIMO, nLineaRep);
          if (!EsSinValor(h) && !EsSinValor(l)) dValor = (h + l) / 2.0;
          break;
        }
        case 8:
          if (pEscala != nullptr && !EsSinValor(Valor(pFuente, p, 13, nLineaRep))) {
            int nArriba = 0, nAbajo = 0;
            SpanColumna(pFuente, pEscala, p, nLineaRep, nArriba, nAbajo);
            dValor = pEscala->GetPrecioDeY((nArriba + nAbajo) / 2);
          }
          break;
        case 9: {
          const double a = Valor(pFuente, p, 18, nLineaRep), b = Valor(pFuente, p, 19, nLineaRep);
          if (!EsSinValor(a) && !EsSinValor(b)) dValor = (a + b) / 2.0;
          break;
        }
        default:
          dValor = Valor(pFuente, p, CAMPO_CIERRE, nLineaRep);
          break;
      }
    }
    // A bar off the chart's axis or without a value gets no handle: the next bar is tried.
    if (EsSinValor(dValor)) {
      ++p;
      continue;
    }
    m_pTrackerBarra->SetHandleNumero(AFX_SELECCIONINFOBARRA{static_cast<int>(lPos), dValor, 4, 12, 1, 1},
                                     static_cast<UINT>(m_nHandles));
    ++m_nHandles;
    p += lPaso;
  }
  m_pTrackerBarra->SetMaxElementos(m_nHandles);
}
