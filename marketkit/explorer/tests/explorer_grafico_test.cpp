// The explorer in a chart: its results grid (the update blocks, the results format, damaged
// results), the explorer without a price series, its information text and its closing flag.
#include "explorer/explorer.h"
#include "explorer/explorergrid.h"
#include "explorer/dlgexplorer.h"
#include "base/file.h"
#include "chartbase/tablaev.h"

#include "base/archive.h"
#include "base/file.h"
#include "grid/actualizacion.h"
#include "testsupport/app_folders.h"
#include "testsupport/archivo_bytes.h"
#include "testsupport/bytes.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/scratch_folder.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/surface.h"
#include "ui/core/wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using orv::grid::Actualizacion;

// Builds an update block by hand, as a scan would send it. Row -1 stands for the headings in the
// column operations and for the whole grid in the repaint ones; blocks that carry no text leave it
// empty.
Actualizacion Bloque(int op, int col, int fila, const char* texto = "") {
  Actualizacion a;
  a.operacion = op;
  a.columna = col;
  a.fila = fila;
  a.texto = texto;
  return a;
}

// Reads a row's cells from left to right. The length comes from the grid, so comparing with a
// two-text vector also fails when the grid has one column too many or too few.
std::vector<std::string> Fila(CExplorerGrid& g, long fila) {
  std::vector<std::string> v;
  for (int c = 0; c < g.GetNumberCols(); ++c) v.emplace_back(g.QuickGetText(c, fila));
  return v;
}

// A grid of two columns ("A", "B") and the rows given.
void Llenar(CExplorerGrid& g, const std::vector<std::vector<std::string>>& filas) {
  // Operation 7 appends a column and takes the text as its heading. The columns go in first
  // because the cell writes below address them by number.
  g.AplicarActualizacion(Bloque(7, 0, -1, "A"));
  g.AplicarActualizacion(Bloque(7, 1, -1, "B"));
  for (long f = 0; f < static_cast<long>(filas.size()); ++f) {
    // Operation 4 appends the row before operation 1 writes its cells: a write to a row that isn't
    // there is refused.
    g.AplicarActualizacion(Bloque(4, 0, f));
    // Two cells are read from each row without a check, so a row passed in must hold at least two
    // texts.
    for (int c = 0; c < 2; ++c) g.AplicarActualizacion(Bloque(1, c, f, filas[f][c].c_str()));
  }
}

// Gives the grid tests their own application folders, with the data folders the result files go
// into, and the Qt application that the windows need. A failed assertion in SetUp keeps the test
// body from running.
class ExplorerGridTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    MakeDataFolders();
    ASSERT_TRUE(orv::EnsureQtApp());
  }
};

// Runs the operations one after another on a single grid, so each case starts from what the
// previous one left. Adding, removing or moving a case changes the counts expected of the cases
// after it.
TEST_F(ExplorerGridTest, LasOperacionesDeActualizacion) {
  CExplorerGrid g;
  Llenar(g, {{"a0", "b0"}, {"a1", "b1"}, {"a2", "b2"}});
  ASSERT_EQ(g.GetNumberCols(), 2);
  ASSERT_EQ(g.GetNumberRows(), 3);
  EXPECT_STREQ(g.QuickGetText(0, -1), "A");
  EXPECT_STREQ(g.QuickGetText(1, -1), "B");

  // The row and column counts are those of the grid after the block, not the change it makes.
  struct Caso {
    const char* nombre;
    Actualizacion bloque;
    BOOL aplicado;
    long filas;
    int columnas;
  };
  // Rows go from 3 to 2 with operation 2, to 1 with operation 8 (only "a2" is left), back to 3
  // with the two inserts and to 4 with the append. Operation 5 accepts a row equal to the count, 2
  // with two rows, as an insert at the end, while operations 0 and 1 refuse row 3 of three.
  // Operation 0 ignores its column: 5 is accepted in a grid of two.
  const Caso casos[] = {
      {"0 redibuja una fila", Bloque(0, 5, 2), TRUE, 3, 2},
      {"0 redibuja toda la tabla", Bloque(0, 0, -1), TRUE, 3, 2},
      {"0 fuera de la tabla", Bloque(0, 0, 3), FALSE, 3, 2},
      {"1 fila fuera", Bloque(1, 0, 3, "x"), FALSE, 3, 2},
      {"2 borra una fila", Bloque(2, 0, 0), TRUE, 2, 2},
      {"8 también borra una fila", Bloque(8, 0, 0), TRUE, 1, 2},
      {"8 sin esa fila", Bloque(8, 0, 7), FALSE, 1, 2},
      {"5 inserta delante", Bloque(5, 0, 0), TRUE, 2, 2},
      {"5 al final", Bloque(5, 0, 2), TRUE, 3, 2},
      {"5 más allá", Bloque(5, 0, 9), FALSE, 3, 2},
      {"6 redibuja la fila", Bloque(6, 0, 1), TRUE, 3, 2},
      {"9 redibuja todo", Bloque(9, 0, -1), TRUE, 3, 2},
      {"3 borra una columna", Bloque(3, 1, -1), TRUE, 3, 1},
      {"3 sin esa columna", Bloque(3, 4, -1), FALSE, 3, 1},
      {"7 añade una columna", Bloque(7, 0, -1, "C"), TRUE, 3, 2},
      {"4 añade una fila", Bloque(4, 0, -1), TRUE, 4, 2},
      {"10 no existe", Bloque(10, 0, 0), FALSE, 4, 2},
      {"255 no existe", Bloque(255, 0, 0), FALSE, 4, 2},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(g.AplicarActualizacion(c.bloque), c.aplicado) << c.nombre;
    // The counts are checked after refused blocks too: a block that returns FALSE must leave the
    // size of the grid as it was.
    EXPECT_EQ(g.GetNumberRows(), c.filas) << c.nombre;
    EXPECT_EQ(g.GetNumberCols(), c.columnas) << c.nombre;
  }
  // After: row 0 new, row 1 the old "a2" row, row 2 new, row 3 new; columns "A" and "C".
  EXPECT_EQ(Fila(g, 1), (std::vector<std::string>{"a2", ""}));
  // The block asked for column 0, yet "C" stands at column 1: operation 7 appends and takes no
  // position from the block.
  EXPECT_STREQ(g.QuickGetText(1, -1), "C");
}

