// "DisagreeSpread" (type 38): the spread of a price field of two instruments, provider 0's value
// minus provider 1's at the aligned bars. Line 0. Parameter: [0] price field P (int, 0), taken as
// given. First valid bar 0.
//
// Alignment (see indicators4/oscdosfuentes.h): the earlier end in every mode; a restart starts at
// the later first date.
#pragma once

#include "indicators4/oscdosfuentes.h"

#include <memory>

class COscSPD : public COscDosFuentes {
  DECLARE_DYNAMIC(COscSPD)
public:
  static constexpr long TIPO = 38;
  static constexpr const char* NOMBRE = "DisagreeSpread";

  explicit COscSPD(const CArray<tagPROVEEDOR>& proveedores);
  ~COscSPD() override;

  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  using COscDosFuentes::GetFinIndexBar;
  using COscDosFuentes::GetIniIndexBar;
  using COscDosFuentes::GetProveedorFecha;
  int GetCampo() const { return m_nCampo; }

private:
  int m_nCampo = 0;
};

// "DisagreeSpreadSour" (type 50): the spread of an embedded COscSPD (its inner spread, on the same
// providers) measured from its first value: h(b) - v over the inner spread's range, h being its
// line 0 and v its first value with a value (counted from this object's first valid bar); no value
// where h has none, nor anywhere when no bar has one. Lines: 0 spread, 1 band over the range.
// Parameters: [0] price field P (int, 0), [1] band level L (double, 0.0), both handed to the inner
// spread. First valid bar 0. A first of -1 asks for the whole series (a restart).
class COscSDO : public COscDosFuentes {
  DECLARE_DYNAMIC(COscSDO)
public:
  static constexpr long TIPO = 50;
  static constexpr const char* NOMBRE = "DisagreeSpreadSour";

  explicit COscSDO(const CArray<tagPROVEEDOR>& proveedores);
  ~COscSDO() override;

  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetCampo() const { return m_nCampo; }
  double GetBanda() const { return m_dBanda; }
  COscSPD* GetInterno() const { return m_pSPD.get(); }

private:
  void PasarParametros();

  int m_nCampo = 0;
  double m_dBanda = 0.0;
  std::unique_ptr<COscSPD> m_pSPD;
};
