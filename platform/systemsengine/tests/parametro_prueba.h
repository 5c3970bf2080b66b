// A parameter of a system's list as the optimizer's tests build them: a name, a type, its limits
// (0 and 0: none) and its role.
#pragma once

#include "yrbcore/parametros.h"

namespace orv::test {

inline tagPARAMETRO Parametro(const char* nombre, BYTE tipo, double inferior = 0, double superior = 0,
                              BYTE des = PARAM_DES_ENTRADA) {
  tagPARAMETRO p(0);
  p.DesFormal = des;
  p.Tipo = tipo;
  p.SetNombre(nombre);
  p.LimInferior = inferior;
  p.LimSuperior = superior;
  return p;
}

}  // namespace orv::test
