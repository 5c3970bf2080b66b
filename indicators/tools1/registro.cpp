#include "tools1/tools1.h"

#include "tools1/herrmwc.h"
#include "tools1/herrqli.h"
#include "tools1/herrrtr.h"
#include "tools1/herrtr1.h"
#include "tools1/herrzig.h"
#include "yrbcore/tipos.h"

// CHerrTR1's further argument (the field) is 0 from the factory, its default.
void RegistrarClases_tools1() {
  RegistrarCalculo(CHerrZIG::TIPO, CrearCalculoFuente<CHerrZIG>);
  RegistrarCalculo(CHerrQLI::TIPO, CrearCalculoFuente<CHerrQLI>);
  RegistrarCalculo(CHerrMWC::TIPO, CrearCalculoFuente<CHerrMWC>);
  RegistrarCalculo(CHerrRTR::TIPO, CrearCalculoFuente<CHerrRTR>);
  RegistrarCalculo(CHerrTR1::TIPO, CrearCalculoFuente<CHerrTR1>);
}

namespace {

// Loading the library fills the registry.
const struct Registro {
  Registro() { RegistrarClases_tools1(); }
} kRegistro;

}  // namespace
