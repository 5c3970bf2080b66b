/*
 * Builds repeatable made-up bars by feeding one seeded generator through a fixed sequence of
 * draws, so adding, removing or moving a draw changes the bars that follow.
 */
#include "chartstandins/barrassemilla.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The next week day at or after a date.
long DiaLaborable(long f) {
  // Day 0, 1 January 1970, was a Thursday, hence the 3. Saturday 20230107 gives 5 and moves on 7 -
  // 5 = 2 days to Monday 20230109.
  const long dia = (CFuenteMemoria::DiasDesde1970(f) + 3) % 7;  // 0 Monday
  return dia >= 5 ? CFuenteMemoria::SumarDias(f, static_cast<int>(7 - dia)) : f;
}

}  // namespace

std::vector<tagBARRA> BarrasSemilla(int n, unsigned nSemilla, long lDesde, bool bIntradia) {
  std::mt19937 gen(nSemilla);
  std::normal_distribution<double> paso(0.0, bIntradia ? 0.08 : 1.2);
  std::vector<tagBARRA> barras;
  barras.reserve(static_cast<std::size_t>(std::max(0, n)));
  double cierre = 100.0;
  long fecha = DiaLaborable(lDesde);
  int minuto = 9 * 60;
  for (int i = 0; i < n; ++i) {
    tagBARRA b;
    b.Fecha = fecha;
    b.Hora = bIntradia ? (minuto / 60) * 100 + minuto % 60 : 0;
    b.Apertura = cierre;
    cierre = std::max(5.0, cierre + paso(gen));
    b.Cierre = cierre;
    b.Maximo = std::max(b.Apertura, b.Cierre) + std::abs(paso(gen)) * 0.6;
    b.Minimo = std::min(b.Apertura, b.Cierre) - std::abs(paso(gen)) * 0.6;
    b.Volumen = 1000 + static_cast<double>(gen() % 5000);
    barras.push_back(b);
    // The last bar of a session is 17:29. Reaching 17:30 falls through to 9:00 on the next week
    // day.
    if (bIntradia && ++minuto < 17 * 60 + 30) continue;
    minuto = 9 * 60;
    fecha = DiaLaborable(CFuenteMemoria::SumarDias(fecha, 1));
  }
  return barras;
}
