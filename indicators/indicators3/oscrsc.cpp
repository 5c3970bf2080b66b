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
  const tagALINEACION& al = GetAlineacion();
  const CLectorFuente a(al.s0, CAMPO_CIERRE, al.l0), b(al.s1, CAMPO_CIERRE, al.l1);
  double* out = GetLinea(0);
  Recorrer([&](long i, long b0, long b1) {
    const double x = a(b0), y = b(b1);
    if (EsSinValor(x) || EsSinValor(y))
      out[i] = YRB_SIN_VALOR;
    else
      out[i] = y == 0.0 ? 0.0 : x / y;
  });
}

long COscRSC::IgualarFuentes(CFuenteDatos* pFuente, long lFecha, int nTotal) {
  if (pFuente == nullptr) return nTotal;
  for (int b = 0; b < nTotal; ++b)
    if (pFuente->GetDatos(b, CAMPO_FECHA, 0).i == lFecha) return b;
  return nTotal;
}
