#include "figures1/ogcanalregresion.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "utilkit/cmdgenerator.h"
#include "ui/gdi/dc.h"
#include "yrbcore/fuentedatos.h"

#include <cmath>

namespace {

// Command fields of the channel.
enum : int {
  CAMPO_TRANSPARENTE = 53,
  CAMPO_ALERTAS_ACTIVAS = 136,
  CAMPO_ALERTA_SUBE = 137,
  CAMPO_ALERTA_BAJA = 138
};

// The hit band around each line, in pixels.
constexpr int kBanda = 3;

// A pixel coordinate from a double, toward zero (a NaN or a value beyond int is clamped).
LONG Truncar(double v) {
  if (!std::isfinite(v)) return 0;
  if (v > 2.0e9) return 2000000000;
  if (v < -2.0e9) return -2000000000;
  return static_cast<LONG>(v);
}

// The gap positions of a source along the chart's axis, position after position from a bar of the
// source on. A position is a gap when the source's bar in force there (its last bar at or before
// the position's date and time) is not of that very date and time, the rule of the base's EsHueco.
// Where the axis and the source keep their dates as arrays the walk reads them in place, in one
// pass; otherwise each position asks the base.
class CHuecos {
public:
  CHuecos(CObjetoGrafico* pObjeto, CYrbEV* pEV, CFuenteDatos* pFuente, int nDesde)
      : m_pObjeto(pObjeto), m_nBarra(nDesde - 1) {
    m_pPosiciones = pEV != nullptr ? pEV->GetPosicionesEV() : nullptr;
    if (m_pPosiciones != nullptr && pFuente->GetFechasContiguas(m_pFechas, m_pHoras)) {
      m_nTotal = pFuente->GetTotalDatos(0);
      m_lPosiciones = pEV->GetTotalBarrasEV();
    } else {
      m_pPosiciones = nullptr;
    }
  }

  // Positions are asked in ascending order.
  bool EsHueco(long lPosicion) {
    if (m_pPosiciones == nullptr) return m_pObjeto->EsHueco(static_cast<int>(lPosicion), 0) != 0;
    if (lPosicion < 0 || lPosicion >= m_lPosiciones) return true;
    const CYrbEV::Posicion& p = m_pPosiciones[lPosicion];
    while (m_nBarra + 1 < m_nTotal && Comparar(m_nBarra + 1, p) <= 0) ++m_nBarra;
    return m_nBarra < 0 || Comparar(m_nBarra, p) != 0;
  }

private:
  int Comparar(int nBarra, const CYrbEV::Posicion& p) const {
    return CompararFechaHora(m_pFechas[nBarra], m_pHoras != nullptr ? m_pHoras[nBarra] : 0, p.fecha, p.hora);
  }

  CObjetoGrafico* m_pObjeto;
  const CYrbEV::Posicion* m_pPosiciones = nullptr;
  long m_lPosiciones = 0;
  const long* m_pFechas = nullptr;
  const long* m_pHoras = nullptr;
  int m_nTotal = 0;
  int m_nBarra;
};

}  // namespace

IMPLEMENT_DYNAMIC(COGCanalRegresion, COGRectaRegresion)

COGCanalRegresion::COGCanalRegresion(CRect* pRect, CVentanaGraficoAbstract* pVentana,
                                     CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente, CObjetoGrafico* pPadre,
                                     CControlEscalaAbstract* pEscala, int nReservado)
    : COGRectaRegresion(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado) {
  m_crColor = 0x570057;
  m_crColorRelleno = 0xFAE7FA;
  m_anEstadoBase[0] = 1;
  std::memset(m_regAlerta, 0, sizeof(m_regAlerta));
  for (auto& linea : m_regAlerta)
    for (st_Alertas& r : linea) r.Id = -1;
}

COGCanalRegresion::~COGCanalRegresion() {
  for (int l = 0; l < NUM_LINEAS; ++l) {
    QuitarAlertaLinea(l, ALERTA_SUBE);
    QuitarAlertaLinea(l, ALERTA_BAJA);
  }
  if (m_bSimboloTicks) {
    DesRegistrarSimbolo(st_registrar_simbolo(m_strSimbolo));
    m_bSimboloTicks = FALSE;
  }
}

