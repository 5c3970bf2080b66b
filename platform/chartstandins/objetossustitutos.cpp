/*
 * Draws price series and calculated lines on a chart, answers hit tests and supplies the inspector
 * and caption texts. A pointer position goes from pixel to chart position to bar of the source,
 * through PosicionDeX and BarraDePosicion, and a negative number on that path means there is
 * nothing there. Bars at least a pixel wide are painted one by one, while narrower ones go through
 * m_Reductor, which OnChangeEV updates or empties when the data change. A saved command restores
 * the source's parameters and recalculates it. The registration at the end makes the classes
 * available by type code, role and drawing tool.
 */
#include "chartstandins/objetossustitutos.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/fields.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/ventanagraficoabstract.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "chartengine/camposfuente.h"
#include "ui/gdi/dc.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/errorlog.h"
#include "utilkit/timelong.h"
#include "utilkit/timetext.h"
#include "yrbcore/parametros.h"
#include "yrbcore/simbolo.h"
#include "yrbcore/variable.h"

IMPLEMENT_DYNAMIC(COGDatosSimple, CObjetoGrafico)
IMPLEMENT_DYNAMIC(COGSerieSimple, COGDatosSimple)
IMPLEMENT_DYNAMIC(COGIndicadorSimple, COGDatosSimple)
IMPLEMENT_DYNAMIC(COGLineaSimple, COGBasico)

namespace {

constexpr int kTolerancia = 3;  // pixels around a line that still hit it
constexpr COLORREF kMecha = RGB(70, 70, 70);
constexpr COLORREF kRojoRaton = RGB(255, 0, 0);  // the value under the pointer
constexpr COLORREF kColoresLineas[] = {RGB(30, 90, 200), RGB(220, 120, 20), RGB(120, 60, 170), RGB(20, 150, 150)};


}  // namespace

// ---- COGDatosSimple --------------------------------------------------------------------------------

COGDatosSimple::COGDatosSimple(CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                               CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala)
    : CObjetoGrafico(pVentana, pAdm, pFuente, pPadre, pEscala, 0) {}

COGDatosSimple::~COGDatosSimple() = default;

void COGDatosSimple::OnChangeEV(int nMotivo) {
  // Only a change of the last bar allows a partial update. Any other reason may have altered or
  // moved earlier bars, so the whole reduction is dropped.
  if (nMotivo == CAMBIO_EV_ULTIMA_BARRA)
    m_Reductor.ActualizarUltima(m_pFuente);
  else
    m_Reductor.Vaciar();
}

CString COGDatosSimple::GetCommand() {
  CCmdGenerator cmd;
  orv::camposfuente::EscribirFuente(cmd, m_pFuente, m_pAdmGrafico);
  if (m_pFuente != nullptr) orv::camposfuente::EscribirParametros(cmd, m_pFuente->GetParametros(), GetDecimales());
  orv::camposfuente::EscribirRepSpecial(cmd, m_pFuente);
  return CObjetoGrafico::GetCommand() + cmd.GetCommand();
}

void COGDatosSimple::SetCommand(CString strCommand) {
  CObjetoGrafico::SetCommand(strCommand);
  if (m_pFuente == nullptr) return;
  // The percentages exist only when the text has them.
  m_pFuente->DelParamRepSpecial(1);
  m_pFuente->DelParamRepSpecial(7);
  CParametros* lista = m_pFuente->GetParametros();
  orv::camposfuente::CLectorParametros lector(lista, GetNombre());
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  // inicio holds where the current field begins, since GetNextCampo moves pos past it and the
  // reader wants both. It is set in the loop's increment so that a continue cannot leave it stale.
  for (int inicio = pos; cmd.GetNextCampo(pos, id, valor); inicio = pos) {
    long long campo = 0;
    if (!orv::campos::LeerEntero(id, INT_MIN, INT_MAX, campo)) continue;
    // The special representation is offered the field first, and only what it turns down goes to
    // the parameter reader. Only the reader's count decides below whether to recalculate.
    if (!orv::camposfuente::LeerRepSpecial(m_pFuente, static_cast<int>(campo), valor))
      lector.Leer(static_cast<int>(campo), valor, cmd, inicio);
  }
  // A command without parameters leaves the source as it is and avoids a recalculation.
  if (lector.GetLeidos() == 0) return;
  CAdmFuentesAbstract* adm = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmFuentes() : nullptr;
  if (adm == nullptr) return;
  const int indice = m_pFuente->GetIDFuente();
  // Any result but 1 is a refusal. It is logged and the recalculation skipped.
  if (adm->SetParametrosFuente(indice, lista) != 1) {
    CString aviso;
    aviso.Format("Gráfico: la fuente %d no aceptó los parámetros guardados.", indice);
    TRACE_ERROR(aviso);
    return;
  }
  CYrbEV* ev = m_pAdmGrafico->GetEspacioVirtual();
  // The range covers the longer of the chart and the source: with 500 positions and 480 bars it
  // runs from 0 to 499. When both are empty there is nothing to calculate.
  const long total = std::max<long>(ev != nullptr ? ev->GetTotalBarrasEV() : 0, m_pFuente->GetTotalDatos(0));
  if (total > 0) adm->CalcularConDependientes(indice, 0, total - 1, YRB_MODO_TOTAL, TRUE);
}

