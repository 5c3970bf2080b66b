// How the table looks: row colouring, the colours applied again, the rise and fall colouring of a
// row, the fonts and the column widths they give, the column helpers and the caption file.
#include "lista_prueba.h"

#include "testsupport/scratch_folder.h"

#include <filesystem>

using tablatest::ListaPrueba;
using tablatest::Tabla;
using tablatest::TablaTest;

namespace {

const std::vector<std::string> kColumnas = {"Código", "Nombre", "Último", "Diferencia"};
const std::vector<std::string> kCodigos = {"SAN", "TEF", "BBVA", "ITX", "REP"};

// Field 6 ("Diferencia") shown in column 3.
void MapaDiferencia(Tabla& t) {
  t.lista->m_aMapaColumnas.RemoveAll();
  for (int i = 0; i < CListaTick::kTamanoMapa; ++i) t.lista->m_aMapaColumnas.Add(static_cast<UINT>(-2));
  t.lista->m_aMapaColumnas[5] = 3;
  t.lista->m_nTamanoMapa = CListaTick::kTamanoMapa;
}

std::vector<COLORREF> FondosCodigo(const Tabla& t) {
  std::vector<COLORREF> fondos;
  for (long r = 0; r < t.lista->GetNumberRows(); ++r) fondos.push_back(t.Celda(0, r).GetBackColor());
  return fondos;
}

TEST_F(TablaTest, RowColouringAlternatesAndAnInsertedRowSwapsTheRowsBelow) {
  Tabla t(kColumnas, kCodigos);
  ListaPrueba& g = *t.lista;
  EXPECT_EQ(g.GetModoContinuo(), 0);
  g.SetModoContinuo(1);
  EXPECT_EQ(g.GetModoContinuo(), 2);
  const COLORREF c1 = g.GetColor1(), c2 = g.GetColor2();
  g.ArreglarColoresFilas(0);
  EXPECT_EQ(FondosCodigo(t), (std::vector<COLORREF>{c1, c2, c1, c2, c1}));
  EXPECT_EQ(t.Celda(2, 1).GetBackColor(), c2);
  EXPECT_EQ(t.Celda(2, 1).m_crFondoGuardado, c2);
  EXPECT_EQ(t.Celda(2, 1).m_crTextoGuardado, g.GetColorFuenteGrid());
  EXPECT_EQ(t.Celda(1, 1).GetAlignment(), UG_ALIGNLEFT | UG_ALIGNVCENTER);
  EXPECT_EQ(t.Celda(3, 1).GetAlignment(), UG_ALIGNRIGHT | UG_ALIGNVCENTER);

  g.InsertRow(1);  // below a row of the first colour
  g.ArreglarColoresFilas(1);
  EXPECT_EQ(FondosCodigo(t), (std::vector<COLORREF>{c1, c2, c1, c2, c1, c2}));
  EXPECT_EQ(t.Texto(0, 2), "TEF");  // TEF had the second colour, now the first
  EXPECT_EQ(t.Texto(0, 3), "BBVA");

  // Without row colouring nothing changes.
  g.SetModoContinuo(0);
  g.InsertRow(0);
  g.ArreglarColoresFilas(0);
  EXPECT_EQ(t.Celda(0, 1).GetBackColor(), c1);
}

TEST_F(TablaTest, RepintarDifColoursTheRowByTheChange) {
  Tabla t(kColumnas, kCodigos);
  ListaPrueba& g = *t.lista;
  const struct {
    double cambio;
    COLORREF color;
  } casos[] = {{0.25, g.GetColorSube()}, {-0.01, g.GetColorBaja()}, {0.0, g.GetColorFuenteGrid()}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.cambio);
    g.RepintarDif(1, caso.cambio);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.Celda(c, 1).GetTextColor(), caso.color) << c;
    for (int c = 1; c < 4; ++c) EXPECT_EQ(t.Celda(c, 1).m_crTextoGuardado, caso.color) << c;
  }
  // A cell that shows a tick keeps its highlight and fades back to the row's colour.
  t.Valor(2, 1, "10");
  g.OnNuevoTick(2, 1, "11");
  g.RepintarDif(1, -1);
  EXPECT_EQ(t.Celda(2, 1).GetTextColor(), 0x008000u);
  EXPECT_EQ(t.Celda(2, 1).m_crTextoGuardado, g.GetColorBaja());
  EXPECT_EQ(t.Celda(1, 1).GetTextColor(), g.GetColorBaja());

  // With marking off nothing changes.
  g.SetModoSubeBaja(0);
  EXPECT_EQ(g.GetModoSubeBaja(), 0);
  g.RepintarDif(1, 5.0);
  EXPECT_EQ(t.Celda(1, 1).GetTextColor(), g.GetColorBaja());
}

