// The sample-data generator: the same days whatever the span asked for, daily bars made of their
// minutes (also for the days a server fills after it was away), days unlike one another, and live
// trades whose minutes are like the stored ones.
#include "entorno.h"

#include "livaro/fuenteticks.h"
#include "livaro/generador.h"
#include "livaro/minutosvivos.h"
#include "utilkit/timelong.h"
#include "yrbcore/barcsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

namespace orv::livaro {
namespace {

std::string Csv(const std::vector<tagBARRA>& barras, BOOL intradia) {
  std::ostringstream s;
  EXPECT_TRUE(EscribirBarrasCSV(s, barras, intradia));
  return s.str();
}


// Checks that each daily bar of the days with minutes is its minutes gathered.
void DiasDeSusMinutos(const std::vector<tagBARRA>& diarias, const std::vector<tagBARRA>& minutos) {
  std::map<long, tagBARRA> dias;
  for (const tagBARRA& m : minutos) {
    auto [it, nuevo] = dias.try_emplace(m.Fecha, m);
    if (!nuevo) AcumularBarra(it->second, m);
  }
  for (const tagBARRA& d : diarias) {
    auto it = dias.find(d.Fecha);
    if (it == dias.end()) continue;
    SCOPED_TRACE(d.Fecha);
    EXPECT_EQ(d.Apertura, it->second.Apertura);
    EXPECT_EQ(d.Maximo, it->second.Maximo);
    EXPECT_EQ(d.Minimo, it->second.Minimo);
    EXPECT_EQ(d.Cierre, it->second.Cierre);
    EXPECT_EQ(d.Volumen, it->second.Volumen);
    dias.erase(it);
  }
  EXPECT_TRUE(dias.empty()) << "minutes of a day without a daily bar: " << dias.begin()->first;
}

TEST(Generador, SameSeedSameBarsAndValidBarFiles) {
  ParametrosGenerador p;
  p.semilla = 42;
  p.fechaFin = 20261213;  // a Sunday, the day a server started on: it trades
  p.servidoDesde = 20261213;
  p.anos = 2;
  p.semanas = 2;
  p.tipo = 'V';
  p.decimales = 3;
  const SerieGenerada a = GenerarSerie("010001SAN", p), b = GenerarSerie("010001SAN", p);
  EXPECT_EQ(Csv(a.diarias, FALSE), Csv(b.diarias, FALSE));
  EXPECT_EQ(Csv(a.minutos, TRUE), Csv(b.minutos, TRUE));
  p.semilla = 43;
  EXPECT_NE(Csv(GenerarSerie("010001SAN", p).diarias, FALSE), Csv(a.diarias, FALSE));
  p.semilla = 42;
  EXPECT_NE(Csv(GenerarSerie("010001BBVA", p).diarias, FALSE), Csv(a.diarias, FALSE));

  // The weekdays of two years, and the Sunday the server serves.
  ASSERT_EQ(a.diarias.size(), 521u + 1);
  EXPECT_EQ(a.diarias.back().Fecha, 20261213);
  EXPECT_EQ(a.diarias[a.diarias.size() - 2].Fecha, 20261211);
  EXPECT_EQ(a.minutos.size(), 11u * kMinutosDia);  // the weekdays of two weeks and the Sunday
  EXPECT_EQ(a.minutos.front().Fecha, 20261130);
  EXPECT_EQ(a.minutos.front().Hora, 0);
  EXPECT_EQ(a.minutos[kMinutosDia - 1].Hora, 2359);
  for (std::size_t i = 0; i < a.diarias.size(); ++i) {
    const tagBARRA& d = a.diarias[i];
    ASSERT_GE(d.Maximo, std::max(d.Apertura, d.Cierre));
    ASSERT_LE(d.Minimo, std::min(d.Apertura, d.Cierre));
    ASSERT_GT(d.Minimo, 0);
    if (i + 1 < a.diarias.size()) {
      ASSERT_LT(CTimeLong::GetDiaSemana(d.Fecha), 5) << "a weekend day: " << d.Fecha;
    }
    // A day opens at the close of the trading day before.
    if (i > 0) {
      ASSERT_EQ(d.Apertura, a.diarias[i - 1].Cierre) << d.Fecha;
    }
  }
  // Without a server the Sunday has no bar: the data end on the Friday.
  ParametrosGenerador sinServidor = p;
  sinServidor.servidoDesde = 0;
  const SerieGenerada c = GenerarSerie("010001SAN", sinServidor);
  ASSERT_EQ(c.diarias.size(), 521u);
  EXPECT_EQ(c.diarias.back().Fecha, 20261211);
  EXPECT_EQ(Csv(c.diarias, FALSE), Csv(std::vector<tagBARRA>(a.diarias.begin(), a.diarias.end() - 1), FALSE));
  DiasDeSusMinutos(a.diarias, a.minutos);

  // The written files read back as bar CSV with the same bars.
  test::ScratchFolder dir;
  std::string error;
  ASSERT_TRUE(EscribirSerie(dir.path() + "01/0001/010001SAN", a, &error)) << error;
  EXPECT_EQ(prueba::LeerBarras(dir.path() + "01/0001/010001SAN.fd").size(), a.diarias.size());
  EXPECT_EQ(prueba::LeerBarras(dir.path() + "01/0001/010001SAN.min").size(), a.minutos.size());
  EXPECT_EQ(test::ScratchFolder::Files(dir.path() + "01/0001"),
            (std::vector<std::string>{"010001SAN.fd", "010001SAN.min"}));
}

TEST(Generador, GoldenStartOfASeries) {
  // Pins the stream: a change here changes every newcomer's sample data.
  ParametrosGenerador p;
  p.semilla = 1;
  p.fechaFin = 20260109;
  p.fechaInicio = 20260105;
  p.semanas = 0;
  p.precioInicial = 10;
  p.decimales = 2;
  EXPECT_EQ(Csv(GenerarSerie("X", p).diarias, FALSE),
            "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n"
            "20260105,,10,10.01,9.71,9.96,551738,0\n"
            "20260106,,9.96,10.3,9.88,10.18,681614,0\n"
            "20260107,,10.18,10.74,10.13,10.69,678509,0\n"
            "20260108,,10.69,10.73,10.58,10.72,288735,0\n"
            "20260109,,10.72,10.97,10.52,10.72,427623,0\n");
}

// A day cut at a minute follows the path the whole day has, and its bar is the day so far.
TEST(Generador, TheLastDayEndsAtItsMinuteOnTheWholeDaysPath) {
  ParametrosGenerador p;
  p.fechaFin = 20261211;
  p.anos = 0;
  p.semanas = 1;
  const SerieGenerada entera = GenerarSerie("010001SAN", p);
  for (long hora : {0L, 1251L, 2358L, 2359L}) {
    SCOPED_TRACE(hora);
    p.horaFin = hora;
    const SerieGenerada s = GenerarSerie("010001SAN", p);
    const std::size_t hoy = std::size_t(IndiceMinuto(hora) + 1);
    ASSERT_EQ(s.minutos.size(), entera.minutos.size() - kMinutosDia + hoy);
    for (std::size_t i = 0; i < s.minutos.size(); ++i) ASSERT_EQ(Csv({s.minutos[i]}, TRUE), Csv({entera.minutos[i]}, TRUE));
    EXPECT_EQ(s.minutos.back().Hora, hora);
    DiasDeSusMinutos(s.diarias, s.minutos);
  }
}

// What a server that was away fills: the minutes after the minute file's last one, on every trading
// day (a Saturday or Sunday when the server ran on it; the day of the last minute goes on to its
// end, whatever day it is), and the daily bars of the days they reach made of them (the last stored
// day takes them into its bar). A symbol without minutes gets its days alone.
TEST(Generador, FilledDaysAreMadeOfTheirMinutes) {
  struct Caso {
    const char* nombre;
    long fecha, hora;        // the minute file's last bar
    long fechaFin, horaFin;  // up to here
    std::size_t minutos;
    std::size_t diarias;
    long servidoDesde = 0;  // the day the server started on
  };
  const Caso casos[] = {
      {"el mismo día", 20261211, 1251, 20261211, 1300, 9, 1},
      {"el resto del día y el siguiente entero", 20261210, 2300, 20261211, -1, 59 + 1440, 2},
      {"del último minuto al primero del día siguiente", 20261210, 2359, 20261211, 0, 1, 1},
      {"un fin de semana sin servidor", 20261211, 2359, 20261214, 59, 60, 1},
      {"un fin de semana servido", 20261211, 2359, 20261214, 59, 2 * 1440 + 60, 3, 20261212},
      {"un sábado que se operó sigue hasta su final", 20261212, 1500, 20261214, 59, (1440 - 901) + 60, 2},
      {"nada que añadir", 20261211, 1300, 20261211, 1300, 0, 0},
      {"un fichero por delante del reloj", 20261214, 1000, 20261211, -1, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ParametrosGenerador p;
    p.fechaFin = c.fechaFin;
    p.horaFin = c.horaFin;
    p.servidoDesde = c.servidoDesde;
    p.decimales = 3;
    const tagBARRA minuto{c.fecha, c.hora, 10, 10.02, 9.99, 10.01, 500, 3};
    const tagBARRA dia{c.fecha, 0, 9.8, 10.3, 9.7, 10.01, 400000, 3};
    const SerieGenerada s = Continuar("010001SAN", p, dia, &minuto);
    ASSERT_EQ(s.minutos.size(), c.minutos);
    ASSERT_EQ(s.diarias.size(), c.diarias);
    if (s.minutos.empty()) continue;
    EXPECT_EQ(s.minutos.front().Apertura, minuto.Cierre);
    EXPECT_EQ(Csv(Continuar("010001SAN", p, dia, &minuto).minutos, TRUE), Csv(s.minutos, TRUE)) << "the same bars again";
    tagBARRA anterior = minuto;
    for (const tagBARRA& b : s.minutos) {
      long fecha = anterior.Fecha, hora = anterior.Hora;
      MinutoSiguiente(fecha, hora);
      // A new day skips the days that do not trade, from 00:00.
      while (fecha != anterior.Fecha && !DiaDeMercado(fecha, c.servidoDesde))
        fecha = CFuenteMemoria::SumarDias(fecha, 1);
      ASSERT_EQ(b.Fecha * 10000 + b.Hora, fecha * 10000 + hora) << "a gap after " << anterior.Fecha << " " << anterior.Hora;
      EXPECT_EQ(b.Apertura, anterior.Cierre);
      EXPECT_GE(b.Maximo, std::max(b.Apertura, b.Cierre));
      EXPECT_LE(b.Minimo, std::min(b.Apertura, b.Cierre));
      EXPECT_EQ(b.InteresAbierto, minuto.InteresAbierto);
      anterior = b;
    }
    // The stored day takes the new minutes of its date; the other days are made of theirs.
    std::vector<tagBARRA> todos = {minuto};
    todos.insert(todos.end(), s.minutos.begin(), s.minutos.end());
    std::vector<tagBARRA> diarias = s.diarias;
    if (diarias.front().Fecha == dia.Fecha) {
      tagBARRA esperado = dia;
      for (const tagBARRA& m : s.minutos)
        if (m.Fecha == dia.Fecha) AcumularBarra(esperado, m);
      EXPECT_EQ(Csv({diarias.front()}, FALSE), Csv({esperado}, FALSE));
      diarias.erase(diarias.begin());
    }
    std::erase_if(todos, [&](const tagBARRA& m) { return m.Fecha == dia.Fecha; });
    DiasDeSusMinutos(diarias, todos);
  }
  // Without minutes: the trading days after the daily file's last, the last one so far.
  ParametrosGenerador p;
  p.fechaFin = 20261215;
  p.horaFin = 1200;
  const SerieGenerada s = Continuar("010001SAN", p, tagBARRA{20261211, 0, 9.8, 10.3, 9.7, 10.01, 400000, 0}, nullptr);
  EXPECT_TRUE(s.minutos.empty());
  ASSERT_EQ(s.diarias.size(), 2u);
  EXPECT_EQ(s.diarias.front().Apertura, 10.01);
  EXPECT_EQ(s.diarias.front().Fecha, 20261214);  // no Saturday nor Sunday
  EXPECT_EQ(s.diarias.back().Fecha, 20261215);
  EXPECT_LT(s.diarias.back().Volumen, s.diarias.front().Volumen * 1.5) << "half a day's volume";
  // A server that ran over the weekend has its days.
  p.servidoDesde = 20261212;
  EXPECT_EQ(Continuar("010001SAN", p, tagBARRA{20261211, 0, 9.8, 10.3, 9.7, 10.01, 400000, 0}, nullptr).diarias.size(),
            4u);
}

// The files of a symbol brought up to a minute after a server was away: the minute file goes on from
// its last minute and each day of the daily file is its minutes.
TEST(Generador, FilesContinuedAfterAnAbsenceKeepDaysAndMinutesTogether) {
  test::ScratchFolder dir;
  const std::string base = dir.path() + "010001SAN";
  ParametrosGenerador p;
  p.fechaFin = 20261209;
  p.horaFin = 1730;
  p.anos = 0;
  p.semanas = 1;
  p.decimales = 3;
  std::string error;
  ASSERT_TRUE(EscribirSerie(base, GenerarSerie("010001SAN", p), &error)) << error;
  p.fechaFin = 20261211;
  p.horaFin = 1005;
  const int n = ContinuarArchivos(base, "010001SAN", p, [](const std::string& l) { ADD_FAILURE() << l; });
  const std::vector<tagBARRA> minutos = prueba::LeerBarras(base + ".min"), diarias = prueba::LeerBarras(base + ".fd");
  EXPECT_EQ(n, (1440 - 1051) + 1440 + 606 + 2);
  EXPECT_EQ(minutos.back().Fecha * 10000 + minutos.back().Hora, 202612111005LL);
  EXPECT_EQ(diarias.back().Fecha, 20261211);
  DiasDeSusMinutos(diarias, minutos);
  EXPECT_EQ(ContinuarArchivos(base, "010001SAN", p, [](const std::string& l) { ADD_FAILURE() << l; }), 0);
}

// Days unlike one another: the volume of the last weeks varies, and it is larger on days that move
// more.
TEST(Generador, DaysDifferInVolumeAndMoreMoveTradesMore) {
  ParametrosGenerador p;
  p.fechaFin = 20261211;
  p.anos = 1;
  p.semanas = 0;
  p.decimales = 3;
  const SerieGenerada s = GenerarSerie("010001SAN", p);
  ASSERT_GT(s.diarias.size(), 250u);  // the weekdays of a year
  std::vector<double> volumenes, movimientos;
  for (std::size_t i = s.diarias.size() - 60; i < s.diarias.size(); ++i) {
    volumenes.push_back(s.diarias[i].Volumen);
    movimientos.push_back(std::abs(std::log(s.diarias[i].Cierre / s.diarias[i].Apertura)));
  }
  const auto media = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); };
  const double mv = media(volumenes), mm = media(movimientos);
  double varianza = 0, covarianza = 0, varianzaM = 0;
  for (std::size_t i = 0; i < volumenes.size(); ++i) {
    varianza += (volumenes[i] - mv) * (volumenes[i] - mv);
    varianzaM += (movimientos[i] - mm) * (movimientos[i] - mm);
    covarianza += (volumenes[i] - mv) * (movimientos[i] - mm);
  }
  EXPECT_GT(std::sqrt(varianza / double(volumenes.size())) / mv, 0.2) << "the volumes are almost constant";
  EXPECT_GT(covarianza / std::sqrt(varianza * varianzaM), 0.3) << "the volume does not follow the move";
}

double Cuantil(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const std::size_t k = std::min(v.size() - 1, std::size_t(q * double(v.size())));
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
  return v[k];
}
double Mediana(std::vector<double> v) { return Cuantil(std::move(v), 0.5); }
// How far apart the minutes' volumes lie: the log of the upper quartile over the lower one.
double Dispersion(const std::vector<double>& v) {
  return std::log(std::max(Cuantil(v, 0.75), 1.0) / std::max(Cuantil(v, 0.25), 1.0));
}

// The live trades of a walk the server starts from a symbol's files make minutes like the stored
// ones: their median range and volume within about twice the median of the present day's stored
// minutes, the day's volume near what its stored minutes make of it, and each symbol at its own
// rate.
TEST(Generador, LiveMinutesAreLikeTheStoredOnesForEverySymbol) {
  struct Caso {
    const char* codigo;
    char tipo;
    int decimales;
  };
  const Caso casos[] = {
      {"010001SAN", 'V', 3},    {"010001ITX", 'V', 2},   {"010001.IBEX", 'I', 2}, {"010200EURUSD", 'D', 5},
      {"010011IBEXZ26", 'F', 0}, {"010300FMONEU", 'U', 4}, {"010096AAPL", 'V', 2},
  };
  constexpr double kPasosPorSegundo = 4;
  constexpr int kMinutosVivos = 90;
  test::ScratchFolder dir;
  std::map<std::string, double> ritmos;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    const std::string base = dir.path() + c.codigo;
    ParametrosGenerador p;
    p.fechaFin = 20261211;
    p.horaFin = 1159;  // the server makes the data up to the minute before the present one
    p.fechaInicio = 20261204;
    p.semanas = 1;
    p.tipo = c.tipo;
    p.decimales = c.decimales;
    std::string error;
    ASSERT_TRUE(EscribirSerie(base, GenerarSerie(c.codigo, p), &error)) << error;
    // The minutes the live trades go on from: the present day's, stored up to the minute before the
    // present one. A day trades more or less than the day before, and its live minutes go on as its
    // stored ones began.
    std::vector<double> rangos, volumenes;
    double volumenHoy = 0;
    for (const tagBARRA& m : prueba::LeerBarras(base + ".min")) {
      if (m.Fecha != 20261211) continue;
      rangos.push_back(m.Maximo - m.Minimo);
      volumenes.push_back(m.Volumen);
      volumenHoy += m.Volumen;
    }
    ASSERT_EQ(rangos.size(), std::size_t(720));
    const double volumenDia = volumenHoy / 720 * kMinutosDia;

    // The walk from noon on, a step every quarter of a second of its clock.
    const std::time_t inicio = prueba::Local(2026, 12, 11, 12, 0, 0);
    long paso = 0;
    auto paseo = PaseoDeArchivos({c.codigo, "", "", c.tipo, c.decimales, base}, 20260101, 20261211, kPasosPorSegundo,
                                 [&] { return inicio + std::time_t(double(paso) / kPasosPorSegundo); });
    std::map<long, tagBARRA> vivos;
    std::vector<CampoTick> campos;
    long operaciones = 0;
    for (; paso < long(kMinutosVivos * 60 * kPasosPorSegundo); ++paso) {
      paseo->Siguiente(campos);
      double precio = 0, volumen = 0;
      long minuto = -1;
      for (const CampoTick& t : campos) {
        if (t.campo == kCampoUltimo) precio = t.valor;
        if (t.campo == kCampoVolUltimo) volumen = t.valor;
        if (t.campo == kCampoHora) minuto = std::stol(t.texto.substr(0, 2)) * 100 + std::stol(t.texto.substr(3, 2));
      }
      if (precio <= 0) continue;
      ++operaciones;
      auto [it, nuevo] = vivos.try_emplace(minuto, tagBARRA{20261211, minuto, precio, precio, precio, precio, volumen, 0});
      if (!nuevo) AcumularBarra(it->second, tagBARRA{20261211, minuto, precio, precio, precio, precio, volumen, 0});
    }
    ASSERT_GE(vivos.size(), std::size_t(kMinutosVivos - 5)) << "a thin symbol trades in most minutes at least";
    std::vector<double> rangosVivos, volumenesVivos;
    double volumenVivo = 0;
    for (const auto& [minuto, b] : vivos) {
      rangosVivos.push_back(b.Maximo - b.Minimo);
      volumenesVivos.push_back(b.Volumen);
      volumenVivo += b.Volumen;
    }
    const double paso1 = std::pow(10.0, -c.decimales);
    const double rango = Mediana(rangos), rangoVivo = Mediana(rangosVivos);
    EXPECT_GE(rangoVivo, rango / 2 - paso1) << "live range " << rangoVivo << ", stored " << rango;
    EXPECT_LE(rangoVivo, rango * 2 + paso1) << "live range " << rangoVivo << ", stored " << rango;
    const double volumen = Mediana(volumenes), volumenVivoMediana = Mediana(volumenesVivos);
    EXPECT_GE(volumenVivoMediana, volumen / 2) << "live volume " << volumenVivoMediana << ", stored " << volumen;
    EXPECT_LE(volumenVivoMediana, volumen * 2) << "live volume " << volumenVivoMediana << ", stored " << volumen;
    // One minute trades more than the next as the stored ones do, however many trades make it.
    const double dispersion = Dispersion(volumenes), dispersionViva = Dispersion(volumenesVivos);
    EXPECT_GE(dispersionViva, dispersion / 2) << "live spread " << dispersionViva << ", stored " << dispersion;
    EXPECT_LE(dispersionViva, dispersion * 2) << "live spread " << dispersionViva << ", stored " << dispersion;
    // A whole day at this pace ends near a normal day's volume.
    const double diaVivo = volumenVivo / kMinutosVivos * kMinutosDia;
    EXPECT_GT(diaVivo, volumenDia / 2) << diaVivo << " against " << volumenDia;
    EXPECT_LT(diaVivo, volumenDia * 2) << diaVivo << " against " << volumenDia;
    ritmos[c.codigo] = double(operaciones) / kMinutosVivos;
    std::printf(
        "%-14s range %g live %g, volume %g live %g, spread %.2f live %.2f, day %.0f live %.0f, %.1f trades a minute\n",
        c.codigo, rango, rangoVivo, volumen, volumenVivoMediana, dispersion, dispersionViva, volumenDia, diaVivo,
        ritmos[c.codigo]);
  }
  // Each symbol trades at its own rate: the indices and currencies at every step, shares less.
  EXPECT_EQ(ritmos["010001.IBEX"], 60 * kPasosPorSegundo);
  EXPECT_LT(ritmos["010300FMONEU"], ritmos["010001SAN"]);
  std::set<long> distintos;
  for (const auto& [codigo, r] : ritmos) distintos.insert(std::lround(r));
  EXPECT_GE(distintos.size(), 5u);
}

}  // namespace
}  // namespace orv::livaro
