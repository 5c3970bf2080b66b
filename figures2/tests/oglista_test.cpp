// The quote-table panel in a chart: "Crear Tabla" places it filling its pane; the chart's mouse
// reaches the grid's cells through it; the grid's requests (WM_COMANDO_TABLA) are answered; the
// table hangs below the chart on the real-time links.
#include "fixture_panel.h"

#include "ui/core/userinput.h"
#include "yrbcore/objectyrb.h"

#include <cstdio>

#include <string>
#include <vector>

namespace orv::test {
namespace {

TEST_F(PanelTest, CrearTablaPlacesAGridWindowFillingItsPane) {
  COGLista* panel = CrearTabla();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetTipoObject(), OG_LISTA);
  EXPECT_EQ(motor->GetObjetoSeleccionado(), panel);
  CListaTick* lista = Lista(panel);
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(panel->GetTabla()->m_pLista, lista) << "the feed object owns the grid";
  EXPECT_EQ(panel->GetTabla()->GetObjetoEnlazado(), panel) << "the table hangs below the panel";
  // A child window of the chart with control id 123 that never shows by itself.
  ASSERT_NE(lista->GetSafeHwnd(), nullptr);
  EXPECT_EQ(lista->GetParent(), vista);
  EXPECT_EQ(lista->GetDlgCtrlID(), static_cast<int>(COGLista::kIdGrid));
  EXPECT_TRUE(lista->HasEmptyWindowRgn());
  // Maximised: the pane below its caption line, the pane's style bit 0 cleared.
  CVentanaGraficoAbstract* v = motor->GetVentana(0);
  EXPECT_EQ(panel->IsMaximizada(), 1);
  EXPECT_EQ(v->GetEstiloVentana() & 1u, 0u);
  CRect r;
  panel->GetRect(&r);
  EXPECT_EQ(r, RectPanel(v));
  // The frame grows: the grid follows its pane.
  marco->MoveWindow(CRect(0, 0, 1000, 800));
  vista->MoveWindow(CRect(0, 0, 950, 700));
  vista->SendMessage(0x602, 0, MAKELPARAM(950, 700));
  panel->GetRect(&r);
  EXPECT_EQ(r, RectPanel(v));
  EXPECT_EQ(panel->GetCaption(), panel->GetNombre()) << "a new table has no name of its own";
}

TEST_F(PanelTest, ATableFilePathOpensATablePanelToo) {
  auto* panel = dynamic_cast<COGLista*>(motor->NuevaLista(1, "/tmp/Valores.fgt"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->IsMaximizada(), 1);
  EXPECT_EQ(panel->OnMessageGDI(CAdministradorGrafico::kMensajeAbrirTabla, 0), 0) << "no path";
}

TEST_F(PanelTest, AClickOnACellMakesItCurrentThroughTheChart) {
  COGLista* panel = CrearTabla();
  ASSERT_NE(panel, nullptr);
  CListaTick* lista = Lista(panel);
  Filas(lista, 3, 5);
  lista->RedrawAll();
  for (auto [col, fila] : {std::pair<int, long>{1, 3}, {0, 0}, {2, 4}}) {
    Pulsar(PuntoCelda(lista, col, fila));
    EXPECT_EQ(lista->GetCurrentCol(), col);
    EXPECT_EQ(lista->GetCurrentRow(), fila);
  }
  EXPECT_EQ(motor->GetObjetoSeleccionado(), panel);
  // A press outside the grid window leaves the table alone and the panel unselected.
  motor->CrearVentana(-1, 0.5);
  Pulsar(motor->GetVentana(1)->GetRectDibujo().CenterPoint());
  EXPECT_FALSE(panel->GetSeleccionado());
  EXPECT_EQ(lista->GetCurrentRow(), 4);
}

TEST_F(PanelTest, TheTableInTheNewPanelIsSetUp) {
  COGLista* panel = CrearTabla();
  CListaTick* lista = Lista(panel);
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->GetNumberRows(), 5);
  EXPECT_STREQ(lista->QuickGetText(0, -1), "Código");
  EXPECT_STREQ(lista->QuickGetText(-1, -1), "Menú");
}

// A code cell's edit starts from the chart (a double click, or a character after a click on an
// empty code cell) and what is typed reaches the in-cell editor.
TEST_F(PanelTest, ACodeCellsEditStartsThroughTheChartAndTypedCharactersReachIt) {
  struct Caso {
    const char* como;
    bool doble;
    long fila;
    const char* texto;
  };
  for (const Caso& c : {Caso{"double click", true, 1, "TEF"}, Caso{"character on an empty cell", false, 0, "SAN"}}) {
    SCOPED_TRACE(c.como);
    CListaTick* lista = Lista(CrearTabla());
    ASSERT_NE(lista, nullptr);
    const CPoint p = PuntoCelda(lista, 0, c.fila);
    if (c.doble) {
      DobleClic(p);
      ASSERT_TRUE(lista->IsEditing());
      orv::input::Type(c.texto);
    } else {
      Pulsar(p);
      ASSERT_FALSE(lista->IsEditing());
      orv::input::Type(c.texto);
      ASSERT_TRUE(lista->IsEditing());
    }
    EXPECT_EQ(lista->GetEditCol(), 0);
    EXPECT_EQ(lista->GetEditRow(), c.fila);
    CString texto;
    lista->GetEditCtrl()->GetWindowText(texto);
    EXPECT_EQ(texto, c.texto);
  }
}

TEST_F(PanelTest, ThePressesOnTheHeadingsAreCapturedUntilTheRelease) {
  COGLista* panel = CrearTabla();
  CListaTick* lista = Lista(panel);
  Filas(lista, 3, 5);
  CRect cabecera;
  lista->m_CUGTopHdg->GetWindowRect(&cabecera);
  vista->ScreenToClient(&cabecera);
  ASSERT_FALSE(cabecera.IsRectEmpty());
  vista->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Punto(cabecera.CenterPoint()));
  EXPECT_EQ(panel->GetCapturaCabecera(), 1);
  EXPECT_EQ(panel->GetCapturaLateral(), 0);
  EXPECT_EQ(panel->GetCapturaEsquina(), 0);
  vista->SendMessage(WM_LBUTTONUP, 0, Punto(cabecera.CenterPoint() + CPoint(0, 200)));
  EXPECT_EQ(panel->GetCapturaCabecera(), 0);
  CRect esquina;
  lista->m_CUGCnrBtn->GetWindowRect(&esquina);
  vista->ScreenToClient(&esquina);
  vista->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Punto(esquina.CenterPoint()));
  EXPECT_EQ(panel->GetCapturaEsquina(), 1);
  vista->SendMessage(WM_LBUTTONUP, 0, Punto(esquina.CenterPoint()));
  EXPECT_EQ(panel->GetCapturaEsquina(), 0);
}

