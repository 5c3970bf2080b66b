/*
 * Adds one class to the calculation registry through a static table built on the first call.
 */
#include "indicators1/registro_medias.h"

#include "indicators1/oscdmp.h"
#include "yrbcore/tipos.h"

void RegistrarOsciladoresMedias_indicators1() {
  // Index 0 holds nothing useful, so the short average starts at index 1.
  static const CRegistroCalculos registro{
      {COscDMP::TIPO, CrearCalculoFuente<COscDMP>,
       {{"unused", FALSE, 0}, {"short field", FALSE, 0}, {"short period", FALSE, 5}, {"short method", FALSE, 0},
        {"long field", FALSE, 0}, {"long period", FALSE, 30}, {"long method", FALSE, 0},
        {"b1", TRUE, 80.0}, {"b2", TRUE, 0.0}, {"b3", TRUE, -80.0}}},
  };
}
