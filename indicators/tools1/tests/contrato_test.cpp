// The shared protocol table on every tool, made through the type table's registry.
#include "tools1/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

using orv::prueba::tagCASO_CONTRATO;

TEST(Contrato, EveryToolIsRegisteredUnderItsId) {
  orv::RegistrarClases_tools1();
  orv::prueba::VerificarTablaLibreria("tools1");
}

TEST(Contrato, Tools) {
  orv::RegistrarClases_tools1();
  struct Caso {
    long tipo;
    int lineas;
    bool abierto;
    std::vector<st_variable> cero;
    bool continua;
  } casos[] = {
      {77, 1, true, {st_variable(0), st_variable(0)}, true},                                   // ZIG
      {78, 5, false, {st_variable(0), st_variable(0.75), st_variable(0.5), st_variable(0.25)}, true},  // QLI
      {103, 1, false, {}, true},                                                               // WeightClose
      {104, 3, false, {st_variable(0), st_variable(2), st_variable(33.0), st_variable(50.0), st_variable(67.0)}, true},
      // Tirone levels are the levels of the range asked for: no continuation.
      {107, 3, true, {}, false},
  };
  for (const Caso& c : casos) {
    tagCASO_CONTRATO caso;
    caso.lTipo = c.tipo;
    caso.nLineas = c.lineas;
    caso.bRangoAbierto = c.abierto;
    caso.periodoCero = c.cero;
    caso.bContinua = c.continua;
    orv::prueba::VerificarContrato(caso);
  }
}
