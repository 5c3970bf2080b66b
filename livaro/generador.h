// Sample price data: one seeded generator of minute and daily bars for the demonstration market,
// which trades around the clock (00:00 to 23:59 of the server's local time) from Monday to Friday.
// A Saturday or a Sunday is a trading day only when the data server runs on it (from the day it
// started on), so that a newcomer sees a live market at any hour: a server started on a weekend, or
// left running over one, trades those days live and every symbol's files keep them. A day that
// traded is whole: data that end part-way through a day go on with the rest of it.
//
// Each symbol has a character of its own (Perfil): a day's volatility and price level by kind, a
// normal day's volume, and how often it trades. Each day of a symbol has its own stream of draws,
// seeded by the seed, the code and the date, which gives the day's move (its log return), its
// volume (a draw around the normal day's, larger on days that move more), and its minutes: a
// Brownian bridge over the day's 1440 minutes that ends at the day's move, each minute's high and
// low drawn as the extremes of the path between its open and its close, and the day's volume
// shared out among the minutes. The daily bar of a day with minutes is made of its minutes (open,
// highest high, lowest low, close, sum of volumes); a day whose minutes are not kept gets the same
// move and volume, with the extremes of the whole day's path. So a day's bar equals its minutes,
// a day cut at the present minute follows the path the whole day would have had, and the same
// seed, code, date and starting price give the same bars on every run (splitmix64, Box-Muller).
// A day opens at the close of the trading day before.
//
// The history (GenerarSerie) and whatever continues it (Continuar: the days and minutes a server
// that was away missed, or the minutes from the last one a file holds up to the present one) are
// made by the same days, from wherever the data end. A minute goes into the bar of its day (or of
// its minute) as compresion.h AcumularBarra gathers bars: the first open stays, the range widens,
// the close and open interest follow, the volumes add up.
#pragma once

#include "externallink/compresion.h"
#include "yrbcore/fuentememoria.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace orv::livaro {

// A splitmix64 stream with uniform and normal draws: small, fast and the same everywhere.
class CAzar {
public:
  explicit CAzar(std::uint64_t semilla) : m_estado(semilla) {}
  std::uint64_t Siguiente();
  double Uniforme();  // [0, 1)
  double Normal();    // mean 0, deviation 1
  static std::uint64_t Mezclar(std::uint64_t semilla, const std::string& texto);

private:
  std::uint64_t m_estado;
  bool m_hayNormal = false;
  double m_normal = 0;
};

// The trading day: every minute from 00:00 to 23:59 (HHMM).
inline constexpr int kMinutosDia = 1440;
inline constexpr long kHoraApertura = 0, kHoraUltimoMinuto = 2359;
// The minute of the day (0 to 1439) of a time HHMM, and back.
inline int IndiceMinuto(long hhmm) { return int(hhmm / 100 * 60 + hhmm % 100); }
inline long HoraMinuto(int indice) { return long(indice / 60 * 100 + indice % 60); }

// Whether the data have a day (YYYYMMDD): Monday to Friday, and every day from `servidoDesde` (the
// day the server started on; 0: none) on, whatever day of the week it is.
bool DiaDeMercado(long fecha, long servidoDesde);

struct SerieGenerada {
  std::vector<tagBARRA> diarias;
  std::vector<tagBARRA> minutos;
};

struct ParametrosGenerador {
  std::uint64_t semilla = 20260101;
  long fechaFin = 0;       // YYYYMMDD, last day; 0: today
  long fechaInicio = 0;    // first day (YYYYMMDD); 0: `anos` years before the end
  long horaFin = -1;       // HHMM: the last day ends with this minute; negative: the whole day
  int anos = 3;
  int semanas = 4;           // weeks of minute bars up to the last day (its trading days)
  long servidoDesde = 0;     // YYYYMMDD: the day the server started on (DiaDeMercado); 0: none
  double precioInicial = 0;  // 0: chosen from the code and kind
  char tipo = 'V';           // the symbol's kind letter (tagSIMBOLO::Tipo)
  int decimales = 2;
};

// The character of a symbol: what its days and its live trading are made of.
struct Perfil {
  double volatilidad = 0.018;  // deviation of a day's log return
  double volumenDia = 1e5;     // a normal day's volume
  double actividad = 1;        // the share of the server's steps in which it trades (0 to 1)
  double precio = 10;          // the first price of a history that has none given
};
Perfil PerfilDe(const std::string& codigo, const ParametrosGenerador& p);

// A day's log return of a symbol (its first draw): what the market-breadth data follow.
double RendimientoDia(const std::string& codigo, const ParametrosGenerador& p, long fecha);

SerieGenerada GenerarSerie(const std::string& codigo, const ParametrosGenerador& p);

// What follows the data of a symbol up to the end date and minute of `p` (fechaFin, horaFin):
//  - with `ultimoMinuto` (the minute file's last bar): the minutes after it, the rest of its day
//    first, going on from its close; the daily bars of the days they reach, made of them (the day
//    of `ultimoDia` takes them into its bar: the range widens, close and volume follow);
//  - without: the daily bars of the days after `ultimoDia`, going on from its close.
// In `diarias`, a first bar of ultimoDia's date replaces it; the others come after it. Days after
// `ultimoDia` that the minutes do not reach (a minute file behind the daily file) are left alone;
// days before the minutes begin (a minute file ahead) get their bars without minutes. Empty when
// nothing follows.
SerieGenerada Continuar(const std::string& codigo, const ParametrosGenerador& p, const tagBARRA& ultimoDia,
                        const tagBARRA* ultimoMinuto);

// Bars in the bar CSV form to a file, through a temporary file renamed over it.
bool EscribirBarras(const std::string& ruta, const std::vector<tagBARRA>& barras, bool intradia, std::string* error);

// The bars as lines of the bar file, without its header: what is appended to a file.
std::string LineasBarras(const std::vector<tagBARRA>& barras, bool intradia);

// The bar files of a symbol: "<base>.fd" (daily) and "<base>.min" (minute), in the bar CSV form,
// each written to a temporary file and renamed over the old one. False with the reason on failure.
bool EscribirSerie(const std::string& base, const SerieGenerada& serie, std::string* error);

// Today's date (YYYYMMDD, local time).
long FechaHoy();

// The present bar of the sample data at a moment of the server's clock (local time): its date and
// its minute (HHMM). The market trades at every minute of the day the server serves.
struct BarraPresente {
  long fecha = 0;
  long hora = 0;
};
BarraPresente BarraPresenteEn(std::time_t momento);
// The minute after (fecha, hora), the next day's first after the last.
void MinutoSiguiente(long& fecha, long& hora);

// What a symbol's minutes are like at the end of its minute file, where the live trades go on: of
// its last kMinutosCaracter minutes (the hour before the present minute, once the file is brought
// up to it), the deviation of the log change from one close to the next, the mean volume of a
// minute and the deviation of the log volumes of the minutes that traded (how much one minute's
// volume differs from the next). False when there are too few minutes to tell.
inline constexpr int kMinutosCaracter = 60;
struct CaracterMinutos {
  double sigma = 0;
  double volumen = 0;
  double dispersion = 0;
};
bool CaracterDe(const std::vector<tagBARRA>& minutos, CaracterMinutos& caracter);
// The same for a symbol whose minutes are not kept: what its generated minutes of the day `fecha`
// are like (that day's volume shared out among its minutes).
CaracterMinutos CaracterGenerado(const std::string& codigo, const ParametrosGenerador& p, long fecha);

}  // namespace orv::livaro
