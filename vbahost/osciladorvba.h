// COsciladorVba: the data source of a user indicator. Towards the chart it is an oscillator like
// the built-in ones; its values are written by the user project running on its CThreadOsc.
//
// Output lines (at most ten, user code numbers them 1..10) appear on the first SetValor of each:
// a buffer of one double per bar filled with the no-value marker and a parameter "Linea%d"
// (DesFormal 2, Tipo 7, "Linea de salida.", the colour of its number, every other field 0).
// GetTotalLineas counts the lines that exist and EsLineaValida tells them (a line may exist
// without the ones before it). A full recalculation (mode 4096) removes every line and its
// parameter before user code runs; when the series grows, the new bars of a line read the marker
// until user code sets them.
//
// The line buffers, their count and the parameter list are written on the worker (SetValor) only
// while the GUI waits for the answer; the chart reads them between requests.
#pragma once

#include <vector>

#include "base/cstring.h"
#include "base/geometry.h"
#include "vbahost/propietariovba.h"
#include "yrbcore/calculo.h"

class COsciladorVba : public COscilador, public CPropietarioVba {
  DECLARE_DYNAMIC(COsciladorVba)
public:
  static constexpr int kMaxLineas = 10;

  // "OsciladorVba" of type -1 on the input; the source is named `nombre` (the catalog item's
  // name).
  COsciladorVba(const CString& nombre, const CString& progId, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente);
  ~COsciladorVba() override;

  // The value of a line that exists; for a line that does not, the main input's date and time
  // (fields 5 and 6) and the no-value marker for any other field.
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;
  int EsLineaValida(int nLinea) override;
  // The number of bars: the lines that exist follow it (new bars hold the marker); no line is made.
  void SetTotalDatos(int nTotal, int nReservado) override;
  // Stores the list (the output lines' parameters kept after it) and hands it to user code;
  // answers the valid flag.
  int SetParametros(const CParametros* pParametros) override;
  void PreCalcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  // Skipped while the request before is out or once the source is invalid. Mode 4096 starts
  // afresh (lines removed, OnInitCalculate); any other mode is an update of the range.
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  void LimpiarLineas();
  // Worker: the value of a bar of a line (0-based), the line made on first use; a bar outside
  // the series or a line outside 0..9 stores and makes nothing.
  void SetValor(double dValor, long lBarra, int nLinea);
  // The line's buffer resized to the number of bars: all of it the marker with bRellenar, else
  // only the bars it gains.
  void AjustarLinea(int nLinea, BOOL bRellenar);
  // The first bar user code gives values from (the source's offset).
  void SetStartBar(long lBarra);

  CFuenteDatos* GetFuentePropietaria() override { return this; }
  CThreadBase* CrearThread() override;

  // The colour of output line n (1..10), RGB.
  static COLORREF ColorLinea(int nLinea);

private:
  // SetValor where the line does not exist or has not the size of the series.
  [[gnu::noinline]] void HacerLineaYPoner(double dValor, long lBarra, int nLinea);
  // The description of output line nLinea (0-based) in the parameter list.
  static tagPARAMETRO ParametroLinea(int nLinea);
  // Removes the output lines' parameters from the list, then appends one per existing line.
  void RehacerParametrosLineas();
  // After a whole calculation that failed: the lines it started without, when there were any,
  // take the place of what it made.
  void RecuperarLineas(std::vector<Linea>& anteriores);
};
