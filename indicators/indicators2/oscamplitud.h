// The market-breadth indicators of indicators2 (the frame: indicators4/amplitudmercado.h). A =
// advancing issues (or new highs), D = declining issues (or new lows), UV and DV their volumes.
//
//   "OSC_ADL" (62)  COscADL  cumulative A - D
//   "OSC_HLC" (74)  COscHLC  cumulative A - D (the same line as OSC_ADL on the same source)
//   "OSC_CVI" (66)  COscCVI  cumulative UV - DV
//   "OSC_BTH" (64)  COscBTH  mean over n bars (10) of A * 100 / (A + D)
//   "OSC_TRI" (69)  COscTRI  (sum A / sum D) / (sum UV / sum DV) over n bars (10)
//
// A continuation of a cumulative line goes on from the value the line holds below first. All
// state lives in the object: two objects of a class calculate independently.
#pragma once

#include "indicators4/amplitudmercado.h"

// A cumulative difference of two fields of the source: line0(b) = the line at b - 1 + x(b) - y(b)
// (0 before bar 0).
class COscAmplitudAcumulada : public COscAmplitudMercado {
  DECLARE_DYNAMIC(COscAmplitudAcumulada)
public:
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

protected:
  COscAmplitudAcumulada(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea, int nCampoX, int nCampoY);

private:
  int m_nCampoX, m_nCampoY;
};

class COscADL : public COscAmplitudAcumulada {
  DECLARE_DYNAMIC(COscADL)
public:
  static constexpr long TIPO = 62;
  static constexpr const char* NOMBRE = "OSC_ADL";

  explicit COscADL(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscADL() override;
};

class COscHLC : public COscAmplitudAcumulada {
  DECLARE_DYNAMIC(COscHLC)
public:
  static constexpr long TIPO = 74;
  static constexpr const char* NOMBRE = "OSC_HLC";

  explicit COscHLC(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscHLC() override;
};

class COscCVI : public COscAmplitudAcumulada {
  DECLARE_DYNAMIC(COscCVI)
public:
  static constexpr long TIPO = 66;
  static constexpr const char* NOMBRE = "OSC_CVI";

  explicit COscCVI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscCVI() override;
};

class COscBTH : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscBTH)
public:
  // A ratio or a share: its values need decimals whatever the symbol's counts have.
  int GetDecimalesMinimos() override { return 2; }
  static constexpr long TIPO = 64;
  static constexpr const char* NOMBRE = "OSC_BTH";

  explicit COscBTH(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscBTH() override;
  // A bar without advances or declines (A + D = 0) has no share.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  CBufferCalculo m_Serie;  // A * 100 / (A + D) of each bar
};

class COscTRI : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscTRI)
public:
  // A ratio or a share: its values need decimals whatever the symbol's counts have.
  int GetDecimalesMinimos() override { return 2; }
  static constexpr long TIPO = 69;
  static constexpr const char* NOMBRE = "OSC_TRI";

  explicit COscTRI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscTRI() override;
  // A window whose declines, advancing volume or declining volume sum to 0 has no value.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
};
