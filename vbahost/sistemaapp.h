// SistemaApp: the automation object of a user trading system (kind 0; ISysUserApp over
// IUserApp): orders, positions and statistics besides the common members (userapp.h). The
// pending orders are checked around every move of the current bar (outside real time).
//
// Orders go to the engine on the data the identifier names, at that data's current bar; nothing
// is placed when the identifier names no data or the data has a gap there. Positions are the
// engine's trading functions (CSistema::GetFunciones), dates and times in the user-code forms.
// Statistics are the engine's GetStk items converted to the property's type (a Long or a Double,
// whatever the engine's variant holds).
#pragma once

#include "vbahost/userapp.h"

class CSistemaVba;

class SistemaApp : public CUserAppBase {
public:
  explicit SistemaApp(CSistemaVba* pSistema);
  ~SistemaApp() override;
  static const orv::com::ClassInfo& Class();

  void AntesDeCambiarBarra() override;
  void DespuesDeCambiarBarra() override;

  // ---- orders (throw orv::com::Error when the engine fails) --------------------------------
  void Buy(long lTipo, long lContratos, double dPrecio, const std::string& etiqueta, long lId);
  void Sell(long lTipo, long lContratos, double dPrecio, const std::string& etiqueta, long lId);
  void ExitLong(long lTipo, long lContratos, double dPrecio, const std::string& etiqueta, long lId);
  void ExitShort(long lTipo, long lContratos, double dPrecio, const std::string& etiqueta, long lId);

  // ---- positions (-1 or NullValue when the engine fails) ------------------------------------
  long CurrentContracts();
  long CurrentEntries();
  long GetMarketPosition(long lEntryAgo);
  double GetPositionProfit(long lEntryAgo);
  long GetBarsSinceEntry(long lEntryAgo);
  long GetBarsSinceExits(long lEntryAgo);
  long GetMaxContracts(long lEntryAgo);
  long GetMaxEntries(long lEntryAgo);
  long GetEntryDate(long lEntryAgo);
  long GetEntryTime(long lEntryAgo);
  double GetEntryPrice(long lEntryAgo);
  long GetExitTime(long lEntryAgo);
  long GetExitDate(long lEntryAgo);
  double GetExitPrice(long lEntryAgo);
  long GetDailyLosers(long lDesde, long lHasta);
  long GetDailyWinners(long lDesde, long lHasta);

  // ---- statistics: item 0..18 of the engine in a representation (0 points, 1 per cent) -------
  long EstadisticaLong(int nItem);
  double EstadisticaDouble(int nItem, long lRepresentacion);

  // The owner, null once it abandoned the worker (Desligar).
  CSistemaVba* GetSistema() const { return Desligado() ? nullptr : m_pSistema; }

private:
  enum class Orden { Comprar, Vender, SalirLargo, SalirCorto };
  void Colocar(Orden orden, long lTipo, long lContratos, double dPrecio, const std::string& etiqueta, long lId);

  CSistemaVba* m_pSistema;
};
