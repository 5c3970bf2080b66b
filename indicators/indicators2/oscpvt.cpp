/*
 * Accumulates volume weighted by the close's relative change into a single running line. A call
 * either starts the sum at 0 or resumes the one left by earlier bars, then adds a term per bar
 * inside the lambda that Recorrer runs.
 */
#include "indicators2/oscpvt.h"

#include "indicators4/acumulado.h"
#include "indicators4/recorrido.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscPVT, COscilador)

COscPVT::COscPVT(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(1);
}

COscPVT::~COscPVT() = default;

void COscPVT::ModificarParametros(st_variable*) { SetPrimeraBarraValida(1); }

void COscPVT::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  const long offset = GetPrimeraBarraValida();
  const long primera = std::max(lPrimera, offset);
  double* out = GetLinea(0);
  double total = lPrimera <= offset ? 0.0 : orv::TotalAnterior(out, primera - 1, offset, 0.0);
  const tagPROVEEDOR p = GetProveedor(0);
  const orv::CLectorSerie cierre(p.Fuente, CAMPO_CIERRE, p.Linea), volumen(p.Fuente, CAMPO_VOLUMEN, p.Linea);
  orv::Recorrer(primera, lUltima, 1, [&](long desde, long hasta, const auto& C, const auto& V) {
    double acumulado = total;  // a local copy stays in a register; a store into the line could alias `total`
    for (long b = desde; b <= hasta; ++b) {
      const double c = C(b), cAnt = C(b - 1), v = V(b);
      if (AlgunoSinValor(c, cAnt, v)) {
        out[b] = YRB_SIN_VALOR;
        continue;
      }
      // A close going from 50 to 51 on volume 1000 adds 0.02 x 1000 = 20.
      const double q = cAnt != 0.0 ? (c - cAnt) / cAnt : 0.0;
      acumulado += q * v;
      out[b] = acumulado;
    }
    // Handed back so that a further stretch of bars continues the same sum.
    total = acumulado;
  }, cierre, volumen);
}
