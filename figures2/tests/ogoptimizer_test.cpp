// The optimizer panel on a real chart: its grid made on the chart window, the update blocks its
// optimizer posts, the grid's requests, the caption and its results kept in the chart document.
#include "fixture_panel.h"

#include "base/memhandle.h"
#include "figures2/ogoptimizer.h"
#include "grid/actualizacion.h"
#include "grid/gridkit.h"
#include "systemsengine/optimizador.h"
#include "utilkit/cmdgenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using orv::test::PanelTest;

class OptimizerPanelTest : public PanelTest {
protected:
  // A panel without a system, as a chart being restored makes it before its command string comes.
  std::unique_ptr<COGOptimizer> Panel() {
    CRect r(20, 20, 300, 200);
    auto p = std::make_unique<COGOptimizer>(&r, motor->GetVentana(0), motor, nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(p->CrearOpt());
    return p;
  }
  static LPARAM De(const void* p) { return static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(p)); }
  // Rows read into the optimizer in the first results format: headings "Rápida", "Negocios" ...
  // for as many columns, the rows' combinations 0, 1 ...
  static void Resultados(COptimizer& o, int columnas, const std::vector<std::vector<const char*>>& filas) {
    const char* cabeceras[] = {"Rápida", "Negocios", "% Ganadores"};
    CGridTabla disposicion;
    disposicion.SetNumberCols(columnas, FALSE);
    for (int c = 0; c < columnas; ++c) disposicion.QuickSetText(c, -1, cabeceras[c]);
    CMemFile m(4096);
    {
      CArchive ar(&m, CArchive::store);
      ar << COptimizer::kMarcaPrimera;
      disposicion.Serialize(ar);
      ar << static_cast<int>(filas.size()) << columnas;
      for (const auto& fila : filas)
        for (const char* t : fila) ar << CString(t);
      ar << static_cast<int>(filas.size());
      for (int k = 0; k < static_cast<int>(filas.size()); ++k) ar << k;
      ar.Close();
    }
    m.SeekToBegin();
    CArchive ar(&m, CArchive::load);
    o.Serialize(ar);
  }
  static UINT Codigo(HGLOBAL h) { return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(h)); }
};

}  // namespace

TEST_F(OptimizerPanelTest, TheGridIsAChildOfTheChartMadeMaximised) {
  auto panel = Panel();
  CQV_Grid* g = panel->GetGridPanel();
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->GetSafeHwnd(), nullptr);
  EXPECT_EQ(g->GetDlgCtrlID(), static_cast<int>(COGOptimizer::kIdGrid));
  EXPECT_EQ(g->GetParent(), static_cast<CWnd*>(vista));
  EXPECT_TRUE(panel->IsMaximizada());
  EXPECT_TRUE(panel->GetCaption().IsEmpty()) << "no system: no caption";
}

TEST_F(OptimizerPanelTest, UpdateBlocksAreAppliedAndAlwaysFreed) {
  auto panel = Panel();
  COptimizer* o = panel->GetOptimizer();
  CQV_Grid* g = panel->GetGridPanel();
  // Two rows of three columns, as results of the first format bring them.
  Resultados(*o, 3, {{"5", "12", "1,5"}, {"6", "10", "2"}});
  ASSERT_EQ(g->GetNumberRows(), 2);
  const std::size_t bloques = orv::GlobalBlockCount();
  struct Caso {
    const char* nombre;
    int columna, fila, operacion;
    const char* texto;
    long filas;
  } casos[] = {
      {"a cell of row 0", 1, 0, 1, "17", 2},
      {"redraw it", 0, 0, 0, "", 2},
      {"redraw the grid", 0, -1, 0, "", 2},
      {"unknown operation", 0, 0, 7, "", 2},
      {"take row 1 out", 0, 1, 2, "", 1},
      {"put it back", 0, 1, 3, "", 2},
      {"a row the optimizer does not hold", 0, 5, 3, "", 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    HGLOBAL h = orv::grid::CrearBloque(c.columna, c.fila, c.texto, c.operacion);
    EXPECT_EQ(panel->OnMessageGDI(Codigo(h), De(o)), 1);
    EXPECT_EQ(g->GetNumberRows(), c.filas);
    EXPECT_NE(GlobalFlags(h) & GMEM_INVALID_HANDLE, 0u) << "freed";
  }
  EXPECT_STREQ(g->QuickGetText(1, 0), "17");
  // A short block and a handle that is no block: ignored, the short one freed.
  HGLOBAL corto = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT, 100);
  EXPECT_EQ(panel->OnMessageGDI(Codigo(corto), De(o)), 1);
  EXPECT_NE(GlobalFlags(corto) & GMEM_INVALID_HANDLE, 0u);
  EXPECT_EQ(panel->OnMessageGDI(0x12345, De(o)), 1);
  EXPECT_EQ(g->GetNumberRows(), 2);
  EXPECT_EQ(orv::GlobalBlockCount(), bloques);
  // Another object's message is not the panel's.
  EXPECT_EQ(panel->OnMessageGDI(3, De(panel.get())), 0);
}

