/*
 * Produces the ticks of one symbol, either from a random walk or by replaying a recorded file.
 * PaseoDeArchivos builds a walk: it takes the character of the stored minutes, RitmoDe turns that
 * into a pace per step, and the daily file gives the price and the day to go on from. Each call of
 * Siguiente is then one step, which yields the fields of one trade or nothing; Fijos, Contadores
 * and BarraDia report the state it left without moving the walk. LeerTck loads a recording in time
 * order, and CReproduccionTck hands it out one moment per call.
 */
#include "livaro/fuenteticks.h"

#include "livaro/colabarras.h"

#include "base/cstring.h"
#include "yrbcore/barcsv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace orv::livaro {

namespace {
// Where a walk without data starts, and its deviation without a pace: a day's move spread over a
// few thousand trades.
void PerfilPrecio(char tipo, double& vol, double& minimo, double& maximo) {
  // The range only bounds the first price when no close is known; the walk may leave it
  // afterwards. Any letter not listed takes the default row.
  switch (tipo) {
    case 'I': vol = 0.0004; minimo = 2000; maximo = 16000; break;
    case 'U': vol = 0.0001; minimo = 8; maximo = 300; break;
    case 'D': vol = 0.0002; minimo = 0.5; maximo = 2; break;
    default: vol = 0.0007; minimo = 3; maximo = 400; break;
  }
}

std::string Formato(double v, int decimales) { return FormatText("%.*f", std::clamp(decimales, 0, 8), v); }

// The log deviation of a trade's volume around its pace's mean.
constexpr double kDispersionOperacion = 0.8;
}  // namespace

// Splits a minute's character over the trades expected in it. With one step a second and an
// activity of 0.5, n is 30 of 60 steps: a trade comes with probability 0.5, and a minute's volume
// of 300 makes trades of 10. With a volume of 6 those would be 0.2 units, so n drops to 2 and
// trades average 3. The floors on the steps and on n keep the divisions away from zero.
RitmoPaseo RitmoDe(const CaracterMinutos& caracter, double actividad, double pasosPorSegundo) {
  const double pasosMinuto = std::max(pasosPorSegundo, 0.01) * 60.0;
  double n = std::clamp(actividad, 0.0, 1.0) * pasosMinuto;
  // A trade of a few units at least: a thin symbol trades less often rather than in fractions.
  if (caracter.volumen > 0 && caracter.volumen / n < 3.0) n = caracter.volumen / 3.0;
  n = std::clamp(n, 1e-3, pasosMinuto);
  RitmoPaseo r;
  r.probabilidad = n / pasosMinuto;
  // Variances of independent moves add up, so n trades of sigma / sqrt(n) give the minute's sigma:
  // with 4 trades each has half of it. Below one trade a minute the divisor stays 1, so a trade
  // never gets more than a whole minute's deviation.
  r.sigma = caracter.sigma / std::sqrt(std::max(n, 1.0));
  r.volumen = caracter.volumen > 0 ? caracter.volumen / n : r.volumen;
  // A minute's volume is the sum of its trades: their number varies (binomially) and so do their
  // volumes (a log deviation of kDispersionOperacion), which spreads the minutes already.
  const double cv2 =
      (std::exp(kDispersionOperacion * kDispersionOperacion) - 1 + (1 - r.probabilidad)) / std::max(n, 1.0);
  // Only the spread that the trades do not already cause is left for the minute's factor. With n =
  // 30 and probability 0.5, cv2 is about 0.047 and its log variance 0.046; a wanted dispersion of
  // 0.5 leaves sqrt(0.25 - 0.046), about 0.45. When the trades alone spread more than wanted, the
  // result is 0.
  r.dispersion = std::sqrt(std::max(0.0, caracter.dispersion * caracter.dispersion - std::log1p(cv2)));
  return r;
}

