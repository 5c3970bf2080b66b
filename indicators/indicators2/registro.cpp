#include "indicators2/indicators2.h"

#include "indicators2/osczgo.h"
#include "yrbcore/tipos.h"

void RegistrarClases_indicators2() { RegistrarCalculo(COscZGO::TIPO, CrearCalculoFuente<COscZGO>); }

namespace {

// Loading the library fills the registry.
const struct Registro {
  Registro() { RegistrarClases_indicators2(); }
} kRegistro;

}  // namespace
