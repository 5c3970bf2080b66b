// The main frame's horizontal tickers: made by the factory with the client's link, owned by the
// frame, deleted after their strip closes, written to the workspace and made again from it.
#include "entorno_app.h"
#include "ventanas_workspace.h"

#include "app/resource.h"
#include "base/fsys.h"
#include "charts/clientert.h"
#include "figures2/visortr.h"
#include "grid/ugctrl.h"
#include "quotesheets/listatick.h"
#include "realtimefeed/protocolo.h"
#include "tickerband/listaticker.h"
#include "tickerband/motorticker.h"
#include "tickerband/tickerh.h"
#include "tickerband/ventanaticker.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace orv::test {
namespace {

using ::testing::ElementsAre;

class TickersMarco : public Marco {
protected:
  void Comando(UINT id) { marco_->SendMessage(WM_COMMAND, id, 0); }
  CWksManager& Wks() { return marco_->GetWksManager(); }
  std::string Ruta(const char* nombre) { return Dir(std::string("Documentos/Workspace/") + nombre + ".fgw"); }
  CVentanaticker* NuevoTicker(const char* ruta, std::vector<const char*> codigos) {
    st_lista_ticker lista;
    lista.strRuta = ruta;
    for (const char* c : codigos) lista.aCodigos.Add(c);
    return dynamic_cast<CVentanaticker*>(marco_->CrearTickerH(reinterpret_cast<long*>(&lista)));
  }
  static std::vector<std::string> Codigos(const CTickerH& t) {
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < t.GetCodigos().GetSize(); ++i) v.emplace_back(t.GetCodigos()[i].View());
    return v;
  }
  int Veces(const CWnd* w) {
    const auto v = Wks().GetVentanas();
    return static_cast<int>(std::count(v.begin(), v.end(), w));
  }
};

TEST_F(TickersMarco, TheFactoryMakesAShownStripWithTheListAndTheFrameOwnsItsController) {
  CVentanaticker* tira = NuevoTicker("C:\\Tablas\\Favoritos.fgt", {"010001SAN", "010001.IBEX"});
  ASSERT_NE(tira, nullptr);
  EXPECT_TRUE(tira->IsWindowVisible());
  EXPECT_EQ(Veces(tira), 1);
  CTickerH* ticker = tira->GetTicker();
  ASSERT_NE(ticker, nullptr);
  EXPECT_EQ(ticker->GetTitulo(), "Favoritos");
  EXPECT_THAT(Codigos(*ticker), ElementsAre("010001SAN", "010001.IBEX"));
  EXPECT_THAT(marco_->GetTickers(), ElementsAre(ticker));
  EXPECT_EQ(ticker->GetEnlace()->GetObjetoEnlazado(), static_cast<CObjectYrb*>(app_.GetClienteRT()));
}

TEST_F(TickersMarco, AClosedStripLeavesTheWorkspaceAndItsControllerGoesAfterTheClose) {
  CVentanaticker* tira = NuevoTicker("", {"010001SAN"});
  ASSERT_NE(tira, nullptr);
  tira->SendMessage(WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(tira->GetSafeHwnd()));
  EXPECT_EQ(Wks().GetNumVentanas(), 0);
  // Not deleted inside the close: the deletion waits in the queue.
  EXPECT_EQ(marco_->GetTickers().size(), 1u);
  orv::PumpPendingMessages();
  EXPECT_TRUE(marco_->GetTickers().empty());
  // A message naming a strip the frame does not own deletes nothing.
  marco_->SendMessage(WM_ORV_BORRAR_TICKER, 0, reinterpret_cast<LPARAM>(tira));
}

TEST_F(TickersMarco, TheTickersLeftGoWhenTheProgramCloses) {
  ASSERT_NE(NuevoTicker("a", {"010001SAN"}), nullptr);
  ASSERT_NE(NuevoTicker("b", {"010001TEF"}), nullptr);
  EXPECT_EQ(marco_->GetTickers().size(), 2u);
  marco_->BorrarTickers();
  EXPECT_TRUE(marco_->GetTickers().empty());
  EXPECT_EQ(Wks().GetNumVentanas(), 0);
}

