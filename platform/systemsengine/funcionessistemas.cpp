#include "systemsengine/funcionessistemas.h"

#include "systemsengine/sistema.h"

// ---- placeholder bodies: the trading functions are being built ---------------------------------
long CFuncionesSistemas::GetCurrentContracts() { return 0; }
long CFuncionesSistemas::GetCurrentEntries() { return 0; }
long CFuncionesSistemas::MarketPosition(int) { return 0; }
long CFuncionesSistemas::BarsSinceEntry(int) { return 0; }
long CFuncionesSistemas::BarsSinceExits(int) { return 0; }
long CFuncionesSistemas::MaxContracts(int) { return 0; }
long CFuncionesSistemas::MaxEntries(int) { return 0; }
long CFuncionesSistemas::EntryDate(int) { return 0; }
long CFuncionesSistemas::EntryTime(int) { return 0; }
long CFuncionesSistemas::ExitDate(int) { return 0; }
long CFuncionesSistemas::ExitTime(int) { return 0; }
double CFuncionesSistemas::PositionProfit(int) { return 0.0; }
double CFuncionesSistemas::EntryPrice(int) { return 0.0; }
double CFuncionesSistemas::ExitPrice(int) { return 0.0; }
long CFuncionesSistemas::DailyLosers(long, long) { return 0; }
long CFuncionesSistemas::DailyWinners(long, long) { return 0; }
