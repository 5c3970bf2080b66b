/*
 * Enters three oscillators in the calculation type table on the first call; later calls find the
 * static already built.
 */
#include "indicators2/registro_variacion.h"

#include "indicators2/oscmto.h"
#include "indicators2/oscrcp.h"
#include "indicators2/osctrx.h"
#include "yrbcore/tipos.h"

namespace orv {

// MomentumSlow's further argument (the field) is 0 from the factory, its default.
void RegistrarOsciladoresVariacion() {
  // Each row ends with field and band, but their indexes depend on the periods before them: the
  // band is at 2, 4 and 5 in turn.
  static const CRegistroCalculos registro{
      {COscRCP::TIPO, CrearCalculoFuente<COscRCP>, {{"n", FALSE, 20}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscMTO::TIPO,
       CrearCalculoFuente<COscMTO>,
       {{"n", FALSE, 12}, {"m1", FALSE, 5}, {"m2", FALSE, 5}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscTRX::TIPO,
       CrearCalculoFuente<COscTRX>,
       {{"na", FALSE, 10},
        {"nb", FALSE, 10},
        {"nc", FALSE, 10},
        {"lag", FALSE, 1},
        {"field", FALSE, 0},
        {"band", TRUE, 0.0}}},
  };
}

}  // namespace orv