// Each purpose draws from its own random stream, mixed from the seed and the code, so an extra
// draw for the book or the pace does not shift the prices. The description falls back to m_nombre
// rather than to the parameter, which has been moved from; m_nombre must therefore stay declared
// before m_descripcion.
CPaseoAleatorio::CPaseoAleatorio(const std::string& codigo, std::uint64_t semilla, const InicioPaseo& inicio, char tipo,
                                 int decimales, std::string nombre, std::string descripcion, RelojServidor reloj)
    : m_azar(CAzar::Mezclar(semilla ^ 0x7469636bull, codigo)),
      m_azarLibro(CAzar::Mezclar(semilla ^ 0x6c6962726full, codigo)),
      m_azarMiembros(CAzar::Mezclar(semilla ^ 0x6d69656d62ull, codigo)),
      m_azarRitmo(CAzar::Mezclar(semilla ^ 0x7269746d6full, codigo)),
      m_azarMinuto(CAzar::Mezclar(semilla ^ 0x6d696e75746full, codigo)),
      m_nombre(std::move(nombre)),
      m_descripcion(descripcion.empty() ? m_nombre : std::move(descripcion)),
      m_decimales(std::clamp(decimales, 0, 8)),
      m_reloj(std::move(reloj)) {
  double minimo, maximo;
  PerfilPrecio(tipo, m_ritmo.sigma, minimo, maximo);
  double ultimoCierre = inicio.ultimoCierre;
  // Written as a negation so that a NaN is replaced too. The draw is even in the logarithm:
  // between 3 and 400, a draw of 0.5 gives about 34.6.
  if (!(ultimoCierre > 0) || !std::isfinite(ultimoCierre))
    ultimoCierre = minimo * std::pow(maximo / minimo, m_azar.Uniforme());
  const double f = std::pow(10.0, m_decimales);
  // Rounds to the symbol's decimals but never below one price step (0.01 with 2 decimals), so the
  // previous close is above zero when Siguiente divides by it.
  auto redondear = [f](double v) { return std::max(std::round(v * f) / f, 1.0 / f); };
  m_precio = m_ultimo = m_minimo = m_maximo = m_cierreAnterior = redondear(ultimoCierre);
  if (inicio.hayDia && inicio.cierreAnterior > 0 && std::isfinite(inicio.cierreAnterior)) {
    // The day goes on: its open, range and volume so far are the stored bar's.
    m_fecha = inicio.dia.Fecha;
    m_cierreAnterior = redondear(inicio.cierreAnterior);
    m_apertura = redondear(inicio.dia.Apertura);
    // The range is widened to hold the last price, in case the stored bar or the rounding leaves
    // it outside.
    m_minimo = std::min(redondear(inicio.dia.Minimo), m_ultimo);
    m_maximo = std::max(redondear(inicio.dia.Maximo), m_ultimo);
    m_volumen = std::max(0.0, inicio.dia.Volumen);
    // A negative turnover means it is not known; it is then estimated as volume times the mean of
    // the four prices: 1000 units at 10, 12, 9 and 11 give 10500.
    m_efectivo = inicio.efectivo >= 0 ? inicio.efectivo
                                      : m_volumen * (inicio.dia.Apertura + inicio.dia.Maximo + inicio.dia.Minimo +
                                                     inicio.dia.Cierre) / 4;
    m_operaciones = std::max(0L, inicio.operaciones);
    // Tells Siguiente to keep this open at the first trade, and lets BarraDia answer before that
    // trade.
    m_diaEmpezado = true;
  }
}

const std::vector<std::string>& CPaseoAleatorio::Miembros() {
  static const std::vector<std::string> miembros = {"ARCA", "BMAR", "CETR", "DUNA", "ESTL", "FARO",
                                                    "GEMA", "HORI", "IRIS", "JARA", "LINC", "MIRA"};
  return miembros;
}

std::string CPaseoAleatorio::Texto(double v) const { return Formato(v, m_decimales); }