long COGDatosSimple::BarraDePosicion(long lPosicion) {
  if (m_pFuente == nullptr || m_pAdmGrafico == nullptr) return -1;
  CYrbEV* ev = m_pAdmGrafico->GetEspacioVirtual();
  // Without a virtual space the total is 0, so each position is out of range and the answer is -1.
  const long total = ev != nullptr ? ev->GetTotalBarrasEV() : 0;
  if (lPosicion < 0 || lPosicion >= total) return -1;
  // A source that holds every position of the chart answers by position.
  if (m_pFuente->GetTotalDatos(0) == total) return lPosicion;
  // With differing counts a position and a bar number need not match, so the bar has to be looked
  // up. Callers must test for a negative result before using it as an index.
  return SearchCorrectBar(m_pAdmGrafico, m_pFuente, lPosicion, -1, 0, TRUE);
}

long COGDatosSimple::PosicionDeX(int x) {
  CControlEscalaAbstract* e = GetControlEscala();
  if (e == nullptr || m_pAdmGrafico == nullptr) return -1;
  // The scale counts bars from the left edge of the view, so the first visible position is added:
  // bar 3 of a view that starts at 200 is position 203. The -1 above is turned down by
  // BarraDePosicion, so the two calls can be chained without a check between them.
  return m_pAdmGrafico->GetPrimeraBarraVisible() + e->GetBarraDeX(x);
}

void COGDatosSimple::ColumnasVisibles(CDC* pDC, int& xDesde, int& xHasta) {
  CRect clip, ventana;
  pDC->GetClipBox(&clip);
  GetCoordenadasVentana(&ventana);
  // A pane without a size would leave no columns at all, so the clip box stands in for it. When
  // the clip box lies outside the pane, xDesde can end up at or beyond xHasta, which means no
  // columns.
  if (ventana.IsRectEmpty()) ventana = clip;
  xDesde = std::max(clip.left, ventana.left);
  xHasta = std::min(clip.right, ventana.right);
}

BOOL COGDatosSimple::Denso() {
  CControlEscalaAbstract* e = GetControlEscala();
  // At a width of 0.5 two bars share each pixel column, so drawing them one by one would paint the
  // same pixels again. Without a scale the answer is FALSE.
  return e != nullptr && e->GetAnchoBarra() < 1.0 ? TRUE : FALSE;
}

unsigned long long COGDatosSimple::VersionVista() {
  CControlEscalaAbstract* e = GetControlEscala();
  const double ancho = e != nullptr ? e->GetAnchoBarra() : 0.0;
  unsigned long long bits = 0;
  // Takes the bit pattern of the width rather than its value, because a cast to an integer would
  // turn 0.25 and 0.5 both into 0, and the reducer works with widths below 1.
  std::memcpy(&bits, &ancho, sizeof bits);
  const unsigned long long primera =
      m_pAdmGrafico != nullptr ? static_cast<unsigned long long>(m_pAdmGrafico->GetPrimeraBarraVisible()) : 0;
  // Mixes zoom and scroll into one number, so that changing the bar width or the first visible bar
  // changes the version handed to the reducer.
  return bits * 1000003ULL ^ (primera << 1);
}

