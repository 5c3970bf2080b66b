/*
 * Starts and drives the user code of indicators, trading systems and paint bars, with one thread
 * class for each kind. InitInstance goes through one template that makes the automation object,
 * starts the runtime and answers the owner; later requests go through CalcularRango and
 * AplicarParametros, which work the same for the three kinds. The GUI side brackets a request with
 * the remaining functions: the range is cut to the bars, the thread is marked, and the mark is
 * taken back if the thread has ended. The two sides share the thread's m_bReinit and m_bOcupado.
 */
#include "vbahost/threadsvba.h"

#include <algorithm>
#include <exception>

#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "vba/automation.h"
#include "vbahost/osciladorapp.h"
#include "vbahost/osciladorvba.h"
#include "vbahost/painbarapp.h"
#include "vbahost/painbarvba.h"
#include "vbahost/propietariovba.h"
#include "vbahost/sistemaapp.h"
#include "vbahost/sistemavba.h"
#include "yrbcore/fuentedatos.h"

// The macro lets MFC create a thread from its runtime class alone, which is why the three
// constructors take no arguments and the owner's kind is only checked later, in Arrancar.
IMPLEMENT_DYNCREATE(CThreadOsc, CThreadBase)
IMPLEMENT_DYNCREATE(CThreadSys, CThreadBase)
IMPLEMENT_DYNCREATE(CThreadBar, CThreadBase)

namespace {

// The start of a kind's thread: its automation object on the owner and the chart, the runtime
// with the user instance, then the owner's init result and the answer. A start that fails is
// reported (the loader's reason, else string 25525) and releases what it obtained.
template <class App, class Propietario>
BOOL Arrancar(CThreadBase& hilo, const char* pszClaseApp, const orv::com::InterfaceDesc& eventos) {
  bool ok = false;
  try {
    hilo.ConPropietario([&](CPropietarioVba& propietario) {
      // An owner of another class fails the cast and no automation object is made; the null test
      // after the callback turns that into a failed start.
      if (auto* duenyo = dynamic_cast<Propietario*>(&propietario)) {
        hilo.m_pApp = new App(duenyo);
        hilo.m_pApp->SetPropietario(&propietario);
        hilo.m_pApp->SetAdministrador(propietario.GetAdmGrafico());
      }
    });
    // The && keeps the runtime from being started without an automation object.
    ok = hilo.m_pApp != nullptr && hilo.IniciarRuntime(pszClaseApp, eventos);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    hilo.InformarError(IDS_VBA_ERROR_LANZAR);
    hilo.LiberarRuntime();
  }
  // Sent after success and failure alike, and after any release, so the owner gets its answer only
  // once the thread's state is settled.
  hilo.AvisarInit(ok ? TRUE : FALSE);
  return ok ? TRUE : FALSE;
}

}  // namespace

// ---- what the kinds share ------------------------------------------------------------------------

void CalcularRango(CThreadBase& hilo) {
  hilo.m_bOcupado = 1;
  auto fallo = [&] {
    hilo.Invalidar();
    hilo.InformarError(IDS_VBA_ERROR_EJECUCION);
  };
  try {
    HRESULT hr = S_OK;
    if (hilo.m_bReinit) {
      // Released before the event because user code asks for its data again in OnInitCalculate;
      // released afterwards, the new requests would be lost.
      if (hilo.m_pApp != nullptr) hilo.m_pApp->LiberarSolicitados();
      hr = hilo.LanzarEvento("OnInitCalculate");
      if (FAILED(hr))
        fallo();
      else if (hr == S_OK && hilo.m_pApp != nullptr)
        // What user code asked for while starting afresh is calculated before the range runs,
        // which reads its values from the first bar.
        hilo.m_pApp->RecalcularSolicitados(hilo.m_lPrimera, hilo.m_lUltima);
    } else if (hilo.m_pApp != nullptr) {
      hilo.m_pApp->RecalcularSolicitados(hilo.m_lPrimera, hilo.m_lUltima);
    }
    // Tests for S_OK and not SUCCEEDED: a cancelled OnInitCalculate gives S_FALSE, which counts as
    // success but must stop the request here. Without a fresh start hr is still S_OK from its
    // declaration.
    if (hr == S_OK) {
      // The app's reads take the main input once for the range.
      struct Rango {
        // The destructor ends the range on every way out of the block, an exception included, and
        // only after DespuesDeCalcular has run.
        CUserAppBase* app;
        explicit Rango(CUserAppBase* a) : app(a) {
          if (app != nullptr) app->EmpezarRango();
        }
        ~Rango() {
          if (app != nullptr) app->TerminarRango();
        }
      } rango(hilo.m_pApp);
      hr = hilo.LanzarEvento("OnCalculateRange",
                             {orv::vba::Value::Lng(static_cast<std::int32_t>(hilo.m_lPrimera)),
                              orv::vba::Value::Lng(static_cast<std::int32_t>(hilo.m_lUltima))});
      if (FAILED(hr))
        fallo();
      else if (hr == S_OK)
        hilo.ConPropietario([](CPropietarioVba& propietario) { propietario.DespuesDeCalcular(); });
    }
  } catch (const std::exception&) {
    // Host work that failed outside user code: the source is no longer trusted.
    hilo.m_Error.reset();
    fallo();
  }
  // Lowered before Avisar, so that an owner reacting to the answer no longer finds the thread busy
  // and can send its next request.
  hilo.m_bOcupado = 0;
  hilo.Avisar();
}

