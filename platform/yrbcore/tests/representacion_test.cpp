// Point and figure, line break and box blocks: the columns and blocks a price series answers on
// line 1000 while it shows them, their parameters and their update after a tick.
#include "yrbcore/calculo.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/representacion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kLinea = 1000;

void Param(CFuenteDatos& f, int i, double v) { ASSERT_TRUE(f.SetParamRepSpecial(i, CCatVariant(v))); }

// One expected column or block, as the fields a renderer reads.
struct Elemento {
  int direccion;
  double inicio;  // 13
  double final_;  // 0 / 20
  double superior;
  double inferior;
  double cajas;   // 12 (the marker for line break)
  int barra;      // the bar that completed it
};

// A series of closes (open, high and low equal to the close) on consecutive days from 20000103.
void Cierres(CFuenteMemoria& f, const std::vector<double>& cierres) { f.AnadirCierres(cierres); }

long FechaDeBarra(CFuenteMemoria& f, int barra) { return f.GetDatos(barra, CAMPO_FECHA, 0).i; }

void Comprobar(CFuenteMemoria& f, const std::vector<Elemento>& esperados) {
  ASSERT_EQ(f.IsSpecialCompresion(-1), 1);
  ASSERT_EQ(f.GetTotalDatos(kLinea), static_cast<int>(esperados.size()));
  for (std::size_t k = 0; k < esperados.size(); ++k) {
    const Elemento& e = esperados[k];
    const int i = static_cast<int>(k);
    SCOPED_TRACE(testing::Message() << "element " << k);
    EXPECT_EQ(f.GetDatos(i, CAMPO_REP_DIRECCION, kLinea).d, e.direccion);
    EXPECT_NEAR(f.GetDatos(i, CAMPO_REP_INICIO, kLinea).d, e.inicio, 1e-9);
    EXPECT_NEAR(f.GetDatos(i, CAMPO_CIERRE, kLinea).d, e.final_, 1e-9);
    EXPECT_NEAR(f.GetDatos(i, CAMPO_REP_FINAL, kLinea).d, e.final_, 1e-9);
    EXPECT_NEAR(f.GetDatos(i, CAMPO_REP_SUPERIOR, kLinea).d, e.superior, 1e-9);
    EXPECT_NEAR(f.GetDatos(i, CAMPO_MAXIMO, kLinea).d, e.superior, 1e-9);
    EXPECT_NEAR(f.GetDatos(i, CAMPO_REP_INFERIOR, kLinea).d, e.inferior, 1e-9);
    EXPECT_NEAR(f.GetDatos(i, CAMPO_MINIMO, kLinea).d, e.inferior, 1e-9);
    EXPECT_EQ(f.GetDatos(i, CAMPO_REP_CAJAS, kLinea).d, e.cajas);
    EXPECT_EQ(f.GetDatos(i, CAMPO_FECHA, kLinea).i, FechaDeBarra(f, e.barra));
    EXPECT_EQ(f.GetDatos(i, CAMPO_HORA, kLinea).i, f.GetDatos(e.barra, CAMPO_HORA, 0).i);
  }
  EXPECT_TRUE(EsSinValor(f.GetDatos(static_cast<int>(esperados.size()), CAMPO_CIERRE, kLinea).d));
}

constexpr double M = YRB_SIN_VALOR;

}  // namespace

TEST(Representacion, PointAndFigureAbsoluteBoxOfClosesReversalThree) {
  CFuenteMemoria f;
  Cierres(f, {100, 101.2, 102.6, 103.9, 102.1, 101, 100.9, 99.5, 98, 101.2, 102});
  Param(f, 0, 1.0);
  Param(f, 2, 3.0);
  Param(f, 3, 0.0);
  f.SetTipoRepGraf(REP_PUNTO_FIGURA);
  // A move of two boxes against a column is not a reversal (bars 4 to 6); three are (bar 7), and
  // the column of O starts one box below the top of X.
  Comprobar(f, {{1, 101, 103, 103, 100, 3, 3}, {0, 102, 98, 102, 97, 5, 8}, {1, 99, 102, 102, 98, 4, 10}});
  EXPECT_EQ(f.GetDatos(0, CAMPO_REP_CAJA, kLinea).d, 1.0);
  EXPECT_TRUE(EsSinValor(f.GetDatos(0, CAMPO_REP_PORCENTAJE, kLinea).d));
  EXPECT_EQ(f.GetDatos(1, CAMPO_APERTURA, kLinea).d, 102.0);
}

