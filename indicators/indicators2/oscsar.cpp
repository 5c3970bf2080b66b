#include "indicators2/oscsar.h"

#include "tools1/lectorserie.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

IMPLEMENT_DYNAMIC(COscSAR, COscilador)
IMPLEMENT_DYNAMIC(COscOPA, COscilador)

namespace {
constexpr double kEPBajista = 1000000000.0;  // the falling trend's extreme before its pivot
}

// ---------------------------------------------------------------------------------------------
// COscSAR

COscSAR::COscSAR(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(1);
}

COscSAR::~COscSAR() = default;

void COscSAR::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].d == 0.0 || pValores[1].d == 0.0) return;
  m_dPaso = pValores[0].d;
  m_dMaximo = pValores[1].d;
  SetPrimeraBarraValida(1);
  m_lHasta = -1;  // the stored states were made with the old acceleration
}

// A bar that passes both tests counts as rising, since the highs are tried first. With desde 1 and
// hasta 100 the candidates are bars 3 to 97.
int COscSAR::BuscarPivote(long desde, long hasta, int* pDireccion, long* pBarra) {
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie H(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie L(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  const orv::CLectorSerie C(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  for (long i = std::max(desde + 2, 2L); i < hasta - 2; ++i) {
    if (C(i) == 0.0 || C(i - 1) == 0.0) continue;
    if (H(i) > H(i - 1) && H(i) > H(i - 2)) {
      *pDireccion = 1;
      *pBarra = i;
      return 1;
    }
    if (L(i) < L(i - 1) && L(i) < L(i - 2)) {
      *pDireccion = 0;
      *pBarra = i;
      return 1;
    }
  }
  return 0;
}

void COscSAR::Guardar(long b, const tagESTADO& e) {
  m_Dir[b] = e.nDireccion;
  m_AF[b] = e.dAF;
  m_SAR[b] = e.dSAR;
  m_EP[b] = e.dEP;
}

COscSAR::tagESTADO COscSAR::Leer(long b) const {
  return {static_cast<int>(m_Dir.Get(b)), m_AF.Get(b), m_SAR.Get(b), m_EP.Get(b)};
}

void COscSAR::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_Dir, &m_AF, &m_SAR, &m_EP});
  if (total == 0) return;
  if (m_Dir.GetDatos() == nullptr || m_AF.GetDatos() == nullptr || m_SAR.GetDatos() == nullptr ||
      m_EP.GetDatos() == nullptr)
    return;
  double* out = GetLinea(0);

  const bool completo = lPrimera <= GetOffset();
  if (completo) {
    lPrimera = GetOffset();
    m_lPivote = -1;
    m_lHasta = -1;
    m_lReversion = -1000;
    int dir = 0;
    long pivote = -1;
    if (BuscarPivote(lPrimera, lUltima, &dir, &pivote)) {
      m_nDireccion = dir;
      m_nDireccionPivote = dir;
      m_lPivote = pivote;
    }
    m_dEP = m_nDireccion == 1 ? 0.0 : kEPBajista;
  }
  // With no pivot there is no trend to start from, and m_lHasta is still -1.
  if (m_lPivote < 0 || lUltima < lPrimera) return;

  // From the first bar whose state before it is known.
  const long desde = std::min(lPrimera, m_lHasta + 1);
  // Up to the pivot the state starts fresh; after it, the state stored at the previous bar is
  // loaded. If states reach bar 50 and the call begins at 55, work starts at 51 from the state of
  // bar 50.
  tagESTADO e{m_nDireccionPivote, m_dPaso, 0.0, m_nDireccionPivote == 1 ? 0.0 : kEPBajista};
  if (desde > m_lPivote) e = Leer(desde - 1);

  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie H(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie L(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  const orv::CLectorSerie C(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  for (long b = desde; b <= lUltima; ++b) {
    out[b] = YRB_SIN_VALOR;
    if (b < m_lPivote || C(b) == 0.0 || EsSinValor(C(b))) {
      // The unchanged state is stored for a skipped bar too, so the next bar can be resumed from
      // it.
      Guardar(b, e);
      continue;
    }
    if (b == m_lPivote) {
      // The first stop is the lowest low since bar 0 in a rising trend, or the highest high in a
      // falling one.
      double extremo = e.nDireccion == 1 ? L(0) : H(0);
      for (long j = 1; j <= b; ++j) extremo = e.nDireccion == 1 ? std::min(extremo, L(j)) : std::max(extremo, H(j));
      out[b] = extremo;
      e.dEP = e.nDireccion == 1 ? H(b) : L(b);
      e.dAF = m_dPaso;
    } else if (e.nDireccion == 1) {
      // With stop 100, extreme 110 and factor 0.02 the new stop is 100 + 10 x 0.02 = 100.2.
      double s = e.dSAR + (e.dEP - e.dSAR) * e.dAF;
      const double l1 = L(b - 1), l2 = L(b - 2);
      // A rising stop may not stand above either of the two previous lows. The pivot is at bar 2
      // or later, so b - 2 exists.
      if (s > l1 || s > l2) s = std::min(l1, l2);
      // A low that only touches the stop does not reverse the trend. On a reversal the stop jumps
      // to the old extreme, and this low becomes the new one.
      if (L(b) < s) {
        e.nDireccion = 0;
        out[b] = e.dEP;
        e.dEP = L(b);
        e.dAF = m_dPaso;
        m_lReversion = b;
      } else {
        out[b] = s;
        if (H(b) > e.dEP) {
          e.dAF = std::min(e.dAF + m_dPaso, m_dMaximo);
          e.dEP = H(b);
        }
      }
    } else {
      double s = e.dSAR + (e.dEP - e.dSAR) * e.dAF;
      const double h1 = H(b - 1), h2 = H(b - 2);
      if (s < h1 || s < h2) s = std::max(h1, h2);
      if (H(b) > s) {
        e.nDireccion = 1;
        out[b] = e.dEP;
        e.dEP = H(b);
        e.dAF = m_dPaso;
        m_lReversion = b;
      } else {
        out[b] = s;
        if (L(b) < e.dEP) {
          e.dAF = std::min(e.dAF + m_dPaso, m_dMaximo);
          e.dEP = L(b);
        }
      }
    }
    // The stop as written, after clamping or reversal, is what the next bar moves from.
    e.dSAR = out[b];
    Guardar(b, e);
  }
  m_nDireccion = e.nDireccion;
  m_dAF = e.dAF;
  m_dSAR = e.dSAR;
  m_dEP = e.dEP;
  m_lHasta = lUltima;
}

// ---------------------------------------------------------------------------------------------
// COscOPA

COscOPA::COscOPA(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  m_pSAR = new COscSAR(pFuente, nLinea);
  if (pFuente != nullptr) m_pSAR->SetEspacioVirtual(pFuente->GetEV());
  st_variable v[] = {st_variable(m_dPaso), st_variable(m_dMaximo)};
  m_pSAR->ModificarParametros(v);
  SetPrimeraBarraValida(m_pSAR->GetOffset());
}

COscOPA::~COscOPA() {
  delete m_pSAR;
  m_pSAR = nullptr;
}

void COscOPA::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].d == 0.0 || pValores[1].d == 0.0) return;
  m_dPaso = pValores[0].d;
  m_dMaximo = pValores[1].d;
  m_nCampo = pValores[2].GetInt();
  m_dNivel = pValores[3].d;
  m_pSAR->ModificarParametros(pValores);
  SetPrimeraBarraValida(m_pSAR->GetOffset());
  // With -1 the next calculation rebuilds DU and DD from bar 0, as both depend on the stop.
  m_lHasta = -1;
  m_lBandaHasta = -1;
}

