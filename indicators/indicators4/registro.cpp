// The classes of indicators4 in the calculation type table's registry, with their parameters in
// array order: filled when the library is loaded, and again (harmlessly) by
// RegistrarClases_indicators4().
#include "indicators4/registro.h"

#include "indicators4/registro_dosfuentes.h"
#include "indicators4/oscgananciasys.h"
#include "indicators4/osclin.h"
#include "indicators4/oscqlo.h"
#include "indicators4/registro_canales.h"
#include "indicators4/registro_swing.h"
#include "indicators4/registro_volumen.h"
#include "indicators4/registro_medias.h"
#include "indicators4/registro_precio.h"
#include "indicators4/registro_direccional.h"
#include "indicators4/registro_amplitud.h"
#include "yrbcore/tipos.h"

namespace {

// COscLIN's further argument (the field) is 0 from the factory, its default; the gain lines take
// the trading system as their source.
void Registrar() {
  orv::RegistrarDosFuentes_indicators4();
  orv::RegistrarCanalesRango_indicators4();
  RegistrarOsciladoresMedias_indicators4();
  orv::RegistrarDireccionalYVolatilidad();
  static const CRegistroCalculos registro{
      {COscQLO::TIPO, CrearCalculoFuente<COscQLO>, {{"block", FALSE, 20}}},
      {COscLIN::TIPO, CrearCalculoFuente<COscLIN>, {{"field", FALSE, 0}}},
      {COscBRL::TIPO, CrearCalculoFuente<COscBRL>, {{"distance", TRUE, 5.0}}},
      {COscTR2::TIPO, CrearCalculoFuente<COscTR2>},
      {COscGananciaSysPorcentual::TIPO, CrearCalculoFuente<COscGananciaSysPorcentual>},
      {COscGananciaSysPuntos::TIPO, CrearCalculoFuente<COscGananciaSysPuntos>},
  };
  orv::RegistrarSwingIndex();
  RegistrarIndicadoresVolumen();
  orv::RegistrarOsciladoresPrecio();
  orv::RegistrarAmplitud_indicators4();
}

const bool kRegistrado = (Registrar(), true);

}  // namespace

namespace orv {
void RegistrarClases_indicators4() { Registrar(); }
}  // namespace orv
