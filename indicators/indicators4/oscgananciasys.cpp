/*
 * Relays a base source's gain lines instead of computing any. The data queries ask Base() for
 * provider 0 first and fall back to no bars or the no-value marker when there is none. The two
 * subclasses differ in the flag they hand to the base class, which picks the line GetDatos reads.
 */
#include "indicators4/oscgananciasys.h"

#include "yrbcore/parametros.h"

IMPLEMENT_DYNAMIC(COscGananciaSys, COscilador)
IMPLEMENT_DYNAMIC(COscGananciaSysPuntos, COscGananciaSys)
IMPLEMENT_DYNAMIC(COscGananciaSysPorcentual, COscGananciaSys)

COscGananciaSys::COscGananciaSys(const CString& nombre, int nTipo, CFuenteDatos* pFuente, int nPorcentual)
    : COscilador(nombre, nTipo, pFuente, 0), m_nPorcentual(nPorcentual) {
  SetTotalLineas(1);
  tagPARAMETRO param(0);
  param.Id = nTipo;
  param.DesFormal = PARAM_DES_ENTRADA;
  param.Tipo = PARAM_TIPO_DATAIDENTIFIER;
  param.SetNombre("Fuente Base");
  param.SetDescripcion("La fuente base");
  GetParametros()->Add(param);
  // The same record again, as the description of the output line.
  param.DesFormal = PARAM_DES_SALIDA;
  param.SetNombre(nombre);
  param.SetDescripcion(nombre);
  param.Color = 255;
  GetParametros()->Add(param);
}

// A provider that is this same object counts as no base, since GetDatos and GetTotalDatos would
// otherwise call themselves without end.
CFuenteDatos* COscGananciaSys::Base() {
  CFuenteDatos* base = GetProveedor(0).Fuente;
  return base != this ? base : nullptr;
}

int COscGananciaSys::EsLineaValida(int) { return 1; }

int COscGananciaSys::GetTotalDatos(int) {
  CFuenteDatos* base = Base();
  return base != nullptr ? base->GetTotalDatos(0) : 0;
}

st_variable COscGananciaSys::GetDatos(int nBarra, int nCampo, int nLinea) {
  CFuenteDatos* base = Base();
  if (base == nullptr) return st_variable(YRB_SIN_VALOR);
  if (nLinea == 1) {
    if (nCampo == CAMPO_FECHA || nCampo == CAMPO_HORA) return base->GetDatos(nBarra, nCampo, 0);
    return st_variable(0.0);
  }
  return base->GetDatos(nBarra, nCampo, m_nPorcentual != 0 ? 1 : 0);
}

COscGananciaSysPuntos::COscGananciaSysPuntos(CFuenteDatos* pFuente, int)
    : COscGananciaSys(NOMBRE, TIPO, pFuente, 0) {}

COscGananciaSysPorcentual::COscGananciaSysPorcentual(CFuenteDatos* pFuente, int)
    : COscGananciaSys(NOMBRE, TIPO, pFuente, 1) {}
