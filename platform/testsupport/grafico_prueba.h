// A chart administrator for the tests of the data sources: its virtual space, the number of price
// series it shows and its compression are plain members (no series, daily bars unless a test sets
// them). The tests that include it link chartbase.
#pragma once

#include "chartbase/admgraficoabstract.h"

namespace orv::test {

class CGraficoPrueba : public CAdmGraficoAbstract {
public:
  CYrbEV* GetEspacioVirtual() override { return &ev; }
  int GetNumDatasGraficos() override { return series; }
  int GetCompresionEV() override { return compresion; }
  int GetTipoCompresionEV() override { return tipoCompresion; }

  CYrbEV ev;
  int series = 0;
  int compresion = 1;
  int tipoCompresion = COMPRESION_DIAS;
};

}  // namespace orv::test
