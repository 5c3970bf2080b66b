/*
 * Exposes a user indicator to its project's code and passes the calls on to the data source that
 * owns it. Values are checked for line and bar here, turned into 0-based positions and stored by
 * the owner; alerts and the start bar go the same way. Each call asks for the owner anew, since it
 * reads as null once the two are detached.
 */
#include "vbahost/osciladorapp.h"

#include "com/userlibs.h"
#include "vbahost/osciladorvba.h"

OsciladorApp::OsciladorApp(COsciladorVba* pOscilador) : CUserAppBase(Class(), 1), m_pOscilador(pOscilador) {
  SetPropietario(pOscilador);
  if (pOscilador != nullptr) SetAdministrador(pOscilador->GetAdmGrafico());
}

OsciladorApp::~OsciladorApp() = default;

const orv::com::ClassInfo& OsciladorApp::Class() {
  static const orv::com::ClassInfo info = [] {
    orv::com::ClassBuilder<OsciladorApp> b(orv::com::userlib::IOscUserApp(), "OscUserApp", "OsciladorApp");
    BindComunes(b);
    b.Method("SetIndicatorValue",
             [](OsciladorApp& self, double dValor, long lLinea, long lBarsAgo) {
               const HRESULT hr = self.SetIndicatorValue(dValor, lLinea, lBarsAgo);
               if (orv::com::Failed(hr))
                 throw orv::com::Error(hr, "La línea o la barra del valor está fuera del indicador.");
             })
        .Method("Alert", [](OsciladorApp& self, std::string texto) { self.Alert(CString(texto.c_str())); });
    return b.Build();
  }();
  return info;
}

HRESULT OsciladorApp::SetIndicatorValue(double dValor, long lLinea, long lBarsAgo) {
  COsciladorVba* const oscilador = GetOscilador();
  if (oscilador == nullptr) return E_FAIL;
  if (lLinea < 1 || lLinea > 10) return E_FAIL;
  const long long barra = static_cast<long long>(oscilador->GetCurrentBar()) - lBarsAgo;
  // While a range runs, the count of bars it took.
  if (const Rango* r = m_Rango.activo ? Tomado() : nullptr;
      r != nullptr && r->totalLinea >= 0 && r->propietaria == static_cast<CFuenteDatos*>(oscilador)) {
    if (barra < 0 || barra >= r->totalLinea) return E_FAIL;
    try {
      oscilador->SetValor(dValor, static_cast<long>(barra), static_cast<int>(lLinea - 1));
    } catch (...) {
      NotarError("SetIndicatorValue");
    }
    return S_OK;
  }
  // Without a count taken for this owner the limit is read afresh: the main input's total, or the
  // indicator's own when it has no main input.
  try {
    CFuenteDatos* principal = GetEntradaPrincipal();
    const long long total = principal != nullptr ? principal->GetTotalDatos(oscilador->GetProveedor(0).Linea)
                                                 : oscilador->GetTotalDatos(0);
    if (barra < 0 || barra >= total) return E_FAIL;
    oscilador->SetValor(dValor, static_cast<long>(barra), static_cast<int>(lLinea - 1));
  } catch (...) {
    NotarError("SetIndicatorValue");
  }
  return S_OK;
}

HRESULT OsciladorApp::Alert(const CString& descripcion) {
  try {
    // The owner's Calcular sets RT to 0 for a whole calculation and 1 for an update, so
    // recalculating the history raises no alerts.
    if (COsciladorVba* oscilador = GetOscilador(); oscilador != nullptr && oscilador->GetRT() != 0)
      oscilador->Alert(descripcion);
  } catch (...) {
    NotarError("Alert");
  }
  return S_OK;
}

void OsciladorApp::SetStartBar(long lBarra) {
  try {
    if (COsciladorVba* oscilador = GetOscilador()) oscilador->SetStartBar(lBarra);
  } catch (...) {
    NotarError("StartBar");
  }
  CUserAppBase::SetStartBar(lBarra);
}
