// COsciladorVba: the data source of a user indicator. Towards the chart it is an oscillator like
// the built-in ones; its values are written by the user project running on its CThreadOsc.
// Output lines (at most ten, user code numbers them 1..10) appear on the first SetValor of each:
// a buffer of one double per bar filled with the no-value marker and a parameter "Linea%d"
// (DesFormal 2, Tipo 7, "Linea de salida.", the colour of its number).
#pragma once

#include "base/cstring.h"
#include "vbahost/propietariovba.h"
#include "yrbcore/calculo.h"

class COsciladorVba : public COscilador, public CPropietarioVba {
  DECLARE_DYNAMIC(COsciladorVba)
public:
  // "OsciladorVba" of type -1 on the input; the source is named `nombre` (the catalog item's
  // name).
  COsciladorVba(const CString& nombre, const CString& progId, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente);
  ~COsciladorVba() override;

  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;
  int SetParametros(const CParametros* pParametros) override;
  void PreCalcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  void LimpiarLineas();
  // Worker: the value of a bar of a line (0-based), the line made on first use.
  void SetValor(double dValor, long lBarra, int nLinea);
  void AjustarLinea(int nLinea, BOOL bRellenar);
  void SetStartBar(long lBarra);

  CFuenteDatos* GetFuentePropietaria() override { return this; }
  CThreadBase* CrearThread() override;
};