void CPaseoAleatorio::Siguiente(std::vector<CampoTick>& campos) {
  campos.clear();
  // The first call always trades, and takes no number from the pace's stream. Later steps without
  // a trade leave campos empty and the state untouched.
  if (!m_primero && !(m_azarRitmo.Uniforme() < m_ritmo.probabilidad)) return;
  const double f = std::pow(10.0, m_decimales);
  const double paso = 1.0 / f;
  // The clock's moment: its day, and its time, never earlier than the trade before on that day. A
  // later day begins a new one; a clock that went back to an earlier day stays on the day traded.
  const std::time_t momento = m_reloj ? m_reloj() : Ahora();
  const long fecha = FechaDe(momento);
  const int segundos = SegundosDelDia(momento);
  bool nuevoDia = false;
  if (m_fecha == 0 || fecha > m_fecha) {
    // On the first trade there is a day before only if a stored one was resumed: with m_fecha
    // 20240105 and a clock on 20240108 a new day begins, while a walk that started without a day
    // just takes the date.
    nuevoDia = !m_primero || (m_diaEmpezado && fecha > m_fecha);
    m_fecha = fecha;
    m_segundos = segundos;
  } else if (fecha == m_fecha) {
    // Holds the time still when the local clock is set back within the day.
    m_segundos = std::max(m_segundos, segundos);
  }
  // Each minute trades by a volume factor of its own.
  const long minuto = m_fecha * 10000L + m_segundos / 60;
  // The key is the date followed by the minute of the day: 10:30:15 on 20240105 gives
  // 202401050630. A new factor is drawn only when it changes, so all trades of a minute share one.
  if (minuto != m_minuto) {
    const double d = m_ritmo.dispersion;
    // Subtracting half the variance makes the factor's mean 1, so minutes differ in volume without
    // changing the average. The trade's own volume below is corrected in the same way.
    m_factorMinuto = std::exp(d * m_azarMinuto.Normal() - d * d / 2);
    m_minuto = minuto;
  }
  // m_precio stays unrounded from trade to trade. Rounding it would swallow small moves: at 10.00
  // with a sigma of 0.0001 a typical move is 0.001, which two decimals cannot show.
  m_precio *= std::exp(m_ritmo.sigma * m_azar.Normal());
  const double nuevo = std::max(std::round(m_precio * f) / f, paso);
  const double volumen = std::max(1.0, std::round(m_ritmo.volumen * m_factorMinuto *
                                                  std::exp(kDispersionOperacion * m_azar.Normal() -
                                                           kDispersionOperacion * kDispersionOperacion / 2)));
  const double horquilla = std::max(paso, std::round(nuevo * 0.0005 * f) / f);
  // Must run before m_ultimo takes the new price, since the old value is the close of the day that
  // ended. The totals restart here and this trade is then added to them.
  if (nuevoDia) {
    // The day before is over: its close is the new day's previous close.
    m_cierreAnterior = m_ultimo;
    m_minimo = m_maximo = nuevo;
    m_volumen = m_efectivo = 0;
    m_operaciones = 0;
    m_diaEmpezado = false;
  }
  m_ultimo = nuevo;
  m_volumen += volumen;
  m_efectivo += volumen * nuevo;
  ++m_operaciones;
  const bool abre = m_primero || nuevoDia;
  // Compared before the range is updated, otherwise a new extreme could no longer be told from an
  // old one.
  const bool nuevoMinimo = nuevo < m_minimo, nuevoMaximo = nuevo > m_maximo;
  m_minimo = std::min(m_minimo, nuevo);
  m_maximo = std::max(m_maximo, nuevo);
  const double dif = nuevo - m_cierreAnterior;
  const double difPct = dif / m_cierreAnterior * 100.0;
  char hora[16];
  std::snprintf(hora, sizeof hora, "%02d:%02d:%02d", m_segundos / 3600, m_segundos / 60 % 60, m_segundos % 60);
  auto add = [&](int campo, std::string texto, double valor) { campos.push_back({campo, std::move(texto), valor}); };
  if (abre) {
    // A resumed day keeps its stored open; otherwise this trade's price is the open.
    if (!m_diaEmpezado) m_apertura = nuevo;
    add(kCampoCierreAnterior, Texto(m_cierreAnterior), m_cierreAnterior);
    add(kCampoApertura, Texto(m_apertura), m_apertura);
  }
  if (m_primero) {
    add(kCampoNombre, m_nombre, 0);
    add(kCampoDescripcion, m_descripcion, 0);
  }
  add(kCampoUltimo, Texto(nuevo), nuevo);
  // Half the spread on either side of the price: at 200.00 the spread is 0.10, giving 199.95 and
  // 200.05. The bid is held at one price step at least.
  const double compra = std::max(paso, std::round((nuevo - horquilla / 2) * f) / f);
  const double venta = std::round((nuevo + horquilla / 2) * f) / f;
  add(kCampoCompra, Texto(compra), compra);
  add(kCampoVenta, Texto(venta), venta);
  // The book at those prices: the volume waiting and the number of orders that make it.
  for (int campo : {kCampoVolCompra, kCampoVolVenta}) {
    const double v = std::max(1.0, std::round(std::exp(6.0 + m_azarLibro.Normal())));
    // More volume allows more orders: 400 units scale the draw by 4, and 1200 or more by 12. There
    // is at least one order.
    const int ordenes = 1 + int(m_azarLibro.Uniforme() * std::min(12.0, v / 100.0));
    add(campo, Formato(v, 0), v);
    add(campo == kCampoVolCompra ? kCampoCompradores : kCampoVendedores, std::to_string(ordenes), double(ordenes));
  }
  // Who bought and who sold: two different members.
  const std::vector<std::string>& miembros = Miembros();
  const std::size_t comprador = static_cast<std::size_t>(m_azarMiembros.Uniforme() * double(miembros.size()));
  const std::size_t otro = static_cast<std::size_t>(m_azarMiembros.Uniforme() * double(miembros.size() - 1));
  // The seller is drawn among the members other than the buyer by skipping the buyer's place: with
  // buyer 3, a draw of 2 stays 2 and a draw of 3 becomes 4. This needs at least two members.
  const std::size_t vendedor = otro >= comprador ? otro + 1 : otro;
  // The cap keeps the index inside the list even if a draw came out as 1.
  add(kCampoComprador, miembros[std::min(comprador, miembros.size() - 1)], 0);
  add(kCampoVendedor, miembros[std::min(vendedor, miembros.size() - 1)], 0);
  // The number is the fraction of the day: 10:30:15 is 37815 / 86400, about 0.438.
  add(kCampoHora, hora, m_segundos / 86400.0);
  add(kCampoDiferencia, Texto(dif), dif);
  add(kCampoDiferenciaPct, Formato(difPct, 2), difPct);
  add(kCampoVolUltimo, Formato(volumen, 0), volumen);
  add(kCampoVolumen, Formato(m_volumen, 0), m_volumen);
  add(kCampoEfectivo, Formato(m_efectivo, 0), m_efectivo);
  add(kCampoOperaciones, std::to_string(m_operaciones), double(m_operaciones));
  // The extremes are sent only when they move or a day opens, so whoever missed those ticks needs
  // Fijos.
  if (nuevoMinimo || abre) add(kCampoMinimo, Texto(m_minimo), m_minimo);
  if (nuevoMaximo || abre) add(kCampoMaximo, Texto(m_maximo), m_maximo);
  // Cleared last, because the opening fields above depend on it.
  m_primero = false;
  m_diaEmpezado = m_diaEmpezado && !nuevoDia;
}

