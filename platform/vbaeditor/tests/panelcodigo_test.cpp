// The code pane: edits written into the module, Tab and Shift+Tab, auto-indent, undo, find and
// replace, the read-only constants module, the error mark.
#include "vbaeditor/panelcodigo.h"

#include "editor_fixture.h"
#include "ui/core/userinput.h"
#include "ui/core/qtwindow.h"
#include "ui/core/winuser.h"
#include "vbaeditor/coloreado.h"

#include <QImage>

namespace {

using orv::vbaeditor::CPanelCodigo;
using orv::vbaeditor::OpcionesBusqueda;

class PanelCodigoTest : public editortest::EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(marco.CreateEx(0, nullptr, "Panel", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, 0));
    ASSERT_TRUE(panel.Create(WS_VISIBLE, CRect(0, 0, 600, 400), &marco, 100));
    marco.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    panel.DestroyWindow();
    marco.DestroyWindow();
    EditorTest::TearDown();
  }
  // Loads lines into the standard module and gives the pane the focus.
  void Cargar(std::vector<std::string> lineas) {
    modulo->CodeModule().SetLines(std::move(lineas));
    panel.Cargar(*modulo);
    panel.SetFocus();
  }
  std::vector<std::string> Modelo() const { return modulo->CodeModule().AllLines(); }

  CWnd marco;
  CPanelCodigo panel;
};

TEST_F(PanelCodigoTest, EveryEditIsWrittenIntoTheModule) {
  Cargar({"Sub A()", "x = 1", "End Sub"});
  EXPECT_EQ(panel.GetLineas(), Modelo());
  EXPECT_FALSE(panel.CambiadoFuera());

  // Typed on a line: that line changes.
  panel.Seleccionar(2, 6, 2, 6);
  orv::input::Type("23");
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"Sub A()", "x = 123", "End Sub"}));
  // Lines inserted and removed.
  panel.Seleccionar(2, 1, 2, 1);
  panel.Escribir("' one\n' two\n");
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"Sub A()", "' one", "' two", "x = 123", "End Sub"}));
  panel.Seleccionar(2, 1, 4, 1);
  panel.Escribir("");
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"Sub A()", "x = 123", "End Sub"}));
  // Many lines pasted and cut again.
  std::string pegado;
  std::vector<std::string> esperado = {"Sub A()"};
  for (int i = 0; i < 20; ++i) {
    pegado += "n = " + std::to_string(i) + "\n";
    esperado.push_back("n = " + std::to_string(i));
  }
  esperado.insert(esperado.end(), {"x = 123", "End Sub"});
  panel.Seleccionar(2, 1, 2, 1);
  panel.Escribir(pegado.c_str());
  EXPECT_EQ(Modelo(), esperado);
  panel.Seleccionar(2, 1, 22, 1);
  panel.Escribir("");
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"Sub A()", "x = 123", "End Sub"}));
  // A line joined to the one before it.
  panel.Seleccionar(2, 1, 2, 1);
  orv::input::Key(VK_BACK);
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"Sub A()x = 123", "End Sub"}));
  orv::input::Key(VK_RETURN);
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"Sub A()", "x = 123", "End Sub"}));
  EXPECT_EQ(panel.GetLineas(), Modelo());
  // Everything deleted: an empty module.
  panel.Seleccionar(1, 1, 3, 8);
  panel.Escribir("");
  EXPECT_TRUE(Modelo().empty());
  panel.Escribir("Sub B()");
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"Sub B()"}));
  EXPECT_EQ(panel.GetLineas(), Modelo());
  EXPECT_FALSE(proyecto->Saved());
}

