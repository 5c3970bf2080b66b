/*
 * Converts dates and times between COleDateTime, texts and plain decimal numbers, yyyymmdd for a
 * date and hhmm for a time, and does calendar and clock sums on them. Dates entering the user-code
 * functions pass through EsFecha, and a bad one comes out as 0, or as -1 for a weekday. Day
 * arithmetic is left to CFuenteMemoria and FRestar; clock arithmetic goes through minutes and
 * wraps at midnight. No state is kept between calls.
 */
#include "utilkit/timelong.h"

#include <string>

#include "utilkit/restafechas.h"
#include "yrbcore/fuentememoria.h"

// Splits the number by division, so 20240105 gives 2024, 1 and 5. It does not check that the date
// exists.
CString CTimeLong::FnToFc(long lFecha, char cSeparador) {
  long f = lFecha < 0 ? 0 : lFecha;
  const long anio = f / 10000, mes = (f / 100) % 100, dia = f % 100;
  std::string s;
  // Writes exactly two digits, keeping the leading zero.
  auto dos = [&s](long v) {
    s += static_cast<char>('0' + (v / 10) % 10);
    s += static_cast<char>('0' + v % 10);
  };
  dos(dia);
  if (cSeparador != 0) s += cSeparador;
  dos(mes);
  if (cSeparador != 0) s += cSeparador;
  std::string a = std::to_string(anio);
  if (a.size() < 4) a.insert(0, 4 - a.size(), '0');
  s += a;
  return CString(s.c_str());
}

long CTimeLong::GetDateLong(const COleDateTime& fecha) {
  if (fecha.GetStatus() != COleDateTime::valid) return 0;
  const int y = fecha.GetYear(), m = fecha.GetMonth(), d = fecha.GetDay();
  if (y < 0 || m < 0 || d < 0) return 0;
  return static_cast<long>(y) * 10000 + m * 100 + d;
}

long CTimeLong::GetTimeLong(const COleDateTime& fecha) {
  if (fecha.GetStatus() != COleDateTime::valid) return 0;
  const int h = fecha.GetHour(), m = fecha.GetMinute();
  if (h < 0 || m < 0) return 0;
  return static_cast<long>(h) * 100 + m;
}

COleDateTime CTimeLong::GetOleDateTime(long lFecha, long lHora) {
  COleDateTime r;
  const long hora = lHora / 100, minuto = lHora % 100;
  // Hour and minute are checked apart because 960 is a small number but has minute 60. Month and
  // day go unchecked to SetDateTime.
  if (lFecha <= 0 || lHora < 0 || hora > 23 || minuto > 59) {
    r.SetStatus(COleDateTime::invalid);
    return r;
  }
  r.SetDateTime(static_cast<int>(lFecha / 10000), static_cast<int>((lFecha / 100) % 100),
                static_cast<int>(lFecha % 100), static_cast<int>(hora), static_cast<int>(minuto), 0);
  return r;
}

COleDateTime CTimeLong::GetOleDate(long lFecha) { return GetOleDateTime(lFecha, 0); }

COleDateTime CTimeLong::GetOleTime(long lHora) {
  COleDateTime r;
  const long hora = lHora / 100, minuto = lHora % 100;
  if (lHora < 0 || hora > 23 || minuto > 59) {
    r.SetStatus(COleDateTime::invalid);
    return r;
  }
  r.SetTime(static_cast<int>(hora), static_cast<int>(minuto), 0);
  return r;
}

// ---- the forms user code sees ------------------------------------------------------------------

namespace {

constexpr long kMinutosDia = 24 * 60;

// Whether a number is a date of years 1..9999 whose month and day exist.
bool EsFecha(long lFecha) {
  // Keeps the year within 1 to 9999 before the date reaches SumarDias.
  if (lFecha < 10101 || lFecha > 99991231) return false;
  const long mes = lFecha / 100 % 100, dia = lFecha % 100;
  if (mes < 1 || mes > 12 || dia < 1) return false;
  return CFuenteMemoria::SumarDias(lFecha, 0) == lFecha;  // a day 30 of February comes back as March
}

long Fecha(int nAnio, int nMes, int nDia) {
  return static_cast<long>(nAnio) * 10000 + static_cast<long>(nMes) * 100 + nDia;
}

}  // namespace