// ---- geometry --------------------------------------------------------------------------------------

double COGCanalRegresion::DistanciaEuclidea(double x, double y, double a, double b, int bEncima) {
  const double linea = b * x + a;
  if (bEncima) return y > linea ? y - linea : kSinPunto;
  return linea > y ? linea - y : kSinPunto;
}

const COGCanalRegresion::st_Ajuste* COGCanalRegresion::Ajuste(CPoint p1, CPoint p2, int nPrimera, int nUltima) {
  CFuenteDatos* fuente = m_pFuente;
  if (fuente == nullptr || m_pAdmGrafico == nullptr) return nullptr;
  const int total = fuente->GetTotalDatos(0);
  if (nPrimera < 0 || nUltima >= total || nPrimera >= nUltima) return nullptr;
  CYrbEV* ev = m_pAdmGrafico->GetEspacioVirtual();
  const long posiciones = ev != nullptr ? ev->GetTotalBarrasEV() : 0;

  // What the fit depends on: the source, the range, the price field, the bars and the axis.
  double primera[4], ultima[4];
  for (int c = 0; c < 4; ++c) {
    primera[c] = fuente->GetDatos(nPrimera, c, 0).d;
    ultima[c] = fuente->GetDatos(nUltima, c, 0).d;
  }
  st_Ajuste& aj = m_ajuste;
  if (aj.bValido && aj.pFuente == fuente && aj.nPrimera == nPrimera && aj.nUltima == nUltima &&
      aj.nCampo == m_nCampoPrecio && aj.nTotal == total && aj.lPosiciones == posiciones &&
      std::memcmp(aj.adPrimera, primera, sizeof primera) == 0 && std::memcmp(aj.adUltima, ultima, sizeof ultima) == 0)
    return &aj;

  aj.bValido = false;
  aj.pFuente = fuente;
  aj.nPrimera = nPrimera;
  aj.nUltima = nUltima;
  aj.nCampo = m_nCampoPrecio;
  aj.nTotal = total;
  aj.lPosiciones = posiciones;
  std::memcpy(aj.adPrimera, primera, sizeof primera);
  std::memcpy(aj.adUltima, ultima, sizeof ultima);

  // The chart positions of the two end bars.
  if (ev == nullptr) return nullptr;
  aj.e1 = ev->SeekFechaHora(fuente->GetDatos(nPrimera, CAMPO_FECHA, 0).i, fuente->GetDatos(nPrimera, CAMPO_HORA, 0).i, 0);
  aj.e2 = ev->SeekFechaHora(fuente->GetDatos(nUltima, CAMPO_FECHA, 0).i, fuente->GetDatos(nUltima, CAMPO_HORA, 0).i, 0);
  if (aj.e1 < 0 || aj.e2 <= aj.e1) return nullptr;

  // The regression line's fit of the chosen price over the range.
  int f = -1, l = -1;
  if (!CalcularAjuste(&p1, &p2, &f, &l, &aj.a, &aj.b) || f != nPrimera || l != nUltima) return nullptr;

  // The farthest high above and low below the fit, bar by bar along the positions of the range; a
  // gap position takes no bar, each bar is measured at its position's x in bars.
  const double r = static_cast<double>(nUltima - nPrimera) / static_cast<double>(aj.e2 - aj.e1);
  const double* altos = fuente->GetSerieContigua(CAMPO_MAXIMO, 0);
  const double* bajos = fuente->GetSerieContigua(CAMPO_MINIMO, 0);
  CHuecos huecos(this, ev, fuente, nPrimera);
  double arriba = kSinPunto, abajo = kSinPunto;
  int k = nPrimera;
  for (long i = aj.e1; i <= aj.e2 && k <= nUltima; ++i) {
    if (huecos.EsHueco(i)) continue;
    const double x = static_cast<double>(i - aj.e1) * r;
    const double alto = altos != nullptr ? altos[k] : fuente->GetDatos(k, CAMPO_MAXIMO, 0).d;
    const double bajo = bajos != nullptr ? bajos[k] : fuente->GetDatos(k, CAMPO_MINIMO, 0).d;
    if (alto != YRB_SIN_VALOR) arriba = std::max(arriba, DistanciaEuclidea(x, alto, aj.a, aj.b, 1));
    if (bajo != YRB_SIN_VALOR) abajo = std::max(abajo, DistanciaEuclidea(x, bajo, aj.a, aj.b, 0));
    ++k;
  }
  // No price beyond a side: that outer line lies on the regression line.
  aj.dArriba = arriba == kSinPunto ? 0.0 : arriba;
  aj.dAbajo = abajo == kSinPunto ? 0.0 : abajo;
  aj.bValido = true;
  return &aj;
}

