// The printed page of a chart (a daily series of 010001SAN and an RSI in a pane of its own) on an A4
// page at 300 dots per inch, landscape and portrait: drawn on the page itself at the printer's
// resolution, the chart fills the page with the bars that the screen shows, and no pane button is
// printed; the screen's chart is as it was afterwards.
#include "catalogs/admcatalogo.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "charts/admfuentes.h"
#include "charts/registrocharts.h"
#include "figures1/registrofigures1.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/surface.h"
#include "ui/gdi/dc.h"
#include "ui/print/printdc.h"
#include "utiles_prueba.h"
#include "utilkit/appdir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

namespace orv::test {
namespace {

class ImpresionTest : public AppFolders {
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
    const int serie = adm->SolicitarFuenteClave(v, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                                SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&v);
    ASSERT_GE(serie, 0);
    motor->InsertarSerie(adm->GetFuente(serie));
    ASSERT_GE(motor->CreateIndicatorFDS(1), 0);
    motor->SetNumBarrasVisibles(60);
    motor->MostrarUltimas();
  }
  void TearDown() override {
    motor.reset();
    adm.reset();
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  // The page the chart prints on: a preview DC of an A4 page at 300 dots per inch.
  QImage Pagina(bool apaisada) {
    orv::PrinterSettings ajustes;
    ajustes.landscape = apaisada;
    ajustes.resolution = 300;
    CDC dc;
    EXPECT_TRUE(orv::CreatePreviewDC(dc, ajustes, 300));
    dc.StartDoc("Gráfico");
    dc.StartPage();
    motor->ImprimirEn(&dc, CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)));
    dc.EndPage();
    dc.EndDoc();
    const std::vector<QImage> paginas = orv::TakePreviewPages(dc);
    return paginas.empty() ? QImage() : paginas.front();
  }
  // The share of the rows of a band of a picture that hold a dark pixel (bars, lines, texts).
  static double FilasConTinta(const QImage& img, int y0, int y1, int x0, int x1) {
    int filas = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (qGray(img.pixel(x, y)) < 100) {
          ++filas;
          break;
        }
    return static_cast<double>(filas) / std::max(1, y1 - y0);
  }
  // The chart as the screen shows it: repainted into a picture of its size.
  QImage Pantalla() {
    CDC dc;
    CBitmap bmp;
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(900, 600, 1, 32, nullptr);
    CBitmap* anterior = dc.SelectObject(&bmp);
    motor->RePintar(&dc);
    QImage imagen = dc.GetSurface()->Snapshot().copy();
    dc.SelectObject(anterior);
    return imagen;
  }
  // How many pixels of a rectangle are not the colour c.
  static int Distintos(const QImage& img, const QRect& r, QRgb c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != (c & 0xFFFFFF);
    return n;
  }

  CRegistroObjetos::Temporal registroTemporal;
  CAdmCatalogo catalogo;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();
  std::unique_ptr<CAdministradorGrafico> motor;
  std::unique_ptr<CAdmFuentes> adm;
};

TEST_F(ImpresionTest, TheChartFillsThePageAtThePrintersResolutionWithoutPaneButtons) {
  const QImage pantalla = Pantalla();
  const long primera = motor->GetEje().GetPrimeraBarra(), ultima = motor->GetEje().GetUltimaBarra();
  const QRgb caption = qRgb(236, 238, 243);
  // On the screen the caption line ends in the pane's buttons.
  const CRect c = motor->GetVentana(0)->GetRectCaption();
  ASSERT_GT(Distintos(pantalla, QRect(c.right - 60, c.top + 2, 55, c.Height() - 4), caption), 20);

  for (bool apaisada : {true, false}) {
    SCOPED_TRACE(apaisada ? "apaisada" : "vertical");
    const QImage pagina = Pagina(apaisada);
    ASSERT_FALSE(pagina.isNull());
    const int w = pagina.width(), h = pagina.height();
    // An A4 page at 300 dots per inch, less its margins.
    EXPECT_NEAR(apaisada ? w : h, 297 * 300 / 25.4, 250);
    EXPECT_NEAR(apaisada ? h : w, 210 * 300 / 25.4, 250);
    // The chart reaches every part of the page: bars or lines in each fifth of its height (the
    // prices, the RSI under them) and the axis' dates in its last rows; the scale's labels by its
    // right edge.
    for (int quinto = 0; quinto < 5; ++quinto) {
      SCOPED_TRACE(quinto);
      EXPECT_GT(FilasConTinta(pagina, h * quinto / 5, h * (quinto + 1) / 5, 0, w * 9 / 10), 0.2);
    }
    EXPECT_GT(FilasConTinta(pagina, h - 60, h, 0, w), 0.2) << "the axis at the foot of the page";
    EXPECT_GT(FilasConTinta(pagina, 0, h, w - w / 20, w), 0.1) << "the scale at the right edge";
    // Its first line is the price pane's caption, as tall as on the screen on paper: 16 screen
    // pixels are 50 dots at 300 dots per inch; its right end, where the screen has the buttons,
    // is plain.
    int alto = 0;
    while (alto < h && (pagina.pixel(w - 20, alto) & 0xFFFFFF) == (caption & 0xFFFFFF)) ++alto;
    EXPECT_NEAR(alto, 50, 3);
    EXPECT_EQ(Distintos(pagina, QRect(w - 300, 3, 290, alto - 6), caption), 0) << "no pane button";
  }
  // The screen's chart is as it was.
  EXPECT_EQ(motor->GetEje().GetPrimeraBarra(), primera);
  EXPECT_EQ(motor->GetEje().GetUltimaBarra(), ultima);
  EXPECT_TRUE(Pantalla() == pantalla);
}

}  // namespace
}  // namespace orv::test
