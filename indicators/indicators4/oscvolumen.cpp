#include "indicators4/oscvolumen.h"

#include "mathlib/matematicas.h"
#include "tools1/lectorserie.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(COscEOM, COscilador)
IMPLEMENT_DYNAMIC(COscWAD, COscilador)
IMPLEMENT_DYNAMIC(COscKVO, COscilador)

// ---- COscEOM -----------------------------------------------------------------------------------

COscEOM::COscEOM(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nN + m_nM - 1);
}

void COscEOM::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int n = pValores[0].GetInt(), m = pValores[1].GetInt(), d = pValores[2].GetInt();
  if (n <= 0 || m <= 0 || d <= 0) return;
  m_nN = n;
  m_nM = m;
  m_nDivisor = d;
  m_nEscala = pValores[3].GetInt();
  m_dNivel = pValores[4].d;
  SetPrimeraBarraValida(m_nN + m_nM - 1);
}

void COscEOM::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_R, &m_Q}) == 0) return;
  SituarBanda(1, static_cast<int>(lPrimera), static_cast<int>(lUltima), m_dNivel);
  const long offset = m_nN + m_nM - 1;
  if (lUltima < offset || m_R.GetDatos() == nullptr || m_Q.GetDatos() == nullptr) return;
  // A first bar below the first valid one would read before bar 0: it is a full calculation.
  lPrimera = std::max(lPrimera, offset);
  const bool completo = lPrimera == offset;
  double* out = GetLinea(0);

  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie maximo(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie minimo(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  const orv::CLectorSerie volumen(prov.Fuente, CAMPO_VOLUMEN, prov.Linea);
  const double divisor = static_cast<double>(m_nDivisor);

  const long s = completo ? lPrimera - (m_nN + m_nM) + 2 : lPrimera;
  double hp = maximo(s - 1), lp = minimo(s - 1);
  for (long b = s; b <= lUltima; ++b) {
    const double h = maximo(b), l = minimo(b), vol = volumen(b);
    if (EsSinValor(h) || EsSinValor(l) || EsSinValor(vol) || EsSinValor(hp) || EsSinValor(lp)) {
      m_R[b] = YRB_SIN_VALOR;
    } else {
      // The change of the half range, not of the mid-point.
      const double mov = (h - l) / 2.0 - (hp - lp) / 2.0;
      const double v = vol == 0.0 ? 1.0 : vol;
      const double r = h - l == 0.0 ? 1.0 : h - l;
      m_R[b] = mov / ((v / divisor) / r);
    }
    hp = h;
    lp = l;
  }
  // The window means of MediaNormal, each window summed in bar order, several side by side.
  const long s2 = completo ? lPrimera - m_nM + 1 : lPrimera;
  CMatematicas::MediasMoviles(m_R.GetDatos(), m_nN, static_cast<int>(s2), static_cast<int>(lUltima), m_Q.GetDatos());
  for (long b = s2; b <= lUltima; ++b)
    if (!EsSinValor(m_Q[b])) m_Q[b] = m_Q[b] * m_nEscala;
  CMatematicas::MediasMoviles(m_Q.GetDatos(), m_nM, static_cast<int>(lPrimera), static_cast<int>(lUltima), out);
}

// ---- COscWAD -----------------------------------------------------------------------------------

COscWAD::COscWAD(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nN - 1);
}

st_variable COscWAD::GetDatos(int nBarra, int nCampo, int nLinea) {
  return CFuenteLineal::GetDatos(nBarra, nCampo, nLinea);
}

void COscWAD::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int n = pValores[0].GetInt();
  if (n > 0) m_nN = n;
  m_dNivel = pValores[1].d;
  SetPrimeraBarraValida(m_nN - 1);
  m_lUltima = -1;
}

void COscWAD::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_A}) == 0) return;
  if (m_A.GetDatos() == nullptr) return;
  const long pedida = lPrimera;
  const long offset = m_nN - 1;
  // A first bar below the first valid one, or a continuation past what was accumulated, is a full
  // calculation: the accumulation before the range must exist.
  lPrimera = std::max(lPrimera, offset);
  long s = lPrimera - m_nN + 2;
  // A whole recalculation (YRB_MODO_TOTAL) has cleared the line the average continues from.
  const bool completo = lPrimera == offset || s - 1 > m_lUltima || EsSinValor(GetLinea(0)[lPrimera - 1]);
  if (completo) {
    lPrimera = offset;
    s = 1;
    for (long b = 0; b <= lUltima; ++b) m_A[b] = 0.0;
  }
  // A full calculation starts the band and the average at first + 1 (line 0 at first keeps what it
  // held); a continuation writes its first bar too, so that a new or rewritten last bar has its
  // values.
  const long inicio = completo ? pedida + 1 : lPrimera;
  SituarBanda(1, static_cast<int>(inicio), static_cast<int>(lUltima), m_dNivel);
  if (lUltima < lPrimera) return;
  double* out = GetLinea(0);

  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  const orv::CLectorSerie maximo(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie minimo(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  double t = completo ? 0.0 : m_A[s - 1];
  double cp = cierre(s - 1);
  // A bar without close, high or low adds nothing and leaves the previous close.
  for (long b = s; b <= lUltima; ++b) {
    const double c = cierre(b), h = maximo(b), l = minimo(b);
    if (!EsSinValor(c) && !EsSinValor(h) && !EsSinValor(l)) {
      if (!EsSinValor(cp)) {
        const double th = h > cp ? h : cp;
        const double tl = l < cp ? l : cp;
        t += c > cp ? c - tl : c - th;
      }
      cp = c;
    }
    m_A[b] = t;
  }
  m_lUltima = std::max(m_lUltima, lUltima);

  for (long b = completo ? lPrimera + 1 : lPrimera; b <= lUltima; ++b) {
    out[b] = b == offset + 1
                 ? CMatematicas::MediaNormal(m_A.GetDatos(), static_cast<int>(b - m_nN + 1), static_cast<int>(b))
                 : CMatematicas::MediaExponencial(m_A.GetDatos(), m_nN, static_cast<int>(b), out[b - 1]);
  }
}

// ---- COscKVO -----------------------------------------------------------------------------------

COscKVO::COscKVO(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nLenta + m_nSenal - 1);
}

