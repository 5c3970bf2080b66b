/*
 * Enters three indicators through CrearCalculoProveedores, where the other registration sources
 * use CrearCalculoFuente. The function-local static is built once, so repeated calls add nothing.
 */
#include "indicators2/registro_dosfuentes.h"

#include "indicators2/oscico.h"
#include "indicators2/oscspd.h"

namespace orv {

void RegistrarDosFuentes_indicators2() {
  static const CRegistroCalculos registro{
      {COscSPD::TIPO, CrearCalculoProveedores<COscSPD>, {{"field", FALSE, 0}}},
      {COscSDO::TIPO, CrearCalculoProveedores<COscSDO>, {{"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscICO::TIPO, CrearCalculoProveedores<COscICO>, {{"period", FALSE, 10}, {"band", TRUE, 0.0}}},
  };
}

}  // namespace orv
