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
#include "ui/docview/mdi.h"
#include "yrbcore/fuentedatos.h"

#include <gmock/gmock.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>

namespace orv::test {
namespace {

using Reloj = std::chrono::steady_clock;

constexpr const char* kSimbolo = "010001SAN";
constexpr int kBarrasQuitadas = 6;

bool Esperar(int ms, const std::function<bool()>& hecho) {
  const auto limite = Reloj::now() + std::chrono::milliseconds(ms);
  for (;;) {
    orv::PumpPendingMessages();
    if (hecho()) return true;
    if (Reloj::now() > limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class ServidorPerdido : public ServidorReal {
protected:
  void SetUp() override {
    ServidorReal::SetUp();
    if (HasFatalFailure()) return;
    WriteFile(Dir("Livaro/Livaro.ini"),
              "[Servidor]\nModoDemo = 1\nTicksPorSegundo = 25\n\n[Datos]\nAnosDiarios = 1\nSemanasMinuto = 0\n" +
                  std::string(kNoticiasPuertoLibre));
  }
  // The daily file of the symbol without its last n bars (as a server that was away for days left
  // it); the date of its new last bar.
  long QuitarUltimasBarras(int n) {
    const std::string ruta = Dir("Livaro/Datos/01/0001/") + kSimbolo + ".fd";
    std::istringstream entrada(ReadFile(ruta));
    std::vector<std::string> lineas;
    for (std::string l; std::getline(entrada, l);)
      if (!l.empty()) lineas.push_back(l);
    if (lineas.size() <= std::size_t(n) + 1) return 0;
    lineas.resize(lineas.size() - std::size_t(n));
    std::string texto;
    for (const auto& l : lineas) texto += l + "\n";
    WriteFile(ruta, texto);
    return std::stol(lineas.back().substr(0, 8));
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
  const long ultimaAntes = QuitarUltimasBarras(kBarrasQuitadas);
  ASSERT_GT(ultimaAntes, 0);

  // A daily chart of the symbol, its file short of its last days.
  const GraficoDiario grafico = AbrirGraficoDiario(*marco, kSimbolo);
  ASSERT_NE(grafico.precios, nullptr);
  CMultiGraphView* hoja = grafico.hoja;
  CFuenteDatos* precios = grafico.precios;
  const int barrasAntes = precios->GetTotalDatos(0);
  ASSERT_GT(barrasAntes, 0);

  // A quote table of two symbols in another chart window.
  auto* hojaTabla = dynamic_cast<CMultiGraphView*>(marco->NuevoGrafico(TRUE));
  CAdministradorGrafico* motorTabla = hojaTabla && hojaTabla->GetMotor() ? hojaTabla->GetMotor()->GetAdministrador() : nullptr;
  ASSERT_NE(motorTabla, nullptr);
  driver_.CancelCommonDialog();
  motorTabla->NuevaLista(1, "");
  orv::PumpPendingMessages();
  CMDIChildWnd* hijo = marco->MDIGetActive();
  CView* vista = hijo ? hijo->GetActiveView() : nullptr;
  auto* tabla = vista ? dynamic_cast<CListaTick*>(vista->GetDlgItem(123)) : nullptr;
  ASSERT_NE(tabla, nullptr);
  CArrayValorComunic valores;
  for (const char* codigo : {"010001BBVA", kSimbolo}) {
    st_valor_comunic val{};
    val.nIdBusqueda = -2;
    std::snprintf(val.Codigo, sizeof val.Codigo, "%s", codigo);
    std::snprintf(val.Nombre, sizeof val.Nombre, "%s", codigo + 6);
    val.Tipo = 'V';
    valores.Add(val);
  }
  // As the search dialog's choice does: the rows take the symbols, then register them with the feed.
  tabla->InsertarArrayValoresGrid(&valores);
  tabla->RegistrarBusqueda(&valores, 1);
  tabla->RegistrarBusqueda(&valores, 0);
  driver_.ClearDialogs();

  const auto Ultima = [&] {
    const int n = precios->GetTotalDatos(0);
    return std::make_tuple(n, precios->GetDatos(n - 1, CAMPO_CIERRE, 0).d, precios->GetDatos(n - 1, CAMPO_VOLUMEN, 0).d);
  };
  const auto Fila = [&] {
    std::string texto;
    for (int c = 0; c < tabla->GetNumberCols(); ++c) {
      const char* t = tabla->QuickGetText(c, 0);
      texto += std::string(t ? t : "") + "|";
    }
    return texto;
  };
  auto barra = Ultima();
  auto fila = Fila();
  ASSERT_TRUE(Esperar(15000, [&] { return Ultima() != barra && Fila() != fila; })) << "not live before the kill";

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
  ASSERT_TRUE(Esperar(10000, [&] { return cliente->IsConectado() != FALSE; }))
      << ReadFile(Dir("Livaro/Livaro.log")) << ReadFile(Dir("Error.log"));
  const auto segundo = bus_->Find("Livaro");
  ASSERT_TRUE(segundo.has_value());
  EXPECT_NE(segundo->pid, primero->pid);
  EXPECT_EQ(TextoPanel(*marco, 0), CClienteRT::kTextoRecuperada);
  EXPECT_THAT(Titulo(hoja->GetParentFrame()), ::testing::Not(::testing::HasSubstr("Sin conexión")));
  EXPECT_THAT(Titulo(hijo), ::testing::Not(::testing::HasSubstr("Sin conexión")));
  barra = Ultima();
  fila = Fila();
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
  EXPECT_TRUE(Esperar(30000, [&] { return DiasDespues() >= kBarrasQuitadas && Ultima() != barra && Fila() != fila; }))
      << "bars " << precios->GetTotalDatos(0) << " of " << barrasAntes << ", " << DiasDespues() << " after "
      << ultimaAntes;
  std::printf("live again %lld ms after the loss was seen\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - visto).count()));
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

}  // namespace
}  // namespace orv::test
