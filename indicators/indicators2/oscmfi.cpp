#include "indicators2/oscmfi.h"

#include "indicators4/recorrido.h"
#include "indicators4/sumamovil.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscMFI, COscilador)

COscMFI::COscMFI(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscMFI::~COscMFI() = default;

void COscMFI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() < 1) return;
  m_nPeriodo = pValores[0].GetInt();
  m_dSuperior = pValores[1].GetDouble();
  m_dInferior = pValores[2].GetDouble();
  SetPrimeraBarraValida(m_nPeriodo);
}

void COscMFI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_MF, &m_POS, &m_NEG});
  if (total == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dSuperior);
  SituarBanda(2, lPrimera, lUltima, m_dInferior);
  if (m_MF.GetDatos() == nullptr || m_POS.GetDatos() == nullptr || m_NEG.GetDatos() == nullptr) return;
  const long n = m_nPeriodo;
  const long primera = std::max(lPrimera, GetPrimeraBarraValida());
  if (primera > lUltima) return;
  const long s = primera - n;

  // Money flow from bar s, positive and negative flows from bar s + 1 (bar s has none: the bar
  // before it is not read).
  double* MF = m_MF.GetDatos();
  double* POS = m_POS.GetDatos();
  double* NEG = m_NEG.GetDatos();
  const tagPROVEEDOR p = GetProveedor(0);
  const orv::CLectorSerie cierre(p.Fuente, CAMPO_CIERRE, p.Linea), maximo(p.Fuente, CAMPO_MAXIMO, p.Linea),
      minimo(p.Fuente, CAMPO_MINIMO, p.Linea), volumen(p.Fuente, CAMPO_VOLUMEN, p.Linea);
  const auto tipico = [](double c, double h, double l) {
    return (EsSinValor(c) | EsSinValor(h) | EsSinValor(l)) ? YRB_SIN_VALOR : (h + l + c) / 3.0;
  };
  const auto flujos = [&](long desde, long hasta, const auto& C, const auto& H, const auto& L, const auto& V) {
    double tAnt = desde > s ? tipico(C(desde - 1), H(desde - 1), L(desde - 1)) : YRB_SIN_VALOR;
    for (long b = desde; b <= hasta; ++b) {
      const double t = tipico(C(b), H(b), L(b)), v = V(b);
      const double mf = (EsSinValor(t) | EsSinValor(v)) ? YRB_SIN_VALOR : t * v;
      MF[b] = mf;
      if (EsSinValor(mf) | EsSinValor(tAnt)) {
        POS[b] = NEG[b] = YRB_SIN_VALOR;
      } else {
        POS[b] = t > tAnt ? mf : 0.0;
        NEG[b] = t < tAnt ? mf : 0.0;
      }
      tAnt = t;
    }
  };
  orv::Recorrer(s, lUltima, s + 1, flujos, cierre, maximo, minimo, volumen);

  // The index from the means of the flows over n bars.
  double* out = GetLinea(0);
  const auto pos = [POS](long b) { return POS[b]; };
  const auto neg = [NEG](long b) { return NEG[b]; };
  orv::CSumaMovil sumaP, sumaQ;
  for (long b = primera; b <= lUltima; ++b) {
    sumaP.Hasta(pos, b, primera, n);
    sumaQ.Hasta(neg, b, primera, n);
    const double sp = sumaP.Suma(), sq = sumaQ.Suma();
    if (EsSinValor(sp) | EsSinValor(sq)) {
      out[b] = YRB_SIN_VALOR;
      continue;
    }
    // The ratio of the means is the ratio of the sums (and the negative mean is 0 exactly when its
    // sum is).
    out[b] = sq != 0.0 ? 100.0 - 100.0 / (sp / sq + 1.0) : out[b - 1];
  }
}