void COGDatosSimple::Reducir(CDC* pDC, BOOL bPrecios, int nLinea) {
  int xDesde = 0, xHasta = 0;
  ColumnasVisibles(pDC, xDesde, xHasta);
  // The reducer reaches the chart through the two callbacks: column to position, then position to
  // bar. The version goes with them to tell which zoom and scroll the columns belong to.
  m_Reductor.Reducir(
      m_pFuente, bPrecios, nLinea, xDesde, xHasta, [this](int x) { return PosicionDeX(x); },
      [this](long p) { return BarraDePosicion(p); }, VersionVista());
}

CString COGDatosSimple::Fecha(long lFecha, long lHora) {
  CString t;
  // Dates are YYYYMMDD and times HHMM: 20230105 and 930 give 05/01/2023 09:30. Time 0 stands for
  // an end-of-day bar, so a bar at midnight also shows its date alone.
  if (lHora != 0)
    t.Format("%02ld/%02ld/%04ld %02ld:%02ld", lFecha % 100, (lFecha / 100) % 100, lFecha / 10000, lHora / 100,
             lHora % 100);
  else
    t.Format("%02ld/%02ld/%04ld", lFecha % 100, (lFecha / 100) % 100, lFecha / 10000);
  return t;
}

long COGDatosSimple::BarraCaption(CPoint point, int bUltima) {
  if (m_pFuente == nullptr) return -1;
  // An empty source gives 0 - 1 = -1, the same answer as a point without a bar.
  if (bUltima != 0) return m_pFuente->GetTotalDatos(0) - 1;
  return BarraDePosicion(PosicionDeX(point.x));
}

void COGDatosSimple::AnadirPrecioRaton(CArrayCotzItem* pItems, CPoint point, int nDecimales) {
  CControlEscalaAbstract* e = GetControlEscala();
  if (e == nullptr) return;
  st_CotzItem it;
  it.strEtiqueta = "P";
  it.crEtiqueta = kRojoRaton;
  it.strSeparador = " ";
  it.crSeparador = kRojoRaton;
  it.strValor = PonPuntos(e->GetPrecioDeY(point.y), nDecimales);
  it.crValor = kRojoRaton;
  pItems->Add(it);
}

void COGDatosSimple::AnadirItem(CArrayCotzItem* pItems, const CString& etiqueta, const CString& valor, COLORREF color) {
  st_CotzItem it;
  // Taken before the Add, so the id equals the item's index in the list: with two items already
  // there the new one gets 2.
  it.nId = static_cast<int>(pItems->GetSize());
  it.strEtiqueta = etiqueta;
  it.crEtiqueta = RGB(0, 0, 0);
  it.strSeparador = ": ";
  it.strValor = valor;
  it.crValor = color;
  pItems->Add(it);
}

// ---- COGSerieSimple --------------------------------------------------------------------------------

COGSerieSimple::COGSerieSimple(CRect*, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                               CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int)
    : COGDatosSimple(pVentana, pAdm, pFuente, pPadre, pEscala) {
  m_crColor = RGB(20, 20, 20);
  m_nTipoRepresentacion = REPRESENTACION_VELAS;
  if (pFuente != nullptr) SetNombre(pFuente->GetNombreFuente());
}

bool EsRepresentacionSerieSimple(int nTipo) {
  return nTipo == REPRESENTACION_LINEA || nTipo == REPRESENTACION_VELAS || nTipo == REPRESENTACION_NINGUNA;
}

bool EsRepresentacionIndicadorSimple(int nTipo) {
  return nTipo == REPRESENTACION_LINEA || nTipo == REPRESENTACION_NINGUNA;
}

void COGSerieSimple::SetTipoRepresentacion(int n) {
  if (EsRepresentacionSerieSimple(n)) CObjetoGrafico::SetTipoRepresentacion(n);
}

void COGSerieSimple::Pintar(CDC* pDC, int nPrimera, int nUltima) {
  // PintarVelas and PintarLinea rely on these checks and use the DC, the source and the scale
  // without testing them again.
  if (pDC == nullptr || !m_bVisible || m_pFuente == nullptr || GetControlEscala() == nullptr) return;
  if (m_nTipoRepresentacion == REPRESENTACION_NINGUNA) return;
  if (m_nTipoRepresentacion == REPRESENTACION_LINEA)
    PintarLinea(pDC, nPrimera, nUltima);
  else
    PintarVelas(pDC, nPrimera, nUltima);
}

