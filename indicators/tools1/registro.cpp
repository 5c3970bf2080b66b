// The classes of tools1 in the calculation type table's registry, with their parameters in array
// order (the view each is read through, the default): filled when the library is loaded, and
// again (harmlessly) by RegistrarClases_tools1().
#include "tools1/registro.h"

#include "tools1/herrmwc.h"
#include "tools1/herrqli.h"
#include "tools1/herrrtr.h"
#include "tools1/herrtr1.h"
#include "tools1/herrzig.h"
#include "yrbcore/tipos.h"

namespace {

// CHerrTR1's further argument (the field) is 0 from the factory, its default.
void Registrar() {
  static const CRegistroCalculos registro{
      {CHerrZIG::TIPO, CrearCalculoFuente<CHerrZIG>, {{"reversal", FALSE, 5}, {"field", FALSE, 0}}},
      {CHerrQLI::TIPO, CrearCalculoFuente<CHerrQLI>,
       {{"block", FALSE, 20}, {"level1", TRUE, 0.75}, {"level2", TRUE, 0.5}, {"level3", TRUE, 0.25}}},
      {CHerrMWC::TIPO, CrearCalculoFuente<CHerrMWC>, {{"weight", FALSE, 2}}},
      {CHerrRTR::TIPO, CrearCalculoFuente<CHerrRTR>,
       {{"A", FALSE, 10}, {"B", FALSE, 2}, {"p1", TRUE, 33.0}, {"p2", TRUE, 50.0}, {"p3", TRUE, 67.0}}},
      {CHerrTR1::TIPO, CrearCalculoFuente<CHerrTR1>, {{"field", FALSE, 0}}},
  };
}

const bool kRegistrado = (Registrar(), true);

}  // namespace

namespace orv {
void RegistrarClases_tools1() { Registrar(); }
}  // namespace orv