TEST_F(PanelCodigoTest, UndoAndRedoTakeTheModuleBackAndForth) {
  Cargar({"a = 1"});
  EXPECT_FALSE(panel.PuedeDeshacer());
  panel.Seleccionar(1, 6, 1, 6);
  panel.Escribir("\nb = 2");
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"a = 1", "b = 2"}));
  ASSERT_TRUE(panel.PuedeDeshacer());
  panel.Deshacer();
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"a = 1"}));
  ASSERT_TRUE(panel.PuedeRehacer());
  panel.Rehacer();
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"a = 1", "b = 2"}));
  // The keys do the same.
  orv::input::Key('Z', false, true);
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"a = 1"}));
  orv::input::Key('Y', false, true);
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"a = 1", "b = 2"}));
}

TEST_F(PanelCodigoTest, EnterKeepsTheIndentationOfTheLineItSplits) {
  Cargar({"Sub A()", "\tIf x Then", "\t\ty = 1", "End Sub"});
  panel.Seleccionar(3, 8, 3, 8);  // end of "\t\ty = 1"
  orv::input::Key(VK_RETURN);
  orv::input::Type("z = 2");
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"Sub A()", "\tIf x Then", "\t\ty = 1", "\t\tz = 2", "End Sub"}));
  EXPECT_EQ(panel.GetLinea(), 4);
  EXPECT_EQ(panel.GetColumna(), 8);
  // Split inside the indentation: only what stands before the caret is repeated.
  panel.Seleccionar(2, 2, 2, 2);
  orv::input::Key(VK_RETURN);
  EXPECT_EQ(Modelo()[1], "\t");
  EXPECT_EQ(Modelo()[2], "\tIf x Then");
  // A line without indentation gives none.
  panel.Seleccionar(1, 8, 1, 8);
  orv::input::Key(VK_RETURN);
  EXPECT_EQ(Modelo()[1], "");
}

struct CasoTab {
  const char* nombre;
  int linea, columna, lineaFin, columnaFin;
  bool atras;
  std::vector<std::string> resultado;
};

TEST_F(PanelCodigoTest, TabAndShiftTabIndentAndOutdentTheLinesOfASelection) {
  const std::vector<std::string> base = {"a", "\tb", "    c", "  d", "e"};
  const CasoTab casos[] = {
      {"tab over three lines", 1, 1, 3, 3, false, {"\ta", "\t\tb", "\t    c", "  d", "e"}},
      {"a selection ending at a line's start leaves that line", 2, 1, 4, 1, false, {"a", "\t\tb", "\t    c", "  d", "e"}},
      {"tab inside one line types a tab", 5, 1, 5, 2, false, {"a", "\tb", "    c", "  d", "\t"}},
      {"tab with no selection types a tab", 1, 2, 1, 2, false, {"a\t", "\tb", "    c", "  d", "e"}},
      {"shift+tab: a tab, four blanks, two blanks", 2, 1, 5, 2, true, {"a", "b", "c", "d", "e"}},
      {"shift+tab on the caret's line", 3, 5, 3, 5, true, {"a", "\tb", "c", "  d", "e"}},
      {"shift+tab on a line without indentation", 1, 1, 1, 1, true, {"a", "\tb", "    c", "  d", "e"}},
  };
  for (const CasoTab& c : casos) {
    // Through the keys, as the user presses them (the key and the character it types).
    Cargar(base);
    panel.Seleccionar(c.linea, c.columna, c.lineaFin, c.columnaFin);
    orv::input::Key(VK_TAB, c.atras);
    EXPECT_EQ(Modelo(), c.resultado) << c.nombre << " (keys)";
    // Through the pane's operations.
    Cargar(base);
    panel.Seleccionar(c.linea, c.columna, c.lineaFin, c.columnaFin);
    c.atras ? panel.Desindentar() : panel.Indentar();
    EXPECT_EQ(Modelo(), c.resultado) << c.nombre;
  }
}

TEST_F(PanelCodigoTest, AnIndentedSelectionStaysSelectedAndUndoesInOneStep) {
  Cargar({"a", "b", "c"});
  panel.Seleccionar(1, 1, 3, 2);
  panel.Indentar();
  panel.Indentar();
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"\t\ta", "\t\tb", "\t\tc"}));
  EXPECT_STREQ(panel.GetSeleccion(), "\t\ta\n\t\tb\n\t\tc");
  panel.Deshacer();
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"\ta", "\tb", "\tc"}));
}

