// The classes of studies1 in the calculation type table's registry: filled when the library is
// loaded, and again (harmlessly) by RegistrarClases_studies1().
#include "studies1/banda.h"
#include "studies1/medias.h"
#include "studies1/registro.h"
#include "yrbcore/tipos.h"

namespace {

CFuenteDatos* CrearBanda(const tagCREAR_CALCULO& a) { return new CEstBanda(a.pFuente, a.nLinea, 0, 0, 0.0); }

void Registrar() {
  static const CRegistroCalculos registro{
      {12, CrearBanda},
      {19, CrearCalculoFuente<CEstMMA>},
      {20, CrearCalculoFuente<CEstMMAplanada>},
      {21, CrearCalculoFuente<CEstMMPonderada>},
      {22, CrearCalculoFuente<CEstMMExponencial>},
      {23, CrearCalculoFuente<CEstMMSimple>},
      {24, CrearCalculoFuente<CEstMMWilder>},
      {25, CrearCalculoFuente<CEstMMSUP>},
      {26, CrearCalculoFuente<CEstMMTriangular>},
  };
}

const bool kRegistrado = (Registrar(), true);

}  // namespace

namespace orv {
void RegistrarClases_studies1() { Registrar(); }
}  // namespace orv