TEST(Representacion, PointAndFigurePercentBox) {
  CFuenteMemoria f;
  Cierres(f, {100, 111, 122, 118, 97, 130});
  Param(f, 0, 5.0);   // the percentage wins over the absolute box
  Param(f, 1, 10.0);
  Param(f, 2, 2.0);
  Param(f, 3, 0.0);
  f.SetTipoRepGraf(REP_PUNTO_FIGURA);
  // Boxes of X multiply by 1.1, boxes of O by 0.9, each counted from its column's start; boxes of X
  // in percent stand above their label.
  const double o = 121 * 0.9, x = 121 * 0.81 * 1.1;
  Comprobar(f, {{1, 110, 121, 133.1, 110, 2, 2}, {0, o, o * 0.9, o, o * 0.81, 2, 4}, {1, x, x * 1.1, x * 1.21, x, 2, 5}});
  EXPECT_EQ(f.GetDatos(0, CAMPO_REP_CAJA, kLinea).d, 10.0);
  EXPECT_EQ(f.GetDatos(0, CAMPO_REP_PORCENTAJE, kLinea).d, 10.0);
}

TEST(Representacion, PointAndFigureMaxMinAgainstTheClose) {
  const std::vector<tagBARRA> barras = {{20240102, 0, 100, 100.5, 99.5, 100},
                                        {20240103, 0, 100, 102.3, 99.8, 102},
                                        {20240104, 0, 102, 102.8, 98.7, 99},
                                        {20240105, 0, 99, 103.2, 98.2, 103},
                                        {20240108, 0, 103, 104.5, 96, 97}};
  CFuenteMemoria f;
  f.Anadir(barras);
  Param(f, 0, 1.0);
  f.SetTipoRepGraf(REP_PUNTO_FIGURA);  // price not set: "Max/Min"
  // The high grows a column of X and the low reverses it; bar 4 grows X (its low is not looked at).
  Comprobar(f, {{1, 101, 102, 102, 100, 2, 1}, {0, 101, 99, 101, 98, 3, 2}, {1, 100, 104, 104, 99, 5, 4}});
  Param(f, 3, 0.0);  // the close: bar 4 reverses instead
  Comprobar(f, {{1, 101, 102, 102, 100, 2, 1}, {0, 101, 99, 101, 98, 3, 2}, {1, 100, 103, 103, 99, 4, 3},
                {0, 102, 97, 102, 96, 6, 4}});
}

TEST(Representacion, LineBreakOfThreeLines) {
  CFuenteMemoria f;
  Cierres(f, {10, 11, 12, 11.5, 13, 12.5, 10.5, 9.5, 10, 12, 13.5});
  Param(f, 4, 3.0);
  f.SetTipoRepGraf(REP_RUPTURA_LINEAS);
  // A reversal needs a close beyond the extreme of the last three blocks (10.5 is not below 10) and
  // is drawn from the start of the last block.
  Comprobar(f, {{1, 10, 11, 11, 10, M, 1},
                {1, 11, 12, 12, 11, M, 2},
                {1, 12, 13, 13, 12, M, 4},
                {0, 12, 9.5, 12, 9.5, M, 7},
                {1, 12, 13.5, 13.5, 12, M, 10}});
  EXPECT_TRUE(EsSinValor(f.GetDatos(0, CAMPO_REP_CAJA, kLinea).d));
  EXPECT_TRUE(EsSinValor(f.GetDatos(0, CAMPO_REP_PORCENTAJE, kLinea).d));
  // With one line 10.5 already reverses below the last block.
  Param(f, 4, 1.0);
  Comprobar(f, {{1, 10, 11, 11, 10, M, 1},
                {1, 11, 12, 12, 11, M, 2},
                {1, 12, 13, 13, 12, M, 4},
                {0, 12, 10.5, 12, 10.5, M, 6},
                {0, 10.5, 9.5, 10.5, 9.5, M, 7},
                {1, 10.5, 12, 12, 10.5, M, 9},
                {1, 12, 13.5, 13.5, 12, M, 10}});
}

