/*
 * Divides one provider's close by the other's for each pair of bars that Alinear has matched; when
 * the alignment fails, nothing is written.
 */
#include "indicators3/oscrsc.h"

IMPLEMENT_DYNAMIC(COscRSC, COscDosFuentes)

COscRSC::COscRSC(const CArray<tagPROVEEDOR>& proveedores) : COscDosFuentes(NOMBRE, TIPO, proveedores) {
  SetTotalLineas(1);
  SetPrimeraBarraValida(0);
}

COscRSC::~COscRSC() = default;

void COscRSC::ModificarParametros(st_variable*) {}

void COscRSC::Calcular(long lPrimera, long, YrbModoEx modo) {
  if (!Alinear(lPrimera, modo, {false, true})) return;
  RecorrerPares(CAMPO_CIERRE, [](auto x, auto y) {
    using namespace orv;
    using T = decltype(x);
    // The missing-value test comes first: a missing x over y = 0 gives no value, while 12 over 0
    // gives 0.
    return Elegir(Alguna(Marca(x), Marca(y)), Cte<T>(YRB_SIN_VALOR), Elegir(y == Cte<T>(0.0), Cte<T>(0.0), x / y));
  });
}

long COscRSC::IgualarFuentes(CFuenteDatos* pFuente, long lFecha, int nTotal) {
  if (pFuente == nullptr) return nTotal;
  for (int b = 0; b < nTotal; ++b)
    if (pFuente->GetDatos(b, CAMPO_FECHA, 0).i == lFecha) return b;
  return nTotal;
}
