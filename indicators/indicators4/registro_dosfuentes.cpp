/*
 * Enters three oscillators in the calculation type table, created through CrearCalculoProveedores
 * rather than the CrearCalculoFuente of the sibling registration functions.
 */
#include "indicators4/registro_dosfuentes.h"

#include "indicators4/oscibt.h"
#include "indicators4/oscimb.h"
#include "indicators4/oscspp.h"

namespace orv {

void RegistrarDosFuentes_indicators4() {
  // Constructed on the first call only, so calling again is harmless.
  static const CRegistroCalculos registro{
      {COscSPP::TIPO, CrearCalculoProveedores<COscSPP>, {{"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscIBT::TIPO, CrearCalculoProveedores<COscIBT>, {{"band", TRUE, 0.0}}},
      {COscIMB::TIPO, CrearCalculoProveedores<COscIMB>, {{"period", FALSE, 10}, {"band", TRUE, 0.0}}},
  };
}

}  // namespace orv
