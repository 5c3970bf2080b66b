/*
 * Enters three volume oscillators in the calculation type table with their default parameters.
 */
#include "indicators4/registro_volumen.h"

#include "indicators4/oscvolumen.h"
#include "yrbcore/tipos.h"

void RegistrarIndicadoresVolumen() {
  // The order differs between classes: COscKVO lists signal (13) before fast (34) and slow (55),
  // so its arrays must start with the signal.
  static const CRegistroCalculos registro{
      {COscEOM::TIPO, CrearCalculoFuente<COscEOM>,
       {{"first average", FALSE, 14}, {"second average", FALSE, 9}, {"volume divisor", FALSE, 1000000},
        {"scale", FALSE, 10}, {"band", TRUE, 0.0}}},
      {COscWAD::TIPO, CrearCalculoFuente<COscWAD>, {{"period", FALSE, 5}, {"band", TRUE, 0.0}}},
      {COscKVO::TIPO, CrearCalculoFuente<COscKVO>,
       {{"signal", FALSE, 13}, {"fast", FALSE, 34}, {"slow", FALSE, 55}, {"band", TRUE, 0.0}}},
  };
}
