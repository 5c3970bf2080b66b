/*
 * Makes a symbol's daily breadth bars from seeded draws and carries the current day on live. DiaDe
 * draws the mood, issues and volume of a date, and BarraDia turns them into a bar cut at a part of
 * the day; Dias strings these together for GenerarAmplitud and ContinuarAmplitud. CAmplitudViva
 * starts from the stored bar, takes only the issue count and volume from DiaDe, and walks the mood
 * with a generator of its own. Siguiente saves only when the date changes, so saving during the
 * day depends on the caller of Guardar.
 */
#include "livaro/amplitud.h"

#include "livaro/colabarras.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

namespace orv::livaro {

namespace {

// A start date that no bar reaches. The callers that pass it use the file's last bar at most,
// along with its form and offsets.
constexpr long kSoloLaUltima = std::numeric_limits<long>::max();

// The normal distribution function, written with erfc to stay accurate far below zero. Phi(0) is
// 0.5 and Phi(1) about 0.84.
double Phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// The x whose Phi is p (0 < p < 1), by halving.
double PhiInversa(double p) {
  // Keeps the answer finite for shares of 0 and 1: 1e-6 lies near -4.75, well inside the search
  // limits of -6 and 6.
  p = std::clamp(p, 1e-6, 1 - 1e-6);
  double bajo = -6, alto = 6;
  // Sixty halvings shrink the interval of 12 to about 1e-17, beyond what a double can tell apart
  // here.
  for (int i = 0; i < 60; ++i) {
    const double medio = (bajo + alto) / 2;
    (Phi(medio) < p ? bajo : alto) = medio;
  }
  return (bajo + alto) / 2;
}

// The share of the issues that changed which rose, for a mood: never all of them, nor none (a
// market of a hundred issues hardly ever moves as one).
double Parte(double animo) { return std::clamp(Phi(animo), 0.02, 0.98); }

// The issues that have traded by a part f of the day, as a share of those that change on it: most
// of them early.
double Negociados(double f) {
  // The divisor makes the curve reach exactly 1 at the close. A quarter of the day already gives
  // about 0.865.
  f = std::clamp(f, 0.0, 1.0);
  return (1 - std::exp(-8 * f)) / (1 - std::exp(-8.0));
}

// The draws of a breadth day.
struct DiaAmplitud {
  double animo = 0;    // the day's mood, in deviations
  double activos = 0;  // the issues that change
  double volumen = 0;  // the day's volume
  double reparto = 0;  // a draw of the rising issues' share of the volume
};

// The draws depend only on the parameters, the codes and the date, so a day comes out the same
// whether it is generated, continued or started live. Their order matters too: moving or adding
// one in the middle changes the days generated from then on.
DiaAmplitud DiaDe(const std::string& codigo, const std::string& indice, const ParametrosGenerador& p, long fecha) {
  ParametrosGenerador pi = p;
  pi.tipo = 'I';
  // Dividing by the volatility turns the index's return into deviations, the unit of the mood. The
  // kind is set to 'I' on a copy so that return and profile are both those of an index.
  const double movimiento = RendimientoDia(indice, pi, fecha) / PerfilDe(indice, pi).volatilidad;
  // Seeded without the date, so the symbol keeps one normal volume for all its days.
  CAzar normal(CAzar::Mezclar(p.semilla, codigo));
  const double volumenNormal = 1e8 * (1 + 2 * normal.Uniforme());
  CAzar azar(CAzar::Mezclar(p.semilla, codigo + ':' + std::to_string(fecha) + 'b'));
  DiaAmplitud d;
  d.animo = 0.9 * movimiento + 0.45 * azar.Normal();
  // A draw of 0.5 leaves round(130 * 0.045) = 6 issues unchanged and 124 that change.
  d.activos = kValoresMercado - std::round(kValoresMercado * (0.02 + 0.05 * azar.Uniforme()));
  // The -0.045 is minus half of 0.3 squared, which keeps the mean of the random factor at 1.
  d.volumen = volumenNormal * std::exp(0.3 * azar.Normal() - 0.045) * (0.6 + 0.5 * std::abs(d.animo));
  d.reparto = azar.Normal();
  return d;
}

// The bar of a day cut at a part f of it (1: the whole day).
tagBARRA BarraDia(const DiaAmplitud& d, long fecha, double f) {
  f = std::clamp(f, 0.0, 1.0);
  tagBARRA b;
  b.Fecha = fecha;
  // With 124 active issues, a quarter of the day gone and a mood of 1, 107 have traded; the mood
  // so far is 0.5, its share 0.69, giving 74 advances and 33 declines.
  const double negociados = std::round(d.activos * Negociados(f));
  const double animo = d.animo * std::sqrt(f);
  b.Maximo = std::round(negociados * Parte(animo));
  b.Minimo = negociados - b.Maximo;
  const double volumen = std::round(d.volumen * f);
  const double parte = std::clamp(Phi(1.2 * animo + 0.3 * d.reparto * std::sqrt(f)), 0.03, 0.97);
  b.Volumen = std::round(volumen * parte);
  // Taken as the remainder, like the declines, so that the two parts add up to the rounded total.
  b.InteresAbierto = volumen - b.Volumen;
  return b;
}

long FechaFin(const ParametrosGenerador& p) { return p.fechaFin > 0 ? p.fechaFin : FechaHoy(); }

// A negative time means the whole day. The end minute counts as complete, hence the + 1: the index
// kMinutosDia - 1 gives exactly 1.
double ParteDelDia(long horaFin) { return horaFin < 0 ? 1.0 : (IndiceMinuto(horaFin) + 1) / double(kMinutosDia); }

std::vector<tagBARRA> Dias(const std::string& codigo, const std::string& indice, const ParametrosGenerador& p,
                           long desde, long hasta) {
  std::vector<tagBARRA> barras;
  // Both ends are included, and a start after the end gives no bars. Only the bar dated hasta is
  // cut at horaFin.
  for (long f = desde; f <= hasta; f = CFuenteMemoria::SumarDias(f, 1)) {
    if (!DiaDeMercado(f, p.servidoDesde)) continue;
    barras.push_back(BarraDia(DiaDe(codigo, indice, p, f), f, f == hasta ? ParteDelDia(p.horaFin) : 1.0));
  }
  return barras;
}

}  // namespace

bool EsArchivoAmplitud(const std::string& rutaFd) {
  ColaBarras cola;
  return LeerCola(rutaFd, kSoloLaUltima, cola, nullptr) && cola.forma == BARRAS_AMPLITUD;
}

std::vector<tagBARRA> GenerarAmplitud(const std::string& codigo, const std::string& indice, const ParametrosGenerador& p) {
  const long fin = FechaFin(p);
  // A year counts as 365 days, and a negative number of years as none, which leaves the end date
  // alone.
  const long inicio = p.fechaInicio > 0 ? p.fechaInicio : CFuenteMemoria::SumarDias(fin, -365 * std::max(p.anos, 0));
  return Dias(codigo, indice, p, inicio, fin);
}

std::string LineasAmplitud(const std::vector<tagBARRA>& barras) {
  std::string texto;
  char buf[64];
  for (const tagBARRA& b : barras) {
    // This comma and the one before the first value enclose an empty Time column, as in
    // "20260105,,74,33,5000,3000".
    std::snprintf(buf, sizeof buf, "%08ld,", b.Fecha);
    texto += buf;
    for (double v : {b.Maximo, b.Minimo, b.Volumen, b.InteresAbierto}) {
      texto += ',';
      const auto r = std::to_chars(buf, buf + sizeof buf, v);
      texto.append(buf, r.ptr);
    }
    texto += '\n';
  }
  return texto;
}

bool EscribirAmplitud(const std::string& ruta, const std::vector<tagBARRA>& barras, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(ruta).parent_path(), ec);
  return EscribirEntero(
      ruta,
      [&](std::ostream& f) {
        f << "Date,Time,Advances,Declines,UpVolume,DownVolume\n" << LineasAmplitud(barras);
        return bool(f);
      },
      error);
}

