// What the user inserts into a daily chart of 010001SAN, over the shipped catalog: captions, the
// objects list and the insert dialog's list of sources name calculations and drawings in Spanish as
// the catalog and the tools do ("Media Móvil Simple", "Línea 1"), never by a class's name string or a
// C++ class; averages laid over the prices take the palette's colours in turn; a chart laid over
// ("Superponer  Gráfico") goes over the prices with a scale of its own.
#include "catalogs/admcatalogo.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "chartengine/controlescala.h"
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

#include <QImage>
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
    for (const char* s : {"010001SAN", "010003TEF"}) simbolos->Add(SimboloPrueba(s));
    WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"), BarrasDiariasPrueba(120, 0));
    WriteFile(App("Livaro/Datos/01/0001/010003TEF.fd"), BarrasDiariasPrueba(120, 100));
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
    ASSERT_EQ(Creador()->InsertarCalculo(e), 1) << id;
  }
  CCreadorFuentes* Creador() { return static_cast<CCreadorFuentes*>(motor->GetCreadorFuentes()); }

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
                                           "    Línea 1", "Ventana 2", "    Tasa de cambio del precio"}));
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
  for (const tagDESTINO_CALCULO& dd : Creador()->Destinos(FALSE))
    destinos.emplace_back(dd.nombre.View());
  ASSERT_GE(destinos.size(), 4u);
  EXPECT_EQ(destinos[0], std::string(motor->GetSerie(0)->GetNombreFuente().View()));
  EXPECT_EQ(destinos[1], "Media Móvil Simple");
  EXPECT_EQ(destinos[2], "Tasa de cambio del precio (línea 1)");
  EXPECT_EQ(destinos.back(), "Regresión lineal");
  if (*vivo) marco->DestroyWindow();
  orv::PumpPendingMessages();
}

// Three averages laid over the prices: each takes the next colour of the palette (red, blue,
// green), not the catalog's red three times; an indicator in a pane of its own keeps its colour.
TEST_F(NombresTest, EachAverageOverThePricesTakesTheNextColourOfThePalette) {
  for (long id : {23L, 22L, 21L}) Insertar(id);
  Insertar(1);  // RSI, in its own pane
  std::vector<COLORREF> colores;
  for (CObjetoGrafico* o : motor->GetVentana(0)->GetObjetos())
    if (o->GetFuente() != motor->GetSerie(0)) colores.push_back(o->GetColor());
  EXPECT_EQ(colores, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0)}));
  ASSERT_EQ(motor->GetNumeroVentanas(), 2);
  EXPECT_EQ(motor->GetVentana(1)->GetObjetos().front()->GetColor(), RGB(255, 0, 0));
}

// "Superponer  Gráfico" asked from the RSI's pane: the second symbol goes over the prices, not into
// a pane of its own, on a scale of its own; the pane's scale goes on showing the first symbol.
TEST_F(NombresTest, AChartLaidOverGoesOverThePricesOnAScaleOfItsOwn) {
  Insertar(1);
  ASSERT_EQ(motor->GetNumeroVentanas(), 2);
  tagELECCION_SERIE e;
  e.codigo = "010003TEF";
  e.nCompresion = 1;
  e.nTipoCompresion = COMPRESION_DIAS;
  ASSERT_EQ(Creador()->CargarSerie(e, 2, 1), 1);
  EXPECT_EQ(motor->GetNumeroVentanas(), 2) << "no pane of its own";
  ASSERT_EQ(motor->GetNumDatasGraficos(), 2);
  CVentanaGrafico* precios = motor->GetVentana(0);
  ASSERT_EQ(precios->GetObjetos().size(), 2u);
  CObjetoGrafico* san = precios->GetObjetos()[0];
  CObjetoGrafico* tef = precios->GetObjetos()[1];
  EXPECT_EQ(tef->GetFuente(), motor->GetSerie(1));
  EXPECT_EQ(san->GetControlEscala(), precios->GetEscala());
  EXPECT_NE(tef->GetControlEscala(), san->GetControlEscala());
  motor->ActualizarGrafico();
  const QImage imagen = motor->Imagen(FALSE);
  // Each scale spans its own prices: SAN's around 10, TEF's 100 higher.
  const auto* escalaSan = dynamic_cast<CControlEscala*>(san->GetControlEscala());
  const auto* escalaTef = dynamic_cast<CControlEscala*>(tef->GetControlEscala());
  ASSERT_NE(escalaSan, nullptr);
  ASSERT_NE(escalaTef, nullptr);
  EXPECT_LT(escalaSan->GetRango().GetMaximo(), 60.0);
  EXPECT_GT(escalaTef->GetRango().GetMinimo(), 60.0);
  // Both fill the pane: dark bars in its top and its bottom quarters.
  const CRect d = precios->GetRectDibujo();
  auto oscuros = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = d.left; x < d.right; ++x) n += qGray(imagen.pixel(x, y)) < 80;
    return n;
  };
  EXPECT_GT(oscuros(d.top, d.top + d.Height() / 4), 50);
  EXPECT_GT(oscuros(d.bottom - d.Height() / 4, d.bottom), 50);
}

}  // namespace
}  // namespace orv::test
