// One workspace holding every kind of live window: a ticker strip, a floating viewer and a chart
// window whose sheet holds a ticker panel. Saved with the program, the program ended, Temp/ emptied,
// a fresh start opens the workspace: the three come back with their codes, colours and fonts.
#include "entorno_app.h"
#include "ventanas_workspace.h"

#include "app/resource.h"
#include "base/fsys.h"
#include "charts/wksmanager.h"
#include "figures2/visortr.h"
#include "quotesheets/valorcomunic.h"
#include "tickerband/listaticker.h"
#include "tickerband/motorticker.h"
#include "tickerband/tickerh.h"
#include "tickerband/ventanaticker.h"
#include "tickercolumn/tablatickerticks.h"
#include "tickercolumn/ticker.h"
#include "ui/core/wndarray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace orv::test {
namespace {


std::vector<std::string> Textos(const CStringArray& a) {
  std::vector<std::string> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.emplace_back(a[i].View());
  return v;
}

// The ticker panel of the active chart window, or null.
CTicker* TickerActivo(CMainFrame* marco) {
  CMDIChildWnd* activa = marco->MDIGetActive();
  CView* vista = activa ? activa->GetActiveView() : nullptr;
  return vista ? dynamic_cast<CTicker*>(vista->GetDlgItem(kIdGridTabla)) : nullptr;
}

TEST_F(EntornoSinServidor, AStripAViewerAndATickerPanelComeBackFromOneWorkspaceAfterAFreshStartWithTempEmptied) {
  const std::string ruta = Dir("Documentos/Workspace/Vivas.fgw");
  const std::vector<std::string> codigos = {"010001SAN", "010001.IBEX"};
  CString comandoVisor;
  LOGFONT fuentePanel{};
  {
    AppPrueba app;
    ASSERT_TRUE(app.InitInstance());
    orv::PumpPendingMessages();
    CMainFrame* marco = app.GetMainFrame();
    ASSERT_NE(marco, nullptr);

    // The strip.
    st_lista_ticker lista;
    lista.strRuta = "Favoritos";
    for (const auto& c : codigos) lista.aCodigos.Add(c.c_str());
    ASSERT_NE(dynamic_cast<CVentanaticker*>(marco->CrearTickerH(reinterpret_cast<long*>(&lista))), nullptr);

    // The viewer, in colours and a font of its own.
    auto* visor = dynamic_cast<CVisorTR*>(marco->CrearVisorTR("010001SAN", 1));
    ASSERT_NE(visor, nullptr);
    ASSERT_TRUE(visor->SetCommand("52=8421504;65=255;9080=-30;9084=700;9093=Courier New;"));
    comandoVisor = visor->GetCommand();

    // The chart window with a ticker panel, its codes as a confirmed search gives them, another font.
    marco->SendMessage(WM_COMMAND, ID_ABRIR_TICKER, 0);
    orv::PumpPendingMessages();
    CTicker* ticker = TickerActivo(marco);
    ASSERT_NE(ticker, nullptr);
    auto* tabla = dynamic_cast<CTablaTickerTicks*>(ticker->GetTabla());
    ASSERT_NE(tabla, nullptr);
    CArrayValorComunic seleccion;
    CStringArray lista2;
    for (const auto& c : codigos) {
      st_valor_comunic v{};
      v.nIdBusqueda = -2;
      std::memcpy(v.Codigo, c.data(), c.size());
      seleccion.Add(v);
      lista2.Add(c.c_str());
    }
    ticker->GetValores()->Copy(seleccion);
    ticker->PonerSimbolos(lista2);
    tabla->ComunicaSeleccion(&seleccion);
    fuentePanel = ticker->GetFuenteGrid();
    std::strcpy(fuentePanel.lfFaceName, "Courier New");
    ticker->SetFuenteGrid(fuentePanel);
    // The cells' back colour, as the user picks it from the ticker's menu.
    driver_.AnswerColour(0x00E0FFFF);
    ticker->OnMenuCommand(0, 0, 0, CTicker::ID_TICKER_COLOR_FONDO_GRID);
    ASSERT_EQ(ticker->GetColorFondoCeldas(), 0x00E0FFFFu);
    ASSERT_EQ(ticker->GetColorFondo(), 0x00E0FFFFu);
    orv::PumpPendingMessages();

    driver_.Answer(IDYES);
    driver_.AnswerFile(ruta);
    marco->SendMessage(WM_COMMAND, ID_GUARDAR_WORKSPACE, 0);
    orv::PumpPendingMessages();
    ASSERT_TRUE(orv::PathExists(ruta));
    Cerrar(app);
  }
  std::filesystem::remove_all(Dir("Temp"));
  std::filesystem::create_directories(Dir("Temp"));
  {
    AppPrueba app;
    ASSERT_TRUE(app.InitInstance());
    orv::PumpPendingMessages();
    CMainFrame* marco = app.GetMainFrame();
    ASSERT_NE(marco, nullptr);
    marco->AbrirWorkspace(ruta.c_str(), TRUE);
    orv::PumpPendingMessages();
    CWksManager& wks = marco->GetWksManager();

    const auto tiras = VentanasDe<CVentanaticker>(wks);
    ASSERT_EQ(tiras.size(), 1u);
    ASSERT_NE(tiras[0]->GetTicker(), nullptr);
    EXPECT_EQ(Textos(tiras[0]->GetTicker()->GetCodigos()), codigos);
    // The workspace keeps the codes and the list's name: a strip brought back shows both.
    EXPECT_EQ(tiras[0]->GetTicker()->GetTitulo(), "Favoritos");
    EXPECT_EQ(tiras[0]->GetTicker()->GetVentanaTicker()->GetMotor()->GetNumeroEntradas(), static_cast<int>(codigos.size()));

    const auto visores = VentanasDe<CVisorTR>(wks);
    ASSERT_EQ(visores.size(), 1u);
    EXPECT_EQ(visores[0]->GetCommand(), comandoVisor);
    EXPECT_EQ(visores[0]->GetColorFondo(), 8421504u);
    EXPECT_EQ(visores[0]->GetColorTexto(), 255u);

    CTicker* ticker = TickerActivo(marco);
    ASSERT_NE(ticker, nullptr) << "the chart window with its ticker panel is back";
    EXPECT_EQ(Textos(*ticker->GetSimbolosSeleccionados()), codigos);
    EXPECT_STREQ(ticker->GetFuenteGrid().lfFaceName, "Courier New");
    EXPECT_EQ(ticker->GetColorFondo(), 0x00E0FFFFu);
    EXPECT_EQ(ticker->GetColorFondoCeldas(), 0x00E0FFFFu);
    Cerrar(app);
  }
}

}  // namespace
}  // namespace orv::test
