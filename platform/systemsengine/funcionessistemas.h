// CFuncionesSistemas: the trading functions of a system's positions and trades, as user systems
// ask for them (one object per CSistema). EntryAgo 0 is the current (or last) position, 1 the one
// before, and so on; dates and times as the engine keeps them.
#pragma once

#include "base/types.h"

class CSistema;

class CFuncionesSistemas {
public:
  explicit CFuncionesSistemas(CSistema* pSistema) : m_pSistema(pSistema) {}

  long GetCurrentContracts();
  long GetCurrentEntries();
  // 1 long, -1 short, 0 flat.
  long MarketPosition(int nEntryAgo);
  long BarsSinceEntry(int nEntryAgo);
  long BarsSinceExits(int nEntryAgo);
  long MaxContracts(int nEntryAgo);
  long MaxEntries(int nEntryAgo);
  long EntryDate(int nEntryAgo);
  long EntryTime(int nEntryAgo);
  long ExitDate(int nEntryAgo);
  long ExitTime(int nEntryAgo);
  double PositionProfit(int nEntryAgo);
  double EntryPrice(int nEntryAgo);
  double ExitPrice(int nEntryAgo);
  // Days with a loss / a gain among the closed trades between two dates (-1: open end).
  long DailyLosers(long lDesde, long lHasta);
  long DailyWinners(long lDesde, long lHasta);

private:
  CSistema* m_pSistema;
};
