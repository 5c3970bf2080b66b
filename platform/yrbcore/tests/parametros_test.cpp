#include "yrbcore/parametros.h"

#include <gtest/gtest.h>

TEST(ParametrosSmoke, Builds) {
  tagPARAMETRO p;
  EXPECT_EQ(p.Id, -1);
}
