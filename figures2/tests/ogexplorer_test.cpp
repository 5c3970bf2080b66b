// The explorer panel over a chart on screen: made through the engine's role, removed by 778; its
// update blocks (the operations, and invalid, short and unterminated blocks ignored and freed); its
// caption; field 311 before the explorer exists; results stored in the chart document and read
// back, and a results file named with a folder.
#include "fixture_panel.h"

#include "explorer/explorer.h"
#include "explorer/explorergrid.h"
#include "figures2/ogexplorer.h"
#include "grid/actualizacion.h"
#include "ui/core/modaldriver.h"
#include "utilkit/cmdgenerator.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace orv::test {
namespace {

class ExplorerPanelTest : public PanelTest {
protected:
  // A panel on the first pane, made as the engine makes it but not scanning (this chart has no
  // data-source manager): its explorer and grid window exist.
  COGExplorer* Panel() {
    auto* v = motor->GetVentana(0);
    CRect rc(20, 20, 300, 200);
    auto* p = new COGExplorer(&rc, v, motor, 1, nullptr, nullptr, v->GetEscala());
    propios.emplace_back(p);
    return p;
  }
  LPARAM De(COGExplorer* p) { return static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(p->GetExplorer())); }
  static UINT Codigo(HGLOBAL h) { return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(h)); }
  static HGLOBAL Bloque(int op, int col, int fila, const char* texto = "") {
    return orv::grid::CrearBloque(col, fila, texto, op);
  }
  static bool Libre(HGLOBAL h) { return (GlobalFlags(h) & GMEM_INVALID_HANDLE) != 0; }
  std::vector<std::unique_ptr<COGExplorer>> propios;
  orv::ScriptedUiDriver ui_;
  orv::ScopedModalDriver usarUi_{ui_};
  void TearDown() override {
    propios.clear();
    PanelTest::TearDown();
  }
};

TEST_F(ExplorerPanelTest, ElMotorLoHaceYSinExplorerQueElegirSeQuita) {
  CObjetoGrafico* o = motor->NuevoExplorer(1);
  auto* panel = dynamic_cast<COGExplorer*>(o);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->GetGrid(), nullptr);
  EXPECT_EQ(panel->GetGrid()->GetDlgCtrlID(), static_cast<int>(COGExplorer::kIdGrid));
  EXPECT_EQ(panel->GetGrid()->GetParent(), vista);
  EXPECT_TRUE(EnGrafico(panel));
  // No explorer exists to choose: the user is told, and the explorer asks the panel to go (778).
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"No hay ningún explorer: cree uno con «Gráficos > Crear Explorer»."});
  orv::PumpPendingMessages();
  EXPECT_FALSE(EnGrafico(o));
  EXPECT_NE(std::find(vista->codigos.begin(), vista->codigos.end(), 778), vista->codigos.end());
}

// "Insertar Explorer en Hoja" arms the drawing: the panel takes the rectangle the user drags, and
// only then asks which explorer.
TEST_F(ExplorerPanelTest, ElPanelTomaElRectanguloArrastrado) {
  EXPECT_EQ(motor->NuevoExplorer(), nullptr);
  EXPECT_EQ(motor->GetRolPendiente(), ROL_EXPLORER);
  const CPoint origen = motor->GetVentana(0)->GetRectDibujo().TopLeft();
  const CPoint desde = origen + CPoint(30, 40), hasta = origen + CPoint(330, 240);
  auto raton = [&](UINT m, CPoint p, WPARAM f) { vista->SendMessage(m, f, MAKELPARAM(p.x, p.y)); };
  raton(WM_LBUTTONDOWN, desde, MK_LBUTTON);
  raton(WM_MOUSEMOVE, CPoint(200, 150), MK_LBUTTON);
  raton(WM_MOUSEMOVE, hasta, MK_LBUTTON);
  EXPECT_TRUE(ui_.Texts().empty()) << "nothing is asked while the user draws";
  raton(WM_LBUTTONUP, hasta, 0);
  auto* panel = dynamic_cast<COGExplorer*>(motor->GetObjetoSeleccionado());
  ASSERT_NE(panel, nullptr);
  CRect r;
  panel->GetRect(&r);
  EXPECT_EQ(r, CRect(desde, hasta));
  EXPECT_FALSE(panel->IsMaximizada());
  // Then the explorer starts: with none to choose, the panel goes.
  orv::PumpPendingMessages();
  EXPECT_EQ(ui_.Texts().size(), 1u);
  EXPECT_FALSE(EnGrafico(panel));
}

