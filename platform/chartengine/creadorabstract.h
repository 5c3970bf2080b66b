// CCreadorAbstract: the chart engine's source creator, which asks the user what to insert (its own
// dialogs) and inserts it into the chart. Each operation answers nonzero when something was
// inserted and -1 when the user cancelled.
#pragma once

class CCreadorAbstract {
public:
  virtual ~CCreadorAbstract();

  // The operations in the order of the interface's table.
  virtual int InsertarIndicador() = 0;
  // A price series of a kind (1 intraday, 2 end of day) in a chart window (-1: a new window).
  virtual int InsertarSerie(int nTipo, int nVentana) = 0;
  virtual int InsertarSistema() = 0;
  virtual int InsertarEstudio() = 0;
};
