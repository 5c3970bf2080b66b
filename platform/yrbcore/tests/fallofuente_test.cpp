// The notes of sources that failed: noted, read, taken back; and taken back at the program's exit
// by a source that outlives this library's statics (a failed user item held by a static of a tool
// or a benchmark), which must find the table still there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "yrbcore/fallofuente.h"
#include "yrbcore/fuentedatos.h"

namespace orv::test {
namespace {

TEST(FalloFuente, ANoteIsReadUntilItIsTakenBack) {
  CFuenteDatos a("A"), b("B");
  EXPECT_EQ(orv::FalloFuente(&a), "");
  orv::SetFalloFuente(&a, "Error: División por cero");
  orv::SetFalloFuente(&b, "Cálculo detenido por el usuario.");
  EXPECT_EQ(orv::FalloFuente(&a), "Error: División por cero");
  EXPECT_EQ(orv::FalloFuente(&b), "Cálculo detenido por el usuario.");
  orv::SetFalloFuente(&a, "");
  EXPECT_EQ(orv::FalloFuente(&a), "");
  EXPECT_EQ(orv::FalloFuente(&b), "Cálculo detenido por el usuario.");
  orv::SetFalloFuente(&b, "");
  orv::SetFalloFuente(nullptr, "nada");
  EXPECT_EQ(orv::FalloFuente(nullptr), "");
}

// A failed source held by a static made before the notes were first used: its destructor runs
// after the statics made later, and takes its note back then.
struct FuenteFallidaEstatica {
  CFuenteDatos fuente{"Estática"};
  ~FuenteFallidaEstatica() { orv::SetFalloFuente(&fuente, ""); }
};

TEST(FalloFuente, ANoteTakenBackAtTheProgramsExitFindsTheTable) {
  // A fresh process, where the notes are first used after the static below is made.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static FuenteFallidaEstatica fallida;
        orv::SetFalloFuente(&fallida.fuente, "Cálculo detenido por el usuario.");
        std::exit(orv::FalloFuente(&fallida.fuente).IsEmpty() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orv::test
