// The branded averages: recursive averages of the bar midpoint M = (H + L) / 2 that move, or move
// by a fixed step, under conditions on the previous bar.
//
//   class    name string   id   rule at bar i (prev = line[i - 1], n = period)
//   COscML1  "AvQuimel1"   120  moves to ((n-1)·prev + M) / n only when the previous midpoint lies
//                               on the far side of M from the previous close; otherwise holds
//   COscML2  "AvQuimel2"   123  steps by R = |H-L|/n against M, or pulls toward M ∓ |ΔC|
//   COscML3  "AvQuimel3"   133  steps down by R, or pulls toward M + |ΔC|
//
// Parameters [0] period n (10), [1] seed field f (0, the close); the whole call is ignored when
// n < 1. First valid bar n - 1. A full calculation (first at or below the first valid bar) seeds
// bar n - 1 with the mean of field f over bars 0..n - 1; a continuation goes on from the value
// left at first - 1. A bar whose inputs or previous value have no value gets the marker.
#pragma once

#include "yrbcore/calculo.h"

// The state and protocol the three share; each class supplies its rule.
class COscMediaQuimel : public COscilador {
  DECLARE_DYNAMIC(COscMediaQuimel)
public:
  // [0] period (int), [1] seed field (int); a period below 1 changes nothing.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  int GetCampo() const { return m_nCampo; }

protected:
  COscMediaQuimel(const char* nombre, long tipo, CFuenteDatos* pFuente, int nLinea);
  // The new value at a bar: prev is the value at the bar before, pc/pm the previous close and
  // midpoint, h/l/c this bar's prices, pl the previous low.
  struct tagBARRA_QUIMEL {
    double prev, h, l, c, pc, pm, pl;
  };
  virtual double Regla(const tagBARRA_QUIMEL& b) const = 0;

  int m_nPeriodo = 10;
  int m_nCampo = 0;
};

class COscML1 : public COscMediaQuimel {
  DECLARE_DYNAMIC(COscML1)
public:
  static constexpr long TIPO = 120;
  static constexpr const char* NOMBRE = "AvQuimel1";
  explicit COscML1(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscML1() override;

protected:
  double Regla(const tagBARRA_QUIMEL& b) const override;
};

class COscML2 : public COscMediaQuimel {
  DECLARE_DYNAMIC(COscML2)
public:
  static constexpr long TIPO = 123;
  static constexpr const char* NOMBRE = "AvQuimel2";
  explicit COscML2(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscML2() override;

protected:
  double Regla(const tagBARRA_QUIMEL& b) const override;
};

class COscML3 : public COscMediaQuimel {
  DECLARE_DYNAMIC(COscML3)
public:
  static constexpr long TIPO = 133;
  static constexpr const char* NOMBRE = "AvQuimel3";
  explicit COscML3(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscML3() override;

protected:
  double Regla(const tagBARRA_QUIMEL& b) const override;
};
