// Live ticks of the server: for each registered symbol, a source that gives the next group of
// field updates each time its turn comes.
//
// Two sources:
//  - CPaseoAleatorio: a seeded random walk that goes on from the symbol's last close (the last bar
//    of its ".fd" file, or a price chosen from the code when it has none). When that bar is of the
//    present day, the walk carries on that day: its open, high, low and volume are the bar's, its
//    turnover and number of trades those of its minutes, and the previous close is the bar
//    before's. The walk trades in a share of the steps (its pace, RitmoPaseo: how often, how far
//    and how much), so that each symbol trades at its own rate and its minutes are like the ones
//    its history holds. Each trade is at the time of the server's clock (never earlier than the
//    one before on the same day); at midnight a new day begins, which opens at its first trade,
//    with the close of the day before as its previous close and its counters from zero. A trade
//    moves the price by a normal draw of its pace's deviation (the price is kept exact and each
//    trade rounded to the symbol's decimals) and sends the fields that change: 1 Último, 3 Compra,
//    4 Venta, 5 Hora, 6 Diferencia, 7 Dif. %, 9 Vol. Último, 14 Volumen, 15 Efectivo,
//    16 Operaciones, the book at the best bid and ask (10 Vol. Compra, 11 Vol. Venta,
//    12 Nº Compradores, 13 Nº Vendedores), the trade's members (29 Comprador and 30 Vendedor: two
//    different members of the market, drawn from a generator of their own), and 17 Mínimo /
//    18 Máximo when they move. The first trade, and the first of every day, also sends
//    8 Cierre Anterior, 19 Apertura, 17 and 18; the first also 28 Nombre and 41 Descripción (the
//    symbol record's name and long name; a record without a long name sends its name). The book,
//    the members and whether a step trades are drawn from generators of their own, so the prices
//    of a seed follow the same path whatever they show.
//  - CReproduccionTck: the records of the symbol's ".tck" file in file order, one time stamp (all
//    the records of one date and time) a step; at the end it starts again from the top.
//
// The ".tck" file (UTF-8 text, LF or CRLF):
//   Date,Time,Field,Value
//   20260105,093000,1,10.52
//   20260105,093000,9,1500
//   20260105,093001,5,09:30:01
// Date YYYYMMDD, Time HHMMSS, Field the quote-field number (1 to 200, campos.txt), Value the text
// the workstation shows (no comma, no carriage return; a number uses '.'). The header line is
// optional; times stand in ascending order; lines of more than 1024 bytes, bad dates, times,
// fields or an unordered time are errors that name the line. Files above 256 MiB are refused.
#pragma once

#include "livaro/contadoresdia.h"
#include "livaro/generador.h"
#include "yrbcore/fuentememoria.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv::livaro {

// Quote-field numbers (campos.txt).
enum CampoCotizacion : int {
  kCampoUltimo = 1,
  kCampoCompra = 3,
  kCampoVenta = 4,
  kCampoHora = 5,
  kCampoDiferencia = 6,
  kCampoDiferenciaPct = 7,
  kCampoCierreAnterior = 8,
  kCampoVolUltimo = 9,
  kCampoVolCompra = 10,
  kCampoVolVenta = 11,
  kCampoCompradores = 12,
  kCampoVendedores = 13,
  kCampoVolumen = 14,
  kCampoEfectivo = 15,
  kCampoOperaciones = 16,
  kCampoMinimo = 17,
  kCampoMaximo = 18,
  kCampoApertura = 19,
  kCampoNombre = 28,
  kCampoComprador = 29,
  kCampoVendedor = 30,
  kCampoPosicionesAbiertas = 36,
  kCampoDescripcion = 41,
  // The bars so far that answer a price database opened (1035): the text is a line of the bar
  // file, "YYYYMMDD,,open,high,low,close,volume,0" for the day and "YYYYMMDD,HHMM,..." for the
  // minute being traded. No window shows them; the price series of the code put them in.
  kCampoBarraDia = 101,
  kCampoBarraMinuto = 102,
};
inline constexpr int kMaxCampo = 200;