void CPaseoAleatorio::Fijos(std::vector<CampoTick>& campos) const {
  campos.clear();
  // Before the first trade there is nothing to repeat: that trade sends these fields itself.
  if (m_primero) return;
  campos.push_back({kCampoCierreAnterior, Texto(m_cierreAnterior), m_cierreAnterior});
  campos.push_back({kCampoApertura, Texto(m_apertura), m_apertura});
  campos.push_back({kCampoNombre, m_nombre, 0});
  campos.push_back({kCampoDescripcion, m_descripcion, 0});
  campos.push_back({kCampoMinimo, Texto(m_minimo), m_minimo});
  campos.push_back({kCampoMaximo, Texto(m_maximo), m_maximo});
}

std::optional<ContadoresDia> CPaseoAleatorio::Contadores() const {
  if (m_primero) return std::nullopt;
  ContadoresDia c;
  c.fecha = m_fecha;
  c.operaciones = m_operaciones;
  c.efectivo = m_efectivo;
  c.minutoFecha = m_fecha;
  // Hour and minute as one number, 37815 seconds giving 1030, the form in which ContadoresDelDia
  // compares it with the bars' Hora.
  c.minutoHora = m_segundos / 3600 * 100 + m_segundos / 60 % 60;
  return c;
}

bool CPaseoAleatorio::BarraDia(tagBARRA& dia) const {
  // A resumed day has a bar before its first trade; a walk without one has none until it trades.
  // On the last check dia is already filled in, so callers must go by the result.
  if (m_primero && !m_diaEmpezado) return false;
  dia = tagBARRA{m_fecha, 0, m_apertura, m_maximo, m_minimo, m_ultimo, m_volumen, 0};
  return m_fecha > 0 && m_apertura > 0;
}