void COGSerieSimple::PintarVelas(CDC* pDC, int nPrimera, int nUltima) {
  CControlEscalaAbstract* e = GetControlEscala();
  if (Denso()) {
    // One column per pixel: the range of the column in the colour of its move.
    Reducir(pDC, TRUE, 0);
    for (const tagCOLUMNA_PIXEL& c : m_Reductor.Columnas()) {
      if (!EsValor(c.maximo) || !EsValor(c.minimo)) continue;
      // y grows downwards, so the maximum has the smaller y. The + 1 below counts both ends: 100
      // to 104 fills 5 pixels, and a column without range still shows 1.
      const int yH = e->GetYDePrecio(c.maximo), yL = e->GetYDePrecio(c.minimo);
      pDC->FillSolidRect(c.x, yH, 1, yL - yH + 1, c.cierre >= c.apertura ? m_crAlcista : m_crBajista);
    }
    return;
  }
  const long primeraVisible = m_pAdmGrafico->GetPrimeraBarraVisible();
  // w is the reach of the body from its centre, which makes it 2w - 1 pixels wide. A bar width of
  // 10 gives w = 4 and a body of 7 pixels, leaving a gap of 3 to the next one. The clamp keeps
  // bodies between 1 and 99 pixels.
  const int w = std::clamp(static_cast<int>(e->GetAnchoBarra() * 0.4), 1, 50);
  const double* ao = m_pFuente->GetSerieContigua(CAMPO_APERTURA, 0);
  const double* ah = m_pFuente->GetSerieContigua(CAMPO_MAXIMO, 0);
  const double* al = m_pFuente->GetSerieContigua(CAMPO_MINIMO, 0);
  const double* ac = m_pFuente->GetSerieContigua(CAMPO_CIERRE, 0);
  // The arrays are used only when the source offers all four. Otherwise each value is read through
  // GetDatos, which gives the same bars more slowly.
  const bool contiguas = ao && ah && al && ac;
  for (long p = nPrimera; p <= nUltima; ++p) {
    const long b = BarraDePosicion(p);
    if (b < 0) continue;
    const int i = static_cast<int>(b);
    const double o = contiguas ? ao[b] : m_pFuente->GetDatos(i, CAMPO_APERTURA, 0).GetDouble();
    const double h = contiguas ? ah[b] : m_pFuente->GetDatos(i, CAMPO_MAXIMO, 0).GetDouble();
    const double l = contiguas ? al[b] : m_pFuente->GetDatos(i, CAMPO_MINIMO, 0).GetDouble();
    const double c = contiguas ? ac[b] : m_pFuente->GetDatos(i, CAMPO_CIERRE, 0).GetDouble();
    // A bar that lacks one of its four prices is left out whole, as neither its wick nor its body
    // could be placed.
    if (!EsValor(h) || !EsValor(l) || !EsValor(o) || !EsValor(c)) continue;
    // GetXDeBarra takes a bar counted from the left edge of the view, the reverse of the step in
    // PosicionDeX.
    const int x = e->GetXDeBarra(static_cast<double>(p - primeraVisible));
    const int yH = e->GetYDePrecio(h), yL = e->GetYDePrecio(l);
    const int yO = e->GetYDePrecio(o), yC = e->GetYDePrecio(c);
    // The wick goes first over the full range, and the body is then painted on top of its middle
    // part.
    pDC->FillSolidRect(x, yH, 1, yL - yH + 1, kMecha);
    // A falling bar has its close lower on the screen than its open, so the two are sorted to keep
    // the rectangle's height positive.
    const int arriba = std::min(yO, yC), abajo = std::max(yO, yC);
    const COLORREF cuerpo = c >= o ? m_crAlcista : m_crBajista;
    if (w >= 2) {
      CRect r(x - w + 1, arriba, x + w, abajo + 1);
      pDC->FillSolidRect(&r, cuerpo);
    } else {
      pDC->FillSolidRect(x, arriba, 1, abajo - arriba + 1, cuerpo);
    }
  }
}

