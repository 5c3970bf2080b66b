#include "figures1/ogpaintbar.h"

#include <algorithm>
#include <cmath>

#include "chartbase/admgraficoabstract.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "ui/gdi/dc.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/variable.h"

IMPLEMENT_DYNAMIC(COGPaintBar, COGLineaDatos)

namespace {

// Series (line numbers) beyond this keep no last point: a record from broken user code must not
// make the object allocate without bound.
constexpr int kMaxSeries = 4096;
// The widest pen a record draws with.
constexpr int kMaxAncho = 50;


// The values a record of its kind draws, all of them numbers.
bool ValoresValidos(const tagREGISTRO_PINTURA& r) {
  switch (r.Tipo) {
    case PINTURA_BARRA:
    case PINTURA_VELA:
      return EsValor(r.Velas.Apertura) && EsValor(r.Velas.Maximo) && EsValor(r.Velas.Minimo) &&
             EsValor(r.Velas.Cierre);
    case PINTURA_SERIE: return EsValor(r.Punto.Precio);
    case PINTURA_COLUMNA: return EsValor(r.Columna.Maximo) && EsValor(r.Columna.Minimo);
    default: return false;
  }
}

}  // namespace

COGPaintBar::COGPaintBar(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                         CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado1,
                         int nReservado2)
    : COGLineaDatos(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado1, nReservado2) {
  SetPaginaCompresion(0);
  SetPaginaEscala(1);
}

COGPaintBar::~COGPaintBar() = default;

void COGPaintBar::Pintar(CDC* pDC, int nPrimera, int nUltima) {
  if (pDC != nullptr && m_pFuente != nullptr && m_pFuente->GetTotalLineas() < 1) {
    CrearPens(0);
    PintarLineaDatos(pDC, nPrimera, nUltima, 1000, 0);
    BorrarPens();
  }
  COGLineaDatos::Pintar(pDC, nPrimera, nUltima);
}

int COGPaintBar::GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int nReservado) {
  const int fallo = AnadirFalloCaption(pItems);
  return COGLineaDatos::GetInfoCaption(point, pItems, nUltimaBarra, nReservado) | fallo;
}

void COGPaintBar::PintarLineaDatos(CDC* pDC, int nPrimera, int nUltima, int /*nLinea*/, int /*nDibujada*/) {
  m_pTrackerBarra->SetInicioFinal(nPrimera, nUltima);
  m_nPrimeraBarra = nPrimera;
  CAdmGraficoAbstract* adm = m_pAdmGrafico;
  CControlEscalaAbstract* e = GetControlEscala();
  if (pDC == nullptr || m_pFuente == nullptr || adm == nullptr || e == nullptr) return;
  const long total = m_pFuente->GetTotalDatos(0);
  if (total < 1 || nPrimera < 0 || nUltima < 0) return;
  if (!AcotarAlEje(nUltima) || nUltima < nPrimera) return;
  // The scale counts bars from the first visible one (the engine may paint from the bar before).
  const long origen = adm->GetPrimeraBarraVisible();

  const long fechaInicio = adm->GetFechaInicioEV(nPrimera), horaInicio = adm->GetHoraInicioEV(nPrimera);
  const long fechaFin = adm->GetFechaFinEV(nUltima), horaFin = adm->GetHoraFinEV(nUltima);
  auto fecha = [this](long r) { return static_cast<long>(m_pFuente->GetDatos(static_cast<int>(r), CAMPO_FECHA, 0).GetInt()); };
  auto hora = [this](long r) { return static_cast<long>(m_pFuente->GetDatos(static_cast<int>(r), CAMPO_HORA, 0).GetInt()); };
  long r = m_pFuente->SeekFecha(fechaInicio, horaInicio, 1, 0);
  // The last record of the range: the last at or before the end of the last bar. The seek finds
  // the first at or after it: a record exactly at the end stays (with those after it at the same
  // date and time), a later one gives the record before it, none gives the last record.
  long rl = m_pFuente->SeekFecha(fechaFin, horaFin, 1, 0);
  if (rl < 0 || rl >= total) {
    rl = total - 1;
  } else if (fecha(rl) == fechaFin && hora(rl) == horaFin) {
    while (rl + 1 < total && fecha(rl + 1) == fechaFin && hora(rl + 1) == horaFin) ++rl;
  } else {
    --rl;
  }
  e->SetRangoFechaHora(fechaInicio, horaInicio, fechaFin, horaFin);
  if (r < 0 || rl < r) return;

  const int h = GetMedioAncho(pDC, false);
  CPen* plumaAnterior = pDC->SelectObject(m_pPenBarraPar);
  for (CPoint& p : m_aUltimos) p = CPoint(-1, -1);

  long k = nPrimera;
  do {
    const int lado = CompararConPosicion(k, fecha(r), hora(r));
    if (lado == 0) {
      const auto* reg = static_cast<const tagREGISTRO_PINTURA*>(m_pFuente->GetDatosEx(r, 0));
      if (reg != nullptr && ValoresValidos(*reg)) {
        CPoint fuera(-1, -1);
        CPoint* ultimo = &fuera;
        if (reg->Linea >= 0 && reg->Linea < kMaxSeries) {
          if (static_cast<size_t>(reg->Linea) >= m_aUltimos.size())
            m_aUltimos.resize(static_cast<size_t>(reg->Linea) + 1, CPoint(-1, -1));
          ultimo = &m_aUltimos[static_cast<size_t>(reg->Linea)];
        }
        const int x = static_cast<int>(k - origen);
        const auto cr = static_cast<COLORREF>(reg->GetColor());
        const int ancho = std::clamp(static_cast<int>(reg->GetAncho()), 1, kMaxAncho);
        int ux = static_cast<int>(ultimo->x), uy = static_cast<int>(ultimo->y);
        int* px = &ux;
        int* py = &uy;
        switch (reg->Tipo) {
          case PINTURA_BARRA:
            DibujarFormatoBarra(pDC, x, nPrimera, reg->Velas.Apertura, reg->Velas.Maximo, reg->Velas.Minimo,
                                reg->Velas.Cierre, h, cr, ancho, px, py);
            break;
          case PINTURA_SERIE: DibujarFormatoLineal(pDC, x, nPrimera, reg->Punto.Precio, h, cr, ancho, px, py); break;
          case PINTURA_COLUMNA:
            DibujarColumna(pDC, x, nPrimera, reg->Columna.Maximo, reg->Columna.Minimo, h, cr, ancho, px, py);
            break;
          case PINTURA_VELA:
            DibujarCandlestick(pDC, x, nPrimera, reg->Velas.Apertura, reg->Velas.Maximo, reg->Velas.Minimo,
                               reg->Velas.Cierre, h, cr, ancho, px, py);
            break;
          default: break;
        }
        *ultimo = CPoint(ux, uy);
      }
      ++r;
    } else if (lado > 0) {
      ++k;
    } else {
      ++r;
    }
  } while (r <= rl && k <= nUltima);

  pDC->SelectObject(plumaAnterior);
  for (CPoint& p : m_ptUltimo) p.x = -1;
}

