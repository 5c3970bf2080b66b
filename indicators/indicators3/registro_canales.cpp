// The channel and range oscillators of indicators3, with their parameters in array order.
#include "indicators3/registro_canales.h"

#include "indicators3/oscrei.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarCanalesRango_indicators3() {
  static const CRegistroCalculos registro{
      {COscREI::TIPO, CrearCalculoFuente<COscREI>, {{"lag", FALSE, 2}, {"comparison lag", FALSE, 5}, {"sum period", FALSE, 5}, {"band 1", TRUE, 80.0}, {"band 2", TRUE, 0.0}, {"band 3", TRUE, -80.0}}},
  };
}

}  // namespace orv
