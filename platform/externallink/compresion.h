// Compression of a price series: bars of a finer period gathered into bars of a coarser one.
//
// A compressed bar takes the first bar's open, the highest high, the lowest low, the last bar's
// close and open interest, and the sum of the volumes. A bar of a market-breadth series
// (BARRAS_AMPLITUD) takes the sums of its four counts instead (advances, declines and the volume of
// each, in the high, low, volume and open-interest fields): the issues that rose, fell and traded
// over the whole period; a count without value in any bar gives the compressed bar none. Periods:
//   COMPRESION_MINUTOS, n:  intraday bars gathered into slots of n minutes of the day, counted from
//                           midnight (n = 5: 09:00-09:04, 09:05-09:09, ...); a slot never spans
//                           two dates; the bar carries the slot's first minute. Daily bars are
//                           left as they are.
//   COMPRESION_DIAS, n:     every n trading dates in a row (counted from the first bar) make one
//                           bar; from intraday bars, a date's bars make a day first.
//   COMPRESION_SEMANAS, n:  the calendar weeks (Monday to Sunday), n at a time counted from the
//                           week of 1970-01-05.
//   COMPRESION_MESES, n:     the calendar months, n at a time counted from January of year 0
//                           (n = 3: quarters).
// Daily, weekly and monthly bars carry the date of their last trading day and no time. A value n
// below 1 is taken as 1. Any other kind (ticks) leaves the bars as they are.
#pragma once

#include "yrbcore/barcsv.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/fuentememoria.h"

#include <vector>

// Compresses `barras` (in date and time order; intraday bars when bIntradia is set; of the form
// given) in place.
void CompactarBarras(std::vector<tagBARRA>& barras, BOOL bIntradia, TIPO_COMPRESION tipo, int n,
                     FORMA_BARRAS forma = BARRAS_PRECIOS);
// The same from `entrada` into `salida` (replaced).
void CompactarBarras(const std::vector<tagBARRA>& entrada, BOOL bIntradia, TIPO_COMPRESION tipo, int n,
                     std::vector<tagBARRA>& salida, FORMA_BARRAS forma = BARRAS_PRECIOS);

// Adds a later bar of the same period to a gathered price bar: the highest high, the lowest low,
// the later close and open interest, the sum of the volumes (date and time are left alone).
void AcumularBarra(tagBARRA& acumulada, const tagBARRA& b);

// Adds a later breadth bar of the same period to a gathered one: the sums of the four counts (a
// count without value in either stays without).
void AcumularAmplitud(tagBARRA& acumulada, const tagBARRA& b);

// Where a moment stands against the last bar of a compressed series.
enum POSICION_PERIODO : int { PERIODO_ANTERIOR = -1, PERIODO_MISMO = 0, PERIODO_SIGUIENTE = 1 };

// The periods of one compression, as a live series follows them: whether a moment (date YYYYMMDD,
// time HHMM) falls in the period of the series' last bar, before it or after it, and the date and
// time of a bar that opens a period. The kinds that leave bars as they are count as periods of
// one minute (intraday bars) or one day (daily bars).
class CPeriodos {
public:
  CPeriodos(BOOL bIntradia, TIPO_COMPRESION tipo, int n);

  // nFechasUltima: the trading dates the last bar holds (read only for periods of n dates). A
  // date before the last bar's is behind it in every period of dates.
  POSICION_PERIODO Posicion(const tagBARRA& ultima, int nFechasUltima, long lFecha, long lHora) const;
  // A bar opening the period of (lFecha, lHora) gets its date, and the slot's first minute as
  // time in periods of minutes (0 in the others).
  void Sellar(tagBARRA& b, long lFecha, long lHora) const;
  // Of bars in order, before compression: the trading dates and the number of bars the last
  // compressed bar is made of.
  int FechasUltima(const std::vector<tagBARRA>& barras) const;
  std::size_t BarrasUltima(const std::vector<tagBARRA>& barras) const;

  // The key that tells periods apart, growing with time (not for periods of several dates, which
  // are counted from the series' first bar).
  long Clave(long lFecha, long lHora) const;
  TIPO_COMPRESION GetTipo() const { return m_Tipo; }
  long GetN() const { return m_N; }

private:
  TIPO_COMPRESION m_Tipo;
  long m_N;
};
