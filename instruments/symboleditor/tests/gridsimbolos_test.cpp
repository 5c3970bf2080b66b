// The symbol grid: its filter, kinds and price files as tables, and the grid itself on real windows
// off screen over the shipped instrument files copied into a scratch folder.
#include "symboleditor/gridsimbolos.h"

#include "appresources/appresources.h"
#include "base/archive.h"
#include "base/collate.h"
#include "base/fields.h"
#include "base/msgbox.h"
#include "markets/mercados.h"
#include "storage/olestreamfile.h"
#include "symboleditor/mensajes.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"
#include "testsupport/scratch_folder.h"
#include "testsupport/source_dir.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace se = orv::symboleditor;
namespace fs = std::filesystem;

namespace {

// ---- tables ---------------------------------------------------------------------------------------

TEST(FiltroSimbolos, EleccionPorTextos) {
  // The word for "all" is passed in by the caller, so this test needs no registered resources and
  // no window.
  const CString todos = "Todos";
  struct Caso {
    const char* mercado;
    const char* tipo;
    se::FiltroSimbolos esperado;
  };
  const Caso casos[] = {
      {"Todos", "Todos", se::FiltroSimbolos::Todos},
      {"todos", "TODOS", se::FiltroSimbolos::Todos},
      {nullptr, "Todos", se::FiltroSimbolos::Ninguno},
      {"Todos", nullptr, se::FiltroSimbolos::Ninguno},
      {nullptr, nullptr, se::FiltroSimbolos::Ninguno},
      {"NYSE", "Todos", se::FiltroSimbolos::Mercado},
      {"Todos", "Valor (V)", se::FiltroSimbolos::Tipo},
      {"NYSE", "Valor (V)", se::FiltroSimbolos::MercadoYTipo},
      // Past the first test "Todos" keeps its letter case: "todos" is then a market name.
      {"todos", "Valor (V)", se::FiltroSimbolos::MercadoYTipo},
      {"NYSE", "TODOS", se::FiltroSimbolos::MercadoYTipo},
  };
  // Null texts are replaced in the failure message, because streaming a null char pointer is
  // undefined.
  for (const Caso& c : casos)
    EXPECT_EQ(se::ElegirFiltro(c.mercado, c.tipo, todos), c.esperado)
        << (c.mercado ? c.mercado : "(null)") << " | " << (c.tipo ? c.tipo : "(null)");
}

// Base for the tests that need the application's resources. The Qt application has to exist before
// they are registered, and a failed ASSERT in SetUp keeps the test body from running.
class ConRecursos : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    orv::appresources::Registrar();
  }
};

TEST_F(ConRecursos, TextosYLetrasDeLosTipos) {
  struct Caso {
    char letra;
    const char* texto;
  };
  // Five letters have a text, and each pair is checked in both directions: 'V' gives "Valor (V)",
  // and that text gives 'V' back.
  const Caso casos[] = {{'D', "Divisas (D)"}, {'F', "Futuro (F)"}, {'I', "Indices (I)"}, {'U', "Fondos (U)"},
                        {'V', "Valor (V)"}};
  for (const Caso& c : casos) {
    EXPECT_EQ(se::TextoTipo(c.letra), c.texto);
    EXPECT_EQ(se::ObtenerTipo(c.texto), c.letra);
  }
  // The letter must match in case, so 'v' is unknown and gives an empty text. In the other
  // direction the whole text must match: "Valor" without its "(V)" gives -1.
  for (char otra : {'E', 'G', 'O', '\0', 'v'}) EXPECT_EQ(se::TextoTipo(otra), "") << otra;
  for (const char* otro : {"", "Todos", "valor (v)", "Opciones (O)", "Valor"}) EXPECT_EQ(se::ObtenerTipo(otro), -1) << otro;
}

// Builds a zeroed record with just these fields set. The vendor stays empty, so a test that wants
// the record to pass the grid's filter has to fill in DataVendor itself.
tagSIMBOLO Simbolo(const char* codigo, const char* mercado, char tipo, const char* path = "") {
  tagSIMBOLO s{};
  orv::SetTextField(s.Codigo, CString(codigo));
  orv::SetTextField(s.Mercado, CString(mercado));
  orv::SetTextField(s.Path, CString(path));
  s.Tipo = tipo;
  return s;
}

TEST(FicherosPrecios, RutasDentroDeLaCarpetaDeDatos) {
  struct Caso {
    tagSIMBOLO simbolo;
    const char* base;  // relative to the application directory; empty: no file at all
  };
  // The usual place is the data folder, then "01", the market and the code. "010096.DJI" in market
  // "0096" thus gives 01/0096/010096.DJI, where "01" matches the first two characters of the code.
  const Caso casos[] = {
      {Simbolo("010096.DJI", "0096", 'I'), "Livaro/Datos/01/0096/010096.DJI"},
      // The record's own place inside the price data wins.
      {Simbolo("010001SAN", "0001", 'V', "Livaro/Datos/01/Otra/010001SAN"), "Livaro/Datos/01/Otra/010001SAN"},
      // A place outside it is not taken: the usual place instead.
      {Simbolo("010001SAN", "0001", 'V', "Livaro/Datos/../../x"), "Livaro/Datos/01/0001/010001SAN"},
      // A code that would climb out of the price data gives no file to remove.
      {Simbolo("..0001X", "..", 'V'), ""},
  };
  orv::test::ScratchFolder dir;
  ASSERT_TRUE(dir.ok());
  // Only the root of the price data is created. The paths come back although none of the files
  // exist, so the function builds names and leaves the existence check to its caller.
  fs::create_directories(dir / "Livaro/Datos");
  for (const Caso& c : casos) {
    const std::vector<std::string> ficheros = se::FicherosPrecios(dir.path(), c.simbolo);
    const std::string codigo(orv::GetTextField(c.simbolo.Codigo).View());
    if (!*c.base) {
      EXPECT_TRUE(ficheros.empty()) << codigo;
      continue;
    }
    const std::string base = dir / c.base;
    // Comparing whole vectors fixes the order of the three extensions as well as their number.
    EXPECT_EQ(ficheros, (std::vector<std::string>{base + ".min", base + ".fd", base + ".tck"})) << codigo;
  }
}

