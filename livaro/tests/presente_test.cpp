// The sample data end at the present bar of the server's clock, and the live ticks go on from
// there: minute charts update their last bar and open new ones as the clock's minutes pass.
#include "entorno.h"

#include "externallink/svrdatos.h"
#include "livaro/fuenteticks.h"
#include "livaro/generador.h"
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

// A moment of the local clock.
std::time_t Local(int anyo, int mes, int dia, int hora, int minuto, int segundo) {
  std::tm t{};
  t.tm_year = anyo - 1900;
  t.tm_mon = mes - 1;
  t.tm_mday = dia;
  t.tm_hour = hora;
  t.tm_min = minuto;
  t.tm_sec = segundo;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(Presente, ThePresentBarOfTheClock) {
  struct Caso {
    const char* nombre;
    std::time_t momento;
    long fecha, hora;
  };
  const Caso casos[] = {
      {"viernes en sesión", Local(2026, 12, 11, 12, 51, 30), 20261211, 1251},
      {"el primer minuto", Local(2026, 12, 11, 9, 0, 0), 20261211, 900},
      {"el último minuto", Local(2026, 12, 11, 17, 29, 59), 20261211, 1729},
      {"sesión acabada: el día entero", Local(2026, 12, 11, 17, 30, 0), 20261211, 0},
      {"antes de abrir: el día anterior entero", Local(2026, 12, 11, 8, 59, 59), 20261210, 0},
      {"lunes antes de abrir: el viernes", Local(2026, 12, 14, 7, 0, 0), 20261211, 0},
      {"sábado: el viernes", Local(2026, 12, 12, 12, 0, 0), 20261211, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const BarraPresente b = BarraPresenteEn(c.momento);
    EXPECT_EQ(b.fecha, c.fecha);
    EXPECT_EQ(b.hora, c.hora);
  }
}

// The last day ends at the present minute on the path the whole day would have had, and its daily
// bar is the day so far.
TEST(Presente, TheLastDayEndsAtThePresentMinute) {
  ParametrosGenerador p;
  p.fechaFin = 20261211;
  p.anos = 1;
  p.semanas = 1;
  const SerieGenerada entera = GenerarSerie("010001SAN", p);
  struct Caso {
    long horaFin;
    std::size_t minutosHoy;
  };
  for (const Caso& c : {Caso{900, 1}, Caso{1251, 232}, Caso{1729, 510}, Caso{0, 510}}) {
    SCOPED_TRACE(c.horaFin);
    p.horaFin = c.horaFin;
    const SerieGenerada s = GenerarSerie("010001SAN", p);
    ASSERT_EQ(s.diarias.size(), entera.diarias.size());
    ASSERT_EQ(s.minutos.size(), entera.minutos.size() - 510 + c.minutosHoy);
    const tagBARRA& ultimo = s.minutos.back();
    EXPECT_EQ(ultimo.Fecha, 20261211);
    EXPECT_EQ(ultimo.Hora, c.horaFin ? c.horaFin : 1729);
    tagBARRA dia{20261211, 0, s.minutos[s.minutos.size() - c.minutosHoy].Apertura, 0, 1e300, ultimo.Cierre, 0, 0};
    for (std::size_t i = s.minutos.size() - c.minutosHoy; i < s.minutos.size(); ++i) {
      const tagBARRA& m = s.minutos[i];
      const tagBARRA& e = entera.minutos[i];  // the same path up to the present minute
      EXPECT_EQ(m.Hora, e.Hora);
      EXPECT_EQ(m.Cierre, e.Cierre);
      dia.Maximo = std::max(dia.Maximo, m.Maximo);
      dia.Minimo = std::min(dia.Minimo, m.Minimo);
      dia.Volumen += m.Volumen;
    }
    const tagBARRA& d = s.diarias.back();
    EXPECT_EQ(d.Fecha, dia.Fecha);
    EXPECT_EQ(d.Apertura, dia.Apertura);
    EXPECT_EQ(d.Maximo, dia.Maximo);
    EXPECT_EQ(d.Minimo, dia.Minimo);
    EXPECT_EQ(d.Cierre, dia.Cierre);
    EXPECT_EQ(d.Volumen, dia.Volumen);
  }
}

// The minutes a server that was away missed: from the file's last bar to the present minute, on the
// session's minutes of weekdays, going on from the last close.
TEST(Presente, TheMissedMinutesGoOnFromTheLastBarToThePresentMinute) {
  struct Caso {
    const char* nombre;
    long fecha, hora;        // the file's last bar
    long fechaFin, horaFin;  // the present bar
    std::size_t n;
    long primeraFecha, primeraHora, ultimaFecha, ultimaHora;
  };
  const Caso casos[] = {
      {"el mismo día", 20261211, 1251, 20261211, 1300, 9, 20261211, 1252, 20261211, 1300},
      {"el resto del día y el siguiente entero", 20261210, 1700, 20261211, 0, 29 + 510, 20261210, 1701, 20261211, 1729},
      {"del viernes cerrado al lunes", 20261211, 1729, 20261214, 901, 2, 20261214, 900, 20261214, 901},
      {"nada que añadir", 20261211, 1300, 20261211, 1300, 0, 0, 0, 0, 0},
      {"un fichero por delante del reloj", 20261214, 1000, 20261211, 0, 0, 0, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ParametrosGenerador p;
    p.fechaFin = c.fechaFin;
    p.horaFin = c.horaFin;
    const tagBARRA ultima{c.fecha, c.hora, 10, 10.2, 9.9, 10.1, 500, 3};
    const std::vector<tagBARRA> m = ContinuarMinutos("010001SAN", p, ultima);
    ASSERT_EQ(m.size(), c.n);
    if (m.empty()) continue;
    EXPECT_EQ(m.front().Fecha * 10000 + m.front().Hora, c.primeraFecha * 10000 + c.primeraHora);
    EXPECT_EQ(m.back().Fecha * 10000 + m.back().Hora, c.ultimaFecha * 10000 + c.ultimaHora);
    EXPECT_EQ(m.front().Apertura, ultima.Cierre);
    EXPECT_EQ(ContinuarMinutos("010001SAN", p, ultima).back().Cierre, m.back().Cierre) << "the same bars again";
    tagBARRA anterior = ultima;
    for (const tagBARRA& b : m) {
      EXPECT_GT(b.Fecha * 10000 + b.Hora, anterior.Fecha * 10000 + anterior.Hora);
      EXPECT_LT(DiaSemana(b.Fecha), 5);
      EXPECT_GE(b.Hora, kHoraApertura);
      EXPECT_LE(b.Hora, kHoraUltimoMinuto);
      EXPECT_GE(b.Maximo, std::max(b.Apertura, b.Cierre));
      EXPECT_LE(b.Minimo, std::min(b.Apertura, b.Cierre));
      EXPECT_GT(b.Minimo, 0);
      EXPECT_EQ(b.InteresAbierto, ultima.InteresAbierto);
      anterior = b;
    }
    // The lines appended to the file read back as these bars.
    std::istringstream lineas("Date,Time,Open,High,Low,Close,Volume,OpenInterest\n" + LineasMinutos(m));
    std::vector<tagBARRA> leidas;
    BOOL intradia = FALSE;
    tagERROR_BARRAS e;
    ASSERT_TRUE(LeerBarrasCSV(lineas, leidas, intradia, e)) << e.mensaje.View();
    EXPECT_TRUE(intradia);
    ASSERT_EQ(leidas.size(), m.size());
    EXPECT_EQ(leidas.back().Cierre, m.back().Cierre);
  }
}

// The number a tick line carries as text.
double Numero(const rt::LineaTick& t) {
  char* fin = nullptr;
  const double v = orv::StrToD(static_cast<const char*>(t.texto), &fin);
  return fin && *fin == '\0' ? v : -1;
}

std::vector<tagBARRA> Leer(const std::string& ruta) {
  std::ifstream f(ruta);
  std::vector<tagBARRA> barras;
  BOOL intradia = FALSE;
  tagERROR_BARRAS e;
  EXPECT_TRUE(LeerBarrasCSV(f, barras, intradia, e)) << ruta << ": " << e.mensaje.View();
  return barras;
}

// A server on scratch folders whose clock the test moves, started at 12:51:30 of Friday 11
// December 2026 with one year of daily and one week of minute sample bars; a client of it logged
// in as "demo", and a minute chart of 010001SAN on the same clock.
class ServidorDeReloj {
public:
  ServidorDeReloj() {
    prueba::CopiarInstrumentos(dir.path());
    Ajustes a = prueba::AjustesPrueba();
    a.modoDemo = true;
    a.generar = true;
    a.anosDiarios = 1;
    a.semanasMinuto = 1;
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
  std::atomic<std::time_t> ahora{Local(2026, 12, 11, 12, 51, 30)};
  std::unique_ptr<prueba::ServidorEnHilo> servidor;
};

TEST(Presente, TheServersDataAndTicksFollowItsClock) {
  ServidorDeReloj escena;
  ASSERT_EQ(escena.servidor->error, "");
  std::atomic<std::time_t>& ahora = escena.ahora;

  // The files end at the present bar: today's 12:51 minute, and today's daily bar so far.
  const std::string base = escena.Base();
  const std::vector<tagBARRA> diarias = Leer(base + ".fd"), minutos = Leer(base + ".min");
  ASSERT_GE(diarias.size(), 2u);
  ASSERT_FALSE(minutos.empty());
  EXPECT_EQ(minutos.back().Fecha, 20261211);
  EXPECT_EQ(minutos.back().Hora, 1251);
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
  // The chart's last bar is the 12:51 minute, now closed at the last trade.
  tagBARRA ultima = grafico.GetBarra(grafico.GetNumBarras() - 1);
  EXPECT_EQ(ultima.Hora, 1251);
  EXPECT_EQ(grafico.GetNumBarras(), static_cast<int>(minutos.size()));
  EXPECT_EQ(ultima.Cierre, precios.back());

  // A minute later the trades open the 12:52 bar.
  ahora = Local(2026, 12, 11, 12, 52, 5);
  const int antes = pasos();
  ASSERT_TRUE(cliente.Esperar(5000, [&] { return pasos() >= antes + 3; }));
  ASSERT_EQ(grafico.GetNumBarras(), static_cast<int>(minutos.size()) + 1);
  ultima = grafico.GetBarra(grafico.GetNumBarras() - 1);
  EXPECT_EQ(ultima.Fecha, 20261211);
  EXPECT_EQ(ultima.Hora, 1252);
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
  const std::vector<tagBARRA> hechos = Leer(base + ".min");
  ASSERT_EQ(hechos.back().Hora, 1251);

  // Registered at 13:30: the minutes 12:52 to 13:29 are there, going on from 12:51's close, and the
  // day's bar of the daily file takes them.
  ahora = Local(2026, 12, 11, 13, 30, 10);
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
  std::vector<tagBARRA> minutos = Leer(base + ".min");
  ASSERT_EQ(minutos.size(), hechos.size() + 38);
  EXPECT_EQ(minutos[hechos.size()].Hora, 1252);
  EXPECT_EQ(minutos[hechos.size()].Apertura, hechos.back().Cierre);
  EXPECT_EQ(minutos.back().Hora, 1329);
  const tagBARRA dia = Leer(base + ".fd").back();
  EXPECT_EQ(dia.Fecha, 20261211);
  EXPECT_EQ(dia.Cierre, minutos.back().Cierre);
  for (std::size_t i = hechos.size(); i < minutos.size(); ++i) {
    EXPECT_GE(dia.Maximo, minutos[i].Maximo);
    EXPECT_LE(dia.Minimo, minutos[i].Minimo);
  }
  EXPECT_NEAR(precios("13:30").front(), minutos.back().Cierre, minutos.back().Cierre * 0.01);

  // At 13:31 the 13:30 minute is in the file, made of the trades sent in it.
  ahora = Local(2026, 12, 11, 13, 31, 5);
  const std::vector<double> p1330 = precios("13:30");
  ASSERT_TRUE(cliente.Esperar(5000, [&] {
    const std::vector<tagBARRA> m = Leer(base + ".min");
    return !m.empty() && m.back().Hora == 1330;
  }));
  const std::vector<double> trades = precios("13:30");
  minutos = Leer(base + ".min");
  const tagBARRA& m1330 = minutos.back();
  EXPECT_EQ(m1330.Apertura, trades.front());
  EXPECT_EQ(m1330.Cierre, trades.back());
  EXPECT_EQ(m1330.Maximo, *std::max_element(trades.begin(), trades.end()));
  EXPECT_EQ(m1330.Minimo, *std::min_element(trades.begin(), trades.end()));
  EXPECT_GE(trades.size(), p1330.size());

  // A minute chart opened now has every minute of the day, one after another.
  const std::unique_ptr<CSvrDatosINT> grafico = escena.GraficoMinutos();
  long esperado = 900;
  int hoy = 0;
  for (int i = 0; i < grafico->GetNumBarras(); ++i) {
    const tagBARRA b = grafico->GetBarra(i);
    if (b.Fecha != 20261211) continue;
    ++hoy;
    EXPECT_EQ(b.Hora, esperado) << "a gap before the " << b.Hora << " minute";
    esperado = esperado % 100 == 59 ? esperado + 41 : esperado + 1;
  }
  EXPECT_EQ(hoy, 271);  // 09:00 to 13:30
  escena.servidor->Detener();
}

// A server left running overnight or over a weekend: a symbol first registered afterwards finds its
// minute file going on, minute after minute, from the last one the server traded to the minute
// before the present one, with a daily bar for each day the minutes reach.
TEST(Presente, ASymbolRegisteredDaysLaterFindsTheMinutesOfTheDaysBetween) {
  struct Caso {
    const char* nombre;
    std::time_t ahora;
    std::size_t anadidos;
    long ultimaFecha, ultimaHora;
  };
  const Caso casos[] = {
      {"el lunes en sesión: el resto del viernes y el lunes hasta el minuto anterior",
       Local(2026, 12, 14, 10, 15, 10), 278 + 75, 20261214, 1014},
      {"el lunes en su primer minuto: el resto del viernes", Local(2026, 12, 14, 9, 0, 20), 278, 20261211, 1729},
      {"el sábado: el resto del viernes", Local(2026, 12, 12, 12, 0, 0), 278, 20261211, 1729},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ServidorDeReloj escena;
    ASSERT_EQ(escena.servidor->error, "");
    const std::string base = escena.Base();
    const std::vector<tagBARRA> hechos = Leer(base + ".min");
    ASSERT_EQ(hechos.back().Hora, 1251);
    escena.ahora = c.ahora;
    const std::unique_ptr<CClienteLivaro> cliente = escena.Cliente();
    std::string error;
    ASSERT_TRUE(cliente->Conectar("demo", "", &error)) << error;
    ASSERT_TRUE(cliente->Registrar({"010001SAN"}));
    ASSERT_TRUE(cliente->Esperar(5000, [&] { return Leer(base + ".min").size() >= hechos.size() + c.anadidos; }))
        << Leer(base + ".min").size() - hechos.size() << " minutes added";
    const std::vector<tagBARRA> minutos = Leer(base + ".min");
    ASSERT_EQ(minutos.size(), hechos.size() + c.anadidos);
    EXPECT_EQ(minutos[hechos.size()].Apertura, hechos.back().Cierre);
    EXPECT_EQ(minutos.back().Fecha * 10000 + minutos.back().Hora, c.ultimaFecha * 10000 + c.ultimaHora);
    // One minute after another, through the session of every weekday.
    for (std::size_t i = hechos.size(); i < minutos.size(); ++i) {
      const tagBARRA& a = minutos[i - 1];
      const tagBARRA& b = minutos[i];
      const long siguiente = a.Hora % 100 == 59 ? a.Hora + 41 : a.Hora + 1;
      if (b.Fecha == a.Fecha) {
        EXPECT_EQ(b.Hora, siguiente) << "a gap after " << a.Fecha << " " << a.Hora;
      } else {
        EXPECT_TRUE(a.Hora == kHoraUltimoMinuto && b.Hora == kHoraApertura) << a.Fecha << " " << a.Hora;
      }
    }
    // Each day's bar of the daily file closes at its last minute.
    std::map<long, double> cierres;
    for (const tagBARRA& m : minutos) cierres[m.Fecha] = m.Cierre;
    const std::vector<tagBARRA> diarias = Leer(base + ".fd");
    ASSERT_FALSE(diarias.empty());
    EXPECT_EQ(diarias.back().Fecha, c.ultimaFecha);
    for (const tagBARRA& d : diarias) {
      if (d.Fecha >= 20261211) {
        EXPECT_EQ(d.Cierre, cierres[d.Fecha]) << d.Fecha;
      }
    }
    escena.servidor->Detener();
  }
}

}  // namespace
}  // namespace orv::livaro
