// The painting of a data series: the walk over the visible bars and the renderers' pixels.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "fixture_pintar.h"

namespace orv::test {
namespace {

constexpr double M = YRB_SIN_VALOR;

// Exposes the renderers that no representation dispatches.
class COGLineaDatosPrueba : public COGLineaDatos {
public:
  using COGLineaDatos::COGLineaDatos;
  using COGLineaDatos::DibujarFormatoEquiVolumen;
};

int Y(double p) { return static_cast<int>(std::lround(500 - 10 * p)); }

TEST_F(PintarTest, UnHuecoRompeLaLinea) {
  CFuenteTabla f;
  Barras(f, {{10, 10, 10, 10}, {11, 11, 11, 11}, {M, M, M, M}, {12, 12, 12, 12}, {13, 13, 13, 13}});
  auto o = Objeto(&f, 0);
  const auto s = Segmentos(Pintar(*o, 0, 4));
  const std::vector<Segmento> esperado = {{5, Y(10), 5, Y(10)},
                                          {5, Y(10), 15, Y(11)},
                                          {35, Y(12), 35, Y(12)},
                                          {35, Y(12), 45, Y(13)}};
  EXPECT_EQ(s, esperado);
}

// The half width of the bar ticks: the bar width halved and rounded (exact halves toward zero),
// at least 2 for the ticks, and beyond 10 at most 50 on screen and 40 when printing.
TEST_F(PintarTest, MedioAnchoDeLasBarras) {
  const struct {
    double ancho;
    bool imprimir;
    int w;
  } casos[] = {{30, false, 15}, {150, false, 50}, {150, true, 40}, {1, false, 2},  {5, false, 2},
               {7, false, 3},   {18, false, 9},   {22, true, 11},  {100, true, 40}, {90, false, 45}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << "ancho " << c.ancho << (c.imprimir ? " imprimiendo" : ""));
    escala.ancho = c.ancho;
    CFuenteTabla f;
    Barras(f, {{10, 12, 8, 11}});
    auto o = Objeto(&f, 1);
    const auto s = Segmentos(Pintar(*o, 0, 0, c.imprimir ? static_cast<CDC*>(&impresora) : nullptr));
    ASSERT_EQ(s.size(), 3u);
    const int x = escala.GetXDeBarra(0);
    EXPECT_EQ(s[0], (Segmento{x, Y(12), x, Y(8) + 1}));
    EXPECT_EQ(s[1], (Segmento{x, Y(11), x + c.w, Y(11)}));
    EXPECT_EQ(s[2], (Segmento{x - c.w + 1, Y(10), x, Y(10)}));
  }
}

TEST_F(PintarTest, VelaDojiEsUnaLinea) {
  CFuenteTabla f;
  Barras(f, {{10, 12, 8, 10}});
  auto o = Objeto(&f, 2);
  const auto ops = Pintar(*o, 0, 0);
  const auto s = Segmentos(ops);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0], (Segmento{5, Y(12), 5, Y(8) + 1}));
  EXPECT_EQ(s[1], (Segmento{1, Y(10), 10, Y(10)}));
  EXPECT_TRUE(Llamadas(ops, "Polyline").empty());
}