// ---- the grid on windows -------------------------------------------------------------------------

// The program's window as the grid sees it: it answers the filter texts and records the symbol
// under the cursor.
class Propietario : public CWnd {
public:
  // The defaults let every symbol of the vendor "Livaro" through. The window answers with pointers
  // into these strings, so a test changes them only between two fills of the grid.
  std::string mercado = "Todos", vendor = "Livaro", tipo = "Todos";
  // When set, the market query is answered with 0, which the grid sees as a missing text and not
  // as an empty one.
  bool sinMercado = false;
  std::vector<std::string> actuales;  // codes of the 2034 messages

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case se::WM_SE_TEXTO_MERCADO: return sinMercado ? 0 : reinterpret_cast<LRESULT>(mercado.c_str());
      case se::WM_SE_TEXTO_VENDOR: return reinterpret_cast<LRESULT>(vendor.c_str());
      case se::WM_SE_TEXTO_TIPO: return reinterpret_cast<LRESULT>(tipo.c_str());
      case se::WM_SE_SIMBOLO_ACTUAL:
        // The code is copied out during the message, since the record behind lParam is only lent
        // for the call.
        actuales.emplace_back(orv::GetTextField(reinterpret_cast<const tagSIMBOLO*>(lParam)->Codigo).View());
        return 0;
      default: return CWnd::WindowProc(message, wParam, lParam);
    }
  }
};