void COscKVO::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int g = pValores[0].GetInt(), f = pValores[1].GetInt(), w = pValores[2].GetInt();
  if (g <= 0 || f <= 0 || w <= 0) return;
  m_nSenal = g;
  m_nRapida = f;
  m_nLenta = w;
  m_dNivel = pValores[3].d;
  SetPrimeraBarraValida(m_nLenta + m_nSenal - 1);
  m_lUltima = -1;
}

namespace {

// The plain average of the valued elements of v[from..to]; 0 when none has a value.
double MediaValida(const CBufferCalculo& v, long desde, long hasta) {
  double suma = 0.0;
  long n = 0;
  for (long b = desde; b <= hasta; ++b) {
    const double x = v.Get(b);
    if (EsSinValor(x)) continue;
    suma += x;
    ++n;
  }
  return n > 0 ? suma / static_cast<double>(n) : 0.0;
}

// One exponential step of period n; a value without value keeps the previous average.
double PasoExponencial(double v, int n, double anterior) {
  return EsSinValor(v) ? anterior : anterior + 2.0 / (n + 1.0) * (v - anterior);
}

}  // namespace

void COscKVO::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_T, &m_DM, &m_CM, &m_VF, &m_E1, &m_Lenta, &m_E2}) == 0) return;
  SituarBanda(1, static_cast<int>(lPrimera), static_cast<int>(lUltima), m_dNivel);
  for (CBufferCalculo* b : {&m_T, &m_DM, &m_CM, &m_VF, &m_E1, &m_Lenta, &m_E2})
    if (b->GetDatos() == nullptr) return;
  // The chain is anchored at s = first valid bar - (w + g - 1) = 0: a full calculation starts
  // there; a continuation goes on from the bar before its first.
  const long p = m_nLenta + m_nSenal - 1;
  // A whole recalculation (YRB_MODO_TOTAL) has cleared the signal line it would continue from.
  const bool completo = lPrimera <= p || lPrimera > m_lUltima + 1 || EsSinValor(GetLinea(0)[lPrimera - 1]);
  if (completo) lPrimera = p;
  if (lUltima < lPrimera) return;
  const long s = 0;
  const long desde = completo ? s : lPrimera;
  double* out = GetLinea(0);

  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  const orv::CLectorSerie maximo(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie minimo(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  const orv::CLectorSerie volumen(prov.Fuente, CAMPO_VOLUMEN, prov.Linea);
  auto suma = [&](long b) {
    const double h = maximo(b), l = minimo(b), c = cierre(b);
    return EsSinValor(h) || EsSinValor(l) || EsSinValor(c) ? YRB_SIN_VALOR : h + l + c;
  };

  const long semillaRapida = s + m_nRapida, semillaLenta = s + m_nLenta;
  for (long b = desde; b <= lUltima; ++b) {
    // Trend, daily and cumulative measurement; a bar without prices keeps the trend and the
    // cumulative measurement and has no volume force.
    const double hlc = suma(b), vol = volumen(b);
    m_VF[b] = YRB_SIN_VALOR;
    if (EsSinValor(hlc) || EsSinValor(vol)) {
      m_T[b] = b == s ? 1.0 : m_T[b - 1];
      m_DM[b] = 0.0;
      m_CM[b] = b == s ? 0.0 : m_CM[b - 1];
    } else {
      m_DM[b] = maximo(b) - minimo(b);
      if (b == s) {
        m_T[b] = 1.0;
        m_CM[b] = m_DM[b];
      } else {
        const double previa = suma(b - 1);
        m_T[b] = EsSinValor(previa) ? m_T[b - 1] : (hlc > previa ? 1.0 : -1.0);
        m_CM[b] = m_T[b] == m_T[b - 1] ? m_CM[b - 1] + m_DM[b] : m_DM[b] + m_DM[b - 1];
      }
      if (b > s && m_CM[b] != 0.0)
        m_VF[b] = vol * std::fabs(2.0 * m_DM[b] / m_CM[b] - 1.0) * m_T[b] * 100.0;
    }
    // Fast and slow averages of the volume force, the oscillator E2 = fast - slow.
    if (b < semillaRapida) m_E1[b] = 0.0;
    else if (b == semillaRapida) m_E1[b] = MediaValida(m_VF, s + 1, semillaRapida);
    else m_E1[b] = PasoExponencial(m_VF[b], m_nRapida, m_E1[b - 1]);
    if (b < semillaLenta) {
      m_Lenta[b] = 0.0;
      m_E2[b] = 0.0;
    } else {
      m_Lenta[b] = b == semillaLenta ? MediaValida(m_VF, s + 1, semillaLenta)
                                     : PasoExponencial(m_VF[b], m_nLenta, m_Lenta[b - 1]);
      m_E2[b] = m_E1[b] - m_Lenta[b];
    }
    // The signal line.
    if (b == p) out[b] = CMatematicas::MediaNormal(m_E2.GetDatos(), static_cast<int>(b - m_nSenal + 1), static_cast<int>(b));
    else if (b > p) out[b] = PasoExponencial(m_E2[b], m_nSenal, out[b - 1]);
  }
  m_lUltima = std::max(m_lUltima, lUltima);
}
