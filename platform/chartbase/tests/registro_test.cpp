// The type-code table and the registry of chart-object classes.
#include "chartbase/ogbasico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(TablaTiposObjeto, CodesAreUniqueAndTheFixedOnesHoldTheirClasses) {
  std::set<int> tipos;
  std::set<std::string> clases;
  std::set<int> herramientas;
  for (const st_TipoObjeto& t : GetTablaTiposObjeto()) {
    EXPECT_TRUE(tipos.insert(t.nTipo).second) << t.nTipo;
    EXPECT_TRUE(clases.insert(t.pszClase).second) << t.pszClase;
    EXPECT_NE(t.nTipo, 49) << "49 is the setting of the panel trackers";
    if (t.nHerramienta >= 0) {
      EXPECT_TRUE(herramientas.insert(t.nHerramienta).second) << t.nHerramienta;
      EXPECT_GE(t.nHerramienta, 1);
      EXPECT_LE(t.nHerramienta, 36);
    }
  }
  const struct {
    int tipo;
    const char* clase;
  } fijos[] = {{1, "COGLineaDatos"}, {2, "COGOscilador"}, {3, "COGSistema"}, {4, "COGPaintBar"},
               {32, "COGLineaParalela"}};
  for (const auto& f : fijos) {
    const st_TipoObjeto* t = BuscarTipoObjeto(f.tipo);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->pszClase, f.clase);
  }
  EXPECT_EQ(BuscarTipoObjeto(0), nullptr);
  EXPECT_EQ(BuscarTipoObjeto(49), nullptr);
}

class RegistroTest : public ::testing::Test {
protected:
  void SetUp() override { CRegistroObjetos::Instancia().Vaciar(); }
  void TearDown() override { CRegistroObjetos::Instancia().Vaciar(); }

  // A creator that notes which one made the object.
  static FnCrearObjeto Creador(int* contador) {
    return [contador](CRect* r, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f,
                      CObjetoGrafico* p, CControlEscalaAbstract* e, int n) -> CObjetoGrafico* {
      ++*contador;
      return new COGBasico(r, v, a, f, p, e, n);
    };
  }
};

