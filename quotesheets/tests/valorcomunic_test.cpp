#include "quotesheets/valorcomunic.h"

#include <gtest/gtest.h>

TEST(ValorComunic, TheRecordKeepsItsTextsInTheirFields) {
  const st_valor_comunic v = orv::tablas::ValorComunic(7, "010001SAN", "BANCO SANTANDER", 'V', 2);
  EXPECT_EQ(orv::tablas::CodigoDe(v), "010001SAN");
  EXPECT_EQ(orv::tablas::NombreDe(v), "BANCO SANTANDER");
}
