// How the table looks: row colouring, the colours applied again, the rise and fall colouring of a
// row, the fonts and the column widths they give, the column helpers and the caption file.
#include "ayudas_vista.h"

#include "testsupport/scratch_folder.h"
#include "ui/gdi/dc.h"

#include <algorithm>
#include <filesystem>

using tablatest::EstadoLista;
using tablatest::VistaTest;

namespace {

const std::vector<std::string> kColumnas = {"Código", "Nombre", "Último", "Diferencia"};
const std::vector<std::string> kCodigos = {"SAN", "TEF", "BBVA", "ITX", "REP"};

// Field 6 ("Diferencia") shown in column 3.
void MapaDiferencia(CListaTick& g) {
  CUIntArray& mapa = g.*(&EstadoLista::m_aMapaColumnas);
  mapa.RemoveAll();
  for (int i = 0; i < CListaTick::kTamanoMapa; ++i) mapa.Add(static_cast<UINT>(-2));
  mapa[5] = 3;
  g.*(&EstadoLista::m_nTamanoMapa) = CListaTick::kTamanoMapa;
}

std::vector<COLORREF> FondosCodigo(const CListaTick& g) {
  std::vector<COLORREF> fondos;
  for (long r = 0; r < g.GetNumberRows(); ++r) {
    CUGCell celda;
    g.GetCell(0, r, &celda);
    fondos.push_back(celda.GetBackColor());
  }
  return fondos;
}

TEST_F(VistaTest, RowColouringAlternatesAndAnInsertedRowSwapsTheRowsBelow) {
  Preparar(kColumnas, kCodigos);
  CListaTick& g = *lista_;
  EXPECT_EQ(g.GetModoContinuo(), 0);
  g.SetModoContinuo(1);
  EXPECT_EQ(g.GetModoContinuo(), 2);
  const COLORREF c1 = g.GetColor1(), c2 = g.GetColor2();
  g.ArreglarColoresFilas(0);
  EXPECT_EQ(FondosCodigo(*lista_), (std::vector<COLORREF>{c1, c2, c1, c2, c1}));
  EXPECT_EQ(Celda(2, 1).GetBackColor(), c2);
  EXPECT_EQ(Celda(2, 1).m_crFondoGuardado, c2);
  EXPECT_EQ(Celda(2, 1).m_crTextoGuardado, g.GetColorFuenteGrid());
  EXPECT_EQ(Celda(1, 1).GetAlignment(), UG_ALIGNLEFT | UG_ALIGNVCENTER);
  EXPECT_EQ(Celda(3, 1).GetAlignment(), UG_ALIGNRIGHT | UG_ALIGNVCENTER);

  g.InsertRow(1);  // below a row of the first colour
  g.ArreglarColoresFilas(1);
  EXPECT_EQ(FondosCodigo(*lista_), (std::vector<COLORREF>{c1, c2, c1, c2, c1, c2}));
  EXPECT_EQ(Texto(0, 2), "TEF");  // TEF had the second colour, now the first
  EXPECT_EQ(Texto(0, 3), "BBVA");

  // Without row colouring nothing changes.
  g.SetModoContinuo(0);
  g.InsertRow(0);
  g.ArreglarColoresFilas(0);
  EXPECT_EQ(Celda(0, 1).GetBackColor(), c1);
}

TEST_F(VistaTest, RepintarDifColoursTheRowByTheChange) {
  Preparar(kColumnas, kCodigos);
  CListaTick& g = *lista_;
  const struct {
    double cambio;
    COLORREF color;
  } casos[] = {{0.25, g.GetColorSube()}, {-0.01, g.GetColorBaja()}, {0.0, g.GetColorFuenteGrid()}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.cambio);
    g.RepintarDif(1, caso.cambio);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Celda(c, 1).GetTextColor(), caso.color) << c;
    for (int c = 1; c < 4; ++c) EXPECT_EQ(Celda(c, 1).m_crTextoGuardado, caso.color) << c;
  }
  // A cell that shows a tick keeps its highlight and fades back to the row's colour.
  Valor(2, 1, "10");
  g.OnNuevoTick(2, 1, "11");
  g.RepintarDif(1, -1);
  EXPECT_EQ(Celda(2, 1).GetTextColor(), 0x008000u);
  EXPECT_EQ(Celda(2, 1).m_crTextoGuardado, g.GetColorBaja());
  EXPECT_EQ(Celda(1, 1).GetTextColor(), g.GetColorBaja());

  // With marking off nothing changes.
  g.SetModoSubeBaja(0);
  EXPECT_EQ(g.GetModoSubeBaja(), 0);
  g.RepintarDif(1, 5.0);
  EXPECT_EQ(Celda(1, 1).GetTextColor(), g.GetColorBaja());
}

