// The market-breadth indicators of indicators4 (the frame: amplitudmercado.h). A = advancing
// issues (or new highs), D = declining issues (or new lows), UV and DV their volumes.
//
//   "ADR" (61)  COscADR  mean over n bars (3) of A / D, 0 when A or D is 0
//   "OVE" (70)  COscOVE  exponential average over n bars (10) of A - D
//   "NHL" (75)  COscNHL  simple average over n bars (5) of A - D
//   "UDR" (72)  COscUDR  simple average over n bars (3) of UV / DV
//   "CLE" (65)  COscCLE  exponential average over p bars (10) of A - D minus that over q bars (20)
//
// Each recalculates from bar 0 when first is below its period (for CLE the larger of p and q), and
// a call whose last bar is below it changes nothing, not even the declared count. OVE, NHL and UDR
// keep their work series in hidden line 1 and average it with an embedded study built on the
// object itself; CLE writes A - D into hidden lines 1 and 2 for its two averages.
#pragma once

#include "indicators4/amplitudmercado.h"

#include <memory>

class CEstMMExponencial;
class CEstMMSimple;

class COscADR : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscADR)
public:
  // A ratio or a share: its values need decimals whatever the symbol's counts have.
  int GetDecimalesMinimos() override { return 2; }
  static constexpr long TIPO = 61;
  static constexpr const char* NOMBRE = "ADR";

  explicit COscADR(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscADR() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  CBufferCalculo m_Trabajo;  // A / D of each bar
};

class COscOVE : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscOVE)
public:
  static constexpr long TIPO = 70;
  static constexpr const char* NOMBRE = "OVE";

  explicit COscOVE(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscOVE() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  std::unique_ptr<CEstMMExponencial> m_pMedia;  // on (this, line 1)
};

class COscNHL : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscNHL)
public:
  static constexpr long TIPO = 75;
  static constexpr const char* NOMBRE = "NHL";

  explicit COscNHL(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscNHL() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  std::unique_ptr<CEstMMSimple> m_pMedia;  // on (this, line 1)
};

class COscUDR : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscUDR)
public:
  // A ratio or a share: its values need decimals whatever the symbol's counts have.
  int GetDecimalesMinimos() override { return 2; }
  static constexpr long TIPO = 72;
  static constexpr const char* NOMBRE = "UDR";

  explicit COscUDR(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscUDR() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  std::unique_ptr<CEstMMSimple> m_pMedia;  // on (this, line 1)
};

class COscCLE : public COscAmplitudMercado {
  DECLARE_DYNAMIC(COscCLE)
public:
  static constexpr long TIPO = 65;
  static constexpr const char* NOMBRE = "CLE";

  explicit COscCLE(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscCLE() override;
  // [0] fast period p (int, 10), [1] slow period q (int, 20); taken only when both are positive.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetRapida() const { return m_nRapida; }
  int GetLenta() const { return m_nLenta; }

private:
  int m_nRapida = 10;
  int m_nLenta = 20;
  std::unique_ptr<CEstMMExponencial> m_pRapida;  // on (this, line 1)
  std::unique_ptr<CEstMMExponencial> m_pLenta;   // on (this, line 2)
};
