/*
 * Enters five breadth oscillators, each created over a single source, in the calculation type
 * table with their default periods.
 */
#include "indicators4/registro_amplitud.h"

#include "indicators4/oscamplitud.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarAmplitud_indicators4() {
  // A static local: the first call builds the registry object, and later calls leave it untouched.
  static const CRegistroCalculos registro{
      {COscADR::TIPO, CrearCalculoFuente<COscADR>, {{"period", FALSE, 3}}},
      {COscOVE::TIPO, CrearCalculoFuente<COscOVE>, {{"period", FALSE, 10}}},
      {COscNHL::TIPO, CrearCalculoFuente<COscNHL>, {{"period", FALSE, 5}}},
      {COscUDR::TIPO, CrearCalculoFuente<COscUDR>, {{"period", FALSE, 3}}},
      {COscCLE::TIPO, CrearCalculoFuente<COscCLE>, {{"fast period", FALSE, 10}, {"slow period", FALSE, 20}}},
  };
}

}  // namespace orv
