// "AvDisagreeOscP" (type 35): the percent-of-extreme form (COscExtremos, indicators3) of an
// embedded average-disagreement oscillator COscDMD. Line 0 the percent value, lines 1-3 bands.
//
// Parameters [0] kept and never read (int, 0), [1..6] fs, ns, ks, fl, nl, kl of the embedded
// oscillator in its order (0, 5, 0, 0, 30, 0), [7..9] bands b1, b2, b3 (80, 0, -80). The whole
// call is ignored unless the embedded oscillator takes its part (periods above 0, known methods);
// a call that is taken hands it (fs, ns, ks, fl, nl, kl, 0.0). First valid bar max(ns, nl) - 1.
#pragma once

#include "indicators3/oscdmd.h"
#include "indicators3/oscextremos.h"

class COscDMP : public COscExtremos {
  DECLARE_DYNAMIC(COscDMP)
public:
  static constexpr long TIPO = 35;
  static constexpr const char* NOMBRE = "AvDisagreeOscP";

  explicit COscDMP(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscDMP() override;

  void ModificarParametros(st_variable* pValores) override;
  int GetSinUso() const { return m_nSinUso; }
  COscDMD* GetDMD() const { return m_pDMD; }

private:
  int m_nSinUso = 0;
  COscDMD* m_pDMD = nullptr;
};
