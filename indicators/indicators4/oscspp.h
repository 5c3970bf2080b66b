// "PercentSpread" (type 37): the spread of a price field of two instruments in per cent of the
// first, (a - b) x 100 / a with a = provider 0's and b = provider 1's value at the aligned bars;
// a bar where a is 0 has no value. Lines: 0 percentage spread, 1 band (from the first bar of the
// calculation to the last bar). Parameters: [0] price field P (int, 0), [1] band level L (double,
// 0.0), both taken as given. First valid bar 0.
//
// Alignment (see oscdosfuentes.h): the earlier end only on a restart (a continuation runs to
// provider 1's last bar); a restart starts the first valid bar after the later first date.
#pragma once

#include "indicators4/oscdosfuentes.h"

class COscSPP : public COscDosFuentes {
  DECLARE_DYNAMIC(COscSPP)
public:
  static constexpr long TIPO = 37;
  static constexpr const char* NOMBRE = "PercentSpread";

  explicit COscSPP(const CArray<tagPROVEEDOR>& proveedores);
  ~COscSPP() override;

  // Also forgets the range of the last calculation (GetIniIndexBar, GetFinIndexBar -1).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  using COscDosFuentes::GetFinIndexBar;
  using COscDosFuentes::GetIniIndexBar;
  using COscDosFuentes::GetProveedorFecha;
  int GetCampo() const { return m_nCampo; }
  double GetBanda() const { return m_dBanda; }

private:
  int m_nCampo = 0;
  double m_dBanda = 0.0;
};
