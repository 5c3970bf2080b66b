// The paint-bar chart object (figures1) over a user paint bar's data source: the records drawn at
// their bars.
#include <cstddef>
#include <filesystem>

#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "figures1/ogpaintbar.h"
#include "figures1/tests/fixture_pintar.h"
#include "ui/core/surface.h"
#include "vbahost/painbarvba.h"

namespace orv::test {
namespace {

int Y(double p) { return static_cast<int>(std::lround(500 - 10 * p)); }

class PaintBarTest : public PintarTest {
protected:
  void SetUp() override {
    PintarTest::SetUp();
    for (int p = 0; p < 10; ++p) precios.Barra(adm.ev.GetFechaFinEV(p), 0, 10, 12, 8, 11);
  }
  long Fecha(int p) { return adm.ev.GetFechaFinEV(p); }
  void Poner(const tagREGISTRO_PINTURA& r) {
    pintura.Pintar(r);
    pintura.ActualizarTotal();
  }
  void Barra(int p, double o, double h, double l, double c, int color = -1, int linea = 0, long hora = 0) {
    Poner(tagREGISTRO_PINTURA::NuevaBarra(PINTURA_BARRA, linea, p, o, h, l, c, static_cast<int>(Fecha(p)),
                                          static_cast<int>(hora), color));
  }
  void Punto(int p, int linea, double precio, int color = -1) {
    Poner(tagREGISTRO_PINTURA::NuevaSerie(linea, p, precio, static_cast<int>(Fecha(p)), 0, color));
  }

  CFuenteTabla precios;
  CPainbarVba pintura{"PB", "Usuario.PaintBar", &adm, &precios};
};

// The half width: the bar width halved and truncated, capped beyond 10 at 50 on screen and 40
// when printing.
TEST_F(PaintBarTest, MedioAncho) {
  Barra(0, 10, 12, 8, 11);
  const struct {
    double ancho;
    bool imprimir;
    int h;
  } casos[] = {{30, false, 15}, {120, false, 50}, {120, true, 40}, {18, false, 9}, {21, false, 10}, {23, true, 11}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << "ancho " << c.ancho << (c.imprimir ? " imprimiendo" : ""));
    escala.ancho = c.ancho;
    auto o = Objeto<COGPaintBar>(&pintura, 0);
    const auto s = Segmentos(Pintar(*o, 0, 0, c.imprimir ? static_cast<CDC*>(&impresora) : nullptr));
    ASSERT_EQ(s.size(), 3u);
    const int x = escala.GetXDeBarra(0);
    EXPECT_EQ(s[0], (Segmento{x, Y(12), x, Y(8) + 1}));
    EXPECT_EQ(s[1], (Segmento{x + c.h, Y(11), x, Y(11)}));
    EXPECT_EQ(s[2], (Segmento{x - c.h, Y(10), x, Y(10)}));
  }
}

// Two series on successive bars draw two separate lines; a record of series 5 grows the last
// points to six.
TEST_F(PaintBarTest, SeriesPorNumeroDeLinea) {
  Punto(0, 0, 10);
  Punto(0, 1, 20);
  Punto(1, 0, 11);
  Punto(1, 1, 21);
  auto o = Objeto<COGPaintBar>(&pintura, 0);
  const std::vector<Segmento> esperado = {{5, Y(10), 15, Y(11) + 1}, {5, Y(20), 15, Y(21) + 1}};
  EXPECT_EQ(Segmentos(Pintar(*o, 0, 5)), esperado);
  EXPECT_EQ(o->GetUltimosPuntos().size(), 2u);
  Punto(2, 5, 30);
  Pintar(*o, 0, 5);
  ASSERT_EQ(o->GetUltimosPuntos().size(), 6u);
  EXPECT_EQ(o->GetUltimosPuntos()[3], CPoint(-1, -1));
  EXPECT_EQ(o->GetUltimosPuntos()[5], CPoint(25, Y(30)));
  // A point above the pane (a negative y) is still the series' last point.
  Punto(3, 0, 60);
  Punto(4, 0, 10);
  const auto s = Segmentos(Pintar(*o, 0, 5));
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.back(), (Segmento{35, Y(60), 45, Y(10) + 1}));
}

// A record whose date lies in a bar but whose time does not is skipped; the walk goes on.
TEST_F(PaintBarTest, RegistroFueraDeLaHoraDeLaBarra) {
  Barra(0, 10, 12, 8, 11);
  Barra(1, 10, 13, 8, 11, -1, 1, 1030);
  Barra(2, 10, 14, 8, 11);
  auto o = Objeto<COGPaintBar>(&pintura, 0);
  std::vector<int> xs;
  for (const Segmento& s : Segmentos(Pintar(*o, 0, 5)))
    if (s.x1 == s.x2) xs.push_back(s.x1);
  EXPECT_EQ(xs, (std::vector<int>{5, 25}));
}

TEST_F(PaintBarTest, ColoresDelRegistro) {
  Barra(0, 10, 12, 8, 11, -1);
  Barra(1, 10, 12, 8, 11, 0x00AA00);
  Poner(tagREGISTRO_PINTURA::NuevaColumna(0, 2, 15, 9, static_cast<int>(Fecha(2)), 0, -1, 3));
  auto o = Objeto<COGPaintBar>(&pintura, 0);
  o->m_crBarraPar = 0x0000AA;
  const auto s = Segmentos(Pintar(*o, 0, 5));
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s[0].color, 0x0000AAu);
  EXPECT_EQ(s[3].color, 0x00AA00u);
  EXPECT_EQ(s[6], (Segmento{25, Y(15), 25, Y(9) + 1}));
  EXPECT_EQ(s[6].color, 0x0000AAu);
}

