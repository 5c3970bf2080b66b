// CTableEVAbstract: the chart's bar axis as the explorer reads it. The chart engine implements it
// over its virtual space and hands it to the explorer it makes; the explorer reads the number of
// positions and the date and time of a position (0 outside the axis), on its worker thread too.
#pragma once

class CTableEVAbstract {
public:
  virtual ~CTableEVAbstract() = default;
  // The number of positions of the axis (0 for an empty chart).
  virtual long GetNumPosiciones() = 0;
  // The date (yyyymmdd) and the time (hhmmss) of a position; 0 outside the axis.
  virtual long GetFecha(long lPosicion) = 0;
  virtual long GetHora(long lPosicion) = 0;
};
