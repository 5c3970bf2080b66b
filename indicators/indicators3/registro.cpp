// The classes of indicators3 in the calculation type table's registry, with their parameters in array
// order: filled when the library is loaded, and again (harmlessly) by RegistrarClases_indicators3().
// Each group of classes registers in a function of its own, called from here.
#include "indicators3/registro.h"

#include "indicators3/registro_dosfuentes.h"
#include "indicators3/registro_canales.h"
#include "indicators3/registro_arcoiris.h"
#include "indicators3/registro_medias.h"
#include "indicators3/registro_bandas.h"
#include "indicators3/registro_amplitud.h"
#include "yrbcore/tipos.h"

namespace {

void Registrar() {
  orv::RegistrarDosFuentes_indicators3();
  orv::RegistrarCanalesRango_indicators3();
  RegistrarArcoiris();
  RegistrarOsciladoresMedias_indicators3();
  orv::RegistrarBandasYDesviaciones();
  orv::RegistrarAmplitud_indicators3();
}

const bool kRegistrado = (Registrar(), true);

}  // namespace

namespace orv {
void RegistrarClases_indicators3() { Registrar(); }
}  // namespace orv