BOOL COGCanalRegresion::Geometria(CPoint p1, CPoint p2, st_Geometria* pGeo) {
  int primera = -1, ultima = -1;
  CalculoBarras(&p1, &p2, &primera, &ultima);
  if (primera < 0 || primera == ultima) return FALSE;
  const st_Ajuste* aj = Ajuste(p1, p2, primera, ultima);
  CControlEscalaAbstract* escala = GetControlEscala();
  if (aj == nullptr || escala == nullptr) return FALSE;

  const double y1 = escala->GetYDePrecio(aj->a);
  const CPoint a(p1.x, Truncar(y1));
  const CPoint b(p2.x, Truncar(escala->GetYDePrecio(aj->a + aj->b * (ultima - primera))));
  // The outer lines' pixel offsets, measured at the first bar.
  const LONG arriba = Truncar(y1 - escala->GetYDePrecio(aj->a + aj->dArriba));
  const LONG abajo = Truncar(escala->GetYDePrecio(aj->a - aj->dAbajo) - y1);
  pGeo->ajuste[0] = a;
  pGeo->ajuste[1] = b;
  GetSegmentoDibujado(a, b, &pGeo->linea[0], &pGeo->linea[1]);
  const CPoint& i = pGeo->linea[0];
  const CPoint& d = pGeo->linea[1];
  pGeo->esquinas[0] = CPoint(i.x, i.y - arriba);
  pGeo->esquinas[1] = CPoint(d.x, d.y - arriba);
  pGeo->esquinas[2] = CPoint(d.x, d.y + abajo);
  pGeo->esquinas[3] = CPoint(i.x, i.y + abajo);
  return TRUE;
}

BOOL COGCanalRegresion::CalculaPuntos(CPoint p1, CPoint p2, CPoint* pEsquinas) {
  st_Geometria geo;
  if (!Geometria(p1, p2, &geo)) return FALSE;
  for (int i = 0; i < 4; ++i) pEsquinas[i] = geo.esquinas[i];
  return TRUE;
}

void COGCanalRegresion::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  if (pDC == nullptr) return;
  st_Geometria geo;
  const BOOL hay = Geometria(p1, p2, &geo);
  if (m_bTrazando) {
    // The range being marked: a vertical line at each point across the pane.
    CRect rc;
    GetCoordenadasVentana(&rc);
    for (LONG x : {p1.x, p2.x}) {
      pDC->MoveTo(x, rc.bottom);
      pDC->LineTo(x, rc.top);
    }
  }
  if (!hay) return;
  if (!m_bTrazando && !m_bTransparente) {
    CRgn banda;
    banda.CreatePolygonRgn(geo.esquinas, 4, WINDING);
    CBrush relleno(m_crColorRelleno);
    // Masked with what is drawn under it: the light band tints the empty chart and leaves the bars
    // in it visible.
    const int mezcla = pDC->SetROP2(R2_MASKPEN);
    pDC->FillRgn(&banda, &relleno);
    pDC->SetROP2(mezcla);
  }
  if (!m_bDibujando) CambiarTracker(geo.ajuste[0], geo.ajuste[1]);
  pDC->MoveTo(geo.linea[0]);
  pDC->LineTo(geo.linea[1]);
  pDC->MoveTo(geo.esquinas[0]);
  pDC->LineTo(geo.esquinas[1]);
  pDC->MoveTo(geo.esquinas[3]);
  pDC->LineTo(geo.esquinas[2]);
}

void COGCanalRegresion::DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) {
  m_bTrazando = TRUE;
  COGBasico::DibujarXOR(pDC, p1, p2);
  m_bTrazando = FALSE;
}

