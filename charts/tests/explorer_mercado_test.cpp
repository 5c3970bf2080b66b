// The explorer over a real data-source manager (the user-code wrappers are the fixture's stand-ins,
// which record what is asked of them): one symbol a step on the chart's thread, each symbol's
// series and the explorer's indicator on it requested and calculated over the symbol's own bars
// (not the chart's axis), kept while it is live so that a tick recalculates the ticked symbol's
// last bars alone, and released when it closes, also halfway through a scan.
#include "admfuentes_fixture.h"

#include "chartbase/tablaev.h"
#include "explorer/explorer.h"
#include "explorer/explorergrid.h"
#include "grid/actualizacion.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orv::test {
namespace {

// The chart: no series of its own (days), the fixture's catalog and symbols.
class CGraficoExplorado : public CGraficoFalso {
public:
  using CGraficoFalso::CGraficoFalso;
  CAdmFuentesAbstract* GetAdmFuentes() override { return adm; }
  CAdmCatalogo* GetAdmCatalogo() override { return catalogo; }
  std::shared_ptr<CAdmSimbolos> GetAdmSimbolos() override { return simbolos; }
  CAdmFuentesAbstract* adm = nullptr;
  CAdmCatalogo* catalogo = nullptr;
  std::shared_ptr<CAdmSimbolos> simbolos;
};

class CSumideroMercado : public CWnd {
public:
  CExplorerGrid* grid = nullptr;
  std::vector<int> codigos;
  std::vector<int> operaciones;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMANDO_TABLA) {
      if (wParam < 0x10000) {
        codigos.push_back(static_cast<int>(wParam));
        return 1;
      }
      orv::grid::Actualizacion a;
      if (orv::grid::TomarBloque(orv::grid::HandleDeWParam(wParam), &a)) {
        operaciones.push_back(a.operacion);
        if (grid != nullptr) grid->AplicarActualizacion(a);
      }
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ExplorerMercadoTest : public AdmFuentesTest {
protected:
  void SetUp() override {
    AdmFuentesTest::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    // A third symbol of the market with twelve daily bars.
    simbolos->Add(SimboloPrueba("010003TEF", "0001", "Orvantis"));
    std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    for (int i = 1; i <= 12; ++i)
      fd += std::to_string(20240100 + i) + ",," + std::to_string(2 * i) + "," + std::to_string(2 * i + 1) + "," +
            std::to_string(2 * i - 1) + "," + std::to_string(2 * i) + ",100,0\n";
    WriteFile(App("Livaro/Datos/01/0001/010003TEF.fd"), fd);
    ASSERT_TRUE(sumidero.CreateEx(0, nullptr, "sumidero", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    // The chart's axis holds ten days: the explorer's symbols keep their own bars.
    explorado.ev.SetTotalBarrasEV(10);
    explorado.adm = adm.get();
    explorado.catalogo = &catalogo;
    explorado.simbolos = simbolos;
  }
  void TearDown() override {
    sumidero.DestroyWindow();
    AdmFuentesTest::TearDown();
  }
  // An explorer of the user indicator UIND (the project's catalog item) with one column.
  std::unique_ptr<CExplorer> Explorer(const char* codigos) {
    auto e = std::make_unique<CExplorer>(&tabla, nullptr, &explorado);
    e->SetVentanaDestino(sumidero.GetSafeHwnd());
    sumidero.grid = e->GetGrid();
    tagESTADO_EXPLORER estado;
    estado.proyecto = "UIND";
    estado.definicion.simbolos = codigos;
    estado.definicion.columnas.push_back({"Media", "AvSimple", "3", 1});
    e->TomarEstado(estado);
    return e;
  }
  // The log's lines that start so.
  std::vector<std::string> Lineas(const std::string& inicio) {
    std::vector<std::string> r;
    for (const std::string& l : registro.Lineas())
      if (l.rfind(inicio, 0) == 0) r.push_back(l);
    return r;
  }
  static std::string Calculo(int indice, long primera, long ultima, int modo, int rt) {
    return "calcular " + std::to_string(indice) + " " + std::to_string(primera) + " " + std::to_string(ultima) + " " +
           std::to_string(modo) + " rt" + std::to_string(rt);
  }
  // The entry of the explorer's indicator on a symbol's series, -1 when none.
  int CalculoDe(const char* codigo) {
    for (int i : EnUso()) {
      tagENTRADA_FUENTE e;
      if (!adm->CopiarEntrada(i, e) || e.IdCatalogo != 10000) continue;
      tagENTRADA_FUENTE serie;
      if (!adm->CopiarEntrada(e.Proveedor, serie) || serie.Fuente == nullptr) continue;
      if (tagSIMBOLO* s = serie.Fuente->GetSimbolo(0); s != nullptr && orv::GetTextField(s->Codigo) == codigo) return i;
    }
    return -1;
  }

  class CTablaDias : public CTableEVAbstract {
  public:
    long GetNumPosiciones() override { return 10; }
    long GetFecha(long p) override { return 20240101 + p; }
    long GetHora(long) override { return 0; }
  } tabla;
  CGraficoExplorado explorado{registro};
  CSumideroMercado sumidero;
};

TEST_F(ExplorerMercadoTest, EachSymbolIsCalculatedOverItsOwnBarsKeptWhileLiveAndReleasedOnClosing) {
  const std::vector<int> antes = EnUso();
  std::unique_ptr<CExplorer> explorer = Explorer("SAN BBV TEF");
  ASSERT_TRUE(explorer->Inicializar());
  // One symbol a step: the chart's thread is free between them.
  for (int paso = 1; paso <= 3; ++paso) {
    explorer->Paso();
    EXPECT_EQ(explorer->GetInfo(), CString(orv::FormatText("Explorer «UIND»: explorando %d de 3", paso).c_str()));
  }
  explorer->Paso();
  ASSERT_TRUE(explorer->EnVivo());
  orv::PumpPendingMessages();
  // SAN (ten bars) and TEF (twelve) get the indicator, calculated whole over their own bars; BBV
  // has no daily bars and gets none.
  const int san = CalculoDe("010001SAN"), tef = CalculoDe("010003TEF");
  ASSERT_GE(san, 0);
  ASSERT_GE(tef, 0);
  EXPECT_EQ(Lineas("crear "), (std::vector<std::string>{"crear COsciladorVba Proy Proy.Indicador grafico entrada",
                                                        "crear COsciladorVba Proy Proy.Indicador grafico entrada"}));
  EXPECT_EQ(Lineas("calcular "), (std::vector<std::string>{Calculo(san, 0, 9, YRB_MODO_TOTAL, 0),
                                                           Calculo(tef, 0, 11, YRB_MODO_TOTAL, 0)}));
  // The grid: its columns; no symbol meets the stand-in's condition.
  EXPECT_EQ(explorer->GetGrid()->GetNumberCols(), 5);
  EXPECT_STREQ(explorer->GetGrid()->QuickGetText(4, -1), "Media");
  EXPECT_EQ(explorer->GetGrid()->GetNumberRows(), 0);
  EXPECT_TRUE(sumidero.codigos.empty());
  EXPECT_EQ(explorer->GetResultados().size(), 3u);

  // A tick of TEF: at the next live step its last bars alone are calculated again, in real time.
  registro.Vaciar();
  CArrayTick ticks;
  tagTICK t;
  t.Simbolo = "010003TEF";
  t.Campo = 1;
  t.Valor = 30;
  ticks.Add(t);
  explorer->OnTicks(ticks);
  explorer->Paso();
  EXPECT_EQ(Lineas("calcular "), std::vector<std::string>{Calculo(tef, 10, 11, YRB_MODO_TIEMPOREAL, 0)});
  explorer->Paso();
  EXPECT_EQ(Lineas("calcular ").size(), 1u) << "nothing more without a tick";

  // Closing releases every entry it asked for.
  explorer->Cerrar();
  EXPECT_EQ(EnUso(), antes);
  EXPECT_EQ(Lineas("borrar ").size(), 2u);
}

TEST_F(ExplorerMercadoTest, ClosingHalfwayReleasesEverythingAndPostsNoMore) {
  for (int i = 0; i < 50; ++i) {
    char codigo[16];
    std::snprintf(codigo, sizeof codigo, "0100%05d", i);
    simbolos->Add(SimboloPrueba(codigo, "0001", "Orvantis"));
  }
  const std::vector<int> antes = EnUso();
  std::unique_ptr<CExplorer> explorer = Explorer("SAN TEF");
  // The market's symbols too.
  tagESTADO_EXPLORER estado = explorer->GetEstado();
  estado.definicion.mercado = "0001";
  explorer->TomarEstado(estado);
  ASSERT_TRUE(explorer->Inicializar());
  for (int i = 0; i < 10; ++i) explorer->Paso();
  EXPECT_TRUE(explorer->EnMarcha());
  explorer->Cerrar();
  EXPECT_FALSE(explorer->EnMarcha());
  EXPECT_TRUE(explorer->GetCerrando());
  EXPECT_EQ(EnUso(), antes);
  explorer->Paso();
  orv::PumpPendingMessages();
  EXPECT_EQ(std::count(sumidero.operaciones.begin(), sumidero.operaciones.end(), 9), 1) << "the headings' only";
  // Another deleted while it scans lets go of its entries in its destructor.
  std::unique_ptr<CExplorer> otro = Explorer("SAN TEF");
  ASSERT_TRUE(otro->Inicializar());
  otro->Paso();
  otro.reset();
  EXPECT_EQ(EnUso(), antes);
  // Its blocks still on their way are freed unapplied (a panel takes only its own explorer's).
  sumidero.grid = nullptr;
  orv::PumpPendingMessages();
}

}  // namespace
}  // namespace orv::test
