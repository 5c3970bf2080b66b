// Charts of one symbol stay live with no quote table holding it, beside the real data server: a
// weekly chart, a daily chart and a daily chart switched to minutes, to days and to minutes again,
// and a table of another symbol that ticks all along. Nothing but the charts holds the symbol, so
// the server stops trading it the moment the workstation lets go of it; the server's minute file
// is the witness of what it traded. Every minute the server writes must be in the minute chart as
// the server wrote it, and the daily and weekly charts must close where it does. After a stall (the
// server forgot the registration and trades the symbol again a minute later) the charts take the
// minutes they missed.
#include "entorno_servidor.h"

#include "charts/clientert.h"
#include "charts/multigraphview.h"
#include "realtimefeed/protocolo.h"
#include "yrbcore/barcsv.h"
#include "yrbcore/fuentedatos.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>

namespace orv::test {
namespace {

constexpr const char* kSimboloSinTabla = "010001SAN";
constexpr const char* kSimboloDeLaTabla = "010001TEF";

class GraficosSinTabla : public ServidorReal {
protected:
  void SetUp() override {
    ServidorReal::SetUp();
    if (HasFatalFailure()) return;
    AjustesServidor(1, 1, 25);
  }

  static long Hoy() { return HoyLocal(); }
  static long Clave(const tagBARRA& b) { return b.Fecha * 10000L + b.Hora; }
  static tagBARRA Ultima(CFuenteDatos* serie) {
    const int n = serie->GetTotalDatos(0);
    return n > 0 ? BarraDeSerie(serie, n - 1) : tagBARRA{};
  }
  // The minutes the server wrote to its file.
  std::vector<tagBARRA> MinutosServidor() {
    std::istringstream entrada(ReadFile(Dir("Livaro/Datos/01/0001/") + kSimboloSinTabla + ".min"));
    std::vector<tagBARRA> barras;
    BOOL intradia = FALSE;
    tagERROR_BARRAS e;
    if (!LeerBarrasCSV(entrada, barras, intradia, e)) barras.clear();
    return barras;
  }
  tagBARRA UltimoMinutoServidor() {
    const std::vector<tagBARRA> m = MinutosServidor();
    return m.empty() ? tagBARRA{} : m.back();
  }

  struct Graficos {
    CFuenteDatos* minutos = nullptr;
    CFuenteDatos* diario = nullptr;
    CFuenteDatos* semanal = nullptr;
  };
  // Every minute of the server's file from `desde` (a date * 10000 + time) on is in the minute
  // chart as the file has it. Empty when so, else what differs.
  std::string MinutosQueFaltan(const Graficos& g, long desde) {
    std::map<long, tagBARRA> grafico;
    for (int i = 0; i < g.minutos->GetTotalDatos(0); ++i) {
      const tagBARRA b = BarraDeSerie(g.minutos, i);
      if (Clave(b) >= desde) grafico[Clave(b)] = b;
    }
    std::ostringstream s;
    for (const tagBARRA& f : MinutosServidor()) {
      if (Clave(f) < desde) continue;
      auto it = grafico.find(Clave(f));
      if (it == grafico.end()) {
        s << "minute " << Clave(f) << " missing; ";
        continue;
      }
      const tagBARRA& b = it->second;
      if (b.Apertura != f.Apertura || b.Maximo != f.Maximo || b.Minimo != f.Minimo || b.Cierre != f.Cierre ||
          b.Volumen != f.Volumen)
        s << "minute " << Clave(f) << " chart " << b.Apertura << "/" << b.Maximo << "/" << b.Minimo << "/" << b.Cierre
          << "/" << b.Volumen << " server " << f.Apertura << "/" << f.Maximo << "/" << f.Minimo << "/" << f.Cierre
          << "/" << f.Volumen << "; ";
    }
    return s.str();
  }
  // The daily and weekly charts' last bars are today's and close at the minute chart's last close.
  static std::string DiasDesacordes(const Graficos& g) {
    const tagBARRA m = Ultima(g.minutos), d = Ultima(g.diario), w = Ultima(g.semanal);
    std::ostringstream s;
    if (m.Fecha != Hoy()) s << "minute chart at " << m.Fecha << "; ";
    if (d.Fecha != Hoy() || d.Cierre != m.Cierre) s << "daily chart " << d.Fecha << " " << d.Cierre << "; ";
    if (w.Fecha != Hoy() || w.Cierre != m.Cierre) s << "weekly chart " << w.Fecha << " " << w.Cierre << "; ";
    if (!s.str().empty()) s << "the minute chart's last close " << m.Cierre;
    return s.str();
  }

  // Waits until the server has written a minute later than `despues` and the minute chart has
  // traded after it; then every chart agrees with the server. The minute written, or an empty bar.
  tagBARRA SiguienteMinuto(const Graficos& g, long despues, long desde) {
    tagBARRA escrito;
    std::string faltan;
    const bool ok = Esperar(80000, [&] {
      escrito = UltimoMinutoServidor();
      if (Clave(escrito) <= despues || Clave(Ultima(g.minutos)) <= Clave(escrito)) return false;
      faltan = MinutosQueFaltan(g, desde) + DiasDesacordes(g);
      return faltan.empty();
    });
    if (!ok) {
      ADD_FAILURE() << "after minute " << despues << " (server's last " << Clave(escrito) << ", chart's last "
                    << Clave(Ultima(g.minutos)) << "): " << faltan;
      return {};
    }
    return escrito;
  }

