// The user-code factory as a chart's data-source manager uses it: the real wrappers of user
// indicators, trading systems and paint bars, made on a price series read from a price file, with
// the statistics calculator the manager makes. Where a test needs a started wrapper without a user
// project, a factory whose wrappers answer their requests themselves (fabricavba_prueba.h) stands
// in for the worker threads.
#include "vbahost/fabricavba.h"

#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "statistics/estadistica.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "testsupport/grafico_prueba.h"
#include "yrbcore/fuentememoria.h"
#include "vbahost/osciladorvba.h"
#include "vbahost/painbarvba.h"
#include "vbahost/sistemavba.h"
#include "vbahost/tablavba.h"
#include "vbahost/tests/fabricavba_prueba.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The wrappers started as if their threads had made the user objects, answering their requests
// themselves.
class CFabricaArrancada : public CFabricaVba {
public:
  CFuenteDatos* CrearOsciladorVba(const CString& nombre, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                  CFuenteDatos* pEntrada) override {
    return new orv::test::CContestado<COsciladorVba>(nombre, progId, pGrafico, pEntrada);
  }
  CFuenteDatos* CrearPainbarVba(const CString& codigo, const CString& progId, CAdmGraficoAbstract* pGrafico,
                                CFuenteDatos* pEntrada) override {
    return new orv::test::CContestado<CPainbarVba>(codigo, progId, pGrafico, pEntrada);
  }
  CFuenteDatos* CrearSistemaVba(const CString& codigo, CFuenteDatos* pEntrada, const CString& progId, int nReservado,
                                CEstadistica* pEstadistica, CAdmGraficoAbstract* pGrafico) override {
    return new orv::test::CContestado<CSistemaVba>(codigo, pEntrada, progId, nReservado, pEstadistica, pGrafico);
  }
  int IniciarThread(CFuenteDatos*) override { return 1; }
};

void AnadirItem(CAdmCatalogo& c, int id, const char* codigo, BYTE tipo) {
  tagPARAMETRO entrada;
  entrada.SetNombre("Fuente Base");
  entrada.DesFormal = PARAM_DES_ENTRADA;
  entrada.Tipo = PARAM_TIPO_DATAIDENTIFIER;
  tagITEMCATALOGO item{};
  item.Id = id;
  orv::SetTextField(item.Codigo, codigo);
  orv::SetTextField(item.Nombre, (std::string("Nombre de ") + codigo).c_str());
  orv::SetTextField(item.ProgId, (std::string("Proyecto.") + codigo).c_str());
  orv::SetTextField(item.Vendor, "Usuario");
  item.Tipo = tipo;
  item.Owner = 1;
  item.NumeroParametros = 1;
  ASSERT_EQ(c.Add(item, &entrada), 1);
}

// A chart with its manager over ten daily bars of 010001SAN and a catalog of a user system, a user
// paint bar and a user indicator.
class FabricaVba : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    for (int i = 1; i <= 10; ++i) fd += std::to_string(20240100 + i) + ",,10,12,9,11,100,0\n";
    orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), fd);
    tagSIMBOLO s{};
    orv::SetTextField(s.Codigo, "010001SAN");
    orv::SetTextField(s.Mercado, "0001");
    simbolos->Add(s);
    AnadirItem(catalogo, 10000, "SISTEMA", ITEM_TIPO_SISTEMA);
    AnadirItem(catalogo, 10001, "PINTURA", ITEM_TIPO_PAINTBAR);
    AnadirItem(catalogo, 10002, "INDICADOR", ITEM_TIPO_INDICADOR);
    adm = std::make_unique<CAdmFuentes>(simbolos, &catalogo, &grafico);
    adm->Abrir();
    precios = orv::test::PedirSerieDiaria(*adm, "010001SAN");
    ASSERT_EQ(precios, 0);
  }
  void TearDown() override {
    adm.reset();
    SetFabricaUsuario(nullptr);
    AppFolders::TearDown();
  }

  orv::test::CGraficoPrueba grafico;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
  CAdmCatalogo catalogo;
  std::unique_ptr<CAdmFuentes> adm;
  int precios = -1;
};

