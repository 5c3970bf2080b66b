// User items on real worker threads: the shipped indicator sample compiled, registered and entered
// in a catalog, then placed through the factory on the managers of two charts.
#include "vbahost/fabricavba.h"

#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/source_dir.h"
#include "vbahost/compilacionvba.h"
#include "vbahost/osciladorvba.h"
#include "vbahost/tests/fabricavba_prueba.h"
#include "vbahost/threadbase.h"
#include "vbahost/userapp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Checks that one compiled user indicator can run on two charts at once without the two sharing a
// worker. The fixture writes a price file with known closes, compiles the sample project, adds it
// to the catalog and installs the factory, and the charts can request the item only after that.
// Each chart has its own manager, while symbols, catalog and factory are shared. The test then
// compares both results with means worked out here, and follows the project's thread count from
// two down to zero.
constexpr int kBarras = 10;
constexpr long kItem = 10000;

// Whole-number closes that repeat every five bars: 10, 12, 14, 11, 13, then 10 again. Being whole,
// they survive the cast to int when the price file is written.
double Cierre(int b) { return 10.0 + (b * 7) % 5; }

// One chart: its manager over the daily series of 010001SAN.
struct Grafico {
  Grafico(std::shared_ptr<CAdmSimbolos> simbolos, CAdmCatalogo& catalogo) {
    adm = std::make_unique<CAdmFuentes>(simbolos, &catalogo, &grafico);
    adm->Abrir();
    precios = orv::test::PedirSerieDiaria(*adm, "010001SAN");
  }
  // Declared before the manager, which is given its address, so that it is destroyed after it.
  orv::test::CGraficoPrueba grafico;
  std::unique_ptr<CAdmFuentes> adm;
  int precios = -1;
};

class FabricaVbaHilos : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    for (int i = 0; i < kBarras; ++i) {
      const std::string c = std::to_string(static_cast<int>(Cierre(i)));
      // Adding the bar index to the date gives valid days only while kBarras stays within
      // January's 31.
      fd += std::to_string(20240101 + i) + ",," + c + "," + c + "," + c + "," + c + ",100,0\n";
    }
    orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), fd);
    tagSIMBOLO s{};
    orv::SetTextField(s.Codigo, "010001SAN");
    orv::SetTextField(s.Mercado, "0001");
    simbolos->Add(s);
    CString error;
    ASSERT_TRUE(CompilarProyectoVba(CString((orv::test::SourceDir() + "/data/Documentos/Vba/Indicadores/MiMedia.vba").c_str()),
                                    CString(carpeta_.path().c_str()), proyecto, error))
        << error.View();
    // The 3.0 is the averaging length that the expected values in the test rely on.
    ASSERT_EQ(AnadirItemUsuario(catalogo, kItem, proyecto, {3.0}), 1);
    SetFabricaUsuario(&fabrica);
  }
  void TearDown() override {
    // The fixture owns the factory, so the global pointer is cleared before that member is
    // destroyed.
    SetFabricaUsuario(nullptr);
    AppFolders::TearDown();
  }

  // Counts by ProgID, so threads of other projects don't affect the result.
  size_t HilosDelProyecto() {
    std::vector<CAdmThreads::tagTHREAD> hilos;
    GetAdmThreads()->ThreadsOfProject(proyecto.progId, hilos);
    return hilos.size();
  }

  orv::test::ScratchFolder carpeta_;
  tagPROYECTO_COMPILADO proyecto;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
  CAdmCatalogo catalogo;
  CFabricaVba fabrica;
};

// One item on two charts runs two threads, each with its own runtime and instance: both
// indicators compute the same means, and releasing each stops its thread.
TEST_F(FabricaVbaHilos, OneItemOnTwoChartsRunsTwoThreads) {
  Grafico uno(simbolos, catalogo), dos(simbolos, catalogo);
  ASSERT_EQ(uno.precios, 0);
  ASSERT_EQ(dos.precios, 0);
  // The calculation id is the catalog id times 1000, here 10000000.
  const int e1 = uno.adm->SolicitarIndicador(kItem * 1000, uno.precios, -1, nullptr);
  const int e2 = dos.adm->SolicitarIndicador(kItem * 1000, dos.precios, -1, nullptr);
  ASSERT_GE(e1, 0);
  ASSERT_GE(e2, 0);
  auto* a = dynamic_cast<COsciladorVba*>(uno.adm->GetFuente(e1));
  auto* b = dynamic_cast<COsciladorVba*>(dos.adm->GetFuente(e2));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetNombreFuente(), CString("MiMedia"));  // its project's name, not "MiMedia.vba"
  ASSERT_NE(a->GetThread(), nullptr);
  ASSERT_NE(b->GetThread(), nullptr);
  EXPECT_NE(a->GetThread(), b->GetThread());
  EXPECT_NE(a->GetThread()->m_nThreadID, b->GetThread()->m_nThreadID);
  EXPECT_EQ(HilosDelProyecto(), 2u);

  uno.adm->CalcularFuente(e1, 0, kBarras - 1, YRB_MODO_TOTAL);
  dos.adm->CalcularFuente(e2, 0, kBarras - 1, YRB_MODO_TOTAL);
  for (COsciladorVba* o : {a, b}) {
    ASSERT_EQ(o->GetValida(), 1);
    ASSERT_EQ(o->GetTotalLineas(), 1);
    EXPECT_EQ(o->GetParametros()->GetAt(o->GetParametros()->GetSize() - 1).GetNombre(), "MiMedia")
        << "a single line carries the project's name";
    for (int i = 0; i < kBarras; ++i) {
      // Bars 0 and 1 lack three closes and hold no value; bar 2 gives (14 + 12 + 10) / 3 = 12.
      const double esperado = i < 2 ? YRB_SIN_VALOR : (Cierre(i) + Cierre(i - 1) + Cierre(i - 2)) / 3.0;
      EXPECT_DOUBLE_EQ(o->GetDatos(i, CAMPO_CIERRE, 0).d, esperado) << i;
    }
  }

  // Released one at a time, to show that the other chart's thread outlives the first release.
  EXPECT_EQ(uno.adm->LiberarFuente(e1), 0);
  EXPECT_EQ(HilosDelProyecto(), 1u);
  EXPECT_EQ(dos.adm->LiberarFuente(e2), 0);
  EXPECT_EQ(HilosDelProyecto(), 0u);
}

}  // namespace