struct CampoTick {
  int campo = 0;
  std::string texto;  // as the workstation shows it
  double valor = 0;
};

class CFuenteTicks {
public:
  virtual ~CFuenteTicks() = default;
  // The next group of field updates; empty when the source has nothing (an empty file).
  virtual void Siguiente(std::vector<CampoTick>& campos) = 0;
  // The fields that only the first group carries, at their values now, for a client that asks for
  // the symbol after its first step; empty before the first step and for a source without such
  // fields.
  virtual void Fijos(std::vector<CampoTick>& campos) const { campos.clear(); }
  // The bar of the day being traded so far (open, high, low, last price and volume); false before
  // the source has one, and for a source that keeps none.
  virtual bool BarraDia(tagBARRA& /*dia*/) const { return false; }
};

// Where a walk starts: the last close and, when the data hold part of the present day, that day.
struct InicioPaseo {
  double ultimoCierre = 0;  // <= 0: a price chosen from the code and kind as the generator does
  bool hayDia = false;      // dia holds the present day so far (its close is ultimoCierre)
  tagBARRA dia{};
  double cierreAnterior = 0;  // the close before that day (hayDia)
  double efectivo = -1;       // the day's turnover so far; negative: its volume at the bar's mean price
  long operaciones = -1;      // the day's trades so far; negative: none counted
};
// The start of a walk from a daily bar file, whose bar of the date `hoy` (YYYYMMDD) is the day so
// far; a file that cannot be read starts from nothing.
InicioPaseo LeerInicioPaseo(const std::string& rutaFd, long hoy);
// The day's turnover and trades, from the minutes of the day `inicio` carries on (among `minutos`):
// each minute's volume at its mean price, and its volume in trades of `volumenOperacion` (at least
// one a minute that traded). With the counters a server kept of that day (contadoresdia.h), they go
// on from those, and only the minutes after their last trade (filled while no server traded) are
// estimated.
void ContadoresDelDia(InicioPaseo& inicio, const std::vector<tagBARRA>& minutos, double volumenOperacion,
                      const ContadoresDia* guardados = nullptr);

// The pace of a walk: the deviation of a trade's log change, the mean volume of a trade, the chance
// that a step trades, and the deviation of the log factor each minute's trades take their volume by
// (so that one minute trades more than the next, as stored minutes do).
struct RitmoPaseo {
  double sigma = 0.0007;
  double volumen = 300;
  double probabilidad = 1;
  double dispersion = 0;
};
// The pace whose trades make minutes like `caracter` when the server makes `pasosPorSegundo` steps
// a second and the symbol would trade in a share `actividad` of them; fewer trades when that would
// make them of less than three units each. The minutes' factor takes what the spread of the trades'
// volumes and of their number in a minute do not give of the minutes' dispersion.
RitmoPaseo RitmoDe(const CaracterMinutos& caracter, double actividad, double pasosPorSegundo);

// The server's clock: the moment of a trade (its local date and time of day).
using RelojServidor = std::function<std::time_t()>;
// The local time of day of a moment in seconds since midnight, and its date (YYYYMMDD).
int SegundosDelDia(std::time_t momento);
long FechaDe(std::time_t momento);
inline std::time_t Ahora() { return std::time(nullptr); }

