// The oscillators of the second and third branded averages, members of the COscMediaOsc family
// (indicators4): "AvQuimel2Osc" 124 over COscML2 and "AvQuimel3Osc" 134 over COscML3 (both from
// indicators3). Constructor (source, line, period 10, field 0); array [0] n, [1] f, [2] b (double).
// Evaluated as ((V - A) / A) × 100.
#pragma once

#include "indicators4/oscmediaosc.h"

class COscOL2 : public COscMediaOsc {
  DECLARE_DYNAMIC(COscOL2)
public:
  static constexpr long TIPO = 124;
  static constexpr const char* NOMBRE = "AvQuimel2Osc";
  explicit COscOL2(CFuenteDatos* pFuente = nullptr, int nLinea = 0, int nPeriodo = 10, int nCampo = 0);
  ~COscOL2() override;
};

class COscOL3 : public COscMediaOsc {
  DECLARE_DYNAMIC(COscOL3)
public:
  static constexpr long TIPO = 134;
  static constexpr const char* NOMBRE = "AvQuimel3Osc";
  explicit COscOL3(CFuenteDatos* pFuente = nullptr, int nLinea = 0, int nPeriodo = 10, int nCampo = 0);
  ~COscOL3() override;
};