// A user item through the manager, the wrappers started as if by their threads: an entry of the
// kind, whose object is a T named after the catalog code, with the item's ProgID, on the chart and
// the price series.
template <class T>
T* Pedir(CAdmFuentes& adm, int idCalculo, int clase, const char* codigo, int precios, CAdmGraficoAbstract* grafico,
         int& entrada, const char* nombre = nullptr) {
  entrada = adm.SolicitarIndicador(idCalculo, precios, -1, nullptr);
  EXPECT_GE(entrada, 0);
  if (entrada < 0) return nullptr;
  EXPECT_EQ(adm.GetEntrada(entrada)->Clase, clase);
  T* objeto = dynamic_cast<T*>(adm.GetFuente(entrada));
  EXPECT_NE(objeto, nullptr);
  if (objeto == nullptr) return nullptr;
  EXPECT_EQ(objeto->GetNombreFuente(), CString(nombre != nullptr ? nombre : codigo));
  EXPECT_EQ(objeto->GetProgID(), CString("Proyecto.") + codigo);
  EXPECT_EQ(objeto->GetAdmGrafico(), grafico);
  EXPECT_EQ(objeto->GetProveedor(0).Fuente, adm.GetFuente(precios));
  return objeto;
}

// A user trading system is a CSistemaVba whose statistics are the manager's CEstadistica, which
// reads the system; it is calculated through the manager and released with its statistics.
TEST_F(FabricaVba, AUserTradingSystemIsASystemWithTheManagersStatistics) {
  CFabricaArrancada fabrica;
  SetFabricaUsuario(&fabrica);
  int e = -1;
  CSistemaVba* sistema = Pedir<CSistemaVba>(*adm, 10000000, CLASE_SISTEMA, "SISTEMA", precios, &grafico, e);
  ASSERT_NE(sistema, nullptr);
  auto* estadistica = dynamic_cast<CEstadistica*>(sistema->GetEstadistica());
  ASSERT_NE(estadistica, nullptr);
  EXPECT_EQ(estadistica->GetProveedor(0).Fuente, sistema);
  adm->CalcularFuente(e, 0, 9, YRB_MODO_TOTAL);
  sistema->CalcularEstadistica();
  EXPECT_EQ(sistema->GetTotalNegociosCerrados(), 0);  // no user code: no trades
  EXPECT_EQ(adm->LiberarFuente(e), 0);
  EXPECT_EQ(adm->GetFuente(e), nullptr);
}

TEST_F(FabricaVba, AUserPaintBarIsAPaintBarSource) {
  CFabricaArrancada fabrica;
  SetFabricaUsuario(&fabrica);
  int e = -1;
  ASSERT_NE(Pedir<CPainbarVba>(*adm, 10001000, CLASE_PAINTBAR, "PINTURA", precios, &grafico, e), nullptr);
  EXPECT_EQ(adm->LiberarFuente(e), 0);
}

// A user indicator is a COsciladorVba called after the item as the user reads it (its project's
// name, not the item's stored file name); its first calculation through the manager makes no line
// when user code sets none.
TEST_F(FabricaVba, AUserIndicatorIsAnOscillatorCalledAfterTheItemsName) {
  CFabricaArrancada fabrica;
  SetFabricaUsuario(&fabrica);
  int e = -1;
  COsciladorVba* osc =
      Pedir<COsciladorVba>(*adm, 10002000, CLASE_INDICADOR, "INDICADOR", precios, &grafico, e, "Proyecto");
  ASSERT_NE(osc, nullptr);
  adm->CalcularFuente(e, 0, 9, YRB_MODO_TOTAL);
  EXPECT_EQ(osc->GetTotalLineas(), 0);
  EXPECT_EQ(osc->GetTotalDatos(0), 10);
  EXPECT_EQ(adm->LiberarFuente(e), 0);
}

// A wrapper whose project does not start (here: no project of that ProgID is registered) is
// refused: nothing stays in the table.
TEST_F(FabricaVba, AUserItemWhoseProjectDoesNotStartIsRefused) {
  CFabricaVba fabrica;
  SetFabricaUsuario(&fabrica);
  for (int id : {10000000, 10001000, 10002000}) {
    EXPECT_EQ(adm->SolicitarIndicador(id, precios, -1, nullptr), -1) << id;
  }
  EXPECT_EQ(adm->GetNumFuentes(), 1);
  EXPECT_TRUE(adm->GetEntrada(precios)->Dependientes.IsEmpty());
}

// The factory starts only what it made; a table project's macro never starts, so no table keeps
// one.
TEST_F(FabricaVba, OnlyItsOwnWrappersStartAndTableMacrosNever) {
  CFabricaVba fabrica;
  CFuenteMemoria otra;
  EXPECT_EQ(fabrica.IniciarThread(&otra), 0);
  EXPECT_EQ(fabrica.IniciarThread(static_cast<CMacroTabla*>(nullptr)), 0);
  CMacroTabla* macro = fabrica.CrearTablaVba("Proyecto.Tabla", &grafico, nullptr);
  ASSERT_NE(dynamic_cast<CTablaVba*>(macro), nullptr);
  EXPECT_EQ(dynamic_cast<CTablaVba*>(macro)->GetProgID(), "Proyecto.Tabla");
  fabrica.BorrarMacroTabla(macro);
}

}  // namespace
