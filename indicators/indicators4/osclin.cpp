#include "indicators4/osclin.h"

#include "tools1/lectorserie.h"

#include <algorithm>
#include <limits>

IMPLEMENT_DYNAMIC(COscLIN, CLinea)
IMPLEMENT_DYNAMIC(COscBRL, CLinea)
IMPLEMENT_DYNAMIC(COscTR2, CLinea)

namespace orv {

// The range handling of the line classes: count of the main provider, empty rule, clamp, open
// range, count declared. Answers FALSE when there is nothing to compute.
static BOOL RangoLineas(CLinea& obj, long& lPrimera, long& lUltima, int nRectas) {
  const int total = obj.GetTotalProveedor();
  if (lPrimera >= total || total <= 0) {
    obj.SetTotalDatos(0, 0);
    return FALSE;
  }
  if (lUltima >= total) lUltima = total - 1;
  if (lPrimera == -1) {
    lPrimera = 0;
    lUltima = total - 1;
  }
  if (lUltima == -2) lUltima = total - 1;
  lPrimera = std::max(lPrimera, 0L);
  obj.SetTotalDatos(total, 0);
  if (lUltima < lPrimera) return FALSE;
  if (!obj.ReservarRectas(nRectas)) return FALSE;
  obj.SetOrigen(lPrimera);
  return TRUE;
}

}  // namespace orv

// ---- COscLIN -----------------------------------------------------------------------------------

COscLIN::COscLIN(CFuenteDatos* pFuente, int nLinea, long lCampo)
    : CLinea(NOMBRE, TIPO, pFuente, nLinea), m_nCampo(static_cast<int>(lCampo)) {
  SetTotalLineas(1);
  ReservarRectas(1);
}

void COscLIN::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  m_nCampo = pValores[0].GetInt();
}

void COscLIN::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (!orv::RangoLineas(*this, lPrimera, lUltima, 1)) return;
  const tagPROVEEDOR prov = GetProveedor(0);
  // The sums are taken on y - y0 (y0 the first value of the range): the slope is the same and the
  // sums stay small, so prices far from 0 lose no precision to cancellation.
  double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0, y0 = 0.0;
  const orv::CLectorSerie serie(prov.Fuente, m_nCampo, prov.Linea);
  for (long b = lPrimera; b <= lUltima; ++b) {
    const double y = serie(b);
    if (EsSinValor(y)) continue;
    if (n == 0.0) y0 = y;
    const double x = static_cast<double>(b - lPrimera);
    const double dy = y - y0;
    n += 1.0;
    sx += x;
    sy += dy;
    sxx += x * x;
    sxy += x * dy;
  }
  if (n == 0.0) {
    m_pA[0] = YRB_SIN_VALOR;
    m_pBX[0] = 0.0;
    return;
  }
  const double denominador = n * sxx - sx * sx;
  // One valued bar: no slope to fit (0 / 0), the line is flat through it.
  m_pBX[0] = denominador != 0.0 ? (n * sxy - sy * sx) / denominador : 0.0;
  m_pA[0] = y0 + (sy - sx * m_pBX[0]) / n;
}

// ---- COscBRL -----------------------------------------------------------------------------------

COscBRL::COscBRL(CFuenteDatos* pFuente, int nLinea) : CLinea(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  ReservarRectas(2);
  m_pLIN = new COscLIN(pFuente, nLinea, CAMPO_CIERRE);
  if (pFuente != nullptr) m_pLIN->SetEspacioVirtual(pFuente->GetEV());
}

COscBRL::~COscBRL() {
  delete m_pLIN;
  m_pLIN = nullptr;
}

void COscBRL::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  m_dDistancia = pValores[0].d;
}

void COscBRL::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (!orv::RangoLineas(*this, lPrimera, lUltima, 2)) return;
  m_pLIN->Calcular(lPrimera, lUltima, modo);
  const double a = m_pLIN->GetM_pA(0);
  const double b = m_pLIN->GetM_pBX(0);
  const bool hueco = EsSinValor(a);
  m_pA[0] = hueco ? YRB_SIN_VALOR : a + m_dDistancia;
  m_pA[1] = hueco ? YRB_SIN_VALOR : a - m_dDistancia;
  m_pBX[0] = m_pBX[1] = b;
}

// ---- COscTR2 -----------------------------------------------------------------------------------

COscTR2::COscTR2(CFuenteDatos* pFuente, int nLinea) : CLinea(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(LINEAS);
  ReservarRectas(LINEAS);
}

void COscTR2::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (!orv::RangoLineas(*this, lPrimera, lUltima, LINEAS)) return;
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie maximo(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie minimo(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double h = -kInf, l = kInf;
  for (long b = lPrimera; b <= lUltima; ++b) {
    const double hb = maximo(b), lb = minimo(b);
    if (!EsSinValor(hb)) h = std::max(h, hb);
    if (!EsSinValor(lb)) l = std::min(l, lb);
  }
  if (h == -kInf) h = YRB_SIN_VALOR;
  if (l == kInf) l = YRB_SIN_VALOR;
  // The close of the first bar of the range, not of the last.
  const double c = prov.Fuente->GetDatos(static_cast<int>(lPrimera), CAMPO_CIERRE, prov.Linea).d;
  for (int k = 0; k < LINEAS; ++k) m_pBX[k] = 0.0;
  if (EsSinValor(h) || EsSinValor(l) || EsSinValor(c)) {
    for (int k = 0; k < LINEAS; ++k) m_pA[k] = YRB_SIN_VALOR;
    return;
  }
  const double p = (h + l + c) / 3.0;
  m_pA[0] = p;
  m_pA[1] = p + (h - l);
  m_pA[2] = 2.0 * p - l;
  m_pA[3] = 2.0 * p - h;
  m_pA[4] = p - (h - l);
}