long CTimeLong::GetZuluDateFormat(long lFecha) { return EsFecha(lFecha) ? lFecha : 0; }

// 1531 becomes 1530; 0 and negative input become 0.
long CTimeLong::GetZuluTimeFormat(long lHoraMasUno) { return lHoraMasUno > 0 ? lHoraMasUno - 1 : 0; }

long CTimeLong::Zulu2Fn(long lFecha) { return EsFecha(lFecha) ? lFecha : 0; }

long CTimeLong::CalcDate(int nAnio, int nMes, int nDia, long lDias) {
  // The parts are checked before they are joined, because a large day would spill into the month:
  // 2024, 1, 101 would make 20240201, a date that exists.
  if (nAnio < 1 || nAnio > 9999 || nMes < 1 || nMes > 12 || nDia < 1 || nDia > 31) return 0;
  const long inicio = Fecha(nAnio, nMes, nDia);
  if (!EsFecha(inicio)) return 0;
  // More days than the calendar of years 1..9999 holds lead outside it whatever the start.
  constexpr long kDiasCalendario = 3652059;
  // Also keeps lDias small enough for the cast to int below.
  if (lDias > kDiasCalendario || lDias < -kDiasCalendario) return 0;
  const long r = CFuenteMemoria::SumarDias(inicio, static_cast<int>(lDias));
  return EsFecha(r) ? r : 0;
}

long CTimeLong::CalcTime(int nHoras, int nMinutos, long lMinutos) {
  // Added in long long so a large lMinutos cannot overflow where long has 32 bits; the remainder
  // is then small enough to cast back.
  const long long total = static_cast<long long>(TimeToMinutes(nHoras, nMinutos)) + lMinutos;
  return MinutesToTime(static_cast<long>(total % kMinutosDia));
}

long CTimeLong::TimeToMinutes(int nHoras, int nMinutos) { return static_cast<long>(nHoras) * 60 + nMinutos; }

long CTimeLong::MinutesToTime(long lMinutos) {
  // The remainder keeps the sign of lMinutos, so a day is added and the remainder taken again: -10
  // becomes 1430, which is 23:50 and returns 2350.
  const long m = ((lMinutos % kMinutosDia) + kMinutosDia) % kMinutosDia;
  return m / 60 * 100 + m % 60;
}

long CTimeLong::DateSubtract(int nAnio1, int nMes1, int nDia1, int nAnio2, int nMes2, int nDia2) {
  return FRestar(Fecha(nAnio1, nMes1, nDia1), Fecha(nAnio2, nMes2, nDia2));
}

int CTimeLong::GetDiaSemana(long lFecha) {
  if (!EsFecha(lFecha)) return -1;
  // 1970-01-01 was a Thursday (3 counting from Monday 0).
  const long dias = CFuenteMemoria::DiasDesde1970(lFecha);
  // dias % 7 lies between -6 and 6, so adding 7 keeps dates before 1970 from giving a negative
  // day. For 20240101, 19723 days leave 4, and (4 + 7 + 3) % 7 is 0, a Monday.
  return static_cast<int>(((dias % 7) + 7 + 3) % 7);
}

int CTimeLong::GetDiaSemanaHoy() { return GetDiaSemana(GetDateLong(COleDateTime::GetCurrentTime())); }

long CTimeLong::SegundosAHora(long lSegundos) {
  if (lSegundos <= 0) return 0;
  // The end of a session at midnight stays 2400, so it still sorts after the other times of its
  // day.
  if (lSegundos >= 86400) return 2400;
  // 34200 gives 9 * 100, plus the remaining 1800 seconds as 30 minutes: 930.
  return lSegundos / 3600 * 100 + lSegundos % 3600 / 60;
}