void COGSerieSimple::PintarLinea(CDC* pDC, int nPrimera, int nUltima) {
  CControlEscalaAbstract* e = GetControlEscala();
  CPen pluma(m_nEstilo, m_nGrosor, m_crColor);
  // The old pen is kept to be selected again at the end, since a pen must not be destroyed while a
  // DC still has it selected.
  CPen* antes = pDC->SelectObject(&pluma);
  if (Denso()) {
    Reducir(pDC, TRUE, 0);
    // INT_MIN means that no column has been drawn yet, so the first one has nothing to join.
    int yAnterior = INT_MIN;
    for (const tagCOLUMNA_PIXEL& c : m_Reductor.Columnas()) {
      if (!EsValor(c.maximo) || !EsValor(c.cierre)) continue;
      int y0 = e->GetYDePrecio(c.maximo), y1 = e->GetYDePrecio(c.minimo);
      if (yAnterior != INT_MIN) {
        // Stretches the column to the previous column's close so that the line has no breaks. If
        // that close was at y 50 and this column spans 60 to 70, it is drawn from 50 to 70.
        y0 = std::min(y0, yAnterior);
        y1 = std::max(y1, yAnterior);
      }
      pDC->FillSolidRect(c.x, y0, 1, y1 - y0 + 1, m_crColor);
      yAnterior = e->GetYDePrecio(c.cierre);
    }
  } else {
    const long primeraVisible = m_pAdmGrafico->GetPrimeraBarraVisible();
    std::vector<POINT> puntos;
    for (long p = nPrimera; p <= nUltima; ++p) {
      const long b = BarraDePosicion(p);
      const double c = b >= 0 ? m_pFuente->GetDatos(static_cast<int>(b), CAMPO_CIERRE, 0).GetDouble() : YRB_SIN_VALOR;
      // A missing close is passed over and its neighbours are joined across it. An indicator's
      // line breaks there instead.
      if (!EsValor(c)) continue;
      puntos.push_back({e->GetXDeBarra(static_cast<double>(p - primeraVisible)), e->GetYDePrecio(c)});
    }
    // A line needs two points, so a lone close is drawn as a single pixel.
    if (puntos.size() == 1) pDC->SetPixel(puntos[0], m_crColor);
    if (puntos.size() > 1) pDC->Polyline(puntos.data(), static_cast<int>(puntos.size()));
  }
  pDC->SelectObject(antes);
}

void COGSerieSimple::OnHighLight(CDC* pDC, int bSuprimir, int nPrimera, int nUltima) {
  if (pDC == nullptr || bSuprimir || m_pFuente == nullptr || GetControlEscala() == nullptr) return;
  // Small squares on the closes mark the selected series.
  CControlEscalaAbstract* e = GetControlEscala();
  const long primeraVisible = m_pAdmGrafico->GetPrimeraBarraVisible();
  // Puts the marks at least 40 pixels apart: every 5 bars at a width of 8, every 80 at 0.5. The
  // 1e-9 avoids a division by zero.
  const long paso = std::max(1L, static_cast<long>(std::ceil(40.0 / std::max(1e-9, e->GetAnchoBarra()))));
  // Starting at a multiple of paso keeps the marks on the same bars while the chart scrolls. With
  // nPrimera = 203 and paso = 5 the walk starts at 200, a little before the range asked for.
  for (long p = nPrimera - nPrimera % paso; p <= nUltima; p += paso) {
    const long b = BarraDePosicion(p);
    if (b < 0) continue;
    const double c = m_pFuente->GetDatos(static_cast<int>(b), CAMPO_CIERRE, 0).GetDouble();
    if (!EsValor(c)) continue;
    const int x = e->GetXDeBarra(static_cast<double>(p - primeraVisible)), y = e->GetYDePrecio(c);
    // A square of 5 pixels from x - 2 and y - 2 has the close at its centre.
    pDC->FillSolidRect(x - 2, y - 2, 5, 5, RGB(0, 0, 0));
  }
}

int COGSerieSimple::PtInObject(CPoint point) {
  CControlEscalaAbstract* e = GetControlEscala();
  // Can run before the checks because both calls answer -1 when the scale, the source or the chart
  // manager is missing. A bar of 0 or more therefore also proves that m_pFuente is set.
  const long b = BarraDePosicion(PosicionDeX(point.x));
  if (e == nullptr || b < 0 || !m_bVisible || m_nTipoRepresentacion == REPRESENTACION_NINGUNA) return 0;
  const int i = static_cast<int>(b);
  if (m_nTipoRepresentacion == REPRESENTACION_LINEA) {
    const double c = m_pFuente->GetDatos(i, CAMPO_CIERRE, 0).GetDouble();
    // Only the vertical distance to the close of the bar under the pointer counts, not the
    // distance to the segment drawn between two closes.
    return EsValor(c) && std::abs(e->GetYDePrecio(c) - point.y) <= kTolerancia ? 1 : 0;
  }
  const double h = m_pFuente->GetDatos(i, CAMPO_MAXIMO, 0).GetDouble();
  const double l = m_pFuente->GetDatos(i, CAMPO_MINIMO, 0).GetDouble();
  if (!EsValor(h) || !EsValor(l)) return 0;
  // A candle is hit anywhere between its extremes, beside the wick as well as on the body. With
  // the high at y 100 and the low at y 120, the hit runs from 97 to 123.
  return point.y >= e->GetYDePrecio(h) - kTolerancia && point.y <= e->GetYDePrecio(l) + kTolerancia ? 1 : 0;
}

