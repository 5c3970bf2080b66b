// The quote-table files in the running frame: "Abrir Tabla en ventana nueva" shows a file's table
// in a new chart window, and the table spin button of "Principal" lists the files of the tables'
// folder and offers the symbols of the one chosen.
#include "entorno_app.h"
#include "ventanas_workspace.h"

#include "app/barras.h"
#include "app/comandosmarco.h"
#include "app/resource.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphview.h"
#include "quotesheets/listatick.h"
#include "quotesheets/valorcomunic.h"
#include "toolbarext/customspin.h"
#include "toolbarext/tbspintablas.h"
#include "ui/docview/mdi.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orv::test {
namespace {

namespace barras = orv::app::barras;

class TablasMarco : public Marco {
protected:
  void SetUp() override {
    Marco::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(Dir("Documentos/Tablas"));
  }

  // The quote table of the active chart window, or null.
  CListaTick* TablaActiva() {
    CMDIChildWnd* hijo = marco_->MDIGetActive();
    CView* vista = hijo ? hijo->GetActiveView() : nullptr;
    return vista ? dynamic_cast<CListaTick*>(vista->GetDlgItem(123)) : nullptr;
  }
  static std::vector<std::string> Codigos(CListaTick* lista) {
    std::vector<std::string> codigos;
    for (long fila = 0; fila < lista->GetNumberRows(); ++fila)
      if (const st_celda_codigo* celda = lista->GetCeldaCodigo(fila)) codigos.emplace_back(celda->valor.Codigo);
    return codigos;
  }
  // A table of these symbols written to a file of the tables' folder by a new table of a new
  // chart window (its open dialog cancelled); the window stays.
  std::string GrabarTabla(const std::string& nombre, const std::vector<const char*>& codigos) {
    auto* hoja = dynamic_cast<CMultiGraphView*>(marco_->NuevoGrafico(TRUE));
    CAdministradorGrafico* motor = hoja && hoja->GetMotor() ? hoja->GetMotor()->GetAdministrador() : nullptr;
    if (!motor) {
      ADD_FAILURE() << "no chart window";
      return {};
    }
    driver_.CancelCommonDialog();
    motor->NuevaLista(1, "");
    orv::PumpPendingMessages();
    CListaTick* lista = TablaActiva();
    if (!lista) {
      ADD_FAILURE() << "no table in the new chart window";
      return {};
    }
    CArrayValorComunic valores = ValoresBusqueda(codigos);
    lista->InsertarArrayValoresGrid(&valores);
    const std::string ruta = Dir("Documentos/Tablas/" + nombre);
    EXPECT_EQ(lista->GrabarTabla(ruta.c_str()), 1) << ruta;
    driver_.ClearDialogs();
    return ruta;
  }
};

TEST_F(TablasMarco, AbrirTablaShowsTheFilesTableInANewChartWindow) {
  const std::string ruta = GrabarTabla("Bancos.fgt", {"010001SAN", "010001BBVA", "010001SAB"});
  ASSERT_FALSE(ruta.empty());
  const int documentos = app_.GetOpenDocumentCount();
  CMDIChildWnd* antes = marco_->MDIGetActive();
  // The command's open dialog answered with the file, as the user picks it.
  driver_.AnswerFile(ruta);
  marco_->SendMessage(WM_COMMAND, ID_ABRIR_TABLA, 0);
  orv::PumpPendingMessages();
  const auto pedidos = driver_.CommonDialogs();
  ASSERT_EQ(pedidos.size(), 1u) << "only the command's dialog: the new table does not offer its own";
  EXPECT_EQ(app_.GetOpenDocumentCount(), documentos + 1);
  ASSERT_NE(marco_->MDIGetActive(), antes) << "a new chart window";
  CListaTick* lista = TablaActiva();
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(Codigos(lista), (std::vector<std::string>{"010001SAN", "010001BBVA", "010001SAB"}));
  EXPECT_EQ(std::string(lista->GetNombreTabla().View()), ruta);
  EXPECT_EQ(lista->GetAlmacenadoEnGrafico(), 0);
  EXPECT_STREQ(lista->QuickGetText(0, 1), "BBVA");
}

TEST_F(TablasMarco, AplicarMacroEndsWithTheMessageThatTableMacrosAreNotAvailable) {
  auto* hoja = dynamic_cast<CMultiGraphView*>(marco_->NuevoGrafico(TRUE));
  ASSERT_TRUE(hoja && hoja->GetMotor() && hoja->GetMotor()->GetAdministrador());
  driver_.CancelCommonDialog();
  hoja->GetMotor()->GetAdministrador()->NuevaLista(1, "");
  orv::PumpPendingMessages();
  CListaTick* lista = TablaActiva();
  ASSERT_NE(lista, nullptr);
  driver_.Clear();
  lista->OnMenuCommand(-1, -1, UG_CORNERBUTTON, 2020);  // "Aplicar Macro"
  orv::PumpPendingMessages();
  EXPECT_EQ(Cajas(), std::vector<std::string>{
                         "Esta característica estará plenamente disponible en futuras versiones de Orvantis."});
  EXPECT_EQ(lista->GetTotalMacros(), 0);
}

TEST_F(TablasMarco, TheTableSpinListsTheTableFilesAndOffersTheChosenTablesSymbols) {
  auto* spin = dynamic_cast<CTBSpinTablas*>(CBCGToolbarComboBoxButton::GetByCmd(barras::ID_TABLA_SIMBOLOS));
  ASSERT_NE(spin, nullptr);
  auto avisar = [&](UINT aviso) {
    return marco_->SendMessage(CUSTOMSPIN_COMMAND, MAKEWPARAM(barras::ID_TABLA_SIMBOLOS, aviso), 0);
  };
  // No table files yet.
  EXPECT_EQ(avisar(CUSTOMSPIN_ABRIR_LISTA), 1);
  EXPECT_EQ(spin->GetCount(), 0);

  ASSERT_FALSE(GrabarTabla("Bancos.fgt", {"010001SAN", "010001BBVA", "010001SAB"}).empty());
  ASSERT_FALSE(GrabarTabla("Energia.fgt", {"010001REP"}).empty());
  // Not a table file: not listed.
  std::ofstream(Dir("Documentos/Tablas/notas.txt")) << "texto";

  EXPECT_EQ(avisar(CUSTOMSPIN_ABRIR_LISTA), 1);
  ASSERT_EQ(spin->GetCount(), 2);
  std::vector<std::string> nombres{spin->GetItem(0), spin->GetItem(1)};
  std::sort(nombres.begin(), nombres.end());
  EXPECT_EQ(nombres, (std::vector<std::string>{"Bancos", "Energia"}));

  // The table chosen: the spin runs over its symbols.
  const int bancos = spin->FindItem("Bancos");
  ASSERT_GE(bancos, 0);
  spin->SelectItem(bancos, FALSE);
  spin->Reflejar();
  EXPECT_EQ(avisar(CUSTOMSPIN_ELEGIDO), 1);
  int bajo = -1, alto = -1;
  spin->GetRange(bajo, alto);
  EXPECT_EQ(bajo, 0);
  EXPECT_EQ(alto, 2);
  EXPECT_EQ(marco_->GetComandos().GetRutasTablas().size(), 2u);
}

TEST_F(TablasMarco, AnUnreadableTableFileInTheListOffersNoSymbols) {
  std::ofstream(Dir("Documentos/Tablas/Rota.fgt"), std::ios::binary) << std::string("\xFE\xFF\xFF\xFF\x01", 5);
  auto* spin = dynamic_cast<CTBSpinTablas*>(CBCGToolbarComboBoxButton::GetByCmd(barras::ID_TABLA_SIMBOLOS));
  ASSERT_NE(spin, nullptr);
  marco_->SendMessage(CUSTOMSPIN_COMMAND, MAKEWPARAM(barras::ID_TABLA_SIMBOLOS, CUSTOMSPIN_ABRIR_LISTA), 0);
  ASSERT_EQ(spin->GetCount(), 1);
  EXPECT_STREQ(spin->GetItem(0), "Rota");
  spin->SelectItem(0, FALSE);
  spin->Reflejar();
  EXPECT_EQ(marco_->SendMessage(CUSTOMSPIN_COMMAND, MAKEWPARAM(barras::ID_TABLA_SIMBOLOS, CUSTOMSPIN_ELEGIDO), 0), 1);
  int bajo = -1, alto = -1;
  spin->GetRange(bajo, alto);
  EXPECT_EQ(alto, -1) << "no symbols";
  EXPECT_TRUE(Cajas().empty()) << "the frame reports nothing";
}

}  // namespace
}  // namespace orv::test
