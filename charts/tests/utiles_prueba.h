// Small makers the charts tests share: a catalog parameter and a text variant.
#pragma once

#include "base/variant.h"
#include "yrbcore/parametros.h"

namespace orv::test {

// A catalog parameter with its default (also its current and original value) and its limits.
inline tagPARAMETRO ParametroCatalogo(const char* nombre, BYTE des, BYTE tipo, double defecto, double inferior = 0,
                                      double superior = 0) {
  tagPARAMETRO p;
  p.SetNombre(nombre);
  p.DesFormal = des;
  p.Tipo = tipo;
  p.Actual = defecto;
  p.Predeterminado = defecto;
  p.Original = defecto;
  p.LimInferior = inferior;
  p.LimSuperior = superior;
  return p;
}

// A VT_BSTR variant of a UTF-8 text (the caller clears it).
inline VARIANT VarianteTexto(const char* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = orv::BstrFromUtf8(s);
  return v;
}

}  // namespace orv::test
