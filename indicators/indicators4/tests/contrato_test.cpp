// The shared protocol table on the classes of this library, made through the type table's
// registry. The gain lines forward their base source's counts and lines and compute nothing, so
// the protocol does not apply to them (their own tests cover them).
#include "indicators4/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

TEST(Contrato, Indicators4) {
  orv::RegistrarClases_indicators4();
  struct Caso {
    long tipo;
    int lineas;
    std::vector<st_variable> cero;
    bool continua;
  } casos[] = {
      {88, 1, {st_variable(0)}, true},  // QLO
      // The line classes fit the range asked for: no continuation.
      {105, 1, {}, false},  // LIN
      {106, 2, {}, false},  // BRL
      {110, 5, {}, false},  // TR2
  };
  for (const Caso& c : casos) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = c.tipo;
    caso.nLineas = c.lineas;
    caso.bRangoAbierto = true;
    caso.periodoCero = c.cero;
    caso.bContinua = c.continua;
    orv::prueba::VerificarContrato(caso);
  }
}

TEST(Contrato, GainLinesAreRegistered) {
  orv::RegistrarClases_indicators4();
  for (long tipo : {138L, 139L}) {
    const tagTIPO_CALCULO* t = BuscarTipoCalculo(tipo);
    ASSERT_NE(t, nullptr);
    std::unique_ptr<CFuenteDatos> obj(CrearCalculo(tipo, tagCREAR_CALCULO{}));
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->GetNombreFuente(), t->pszNombre);
    EXPECT_EQ(obj->GetTipoFuente(), tipo);
    EXPECT_STREQ(obj->GetRuntimeClass()->m_lpszClassName, t->pszClase);
  }
}

namespace {

// The same prices from a source that keeps no stored arrays: every value through GetDatos.
class CSinSerie : public CFuenteMemoria {
public:
  const double* GetSerieContigua(int, int) override { return nullptr; }
};

}  // namespace

TEST(Contrato, SourcesWithoutStoredArraysGiveTheSameValues) {
  orv::RegistrarClases_indicators4();
  const auto barras = orv::prueba::SerieDePrueba(120, 5);
  auto conSerie = orv::prueba::FuenteDe(barras);
  CSinSerie sinSerie;
  sinSerie.Anadir(barras);
  for (long tipo : {88L, 105L, 106L, 110L}) {
    SCOPED_TRACE(tipo);
    tagCREAR_CALCULO a, b;
    a.pFuente = conSerie.get();
    b.pFuente = &sinSerie;
    std::unique_ptr<CFuenteDatos> x(CrearCalculo(tipo, a)), y(CrearCalculo(tipo, b));
    x->Calcular(-1, -2, YRB_MODO_NORMAL);
    y->Calcular(-1, -2, YRB_MODO_NORMAL);
    const int lineas = x->GetTotalLineas();
    EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(*x, lineas), orv::prueba::Lineas(*y, lineas)));
  }
}
