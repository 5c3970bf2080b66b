// CTimeLong: dates and times of bars as numbers (date YYYYMMDD, time HHMM) and their texts.
#pragma once

#include "base/cstring.h"
#include "base/datetime.h"

class CTimeLong {
public:
  // The date text "DD<sep>MM<sep>YYYY" of a date YYYYMMDD (FnToFc(20240105, '/') == "05/01/2024");
  // a separator of 0 writes none ("05012024"). A number that is no date (month or day out of range,
  // negative, 0) gives its digits as they are, so "00/00/0000" for 0.
  static CString FnToFc(long lFecha, char cSeparador);
  // The date of a COleDateTime as YYYYMMDD; 0 when it is not valid.
  static long GetDateLong(const COleDateTime& fecha);
  // Its time of day as HHMM (seconds dropped); 0 when it is not valid.
  static long GetTimeLong(const COleDateTime& fecha);
  // The COleDateTime of a date YYYYMMDD and a time HHMM; an invalid value when the date or the time
  // is not one (time 2400 and above, minutes above 59).
  static COleDateTime GetOleDateTime(long lFecha, long lHora);
  // The date YYYYMMDD alone (its time 00:00); an invalid value when it is no date.
  static COleDateTime GetOleDate(long lFecha);
  // The time HHMM alone (on the zero date, 1899-12-30); an invalid value when it is no time.
  static COleDateTime GetOleTime(long lHora);

  // ---- the forms user code sees (dates YYYYMMDD, times HHMM) -------------------------------------
  // Bar records keep dates as YYYYMMDD and times as HHMM (0 on a daily record), the forms user code
  // reads too. A date is one when its month and day exist in the Gregorian calendar and its year
  // lies in 1..9999.
  //
  // A bar's date as user code reads it: the date itself; 0 when it is no date.
  static long GetZuluDateFormat(long lFecha);
  // A bar's time plus one (the callers add it) as user code reads it: that time, HHMM (15:30 + 1
  // gives 1530; a daily record's 0 + 1 gives 0); 0 for a value of 0 or below (no time).
  static long GetZuluTimeFormat(long lHoraMasUno);
  // A user-code date as the engine keeps dates: the date itself; 0 when it is no date.
  static long Zulu2Fn(long lFecha);
  // The date lDias days after (before, when negative) year/month/day, as YYYYMMDD; 0 when the
  // start is no date or the result falls outside years 1..9999.
  static long CalcDate(int nAnio, int nMes, int nDia, long lDias);
  // The time lMinutos minutes after hours:minutes, as HHMM within the day (wrapping at 24 h both
  // ways: 23:50 + 20 gives 10, 00:10 - 20 gives 2350).
  static long CalcTime(int nHoras, int nMinutos, long lMinutos);
  // Minutes since midnight of hours:minutes (15, 30 gives 930).
  static long TimeToMinutes(int nHoras, int nMinutos);
  // The time HHMM of minutes since midnight, wrapped into the day (930 gives 1530, 1440 gives 0,
  // -10 gives 2350).
  static long MinutesToTime(long lMinutos);
  // Days from the second date to the first (negative when the first is earlier); months and days
  // out of range carry over as FRestar carries them.
  static long DateSubtract(int nAnio1, int nMes1, int nDia1, int nAnio2, int nMes2, int nDia2);
  // The weekday of a date YYYYMMDD, Monday 0 .. Sunday 6; -1 when it is no date.
  static int GetDiaSemana(long lFecha);
  // Today's weekday on this computer's clock, Monday 0 .. Sunday 6.
  static int GetDiaSemanaHoy();
  // A session time of a symbol record (seconds since midnight) as a user-code time HHMM, seconds
  // dropped: 34200 gives 930; the end of the day 86400 gives 2400; below 0 gives 0 and beyond the
  // day 2400.
  static long SegundosAHora(long lSegundos);
};
