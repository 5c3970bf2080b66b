// The volume indicators of indicators1, with their parameters in array order.
#include "indicators1/registro_volumen.h"

#include "indicators1/oscrvm.h"
#include "indicators1/oscvolumen.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarVolumen_indicators1() {
  // Built once, on the first call, so registering again adds no entries. The first two classes
  // list no parameters; the others give each default in order, for example 20 and then 10 for
  // COscRVM.
  static const CRegistroCalculos registro{
      {COscOBV::TIPO, CrearCalculoFuente<COscOBV>},
      {COscVVV::TIPO, CrearCalculoFuente<COscVVV>},
      {COscRCV::TIPO, CrearCalculoFuente<COscRCV>, {{"period", FALSE, 20}}},
      {COscRVM::TIPO, CrearCalculoFuente<COscRVM>, {{"rate-of-change period", FALSE, 20}, {"average period", FALSE, 10}}},
      {COscIPV::TIPO, CrearCalculoFuente<COscIPV>, {{"base", FALSE, 100}}},
      {COscIVN::TIPO, CrearCalculoFuente<COscIVN>, {{"base", FALSE, 100}}},
  };
}

}  // namespace orv
