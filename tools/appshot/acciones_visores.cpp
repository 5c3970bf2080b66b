// The actions of appshot for the floating real-time viewers:
//
//   visor CODE FIELD   the request for a viewer of a symbol's quote field that the quote table's
//                      command sends (the data client's event 0): the program opens a viewer of
//                      that code and field. It fails unless a viewer of the code is then open.
#include "app/halvarinapp.h"
#include "charts/clientert.h"
#include "figures2/visortr.h"
#include "guion.h"

#include <climits>
#include <cstdint>

namespace orv::appshot {
namespace {

std::string AccionVisor(Contexto& ctx, const std::vector<std::string>& a) {
  long long campo = 0;
  if (a.size() != 2 || a[0].empty() || !Entero(a[1], campo) || campo < INT32_MIN || campo > INT32_MAX)
    return "uso: visor CODIGO CAMPO";
  CClienteRT* cliente = App(ctx) ? App(ctx)->GetClienteRT() : nullptr;
  if (!cliente) return "el programa no tiene cliente de datos";
  std::int32_t n = static_cast<std::int32_t>(campo);
  cliente->SubirEvento(0, reinterpret_cast<LPARAM>(a[0].c_str()), &n);
  Asentar();
  for (CWnd* w : App(ctx)->m_arrayVisores.Snapshot()) {
    auto* visor = dynamic_cast<CVisorTR*>(orv::LiveWindowObject(w));
    if (visor && visor->GetCodigoSimbolo() == a[0].c_str() && visor->GetCampo() == n) return {};
  }
  return "no se abrió el visor de " + a[0];
}

const bool kRegistradas = [] {
  RegistrarAccion({"visor", false, AccionVisor});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
