// The regression channel: its corners, drawing, hit region and lines, its command string, its pages
// and the crossing alerts of its three lines.
#include "figures1/tests/fixture_canal.h"

#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "propertyeditor/editorpropiedades.h"
#include "utilkit/cmdgenerator.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace canal {
namespace {

using Esquinas = std::vector<std::pair<int, int>>;

Esquinas Corners(CCanal& c, CPoint p1, CPoint p2) {
  CPoint e[4];
  if (!c.CalculaPuntos(p1, p2, e)) return {};
  Esquinas r;
  for (const CPoint& p : e) r.push_back({p.x, p.y});
  return r;
}

// The fields of a command text, in order.
std::vector<std::pair<int, std::string>> Campos(const CString& texto) {
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  std::vector<std::pair<int, std::string>> r;
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) r.push_back({std::atoi(id.GetString()), valor.GetString()});
  return r;
}

TEST(CanalDistancia, AboveAndBelowTheLine) {
  // Line 2 + 0.5 x; at x = 4 it is worth 4.
  EXPECT_DOUBLE_EQ(CCanal::DistanciaEuclidea(4, 6.5, 2, 0.5, 1), 2.5);
  EXPECT_EQ(CCanal::DistanciaEuclidea(4, 3.0, 2, 0.5, 1), COGCanalRegresion::kSinPunto);
  EXPECT_EQ(CCanal::DistanciaEuclidea(4, 4.0, 2, 0.5, 1), COGCanalRegresion::kSinPunto);
  EXPECT_DOUBLE_EQ(CCanal::DistanciaEuclidea(4, 3.0, 2, 0.5, 0), 1.0);
  EXPECT_EQ(CCanal::DistanciaEuclidea(4, 6.5, 2, 0.5, 0), COGCanalRegresion::kSinPunto);
}

TEST_F(CanalTest, ConstructionValues) {
  EXPECT_EQ(canal->GetColor(), 0x570057u);
  EXPECT_EQ(canal->GetColorRelleno(), 0xFAE7FAu);
  EXPECT_FALSE(canal->GetTransparente());
  for (int l = 0; l < 3; ++l) {
    const auto& g = canal->GetAlertasLinea(l);
    EXPECT_EQ(g.anId[0], -1);
    EXPECT_EQ(g.anId[1], -1);
    EXPECT_FALSE(g.bActivas || g.bSube || g.bBaja);
  }
}

// ---- geometry ----------------------------------------------------------------------------------------

TEST_F(CanalTest, CornersPassThroughTheFarthestHighAndLow) {
  // The fit runs from 10 (y 400) to 19 (y 310); the high of bar 4 lies 5 above it (50 pixels), the
  // low of bar 6 2 below it (20 pixels).
  const Esquinas esperadas = {{5, 350}, {95, 260}, {95, 330}, {5, 420}};
  EXPECT_EQ(Corners(*canal, Pixel(0, 10), Pixel(9, 19)), esperadas);
  // Points given right to left: the same channel.
  EXPECT_EQ(Corners(*canal, Pixel(9, 19), Pixel(0, 10)), esperadas);
  // The points' prices do not matter, only their bars.
  EXPECT_EQ(Corners(*canal, Pixel(0, 3), Pixel(9, 40)), esperadas);
}

TEST_F(CanalTest, AGapPositionTakesNoBar) {
  // Another chart's source adds a date the series lacks between bars 1 and 2: positions 0..10 for
  // bars 0..9, the gap at position 2.
  adm.ev.AnadirFechaHora(CFuenteMemoria::SumarDias(fuente.GetBarra(1).Fecha, 0) + 0, 1200);
  ASSERT_EQ(adm.ev.GetTotalBarrasEV(), 21);
  ASSERT_TRUE(canal->EsHueco(2, 0));
  // Bars 0..9 over positions 0..10: r = 9 / 10, bar 4 (position 5) measured at x = 4.5, where the
  // fit is worth 14.5: 4.5 above (45 pixels); bar 6 (position 7) at x = 6.3, fit 16.3, low 14: 2.3
  // below (23 pixels).
  const Esquinas esquinas = Corners(*canal, Pixel(0, 10), Pixel(10, 19));
  ASSERT_EQ(esquinas.size(), 4u);
  EXPECT_EQ(esquinas[0], std::make_pair(5, 355));
  EXPECT_EQ(esquinas[3], std::make_pair(5, 423));
}

// A series that keeps no arrays of its dates: the gaps are asked position by position.
class CFuenteSinFechasContiguas : public CFuenteConSimbolo {
public:
  using CFuenteConSimbolo::CFuenteConSimbolo;
  BOOL GetFechasContiguas(const long*& pFechas, const long*& pHoras) override {
    pFechas = pHoras = nullptr;
    return FALSE;
  }
};

