// A band line of an oscillator (a constant level over the bars) that remembers which bars already
// hold its level, so that a recalculation with the same level writes only the bars it has not
// written yet, instead of a whole line of the same number again.
//
//   orv::CBandaEscrita m_banda;                        // one per band line
//   m_banda.Situar(*this, 1, lPrimera, lUltima, nivel);  // in Calcular, for SituarBanda
//   m_banda.Olvidar();                                 // in ResetLineas, on a whole recalculation
#pragma once

#include "yrbcore/calculo.h"

#include <algorithm>
#include <cstring>

namespace orv {

class CBandaEscrita {
public:
  // Writes `nivel` into line nLinea of osc at bars lPrimera..lUltima (clipped to the line), as
  // COscilador::SituarBanda, leaving out the bars known to hold that very level (to the bit) in the
  // same storage.
  void Situar(COscilador& osc, int nLinea, long lPrimera, long lUltima, double nivel) {
    const double* datos = osc.GetLinea(nLinea);
    const long desde = std::max(lPrimera, 0L);
    const long hasta = std::min(lUltima, static_cast<long>(osc.GetCapacidadLinea(nLinea)) - 1);
    if (datos == nullptr || desde > hasta) return;
    const bool igual = datos == m_datos && std::memcmp(&nivel, &m_nivel, sizeof nivel) == 0;
    if (igual && desde >= m_desde && hasta <= m_hasta) return;
    osc.SituarBanda(nLinea, static_cast<int>(desde), static_cast<int>(hasta), nivel);
    if (igual && desde <= m_hasta + 1 && hasta >= m_desde - 1) {
      m_desde = std::min(m_desde, desde);
      m_hasta = std::max(m_hasta, hasta);
    } else {
      m_datos = datos;
      m_desde = desde;
      m_hasta = hasta;
      m_nivel = nivel;
    }
  }
  // The line was cleared: nothing of it is known any more.
  void Olvidar() { *this = CBandaEscrita{}; }
  // Olvidar on a whole recalculation (YRB_MODO_TOTAL), which clears the lines.
  void OlvidarSiTotal(YrbModoEx modo) {
    if ((modo & YRB_MODO_TOTAL) != 0) Olvidar();
  }

private:
  const double* m_datos = nullptr;  // the line's storage when they were written
  long m_desde = 0, m_hasta = -1;
  double m_nivel = 0.0;
};

}  // namespace orv
