// The classes of indicators2 in the calculation type table's registry, with their parameters in
// array order: filled when the library is loaded, and again (harmlessly) by
// RegistrarClases_indicators2().
#include "indicators2/registro.h"

#include "indicators2/osczgo.h"
#include "indicators2/registro_tendencia.h"
#include "yrbcore/tipos.h"

namespace {

void Registrar() {
  orv::RegistrarTendenciaYVolatilidad();
  static const CRegistroCalculos registro{
      {COscZGO::TIPO, CrearCalculoFuente<COscZGO>, {{"reversal", TRUE, 5.0}, {"field", FALSE, 0}}},
  };
}

const bool kRegistrado = (Registrar(), true);

}  // namespace

namespace orv {
void RegistrarClases_indicators2() { Registrar(); }
}  // namespace orv
