// "AvVolumeROC" (type 44): the rate of change, in per cent over r bars, of a simple average of the
// volume over a bars (an embedded CEstMMSimple on the same source, set to a and "Volúmen"): (A - A r
// back) x 100 / (A r back). A bar whose average r bars back is 0 has no value. First valid bar
// a + r - 1.
#pragma once

#include "studies1/medias.h"
#include "yrbcore/calculo.h"

class COscRVM : public COscilador {
  DECLARE_DYNAMIC(COscRVM)
public:
  static constexpr long TIPO = 44;
  static constexpr const char* NOMBRE = "AvVolumeROC";

  explicit COscRVM(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscRVM() override;

  // [0] rate-of-change period r, [1] average period a (ints). The whole call is ignored when either
  // is below 1; the average receives the new a with the volume word.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodoROC() const { return m_nPeriodoROC; }
  int GetPeriodoMedia() const { return m_nPeriodoMedia; }
  CEstMMSimple* GetMedia() const { return m_pMedia; }

private:
  int m_nPeriodoROC = 20;
  int m_nPeriodoMedia = 10;
  CEstMMSimple* m_pMedia = nullptr;
};
