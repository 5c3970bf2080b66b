/*
 * Ties the type code of seven oscillators to the factory that creates each one and to its
 * parameter names and defaults. Entries marked TRUE hold decimal levels such as 80.0, while
 * periods, methods and fields carry FALSE.
 */
#include "indicators1/registro_clasicos.h"

#include "indicators1/oscmacd.h"
#include "indicators1/oscmom.h"
#include "indicators1/oscquimel.h"
#include "indicators1/oscrsi.h"
#include "indicators1/oscstk.h"
#include "indicators1/oscwil.h"
#include "yrbcore/tipos.h"

namespace orv {

// Parameters in array order (the stochastic's array puts the %D method before the bands).
void RegistrarOsciladoresClasicos() {
  // Being local and static, the table is built on the first call and later calls skip it. That
  // call comes from a global initializer in registro.cpp, so the table must not rely on globals of
  // this file.
  static const CRegistroCalculos registro{
      {COscRSI::TIPO, CrearCalculoFuente<COscRSI>, {{"n", FALSE, 14}, {"upper", TRUE, 80.0}, {"lower", TRUE, 20.0}}},
      {COscSTK::TIPO,
       CrearCalculoFuente<COscSTK>,
       {{"n", FALSE, 14},
        {"slowing", FALSE, 3},
        {"d", FALSE, 3},
        {"method", FALSE, 1},
        {"upper", TRUE, 80.0},
        {"lower", TRUE, 20.0}}},
      {COscWIL::TIPO, CrearCalculoFuente<COscWIL>, {{"n", FALSE, 14}, {"upper", TRUE, -20.0}, {"lower", TRUE, -80.0}}},
      {COscMACD::TIPO,
       CrearCalculoFuente<COscMACD>,
       {{"fast", FALSE, 12}, {"slow", FALSE, 26}, {"signal", FALSE, 9}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscMOM::TIPO, CrearCalculoFuente<COscMOM>, {{"n", FALSE, 12}, {"field", FALSE, 0}, {"band", TRUE, 100.0}}},
      {COscQuimel1::TIPO, CrearCalculoFuente<COscQuimel1>, {{"n", FALSE, 4}, {"band", TRUE, 0.0}}},
      {COscQuimel2::TIPO, CrearCalculoFuente<COscQuimel2>, {{"n", FALSE, 4}, {"band", TRUE, 0.0}}},
  };
}

}  // namespace orv