void COGPaintBar::DibujarFormatoBarra(CDC* pDC, int nX, int /*nPrimera*/, double dApertura, double dMaximo,
                                      double dMinimo, double dCierre, int h, COLORREF cr, int nAncho, int* pX,
                                      int* pY) {
  CControlEscalaAbstract* e = GetControlEscala();
  const int x = e->GetXDeBarra(nX), yC = e->GetYDePrecio(dCierre), yA = e->GetYDePrecio(dApertura);
  CPen pluma(GetEstilo(), nAncho, Color(cr));
  CPen* antes = pDC->SelectObject(&pluma);
  pDC->MoveTo(x, e->GetYDePrecio(dMaximo));
  pDC->LineTo(x, e->GetYDePrecio(dMinimo) + 1);
  pDC->MoveTo(x + h, yC);
  pDC->LineTo(x, yC);
  pDC->MoveTo(x - h, yA);
  pDC->LineTo(x, yA);
  pDC->SelectObject(antes);
  *pX = x;
  *pY = yC;
}

void COGPaintBar::DibujarFormatoLineal(CDC* pDC, int nX, int /*nPrimera*/, double dPrecio, int /*h*/, COLORREF cr,
                                       int nAncho, int* pX, int* pY) {
  CControlEscalaAbstract* e = GetControlEscala();
  const int x = e->GetXDeBarra(nX), y = e->GetYDePrecio(dPrecio);
  if (*pX != -1 || *pY != -1) {  // (-1, -1): the series has no point yet
    CPen pluma(GetEstilo(), nAncho, Color(cr));
    CPen* antes = pDC->SelectObject(&pluma);
    pDC->MoveTo(*pX, *pY);
    pDC->LineTo(x, y + 1);
    pDC->SelectObject(antes);
  }
  *pX = x;
  *pY = y;
}

void COGPaintBar::DibujarColumna(CDC* pDC, int nX, int /*nPrimera*/, double dArriba, double dAbajo, int /*h*/,
                                 COLORREF cr, int nAncho, int* pX, int* pY) {
  CControlEscalaAbstract* e = GetControlEscala();
  const int x = e->GetXDeBarra(nX), yArriba = e->GetYDePrecio(dArriba), yAbajo = e->GetYDePrecio(dAbajo);
  CPen pluma(GetEstilo(), nAncho, Color(cr));
  CPen* antes = pDC->SelectObject(&pluma);
  pDC->MoveTo(x, yArriba);
  pDC->LineTo(x, yAbajo + 1);
  pDC->SelectObject(antes);
  *pX = x;
  *pY = (yArriba + yAbajo) / 2;
}

void COGPaintBar::DibujarCandlestick(CDC* pDC, int nX, int /*nPrimera*/, double dApertura, double dMaximo,
                                     double dMinimo, double dCierre, int h, COLORREF cr, int /*nAncho*/, int* pX,
                                     int* pY) {
  // The series' candle with both body colours in the record's colour, for this one call. The
  // bodies take the record's colour even where the series draws its own candles in the day
  // colours (which would hide it): the candle is drawn in bullish/bearish mode for the call.
  const COLORREF alcista = m_crVelaAlcista, bajista = m_crVelaBajista;
  const int colorDia = m_bVelasColorDia, leido = m_bVelasLeido;
  m_crVelaAlcista = m_crVelaBajista = Color(cr);
  m_bVelasColorDia = 0;
  m_bVelasLeido = 1;
  DibujarFormatoCandel(pDC, 0, nX, dApertura, dMaximo, dMinimo, dCierre, h);
  m_crVelaAlcista = alcista;
  m_crVelaBajista = bajista;
  m_bVelasColorDia = colorDia;
  m_bVelasLeido = leido;
  CControlEscalaAbstract* e = GetControlEscala();
  *pX = e->GetXDeBarra(nX);
  *pY = e->GetYDePrecio(dCierre);
}

namespace orv {

void RegistrarClasesPaintBar() {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  r.RegistrarClase(OG_PAINT_BAR, [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f,
                                    CObjetoGrafico* p, CControlEscalaAbstract* e,
                                    int n) -> CObjetoGrafico* { return new COGPaintBar(rc, v, a, f, p, e, n, 0); });
  r.RegistrarRol(ROL_PAINT_BAR, OG_PAINT_BAR);
}

}  // namespace orv
