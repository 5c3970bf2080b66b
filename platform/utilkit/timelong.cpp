#include "utilkit/timelong.h"

#include <string>

CString CTimeLong::FnToFc(long lFecha, char cSeparador) {
  long f = lFecha < 0 ? 0 : lFecha;
  const long anio = f / 10000, mes = (f / 100) % 100, dia = f % 100;
  std::string s;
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

// ---- placeholder bodies: the user-code forms are being built ------------------------------------
long CTimeLong::GetZuluDateFormat(long lFecha) { return lFecha; }
long CTimeLong::GetZuluTimeFormat(long lHoraMasUno) { return lHoraMasUno - 1; }
long CTimeLong::Zulu2Fn(long lFecha) { return lFecha; }
long CTimeLong::CalcDate(int, int, int, long) { return 0; }
long CTimeLong::CalcTime(int, int, long) { return 0; }
long CTimeLong::TimeToMinutes(int nHoras, int nMinutos) { return nHoras * 60 + nMinutos; }
long CTimeLong::MinutesToTime(long) { return 0; }
long CTimeLong::DateSubtract(int, int, int, int, int, int) { return 0; }
int CTimeLong::GetDiaSemana(long) { return -1; }