// Day-colour candles: a rising body hollow, a falling one filled with the day's bar colour.
// Bullish/bearish candles: both filled, rising in white by default, outlined in the border colour.
TEST_F(PintarTest, VelasHuecasYRellenas) {
  CFuenteTabla f;
  Barras(f, {{10, 13, 9, 12}, {12, 13, 9, 10}});  // rising on an odd date, falling on an even one
  for (int colorDia : {1, 0}) {
    SCOPED_TRACE(colorDia ? "colores del día" : "alcista/bajista");
    auto o = Objeto(&f, 2);
    o->m_bVelasColorDia = colorDia;
    o->m_bVelasLeido = 1;
    o->m_crBarraPar = 0x0000FF;
    o->m_crBarraImpar = 0x00FF00;
    o->m_crBordeVela = 0x123456;
    const auto ops = Pintar(*o, 0, 1);
    const auto cuerpos = Llamadas(ops, "Polyline");
    ASSERT_EQ(cuerpos.size(), 2u);
    EXPECT_EQ(cuerpos[0].args, (std::vector<int>{1, Y(12), 9, Y(12), 9, Y(10), 1, Y(10), 1, Y(12)}));
    EXPECT_EQ(cuerpos[1].args, (std::vector<int>{11, Y(12), 19, Y(12), 19, Y(10), 11, Y(10), 11, Y(12)}));
    const auto rellenos = Llamadas(ops, "FillSolidRect");
    if (colorDia) {
      EXPECT_EQ(cuerpos[0].pen.lopnColor, 0x00FF00u);  // 2024-01-01: odd
      ASSERT_EQ(rellenos.size(), 1u);
      EXPECT_EQ(rellenos[0].args, (std::vector<int>{12, Y(12) + 1, 19, Y(10)}));
      EXPECT_EQ(rellenos[0].bkColour, 0x0000FFu);  // 2024-01-02: even
    } else {
      EXPECT_EQ(cuerpos[0].pen.lopnColor, 0x123456u);
      ASSERT_EQ(rellenos.size(), 2u);
      EXPECT_EQ(rellenos[0].args, (std::vector<int>{2, Y(12) + 1, 9, Y(10)}));
      EXPECT_EQ(rellenos[0].bkColour, 0xFFFFFFu);
      EXPECT_EQ(rellenos[1].bkColour, 0x000000u);
    }
  }
}

TEST_F(PintarTest, DoceLineasValidasDibujanDiez) {
  CFuenteTabla f(12);
  Barras(f, {{0, 0, 0, 0}, {0, 0, 0, 0}});
  for (int l = 0; l < 12; ++l) f.columnas[static_cast<size_t>(l)][0] = {l + 1.0, l + 1.0};
  auto o = Objeto(&f, 0);
  std::set<int> filas;
  for (const Segmento& s : Segmentos(Pintar(*o, 0, 1))) filas.insert(s.y2);
  std::set<int> esperadas;
  for (int l = 0; l < 10; ++l) esperadas.insert(Y(l + 1));
  EXPECT_EQ(filas, esperadas);
}

TEST_F(PintarTest, TipoDiezNoDibujaYSieteSinPadreEsUnaLinea) {
  CFuenteTabla f;
  Barras(f, {{10, 12, 8, 10}, {11, 12, 8, 11}});
  EXPECT_TRUE(Pintar(*Objeto(&f, 10), 0, 1).empty());
  const auto linea = Segmentos(Pintar(*Objeto(&f, 0), 0, 1));
  EXPECT_EQ(Segmentos(Pintar(*Objeto(&f, 7), 0, 1)), linea);
  EXPECT_EQ(linea.size(), 2u);
}

// The walk's ends: only the source bars within the visible range, each at its offset from the
// first visible bar (the engine paints from the bar before it, and past the axis's last bar);
// nothing when no source bar lies in the range.
TEST_F(PintarTest, ExtremosDelRecorrido) {
  CFuenteTabla f;
  Barras(f, {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}}, 5);  // positions 5..9
  CFuenteTabla cola;
  Barras(cola, {{1, 1, 1, 1}, {2, 2, 2, 2}}, 58);  // the axis's last two positions
  const struct {
    CFuenteTabla* fuente;
    int visible, p0, p1;
    std::vector<int> xs;  // the x of each bar drawn
  } casos[] = {{&f, 0, 0, 14, {55, 65, 75, 85, 95}},
               {&f, 7, 7, 20, {5, 15, 25}},
               {&f, 0, 0, 6, {55, 65}},
               {&f, 6, 6, 8, {5, 15, 25}},
               {&f, 6, 5, 8, {-5, 5, 15, 25}},
               {&f, 10, 10, 20, {}},
               {&f, 0, 0, 4, {}},
               {&cola, 50, 49, 70, {85, 95}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.p0 << ".." << c.p1 << " desde " << c.visible);
    adm.primera = c.visible;
    std::vector<int> barras;
    for (const Segmento& s : Segmentos(Pintar(*Objeto(c.fuente, 1), c.p0, c.p1)))
      if (s.x1 == s.x2) barras.push_back(s.x1);
    EXPECT_EQ(barras, c.xs);
  }
}

