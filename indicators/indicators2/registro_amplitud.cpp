/*
 * Enters five indicators in the calculation type table through one function-local static, so the
 * first call does the work and later calls change nothing.
 */
#include "indicators2/registro_amplitud.h"

#include "indicators2/oscamplitud.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarAmplitud_indicators2() {
  static const CRegistroCalculos registro{
      {COscADL::TIPO, CrearCalculoFuente<COscADL>},
      {COscHLC::TIPO, CrearCalculoFuente<COscHLC>},
      {COscCVI::TIPO, CrearCalculoFuente<COscCVI>},
      {COscBTH::TIPO, CrearCalculoFuente<COscBTH>, {{"period", FALSE, 10}}},
      {COscTRI::TIPO, CrearCalculoFuente<COscTRI>, {{"period", FALSE, 10}}},
  };
}

}  // namespace orv
