// The commodity selection indices: trend strength times volatility, weighed by the cost of
// trading.
//
//   class     name string  id   lines    first valid bar  helpers
//   COscCSI   "CSI"        113  0 index  3n - 2           COscDXR, COscATR (indicators1)
//   COscSSA   "SSI"        132  0 index  3n - 2           COscDXR, COscATR
//
// index = ADXR x ATR x K x 1000, with K = v / sqrt(m) x 1 / (150 + c) x 100 for COscCSI (m the
// margin) and the same with the close in place of the margin for COscSSA. K is 0 while the margin
// is 0 (its default, so the index reads 0 until a margin is given) and where the close is 0 or
// below; a bar without ADXR, ATR or close has no value.
//
// Parameters: COscCSI [0] n (int, 14), [1] point value v (double, 0.01), [2] margin m (int, 0),
// [3] commission c (double, 0.03); COscSSA [0] n, [1] v, [2] c. n is taken when above 0 and the
// margin when above 0 (a margin cannot be negative); v and c are always taken. Both helpers get
// (n, 0.0).
#pragma once

#include "indicators1/oscatr.h"
#include "indicators2/oscdxr.h"
#include "yrbcore/calculo.h"

// The common calculation of both indices; the derived classes give the factor K of a bar.
class COscCSI : public COscilador {
  DECLARE_DYNAMIC(COscCSI)
public:
  static constexpr long TIPO = 113;
  static constexpr const char* NOMBRE = "CSI";

  explicit COscCSI(CFuenteDatos* pFuente = nullptr, int nLinea = 0, long n = 14, double v = 0.01, long m = 0,
                   double c = 0.03);
  ~COscCSI() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetValorPunto() const { return m_dValorPunto; }
  int GetMargen() const { return m_nMargen; }
  double GetComision() const { return m_dComision; }
  COscDXR* GetADXR() const { return m_pDXR; }
  COscATR* GetATR() const { return m_pATR; }

protected:
  // The constructor form of a derived index: its own name and id.
  COscCSI(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea, long n, double v, long m, double c);
  // K at a bar, given the close there (the marker when the bar has no value).
  virtual double Factor(double cierre) const;
  // Whether Factor depends on the bar's close (it does not for the commodity selection index).
  virtual bool FactorPorBarra() const { return false; }
  // v / sqrt(x) x 1 / (150 + c) x 100, 0 when x is 0 or below.
  double FactorDe(double x) const;
  void PasarParametros();

  int m_nPeriodo;
  double m_dValorPunto;
  int m_nMargen;
  double m_dComision;
  COscDXR* m_pDXR = nullptr;
  COscATR* m_pATR = nullptr;
};

class COscSSA : public COscCSI {
  DECLARE_DYNAMIC(COscSSA)
public:
  static constexpr long TIPO = 132;
  static constexpr const char* NOMBRE = "SSI";

  // The margin argument is accepted and ignored.
  explicit COscSSA(CFuenteDatos* pFuente = nullptr, int nLinea = 0, long n = 14, double v = 0.01, long m = 0,
                   double c = 0.03);
  ~COscSSA() override;
  // [0] n (int), [1] v (double), [2] c (double).
  void ModificarParametros(st_variable* pValores) override;

protected:
  double Factor(double cierre) const override;
  bool FactorPorBarra() const override { return true; }
};