int ContinuarAmplitud(const std::string& base, const std::string& codigo, const std::string& indice,
                      const ParametrosGenerador& p, const RegistroLog& log) {
  std::error_code ec;
  if (!std::filesystem::exists(base + ".fd", ec)) return 0;
  ColaBarras cola;
  std::string error;
  if (!LeerCola(base + ".fd", kSoloLaUltima, cola, &error)) {
    log(error + "; no se rellena");
    return -1;
  }
  if (cola.forma != BARRAS_AMPLITUD) return 0;
  const long fin = FechaFin(p);
  const long ultimo = cola.barras.back().Fecha;
  if (ultimo >= fin) return 0;
  // Starts the day after the last bar, so a stored day is kept as it is, even one that was cut
  // short. Writing at cola.tamano appends.
  const std::vector<tagBARRA> nuevas = Dias(codigo, indice, p, CFuenteMemoria::SumarDias(ultimo, 1), fin);
  if (!SustituirCola(base + ".fd", cola.tamano, LineasAmplitud(nuevas), &error)) {
    log("relleno de " + codigo + ": " + error);
    return -1;
  }
  return int(nuevas.size());
}

// The initialisers run in the order of the members, so m_descripcion and m_azar read m_nombre and
// m_codigo, whose parameters have already been moved from. The constant mixed into the seed sets
// this generator apart from the one DiaDe seeds with the same code.
CAmplitudViva::CAmplitudViva(std::string base, std::string codigo, std::string indice, const ParametrosGenerador& p,
                             std::string nombre, std::string descripcion, RelojServidor reloj, RegistroLog log)
    : m_base(std::move(base)),
      m_codigo(std::move(codigo)),
      m_indice(std::move(indice)),
      m_p(p),
      m_nombre(std::move(nombre)),
      m_descripcion(descripcion.empty() ? m_nombre : std::move(descripcion)),
      m_reloj(reloj ? std::move(reloj) : RelojServidor(Ahora)),
      m_log(std::move(log)),
      m_azar(CAzar::Mezclar(p.semilla ^ 0x616d706cull, m_codigo)) {
  const std::time_t ahora = m_reloj();
  const long hoy = FechaDe(ahora);
  ColaBarras cola;
  std::string error;
  m_dia.Fecha = hoy;
  if (LeerCola(m_base + ".fd", CFuenteMemoria::SumarDias(hoy, -1), cola, &error) && cola.forma == BARRAS_AMPLITUD) {
    const tagBARRA& ultima = cola.barras.back();
    if (ultima.Fecha == hoy) {
      m_dia = ultima;
      // When today's bar is stored, the previous net comes from the bar before it; otherwise the
      // last bar is itself the previous day. With neither, the net stays 0.
      if (cola.barras.size() > 1) m_netoAnterior = cola.barras[cola.barras.size() - 2].Maximo - cola.barras[cola.barras.size() - 2].Minimo;
    } else if (ultima.Fecha < hoy) {
      m_netoAnterior = ultima.Maximo - ultima.Minimo;
    }
  }
  // Starting at the clock's part of the day keeps the first step from adding volume for time
  // already gone.
  EmpezarDia(hoy, SegundosDelDia(ahora) / 86400.0);
}

