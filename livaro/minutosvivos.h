// The history of a symbol the server trades, kept up to the present minute in its files, so that a
// chart opened late finds the day's trades from before it opened and a server started again finds
// the day it left:
//  - ContinuarArchivos brings the daily and minute files of a symbol up to a minute: the minutes
//    after the minute file's last one, going on from its close (the days the server was away
//    among them), and the daily bars of the days they reach, made of them (generador.h Continuar);
//    without a minute file, the daily bars after the daily file's last;
//  - CMinutosVivos, once the symbol's walk starts, takes every trade of the walk: each minute goes
//    into the minute file when it is over (at the first trade of a later minute, or when the walk
//    stops), and the daily file's bar of its day follows (its range widens, its close and volume
//    with it; a new day gets a new bar); the minute being traded is there for whoever asks.
// Only the files' ends are read; each change is written through a temporary file renamed over the
// file. A file that cannot be read or written is logged and left as it was.
#pragma once

#include "livaro/generador.h"

#include <functional>
#include <string>
#include <vector>

namespace orv::livaro {

using RegistroLog = std::function<void(const std::string&)>;

// Brings the files "<base>.fd" and "<base>.min" of `codigo` up to the end date and minute of `p`.
// Returns the bars added to both, -1 on a file fault (logged), 0 when the daily file is missing or
// of the breadth form (left to the breadth data).
int ContinuarArchivos(const std::string& base, const std::string& codigo, const ParametrosGenerador& p,
                      const RegistroLog& log);

// The minute before a present bar (the last minute of the day before for 00:00).
BarraPresente MinutoAnterior(const BarraPresente& presente);

class CMinutosVivos {
public:
  // `base` is the symbol's path without extension; `p` gives the seed, kind and decimals.
  CMinutosVivos(std::string base, std::string codigo, ParametrosGenerador p, RegistroLog log);
  // Brings the files up to the minute before the present one. Returns the minutes added (-1 on a
  // file fault).
  int Completar(const BarraPresente& presente);
  // A trade at a minute (fecha YYYYMMDD, hora HHMM). A trade of a later minute adds the minute
  // before to the files; one of an earlier minute is not kept.
  void Operacion(long fecha, long hora, double precio, double volumen);
  // Adds the minute being traded, if any (the walk stops).
  void Terminar();
  // The trades of a minute that a server which ended without adding it had kept (contadoresdia.h):
  // into the files, as Terminar would have put them, when the minute file reaches to within
  // kHuecoRecuperable minutes before it on its day. False when it does not, when there is no minute
  // file or it could not take them (logged).
  bool Recuperar(const tagBARRA& minuto);
  static constexpr long kHuecoRecuperable = 5;
  // The minute being traded so far, which the file does not hold yet; false when there is none.
  bool Actual(tagBARRA& minuto) const {
    if (m_hayActual) minuto = m_actual;
    return m_hayActual;
  }

private:
  bool Anadir(const tagBARRA& minuto);
  std::string m_base;
  std::string m_codigo;
  ParametrosGenerador m_p;
  RegistroLog m_log;
  bool m_hayActual = false;
  tagBARRA m_actual;
};

}  // namespace orv::livaro
