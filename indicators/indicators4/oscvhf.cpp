#include "indicators4/oscvhf.h"

#include "tools1/lectorserie.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(COscVHF, COscilador)

COscVHF::COscVHF(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscVHF::~COscVHF() = default;

void COscVHF::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].GetInt() > 0) m_nPeriodo = pValores[0].GetInt();
  m_nCampo = pValores[1].GetInt();
  SetPrimeraBarraValida(m_nPeriodo);
}

void COscVHF::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  const long n = m_nPeriodo;
  if (lUltima < n) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie precio(prov.Fuente, m_nCampo, prov.Linea);
  const auto calcular = [&](const auto& p) {
    for (long i = std::max(lPrimera, n); i <= lUltima; ++i) {
      double anterior = p(i - n);
      double hi = -HUGE_VAL, lo = HUGE_VAL, suma = 0.0;
      bool hueco = EsSinValor(anterior);
      for (long j = i - n + 1; j <= i; ++j) {
        const double v = p(j);
        hueco = hueco || EsSinValor(v);
        hi = std::max(hi, v);
        lo = std::min(lo, v);
        suma += std::fabs(v - anterior);
        anterior = v;
      }
      if (hueco)
        out[i] = YRB_SIN_VALOR;
      else
        out[i] = (hi - lo == 0.0 || suma == 0.0) ? out[i - 1] : (hi - lo) / suma;
    }
  };
  if (const double* serie = precio.Serie(lUltima))
    calcular([serie](long b) { return serie[b]; });
  else
    calcular(precio);
}
