// The volume indicators of indicators2, with their parameters in array order.
#include "indicators2/registro_volumen.h"

#include "indicators2/oscpvt.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarVolumen_indicators2() {
  static const CRegistroCalculos registro{
      {COscPVT::TIPO, CrearCalculoFuente<COscPVT>},
  };
}

}  // namespace orv
