// The statistics of a list of closed trades, for the statistics windows and the converter.
//
// The statistics calculator lives in a library above this one, so the program registers at start
// a creator of a new calculator (a data source whose provider 0 becomes the system holding the
// trades; the system owns it) and the table of the result items to report, each with its name.
// Without that registration there are no statistics: CalcularResultados answers FALSE.
//
// A result item is read with GetDatos(id, variant, index) of the calculator; an integer item is
// read as an int and written as it is (a date as a date), any other as a double written with two
// decimals, or up to the item's decimals (the locale-independent formatting of CString).
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "systemsengine/negocio.h"

#include <functional>
#include <vector>

class CFuenteDatos;

struct tagRESULTADO_ESTADISTICA {
  int nId = 0;
  int nVariante = 0;
  int nIndice = 0;
  BOOL bEntero = FALSE;
  CString nombre;
  // Up to how many decimals a real value is written (two at least): more for the small figures
  // per calendar day, whose two decimals would read 0,00 for a whole history.
  int nDecimales = 2;
  // A date YYYYMMDD, written as the program writes dates ("16/05/2024"); empty while it is 0.
  BOOL bFecha = FALSE;
};

struct tagVALOR_ESTADISTICA {
  CString nombre;
  CString valor;
};

using CreadorEstadistica = std::function<CFuenteDatos*()>;

// Registers (or, with an empty creator, removes) the calculator and its items.
void RegistrarEstadistica(CreadorEstadistica creador, std::vector<tagRESULTADO_ESTADISTICA> resultados);
BOOL HayEstadisticaRegistrada();
std::vector<tagRESULTADO_ESTADISTICA> GetResultadosEstadistica();

// The statistics of `negocios` (closed trades, in closing order) as the trading system computes them
// at the end of a calculation; one value per registered item, in the table's order. FALSE (and no
// values) when nothing is registered.
BOOL CalcularResultados(const std::vector<tagNEGOCIO>& negocios, std::vector<tagVALOR_ESTADISTICA>& valores);

// The text of a value as the report, the optimizer and the converter write it: an integer value
// as it is ("20240115"), any other with two decimals, a decimal comma and thousands points
// ("-1.234,57"), never a negative zero; with nDecimales above 2, up to that many decimals
// ("-0,0051", "1,60").
CString TextoValorEstadistica(double dValor, BOOL bEntero, int nEntero, int nDecimales = 2);
