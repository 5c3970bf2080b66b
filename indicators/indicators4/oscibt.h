// "SpreadOsc" (type 39): the spread of the cumulative percentage changes of the closes of two
// instruments. Each source's change at its bar k is (x[k] - x[k-1]) x 100 / x[k]; C0 and C1 sum
// the changes of provider 0 and provider 1 bar by bar of the date source, and line 0 is C0 - C1.
// Lines: 0 spread, 1 band (from the first bar of the calculation to the last bar). Parameter:
// [0] band level L (double, 0.0); a call without an array changes nothing. First valid bar 1.
//
// Alignment (see oscdosfuentes.h): the earlier end only on a restart (a continuation runs to
// provider 1's last bar). A restart starts one bar after the later first date, sets line 0 and
// both sums to 0.0 at every bar and begins each sum with the change of its first bar; the bars
// after the last one it reaches have no value (no bar has one when it reaches none). A
// continuation first repeats the value before its first bar on every bar from there on, then goes
// on from the sums it kept.
//
// Each change of a source is counted once: a step of the walk adds the changes of the source's
// bars from the one after the bar it last counted up to its current bar, so a source that stays on
// a bar (a day it lacks) adds nothing and one that passes over bars adds theirs. A bar of the date
// source passed over keeps the sums of the bar before it (and has no value in line 0). A change
// that cannot be computed (the first bar of a source, a close of 0, a price without value) adds 0.
#pragma once

#include "indicators4/oscdosfuentes.h"

class COscIBT : public COscDosFuentes {
  DECLARE_DYNAMIC(COscIBT)
public:
  static constexpr long TIPO = 39;
  static constexpr const char* NOMBRE = "SpreadOsc";

  explicit COscIBT(const CArray<tagPROVEEDOR>& proveedores);
  ~COscIBT() override;

  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  using COscDosFuentes::GetFinIndexBar;
  using COscDosFuentes::GetIniIndexBar;
  using COscDosFuentes::GetProveedorFecha;
  double GetBanda() const { return m_dBanda; }

private:
  double m_dBanda = 0.0;
  CBufferCalculo m_C0, m_C1;  // the cumulative changes by bar of the date source
  CBufferCalculo m_U0, m_U1;  // the source bar whose change each sum counted last (marker: none)
};