void COGCanalRegresion::CrearRegion(CPoint p1, CPoint p2) {
  st_Geometria geo;
  if (!Geometria(p1, p2, &geo)) return;
  const CPoint segmentos[3][2] = {
      {geo.linea[0], geo.linea[1]}, {geo.esquinas[0], geo.esquinas[1]}, {geo.esquinas[3], geo.esquinas[2]}};
  m_Region.DeleteObject();
  m_Region.CreateEmptyRgn();
  for (const auto& s : segmentos) {
    CPoint poligono[4];
    PoligonoBanda(s[0], s[1], kBanda, poligono);
    CRgn banda;
    banda.CreatePolygonRgn(poligono, 4, WINDING);
    m_Region.CombineRgn(&m_Region, &banda, RGN_OR);
  }
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

void COGCanalRegresion::TransformaPuntos(CArray<st_punto>* pPuntos, int n, CPoint* pPunto1, CPoint* pPunto2,
                                         int nLinea) {
  CObjetoGrafico::TransformaPuntos(pPuntos, n, pPunto1, pPunto2, -1);
  if (nLinea != LINEA_SUPERIOR && nLinea != LINEA_INFERIOR) return;
  if (pPunto1 == nullptr || pPunto2 == nullptr) return;
  CPoint esquinas[4];
  m_bEnTransformacion = TRUE;
  const BOOL hay = CalculaPuntos(*pPunto1, *pPunto2, esquinas);
  m_bEnTransformacion = FALSE;
  if (!hay) return;
  if (nLinea == LINEA_SUPERIOR) {
    *pPunto1 = esquinas[0];
    *pPunto2 = esquinas[1];
  } else {
    *pPunto1 = esquinas[3];
    *pPunto2 = esquinas[2];
  }
}

st_punto COGCanalRegresion::TransformPoint(CPoint point) {
  if (!m_bEnTransformacion) return COGRectaRegresion::TransformPoint(point);
  st_punto p;
  CControlEscalaAbstract* escala = GetControlEscala();
  if (m_pAdmGrafico == nullptr || escala == nullptr) return p;
  long desde = 0, hasta = 0;
  m_pAdmGrafico->GetParDesplazamiento(desde, hasta);
  long pos = m_pAdmGrafico->GetPrimeraBarraVisible() + escala->GetBarraDeX(point.x) + (hasta - desde);
  CYrbEV* ev = m_pAdmGrafico->GetEspacioVirtual();
  const long total = ev != nullptr ? ev->GetTotalBarrasEV() : 0;
  p.Precio = escala->GetPrecioDeY(point.y);
  if (total <= 0) {
    p.nBarrasExtra = pos;
    return p;
  }
  const long base = std::clamp(pos, 0L, total - 1);
  p.Fecha = m_pAdmGrafico->GetFechaFinEV(base);
  p.Hora = m_pAdmGrafico->GetHoraFinEV(base);
  p.nBarrasExtra = pos - base;
  return p;
}

void COGCanalRegresion::GetPuntosCart(CArray<CPoint>& puntos, int nLinea) {
  if (nLinea < 0 || nLinea >= NUM_LINEAS) return;
  st_Geometria geo;
  if (!Geometria(m_PuntoCart[0], m_PuntoCart[1], &geo)) return;
  puntos.RemoveAll();
  puntos.SetSize(2);
  switch (nLinea) {
    case LINEA_SUPERIOR:
      puntos[0] = geo.esquinas[0];
      puntos[1] = geo.esquinas[1];
      break;
    case LINEA_INFERIOR:
      puntos[0] = geo.esquinas[3];
      puntos[1] = geo.esquinas[2];
      break;
    default:
      puntos[0] = m_PuntoCart[0];
      puntos[1] = m_PuntoCart[1];
      break;
  }
}

double COGCanalRegresion::ObtenerValorPrecio(int nLinea) {
  if (m_pFuente == nullptr || m_pAdmGrafico == nullptr || nLinea < 0 || nLinea >= NUM_LINEAS) return YRB_SIN_VALOR;
  CPoint p1 = TransformPoint(m_Punto[0]), p2 = TransformPoint(m_Punto[1]);
  int primera = -1, ultima = -1;
  CalculoBarras(&p1, &p2, &primera, &ultima);
  if (primera < 0 || primera == ultima) return YRB_SIN_VALOR;
  const st_Ajuste* aj = Ajuste(p1, p2, primera, ultima);
  const int total = m_pFuente->GetTotalDatos(0);
  if (aj == nullptr || total <= 0) return YRB_SIN_VALOR;
  // The current bar: the price source's last bar, at its position on the chart's axis.
  const long actual = m_pAdmGrafico->GetPosicionEV(m_pFuente->GetDatos(total - 1, CAMPO_FECHA, 0).i,
                                                   m_pFuente->GetDatos(total - 1, CAMPO_HORA, 0).i, 0);
  if (actual < 0) return YRB_SIN_VALOR;
  // The lines in price: the fit along the positions, the outer lines at the farthest distances.
  const double r = static_cast<double>(ultima - primera) / static_cast<double>(aj->e2 - aj->e1);
  const double regresion = aj->a + aj->b * static_cast<double>(actual - aj->e1) * r;
  if (nLinea == LINEA_SUPERIOR) return regresion + aj->dArriba;
  if (nLinea == LINEA_INFERIOR) return regresion - aj->dAbajo;
  return regresion;
}

// ---- command string -----------------------------------------------------------------------------

CString COGCanalRegresion::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_TRANSPARENTE, m_bTransparente ? 1 : 0);
  for (const st_AlertasLinea& l : m_alertas) {
    cmd.Add(CAMPO_ALERTAS_ACTIVAS, l.bActivas ? 1 : 0);
    cmd.Add(CAMPO_ALERTA_SUBE, l.bSube ? 1 : 0);
    cmd.Add(CAMPO_ALERTA_BAJA, l.bBaja ? 1 : 0);
  }
  return cmd.GetCommand();
}

