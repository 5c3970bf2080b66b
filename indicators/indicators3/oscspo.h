// "PercentSpreadOsc" (type 41): the percentage spread of an embedded COscSPP (its inner spread, on
// the same providers) measured from its first value: h(b) - v over the inner spread's range, h
// being its line 0 and v its first value with a value (counted from this object's first valid
// bar); no value where h has none, nor anywhere when no bar has one. Line 0. Parameter: [0] price
// field P (int, 0), handed to the inner spread with a band level of 0.0. First valid bar 0.
#pragma once

#include "indicators4/oscspp.h"

#include <memory>

class COscSPO : public COscDosFuentes {
  DECLARE_DYNAMIC(COscSPO)
public:
  static constexpr long TIPO = 41;
  static constexpr const char* NOMBRE = "PercentSpreadOsc";

  explicit COscSPO(const CArray<tagPROVEEDOR>& proveedores);
  ~COscSPO() override;

  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetCampo() const { return m_nCampo; }
  COscSPP* GetInterno() const { return m_pSPP.get(); }

private:
  void PasarParametros();

  int m_nCampo = 0;
  std::unique_ptr<COscSPP> m_pSPP;
};
