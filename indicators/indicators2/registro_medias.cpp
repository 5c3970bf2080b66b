#include "indicators2/registro_medias.h"

#include "indicators2/oscolx.h"
#include "yrbcore/tipos.h"

void RegistrarOsciladoresMedias_indicators2() {
  static const CRegistroCalculos registro{
      {COscOL2::TIPO, CrearCalculoFuente<COscOL2>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscOL3::TIPO, CrearCalculoFuente<COscOL3>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
  };
}
