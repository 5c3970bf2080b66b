// The field ids of the command strings: along every chain of derivation no id has two meanings,
// and no object class takes an id of the base's range.
#include "chartbase/camposcomando.h"
#include "chartbase/objectgdi.h"
#include "chartbase/tiposobjeto.h"
#include "utilkit/cmdgenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

const st_CamposClase* Clase(const std::string& nombre) {
  for (const st_CamposClase& c : GetCamposClases())
    if (nombre == c.pszClase) return &c;
  return nullptr;
}

TEST(CamposClases, NoIdHasTwoMeaningsAlongAChain) {
  for (const st_CamposClase& c : GetCamposClases()) {
    std::map<int, std::string> significados;  // id -> "class: meaning"
    int pasos = 0;
    for (const st_CamposClase* k = &c; k != nullptr; k = k->pszBase ? Clase(k->pszBase) : nullptr) {
      ASSERT_LT(++pasos, 20) << "a loop in the chain of " << c.pszClase;
      for (const st_CampoObjeto& f : k->campos) {
        const std::string s = std::string(k->pszClase) + ": " + f.pszSignificado;
        auto [it, nuevo] = significados.emplace(f.nId, s);
        EXPECT_TRUE(nuevo || it->second == s) << "field " << f.nId << " in the chain of " << c.pszClase << " is both \""
                                              << it->second << "\" and \"" << s << "\"";
      }
      if (k->pszBase != nullptr) {
        ASSERT_NE(Clase(k->pszBase), nullptr) << k->pszBase;
      }
    }
  }
}

TEST(CamposClases, ObjectClassesStayOutOfTheBaseRange) {
  for (const st_CamposClase& c : GetCamposClases()) {
    const std::string clase = c.pszClase;
    const bool base = clase == "CObjetoGrafico" || clase == "COGBasico" || clase == "COGBasicoNpt";
    for (const st_CampoObjeto& f : c.campos) {
      const bool enRango = f.nId >= CAMPO_BASE_PRIMERO && f.nId <= CAMPO_BASE_ULTIMO;
      EXPECT_EQ(enRango, base) << clase << " " << f.nId;
    }
  }
}

TEST(CamposClases, EveryClassOfTheTypeTableIsListed) {
  for (const st_TipoObjeto& t : GetTablaTiposObjeto()) EXPECT_NE(Clase(t.pszClase), nullptr) << t.pszClase;
}

TEST(LogFont, RoundTripAndDamagedFields) {
  LOGFONT lf{};
  lf.lfHeight = -22;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfCharSet = 0;
  lf.lfOutPrecision = 3;
  lf.lfClipPrecision = 2;
  lf.lfQuality = 1;
  lf.lfPitchAndFamily = 0x22;
  orv::SetTextField(lf.lfFaceName, CString("Arial; Negrita"));
  CCmdGenerator cmd;
  cmd.Add(65, 255);
  CObjectGDI::AddLogFont(cmd, lf);
  cmd.Add(2504, 1);

  LOGFONT leido{};
  ASSERT_TRUE(CObjectGDI::GetLogFont(cmd.GetCommand(), leido));
  EXPECT_EQ(std::memcmp(&leido, &lf, sizeof(LOGFONT)), 0);

  // A byte member out of its range and a height that is no number leave the members as they were.
  LOGFONT otra = lf;
  EXPECT_TRUE(CObjectGDI::GetLogFont("9085=300;9080=12.5;9084=400;", otra));
  EXPECT_EQ(otra.lfItalic, 1);
  EXPECT_EQ(otra.lfHeight, -22);
  EXPECT_EQ(otra.lfWeight, 400);
  // Without font fields nothing is read.
  EXPECT_FALSE(CObjectGDI::GetLogFont("65=1;", otra));

  // A value outside the bounds a font may have (a damaged chart file) leaves its member as it
  // was; one at the bounds is taken.
  const struct {
    const char* campos;
    LONG alto, ancho, peso;
    const char* cara;
  } casos[] = {
      {"9080=2130706432;", -22, 0, 700, "Arial; Negrita"},
      {"9080=-2147483648;", -22, 0, 700, "Arial; Negrita"},
      {"9080=-16385;9081=16385;", -22, 0, 700, "Arial; Negrita"},
      {"9080=-16384;9081=16384;", -16384, 16384, 700, "Arial; Negrita"},
      {"9080=0;", 0, 0, 700, "Arial; Negrita"},
      {"9081=589505315;", -22, 0, 700, "Arial; Negrita"},
      {"9084=1001;", -22, 0, 700, "Arial; Negrita"},
      {"9084=-1;", -22, 0, 700, "Arial; Negrita"},
      {"9093=Ar\x01ial;", -22, 0, 700, "Arial; Negrita"},
      {"9093=Tahoma;", -22, 0, 700, "Tahoma"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.campos);
    LOGFONT f = lf;
    CObjectGDI::GetLogFont(c.campos, f);
    EXPECT_EQ(f.lfHeight, c.alto);
    EXPECT_EQ(f.lfWidth, c.ancho);
    EXPECT_EQ(f.lfWeight, c.peso);
    EXPECT_EQ(orv::GetTextField(f.lfFaceName), CString(c.cara));
  }
}

}  // namespace