TEST(Representacion, BoxBlocksOneBoxEach) {
  CFuenteMemoria f;
  Cierres(f, {100.2, 101.1, 103.5, 102.4, 101.9, 99.7, 100.8});
  Param(f, 6, 1.0);
  f.SetTipoRepGraf(REP_RUPTURA_CAJAS);
  // A bar that passes two boxes makes two blocks, both with its date.
  Comprobar(f, {{1, 100, 101, 101, 100, 1, 1},
                {1, 101, 102, 102, 101, 1, 2},
                {1, 102, 103, 103, 102, 1, 2},
                {0, 102, 101, 102, 101, 1, 5},
                {0, 101, 100, 101, 100, 1, 5}});
  // The search by date finds the first or the last block of a bar.
  const long fecha = FechaDeBarra(f, 2);
  EXPECT_EQ(f.SeekFecha(fecha, 0, 1, kLinea), 1);
  EXPECT_EQ(f.SeekFecha(fecha, 0, 0, kLinea), 2);
  EXPECT_EQ(f.SeekFecha(FechaDeBarra(f, 3), 0, 1, kLinea), 3);
  EXPECT_EQ(f.SeekFecha(FechaDeBarra(f, 0), 0, 0, kLinea), -1);
  EXPECT_EQ(f.SeekFecha(FechaDeBarra(f, 6), 0, 1, kLinea), -1);
}

TEST(Representacion, APriceExactlyOnABoxCountsIt) {
  // Tenths are not exact in binary: each move of 0.1 is still one whole box.
  CFuenteMemoria f;
  Cierres(f, {1.0, 1.1, 1.2, 1.3, 1.0});
  Param(f, 0, 0.1);
  Param(f, 3, 0.0);
  f.SetTipoRepGraf(REP_PUNTO_FIGURA);
  Comprobar(f, {{1, 1.1, 1.3, 1.3, 1.0, 3, 3}, {0, 1.2, 1.0, 1.2, 0.9, 3, 4}});
  Param(f, 6, 0.1);
  f.SetTipoRepGraf(REP_RUPTURA_CAJAS);
  Comprobar(f, {{1, 1.0, 1.1, 1.1, 1.0, 1, 1},
                {1, 1.1, 1.2, 1.2, 1.1, 1, 2},
                {1, 1.2, 1.3, 1.3, 1.2, 1, 3},
                {0, 1.2, 1.1, 1.2, 1.1, 1, 4},
                {0, 1.1, 1.0, 1.1, 1.0, 1, 4}});
}

TEST(Representacion, VolumeOfTheBarsThatFormedEachElement) {
  CFuenteMemoria f(TRUE);
  f.Anadir(std::vector<tagBARRA>{{20240102, 930, 10, 10, 10, 10, 5},
                                 {20240102, 931, 11, 11, 11, 11, 7},
                                 {20240102, 932, 11, 11, 11, 11, 2},
                                 {20240102, 933, 12, 12, 12, 12, 3}});
  f.SetTipoRepGraf(REP_RUPTURA_LINEAS);
  ASSERT_EQ(f.GetTotalDatos(kLinea), 2);
  EXPECT_EQ(f.GetDatos(0, CAMPO_VOLUMEN, kLinea).d, 12.0);
  EXPECT_EQ(f.GetDatos(1, CAMPO_VOLUMEN, kLinea).d, 5.0);
  EXPECT_EQ(f.GetDatos(1, CAMPO_HORA, kLinea).i, 933);
}

