// The explorer over a real data-source manager: it scans the symbols of the market of the chart's
// first price series from their price files, with the chart's indicator, and each row equals the
// symbol calculated directly, also while the chart's thread applies the blocks, paints the grid and
// reads and calculates the chart's own sources; closing it mid-scan stops and joins its worker.
#include "admfuentes_fixture.h"

#include "chartbase/tablaev.h"
#include "explorer/explorer.h"
#include "explorer/explorergrid.h"
#include "grid/actualizacion.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "utilkit/timetext.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace orv::test {
namespace {

// The chart: its first series and the market's symbols from the fixture's tables.
class CGraficoExplorado : public CGraficoFalso {
public:
  using CGraficoFalso::CGraficoFalso;
  CFuenteDatos* GetSerie(int n) override { return n == 0 && adm != nullptr && serie >= 0 ? adm->GetFuente(serie) : nullptr; }
  CAdmFuentesAbstract* GetAdmFuentes() override { return adm; }
  int GetSimbolosMercado(const CString& mercado, std::vector<tagSIMBOLO>& lista) override {
    lista.clear();
    CAdmSimbolos::ListaSimbolos l;
    simbolos->GetItemsMercado(mercado, &l);
    for (INT_PTR i = 0; i < l.GetSize(); ++i) lista.push_back(l[i]);
    return static_cast<int>(lista.size());
  }
  CAdmFuentesAbstract* adm = nullptr;
  std::shared_ptr<CAdmSimbolos> simbolos;
  int serie = -1;
};

// The chart's axis: daily positions from 2024-01-01 on.
class CTablaDias : public CTableEVAbstract {
public:
  explicit CTablaDias(long n) : n_(n) {}
  long GetNumPosiciones() override { return n_; }
  long GetFecha(long p) override { return p >= 0 && p < n_ ? 20240101 + p : 0; }
  long GetHora(long) override { return 0; }

private:
  long n_;
};

class CSumidero : public CWnd {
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
    // A third symbol of the market with daily bars: closes 2, 4 ... 24 (twelve days, two after
    // the chart's last date).
    simbolos->Add(SimboloPrueba("010003TEF", "0001", "Orvantis"));
    std::string fd = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    for (int i = 1; i <= 12; ++i)
      fd += std::to_string(20240100 + i) + ",," + std::to_string(2 * i) + "," + std::to_string(2 * i + 1) + "," +
            std::to_string(2 * i - 1) + "," + std::to_string(2 * i) + ",100,0\n";
    WriteFile(App("Livaro/Datos/01/0001/010003TEF.fd"), fd);
    ASSERT_TRUE(sumidero.CreateEx(0, nullptr, "sumidero", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    // The manager's chart and the explored chart share the axis of ten days.
    grafico.ev.SetTotalBarrasEV(10);
    explorado.ev.SetTotalBarrasEV(10);
    explorado.adm = adm.get();
    explorado.simbolos = simbolos;
    explorado.serie = Precios();
    ASSERT_GE(explorado.serie, 0);
    media = adm->SolicitarIndicador(23000, explorado.serie, -1, nullptr);
    ASSERT_GE(media, 0);
    adm->CalcularFuente(media, 0, 0, YRB_MODO_TOTAL);
  }
  void TearDown() override {
    sumidero.DestroyWindow();
    AdmFuentesTest::TearDown();
  }
  // Pumps until the explorer ends (or a generous bound passes: a hang fails, not blocks).
  void Esperar(CExplorer& e) {
    for (int i = 0; i < 20000 && e.EnMarcha(); ++i) {
      orv::PumpPendingMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    orv::PumpPendingMessages();
  }
  // What the chart's indicator gives for a symbol requested directly, at its bar `barra`.
  std::vector<double> Directo(const char* codigo, long barra) {
    const int p = Precios(-1, codigo);
    if (p < 0) return {};
    const int m = adm->SolicitarIndicador(23000, p, -1, nullptr);
    adm->SetParametrosFuente(m, adm->GetFuente(media)->GetParametros());
    adm->CalcularFuente(m, 0, 0, YRB_MODO_TOTAL);
    std::vector<double> v{adm->GetCierre(barra, p), adm->GetCierre(barra - 1, p), adm->GetCierre(barra, m)};
    adm->LiberarFuente(p);
    return v;
  }

  CGraficoExplorado explorado{registro};
  CSumidero sumidero;
  int media = -1;
};

std::vector<std::string> Fila(CExplorerGrid& g, long fila) {
  std::vector<std::string> v;
  for (int c = 0; c < g.GetNumberCols(); ++c) v.emplace_back(g.QuickGetText(c, fila));
  return v;
}

// The grid writes numbers as the program shows them to the user.
CString Cifra(double v) { return PonPuntos(v, 2); }

TEST_F(ExplorerMercadoTest, LasFilasSonLasDeCadaSimboloCalculadoAParte) {
  CTablaDias tabla(10);
  CExplorer explorer(&tabla, nullptr, &explorado);
  explorer.SetVentanaDestino(sumidero.GetSafeHwnd());
  sumidero.grid = explorer.GetGrid();
  const int fuentesAntes = static_cast<int>(EnUso().size());
  ASSERT_TRUE(explorer.Inicializar());
  Esperar(explorer);
  ASSERT_FALSE(explorer.EnMarcha());
  EXPECT_STREQ(explorer.GetInfo().GetString(), "Explorer 0001: 3 de 3");
  // The symbol's entries were released: the manager holds what the chart holds.
  EXPECT_EQ(static_cast<int>(EnUso().size()), fuentesAntes);

  CExplorerGrid& g = *explorer.GetGrid();
  ASSERT_EQ(g.GetNumberCols(), 5);
  const char* titulos[] = {"Código", "Nombre", "Último", "Var. %"};
  for (int c = 0; c < 4; ++c) EXPECT_STREQ(g.QuickGetText(c, -1), titulos[c]);
  EXPECT_EQ(CString(g.QuickGetText(4, -1)), adm->GetFuente(media)->GetNombreFuente());
  ASSERT_EQ(g.GetNumberRows(), 3);

  // Pinned figures: SAN closes 1..10, TEF 2..24 read at the chart's last date (its 10th bar).
  EXPECT_EQ(Fila(g, 0), (std::vector<std::string>{"010001SAN", "010001SAN", "10", "11,11", "9,00"}));
  EXPECT_EQ(Fila(g, 1), (std::vector<std::string>{"010002BBV", "010002BBV", "", "", ""}));
  EXPECT_EQ(Fila(g, 2), (std::vector<std::string>{"010003TEF", "010003TEF", "20", "11,11", "18,00"}));
  // And each equals the symbol calculated directly.
  for (auto [fila, codigo] : {std::pair<long, const char*>{0, "010001SAN"}, {2, "010003TEF"}}) {
    const std::vector<double> d = Directo(codigo, 9);
    ASSERT_EQ(d.size(), 3u) << codigo;
    EXPECT_EQ(CString(g.QuickGetText(4, fila)), Cifra(d[2])) << codigo;
    EXPECT_EQ(CString(g.QuickGetText(3, fila)), Cifra(d[0] / d[1] * 100.0 - 100.0)) << codigo;
  }
  // The blocks: 7 and 1 per column, then 4, 1 per cell and 0 per symbol, 9 at the end.
  std::vector<int> esperadas;
  for (int c = 0; c < 5; ++c) esperadas.insert(esperadas.end(), {7, 1});
  for (int s = 0; s < 3; ++s) {
    esperadas.push_back(4);
    esperadas.insert(esperadas.end(), 5, 1);
    esperadas.push_back(0);
  }
  esperadas.push_back(9);
  EXPECT_EQ(sumidero.operaciones, esperadas);
  EXPECT_TRUE(sumidero.codigos.empty());
}

TEST_F(ExplorerMercadoTest, ElGraficoSeLeeYSeCalculaMientrasExplora) {
  // Three hundred more symbols with the third one's bars, so that the worker is still loading and
  // calculating while this thread does what the chart's thread does: applies the blocks, paints
  // the grid, reads its series and its average for painting and calculates the average again.
  const std::string fd = ReadFile(App("Livaro/Datos/01/0001/010003TEF.fd"));
  for (int i = 0; i < 300; ++i) {
    char codigo[16];
    std::snprintf(codigo, sizeof codigo, "0100%05d", i);
    simbolos->Add(SimboloPrueba(codigo, "0001", "Orvantis"));
    WriteFile(App(std::string("Livaro/Datos/01/0001/") + codigo + ".fd"), fd);
  }
  CTablaDias tabla(10);
  CExplorer explorer(&tabla, nullptr, &explorado);
  explorer.SetVentanaDestino(sumidero.GetSafeHwnd());
  sumidero.grid = explorer.GetGrid();
  // The grid's window painted into a picture of the chart, as the panel paints it.
  ASSERT_TRUE(explorer.GetGrid()->CreateGrid(WS_VISIBLE, CRect(0, 0, 400, 300), &sumidero, 1445));
  CDC dc;
  CBitmap bmp;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  ASSERT_TRUE(bmp.CreateBitmap(400, 300, 1, 32, nullptr));
  dc.SelectObject(&bmp);
  ASSERT_TRUE(explorer.Inicializar());
  double suma = 0;
  for (int vuelta = 0; vuelta < 200000 && explorer.EnMarcha(); ++vuelta) {
    // A few blocks a turn, as the chart's thread takes its messages between its other work.
    MSG msg;
    for (int k = 0; k < 20 && orv::PeekNextMessage(msg, true); ++k) orv::RouteMessage(msg);
    explorer.GetGrid()->Pintar(&dc);
    for (long b = 0; b < 10; ++b)
      for (double v : {adm->GetCierre(b, explorado.serie), adm->GetCierre(b, media)})
        if (EsValor(v)) suma += v;
    adm->CalcularFuente(media, 0, 0, YRB_MODO_TOTAL);
  }
  Esperar(explorer);
  ASSERT_FALSE(explorer.EnMarcha());
  EXPECT_GT(suma, 0.0);
  CExplorerGrid& g = *explorer.GetGrid();
  ASSERT_EQ(g.GetNumberRows(), 303);
  // Every copy of the third symbol reads as the third symbol, and the first as it does alone.
  int copias = 0;
  for (long fila = 0; fila < 303; ++fila) {
    std::vector<std::string> v = Fila(g, fila);
    ASSERT_EQ(v.size(), 5u);
    const std::vector<std::string> cifras(v.begin() + 2, v.end());
    if (v[0].rfind("010000", 0) == 0) {
      ++copias;
      EXPECT_EQ(cifras, (std::vector<std::string>{"20", "11,11", "18,00"})) << v[0];
    } else if (v[0] == "010001SAN") {
      EXPECT_EQ(cifras, (std::vector<std::string>{"10", "11,11", "9,00"}));
    }
  }
  EXPECT_EQ(copias, 300);
  // The chart's own average is what it was.
  EXPECT_EQ(Cifra(adm->GetCierre(9, media)), "9,00");
}

TEST_F(ExplorerMercadoTest, CerrarAMitadParaYEsperaAlHilo) {
  // Many symbols, so that the scan is still running when the explorer closes.
  for (int i = 0; i < 200; ++i) {
    char codigo[16];
    std::snprintf(codigo, sizeof codigo, "0100%05d", i);
    simbolos->Add(SimboloPrueba(codigo, "0001", "Orvantis"));
  }
  CTablaDias tabla(10);
  auto explorer = std::make_unique<CExplorer>(&tabla, nullptr, &explorado);
  explorer->SetVentanaDestino(sumidero.GetSafeHwnd());
  ASSERT_TRUE(explorer->Inicializar());
  explorer->Cerrar();
  EXPECT_FALSE(explorer->EnMarcha());
  EXPECT_TRUE(explorer->GetCerrando());
  // The blocks already posted are freed by the window; no 9 arrives after a stop.
  orv::PumpPendingMessages();
  EXPECT_EQ(std::count(sumidero.operaciones.begin(), sumidero.operaciones.end(), 9), 0);
  explorer.reset();
  // A second explorer deleted while it scans stops in its destructor.
  auto otro = std::make_unique<CExplorer>(&tabla, nullptr, &explorado);
  otro->SetVentanaDestino(sumidero.GetSafeHwnd());
  ASSERT_TRUE(otro->Inicializar());
  otro.reset();
  orv::PumpPendingMessages();
}

}  // namespace
}  // namespace orv::test
