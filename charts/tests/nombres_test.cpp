// What the user reads of a chart's calculations and drawings, over the shipped catalog: captions,
// the objects list and the insert dialog's list of sources name them in Spanish as the catalog and
// the tools do ("Media Móvil Simple", "Línea"), never by a class's name string or a C++ class.
#include "catalogs/admcatalogo.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ogmanagerbar.h"
#include "chartengine/ventanagrafico.h"
#include "charts/admfuentes.h"
#include "charts/creadorfuentes.h"
#include "charts/registrocharts.h"
#include "figures1/registrofigures1.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/docview/frame.h"
#include "utiles_prueba.h"
#include "utilkit/appdir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orv::test {
namespace {

class NombresTest : public AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    orv::RegistrarObjetos_charts();
    orv::RegistrarObjetos_figures1();
    ASSERT_TRUE(catalogo.Load((orv::ApplicationDataSource() + "Datos/General/Catalogo.dat").c_str()));
    simbolos->Add(SimboloPrueba("010001SAN"));
    WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), BarrasDiariasPrueba(120, 0));
    motor = std::make_unique<CAdministradorGrafico>(nullptr, &catalogo, simbolos, nullptr, nullptr, nullptr, nullptr, 0);
    adm = std::make_unique<CAdmFuentes>(simbolos, &catalogo, motor.get());
    motor->SetAdmFuentes(adm.get());
    adm->Abrir();
    motor->OnSize(0, 900, 600);
    VARIANT v = VarianteTexto("010001SAN");
    serie = adm->SolicitarFuenteClave(v, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1, SERVIDOR_AUTOMATICO,
                                      FALSE);
    VariantClear(&v);
    ASSERT_GE(serie, 0);
    motor->InsertarSerie(adm->GetFuente(serie));
  }
  void TearDown() override {
    motor.reset();
    adm.reset();
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  // A catalog calculation on the series with its defaults, placed as the insert dialog places it.
  void Insertar(long id) {
    tagELECCION_CALCULO e;
    e.lIdCatalogo = id;
    e.destino.nEntrada = serie;
    ASSERT_EQ(static_cast<CCreadorFuentes*>(motor->GetCreadorFuentes())->InsertarCalculo(e), 1) << id;
  }

  CRegistroObjetos::Temporal registroTemporal;
  CAdmCatalogo catalogo;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
  std::unique_ptr<CAdministradorGrafico> motor;
  std::unique_ptr<CAdmFuentes> adm;
  int serie = -1;
};

TEST_F(NombresTest, CalculationsAndDrawingsShowTheirSpanishNames) {
  Insertar(23);   // "AvSimple"
  Insertar(43);   // "PriceROC"
  Insertar(105);  // "OSCILADOR_REGRESION_LINEAL"
  motor->SetHerrDibActiva(11, 0);  // a trend line
  const CRect d = motor->GetVentana(0)->GetRectDibujo();
  motor->OnLButtonDown(MK_LBUTTON, CPoint(d.left + 100, d.top + 60));
  motor->OnMouseMove(MK_LBUTTON, CPoint(d.left + 300, d.top + 120));
  motor->OnLButtonUp(0, CPoint(d.left + 300, d.top + 120));
  motor->ActualizarGrafico();

  // The objects list.
  auto* marco = new CFrameWnd;
  const std::shared_ptr<bool> vivo = marco->m_alive;
  ASSERT_TRUE(marco->Create(nullptr, "Marco", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
  COGManagerBar barra;
  ASSERT_TRUE(barra.Create("Objetos gráficos", marco, CSize(200, 200), TRUE, 59436, WS_CHILD | CBRS_LEFT));
  motor->SetOGManager(&barra);
  const std::vector<CString> objetos = barra.GetObjetos();
  const CString precio = objetos.size() > 1 ? objetos[1] : CString();
  EXPECT_EQ(objetos, (std::vector<CString>{"Ventana 1", precio, "    Media Móvil Simple", "    Regresión lineal",
                                           "    Línea", "Ventana 2", "    Tasa de cambio del precio"}));
  motor->SetOGManager(nullptr);

  // The captions: each line under its item's name.
  std::string captions;
  for (int v = 0; v < motor->GetNumeroVentanas(); ++v)
    for (const auto& item : motor->CaptionVentana(motor->GetVentana(v))) captions += std::string(item.texto.View()) + "|";
  for (const char* nombre : {"Media Móvil Simple: ", "Regresión lineal: ", "Tasa de cambio del precio: "})
    EXPECT_NE(captions.find(nombre), std::string::npos) << nombre << " in " << captions;
  for (const char* interno : {"AvSimple", "PriceROC", "OSCILADOR_REGRESION_LINEAL", "COG"})
    EXPECT_EQ(captions.find(interno), std::string::npos) << interno << " in " << captions;

  // The sources an indicator can be calculated on, as the insert dialog lists them.
  std::vector<std::string> destinos;
  for (const tagDESTINO_CALCULO& dd : static_cast<CCreadorFuentes*>(motor->GetCreadorFuentes())->Destinos(FALSE))
    destinos.emplace_back(dd.nombre.View());
  ASSERT_GE(destinos.size(), 4u);
  EXPECT_EQ(destinos[0], std::string(motor->GetSerie(0)->GetNombreFuente().View()));
  EXPECT_EQ(destinos[1], "Media Móvil Simple");
  EXPECT_EQ(destinos[2], "Tasa de cambio del precio (línea 1)");
  EXPECT_EQ(destinos.back(), "Regresión lineal");
  if (*vivo) marco->DestroyWindow();
  orv::PumpPendingMessages();
}

}  // namespace
}  // namespace orv::test