TEST(Representacion, ParametersFallBackToDefaultsAndStayBounded) {
  struct Caso {
    const char* nombre;
    int tipo;
    std::vector<std::pair<int, double>> param;
    double maximo, minimo, recorrido;
    tagPARAM_REPRESENTACION esperado;
  };
  auto P = [](int tipo, double caja, bool pct, int inv, int lineas, int precio) {
    return tagPARAM_REPRESENTACION{tipo, caja, pct, inv, lineas, precio};
  };
  const Caso casos[] = {
      {"defaults", 8, {}, 150, 100, 0, P(8, 2, false, 3, 3, 10)},
      {"bad box, reversal, price", 8, {{0, -5}, {2, 0.5}, {3, 7}}, 150, 100, 0, P(8, 2, false, 3, 3, 10)},
      {"zero box and percentage", 8, {{0, 0}, {1, 0}}, 150, 100, 0, P(8, 2, false, 3, 3, 10)},
      {"percentage of 100 or more", 8, {{1, 150}}, 150, 100, 0, P(8, 2, false, 3, 3, 10)},
      {"percentage over prices below 0", 8, {{1, 5}}, 50, -10, 0, P(8, 2.4, false, 3, 3, 10)},
      {"reversal whole boxes", 8, {{2, 2.7}, {3, 2}}, 150, 100, 0, P(8, 2, false, 2, 3, 2)},
      {"box raised to the range bound", 8, {{0, 1e-9}}, 150, 100, 0, P(8, 50 / 1e5, false, 3, 3, 10)},
      {"percentage raised to the range bound", 8, {{1, 1e-9}}, 200, 100, 0,
       P(8, (std::pow(2.0, 1e-5) - 1) * 100, true, 3, 3, 10)},
      {"flat series", 8, {}, 100, 100, 0, P(8, 1, false, 3, 3, 10)},
      {"no bars", 8, {}, 0, 1, 0, P(8, 1, false, 3, 3, 10)},
      {"line count below 1", 9, {{4, 0}, {5, 10}}, 150, 100, 0, P(9, 0, false, 3, 3, 0)},
      {"negative line count", 9, {{4, -2}, {5, 3}}, 150, 100, 0, P(9, 0, false, 3, 3, 3)},
      {"line count bounded", 9, {{4, 1e9}}, 150, 100, 0, P(9, 0, false, 3, 1000, 0)},
      {"box blocks default", 11, {{0, 7}}, 150, 100, 0, P(11, 2, false, 3, 3, 0)},
      {"box blocks bounded by their path", 11, {{6, 1e-3}}, 150, 100, 1e4, P(11, 5e-3, false, 3, 3, 0)},
      {"box blocks percentage", 11, {{7, 4}, {8, 1}}, 150, 100, 0, P(11, 4, true, 3, 3, 1)},
  };
  for (const Caso& c : casos) {
    double param[9];
    for (double& v : param) v = YRB_SIN_VALOR;
    for (auto [i, v] : c.param) param[i] = v;
    const tagPARAM_REPRESENTACION r =
        CDatosRepresentacion::ResolverParamRep(c.tipo, param, c.maximo, c.minimo, c.recorrido);
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(r.nTipo, c.esperado.nTipo);
    EXPECT_NEAR(r.dCaja, c.esperado.dCaja, 1e-12);
    EXPECT_EQ(r.bPorcentual, c.esperado.bPorcentual);
    EXPECT_EQ(r.nPrecio, c.esperado.nPrecio);
    if (c.tipo == REP_PUNTO_FIGURA) {
      EXPECT_EQ(r.nInversion, c.esperado.nInversion);
    }
    if (c.tipo == REP_RUPTURA_LINEAS) {
      EXPECT_EQ(r.nLineas, c.esperado.nLineas);
    }
  }
}

