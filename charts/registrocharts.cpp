#include "charts/registrocharts.h"

#include "catalogs/admcatalogo.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/objetossustitutos.h"
#include "charts/creadorfuentes.h"

#include <memory>

namespace orv {

void RegistrarObjetos_charts() {
  RegistrarObjetosSustitutos();
  // The series and indicator stand-ins name a user calculation's project in their source fields.
  COGDatosSimple::SetLectorProgId([](CAdmCatalogo* pCatalogo, long lId) -> CString {
    return pCatalogo != nullptr ? pCatalogo->GetItemProgId(lId) : CString();
  });
  CAdministradorGrafico::SetFabricaCreador(
      [](CAdministradorGrafico* pMotor) -> std::unique_ptr<CCreadorAbstract> {
        return std::make_unique<CCreadorFuentes>(pMotor);
      });
}

}  // namespace orv
