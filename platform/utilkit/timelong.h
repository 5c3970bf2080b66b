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
};