TEST_F(PanelTest, CharactersOfTheChartGoToTheWindowWithTheFocus) {
  COGLista* panel = CrearTabla();
  CListaTick* lista = Lista(panel);
  Filas(lista, 2, 5);
  Pulsar(PuntoCelda(lista, 1, 1));
  ASSERT_EQ(lista->GetCurrentRow(), 1);
  // The chart window has the focus: the selected panel takes the chart's character and hands it
  // to the cell area as a key (here the one that moves down a row).
  vista->SetFocus();
  EXPECT_EQ(motor->GetObjetoSeleccionado(), panel);
  vista->SendMessage(WM_CHAR, VK_DOWN, 0);
  EXPECT_EQ(lista->GetCurrentRow(), 2);
  EXPECT_EQ(panel->OnChar(VK_DOWN, 1, 0, 0), 1);
  EXPECT_EQ(lista->GetCurrentRow(), 3);
  // The in-cell editor, once it has the focus, receives what is typed.
  ASSERT_EQ(lista->StartEdit(0, 1, 0), UG_SUCCESS);
  CWnd* editor = lista->GetEditCtrl();
  ASSERT_NE(editor, nullptr);
  editor->SetFocus();
  orv::input::Type("SAN");
  CString texto;
  editor->GetWindowText(texto);
  EXPECT_EQ(texto, "SAN");
}

TEST_F(PanelTest, TheGridsRequestsAreAnsweredAndOthersAreLeftToOtherObjects) {
  COGLista* panel = CrearTabla();
  CListaTick* lista = Lista(panel);
  CVentanaGraficoAbstract* v = motor->GetVentana(0);
  const LPARAM otro = reinterpret_cast<LPARAM>(vista->GetSafeHwnd());
  // Another window's lParam, or a code that is not the grid's: 0.
  for (int codigo : {777, 888, 1628, 1629, 1630})
    EXPECT_EQ(vista->SendMessage(WM_COMANDO_TABLA, static_cast<WPARAM>(codigo), otro), 0) << codigo;
  for (int codigo : {0, 776, 1627, 1631, 2030})
    EXPECT_EQ(Solicitud(lista, codigo), 0) << codigo;
  EXPECT_EQ(Solicitud(lista, 777), 1);
  EXPECT_EQ(Solicitud(lista, 1630), 1);
  EXPECT_TRUE(EnGrafico(panel));

  // Restore: the panel's own rectangle (here the half of the pane it was made over), bit 0 set.
  EXPECT_EQ(Solicitud(lista, 1629), 1);
  EXPECT_EQ(panel->IsMaximizada(), 0);
  EXPECT_EQ(v->GetEstiloVentana() & 1u, 1u);
  CRect r;
  panel->GetRect(&r);
  const CPoint origen = v->GetOrigenVentana();
  EXPECT_EQ(r, panel->GetRectPanel() + origen);
  EXPECT_LT(r.Width(), RectPanel(v).Width());
  // Maximise again: the restored rectangle is kept, the pane filled.
  EXPECT_EQ(Solicitud(lista, 1628), 1);
  EXPECT_EQ(panel->IsMaximizada(), 1);
  EXPECT_EQ(panel->GetRectAntesMaximizar(), r);
  panel->GetRect(&r);
  EXPECT_EQ(r, RectPanel(v));

  // Close: the pane removes the panel (and the table with it).
  EXPECT_NE(Solicitud(lista, 888), 0);
  EXPECT_FALSE(EnGrafico(panel));
  EXPECT_EQ(motor->GetObjetoSeleccionado(), nullptr);
  EXPECT_EQ(v->GetEstiloVentana() & 1u, 1u);
}

