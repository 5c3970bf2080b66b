// "Quimel1" (type 9) and "Quimel2" (type 10): the distance of the close from an adaptive line L
// that follows the bars. Each bar L moves a smoothed step towards the bar, or by a fixed step when
// the bar goes against it (each class has its own rule); the output is close - L. Lines: 0 the
// oscillator, 1 band. Parameters n (4) and band level (0.0). Both accept open ranges.
//
// A full calculation (first 0 or -1) seeds L with the mean of n closes (Quimel1: bars 0..n - 1;
// Quimel2: bars first..first + n - 1, which must lie within the range) and computes from bar n;
// bars 0..n - 1 have no value. A later first recovers L from the bar before it (close - output),
// going back over bars without value, so an update continues bar by bar.
#pragma once

#include "yrbcore/calculo.h"

class COscQuimel : public COscilador {
  DECLARE_DYNAMIC(COscQuimel)
public:
  // [0] n (int, taken when above 0), [1] band level (double).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBanda() const { return m_dBanda; }

protected:
  COscQuimel(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea);
  ~COscQuimel() override;

  // Where the starting mean of a full calculation begins.
  virtual long InicioSemilla(long lPrimera) const = 0;
  // The new L at bar i from L and the bar's prices (h, l, c) and the previous bar's (h1, l1, c1).
  virtual double Mover(double L, double h, double l, double c, double h1, double l1, double c1) const = 0;

  int m_nPeriodo = 4;
  double m_dBanda = 0.0;

private:
  double m_dBandaPuesta = YRB_SIN_VALOR;  // the level the band line holds over bars 0..m_lBandaHasta
  long m_lBandaHasta = -1;
};

class COscQuimel1 : public COscQuimel {
  DECLARE_DYNAMIC(COscQuimel1)
public:
  static constexpr long TIPO = 9;
  static constexpr const char* NOMBRE = "Quimel1";
  explicit COscQuimel1(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscQuimel1() override;

  // With m = (h + l) / 2, a = |h - l| / n and dc = |c - c1|:
  //   m > L:  (h + l1) / 2 > m ? ((n - 1) L + (h + l1) / 2 + a) / n : L - dc
  //   m <= L: (h1 + l) / 2 < m ? ((n - 1) L + (h1 + l) / 2 - a) / n : L + dc
  static double Regla(int n, double L, double h, double l, double c, double h1, double l1, double c1);

protected:
  long InicioSemilla(long) const override { return 0; }
  double Mover(double L, double h, double l, double c, double h1, double l1, double c1) const override {
    return Regla(m_nPeriodo, L, h, l, c, h1, l1, c1);
  }
};

class COscQuimel2 : public COscQuimel {
  DECLARE_DYNAMIC(COscQuimel2)
public:
  static constexpr long TIPO = 10;
  static constexpr const char* NOMBRE = "Quimel2";
  explicit COscQuimel2(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscQuimel2() override;

  // With m' = (h1 + l1) / 2, a = |h - l| / n and dm = |(h + l) / 2 - m'|:
  //   c > L:  c < m' ? ((n - 1) L + c + a) / n : L - dm
  //   c <= L: c > m' ? ((n - 1) L + c - a) / n : L + dm
  static double Regla(int n, double L, double h, double l, double c, double h1, double l1);

protected:
  long InicioSemilla(long lPrimera) const override { return lPrimera; }
  double Mover(double L, double h, double l, double c, double h1, double l1, double) const override {
    return Regla(m_nPeriodo, L, h, l, c, h1, l1);
  }
};