namespace {

// A random walk of n bars (a fixed generator, so every run sees the same bars).
std::vector<tagBARRA> Paseo(int n, std::uint32_t semilla) {
  std::vector<tagBARRA> barras;
  double precio = 100;
  long fecha = 20000103;
  for (int i = 0; i < n; ++i) {
    semilla = semilla * 1664525u + 1013904223u;
    const double paso = (static_cast<double>(semilla >> 8) / 16777216.0 - 0.5) * 2.0;
    tagBARRA b;
    b.Fecha = fecha;
    b.Apertura = precio;
    precio = std::max(1.0, precio + paso);
    b.Cierre = precio;
    b.Maximo = std::max(b.Apertura, b.Cierre) + 0.3;
    b.Minimo = std::min(b.Apertura, b.Cierre) - 0.3;
    b.Volumen = 100 + i % 7;
    barras.push_back(b);
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
  }
  return barras;
}

void Iguales(CFuenteMemoria& a, CFuenteMemoria& b) {
  ASSERT_EQ(a.GetTotalDatos(kLinea), b.GetTotalDatos(kLinea));
  for (int i = 0; i < a.GetTotalDatos(kLinea); ++i)
    for (int campo : {0, 1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 17, 18, 19, 20})
      ASSERT_EQ(a.GetDatos(i, campo, kLinea).ll, b.GetDatos(i, campo, kLinea).ll) << "element " << i << " field " << campo;
}

}  // namespace

TEST(Representacion, TailAfterATickEqualsAFullBuild) {
  const std::vector<tagBARRA> barras = Paseo(3000, 7);
  struct Caso {
    int tipo;
    std::vector<std::pair<int, double>> param;
  };
  const Caso casos[] = {{8, {{0, 0.5}}}, {8, {{1, 0.8}, {2, 2}}}, {8, {}}, {9, {{4, 3}}}, {9, {}},
                        {11, {{6, 0.7}}}, {11, {{7, 0.5}, {8, 1}}}, {11, {}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "type " << c.tipo << ", " << c.param.size() << " parameters");
    CFuenteMemoria vivo;
    vivo.Anadir(std::vector<tagBARRA>(barras.begin(), barras.end() - 1));
    for (auto [i, v] : c.param) Param(vivo, i, v);
    vivo.SetTipoRepGraf(c.tipo);
    ASSERT_GT(vivo.GetTotalDatos(kLinea), 10);
    const long construcciones = vivo.GetDatosRepresentacion()->GetReconstrucciones();
    // Ticks on the last bar, a new bar, ticks on it.
    std::vector<tagBARRA> actuales(barras.begin(), barras.end() - 1);
    tagBARRA ultima = actuales.back();
    for (int tick = 0; tick < 12; ++tick) {
      if (tick == 6) {
        ultima = barras.back();
        vivo.Anadir(ultima);
        actuales.push_back(ultima);
      } else {
        ultima.Cierre += (tick % 3 == 0 ? -0.9 : 0.6);
        ultima.Maximo = std::max(ultima.Maximo, ultima.Cierre);
        ultima.Minimo = std::min(ultima.Minimo, ultima.Cierre);
        ultima.Volumen += 5;
        vivo.SetBarra(vivo.GetNumBarras() - 1, ultima);
        actuales.back() = ultima;
      }
      CFuenteMemoria entera;
      entera.Anadir(actuales);
      for (auto [i, v] : c.param) Param(entera, i, v);
      entera.SetTipoRepGraf(c.tipo);
      Iguales(vivo, entera);
    }
    // With parameters of its own in force the ticks never moved them: each took only the tail.
    if (!c.param.empty()) {
      EXPECT_EQ(vivo.GetDatosRepresentacion()->GetReconstrucciones(), construcciones);
    }
    // A bar before the last one changed builds everything again.
    const long antes = vivo.GetDatosRepresentacion()->GetReconstrucciones();
    vivo.SetBarra(10, barras[11]);
    vivo.GetTotalDatos(kLinea);
    EXPECT_EQ(vivo.GetDatosRepresentacion()->GetReconstrucciones(), antes + 1);
  }
}