HRESULT LanzarParametros(CThreadBase& hilo, SAFEARRAY** ppLista) {
  if (ppLista == nullptr || *ppLista == nullptr) return E_POINTER;
  try {
    VARIANT v{};
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = *ppLista;  // read, not taken: the caller destroys the array
    orv::vba::Value lista = orv::vba::ValueFromVariant(v, &orv::com::Converter());
    return hilo.LanzarEventoConLista("OnSetParameters", {}, std::move(lista));
  } catch (const orv::vba::RuntimeError& e) {
    // Kept in the thread so that the error's details outlive the handler; the caller itself sees
    // only E_FAIL.
    hilo.m_Error = e;
    return E_FAIL;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

void AplicarParametros(CThreadBase& hilo) {
  try {
    hilo.ConstruirParametros();
  } catch (const std::exception&) {
    hilo.Invalidar();
  }
  hilo.Avisar();
}

bool PropietarioOcupado(const CPropietarioVba& propietario) {
  const CThreadBase* hilo = propietario.GetThread();
  return propietario.EstaOcupado() || (hilo != nullptr && hilo->m_bOcupado.load() != 0);
}

void PrepararPeticion(CPropietarioVba& propietario, BOOL bReinit) {
  if (CThreadBase* hilo = propietario.GetThread()) {
    // CalcularRango reads this flag and never resets it, so each request has to set its own value
    // first.
    hilo->m_bReinit = bReinit ? 1 : 0;
    hilo->m_bOcupado = 1;
  }
}

// With 100 bars, a request for 40 to 100 becomes 40 to 99, and one for 100 to 100 becomes the
// single bar 99. With no bars the first bar is held at 0 and the result is false; a range whose
// first bar lies after its last is refused too.
bool AcotarRango(long& lPrimera, long& lUltima, long lBarras, BOOL bTotal) {
  if (bTotal) lPrimera = 0;
  if (bTotal || lUltima > lBarras - 1) lUltima = lBarras - 1;
  lPrimera = std::max(0L, std::min(lPrimera, lBarras - 1));
  return lBarras > 0 && lPrimera <= lUltima;
}

void TerminarPeticion(CPropietarioVba& propietario) {
  CThreadBase* hilo = propietario.GetThread();
  if (hilo != nullptr && hilo->GetExitCode() != STILL_ACTIVE) hilo->m_bOcupado = 0;
}

// ---- indicators ------------------------------------------------------------------------------------

CThreadOsc::CThreadOsc() { m_strEventos = "Indicator"; }
BOOL CThreadOsc::InitInstance() {
  return Arrancar<OsciladorApp, COsciladorVba>(*this, "OscUserApp", orv::com::userlib::Indicator());
}
void CThreadOsc::OnCalculateRange() { CalcularRango(*this); }
void CThreadOsc::OnSetParameters() { AplicarParametros(*this); }
HRESULT CThreadOsc::LanzarSetParameters(SAFEARRAY** ppLista) { return LanzarParametros(*this, ppLista); }

// ---- trading systems -------------------------------------------------------------------------------

CThreadSys::CThreadSys() { m_strEventos = "System"; }
BOOL CThreadSys::InitInstance() {
  return Arrancar<SistemaApp, CSistemaVba>(*this, "SysUserApp", orv::com::userlib::System());
}
void CThreadSys::OnCalculateRange() { CalcularRango(*this); }
void CThreadSys::OnSetParameters() { AplicarParametros(*this); }
HRESULT CThreadSys::LanzarSetParameters(SAFEARRAY** ppLista) { return LanzarParametros(*this, ppLista); }

// ---- paint bars and studies ------------------------------------------------------------------------

CThreadBar::CThreadBar() { m_strEventos = "Study"; }
// The kinds differ only in the types, class name and event interface given here; CalcularRango
// needs no more than the base pointer m_pApp.
BOOL CThreadBar::InitInstance() {
  return Arrancar<PainbarApp, CPainbarVba>(*this, "DrwUserApp", orv::com::userlib::Study());
}
void CThreadBar::OnCalculateRange() { CalcularRango(*this); }
void CThreadBar::OnSetParameters() { AplicarParametros(*this); }
HRESULT CThreadBar::LanzarSetParameters(SAFEARRAY** ppLista) { return LanzarParametros(*this, ppLista); }
