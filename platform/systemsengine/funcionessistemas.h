// CFuncionesSistemas: the trading functions of a system's positions and trades, as user systems
// ask for them (one object per CSistema, read from the engine's trades at each call).
//
// Positions. A position is what the system holds from an entry made flat until it is flat again:
// every trade opened while it lasted (more entries, a partial exit splits a trade). A reversal
// closes one position and starts the next. EntryAgo 0 is the open position (none while the system
// is flat); EntryAgo k >= 1 is the k-th latest closed position (1 the last one closed). A position
// the system does not have answers 0 (the Bars forms -1). Trades the engine did not open
// (recorded ones) are each a position of their own.
//
// Dates and times are those of the trades (YYYYMMDD, HHMM); bars are bars of each trade's price
// series, counted from that series' current bar.
#pragma once

#include "base/types.h"

#include <vector>

class CSistema;
struct tagNEGOCIO;

class CFuncionesSistemas {
public:
  explicit CFuncionesSistemas(CSistema* pSistema) : m_pSistema(pSistema) {}

  // The contracts and the entries (trades) open now; 0 when flat.
  long GetCurrentContracts();
  long GetCurrentEntries();
  // 1 long, -1 short; 0 without such a position (EntryAgo 0 while flat).
  long MarketPosition(int nEntryAgo);
  // The series' current bar minus the bar of the position's first entry; -1 when none.
  long BarsSinceEntry(int nEntryAgo);
  // The series' current bar minus the bar of the position's last exit; -1 while it is open or
  // when none.
  long BarsSinceExits(int nEntryAgo);
  // The most contracts / entries the position held at once (entries and exits taken bar by bar,
  // a bar's entries before its exits).
  long MaxContracts(int nEntryAgo);
  long MaxEntries(int nEntryAgo);
  // Date, time and price of the position's first entry.
  long EntryDate(int nEntryAgo);
  long EntryTime(int nEntryAgo);
  double EntryPrice(int nEntryAgo);
  // Date, time and price of the position's last exit; 0 while it is open.
  long ExitDate(int nEntryAgo);
  long ExitTime(int nEntryAgo);
  double ExitPrice(int nEntryAgo);
  // The position's result in points of all its contracts: the closed parts' Resultado[0] plus,
  // while it is open, (close of the current bar - entry price) x contracts of each open trade
  // (negated for a short one; a current bar without a close adds nothing).
  double PositionProfit(int nEntryAgo);
  // Days with a loss / a gain among the closed trades whose exit date lies from lDesde to lHasta
  // (both included; -1 leaves that end open): the closed trades' Resultado[0] summed by exit date,
  // a day counted when its sum is below / above 0.
  long DailyLosers(long lDesde, long lHasta);
  long DailyWinners(long lDesde, long lHasta);

private:
  // The trades of one position, in the engine's order (closed ones first).
  struct Posicion {
    std::vector<const tagNEGOCIO*> negocios;
    bool abierta = false;
  };
  // The positions, latest first.
  std::vector<Posicion> Posiciones() const;
  // The position of EntryAgo; false when there is none.
  bool Buscar(int nEntryAgo, Posicion& posicion) const;
  long DiasConSigno(long lDesde, long lHasta, int nSigno) const;
  long MaximoALaVez(int nEntryAgo, bool bContratos);

  CSistema* m_pSistema;
};
