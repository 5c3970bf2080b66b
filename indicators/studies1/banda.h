// CEstBanda, "Banda" (type id 12): one line displaced from a price of its source, with no
// look-back.
//   kind 0 linear:      p + width
//   kind 1 percentage:  p + p * width / 100
//   kind 2 volatility:  p + (high - low) of the primary source (width unused)
// A bar whose price is the no-value marker, whose result is exactly 0, or whose kind is unknown
// carries the marker; so does every bar outside the range of the last calculation.
#pragma once

#include "base/cstring.h"
#include "yrbcore/calculo.h"

enum TIPO_BANDA : int { BANDA_LINEAL = 0, BANDA_PORCENTUAL = 1, BANDA_VOLATILIDAD = 2 };

class CEstBanda : public CEstudio {
  DECLARE_DYNAMIC(CEstBanda)
public:
  // The factory passes kind 0, field 0 and width 0.0.
  CEstBanda(CFuenteDatos* pFuente, int nLinea, int nTipo, int nCampo, double ancho);
  ~CEstBanda() override;

  // [0] kind (int, 0 to 2), [1] field (int, a price-field code), [2] width (double). A kind or
  // field outside its codes changes nothing.
  void ModificarParametros(st_variable* pValores) override;
  // Kind word ("Lineal", "Porcentual", "Volatilidad"), field word (the price-field words) and
  // width. An unknown kind word changes nothing; an unknown field word means the close.
  virtual void ModificarParametros(CString tipo, CString campo, double ancho);
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetTipo() const { return m_nTipo; }
  int GetCampo() const { return m_nCampo; }
  double GetAncho() const { return m_dAncho; }
  // The kind code of a word, or -1 when the word names no kind.
  static int GetTipoBanda(const CString& palabra);

protected:
  int m_nTipo;
  int m_nCampo;
  double m_dAncho;

private:
  // Bars desde..hasta from stored arrays (the provider's field, the primary source's high and low
  // for the volatility kind), two at a time, with the arithmetic of the general loop; FALSE, nothing
  // written, when an array is missing or the kind needs the general loop.
  BOOL EnSitio(const tagPROVEEDOR& p, CFuenteDatos* primaria, long desde, long hasta, double* out);

  // The bars the last calculation wrote (-1, -1: none): the only ones a new call has to clear.
  long m_lEscritaDesde = -1;
  long m_lEscritaHasta = -1;
};
