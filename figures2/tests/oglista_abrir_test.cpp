// How a table comes into a chart panel: the open-table dialog a new table offers, the table file a
// panel is given (as "Abrir Tabla en ventana nueva" gives it), a bare name that the chart document
// keeps.
#include "fixture_panel.h"

#include "quotesheets/valorcomunic.h"
#include "ui/core/modaldriver.h"
#include "utilkitwnd/dlginformacionclipo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace orv::test {
namespace {

class PanelAbrirTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    std::filesystem::create_directories(App("Documentos/Tablas"));
  }

  // Symbols put in the table's rows from the top, as answers of a search fill them.
  static void PonerSimbolos(CListaTick* lista, const std::vector<std::pair<const char*, const char*>>& simbolos) {
    CArrayValorComunic valores;
    for (const auto& [codigo, nombre] : simbolos) {
      st_valor_comunic v{};
      v.nIdBusqueda = -2;
      std::snprintf(v.Codigo, sizeof v.Codigo, "%s", codigo);
      std::snprintf(v.Nombre, sizeof v.Nombre, "%s", nombre);
      v.Tipo = 'V';
      valores.Add(v);
    }
    lista->InsertarArrayValoresGrid(&valores);
  }
  static std::vector<std::string> Codigos(CListaTick* lista) {
    std::vector<std::string> codigos;
    for (long fila = 0; fila < lista->GetNumberRows(); ++fila)
      if (const st_celda_codigo* celda = lista->GetCeldaCodigo(fila)) codigos.emplace_back(celda->valor.Codigo);
    return codigos;
  }
  // A table file written by a table of this chart (its open dialog cancelled).
  std::string GrabarTablaDePrueba(const char* nombre) {
    ui.CancelCommonDialog();
    CListaTick* lista = Lista(CrearTabla());
    EXPECT_NE(lista, nullptr);
    if (lista == nullptr) return {};
    PonerSimbolos(lista, {{"010001SAN", "Banco Santander"}, {"010001TEF", "Telefonica"}});
    lista->SetColor1(0x123456);
    const std::string ruta = App("Documentos/Tablas/") + nombre;
    EXPECT_EQ(lista->GrabarTabla(ruta.c_str()), 1) << ruta;
    ui.ClearDialogs();
    return ruta;
  }

  orv::ScriptedUiDriver ui;
  orv::ScopedModalDriver instalado{ui};
};

TEST_F(PanelAbrirTest, ANewTableOffersTheOpenTableDialogAndStaysEmptyWhenItIsCancelled) {
  ui.CancelCommonDialog();
  COGLista* panel = CrearTabla();
  ASSERT_NE(panel, nullptr);
  const auto pedidos = ui.CommonDialogs();
  ASSERT_EQ(pedidos.size(), 1u) << "the grid's set-up request (1630) opens the dialog once";
  EXPECT_EQ(pedidos[0].kind, orv::CommonDialogRequest::Kind::Open);
  ASSERT_FALSE(pedidos[0].filters.empty());
  EXPECT_EQ(pedidos[0].filters[0].second, "*.fgt");
  CListaTick* lista = Lista(panel);
  EXPECT_TRUE(Codigos(lista).empty());
  EXPECT_EQ(lista->GetNombreTabla(), "");
  EXPECT_EQ(lista->GetNumberRows(), 5);
  EXPECT_EQ(panel->GetCaption(), panel->GetNombre());
}

TEST_F(PanelAbrirTest, ATableChosenInTheOfferedDialogShowsInTheNewPanel) {
  const std::string ruta = GrabarTablaDePrueba("Elegida.fgt");
  ASSERT_FALSE(ruta.empty());
  ui.AnswerFile(ruta);
  COGLista* panel = CrearTabla();
  ASSERT_NE(panel, nullptr);
  CListaTick* lista = Lista(panel);
  EXPECT_EQ(Codigos(lista), (std::vector<std::string>{"010001SAN", "010001TEF"}));
  EXPECT_EQ(std::string(lista->GetNombreTabla().View()), ruta);
  EXPECT_EQ(panel->GetCaption(), "Elegida");
}

TEST_F(PanelAbrirTest, APanelGivenATableFileShowsItsTableAndOffersNoDialog) {
  const std::string ruta = GrabarTablaDePrueba("Valores.fgt");
  ASSERT_FALSE(ruta.empty());
  ASSERT_TRUE(orv::AppProfile().WriteProfileInt("Tablas", "Tip", 0));
  // As "Abrir Tabla en ventana nueva" does: the panel made with the path.
  auto* panel = dynamic_cast<COGLista*>(motor->NuevaLista(1, ruta.c_str()));
  ASSERT_NE(panel, nullptr);
  orv::PumpPendingMessages();
  EXPECT_TRUE(ui.CommonDialogs().empty()) << "the set-up request finds the table given";
  // The typing tip, asked for by the set-up and by the load, shows once.
  const auto dialogos = ui.Dialogs();
  EXPECT_EQ(std::count_if(dialogos.begin(), dialogos.end(),
                          [](const auto& d) { return d.templateId == IDD_INFORMACION_CLIPO; }),
            1);
  CListaTick* lista = Lista(panel);
  EXPECT_EQ(Codigos(lista), (std::vector<std::string>{"010001SAN", "010001TEF"}));
  EXPECT_EQ(lista->GetColor1(), 0x123456u);
  EXPECT_EQ(std::string(lista->GetNombreTabla().View()), ruta);
  EXPECT_EQ(lista->GetAlmacenadoEnGrafico(), 0) << "a table of a file";
  EXPECT_EQ(panel->GetCaption(), "Valores");
  EXPECT_EQ(std::string(panel->GetNombreGuardado().View()), ruta);
  EXPECT_EQ(panel->IsMaximizada(), 1);
}

TEST_F(PanelAbrirTest, ABareNameIsTheChartDocumentsAndReadsNoFile) {
  ui.CancelCommonDialog();
  COGLista* panel = CrearTabla();
  ASSERT_NE(panel, nullptr);
  ui.ClearDialogs();
  // A file of that name in the current folder is not what a bare name means.
  const CString nombre = "Valores";
  EXPECT_EQ(panel->OnMessageGDI(CAdministradorGrafico::kMensajeAbrirTabla, reinterpret_cast<LPARAM>(&nombre)), 1);
  CListaTick* lista = Lista(panel);
  EXPECT_EQ(lista->GetAlmacenadoEnGrafico(), 1);
  EXPECT_EQ(panel->GetNombreGuardado(), "Valores");
  EXPECT_EQ(lista->GetNombreTabla(), "");
  EXPECT_TRUE(Codigos(lista).empty());
  EXPECT_TRUE(boxes_.Texts().empty());
  EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(PanelAbrirTest, BeforeItsTableExistsThePanelOpensNothing) {
  CRect r(0, 0, 100, 100);
  COGLista panel(&r, motor->GetVentana(0), motor, 0, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(panel.Open("/tmp/Valores.fgt"), 0);
  const CString ruta = "/tmp/Valores.fgt";
  EXPECT_EQ(panel.OnMessageGDI(CAdministradorGrafico::kMensajeAbrirTabla, reinterpret_cast<LPARAM>(&ruta)), 0);
  EXPECT_EQ(panel.GetNombreGuardado(), "");
}

}  // namespace
}  // namespace orv::test