TEST_F(PintarTest, ResaltadoSuprimido) {
  CFuenteTabla f;
  Barras(f, {{10, 12, 8, 10}, {11, 12, 8, 11}});
  auto o = Objeto(&f, 1);
  dc.grabador.Clear();
  o->OnHighLight(dc.get(), 1, 0, 1);
  EXPECT_TRUE(dc.grabador.Ops().empty());
  o->OnHighLight(dc.get(), 0, 0, 1);
  EXPECT_EQ(Segmentos(dc.grabador.Ops()).size(), 6u);
}

// A breadth series (counts in high and low, 0 open and close): strokes between the counts, no
// ticks or bodies, and the line types join the advances; nothing at a price of 0.
TEST_F(PintarTest, SerieDeAmplitud) {
  CFuenteTabla f;
  Barras(f, {{0, 30, 12, 0}, {0, 25, 20, 0}, {0, 40, 5, 0}});
  for (int tipo : {1, 2}) {
    const auto ops = Pintar(*Objeto(&f, tipo), 0, 2);
    const std::vector<Segmento> esperado = {{5, Y(30), 5, Y(12) + 1}, {15, Y(25), 15, Y(20) + 1},
                                            {25, Y(40), 25, Y(5) + 1}};
    EXPECT_EQ(Segmentos(ops), esperado) << "tipo " << tipo;
    EXPECT_TRUE(Llamadas(ops, "Polyline").empty());
    EXPECT_TRUE(Llamadas(ops, "FillSolidRect").empty());
  }
  const std::vector<Segmento> avances = {{5, Y(30), 5, Y(30)}, {5, Y(30), 15, Y(25)}, {15, Y(25), 25, Y(40)}};
  EXPECT_EQ(Segmentos(Pintar(*Objeto(&f, 0), 0, 2)), avances);
}

// Dense zoom-outs: one stroke per pixel column spanning what the bars of the column span, read
// from the column reducer; the bar-by-bar drawing of the same view covers the same rows.
TEST_F(PintarTest, ModoDensoComoBarraABarra) {
  adm.Calendario(20200101, 400);
  CFuenteTabla f;
  std::vector<std::array<double, 4>> ohlc;
  for (int i = 0; i < 400; ++i) {
    const double c = 20 + 10 * std::sin(i / 7.0) + (i % 5);
    ohlc.push_back({c - 1, c + 2 + (i % 3), c - 3, c});
  }
  Barras(f, ohlc);
  for (double ancho : {0.5, 0.25}) {
    SCOPED_TRACE(testing::Message() << "ancho " << ancho);
    escala.ancho = ancho;
    adm.primera = 10;
    // What the bars of each x cover, drawn one by one (the stroke from the high to the low).
    std::map<int, std::pair<int, int>> esperado;
    for (int i = 10; i <= 389; ++i) {
      const int x = escala.GetXDeBarra(i - 10);
      auto [it, nuevo] = esperado.try_emplace(x, Y(ohlc[i][1]), Y(ohlc[i][2]));
      if (!nuevo) it->second = {std::min(it->second.first, Y(ohlc[i][1])), std::max(it->second.second, Y(ohlc[i][2]))};
    }
    // Read in place and, from a source without stored arrays, bar by bar.
    for (int tipo : {1, 2, -1}) {
      f.bContigua = tipo > 0;
      auto o = Objeto(&f, std::abs(tipo));
      const auto ops = Pintar(*o, 10, 389);
      std::map<int, std::pair<int, int>> denso;
      for (const Segmento& s : Trazos(ops)) {
        ASSERT_EQ(s.x1, s.x2);
        EXPECT_TRUE(denso.emplace(s.x1, std::make_pair(s.y1, s.y2 - 1)).second) << "x " << s.x1;
      }
      EXPECT_EQ(denso, esperado) << "tipo " << tipo;
      EXPECT_TRUE(Llamadas(ops, "Polyline").empty());
    }
  }
}

