// The day's bar of a symbol while the market trades: one for the whole process, so that every
// end-of-day price series of the symbol (every chart, whatever its compression) shows the same
// day, and a series loaded late starts from what the others have seen.
//
// The rule:
//   - open: the stored open (the last bar of a daily file, when it is of that day); failing that,
//     the data server's day open (field 19) once it gives one; failing that, the first trade.
//   - high and low: the extremes of the stored bar, of the data server's day high and low
//     (fields 18 and 17) and of every trade price since (field 1), the open included. They only
//     ever widen: a value that would narrow the range is no news and changes nothing.
//   - close: the last trade; the stored close until a trade comes.
//   - volume: the day's volume (field 14) or the stored one, whichever is larger: it never falls.
// The data server's bar of the day so far (Servidor: what it sends a series that has just read its
// files) holds every trade of the day up to then: its open is firm, its extremes widen the range,
// its close is the last trade and its volume the day's.
// A day later than the one held starts a new day (the open interest carried over); a stored bar
// or a batch of an earlier day changes nothing. A day is opened only by a price (a trade, or the
// day open or the extremes the server gives).
//
// CDiaVivo::DelSimbolo hands every series of a code the same object for as long as one of them
// holds it; when the last one lets it go, the day is forgotten (a series loaded after that starts
// from its file and the server's day values, which a new registration brings). The object keeps
// its own lock: loading and ticks may come on different threads.
#pragma once

#include "base/cstring.h"
#include "yrbcore/fuentememoria.h"

#include <memory>
#include <mutex>
#include <vector>

// What one batch of ticks tells about the day of one symbol.
struct tagVALORES_DIA {
  std::vector<double> precios;  // trade prices (field 1), in order
  BOOL bApertura = FALSE, bMaximo = FALSE, bMinimo = FALSE, bVolumen = FALSE;
  double apertura = 0, maximo = 0, minimo = 0, volumen = 0;

  BOOL Vacio() const { return precios.empty() && !bApertura && !bMaximo && !bMinimo && !bVolumen; }
};

// Whether two bars of a day say the same (date and prices; the time and open interest aside).
BOOL MismoDia(const tagBARRA& a, const tagBARRA& b);

class CDiaVivo {
public:
  // The day held: FALSE before any. bSoloVivo: only a day that ticks have reached (a stored bar
  // alone is no news to a series that loads its own file).
  BOOL GetDia(tagBARRA& dia, BOOL bSoloVivo = FALSE) const;
  // A stored bar of a day (Hora ignored); TRUE when the day held changed.
  BOOL Guardado(const tagBARRA& barra);
  // A batch at the date lHoy (YYYYMMDD); TRUE when the day held changed.
  BOOL Aplicar(long lHoy, const tagVALORES_DIA& valores);
  // The data server's bar of a day so far; TRUE when the day held changed.
  BOOL Servidor(const tagBARRA& barra);

  // The day of a code, shared by everyone who holds it.
  static std::shared_ptr<CDiaVivo> DelSimbolo(const CString& codigo);

private:
  mutable std::mutex m_mutex;
  BOOL m_bDia = FALSE;
  tagBARRA m_Dia;
  BOOL m_bAperturaFirme = FALSE;  // the open is the stored one or the server's, not a first trade
  BOOL m_bVivo = FALSE;           // ticks have reached the day held
};