class CPaseoAleatorio : public CFuenteTicks {
public:
  // `nombre` and `descripcion` are the symbol record's name and long name, sent at the first step;
  // `reloj` gives the trades' times.
  CPaseoAleatorio(const std::string& codigo, std::uint64_t semilla, const InicioPaseo& inicio, char tipo,
                  int decimales, std::string nombre = {}, std::string descripcion = {},
                  RelojServidor reloj = Ahora);
  // The pace (a step per call of Siguiente); without it the walk trades at every step with a
  // deviation of its kind.
  void SetRitmo(const RitmoPaseo& ritmo) { m_ritmo = ritmo; }
  const RitmoPaseo& GetRitmo() const { return m_ritmo; }
  // The group of a trade, or nothing when this step does not trade (the first step always does).
  void Siguiente(std::vector<CampoTick>& campos) override;
  // 8, 19, 28, 41, 17 and 18.
  void Fijos(std::vector<CampoTick>& campos) const override;
  // The day the walk trades: once it traded, or when it carries on a day of its data.
  bool BarraDia(tagBARRA& dia) const override;
  double Ultimo() const { return m_ultimo; }
  // The day's counters after the last trade (the minute being traded left out); nothing before the
  // first trade.
  std::optional<ContadoresDia> Contadores() const;
  // The market members a trade's buyer and seller are drawn from.
  static const std::vector<std::string>& Miembros();

private:
  std::string Texto(double v) const;
  CAzar m_azar;
  CAzar m_azarLibro;  // the book at the best prices
  CAzar m_azarMiembros;  // the members on either side of each trade
  CAzar m_azarRitmo;     // whether a step trades
  CAzar m_azarMinuto;    // the volume factor of each minute
  std::string m_nombre;
  std::string m_descripcion;
  int m_decimales;
  RitmoPaseo m_ritmo;
  double m_precio;  // exact; the trades are it rounded
  double m_cierreAnterior;
  double m_ultimo;
  double m_minimo;
  double m_maximo;
  double m_apertura = 0;
  double m_volumen = 0;
  double m_efectivo = 0;
  long m_operaciones = 0;
  RelojServidor m_reloj;
  long m_fecha = 0;    // the day being traded (0: the first trade's)
  int m_segundos = 0;  // time of day of the last trade
  long m_minuto = -1;  // the minute of the last trade (date * 10000 + minute of the day)
  double m_factorMinuto = 1;  // its volume factor
  bool m_primero = true;
  bool m_diaEmpezado = false;  // the walk carries on a day whose open came from the data
};

// The walk of a symbol as the server starts it from its files "<base>.fd" and "<base>.min" on the
// day `hoy` (YYYYMMDD): going on from the daily file (LeerInicioPaseo), its pace making minutes like
// the last ones of the minute file, the hour before the present minute once the file is brought up
// to it (like the generator's of `hoy` when it has too few) at `pasosPorSegundo` steps a second, and
// the day's turnover and trades from the day's minutes.
struct SimboloPaseo {
  std::string codigo, nombre, descripcion;
  char tipo = 'V';
  int decimales = 2;
  std::string base;  // the price files without extension
};
// With `guardados`, the day's trades and turnover go on from the counters kept (ContadoresDelDia).
std::unique_ptr<CPaseoAleatorio> PaseoDeArchivos(const SimboloPaseo& s, std::uint64_t semilla, long hoy,
                                                 double pasosPorSegundo, RelojServidor reloj,
                                                 const ContadoresDia* guardados = nullptr);

struct RegistroTck {
  long fecha = 0;
  long hora = 0;  // HHMMSS
  CampoTick campo;
};

// Reads a ".tck" file. False with "línea N: ..." (or the file's fault) in error; nothing kept.
bool LeerTck(const std::string& ruta, std::vector<RegistroTck>& registros, std::string* error);
// Writes records in that form (header, LF). False when the stream fails.
bool EscribirTck(std::ostream& salida, const std::vector<RegistroTck>& registros);

class CReproduccionTck : public CFuenteTicks {
public:
  explicit CReproduccionTck(std::vector<RegistroTck> registros) : m_registros(std::move(registros)) {}
  void Siguiente(std::vector<CampoTick>& campos) override;

private:
  std::vector<RegistroTck> m_registros;
  std::size_t m_pos = 0;
};


}  // namespace orv::livaro
