/*
 * Enters two oscillators in the calculation type table with their default parameters.
 */
#include "indicators4/registro_precio.h"

#include "indicators4/oscdpo.h"
#include "indicators4/oscpri.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarOsciladoresPrecio() {
  // Position identifies a parameter: for COscPRI, index 0 is fast (12) and index 1 is slow (26).
  static const CRegistroCalculos registro{
      {COscPRI::TIPO,
       CrearCalculoFuente<COscPRI>,
       {{"fast", FALSE, 12}, {"slow", FALSE, 26}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscDPO::TIPO, CrearCalculoFuente<COscDPO>, {{"n", FALSE, 20}, {"band", TRUE, 0.0}}},
  };
}

}  // namespace orv