TEST_F(TablaTest, GetDifValueReadsTheColumnOfFieldSix) {
  Tabla t(kColumnas, kCodigos);
  t.Valor(3, 0, "-0.35");
  t.Valor(3, 1, "abc");
  EXPECT_EQ(t.lista->GetDifValue(0), 0.0);  // no field map yet
  MapaDiferencia(t);
  EXPECT_DOUBLE_EQ(t.lista->GetDifValue(0), -0.35);
  EXPECT_EQ(t.lista->GetDifValue(1), 0.0);
  t.lista->m_aMapaColumnas[5] = static_cast<UINT>(-2);
  EXPECT_EQ(t.lista->GetDifValue(0), 0.0);
}

TEST_F(TablaTest, ReCalcularAppliesEveryColourAgain) {
  Tabla t(kColumnas, kCodigos);
  ListaPrueba& g = *t.lista;
  MapaDiferencia(t);
  t.Valor(3, 0, "0.5");
  t.Valor(3, 1, "-0.5");
  g.SetColorFondoCodigo(0x111111);
  g.SetColorFondosCodigo(0x222222);
  g.SetColorFondoCabeceras(0x333333);
  g.SetColorFuenteCabecera(0x444444);
  g.ReCalcular();
  EXPECT_EQ(t.Celda(0, -1).GetBackColor(), 0x111111u);
  EXPECT_EQ(t.Celda(2, -1).GetBackColor(), 0x333333u);
  EXPECT_EQ(t.Celda(2, -1).GetTextColor(), 0x444444u);
  EXPECT_EQ(t.Celda(-1, 3).GetBackColor(), 0xC8DCDCu);
  EXPECT_EQ(t.Celda(-1, 3).GetTextColor(), 0x444444u);
  EXPECT_EQ(FondosCodigo(t), std::vector<COLORREF>(5, 0x222222));
  EXPECT_EQ(t.Celda(1, 0).GetTextColor(), g.GetColorSube());
  EXPECT_EQ(t.Celda(1, 1).GetTextColor(), g.GetColorBaja());
  EXPECT_EQ(t.Celda(1, 2).GetTextColor(), g.GetColorFuenteGrid());
  EXPECT_TRUE(g.IsUpdateEnabled());

  g.SetModoContinuo(1);
  g.ReCalcular();
  const std::vector<COLORREF> fondos = FondosCodigo(t);
  for (std::size_t r = 1; r < fondos.size(); ++r) EXPECT_NE(fondos[r], fondos[r - 1]) << r;
}

TEST_F(TablaTest, TheHeadingFontNeverNarrowsAndGivesTheSortColumnRoomForItsArrow) {
  Tabla t({"Código", "Último", "Último"}, kCodigos);
  ListaPrueba& g = *t.lista;
  g.m_nColumnaOrden = 2;
  LOGFONT grande = CQV_Grid::GetLogFontDefectoCabecera();
  grande.lfHeight = -30;
  for (int c = 0; c < 3; ++c) g.SetColWidth(c, 5);
  g.SetFuenteCabecera(grande);
  EXPECT_EQ(g.GetFuenteCabecera().lfHeight, -30);
  const int ancho = g.GetColWidth(1);
  EXPECT_GT(ancho, 40);
  EXPECT_EQ(g.GetColWidth(2), ancho + 25);
  EXPECT_GT(g.GetTH_Height(), 30);

  LOGFONT pequena = grande;
  pequena.lfHeight = -8;
  g.SetFuenteCabecera(pequena);
  EXPECT_EQ(g.GetColWidth(1), ancho);
  EXPECT_EQ(g.GetColWidth(2), ancho + 25);
}

TEST_F(TablaTest, TheDataFontSizesColumnsAndRowsEitherWay) {
  Tabla t(kColumnas, kCodigos);
  ListaPrueba& g = *t.lista;
  t.Valor(1, 2, "Banco Bilbao Vizcaya");
  t.Valor(1, 3, "Inditex");
  for (int c = 0; c < 4; ++c) g.SetColWidth(c, 400);
  LOGFONT lf{};
  g.GetDefLogFont(&lf);
  lf.lfHeight = -11;
  g.SetFuenteGrid(lf);
  const int nombre = g.GetColWidth(1);
  EXPECT_LT(nombre, 400);  // narrowed to its longest text
  EXPECT_GT(nombre, g.GetColWidth(0));
  EXPECT_EQ(g.GetColWidth(2), 5);  // no text: only the margin
  const int alto = g.GetRowHeight(0);
  EXPECT_EQ(g.GetDefRowHeight(), alto);
  EXPECT_EQ(g.GetRowHeight(4), alto);
  EXPECT_EQ(g.GetFuenteGrid().lfHeight, -11);
  EXPECT_EQ(g.m_lfResaltado.lfHeight, -11);
  EXPECT_EQ(g.m_lfResaltado.lfWeight, 700);

  lf.lfHeight = -22;
  g.SetFuenteGrid(lf);
  EXPECT_GT(g.GetColWidth(1), nombre);
  EXPECT_GT(g.GetRowHeight(0), alto);
}

