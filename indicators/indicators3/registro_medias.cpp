/*
 * Enters the average-based oscillators in the type table, pairing each type number with a creator
 * and an ordered list of parameter names and defaults. Everything happens while one static object
 * is built, so the work is done on the first call and later calls pass over it. The rows share a
 * few layouts: period and field alone, the same followed by one band, or the same followed by
 * three bands.
 */
#include "indicators3/registro_medias.h"

#include "indicators3/oscml.h"
#include "indicators3/oscmxa.h"
#include "indicators3/oscextremos.h"
#include "indicators3/oscdmd.h"
#include "yrbcore/tipos.h"

void RegistrarOsciladoresMedias_indicators3() {
  // Two rows break the common order of period at [0] and field at [1]. COscM6B puts a weight at
  // [1], which moves the field to [2] and the bands to [3] to [5]; in COscM1B the bands are at [2]
  // to [4]. COscDMD gives field, period and method for the short side at [0] to [2], the same for
  // the long side at [3] to [5], and its band at [6].
  static const CRegistroCalculos registro{
      {COscML1::TIPO, CrearCalculoFuente<COscML1>, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
      {COscML2::TIPO, CrearCalculoFuente<COscML2>, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
      {COscML3::TIPO, CrearCalculoFuente<COscML3>, {{"period", FALSE, 10}, {"field", FALSE, 0}}},
      {COscM1A::TIPO, CrearCalculoFuente<COscM1A>, {{"period", FALSE, 5}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscM2A::TIPO, CrearCalculoFuente<COscM2A>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscM3A::TIPO, CrearCalculoFuente<COscM3A>, {{"period", FALSE, 5}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscM5A::TIPO, CrearCalculoFuente<COscM5A>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscM7A::TIPO, CrearCalculoFuente<COscM7A>, {{"period", FALSE, 5}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscOL1::TIPO, CrearCalculoFuente<COscOL1>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscM1B::TIPO, CrearCalculoFuente<COscM1B>, {{"period", FALSE, 5}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
      {COscM3B::TIPO, CrearCalculoFuente<COscM3B>, {{"period", FALSE, 5}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
      {COscM4B::TIPO, CrearCalculoFuente<COscM4B>, {{"period", FALSE, 6}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
      {COscM5B::TIPO, CrearCalculoFuente<COscM5B>, {{"period", FALSE, 9}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
      {COscM7B::TIPO, CrearCalculoFuente<COscM7B>, {{"period", FALSE, 5}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
      {COscM8B::TIPO, CrearCalculoFuente<COscM8B>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
      {COscL1P::TIPO, CrearCalculoFuente<COscL1P>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
      {COscM6B::TIPO, CrearCalculoFuente<COscM6B>, {{"period", FALSE, 5}, {"weight", FALSE, 3}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
      {COscDMD::TIPO, CrearCalculoFuente<COscDMD>,
       {{"short field", FALSE, 0}, {"short period", FALSE, 5}, {"short method", FALSE, 0}, {"long field", FALSE, 0},
        {"long period", FALSE, 30}, {"long method", FALSE, 0}, {"band", TRUE, 0.0}}},
  };
}
