/*
 * Enters six average-based oscillators in the calculation type table, each with its factory and
 * parameter defaults. The table is a function-local static, built on the first call only.
 */
#include "indicators2/registro_medias.h"

#include "indicators2/oscolx.h"
#include "indicators2/oscmxb.h"
#include "yrbcore/tipos.h"

void RegistrarOsciladoresMedias_indicators2() {
  // Position matters, because parameters travel as an array: COscM9B puts its filter period first,
  // so its period is at index 1 while the other five have theirs at 0.
  static const CRegistroCalculos registro{
      {COscOL2::TIPO, CrearCalculoFuente<COscOL2>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscOL3::TIPO, CrearCalculoFuente<COscOL3>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"band", TRUE, 0.0}}},
      {COscM2B::TIPO, CrearCalculoFuente<COscM2B>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
      {COscL2P::TIPO, CrearCalculoFuente<COscL2P>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
      {COscL3P::TIPO, CrearCalculoFuente<COscL3P>, {{"period", FALSE, 10}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
      {COscM9B::TIPO, CrearCalculoFuente<COscM9B>, {{"filter period", FALSE, 28}, {"period", FALSE, 12}, {"field", FALSE, 0}, {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
  };
}
