#include "indicators2/oscbpe.h"

#include "mathlib/vistaserie.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(COscBPE, COscilador)

COscBPE::COscBPE(CFuenteDatos* pFuente, int nLinea, long s, long lCampo, long n, double k)
    : COscilador(NOMBRE, TIPO, pFuente, nLinea),
      m_nDesplazamiento(static_cast<int>(s)),
      m_nPeriodo(static_cast<int>(n)),
      m_dAncho(k),
      m_nCampo(static_cast<int>(lCampo)) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  // The helper has to exist before PasarParametros, which uses the pointer without a check.
  m_pBBN = new COscBBN(pFuente, nLinea);
  if (pFuente != nullptr) m_pBBN->SetEspacioVirtual(pFuente->GetEV());
  PasarParametros();
}

COscBPE::~COscBPE() {
  delete m_pBBN;
  m_pBBN = nullptr;
}

void COscBPE::PasarParametros() {
  std::vector<st_variable> v = {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo),
                                st_variable(static_cast<int>(COscBBL::METODO_SIMPLE)), st_variable(0.0),
                                st_variable(0)};
  m_pBBN->ModificarParametros(v.data());
}

void COscBPE::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].GetInt() > 0) m_nDesplazamiento = pValores[0].GetInt();
  if (pValores[1].GetInt() > 0) m_nPeriodo = pValores[1].GetInt();
  if (pValores[2].d > 0.0) m_dAncho = pValores[2].d;
  m_nCampo = pValores[3].GetInt();
  // The averages in the line belong to the old parameters; with -1 here, a start past the seed bar
  // goes back to that bar.
  m_lCalculadaHasta = -1;
  PasarParametros();
}

void COscBPE::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {}, FALSE);
  if (total == 0) return;
  AbrirRango(lPrimera, lUltima, total);
  if (lUltima > total - 1) lUltima = total - 1;
  lPrimera = std::max(lPrimera, 0L);
  if (lUltima < lPrimera) return;
  double* out = GetLinea(0);
  const long c = GetBarraSemilla();
  // Past the bars calculated so far the average has nothing to continue from: back to the seed.
  if (lPrimera > c && lPrimera > m_lCalculadaHasta + 1) lPrimera = c;
  std::fill(out + lPrimera, out + lUltima + 1, YRB_SIN_VALOR);
  // The seed window starts at the oscillator's first value when it reaches before it.
  const long desdeSemilla = std::max(c - m_nPeriodo + 1, static_cast<long>(m_nPeriodo - 1));
  // A range starting at or before the seed bar may begin inside the seed window, so the helper is
  // calculated from the window's first bar at the latest.
  m_pBBN->Calcular(lPrimera <= c ? std::min(lPrimera, desdeSemilla) : lPrimera, lUltima, modo);
  const long leer = std::min(lPrimera <= c ? desdeSemilla : lPrimera, lPrimera);
  const orv::CVistaSerie vista(m_pBBN, 0, 0, leer, lUltima);
  const auto osc = [&vista](long b) { return vista[b]; };

  long j = lPrimera;
  double previo = YRB_SIN_VALOR;
  if (lPrimera <= c) {
    if (c > lUltima) {
      m_lCalculadaHasta = lUltima;
      return;
    }
    // With the defaults c is 27 and 20 bars ending there would start at 8, but the oscillator
    // begins at 19, so the seed is the mean of 9 values.
    const long desde = desdeSemilla;
    double suma = 0.0;
    // One bar without value voids the whole seed; the average then starts from the next value
    // after c.
    for (long b = desde; b <= c && !EsSinValor(suma); ++b) {
      const double v = osc(b);
      suma = EsSinValor(v) ? YRB_SIN_VALOR : suma + v;
    }
    out[c] = EsSinValor(suma) ? YRB_SIN_VALOR : suma / static_cast<double>(c - desde + 1);
    previo = out[c];
    j = c + 1;
  } else {
    previo = out[lPrimera - 1];
  }
  // With n = 3 the factor is 0.5, so a value of 14 after an average of 10 gives 12.
  const double factor = 2.0 / (m_nPeriodo + 1.0);
  for (; j <= lUltima; ++j) {
    const double v = osc(j);
    if (EsSinValor(v))
      out[j] = YRB_SIN_VALOR;
    else
      out[j] = EsSinValor(previo) ? v : MediaExponencial(v, factor, previo);
    previo = out[j];
  }
  m_lCalculadaHasta = lUltima;
}
