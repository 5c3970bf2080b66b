// "SwingIndex" (type 109): the swing index of each bar from its open, high, low and close and those
// of the bar before, with the limit move taken as a fraction of the bar's close:
//   SI = 50 x N / R x K / (C x limit)
// "SwingIndexAcum" (type 111): the running sum of the swing index of an embedded "SwingIndex".
#pragma once

#include "yrbcore/calculo.h"

class COscIDF : public COscilador {
  DECLARE_DYNAMIC(COscIDF)
public:
  static constexpr long TIPO = 109;
  static constexpr const char* NOMBRE = "SwingIndex";

  explicit COscIDF(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscIDF() override;

  // [0] limit fraction (double, taken only above 0), [1] band level (double).
  void ModificarParametros(st_variable* pValores) override;
  // Line 0 the swing index (from bar 1), line 1 the band over first..last. Where R or the close is
  // 0 (or a price is missing) the previous value is repeated; at bar 1 the marker is written.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  double GetLimite() const { return m_dLimite; }
  double GetNivel() const { return m_dNivel; }

private:
  double m_dLimite = 0.15;
  double m_dNivel = 0.0;
  CBufferCalculo m_N, m_K, m_R;
};

class COscASI : public COscilador {
  DECLARE_DYNAMIC(COscASI)
public:
  static constexpr long TIPO = 111;
  static constexpr const char* NOMBRE = "SwingIndexAcum";

  COscASI(CFuenteDatos* pFuente, int nLinea);
  ~COscASI() override;

  // [0] limit fraction (double, taken only above 0); the swing index gets {limit, 0.0}.
  void ModificarParametros(st_variable* pValores) override;
  // A bar whose swing index has no value adds nothing, so a missing value never enters the sum.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  double GetLimite() const { return m_dLimite; }
  COscIDF* GetIDF() const { return m_pIDF; }

private:
  double m_dLimite = 0.15;
  COscIDF* m_pIDF = nullptr;
};