TEST_F(TablaTest, TheColumnHelpers) {
  Tabla t({"Código", "Nombre", "Último", "Diferencia", "Hora"}, kCodigos);
  ListaPrueba& g = *t.lista;
  MapaDiferencia(t);
  g.m_aMapaColumnas[0] = 2;
  g.m_aMapaColumnas[9] = 2;  // the first field of the column answers
  EXPECT_EQ(g.CodigoColumna(2), 0);
  EXPECT_EQ(g.CodigoColumna(3), 5);
  EXPECT_EQ(g.CodigoColumna(4), -1);

  t.Valor(1, 0, "ABCD");
  t.Valor(1, 2, "WXYZ");
  t.Valor(1, 4, "ABC");
  EXPECT_EQ(std::string(g.MayorColumna(1).GetString()), "ABCD");  // the upper row on equal lengths
  EXPECT_EQ(std::string(g.MayorColumna(4).GetString()), "");

  g.m_nColumnaOrden = 4;
  g.BorrarColumna(2);
  ASSERT_EQ(g.GetNumberCols(), 4);
  EXPECT_EQ(g.GetCamposColumnas().GetSize(), 4);
  EXPECT_EQ(std::string(g.GetCamposColumnas()[2].GetString()), "Diferencia");
  EXPECT_EQ(g.GetColumnaOrden(), 3);  // follows its column
  EXPECT_EQ(t.MensajesPendientes(), std::vector<UINT>{WM_TABLA_GENERAR_COLUMNAS});
  g.BorrarColumna(3);
  EXPECT_EQ(g.GetColumnaOrden(), -2);  // its column is gone: no sort
}

TEST_F(TablaTest, TheCaptionFileIsWrittenAndReadBackTextExact) {
  Tabla t({"Código", "Nombre", "Último", "Dif. %"}, kCodigos);
  ListaPrueba& g = *t.lista;
  std::filesystem::create_directories(App("Config/General"));
  EXPECT_EQ(std::string(CListaTick::RutaCabecera().GetString()), App("Config/General/grid.cab"));
  g.GrabarCabecera();
  EXPECT_EQ(orv::test::ReadFile(App("Config/General/grid.cab")), "Nombre\r\n\xDAltimo\r\nDif. %\r\n");

  Tabla otra({"Código", "Hora"}, kCodigos);
  otra.Valor(1, 0, "09:30:00");
  otra.lista->CargarCabecera();
  ASSERT_EQ(otra.lista->GetNumberCols(), 4);
  EXPECT_EQ(otra.Texto(0, -1), "Código");
  EXPECT_EQ(otra.Texto(1, -1), "Nombre");
  EXPECT_EQ(otra.Texto(2, -1), "Último");
  EXPECT_EQ(otra.Texto(3, -1), "Dif. %");
  EXPECT_EQ(otra.Texto(0, 0), "SAN");

  // Reading stops at the first empty line.
  orv::test::WriteFile(App("Config/General/grid.cab"), "Hora\r\n\r\nNombre\r\n");
  otra.lista->CargarCabecera();
  ASSERT_EQ(otra.lista->GetNumberCols(), 2);
  EXPECT_EQ(otra.Texto(1, -1), "Hora");
}

TEST_F(TablaTest, WithoutACaptionFileTheDefaultColumnsAreLaidOut) {
  Tabla t({"Código"}, kCodigos);
  ListaPrueba& g = *t.lista;
  for (int i = 0; i < 30; ++i) g.GetNombresCampos().Add(CString(("Campo " + std::to_string(i + 1)).c_str()));
  g.CargarCabecera();
  const char* esperadas[] = {"Código",   "Campo 28", "Campo 5",  "Campo 1",  "Campo 6",  "Campo 7", "Campo 15",
                             "Campo 3",  "Campo 4",  "Campo 16", "Campo 10", "Campo 13", "Campo 12"};
  const int anchos[] = {53, 109, 48, 50, 50, 41, 51, 53, 52, 60, 60, 60, 60};
  ASSERT_EQ(g.GetNumberCols(), 13);
  for (int c = 0; c < 13; ++c) {
    EXPECT_EQ(t.Texto(c, -1), esperadas[c]) << c;
    EXPECT_EQ(g.GetColWidth(c), anchos[c]) << c;
  }
  EXPECT_EQ(t.Texto(0, 2), "BBVA");
}

}  // namespace
