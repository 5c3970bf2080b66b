// The classes of studies1 in the calculation type table's registry: filled when the library is
// loaded, and again (harmlessly) by RegistrarClases_studies1().
#include "studies1/banda.h"
#include "studies1/medias.h"
#include "studies1/registro.h"
#include "yrbcore/tipos.h"

namespace {

// The kind, field and width given here are the same values as the defaults in the row of type 12
// below; change both together.
CFuenteDatos* CrearBanda(const tagCREAR_CALCULO& a) { return new CEstBanda(a.pFuente, a.nLinea, 0, 0, 0.0); }

void Registrar() {
  // A function-local static is built on the first call only, so later calls pass over the table
  // and add no second set of rows.
  static const CRegistroCalculos registro{
      {12, CrearBanda, {{"kind", FALSE, 0}, {"field", FALSE, 0}, {"width", TRUE, 0.0}}},
      {19, CrearCalculoFuente<CEstMMA>, {{"period", FALSE, 5}, {"weight", FALSE, 5}, {"field", FALSE, 0}}},
      {20, CrearCalculoFuente<CEstMMAplanada>, {{"period", FALSE, 6}, {"field", FALSE, 0}}},
      {21, CrearCalculoFuente<CEstMMPonderada>, {{"period", FALSE, 5}, {"field", FALSE, 0}}},
      {22, CrearCalculoFuente<CEstMMExponencial>, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
      {23, CrearCalculoFuente<CEstMMSimple>, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
      {24, CrearCalculoFuente<CEstMMWilder>, {{"period", FALSE, 5}, {"field", FALSE, 0}}},
      {25, CrearCalculoFuente<CEstMMSUP>, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
      {26, CrearCalculoFuente<CEstMMTriangular>, {{"period", FALSE, 9}, {"field", FALSE, 0}}},
  };
}

// The comma expression turns a void call into an initializer, which makes Registrar() run during
// this unit's dynamic initialization, before any explicit call is needed.
const bool kRegistrado = (Registrar(), true);

}  // namespace

namespace orv {
void RegistrarClases_studies1() { Registrar(); }
}  // namespace orv