TEST_F(CanalTest, GapsAreTheSameWhateverTheSourceKeeps) {
  // Two gaps: positions 2 and 6 are dates of another source only.
  CFuenteSinFechasContiguas otra("TEF", 2);
  for (int i = 0; i < fuente.GetNumBarras(); ++i) otra.Anadir(fuente.GetBarra(i));
  for (int b : {1, 4}) adm.ev.AnadirFechaHora(fuente.GetBarra(b).Fecha, 1200);
  auto c = std::make_unique<CCanal>(nullptr, &ventana, &adm, &otra, nullptr, &escala, 0);
  ASSERT_TRUE(c->EsHueco(2, 0));
  ASSERT_TRUE(c->EsHueco(6, 0));
  const Esquinas lento = Corners(*c, Pixel(0, 10), Pixel(11, 19));
  ASSERT_EQ(lento.size(), 4u);
  EXPECT_EQ(Corners(*canal, Pixel(0, 10), Pixel(11, 19)), lento);
}

TEST_F(CanalTest, NoHighAboveLeavesTheUpperLineOnTheFit) {
  // Highs on the closes: nothing lies above the fit.
  for (int i = 0; i < 10; ++i) {
    tagBARRA b = fuente.GetBarra(i);
    b.Maximo = b.Cierre;
    fuente.SetBarra(i, b);
  }
  const Esquinas e = Corners(*canal, Pixel(0, 10), Pixel(9, 19));
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0], std::make_pair(5, 400));
  EXPECT_EQ(e[1], std::make_pair(95, 310));
  EXPECT_EQ(e[3], std::make_pair(5, 420));
}

TEST_F(CanalTest, ARangeOfOneBarWritesNothing) {
  CPoint e[4] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  EXPECT_FALSE(canal->CalculaPuntos(Pixel(3, 10), Pixel(3, 12), e));
  EXPECT_EQ(e[2], CPoint(3, 3));
  // Nothing drawn, the region as it was, GetPuntosCart leaves the array alone.
  canal->CrearRegion(Pixel(0, 10), Pixel(9, 19));
  const CPoint enLinea(50, 355);
  ASSERT_TRUE(canal->PtInObject(enLinea));
  Colocar(*canal, 3, 3);
  EXPECT_TRUE(canal->PtInObject(enLinea));
  orv::test::CDCGrabado dc(800, 500);
  canal->Dibujar(dc.get(), Pixel(3, 10), Pixel(3, 12));
  EXPECT_EQ(dc.grabador.Names(), "");
  CArray<CPoint> puntos;
  puntos.Add(CPoint(7, 7));
  canal->GetPuntosCart(puntos, 0);
  ASSERT_EQ(puntos.GetSize(), 1);
  EXPECT_EQ(puntos[0], CPoint(7, 7));
  EXPECT_EQ(canal->ObtenerValorPrecio(2), YRB_SIN_VALOR);
}