TEST_F(OptimizerPanelTest, TheGridsRequests) {
  auto panel = Panel();
  const LPARAM grid = De(panel->GetGridPanel()->GetSafeHwnd());
  EXPECT_EQ(panel->OnMessageGDI(COGOptimizer::kCodigoRestaurar, grid), 1);
  EXPECT_FALSE(panel->IsMaximizada());
  EXPECT_EQ(panel->OnMessageGDI(COGOptimizer::kCodigoMaximizar, grid), 1);
  EXPECT_TRUE(panel->IsMaximizada());
  EXPECT_EQ(panel->OnMessageGDI(COGOptimizer::kCodigoRepintar, grid), 1);
  EXPECT_EQ(panel->OnMessageGDI(1630, grid), 0);
}

TEST_F(OptimizerPanelTest, ResultsLiveInTheChartDocument) {
  auto panel = Panel();
  COptimizer* o = panel->GetOptimizer();
  CQV_Grid* g = panel->GetGridPanel();
  g->SetNumberCols(2, FALSE);
  g->QuickSetText(0, -1, "Rápida");
  g->QuickSetText(1, -1, "Negocios");
  Resultados(*o, 2, {{"5", "12"}});
  // The first store asks the document for a name; every later one writes under it.
  for (int vez = 0; vez < 2; ++vez) {
    CMemFile archivo;
    CArchive ar(&archivo, CArchive::store);
    panel->Serialize(ar);
    ar.Close();
  }
  ASSERT_EQ(vista->peticiones.size(), 2u);
  EXPECT_EQ(vista->peticiones[0].bNuevoNombre, 1);
  EXPECT_EQ(vista->peticiones[1].bNuevoNombre, 0);
  const CString nombre = panel->GetNombreResultados();
  EXPECT_FALSE(nombre.IsEmpty());
  EXPECT_EQ(vista->peticiones[1].nombre, nombre);
  const CString comando = panel->CrearCommand();
  EXPECT_NE(std::string(comando.GetString()).find(nombre.GetString()), std::string::npos);
  // A panel restored from that command string reads the rows back from the document.
  auto otro = Panel();
  otro->SetCommand(panel->GetCommand());
  CQV_Grid* g2 = otro->GetGridPanel();
  ASSERT_EQ(g2->GetNumberRows(), 1);
  EXPECT_STREQ(g2->QuickGetText(1, 0), "12");
  EXPECT_STREQ(g2->QuickGetText(0, -1), "Rápida");
  EXPECT_EQ(otro->GetNombreResultados(), nombre);
}

TEST_F(OptimizerPanelTest, BlocksStillQueuedWhenThePanelIsDeletedAreFreed) {
  // The panel in the chart, as the chart's command makes it; its optimizer's worker has posted
  // blocks that the chart window has not taken yet when the user deletes the panel.
  auto* panel = dynamic_cast<COGOptimizer*>(motor->CrearObjetoEnVentana(motor->GetVentana(0), OG_OPTIMIZER, 1));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->GetOptimizer(), nullptr);
  orv::PumpPendingMessages();
  const std::size_t antes = orv::GlobalBlockCount();
  for (int fila = 0; fila < 4; ++fila) {
    ASSERT_TRUE(orv::grid::PostarBloque(vista, panel->GetOptimizer(), 0, fila, "", orv::grid::kOptInsertarFila));
    ASSERT_TRUE(orv::grid::PostarBloque(vista, panel->GetOptimizer(), 0, fila, "3", orv::grid::kOptTexto));
  }
  EXPECT_EQ(orv::GlobalBlockCount(), antes + 8);
  motor->BorrarObjeto(panel, 1);
  EXPECT_FALSE(EnGrafico(panel));
  orv::PumpPendingMessages();
  EXPECT_EQ(orv::GlobalBlockCount(), antes);
}
