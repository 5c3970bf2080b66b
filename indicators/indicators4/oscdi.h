// Directional movement: how much of the true range is upward or downward movement, and the
// average directional index.
//
//   class          name string    id  lines             first valid bar  helpers
//   COscDI_mas     "DIPositive"   27  0 +DI, 1 band     n                -
//   COscDI_menos   "DINegative"   28  0 -DI, 1 band     n                -
//   COscADX        "ADX"          31  0 ADX, 1 band     2n - 1           COscDI_mas, COscDI_menos
//
// Parameters (all three): [0] period n (int, 14), [1] band level (double, 20.0); the whole call is
// ignored unless n > 0. The ADX hands both to its helpers.
//
// up(b) = H(b) - H(b-1) when the high rises, dn(b) = L(b-1) - L(b) when the low falls, each taken
// on its own: a bar that rises and falls counts in both. TR and DM are Wilder-smoothed sums,
// seeded at bar n - 1 with the sums of bars 1 .. n - 1, then X(b) = X(b-1) - X(b-1) / n + x(b);
// DI = DM x 100 / TR, 0 when either is 0. dx = |+DI - -DI| x 100 / (+DI + -DI), 0 when the two
// are equal or both 0; the ADX is seeded at 2n - 1 with the mean of the n dx ending there and
// smoothed with (prev (n - 1) + dx) / n. A range that ends before bar 2n computes no ADX (the
// first valid bar 2n - 1 alone included).
//
// A bar whose prices have no value, or whose previous close has none, gets no DI and leaves the
// sums as they were (the ADX keeps its value there). A calculation that starts past the bars this
// object has calculated goes back to the seed.
#pragma once

#include "indicators4/bandaescrita.h"
#include "yrbcore/calculo.h"

class COscDI_mas : public COscilador {
  DECLARE_DYNAMIC(COscDI_mas)
public:
  static constexpr long TIPO = 27;
  static constexpr const char* NOMBRE = "DIPositive";

  explicit COscDI_mas(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscDI_mas() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  void ResetLineas(YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBanda() const { return m_dBanda; }
  // The smoothed sums at a bar (the marker where none was calculated).
  double GetTR(long b) const { return m_TR.Get(b); }
  double GetDM(long b) const { return m_DM.Get(b); }
  // Calcular of this object and of a -DI with the same period on the same provider, in one pass
  // over the prices that works out each bar's true range once: the lines and sums of each are
  // those its own Calcular leaves.
  void CalcularCon(class COscDI_menos& menos, long lPrimera, long lUltima, YrbModoEx modo);

private:
  friend class COscADX;
  // CalcularCon, calling cada(b, +DI, -DI) at every bar of the pass that works out both, in bar
  // order, once the bar's lines are written; answers whether that pass covered lPrimera..lUltima
  // (otherwise cada may have been called for some bars, and the lines are right all the same).
  template <class F>
  bool CalcularConCada(class COscDI_menos& menos, long lPrimera, long lUltima, YrbModoEx modo, F&& cada);

  int m_nPeriodo = 14;
  double m_dBanda = 20.0;
  CBufferCalculo m_TR, m_DM;
  orv::CBandaEscrita m_banda;  // the band line, written only where it does not hold its level
};

class COscDI_menos : public COscilador {
  DECLARE_DYNAMIC(COscDI_menos)
public:
  static constexpr long TIPO = 28;
  static constexpr const char* NOMBRE = "DINegative";

  explicit COscDI_menos(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscDI_menos() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  void ResetLineas(YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBanda() const { return m_dBanda; }
  double GetTR(long b) const { return m_TR.Get(b); }
  double GetDM(long b) const { return m_DM.Get(b); }

private:
  friend class COscDI_mas;
  int m_nPeriodo = 14;
  double m_dBanda = 20.0;
  CBufferCalculo m_TR, m_DM;
  orv::CBandaEscrita m_banda;  // the band line, written only where it does not hold its level
};

class COscADX : public COscilador {
  DECLARE_DYNAMIC(COscADX)
public:
  static constexpr long TIPO = 31;
  static constexpr const char* NOMBRE = "ADX";

  explicit COscADX(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscADX() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  void ResetLineas(YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBanda() const { return m_dBanda; }
  COscDI_mas* GetDIMas() const { return m_pMas; }
  COscDI_menos* GetDIMenos() const { return m_pMenos; }

private:
  int m_nPeriodo = 14;
  double m_dBanda = 20.0;
  orv::CBandaEscrita m_banda;  // the band line, written only where it does not hold its level
  COscDI_mas* m_pMas = nullptr;
  COscDI_menos* m_pMenos = nullptr;
};
