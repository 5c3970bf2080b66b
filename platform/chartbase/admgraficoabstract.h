// CAdmGraficoAbstract: the chart administrator (the chart engine of one chart view) as the data
// sources, the data-source manager and the chart objects see it.
//
// A chart has one virtual space, the common bar axis of its price series and calculations; the
// manager hands it to every source it makes. The administrator is a CObjectYrb: the data-source
// manager links itself below it (AddLink), so that registrations and database announcements of
// the price sources travel up through the chart to the data-server client.
#pragma once

#include "yrbcore/fuentedatos.h"
#include "yrbcore/objectyrb.h"

class CAdmGraficoAbstract : public CObjectYrb {
  DECLARE_DYNAMIC(CAdmGraficoAbstract)
public:
  CAdmGraficoAbstract();
  ~CAdmGraficoAbstract() override;

  // The chart's virtual space (never null while the chart exists).
  virtual CYrbEV* GetEspacioVirtual() = 0;
  // The number of price series the chart shows.
  virtual int GetNumDatasGraficos() = 0;
  // The compression value and its kind (TIPO_COMPRESION) of the chart's virtual space.
  virtual int GetCompresionEV() = 0;
  virtual int GetTipoCompresionEV() = 0;
};