TEST_F(RegistroTest, AStandInNeverReplacesARealClass) {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  int real = 0, sustituto = 0;
  // Real first, stand-in later: the real class stays.
  EXPECT_TRUE(r.RegistrarClase(OG_LINEA, Creador(&real)));
  EXPECT_FALSE(r.RegistrarClase(OG_LINEA, Creador(&sustituto), TRUE));
  // Stand-in first, real later: the real class replaces it.
  EXPECT_TRUE(r.RegistrarClase(OG_SERIE_PRECIOS, Creador(&sustituto), TRUE));
  EXPECT_TRUE(r.EsSustituto(OG_SERIE_PRECIOS));
  EXPECT_TRUE(r.RegistrarClase(OG_SERIE_PRECIOS, Creador(&real)));
  EXPECT_FALSE(r.EsSustituto(OG_SERIE_PRECIOS));

  CRect rect(0, 0, 0, 0);
  std::unique_ptr<CObjetoGrafico> a(r.Crear(OG_LINEA, &rect, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  std::unique_ptr<CObjetoGrafico> b(
      r.Crear(OG_SERIE_PRECIOS, &rect, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(real, 2);
  EXPECT_EQ(sustituto, 0);
  EXPECT_EQ(a->GetTipoObject(), OG_LINEA);
  EXPECT_EQ(b->GetTipoObject(), OG_SERIE_PRECIOS);
}

TEST_F(RegistroTest, ToolsAndRolesFollowTheSameRule) {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  EXPECT_TRUE(r.RegistrarHerramienta(11, OG_LINEA, TRUE));
  EXPECT_TRUE(r.RegistrarHerramienta(11, OG_LINEA_PARALELA));
  EXPECT_FALSE(r.RegistrarHerramienta(11, OG_LINEA, TRUE));
  EXPECT_EQ(r.GetTipoHerramienta(11), OG_LINEA_PARALELA);
  EXPECT_EQ(r.GetTipoHerramienta(12), -1);
  EXPECT_TRUE(r.RegistrarRol(ROL_INDICADOR, OG_INDICADOR));
  EXPECT_EQ(r.GetTipoRol(ROL_INDICADOR), OG_INDICADOR);
  // Nonsense is refused.
  EXPECT_FALSE(r.RegistrarHerramienta(0, OG_LINEA));
  EXPECT_FALSE(r.RegistrarHerramienta(37, OG_LINEA));
  EXPECT_FALSE(r.RegistrarRol(99, OG_LINEA));
  EXPECT_FALSE(r.RegistrarClase(999, [](auto...) -> CObjetoGrafico* { return nullptr; }));
  EXPECT_FALSE(r.RegistrarClase(OG_TEXTO, FnCrearObjeto()));
  // An unregistered type makes nothing.
  EXPECT_EQ(r.Crear(OG_TEXTO, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), nullptr);
}

// Registrations made within a scope go with it: the real class and the stand-in that were there
// come back, tools and roles too, and what the scope added or forgot is undone.
TEST_F(RegistroTest, AScopeLeavesTheRegistryAsItFoundIt) {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  int antes = 0, durante = 0;
  ASSERT_TRUE(r.RegistrarClase(OG_LINEA, Creador(&antes)));
  ASSERT_TRUE(r.RegistrarClase(OG_TEXTO, Creador(&antes), TRUE));
  ASSERT_TRUE(r.RegistrarHerramienta(11, OG_LINEA));
  ASSERT_TRUE(r.RegistrarRol(ROL_INDICADOR, OG_INDICADOR, TRUE));
  {
    CRegistroObjetos::Temporal temporal;
    // A real class over the stand-in, another over the real one, and some that were not there.
    EXPECT_TRUE(r.RegistrarClase(OG_TEXTO, Creador(&durante)));
    EXPECT_TRUE(r.RegistrarClase(OG_LINEA, Creador(&durante)));
    EXPECT_TRUE(r.RegistrarClase(OG_ELIPSE, Creador(&durante)));
    EXPECT_TRUE(r.RegistrarHerramienta(11, OG_LINEA_PARALELA));
    EXPECT_TRUE(r.RegistrarHerramienta(22, OG_ELIPSE));
    EXPECT_TRUE(r.RegistrarRol(ROL_INDICADOR, OG_LINEA));
    EXPECT_FALSE(r.EsSustituto(OG_TEXTO));
  }
  EXPECT_TRUE(r.EsRegistrado(OG_LINEA));
  EXPECT_FALSE(r.EsSustituto(OG_LINEA));
  EXPECT_TRUE(r.EsSustituto(OG_TEXTO));
  EXPECT_FALSE(r.EsRegistrado(OG_ELIPSE));
  EXPECT_EQ(r.GetTipoHerramienta(11), OG_LINEA);
  EXPECT_EQ(r.GetTipoHerramienta(22), -1);
  EXPECT_EQ(r.GetTipoRol(ROL_INDICADOR), OG_INDICADOR);
  // The stand-in is a stand-in again: a real class still replaces it, a stand-in still cannot
  // replace the real one.
  CRect rect(0, 0, 0, 0);
  std::unique_ptr<CObjetoGrafico> a(r.Crear(OG_LINEA, &rect, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  std::unique_ptr<CObjetoGrafico> b(r.Crear(OG_TEXTO, &rect, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(antes, 2);
  EXPECT_EQ(durante, 0);
  EXPECT_FALSE(r.RegistrarClase(OG_LINEA, Creador(&durante), TRUE));
  EXPECT_TRUE(r.RegistrarClase(OG_TEXTO, Creador(&durante)));

  // A scope over the empty registry leaves it empty.
  r.Vaciar();
  {
    CRegistroObjetos::Temporal temporal;
    EXPECT_TRUE(r.RegistrarClase(OG_TEXTO, Creador(&durante)));
  }
  EXPECT_FALSE(r.EsRegistrado(OG_TEXTO));
}

}  // namespace
