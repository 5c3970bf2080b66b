// The time axis (bars <-> pixel columns, bounds, labels) and the value axis (values <-> rows,
// automatic ranges, round steps).
#include <gtest/gtest.h>

#include <cmath>

#include "chartengine/ejetiempo.h"
#include "chartengine/rangovalores.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/variable.h"

namespace {

CEjeTiempo Eje(int ancho, long total, double anchoBarra, long primera) {
  CEjeTiempo eje;
  eje.SetArea(10, 10 + ancho);
  eje.SetTotalBarras(total);
  eje.SetAnchoBarra(anchoBarra);
  eje.SetPrimeraBarra(primera);
  return eje;
}

TEST(EjeTiempo, BarraYColumnaSeCorresponden) {
  struct Caso {
    double ancho;
    long primera;
    long barra;
    int x;
  } casos[] = {
      {6.0, 0, 0, 10}, {6.0, 0, 3, 28}, {6.0, 5, 5, 10},      {6.0, 5, 7, 22},  {2.5, 0, 1, 12},   {2.5, 0, 2, 15},
      {2.5, 1, 2, 13}, {0.5, 0, 7, 13}, {0.25, 400, 404, 11}, {0.1, 0, 10, 11}, {1.0, 100, 99, 9},
  };
  for (const auto& c : casos) {
    const CEjeTiempo eje = Eje(1000, 100000, c.ancho, c.primera);
    EXPECT_EQ(eje.XDeBarra(c.barra), c.x) << c.ancho << " " << c.primera << " " << c.barra;
  }
  // Every column maps back to the last bar that starts at or before it.
  for (double ancho : {7.0, 2.5, 1.0, 0.75, 0.3, 0.0016}) {
    const CEjeTiempo eje = Eje(400, 1000000, ancho, 1234);
    for (int x = 10; x < 410; ++x) {
      const long b = eje.BarraDeX(x);
      EXPECT_LE(eje.XDeBarra(b), x) << ancho << " " << x;
      EXPECT_GT(eje.XDeBarra(b + 1), x) << ancho << " " << x;
    }
  }
}

TEST(EjeTiempo, DesplazarMueveLaImagenColumnasEnteras) {
  CEjeTiempo eje = Eje(500, 5000, 2.5, 100);
  const long antes = eje.GetPrimeraBarra();
  const int x = eje.XDeBarra(300);
  ASSERT_TRUE(eje.Desplazar(1));
  // The picture moved by the pixels the axis says, every bar alike.
  EXPECT_EQ(eje.XDeBarra(300), x - eje.DesplazamientoPixeles(antes));
  EXPECT_EQ(eje.DesplazamientoPixeles(antes), 2);
}

TEST(EjeTiempo, LosLimitesRespetanLasBarrasVaciasDeLaDerecha) {
  CEjeTiempo eje = Eje(100, 50, 10.0, 0);
  eje.SetBarrasExtras(3);
  eje.MostrarUltimas();
  // 10 bars fit; the last of the 53 positions stands at the right edge.
  EXPECT_EQ(eje.GetPrimeraBarra(), 43);
  EXPECT_EQ(eje.GetUltimaBarra(), 52);
  EXPECT_EQ(eje.GetUltimaBarraDatos(), 49);
  EXPECT_FALSE(eje.Desplazar(5));
  EXPECT_TRUE(eje.Desplazar(-100));
  EXPECT_EQ(eje.GetPrimeraBarra(), 0);
  eje.SetNumBarrasVisibles(25);
  EXPECT_NEAR(eje.GetAnchoBarra(), 4.0, 1e-12);
  EXPECT_EQ(eje.GetNumBarrasVisibles(), 25);
  eje.SetNumBarrasVisibles(1000000);  // bounded to every position
  EXPECT_EQ(eje.GetNumBarrasVisibles(), 53);
  EXPECT_TRUE(eje.Zoom(20, 29));
  EXPECT_EQ(eje.GetPrimeraBarra(), 20);
  EXPECT_EQ(eje.GetUltimaBarra(), 29);
}

TEST(EjeTiempo, TodasLasBarrasEnUnaColumnaPorPixel) {
  CEjeTiempo eje = Eje(1600, 1000000, 1.0, 0);
  eje.SetNumBarrasVisibles(1000000);
  EXPECT_EQ(eje.GetPrimeraBarra(), 0);
  EXPECT_EQ(eje.GetUltimaBarra(), 999999);
  EXPECT_EQ(eje.XDeBarra(999999), 10 + 1599);
}

// Whenever every position (the bars and the empty ones after them) fits at the width asked for, the
// bars widen to fill the area; a series longer than the area keeps the width, whatever it is.
TEST(EjeTiempo, UnaSerieQueCabeEnteraLlenaElArea) {
  struct Caso {
    const char* caso;
    long total;
    int extras;
    double ancho;
    double esperado;
  } casos[] = {
      {"a weekly series at a daily view's width", 100, 3, 6.0, 1000.0 / 103},
      {"a monthly one", 22, 3, 6.0, 40.0},
      {"one that does not fit keeps its width", 500, 3, 6.0, 6.0},
      {"one that just fits", 166, 0, 6.0, 1000.0 / 166},
      {"a very short one stops at the widest bar", 2, 3, 6.0, CEjeTiempo::kAnchoMaximo},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    CEjeTiempo eje;
    eje.SetArea(10, 1010);
    eje.SetTotalBarras(c.total);
    eje.SetBarrasExtras(c.extras);
    eje.SetAnchoBarra(c.ancho);
    eje.MostrarUltimas();
    EXPECT_DOUBLE_EQ(eje.GetAnchoBarra(), c.esperado);
    if (c.esperado < CEjeTiempo::kAnchoMaximo && (c.total + c.extras) * c.ancho <= 1000) {
      // The first bar at the left edge, the last empty bar's columns end at the right one.
      EXPECT_EQ(eje.GetPrimeraBarra(), 0);
      EXPECT_EQ(eje.XDeBarra(c.total + c.extras), 1010);
      EXPECT_EQ(eje.GetUltimaBarra(), c.total + c.extras - 1);
    }
  }
  // Zoomed out past the whole series, or the area grown: still filled.
  CEjeTiempo eje;
  eje.SetArea(0, 600);
  eje.SetTotalBarras(200);
  eje.SetAnchoBarra(0.5);
  EXPECT_DOUBLE_EQ(eje.GetAnchoBarra(), 3.0);
  eje.SetArea(0, 1200);
  EXPECT_DOUBLE_EQ(eje.GetAnchoBarra(), 6.0);
  // Bars added to a series that filled the area keep the width (the view scrolls instead).
  eje.SetTotalBarras(300);
  EXPECT_DOUBLE_EQ(eje.GetAnchoBarra(), 6.0);
  // Nothing to show: the width asked for stays.
  CEjeTiempo vacio;
  vacio.SetArea(0, 600);
  vacio.SetAnchoBarra(0.5);
  EXPECT_DOUBLE_EQ(vacio.GetAnchoBarra(), 0.5);
}

// A virtual space of bars on consecutive week days (and minutes of a session for intraday).
CYrbEV EspacioDiario(long desde, int barras) {
  CYrbEV ev;
  long f = desde;
  for (int i = 0; i < barras; ++i) {
    const long dia = (CFuenteMemoria::DiasDesde1970(f) + 3) % 7;  // 0 Monday
    if (dia >= 5) f = CFuenteMemoria::SumarDias(f, static_cast<int>(7 - dia));
    ev.AnadirFechaHora(f, 0);
    f = CFuenteMemoria::SumarDias(f, 1);
  }
  return ev;
}

TEST(EjeTiempo, EtiquetasPorCompresionSinSolaparse) {
  // More bars than the area holds at the narrowest width here (narrower bars would fill it).
  const CYrbEV diario = EspacioDiario(20230102, 3000);
  struct Caso {
    int tipo;
    double ancho;
    const char* primera;  // the text of the first label
    const char* segunda;
  } casos[] = {
      {COMPRESION_DIAS, 40.0, "02/01", "03/01"},  // a label a day
      {COMPRESION_DIAS, 12.0, "02/01", "09/01"},  // a label a week (Mondays)
      {COMPRESION_DIAS, 3.0, "2023", "Feb"},      // a label a month, the year in January
      {COMPRESION_DIAS, 0.5, "2023", "2024"},     // a label a year
  };
  for (const auto& c : casos) {
    CEjeTiempo eje = Eje(1200, diario.GetTotalBarrasEV(), c.ancho, 0);
    const auto etiquetas = eje.Etiquetas(diario, c.tipo, 1, 40, eje.GetPrimeraBarra(), eje.GetUltimaBarra());
    ASSERT_GE(etiquetas.size(), 2u) << c.ancho;
    EXPECT_EQ(etiquetas[0].texto, c.primera) << c.ancho;
    EXPECT_EQ(etiquetas[1].texto, c.segunda) << c.ancho;
    for (std::size_t i = 1; i < etiquetas.size(); ++i) EXPECT_GE(etiquetas[i].x - etiquetas[i - 1].x, 40);
  }
  // Intraday: five-minute bars of a session, labelled by the hour and the day.
  CYrbEV intradia;
  for (long dia : {20240102L, 20240103L})
    for (int m = 9 * 60; m < 17 * 60; m += 5) intradia.AnadirFechaHora(dia, (m / 60) * 100 + m % 60);
  CEjeTiempo eje = Eje(1200, intradia.GetTotalBarrasEV(), 4.0, 0);
  const auto etiquetas = eje.Etiquetas(intradia, COMPRESION_MINUTOS, 5, 40, 0, eje.GetUltimaBarra());
  ASSERT_GE(etiquetas.size(), 3u);
  EXPECT_EQ(etiquetas[0].texto, "09:00");
  EXPECT_EQ(etiquetas[1].texto, "10:00");
  bool dia = false;
  for (const auto& e : etiquetas) dia = dia || e.texto == "03/01";
  EXPECT_TRUE(dia);
}

TEST(EjeTiempo, LaEleccionDeEtiquetasNoDependeDelPrincipioDeLaVista) {
  const CYrbEV diario = EspacioDiario(20200101, 2000);
  CEjeTiempo eje = Eje(800, 2000, 1.3, 500);
  const auto a = eje.Etiquetas(diario, COMPRESION_DIAS, 1, 40, 500, 1100);
  eje.SetPrimeraBarra(537);
  const auto b = eje.Etiquetas(diario, COMPRESION_DIAS, 1, 40, 537, 1100);
  std::vector<long> ba, bb;
  for (const auto& e : a)
    if (e.barra >= 537) ba.push_back(e.barra);
  for (const auto& e : b) bb.push_back(e.barra);
  EXPECT_EQ(ba, bb);
}

TEST(RangoValores, ValorYFilaSeCorresponden) {
  CRangoValores r;
  r.SetArea(0, 101);
  r.SetRango(0.0, 100.0);
  struct Caso {
    double v;
    int y;
  } casos[] = {{100.0, 0}, {0.0, 100}, {50.0, 50}, {25.0, 75}, {-10.0, 110}};
  for (const auto& c : casos) {
    EXPECT_EQ(r.YDeValor(c.v), c.y) << c.v;
    EXPECT_NEAR(r.ValorDeY(c.y), c.v, 1e-9);
  }
  // A range of one value is widened around it.
  r.SetRango(7.0, 7.0);
  EXPECT_EQ(r.YDeValor(7.0), 50);
  // Values far off stay reachable for the drawing calls.
  r.SetRango(0.0, 1e-9);
  EXPECT_LE(std::abs(r.YDeValor(1e9)), 1000000);
}

TEST(RangoValores, RangoAutomaticoSinMarcaNiNumerosRaros) {
  tagRANGO rango;
  for (double v : {10.0, YRB_SIN_VALOR, 12.0, std::nan(""), 8.0}) rango.Anadir(v);
  ASSERT_TRUE(rango.valido);
  EXPECT_EQ(rango.minimo, 8.0);
  EXPECT_EQ(rango.maximo, 12.0);
  CRangoValores r;
  r.SetArea(0, 200);
  r.SetRangoAutomatico(rango, 0.05);
  EXPECT_NEAR(r.GetMinimo(), 7.8, 1e-12);
  EXPECT_NEAR(r.GetMaximo(), 12.2, 1e-12);
  tagRANGO vacio;
  vacio.Anadir(YRB_SIN_VALOR);
  r.SetRangoAutomatico(vacio);  // nothing gathered: the range stays
  EXPECT_NEAR(r.GetMaximo(), 12.2, 1e-12);
}

TEST(RangoValores, PasosRedondos) {
  struct Caso {
    double minimo, paso;
  } casos[] = {{0.7, 1.0}, {1.0, 1.0}, {1.3, 2.0}, {3.0, 5.0}, {6.0, 10.0}, {0.013, 0.02}, {240.0, 500.0}};
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(CRangoValores::PasoRedondo(c.minimo), c.paso) << c.minimo;
  CRangoValores r;
  r.SetArea(0, 401);
  r.SetRango(95.0, 135.0);  // 0.1 per pixel: lines 40 px apart are 4 apart, rounded to 5
  const auto lineas = r.Lineas(40);
  ASSERT_FALSE(lineas.empty());
  EXPECT_DOUBLE_EQ(lineas.front(), 95.0);
  EXPECT_DOUBLE_EQ(lineas.back(), 135.0);
  EXPECT_EQ(lineas.size(), 9u);
}

}  // namespace
