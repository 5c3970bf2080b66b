// The true-range and deviation volatilities of indicators1, with their parameters in array order.
#include "indicators1/registro_volatilidad.h"

#include "indicators1/oscatr.h"
#include "indicators1/oscdtp.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarRangoYVolatilidad() {
  static const CRegistroCalculos registro{
      {COscATR::TIPO, CrearCalculoFuente<COscATR>, {{"period", FALSE, 14}}},
      {COscTRP::TIPO, CrearCalculoFuente<COscTRP>, {{"period", FALSE, 14}, {"upper", TRUE, 80.0}, {"lower", TRUE, 20.0}}},
      {COscDTP::TIPO, CrearCalculoFuente<COscDTP>, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
      {COscCHA::TIPO, CrearCalculoFuente<COscCHA>, {{"average", FALSE, 10}, {"lag", FALSE, 10}, {"band", TRUE, 0.0}}},
  };
}

}  // namespace orv