TEST_F(PanelCodigoTest, FindsWithCaseWholeWordsDirectionAndWrap) {
  Cargar({"Dim Bar As Long", "Bar = BarCount", "bar = 1"});
  OpcionesBusqueda o;
  panel.Seleccionar(1, 1, 1, 1);
  ASSERT_TRUE(panel.Buscar("bar", o));
  EXPECT_EQ(panel.GetLinea(), 1);
  EXPECT_EQ(panel.GetColumna(), 8);
  ASSERT_TRUE(panel.Buscar("bar", o));
  EXPECT_EQ(panel.GetLinea(), 2);
  EXPECT_EQ(panel.GetColumna(), 4);
  // Whole words skip BarCount; case skips the capitalised ones.
  o.palabraEntera = true;
  o.mayusculas = true;
  ASSERT_TRUE(panel.Buscar("bar", o));
  EXPECT_EQ(panel.GetLinea(), 3);
  // Past the end it wraps round, or fails without wrapping.
  o.mayusculas = false;
  ASSERT_TRUE(panel.Buscar("bar", o));
  EXPECT_EQ(panel.GetLinea(), 1);
  o.circular = false;
  panel.Seleccionar(3, 4, 3, 4);
  EXPECT_FALSE(panel.Buscar("bar", o));
  // Upwards: the match that ends at the caret, then the one before it (whole words still).
  o.circular = true;
  o.haciaAtras = true;
  ASSERT_TRUE(panel.Buscar("bar", o));
  EXPECT_EQ(panel.GetLinea(), 3);
  EXPECT_STREQ(panel.GetSeleccion(), "bar");
  ASSERT_TRUE(panel.Buscar("bar", o));
  EXPECT_EQ(panel.GetLinea(), 2);
  EXPECT_EQ(panel.GetColumna(), 4);
  EXPECT_STREQ(panel.GetSeleccion(), "Bar");
  EXPECT_FALSE(panel.Buscar("Open", o));
  EXPECT_FALSE(panel.Buscar("", o));
}

TEST_F(PanelCodigoTest, ReplacesTheMatchThenFindsTheNextAndReplacesAll) {
  Cargar({"x = Bar + bar", "y = BarCount"});
  OpcionesBusqueda o;
  panel.Seleccionar(1, 1, 1, 1);
  // The first Replace only finds (nothing selected matched).
  ASSERT_TRUE(panel.Reemplazar("bar", "Barra", o));
  EXPECT_EQ(Modelo()[0], "x = Bar + bar");
  ASSERT_TRUE(panel.Reemplazar("bar", "Barra", o));
  EXPECT_EQ(Modelo()[0], "x = Barra + bar");
  EXPECT_EQ(panel.GetColumna(), 16);  // the next match selected, its end holding the caret
  EXPECT_STREQ(panel.GetSeleccion(), "bar");
  // Replace All counts and is one undo step; a replacement holding the text is not found again.
  Cargar({"x = Bar + bar", "y = BarCount"});
  EXPECT_EQ(panel.ReemplazarTodo("bar", "Barra", o), 3);
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"x = Barra + Barra", "y = BarraCount"}));
  panel.Deshacer();
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"x = Bar + bar", "y = BarCount"}));
  o.palabraEntera = true;
  EXPECT_EQ(panel.ReemplazarTodo("bar", "B", o), 2);
  EXPECT_EQ(Modelo(), (std::vector<std::string>{"x = B + B", "y = BarCount"}));
  EXPECT_EQ(panel.ReemplazarTodo("nothing", "B", o), 0);
}

