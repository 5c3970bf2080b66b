// Seeded price bars for the tests, the benchmark and the developer tools: a random walk of closes
// with opens, highs, lows and volumes around it, on week days (end of day) or on the minutes of a
// 9:00-17:30 session (intraday). The same seed gives the same bars.
#pragma once

#include <vector>

#include "yrbcore/fuentememoria.h"

// n bars from the date lDesde (YYYYMMDD) on; bIntradia: one-minute bars.
std::vector<tagBARRA> BarrasSemilla(int n, unsigned nSemilla = 7, long lDesde = 20230102, bool bIntradia = false);