// Operation 0 repaints the row with its heading cell, and the whole grid for row -1: the cells a
// scan filled in a new row show at once, not at the scan's end.
TEST_F(ExplorerGridTest, ElRepintadoDeUnaFilaYDeTodaLaTabla) {
  // Pixels are compared here, so the grid needs a real, visible parent to be painted in.
  CWnd anfitrion;
  ASSERT_TRUE(anfitrion.CreateEx(0, nullptr, "Anfitrión", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, 0));
  CExplorerGrid g;
  ASSERT_TRUE(g.CreateGrid(WS_VISIBLE, CRect(0, 0, 300, 200), &anfitrion, 1));
  Llenar(g, {{"a0", "b0"}, {"a1", "b1"}, {"a2", "b2"}});
  g.SetSH_Width(30);
  // Paints the starting state, so that any red found later was put there by an operation and not
  // by a first painting.
  g.RedrawAll();
  const COLORREF rojo = RGB(255, 0, 0);
  // The centre of a cell of the data area, and of a row's heading cell.
  const auto Centro = [&](int col, long fila) {
    RECT r{};
    g.GetCellRect(col, fila, &r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  const auto Dato = [&](int col, long fila) {
    const CPoint p = Centro(col, fila);
    return g.m_CUGGrid->GetSurface()->Pixel(p.x, p.y);
  };
  // The row headings are painted on a surface of their own. Only the height comes from the cell; x
  // is fixed at 10, which falls inside the width of 30 set above.
  const auto Lateral = [&](long fila) {
    const CPoint p = Centro(-1, fila);
    return g.m_CUGSideHdg->GetSurface()->Pixel(10, p.y);
  };
  // Colours set without painting show only when an operation repaints them.
  for (long f : {1L, 2L}) {
    // Column 1 is coloured while the blocks below name column 0, so finding it red shows that the
    // whole row was painted and not just the named cell. Column -1 is the row's heading cell.
    g.QuickSetBackColor(1, f, rojo);
    g.QuickSetBackColor(-1, f, rojo);
  }
  // Without this the later checks would prove nothing: setting the colour must not paint by
  // itself.
  ASSERT_NE(Dato(1, 1), rojo);
  EXPECT_TRUE(g.AplicarActualizacion(Bloque(0, 0, 1)));
  EXPECT_EQ(Dato(1, 1), rojo) << "the other cells of the row";
  EXPECT_EQ(Lateral(1), rojo) << "the row's heading cell";
  EXPECT_NE(Dato(1, 2), rojo) << "another row is left alone";
  EXPECT_TRUE(g.AplicarActualizacion(Bloque(0, 0, -1)));
  EXPECT_EQ(Dato(1, 2), rojo);
  EXPECT_EQ(Lateral(2), rojo);
  g.DestroyWindow();
  anfitrion.DestroyWindow();
}

// Fixes the results format byte by byte: mark, version, the base grid's layout, column count, row
// count, headings, cells row by row, and a flag telling whether an explorer's state follows. A
// change in the order or width of a field breaks files already saved.
TEST_F(ExplorerGridTest, LosResultadosEnBytes) {
  CExplorerGrid g;
  Llenar(g, {{"SAN", "9.50"}, {"Código", ""}});
  const std::vector<BYTE> todo = orv::test::ArchivoABytes([&](CArchive& ar) { g.Serialize(ar); });
  // The qualified call runs the base class's Serialize instead of the override. Its bytes are
  // taken as they come, so this test fixes where the layout goes and not what it holds.
  const std::vector<BYTE> disposicion =
      orv::test::ArchivoABytes([&](CArchive& ar) { static_cast<CGridTabla&>(g).CGridTabla::Serialize(ar); });
  const std::string cabecera = orv::test::Bytes().text("OEXR").u16(2).data();
  // Accented letters take one byte in the file: "ó" is F3. The literal is split after it because
  // the "d" that follows is a hexadecimal digit and would be read as part of the escape.
  const std::string celdas = orv::test::Bytes()
                                 .i32(2)
                                 .i32(2)
                                 .str("A")
                                 .str("B")
                                 .str("SAN")
                                 .str("9.50")
                                 .str("C\xF3" "digo")
                                 .str("")
                                 .data();
  // Without an explorer's state: a 0 after the cells.
  const std::string esperado =
      cabecera + std::string(disposicion.begin(), disposicion.end()) + celdas + orv::test::Bytes().i32(0).data();
  EXPECT_EQ(std::string(todo.begin(), todo.end()), esperado);
  // The first version ends with the cells, and reads the same.
  {
    // The same bytes with version 1 and no flag at the end. The reader must go by the version and
    // not look for a flag there, since the data ends with the last cell.
    std::string v1 = orv::test::Bytes().text("OEXR").u16(1).data() + std::string(disposicion.begin(), disposicion.end()) +
                     celdas;
    CMemFile leer(reinterpret_cast<BYTE*>(v1.data()), static_cast<UINT>(v1.size()));
    CArchive ar(&leer, CArchive::load);
    CExplorerGrid antigua;
    antigua.Serialize(ar);
    EXPECT_EQ(Fila(antigua, 0), (std::vector<std::string>{"SAN", "9.50"}));
  }
  // With a state: the state's bytes after a 1, handed to whoever takes it once all is read.
  tagESTADO_EXPLORER estado;
  estado.proyecto = "Rupturas";
  estado.descripcion = "d";
  estado.archivo = "/x/Rupturas.plo";
  estado.definicion.simbolos = "SAN";
  estado.definicion.condicion = "Rsi > 70";
  estado.definicion.columnas.push_back({"Rsi", "RSI", "14", 1});
  // The first function supplies the state when the grid is written, and returning true says there
  // is one. The second receives it when a grid is read. Either may be null.
  g.SetEstado([&](tagESTADO_EXPLORER& e) {
    e = estado;
    return true;
  },
              nullptr);
  const std::vector<BYTE> conEstado = orv::test::ArchivoABytes([&](CArchive& ar) { g.Serialize(ar); });
  // The leading 1 is the flag. Then come project, description and file, followed by the
  // definition: symbols, market (left empty here), condition, the number of columns and each
  // column's four fields.
  const std::string bytesEstado = orv::test::Bytes()
                                      .i32(1)
                                      .str("Rupturas")
                                      .str("d")
                                      .str("/x/Rupturas.plo")
                                      .str("SAN")
                                      .str("")
                                      .str("Rsi > 70")
                                      .i32(1)
                                      .str("Rsi")
                                      .str("RSI")
                                      .str("14")
                                      .i32(1)
                                      .data();
  EXPECT_EQ(std::string(conEstado.begin(), conEstado.end()),
            cabecera + std::string(disposicion.begin(), disposicion.end()) + celdas + bytesEstado);
  {
    std::string bytes(conEstado.begin(), conEstado.end());
    CMemFile leer(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&leer, CArchive::load);
    CExplorerGrid otra;
    tagESTADO_EXPLORER tomado;
    // This grid has just the receiving function: reading needs no supplier.
    otra.SetEstado(nullptr, [&](const tagESTADO_EXPLORER& e) { tomado = e; });
    otra.Serialize(ar);
    EXPECT_EQ(tomado.proyecto, "Rupturas");
    EXPECT_EQ(tomado.archivo, "/x/Rupturas.plo");
    EXPECT_TRUE(tomado.definicion == estado.definicion);
  }
  // With no supplier, the file saved below goes back to the form with a 0 after the cells.
  g.SetEstado(nullptr, nullptr);

  // Read back into another grid, through a file.
  const CString ruta = App("Datos/General/resultados.exr").c_str();
  ASSERT_TRUE(g.Grabar(ruta));
  CExplorerGrid otra;
  // A column already there shows that loading replaces the contents: the count below must be 2,
  // not 3.
  otra.AplicarActualizacion(Bloque(7, 0, -1, "vieja"));
  ASSERT_TRUE(otra.Cargar(ruta));
  EXPECT_EQ(otra.GetNumberCols(), 2);
  EXPECT_EQ(Fila(otra, 0), (std::vector<std::string>{"SAN", "9.50"}));
  EXPECT_EQ(Fila(otra, 1), (std::vector<std::string>{"Código", ""}));
  EXPECT_STREQ(otra.QuickGetText(0, -1), "A");
}

// Cargar reports damaged data by returning FALSE and leaves the grid with no rows or columns,
// whatever it held before and however much was read before the failure.
TEST_F(ExplorerGridTest, UnosResultadosQueNoSeLeenDejanLaTablaVacia) {
  CExplorerGrid g;
  Llenar(g, {{"SAN", "1"}, {"BBV", "2"}});
  const std::vector<BYTE> bytes = orv::test::ArchivoABytes([&](CArchive& ar) { g.Serialize(ar); });
  const std::string entero(bytes.begin(), bytes.end());
  struct Caso {
    const char* nombre;
    std::string datos;
  };
  std::string otraMarca = entero;
  otraMarca[0] = 'X';
  // The version follows the four letters of the mark with its low byte first, so byte 4 turns
  // version 2 into 3, one above the version written here.
  std::string otraVersion = entero;
  otraVersion[4] = 3;
  std::string enorme = entero;
  // The row count sits 4 bytes before the first heading ("\x01" "A").
  const std::size_t pos = entero.find(std::string("\x01" "A", 2));
  ASSERT_NE(pos, std::string::npos);
  // The count is stored low byte first, so this is its highest byte: 2 becomes 0x7F000002, over
  // two thousand million rows. It is still positive, so a test for negative counts would not stop
  // it.
  enorme[pos - 1] = '\x7F';
  // The shortened case loses 3 of the 4 bytes of the final flag. Its cells are all there and can
  // be read, yet the grid must still end up empty.
  const Caso casos[] = {
      {"vacío", ""},
      {"otra marca", otraMarca},
      {"otra versión", otraVersion},
      {"cortado", entero.substr(0, entero.size() - 3)},
      {"una cuenta enorme", enorme},
  };
  int n = 0;
  for (const Caso& c : casos) {
    const CString ruta = App("Datos/General/danado" + std::to_string(n++) + ".exr").c_str();
    {
      // The inner block closes the stream, so the bytes are on disk before Cargar opens the file.
      std::ofstream f(ruta.GetString(), std::ios::binary);
      f << c.datos;
    }
    CExplorerGrid otra;
    // Starts with a row and two columns, so that the zero counts below show the grid was cleared
    // and not merely left unfilled.
    Llenar(otra, {{"x", "y"}});
    EXPECT_FALSE(otra.Cargar(ruta)) << c.nombre;
    EXPECT_EQ(otra.GetNumberRows(), 0) << c.nombre;
    EXPECT_EQ(otra.GetNumberCols(), 0) << c.nombre;
  }
  CExplorerGrid sinArchivo;
  EXPECT_FALSE(sinArchivo.Cargar(App("Datos/General/no-existe.exr").c_str()));
  // Each failure left one line in the error log.
  std::ifstream log(App("Error.log"));
  // Five damaged files and the missing one make 6. Any other line logged during this test would
  // also be counted.
  int lineas = 0;
  for (std::string l; std::getline(log, l);) ++lineas;
  EXPECT_EQ(lineas, 6);
}

// A window that takes the explorer's posts as the chart window does: codes are recorded, blocks
// are applied to a grid and freed.
class CSumidero : public CWnd {
public:
  // May stay null: the blocks are then taken and recorded but not applied.
  CExplorerGrid* grid = nullptr;
  std::vector<int> codigos;
  std::vector<int> operaciones;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMANDO_TABLA) {
      // One message carries two kinds of value: below 0x10000 it is a plain code, such as 778, and
      // from there on it stands for a block's handle.
      if (wParam < 0x10000) {
        codigos.push_back(static_cast<int>(wParam));
        return 1;
      }
      Actualizacion a;
      if (orv::grid::TomarBloque(orv::grid::HandleDeWParam(wParam), &a)) {
        operaciones.push_back(a.operacion);
        if (grid != nullptr) grid->AplicarActualizacion(a);
      }
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Adds a window to receive the explorer's posts, a test chart and scripted answers for dialogs and
// message boxes.
class ExplorerGraficoTest : public ExplorerGridTest {
protected:
  void SetUp() override {
    ExplorerGridTest::SetUp();
    ASSERT_TRUE(sumidero.CreateEx(0, nullptr, "sumidero", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
  }
  void TearDown() override {
    sumidero.DestroyWindow();
    ExplorerGridTest::TearDown();
  }
  CSumidero sumidero;
  orv::test::CGraficoPrueba grafico;
  orv::ScriptedUiDriver ui_;
  // Declared after ui_, so it is destroyed first and the driver is uninstalled while the script it
  // points to still exists.
  orv::ScopedModalDriver usarUi_{ui_};
};

// The explorer a chart runs is the user's choice: none chosen (none to choose, or cancelled), one
// that cannot be read or is not built: the user is told and the panel is asked to go (778).
TEST_F(ExplorerGraficoTest, SinExplorerQueCorrerPide778) {
  // The cases share one folder, so their order matters: the file written by the second is still
  // there for the third, and the fourth overwrites it.
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;
    std::vector<std::string> cajas;
  };
  const std::string carpeta = App("Documentos/Vba/Exploradores/");
  std::filesystem::create_directories(carpeta);
  const Caso casos[] = {
      {"ninguno que elegir", [] {}, {"No hay ningún explorer: cree uno con «Gráficos > Crear Explorer»."}},
      {"elección cancelada",
       [&] {
         // The file has only to exist for the choice dialog to have something to offer. Its
         // contents matter in the next case, where the choice is accepted and reading fails.
         orv::test::WriteFile(carpeta + "Rupturas.plo", "no es un explorer");
         ui_.OnDialog([](CDialog& d) { d.EndDialog(IDCANCEL); });
       },
       {}},
      {"ilegible",
       [&] { ui_.OnDialog([](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); }); },
       {"No se ha podido leer el explorer " + carpeta + "Rupturas.plo."}},
      {"sin compilar",
       [&] {
         // Writes a well-formed file, the explorer first and its document after it, for a project
         // that has a name but was never built.
         CExplorerDoc doc;
         doc.SetNombreProyecto("Rupturas");
         CExplorer e(nullptr, &doc, nullptr);
         CFile f((carpeta + "Rupturas.plo").c_str(), CFile::modeCreate | CFile::modeWrite);
         CArchive ar(&f, CArchive::store);
         e.Serialize(ar);
         doc.Serialize(ar);
         // The archive is closed before its file, so that what it still holds in its buffer gets
         // written.
         ar.Close();
         f.Close();
         ui_.OnDialog([](CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); });
       },
       {"El explorer «Rupturas» no está compilado: ábralo con «Programación > Modificar Explorer» y acéptelo."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Drops the scripts and message texts of the previous case, because the texts are compared as
    // a whole.
    ui_.Clear();
    sumidero.codigos.clear();
    c.preparar();
    CExplorer explorer(nullptr, nullptr, &grafico);
    // The target window has to be known before Inicializar, which is where the request to go is
    // sent.
    explorer.SetVentanaDestino(sumidero.GetSafeHwnd());
    EXPECT_FALSE(explorer.Inicializar());
    // The code is posted, not sent, so it reaches the window once the pending messages are
    // handled.
    orv::PumpPendingMessages();
    EXPECT_EQ(sumidero.codigos, (std::vector<int>{778}));
    EXPECT_FALSE(explorer.EnMarcha());
    EXPECT_EQ(ui_.Texts(), c.cajas);
  }
}

// Without a chart nothing runs, but the grid must exist all the same, and Cerrar must still raise
// the closing flag that GetCerrando reads.
TEST_F(ExplorerGraficoTest, SinGraficoNoExplora) {
  CExplorer explorer(nullptr, nullptr, nullptr);
  EXPECT_FALSE(explorer.Inicializar());
  ASSERT_NE(explorer.GetGrid(), nullptr);
  explorer.Cerrar();
  EXPECT_TRUE(explorer.GetCerrando());
}

}  // namespace
