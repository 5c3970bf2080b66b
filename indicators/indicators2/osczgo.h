// "ZGO" (type 79): the place of the price within the current leg of an embedded zig-zag, in per
// cent: (price - previous pivot) x 100 / (last pivot - previous pivot), 0 at the previous pivot,
// 100 at the last one, and 0 while there is no earlier pivot or both are equal. Accepts open
// ranges.
//
// The zig-zag values (Z) and the previous pivot of every bar are kept per object. An update
// recomputes from the first bar the zig-zag repainted, so it gives the values of a full run.
#pragma once

#include "tools1/herrzig.h"
#include "yrbcore/calculo.h"

class COscZGO : public COscilador {
  DECLARE_DYNAMIC(COscZGO)
public:
  static constexpr long TIPO = 79;
  static constexpr const char* NOMBRE = "ZGO";

  explicit COscZGO(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscZGO() override;

  // [0] reversal in per cent (double view, taken when above 0.0), [1] price field (int, always).
  // The zig-zag receives both through its typed setters, so 2.5 % stays 2.5 %.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  double GetReversion() const { return m_dReversion; }
  int GetCampo() const { return m_nCampo; }
  CHerrZIG* GetZigZag() const { return m_pZIG; }

private:
  int m_nCampo = 0;
  double m_dReversion = 5.0;
  CHerrZIG* m_pZIG = nullptr;
  CBufferCalculo m_Z;       // the zig-zag's value at every bar
  CBufferCalculo m_Previo;  // the pivot before Z at every bar (the marker when none)
  long m_lUltimaCalculada = -1;
};
