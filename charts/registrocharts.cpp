#include "charts/registrocharts.h"

#include "chartengine/admgrafico.h"
#include "chartstandins/objetossustitutos.h"
#include "charts/creadorfuentes.h"

#include <memory>

namespace orv {

void RegistrarObjetos_charts() {
  RegistrarObjetosSustitutos();
  CAdministradorGrafico::SetFabricaCreador(
      [](CAdministradorGrafico* pMotor) -> std::unique_ptr<CCreadorAbstract> {
        return std::make_unique<CCreadorFuentes>(pMotor);
      });
}

}  // namespace orv
