#include "indicators2/osccci.h"

#include "indicators4/sumamovil.h"
#include "indicators4/recorrido.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(COscCCI, COscilador)

COscCCI::COscCCI(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo + m_nPeriodoSuma - 1);
}

COscCCI::~COscCCI() = default;

void COscCCI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0 || pValores[1].GetInt() <= 0) return;
  m_nPeriodo = pValores[0].GetInt();
  m_nPeriodoSuma = pValores[1].GetInt();
  m_dFactor = pValores[2].GetDouble();
  m_dBanda = pValores[3].GetDouble();
  SetPrimeraBarraValida(m_nPeriodo + m_nPeriodoSuma - 1);
}

void COscCCI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_TP, &m_D, &m_AD});
  if (total == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  if (m_TP.GetDatos() == nullptr || m_D.GetDatos() == nullptr || m_AD.GetDatos() == nullptr) return;
  const long n = m_nPeriodo, m = m_nPeriodoSuma;
  const long offset = GetPrimeraBarraValida();
  // A first bar at or below the first valid bar is a full calculation; any other continues from
  // the buffers an earlier calculation left below it.
  const bool completo = lPrimera <= offset;
  const long primera = std::max(lPrimera, offset);
  if (primera > lUltima) return;
  double* out = GetLinea(0);

  // 1. Typical prices.
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  const orv::CLectorSerie maximo(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie minimo(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  double* pTP = m_TP.GetDatos();
  const auto tipicos = [pTP](long desde, long hasta, const auto& C, const auto& H, const auto& L) {
    for (long b = desde; b <= hasta; ++b) {
      const double c = C(b), h = H(b), l = L(b);
      pTP[b] = (EsSinValor(c) | EsSinValor(h) | EsSinValor(l)) ? YRB_SIN_VALOR : (c + h + l) / 3.0;
    }
  };
  orv::Recorrer(completo ? primera - (n + m - 1) : primera, lUltima, 0, tipicos, cierre, maximo, minimo);

  // 2. Distance from the average and absolute deviation against the bar before the window, and 3.
  // the index, D over the factor times the sum of AD over m bars, in one pass: each bar's AD is
  // summed as soon as it is known.
  const auto tp = [pTP](long b) { return b >= 0 ? pTP[b] : YRB_SIN_VALOR; };
  const auto ad = [p = m_AD.GetDatos()](long b) { return b >= 0 ? p[b] : YRB_SIN_VALOR; };
  double* pD = m_D.GetDatos();
  double* pAD = m_AD.GetDatos();
  orv::CSumaMovil ventana, sumaAD;
  const long desde = completo ? primera - m + 1 : primera;
  for (long b = desde; b <= lUltima; ++b) {
    ventana.Hasta(tp, b, desde, n);
    const double suma = ventana.Suma(), antes = tp(b - n);
    if (EsSinValor(suma) || EsSinValor(antes)) {
      pD[b] = pAD[b] = YRB_SIN_VALOR;
    } else {
      const double media = suma / static_cast<double>(n);
      pD[b] = pTP[b] - media;
      pAD[b] = std::fabs(media - antes);
    }
    if (b < primera) continue;
    sumaAD.Hasta(ad, b, primera, m);
    const double sumaDesviaciones = sumaAD.Suma();
    if (EsSinValor(sumaDesviaciones) || EsSinValor(pD[b])) {
      out[b] = YRB_SIN_VALOR;
      continue;
    }
    const double x = sumaDesviaciones * m_dFactor;
    out[b] = x != 0.0 ? pD[b] / x : 0.0;
  }
}