// A line in the dense mode: each column covers its own values and joins the last value of the
// column before it; a column without values breaks the line.
TEST_F(PintarTest, LineaDensaUneLasColumnas) {
  adm.Calendario(20200101, 200);
  escala.ancho = 0.25;
  CFuenteTabla f;
  std::vector<std::array<double, 4>> ohlc;
  for (int i = 0; i < 200; ++i) {
    const double c = (i >= 80 && i < 88) ? M : 20 + (i % 9);
    ohlc.push_back({c, c, c, c});
  }
  Barras(f, ohlc);
  const auto s = Trazos(Pintar(*Objeto(&f, 0), 0, 199));
  ASSERT_EQ(s.size(), 48u);  // 50 columns, two of them empty
  double ultimo = M;
  for (const Segmento& seg : s) {
    const int c = seg.x1 - escala.GetXDeBarra(0);
    double lo = 1e9, hi = -1e9;
    for (int i = 4 * c; i < 4 * c + 4; ++i) {
      lo = std::min(lo, ohlc[i][3]);
      hi = std::max(hi, ohlc[i][3]);
    }
    int arriba = Y(hi), abajo = Y(lo);
    if (ultimo != M && c != 22) {
      arriba = std::min(arriba, Y(ultimo));
      abajo = std::max(abajo, Y(ultimo));
    }
    EXPECT_EQ(seg.y1, arriba) << "columna " << c;
    EXPECT_EQ(seg.y2, abajo + 1) << "columna " << c;
    ultimo = ohlc[4 * c + 3][3];
  }
}

// Dense strokes of the types with a base level reach it: volume strokes from each column's highest
// value, the filled histogram's columns in the fill colour.
TEST_F(PintarTest, DensoHastaLaBase) {
  adm.Calendario(20200101, 200);
  escala.ancho = 0.25;
  CFuenteTabla f;
  std::vector<std::array<double, 4>> ohlc;
  for (int i = 0; i < 200; ++i) ohlc.push_back({20.0 + i % 9, 20.0 + i % 9, 20.0 + i % 9, 20.0 + i % 9});
  Barras(f, ohlc);
  for (int tipo : {6, 5}) {
    SCOPED_TRACE(testing::Message() << "tipo " << tipo);
    auto o = Objeto(&f, tipo);
    o->SetBandaHisto(5.0, 0);
    o->m_crRellenoHisto = 0x00C0C0;
    const auto s = Trazos(Pintar(*o, 0, 199));
    ASSERT_EQ(s.size(), 50u);
    for (const Segmento& t : s) {
      const int c = t.x1 - escala.GetXDeBarra(0);
      double hi = 0;
      for (int i = 4 * c; i < 4 * c + 4; ++i) hi = std::max(hi, ohlc[i][3]);
      EXPECT_EQ(t.y2, Y(5) + 1) << "columna " << c;
      if (tipo == 6) {
        EXPECT_EQ(t.y1, Y(hi)) << "columna " << c;
      } else {
        EXPECT_EQ(t.color, 0x00C0C0u);
      }
    }
  }
}