int COGSerieSimple::GetInfoInspector(CPoint point, CArrayCotzItem* pItems, UINT& nContador, int) {
  if (pItems == nullptr || m_pFuente == nullptr) return 0;
  const long b = BarraDePosicion(PosicionDeX(point.x));
  if (b < 0) return 0;
  const int i = static_cast<int>(b);
  const int dec = GetDecimales();
  // The list may already hold items of other objects, so only the growth from here on is counted
  // and returned.
  const INT_PTR antes = pItems->GetSize();
  AnadirItem(pItems, GetNombre(),
             Fecha(m_pFuente->GetDatos(i, CAMPO_FECHA, 0).GetInt(), m_pFuente->GetDatos(i, CAMPO_HORA, 0).GetInt()),
             RGB(0, 0, 0));
  const struct {
    const char* etiqueta;
    int campo;
    int decimales;
  } campos[] = {{"Apertura", CAMPO_APERTURA, dec},
                {"Máximo", CAMPO_MAXIMO, dec},
                {"Mínimo", CAMPO_MINIMO, dec},
                {"Cierre", CAMPO_CIERRE, dec},
                {"Volumen", CAMPO_VOLUMEN, 0}};
  for (const auto& c : campos) {
    const double v = m_pFuente->GetDatos(i, c.campo, 0).GetDouble();
    // A field without a value still gets its row, with empty text, so the series adds six rows for
    // each bar it finds: the name with the date and these five.
    AnadirItem(pItems, c.etiqueta, EsValor(v) ? PonPuntos(v, c.decimales) : CString(), RGB(0, 0, 0));
  }
  nContador += static_cast<UINT>(pItems->GetSize() - antes);
  return static_cast<int>(pItems->GetSize() - antes);
}

int COGSerieSimple::GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int) {
  if (pItems == nullptr || m_pFuente == nullptr) return 0;
  const long b = BarraCaption(point, nUltimaBarra);
  // Stays empty when there is no bar under the pointer. The item is still added, so the caption
  // keeps showing the name of the series.
  CString valor;
  if (b >= 0) {
    const int i = static_cast<int>(b), dec = GetDecimales();
    // The strings from PonPuntos are temporaries that live until the whole call ends, which keeps
    // the pointers from GetString good while Format reads them.
    valor.Format("A %s  M %s  m %s  C %s", PonPuntos(m_pFuente->GetDatos(i, CAMPO_APERTURA, 0), dec).GetString(),
                 PonPuntos(m_pFuente->GetDatos(i, CAMPO_MAXIMO, 0), dec).GetString(),
                 PonPuntos(m_pFuente->GetDatos(i, CAMPO_MINIMO, 0), dec).GetString(),
                 PonPuntos(m_pFuente->GetDatos(i, CAMPO_CIERRE, 0), dec).GetString());
  }
  st_CotzItem it;
  it.strEtiqueta = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetNombreFuente(m_pFuente) : GetNombre();
  it.strSeparador = "  ";
  it.strValor = valor;
  it.crValor = RGB(20, 20, 20);
  pItems->Add(it);
  AnadirPrecioRaton(pItems, point, GetDecimales());
  return 1;
}

double COGSerieSimple::ObtenerValorPrecio(int) {
  // Checked first because the last bar is total - 1, which would be -1 on an empty source.
  if (m_pFuente == nullptr || m_pFuente->GetTotalDatos(0) <= 0) return YRB_SIN_VALOR;
  return m_pFuente->GetDatos(m_pFuente->GetTotalDatos(0) - 1, CAMPO_CIERRE, 0).GetDouble();
}

// ---- COGIndicadorSimple ----------------------------------------------------------------------------

