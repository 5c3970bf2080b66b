/*
 * Enters six oscillators in the calculation type table, each with its creator function and its
 * named default parameters.
 */
#include "indicators4/registro_medias.h"

#include "indicators4/oscmad.h"
#include "indicators4/oscmediaosc.h"
#include "indicators4/oscvhf.h"
#include "yrbcore/tipos.h"

void RegistrarOsciladoresMedias_indicators4() {
  // Built once, on the first call. List order is parameter array order, so an entry moved here
  // would no longer match arrays already laid out: COscM6A takes 5, 3, 0, 0.0 as period, weight,
  // field, band.
  static const CRegistroCalculos registro{
      {COscVHF::TIPO, CrearCalculoFuente<COscVHF>, {{"period", FALSE, 28}, {"field", FALSE, 0}}},
      {COscMAD::TIPO, CrearCalculoFuente<COscMAD>,
       {{"filter period", FALSE, 28}, {"period", FALSE, 12}, {"field", FALSE, 0}}},
      {COscM4A::TIPO, CrearCalculoFuente<COscM4A>, {{"period", FALSE, 6}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscM8A::TIPO, CrearCalculoFuente<COscM8A>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscM6A::TIPO, CrearCalculoFuente<COscM6A>, {{"period", FALSE, 5}, {"weight", FALSE, 3}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscM9A::TIPO, CrearCalculoFuente<COscM9A>, {{"filter period", FALSE, 28}, {"period", FALSE, 12}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
  };
}
