// "RSC" (type 57): the relative strength of two instruments, the close of provider 0 divided by
// the close of provider 1 at the aligned bars; 0 where provider 1's close is 0. Line 0. No
// parameters (ModificarParametros does nothing). First valid bar 0.
//
// Alignment (see indicators4/oscdosfuentes.h): the earlier end only on a restart (a continuation
// runs to provider 1's last bar); a restart starts the first valid bar after the later first date.
#pragma once

#include "indicators4/oscdosfuentes.h"

class COscRSC : public COscDosFuentes {
  DECLARE_DYNAMIC(COscRSC)
public:
  static constexpr long TIPO = 57;
  static constexpr const char* NOMBRE = "RSC";

  explicit COscRSC(const CArray<tagPROVEEDOR>& proveedores);
  ~COscRSC() override;

  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  // The first of bars 0..count - 1 of a source whose date (field 5, line 0) is that date; count
  // when none is.
  long IgualarFuentes(CFuenteDatos* pFuente, long lFecha, int nTotal);
};
