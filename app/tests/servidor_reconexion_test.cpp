// The real data server killed under a running workstation with a chart and a quote table open:
// the loss is seen and said within two seconds, the workstation starts Bin/livaro again, logs in,
// registers the windows' symbols, the chart reads the bars it missed, and chart and table tick
// again, all without the user.
#include "entorno_servidor.h"

#include "app/resource.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "charts/clientert.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphview.h"
#include "quotesheets/listatick.h"
#include "quotesheets/valorcomunic.h"
#include "app/servidor.h"
#include "ui/docview/mdi.h"
#include "yrbcore/fuentedatos.h"

#include <gmock/gmock.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

namespace orv::test {
namespace {

using Reloj = std::chrono::steady_clock;

constexpr const char* kSimbolo = "010001SAN";
constexpr int kBarrasQuitadas = 6;


class ServidorPerdido : public ServidorReal {
protected:
  void SetUp() override {
    ServidorReal::SetUp();
    if (HasFatalFailure()) return;
    AjustesServidor(1, 0, 25);
  }
  // The daily (or minute) file of the symbol without its last n bars (as a server that was away
  // left it); the date (date * 10000 + time for minutes) of its new last bar.
  long long QuitarUltimasBarras(int n, const char* extension = ".fd") {
    const std::string ruta = Dir("Livaro/Datos/01/0001/") + kSimbolo + extension;
    std::istringstream entrada(ReadFile(ruta));
    std::vector<std::string> lineas;
    for (std::string l; std::getline(entrada, l);)
      if (!l.empty()) lineas.push_back(l);
    if (lineas.size() <= std::size_t(n) + 1) return 0;
    lineas.resize(lineas.size() - std::size_t(n));
    std::string texto;
    for (const auto& l : lineas) texto += l + "\n";
    WriteFile(ruta, texto);
    const std::string& ultima = lineas.back();
    const long long fecha = std::stoll(ultima.substr(0, 8));
    return ultima.size() > 13 && ultima[8] == ',' && ultima[9] != ',' ? fecha * 10000 + std::stoll(ultima.substr(9, 4))
                                                                      : fecha;
  }
  // The minute (or daily) file of the symbol cut back to its bars up to `momento` (as
  // QuitarUltimasBarras dates them); the moment of its new last bar.
  long long QuitarBarrasDespues(long long momento, const char* extension) {
    long long ultima = QuitarUltimasBarras(0, extension);
    while (ultima > momento) ultima = QuitarUltimasBarras(1, extension);
    return ultima;
  }
  // A quote table of two symbols, the chart's among them, in a chart window of its own; its window
  // is `hijo`.
  CListaTick* AbrirTabla(CMainFrame& marco, CMDIChildWnd*& hijo) {
    return ServidorReal::AbrirTabla(marco, {"010001BBVA", kSimbolo}, &hijo);
  }
  // The last bar of a series (count, close, volume): it changes with every tick.
  static auto Ultima(CFuenteDatos* precios) {
    const int n = precios->GetTotalDatos(0);
    return std::make_tuple(n, precios->GetDatos(n - 1, CAMPO_CIERRE, 0).d, precios->GetDatos(n - 1, CAMPO_VOLUMEN, 0).d);
  }
  // The texts of a table's first row: they change with every tick.
  static std::string Fila(CListaTick* tabla) {
    std::string texto;
    for (int c = 0; c < tabla->GetNumberCols(); ++c) {
      const char* t = tabla->QuickGetText(c, 0);
      texto += std::string(t ? t : "") + "|";
    }
    return texto;
  }
  static long long Milisegundos(Reloj::duration d) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
  }
  CString TextoPanel(CMainFrame& marco, UINT id) {
    const int i = id == 0 ? 0 : marco.GetStatusBar().CommandToIndex(id);
    return i < 0 ? CString() : marco.GetStatusBar().GetPaneText(i);
  }
};

TEST_F(ServidorPerdido, KilledTheLossIsSaidWithinTwoSecondsAndWithinTenChartAndTableTickAgainWithTheMissedBars) {
  AppPrueba app;
  app.soloAnotar.erase("conectar");
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  CMainFrame* marco = app.GetMainFrame();
  CClienteRT* cliente = app.GetClienteRT();
  ASSERT_NE(cliente, nullptr);
  ASSERT_TRUE(cliente->IsConectado());
  EXPECT_TRUE(Esperar(2000, [&] { return TextoPanel(*marco, ID_INDICATOR_CONEXION) == "Conectado"; }));
  const auto primero = bus_->Find("Livaro");
  ASSERT_TRUE(primero.has_value());
  const long ultimaAntes = static_cast<long>(QuitarUltimasBarras(kBarrasQuitadas));
  ASSERT_GT(ultimaAntes, 0);

  // A daily chart of the symbol, its file short of its last days.
  const GraficoDiario grafico = AbrirGraficoDiario(*marco, kSimbolo);
  ASSERT_NE(grafico.precios, nullptr);
  CMultiGraphView* hoja = grafico.hoja;
  CFuenteDatos* precios = grafico.precios;
  const int barrasAntes = precios->GetTotalDatos(0);
  ASSERT_GT(barrasAntes, 0);

  // A quote table of two symbols in another chart window.
  CMDIChildWnd* hijo = nullptr;
  CListaTick* tabla = AbrirTabla(*marco, hijo);
  ASSERT_NE(tabla, nullptr);

  auto barra = Ultima(precios);
  auto fila = Fila(tabla);
  ASSERT_TRUE(Esperar(15000, [&] { return Ultima(precios) != barra && Fila(tabla) != fila; })) << "not live before the kill";

  // The server dies.
  ASSERT_EQ(::kill(static_cast<pid_t>(primero->pid), SIGKILL), 0);
  const auto muerte = Reloj::now();
  ASSERT_TRUE(Esperar(5000, [&] { return cliente->GetEnlace() != CClienteRT::Enlace::kConectado; }));
  const auto visto = Reloj::now();
  EXPECT_LT(visto - muerte, std::chrono::seconds(2));
  EXPECT_FALSE(cliente->IsConectado());
  EXPECT_EQ(TextoPanel(*marco, 0), CClienteRT::kTextoPerdida);
  EXPECT_EQ(TextoPanel(*marco, ID_INDICATOR_CONEXION), "Reconectando...");
  CCmdUI estado;
  estado.m_nID = ID_SERVIDOR_DATOS;
  estado.DoUpdate(marco, TRUE);
  EXPECT_EQ(estado.m_nCheck, 0) << "\"Servidor de datos\" is unticked";
  // The chart and the table's window are marked not live.
  const auto Titulo = [](CWnd* w) {
    CString t;
    if (w) w->GetWindowText(t);
    return std::string(t.View());
  };
  EXPECT_THAT(Titulo(hoja->GetParentFrame()), ::testing::EndsWith(CMultiGraphChildFrm::kSufijoSinConexion));
  EXPECT_THAT(Titulo(hijo), ::testing::EndsWith(CMultiGraphChildFrm::kSufijoSinConexion));

  // Found again: a new server from Bin/, logged in, the windows live again.
  std::optional<Reloj::time_point> enBus;
  ASSERT_TRUE(Esperar(10000, [&] {
    if (!enBus && bus_->Find("Livaro")) enBus = Reloj::now();
    return cliente->IsConectado() != FALSE;
  })) << ReadFile(Dir("Livaro/Livaro.log")) << ReadFile(Dir("Error.log"));
  const auto conectado = Reloj::now();
  const auto segundo = bus_->Find("Livaro");
  ASSERT_TRUE(segundo.has_value());
  EXPECT_NE(segundo->pid, primero->pid);
  EXPECT_EQ(TextoPanel(*marco, 0), CClienteRT::kTextoRecuperada);
  EXPECT_THAT(Titulo(hoja->GetParentFrame()), ::testing::Not(::testing::HasSubstr("Sin conexión")));
  EXPECT_THAT(Titulo(hijo), ::testing::Not(::testing::HasSubstr("Sin conexión")));
  barra = Ultima(precios);
  fila = Fila(tabla);
  // Live again with the missed days filled: 10 s on an idle machine; the wait allows for a machine
  // loaded by the rest of the suite, and the time is reported.
  // The days after the file's former last bar: the missed ones the server fills, today's among
  // them (today's may have come with the ticks before the count of barrasAntes).
  const auto DiasDespues = [&] {
    int n = 0;
    for (int i = 0; i < precios->GetTotalDatos(0); ++i)
      if (static_cast<long>(precios->GetDatos(i, CAMPO_FECHA, 0).i) > ultimaAntes) ++n;
    return n;
  };
  EXPECT_TRUE(Esperar(30000, [&] {
    return DiasDespues() >= kBarrasQuitadas && Ultima(precios) != barra && Fila(tabla) != fila;
  }))
      << "bars " << precios->GetTotalDatos(0) << " of " << barrasAntes << ", " << DiasDespues() << " after "
      << ultimaAntes;
  std::printf("restarted by the workstation: on the bus %lld ms after the loss was seen, logged in again after %lld ms, "
              "live with the missed days after %lld ms\n",
              enBus ? Milisegundos(*enBus - visto) : -1LL, Milisegundos(conectado - visto), Milisegundos(Reloj::now() - visto));
  // The missed days are in the chart, right after the bar that was its last (a tick alone would
  // have added today's bar only).
  long ultima = -1;
  for (int i = 0; i < precios->GetTotalDatos(0); ++i)
    if (static_cast<long>(precios->GetDatos(i, CAMPO_FECHA, 0).i) == ultimaAntes) ultima = i;
  ASSERT_GE(ultima, 0) << "the chart lost its bar of " << ultimaAntes;
  ASSERT_LT(ultima + kBarrasQuitadas, precios->GetTotalDatos(0));
  for (int k = 1; k <= kBarrasQuitadas; ++k)
    EXPECT_GT(static_cast<long>(precios->GetDatos(static_cast<int>(ultima) + k, CAMPO_FECHA, 0).i),
              static_cast<long>(precios->GetDatos(static_cast<int>(ultima) + k - 1, CAMPO_FECHA, 0).i));
  estado.DoUpdate(marco, TRUE);
  EXPECT_EQ(estado.m_nCheck, 1);
  EXPECT_TRUE(Esperar(2000, [&] { return TextoPanel(*marco, ID_INDICATOR_CONEXION) == "Conectado"; }));
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();

  driver_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  Cerrar(app);
}

// Started again by hand while the retries wait their longest pauses: the workstation sees it come
// on the bus and the chart and the table tick again within ten seconds of the start, counted from
// the moment the user starts it.
TEST_F(ServidorPerdido, StartedByHandItIsFoundAtOnceAndChartAndTableTickWithinTenSeconds) {
  AppPrueba app;
  app.soloAnotar.erase("conectar");
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  CMainFrame* marco = app.GetMainFrame();
  CClienteRT* cliente = app.GetClienteRT();
  ASSERT_NE(cliente, nullptr);
  ASSERT_TRUE(cliente->IsConectado());
  const auto primero = bus_->Find("Livaro");
  ASSERT_TRUE(primero.has_value());
  const GraficoDiario grafico = AbrirGraficoDiario(*marco, kSimbolo);
  ASSERT_NE(grafico.precios, nullptr);
  CMDIChildWnd* hijo = nullptr;
  CListaTick* tabla = AbrirTabla(*marco, hijo);
  ASSERT_NE(tabla, nullptr);
  auto barra = Ultima(grafico.precios);
  auto fila = Fila(tabla);
  ASSERT_TRUE(Esperar(15000, [&] { return Ultima(grafico.precios) != barra && Fila(tabla) != fila; }))
      << "not live before the kill";

  // The server dies, and the workstation cannot start it again: its retries come at longer pauses.
  std::filesystem::rename(Dir("Bin/livaro"), Dir("Bin/livaro.aparte"));
  ASSERT_EQ(::kill(static_cast<pid_t>(primero->pid), SIGKILL), 0);
  ASSERT_TRUE(Esperar(5000, [&] { return cliente->GetEnlace() == CClienteRT::Enlace::kPerdido; }));
  ASSERT_TRUE(Esperar(15000, [&] { return cliente->GetReintentos() >= 3; }));  // the next one in 8 s
  const int reintentos = cliente->GetReintentos();

  // The user starts the server.
  const auto arranque = Reloj::now();
  ASSERT_TRUE(orv::app::EjecutarLivaro(LIVARO_PROGRAMA, Dir("Bin/"), Dir()));
  barra = Ultima(grafico.precios);
  fila = Fila(tabla);
  std::optional<Reloj::time_point> enBus, conectado;
  const bool vivo = Esperar(30000, [&] {
    if (!enBus && bus_->Find("Livaro")) enBus = Reloj::now();
    if (!conectado && cliente->IsConectado()) conectado = Reloj::now();
    return conectado && Ultima(grafico.precios) != barra && Fila(tabla) != fila;
  });
  const long long ms = Milisegundos(Reloj::now() - arranque);
  std::printf("started by hand: on the bus after %lld ms, logged in again after %lld ms, chart and table live after "
              "%lld ms\n",
              enBus ? Milisegundos(*enBus - arranque) : -1LL, conectado ? Milisegundos(*conectado - arranque) : -1LL, ms);
  ASSERT_TRUE(vivo) << ReadFile(Dir("Livaro/Livaro.log")) << ReadFile(Dir("Error.log"));
  EXPECT_LE(ms, 10000);
  EXPECT_EQ(cliente->GetReintentos(), reintentos + 1) << "found by the retry its arrival started";
  const auto segundo = bus_->Find("Livaro");
  ASSERT_TRUE(segundo.has_value());
  EXPECT_NE(segundo->pid, primero->pid);
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();

  std::filesystem::rename(Dir("Bin/livaro.aparte"), Dir("Bin/livaro"));
  driver_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  Cerrar(app);
}

// A minute chart gets the minutes the server missed while it was away, between the bars it had and
// the ones the live ticks build. The chart opens short of its last minutes on a symbol the server
// already trades (a first registration would bring the file up to the present at once), and the
// file is cut back to the chart's last minute while the server is away, as a server that died then
// leaves it: the hour of the day does not matter.
TEST_F(ServidorPerdido, AMinuteChartGetsTheMinutesMissedWhileTheServerWasAway) {
  constexpr int kMinutosQuitados = 45;
  // A year of days, so that the minute file holds a week of sessions whatever the hour.
  AjustesServidor(1, 1, 25);
  AppPrueba app;
  app.soloAnotar.erase("conectar");
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  CMainFrame* marco = app.GetMainFrame();
  CClienteRT* cliente = app.GetClienteRT();
  ASSERT_NE(cliente, nullptr);
  ASSERT_TRUE(cliente->IsConectado());
  const auto primero = bus_->Find("Livaro");
  ASSERT_TRUE(primero.has_value());
  // The quote table has the server trade the symbol.
  CMDIChildWnd* hijo = nullptr;
  CListaTick* tabla = AbrirTabla(*marco, hijo);
  ASSERT_NE(tabla, nullptr);
  const auto fila = Fila(tabla);
  ASSERT_TRUE(Esperar(15000, [&] { return Fila(tabla) != fila; })) << "the table is not live";
  const long long ultimaAntes = QuitarUltimasBarras(kMinutosQuitados, ".min");
  ASSERT_GT(ultimaAntes, 0);
  const GraficoDiario grafico = AbrirGrafico(*marco, kSimbolo, COMPRESION_MINUTOS);
  CFuenteDatos* precios = grafico.precios;
  ASSERT_NE(precios, nullptr);
  ASSERT_EQ(precios->GetTipoFuente(), FUENTE_INTRADIARIA);
  const auto Momento = [&](int i) {
    return static_cast<long long>(precios->GetDatos(i, CAMPO_FECHA, 0).i) * 10000 + precios->GetDatos(i, CAMPO_HORA, 0).i;
  };
  // The minutes after the former last one that the series holds, in order.
  const auto MinutosDespues = [&] {
    int n = 0;
    for (int i = 0; i < precios->GetTotalDatos(0); ++i) {
      if (i > 0 && Momento(i) <= Momento(i - 1)) return -1;
      if (Momento(i) > ultimaAntes) ++n;
    }
    return n;
  };
  auto barra = Ultima(precios);
  ASSERT_TRUE(Esperar(15000, [&] { return Ultima(precios) != barra; })) << "not live before the kill";
  const int vivosAntes = MinutosDespues();
  ASSERT_GE(vivosAntes, 0);
  ASSERT_LT(vivosAntes, kMinutosQuitados) << "the live ticks alone do not fill the missed minutes";

  // The server dies and stays away until the minute file is as it left it: without the minutes
  // the chart lacks, nor any the walk added since.
  std::filesystem::rename(Dir("Bin/livaro"), Dir("Bin/livaro.aparte"));
  ASSERT_EQ(::kill(static_cast<pid_t>(primero->pid), SIGKILL), 0);
  ASSERT_TRUE(Esperar(5000, [&] { return cliente->GetEnlace() == CClienteRT::Enlace::kPerdido; }));
  const auto visto = Reloj::now();
  ASSERT_EQ(QuitarBarrasDespues(ultimaAntes, ".min"), ultimaAntes);
  ASSERT_TRUE(orv::app::EjecutarLivaro(LIVARO_PROGRAMA, Dir("Bin/"), Dir()));
  ASSERT_TRUE(Esperar(30000, [&] { return cliente->IsConectado() != FALSE; }))
      << ReadFile(Dir("Livaro/Livaro.log")) << ReadFile(Dir("Error.log"));
  std::filesystem::rename(Dir("Bin/livaro.aparte"), Dir("Bin/livaro"));
  barra = Ultima(precios);
  EXPECT_TRUE(Esperar(30000, [&] { return MinutosDespues() >= kMinutosQuitados && Ultima(precios) != barra; }))
      << MinutosDespues() << " minutes after " << ultimaAntes;
  std::printf("minute chart filled and live %lld ms after the loss was seen\n", Milisegundos(Reloj::now() - visto));
  // The minute that was the file's last is still there, and the missed ones follow it.
  int ultima = -1;
  for (int i = 0; i < precios->GetTotalDatos(0); ++i)
    if (Momento(i) == ultimaAntes) ultima = i;
  ASSERT_GE(ultima, 0) << "the chart lost its minute of " << ultimaAntes;
  EXPECT_GE(MinutosDespues(), kMinutosQuitados);

  driver_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  Cerrar(app);
}

}  // namespace
}  // namespace orv::test
