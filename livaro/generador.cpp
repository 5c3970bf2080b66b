#include "livaro/generador.h"

#include "yrbcore/barcsv.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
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

int DiaSemana(long f) {
  std::tm t{};
  t.tm_year = int(f / 10000) - 1900;
  t.tm_mon = int(f / 100 % 100) - 1;
  t.tm_mday = int(f % 100);
  t.tm_hour = 12;
  timegm(&t);
  return (t.tm_wday + 6) % 7;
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
  const long hora = t.tm_hour * 100L + t.tm_min;
  if (DiaSemana(b.fecha) < 5 && hora >= kHoraApertura) {
    if (hora <= kHoraUltimoMinuto) b.hora = hora;
    return b;
  }
  do b.fecha = CFuenteMemoria::SumarDias(b.fecha, -1);
  while (DiaSemana(b.fecha) >= 5);
  return b;
}

namespace {

double Redondear(double v, int decimales) {
  const double f = std::pow(10.0, std::clamp(decimales, 0, 8));
  return std::round(v * f) / f;
}

// Daily volatility and a typical price by kind: indices move less than shares, funds least.
void PerfilTipo(char tipo, double& vol, double& minimo, double& maximo) {
  switch (tipo) {
    case 'I': vol = 0.011; minimo = 2000; maximo = 16000; break;
    case 'U': vol = 0.003; minimo = 8; maximo = 300; break;
    case 'D': vol = 0.005; minimo = 0.5; maximo = 2; break;
    case 'F': vol = 0.013; minimo = 50; maximo = 5000; break;
    default: vol = 0.018; minimo = 3; maximo = 400; break;
  }
}

// Weekdays from the first to the last date, in order.
std::vector<long> DiasLaborables(long desde, long hasta) {
  std::vector<long> dias;
  for (long f = desde; f <= hasta; f = CFuenteMemoria::SumarDias(f, 1))
    if (DiaSemana(f) < 5) dias.push_back(f);
  return dias;
}

constexpr int kMinutosSesion = 510;  // 09:00 to 17:29

// The bar of a minute of the day (minutes since midnight) that goes from the price before it to its
// own: rounded to the decimals, a wick of a draw of `azar` beyond both, never under one step, and a
// volume drawn around `volumen`.
tagBARRA BarraMinuto(long fecha, int minuto, double previo, double precio, double sigma, double volumen, int decimales,
                     CAzar& azar) {
  const double paso = std::pow(10.0, -std::clamp(decimales, 0, 8));
  tagBARRA mb;
  mb.Fecha = fecha;
  mb.Hora = (minuto / 60) * 100 + minuto % 60;
  mb.Apertura = Redondear(previo, decimales);
  mb.Cierre = Redondear(precio, decimales);
  const double ruido = std::abs(0.5 * sigma * azar.Normal());
  mb.Maximo = std::max({Redondear(std::max(previo, precio) * std::exp(ruido), decimales), mb.Apertura, mb.Cierre});
  mb.Minimo = std::max(paso, std::min({Redondear(std::min(previo, precio) * std::exp(-ruido), decimales),
                                       mb.Apertura, mb.Cierre}));
  mb.Volumen = std::round(volumen * std::exp(0.6 * azar.Normal()));
  return mb;
}

}  // namespace

