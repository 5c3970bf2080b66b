// A symbol typed as users type it, read by the one rule of the program against the symbol table
// a first start installs.
#include "symbols/simbolotecleado.h"

#include "markets/mercados.h"
#include "symbols/simbolosorvantis.h"
#include "testsupport/app_folders.h"
#include "utilkit/appdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A full code needs exactly six digits followed by something that is not a digit, such as a letter
// or the "." of an index. "01000TEF" has five digits, "0100012" goes on with a seventh, and
// "010001" has nothing after them, so all three fail.
TEST(SimboloTecleado, AFullCodeIsSixDigitsAndACode) {
  const struct {
    const char* texto;
    bool completo;
  } casos[] = {{"010001TEF", true}, {"010001.IBEX", true}, {"010011IBEXH27", true}, {"TEF", false},
               {"010001", false},   {"0100012", false},    {"01000TEF", false},     {"1TEF", false}};
  for (const auto& c : casos) EXPECT_EQ(orv::simbolos::EsCodigoCompleto(c.texto), c.completo) << c.texto;
}

// The pattern must cover the whole text, and a star may stand for nothing ("tele*" matches
// "tele"). Matching has to retry: in "a*bc" against "abcbc" the first "bc" leaves text over, so
// the star must grow to take it. In "*ab*ab*" against "xaby" the single "ab" cannot serve both
// halves.
TEST(SimboloTecleado, AStarStandsForAnyTextAtAnyPlace) {
  const struct {
    const char* patron;
    const char* texto;
    bool coincide;
  } casos[] = {
      {"tele*", "telefonica", true},  {"tele*", "tele", true},       {"tele*", "tel", false},
      {"*sa", "mapfre sa", true},     {"*sa", "sabadell", false},    {"b*a", "bbva", true},
      {"b*a", "bankinter", false},    {"*", "", true},               {"**", "x", true},
      {"a*b*c", "axxbyyc", true},     {"a*b*c", "axxbyyca", false},  {"a*bc", "abcbc", true},
      {"*ab*ab*", "xabyab", true},    {"*ab*ab*", "xaby", false},    {"", "", true},
      {"", "a", false},               {"abc", "abc", true},          {"a**", "a", true},
  };
  for (const auto& c : casos)
    EXPECT_EQ(orv::simbolos::CoincideComodin(c.patron, c.texto), c.coincide) << c.patron << " ~ " << c.texto;

  // As the data server tests one symbol: folded texts, the code with its vendor and market.
  const struct {
    // With contiene false the pattern must match from the start, with true it may start inside the
    // text: "fon*" finds "telefonica" just in the second case. "tef*" matches although the code
    // begins with digits, so the code is also tried without its six-digit prefix.
    const char* patron;
    bool contiene;
    bool coincide;
  } busquedas[] = {
      {"tele*", false, true},   {"te*ca", false, true}, {"tef*", false, true},      {"010001t*", false, true},
      {"*fonica", false, true}, {"fon*", false, false}, {"fon*", true, true},       {"*x*", false, false},
      {"*", false, true},       {"t*z", true, false},   {"telefonica*", false, true},
  };
  for (const auto& b : busquedas)
    EXPECT_EQ(orv::simbolos::CoincideBusqueda(b.patron, b.contiene, "010001tef", "telefonica"), b.coincide)
        << b.patron << (b.contiene ? " (contiene)" : "");
}

class SimbolosTecleados : public orv::test::AppFoldersWithData {
protected:
  void SetUp() override {
    AppFoldersWithData::SetUp();
    ASSERT_TRUE(orv::PrepareApplicationDirectory(App(), orv::ApplicationDataSource()));
    ASSERT_EQ(mercados.Load(App("Datos/General/Mercados.dat").c_str()), 1);
    ASSERT_EQ(simbolos.Load(App("Datos/General/Simbolos.dat").c_str()), 1);
  }
  // The codes keep the order in which the search returns the symbols, so the comparisons below
  // check the order of the results as well as their content.
  std::vector<std::string> Codigos(const char* tecleado) {
    std::vector<std::string> codigos;
    for (const tagSIMBOLO* s : orv::simbolos::SimbolosTecleados(simbolos, tecleado))
      codigos.push_back(orv::GetTextField(s->Codigo).Str());
    return codigos;
  }
  // Declared before simbolos, which is given its address, and therefore destroyed after it.
  CAdmMercados mercados;
  CAdmSimbolosOrvantis simbolos{&mercados};
};

// Case, accents and outer blanks make no difference, and an exact code wins over a name that
// begins with the same text. A name shared by two futures returns both, H27 before Z26. An unknown
// code or an empty text gives an empty list, not an error.
TEST_F(SimbolosTecleados, CodesNamesAndFullCodesAsTheProgramShowsThem) {
  using V = std::vector<std::string>;
  const struct {
    const char* tecleado;
    V codigos;
  } casos[] = {
      {"Telefónica", {"010001TEF"}},
      {"telefonica", {"010001TEF"}},
      {"TEF", {"010001TEF"}},
      {"010001TEF", {"010001TEF"}},
      {" 010001tef ", {"010001TEF"}},
      {"SAN", {"010001SAN"}},
      {"Santander", {"010001SAN"}},
      {"IBEX", {"010001.IBEX"}},  // the index; the futures' codes go on after it
      {"IBE", {"010001IBE"}},     // the exact code, though "IBEX 35" begins with it
      {"ibe", {"010001IBE"}},
      {"Iberdrola", {"010001IBE"}},
      {"IBEXZ26", {"010011IBEXZ26"}},
      {"Futuro IBEX", {"010011IBEXH27", "010011IBEXZ26"}},
      {"010001NADA", {}},
      {"NADA", {}},
      {"telef*", {"010001TEF"}},
      {"Tele*ca", {"010001TEF"}},
      {"IBEXZ*", {"010011IBEXZ26"}},
      {"futuro ibex*mar*", {"010011IBEXH27"}},
      {"*NADA*", {}},
      {"", {}},
  };
  for (const auto& c : casos) EXPECT_EQ(Codigos(c.tecleado), c.codigos) << c.tecleado;
}

}  // namespace
