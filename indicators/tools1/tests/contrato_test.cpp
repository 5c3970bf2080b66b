// The shared protocol table on every tool, made through the type table's registry.
#include "tools1/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

using orv::prueba::tagCASO_CONTRATO;

// The explicit call does more than repeat the load-time registration: in a static library the
// initialiser of registro.cpp runs only if something pulls its object into the program, and this
// reference does.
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
    // The parameters in array order with a 0 in the first place. ZIG then keeps its reversal and
    // RTR refuses the whole set. The list is empty for 103 and 107, where 0 is an ordinary weight
    // or field.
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

namespace {

// The same prices from a source that keeps no stored arrays: every value through GetDatos.
class CSinSerie : public CFuenteMemoria {
public:
  // A null array sends CLectorSerie down its other branch, one GetDatos call per bar, while bars
  // and count stay those of the memory source.
  const double* GetSerieContigua(int, int) override { return nullptr; }
};

}  // namespace

TEST(Contrato, ToolsReadSourcesWithoutStoredArraysAlike) {
  orv::RegistrarClases_tools1();
  const auto barras = orv::prueba::SerieDePrueba(120, 5);
  auto conSerie = orv::prueba::FuenteDe(barras);
  CSinSerie sinSerie;
  sinSerie.Anadir(barras);
  for (long tipo : {77L, 78L, 103L, 104L, 107L}) {
    SCOPED_TRACE(tipo);
    tagCREAR_CALCULO a, b;
    a.pFuente = conSerie.get();
    b.pFuente = &sinSerie;
    std::unique_ptr<CFuenteDatos> x(CrearCalculo(tipo, a)), y(CrearCalculo(tipo, b));
    // At 2 % instead of the default 5 % smaller swings already confirm pivots, so the two ZIG
    // lines are compared over more turns.
    st_variable reversion[] = {st_variable(2), st_variable(0)};
    if (tipo == 77) x->ModificarParametros(reversion), y->ModificarParametros(reversion);
    x->Calcular(-1, 119, YRB_MODO_NORMAL);
    y->Calcular(-1, 119, YRB_MODO_NORMAL);
    const int lineas = x->GetTotalLineas();
    EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(*x, lineas), orv::prueba::Lineas(*y, lineas)));
  }
}
