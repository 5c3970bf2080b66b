// The table's macros: made through the chart's data-source manager, given parameters, listed,
// deleted by name, and stored in the table file by name and parameters. The manager of this
// system makes none (it tells the user that tables do not run user code yet): a stored macro
// record that did not become a macro is kept as it was read and written back in its place.
#include "quotesheets/listatick.h"

#include "base/file.h"
#include "chartbase/admgraficoabstract.h"
#include "chartengine/admfuentesabstract.h"

#include <algorithm>

namespace {

// A macro as a table file stores it: its name, its parameter count and each parameter.
orv::tablas::MacroFichero RegistroDeMacro(const CMacroTabla& macro) {
  orv::tablas::MacroFichero registro;
  registro.strNombre = macro.GetNombre();
  SAFEARRAY* pParametros = macro.GetSafeArray();
  const int nParametros = macro.GetNumeroParametros();
  LONG lInferior = 0;
  if (pParametros != nullptr) SafeArrayGetLBound(pParametros, 1, &lInferior);
  for (int i = 0; i < nParametros; ++i) {
    LONG indice = lInferior + i;
    COleVariant valor;
    if (SafeArrayGetElement(pParametros, &indice, &valor) < 0) VariantClear(&valor);
    registro.parametros.push_back(valor);
  }
  CMemFile memoria;
  {
    CArchive ar(&memoria, CArchive::store);
    ar << registro.strNombre << nParametros;
    for (const COleVariant& valor : registro.parametros) ar << valor;
    ar.Close();
  }
  const BYTE* datos = memoria.GetData();
  registro.bytes.assign(datos, datos + memoria.GetLength());
  return registro;
}

// A record's parameters as a one-dimensional array with lower bound 1; null when it has none.
SAFEARRAY* ParametrosDe(const orv::tablas::MacroFichero& registro) {
  if (registro.parametros.empty()) return nullptr;
  SAFEARRAY* pArray = SafeArrayCreateVector(VT_VARIANT, 1, static_cast<ULONG>(registro.parametros.size()));
  if (pArray == nullptr) return nullptr;
  LONG indice = 1;
  for (const COleVariant& valor : registro.parametros) {
    VARIANT copia = valor;
    SafeArrayPutElement(pArray, &indice, &copia);
    ++indice;
  }
  return pArray;
}

}  // namespace

CMacroTabla* CListaTick::CrearMacro(const CString& nombre, SAFEARRAY* pParametros) {
  CAdmFuentesAbstract* pFuentes = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetAdmFuentes() : nullptr;
  if (pFuentes == nullptr) return nullptr;
  CMacroTabla* pMacro = pFuentes->CrearMacroTabla(nombre, this);
  if (pMacro == nullptr) return nullptr;
  m_aMacros.push_back(pMacro);
  pMacro->OnSetParameters(pParametros);
  pMacro->OnTableInitialized();
  return pMacro;
}

void CListaTick::ReAplicarMacro(CMacroTabla* pMacro, SAFEARRAY* pParametros) {
  if (pMacro == nullptr) return;
  // A macro is in the list once; a name may be on several.
  for (CMacroTabla* p : std::vector<CMacroTabla*>(m_aMacros)) {
    if (p != pMacro) continue;
    p->OnSetParameters(pParametros);
    p->OnTableInitialized();
  }
}

void CListaTick::GetMacros(CStringArray* pNombres) const {
  if (pNombres == nullptr) return;
  for (const CMacroTabla* p : m_aMacros) pNombres->Add(p->GetNombre());
}

void CListaTick::BorraMacro(const CString& nombre) {
  // Taken out of the list first: a macro's destructor finds the list without it.
  std::vector<CMacroTabla*> borradas;
  auto it = m_aMacros.begin();
  while (it != m_aMacros.end()) {
    if ((*it)->GetNombre() == nombre) {
      borradas.push_back(*it);
      it = m_aMacros.erase(it);  // the entry that moved into its place is examined next
    } else {
      ++it;
    }
  }
  for (CMacroTabla* p : borradas) delete p;
}

void CListaTick::LimpiarMacros() {
  CStringArray nombres;
  GetMacros(&nombres);
  for (INT_PTR i = 0; i < nombres.GetSize(); ++i) BorraMacro(nombres[i]);
}

void CListaTick::CrearMacrosFichero(const std::vector<orv::tablas::MacroFichero>& registros) {
  // One request per stored record, in file order.
  for (const orv::tablas::MacroFichero& registro : registros) {
    SAFEARRAY* pParametros = ParametrosDe(registro);
    CrearMacro(registro.strNombre, pParametros);
    if (pParametros != nullptr) SafeArrayDestroy(pParametros);
  }
}

void CListaTick::GuardarMacrosVba(CArchive& ar) {
  std::vector<orv::tablas::MacroFichero> registros;
  for (const CMacroTabla* p : m_aMacros) registros.push_back(RegistroDeMacro(*p));
  orv::tablas::EscribirMacros(ar, registros);
}