void COscOPA::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_DU, &m_DD}, FALSE);
  if (total == 0) return;
  AbrirRango(lPrimera, lUltima, total);
  // The band holds the level over the whole line; bars that already hold it are not rewritten.
  SituarBanda(1, static_cast<int>(std::min<long>(m_lBandaHasta + 1, std::max(lPrimera, 0L))), total - 1, m_dNivel);
  m_lBandaHasta = total - 1;
  if (m_DU.GetDatos() == nullptr || m_DD.GetDatos() == nullptr) return;
  lPrimera = std::max(lPrimera, 0L);
  if (lUltima < lPrimera) return;
  double* out = GetLinea(0);

  const bool completo = lPrimera <= GetOffset();
  if (completo) {
    m_lHasta = -1;
    m_pSAR->Calcular(m_pSAR->GetOffset(), lUltima, modo);
  } else {
    m_pSAR->Calcular(lPrimera, lUltima, modo);
  }
  // The bar before first was calculated against the stop at first, which may have changed; and
  // bars never calculated are calculated now.
  const long desde = completo ? 0 : std::max(0L, std::min(lPrimera - 1, m_lHasta + 1));
  // After a run up to bar 79, m_lHasta is 78, so a call from 80 starts again at 79, the bar that
  // had no next stop to compare with.
  std::fill(out + desde, out + lUltima + 1, YRB_SIN_VALOR);
  // The opposite extremes let the first max or min replace them.
  double du = desde > 0 ? m_DU.Get(desde - 1) : -DBL_MAX;
  double dd = desde > 0 ? m_DD.Get(desde - 1) : DBL_MAX;

  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie P(prov.Fuente, m_nCampo, prov.Linea);
  const orv::CLectorSerie H(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie L(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  const orv::CLectorSerie stop(m_pSAR, 0, 0);
  for (long b = desde; b < lUltima; ++b) {
    const double s = stop(b), s1 = stop(b + 1), p = P(b);
    if (!EsSinValor(s) && !EsSinValor(p)) {
      const double d = std::fabs(p - s);
      // With price 105, stop 100 and DU 10, a bar whose stop is rising gives 50.
      if (s <= s1) {
        du = std::max(du, std::fabs(H(b) - s));
        if (du != 0.0) out[b] = d * 100.0 / du;
      } else {
        dd = std::min(dd, std::fabs(L(b) - s));
        if (dd != 0.0) out[b] = d * 100.0 / dd;
      }
    }
    // Stored for bars without a value too, so that a later call can resume after them.
    m_DU[b] = du;
    m_DD[b] = dd;
  }
  // The last bar keeps the marker; what it saw is not kept.
  m_lHasta = lUltima - 1;
}