TEST(Representacion, TinyBoxStaysBoundedOnASeries) {
  CFuenteMemoria f;
  f.Anadir(Paseo(2000, 3));
  Param(f, 0, 1e-12);
  Param(f, 2, -4);
  f.SetTipoRepGraf(REP_PUNTO_FIGURA);
  double maximo = -1e300, minimo = 1e300;
  for (int i = 0; i < f.GetNumBarras(); ++i) {
    maximo = std::max(maximo, f.GetBarra(i).Maximo);
    minimo = std::min(minimo, f.GetBarra(i).Minimo);
  }
  EXPECT_DOUBLE_EQ(f.GetDatos(0, CAMPO_REP_CAJA, kLinea).d, (maximo - minimo) / 1e5);
  EXPECT_EQ(f.GetDatosRepresentacion()->GetParametros().nInversion, 3);
  for (int i = 0; i < f.GetTotalDatos(kLinea); ++i) EXPECT_LE(f.GetDatos(i, CAMPO_REP_CAJAS, kLinea).d, 1e5 + 1);
}

TEST(Representacion, SwitchingBackAndOtherSources) {
  CFuenteMemoria f;
  Cierres(f, {10, 11, 12, 9});
  EXPECT_EQ(f.IsSpecialCompresion(-1), 0);
  f.SetTipoRepGraf(REP_RUPTURA_LINEAS);
  EXPECT_EQ(f.IsSpecialCompresion(-1), 1);
  EXPECT_EQ(f.GetTotalDatos(kLinea), 3);
  EXPECT_EQ(f.GetSerieContigua(CAMPO_CIERRE, kLinea), nullptr);
  EXPECT_NE(f.GetSerieContigua(CAMPO_CIERRE, 0), nullptr);
  // Line 0 keeps its bars.
  EXPECT_EQ(f.GetTotalDatos(0), 4);
  EXPECT_EQ(f.GetDatos(3, CAMPO_CIERRE, 0).d, 9.0);
  // Back to candles: line 1000 is line 0 again.
  f.SetTipoRepGraf(2);
  EXPECT_EQ(f.IsSpecialCompresion(-1), 0);
  EXPECT_EQ(f.GetTotalDatos(kLinea), 4);
  EXPECT_EQ(f.GetDatos(3, CAMPO_CIERRE, kLinea).d, 9.0);
  EXPECT_EQ(f.SeekFecha(FechaDeBarra(f, 3), 0, 1, kLinea), 3);

  // A calculation set to point and figure has no columns: the marker, no element, no special axis.
  CFuenteLineal media("Media", 1, &f, 0);
  media.SetTotalLineas(1);
  media.SetTotalDatos(4, 0);
  for (int i = 0; i < 4; ++i) media.SetValor(0, i, 5.0 + i);
  media.SetTipoRepGraf(REP_PUNTO_FIGURA);
  EXPECT_EQ(media.IsSpecialCompresion(-1), 0);
  EXPECT_EQ(media.GetTotalDatos(kLinea), 0);
  EXPECT_TRUE(EsSinValor(media.GetDatos(0, CAMPO_REP_INICIO, kLinea).d));
  EXPECT_TRUE(EsSinValor(media.GetDatos(0, CAMPO_CIERRE, kLinea).d));
  EXPECT_EQ(media.SeekFecha(FechaDeBarra(f, 1), 0, 1, kLinea), -1);
  EXPECT_EQ(media.GetDatos(1, CAMPO_CIERRE, 0).d, 6.0);
  media.SetTipoRepGraf(0);
  EXPECT_EQ(media.GetDatos(1, CAMPO_CIERRE, kLinea).d, 6.0);
}