// The main window: records what is posted to it.
class Principal : public CWnd {
public:
  std::vector<std::pair<UINT, WPARAM>> recibidos;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The same message number has two uses. Sent to the owner it asks for the vendor text; posted
    // to the main window it carries the table position of an edited symbol in wParam.
    if (message == se::WM_SE_TEXTO_VENDOR || message == se::WM_SE_SIMBOLOS_BORRADOS) {
      recibidos.emplace_back(message, wParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Builds the tables, the windows and the message box driver for the grid tests. The owner holds a
// frame, the frame holds the grid, and a separate main window receives what is posted. Each test
// creates its grid through Crear and may change the files freely, since they are copies in a
// scratch folder.
class GridSimbolosTest : public ConRecursos {
protected:
  void SetUp() override {
    ConRecursos::SetUp();
    ASSERT_TRUE(dir.ok());
    const std::string general = orv::test::SourceDir() + "/data/Datos/General/";
    // The tests below overwrite, delete and even block these files, so they must never work on the
    // shipped ones.
    for (const char* f : {"Vendors.txt", "Mercados.dat", "Simbolos.dat"}) {
      fs::create_directories(dir / "Datos/General");
      fs::copy_file(general + f, dir / (std::string("Datos/General/") + f));
    }
    // Markets are loaded before symbols because the symbol table is built with a pointer to the
    // market table.
    ASSERT_EQ(vendors.Load((dir / "Datos/General/Vendors.txt").c_str()), 1);
    ASSERT_EQ(mercados.Load((dir / "Datos/General/Mercados.dat").c_str()), 1);
    ASSERT_EQ(simbolos.Load((dir / "Datos/General/Simbolos.dat").c_str()), 1);
    // From here on message boxes are answered by the script. Without it, a question in a test
    // would wait for a user.
    orv::SetModalDriver(&cajas);
    ASSERT_TRUE(propietario.CreateEx(0, nullptr, "Editor", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, 0));
    ASSERT_TRUE(marco.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 680, 480, propietario.GetSafeHwnd(), 0));
    ASSERT_TRUE(principal.CreateEx(0, nullptr, "Principal", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
  }
  void TearDown() override {
    // The grid goes first, while its frame and owner still exist. Messages left in the queue are
    // then delivered while the window objects are alive, and the driver is detached last, so a box
    // raised on the way still finds it.
    grid.reset();
    marco.DestroyWindow();
    propietario.DestroyWindow();
    principal.DestroyWindow();
    orv::PumpPendingMessages();
    orv::SetModalDriver(nullptr);
  }

  // A grid over the tables, in the frame, with a storage or none.
  CGridSimbolos& Crear(IStorage* storage = nullptr) {
    // Assigning here destroys any earlier grid. The storage stays with the test, which must reset
    // the grid before releasing it, because the grid writes its layout when it is destroyed.
    grid = std::make_unique<CGridSimbolos>(&vendors, &mercados, &simbolos, storage);
    grid->SetDirectorioAplicacion(dir.path());
    grid->SetVentanaPrincipal(&principal);
    // EXPECT is needed here: ASSERT returns without a value and cannot be used in a function that
    // returns a reference.
    EXPECT_TRUE(grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 660, 460), &marco, 1236));
    return *grid;
  }

  // Reads the texts as shown, from top to bottom, so the result follows the current sort.
  std::vector<std::string> Columna(int col) const {
    std::vector<std::string> v;
    for (long r = 0; r < grid->GetNumberRows(); ++r) v.emplace_back(grid->QuickGetText(col, r));
    return v;
  }
  // Whether texts are in Spanish dictionary order (or its reverse).
  static bool EnOrden(const std::vector<std::string>& v, bool descendente = false) {
    const auto menor = [](const std::string& a, const std::string& b) {
      return orv::CollateLess(CString(a.c_str()), CString(b.c_str()));
    };
    // A list is descending when it is ascending read backwards. Equal neighbours pass in both
    // directions, so repeated texts do not fail the check.
    return descendente ? std::is_sorted(v.rbegin(), v.rend(), menor) : std::is_sorted(v.begin(), v.end(), menor);
  }
  // Gives -1 for a missing text. That would count as "before" anything else, so callers check for
  // >= 0 before comparing positions.
  static long Posicion(const std::vector<std::string>& v, const char* texto) {
    const auto it = std::find(v.begin(), v.end(), texto);
    return it == v.end() ? -1 : long(it - v.begin());
  }
  // Looks a row up by the short code shown in column 0, ".DJI" for "010096.DJI". Sorting or
  // refilling moves rows, so a number found earlier must not be used after either. It works only
  // while the symbol column is the first one.
  long Fila(const char* simbolo) const {
    for (long r = 0; r < grid->GetNumberRows(); ++r)
      if (std::string(grid->QuickGetText(0, r)) == simbolo) return r;
    return -1;
  }
  std::vector<std::pair<UINT, WPARAM>> Publicados() {
    // Posted messages wait in the queue until it is pumped, so reading the list without this would
    // miss them. The list is not cleared between calls and holds everything since the start of the
    // test.
    orv::PumpPendingMessages();
    return principal.recibidos;
  }
  // The shipped symbols of vendor 01 in a market, or all of them.
  int Cuenta(const char* mercado = nullptr) const {
    // Counts from the table itself, so the expected row numbers follow the shipped file and are
    // not written into the tests.
    int n = 0;
    for (INT_PTR i = 0; i < simbolos.GetItems().GetSize(); ++i) {
      const tagSIMBOLO& s = simbolos.GetItems()[i];
      if (orv::GetTextField(s.DataVendor) == "Livaro" && (!mercado || orv::GetTextField(s.Mercado) == mercado)) ++n;
    }
    return n;
  }

  // Members are destroyed in reverse order: the grid before the windows and tables it points to,
  // the scratch folder after everything that uses its files. The markets must also stay above the
  // symbols, which take their address.
  orv::test::ScratchFolder dir;
  CAdmDataVendor vendors;
  CAdmMercados mercados;
  CAdmSimbolos simbolos{&mercados};
  orv::ScriptedModalDriver cajas;
  Propietario propietario;
  CWnd marco;
  Principal principal;
  std::unique_ptr<CGridSimbolos> grid;
};

TEST_F(GridSimbolosTest, ColumnasPorDefectoYFilasPorCabecera) {
  CGridSimbolos& g = Crear();
  ASSERT_EQ(g.GetNumberCols(), 6);
  const char* cabeceras[] = {"Símbolo", "Mercado", "Vendor", "Nombre", "Descripción", "Tipo Valor"};
  const int anchos[] = {50, 50, 60, 150, 130, 75};
  for (int c = 0; c < 6; ++c) {
    EXPECT_STREQ(g.QuickGetText(c, -1), cabeceras[c]);
    // The width given, or the heading's own measure when its text is wider.
    EXPECT_EQ(g.GetColWidth(c), std::max(anchos[c], g.AnchoParaCabecera(c)));
  }
  EXPECT_EQ(g.GetSH_Width(), 0);
  g.ActualizarDatosGrid(nullptr);
  ASSERT_EQ(g.GetNumberRows(), Cuenta());
  // Codes, markets, vendors and kinds read whole; names and descriptions keep their widths.
  for (const int c : {0, 1, 2, 5})
    for (long r = 0; r < g.GetNumberRows(); ++r) EXPECT_GE(g.GetColWidth(c), g.AnchoParaCelda(c, r)) << c << " " << r;
  EXPECT_EQ(g.GetColWidth(3), std::max(150, g.AnchoParaCabecera(3)));
  const long dji = Fila(".DJI");
  ASSERT_GE(dji, 0);
  EXPECT_STREQ(g.QuickGetText(1, dji), "0096");
  EXPECT_STREQ(g.QuickGetText(2, dji), "Livaro");
  EXPECT_STREQ(g.QuickGetText(5, dji), "Indices (I)");
  CString codigo, mercado;
  // The row keeps the full code and the market apart from its visible text, which lacks the first
  // six characters: ".DJI" is shown and "010096.DJI" is stored.
  ASSERT_TRUE(g.GetIdentidadFila(dji, &codigo, &mercado));
  EXPECT_EQ(codigo, "010096.DJI");
  EXPECT_EQ(mercado, "0096");
  // Columns 0 to 2 are centred.
  CUGCell cell;
  g.GetCell(0, dji, &cell);
  EXPECT_EQ(cell.GetAlignment() & UG_ALIGNCENTER, UG_ALIGNCENTER);
}

TEST_F(GridSimbolosTest, FiltroPorMercadoTipoYTextoQueFalta) {
  CGridSimbolos& g = Crear();
  const st_mercado* m = mercados.GetItemCodigo("0096");
  ASSERT_NE(m, nullptr);
  // The owner's text is the market's name while column 1 shows its code, so the filter has to
  // translate one into the other. The name is read from the table to match the shipped file.
  propietario.mercado = orv::GetTextField(m->Nombre).Str();
  g.ActualizarDatosGrid(nullptr);
  EXPECT_EQ(g.GetNumberRows(), Cuenta("0096"));
  for (const std::string& s : Columna(1)) EXPECT_EQ(s, "0096");

  propietario.tipo = "Indices (I)";
  g.ActualizarDatosGrid(nullptr);
  // Both filters now apply together, and the comparison of whole lists also fixes the order of the
  // two rows.
  EXPECT_EQ(Columna(0), (std::vector<std::string>{".DJI", ".SPX"}));

  propietario.mercado = "Todos";
  g.ActualizarDatosGrid(nullptr);
  for (const std::string& s : Columna(5)) EXPECT_EQ(s, "Indices (I)");
  // The loop above would pass on an empty grid. More than two rows proves that indices from
  // outside market "0096" came back once the market filter was lifted.
  EXPECT_GT(g.GetNumberRows(), 2);

  // The kind filter is still set, yet the missing market text alone empties the grid.
  propietario.sinMercado = true;
  g.ActualizarDatosGrid(nullptr);
  EXPECT_EQ(g.GetNumberRows(), 0);

  propietario.sinMercado = false;
  propietario.vendor = "Nadie";
  g.ActualizarDatosGrid(nullptr);
  EXPECT_EQ(g.GetNumberRows(), 0);
}

TEST_F(GridSimbolosTest, TipoDesconocidoSinTextoNiHoja) {
  // 'E' is a letter without a text. The vendor is set as well, because otherwise the filter would
  // drop the record and no row would be there to test.
  tagSIMBOLO e = Simbolo("010096OPC", "0096", 'E');
  orv::SetTextField(e.DataVendor, CString("Livaro"));
  ASSERT_EQ(simbolos.Add(e), 1);
  CGridSimbolos& g = Crear();
  int hojas = 0;
  g.SetEditor([&](CWnd*, tagSIMBOLO&, CAdmMercados*, CAdmDataVendor*) {
    ++hojas;
    return IDOK;
  });
  g.ActualizarDatosGrid(nullptr);
  const long r = Fila("OPC");
  ASSERT_GE(r, 0);
  EXPECT_STREQ(g.QuickGetText(5, r), "");
  // The row is listed with an empty kind, but a double click on it opens no sheet and posts
  // nothing.
  g.OnDClicked(0, r, nullptr, nullptr, FALSE);
  EXPECT_EQ(hojas, 0);
  EXPECT_TRUE(Publicados().empty());
}

TEST_F(GridSimbolosTest, EditarReescribeSuFilaGuardaYPublica) {
  CGridSimbolos& g = Crear();
  g.ActualizarDatosGrid(nullptr);
  const std::vector<std::string> antes = Columna(0);
  const long r = Fila("IBM");
  ASSERT_GE(r, 0);
  CWnd* padre = nullptr;
  // This function takes the place of the modal sheet: it changes the record it is given and
  // returns the button pressed. It also records the parent window, which must be the grid, and
  // checks that the grid's own tables are passed on.
  g.SetEditor([&](CWnd* p, tagSIMBOLO& s, CAdmMercados* m, CAdmDataVendor* v) {
    padre = p;
    EXPECT_EQ(m, &mercados);
    EXPECT_EQ(v, &vendors);
    orv::SetTextField(s.Nombre, CString("Nuevo nombre"));
    return IDOK;
  });
  g.OnDClicked(3, r, nullptr, nullptr, FALSE);
  EXPECT_EQ(padre, &g);
  EXPECT_STREQ(g.QuickGetText(3, r), "Nuevo nombre");
  EXPECT_EQ(Columna(0), antes);  // only its row changed
  // The message carries the symbol's position in the table and not its row, and the two differ
  // once the grid is sorted or filtered.
  const int pos = simbolos.GetItemPos("010096IBM", "0096");
  EXPECT_EQ(Publicados(), (std::vector<std::pair<UINT, WPARAM>>{{se::WM_SE_TEXTO_VENDOR, static_cast<WPARAM>(pos)}}));
  // The file holds it.
  CAdmSimbolos leidos;
  // A fresh table reads the file again, so the new name must have been saved and not just kept in
  // memory.
  ASSERT_EQ(leidos.Load((dir / "Datos/General/Simbolos.dat").c_str()), 1);
  ASSERT_NE(leidos.GetItemFromName("010096IBM"), nullptr);
  EXPECT_EQ(orv::GetTextField(leidos.GetItemFromName("010096IBM")->Nombre), "Nuevo nombre");
}

TEST_F(GridSimbolosTest, HojaCanceladaNoCambiaNada) {
  CGridSimbolos& g = Crear();
  g.ActualizarDatosGrid(nullptr);
  // The whole file is kept as text, so even a save that wrote other bytes for the same symbols
  // would be noticed.
  const std::string fichero = orv::test::ReadFile(dir / "Datos/General/Simbolos.dat");
  const long r = Fila("IBM");
  // The record is changed and then cancelled, so the grid must not let this name reach the table,
  // the row or the file.
  g.SetEditor([](CWnd*, tagSIMBOLO& s, CAdmMercados*, CAdmDataVendor*) {
    orv::SetTextField(s.Nombre, CString("Otro"));
    return IDCANCEL;
  });
  // The request comes by the Return key on the current row this time, not by a double click.
  // OnKeyDown takes the key by address.
  UINT tecla = VK_RETURN;
  g.GotoRow(r);
  g.OnKeyDown(&tecla, FALSE);
  EXPECT_NE(orv::GetTextField(simbolos.GetItemFromName("010096IBM")->Nombre), "Otro");
  EXPECT_NE(std::string(g.QuickGetText(3, r)), "Otro");
  EXPECT_EQ(orv::test::ReadFile(dir / "Datos/General/Simbolos.dat"), fichero);
  EXPECT_TRUE(Publicados().empty());
}

TEST_F(GridSimbolosTest, HojaCanceladaConservaLaSemanaGuardadaEnSuPagina) {
  CGridSimbolos& g = Crear();
  g.ActualizarDatosGrid(nullptr);
  const long r = Fila("IBM");
  ASSERT_GE(r, 0);
  // The session page's "&Guardar" handed a Friday 09:00-24:00 over; the sheet was then cancelled.
  g.SetEditor([](CWnd*, tagSIMBOLO& s, CAdmMercados*, CAdmDataVendor*) {
    std::memset(s.Sesiones, 0, sizeof s.Sesiones);
    s.Sesiones[4].Activo = 1;
    s.Sesiones[4].NumPeriodos = 1;
    // Opening and closing come first in the period: 9 * 3600 = 32400 and 24 * 3600 = 86400
    // seconds. The second value means midnight at the end of the day and must not wrap to 0.
    s.Sesiones[4].Periodos[0] = {9 * 3600, 24 * 3600, 0, 0, 0};
    s.TipoHorario = 3;
    return IDCANCEL;
  });
  const std::string nombre = orv::GetTextField(simbolos.GetItemFromName("010096IBM")->Nombre).GetString();
  g.OnDClicked(0, r, nullptr, nullptr, FALSE);
  const tagSIMBOLO* s = simbolos.GetItemFromName("010096IBM");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Sesiones[4].Periodos[0].Cierre, 24 * 3600);
  EXPECT_EQ(s->TipoHorario, 3);
  EXPECT_EQ(orv::GetTextField(s->Nombre), nombre.c_str());
  const int pos = simbolos.GetItemPos("010096IBM", "0096");
  // Unlike a plain cancel, this one posts the message and writes the file, since the week and its
  // time basis were already handed over.
  EXPECT_EQ(Publicados(), (std::vector<std::pair<UINT, WPARAM>>{{se::WM_SE_TEXTO_VENDOR, static_cast<WPARAM>(pos)}}));
  CAdmSimbolos leidos;
  ASSERT_EQ(leidos.Load((dir / "Datos/General/Simbolos.dat").c_str()), 1);
  ASSERT_NE(leidos.GetItemFromName("010096IBM"), nullptr);
  EXPECT_EQ(leidos.GetItemFromName("010096IBM")->Sesiones[4].Periodos[0].Cierre, 24 * 3600);
}

TEST_F(GridSimbolosTest, UnCodigoCambiadoMueveElRegistroSinPisarOtro) {
  CGridSimbolos& g = Crear();
  g.ActualizarDatosGrid(nullptr);
  const int total = simbolos.GetSize();
  const long r = Fila(".DJI");
  std::string nuevo = "010096.DJX";
  // The new code is captured by reference, so assigning another text to "nuevo" later makes the
  // same function return a different code.
  g.SetEditor([&](CWnd*, tagSIMBOLO& s, CAdmMercados*, CAdmDataVendor*) {
    orv::SetTextField(s.Codigo, CString(nuevo.c_str()));
    return IDOK;
  });
  g.OnDClicked(0, r, nullptr, nullptr, FALSE);
  // The size is unchanged and the old code is gone: the record was moved to its new code, not
  // added beside the old one.
  EXPECT_EQ(simbolos.GetSize(), total);
  EXPECT_EQ(simbolos.GetItemFromName("010096.DJI"), nullptr);
  ASSERT_NE(simbolos.GetItemFromName("010096.DJX"), nullptr);
  EXPECT_STREQ(g.QuickGetText(0, r), ".DJX");
  CString codigo;
  ASSERT_TRUE(g.GetIdentidadFila(r, &codigo, nullptr));
  EXPECT_EQ(codigo, "010096.DJX");
  // The position is looked up again under the new code, because the old one need not hold after
  // the move.
  const int pos = simbolos.GetItemPos("010096.DJX", "0096");
  EXPECT_EQ(Publicados(), (std::vector<std::pair<UINT, WPARAM>>{{se::WM_SE_TEXTO_VENDOR, static_cast<WPARAM>(pos)}}));

  // The code of another symbol of the market: refused, nothing stored.
  const std::string fichero = orv::test::ReadFile(dir / "Datos/General/Simbolos.dat");
  // This code already belongs to another symbol of the same market. One message is shown, and the
  // table, the row and the file all stay as they were.
  nuevo = "010096.SPX";
  g.OnDClicked(0, r, nullptr, nullptr, FALSE);
  EXPECT_EQ(cajas.Count(), 1u);
  EXPECT_NE(simbolos.GetItemFromName("010096.DJX"), nullptr);
  EXPECT_STREQ(g.QuickGetText(0, r), ".DJX");
  EXPECT_EQ(orv::test::ReadFile(dir / "Datos/General/Simbolos.dat"), fichero);
}

// Writes the three price files of a symbol and returns their base path.
std::string PonerFicheros(const orv::test::ScratchFolder& dir, const char* vendor, const char* mercado, const char* codigo) {
  const std::string base = dir / (std::string("Livaro/Datos/") + vendor + "/" + mercado + "/" + codigo);
  // The content does not matter; the tests only ask whether the files are still there.
  for (const char* ext : {".min", ".fd", ".tck"}) orv::test::WriteFile(base + ext, "x");
  return base;
}

TEST_F(GridSimbolosTest, BorrarTresFilasSeleccionadas) {
  CGridSimbolos& g = Crear();
  g.ActualizarDatosGrid(nullptr);
  const int total = simbolos.GetSize();
  const std::string dji = PonerFicheros(dir, "01", "0096", "010096.DJI");
  const std::string ibm = PonerFicheros(dir, "01", "0096", "010096IBM");
  const std::string spx = PonerFicheros(dir, "01", "0096", "010096.SPX");
  // A file of a symbol that is not deleted, in the same folder. It must survive, and by staying it
  // also keeps the folder from being removed.
  const std::string vecino = dir / "Livaro/Datos/01/0096/010096KO.fd";
  orv::test::WriteFile(vecino, "x");
  const std::string fuera = dir / "Livaro/otro.fd";
  orv::test::WriteFile(fuera, "x");
  for (const char* s : {".DJI", "IBM", ".SPX"}) {
    const long r = Fila(s);
    ASSERT_GE(r, 0) << s;
    // Each call adds a row to the selection, from column 0 to 5. A row selected in all six columns
    // must still be deleted once, not six times.
    g.SelectRange(0, r, 5, r);
  }
  // The rows' cells cannot be edited, and even a text put in them leaves the identity alone.
  EXPECT_FALSE(g.OnEditStart(0, Fila("IBM"), nullptr));
  // The row of IBM now reads "KO", which is also the code of a real symbol. If deleting went by
  // the visible text, KO would be lost and IBM would stay.
  g.QuickSetText(0, Fila("IBM"), "KO");
  // The answer must be queued before the key is sent, because the question is asked and answered
  // inside OnKeyDown.
  cajas.Answer(IDOK);
  UINT tecla = VK_DELETE;
  g.OnKeyDown(&tecla, FALSE);
  ASSERT_EQ(cajas.Count(), 1u);
  EXPECT_EQ(cajas.History()[0].request.text, se::kPreguntaBorrar);
  // The low four bits hold the button set; the icon and the default button lie above them.
  EXPECT_EQ(cajas.History()[0].request.type & 0xF, static_cast<UINT>(MB_OKCANCEL));
  EXPECT_EQ(simbolos.GetSize(), total - 3);
  for (const char* c : {"010096.DJI", "010096IBM", "010096.SPX"}) EXPECT_EQ(simbolos.GetItemFromName(c), nullptr) << c;
  EXPECT_NE(simbolos.GetItemFromName("010096KO"), nullptr);
  EXPECT_EQ(g.GetNumberRows(), Cuenta());
  EXPECT_EQ(Fila(".DJI"), -1);
  CAdmSimbolos leidos;
  ASSERT_EQ(leidos.Load((dir / "Datos/General/Simbolos.dat").c_str()), 1);
  EXPECT_EQ(leidos.GetSize(), total - 3);
  for (const std::string& base : {dji, ibm, spx})
    for (const char* ext : {".min", ".fd", ".tck"}) EXPECT_FALSE(fs::exists(base + ext)) << base << ext;
  EXPECT_TRUE(fs::exists(vecino));  // the folder is not empty: it stays
  EXPECT_TRUE(fs::exists(fuera));
  // One message announces the whole deletion, however many rows were selected, and its wParam is 0
  // because no single position would fit.
  EXPECT_EQ(Publicados(), (std::vector<std::pair<UINT, WPARAM>>{{se::WM_SE_SIMBOLOS_BORRADOS, 0}}));
}

TEST_F(GridSimbolosTest, CarpetaVaciaSeBorraYCancelarNoBorra) {
  CGridSimbolos& g = Crear();
  g.ActualizarDatosGrid(nullptr);
  const int total = simbolos.GetSize();
  const std::string eur = PonerFicheros(dir, "01", "0200", "010200EURUSD");
  const long r = Fila("EURUSD");
  ASSERT_GE(r, 0);
  g.SelectRange(0, r, 0, r);
  cajas.Answer(IDCANCEL);
  // The same deletion through the popup menu command. The answer is cancel, so the record and its
  // files stay and nothing is posted.
  g.OnMenuCommand(0, r, UG_GRID, CGridTabla::ID_BORRAR);
  EXPECT_EQ(simbolos.GetSize(), total);
  EXPECT_TRUE(fs::exists(eur + ".fd"));
  EXPECT_TRUE(Publicados().empty());

  // Only that symbol in its market folder: the folder goes with it.
  for (const auto& e : fs::directory_iterator(dir / "Livaro/Datos/01/0200"))
    if (e.path().string().find("EURUSD") == std::string::npos) fs::remove(e.path());
  // Cancelling left both the selection and the row number as they were, so the same command can be
  // given again with another answer.
  cajas.Answer(IDOK);
  g.OnMenuCommand(0, r, UG_GRID, CGridTabla::ID_BORRAR);
  EXPECT_EQ(simbolos.GetSize(), total - 1);
  // The market folder goes once it is empty, but the clean-up stops there: the vendor folder above
  // it remains.
  EXPECT_FALSE(fs::exists(dir / "Livaro/Datos/01/0200"));
  EXPECT_TRUE(fs::exists(dir / "Livaro/Datos/01"));
}

TEST_F(GridSimbolosTest, SinGuardarNoSeBorranFicherosNiSeAnuncia) {
  CGridSimbolos& g = Crear();
  g.ActualizarDatosGrid(nullptr);
  const std::string ibm = PonerFicheros(dir, "01", "0096", "010096IBM");
  // The symbol file cannot be replaced: a folder stands in its place.
  const std::string fichero = dir / "Datos/General/Simbolos.dat";
  fs::remove(fichero);
  // The folder is given content so that it cannot simply be removed or replaced when the table is
  // written.
  fs::create_directories(fichero + "/x");
  const long r = Fila("IBM");
  g.SelectRange(0, r, 0, r);
  // The delete question gets OK and every other box its default button, so the test does not
  // depend on how many boxes the failed save shows.
  cajas.SetResponder([](const orv::MessageBoxRequest& caja) {
    return caja.type & MB_OKCANCEL ? IDOK : orv::DefaultButton(caja.type);
  });
  g.OnMenuCommand(0, r, UG_GRID, CGridTabla::ID_BORRAR);
  EXPECT_GE(cajas.Count(), 2u);  // the question, then the failed save
  // The price files may go only after the symbol file is written. Otherwise a failed save would
  // leave a symbol on file without its prices.
  for (const char* ext : {".min", ".fd", ".tck"}) EXPECT_TRUE(fs::exists(ibm + ext)) << ext;
  g.SetEditor([](CWnd*, tagSIMBOLO& s, CAdmMercados*, CAdmDataVendor*) {
    orv::SetTextField(s.Nombre, CString("Otro"));
    return IDOK;
  });
  // Editing follows the same rule: without a successful save nothing is announced to the main
  // window.
  g.OnDClicked(0, Fila("AAPL"), nullptr, nullptr, FALSE);
  EXPECT_TRUE(Publicados().empty());
}

TEST_F(GridSimbolosTest, ClicEnviaElSimboloSalvoEnLaFilaRecordada) {
  CGridSimbolos& g = Crear();
  g.ActualizarDatosGrid(nullptr);
  const long r = Fila("IBM");
  // The third argument is 1 for a press and 0 for a release. The press sends the symbol to the
  // owner and remembers the row.
  g.OnLClicked(0, r, 1, nullptr, nullptr, FALSE);
  EXPECT_EQ(propietario.actuales, (std::vector<std::string>{"010096IBM"}));
  EXPECT_EQ(g.GetRowAntigua(), r);
  // Another column of the same row sends nothing, since the row is what is remembered and not the
  // cell.
  g.OnLClicked(2, r, 1, nullptr, nullptr, FALSE);  // the remembered row
  g.OnLClicked(0, r, 0, nullptr, nullptr, FALSE);  // a release
  EXPECT_EQ(propietario.actuales.size(), 1u);
  // A key sends the remembered row's symbol.
  g.GotoRow(r);
  UINT abajo = VK_DOWN;
  g.OnKeyDown(&abajo, FALSE);
  // Down moved from r to r + 1, so the symbol sent is that of the new row. The size is asserted
  // first because back() needs an entry.
  ASSERT_EQ(propietario.actuales.size(), 2u);
  CString codigo;
  g.GetIdentidadFila(r + 1, &codigo, nullptr);
  EXPECT_EQ(propietario.actuales.back(), codigo.Str());
}

// Case and accents do not split names that read alike: Spanish order on every machine.
TEST_F(GridSimbolosTest, LosNombresSeOrdenanEnOrdenEspanol) {
  CGridSimbolos& g = Crear();
  g.ActualizarDatosGrid(nullptr);
  g.OnTH_LClicked(3, -1, 1, nullptr, nullptr, FALSE);
  const std::vector<std::string> nombres = Columna(3);
  // Comparing bytes would fail both pairs. "BBVA" would come before "Banco" because a capital B is
  // below a small a, and "Dow" before "Dólar" because the accented letter lies above plain ones.
  // In dictionary order a comes before b and l before w.
  for (const auto& [antes, despues] : {std::pair{"Banco Santander", "BBVA"},
                                       std::pair{"Dólar / Franco suizo", "Dow Jones Industrial"}}) {
    SCOPED_TRACE(std::string(antes) + " / " + despues);
    // Both names must be found first, since a missing one has position -1 and would pass as coming
    // earlier.
    ASSERT_GE(Posicion(nombres, antes), 0);
    ASSERT_GE(Posicion(nombres, despues), 0);
    EXPECT_LT(Posicion(nombres, antes), Posicion(nombres, despues));
  }
}

TEST_F(GridSimbolosTest, OrdenarConFlechaEnLaCabecera) {
  CGridSimbolos& g = Crear();
  g.ActualizarDatosGrid(nullptr);
  // The first click on a heading sorts ascending, and a second click on the same heading reverses
  // it. The arrow in the heading cell tells which of the two is in force.
  g.OnTH_LClicked(3, -1, 1, nullptr, nullptr, FALSE);
  std::vector<std::string> nombres = Columna(3);
  EXPECT_TRUE(EnOrden(nombres));
  CUGCell cabecera;
  g.GetCell(3, -1, &cabecera);
  EXPECT_EQ(cabecera.GetCellTypeEx(), UGCT_SORTARROWUP);
  EXPECT_NE(cabecera.GetCellType(), UGCT_NORMAL);
  g.OnTH_LClicked(3, -1, 1, nullptr, nullptr, FALSE);
  nombres = Columna(3);
  EXPECT_TRUE(EnOrden(nombres, true));
  // A new fill keeps the sort its arrow shows.
  propietario.tipo = "Valor (V)";
  // The rows are built anew with a different set of symbols, so the order has to be applied again
  // after the fill.
  g.ActualizarDatosGrid(nullptr);
  nombres = Columna(3);
  EXPECT_TRUE(EnOrden(nombres, true));
  propietario.tipo = "Todos";
  g.ActualizarDatosGrid(nullptr);
  g.GetCell(3, -1, &cabecera);
  EXPECT_EQ(cabecera.GetCellTypeEx(), UGCT_SORTARROWDOWN);
  // Another column: ascending, and the old heading loses its arrow.
  g.OnTH_DClicked(0, -1, nullptr, nullptr, FALSE);
  g.GetCell(3, -1, &cabecera);
  EXPECT_EQ(cabecera.GetCellType(), UGCT_NORMAL);
  const std::vector<std::string> simbolos0 = Columna(0);
  EXPECT_TRUE(EnOrden(simbolos0));
  // Each row still carries its own record.
  for (long r = 0; r < g.GetNumberRows(); ++r) {
    CString codigo;
    ASSERT_TRUE(g.GetIdentidadFila(r, &codigo, nullptr));
    // Mid(6) drops the six leading characters, so "010096.DJI" must match ".DJI" in the same row.
    // Sorting that moved texts without their records would fail here.
    EXPECT_EQ(codigo.Mid(6), g.QuickGetText(0, r));
  }
}

TEST_F(GridSimbolosTest, MenuSinBuscarYConBuscarPorCodigo) {
  CGridSimbolos& g = Crear();
  // The menu is built when it is about to open and does not need rows: the grid has not been
  // filled yet.
  g.OnMenuStart(0, 0, UG_GRID);
  CUGMenu* menu = g.GetPopupMenu();
  bool buscar = false, porCodigo = false, borrar = false;
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    const UINT id = menu->GetMenuItemID(i);
    // Entries are looked for by command id and not by position, so the order of the menu is left
    // open. Id 1000 must be absent, 1001 and 1125 present.
    buscar |= id == 1000;
    borrar |= id == 1001;
    if (id == 1125) {
      porCodigo = true;
      EXPECT_EQ(menu->GetMenuString(i), "Buscar por código ...");
    }
  }
  EXPECT_FALSE(buscar);
  EXPECT_TRUE(borrar);
  EXPECT_TRUE(porCodigo);
  g.ActualizarDatosGrid(nullptr);
  CString pista;
  const long r = Fila(".DJI");
  // The pointer is over the name column, yet the hint gives the symbol and its market, so it is
  // made from the row and not from the cell.
  ASSERT_TRUE(g.OnHint(3, r, UG_GRID, &pista));
  EXPECT_EQ(pista, ".DJI - 0096");
}

