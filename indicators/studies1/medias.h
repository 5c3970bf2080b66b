// The moving-average studies: eight CMediaMovil classes with one output line each.
//
//   class              name string      id  period  open range  parameter array
//   CEstMMSimple       "AvSimple"       23  10      yes         [0] period, [1] field
//   CEstMMExponencial  "AvExponential"  22  10      yes         [0] period, [1] field
//   CEstMMPonderada    "AvWeighted"     21   5      yes         [0] period, [1] field
//   CEstMMWilder       "AvWilder"       24   5      no          [0] period, [1] field
//   CEstMMTriangular   "AvTriangular"   26   9      no          [0] period, [1] field
//   CEstMMA            "AvQuick"        19   5      no          [0] period, [1] weight (5), [2] field
//   CEstMMAplanada     "AvFlat"         20   6      no          [0] period, [1] field
//   CEstMMSUP          "AvFlatter"      25  10      yes         [0] period, [1] field
//
// Array values are read as ints. A period of 0 or below (for AvQuick also a weight of 0 or below;
// for AvFlatter a period below 2) changes nothing. The first valid bar is period - 1 (AvQuick:
// period until its parameters are first set). A bar whose window holds the no-value marker gets
// the marker; the recursive averages re-seed with the simple mean after such a gap.
#pragma once

#include "base/cstring.h"
#include "yrbcore/calculo.h"

// The common state of the averages: period and price field, set by the parameter array ([0]
// period, [1] field, int view) or by a period and a price-field word. A period below the
// average's minimum changes nothing. The average starts at bar period - 1.
class CEstMMBase : public CMediaMovil {
  DECLARE_DYNAMIC(CEstMMBase)
public:
  using CMediaMovil::ModificarParametros;
  void ModificarParametros(st_variable* pValores) override;
  void ModificarParametros(int nPeriodo, CString campo) override;
  int GetPeriodo() const { return m_nPeriodo; }
  int GetCampo() const { return m_nCampo; }

  // The averages over windows keep running sums, so a value of the last calculation may lie from
  // what the window formula gives by up to this much (besides orv::kHolguraMedia times the value);
  // 0 for the averages that compute their formula as written (the recursive ones).
  double GetCotaRedondeo() const { return m_dCota; }
  // What the window formula gives at a bar, from the provider's values: an owner whose own formula
  // branches on the exact average (a price equal to it) takes it where the two come that close.
  // The recursive averages answer their line.
  virtual double MediaFormula(long lBarra);

protected:
  CEstMMBase(const char* nombre, int tipo, CFuenteDatos* pFuente, int nLinea, int nPeriodo, int nPeriodoMinimo = 1);

  int m_nPeriodo;
  int m_nCampo = 0;
  double m_dCota = 0.0;  // of the last calculation

private:
  const int m_nPeriodoMinimo;
};

class CEstMMSimple : public CEstMMBase {
  DECLARE_DYNAMIC(CEstMMSimple)
public:
  CEstMMSimple(CFuenteDatos* pFuente, int nLinea);
  ~CEstMMSimple() override;
  using CEstMMBase::ModificarParametros;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  double MediaFormula(long lBarra) override;
};

class CEstMMExponencial : public CEstMMBase {
  DECLARE_DYNAMIC(CEstMMExponencial)
public:
  CEstMMExponencial(CFuenteDatos* pFuente, int nLinea);
  ~CEstMMExponencial() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
};

class CEstMMPonderada : public CEstMMBase {
  DECLARE_DYNAMIC(CEstMMPonderada)
public:
  CEstMMPonderada(CFuenteDatos* pFuente, int nLinea);
  ~CEstMMPonderada() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  double MediaFormula(long lBarra) override;
};

class CEstMMWilder : public CEstMMBase {
  DECLARE_DYNAMIC(CEstMMWilder)
public:
  CEstMMWilder(CFuenteDatos* pFuente, int nLinea);
  ~CEstMMWilder() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;
};

class CEstMMTriangular : public CEstMMBase {
  DECLARE_DYNAMIC(CEstMMTriangular)
public:
  CEstMMTriangular(CFuenteDatos* pFuente, int nLinea);
  ~CEstMMTriangular() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  double MediaFormula(long lBarra) override;

protected:
  CBufferCalculo m_Trabajo;  // the first-stage averages
};

class CEstMMA : public CEstMMBase {
  DECLARE_DYNAMIC(CEstMMA)
public:
  CEstMMA(CFuenteDatos* pFuente, int nLinea);
  ~CEstMMA() override;
  using CEstMMBase::ModificarParametros;
  // [0] period, [1] weight, [2] field.
  void ModificarParametros(st_variable* pValores) override;
  // As the form above, plus the weight; a negative weight (whose square root has no value) is
  // not taken.
  virtual void ModificarParametros(int nPeriodo, CString campo, int nPeso);
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  double MediaFormula(long lBarra) override;
  int GetPeso() const { return m_nPeso; }

protected:
  int m_nPeso = 5;
};

class CEstMMAplanada : public CEstMMBase {
  DECLARE_DYNAMIC(CEstMMAplanada)
public:
  CEstMMAplanada(CFuenteDatos* pFuente, int nLinea);
  ~CEstMMAplanada() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  double MediaFormula(long lBarra) override;
};

// Its period must be at least 2: half of it would leave the first stage without bars.
class CEstMMSUP : public CEstMMBase {
  DECLARE_DYNAMIC(CEstMMSUP)
public:
  CEstMMSUP(CFuenteDatos* pFuente, int nLinea);
  ~CEstMMSUP() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  double MediaFormula(long lBarra) override;

protected:
  CBufferCalculo m_Trabajo;  // the half-period averages
};
