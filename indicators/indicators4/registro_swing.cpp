/*
 * Enters two classes in the type table, both with a default limit of 0.15; COscIDF also takes a
 * band.
 */
#include "indicators4/registro_swing.h"

#include "indicators4/oscidf.h"
#include "yrbcore/tipos.h"

namespace orv {

void RegistrarSwingIndex() {
  static const CRegistroCalculos registro{
      {COscIDF::TIPO, CrearCalculoFuente<COscIDF>, {{"limit", TRUE, 0.15}, {"band", TRUE, 0.0}}},
      {COscASI::TIPO, CrearCalculoFuente<COscASI>, {{"limit", TRUE, 0.15}}},
  };
}

}  // namespace orv