TEST_F(VistaTest, GetDifValueReadsTheColumnOfFieldSix) {
  Preparar(kColumnas, kCodigos);
  Valor(3, 0, "-0.35");
  Valor(3, 1, "abc");
  EXPECT_EQ(lista_->GetDifValue(0), 0.0);  // no field map yet
  MapaDiferencia(*lista_);
  EXPECT_DOUBLE_EQ(lista_->GetDifValue(0), -0.35);
  EXPECT_EQ(lista_->GetDifValue(1), 0.0);
  E(&EstadoLista::m_aMapaColumnas)[5] = static_cast<UINT>(-2);
  EXPECT_EQ(lista_->GetDifValue(0), 0.0);
}

TEST_F(VistaTest, ReCalcularAppliesEveryColourAgain) {
  Preparar(kColumnas, kCodigos);
  CListaTick& g = *lista_;
  MapaDiferencia(*lista_);
  Valor(3, 0, "0.5");
  Valor(3, 1, "-0.5");
  g.SetColorFondoCodigo(0x111111);
  g.SetColorFondosCodigo(0x222222);
  g.SetColorFondoCabeceras(0x333333);
  g.SetColorFuenteCabecera(0x444444);
  g.ReCalcular();
  EXPECT_EQ(Celda(0, -1).GetBackColor(), 0x111111u);
  EXPECT_EQ(Celda(2, -1).GetBackColor(), 0x333333u);
  EXPECT_EQ(Celda(2, -1).GetTextColor(), 0x444444u);
  EXPECT_EQ(Celda(-1, 3).GetBackColor(), 0xC8DCDCu);
  EXPECT_EQ(Celda(-1, 3).GetTextColor(), 0x444444u);
  EXPECT_EQ(FondosCodigo(*lista_), std::vector<COLORREF>(5, 0x222222));
  EXPECT_EQ(Celda(1, 0).GetTextColor(), g.GetColorSube());
  EXPECT_EQ(Celda(1, 1).GetTextColor(), g.GetColorBaja());
  EXPECT_EQ(Celda(1, 2).GetTextColor(), g.GetColorFuenteGrid());
  EXPECT_TRUE(g.IsUpdateEnabled());

  g.SetModoContinuo(1);
  g.ReCalcular();
  const std::vector<COLORREF> fondos = FondosCodigo(*lista_);
  for (std::size_t r = 1; r < fondos.size(); ++r) EXPECT_NE(fondos[r], fondos[r - 1]) << r;
}

