/*
 * Enters the breadth classes in the type table, each with its creator, parameter names and
 * defaults.
 */
#include "indicators3/registro_amplitud.h"

#include "indicators3/oscamplitud.h"
#include "yrbcore/tipos.h"

namespace orv {

// The function-local static is built on the first call only. The entries of a row follow the
// indices of the parameter array, so COscMSI takes its fast period at [0] and slow at [1].
void RegistrarAmplitud_indicators3() {
  static const CRegistroCalculos registro{
      {COscABI::TIPO, CrearCalculoFuente<COscABI>, {{"period", FALSE, 3}}},
      {COscADI::TIPO, CrearCalculoFuente<COscADI>, {{"period", FALSE, 3}}},
      {COscARM::TIPO, CrearCalculoFuente<COscARM>, {{"period", FALSE, 3}}},
      {COscHLR::TIPO, CrearCalculoFuente<COscHLR>, {{"period", FALSE, 5}}},
      {COscUDV::TIPO, CrearCalculoFuente<COscUDV>, {{"period", FALSE, 3}}},
      {COscTIX::TIPO, CrearCalculoFuente<COscTIX>, {{"period", FALSE, 21}}},
      {COscMSI::TIPO, CrearCalculoFuente<COscMSI>, {{"fast period", FALSE, 10}, {"slow period", FALSE, 20}}},
  };
}

}  // namespace orv