// Point and figure: X columns and O columns of whole boxes, absolute or in percent, from the
// representation data of line 1000 + n; an indicator's line (the marker in those fields) draws
// nothing.
TEST_F(PintarTest, PuntoYFigura) {
  CFuenteTabla f;
  Barras(f, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  auto columna = [&](int b, double caja, double cajas, double precio, double dir, double pct) {
    for (auto [campo, v] : std::map<int, double>{{11, caja}, {12, cajas}, {13, precio}, {14, dir}, {17, pct}}) {
      f.columnas[0][campo].resize(3, M);
      f.columnas[0][campo][static_cast<size_t>(b)] = v;
    }
  };
  columna(0, 1, 3, 10, 1, M);
  columna(1, 1, 2, 12, 0, M);
  columna(2, 10, 1, 20, 1, 10);
  const auto ops = Pintar(*Objeto(&f, 8), 0, 2);
  const std::vector<Segmento> equis = {
      {0, Y(10), 10, Y(9)},  {10, Y(10), 0, Y(9)},  {0, Y(11), 10, Y(10)},  {10, Y(11), 0, Y(10)},
      {0, Y(12), 10, Y(11)}, {10, Y(12), 0, Y(11)}, {20, Y(20), 30, Y(22)}, {30, Y(20), 20, Y(22)}};
  EXPECT_EQ(Segmentos(ops), equis);
  const auto oes = Llamadas(ops, "Ellipse");
  ASSERT_EQ(oes.size(), 2u);
  EXPECT_EQ(oes[0].args, (std::vector<int>{10, Y(12), 20, Y(11)}));
  EXPECT_EQ(oes[1].args, (std::vector<int>{10, Y(11), 20, Y(10)}));

  CFuenteTabla indicador;
  Barras(indicador, {{1, 1, 1, 1}});
  EXPECT_TRUE(Pintar(*Objeto(&indicador, 8), 0, 0).empty());
}

// Line break and box blocks: rising blocks hollow, falling ones filled.
TEST_F(PintarTest, BloquesDeRuptura) {
  escala.ancho = 9;
  CFuenteTabla f;
  Barras(f, {{0, 0, 0, 0}, {0, 0, 0, 0}});
  f.columnas[0][13] = {10, 14};
  f.columnas[0][20] = {14, 12};
  f.columnas[0][14] = {1, 0};
  for (int tipo : {9, 11}) {
    const auto ops = Pintar(*Objeto(&f, tipo), 0, 1);
    const auto bloques = Llamadas(ops, "Polyline");
    ASSERT_EQ(bloques.size(), 2u);
    EXPECT_EQ(bloques[0].args, (std::vector<int>{0, Y(10), 0, Y(14), 8, Y(14), 8, Y(10), 0, Y(10)}));
    EXPECT_EQ(bloques[1].args, (std::vector<int>{9, Y(14), 9, Y(12), 17, Y(12), 17, Y(14), 9, Y(14)}));
    const auto rellenos = Llamadas(ops, "FillRect");
    ASSERT_EQ(rellenos.size(), 1u);
    EXPECT_EQ(rellenos[0].args, (std::vector<int>{9, Y(14), 17, Y(12)}));
  }
}

// The filled histogram: the area from the second bar on, between the line and the base level.
TEST_F(PintarTest, HistogramaRelleno) {
  CFuenteTabla f;
  Barras(f, {{10, 10, 10, 10}, {12, 12, 12, 12}});
  auto o = Objeto(&f, 5);
  o->SetBandaHisto(5.0, 0);
  const auto ops = Pintar(*o, 0, 1);
  const auto areas = Llamadas(ops, "Polygon");
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].args, (std::vector<int>{5, Y(10), 15, Y(12), 15, Y(5), 5, Y(5)}));
  EXPECT_EQ(areas[0].brush.lbColor, o->m_crRellenoHisto);
}

