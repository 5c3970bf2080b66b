// The market-breadth indicators of indicators3 (the frame: indicators4/amplitudmercado.h). A =
// advancing issues (or new highs), D = declining issues (or new lows), UV and DV their volumes.
//
//   "ABI" (63)  COscABI  mean over n bars (3) of |A - D|
//   "ADI" (60)  COscADI  mean over n bars (3) of A - D
//   "ARM" (67)  COscARM  mean over n bars (3) of (A / D) / (UV / DV)
//   "HLR" (76)  COscHLR  mean over n bars (5) of A / D
//   "UDV" (73)  COscUDV  mean over n bars (3) of UV - DV
//   "TIX" (71)  COscTIX  exponential average over n bars (21) of A * 100 / (A + D)
//   "MSI" (68)  COscMSI  running sum, from bar q - 1, of the two-average oscillator CLE (p 10, q 20)
//
// The means read a work series of the object, the values below first being those of earlier
// calculations. TIX keeps its series in hidden line 1 and averages it with an embedded study built
// on the object itself. MSI embeds a COscCLE on its own source; a call whose last bar is below q
// marks line 0 over first..last and declares nothing.
#pragma once

#include "indicators4/amplitudmercado.h"

#include <memory>

class CEstMMExponencial;
class COscCLE;

class COscABI : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscABI)
public:
  static constexpr long TIPO = 63;
  static constexpr const char* NOMBRE = "ABI";

  explicit COscABI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscABI() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  CBufferCalculo m_Trabajo;
};

class COscADI : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscADI)
public:
  static constexpr long TIPO = 60;
  static constexpr const char* NOMBRE = "ADI";

  explicit COscADI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscADI() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  CBufferCalculo m_Trabajo;
};

class COscARM : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscARM)
public:
  // A ratio or a share: its values need decimals whatever the symbol's counts have.
  int GetDecimalesMinimos() override { return 2; }
  static constexpr long TIPO = 67;
  static constexpr const char* NOMBRE = "ARM";

  explicit COscARM(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscARM() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  CBufferCalculo m_Trabajo;
};

class COscHLR : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscHLR)
public:
  // A ratio or a share: its values need decimals whatever the symbol's counts have.
  int GetDecimalesMinimos() override { return 2; }
  static constexpr long TIPO = 76;
  static constexpr const char* NOMBRE = "HLR";

  explicit COscHLR(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscHLR() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  CBufferCalculo m_Trabajo;
};

class COscUDV : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscUDV)
public:
  static constexpr long TIPO = 73;
  static constexpr const char* NOMBRE = "UDV";

  explicit COscUDV(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscUDV() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  CBufferCalculo m_Trabajo;
};

class COscTIX : public COscAmplitudPeriodo {
  DECLARE_DYNAMIC(COscTIX)
public:
  // A ratio or a share: its values need decimals whatever the symbol's counts have.
  int GetDecimalesMinimos() override { return 2; }
  static constexpr long TIPO = 71;
  static constexpr const char* NOMBRE = "TIX";

  explicit COscTIX(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscTIX() override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  std::unique_ptr<CEstMMExponencial> m_pMedia;  // on (this, line 1)
};

class COscMSI : public COscAmplitudMercado {
  DECLARE_DYNAMIC(COscMSI)
public:
  static constexpr long TIPO = 68;
  static constexpr const char* NOMBRE = "MSI";

  explicit COscMSI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscMSI() override;
  // [0] fast period p (int, 10), [1] slow period q (int, 20); taken only when both are positive,
  // and passed on to the embedded oscillator.
  void ModificarParametros(st_variable* pValores) override;
  // The embedded oscillator continues from first when an earlier call left it calculated up to
  // the bar before; otherwise it is calculated over the whole series. Bar q - 1 takes its value
  // on every call; bars from q on add its value to the bar before.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetRapida() const { return m_nRapida; }
  int GetLenta() const { return m_nLenta; }
  COscCLE& GetOscilador() const { return *m_pCLE; }

private:
  int m_nRapida = 10;
  int m_nLenta = 20;
  std::unique_ptr<COscCLE> m_pCLE;
  long m_lCalculadoCLE = -1;  // last bar of the embedded oscillator calculated in step with this object
};