TEST_F(PanelCodigoTest, TheConstantsModuleIsReadOnly) {
  const std::vector<std::string> antes = constantes->CodeModule().AllLines();
  panel.Cargar(*constantes);
  panel.SetFocus();
  EXPECT_TRUE(panel.EsSoloLectura());
  panel.Seleccionar(1, 1, 1, 1);
  orv::input::Type("x");
  orv::input::Key(VK_RETURN);
  orv::input::Key(VK_TAB);
  panel.Escribir("y");
  panel.Indentar();
  EXPECT_EQ(panel.ReemplazarTodo("Option", "Opcion", OpcionesBusqueda{}), 0);
  EXPECT_EQ(constantes->CodeModule().AllLines(), antes);
  // It can still be read and searched.
  EXPECT_TRUE(panel.Buscar("MIMEDIA", OpcionesBusqueda{}));
  EXPECT_EQ(panel.GetLinea(), 5);
  // Other modules are not.
  panel.Cargar(*modulo);
  EXPECT_FALSE(panel.EsSoloLectura());
}

TEST_F(PanelCodigoTest, AProtectedProjectIsReadOnly) {
  proyecto->SetProtection(1);
  panel.Cargar(*disenador);
  EXPECT_TRUE(panel.EsSoloLectura());
}

TEST_F(PanelCodigoTest, TheErrorMarkGoesWithTheFirstEdit) {
  Cargar({"a", "b", "c"});
  panel.MarcarLinea(2);
  EXPECT_EQ(panel.GetLineaMarcada(), 2);
  panel.IrALinea(3);  // moving about keeps it
  EXPECT_EQ(panel.GetLineaMarcada(), 2);
  orv::input::Type("x");
  EXPECT_EQ(panel.GetLineaMarcada(), 0);
}

TEST_F(PanelCodigoTest, TellsAChangeMadeBehindItsBack) {
  Cargar({"a", "b"});
  EXPECT_FALSE(panel.CambiadoFuera());
  modulo->CodeModule().InsertLines(1, "'¡¡ Parameters\n'Parameters !!");
  EXPECT_TRUE(panel.CambiadoFuera());
  panel.Cargar(*modulo);
  EXPECT_FALSE(panel.CambiadoFuera());
  EXPECT_EQ(panel.GetNumeroLineas(), 4);
}

// How many pixels of a picture are close to a colour (text is drawn with smoothed edges).
int Pixeles(const QImage& imagen, const QColor& color) {
  int n = 0;
  for (int y = 0; y < imagen.height(); ++y)
    for (int x = 0; x < imagen.width(); ++x) {
      const QColor c = imagen.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue()) < 24)
        ++n;
    }
  return n;
}

TEST_F(PanelCodigoTest, ThePicturesOfTheWindowShowTheColoursAndTheLineNumbers) {
  using orv::vbaeditor::ClaseColor;
  using orv::vbaeditor::ColorDeClase;
  Cargar({"x = y"});
  orv::PumpPendingMessages();
  const QImage sinColores = orv::ComposeWindowImage(panel.GetSafeHwnd());
  Cargar({"Option Explicit", "'¡¡ Parameters", "s = \"some longer text\" + 4242.25"});
  panel.Seleccionar(3, 1, 3, 1);
  orv::PumpPendingMessages();
  const QImage imagen = orv::ComposeWindowImage(panel.GetSafeHwnd());
  ASSERT_FALSE(imagen.isNull());
  for (ClaseColor clase : {ClaseColor::PalabraClave, ClaseColor::Comentario, ClaseColor::Cadena, ClaseColor::Numero}) {
    EXPECT_GT(Pixeles(imagen, ColorDeClase(clase)), 8) << static_cast<int>(clase);
    EXPECT_EQ(Pixeles(sinColores, ColorDeClase(clase)), 0) << static_cast<int>(clase);
  }
  // The gutter at the left, and the current line's background.
  EXPECT_EQ(imagen.pixelColor(3, imagen.height() / 2), QColor(240, 240, 240));
  EXPECT_GT(Pixeles(imagen, QColor(232, 242, 254)), 1000);
}

}  // namespace
