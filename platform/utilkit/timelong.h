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
  // A bar's date as user code reads it.
  static long GetZuluDateFormat(long lFecha);
  // A bar's time plus one (the callers add it) as user code reads it: HHMM; a daily record's 0 + 1
  // gives 0.
  static long GetZuluTimeFormat(long lHoraMasUno);
  // A user-code date as the engine keeps dates.
  static long Zulu2Fn(long lFecha);
  // The date nDias days after (before, when negative) year/month/day, as YYYYMMDD.
  static long CalcDate(int nAnio, int nMes, int nDia, long lDias);
  // The time lMinutos minutes after hours:minutes, as HHMM within the day (wrapping at 24 h).
  static long CalcTime(int nHoras, int nMinutos, long lMinutos);
  static long TimeToMinutes(int nHoras, int nMinutos);
  static long MinutesToTime(long lMinutos);
  // Days from the second date to the first.
  static long DateSubtract(int nAnio1, int nMes1, int nDia1, int nAnio2, int nMes2, int nDia2);
  // The weekday of a date YYYYMMDD, Monday 0 .. Sunday 6; -1 when it is no date.
  static int GetDiaSemana(long lFecha);
};
