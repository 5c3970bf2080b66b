// Small text helpers: times of day, numbers with thousands separators, runs of blanks.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

// Seconds since midnight of a time text "HH:MM" (also "H:MM" and "HH:MM:SS"; blanks around it
// are allowed): HcToHn("09:30") == 34200. The numbers are not range-checked ("24:00" gives 86400);
// callers that need a valid time of day check the text first. A text that is not of this form,
// the empty text included, gives 0 (midnight), the value of a session slot that is not in use.
long HcToHn(const CString& text);

// The date number YYYYMMDD of a date text "dd/mm/yyyy" or "dd/mm/yy" (two-digit years 00-29 are
// 20xx, 30-99 are 19xx; blanks around the text are allowed): FcToFn("05/01/2024") == 20240105.
// Any other text, the empty text and a day that the month does not have included, gives 0.
long FcToFn(const CString& text);

// The time text "HH:MM" of seconds since midnight, seconds dropped: HnToHc(34259) == "09:30".
// Hours are not wrapped (86400 gives "24:00"); a negative value gives "00:00".
CString HnToHc(long seconds);

// A number with `decimals` digits after the decimal mark (0 to 30, printf rounding) and its
// integer digits grouped by three: the thousands separator is '.' and the decimal mark ',', as the
// Spanish texts of the program write numbers (PonPuntos(-1234567.891, 2) == "-1.234.567,89"). A
// result that rounds to zero carries no sign. Infinities and NaN come out as "inf", "-inf", "nan".
CString PonPuntos(double value, int decimals);
// The same with as few decimals as the value needs, from minDecimals up to maxDecimals (0 to 30):
// PonPuntos(30.84, 2, 4) == "30,84", PonPuntos(1.23456, 2, 4) == "1,2346", PonPuntos(100, 0, 10)
// == "100".
CString PonPuntos(double value, int minDecimals, int maxDecimals);
// A number text as data feeds and price files write it (an optional '-' or '+', digits, and
// optionally '.' and digits: "31.245", "-0.662", "+0.10", "57626842") shown by the same rule with
// exactly its own digits and sign: PonPuntosTexto("31.245") == "31,245", PonPuntosTexto("57626842")
// == "57.626.842", "+0.10" gives "+0,10", "-0.00" gives "0,00". Any other text (a time "22:21:23", a name, a code with letters, an
// empty text, a number with blanks or an exponent) comes back unchanged. No rounding: the
// digits are the text's own, however many.
CString PonPuntosTexto(const CString& text);

// A text of `count` blanks (none when count <= 0). Space0 is the same text under the name some
// callers use.
CString Space(int count);
CString Space0(int count);

// The text without the blanks, tabs and line breaks at both ends.
CString AllTrim(const CString& text);
