// The actions of appshot for the horizontal ticker:
//
//   ticker NAME CODE...    the data-server client's event 2 with a list whose path is NAME and
//                          whose codes are the CODEs, as the quote table's "send to ticker" raises
//                          it: the main frame makes a strip titled NAME that shows those codes
#include "app/halvarinapp.h"
#include "charts/clientert.h"
#include "guion.h"
#include "tickerband/listaticker.h"

namespace orv::appshot {
namespace {

std::string AccionTicker(Contexto& ctx, const std::vector<std::string>& a) {
  if (a.size() < 2) return "uso: ticker NOMBRE CODIGO...";
  CClienteRT* cliente = App(ctx) ? App(ctx)->GetClienteRT() : nullptr;
  if (!cliente) return "no hay cliente del servidor de datos";
  st_lista_ticker lista;
  lista.strRuta = a[0].c_str();
  for (std::size_t i = 1; i < a.size(); ++i) lista.aCodigos.Add(a[i].c_str());
  cliente->SubirEvento(2, 0, &lista);
  Asentar();
  return {};
}

const bool kRegistradas = [] {
  RegistrarAccion({"ticker", false, AccionTicker});
  return true;
}();

}  // namespace
}  // namespace orv::appshot
