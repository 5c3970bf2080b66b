// The volume oscillators of one bar and the bar before:
//
//   class     name         id  line 0                                   parameters     first valid
//   COscOBV   "OBV"         3  on-balance volume                        none           1
//   COscVVV   "Vol"        11  the volume                               none           0
//   COscRCV   "VolumeROC"  42  (V - V n back) x 100 / V n back          [0] n (20)     n
//   COscIPV   "IVP"        47  positive volume index                    [0] base (100) 0
//   COscIVN   "IVN"         5  negative volume index                    [0] base (100) 0
//
// OBV adds the volume of a bar whose close rose and subtracts it otherwise (an unchanged close
// subtracts too). VolumeROC repeats the bar before where the volume n bars back is 0. The volume
// indices start at the base on the first bar of a full calculation and move by the close's rate of
// change on the bars whose volume did not fall (IVP) or fell (IVN); a previous close of 0 counts as
// no change. The running totals are not kept in the object: a continuation takes them from the
// line. A bar whose prices or volume are missing has no value, and the totals carry over it.
#pragma once

#include "yrbcore/calculo.h"

class COscOBV : public COscilador {
  DECLARE_DYNAMIC(COscOBV)
public:
  static constexpr long TIPO = 3;
  static constexpr const char* NOMBRE = "OBV";

  explicit COscOBV(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscOBV() override;
  // No parameters: the call only resets the first valid bar.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
};

class COscVVV : public COscilador {
  DECLARE_DYNAMIC(COscVVV)
public:
  static constexpr long TIPO = 11;
  static constexpr const char* NOMBRE = "Vol";

  explicit COscVVV(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscVVV() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
};

class COscRCV : public COscilador {
  DECLARE_DYNAMIC(COscRCV)
public:
  static constexpr long TIPO = 42;
  static constexpr const char* NOMBRE = "VolumeROC";

  explicit COscRCV(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscRCV() override;
  // [0] period n (int), taken only when above 0; every call resets the first valid bar to the
  // period in force.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  int GetPeriodo() const { return m_nPeriodo; }

private:
  int m_nPeriodo = 20;
};

// The two volume indices differ only in the bars on which they move.
class COscIndiceVolumen : public COscilador {
  DECLARE_DYNAMIC(COscIndiceVolumen)
public:
  // [0] base value (int), taken only when above 0; the first valid bar becomes 0.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  int GetBase() const { return m_nBase; }

protected:
  COscIndiceVolumen(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea, bool bPositivo);
  ~COscIndiceVolumen() override;

private:
  int m_nBase = 100;
  bool m_bPositivo;  // moves on bars whose volume did not fall (IVP), else on those where it fell
};

class COscIPV : public COscIndiceVolumen {
  DECLARE_DYNAMIC(COscIPV)
public:
  static constexpr long TIPO = 47;
  static constexpr const char* NOMBRE = "IVP";
  explicit COscIPV(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscIPV() override;
};

class COscIVN : public COscIndiceVolumen {
  DECLARE_DYNAMIC(COscIVN)
public:
  static constexpr long TIPO = 5;
  static constexpr const char* NOMBRE = "IVN";
  explicit COscIVN(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscIVN() override;
};
