#include "indicators4/indicators4.h"

#include "indicators4/oscgananciasys.h"
#include "indicators4/osclin.h"
#include "indicators4/oscqlo.h"
#include "yrbcore/tipos.h"

// COscLIN's further argument (the field) is 0 from the factory, its default; the gain lines take
// the base source as their source.
void RegistrarClases_indicators4() {
  RegistrarCalculo(COscQLO::TIPO, CrearCalculoFuente<COscQLO>);
  RegistrarCalculo(COscLIN::TIPO, CrearCalculoFuente<COscLIN>);
  RegistrarCalculo(COscBRL::TIPO, CrearCalculoFuente<COscBRL>);
  RegistrarCalculo(COscTR2::TIPO, CrearCalculoFuente<COscTR2>);
  RegistrarCalculo(COscGananciaSysPorcentual::TIPO, CrearCalculoFuente<COscGananciaSysPorcentual>);
  RegistrarCalculo(COscGananciaSysPuntos::TIPO, CrearCalculoFuente<COscGananciaSysPuntos>);
}

namespace {

// Loading the library fills the registry.
const struct Registro {
  Registro() { RegistrarClases_indicators4(); }
} kRegistro;

}  // namespace