TEST_F(ExplorerPanelTest, LosBloquesSeAplicanYSiempreSeLiberan) {
  COGExplorer* p = Panel();
  ASSERT_TRUE(p->CrearExplorer());
  CExplorerGrid& g = *p->GetGrid();
  const LPARAM yo = De(p);
  for (const char* c : {"Código", "Nombre"}) {
    HGLOBAL h = Bloque(7, 0, -1, c);
    EXPECT_EQ(p->OnMessageGDI(Codigo(h), yo), 1);
    EXPECT_TRUE(Libre(h));
  }
  EXPECT_EQ(g.GetNumberCols(), 2);
  EXPECT_STREQ(g.QuickGetText(1, -1), "Nombre");
  HGLOBAL fila = Bloque(4, 0, 0);
  p->OnMessageGDI(Codigo(fila), yo);
  HGLOBAL texto = Bloque(1, 0, 0, "SAN");
  p->OnMessageGDI(Codigo(texto), yo);
  EXPECT_EQ(g.GetNumberRows(), 1);
  EXPECT_STREQ(g.QuickGetText(0, 0), "SAN");

  // A text of 250 bytes without a zero is cut at 250.
  HGLOBAL largo = GlobalAlloc(GMEM_DDESHARE, sizeof(st_actualizacion_explorer));
  auto* b = static_cast<st_actualizacion_explorer*>(GlobalLock(largo));
  b->columna = 1;
  b->fila = 0;
  std::memset(b->texto, 'x', sizeof(b->texto));
  b->operacion = 1;
  GlobalUnlock(largo);
  EXPECT_EQ(p->OnMessageGDI(Codigo(largo), yo), 1);
  EXPECT_TRUE(Libre(largo));
  EXPECT_EQ(std::string(g.QuickGetText(1, 0)), std::string(250, 'x'));

  // A short block and a handle that is no block: ignored, the short one freed.
  HGLOBAL corto = GlobalAlloc(GMEM_DDESHARE, 100);
  EXPECT_EQ(p->OnMessageGDI(Codigo(corto), yo), 1);
  EXPECT_TRUE(Libre(corto));
  EXPECT_EQ(p->OnMessageGDI(0x00123456u, yo), 1);
  // An operation above 9 is ignored and freed.
  HGLOBAL desconocida = Bloque(12, 0, 0, "zzz");
  EXPECT_EQ(p->OnMessageGDI(Codigo(desconocida), yo), 1);
  EXPECT_TRUE(Libre(desconocida));
  EXPECT_STREQ(g.QuickGetText(0, 0), "SAN");
  // 2 and 8 both delete a row.
  p->OnMessageGDI(Codigo(Bloque(4, 0, 1)), yo);
  p->OnMessageGDI(Codigo(Bloque(8, 0, 0)), yo);
  EXPECT_EQ(g.GetNumberRows(), 1);
  p->OnMessageGDI(Codigo(Bloque(2, 0, 0)), yo);
  EXPECT_EQ(g.GetNumberRows(), 0);

  // Another sender's block is not this panel's: left alone for the next object.
  HGLOBAL ajeno = Bloque(4, 0, 0);
  EXPECT_EQ(p->OnMessageGDI(Codigo(ajeno), 12345), 0);
  EXPECT_FALSE(Libre(ajeno));
  GlobalFree(ajeno);
}

TEST_F(ExplorerPanelTest, ElTituloSinExplorerYConEl) {
  COGExplorer* p = Panel();
  EXPECT_STREQ(p->GetCaption().GetString(), "Explorer");
  ASSERT_TRUE(p->CrearExplorer());
  // An explorer that runs nothing yet.
  EXPECT_STREQ(p->GetCaption().GetString(), "Explorer");
  tagESTADO_EXPLORER e;
  e.proyecto = "Rupturas";
  p->GetExplorer()->TomarEstado(e);
  EXPECT_STREQ(p->GetCaption().GetString(), "Explorer «Rupturas»");
}

