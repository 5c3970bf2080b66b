// Charts of every compression stay live as long as their symbol trades: a quote table, a daily, a
// weekly and a minute chart of one symbol (the minute one a daily chart the user switched to minutes,
// to days and to minutes again, as the charts that stood still had been) beside the real data
// server, across minute boundaries and a restart of the server. Each chart's last bar is checked
// against the server: its time and price against the server's last trade as the table shows it,
// and each whole minute of the minute chart against the minute the server wrote to its file. An
// alert on the minute chart fires once the price crosses it. The market trades around the clock,
// so the hour does not matter.
#include "entorno_servidor.h"

#include "alerts/alertasdoc.h"
#include "chartbase/objetografico.h"
#include "chartbase/tiposobjeto.h"
#include "propertyeditor/editorpropiedades.h"
#include "chartengine/admgrafico.h"
#include "charts/clientert.h"
#include "charts/multigraphview.h"
#include "yrbcore/barcsv.h"
#include "yrbcore/fuentedatos.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace orv::test {
namespace {

constexpr const char* kSimbolo = "010001SAN";

// A line at a price with both alerts on: it counts the crossings it fires.
class CLineaConAlerta : public CObjetoGrafico {
public:
  using CObjetoGrafico::CObjetoGrafico;
  int TieneAlertas() override { return 1; }
  double ObtenerValorPrecio(int) override { return nivel; }
  int DispararAlerta(int nReservado, st_Alertas alerta) override {
    ++disparos;
    return CObjetoGrafico::DispararAlerta(nReservado, alerta);
  }
  double nivel = 0;
  int disparos = 0;
};

class GraficosVivos : public ServidorReal {
protected:
  void SetUp() override {
    ServidorReal::SetUp();
    if (HasFatalFailure()) return;
    AjustesServidor(1, 1, 25);
  }

  // The text of the table's first row under a heading.
  static std::string Celda(CListaTick* tabla, const char* cabecera) {
    const int c = tabla->Esta(cabecera);
    const char* t = c >= 0 ? tabla->QuickGetText(c, 0) : nullptr;
    return t ? t : "";
  }
  static double Numero(std::string texto) {
    if (texto.find('.') == std::string::npos) std::replace(texto.begin(), texto.end(), ',', '.');
    char* fin = nullptr;
    const double v = orv::StrToD(texto.c_str(), &fin);
    return fin && *fin == '\0' && !texto.empty() ? v : -1;
  }
  // The server's last trade as the table shows it: its price and its minute (HHMM), -1 before any.
  struct Operacion {
    double precio = -1;
    long minuto = -1;
  };
  static Operacion Ultima(CListaTick* tabla) {
    Operacion o;
    o.precio = Numero(Celda(tabla, "Último"));
    const std::string hora = Celda(tabla, "Hora");
    if (hora.size() >= 5 && hora[2] == ':') o.minuto = std::stol(hora.substr(0, 2)) * 100 + std::stol(hora.substr(3, 2));
    return o;
  }
  static tagBARRA UltimaBarra(CFuenteDatos* serie, int atras = 0) {
    const int i = serie->GetTotalDatos(0) - 1 - atras;
    return i < 0 ? tagBARRA{} : BarraDeSerie(serie, i);
  }
  static long Hoy() { return HoyLocal(); }
  // The last minute of the server's minute file.
  tagBARRA UltimoMinutoServidor() {
    std::istringstream entrada(ReadFile(Dir("Livaro/Datos/01/0001/") + kSimbolo + ".min"));
    std::vector<tagBARRA> barras;
    BOOL intradia = FALSE;
    tagERROR_BARRAS e;
    if (!LeerBarrasCSV(entrada, barras, intradia, e) || barras.empty()) return {};
    return barras.back();
  }