// Needs m_dia set beforehand, because the mood is worked back from its counts: 74 advances of 107
// give about 0.5, and no counts give 0. The mood drawn by DiaDe is not used.
void CAmplitudViva::EmpezarDia(long fecha, double fraccion) {
  const DiaAmplitud d = DiaDe(m_codigo, m_indice, m_p, fecha);
  m_activos = d.activos;
  m_volumenDia = d.volumen;
  m_fraccion = fraccion;
  // The mood the day's counts so far show.
  const double cuenta = m_dia.Maximo + m_dia.Minimo;
  m_animo = cuenta > 0 ? PhiInversa(m_dia.Maximo / cuenta) : 0;
}

void CAmplitudViva::Contar() {
  // The issues traded never fall within a day: if the stored bar has 110 and the curve says 107,
  // 110 stands.
  const double negociados = std::max(m_dia.Maximo + m_dia.Minimo, std::round(m_activos * Negociados(m_fraccion)));
  m_dia.Maximo = std::round(negociados * Parte(m_animo));
  m_dia.Minimo = negociados - m_dia.Maximo;
}

void CAmplitudViva::Siguiente(std::vector<CampoTick>& campos) {
  campos.clear();
  const std::time_t ahora = m_reloj();
  const long fecha = FechaDe(ahora);
  const int segundos = SegundosDelDia(ahora);
  if (fecha > m_dia.Fecha) {
    // The day is over: it stays in the file, and the next one starts from nothing.
    Guardar(true);
    // The old day must be saved and its net taken before m_dia is cleared.
    m_netoAnterior = m_dia.Maximo - m_dia.Minimo;
    m_dia = tagBARRA{};
    m_dia.Fecha = fecha;
    EmpezarDia(fecha, 0);
  }
  // A clock set back gives a dt of 0, so mood and volume stand still until it catches up. The same
  // holds for further steps within one second, since the clock counts whole seconds.
  const double f = fecha == m_dia.Fecha ? segundos / 86400.0 : m_fraccion;
  const double dt = std::max(0.0, f - m_fraccion);
  m_fraccion = std::max(m_fraccion, f);
  // The square root makes the spread over a day independent of the number of steps, and matches
  // the scaling in BarraDia.
  m_animo += std::sqrt(dt) * m_azar.Normal();
  Contar();
  const double volumen = m_volumenDia * dt * std::exp(0.3 * m_azar.Normal() - 0.045);
  const double parte = std::clamp(Phi(1.2 * m_animo + 0.3 * m_azar.Normal()), 0.03, 0.97);
  const double sube = std::round(volumen * parte);
  m_dia.Volumen += sube;
  m_dia.InteresAbierto += std::round(volumen) - sube;
  auto add = [&](int campo, double valor) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor);
    campos.push_back({campo, std::string(buf, r.ptr), valor});
  };
  if (m_primero) {
    add(kCampoCierreAnterior, m_netoAnterior);
    campos.push_back({kCampoNombre, m_nombre, 0});
    campos.push_back({kCampoDescripcion, m_descripcion, 0});
  }
  const double neto = m_dia.Maximo - m_dia.Minimo;
  add(kCampoUltimo, neto);
  add(kCampoDiferencia, neto - m_netoAnterior);
  add(kCampoMaximo, m_dia.Maximo);
  add(kCampoMinimo, m_dia.Minimo);
  add(kCampoVolumen, m_dia.Volumen);
  add(kCampoPosicionesAbiertas, m_dia.InteresAbierto);
  char hora[16];
  std::snprintf(hora, sizeof hora, "%02d:%02d:%02d", segundos / 3600, segundos / 60 % 60, segundos % 60);
  campos.push_back({kCampoHora, hora, segundos / 86400.0});
  m_primero = false;
}