TEST_F(GridSimbolosTest, LayoutEscritoYLeidoDelStorage) {
  const std::string ruta = dir / "Livaro/Editor.stg";
  fs::create_directories(dir / "Livaro");
  IStorage* storage = nullptr;
  // One open storage serves both grids in turn. The second grid is a new object, so the layout it
  // shows can only have come through the storage.
  ASSERT_EQ(StgCreateDocfile(ruta.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage), S_OK);
  {
    CGridSimbolos& g = Crear(storage);
    EXPECT_FALSE(g.GetLayoutLeido());
    // The user drops "Vendor" and moves "Nombre" first.
    g.DeleteCol(2);
    // With "Vendor" gone, "Nombre" is at index 2 and moves to 0, in front of "Símbolo". The width
    // is set after the move, so the 210 belongs to "Nombre".
    g.MoveColPosition(2, 0, TRUE);
    g.SetColWidth(0, 210);
    grid.reset();  // writes the layout
  }
  {
    CGridSimbolos& g = Crear(storage);
    EXPECT_TRUE(g.GetLayoutLeido());
    ASSERT_EQ(g.GetNumberCols(), 5);
    EXPECT_STREQ(g.QuickGetText(0, -1), "Nombre");
    EXPECT_STREQ(g.QuickGetText(1, -1), "Símbolo");
    EXPECT_EQ(g.GetColWidth(0), 210);
    g.ActualizarDatosGrid(nullptr);
    // Filled by heading, then sorted by the sort column (3, "Mercado" now) with its arrow.
    std::vector<std::string> mercadosCol = Columna(3);
    EXPECT_TRUE(EnOrden(mercadosCol));
    // The flag is true from creation until the first fill and is then cleared, so a later fill
    // does not treat the layout as newly read.
    EXPECT_FALSE(g.GetLayoutLeido());
    CUGCell cabecera;
    g.GetCell(3, -1, &cabecera);
    EXPECT_EQ(cabecera.GetCellTypeEx(), UGCT_SORTARROWUP);
    // Fila cannot be used here because it searches column 0, and the symbols are in column 1 now.
    // The -1L keeps both returns of the lambda of type long, as its deduced return type requires.
    const long dji = [&] {
      for (long i = 0; i < g.GetNumberRows(); ++i)
        if (std::string(g.QuickGetText(1, i)) == ".DJI") return i;
      return -1L;
    }();
    ASSERT_GE(dji, 0);
    // The name appears in column 0 only if the fill follows the headings; by the default indices
    // that column would show the code.
    EXPECT_STREQ(g.QuickGetText(0, dji), orv::GetTextField(simbolos.GetItemFromName("010096.DJI")->Nombre).GetString());
    bool ibm = false;
    for (long i = 0; i < g.GetNumberRows(); ++i) ibm |= std::string(g.QuickGetText(1, i)) == "IBM";
    EXPECT_TRUE(ibm);
    // Destroying this grid writes the layout once more, so it has to happen before the storage is
    // released.
    grid.reset();
  }
  storage->Release();
}

