// The main window's title.
#include "app/titulo.h"

#include <gtest/gtest.h>

#include <ostream>

namespace orv::app {
namespace {

TEST(Titulo, TheProductTextTakesTheMajorAndMinorVersion) {
  EXPECT_EQ(TextoProducto("2,0,0,0"), "Orvantis  2.0");
  EXPECT_EQ(TextoProducto("2, 6, 0, 37"), "Orvantis  2.6");
}

struct Caso {
  const char* nombre;
  EstadoTitulo estado;
  const char* esperado;  // null: the title stays
};

// A case prints as its name: the test's name must not carry the bytes (and addresses) of the record.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class Tabla : public ::testing::TestWithParam<Caso> {};

TEST_P(Tabla, TheTitleFollowsTheWorkspaceAndTheActiveDocument) {
  const auto r = NuevoTitulo(GetParam().estado, "Orvantis  2.0");
  if (GetParam().esperado) {
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, GetParam().esperado);
  } else {
    EXPECT_FALSE(r.has_value()) << r->GetString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Tabla,
    ::testing::Values(
        Caso{"SinNada", {false, "", false, "Default", false, "Orvantis"}, "Orvantis  2.0"},
        Caso{"SinNadaYaPuesto", {false, "", false, "Default", false, "ORVANTIS  2.0"}, nullptr},
        Caso{"ConWorkspace", {false, "", false, "Mercado", true, ""}, "Mercado : Orvantis  2.0"},
        Caso{"ConDocumento", {true, "Graficador1", false, "Mercado", true, ""},
             "Mercado : Orvantis  2.0 - Graficador1"},
        Caso{"DocumentoMaximizado", {true, "Graficador1", true, "Mercado", true, ""}, "Mercado : Orvantis  2.0"},
        Caso{"SinWorkspaceConDocumento", {true, "Tabla1", false, "Default", false, ""},
             "Default : Orvantis  2.0 - Tabla1"},
        Caso{"TextoVacio", {true, "", false, "Mercado", true, "antes"}, nullptr},
        // A caption that holds " : ": everything up to it goes, its blank after the colon stays.
        Caso{"DosPuntosEnElTexto", {true, "Viejo : Graficador1", false, "Mercado", true, ""},
             "Mercado :  Graficador1"},
        // The part before " : " is the workspace's name already: the title stays.
        Caso{"YaConElWorkspace", {true, "Mercado : Graficador1", false, "Orvantis  2.0 - Mercado", true, ""},
             nullptr}),
    [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
}  // namespace orv::app