// The line types over closes 10 and 12 with the base level at 5: the histogram's line, strokes to
// the base level and the baseline (from x -1 at the first bar); the volume strokes without the
// line; the dotted line as one dotted polyline after the walk.
TEST_F(PintarTest, TiposDeLinea) {
  CFuenteTabla f;
  Barras(f, {{10, 10, 10, 10}, {12, 12, 12, 12}});
  const struct {
    int tipo;
    std::vector<Segmento> segmentos;
  } casos[] = {{3,
                {{5, Y(10), 5, Y(10)},
                 {5, Y(10), 5, Y(5)},
                 {-1, Y(5), 5, Y(5)},
                 {5, Y(10), 15, Y(12)},
                 {15, Y(12), 15, Y(5)},
                 {5, Y(5), 15, Y(5)}}},
               {6, {{5, Y(10), 5, Y(5)}, {-1, Y(5), 5, Y(5)}, {15, Y(12), 15, Y(5)}, {5, Y(5), 15, Y(5)}}},
               {4, {}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << "tipo " << c.tipo);
    auto o = Objeto(&f, c.tipo);
    o->SetBandaHisto(5.0, 0);
    const auto ops = Pintar(*o, 0, 1);
    EXPECT_EQ(Segmentos(ops), c.segmentos);
    const auto polilineas = Llamadas(ops, "Polyline");
    if (c.tipo == 4) {
      ASSERT_EQ(polilineas.size(), 1u);
      EXPECT_EQ(polilineas[0].args, (std::vector<int>{5, Y(10), 15, Y(12)}));
      EXPECT_EQ(polilineas[0].pen.lopnStyle, static_cast<UINT>(PS_DOT));
    } else {
      EXPECT_TRUE(polilineas.empty());
    }
  }
}

// The parabolic drawing against the parent's highs and lows: a segment breaks where the value
// crosses to the other side; the parabolic SAR (kind 115) joins the break through its line 1.
TEST_F(PintarTest, ParabolicoRespectoDelPadre) {
  CFuenteTabla precios;
  Barras(precios, {{10, 12, 8, 10}, {10, 12, 8, 10}, {10, 12, 8, 10}, {10, 12, 8, 10}, {10, 12, 8, 10}});
  auto padre = Objeto(&precios, 1);
  for (long tipo : {115L, 200L}) {
    SCOPED_TRACE(testing::Message() << "fuente " << tipo);
    CFuenteTabla sar(2, tipo);
    Barras(sar, {{7, 7, 7, 7}, {7.5, 7.5, 7.5, 7.5}, {13, 13, 13, 13}, {12.5, 12.5, 12.5, 12.5}, {7, 7, 7, 7}});
    sar.columnas[1][0] = {M, M, 12.2, M, M};
    auto o = Objeto(&sar, 7);
    o->SetObjetoPadre(padre.get());
    std::vector<Segmento> esperado = {{5, Y(7), 5, Y(7)}, {5, Y(7), 15, Y(7.5)}, {25, Y(13), 35, Y(12.5)}};
    if (tipo == 115) esperado.insert(esperado.begin() + 2, Segmento{15, Y(7.5), 25, Y(12.2)});
    EXPECT_EQ(Segmentos(Pintar(*o, 0, 4)), esperado);
  }
}

// The equivolume renderer measures each volume against the largest volume painted; nothing is
// drawn when that is 0.
TEST_F(PintarTest, EquivolumenReferencia) {
  CFuenteTabla f;
  Barras(f, {{10, 12, 8, 11}, {10, 12, 8, 11}, {10, 12, 8, 11}});  // volumes 100, 200, 300
  auto o = Objeto<COGLineaDatosPrueba>(&f, 1);
  Pintar(*o, 0, 2);
  dc.grabador.Clear();
  o->CrearPens(0);
  o->DibujarFormatoEquiVolumen(dc.get(), 0, 1, 1, 0, 0, 0, 12, 8, 0, 30);
  const auto r = Llamadas(dc.grabador.Ops(), "Rectangle");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].args, (std::vector<int>{15 - 20, Y(12), 15 + 20, Y(8)}));

  for (auto& v : f.columnas[0][4]) v = 0;
  Pintar(*o, 0, 2);
  dc.grabador.Clear();
  o->DibujarFormatoEquiVolumen(dc.get(), 0, 1, 1, 0, 0, 0, 12, 8, 0, 30);
  EXPECT_TRUE(dc.grabador.Ops().empty());
  o->BorrarPens();
}

}  // namespace
}  // namespace orv::test