CString COGCanalRegresion::GetCommand() { return COGLinea::GetCommand() + CrearCommand() + CrearCommandOrigen(); }

void COGCanalRegresion::SetCommand(CString strCommand) {
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  int vistos[3] = {0, 0, 0};  // occurrences of 136, 137, 138 read so far
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0, n = 0;
    if (!orv::campos::LeerEntero(id, CAMPO_TRANSPARENTE, CAMPO_ALERTA_BAJA, campo)) continue;
    if (!orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n)) continue;
    const BOOL b = n != 0 ? TRUE : FALSE;
    if (campo == CAMPO_TRANSPARENTE) {
      m_bTransparente = b;
      continue;
    }
    if (campo < CAMPO_ALERTAS_ACTIVAS) continue;
    const int k = static_cast<int>(campo - CAMPO_ALERTAS_ACTIVAS);
    const int linea = vistos[k]++;
    if (linea >= NUM_LINEAS) continue;
    st_AlertasLinea& l = m_alertas[linea];
    (k == 0 ? l.bActivas : (k == 1 ? l.bSube : l.bBaja)) = b;
  }
  COGLinea::SetCommand(strCommand);
  LeerCommandOrigen(strCommand);
  // The channel's alerts are its three lines'; the single-line group of the base stays off.
  m_bAlertasActivas = FALSE;
}

void COGCanalRegresion::SetAlertasLinea(int nLinea, BOOL bActivas, BOOL bSube, BOOL bBaja) {
  st_AlertasLinea& l = m_alertas[Linea(nLinea)];
  l.bActivas = bActivas ? TRUE : FALSE;
  l.bSube = bSube ? TRUE : FALSE;
  l.bBaja = bBaja ? TRUE : FALSE;
}

// ---- registration ------------------------------------------------------------------------------------

namespace orv {

void RegistrarClasesCanal() {
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  registro.RegistrarClase(OG_CANAL_REGRESION, [](CRect* pRect, CVentanaGraficoAbstract* pVentana,
                                                 CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                                                 CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                                 int nReservado) -> CObjetoGrafico* {
    return new COGCanalRegresion(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado);
  });
  // The drawing tool that makes it ("&Canal de regresión").
  if (const st_TipoObjeto* fila = BuscarTipoObjeto(OG_CANAL_REGRESION); fila != nullptr && fila->nHerramienta > 0)
    registro.RegistrarHerramienta(fila->nHerramienta, OG_CANAL_REGRESION);
}

}  // namespace orv
