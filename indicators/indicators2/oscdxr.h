// The directional movement of indicators2, built on the classes of indicators4:
//
//   class     name string        id  lines                                       first valid bar
//   COscDXR   "ADXR"             32  0 ADXR, 1 band                              3n - 2
//   COscSMD   "DirectionanMov"   33  0 +DI, 1 -DI, 2 ADX, 3 ADXR, 4 band         3n - 2
//
// Parameters: [0] period n (int, 14), [1] band level (double, 20.0); the whole call is ignored
// unless n > 0, and both are handed to every helper.
//
// ADXR(b) = (ADX(b) + ADX(b - n + 1)) / 2: the earlier value lies n - 1 bars back. COscSMD
// builds its four helpers on line 0 of its source, whatever line it was given, and copies their
// line 0 into its lines 0 to 3.
#pragma once

#include "indicators4/oscdi.h"
#include "yrbcore/calculo.h"

class COscDXR : public COscilador {
  DECLARE_DYNAMIC(COscDXR)
public:
  static constexpr long TIPO = 32;
  static constexpr const char* NOMBRE = "ADXR";

  explicit COscDXR(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscDXR() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBanda() const { return m_dBanda; }
  COscADX* GetADX() const { return m_pADX; }

private:
  int m_nPeriodo = 14;
  double m_dBanda = 20.0;
  COscADX* m_pADX = nullptr;
};

class COscSMD : public COscilador {
  DECLARE_DYNAMIC(COscSMD)
public:
  static constexpr long TIPO = 33;
  static constexpr const char* NOMBRE = "DirectionanMov";

  explicit COscSMD(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscSMD() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBanda() const { return m_dBanda; }
  COscDI_mas* GetDIMas() const { return m_pMas; }
  COscDI_menos* GetDIMenos() const { return m_pMenos; }
  COscADX* GetADX() const { return m_pADX; }
  COscDXR* GetADXR() const { return m_pDXR; }

private:
  void PasarParametros();

  int m_nPeriodo = 14;
  double m_dBanda = 20.0;
  COscDI_mas* m_pMas = nullptr;
  COscDI_menos* m_pMenos = nullptr;
  COscADX* m_pADX = nullptr;
  COscDXR* m_pDXR = nullptr;
};