TEST_F(GridSimbolosTest, LayoutIlegibleDaLasColumnasPorDefecto) {
  const std::string ruta = dir / "Editor.stg";
  IStorage* storage = nullptr;
  ASSERT_EQ(StgCreateDocfile(ruta.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage), S_OK);
  {
    COleStreamFile flujo;
    // The stream gets the name under which the grid keeps its layout, so the grid finds it and
    // fails on the content, not on a missing stream.
    ASSERT_TRUE(flujo.CreateStream(storage, se::kStreamLayout));
    const char basura[] = "\x9b\xff\xff\xff\x05\x00\x00\x00no es un layout";
    flujo.Write(basura, sizeof basura);
    // The stream is closed before the grid is created, so that the grid can open it.
    flujo.Close();
  }
  CGridSimbolos& g = Crear(storage);
  // An unreadable layout counts as none: the flag stays false and all six default columns are
  // there, with nothing left over from a partial read.
  EXPECT_FALSE(g.GetLayoutLeido());
  ASSERT_EQ(g.GetNumberCols(), 6);
  EXPECT_STREQ(g.QuickGetText(0, -1), "Símbolo");
  EXPECT_STREQ(g.QuickGetText(5, -1), "Tipo Valor");
  grid.reset();
  storage->Release();
}

}  // namespace
