// Registers a figures2 class by its object type and, when it has one, the drawing tool that makes it.
#pragma once

#include "chartbase/registroclases.h"

namespace orv::figures2 {

template <class T>
void RegistrarClaseHerramienta(int nTipo, int nHerramienta) {
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  r.RegistrarClase(nTipo, [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f,
                             CObjetoGrafico* p, CControlEscalaAbstract* e, int n) -> CObjetoGrafico* {
    return new T(rc, v, a, f, p, e, n);
  });
  if (nHerramienta > 0) r.RegistrarHerramienta(nHerramienta, nTipo);
}

}  // namespace orv::figures2
