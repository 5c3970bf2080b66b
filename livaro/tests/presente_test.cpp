// The sample data end at the present bar of the server's clock, and the live ticks go on from
// there: minute charts update their last bar and open new ones as the clock's minutes pass.
#include "entorno.h"

#include "externallink/svrdatos.h"
#include "livaro/fuenteticks.h"
#include "livaro/generador.h"
#include "livaro/minutosvivos.h"
#include "yrbcore/barcsv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace orv::livaro {
namespace {


TEST(Presente, ThePresentBarOfTheClock) {
  // The market trades at every minute of every day: the present bar is the clock's minute.
  struct Caso {
    const char* nombre;
    std::time_t momento;
    long fecha, hora;
  };
  const Caso casos[] = {
      {"viernes a mediodía", prueba::Local(2026, 12, 11, 12, 51, 30), 20261211, 1251},
      {"medianoche", prueba::Local(2026, 12, 11, 0, 0, 20), 20261211, 0},
      {"el último minuto", prueba::Local(2026, 12, 11, 23, 59, 59), 20261211, 2359},
      {"sábado de madrugada", prueba::Local(2026, 12, 12, 3, 7, 0), 20261212, 307},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const BarraPresente b = BarraPresenteEn(c.momento);
    EXPECT_EQ(b.fecha, c.fecha);
    EXPECT_EQ(b.hora, c.hora);
  }
  EXPECT_EQ(MinutoAnterior({20261211, 0}).fecha, 20261210);
  EXPECT_EQ(MinutoAnterior({20261211, 0}).hora, 2359);
  EXPECT_EQ(MinutoAnterior({20261211, 1300}).hora, 1259);
}

// The number a tick line carries as text.
double Numero(const rt::LineaTick& t) {
  char* fin = nullptr;
  const double v = orv::StrToD(static_cast<const char*>(t.texto), &fin);
  return fin && *fin == '\0' ? v : -1;
}


// A server on scratch folders whose clock the test moves, started at 12:51:30 of Friday 11
// December 2026 with one year of daily and one week of minute sample bars (up to the 12:50 minute,
// the one before the present one); a client of it logged in as "demo", and a minute chart of
// 010001SAN on the same clock.
class ServidorDeReloj {
public:
  ServidorDeReloj() {
    prueba::CopiarInstrumentos(dir.path());
    Arrancar();
  }
  // Starts the server (again, on the same folder, after Detener).
  void Arrancar() {
    Ajustes a = prueba::AjustesPrueba();
    a.modoDemo = true;
    a.generar = true;
    a.anosDiarios = 1;
    a.semanasMinuto = 1;
    servidor.reset();
    servidor = std::make_unique<prueba::ServidorEnHilo>(
        dir.path(), a, scratch, nullptr, nullptr, false, [this](CServidorLivaro::Opciones& o) {
          o.fechaDatos = 0;
          o.reloj = [this] { return ahora.load(); };
        });
  }
  std::string Base() const { return dir.path() + "Livaro/Datos/01/0001/010001SAN"; }
  std::unique_ptr<CClienteLivaro> Cliente() {
    CClienteLivaro::Opciones oc;
    oc.bus = scratch.OpenPeer();
    oc.verificarPrograma = false;
    oc.timeoutMs = 15000;
    return std::make_unique<CClienteLivaro>(oc);
  }
  std::unique_ptr<CSvrDatosINT> GraficoMinutos() {
    tagSIMBOLO simbolo{};
    orv::SetTextField(simbolo.Codigo, "010001SAN");
    orv::SetTextField(simbolo.Mercado, "0001");
    auto grafico = std::make_unique<CSvrDatosINT>(simbolo, 1);
    grafico->SetReloj([this] { return COleDateTime(static_cast<time_t>(ahora.load())); });
    grafico->Cargar((dir.path() + "Livaro/Datos/").c_str());
    return grafico;
  }

