// "AnnVolatility" (type 13): annualised volatility, the standard deviation (population form) of the
// logarithmic returns ln(P(b) / P(b - 1)) over n bars, times 100 and a factor chosen by the
// compression of the primary source:
//
//   compression     factor
//   minutes         whole part of 10 / n, plus 1 (2 with n = 10)
//   days            15.97
//   weeks           7.14
//   months          3.4
//   ticks, other    15.97
//
// The compression is read again at every calculation. A return whose prices are not positive (or
// have no value) has none, and the deviations whose window holds it have none either. First valid
// bar n. Parameters: [0] n (int, 10), [1] price field (int, 0); ignored unless n > 0.
//
// The constructor takes the chart's symbol record by value and keeps the copy; no calculation reads
// it.
#pragma once

#include "symbols/simbolos.h"
#include "yrbcore/calculo.h"

class COscVAP : public COscilador {
  DECLARE_DYNAMIC(COscVAP)
public:
  static constexpr long TIPO = 13;
  static constexpr const char* NOMBRE = "AnnVolatility";
  // Compression codes of the factor.
  enum : int { CODIGO_DIAS = 0, CODIGO_SEMANAS = 1, CODIGO_MESES = 2, CODIGO_MINUTOS = 3 };

  COscVAP(tagSIMBOLO simbolo, CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscVAP() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  int GetCampo() const { return m_nCampo; }
  int GetCodigoCompresion() const { return m_nCompresion; }
  const tagSIMBOLO& GetSimboloCopia() const { return m_Simbolo; }
  // The factor of the current compression code and period.
  double GetFactor() const;

private:
  void LeerCompresion();

  int m_nPeriodo = 10;
  int m_nCampo = 0;
  int m_nCompresion = CODIGO_DIAS;
  tagSIMBOLO m_Simbolo;
  CBufferCalculo m_R, m_S;
};
