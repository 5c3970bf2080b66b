// "AvAdapted" (type 59), the adaptive average: an exponential-style average of the close whose
// factor follows the change of an embedded vertical horizontal filter (COscVHF):
//   r = V(i) / V(i - n), line[i] = r·K·C(i) + (1 - r·K)·line[i - 1], K = 0.078.
// Parameters [0] filter period m (28), [1] smoothing period n (12), [2] price field f (0): the
// whole call is ignored unless m > 0 and n > 0; the filter is handed (m, f). First valid bar
// n - 1 + m (39). A full calculation seeds bar first with the mean of field f over the n bars
// before it. Where the filter has no value, or V(i - n) is 0, the average holds its previous value.
#pragma once

#include "indicators4/oscvhf.h"
#include "yrbcore/calculo.h"

class COscMAD : public COscilador {
  DECLARE_DYNAMIC(COscMAD)
public:
  static constexpr long TIPO = 59;
  static constexpr const char* NOMBRE = "AvAdapted";
  static constexpr double K = 0.078;

  explicit COscMAD(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscMAD() override;

  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodoFiltro() const { return m_nFiltro; }
  int GetPeriodo() const { return m_nPeriodo; }
  int GetCampo() const { return m_nCampo; }
  COscVHF* GetFiltro() const { return m_pVHF; }

private:
  void PasarParametros();

  int m_nFiltro = 28;
  int m_nPeriodo = 12;
  int m_nCampo = 0;
  COscVHF* m_pVHF = nullptr;
};
