// The labels of a value scale in the strip beside the pane: the scale's decimals when they fit,
// and for whole values (volumes) a shorter form when they do not, never a cut number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chartengine/controlescala.h"
#include "testsupport/comma_locale.h"

namespace {

TEST(EscalaEtiquetas, WholeValuesTakeAShorterFormWhenTheirDecimalsDoNotFit) {
  struct Caso {
    const char* nombre;
    std::vector<double> valores;
    int decimales;
    int ancho;  // pixels, 6 per character
    std::vector<std::string> textos;
  };
  const Caso casos[] = {
      {"prices that fit", {0.0, 0.5, 1.0}, 2, 64, {"0,00", "0,50", "1,00"}},
      {"a volume without its decimals",
       {0.0, 1e6, 2e6, 3e6, 4e6},
       2,
       64,
       {"0", "1.000.000", "2.000.000", "3.000.000", "4.000.000"}},
      {"a rounding trace is still whole", {2999999.9999999995}, 2, 64, {"3.000.000"}},
      {"millions", {0.0, 2.5e6, 5e6}, 2, 40, {"0 M", "2,5 M", "5 M"}},
      {"thousands", {0.0, 250000.0, 500000.0}, 2, 40, {"0 K", "250 K", "500 K"}},
      {"nothing fits: the narrowest", {0.0, 5e9, 1e10}, 2, 40, {"0 M", "5.000 M", "10.000 M"}},
      {"prices keep their decimals", {1.5, 1.75}, 2, 20, {"1,50", "1,75"}},
      {"no values", {}, 2, 10, {}},
  };
  orv::test::CommaLocale coma;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto textos = CControlEscala::TextosEtiquetas(c.valores, c.decimales, c.ancho,
                                                        [](const CString& t) { return 6 * t.GetLength(); });
    std::vector<std::string> leidos;
    for (const CString& t : textos) leidos.emplace_back(t.GetString());
    EXPECT_EQ(leidos, c.textos);
  }
}

}  // namespace
