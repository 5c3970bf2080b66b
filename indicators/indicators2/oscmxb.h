// The percent-of-extreme oscillators of indicators2 (the COscMediaOscP family, indicators3):
//
//   class    name string          id   X                            defaults
//   COscM2B  "AvExponentialOscP"  83   COscM2A                      n 10
//   COscM9B  "AvAdaptedOscP"      99   COscM9A                      m, n (constructor, 28, 12)
//   COscL2P  "AvQuimel2OscP"      135  COscOL2 (own virtual space)  n 10
//   COscL3P  "AvQuimel3OscP"      136  COscOL3 (own virtual space)  n 10
//
// COscM2B and COscM9B take the field and the bands even when a period is not above 0 (the periods
// then stay). Every object keeps its own extremes.
#pragma once

#include "indicators3/oscextremos.h"

ORV_OSC_EXTREMOS(COscM2B)
ORV_OSC_EXTREMOS(COscL2P)
ORV_OSC_EXTREMOS(COscL3P)

class COscM9B : public COscMediaOscP {
  DECLARE_DYNAMIC(COscM9B)
public:
  static constexpr long TIPO = 99;
  static constexpr const char* NOMBRE = "AvAdaptedOscP";
  explicit COscM9B(CFuenteDatos* pFuente = nullptr, int nLinea = 0, long nFiltro = 28, long nPeriodo = 12);
  ~COscM9B() override;
};
