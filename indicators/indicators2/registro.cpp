// The classes of indicators2 in the calculation type table's registry, with their parameters in
// array order: filled when the library is loaded, and again (harmlessly) by
// RegistrarClases_indicators2().
#include "indicators2/registro.h"

#include "indicators2/registro_dosfuentes.h"
#include "indicators2/osczgo.h"
#include "indicators2/registro_acumulacion.h"
#include "indicators2/registro_canales.h"
#include "indicators2/registro_volumen.h"
#include "indicators2/registro_parabolico.h"
#include "indicators2/registro_arcoiris.h"
#include "indicators2/registro_medias.h"
#include "indicators2/registro_variacion.h"
#include "indicators2/registro_tendencia.h"
#include "indicators2/registro_amplitud.h"
#include "yrbcore/tipos.h"

namespace {

void Registrar() {
  orv::RegistrarDosFuentes_indicators2();
  orv::RegistrarAcumulacion_indicators2();
  orv::RegistrarVolumen_indicators2();
  orv::RegistrarCanalesRango_indicators2();
  RegistrarOsciladoresMedias_indicators2();
  orv::RegistrarTendenciaYVolatilidad();
  static const CRegistroCalculos registro{
      {COscZGO::TIPO, CrearCalculoFuente<COscZGO>, {{"reversal", TRUE, 5.0}, {"field", FALSE, 0}}},
  };
  orv::RegistrarParabolico();
  RegistrarOsciladorArcoiris();
  orv::RegistrarOsciladoresVariacion();
  orv::RegistrarAmplitud_indicators2();
}

const bool kRegistrado = (Registrar(), true);

}  // namespace

namespace orv {
void RegistrarClases_indicators2() { Registrar(); }
}  // namespace orv
