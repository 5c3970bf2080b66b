// Sample price data: a seeded generator of daily and minute bars for the default symbols, run at
// the first start so that the repository holds no price files.
//
// The same seed, code, start price and end date give the same bars on every run (a splitmix64
// stream per symbol, seeded from the seed and the code; normal draws by Box-Muller). Daily bars run
// on weekdays for `anos` years up to the end date; their closes follow a geometric random walk
// (daily volatility from the symbol's kind). The last `semanas` weeks also get minute bars, 09:00
// to 17:29 market time, whose path is bridged to reach each day's close, and those days' daily
// bars take their open, high, low, close and volume from the minutes, so both files agree. The
// last day may end at the present minute (horaFin): its minutes stop there and its daily bar is
// the day so far; the path up to that minute is the one the whole day would have had.
#pragma once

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

struct SerieGenerada {
  std::vector<tagBARRA> diarias;
  std::vector<tagBARRA> minutos;
};

struct ParametrosGenerador {
  std::uint64_t semilla = 20260101;
  long fechaFin = 0;       // YYYYMMDD, last day (a weekend date goes back to the Friday)
  long fechaInicio = 0;    // first day (YYYYMMDD); 0: `anos` years before the end
  long horaFin = 0;        // HHMM: the last day's minute bars end with this minute's; 0: the whole session
  int anos = 3;
  int semanas = 4;
  double precioInicial = 0;  // 0: chosen from the code and kind
  char tipo = 'V';           // the symbol's kind letter (tagSIMBOLO::Tipo)
  int decimales = 2;
};

SerieGenerada GenerarSerie(const std::string& codigo, const ParametrosGenerador& p);

// Bars in the bar CSV form to a file, through a temporary file renamed over it.
bool EscribirBarras(const std::string& ruta, const std::vector<tagBARRA>& barras, bool intradia, std::string* error);

// The minute bars that follow `ultima` (a minute bar of the sample session) up to the end date and
// minute of `p` (fechaFin and horaFin, as GenerarSerie ends): the rest of its day, then the whole
// sessions of the weekdays after it, the last one ending at horaFin. The path goes on from the last
// bar's close (the same seed, code and last bar give the same bars). Empty when nothing follows.
std::vector<tagBARRA> ContinuarMinutos(const std::string& codigo, const ParametrosGenerador& p, const tagBARRA& ultima);

// The minute bars as lines of the bar file, without its header: what is appended to a minute file.
std::string LineasMinutos(const std::vector<tagBARRA>& barras);

// The bar files of a symbol: "<base>.fd" (daily) and "<base>.min" (minute), in the bar CSV form,
// each written to a temporary file and renamed over the old one. False with the reason on failure.
bool EscribirSerie(const std::string& base, const SerieGenerada& serie, std::string* error);

// Today's date (YYYYMMDD, local time).
long FechaHoy();

// The present bar of the sample data at a moment of the market's clock (local time): the last
// weekday whose session has begun (fecha) and the minute of its session that holds the moment
// (hora, HHMM), 0 when that session is over (the whole session). Before 09:00, and on a weekend,
// the present bar is the last one of the weekday before.
struct BarraPresente {
  long fecha = 0;
  long hora = 0;
};
BarraPresente BarraPresenteEn(std::time_t momento);
// The first and last minute of the sample session (HHMM).
inline constexpr long kHoraApertura = 900, kHoraUltimoMinuto = 1729;
// The weekday of a date, 0 Monday ... 6 Sunday.
int DiaSemana(long fecha);

}  // namespace orv::livaro
