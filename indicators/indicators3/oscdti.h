// "StandardDev" (type 36): the standard deviation of a price field over the last n bars
// (population form, divided by n). First valid bar n - 1; a window with a bar without value gives
// none.
//
// Parameters: [0] period n (int, 10), [1] price field (int, 0); the whole call is ignored unless
// n > 0.
#pragma once

#include "yrbcore/calculo.h"

#include <cmath>

class COscDTI : public COscilador {
  DECLARE_DYNAMIC(COscDTI)
public:
  static constexpr long TIPO = 36;
  static constexpr const char* NOMBRE = "StandardDev";

  explicit COscDTI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscDTI() override;
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  int GetCampo() const { return m_nCampo; }

  // The population deviation of get(b) over from..to (the marker when one has no value): two
  // passes over the window, mean first. Shared by the deviation volatilities.
  template <class G>
  static double Desviacion(const G& get, long desde, long hasta) {
    if (desde < 0 || hasta < desde) return YRB_SIN_VALOR;
    double suma = 0.0;
    bool hueco = false;
    for (long j = desde; j <= hasta; ++j) {
      const double v = get(j);
      hueco |= EsSinValor(v);
      suma += v;
    }
    if (hueco) return YRB_SIN_VALOR;
    const double n = static_cast<double>(hasta - desde + 1);
    const double media = suma / n;
    double cuadrados = 0.0;
    for (long j = desde; j <= hasta; ++j) {
      const double d = get(j) - media;
      cuadrados += d * d;
    }
    return std::sqrt(cuadrados / n);
  }

private:
  int m_nPeriodo = 10;
  int m_nCampo = 0;
};
