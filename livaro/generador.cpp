#include "livaro/generador.h"

#include "livaro/colabarras.h"
#include "utilkit/timelong.h"
#include "yrbcore/barcsv.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <sstream>

namespace orv::livaro {

std::uint64_t CAzar::Siguiente() {
  std::uint64_t z = (m_estado += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double CAzar::Uniforme() { return double(Siguiente() >> 11) * 0x1.0p-53; }

double CAzar::Normal() {
  if (m_hayNormal) {
    m_hayNormal = false;
    return m_normal;
  }
  double u1 = 0;
  while (u1 <= 0) u1 = Uniforme();
  const double u2 = Uniforme();
  const double r = std::sqrt(-2.0 * std::log(u1));
  m_normal = r * std::sin(2 * std::numbers::pi * u2);
  m_hayNormal = true;
  return r * std::cos(2 * std::numbers::pi * u2);
}

std::uint64_t CAzar::Mezclar(std::uint64_t semilla, const std::string& texto) {
  std::uint64_t h = 0xcbf29ce484222325ull ^ semilla;  // FNV-1a over the text, then one splitmix step
  for (unsigned char c : texto) h = (h ^ c) * 0x100000001b3ull;
  CAzar a(h);
  return a.Siguiente();
}

long FechaHoy() {
  std::time_t ahora = std::time(nullptr);
  std::tm t{};
  localtime_r(&ahora, &t);
  return long(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

BarraPresente BarraPresenteEn(std::time_t momento) {
  std::tm t{};
  localtime_r(&momento, &t);
  BarraPresente b;
  b.fecha = long(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
  b.hora = t.tm_hour * 100L + t.tm_min;
  return b;
}

void MinutoSiguiente(long& fecha, long& hora) {
  if (IndiceMinuto(hora) + 1 >= kMinutosDia) {
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    hora = kHoraApertura;
  } else {
    hora = HoraMinuto(IndiceMinuto(hora) + 1);
  }
}

bool DiaDeMercado(long fecha, long servidoDesde) {
  if (servidoDesde > 0 && fecha >= servidoDesde) return true;
  const int dia = CTimeLong::GetDiaSemana(fecha);  // Monday 0 .. Sunday 6
  return dia >= 0 && dia < 5;
}

namespace {

// The deviation of the log share of the day's volume that each minute takes.
constexpr double kDispersionMinutos = 0.5;

double Redondear(double v, int decimales) {
  const double f = std::pow(10.0, std::clamp(decimales, 0, 8));
  return std::round(v * f) / f;
}

double Paso(int decimales) { return std::pow(10.0, -std::clamp(decimales, 0, 8)); }

// A price of the symbol: rounded to its decimals, never under one step.
double Precio(double v, int decimales) { return std::max(Paso(decimales), Redondear(v, decimales)); }

// The extreme of a Brownian bridge from a to b whose variance over the span is s2 (log prices): its
// maximum (signo 1) or minimum (signo -1), drawn from the uniform u in (0, 1).
double Extremo(double a, double b, double s2, double u, int signo) {
  const double d = b - a;
  const double raiz = std::sqrt(d * d - 2.0 * s2 * std::log(std::max(u, 1e-300)));
  return (a + b + signo * raiz) / 2.0;
}

// The draws of one day of a symbol, from the day's own stream: its log return and its volume. The
// minutes have a stream of their own, so that the day's move and volume are the same whether its
// minutes are made or not.
struct DrawsDia {
  double rendimiento = 0;
  double volumen = 0;
  double uMaximo = 0.5, uMinimo = 0.5;  // the day's extremes when its minutes are not made
};

std::string ClaveDia(const std::string& codigo, long fecha, char parte) {
  return codigo + ':' + std::to_string(fecha) + parte;
}

DrawsDia Dia(const std::string& codigo, const ParametrosGenerador& p, const Perfil& perfil, long fecha) {
  CAzar azar(CAzar::Mezclar(p.semilla, ClaveDia(codigo, fecha, 'd')));
  DrawsDia d;
  const double z = azar.Normal();
  const double v = perfil.volatilidad;
  d.rendimiento = v * z - 0.5 * v * v;
  // Days that move more trade more; the mean of both factors is about one.
  d.volumen = perfil.volumenDia * std::exp(0.35 * azar.Normal() - 0.06125) * (0.56 + 0.55 * std::abs(z));
  d.uMaximo = azar.Uniforme();
  d.uMinimo = azar.Uniforme();
  return d;
}

// The minutes of one day: the path of log prices at each minute's end relative to the day's open
// (camino[0] = 0 at 00:00, camino[1440] = the day's return), the draws of each minute's extremes and
// the share of the day's volume each minute takes.
struct MinutosDia {
  std::vector<double> camino;
  std::vector<double> uMaximo, uMinimo;
  std::vector<double> parte;
  double sigma = 0;  // of one minute
};

MinutosDia Minutos(const std::string& codigo, const ParametrosGenerador& p, const Perfil& perfil, long fecha,
                   const DrawsDia& dia) {
  CAzar azar(CAzar::Mezclar(p.semilla, ClaveDia(codigo, fecha, 'm')));
  MinutosDia m;
  m.sigma = perfil.volatilidad / std::sqrt(double(kMinutosDia));
  m.camino.resize(kMinutosDia + 1);
  m.uMaximo.resize(kMinutosDia);
  m.uMinimo.resize(kMinutosDia);
  m.parte.resize(kMinutosDia);
  double total = 0;
  for (int k = 0; k < kMinutosDia; ++k) {
    m.camino[k + 1] = m.camino[k] + m.sigma * azar.Normal();
    m.uMaximo[k] = azar.Uniforme();
    m.uMinimo[k] = azar.Uniforme();
    m.parte[k] = std::exp(kDispersionMinutos * azar.Normal());
    total += m.parte[k];
  }
  // A Brownian bridge to the day's return.
  const double desvio = m.camino[kMinutosDia] - dia.rendimiento;
  for (int k = 1; k <= kMinutosDia; ++k) m.camino[k] -= desvio * k / kMinutosDia;
  for (double& x : m.parte) x /= total;
  return m;
}

// The bars of minutes [desde, hasta) of a day whose path passes through log(ancla) at the start of
// minute `desde`; the day's bar so far is `dia`, which they widen (hayDia: it holds bars already).
void BarrasMinutos(const MinutosDia& m, const DrawsDia& d, long fecha, int desde, int hasta, double ancla,
                   int decimales, std::vector<tagBARRA>* minutos, tagBARRA& dia, bool& hayDia, double interes) {
  const double base = std::log(ancla) - m.camino[desde];
  const double s2 = m.sigma * m.sigma;
  for (int k = desde; k < hasta; ++k) {
    const double a = base + m.camino[k], b = base + m.camino[k + 1];
    tagBARRA mb;
    mb.Fecha = fecha;
    mb.Hora = HoraMinuto(k);
    mb.Apertura = Precio(std::exp(a), decimales);
    mb.Cierre = Precio(std::exp(b), decimales);
    mb.Maximo = std::max({Precio(std::exp(Extremo(a, b, s2, m.uMaximo[k], 1)), decimales), mb.Apertura, mb.Cierre});
    mb.Minimo = std::min({Precio(std::exp(Extremo(a, b, s2, m.uMinimo[k], -1)), decimales), mb.Apertura, mb.Cierre});
    mb.Volumen = std::round(d.volumen * m.parte[k]);
    mb.InteresAbierto = interes;
    if (hayDia) {
      AcumularBarra(dia, mb);
    } else {
      dia = mb;
      dia.Hora = 0;
      hayDia = true;
    }
    if (minutos) minutos->push_back(mb);
  }
}

// A whole day whose minutes are not made: the day's move and volume, the extremes of its path.
tagBARRA DiaSinMinutos(const DrawsDia& d, const Perfil& perfil, long fecha, double apertura, int decimales,
                       double interes) {
  const double a = std::log(apertura), b = a + d.rendimiento;
  const double s2 = perfil.volatilidad * perfil.volatilidad;
  tagBARRA dia;
  dia.Fecha = fecha;
  dia.Apertura = Precio(apertura, decimales);
  dia.Cierre = Precio(std::exp(b), decimales);
  dia.Maximo = std::max({Precio(std::exp(Extremo(a, b, s2, d.uMaximo, 1)), decimales), dia.Apertura, dia.Cierre});
  dia.Minimo = std::min({Precio(std::exp(Extremo(a, b, s2, d.uMinimo, -1)), decimales), dia.Apertura, dia.Cierre});
  dia.Volumen = std::round(d.volumen);
  dia.InteresAbierto = interes;
  return dia;
}

// The end of the data on their last day: the number of its minutes (all of them when horaFin is
// negative).
int MinutosHasta(long horaFin) {
  return horaFin < 0 ? kMinutosDia : std::clamp(IndiceMinuto(horaFin) + 1, 0, kMinutosDia);
}

long FechaFin(const ParametrosGenerador& p) { return p.fechaFin > 0 ? p.fechaFin : FechaHoy(); }

// One day of the data from `apertura`, minutes [desde, hasta) of it: its bar (merged into `dia` when
// hayDia) and, when `minutos` is given, its minute bars. With every minute and none kept, the bar
// needs no minutes.
void HacerDia(const std::string& codigo, const ParametrosGenerador& p, const Perfil& perfil, long fecha, int desde,
              int hasta, double apertura, std::vector<tagBARRA>* minutos, tagBARRA& dia, bool& hayDia,
              double interes = 0) {
  const DrawsDia d = Dia(codigo, p, perfil, fecha);
  if (!minutos && desde == 0 && hasta == kMinutosDia && !hayDia) {
    dia = DiaSinMinutos(d, perfil, fecha, apertura, p.decimales, interes);
    hayDia = true;
    return;
  }
  const MinutosDia m = Minutos(codigo, p, perfil, fecha, d);
  BarrasMinutos(m, d, fecha, desde, hasta, apertura, p.decimales, minutos, dia, hayDia, interes);
}

}  // namespace

Perfil PerfilDe(const std::string& codigo, const ParametrosGenerador& p) {
  CAzar azar(CAzar::Mezclar(p.semilla, codigo));
  Perfil f;
  double minimo = 3, maximo = 400, volumenMinimo = 5e4, volumenMaximo = 2e6;
  switch (p.tipo) {
    case 'I': f.volatilidad = 0.011; minimo = 2000; maximo = 16000; volumenMinimo = 5e6; volumenMaximo = 5e7; break;
    case 'U': f.volatilidad = 0.003; minimo = 8; maximo = 300; volumenMinimo = 2e3; volumenMaximo = 2e4; break;
    case 'D': f.volatilidad = 0.005; minimo = 0.5; maximo = 2; volumenMinimo = 1e5; volumenMaximo = 1e6; break;
    case 'F': f.volatilidad = 0.013; minimo = 50; maximo = 5000; volumenMinimo = 1e4; volumenMaximo = 2e5; break;
    default: f.volatilidad = 0.018; break;
  }
  f.precio = minimo * std::pow(maximo / minimo, azar.Uniforme());
  f.volumenDia = volumenMinimo * std::pow(volumenMaximo / volumenMinimo, azar.Uniforme());
  // Indices and currencies quote at every step; the others trade in a share of them of their own.
  switch (p.tipo) {
    case 'I':
    case 'D': f.actividad = 1.0; break;
    case 'U': f.actividad = 0.1 + 0.15 * azar.Uniforme(); break;
    default: f.actividad = 0.25 + 0.75 * azar.Uniforme(); break;
  }
  return f;
}

double RendimientoDia(const std::string& codigo, const ParametrosGenerador& p, long fecha) {
  return Dia(codigo, p, PerfilDe(codigo, p), fecha).rendimiento;
}

SerieGenerada GenerarSerie(const std::string& codigo, const ParametrosGenerador& p) {
  SerieGenerada s;
  const Perfil perfil = PerfilDe(codigo, p);
  const long fin = FechaFin(p);
  const long inicio = p.fechaInicio > 0 ? p.fechaInicio : CFuenteMemoria::SumarDias(fin, -365 * std::max(p.anos, 0));
  std::vector<long> dias;
  for (long f = inicio; f <= fin; f = CFuenteMemoria::SumarDias(f, 1))
    if (DiaDeMercado(f, p.servidoDesde)) dias.push_back(f);
  // The trading days of the last `semanas` weeks keep their minutes.
  const long desdeMinutos = CFuenteMemoria::SumarDias(fin, -7 * std::max(p.semanas, 0));
  const std::size_t primeroMinuto =
      std::size_t(std::upper_bound(dias.begin(), dias.end(), desdeMinutos) - dias.begin());
  s.diarias.reserve(dias.size());
  s.minutos.reserve((dias.size() - primeroMinuto) * kMinutosDia);
  double cierre = p.precioInicial > 0 ? p.precioInicial : perfil.precio;
  for (std::size_t i = 0; i < dias.size(); ++i) {
    const bool ultimo = i + 1 == dias.size();
    tagBARRA dia;
    bool hayDia = false;
    HacerDia(codigo, p, perfil, dias[i], 0, ultimo ? MinutosHasta(p.horaFin) : kMinutosDia, cierre,
             i >= primeroMinuto ? &s.minutos : nullptr, dia, hayDia);
    if (!hayDia) break;  // the last day ends before its first minute
    cierre = dia.Cierre;
    s.diarias.push_back(dia);
  }
  return s;
}

SerieGenerada Continuar(const std::string& codigo, const ParametrosGenerador& p, const tagBARRA& ultimoDia,
                        const tagBARRA* ultimoMinuto) {
  SerieGenerada s;
  const Perfil perfil = PerfilDe(codigo, p);
  const long fin = FechaFin(p);
  const int hastaFin = MinutosHasta(p.horaFin);
  const auto antes = [](long f1, long h1, long f2, long h2) { return f1 != f2 ? f1 < f2 : h1 < h2; };
  if (!ultimoMinuto) {
    // Whole days after the daily file's last, from its close; the last one up to the present minute.
    double cierre = ultimoDia.Cierre;
    for (long f = CFuenteMemoria::SumarDias(ultimoDia.Fecha, 1); f <= fin; f = CFuenteMemoria::SumarDias(f, 1)) {
      if (!DiaDeMercado(f, p.servidoDesde)) continue;
      tagBARRA dia;
      bool hayDia = false;
      HacerDia(codigo, p, perfil, f, 0, f == fin ? hastaFin : kMinutosDia, cierre, nullptr, dia, hayDia,
               ultimoDia.InteresAbierto);
      if (!hayDia) break;
      cierre = dia.Cierre;
      s.diarias.push_back(dia);
    }
    return s;
  }
  const tagBARRA& ultima = *ultimoMinuto;
  if (!antes(ultima.Fecha, ultima.Hora, fin, HoraMinuto(hastaFin - 1))) return s;
  // A minute file ahead of the daily file: the days between get their bars without minutes.
  double cierre = ultimoDia.Cierre;
  for (long f = CFuenteMemoria::SumarDias(ultimoDia.Fecha, 1); f < ultima.Fecha; f = CFuenteMemoria::SumarDias(f, 1)) {
    if (!DiaDeMercado(f, p.servidoDesde)) continue;
    tagBARRA dia;
    bool hayDia = false;
    HacerDia(codigo, p, perfil, f, 0, kMinutosDia, cierre, nullptr, dia, hayDia, ultimoDia.InteresAbierto);
    cierre = dia.Cierre;
    s.diarias.push_back(dia);
  }
  cierre = ultima.Cierre;
  // The last minute's day goes on (it traded, whatever day it is), then the trading days after it.
  for (long f = ultima.Fecha; f <= fin; f = CFuenteMemoria::SumarDias(f, 1)) {
    if (f != ultima.Fecha && !DiaDeMercado(f, p.servidoDesde)) continue;
    const int desde = f == ultima.Fecha ? IndiceMinuto(ultima.Hora) + 1 : 0;
    const int hasta = f == fin ? hastaFin : kMinutosDia;
    if (desde >= hasta) continue;
    tagBARRA dia;
    bool hayDia = false;
    if (f == ultimoDia.Fecha) {
      dia = ultimoDia;
      hayDia = true;
    } else if (f == ultima.Fecha && f > ultimoDia.Fecha) {
      dia = ultima;  // what the daily file lacks of the day: its last minute at least
      dia.Hora = 0;
      hayDia = true;
    }
    const std::size_t primero = s.minutos.size();
    HacerDia(codigo, p, perfil, f, desde, hasta, cierre, &s.minutos, dia, hayDia, ultima.InteresAbierto);
    if (s.minutos.size() == primero) continue;
    cierre = s.minutos.back().Cierre;
    // Days the daily file has already, but for its last, keep their bars.
    if (f >= ultimoDia.Fecha) s.diarias.push_back(dia);
  }
  return s;
}

std::string LineasBarras(const std::vector<tagBARRA>& barras, bool intradia) {
  std::ostringstream texto;
  EscribirBarrasCSV(texto, barras, intradia ? TRUE : FALSE);
  std::string lineas = texto.str();
  const std::size_t cabecera = lineas.find('\n');
  return cabecera == std::string::npos ? std::string() : lineas.substr(cabecera + 1);
}

bool CaracterDe(const std::vector<tagBARRA>& minutos, CaracterMinutos& caracter) {
  const std::size_t n = std::min(minutos.size(), std::size_t(kMinutosCaracter));
  const std::size_t desde = minutos.size() - n;
  double suma = 0, suma2 = 0, volumen = 0, sumaLog = 0, sumaLog2 = 0;
  int cambios = 0, negociados = 0;
  for (std::size_t i = desde; i < minutos.size(); ++i) {
    const tagBARRA& b = minutos[i];
    volumen += std::max(0.0, b.Volumen);
    if (b.Volumen > 0) {
      const double l = std::log(b.Volumen);
      sumaLog += l;
      sumaLog2 += l * l;
      ++negociados;
    }
    if (i > desde && minutos[i - 1].Cierre > 0 && b.Cierre > 0) {
      const double r = std::log(b.Cierre / minutos[i - 1].Cierre);
      suma += r;
      suma2 += r * r;
      ++cambios;
    }
  }
  if (cambios < kMinutosCaracter / 2) return false;
  const double media = suma / cambios;
  caracter.sigma = std::sqrt(std::max(0.0, suma2 / cambios - media * media));
  caracter.volumen = volumen / double(n);
  const double mediaLog = negociados > 0 ? sumaLog / negociados : 0;
  caracter.dispersion = negociados > 1 ? std::sqrt(std::max(0.0, sumaLog2 / negociados - mediaLog * mediaLog)) : 0;
  return caracter.sigma > 0;
}

CaracterMinutos CaracterGenerado(const std::string& codigo, const ParametrosGenerador& p, long fecha) {
  const Perfil perfil = PerfilDe(codigo, p);
  CaracterMinutos c;
  c.sigma = perfil.volatilidad / std::sqrt(double(kMinutosDia));
  c.volumen = Dia(codigo, p, perfil, fecha).volumen / kMinutosDia;
  c.dispersion = kDispersionMinutos;
  return c;
}

namespace {
bool EscribirArchivo(const std::string& ruta, const std::vector<tagBARRA>& barras, BOOL intradia, std::string* error) {
  return EscribirEntero(ruta, [&](std::ostream& f) { return EscribirBarrasCSV(f, barras, intradia) != FALSE; }, error);
}
}  // namespace

bool EscribirBarras(const std::string& ruta, const std::vector<tagBARRA>& barras, bool intradia, std::string* error) {
  return EscribirArchivo(ruta, barras, intradia ? TRUE : FALSE, error);
}

bool EscribirSerie(const std::string& base, const SerieGenerada& serie, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(base).parent_path(), ec);
  if (ec) {
    if (error) *error = base + ": no se puede crear la carpeta";
    return false;
  }
  return EscribirArchivo(base + ".fd", serie.diarias, FALSE, error) &&
         (serie.minutos.empty() || EscribirArchivo(base + ".min", serie.minutos, TRUE, error));
}

}  // namespace orv::livaro