TEST_F(VistaTest, TheHeadingFontNeverNarrowsAndGivesTheSortColumnRoomForItsArrow) {
  Preparar({"Código", "Último", "Último"}, kCodigos);
  CListaTick& g = *lista_;
  E(&EstadoLista::m_nColumnaOrden) = 2;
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

TEST_F(VistaTest, TheDataFontSizesColumnsAndRowsEitherWay) {
  Preparar(kColumnas, kCodigos);
  CListaTick& g = *lista_;
  Valor(1, 2, "Banco Bilbao Vizcaya");
  Valor(1, 3, "Inditex");
  for (int c = 0; c < 4; ++c) g.SetColWidth(c, 400);
  LOGFONT lf{};
  g.GetDefLogFont(&lf);
  lf.lfHeight = -11;
  g.SetFuenteGrid(lf);
  const int nombre = g.GetColWidth(1);
  EXPECT_LT(nombre, 400);  // narrowed to its longest text
  EXPECT_GT(nombre, g.GetColWidth(0));
  EXPECT_EQ(g.GetColWidth(2), g.AnchoParaCabecera(2));  // no text but the placeholder: its heading's width
  const int alto = g.GetRowHeight(0);
  EXPECT_EQ(g.GetDefRowHeight(), alto);
  EXPECT_EQ(g.GetRowHeight(4), alto);
  EXPECT_EQ(g.GetFuenteGrid().lfHeight, -11);
  EXPECT_EQ(E(&EstadoLista::m_lfResaltado).lfHeight, -11);
  EXPECT_EQ(E(&EstadoLista::m_lfResaltado).lfWeight, 700);

  lf.lfHeight = -22;
  g.SetFuenteGrid(lf);
  EXPECT_GT(g.GetColWidth(1), nombre);
  EXPECT_GT(g.GetRowHeight(0), alto);
}

TEST_F(VistaTest, TheColumnHelpers) {
  Preparar({"Código", "Nombre", "Último", "Diferencia", "Hora"}, kCodigos);
  CListaTick& g = *lista_;
  MapaDiferencia(*lista_);
  E(&EstadoLista::m_aMapaColumnas)[0] = 2;
  E(&EstadoLista::m_aMapaColumnas)[9] = 2;  // the first field of the column answers
  EXPECT_EQ(g.CodigoColumna(2), 0);
  EXPECT_EQ(g.CodigoColumna(3), 5);
  EXPECT_EQ(g.CodigoColumna(4), -1);

  Valor(1, 0, "ABCD");
  Valor(1, 2, "WXYZ");
  Valor(1, 4, "ABC");
  EXPECT_EQ(std::string(g.MayorColumna(1).GetString()), "ABCD");  // the upper row on equal lengths
  EXPECT_EQ(std::string(g.MayorColumna(4).GetString()), Texto(4, 0));  // all alike: the top row's

  E(&EstadoLista::m_nColumnaOrden) = 4;
  g.BorrarColumna(2);
  ASSERT_EQ(g.GetNumberCols(), 4);
  EXPECT_EQ(g.GetCamposColumnas().GetSize(), 4);
  EXPECT_EQ(std::string(g.GetCamposColumnas()[2].GetString()), "Diferencia");
  EXPECT_EQ(g.GetColumnaOrden(), 3);  // follows its column
  EXPECT_EQ(Propios(), std::vector<UINT>{WM_TABLA_GENERAR_COLUMNAS});
  g.BorrarColumna(3);
  EXPECT_EQ(g.GetColumnaOrden(), -2);  // its column is gone: no sort
}

TEST_F(VistaTest, TheCaptionFileIsWrittenAndReadBackTextExact) {
  Preparar({"Código", "Nombre", "Último", "Dif. %"}, kCodigos);
  std::filesystem::create_directories(App("Config/General"));
  EXPECT_EQ(std::string(CListaTick::RutaCabecera().GetString()), App("Config/General/grid.cab"));
  lista_->GrabarCabecera();
  EXPECT_EQ(orv::test::ReadFile(App("Config/General/grid.cab")), "Nombre\r\n\xDAltimo\r\nDif. %\r\n");

  Preparar({"Código", "Hora"}, kCodigos);
  Valor(1, 0, "09:30:00");
  lista_->CargarCabecera();
  ASSERT_EQ(lista_->GetNumberCols(), 4);
  EXPECT_EQ(Texto(0, -1), "Código");
  EXPECT_EQ(Texto(1, -1), "Nombre");
  EXPECT_EQ(Texto(2, -1), "Último");
  EXPECT_EQ(Texto(3, -1), "Dif. %");
  EXPECT_EQ(Texto(0, 0), "SAN");

  // Reading stops at the first empty line.
  orv::test::WriteFile(App("Config/General/grid.cab"), "Hora\r\n\r\nNombre\r\n");
  lista_->CargarCabecera();
  ASSERT_EQ(lista_->GetNumberCols(), 2);
  EXPECT_EQ(Texto(1, -1), "Hora");
}

// The default columns take the widths given (53, 109, 48, ...), or their headings' own measure
// where a heading is wider: the quote fields' names read whole, centred in their cells.
TEST_F(VistaTest, WithoutACaptionFileTheDefaultColumnsAreLaidOutWithTheirHeadingsWhole) {
  Preparar({"Código"}, kCodigos);
  CListaTick& g = *lista_;
  g.GetNombresCampos().RemoveAll();
  const char* campos[] = {"Último",        "Referencia",    "Compra",     "Venta",        "Hora",
                          "Diferencia",    "Dif. %",        "Cierre Anterior", "Vol. Último", "Vol. Compra",
                          "Vol. Venta",    "Nº Compradores", "Nº Vendedores", "Volumen",    "Efectivo",
                          "Operaciones",   "Mínimo",        "Máximo",     "Apertura",     "Compra 2",
                          "Venta 2",       "Vol. Compra 2", "Vol. Venta 2", "Compra 3",   "Precio Medio",
                          "Venta 3",       "Vol. Compra 3", "Nombre"};
  for (const char* c : campos) g.GetNombresCampos().Add(c);
  g.CargarCabecera();
  const char* esperadas[] = {"Código",  "Nombre", "Hora",        "Último",      "Diferencia",     "Dif. %",       "Efectivo",
                             "Compra",  "Venta",  "Operaciones", "Vol. Compra", "Nº Vendedores", "Nº Compradores"};
  const int anchos[] = {53, 109, 48, 50, 50, 41, 51, 53, 52, 60, 60, 60, 60};
  LOGFONT lf = g.GetFuenteCabecera();
  CFont fuente;
  fuente.CreateFontIndirect(&lf);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* antes = dc.SelectObject(&fuente);
  ASSERT_EQ(g.GetNumberCols(), 13);
  for (int c = 0; c < 13; ++c) {
    SCOPED_TRACE(esperadas[c]);
    EXPECT_EQ(Texto(c, -1), esperadas[c]);
    const int medida = dc.GetTextExtent(CString(esperadas[c])).cx;
    EXPECT_GE(g.GetColWidth(c), anchos[c]);
    EXPECT_GE(g.GetColWidth(c), medida + 6);  // the text, its margins and the heading's edges
    EXPECT_EQ(g.GetColWidth(c), std::max(anchos[c], g.AnchoParaCabecera(c)));
    CUGCell cabecera;
    g.GetCell(c, -1, &cabecera);
    EXPECT_FALSE(cabecera.GetAlignment() & (UG_ALIGNLEFT | UG_ALIGNRIGHT));  // drawn centred
  }
  dc.SelectObject(antes);
  // "Nombre" fits the width given; "Nº Compradores" does not and widens its column.
  EXPECT_EQ(g.GetColWidth(1), 109);
  EXPECT_GT(g.GetColWidth(12), 60);
  EXPECT_EQ(Texto(0, 2), "BBVA");
}

}  // namespace

namespace {

TEST_F(VistaTest, ANewTablesQuoteHeadingsAreStoredInTheColourTheHeadingsShow) {
  Preparar({"Código"}, kCodigos);
  CListaTick& g = *lista_;
  g.GetNombresCampos().RemoveAll();
  for (int i = 0; i < 30; ++i) g.GetNombresCampos().Add(CString(("Campo " + std::to_string(i + 1)).c_str()));
  g.CargarCabecera();  // no caption file: the default columns
  ASSERT_GT(g.GetNumberCols(), 2);
  // Column 1's heading has no colour of its own: the grid shows it in the headings' colour, and
  // every quote heading takes that one, never white.
  const COLORREF cabecera = g.GetColorFondoCabecera();
  ASSERT_NE(cabecera, RGB(255, 255, 255));
  EXPECT_EQ(g.GetCabeceraBackColor(), cabecera);
  for (int c = 1; c < g.GetNumberCols(); ++c) {
    CUGCell celda;
    g.GetCell(c, -1, &celda);
    EXPECT_EQ(celda.GetBackColor(), cabecera) << c;
  }
}

}  // namespace
