// Differences of dates and of date-time pairs, in the framework's encoding: a date is the int
// YYYYMMDD and a time of day the int HHMM.
//
//   FRestar(20240301, 20240228) == 2           // days from the second date to the first
//   HFRestar(20240101, 930, 20240102, 1000)    // minutes from the first pair to the second: 1470
//
// Both work on the calendar (proleptic Gregorian), so month ends and leap years count as they
// are. The numbers are not range-checked: a month 13 or a minute 75 is carried arithmetically
// (20241301 is read as 20250101) and never fails.
#pragma once

// The number of days from dateB to dateA (negative when dateA is the earlier).
long FRestar(long lFechaA, long lFechaB);

// The time elapsed from (dateA, timeA) to (dateB, timeB), in minutes (negative when the second
// pair is the earlier).
double HFRestar(long lFechaA, long lHoraA, long lFechaB, long lHoraB);