TEST_F(ExplorerPanelTest, LosResultadosViajanConElDocumentoDelGrafico) {
  COGExplorer* p = Panel();
  ASSERT_TRUE(p->CrearExplorer());
  // The explorer it runs travels with the results.
  tagESTADO_EXPLORER estado;
  estado.proyecto = "Rupturas";
  estado.archivo = "/x/Rupturas.plo";
  estado.definicion.simbolos = "SAN BBVA";
  estado.definicion.condicion = "Rsi > 70";
  estado.definicion.columnas.push_back({"Rsi", "RSI", "14", 1});
  p->GetExplorer()->TomarEstado(estado);
  const LPARAM yo = De(p);
  p->OnMessageGDI(Codigo(Bloque(7, 0, -1, "Código")), yo);
  p->OnMessageGDI(Codigo(Bloque(4, 0, 0)), yo);
  p->OnMessageGDI(Codigo(Bloque(1, 0, 0, "SAN")), yo);
  // The storing Serialize saves first, under a new name the document gives.
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    p->Serialize(ar);
    ar.Close();
  }
  ASSERT_EQ(vista->peticiones.size(), 1u);
  EXPECT_EQ(vista->peticiones[0].w, orv::lista::kGuardarEnDocumento);
  EXPECT_EQ(vista->peticiones[0].bNuevoNombre, 1);
  const CString nombre = p->GetNombreResultados();
  EXPECT_FALSE(nombre.IsEmpty());
  // The command string names the same stream; a later save writes under it.
  const CString comando = p->CrearCommand();
  EXPECT_NE(comando.Find(nombre), -1);
  p->GuardarResultados();
  ASSERT_EQ(vista->peticiones.size(), 2u);
  EXPECT_EQ(vista->peticiones[1].bNuevoNombre, 0);
  EXPECT_EQ(vista->peticiones[1].nombre, nombre);

  // A panel read back: field 311 before the explorer exists is kept, and read once it does.
  COGExplorer* q = Panel();
  q->SetCommand(comando);
  EXPECT_EQ(q->GetNombreResultados(), nombre);
  EXPECT_EQ(q->GetGrid(), nullptr);
  ASSERT_TRUE(q->CrearExplorer());
  EXPECT_EQ(q->GetGrid()->GetNumberRows(), 1);
  EXPECT_STREQ(q->GetGrid()->QuickGetText(0, 0), "SAN");
  EXPECT_STREQ(q->GetGrid()->QuickGetText(0, -1), "Código");
  EXPECT_EQ(q->GetExplorer()->GetEstado().proyecto, "Rupturas");
  EXPECT_EQ(q->GetExplorer()->GetEstado().archivo, "/x/Rupturas.plo");
  EXPECT_TRUE(q->GetExplorer()->GetEstado().definicion == estado.definicion);
  EXPECT_STREQ(q->GetCaption().GetString(), "Explorer «Rupturas»");
}

TEST_F(ExplorerPanelTest, UnNombreConCarpetaEsUnArchivoDeResultados) {
  MakeDataFolders();
  COGExplorer* p = Panel();
  ASSERT_TRUE(p->CrearExplorer());
  p->OnMessageGDI(Codigo(Bloque(7, 0, -1, "Código")), De(p));
  p->OnMessageGDI(Codigo(Bloque(4, 0, 0)), De(p));
  const std::string ruta = App("Datos/General/resultados.exr");
  CCmdGenerator cmd;
  cmd.Add(311, CString(ruta.c_str()));
  p->SetCommand(cmd.GetCommand());  // nothing there yet: an empty grid, one line in Error.log
  EXPECT_EQ(p->GetGrid()->GetNumberCols(), 0);
  p->OnMessageGDI(Codigo(Bloque(7, 0, -1, "X")), De(p));
  p->OnMessageGDI(Codigo(Bloque(4, 0, 0)), De(p));
  p->OnMessageGDI(Codigo(Bloque(1, 0, 0, "fila")), De(p));
  ASSERT_EQ(p->GuardarResultados(), 1);
  COGExplorer* q = Panel();
  q->SetCommand(cmd.GetCommand());
  ASSERT_TRUE(q->CrearExplorer());
  EXPECT_STREQ(q->GetGrid()->QuickGetText(0, 0), "fila");
  EXPECT_TRUE(vista->peticiones.empty());
}

}  // namespace
}  // namespace orv::test
