// "QLI" (type 78): quarter levels of blocks of n bars.
//
// Blocks of n bars are cut from the newest bar backwards (the oldest block may be shorter) and
// laid out from bar 0 forwards, oldest first, each over a slot of n bars. Lines: 0 the block's
// high, 1..3 low + (high - low) x level 1..3 (0.75, 0.5, 0.25), 4 the block's low. When the count
// is not a multiple of n the slots are shifted against the blocks by n - (count mod n) bars. Every
// call recomputes the whole series.
#pragma once

#include "yrbcore/calculo.h"

#include <vector>

class CHerrQLI : public CHerramienta {
  DECLARE_DYNAMIC(CHerrQLI)
public:
  static constexpr long TIPO = 78;
  static constexpr const char* NOMBRE = "QLI";
  static constexpr int LINEAS = 5;

  explicit CHerrQLI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);

  // [0] block length (int), [1..3] levels (doubles); taken only when the length is positive and no
  // level is 0.0.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  // The largest / smallest value of a field over bars from..to of a source; bars without a value
  // are passed over, and a range without any value answers the no-value marker.
  double CalcularMaximo(CFuenteDatos* pFuente, int nLinea, int nDesde, int nHasta, int nCampo);
  double CalcularMinimo(CFuenteDatos* pFuente, int nLinea, int nDesde, int nHasta, int nCampo);

  int GetBloque() const { return m_nBloque; }
  // Level 1..3 given as 0..2.
  double GetNivel(int k) const { return (k >= 0 && k < 3) ? m_Niveles[k] : 0.0; }

private:
  int m_nBloque = 20;
  double m_Niveles[3] = {0.75, 0.5, 0.25};
  std::vector<double> m_Maximos;  // per block, newest first
  std::vector<double> m_Minimos;
};
