// The minute history of a symbol the server trades, kept up to the present minute in its files, so
// that a minute chart opened late finds the day's trades from before it opened:
//  - when the symbol's walk starts, the minute file is brought up to the minute before the present
//    one (the minutes after its last one, continuing from its close, over the days since when the
//    server ran on without trading the symbol), and the daily file's bars follow them, so the walk
//    goes on from there;
//  - every minute the walk trades in the session is added to the minute file when it is over (a
//    minute the file already holds, the present one of the sample data, takes the trades into its
//    range, close and volume), and the daily file's bar of the day follows.
// Both files are written through a temporary file renamed over them; a file that cannot be read or
// written is logged and left as it was.
#pragma once

#include "livaro/generador.h"

#include <functional>
#include <string>
#include <vector>

namespace orv::livaro {

class CMinutosVivos {
public:
  // `base` is the symbol's path without extension; `p` gives the seed, kind and decimals.
  CMinutosVivos(std::string base, std::string codigo, ParametrosGenerador p, std::function<void(const std::string&)> log);
  // Brings the minute file up to the minute before presente.hora of presente.fecha (HHMM; 0: the
  // session is over, up to its last minute). Returns the minutes added (-1 on a file fault).
  int Completar(const BarraPresente& presente);
  // A trade of the session at a minute (fecha YYYYMMDD, hora HHMM). A trade of a later minute
  // adds the minute before to the files.
  void Operacion(long fecha, long hora, double precio, double volumen);
  // Adds the minute being traded, if any (the walk stops).
  void Terminar();

private:
  bool Anadir(const std::vector<tagBARRA>& minutos);
  std::string m_base;
  std::string m_codigo;
  ParametrosGenerador m_p;
  std::function<void(const std::string&)> m_log;
  bool m_hayActual = false;
  tagBARRA m_actual;
};

}  // namespace orv::livaro
