// CSistemaVba: the data source of a user trading system, a trading-system engine (CSistema) whose
// decisions come from the user's compiled project.
//
// The chart's data-source manager makes it (through the user-code factory, fabricavba.h) with the
// catalog item's code and ProgID, the price series, 0, a new statistics calculator (a CEstadistica
// made with no source), which the engine keeps as its statistics and deletes with the system, and
// the chart administrator (the chart engine of the view, as the data sources see it); the
// statistics read the system's closed trades through the engine's data operations.
#pragma once

#include "base/cstring.h"
#include "chartbase/admgraficoabstract.h"
#include "systemsengine/sistema.h"
#include "vbahost/propietariovba.h"

class CSistemaVba : public CSistema, public CPropietarioVba {
  DECLARE_DYNAMIC(CSistemaVba)
public:
  // The engine on the price series (provider 0 = (pFuente, n)) with the statistics calculator;
  // the source is named after the catalog code.
  CSistemaVba(const CString& codigo, CFuenteDatos* pFuente, const CString& progId, int n,
              CFuenteDatos* pEstadistica, CAdmGraficoAbstract* pAdmGrafico);
  ~CSistemaVba() override;

  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  int SetParametros(const CParametros* pParametros) override;

  CFuenteDatos* GetFuentePropietaria() override { return this; }
  CThreadBase* CrearThread() override;
  // Worker, after a successful OnCalculateRange.
  void DespuesDeCalcular() override;
};