TEST_F(TickersMarco, AWorkspaceBringsTheStripBackWithItsCodesEvenWithTempEmptied) {
  CVentanaticker* tira = NuevoTicker("Favoritos", {"010001SAN", "010001.IBEX"});
  ASSERT_NE(tira, nullptr);
  driver_.Answer(IDYES);
  driver_.AnswerFile(Ruta("Tickers"));
  Comando(ID_GUARDAR_WORKSPACE);
  ASSERT_EQ(Wks().GetRuta(), Ruta("Tickers").c_str());
  Comando(ID_CERRAR_WORKSPACE);
  orv::PumpPendingMessages();
  EXPECT_EQ(Wks().GetNumVentanas(), 0);
  EXPECT_TRUE(marco_->GetTickers().empty());
  std::filesystem::remove_all(Dir("Temp"));
  std::filesystem::create_directories(Dir("Temp"));

  driver_.Clear();
  driver_.AnswerFile(Ruta("Tickers"));
  Comando(ID_ABRIR_WORKSPACE);
  orv::PumpPendingMessages();
  const auto ventanas = Wks().GetVentanas();
  ASSERT_EQ(ventanas.size(), 1u);
  auto* vuelta = dynamic_cast<CVentanaticker*>(ventanas[0]);
  ASSERT_NE(vuelta, nullptr);
  EXPECT_TRUE(vuelta->IsWindowVisible());
  ASSERT_NE(vuelta->GetTicker(), nullptr);
  EXPECT_THAT(Codigos(*vuelta->GetTicker()), ElementsAre("010001SAN", "010001.IBEX"));
  EXPECT_THAT(marco_->GetTickers(), ElementsAre(vuelta->GetTicker()));
  vuelta->SendMessage(WM_CLOSE, 0, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(marco_->GetTickers().empty());
}

// A strip and a viewer opened from a quote table in a chart (its "Ver Ticker" and "Flotante") get
// the quotes of their symbols, which the table registered first: their requests come up from the
// table's chart, but the strip and the viewer register the symbols as their own.
TEST_F(TickersMarco, AStripAndAViewerOpenedFromAQuoteTableShowTheQuotesTheFeedSends) {
  constexpr int kFlotante = 2018, kVerTicker = 2026;
  CListaTick* lista = NuevaTablaEnGrafico(*marco_, driver_);
  ASSERT_NE(lista, nullptr);
  CArrayValorComunic valores = ValoresBusqueda({"010001SAN", "010001BBVA"});
  // As a confirmed search does: the rows take the symbols and the table registers them.
  lista->InsertarArrayValoresGrid(&valores);
  lista->RegistrarBusqueda(&valores, 1);
  CClienteRT* cliente = app_.GetClienteRT();
  ASSERT_EQ(cliente->GetRegistros("010001SAN"), 1);

  lista->OnMenuCommand(1, 0, UG_GRID, kVerTicker);
  ASSERT_EQ(marco_->GetTickers().size(), 1u);
  CTickerH* ticker = marco_->GetTickers()[0];
  // Its "Último" cell of SAN.
  int ultimo = -1;
  for (int c = 0; c < lista->GetNumberCols(); ++c)
    if (std::string(lista->QuickGetText(c, -1)) == "Último") ultimo = c;
  ASSERT_GT(ultimo, 0);
  lista->GotoCell(ultimo, 0);
  lista->OnMenuCommand(ultimo, 0, UG_GRID, kFlotante);
  std::vector<CVisorTR*> visores;
  for (CWnd* w : app_.m_arrayVisores.Snapshot())
    if (auto* v = dynamic_cast<CVisorTR*>(orv::LiveWindowObject(w))) visores.push_back(v);
  ASSERT_EQ(visores.size(), 1u);
  ASSERT_EQ(visores[0]->GetCodigoSimbolo(), "010001SAN");
  ASSERT_EQ(visores[0]->GetCampo(), 1);

  std::string ticks;
  for (auto [codigo, campo, texto] : {std::tuple{"010001SAN", 1, "30.50"}, {"010001SAN", 5, "17:35:00"},
                                      {"010001SAN", 6, "0.25"}, {"010001BBVA", 1, "9.10"}})
    ticks += std::string(orv::rt::FormarLineaTick(codigo, campo, texto).View()) + "\n";
  cliente->AddMsg(ticks.c_str());
  cliente->EnviarNuevosTicksObjetosRegistrados(0);

  const st_tick_mostrado* san = ticker->GetEnlace()->GetMostrado("010001SAN");
  ASSERT_NE(san, nullptr) << "the strip got no quote of SAN";
  EXPECT_EQ(san->strCampo1, "30.50");
  const st_tick_mostrado* bbva = ticker->GetEnlace()->GetMostrado("010001BBVA");
  ASSERT_NE(bbva, nullptr) << "the strip got no quote of BBVA";
  EXPECT_EQ(bbva->strCampo1, "9.10");
  EXPECT_NE(std::string(visores[0]->GetTitulo().View()).find("30,50"), std::string::npos)
      << "the viewer shows «" << visores[0]->GetTitulo().View() << "»";
}

// "Flotante" chosen on a code cell opens a viewer of that row's symbol, which shows its last price:
// the code column has no quote field that would tick.
TEST_F(TickersMarco, AViewerOpenedFromACodeCellShowsTheLastPrice) {
  constexpr int kFlotante = 2018;
  CListaTick* lista = NuevaTablaEnGrafico(*marco_, driver_);
  ASSERT_NE(lista, nullptr);
  CArrayValorComunic valores = ValoresBusqueda({"010001SAN", "010001BBVA"});
  lista->InsertarArrayValoresGrid(&valores);
  lista->RegistrarBusqueda(&valores, 1);
  lista->GotoCell(0, 1);
  lista->OnMenuCommand(0, 1, UG_GRID, kFlotante);
  std::vector<CVisorTR*> visores;
  for (CWnd* w : app_.m_arrayVisores.Snapshot())
    if (auto* v = dynamic_cast<CVisorTR*>(orv::LiveWindowObject(w))) visores.push_back(v);
  ASSERT_EQ(visores.size(), 1u) << "no viewer opened from the code cell";
  ASSERT_EQ(visores[0]->GetCodigoSimbolo(), "010001BBVA");

  CClienteRT* cliente = app_.GetClienteRT();
  std::string ticks;
  for (auto [codigo, campo, texto] : {std::tuple{"010001BBVA", 5, "17:35:00"}, {"010001BBVA", 1, "9.10"}})
    ticks += std::string(orv::rt::FormarLineaTick(codigo, campo, texto).View()) + "\n";
  cliente->AddMsg(ticks.c_str());
  cliente->EnviarNuevosTicksObjetosRegistrados(0);
  EXPECT_EQ(std::string(visores[0]->GetTitulo().View()), "BBVA  9,10");
}

}  // namespace
}  // namespace orv::test
