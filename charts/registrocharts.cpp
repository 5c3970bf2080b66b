#include "charts/registrocharts.h"

#include "catalogs/admcatalogo.h"
#include "chartengine/admgrafico.h"
#include "chartengine/camposfuente.h"
#include "chartstandins/objetossustitutos.h"
#include "charts/creadorfuentes.h"
#include "symbols/simbolos.h"

#include <memory>
#include <vector>

namespace orv {

void RegistrarObjetos_charts() {
  RegistrarObjetosSustitutos();
  // The objects of a chart name a user calculation's project in their source fields.
  orv::camposfuente::SetLectorProgId([](CAdmCatalogo* pCatalogo, long lId) -> CString {
    return pCatalogo != nullptr ? pCatalogo->GetItemProgId(lId) : CString();
  });
  // A calculation shows as its catalog item, in the user's words.
  CAdministradorGrafico::SetLectorNombreItem([](CAdmCatalogo* pCatalogo, long lId) -> CString {
    return pCatalogo != nullptr ? pCatalogo->GetItemNombreVisible(lId) : CString();
  });
  CAdministradorGrafico::SetFabricaCreador(
      [](CAdministradorGrafico* pMotor) -> std::unique_ptr<CCreadorAbstract> {
        return std::make_unique<CCreadorFuentes>(pMotor);
      });
  // The chart's drop-down list of symbols shows those of the first series' vendor, from the chart's
  // own symbol table (a reload swaps the table; the chart keeps the one it holds).
  CAdministradorGrafico::SetFuenteSimbolos([](CAdministradorGrafico* pMotor, const CString& strVendor) {
    std::vector<CAdministradorGrafico::tagSIMBOLO_LISTA> lista;
    const std::shared_ptr<CAdmSimbolos> tabla = pMotor != nullptr ? pMotor->GetAdmSimbolos() : nullptr;
    if (tabla == nullptr) return lista;
    for (int i = 0; i < tabla->GetSize(); ++i) {
      const tagSIMBOLO* s = tabla->GetItem(static_cast<long>(i));
      if (s == nullptr || orv::GetTextField(s->DataVendor).CompareNoCase(strVendor) != 0) continue;
      lista.push_back({orv::GetTextField(s->Codigo), orv::GetTextField(s->Nombre)});
    }
    return lista;
  });
  // The explorer lists the symbols of a market from the chart's own symbol table.
  CAdministradorGrafico::SetFuenteMercado([](CAdministradorGrafico* pMotor, const CString& strMercado) {
    std::vector<tagSIMBOLO> lista;
    const std::shared_ptr<CAdmSimbolos> tabla = pMotor != nullptr ? pMotor->GetAdmSimbolos() : nullptr;
    if (tabla == nullptr) return lista;
    CAdmSimbolos::ListaSimbolos encontrados;
    tabla->GetItemsMercado(strMercado, &encontrados);
    for (INT_PTR i = 0; i < encontrados.GetSize(); ++i) lista.push_back(encontrados[i]);
    return lista;
  });
}

}  // namespace orv
