// The classes of indicators1 in the calculation type table's registry, with their parameters in array
// order: filled when the library is loaded, and again (harmlessly) by RegistrarClases_indicators1().
// Each group of classes registers in a function of its own, called from here.
#include "indicators1/registro.h"

#include "indicators1/registro_volumen.h"
#include "indicators1/registro_medias.h"
#include "indicators1/registro_clasicos.h"

#include "indicators1/registro_volatilidad.h"
#include "yrbcore/tipos.h"

namespace {

void Registrar() {
  orv::RegistrarVolumen_indicators1();
  RegistrarOsciladoresMedias_indicators1();
  orv::RegistrarOsciladoresClasicos();
  orv::RegistrarRangoYVolatilidad();
}

const bool kRegistrado = (Registrar(), true);

}  // namespace

namespace orv {
void RegistrarClases_indicators1() { Registrar(); }
}  // namespace orv