namespace {
// 256 MiB in bytes; the error text in LeerTck names the same figure and must change with it.
constexpr std::uintmax_t kMaxTck = std::uintmax_t(256) << 20;

bool Entero(std::string_view s, long& v) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be the number: "12a" stops early and fails, although v has then been
  // written. A minus sign is accepted, so callers check the range.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool FechaValida(long f) {
  const long y = f / 10000, m = f / 100 % 100, d = f % 100;
  if (y < 1900 || y > 2999 || m < 1 || m > 12 || d < 1) return false;
  static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bis = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The month was checked above, so the table index is valid. 20240229 passes and 20230229 does
  // not.
  return d <= dias[m - 1] + (m == 2 && bis ? 1 : 0);
}
}  // namespace

// All or nothing: registros is emptied first and filled only after the whole file was read, so a
// failure leaves it empty. The error, when asked for, names the line, counting blank ones.
bool LeerTck(const std::string& ruta, std::vector<RegistroTck>& registros, std::string* error) {
  registros.clear();
  std::error_code ec;
  const auto tam = std::filesystem::file_size(ruta, ec);
  if (ec || tam > kMaxTck) {
    if (error) *error = ruta + (ec ? ": no se puede leer" : ": mayor de 256 MiB");
    return false;
  }
  std::ifstream f(ruta, std::ios::binary);
  if (!f) {
    if (error) *error = ruta + ": no se puede abrir";
    return false;
  }
  std::vector<RegistroTck> r;
  std::string linea;
  int n = 0;
  auto falla = [&](const std::string& que) {
    if (error) *error = "línea " + std::to_string(n) + ": " + que;
    return false;
  };
  while (std::getline(f, linea)) {
    ++n;
    // Files with Windows line ends leave a carriage return here, which would otherwise become part
    // of the value.
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    if (linea.size() > 1024) return falla("más de 1024 caracteres");
    if (linea.empty()) continue;
    // The heading is optional and recognised only on the first line, in any case; any other first
    // line is read as a record.
    if (n == 1) {
      std::string c = linea;
      std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
      if (c == "date,time,field,value") continue;
    }
    std::string_view v(linea);
    std::string_view col[4];
    for (int i = 0; i < 3; ++i) {
      auto p = v.find(',');
      if (p == v.npos) return falla("faltan columnas (Date,Time,Field,Value)");
      col[i] = v.substr(0, p);
      v.remove_prefix(p + 1);
    }
    if (v.find(',') != v.npos) return falla("sobran columnas");
    // A carriage return is a line end: inside a value it would not come back from the file.
    if (v.find('\r') != v.npos) return falla("retorno de carro dentro del valor");
    col[3] = v;
    RegistroTck t;
    long campo = 0;
    if (!Entero(col[0], t.fecha) || !FechaValida(t.fecha)) return falla("fecha no válida «" + std::string(col[0]) + "»");
    // The time is a number, so 093015 and 93015 are the same: 9 hours, 30 minutes, 15 seconds.
    if (!Entero(col[1], t.hora) || t.hora < 0 || t.hora / 10000 > 23 || t.hora / 100 % 100 > 59 || t.hora % 100 > 59)
      return falla("hora no válida «" + std::string(col[1]) + "»");
    if (!Entero(col[2], campo) || campo < 1 || campo > kMaxCampo) return falla("campo no válido «" + std::string(col[2]) + "»");
    // Equal moments are allowed: records sharing one are played back together as one step.
    if (!r.empty() && (t.fecha < r.back().fecha || (t.fecha == r.back().fecha && t.hora < r.back().hora)))
      return falla("fecha y hora anteriores a la línea previa");
    t.campo.campo = int(campo);
    t.campo.texto = std::string(col[3]);
    double d = 0;
    auto res = std::from_chars(col[3].data(), col[3].data() + col[3].size(), d);
    // Only a text that is a number from end to end gives a value: "12.5" gives 12.5, while a name
    // or "10:30:15" gives 0 and keeps its text.
    t.campo.valor = (res.ec == std::errc() && res.ptr == col[3].data() + col[3].size()) ? d : 0.0;
    r.push_back(std::move(t));
  }
  // The loop also ends on a read error; without this test a partly read file would pass as
  // complete.
  if (f.bad()) {
    if (error) *error = ruta + ": error de lectura";
    return false;
  }
  registros = std::move(r);
  return true;
}