  struct Graficos {
    CListaTick* tabla = nullptr;
    CFuenteDatos* minutos = nullptr;
    CFuenteDatos* diario = nullptr;
    CFuenteDatos* semanal = nullptr;
  };
  // Every chart agrees with the server's last trade: the minute chart's last bar is its minute and
  // closes at its price, the daily and weekly charts' last bars are today's and close at it.
  static std::string Desacuerdo(const Graficos& g) {
    const Operacion o = Ultima(g.tabla);
    if (o.precio <= 0 || o.minuto < 0) return "the table has no trade";
    std::ostringstream s;
    const tagBARRA m = UltimaBarra(g.minutos), d = UltimaBarra(g.diario), w = UltimaBarra(g.semanal);
    if (m.Fecha != Hoy() || m.Hora != o.minuto || std::abs(m.Cierre - o.precio) > 1e-9)
      s << "minute chart " << m.Fecha << " " << m.Hora << " " << m.Cierre << "; ";
    if (d.Fecha != Hoy() || std::abs(d.Cierre - o.precio) > 1e-9) s << "daily chart " << d.Fecha << " " << d.Cierre << "; ";
    if (w.Fecha != Hoy() || std::abs(w.Cierre - o.precio) > 1e-9) s << "weekly chart " << w.Fecha << " " << w.Cierre << "; ";
    if (s.str().empty()) return "";
    return s.str() + "the server's last trade " + std::to_string(o.minuto) + " " + std::to_string(o.precio);
  }
  // Waits for the next minute of the server's trades; with bArchivo, then for the minute chart's bar
  // of the minute before to be in the server's file: the two must be the same bar (a minute the
  // chart saw whole: not the one it opened in, nor the one the server was started again in). Every
  // chart agrees with the server's last trade all along.
  void PasarMinuto(const Graficos& g, const char* momento, bool bArchivo) {
    SCOPED_TRACE(momento);
    const long antes = Ultima(g.tabla).minuto;
    std::string desacuerdo;
    ASSERT_TRUE(Esperar(75000, [&] {
      desacuerdo = Desacuerdo(g);
      return Ultima(g.tabla).minuto != antes && desacuerdo.empty();
    })) << "no new minute: " << desacuerdo;
    if (!bArchivo) return;
    const tagBARRA grafico = UltimaBarra(g.minutos, 1);
    ASSERT_TRUE(Esperar(15000, [&] {
      const tagBARRA s = UltimoMinutoServidor();
      return s.Fecha * 10000L + s.Hora >= grafico.Fecha * 10000L + grafico.Hora;
    }));
    const tagBARRA servidor = UltimoMinutoServidor();
    ASSERT_EQ(servidor.Fecha * 10000L + servidor.Hora, grafico.Fecha * 10000L + grafico.Hora);
    EXPECT_DOUBLE_EQ(grafico.Apertura, servidor.Apertura);
    EXPECT_DOUBLE_EQ(grafico.Maximo, servidor.Maximo);
    EXPECT_DOUBLE_EQ(grafico.Minimo, servidor.Minimo);
    EXPECT_DOUBLE_EQ(grafico.Cierre, servidor.Cierre);
    EXPECT_DOUBLE_EQ(grafico.Volumen, servidor.Volumen);
    // And later on every chart still follows the trades.
    const Operacion o = Ultima(g.tabla);
    ASSERT_TRUE(Esperar(15000, [&] {
      desacuerdo = Desacuerdo(g);
      const Operacion n = Ultima(g.tabla);
      return (n.precio != o.precio || n.minuto != o.minuto) && desacuerdo.empty();
    })) << desacuerdo;
  }
};

TEST_F(GraficosVivos, MinuteDailyAndWeeklyChartsAndATableOfOneSymbolStayLiveAcrossMinutesAndARestart) {
  AppPrueba app;
  app.soloAnotar.erase("conectar");
  app.soloAnotar.erase("alertas");
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  CMainFrame* marco = app.GetMainFrame();
  CClienteRT* cliente = app.GetClienteRT();
  ASSERT_NE(cliente, nullptr);
  ASSERT_TRUE(cliente->IsConectado());

  Graficos g;
  g.tabla = AbrirTabla(*marco, {kSimbolo});
  ASSERT_NE(g.tabla, nullptr);
  const GraficoDiario diario = AbrirGrafico(*marco, kSimbolo, COMPRESION_DIAS);
  const GraficoDiario semanal = AbrirGrafico(*marco, kSimbolo, COMPRESION_SEMANAS);
  ASSERT_NE(diario.precios, nullptr);
  ASSERT_NE(semanal.precios, nullptr);
  g.diario = diario.precios;
  g.semanal = semanal.precios;
  // A daily chart switched to minutes, back to days and to minutes again, while the table and the
  // other charts hold the symbol.
  const GraficoDiario cambiado = AbrirGrafico(*marco, kSimbolo, COMPRESION_DIAS);
  ASSERT_NE(cambiado.motor, nullptr);
  for (int tipo : {COMPRESION_MINUTOS, COMPRESION_DIAS, COMPRESION_MINUTOS}) {
    ASSERT_TRUE(cambiado.motor->SetTipoCompresionEV(tipo));
    orv::PumpPendingMessages();
  }
  g.minutos = cambiado.motor->GetSerie(0);
  ASSERT_NE(g.minutos, nullptr);
  ASSERT_EQ(g.minutos->GetTipoFuente(), FUENTE_INTRADIARIA);

  // Every chart follows the trades from the start.
  std::string desacuerdo;
  ASSERT_TRUE(Esperar(20000, [&] { return (desacuerdo = Desacuerdo(g)).empty(); })) << desacuerdo;

  // An alert on the minute chart just above the last price.
  auto* linea = new CLineaConAlerta(cambiado.motor->GetVentana(0), cambiado.motor, g.minutos, nullptr,
                                    cambiado.motor->GetVentana(0)->GetEscala(), 0);
  const double paso = 0.001;  // the symbol's decimals: 3
  linea->nivel = Ultima(g.tabla).precio + paso / 2;
  cambiado.motor->InsertarObjeto(linea, 0);
  linea->m_bAlertasActivas = TRUE;
  linea->OnSetAlertas();

  // Two minute boundaries: the minute the charts opened in ends, then a whole one.
  PasarMinuto(g, "the first minute", false);
  PasarMinuto(g, "the second minute", true);
  // The alert fires as the price crosses it (put again just above the price while it does not).
  const auto Cruzar = [&](int antes) {
    auto colocada = std::chrono::steady_clock::now();
    return Esperar(60000, [&] {
      if (std::chrono::steady_clock::now() - colocada > std::chrono::seconds(5)) {
        linea->nivel = Ultima(g.tabla).precio + paso / 2;
        colocada = std::chrono::steady_clock::now();
      }
      return linea->disparos > antes;
    });
  };
  EXPECT_TRUE(Cruzar(0)) << "the price crossed " << linea->nivel << " and no alert fired";

  // The server ends and the workstation starts it again; every chart goes on.
  const auto primero = bus_->Find("Livaro");
  ASSERT_TRUE(primero.has_value());
  ASSERT_EQ(::kill(static_cast<pid_t>(primero->pid), SIGTERM), 0);
  ASSERT_TRUE(Esperar(10000, [&] { return cliente->GetEnlace() != CClienteRT::Enlace::kConectado; }));
  ASSERT_TRUE(Esperar(20000, [&] { return cliente->IsConectado() != FALSE; }))
      << ReadFile(Dir("Livaro/Livaro.log")) << ReadFile(Dir("Error.log"));
  const auto segundo = bus_->Find("Livaro");
  ASSERT_TRUE(segundo.has_value());
  EXPECT_NE(segundo->pid, primero->pid);
  PasarMinuto(g, "the minute of the restart", false);
  PasarMinuto(g, "a minute after the restart", true);
  EXPECT_TRUE(Cruzar(linea->disparos)) << "no alert fired after the restart";

  driver_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  Cerrar(app);
}

// A support line drawn on a daily chart at the server's last price, its alerts switched on in its
// "Alertas" page: as the demonstration market trades around it, a crossing fires and the alerts
// centre lists it under "Disparadas".
TEST_F(GraficosVivos, ASupportLineAtTheLivePriceFiresIntoTheAlertsCentre) {
  AppPrueba app;
  app.soloAnotar.erase("conectar");
  app.soloAnotar.erase("alertas");
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  CMainFrame* marco = app.GetMainFrame();
  ASSERT_NE(app.GetClienteRT(), nullptr);
  ASSERT_TRUE(app.GetClienteRT()->IsConectado());
  CAlertasDoc* central = dynamic_cast<CAlertasDoc*>(app.GetDocAlertas());
  ASSERT_NE(central, nullptr);

  CListaTick* tabla = AbrirTabla(*marco, {kSimbolo});
  ASSERT_NE(tabla, nullptr);
  const GraficoDiario diario = AbrirGrafico(*marco, kSimbolo, COMPRESION_DIAS);
  ASSERT_NE(diario.precios, nullptr);
  ASSERT_TRUE(Esperar(20000, [&] { return Ultima(tabla).precio > 0; }));

  CObjetoGrafico* linea = diario.motor->CrearObjetoEnVentana(diario.motor->GetVentana(0), OG_LINEA_SOPORTE, 1);
  ASSERT_NE(linea, nullptr);
  CArray<st_punto> punto;
  st_punto p;
  const int ultima = diario.precios->GetTotalDatos(0) - 1;
  p.Fecha = diario.precios->GetDatos(ultima, CAMPO_FECHA, 0).i;
  p.Hora = diario.precios->GetDatos(ultima, CAMPO_HORA, 0).i;
  p.Precio = Ultima(tabla).precio;
  punto.Add(p);
  linea->SetPuntos(punto, 0);
  CEditorPropiedades editor;
  linea->SetEditorPropiedades(&editor);
  ASSERT_EQ(linea->OnMostrarPropiedades(1, 1), 1);
  CArrayAtributos& filas = *linea->GetAtributos();
  for (int i = 0; i < filas.GetSize(); ++i)
    if (filas[i].strEtiqueta == "Alertas")
      for (int k = 0; k < 3; ++k) filas[i].interruptores[k].nValor = 1;
  editor.GetObjectParent()->OnAceptarEP(0, 0);
  linea->SetEditorPropiedades(nullptr);
  EXPECT_EQ(central->GetAlertas().size(), 2u);

  EXPECT_TRUE(Esperar(90000, [&] { return !central->GetDisparadas().empty(); }))
      << "line at " << p.Precio << ", last price " << Ultima(tabla).precio;

  driver_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  Cerrar(app);
}

}  // namespace
}  // namespace orv::test
