// Helpers of the shell's tests that fill and inspect workspaces: the registered windows of a kind,
// and the symbols of a table as a confirmed search hands them over.
#pragma once

#include "charts/wksmanager.h"
#include "quotesheets/valorcomunic.h"
#include "ui/core/wnd.h"

#include <cstdio>
#include <vector>

namespace orv::test {

// The registered windows of the workspace that are of kind T, in registration order.
template <class T>
std::vector<T*> VentanasDe(CWksManager& wks) {
  std::vector<T*> v;
  for (CWnd* w : wks.GetVentanas())
    if (auto* t = dynamic_cast<T*>(w)) v.push_back(t);
  return v;
}

// The values of a search that found these symbol codes (the name is the ticker after the market).
inline CArrayValorComunic ValoresBusqueda(const std::vector<const char*>& codigos) {
  CArrayValorComunic valores;
  for (const char* codigo : codigos) {
    st_valor_comunic v{};
    v.nIdBusqueda = -2;
    std::snprintf(v.Codigo, sizeof v.Codigo, "%s", codigo);
    std::snprintf(v.Nombre, sizeof v.Nombre, "%s", codigo + 6);
    v.Tipo = 'V';
    valores.Add(v);
  }
  return valores;
}

}  // namespace orv::test
