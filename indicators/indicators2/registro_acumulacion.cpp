// The accumulation and money-flow indicators of indicators2, with their parameters in array order.
#include "indicators2/registro_acumulacion.h"

#include "indicators2/oscacd.h"
#include "indicators2/osccko.h"
#include "indicators2/oscmfi.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarAcumulacion_indicators2() {
  static const CRegistroCalculos registro{
      {COscACD::TIPO, CrearCalculoFuente<COscACD>},
      {COscCKO::TIPO, CrearCalculoFuente<COscCKO>, {{"fast period", FALSE, 3}, {"slow period", FALSE, 10}, {"band", TRUE, 0.0}}},
      {COscMFI::TIPO, CrearCalculoFuente<COscMFI>, {{"period", FALSE, 14}, {"upper band", TRUE, 80.0}, {"lower band", TRUE, 20.0}}},
  };
}

}  // namespace orv
