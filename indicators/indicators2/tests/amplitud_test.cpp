// The market-breadth indicators of this library: the cumulative lines, breadth thrust and the
// windowed ratio on six hand-computed bars, continuations, independent objects, sources with gaps
// and the shared protocol.
#include "indicators2/oscamplitud.h"
#include "indicators2/registro.h"
#include "indicators4/tests/amplitud_prueba.h"

#include <gtest/gtest.h>

using namespace orv::prueba;

TEST(BreadthIndicators2, CumulativeLines) {
  const auto& t = TablaAmplitud();
  EsperarLinea(Calculada<COscADL>(t), {5, 5, 13, 10, 20, 26});
  EsperarLinea(Calculada<COscHLC>(t), {5, 5, 13, 10, 20, 26});
  EsperarLinea(Calculada<COscCVI>(t), {50, -10, 150, 90, 290, 335});
  // On any source the two advance-decline lines are the same.
  auto f = FuenteDe(SerieAmplitud(200));
  COscADL adl(f.get(), 0);
  COscHLC hlc(f.get(), 0);
  EXPECT_EQ(LineaCompleta(adl), LineaCompleta(hlc));
}

TEST(BreadthIndicators2, ACumulativeContinuationGoesOnFromTheLineBelowFirst) {
  auto f = FuenteAmplitud(TablaAmplitud());
  COscADL adl(f.get(), 0);
  LineaCompleta(adl);
  // Bars 0..3 change in the source, but a continuation from bar 4 takes the line's 10 at bar 3.
  for (int b = 0; b <= 4; ++b) {
    tagBARRA barra = f->GetBarra(b);
    barra.Maximo = 100;
    f->SetBarra(b, barra);
  }
  adl.Calcular(4, 5, YRB_MODO_NORMAL);
  EsperarLinea(Lineas(adl, 1)[0], {5, 5, 13, 10, 10 + 95, 10 + 95 + 6});
}

TEST(COscBTH, HandTableAndTheNineBarSeries) {
  EsperarLinea(Calculada<COscBTH>(TablaAmplitud(), {st_variable(3)}),
               {M, M, (200 / 3.0 + 125) / 3, 55, 190 / 3.0, 190 / 3.0});
  // Ten bars on nine: every bar without value, and nine bars declared.
  auto f = FuenteDe(SerieAmplitud(9));
  COscBTH bth(f.get(), 0);
  EsperarLinea(LineaCompleta(bth), std::vector<double>(9, M));
  EXPECT_EQ(bth.GetTotalDatos(0), 9);
  // Neither advances nor declines: no share for that bar.
  EsperarLinea(Calculada<COscBTH>({{1, 3, 1, 1}, {0, 0, 1, 1}, {3, 1, 1, 1}, {1, 1, 1, 1}}, {st_variable(2)}),
               {M, M, M, 62.5});
}

TEST(COscBTH, ObjectsOnDifferentSourcesKeepTheirOwnSeries) {
  const auto a = SerieAmplitud(60, 1), b = SerieAmplitud(60, 2);
  auto fa = FuenteDe(std::vector<tagBARRA>(a.begin(), a.end() - 1));
  auto fb = FuenteDe(b);
  COscBTH x(fa.get(), 0), y(fb.get(), 0);
  LineaCompleta(x);
  LineaCompleta(y);  // the other object calculates in between
  fa->Anadir(a.back());
  x.Calcular(59, 59, YRB_MODO_NORMAL);
  auto todo = FuenteDe(a);
  COscBTH z(todo.get(), 0);
  EsperarLinea(Lineas(x, 1)[0], LineaCompleta(z));
}

TEST(COscTRI, WindowedSumsAndZeroSums) {
  EsperarLinea(Calculada<COscTRI>(TablaAmplitud(), {st_variable(3)}),
               {M, M, (30 / 17.0) / (360 / 210.0), (26 / 21.0) / (290 / 250.0), (33 / 18.0) / (530 / 230.0),
                (30 / 17.0) / (420 / 235.0)});
  // Two bars without advancing volume: that window has no value, the next one has.
  EsperarLinea(Calculada<COscTRI>({{1, 1, 0, 1}, {1, 1, 0, 1}, {1, 1, 2, 1}}, {st_variable(2)}), {M, M, 1});
}

// The breadth symbol's counts have no decimals: a ratio (TRI, about 1) or a share (BTH, below
// 100) asks the chart for two, a cumulative count keeps the symbol's.
TEST(BreadthIndicators2, RatiosAndSharesAskForDecimalsCountsDoNot) {
  EXPECT_EQ(COscTRI().GetDecimalesMinimos(), 2);
  EXPECT_EQ(COscBTH().GetDecimalesMinimos(), 2);
  EXPECT_EQ(COscADL().GetDecimalesMinimos(), 0);
  EXPECT_EQ(COscHLC().GetDecimalesMinimos(), 0);
  EXPECT_EQ(COscCVI().GetDecimalesMinimos(), 0);
}

TEST(BreadthIndicators2, LongSeriesAgreeWithWindowByWindowSums) {
  // Several blocks of running sums, one of them with a gap and one with a stretch of bars without
  // declines: every bar as summed window by window.
  auto barras = SerieAmplitud(10000, 9);
  barras[5000].InteresAbierto = YRB_SIN_VALOR;
  for (int b = 7000; b < 7012; ++b) barras[b].Minimo = 0;
  auto f = FuenteDe(barras);
  COscTRI tri(f.get(), 0);
  COscBTH bth(f.get(), 0);
  const auto t = LineaCompleta(tri), h = LineaCompleta(bth);
  for (int b = 9; b < 10000; ++b) {
    double a = 0, d = 0, uv = 0, dv = 0, p = 0;
    bool marca = false;
    for (int k = b - 9; k <= b; ++k) {
      const tagBARRA& x = barras[k];
      marca = marca || EsSinValor(x.InteresAbierto);
      a += x.Maximo, d += x.Minimo, uv += x.Volumen, dv += x.InteresAbierto;
      p += x.Maximo * 100 / (x.Maximo + x.Minimo);
    }
    const double esperadoTri = marca || d == 0 ? M : (a / d) / (uv / dv);
    if (EsSinValor(esperadoTri))
      EXPECT_TRUE(EsSinValor(t[b])) << b;
    else
      EXPECT_NEAR(t[b], esperadoTri, 1e-12 * esperadoTri) << b;
    EXPECT_NEAR(h[b], p / 10, 1e-9) << b;
  }
}

TEST(BreadthIndicators2, ABarWithoutValueInTheSource) {
  orv::RegistrarClases_indicators2();
  VerificarHueco(62, HUECO::ACUMULADA);
  VerificarHueco(74, HUECO::ACUMULADA);
  VerificarHueco(66, HUECO::ACUMULADA);
  VerificarHueco(64, HUECO::VENTANA, 10);
  VerificarHueco(69, HUECO::VENTANA, 10);
}

TEST(BreadthIndicators2, SharedProtocol) {
  orv::RegistrarClases_indicators2();
  for (const tagCLASE_AMPLITUD& c : {tagCLASE_AMPLITUD{62, 0, false}, {74, 0, false}, {66, 0, false},
                                     {64, 10, false}, {69, 10, false}})
    VerificarContratoAmplitud(c);
}