TEST_F(CanalTest, DrawsTheFilledBandThenTheThreeLines) {
  orv::test::CDCGrabado dc(800, 500);
  canal->Dibujar(dc.get(), Pixel(0, 10), Pixel(9, 19));
  ASSERT_EQ(dc.grabador.Names(), "FillRgn MoveTo LineTo MoveTo LineTo MoveTo LineTo");
  const auto ops = dc.grabador.Ops();
  const std::vector<std::vector<int>> args = {{5, 400}, {95, 310}, {5, 350}, {95, 260}, {5, 420}, {95, 330}};
  for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(ops[i + 1].args, args[i]) << i;
  // The band is filled with the fill colour, away from the lines.
  EXPECT_EQ(dc->GetPixel(50, 320) & 0xFFFFFF, 0xFAE7FAu);
  EXPECT_EQ(dc->GetPixel(50, 200) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(CanalTest, TransparentDrawsTheLinesOnly) {
  canal->SetTransparente(TRUE);
  orv::test::CDCGrabado dc(800, 500);
  canal->Dibujar(dc.get(), Pixel(0, 10), Pixel(9, 19));
  EXPECT_EQ(dc.grabador.Names(), "MoveTo LineTo MoveTo LineTo MoveTo LineTo");
  EXPECT_EQ(dc->GetPixel(50, 320) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(CanalTest, TheRubberBandShowsTheRangeMarksAndNoFill) {
  orv::test::CDCGrabado dc(800, 500);
  canal->DibujarXOR(dc.get(), Pixel(0, 10), Pixel(9, 19));
  const auto ops = dc.grabador.Ops();
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(dc.grabador.Names().find("FillRgn"), std::string::npos);
  // A vertical line across the pane at each point.
  EXPECT_EQ(ops[0].args, (std::vector<int>{5, 500}));
  EXPECT_EQ(ops[1].args, (std::vector<int>{5, 0}));
  EXPECT_EQ(ops[2].args, (std::vector<int>{95, 500}));
  EXPECT_EQ(ops[3].args, (std::vector<int>{95, 0}));
  EXPECT_EQ(ops[0].rop2, R2_NOTXORPEN);
  // Then the three lines.
  EXPECT_EQ(ops.size(), 10u);
  // The marks show even while the range has one bar.
  orv::test::CDCGrabado dc2(800, 500);
  canal->DibujarXOR(dc2.get(), Pixel(4, 10), Pixel(4, 19));
  EXPECT_EQ(dc2.grabador.Names(), "MoveTo LineTo MoveTo LineTo");
}

TEST_F(CanalTest, ForwardProlongationCarriesTheThreeLinesToTheRightEdge) {
  canal->SetProlongarDerecha(TRUE);
  const Esquinas e = Corners(*canal, Pixel(0, 10), Pixel(9, 19));
  ASSERT_EQ(e.size(), 4u);
  // The fit rises 10 pixels a 10-pixel bar: at x 800 it is 400 - 795.
  const int y = 400 - 795;
  EXPECT_EQ(e[1], std::make_pair(800, y - 50));
  EXPECT_EQ(e[2], std::make_pair(800, y + 20));
  EXPECT_EQ(e[0], std::make_pair(5, 350));
}

TEST_F(CanalTest, GetPuntosCartPerLine) {
  const struct {
    int linea;
    std::vector<CPoint> puntos;
  } casos[] = {
      {0, {CPoint(5, 350), CPoint(95, 260)}},
      {1, {CPoint(5, 420), CPoint(95, 330)}},
      {2, {Pixel(0, 10), Pixel(9, 19)}},
      {3, {CPoint(-1, -1)}},  // no such line: the array is left as it is
  };
  for (const auto& c : casos) {
    CArray<CPoint> puntos;
    puntos.Add(CPoint(-1, -1));
    canal->GetPuntosCart(puntos, c.linea);
    std::vector<CPoint> r(puntos.GetData(), puntos.GetData() + puntos.GetSize());
    EXPECT_EQ(r, c.puntos) << c.linea;
  }
}

TEST_F(CanalTest, TheRegionIsTheThreeLinesNotTheBand) {
  canal->CrearRegion(Pixel(0, 10), Pixel(9, 19));
  // On each line (at x 50 the fit is at 355, the upper line 50 above, the lower 20 below; the lines
  // fall a pixel a pixel, so their bands lie 3 pixels to each side).
  for (CPoint p : {CPoint(50, 355), CPoint(52, 355), CPoint(50, 305), CPoint(48, 305), CPoint(50, 375)})
    EXPECT_TRUE(canal->PtInObject(p)) << p.x << "," << p.y;
  // Inside the band, 5 pixels and more from every line.
  for (CPoint p : {CPoint(50, 330), CPoint(50, 365), CPoint(55, 355), CPoint(45, 375)})
    EXPECT_FALSE(canal->PtInObject(p)) << p.x << "," << p.y;
  // Outside the channel.
  EXPECT_FALSE(canal->PtInObject(CPoint(50, 290)));
}

TEST_F(CanalTest, LineValuesAtTheLastBar) {
  EXPECT_DOUBLE_EQ(canal->ObtenerValorPrecio(0), 34.0);
  EXPECT_DOUBLE_EQ(canal->ObtenerValorPrecio(1), 27.0);
  EXPECT_DOUBLE_EQ(canal->ObtenerValorPrecio(2), 29.0);
  // TransformaPuntos gives the pixel ends of each line from the stored points.
  CArray<st_punto> puntos;
  canal->GetPuntos(puntos, 0);
  CPoint a, b;
  canal->TransformaPuntos(&puntos, 2, &a, &b, 0);
  EXPECT_EQ(a, CPoint(5, 350));
  EXPECT_EQ(b, CPoint(95, 260));
  canal->TransformaPuntos(&puntos, 2, &a, &b, 1);
  EXPECT_EQ(a, CPoint(5, 420));
  EXPECT_EQ(b, CPoint(95, 330));
  canal->TransformaPuntos(&puntos, 2, &a, &b, 2);
  EXPECT_EQ(a, Pixel(0, 10));
  EXPECT_EQ(b, Pixel(9, 19));
}

TEST_F(CanalTest, ThePriceFieldChoosesTheFittedPrice) {
  // Highs are the closes + 0.5 but bar 4's: the fit of the highs lies higher than that of closes.
  canal->SetCampoPrecio(1);
  EXPECT_GT(canal->ObtenerValorPrecio(2), 29.0);
  canal->SetCampoPrecio(0);
  EXPECT_DOUBLE_EQ(canal->ObtenerValorPrecio(2), 29.0);
}

TEST_F(CanalTest, TheFitFollowsANewBarInTheRange) {
  EXPECT_DOUBLE_EQ(canal->ObtenerValorPrecio(2), 29.0);
  // The last bar of the range moves: the fit is computed again.
  tagBARRA b = fuente.GetBarra(9);
  b.Cierre = 28.0;
  b.Maximo = 28.5;
  fuente.SetBarra(9, b);
  EXPECT_GT(canal->ObtenerValorPrecio(2), 29.0);
}

// ---- command string --------------------------------------------------------------------------------------

TEST_F(CanalTest, CommandWritesTransparencyTheThreeAlertGroupsAndThePriceField) {
  canal->SetTransparente(TRUE);
  canal->SetAlertasLinea(0, TRUE, TRUE, FALSE);
  canal->SetAlertasLinea(1, FALSE, FALSE, TRUE);
  canal->SetAlertasLinea(2, TRUE, FALSE, TRUE);
  canal->SetCampoPrecio(2);
  const auto campos = Campos(canal->GetCommand());
  // The channel's fields follow the base's, 139 last.
  auto it = std::find_if(campos.begin(), campos.end(), [](const auto& c) { return c.first == 53; });
  ASSERT_NE(it, campos.end());
  const std::vector<std::pair<int, std::string>> propios(it, campos.end());
  const std::vector<std::pair<int, std::string>> esperados = {
      {53, "1"},  {136, "1"}, {137, "1"}, {138, "0"}, {136, "0"}, {137, "0"},
      {138, "1"}, {136, "1"}, {137, "0"}, {138, "1"}, {139, "2"}};
  EXPECT_EQ(propios, esperados);
  EXPECT_EQ(canal->CrearCommand(), "53=1;136=1;137=1;138=0;136=0;137=0;138=1;136=1;137=0;138=1;");

  // Read back into a new channel, with the base's fields.
  auto otro = Nuevo();
  otro->SetCommand(canal->GetCommand());
  EXPECT_TRUE(otro->GetTransparente());
  EXPECT_EQ(otro->GetCampoPrecio(), 2);
  EXPECT_EQ(otro->GetColor(), 0x570057u);
  const BOOL esperado[3][3] = {{1, 1, 0}, {0, 0, 1}, {1, 0, 1}};
  for (int l = 0; l < 3; ++l) {
    const auto& g = otro->GetAlertasLinea(l);
    EXPECT_EQ(g.bActivas, esperado[l][0]) << l;
    EXPECT_EQ(g.bSube, esperado[l][1]) << l;
    EXPECT_EQ(g.bBaja, esperado[l][2]) << l;
  }
  EXPECT_EQ(otro->GetPunto(1).Fecha, canal->GetPunto(1).Fecha);
}

TEST_F(CanalTest, SetCommandWithTwoOccurrencesKeepsTheRegressionLine) {
  canal->SetAlertasLinea(2, TRUE, TRUE, TRUE);
  canal->SetCommand("136=1;136=1;137=0;138=1;");
  EXPECT_TRUE(canal->GetAlertasLinea(0).bActivas);
  EXPECT_TRUE(canal->GetAlertasLinea(1).bActivas);
  EXPECT_FALSE(canal->GetAlertasLinea(0).bSube);
  EXPECT_TRUE(canal->GetAlertasLinea(0).bBaja);
  // The lower line's 137 and 138 are absent: as constructed.
  EXPECT_FALSE(canal->GetAlertasLinea(1).bSube);
  // The regression line keeps what it had.
  EXPECT_TRUE(canal->GetAlertasLinea(2).bActivas);
  EXPECT_TRUE(canal->GetAlertasLinea(2).bSube);
  // A fourth occurrence, a damaged value and unknown ids are ignored.
  canal->SetCommand("136=0;136=0;136=0;136=1;53=x;54=1;");
  EXPECT_FALSE(canal->GetAlertasLinea(2).bActivas);
  EXPECT_FALSE(canal->GetTransparente());
}

TEST_F(CanalTest, ThePriceFieldIsReadFromField139) {
  const struct {
    const char* texto;
    int campo;
  } casos[] = {{"53=0;", 0}, {"139=0;", 0}, {"139=1;", 1}, {"139=2;", 2}, {"139=3;", 3}, {"139=4;", 0}, {"139=-1;", 0}};
  for (const auto& c : casos) {
    auto otro = Nuevo();
    otro->SetCommand(c.texto);
    EXPECT_EQ(otro->GetCampoPrecio(), c.campo) << c.texto;
  }
}

// ---- pages -----------------------------------------------------------------------------------------------

TEST_F(CanalTest, PagesHaveTheFillTheOriginAndThreeAlertGroups) {
  CEditorPropiedades editor;
  canal->SetEditorPropiedades(&editor);
  canal->SetNombre("Canal");
  EXPECT_EQ(canal->OnMostrarPropiedades(1, 1), 1);
  CArrayAtributos& filas = *canal->GetAtributos();
  const struct {
    int pagina;
    int tipo;
  } esperadas[] = {{0, ATRIB_TEXTO},  {1, ATRIB_COLOR},         {1, ATRIB_CHECK},         {1, ATRIB_COLOR},
                   {2, ATRIB_ESTILO}, {2, ATRIB_GROSOR},        {3, ATRIB_CHECK},         {3, ATRIB_CHECK},
                   {4, ATRIB_OPCIONES}, {5, ATRIB_INTERRUPTORES}, {5, ATRIB_INTERRUPTORES}, {5, ATRIB_INTERRUPTORES}};
  ASSERT_EQ(filas.GetSize(), static_cast<int>(std::size(esperadas)));
  for (int i = 0; i < filas.GetSize(); ++i) {
    EXPECT_EQ(filas[i].nPagina, esperadas[i].pagina) << i;
    EXPECT_EQ(filas[i].nTipo, esperadas[i].tipo) << i;
  }
  EXPECT_EQ(filas[2].strEtiqueta, "Relleno");
  EXPECT_EQ(filas[2].check.strTexto, "Transparente");
  EXPECT_EQ(filas[3].strEtiqueta, "Relleno");
  EXPECT_EQ(filas[3].crColor, 0xFAE7FAu);
  EXPECT_EQ(filas[9].strEtiqueta, "Alerta Línea Superior");
  EXPECT_EQ(filas[10].strEtiqueta, "Alerta Línea Inferior");
  EXPECT_EQ(filas[11].strEtiqueta, "Alerta Línea Regresión");
  EXPECT_EQ(filas[8].opciones.GetNumero(), 4);
  for (int i = 0; i < filas.GetSize(); ++i) EXPECT_NE(filas[i].strEtiqueta, "Ajustar");
  EXPECT_EQ(editor.GetNumeroPaginas(), 6);
  // Shown again without a rebuild: the same pages.
  canal->OnMostrarPropiedades(1, 0);
  EXPECT_EQ(editor.GetNumeroPaginas(), 6);
  canal->SetEditorPropiedades(nullptr);
}

TEST_F(CanalTest, TheTrendLineTextsNameThePages) {
  canal->OnMostrarPropiedades(1, 1);
  CArrayAtributos& filas = *canal->GetAtributos();
  const char* etiquetas[] = {"Nombre", "Borde", "Relleno", "Relleno", "Estilo", "Grosor",
                             "Prolongación Atrás", "Prolongación Adelante", "Origen Datos"};
  for (int i = 0; i < static_cast<int>(std::size(etiquetas)); ++i) EXPECT_EQ(filas[i].strEtiqueta, etiquetas[i]) << i;
  EXPECT_EQ(filas[9].strCaption, "Aviso ante un");
  EXPECT_EQ(filas[9].interruptores[1].strTexto, "Cruce hacia Arriba");
}

TEST_F(CanalTest, OnMostrarPropiedadesWithoutShowChangesNothing) {
  EXPECT_EQ(canal->OnMostrarPropiedades(0, 1), 1);
  EXPECT_EQ(canal->GetAtributos()->GetSize(), 0);
}

TEST_F(CanalTest, AcceptingAnEmptyArrayChangesNothing) {
  canal->OnAceptarEP(0, 0);
  EXPECT_TRUE(servicio.registradas.empty());
  EXPECT_TRUE(adm.cambiados.empty());
  EXPECT_EQ(canal->GetColor(), 0x570057u);
}

TEST_F(CanalTest, AcceptingReadsEveryRow) {
  canal->OnMostrarPropiedades(1, 1);
  orv::test::AceptarPropiedades(*canal, [](CArrayAtributos& f) {
    f[0].strTexto = "Mi canal";
    f[1].crColor = 0x0000FF;
    f[2].check.nValor = 1;
    f[3].crColor = 0x00FF00;
    f[6].check.nValor = 1;
    f[8].opciones.nSeleccion = 3;
  });
  EXPECT_EQ(canal->GetNombre(), "Mi canal");
  EXPECT_EQ(canal->GetColor(), 0x0000FFu);
  EXPECT_TRUE(canal->GetTransparente());
  EXPECT_EQ(canal->GetColorRelleno(), 0x00FF00u);
  EXPECT_TRUE(canal->GetProlongarIzquierda());
  EXPECT_FALSE(canal->GetProlongarDerecha());
  EXPECT_EQ(canal->GetCampoPrecio(), 3);
  EXPECT_EQ(adm.cambiados, std::vector<CObjetoGrafico*>{canal.get()});
  EXPECT_TRUE(servicio.registradas.empty());
}

// ---- alerts ---------------------------------------------------------------------------------------------

// Switches a line's alert group on the pages and accepts.
void GrupoEnPaginas(COGCanalRegresion& c, int linea, int activas, int sube, int baja) {
  c.OnMostrarPropiedades(1, 1);
  orv::test::AceptarPropiedades(c, [&](CArrayAtributos& f) {
    st_Atributo& a = f[9 + linea];
    a.interruptores[0].nValor = activas;
    a.interruptores[1].nValor = sube;
    a.interruptores[2].nValor = baja;
  });
}

std::vector<std::string> Textos(const std::vector<st_Alertas>& alertas) {
  std::vector<std::string> r;
  for (const st_Alertas& a : alertas) r.push_back(orv::GetTextField(a.Texto).GetString());
  return r;
}

TEST_F(CanalTest, RegistrationTextsOfBothPaths) {
  // The pages' texts.
  for (int l = 0; l < 3; ++l) GrupoEnPaginas(*canal, l, 1, 1, 1);
  // Each accept registers anew the lines already on (with their ids): the last accept holds all six.
  std::vector<st_Alertas> ultimas(servicio.registradas.end() - 6, servicio.registradas.end());
  EXPECT_EQ(Textos(ultimas), (std::vector<std::string>{"Linea Superior Cruce al Alza", "Linea Superior Cruce a la Baja",
                                                       "Linea inferior Cruce al Alza", "Linea Inferior Cruce a la Baja",
                                                       "Linea Regresion Cruce al Alza",
                                                       "Linea Regresion Cruce a la Baja"}));
  EXPECT_EQ(ultimas[2].Linea, 1);
  EXPECT_EQ(ultimas[3].Direccion, ALERTA_BAJA);
  EXPECT_EQ(ultimas[0].Precio, -1.0);
  // The other paths'.
  auto otro = Nuevo();
  servicio.AddLink(otro.get());
  for (int l = 0; l < 3; ++l) otro->SetAlertasLinea(l, TRUE, TRUE, TRUE);
  servicio.registradas.clear();
  servicio.simbolos.clear();
  otro->OnSetAlertas();
  EXPECT_EQ(Textos(servicio.registradas),
            (std::vector<std::string>{"Linea Superior Cruce al Alza", "Linea Superior Cruce a la Baja",
                                      "Linea Inferior Cruce al Alza", "Linea Inferior Cruce a la Baja",
                                      "Linea Regresion Cruce al Alza", "Linea Regresion Cruce a la Baja"}));
  EXPECT_EQ(servicio.simbolos, std::vector<CString>{"TEF"});
}

TEST_F(CanalTest, AnUpAlertOnThePagesRegistersOneAlertAndProlongsTheLine) {
  GrupoEnPaginas(*canal, 0, 1, 1, 0);
  ASSERT_EQ(servicio.registradas.size(), 1u);
  EXPECT_EQ(canal->GetAlertasLinea(0).anId[ALERTA_SUBE], servicio.registradas[0].Id);
  EXPECT_EQ(canal->GetAlertasLinea(0).anId[ALERTA_BAJA], -1);
  EXPECT_TRUE(canal->GetProlongarDerecha());
  // The removal of the down alert, never registered, sends nothing.
  EXPECT_TRUE(servicio.quitadas.empty());
}

TEST_F(CanalTest, SwitchingALineOffRemovesBothAlertsAndNeverMinusOne) {
  GrupoEnPaginas(*canal, 1, 1, 1, 1);
  const int sube = canal->GetAlertasLinea(1).anId[ALERTA_SUBE];
  const int baja = canal->GetAlertasLinea(1).anId[ALERTA_BAJA];
  GrupoEnPaginas(*canal, 1, 0, 1, 1);
  EXPECT_EQ(servicio.quitadas, (std::vector<int>{sube, baja}));
  const auto& g = canal->GetAlertasLinea(1);
  EXPECT_FALSE(g.bActivas || g.bSube || g.bBaja);
  EXPECT_EQ(g.anId[0], -1);
  EXPECT_EQ(g.anId[1], -1);
  // Accepting again removes nothing more.
  GrupoEnPaginas(*canal, 1, 0, 0, 0);
  EXPECT_EQ(servicio.quitadas.size(), 2u);
}

// Tick runs against the channel's lines.
class CanalAlertasTest : public CanalTest {
protected:
  // Below, above, above, above, on the line, below, above: fires up, down and up, each once, on a
  // line with both alerts on.
  void Recorrido(COGCanalRegresion& c, int linea) {
    const double v = c.ObtenerValorPrecio(linea);
    ASSERT_NE(v, YRB_SIN_VALOR);
    const size_t antes = servicio.disparadas.size();
    for (double p : {v - 1, v + 1, v + 1.5, v + 2, v, v - 0.5, v + 0.25}) Precio(c, p);
    const std::vector<st_Alertas> d(servicio.disparadas.begin() + static_cast<long>(antes), servicio.disparadas.end());
    ASSERT_EQ(d.size(), 3u) << linea;
    EXPECT_EQ(d[0].Direccion, ALERTA_SUBE);
    EXPECT_EQ(d[1].Direccion, ALERTA_BAJA);
    EXPECT_EQ(d[2].Direccion, ALERTA_SUBE);
    EXPECT_EQ(Textos(d), (std::vector<std::string>{"Cruce al Alza", "Cruce a la Baja", "Cruce al Alza"}));
    for (const st_Alertas& a : d) EXPECT_EQ(a.Linea, linea);
    EXPECT_EQ(d[0].Id, c.GetAlertasLinea(linea).anId[ALERTA_SUBE]);
    EXPECT_EQ(d[1].Id, c.GetAlertasLinea(linea).anId[ALERTA_BAJA]);
    EXPECT_DOUBLE_EQ(d[0].Precio, v + 1);
    EXPECT_DOUBLE_EQ(d[1].Precio, v - 0.5);
  }

  // Switches a line on with both alerts and sets up the alerts, the last price below the line.
  void Preparar(COGCanalRegresion& c, int linea) {
    UltimoPrecio(c.ObtenerValorPrecio(linea) - 3);
    c.SetAlertasLinea(linea, TRUE, TRUE, TRUE);
    c.OnSetAlertas();
  }
};

TEST_F(CanalAlertasTest, EachLineFiresOncePerCrossing) {
  for (int linea = 0; linea < 3; ++linea) {
    SCOPED_TRACE(linea);
    auto c = Nuevo();
    servicio.AddLink(c.get());
    Colocar(*c, 0, 9);
    Preparar(*c, linea);
    ASSERT_EQ(c->GetAlertasLinea(linea).anId[0] > 0 && c->GetAlertasLinea(linea).anId[1] > 0, true);
    Recorrido(*c, linea);
  }
}

TEST_F(CanalAlertasTest, TheThreeLinesKeepTheirOwnSides) {
  for (int l = 0; l < 3; ++l) canal->SetAlertasLinea(l, TRUE, TRUE, TRUE);
  UltimoPrecio(28.0);  // below the regression (29), above the lower line (27)
  canal->OnSetAlertas();
  Precio(*canal, 30.0);  // crosses the regression line upwards only
  ASSERT_EQ(servicio.disparadas.size(), 1u);
  EXPECT_EQ(servicio.disparadas[0].Linea, 2);
  Precio(*canal, 26.0);  // down through the regression and the lower line
  ASSERT_EQ(servicio.disparadas.size(), 3u);
  EXPECT_EQ(servicio.disparadas[1].Linea, 1);
  EXPECT_EQ(servicio.disparadas[2].Linea, 2);
  Precio(*canal, 35.0);  // up through all three
  EXPECT_EQ(servicio.disparadas.size(), 6u);
}

TEST_F(CanalAlertasTest, OnlyTheAlertsSwitchedOnFire) {
  canal->SetAlertasLinea(0, TRUE, FALSE, TRUE);
  UltimoPrecio(30.0);
  canal->OnSetAlertas();
  ASSERT_EQ(servicio.registradas.size(), 1u);
  Precio(*canal, 40.0);  // up: no up alert
  Precio(*canal, 30.0);  // down
  ASSERT_EQ(servicio.disparadas.size(), 1u);
  EXPECT_EQ(servicio.disparadas[0].Direccion, ALERTA_BAJA);
}

// A flat channel at one price: every line is worth it.
class CanalPlanoTest : public CanalAlertasTest {
protected:
  void Plano(double precio) {
    for (int i = 0; i < fuente.GetNumBarras(); ++i)
      fuente.SetBarra(i, Barra(fuente.GetBarra(i).Fecha, precio, precio, precio));
    canal->SetAlertasLinea(2, TRUE, TRUE, TRUE);
    canal->OnSetAlertas();
  }
};

TEST_F(CanalPlanoTest, ThePriceIsReadAtTheSymbolsDecimals) {
  Plano(10.003);
  ASSERT_NEAR(canal->ObtenerValorPrecio(2), 10.003, 1e-9);
  const struct {
    double precio;
    size_t disparadas;
  } pasos[] = {
      {9.99, 0},    // below: the side is recorded
      {10.004, 0},  // reads 10.00, as the line at 10.003 does: on it, still below
      {10.006, 1},  // reads 10.01: above, "Cruce al Alza"
  };
  for (const auto& p : pasos) {
    Precio(*canal, p.precio);
    EXPECT_EQ(servicio.disparadas.size(), p.disparadas) << p.precio;
  }
  EXPECT_DOUBLE_EQ(servicio.disparadas.back().Precio, 10.01);
}

TEST_F(CanalPlanoTest, NegativeHalvesRoundAwayFromZero) {
  Plano(-2.12);
  Precio(*canal, -2.11);   // above
  Precio(*canal, -2.125);  // reads -2.13 (toward even it would read -2.12, on the line): below
  ASSERT_EQ(servicio.disparadas.size(), 1u);
  EXPECT_EQ(servicio.disparadas[0].Direccion, ALERTA_BAJA);
  EXPECT_DOUBLE_EQ(servicio.disparadas[0].Precio, -2.13);
}

TEST_F(CanalAlertasTest, TheBatchIsSearchedForTheObjectsSymbolAndTheLastPrice) {
  Preparar(*canal, 2);  // last price 26, below the regression line at 29
  UltimoPrecio(30.0);
  // Another symbol first, then a tick of the symbol's volume: the last-price tick still counts.
  Ticks(*canal, {{"OTRO", 1, 50.0}, {"TEF", 8, 100.0}, {"TEF", 1, 30.0}, {"TEF", 1, 31.0}});
  ASSERT_EQ(servicio.disparadas.size(), 1u);
  EXPECT_DOUBLE_EQ(servicio.disparadas[0].Precio, 30.0);  // the close of the last bar
  // A batch without a last-price tick of the symbol checks nothing.
  UltimoPrecio(20.0);
  Ticks(*canal, {{"OTRO", 1, 20.0}, {"TEF", 2, 20.0}});
  EXPECT_EQ(servicio.disparadas.size(), 1u);
}

TEST_F(CanalAlertasTest, AMoveAcrossThePriceFiresNothing) {
  Preparar(*canal, 2);  // last price 26, below the regression line at 29
  // The channel moves down over bars 10..19 (flat at 25): the price is now above its lines.
  Colocar(*canal, 10, 19);
  canal->ModificarAlertas();
  EXPECT_TRUE(servicio.disparadas.empty());
  Precio(*canal, 26.5);
  EXPECT_TRUE(servicio.disparadas.empty());
  // Re-registered with the same ids.
  const int sube = canal->GetAlertasLinea(2).anId[ALERTA_SUBE];
  EXPECT_EQ(servicio.registradas.back().Id, canal->GetAlertasLinea(2).anId[ALERTA_BAJA]);
  EXPECT_EQ(servicio.registradas[servicio.registradas.size() - 2].Id, sube);
  Precio(*canal, 24.0);
  ASSERT_EQ(servicio.disparadas.size(), 1u);
  EXPECT_EQ(servicio.disparadas[0].Direccion, ALERTA_BAJA);
}

TEST_F(CanalAlertasTest, MovesAfterASetCommandLeaveNoOrphanAlert) {
  canal->OnSetAlertas();  // nothing on yet
  EXPECT_TRUE(servicio.registradas.empty());
  canal->SetCommand("136=1;137=1;138=0;");
  for (int i = 0; i < 3; ++i) canal->ModificarAlertas();
  // One alert, re-registered under its one id.
  std::set<int> ids;
  for (const st_Alertas& a : servicio.registradas) ids.insert(a.Id);
  ASSERT_EQ(ids.size(), 1u);
  const int id = *ids.begin();
  EXPECT_EQ(canal->GetAlertasLinea(0).anId[ALERTA_SUBE], id);
  canal.reset();
  EXPECT_EQ(servicio.quitadas, std::vector<int>{id});
}

TEST_F(CanalAlertasTest, ModificarAlertasWaitsForTheAlertsToBeSetUp) {
  canal->SetAlertasLinea(0, TRUE, TRUE, TRUE);
  canal->ModificarAlertas();
  EXPECT_TRUE(servicio.registradas.empty());
}

TEST_F(CanalAlertasTest, AnAlertDeletedElsewhere) {
  CEditorPropiedades editor;
  canal->SetEditorPropiedades(&editor);
  GrupoEnPaginas(*canal, 0, 1, 1, 0);
  GrupoEnPaginas(*canal, 2, 1, 0, 1);
  ASSERT_TRUE(canal->GetProlongarDerecha());
  ASSERT_TRUE(editor.SetPaginaActiva(5));
  const int superior = canal->GetAlertasLinea(0).anId[ALERTA_SUBE];
  const int regresion = canal->GetAlertasLinea(2).anId[ALERTA_BAJA];

  st_Alertas a{};
  a.Id = superior;
  canal->OnBorrarAlerta(a);
  EXPECT_FALSE(canal->GetAlertasLinea(0).bActivas);
  EXPECT_FALSE(canal->GetAlertasLinea(0).bSube);
  EXPECT_EQ(canal->GetAlertasLinea(0).anId[ALERTA_SUBE], -1);
  EXPECT_TRUE(canal->GetProlongarDerecha());  // the regression line is still on
  EXPECT_EQ(editor.GetPaginaActiva(), 5);
  EXPECT_EQ((*canal->GetAtributos())[9].interruptores[0].nValor, 0);

  a.Id = regresion;
  canal->OnBorrarAlerta(a);
  EXPECT_FALSE(canal->GetAlertasLinea(2).bActivas);
  EXPECT_FALSE(canal->GetProlongarDerecha());
  EXPECT_EQ(editor.GetPaginaActiva(), 5);
  // The ids went back to -1: destroying the channel removes nothing.
  const size_t quitadas = servicio.quitadas.size();
  canal.reset();
  EXPECT_EQ(servicio.quitadas.size(), quitadas);
}

TEST_F(CanalAlertasTest, TheDestructorRemovesEachRegisteredIdOnce) {
  canal->SetAlertasLinea(0, TRUE, TRUE, TRUE);
  canal->SetAlertasLinea(1, TRUE, FALSE, TRUE);
  canal->SetAlertasLinea(2, TRUE, TRUE, FALSE);
  canal->OnSetAlertas();
  canal->ModificarAlertas();
  std::vector<int> ids = {canal->GetAlertasLinea(0).anId[0], canal->GetAlertasLinea(0).anId[1],
                          canal->GetAlertasLinea(1).anId[1], canal->GetAlertasLinea(2).anId[0]};
  canal.reset();
  EXPECT_EQ(servicio.quitadas, ids);
  EXPECT_EQ(servicio.bajas, std::vector<CString>{"TEF"});
}

TEST_F(CanalAlertasTest, ASavedChannelRegistersItsAlertsAgainAndKeepsItsOrigin) {
  canal->SetAlertasLinea(0, TRUE, TRUE, FALSE);
  canal->SetAlertasLinea(2, TRUE, TRUE, TRUE);
  canal->SetCampoPrecio(1);
  canal->OnSetAlertas();
  const CString guardado = canal->GetCommand();
  canal.reset();
  servicio.registradas.clear();

  auto abierto = Nuevo();
  servicio.AddLink(abierto.get());
  abierto->SetCommand(guardado);
  abierto->OnSetAlertas();
  EXPECT_EQ(abierto->GetCampoPrecio(), 1);
  EXPECT_EQ(Textos(servicio.registradas),
            (std::vector<std::string>{"Linea Superior Cruce al Alza", "Linea Regresion Cruce al Alza",
                                      "Linea Regresion Cruce a la Baja"}));
  EXPECT_GT(abierto->GetAlertasLinea(0).anId[ALERTA_SUBE], 0);
}

TEST(CanalRegistro, TheClassAndItsDrawingTool) {
  orv::RegistrarClasesCanal();
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  EXPECT_TRUE(r.EsRegistrado(OG_CANAL_REGRESION));
  EXPECT_FALSE(r.EsSustituto(OG_CANAL_REGRESION));
  EXPECT_EQ(r.GetTipoHerramienta(29), OG_CANAL_REGRESION);
  CRect rc(0, 0, 0, 0);
  std::unique_ptr<CObjetoGrafico> o(r.Crear(OG_CANAL_REGRESION, &rc, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
  ASSERT_NE(o, nullptr);
  EXPECT_NE(dynamic_cast<COGCanalRegresion*>(o.get()), nullptr);
  EXPECT_EQ(o->GetTipoObject(), OG_CANAL_REGRESION);
}

}  // namespace
}  // namespace canal