  // The program started and connected, with the charts and the table of the scene open.
  Graficos Arrancar(AppPrueba& app, CClienteRT*& cliente) {
    app.soloAnotar.erase("conectar");
    EXPECT_TRUE(app.InitInstance());
    orv::PumpPendingMessages();
    cliente = app.GetClienteRT();
    if (cliente == nullptr || !cliente->IsConectado()) {
      ADD_FAILURE() << "not connected to the data server";
      return {};
    }
    const Graficos g = Abrir(*app.GetMainFrame());
    EXPECT_NE(g.minutos, nullptr);
    EXPECT_NE(g.diario, nullptr);
    EXPECT_NE(g.semanal, nullptr);
    return g;
  }

  // The charts and the table of the scene.
  Graficos Abrir(CMainFrame& marco) {
    Graficos g;
    EXPECT_NE(AbrirTabla(marco, {kSimboloDeLaTabla}), nullptr);
    const GraficoDiario semanal = AbrirGrafico(marco, kSimboloSinTabla, COMPRESION_SEMANAS);
    const GraficoDiario diario = AbrirGrafico(marco, kSimboloSinTabla, COMPRESION_DIAS);
    const GraficoDiario cambiado = AbrirGrafico(marco, kSimboloSinTabla, COMPRESION_DIAS);
    if (!semanal.precios || !diario.precios || !cambiado.motor) return g;
    for (int tipo : {COMPRESION_MINUTOS, COMPRESION_DIAS, COMPRESION_MINUTOS}) {
      EXPECT_TRUE(cambiado.motor->SetTipoCompresionEV(tipo));
      orv::PumpPendingMessages();
    }
    g.semanal = semanal.precios;
    g.diario = diario.precios;
    g.minutos = cambiado.motor->GetSerie(0);
    if (g.minutos && g.minutos->GetTipoFuente() != FUENTE_INTRADIARIA) g.minutos = nullptr;
    return g;
  }
};

TEST_F(GraficosSinTabla, EveryChartGetsEveryMinuteWhileNoTableHoldsTheSymbol) {
  AppPrueba app;
  CClienteRT* cliente = nullptr;
  const Graficos g = Arrancar(app, cliente);
  ASSERT_FALSE(HasFailure());
  EXPECT_GT(cliente->GetRegistros(kSimboloSinTabla), 0);

  // Three minutes: the one the charts opened in ends, then two whole ones; each is in the minute
  // chart as the server wrote it.
  long ultimo = Clave(UltimoMinutoServidor());
  const long desde = ultimo;
  for (int i = 0; i < 3 && !HasFailure(); ++i) {
    SCOPED_TRACE("minute " + std::to_string(i + 1));
    ultimo = Clave(SiguienteMinuto(g, ultimo, desde));
    EXPECT_GT(cliente->GetRegistros(kSimboloSinTabla), 0);
  }
  driver_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  Cerrar(app);
}

TEST_F(GraficosSinTabla, AfterAStallEveryChartTakesTheMinutesItMissed) {
  AppPrueba app;
  CClienteRT* cliente = nullptr;
  const Graficos g = Arrancar(app, cliente);
  ASSERT_FALSE(HasFailure());
  const long desde = Clave(UltimoMinutoServidor());
  ASSERT_TRUE(Esperar(20000, [&] { return Ultima(g.minutos).Fecha == Hoy() && DiasDesacordes(g).empty(); }))
      << DiasDesacordes(g);

  // The server forgets the workstation's registration of the symbol (as when the last one it
  // counted went): it stops trading it, and the charts stand still.
  const orv::ipc::EndpointId principal = app.GetMainFrame()->GetEndpointPrincipal();
  const CString codigo(kSimboloSinTabla);
  const auto registro = rt::CodificarRegistros(std::span<const CString>(&codigo, 1), 1);
  ASSERT_TRUE(bus_->SendCopyData(principal, cliente->GetServidor(), rt::kBajaSimbolos, registro, 5000).ok());
  const tagBARRA parado = Ultima(g.minutos);
  // A whole minute passes without a trade of it.
  const long minutoParado = parado.Hora / 100 * 60 + parado.Hora % 100;
  ASSERT_TRUE(Esperar(130000, [&] {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return Hoy() > parado.Fecha || tm.tm_hour * 60 + tm.tm_min >= minutoParado + 2;
  }));
  EXPECT_EQ(Clave(Ultima(g.minutos)), Clave(parado)) << "the charts went on without the symbol registered";

  // Registered again, the server goes on trading it: the minute chart takes the minutes it missed,
  // as the server filled them, and the next minute goes on live.
  ASSERT_TRUE(bus_->SendCopyData(principal, cliente->GetServidor(), rt::kAltaSimbolos, registro, 5000).ok());
  std::string faltan;
  EXPECT_TRUE(Esperar(20000, [&] {
    const tagBARRA ultima = Ultima(g.minutos);
    faltan = MinutosQueFaltan(g, desde) + DiasDesacordes(g);
    return faltan.empty() && (ultima.Fecha > parado.Fecha || ultima.Hora / 100 * 60 + ultima.Hora % 100 >= minutoParado + 2);
  })) << faltan;
  SiguienteMinuto(g, Clave(UltimoMinutoServidor()), desde);

  driver_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  Cerrar(app);
}

}  // namespace
}  // namespace orv::test