bool EscribirTck(std::ostream& s, const std::vector<RegistroTck>& registros) {
  s << "Date,Time,Field,Value\n";
  char hora[8];
  for (const auto& r : registros) {
    // Padded to six digits, so 93015 is written as 093015. The field's text follows as it is, so
    // it must hold no comma or line end for LeerTck to accept the line.
    std::snprintf(hora, sizeof hora, "%06ld", r.hora);
    s << r.fecha << ',' << hora << ',' << r.campo.campo << ',' << r.campo.texto << '\n';
  }
  return bool(s);
}

void CReproduccionTck::Siguiente(std::vector<CampoTick>& campos) {
  campos.clear();
  if (m_registros.empty()) return;
  // After the last record the next call starts again from the first, so the replay never ends. The
  // time between moments is not waited for here.
  if (m_pos >= m_registros.size()) m_pos = 0;
  const long fecha = m_registros[m_pos].fecha, hora = m_registros[m_pos].hora;
  while (m_pos < m_registros.size() && m_registros[m_pos].fecha == fecha && m_registros[m_pos].hora == hora)
    campos.push_back(m_registros[m_pos++].campo);
}

InicioPaseo LeerInicioPaseo(const std::string& rutaFd, long hoy) {
  InicioPaseo inicio;
  std::error_code ec;
  if (!std::filesystem::exists(rutaFd, ec)) return inicio;
  CFuenteMemoria fuente;
  tagERROR_BARRAS error;
  // A file that cannot be read counts as one without bars: the walk then starts without a known
  // price instead of failing.
  const int n = LeerBarrasCSV(CString(rutaFd.c_str()), fuente, error) ? fuente.GetNumBarras() : 0;
  if (n == 0) return inicio;
  const tagBARRA ultima = fuente.GetBarra(n - 1);
  inicio.ultimoCierre = ultima.Cierre;
  if (ultima.Fecha == hoy) {
    inicio.hayDia = true;
    inicio.dia = ultima;
    // The previous close is that of the bar before today's; with today's as the only bar, its open
    // stands in.
    inicio.cierreAnterior = n > 1 ? fuente.GetBarra(n - 2).Cierre : ultima.Apertura;
  }
  return inicio;
}