COGIndicadorSimple::COGIndicadorSimple(CRect*, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                       CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                       int)
    : COGDatosSimple(pVentana, pAdm, pFuente, pPadre, pEscala) {
  m_crColor = kColoresLineas[0];
  m_nTipoRepresentacion = REPRESENTACION_LINEA;
  if (pFuente != nullptr) SetNombre(pFuente->GetNombreFuente());
}

void COGIndicadorSimple::SetTipoRepresentacion(int n) {
  if (EsRepresentacionIndicadorSimple(n)) CObjetoGrafico::SetTipoRepresentacion(n);
}

// A source that reports no lines is still treated as having one. Without a source the count is 0,
// so loops over the lines do not run.
int COGIndicadorSimple::NumLineas() { return m_pFuente != nullptr ? std::max(1, m_pFuente->GetTotalLineas()) : 0; }

COLORREF COGIndicadorSimple::ColorLinea(int nLinea) {
  if (nLinea == 0) return m_crColor;
  return kColoresLineas[static_cast<std::size_t>(nLinea) % std::size(kColoresLineas)];
}

void COGIndicadorSimple::Pintar(CDC* pDC, int nPrimera, int nUltima) {
  CControlEscalaAbstract* e = GetControlEscala();
  if (pDC == nullptr || !m_bVisible || m_pFuente == nullptr || e == nullptr) return;
  if (m_nTipoRepresentacion == REPRESENTACION_NINGUNA) return;
  const long primeraVisible = m_pAdmGrafico->GetPrimeraBarraVisible();
  for (int linea = 0; linea < NumLineas(); ++linea) {
    const COLORREF color = ColorLinea(linea);
    if (Denso()) {
      // The lines share one reducer, so the columns of this line are drawn before the next line is
      // reduced.
      Reducir(pDC, FALSE, linea);
      int yAnterior = INT_MIN;
      for (const tagCOLUMNA_PIXEL& c : m_Reductor.Columnas()) {
        if (!EsValor(c.maximo)) {
          // Forgets the last close, so that the column after a gap is not stretched back across
          // it.
          yAnterior = INT_MIN;
          continue;
        }
        int y0 = e->GetYDePrecio(c.maximo), y1 = e->GetYDePrecio(c.minimo);
        if (yAnterior != INT_MIN) {
          y0 = std::min(y0, yAnterior);
          y1 = std::max(y1, yAnterior);
        }
        pDC->FillSolidRect(c.x, y0, 1, y1 - y0 + 1, color);
        yAnterior = e->GetYDePrecio(c.cierre);
      }
      continue;
    }
    CPen pluma(m_nEstilo, m_nGrosor, color);
    CPen* antes = pDC->SelectObject(&pluma);
    // May be null when the source keeps no plain array for this line. Values are then read one at
    // a time through GetDatos.
    const double* serie = m_pFuente->GetSerieContigua(0, linea);
    std::vector<POINT> puntos;
    // Draws the run of points gathered so far and empties it for the next one. It does nothing on
    // an empty run, so several missing values in a row do no harm.
    auto vaciar = [&] {
      if (puntos.size() == 1) pDC->SetPixel(puntos[0], color);
      if (puntos.size() > 1) pDC->Polyline(puntos.data(), static_cast<int>(puntos.size()));
      puntos.clear();
    };
    for (long p = nPrimera; p <= nUltima; ++p) {
      const long b = BarraDePosicion(p);
      // A position where the source has no bar does not break the line. Only a bar that exists but
      // has no value does.
      if (b < 0) continue;
      const double v = serie != nullptr ? serie[b] : m_pFuente->GetDatos(static_cast<int>(b), 0, linea).GetDouble();
      if (!EsValor(v)) {
        vaciar();  // a bar without a value breaks the line
        continue;
      }
      puntos.push_back({e->GetXDeBarra(static_cast<double>(p - primeraVisible)), e->GetYDePrecio(v)});
    }
    // The last run has no gap after it to draw it, so it is drawn here.
    vaciar();
    // Each line has its own pen, which is destroyed at the end of this turn of the loop and so
    // must be out of the DC by then.
    pDC->SelectObject(antes);
  }
}

