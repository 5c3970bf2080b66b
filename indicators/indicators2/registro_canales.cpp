// The channel and range oscillators of indicators2, with their parameters in array order.
#include "indicators2/registro_canales.h"

#include "indicators2/osccci.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarCanalesRango_indicators2() {
  static const CRegistroCalculos registro{
      {COscCCI::TIPO, CrearCalculoFuente<COscCCI>, {{"period", FALSE, 10}, {"sum period", FALSE, 10}, {"factor", TRUE, 0.015}, {"band", TRUE, 0.0}}},
  };
}

}  // namespace orv
