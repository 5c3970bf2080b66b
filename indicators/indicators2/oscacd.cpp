#include "indicators2/oscacd.h"

#include "indicators4/acumulado.h"
#include "indicators4/recorrido.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscACD, COscilador)

COscACD::COscACD(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(0);
}

COscACD::~COscACD() = default;

void COscACD::ModificarParametros(st_variable*) { SetPrimeraBarraValida(0); }

void COscACD::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  const long offset = GetPrimeraBarraValida();
  const long primera = std::max(lPrimera, offset);
  double* out = GetLinea(0);
  // A later start relies on the line already holding the total of the earlier bars.
  double total = lPrimera <= offset ? 0.0 : orv::TotalAnterior(out, primera - 1, offset, 0.0);
  const tagPROVEEDOR p = GetProveedor(0);
  const orv::CLectorSerie cierre(p.Fuente, CAMPO_CIERRE, p.Linea), maximo(p.Fuente, CAMPO_MAXIMO, p.Linea),
      minimo(p.Fuente, CAMPO_MINIMO, p.Linea), volumen(p.Fuente, CAMPO_VOLUMEN, p.Linea);
  orv::Recorrer(primera, lUltima, 0, [&](long desde, long hasta, const auto& C, const auto& H, const auto& L,
                                         const auto& V) {
    double acumulado = total;  // a local copy stays in a register; a store into the line could alias `total`
    for (long b = desde; b <= hasta; ++b) {
      const double c = C(b), h = H(b), l = L(b), v = V(b);
      if (AlgunoSinValor(c, h, l, v)) {
        out[b] = YRB_SIN_VALOR;
        continue;
      }
      const double r = h - l;
      // With H 12, L 8, C 11 and V 100 the bar adds (3 - 1) / 4 * 100 = 50. The test on r avoids
      // dividing by 0.
      acumulado = r != 0.0 ? acumulado + ((c - l) - (h - c)) / r * v : acumulado;
      out[b] = acumulado;
    }
    total = acumulado;
  }, cierre, maximo, minimo, volumen);
}
