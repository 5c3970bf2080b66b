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

TEST(SimboloTecleado, AFullCodeIsSixDigitsAndACode) {
  const struct {
    const char* texto;
    bool completo;
  } casos[] = {{"010001TEF", true}, {"010001.IBEX", true}, {"010011IBEXH27", true}, {"TEF", false},
               {"010001", false},   {"0100012", false},    {"01000TEF", false},     {"1TEF", false}};
  for (const auto& c : casos) EXPECT_EQ(orv::simbolos::EsCodigoCompleto(c.texto), c.completo) << c.texto;
}

class SimbolosTecleados : public orv::test::AppFoldersWithData {
protected:
  void SetUp() override {
    AppFoldersWithData::SetUp();
    ASSERT_TRUE(orv::PrepareApplicationDirectory(App(), orv::ApplicationDataSource()));
    ASSERT_EQ(mercados.Load(App("Datos/General/Mercados.dat").c_str()), 1);
    ASSERT_EQ(simbolos.Load(App("Datos/General/Simbolos.dat").c_str()), 1);
  }
  std::vector<std::string> Codigos(const char* tecleado) {
    std::vector<std::string> codigos;
    for (const tagSIMBOLO* s : orv::simbolos::SimbolosTecleados(simbolos, tecleado))
      codigos.push_back(orv::GetTextField(s->Codigo).Str());
    return codigos;
  }
  CAdmMercados mercados;
  CAdmSimbolosOrvantis simbolos{&mercados};
};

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
      {"", {}},
  };
  for (const auto& c : casos) EXPECT_EQ(Codigos(c.tecleado), c.codigos) << c.tecleado;
}

}  // namespace
