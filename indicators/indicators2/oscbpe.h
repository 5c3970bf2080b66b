// "BPE" (type 102): the exponential average of the Bollinger band oscillator (an embedded
// COscBBN of indicators3, simple average, no band). Accepts open ranges.
//
// The average is seeded at bar c = n + 2s - 3 (27 with the defaults) with the mean of the
// oscillator over the n bars ending there, taken from the oscillator's first valid bar n - 1 when
// the window reaches before it, and continues with factor 2 / (n + 1): the band period sets the
// smoothing, s only places the seed. Bars before c have no value. After a bar without oscillator
// value the average starts again from the next value. A calculation that starts past the bars this
// object has calculated goes back to the seed.
#pragma once

#include "indicators3/oscbbl.h"
#include "yrbcore/calculo.h"

class COscBPE : public COscilador {
  DECLARE_DYNAMIC(COscBPE)
public:
  static constexpr long TIPO = 102;
  static constexpr const char* NOMBRE = "BPE";

  // Note the order: the field comes before the period here, after it in the parameter array.
  explicit COscBPE(CFuenteDatos* pFuente = nullptr, int nLinea = 0, long s = 5, long lCampo = 0, long n = 20,
                   double k = 2.0);
  ~COscBPE() override;

  // [0] seed shift s (int), [1] period n (int), [2] width k (double), [3] field (int). s and n
  // are each taken when above 0 and k when above 0.0 (the oscillator refuses any other); the field
  // is always taken.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetDesplazamiento() const { return m_nDesplazamiento; }
  int GetPeriodo() const { return m_nPeriodo; }
  double GetAncho() const { return m_dAncho; }
  int GetCampo() const { return m_nCampo; }
  // The seed bar n + 2s - 3.
  long GetBarraSemilla() const { return m_nPeriodo + 2L * m_nDesplazamiento - 3; }
  COscBBN* GetOscilador() const { return m_pBBN; }

private:
  static double MediaExponencial(double valor, double factor, double anterior) {
    return valor * factor + (1.0 - factor) * anterior;
  }
  void PasarParametros();

  int m_nDesplazamiento = 5;
  int m_nPeriodo = 20;
  double m_dAncho = 2.0;
  int m_nCampo = 0;
  long m_lCalculadaHasta = -1;  // the last bar this object calculated with these parameters
  COscBBN* m_pBBN = nullptr;
};