SerieGenerada GenerarSerie(const std::string& codigo, const ParametrosGenerador& p) {
  SerieGenerada s;
  CAzar azar(CAzar::Mezclar(p.semilla, codigo));
  double vol, minimo, maximo;
  PerfilTipo(p.tipo, vol, minimo, maximo);
  long fin = p.fechaFin > 0 ? p.fechaFin : FechaHoy();
  while (DiaSemana(fin) >= 5) fin = CFuenteMemoria::SumarDias(fin, -1);
  const long inicio = CFuenteMemoria::SumarDias(fin, -365 * std::max(p.anos, 0) - 1);
  std::vector<long> dias = DiasLaborables(p.fechaInicio > 0 ? p.fechaInicio : CFuenteMemoria::SumarDias(inicio, 1), fin);
  const std::size_t nMinuto = std::min(dias.size(), std::size_t(std::max(p.semanas, 0)) * 5);
  const std::size_t primeroMinuto = dias.size() - nMinuto;

  double cierre = p.precioInicial > 0 ? p.precioInicial : minimo * std::pow(maximo / minimo, azar.Uniforme());
  const double volumenBase = 1e5 * (0.5 + azar.Uniforme()) * (p.tipo == 'U' ? 0.01 : 1.0);
  const double paso = std::pow(10.0, -std::clamp(p.decimales, 0, 8));
  s.diarias.reserve(dias.size());
  s.minutos.reserve(nMinuto * kMinutosSesion);
  for (std::size_t d = 0; d < dias.size(); ++d) {
    const double anterior = cierre;
    const double nuevo = anterior * std::exp(vol * azar.Normal() - 0.5 * vol * vol);
    tagBARRA b;
    b.Fecha = dias[d];
    if (d < primeroMinuto) {
      const double apertura = anterior * std::exp(0.3 * vol * azar.Normal());
      const double alto = std::max(apertura, nuevo) * std::exp(std::abs(0.5 * vol * azar.Normal()));
      const double bajo = std::min(apertura, nuevo) * std::exp(-std::abs(0.5 * vol * azar.Normal()));
      b.Apertura = Redondear(apertura, p.decimales);
      b.Cierre = Redondear(nuevo, p.decimales);
      b.Maximo = std::max({Redondear(alto, p.decimales), b.Apertura, b.Cierre});
      b.Minimo = std::max(paso, std::min({Redondear(bajo, p.decimales), b.Apertura, b.Cierre}));
      b.Volumen = std::round(volumenBase * std::exp(0.4 * azar.Normal()));
    } else {
      // A Brownian bridge over the session's minutes from the open to the day's close.
      const double apertura = anterior * std::exp(0.3 * vol * azar.Normal());
      const double sigma = vol / std::sqrt(double(kMinutosSesion));
      std::vector<double> camino(kMinutosSesion + 1);
      camino[0] = 0;
      for (int m = 1; m <= kMinutosSesion; ++m) camino[m] = camino[m - 1] + sigma * azar.Normal();
      const double objetivo = std::log(nuevo / apertura);
      double previo = apertura;
      b.Apertura = Redondear(apertura, p.decimales);
      b.Maximo = 0;
      b.Minimo = 1e300;
      b.Volumen = 0;
      // The last day ends at the present minute, when it is one of the session.
      const int ultimo = d + 1 == dias.size() && p.horaFin >= kHoraApertura && p.horaFin <= kHoraUltimoMinuto
                             ? int(p.horaFin / 100 * 60 + p.horaFin % 100 - 9 * 60 + 1)
                             : kMinutosSesion;
      for (int m = 1; m <= ultimo; ++m) {
        const double t = double(m) / kMinutosSesion;
        const double precio = apertura * std::exp(camino[m] - t * (camino[kMinutosSesion] - objetivo));
        const tagBARRA mb =
            BarraMinuto(dias[d], 9 * 60 + (m - 1), previo, precio, sigma, volumenBase / kMinutosSesion, p.decimales, azar);
        b.Maximo = std::max(b.Maximo, mb.Maximo);
        b.Minimo = std::min(b.Minimo, mb.Minimo);
        b.Volumen += mb.Volumen;
        s.minutos.push_back(mb);
        previo = precio;
      }
      b.Cierre = s.minutos.back().Cierre;
    }
    cierre = b.Cierre;
    s.diarias.push_back(b);
  }
  return s;
}

std::vector<tagBARRA> ContinuarMinutos(const std::string& codigo, const ParametrosGenerador& p, const tagBARRA& ultima) {
  const auto despues = [&](const tagBARRA& b) { return b.Fecha != ultima.Fecha ? b.Fecha > ultima.Fecha : b.Hora > ultima.Hora; };
  ParametrosGenerador q = p;
  q.fechaInicio = ultima.Fecha;
  q.anos = 0;
  q.semanas = 1 << 20;  // every day of the span has its minutes
  q.precioInicial = ultima.Cierre > 0 ? ultima.Cierre : 0;
  // Another seed for every last bar, so that the continuation is not a copy of the sample data.
  q.semilla = p.semilla ^ (std::uint64_t(ultima.Fecha) << 20) ^ std::uint64_t(ultima.Hora);
  SerieGenerada g = GenerarSerie(codigo, q);
  auto primero = std::find_if(g.minutos.begin(), g.minutos.end(), despues);
  if (primero == g.minutos.end()) return {};
  // The generated day began at the last close; the part kept is scaled so that it goes on from it.
  const double referencia = primero != g.minutos.begin() ? std::prev(primero)->Cierre : primero->Apertura;
  const double factor = ultima.Cierre > 0 && referencia > 0 ? ultima.Cierre / referencia : 1.0;
  const double paso = std::pow(10.0, -std::clamp(p.decimales, 0, 8));
  std::vector<tagBARRA> minutos(primero, g.minutos.end());
  bool inicio = true;
  for (tagBARRA& b : minutos) {
    b.Apertura = inicio && ultima.Cierre > 0 ? ultima.Cierre : Redondear(b.Apertura * factor, p.decimales);
    inicio = false;
    b.Cierre = Redondear(b.Cierre * factor, p.decimales);
    b.Maximo = std::max({Redondear(b.Maximo * factor, p.decimales), b.Apertura, b.Cierre});
    b.Minimo = std::max(paso, std::min({Redondear(b.Minimo * factor, p.decimales), b.Apertura, b.Cierre}));
    b.InteresAbierto = ultima.InteresAbierto;
  }
  return minutos;
}

std::string LineasMinutos(const std::vector<tagBARRA>& barras) {
  std::ostringstream texto;
  EscribirBarrasCSV(texto, barras, TRUE);
  std::string lineas = texto.str();
  const std::size_t cabecera = lineas.find('\n');
  return cabecera == std::string::npos ? std::string() : lineas.substr(cabecera + 1);
}

namespace {
bool EscribirArchivo(const std::string& ruta, const std::vector<tagBARRA>& barras, BOOL intradia, std::string* error) {
  const std::string tmp = ruta + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f || !EscribirBarrasCSV(f, barras, intradia)) {
      if (error) *error = tmp + ": no se puede escribir";
      return false;
    }
    f.close();
    if (!f) {
      if (error) *error = tmp + ": no se puede escribir";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, ruta, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    if (error) *error = ruta + ": no se puede sustituir";
    return false;
  }
  return true;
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
