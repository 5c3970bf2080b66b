#include "vbahost/osciladorapp.h"

#include "com/userlibs.h"
#include "vbahost/osciladorvba.h"

// ---- placeholder bodies: the automation objects are being built -------------------------------

OsciladorApp::OsciladorApp(COsciladorVba* pOscilador) : CUserAppBase(Class(), 1), m_pOscilador(pOscilador) {}
OsciladorApp::~OsciladorApp() = default;
const orv::com::ClassInfo& OsciladorApp::Class() {
  static const orv::com::ClassInfo info(orv::com::userlib::IOscUserApp(), "OscUserApp");
  return info;
}
HRESULT OsciladorApp::SetIndicatorValue(double, long, long) { return E_FAIL; }
HRESULT OsciladorApp::Alert(const CString&) { return S_OK; }