TEST_F(PanelTest, ARestoredPanelThatDoesNotFitItsPaneKeepsTwentyPixelsFromItsSides) {
  COGLista* panel = CrearTabla();
  CListaTick* lista = Lista(panel);
  CVentanaGraficoAbstract* v = motor->GetVentana(0);
  // The second pane takes half of the first one's height: the panel made over it no longer fits.
  motor->CrearVentana(-1, 1.0);
  ASSERT_EQ(Solicitud(lista, 1629), 1);
  CRect ventana;
  v->GetRectVentana(&ventana);
  ASSERT_GT((panel->GetRectPanel() + v->GetOrigenVentana()).bottom, ventana.bottom);
  CRect r;
  panel->GetRect(&r);
  ventana.DeflateRect(20, 20);
  EXPECT_EQ(r, ventana);
  // Back in a pane that holds it, the panel takes its own rectangle.
  motor->CerrarVentana(1);
  ASSERT_EQ(Solicitud(lista, 1629), 1);
  panel->GetRect(&r);
  EXPECT_EQ(r, panel->GetRectPanel() + v->GetOrigenVentana());
}

TEST_F(PanelTest, TheContextMenuOverThePanelIsTheTables) {
  COGLista* panel = CrearTabla();
  EXPECT_EQ(panel->OnContextMenu(vista, CPoint(0, 0), CPoint(0, 0)), 1);
  CRect r;
  panel->GetRect(&r);
  EXPECT_EQ(motor->OnContextMenu(vista, CPoint(0, 0), r.CenterPoint()), 1);
}

// The data-server client at the top of the links: it records what reaches it.
class CClienteGrabador : public CObjectYrb {
public:
  int RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros, int nFlag) override {
    for (INT_PTR i = 0; i < registros.GetSize(); ++i) registrados.emplace_back(registros[i].Codigo);
    return CObjectYrb::RegistrarSimbolos(registros, nFlag);
  }
  std::vector<std::string> registrados;
};

// An object below the panel, as the table is: what it registers and the ticks it receives.
class CSondaTicks : public CObjectYrb {
public:
  void OnTicks(CArrayTick& ticks) override {
    for (INT_PTR i = 0; i < ticks.GetSize(); ++i) recibidos.emplace_back(ticks[i].Simbolo.GetString());
  }
  void OnSimboloEncontradoAck(long lBusqueda, const char* pszCodigo, const char*, const char*, int) override {
    respuestas.emplace_back(std::to_string(lBusqueda) + " " + pszCodigo);
  }
  std::vector<std::string> recibidos;
  std::vector<std::string> respuestas;
};

TEST_F(PanelTest, RegistrationsOfTheTableTravelUpToTheClientAndTheTicksComeBack) {
  CClienteGrabador cliente;
  cliente.AddLink(motor, 0);
  COGLista* panel = CrearTabla();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetObjetoEnlazado(), motor) << "the panel hangs below its chart";
  CSondaTicks sonda;
  panel->AddLink(&sonda, 0);
  CArrayExSin<st_registrar_simbolo> registros;
  st_registrar_simbolo r{};
  std::snprintf(r.Codigo, sizeof(r.Codigo), "%s", "010001SAN");
  registros.Add(r);
  sonda.RegistrarSimbolos(registros, 1);
  EXPECT_EQ(cliente.registrados, std::vector<std::string>{"010001SAN"});
  // Through the table's own link too.
  panel->GetTabla()->RegistrarSimbolos(registros, 1);
  EXPECT_EQ(cliente.registrados.size(), 2u);

  CArrayTick ticks;
  tagTICK t;
  t.Simbolo = "010001SAN";
  t.Campo = 1;
  ticks.Add(t);
  cliente.OnTicks(ticks);
  EXPECT_EQ(sonda.recibidos, std::vector<std::string>{"010001SAN"}) << "once, through the links";
  // A search answer comes down the same way.
  cliente.OnSimboloEncontradoAck(7, "010001SAN", "Banco Santander", "V", 2);
  EXPECT_EQ(sonda.respuestas, std::vector<std::string>{"7 010001SAN"});
  panel->DelLink(&sonda, 0);
  cliente.DelLink(motor, 0);
}

}  // namespace
}  // namespace orv::test
