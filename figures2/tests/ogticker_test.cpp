// The ticker panel: the vertical ticker's feed object and grid in a chart pane, its visible-trade
// count from the profile, its two property pages.
#include "fixture_panel.h"

#include "figures2/ogticker.h"
#include "profile/profile.h"
#include "tickercolumn/tablatickerticks.h"
#include "tickercolumn/ticker.h"

#include <cstdio>
#include <cstring>

namespace orv::test {
namespace {

class TickerPanelTest : public PanelTest {
protected:
  // The result is null if NuevoTicker returns anything other than a COGTicker, so each test
  // asserts it before use. The pump runs whatever the creation left in the queue.
  COGTicker* CrearTicker() {
    auto* panel = dynamic_cast<COGTicker*>(motor->NuevoTicker());
    orv::PumpPendingMessages();
    return panel;
  }
};

TEST_F(TickerPanelTest, NuevoTickerFillsTheActivePaneWithATickerPanel) {
  COGTicker* panel = CrearTicker();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetTipoObject(), OG_TICKER);
  EXPECT_EQ(panel->IsMaximizada(), 1);
  ASSERT_NE(panel->GetTicker(), nullptr);
  EXPECT_NE(dynamic_cast<CTablaTickerTicks*>(panel->GetTabla()), nullptr);
  // The grid has to list the very feed object that the panel returns, not a second one, or data
  // given to the ticker would not show in it.
  EXPECT_EQ(panel->GetTabla()->m_pLista, panel->GetTicker());
  CRect r;
  panel->GetRect(&r);
  EXPECT_EQ(r, RectPanel(motor->GetVentana(0)));
  EXPECT_TRUE(EnGrafico(panel));
}

// Without a stored value the count is 500; a stored one is limited to the range 10 to 100000, so 0
// becomes 10 and 200000 becomes 100000.
TEST_F(TickerPanelTest, TheVisibleTradeCountComesFromTheProfileClamped) {
  struct Caso {
    int valor;  // -1: none in the profile
    int esperado;
  } casos[] = {{-1, 500}, {750, 750}, {0, 10}, {200000, 100000}};
  // The row with -1 has to stay first: it writes nothing, and once a later row has written the
  // value it remains in the profile. Each row checks a newly created panel.
  for (const Caso& c : casos) {
    if (c.valor >= 0) {
      ASSERT_TRUE(orv::AppProfile().WriteProfileInt("Inicio", "OperacionesPosiciones", c.valor));
    }
    COGTicker* panel = CrearTicker();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetTicker()->GetNumeroOperacionesVisibles(), c.esperado) << c.valor;
  }
}

TEST_F(TickerPanelTest, AcceptingThePagesReappliesBothFontsAndLeavesTheModesAlone) {
  COGTicker* panel = CrearTicker();
  ASSERT_NE(panel, nullptr);
  CTicker* ticker = panel->GetTicker();
  ticker->SetModoContinuo(1);
  ticker->SetColor1(0x111111);
  ticker->SetColor2(0x222222);
  ticker->SetModoSubeBaja(1);
  ticker->SetColorSube(0x333333);
  ticker->SetColorBaja(0x444444);
  // Kept before the pages open, to check later that accepting puts the same two colours back.
  const COLORREF codigo = ticker->GetColorFondoCodigo(), codigos = ticker->GetColorFondosCodigo();
  ASSERT_EQ(panel->OnMostrarPropiedades(1, 1), 1);
  CArrayAtributos* filas = panel->GetAtributos();
  ASSERT_EQ(filas->GetSize(), 5);
  const char* etiquetas[5] = {"Nombre", "Letra de la Cabecera", "Color Fondo Cabecera", "Letra para los Datos",
                              "Color Fondo Grid"};
  const int paginas[5] = {0, 1, 1, 1, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ((*filas)[i].strEtiqueta, etiquetas[i]);
    EXPECT_EQ((*filas)[i].nPagina, paginas[i]);
  }
  // Meanwhile the grid's fonts and code colours change elsewhere: accepting the pages unchanged
  // gives back the fonts of the pages and the code colours read when they opened.
  const LOGFONT cabecera = ticker->GetFuenteCabecera(), datos = ticker->GetFuenteGrid();
  // Differs from the original font in both height and face, so a font that was not given back
  // cannot pass for the right one.
  LOGFONT otra = datos;
  otra.lfHeight = datos.lfHeight - 7;
  std::snprintf(otra.lfFaceName, sizeof(otra.lfFaceName), "%s", "Courier New");
  ticker->SetFuenteGrid(otra);
  ticker->SetFuenteCabecera(otra);
  ticker->SetColorFondoCodigo(0x0F0F0F);
  // No row was edited, yet accepting still writes the fonts and colours of the pages over the
  // changes made since they opened. The modes and their colours are not in the five rows and must
  // keep the values set at the start.
  panel->OnAceptarEP(0, 0);
  EXPECT_TRUE(orv::lista::MismaFuente(ticker->GetFuenteGrid(), datos));
  EXPECT_TRUE(orv::lista::MismaFuente(ticker->GetFuenteCabecera(), cabecera));
  EXPECT_EQ(ticker->GetColorFondoCodigo(), codigo);
  EXPECT_EQ(ticker->GetColorFondosCodigo(), codigos);
  EXPECT_EQ(ticker->GetModoContinuo() != 0, true);
  EXPECT_EQ(ticker->GetColor1(), 0x111111u);
  EXPECT_EQ(ticker->GetColor2(), 0x222222u);
  EXPECT_EQ(ticker->GetModoSubeBaja(), 1);
  EXPECT_EQ(ticker->GetColorSube(), 0x333333u);
  EXPECT_EQ(ticker->GetColorBaja(), 0x444444u);
}

// The second panel starts without these codes and gets them only through the command string, which
// has to keep both their number and their order.
TEST_F(TickerPanelTest, ATickerPanelRestoresThroughTheCommandStringWithItsCodes) {
  COGTicker* panel = CrearTicker();
  ASSERT_NE(panel, nullptr);
  CStringArray codigos;
  codigos.Add("010001SAN");
  codigos.Add("010001.IBEX");
  panel->GetTicker()->PonerSimbolos(codigos);
  const CString comando = panel->GetCommand();
  COGTicker* copia = CrearTicker();
  ASSERT_NE(copia, nullptr);
  copia->SetCommand(comando);
  CStringArray* leidos = copia->GetTicker()->GetSimbolosSeleccionados();
  ASSERT_EQ(leidos->GetSize(), 2);
  EXPECT_EQ((*leidos)[0], "010001SAN");
  EXPECT_EQ((*leidos)[1], "010001.IBEX");
}

}  // namespace
}  // namespace orv::test
