// Storing a retracement's levels as the default through its level-list row, on a scratch registry
// store: the values land under the retracements' key, a new retracement starts with them, fans and
// arcs keep theirs.
#include "chartbase/tests/dobles.h"
#include "figures2/ogangresistencia.h"
#include "figures2/ogarcosresistencia.h"
#include "figures2/ogretrocesos.h"
#include "profile/profile.h"
#include "profile/regkey.h"
#include "profile/registry.h"
#include "testsupport/app_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Relative to HKEY_CURRENT_USER. The test reads the stored values here directly, so the path must
// stay equal to the one the retracement writes to.
const char kRetrocesos[] = "Software\\Kov\\Orvantis 2.0\\Graficos\\Objects\\OG_GanFibVel\\Retrocesos\\Predeterminados";

class NivelesPredeterminadosTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp only returns from that function, so it is checked
    // before the members are wired together.
    AppFolders::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    ventana.pEscala = &escala;
    ventana.pFuente = &fuente;
  }

  template <class T>
  std::unique_ptr<T> Crear() {
    return std::make_unique<T>(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0);
  }

  // Copies the levels into a vector, so that whole lists compare with == and a mismatch prints
  // both.
  static std::vector<double> Niveles(CObjetoGrafico& o) {
    std::vector<double> r;
    for (INT_PTR i = 0; i < o.GetNiveles().GetSize(); ++i) r.push_back(o.GetNiveles()[i]);
    return r;
  }

  orv::test::CAdmGraficoFalso adm;
  orv::test::CFuenteConSimbolo fuente;
  orv::test::CEscalaLineal escala;
  // Declared after adm because its initialiser takes adm's address.
  orv::test::CVentanaFalsa ventana{&adm};
};

TEST_F(NivelesPredeterminadosTest, RetracementLevelsStoredAsDefaultReachNewRetracementsOnly) {
  const std::vector<double> fibonacci = {100.0, 61.8, 50.0, 38.2};
  const std::vector<double> gann = {100.0, 50.0, 25.0, 12.5};
  {
    auto o = Crear<COGRetrocesos>();
    // The starting point: with nothing stored yet a retracement has the Gann levels, so the
    // Fibonacci levels found later can only come from the stored default.
    ASSERT_EQ(Niveles(*o), gann);
    o->OnMostrarPropiedades(1, 1);
    CArrayAtributos& filas = *o->GetAtributos();
    int f = -1;
    for (int i = 0; i < filas.GetSize(); ++i)
      if (filas[i].nTipo == ATRIB_NIVELES) f = i;
    ASSERT_GE(f, 0);
    // What the level editor returns when the user makes the Fibonacci levels the default.
    st_BloqueNiveles& b = filas[f].niveles;
    for (int i = 0; i < 4; ++i) b.adNiveles[i] = fibonacci[static_cast<std::size_t>(i)];
    b.nNumNiveles = 4;
    b.SetTipo(NIVELES_FIBONACCI);
    // The defaults are edited in a local copy, which reaches the row only through
    // SetPredeterminados. The block's own levels, set above, are the ones this object takes; the
    // saved ones here are for later objects.
    st_PredeterminadosNiveles p = b.GetPredeterminados();
    for (int i = 0; i < 4; ++i) p.adNivelesGuardados[i] = fibonacci[static_cast<std::size_t>(i)];
    p.nNumGuardados = 4;
    p.nTipoGuardado = NIVELES_FIBONACCI;
    b.SetPredeterminados(p);
    // Has to be set before the acceptance, which is the step that carries the row into the object
    // and the store.
    b.nGuardar = 1;
    o->OnAceptarEP(0, 0);
    EXPECT_EQ(Niveles(*o), fibonacci);
  }

  CRegKey k;
  ASSERT_EQ(k.Open(HKEY_CURRENT_USER, kRetrocesos, KEY_READ), ERROR_SUCCESS);
  DWORD tipo = 0, numero = 0;
  EXPECT_EQ(k.QueryDWORDValue("ArcType", tipo), ERROR_SUCCESS);
  EXPECT_EQ(k.QueryDWORDValue("ArcNum", numero), ERROR_SUCCESS);
  EXPECT_EQ(tipo, static_cast<DWORD>(NIVELES_FIBONACCI));
  EXPECT_EQ(numero, 4u);
  std::vector<BYTE> arcos;
  ASSERT_EQ(k.QueryBinaryValue("Arcs", arcos), ERROR_SUCCESS);
  // Twelve doubles of 8 bytes make 96: the value has a fixed size whatever the number of levels.
  // Only the first four, as counted by ArcNum, are compared.
  ASSERT_EQ(arcos.size(), 96u);
  double guardados[12];
  std::memcpy(guardados, arcos.data(), 96);
  EXPECT_EQ(std::vector<double>(guardados, guardados + 4), fibonacci);

  // The object that stored the default is already destroyed, so these levels reach the new one
  // through the store.
  auto nuevo = Crear<COGRetrocesos>();
  EXPECT_EQ(Niveles(*nuevo), fibonacci);
  EXPECT_EQ(nuevo->GetTipo(), NIVELES_FIBONACCI);
  EXPECT_EQ(nuevo->GetNumEntradas(), 6);
  auto abanico = Crear<COGAngResistencia>();
  EXPECT_EQ(Niveles(*abanico), gann);
  EXPECT_EQ(abanico->GetTipo(), NIVELES_GANN);
  auto arcosObjeto = Crear<COGArcosResistencia>();
  EXPECT_EQ(Niveles(*arcosObjeto), gann);
  EXPECT_EQ(arcosObjeto->GetTipo(), NIVELES_GANN);
}

}  // namespace
