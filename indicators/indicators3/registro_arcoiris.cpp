/*
 * Enters COscRCH once, with 10 averages over field 0 as its defaults.
 */
#include "indicators3/registro_arcoiris.h"

#include "indicators3/oscrch.h"
#include "yrbcore/tipos.h"

void RegistrarArcoiris() {
  static const CRegistroCalculos registro{
      {COscRCH::TIPO, CrearCalculoFuente<COscRCH>, {{"averages", FALSE, 10}, {"field", FALSE, 0}}},
  };
}
