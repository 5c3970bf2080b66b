// The channel and range oscillators of indicators4, with their parameters in array order.
#include "indicators4/registro_canales.h"

#include "indicators4/oscdmk.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarCanalesRango_indicators4() {
  static const CRegistroCalculos registro{
      {COscDMK::TIPO, CrearCalculoFuente<COscDMK>, {{"period", FALSE, 13}, {"upper band", TRUE, 80.0}, {"lower band", TRUE, 20.0}}},
  };
}

}  // namespace orv
