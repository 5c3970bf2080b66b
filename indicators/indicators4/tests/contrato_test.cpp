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