int COGIndicadorSimple::PtInObject(CPoint point) {
  CControlEscalaAbstract* e = GetControlEscala();
  const long b = BarraDePosicion(PosicionDeX(point.x));
  // A bar of 0 or more means that the source exists, so the loop can read from it without another
  // check.
  if (e == nullptr || b < 0 || !m_bVisible) return 0;
  for (int linea = 0; linea < NumLineas(); ++linea) {
    const double v = m_pFuente->GetDatos(static_cast<int>(b), 0, linea).GetDouble();
    if (EsValor(v) && std::abs(e->GetYDePrecio(v) - point.y) <= kTolerancia) return 1;
  }
  return 0;
}

int COGIndicadorSimple::GetInfoInspector(CPoint point, CArrayCotzItem* pItems, UINT& nContador, int) {
  if (pItems == nullptr || m_pFuente == nullptr) return 0;
  const long b = BarraDePosicion(PosicionDeX(point.x));
  if (b < 0) return 0;
  const INT_PTR antes = pItems->GetSize();
  for (int linea = 0; linea < NumLineas(); ++linea) {
    const double v = m_pFuente->GetDatos(static_cast<int>(b), 0, linea).GetDouble();
    CString nombre = GetNombre();
    if (linea > 0) nombre.AppendFormat(" %d", linea + 1);
    AnadirItem(pItems, nombre, EsValor(v) ? PonPuntos(v, 2) : CString(), ColorLinea(linea));
  }
  nContador += static_cast<UINT>(pItems->GetSize() - antes);
  return static_cast<int>(pItems->GetSize() - antes);
}

int COGIndicadorSimple::GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int) {
  if (pItems == nullptr || m_pFuente == nullptr) return 0;
  const long b = BarraCaption(point, nUltimaBarra);
  for (int linea = 0; linea < NumLineas(); ++linea) {
    // Without a bar each line still gets its item, with empty text, so the number of caption items
    // does not change as the pointer moves.
    const double v = b >= 0 ? m_pFuente->GetDatos(static_cast<int>(b), 0, linea).GetDouble() : YRB_SIN_VALOR;
    st_CotzItem it;
    // Only the first item names the source. The others follow it as bare values, told apart by the
    // colour of their line.
    it.strEtiqueta = linea == 0 && m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetNombreFuente(m_pFuente) : CString();
    it.strSeparador = linea == 0 ? "  " : "";
    it.strValor = EsValor(v) ? PonPuntos(v, 2) : CString();
    it.crValor = ColorLinea(linea);
    pItems->Add(it);
  }
  AnadirPrecioRaton(pItems, point, 2);
  return 1;
}

double COGIndicadorSimple::ObtenerValorPrecio(int nLinea) {
  if (m_pFuente == nullptr || m_pFuente->GetTotalDatos(0) <= 0) return YRB_SIN_VALOR;
  // Field 0 holds the values of a calculated line, and nLinea picks the line. The value is that of
  // the source's last bar, not of the last visible one.
  return m_pFuente->GetDatos(m_pFuente->GetTotalDatos(0) - 1, 0, nLinea).GetDouble();
}

// ---- COGLineaSimple ------------------------------------------------------------------------------------

COGLineaSimple::COGLineaSimple(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                               CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                               int nReservado)
    : COGBasico(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  // A COLORREF keeps blue in its high byte, so this is pure blue and not red.
  m_crColor = 0xFF0000;
}

// ---- registration ---------------------------------------------------------------------------------------

void RegistrarObjetosSustitutos() {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  // The three factories share one signature so that the registry can create any class the same way
  // from its type code.
  r.RegistrarClase(
      OG_SERIE_PRECIOS,
      [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
         CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new COGSerieSimple(rc, v, a, f, p, e, n); },
      TRUE);
  r.RegistrarClase(
      OG_INDICADOR,
      [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
         CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new COGIndicadorSimple(rc, v, a, f, p, e, n); },
      TRUE);
  r.RegistrarClase(
      OG_LINEA,
      [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
         CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new COGLineaSimple(rc, v, a, f, p, e, n); },
      TRUE);
  // Roles and tools refer to the type codes registered above, not to the classes. The two-point
  // line has no role and is reached through its code or as a drawing tool.
  r.RegistrarRol(ROL_SERIE_PRECIOS, OG_SERIE_PRECIOS, TRUE);
  r.RegistrarRol(ROL_INDICADOR, OG_INDICADOR, TRUE);
  r.RegistrarHerramienta(11, OG_LINEA, TRUE);
}