  test::ScratchFolder dir;
  ipc::ScratchBus scratch;
  std::atomic<std::time_t> ahora{prueba::Local(2026, 12, 11, 12, 51, 30)};
  std::unique_ptr<prueba::ServidorEnHilo> servidor;
};

TEST(Presente, TheServersDataAndTicksFollowItsClock) {
  ServidorDeReloj escena;
  ASSERT_EQ(escena.servidor->error, "");
  std::atomic<std::time_t>& ahora = escena.ahora;

  // The files end at the minute before the present one, 12:50, and today's daily bar so far.
  const std::string base = escena.Base();
  const std::vector<tagBARRA> diarias = prueba::LeerBarras(base + ".fd"), minutos = prueba::LeerBarras(base + ".min");
  ASSERT_GE(diarias.size(), 2u);
  ASSERT_FALSE(minutos.empty());
  EXPECT_EQ(minutos.back().Fecha, 20261211);
  EXPECT_EQ(minutos.back().Hora, 1250);
  const tagBARRA hoy = diarias.back();
  EXPECT_EQ(hoy.Fecha, 20261211);
  EXPECT_EQ(hoy.Cierre, minutos.back().Cierre);

  // A minute chart of the symbol, on the workstation's clock.
  const std::unique_ptr<CSvrDatosINT> pGrafico = escena.GraficoMinutos();
  CSvrDatosINT& grafico = *pGrafico;
  ASSERT_EQ(grafico.GetNumBarras(), static_cast<int>(minutos.size()));

  std::vector<rt::LineaTick> recibidos;
  const std::unique_ptr<CClienteLivaro> pCliente = escena.Cliente();
  CClienteLivaro& cliente = *pCliente;
  cliente.alMensaje = [&](const rt::MensajeServidor& m) {
    if (m.codigo != rt::kTick) return;
    const auto lineas = rt::LeerTicks(m.texto.View());
    recibidos.insert(recibidos.end(), lineas.begin(), lineas.end());
    CArrayTick ticks;
    for (const auto& l : lineas) {
      tagTICK t;
      t.Simbolo = l.codigo;
      t.Campo = l.campo;
      t.Texto = l.texto;
      t.Valor = l.valor;
      ticks.Add(t);
    }
    grafico.OnTicks(ticks);
  };
  std::string error;
  ASSERT_TRUE(cliente.Conectar("demo", "", &error)) << error;
  ASSERT_TRUE(cliente.Registrar({"010001SAN"}));
  auto pasos = [&] {
    int n = 0;
    for (const auto& t : recibidos) n += t.campo == kCampoUltimo;
    return n;
  };
  ASSERT_TRUE(cliente.Esperar(5000, [&] { return pasos() >= 3; }));

  // The day goes on from the stored bar: its open, its range, the close before it; trades at the
  // clock's time, starting from the stored close.
  std::map<int, std::vector<double>> valores;
  std::vector<std::string> horas;
  for (const auto& t : recibidos) {
    valores[t.campo].push_back(Numero(t));
    if (t.campo == kCampoHora) horas.push_back(std::string(t.texto.View()));
  }
  ASSERT_EQ(valores[kCampoApertura].size(), 1u);
  EXPECT_NEAR(valores[kCampoApertura][0], hoy.Apertura, 1e-9);
  ASSERT_EQ(valores[kCampoCierreAnterior].size(), 1u);
  EXPECT_NEAR(valores[kCampoCierreAnterior][0], diarias[diarias.size() - 2].Cierre, 1e-9);
  ASSERT_FALSE(valores[kCampoMaximo].empty());
  ASSERT_FALSE(valores[kCampoMinimo].empty());
  EXPECT_GE(valores[kCampoMaximo].front(), hoy.Maximo - 1e-9);
  EXPECT_LE(valores[kCampoMinimo].front(), hoy.Minimo + 1e-9);
  const std::vector<double>& precios = valores[kCampoUltimo];
  EXPECT_NEAR(precios.front(), hoy.Cierre, hoy.Cierre * 0.01);
  for (const std::string& h : horas) EXPECT_EQ(h.substr(0, 5), "12:51") << h;
  // The trades of the 12:51 minute open its bar on the chart, closed at the last trade.
  tagBARRA ultima = grafico.GetBarra(grafico.GetNumBarras() - 1);
  EXPECT_EQ(ultima.Hora, 1251);
  EXPECT_EQ(grafico.GetNumBarras(), static_cast<int>(minutos.size()) + 1);
  EXPECT_EQ(ultima.Apertura, precios.front());
  EXPECT_EQ(ultima.Cierre, precios.back());

  // A minute later the trades open the 12:52 bar.
  ahora = prueba::Local(2026, 12, 11, 12, 52, 5);
  const int antes = pasos();
  ASSERT_TRUE(cliente.Esperar(5000, [&] { return pasos() >= antes + 3; }));
  ASSERT_EQ(grafico.GetNumBarras(), static_cast<int>(minutos.size()) + 2);
  ultima = grafico.GetBarra(grafico.GetNumBarras() - 1);
  EXPECT_EQ(ultima.Fecha, 20261211);
  EXPECT_EQ(ultima.Hora, 1252);
  // And the 12:51 minute is in the file, as the chart built it.
  ASSERT_TRUE(cliente.Esperar(5000, [&] { return prueba::LeerBarras(base + ".min").back().Hora == 1251; }));
  const tagBARRA m1251 = prueba::LeerBarras(base + ".min").back();
  const tagBARRA g1251 = grafico.GetBarra(grafico.GetNumBarras() - 2);
  EXPECT_EQ(m1251.Apertura, g1251.Apertura);
  EXPECT_EQ(m1251.Maximo, g1251.Maximo);
  EXPECT_EQ(m1251.Minimo, g1251.Minimo);
  EXPECT_EQ(m1251.Cierre, g1251.Cierre);
  EXPECT_EQ(m1251.Volumen, g1251.Volumen);
  escena.servidor->Detener();
}

// A minute chart opened late finds the day's trades from before it opened: a symbol registered long
// after the data were made finds its minute file brought up to the minute before the present one,
// the walk goes on from that close, and each minute the walk trades is in the file once it is over.
TEST(Presente, TheMinuteHistoryFollowsTheTradesSoALateChartHasNoGap) {
  ServidorDeReloj escena;
  ASSERT_EQ(escena.servidor->error, "");
  std::atomic<std::time_t>& ahora = escena.ahora;
  const std::string base = escena.Base();
  const std::vector<tagBARRA> hechos = prueba::LeerBarras(base + ".min");
  ASSERT_EQ(hechos.back().Hora, 1250);

  // Registered at 13:30: the minutes 12:51 to 13:29 are there, going on from 12:50's close, and the
  // day's bar of the daily file takes them.
  ahora = prueba::Local(2026, 12, 11, 13, 30, 10);
  std::vector<rt::LineaTick> recibidos;
  const std::unique_ptr<CClienteLivaro> pCliente = escena.Cliente();
  CClienteLivaro& cliente = *pCliente;
  std::mutex lock;
  cliente.alMensaje = [&](const rt::MensajeServidor& m) {
    if (m.codigo != rt::kTick) return;
    const auto lineas = rt::LeerTicks(m.texto.View());
    std::lock_guard<std::mutex> l(lock);
    recibidos.insert(recibidos.end(), lineas.begin(), lineas.end());
  };
  std::string error;
  ASSERT_TRUE(cliente.Conectar("demo", "", &error)) << error;
  ASSERT_TRUE(cliente.Registrar({"010001SAN"}));
  auto precios = [&](const char* minuto) {
    std::lock_guard<std::mutex> l(lock);
    // A step's trade price comes before its time.
    std::vector<double> p;
    double precio = 0;
    for (const auto& t : recibidos) {
      if (t.campo == kCampoUltimo) precio = Numero(t);
      if (t.campo == kCampoHora && std::string(t.texto.View()).rfind(minuto, 0) == 0) p.push_back(precio);
    }
    return p;
  };
  ASSERT_TRUE(cliente.Esperar(5000, [&] { return precios("13:30").size() >= 3; }));
  std::vector<tagBARRA> minutos = prueba::LeerBarras(base + ".min");
  ASSERT_EQ(minutos.size(), hechos.size() + 39);
  EXPECT_EQ(minutos[hechos.size()].Hora, 1251);
  EXPECT_EQ(minutos[hechos.size()].Apertura, hechos.back().Cierre);
  EXPECT_EQ(minutos.back().Hora, 1329);
  const tagBARRA dia = prueba::LeerBarras(base + ".fd").back();
  EXPECT_EQ(dia.Fecha, 20261211);
  EXPECT_EQ(dia.Cierre, minutos.back().Cierre);
  for (std::size_t i = hechos.size(); i < minutos.size(); ++i) {
    EXPECT_GE(dia.Maximo, minutos[i].Maximo);
    EXPECT_LE(dia.Minimo, minutos[i].Minimo);
  }
  EXPECT_NEAR(precios("13:30").front(), minutos.back().Cierre, minutos.back().Cierre * 0.01);

  // At 13:31 the 13:30 minute is in the file, made of the trades sent in it.
  ahora = prueba::Local(2026, 12, 11, 13, 31, 5);
  const std::vector<double> p1330 = precios("13:30");
  ASSERT_TRUE(cliente.Esperar(5000, [&] {
    const std::vector<tagBARRA> m = prueba::LeerBarras(base + ".min");
    return !m.empty() && m.back().Hora == 1330;
  }));
  const std::vector<double> trades = precios("13:30");
  minutos = prueba::LeerBarras(base + ".min");
  const tagBARRA& m1330 = minutos.back();
  EXPECT_EQ(m1330.Apertura, trades.front());
  EXPECT_EQ(m1330.Cierre, trades.back());
  EXPECT_EQ(m1330.Maximo, *std::max_element(trades.begin(), trades.end()));
  EXPECT_EQ(m1330.Minimo, *std::min_element(trades.begin(), trades.end()));
  EXPECT_GE(trades.size(), p1330.size());

  // A minute chart opened now has every minute of the day, one after another.
  const std::unique_ptr<CSvrDatosINT> grafico = escena.GraficoMinutos();
  long esperado = 0;
  int hoy = 0;
  for (int i = 0; i < grafico->GetNumBarras(); ++i) {
    const tagBARRA b = grafico->GetBarra(i);
    if (b.Fecha != 20261211) continue;
    ++hoy;
    EXPECT_EQ(b.Hora, esperado) << "a gap before the " << b.Hora << " minute";
    esperado = esperado % 100 == 59 ? esperado + 41 : esperado + 1;
  }
  EXPECT_EQ(hoy, 811);  // 00:00 to 13:30
  escena.servidor->Detener();
}

// A chart opened part-way through a minute shows the whole minute: the server answers the price
// database the chart announces with the minute being traded so far (and the daily series with the
// day so far), which the files do not hold yet, so the chart's bar of that minute ends as the minute
// the file keeps, the trades from before the chart opened among them.
TEST(Presente, AChartOpenedPartWayThroughAMinuteHasTheTradesBeforeIt) {
  ServidorDeReloj escena;
  ASSERT_EQ(escena.servidor->error, "");
  const std::string base = escena.Base();
  std::unique_ptr<CSvrDatosINT> minutos;
  std::unique_ptr<CSvrDatosFD> dias;
  int pasos = 0, disponibles = 0;
  const std::unique_ptr<CClienteLivaro> pCliente = escena.Cliente();
  CClienteLivaro& cliente = *pCliente;
  cliente.alMensaje = [&](const rt::MensajeServidor& m) {
    if (m.codigo == rt::kDbDisponible) ++disponibles;
    if (m.codigo != rt::kTick) return;
    CArrayTick ticks;
    for (const auto& l : rt::LeerTicks(m.texto.View())) {
      pasos += l.campo == kCampoUltimo;
      tagTICK t;
      t.Simbolo = l.codigo;
      t.Campo = l.campo;
      t.Texto = l.texto;
      t.Valor = l.valor;
      ticks.Add(t);
    }
    // The charts take the ticks from the moment they are open.
    if (minutos) minutos->OnTicks(ticks);
    if (dias) dias->OnTicks(ticks);
  };
  std::string error;
  ASSERT_TRUE(cliente.Conectar("demo", "", &error)) << error;
  // A table trades 010001SAN for a while of the 12:51 minute before the charts open.
  ASSERT_TRUE(cliente.Registrar({"010001SAN"}));
  ASSERT_TRUE(cliente.Esperar(10000, [&] { return pasos >= 4; }));
  minutos = escena.GraficoMinutos();
  tagSIMBOLO simbolo{};
  orv::SetTextField(simbolo.Codigo, "010001SAN");
  orv::SetTextField(simbolo.Mercado, "0001");
  dias = std::make_unique<CSvrDatosFD>(simbolo);
  dias->SetReloj([&] { return COleDateTime(static_cast<time_t>(escena.ahora.load())); });
  dias->Cargar((escena.dir.path() + "Livaro/Datos/").c_str());
  ASSERT_EQ(minutos->GetBarra(minutos->GetNumBarras() - 1).Hora, 1250);
  // Each chart announces its database as the workstation does once it has read the files.
  cliente.Enviar(rt::kAbrirDb, rt::CodificarNombre("010001SAN", 0));
  cliente.Enviar(rt::kAbrirDb, rt::CodificarNombre("010001SAN", 1));
  ASSERT_TRUE(cliente.Esperar(5000, [&] { return disponibles == 2; }));
  EXPECT_EQ(minutos->GetBarra(minutos->GetNumBarras() - 1).Hora, 1251);
  const int antes = pasos;
  ASSERT_TRUE(cliente.Esperar(10000, [&] { return pasos >= antes + 2; }));

  // The next minute puts 12:51 in the files: the chart's bar of it is the file's.
  escena.ahora = prueba::Local(2026, 12, 11, 12, 52, 5);
  ASSERT_TRUE(cliente.Esperar(5000, [&] {
    const std::vector<tagBARRA> m = prueba::LeerBarras(base + ".min");
    return !m.empty() && m.back().Hora == 1251 && minutos->GetBarra(minutos->GetNumBarras() - 1).Hora == 1252;
  }));
  const tagBARRA archivo = prueba::LeerBarras(base + ".min").back();
  const tagBARRA grafico = minutos->GetBarra(minutos->GetNumBarras() - 2);
  EXPECT_EQ(grafico.Hora, 1251);
  EXPECT_EQ(grafico.Apertura, archivo.Apertura);
  EXPECT_EQ(grafico.Maximo, archivo.Maximo);
  EXPECT_EQ(grafico.Minimo, archivo.Minimo);
  EXPECT_EQ(grafico.Cierre, archivo.Cierre);
  EXPECT_EQ(grafico.Volumen, archivo.Volumen) << "the trades before the chart opened are missing";
  // The daily chart's day holds the file's day up to 12:51, and goes on from it.
  const tagBARRA dia = prueba::LeerBarras(base + ".fd").back();
  const tagBARRA diaGrafico = dias->GetBarra(dias->GetNumBarras() - 1);
  EXPECT_EQ(diaGrafico.Fecha, 20261211);
  EXPECT_EQ(diaGrafico.Apertura, dia.Apertura);
  EXPECT_GE(diaGrafico.Maximo, dia.Maximo);
  EXPECT_LE(diaGrafico.Minimo, dia.Minimo);
  EXPECT_GE(diaGrafico.Volumen, dia.Volumen);
  escena.servidor->Detener();
}

// The day's counters go on from the day's data: a symbol's first trade carries the volume, the
// turnover and the number of trades of the day so far, each symbol its own, and a server started
// again later the same day, twice, goes on from where the one before left them.
TEST(Presente, TheDaysCountersComeFromTheDaysDataAndGoOnAcrossTwoRestarts) {
  ServidorDeReloj escena;
  ASSERT_EQ(escena.servidor->error, "");
  const std::vector<std::string> codigos = {"010001SAN", "010001BBVA", "010001ITX"};
  struct Contadores {
    double volumen = 0, efectivo = 0, operaciones = 0;
    int vistos = 0;
  };
  std::mutex lock;
  std::map<std::string, Contadores> primeros, ultimos;
  auto escuchar = [&](CClienteLivaro& cliente) {
    cliente.alMensaje = [&](const rt::MensajeServidor& m) {
      if (m.codigo != rt::kTick) return;
      std::lock_guard<std::mutex> l(lock);
      std::map<std::string, Contadores> paso;
      for (const auto& t : rt::LeerTicks(m.texto.View())) {
        Contadores& c = paso[std::string(t.codigo.View())];
        if (t.campo == kCampoVolumen) c.volumen = Numero(t);
        if (t.campo == kCampoEfectivo) c.efectivo = Numero(t);
        if (t.campo == kCampoOperaciones) c.operaciones = Numero(t), c.vistos = 1;
      }
      for (const auto& [codigo, c] : paso) {
        if (!c.vistos) continue;
        if (!primeros.count(codigo)) primeros[codigo] = c;
        ultimos[codigo] = c;
      }
    };
  };
  auto todos = [&] {
    std::lock_guard<std::mutex> l(lock);
    return ultimos.size() == codigos.size();
  };
  // A client that has had the first trades of every symbol.
  auto conectado = [&] {
    auto cliente = escena.Cliente();
    escuchar(*cliente);
    std::string error;
    EXPECT_TRUE(cliente->Conectar("demo", "", &error)) << error;
    EXPECT_TRUE(cliente->Registrar(codigos));
    EXPECT_TRUE(cliente->Esperar(5000, todos));
    return cliente;
  };
  const std::vector<tagBARRA> diarias = prueba::LeerBarras(escena.Base() + ".fd");
  {
    auto cliente = conectado();
    ASSERT_FALSE(HasFailure());
    std::lock_guard<std::mutex> l(lock);
    // The day so far: its volume from the daily bar, about as many trades as that volume makes.
    const Contadores& san = primeros["010001SAN"];
    EXPECT_GT(san.volumen, diarias.back().Volumen - 1);
    EXPECT_LT(san.volumen, diarias.back().Volumen * 1.01);
    EXPECT_GT(san.operaciones, 100);
    EXPECT_GT(san.efectivo, san.volumen * diarias.back().Minimo * 0.99);
    EXPECT_LT(san.efectivo, san.volumen * diarias.back().Maximo * 1.01);
    EXPECT_NE(primeros["010001SAN"].operaciones, primeros["010001BBVA"].operaciones);
    EXPECT_NE(primeros["010001BBVA"].operaciones, primeros["010001ITX"].operaciones);
  }
  // Minutes later the server stops and starts again, and again within the same minute: the day's
  // trades only grow, and across each restart by about what the volume added holds (the minutes the
  // server fills after it was away), at the symbol's own size of trade, and not from an estimate of
  // the whole day made afresh.
  struct Reinicio {
    const char* nombre;
    std::time_t ahora;
    bool minutosRellenos;
  };
  const Reinicio reinicios[] = {
      {"four minutes later", prueba::Local(2026, 12, 11, 12, 55, 40), true},
      {"in the same minute", prueba::Local(2026, 12, 11, 12, 55, 55), false},
  };
  for (const Reinicio& reinicio : reinicios) {
    SCOPED_TRACE(reinicio.nombre);
    std::map<std::string, Contadores> antes;
    {
      std::lock_guard<std::mutex> l(lock);
      antes = ultimos;
      primeros.clear();
      ultimos.clear();
    }
    escena.servidor->Detener();
    escena.ahora = reinicio.ahora;
    escena.Arrancar();
    ASSERT_EQ(escena.servidor->error, "");
    auto cliente = conectado();
    ASSERT_FALSE(HasFailure());
    std::lock_guard<std::mutex> l(lock);
    for (const std::string& codigo : codigos) {
      SCOPED_TRACE(codigo);
      const Contadores& a = antes[codigo];
      const Contadores& d = primeros[codigo];
      EXPECT_GE(d.volumen, a.volumen);
      EXPECT_GT(d.operaciones, a.operaciones) << "the day's trades went down";
      EXPECT_GE(d.efectivo, a.efectivo);
      // The trades added against the volume added, as the day's trades stand to its volume.
      const double porUnidad = a.operaciones / a.volumen;
      const double anadidas = d.operaciones - a.operaciones, volumen = d.volumen - a.volumen;
      if (reinicio.minutosRellenos) {
        EXPECT_GT(anadidas, 0.5 * porUnidad * volumen);
        EXPECT_LT(anadidas, 2.0 * porUnidad * volumen + 10);
      } else {
        // Nothing filled: what the server traded after the client's last tick and the next trade.
        EXPECT_LT(anadidas, 30);
      }
    }
  }
  escena.servidor->Detener();
}

// A symbol whose last client let it go stops trading; registered again minutes later, its files are
// filled up to the minute before the present one, and the client that registered it is told so
// (2035, the bars added): the charts of the symbol that stood still meanwhile take what they missed.
TEST(Presente, ASymbolThatTradesAgainTellsTheClientOfTheMinutesFilledMeanwhile) {
  ServidorDeReloj escena;
  ASSERT_EQ(escena.servidor->error, "");
  const std::unique_ptr<CClienteLivaro> cliente = escena.Cliente();
  std::mutex lock;
  int ticks = 0;
  std::vector<std::pair<std::string, int>> huecos;
  cliente->alMensaje = [&](const rt::MensajeServidor& m) {
    std::lock_guard<std::mutex> l(lock);
    if (m.codigo == rt::kTick) ++ticks;
    if (m.codigo == rt::kHuecoRelleno) huecos.emplace_back(std::string(m.texto.View()), m.a);
  };
  auto tomar = [&](auto f) {
    std::lock_guard<std::mutex> l(lock);
    return f();
  };
  std::string error;
  ASSERT_TRUE(cliente->Conectar("demo", "", &error)) << error;
  ASSERT_TRUE(cliente->Registrar({"010001SAN"}));
  ASSERT_TRUE(cliente->Esperar(5000, [&] { return tomar([&] { return ticks >= 3; }); }));
  EXPECT_TRUE(tomar([&] { return huecos.empty(); })) << "nothing was filled at 12:51";

  // Let go of: the minute being traded goes into the file, and nothing trades until 12:54:40.
  ASSERT_TRUE(cliente->DesRegistrar({"010001SAN"}));
  ASSERT_TRUE(cliente->Esperar(5000, [&] { return prueba::LeerBarras(escena.Base() + ".min").back().Hora == 1251; }));
  escena.ahora = prueba::Local(2026, 12, 11, 12, 54, 40);
  ASSERT_TRUE(cliente->Registrar({"010001SAN"}));
  ASSERT_TRUE(cliente->Esperar(5000, [&] { return tomar([&] { return !huecos.empty(); }); }));
  const std::vector<tagBARRA> minutos = prueba::LeerBarras(escena.Base() + ".min");
  EXPECT_EQ(minutos.back().Hora, 1253);
  EXPECT_EQ(minutos[minutos.size() - 3].Hora, 1251);
  tomar([&] {
    ASSERT_EQ(huecos.size(), 1u);
    EXPECT_EQ(huecos[0].first, "010001SAN");
    EXPECT_EQ(huecos[0].second, 2);  // 12:52 and 12:53 (the day's bar was there already)
  });
  escena.servidor->Detener();
}

// A server left running overnight or over a weekend: a symbol first registered afterwards finds its
// minute file going on, minute after minute, from the last one the server traded to the minute
// before the present one, with a daily bar for each day the minutes reach, made of them.
TEST(Presente, ASymbolRegisteredDaysLaterFindsTheMinutesOfTheDaysBetween) {
  struct Caso {
    const char* nombre;
    std::time_t ahora;
    std::size_t anadidos;
    long ultimaFecha, ultimaHora;
  };
  const Caso casos[] = {
      {"el lunes: el resto del viernes, el fin de semana y el lunes hasta el minuto anterior",
       prueba::Local(2026, 12, 14, 10, 15, 10), 669 + 2 * 1440 + 615, 20261214, 1014},
      {"el sábado a medianoche: el resto del viernes", prueba::Local(2026, 12, 12, 0, 0, 20), 669, 20261211, 2359},
      {"el sábado a mediodía", prueba::Local(2026, 12, 12, 12, 0, 0), 669 + 720, 20261212, 1159},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ServidorDeReloj escena;
    ASSERT_EQ(escena.servidor->error, "");
    const std::string base = escena.Base();
    const std::vector<tagBARRA> hechos = prueba::LeerBarras(base + ".min");
    ASSERT_EQ(hechos.back().Hora, 1250);
    escena.ahora = c.ahora;
    const std::unique_ptr<CClienteLivaro> cliente = escena.Cliente();
    std::string error;
    ASSERT_TRUE(cliente->Conectar("demo", "", &error)) << error;
    ASSERT_TRUE(cliente->Registrar({"010001SAN"}));
    ASSERT_TRUE(cliente->Esperar(5000, [&] { return prueba::LeerBarras(base + ".min").size() >= hechos.size() + c.anadidos; }))
        << prueba::LeerBarras(base + ".min").size() - hechos.size() << " minutes added";
    const std::vector<tagBARRA> minutos = prueba::LeerBarras(base + ".min");
    ASSERT_EQ(minutos.size(), hechos.size() + c.anadidos);
    EXPECT_EQ(minutos[hechos.size()].Apertura, hechos.back().Cierre);
    EXPECT_EQ(minutos.back().Fecha * 10000 + minutos.back().Hora, c.ultimaFecha * 10000 + c.ultimaHora);
    // One minute after another, through every day.
    for (std::size_t i = hechos.size(); i < minutos.size(); ++i) {
      long fecha = minutos[i - 1].Fecha, hora = minutos[i - 1].Hora;
      MinutoSiguiente(fecha, hora);
      ASSERT_EQ(minutos[i].Fecha * 10000 + minutos[i].Hora, fecha * 10000 + hora) << "a gap after " << i;
    }
    // Each day's bar of the daily file is made of its minutes.
    std::map<long, tagBARRA> dias;
    for (const tagBARRA& m : minutos) {
      auto [it, nuevo] = dias.try_emplace(m.Fecha, m);
      if (!nuevo) AcumularBarra(it->second, m);
    }
    const std::vector<tagBARRA> diarias = prueba::LeerBarras(base + ".fd");
    ASSERT_FALSE(diarias.empty());
    EXPECT_EQ(diarias.back().Fecha, c.ultimaFecha);
    for (const tagBARRA& d : diarias) {
      if (d.Fecha < 20261211) continue;
      const tagBARRA& m = dias[d.Fecha];
      EXPECT_EQ(d.Cierre, m.Cierre) << d.Fecha;
      EXPECT_EQ(d.Maximo, m.Maximo) << d.Fecha;
      EXPECT_EQ(d.Minimo, m.Minimo) << d.Fecha;
      EXPECT_EQ(d.Volumen, m.Volumen) << d.Fecha;
    }
    escena.servidor->Detener();
  }
}

}  // namespace
}  // namespace orv::livaro