// A candlestick record is the series' candle with both bodies in the record's colour, for that
// record only, whichever candle mode the series draws in.
TEST_F(PaintBarTest, VelaEnElColorDelRegistro) {
  Poner(tagREGISTRO_PINTURA::NuevaBarra(PINTURA_VELA, 0, 0, 10, 13, 9, 12, static_cast<int>(Fecha(0)), 0, 0x3366FF));
  Poner(tagREGISTRO_PINTURA::NuevaBarra(PINTURA_VELA, 0, 1, 12, 13, 9, 10, static_cast<int>(Fecha(1)), 0, 0x3366FF));
  for (int colorDia : {1, 0}) {
    auto o = Objeto<COGPaintBar>(&pintura, 0);
    o->m_bVelasColorDia = colorDia;
    o->m_bVelasLeido = 1;
    const auto rellenos = Llamadas(Pintar(*o, 0, 5), "FillSolidRect");
    ASSERT_EQ(rellenos.size(), 2u);
    EXPECT_EQ(rellenos[0].bkColour, 0x3366FFu);
    EXPECT_EQ(rellenos[1].bkColour, 0x3366FFu);
    EXPECT_EQ(o->m_crVelaAlcista, 0xFFFFFFu);
    EXPECT_EQ(o->m_crVelaBajista, 0x000000u);
    EXPECT_EQ(o->m_bVelasColorDia, colorDia);
  }
}

// The last record of the range is the last at or before the end of the last bar: records after
// the view are left out, every record of the last bar is drawn, and a view beyond the last record
// draws up to it.
TEST_F(PaintBarTest, UltimoRegistroDelRango) {
  for (int p = 0; p < 5; ++p) {
    Barra(p, 10, 12 + p, 8, 11);
    if (p == 2) Punto(2, 1, 20);
  }
  const struct {
    int p0, p1;
    std::vector<int> barras;
  } casos[] = {{0, 2, {5, 15, 25}}, {0, 9, {5, 15, 25, 35, 45}}, {3, 9, {5, 15}}, {1, 1, {5}}, {6, 9, {}}, {3, 70, {5, 15}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.p0 << ".." << c.p1);
    auto o = Objeto<COGPaintBar>(&pintura, 0);
    adm.primera = c.p0;
    std::vector<int> xs;
    for (const Segmento& s : Segmentos(Pintar(*o, c.p0, c.p1)))
      if (s.x1 == s.x2) xs.push_back(s.x1);
    EXPECT_EQ(xs, c.barras);
    if (c.p1 == 2) {
      EXPECT_EQ(o->GetUltimosPuntos()[1], CPoint(25, Y(20)));
    }
  }
}

TEST_F(PaintBarTest, RegistradoParaElRolPaintBar) {
  orv::RegistrarClasesPaintBar();
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  ASSERT_EQ(r.GetTipoRol(ROL_PAINT_BAR), OG_PAINT_BAR);
  CRect rc(0, 0, 0, 0);
  std::unique_ptr<CObjetoGrafico> o(r.Crear(OG_PAINT_BAR, &rc, &ventana, &adm, &pintura, nullptr, &escala, 0));
  EXPECT_NE(dynamic_cast<COGPaintBar*>(o.get()), nullptr);
}

// paintbar.png, beside the test program: a price series in candles with a paint bar over it that
// holds bars, candlesticks, two series of points and columns.
TEST_F(PaintBarTest, Imagen) {
  adm.Calendario(20240101, 60);
  CFuenteTabla serie;
  for (int p = 0; p < 60; ++p) {
    const double c = 30 + 8 * std::sin(p / 6.0);
    serie.Barra(adm.ev.GetFechaFinEV(p), 0, c - 1.5 + (p % 3), c + 2.5, c - 2.5, c);
  }
  for (int p = 0; p < 60; ++p) {
    const double c = serie.columnas[0][0][static_cast<size_t>(p)];
    const int f = static_cast<int>(adm.ev.GetFechaFinEV(p));
    if (p % 4 == 0)
      Poner(tagREGISTRO_PINTURA::NuevaBarra(PINTURA_BARRA, 0, p, c - 1.5, c + 2.5, c - 2.5, c, f, 0, 0x00A000, 2));
    if (p % 4 == 2)
      Poner(tagREGISTRO_PINTURA::NuevaBarra(PINTURA_VELA, 0, p, c - 1.5, c + 2.5, c - 2.5, c, f, 0, 0x0000D0));
    Poner(tagREGISTRO_PINTURA::NuevaSerie(1, p, c + 6, f, 0, 0xC00000, 2));
    Poner(tagREGISTRO_PINTURA::NuevaSerie(2, p, c - 6, f, 0, 0x00A0C0, 2));
    if (p % 4 == 1 || p % 4 == 3)
      Poner(tagREGISTRO_PINTURA::NuevaColumna(3, p, c + 3.5, c - 3.5, f, 0, 0x800080, 3));
  }
  escala.ancho = 12;
  escala.y0 = 608;
  escala.pixelesPorUnidad = 13;
  CDCGrabado imagen(720, 420);
  auto velas = Objeto(&serie, 2);
  auto barra = Objeto<COGPaintBar>(&pintura, 0);
  velas->Pintar(imagen.get(), 0, 59);
  barra->Pintar(imagen.get(), 0, 59);
  const auto ops = imagen.grabador.Ops();
  EXPECT_GT(Llamadas(ops, "FillSolidRect").size(), 15u);
  const std::filesystem::path ruta = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "paintbar.png";
  ASSERT_TRUE(orv::SaveImagePng(*imagen.bitmap.GetSurface(), ruta.c_str()));
  EXPECT_TRUE(std::filesystem::file_size(ruta) > 1000);
}

}  // namespace
}  // namespace orv::test
