#include "indicators4/oscpri.h"

#include "mathlib/vistaserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscPRI, COscilador)

COscPRI::COscPRI(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(std::max(m_nRapida, m_nLenta) - 1);
}

COscPRI::~COscPRI() = default;

void COscPRI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].i < 1 || pValores[1].i < 1) return;
  m_nRapida = pValores[0].i;
  m_nLenta = pValores[1].i;
  m_nCampo = pValores[2].i;
  m_dBanda = pValores[3].d;
  SetPrimeraBarraValida(std::max(m_nRapida, m_nLenta) - 1);
}

void COscPRI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_A, &m_B});
  if (total == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  const int nf = m_nRapida, ns = m_nLenta;
  if (lPrimera < 1 && lUltima < std::max(nf, ns)) return;
  double* out = GetLinea(0);
  double* A = m_A.GetDatos();
  double* B = m_B.GetDatos();
  if (A == nullptr || B == nullptr) return;
  const long offset = GetOffset();
  const long inicio = std::max(lPrimera, offset);
  if (inicio > lUltima) return;
  const bool completo = inicio == offset;
  // The longer average starts at first, the shorter one as many bars earlier as it is shorter.
  const long sA = ns > nf ? inicio - (ns - nf) : inicio;
  const long sB = nf > ns ? inicio - (nf - ns) : inicio;
  if (completo) {
    m_A.Marcar(0, sA - 1);
    m_B.Marcar(0, sB - 1);
    std::fill(out, out + inicio, YRB_SIN_VALOR);
  }
  const double kf = 2.0 / (nf + 1.0), ks = 2.0 / (ns + 1.0);
  const long desde = std::min(sA, sB);
  const tagPROVEEDOR prov = GetProveedor(0);
  const long desdeVista = std::min(sA - nf, sB - ns) + 1;
  const orv::CVistaSerie precio(prov.Fuente, m_nCampo, prov.Linea, desdeVista, lUltima);
  // A step from the average of the bar before, or the seed (the mean of the window) where that
  // average has no value: at the first bar of a full calculation, and after a bar without value.
  const auto paso = [&](int n, double k, long i, double previo) {
    if (EsSinValor(previo)) [[unlikely]] {
      if (i - n + 1 < 0) return YRB_SIN_VALOR;
      double suma = 0.0;
      for (long b = i - n + 1; b <= i; ++b) {
        if (EsSinValor(precio[b])) return YRB_SIN_VALOR;
        suma += precio[b];
      }
      return suma / n;
    }
    const double p = precio[i];
    return EsSinValor(p) ? YRB_SIN_VALOR : MediaExponencial(p, k, previo);
  };
  // Each average's value at the bar before is carried from step to step (not read back from its
  // buffer, which would put a store and a load into the chain of dependent steps); a continuation
  // takes it from the buffer once.
  const auto anterior = [&](const double* E, long s) { return completo || s <= 0 ? YRB_SIN_VALOR : E[s - 1]; };
  double a = anterior(A, sA), b = anterior(B, sB);
  for (long i = desde; i <= lUltima; ++i) {
    if (i >= sA) A[i] = a = paso(nf, kf, i, a);
    if (i >= sB) B[i] = b = paso(ns, ks, i, b);
    if (i < inicio) continue;
    out[i] = (EsSinValor(a) || EsSinValor(b) || a == 0.0) ? YRB_SIN_VALOR : (a - b) / a * 100.0;
  }
}
