// "MomentumSpreadOsc" (type 40): the momentum of the spread of cumulative changes of an embedded
// COscIBT (its inner spread, on the same providers): h(b) - h(b - n + 1) over the inner spread's
// range, h being its line 0; no value where either is without value or b - n + 1 is before bar 0.
// A restart (mode 4096, or the first calculation) starts n - 2 bars after the inner spread's first
// bar. Lines: 0 momentum, 1 band over the range computed. Parameters: [0] n (int, 10, taken only
// when above 0), [1] band level L (double, 0.0, always taken; handed to the inner spread as its
// only parameter). First valid bar n.
#pragma once

#include "indicators4/oscibt.h"

#include <memory>

class COscIMB : public COscDosFuentes {
  DECLARE_DYNAMIC(COscIMB)
public:
  static constexpr long TIPO = 40;
  static constexpr const char* NOMBRE = "MomentumSpreadOsc";

  explicit COscIMB(const CArray<tagPROVEEDOR>& proveedores);
  ~COscIMB() override;

  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBanda() const { return m_dBanda; }
  COscIBT* GetInterno() const { return m_pIBT.get(); }

private:
  void PasarParametros();

  int m_nPeriodo = 10;
  double m_dBanda = 0.0;
  std::unique_ptr<COscIBT> m_pIBT;
};
