/*
 * Turns each date into a serial day number and each time into minutes, so that every difference is
 * a plain subtraction.
 */
#include "utilkit/restafechas.h"

namespace {

// The day number of a YYYYMMDD date (days since 1970-01-01), month and day carried arithmetically.
long long NumeroDeDia(long lFecha) {
  long long y = lFecha / 10000;
  long long m = lFecha / 100 % 100;
  const long long d = lFecha % 100;
  if (m < 1 || m > 12) {  // months outside 1..12 roll into the neighbouring years
    // Month 0 gives -1 here and 12 below: December of the year before.
    y += (m - 1 >= 0 ? (m - 1) / 12 : -((12 - m) / 12));
    m = ((m - 1) % 12 + 12) % 12 + 1;
  }
  // Years run from March, which puts the leap day last: 20240228 has doy 364 of 2023 and 20240301
  // doy 0 of 2024, two days apart.
  y -= m <= 2 ? 1 : 0;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

long long Minutos(long lHora) { return static_cast<long long>(lHora / 100) * 60 + lHora % 100; }

}  // namespace

long FRestar(long lFechaA, long lFechaB) { return static_cast<long>(NumeroDeDia(lFechaA) - NumeroDeDia(lFechaB)); }

double HFRestar(long lFechaA, long lHoraA, long lFechaB, long lHoraB) {
  if (lFechaA == lFechaB) return static_cast<double>(Minutos(lHoraB) - Minutos(lHoraA));
  const long long a = NumeroDeDia(lFechaA) * 1440 + Minutos(lHoraA);
  const long long b = NumeroDeDia(lFechaB) * 1440 + Minutos(lHoraB);
  return static_cast<double>(b - a);
}
