/*
 * Enters two indicators in the calculation type table once, on the first call; both start with the
 * same step and maximum defaults.
 */
#include "indicators2/registro_parabolico.h"

#include "indicators2/oscsar.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarParabolico() {
  static const CRegistroCalculos registro{
      {COscSAR::TIPO, CrearCalculoFuente<COscSAR>, {{"step", TRUE, 0.02}, {"maximum", TRUE, 0.2}}},
      {COscOPA::TIPO, CrearCalculoFuente<COscOPA>,
       {{"step", TRUE, 0.02}, {"maximum", TRUE, 0.2}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
  };
}

}  // namespace orv
