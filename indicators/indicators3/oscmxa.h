// The average oscillators of indicators3, members of the COscMediaOsc family (indicators4):
//
//   class    name string          id   average (studies1 / indicators3)   defaults
//   COscM1A  "AvSimpleOsc"        81   the simple mean, computed in place n 5, f (constructor, 0)
//   COscM2A  "AvExponentialOsc"   82   CEstMMExponencial                  n 10
//   COscM3A  "AvWeightedOsc"      84   CEstMMPonderada (own virtual space) n 5
//   COscM5A  "AvTriangularOsc"    89   CEstMMTriangular                   n, f (constructor, 10, 0)
//   COscM7A  "AvWilderOsc"        93   CEstMMWilder                       n (constructor, 5)
//   COscOL1  "AvQuimel1Osc"       122  COscML1                            f, n (constructor, 0, 10)
//
// All take [0] n, [1] f, [2] b (double). COscOL1 evaluates ((V - A) / A) × 100.
#pragma once

#include "indicators4/oscmediaosc.h"

class COscM1A : public COscMediaOsc {
  DECLARE_DYNAMIC(COscM1A)
public:
  static constexpr long TIPO = 81;
  static constexpr const char* NOMBRE = "AvSimpleOsc";
  explicit COscM1A(CFuenteDatos* pFuente = nullptr, int nLinea = 0, int nCampo = 0);
  ~COscM1A() override;
};

class COscM2A : public COscMediaOsc {
  DECLARE_DYNAMIC(COscM2A)
public:
  static constexpr long TIPO = 82;
  static constexpr const char* NOMBRE = "AvExponentialOsc";
  explicit COscM2A(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscM2A() override;
};

class COscM3A : public COscMediaOsc {
  DECLARE_DYNAMIC(COscM3A)
public:
  static constexpr long TIPO = 84;
  static constexpr const char* NOMBRE = "AvWeightedOsc";
  explicit COscM3A(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscM3A() override;
};

class COscM5A : public COscMediaOsc {
  DECLARE_DYNAMIC(COscM5A)
public:
  static constexpr long TIPO = 89;
  static constexpr const char* NOMBRE = "AvTriangularOsc";
  explicit COscM5A(CFuenteDatos* pFuente = nullptr, int nLinea = 0, long nPeriodo = 10, long nCampo = 0);
  ~COscM5A() override;
};

class COscM7A : public COscMediaOsc {
  DECLARE_DYNAMIC(COscM7A)
public:
  static constexpr long TIPO = 93;
  static constexpr const char* NOMBRE = "AvWilderOsc";
  // The fourth argument is not used: the field starts at 0.
  explicit COscM7A(CFuenteDatos* pFuente = nullptr, int nLinea = 0, long nPeriodo = 5, long nSinUso = 0);
  ~COscM7A() override;
};

class COscOL1 : public COscMediaOsc {
  DECLARE_DYNAMIC(COscOL1)
public:
  static constexpr long TIPO = 122;
  static constexpr const char* NOMBRE = "AvQuimel1Osc";
  explicit COscOL1(CFuenteDatos* pFuente = nullptr, int nLinea = 0, int nCampo = 0, int nPeriodo = 10);
  ~COscOL1() override;
};
