// The statistics in the calculation type table's registry, with the three settings of its
// parameter array (all doubles).
#include "statistics/registro.h"

#include "statistics/estadistica.h"
#include "yrbcore/tipos.h"

namespace {

void Registrar() {
  static const CRegistroCalculos registro{
      {CEstadistica::TIPO, CrearCalculoFuente<CEstadistica>,
       {{"Broc", TRUE, 14.0}, {"CapitalInicial", TRUE, 5000000.0}, {"GarantiaContrato", TRUE, 1200000.0}}},
  };
}

const bool kRegistrado = (Registrar(), true);

}  // namespace

namespace orv {
void RegistrarClases_statistics() { Registrar(); }
}  // namespace orv
