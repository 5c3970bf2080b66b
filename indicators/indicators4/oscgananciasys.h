// The gain lines of a trading system: indicators that compute nothing and answer the lines of
// their base source, the trading system given as provider 0.
//
//   "Ganancia Sys puntos" (139)      COscGananciaSysPuntos      the system's line 0 (points)
//   "Ganancia Sys porcentual" (138)  COscGananciaSysPorcentual  the system's line 1 (per cent)
//
// Line 1 of either answers the base's dates and times (fields 5 and 6 of its line 0) and 0 for any
// other field. Both lines hold one value per bar of the system's gain lines, so the count of every
// line is the base's GetTotalDatos(0): the system's own line 1 count is its number of closed trades
// (what its statistics read), which is not a number of bars. Without a base source the object has
// 0 bars and every value is the no-value marker.
#pragma once

#include "base/cstring.h"
#include "yrbcore/calculo.h"

class COscGananciaSys : public COscilador {
  DECLARE_DYNAMIC(COscGananciaSys)
public:
  // Appends to its parameter list "Fuente Base" (role 1, type 7) and the description of its output
  // line (role 2, type 7, named by the name string, red).
  COscGananciaSys(const CString& nombre, int nTipo, CFuenteDatos* pFuente, int nPorcentual);

  int EsLineaValida(int nLinea) override;
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;
  int GetTotalDatos(int nLinea) override;

  int GetPorcentual() const { return m_nPorcentual; }

private:
  CFuenteDatos* Base();

  int m_nPorcentual;
};

class COscGananciaSysPuntos : public COscGananciaSys {
  DECLARE_DYNAMIC(COscGananciaSysPuntos)
public:
  static constexpr long TIPO = 139;
  static constexpr const char* NOMBRE = "Ganancia Sys puntos";
  // The int is not used.
  explicit COscGananciaSysPuntos(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
};

class COscGananciaSysPorcentual : public COscGananciaSys {
  DECLARE_DYNAMIC(COscGananciaSysPorcentual)
public:
  static constexpr long TIPO = 138;
  static constexpr const char* NOMBRE = "Ganancia Sys porcentual";
  explicit COscGananciaSysPorcentual(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
};