// Empty until the first Siguiente. After a change of date the new previous net shows here, as
// Siguiente sends that field only on its first step.
void CAmplitudViva::Fijos(std::vector<CampoTick>& campos) const {
  campos.clear();
  if (m_primero) return;
  campos.push_back({kCampoCierreAnterior, std::to_string(std::lround(m_netoAnterior)), m_netoAnterior});
  campos.push_back({kCampoNombre, m_nombre, 0});
  campos.push_back({kCampoDescripcion, m_descripcion, 0});
}

void CAmplitudViva::Guardar(bool bForzar) {
  const std::time_t ahora = m_reloj();
  // 14:07 on 5 January 2026 gives 202601051407.
  const long minuto = FechaDe(ahora) * 10000 + SegundosDelDia(ahora) / 60 / 60 * 100 + SegundosDelDia(ahora) / 60 % 60;
  if (!bForzar && minuto == m_guardado) return;
  // Noted before the write, so after a failure an unforced call tries again only in another
  // minute.
  m_guardado = minuto;
  if (m_primero && !bForzar) return;  // nothing traded yet
  ColaBarras cola;
  std::string error;
  if (!LeerCola(m_base + ".fd", kSoloLaUltima, cola, &error) || cola.forma != BARRAS_AMPLITUD) {
    if (!error.empty()) m_log("amplitud de " + m_codigo + ": " + error);
    return;
  }
  const long ultima = cola.barras.back().Fecha;
  if (ultima > m_dia.Fecha) return;  // a file ahead of the clock is left alone
  // Today's line is replaced from its start; if the last bar is older, the new line goes at the
  // end of the file.
  if (!SustituirCola(m_base + ".fd", ultima == m_dia.Fecha ? cola.inicioUltima : cola.tamano, LineasAmplitud({m_dia}),
                     &error))
    m_log("amplitud de " + m_codigo + ": " + error);
}

}  // namespace orv::livaro
