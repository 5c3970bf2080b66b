// "QLO" (type 88): the close classified against the quarter levels of an embedded block tool
// (CHerrQLI built on line 0 of the same source): 2 at or above the 75 % level, -2 at or below
// the 25 % level, otherwise 1 at or above the 50 % level and -1 below it. Accepts open ranges.
// A new bar moves every slot of the block tool, so a calculation after the count changed covers
// the whole series; a rewrite of the newest bar covers only the bars asked for.
#pragma once

#include "tools1/herrqli.h"
#include "yrbcore/calculo.h"

class COscQLO : public COscilador {
  DECLARE_DYNAMIC(COscQLO)
public:
  static constexpr long TIPO = 88;
  static constexpr const char* NOMBRE = "QLO";

  explicit COscQLO(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscQLO() override;

  // [0] block length (int); 0 or below changes nothing. The block tool receives the length with
  // the levels it holds.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetBloque() const { return m_nBloque; }
  CHerrQLI* GetNiveles() const { return m_pQLI; }

private:
  void PasarParametros();

  int m_nBloque = 20;
  int m_nTotalCalculado = 0;  // the count of the last calculation
  CHerrQLI* m_pQLI = nullptr;
};