void ContadoresDelDia(InicioPaseo& inicio, const std::vector<tagBARRA>& minutos, double volumenOperacion,
                      const ContadoresDia* guardados) {
  if (!inicio.hayDia) return;
  // The counters kept of this very day go on; the minutes up to their last trade are in them.
  const bool siguen = guardados != nullptr && guardados->fecha == inicio.dia.Fecha;
  // Bars up to the saved minute are skipped; -1 lets a bar at hour 0 count when nothing was saved.
  const long desde = siguen ? guardados->minutoHora : -1;
  double efectivo = siguen ? guardados->efectivo : 0;
  long operaciones = siguen ? guardados->operaciones : 0;
  bool alguno = siguen;
  for (const tagBARRA& m : minutos) {
    if (m.Fecha != inicio.dia.Fecha || m.Hora <= desde || !(m.Volumen > 0)) continue;
    alguno = true;
    efectivo += m.Volumen * (m.Apertura + m.Maximo + m.Minimo + m.Cierre) / 4;
    // Estimates the trades of a bar from the mean trade: a volume of 90 with trades of 30 adds 3,
    // and any bar with volume adds at least 1. With 120 trades saved at 1030, the 1030 bar is
    // skipped and such a bar at 1031 makes 123.
    operaciones += std::max(1L, std::lround(m.Volumen / std::max(volumenOperacion, 1.0)));
  }
  // With neither saved counters nor minutes, inicio keeps what it had.
  if (!alguno) return;
  inicio.efectivo = std::round(efectivo);
  inicio.operaciones = operaciones;
}

std::unique_ptr<CPaseoAleatorio> PaseoDeArchivos(const SimboloPaseo& s, std::uint64_t semilla, long hoy,
                                                 double pasosPorSegundo, RelojServidor reloj,
                                                 const ContadoresDia* guardados) {
  ParametrosGenerador p;
  p.semilla = semilla;
  p.tipo = s.tipo;
  p.decimales = s.decimales;
  const Perfil perfil = PerfilDe(s.codigo, p);
  ColaBarras cola;
  CaracterMinutos caracter;
  // The file's last hour and the day's minutes: a few days back reach over a weekend.
  const bool hayMinutos = LeerCola(s.base + ".min", CFuenteMemoria::SumarDias(hoy, -4), cola, nullptr) && cola.intradia;
  // Without usable minutes the character is generated from the code, the parameters and the day.
  if (!hayMinutos || !CaracterDe(cola.barras, caracter)) caracter = CaracterGenerado(s.codigo, p, hoy);
  const RitmoPaseo ritmo = RitmoDe(caracter, perfil.actividad, pasosPorSegundo);
  InicioPaseo inicio = LeerInicioPaseo(s.base + ".fd", hoy);
  // Needs the pace first, as its mean trade volume turns the minutes into a number of trades.
  ContadoresDelDia(inicio, hayMinutos ? cola.barras : std::vector<tagBARRA>{}, ritmo.volumen, guardados);
  auto paseo = std::make_unique<CPaseoAleatorio>(s.codigo, semilla, inicio, s.tipo, s.decimales, s.nombre,
                                                 s.descripcion, std::move(reloj));
  // A symbol without any price file has no history to take its pace from: it trades at every step.
  std::error_code ec;
  if (hayMinutos || std::filesystem::exists(s.base + ".fd", ec)) paseo->SetRitmo(ritmo);
  return paseo;
}

int SegundosDelDia(std::time_t momento) {
  std::tm t{};
  // Uses the process's local time zone, as FechaDe does; the two must agree or a trade's date and
  // time would not match around midnight.
  localtime_r(&momento, &t);
  return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

long FechaDe(std::time_t momento) {
  std::tm t{};
  localtime_r(&momento, &t);
  // tm counts years from 1900 and months from 0: 124, 2 and 5 become 20240305.
  return long(t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

}  // namespace orv::livaro
