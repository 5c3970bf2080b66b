// Directional movement and the volatility index of indicators4, with their parameters in array
// order.
#include "indicators4/registro_direccional.h"

#include "indicators4/oscdi.h"
#include "indicators4/oscivp.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarDireccionalYVolatilidad() {
  static const CRegistroCalculos registro{
      {COscDI_mas::TIPO, CrearCalculoFuente<COscDI_mas>, {{"period", FALSE, 14}, {"band", TRUE, 20.0}}},
      {COscDI_menos::TIPO, CrearCalculoFuente<COscDI_menos>, {{"period", FALSE, 14}, {"band", TRUE, 20.0}}},
      {COscADX::TIPO, CrearCalculoFuente<COscADX>, {{"period", FALSE, 14}, {"band", TRUE, 20.0}}},
      {COscIVP::TIPO, CrearCalculoFuente<COscIVP>, {{"period", FALSE, 14}}},
      {COscVPP::TIPO, CrearCalculoFuente<COscVPP>, {{"period", FALSE, 14}, {"upper", TRUE, 80.0}, {"lower", TRUE, 20.0}}},
  };
}

}  // namespace orv
