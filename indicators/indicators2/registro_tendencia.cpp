// The smoothed band oscillator, directional movement, commodity selection and mass index of
// indicators2, with their parameters in array order.
#include "indicators2/registro_tendencia.h"

#include "indicators2/oscbpe.h"
#include "indicators2/osccsi.h"
#include "indicators2/oscdxr.h"
#include "indicators2/oscmss.h"
#include "yrbcore/tipos.h"

namespace orv {

// The table is a function-local static: the first call builds it and later calls find it done.
void RegistrarTendenciaYVolatilidad() {
  // The order is the one ModificarParametros reads, which can differ from a constructor's: COscBPE
  // has its field last here but before the period in its constructor. COscSSA has no margin, so
  // its commission is at index 2, against 3 in COscCSI.
  static const CRegistroCalculos registro{
      {COscBPE::TIPO, CrearCalculoFuente<COscBPE>,
       {{"shift", FALSE, 5}, {"period", FALSE, 20}, {"width", TRUE, 2.0}, {"field", FALSE, 0}}},
      {COscDXR::TIPO, CrearCalculoFuente<COscDXR>, {{"period", FALSE, 14}, {"band", TRUE, 20.0}}},
      {COscSMD::TIPO, CrearCalculoFuente<COscSMD>, {{"period", FALSE, 14}, {"band", TRUE, 20.0}}},
      {COscMSS::TIPO, CrearCalculoFuente<COscMSS>, {{"average1", FALSE, 9}, {"average2", FALSE, 9}, {"sum", FALSE, 25}}},
      {COscCSI::TIPO, CrearCalculoFuente<COscCSI>,
       {{"period", FALSE, 14}, {"point value", TRUE, 0.01}, {"margin", FALSE, 0}, {"commission", TRUE, 0.03}}},
      {COscSSA::TIPO, CrearCalculoFuente<COscSSA>,
       {{"period", FALSE, 14}, {"point value", TRUE, 0.01}, {"commission", TRUE, 0.03}}},
  };
}

}  // namespace orv
