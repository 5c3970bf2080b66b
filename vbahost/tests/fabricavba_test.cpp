// The user-code factory as a chart's data-source manager uses it: the real wrappers of user
// trading systems and paint bars, made on a price series read from a price file, with the
// statistics calculator the manager makes. The worker threads do not exist yet; where a test needs
// a started wrapper, a factory that reports every start as done stands in for them.
#include "vbahost/fabricavba.h"

#include "base/fields.h"
#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "statistics/estadistica.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "testsupport/grafico_prueba.h"
#include "vbahost/painbarvba.h"
#include "vbahost/sistemavba.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The wrappers started as if their threads had made the user objects.
class CFabricaArrancada : public CFabricaVba {
public:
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
  orv::SetTextField(item.Nombre, codigo);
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
    VARIANT codigo;
    VariantInit(&codigo);
    codigo.vt = VT_BSTR;
    codigo.bstrVal = orv::BstrFromUtf8("010001SAN");
    precios = adm->SolicitarFuenteClave(codigo, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1, -1, FALSE);
    VariantClear(&codigo);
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
         int& entrada) {
  entrada = adm.SolicitarIndicador(idCalculo, precios, -1, nullptr);
  EXPECT_GE(entrada, 0);
  if (entrada < 0) return nullptr;
  EXPECT_EQ(adm.GetEntrada(entrada)->Clase, clase);
  T* objeto = dynamic_cast<T*>(adm.GetFuente(entrada));
  EXPECT_NE(objeto, nullptr);
  if (objeto == nullptr) return nullptr;
  EXPECT_EQ(objeto->GetNombreFuente(), CString(codigo));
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

// Without the worker threads no wrapper starts: every user item is refused and nothing stays in the
// table; user indicators and table macros have no wrapper yet.
TEST_F(FabricaVba, UntilTheThreadsComeNoUserItemIsMade) {
  CFabricaVba fabrica;
  SetFabricaUsuario(&fabrica);
  for (int id : {10000000, 10001000, 10002000}) {
    EXPECT_EQ(adm->SolicitarIndicador(id, precios, -1, nullptr), -1) << id;
  }
  EXPECT_EQ(adm->GetNumFuentes(), 1);
  EXPECT_TRUE(adm->GetEntrada(precios)->Dependientes.IsEmpty());
  EXPECT_EQ(adm->CrearMacroTabla("Proyecto.Tabla", nullptr), nullptr);
}

}  // namespace
