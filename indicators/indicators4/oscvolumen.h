// Three volume and range indicators:
//
//   "EaseMov" (46)     COscEOM  ease of movement: the change of the half range over (volume / D)
//                               per unit of range, averaged over n bars and scaled by K, then
//                               averaged again over m bars
//   "WilliansAD" (15)  COscWAD  Williams accumulation/distribution (true-high and true-low
//                               accumulation), smoothed by an exponential average of n bars seeded
//                               with the plain average
//   "KVO" (117)        COscKVO  the signal line of the Klinger volume oscillator: the exponential
//                               average (signal period) of the fast minus the slow exponential
//                               average of the volume force
//
// Each has a band line 1 at a level. All state between calls lives in the lines and the work
// buffers of the object.
#pragma once

#include "yrbcore/calculo.h"

class COscEOM : public COscilador {
  DECLARE_DYNAMIC(COscEOM)
public:
  static constexpr long TIPO = 46;
  static constexpr const char* NOMBRE = "EaseMov";

  explicit COscEOM(CFuenteDatos* pFuente = nullptr, int nLinea = 0);

  // [0] first average n (int, 14), [1] second average m (int, 9), [2] volume divisor D (int,
  // 1000000), [3] scale K (int, 10), [4] band level (double). The whole call is ignored when n, m
  // or D is not positive. First valid bar n + m - 1.
  void ModificarParametros(st_variable* pValores) override;
  // A zero volume and a zero range count as 1.0.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPrimeraMedia() const { return m_nN; }
  int GetSegundaMedia() const { return m_nM; }

private:
  int m_nN = 14;
  int m_nM = 9;
  int m_nDivisor = 1000000;
  int m_nEscala = 10;
  double m_dNivel = 0.0;
  CBufferCalculo m_R;  // raw ease of movement
  CBufferCalculo m_Q;  // first average, scaled
};

class COscWAD : public COscilador {
  DECLARE_DYNAMIC(COscWAD)
public:
  static constexpr long TIPO = 15;
  static constexpr const char* NOMBRE = "WilliansAD";

  explicit COscWAD(CFuenteDatos* pFuente = nullptr, int nLinea = 0);

  // Exactly the stored lines (the base's answer).
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;
  // [0] period n (int, 5, taken when > 0), [1] band level (double, always). First valid bar n - 1.
  void ModificarParametros(st_variable* pValores) override;
  // A full calculation places the band over first + 1..last and writes line 0 from first + 1 (the
  // seed, the average of A over the n bars ending there); the bar first keeps what it held. A
  // continuation writes both from first, so a new or rewritten last bar gets its values. A
  // continuation past the accumulated bars is a full calculation.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nN; }

private:
  int m_nN = 5;
  double m_dNivel = 0.0;
  CBufferCalculo m_A;       // running accumulation
  long m_lUltima = -1;      // last bar of the accumulation calculated (-1: none since the parameters)
};

class COscKVO : public COscilador {
  DECLARE_DYNAMIC(COscKVO)
public:
  static constexpr long TIPO = 117;
  static constexpr const char* NOMBRE = "KVO";

  explicit COscKVO(CFuenteDatos* pFuente = nullptr, int nLinea = 0);

  // [0] signal period g (int, 13), [1] fast period f (int, 34), [2] slow period w (int, 55),
  // [3] band level (double). The whole call is ignored when a period is not positive. First valid
  // bar w + g - 1.
  void ModificarParametros(st_variable* pValores) override;
  // Bars whose volume force has no value (no cumulative measurement) are left out of the averages:
  // a plain average takes the valued bars of its window, an exponential step keeps the previous
  // value. The slow average is stored, so a continuation gives the values of a full calculation; a
  // continuation on an object not calculated up to the bar before its first is a full calculation.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

private:
  int m_nSenal = 13;
  int m_nRapida = 34;
  int m_nLenta = 55;
  double m_dNivel = 0.0;
  CBufferCalculo m_T, m_DM, m_CM, m_VF, m_E1, m_Lenta, m_E2;
  long m_lUltima = -1;
};
