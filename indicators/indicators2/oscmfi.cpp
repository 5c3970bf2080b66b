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

  // Money flow from bar s, positive and negative flows from bar s + 1.
  double* MF = m_MF.GetDatos();
  double* POS = m_POS.GetDatos();
  double* NEG = m_NEG.GetDatos();
  POS[s] = NEG[s] = YRB_SIN_VALOR;
  const tagPROVEEDOR p = GetProveedor(0);
  const orv::CLectorSerie cierre(p.Fuente, CAMPO_CIERRE, p.Linea), maximo(p.Fuente, CAMPO_MAXIMO, p.Linea),
      minimo(p.Fuente, CAMPO_MINIMO, p.Linea), volumen(p.Fuente, CAMPO_VOLUMEN, p.Linea);
  const auto tipico = [](double c, double h, double l) {
    return (EsSinValor(c) | EsSinValor(h) | EsSinValor(l)) ? YRB_SIN_VALOR : (h + l + c) / 3.0;
  };
  const auto flujos = [&](long desde, long hasta, const auto& C, const auto& H, const auto& L, const auto& V) {
    for (long b = desde; b <= hasta; ++b) {
      const double t = tipico(C(b), H(b), L(b)), v = V(b);
      MF[b] = (EsSinValor(t) | EsSinValor(v)) ? YRB_SIN_VALOR : t * v;
      if (b == s) continue;
      const double tAnt = tipico(C(b - 1), H(b - 1), L(b - 1));
      if (EsSinValor(MF[b]) | EsSinValor(tAnt)) {
        POS[b] = NEG[b] = YRB_SIN_VALOR;
        continue;
      }
      POS[b] = t > tAnt ? MF[b] : 0.0;
      NEG[b] = t < tAnt ? MF[b] : 0.0;
    }
  };
  orv::Recorrer(s, lUltima, s + 1, flujos, cierre, maximo, minimo, volumen);

  // The index from the means of the flows over n bars.
  double* out = GetLinea(0);
  const auto pos = [POS](long b) { return POS[b]; };
  const auto neg = [NEG](long b) { return NEG[b]; };
  orv::CSumaMovil sumaP, sumaQ;
  for (long b = primera; b <= lUltima; ++b) {
    if (b == primera) {
      sumaP.Reiniciar(pos, b - n + 1, b);
      sumaQ.Reiniciar(neg, b - n + 1, b);
    } else {
      sumaP.Avanzar(pos, b, b - n);
      sumaQ.Avanzar(neg, b, b - n);
    }
    const double sp = sumaP.Suma(), sq = sumaQ.Suma();
    if (EsSinValor(sp) | EsSinValor(sq)) {
      out[b] = YRB_SIN_VALOR;
      continue;
    }
    const double pm = sp / static_cast<double>(n), qm = sq / static_cast<double>(n);
    out[b] = qm != 0.0 ? 100.0 - 100.0 / (pm / qm + 1.0) : out[b - 1];
  }
}
