#include "vbahost/painbarapp.h"

#include "com/userlibs.h"
#include "vbahost/painbarvba.h"

// ---- placeholder bodies: the automation objects are being built -------------------------------

PainbarApp::PainbarApp(CPainbarVba* pPainbar) : CUserAppBase(Class(), 2), m_pPainbar(pPainbar) {}
PainbarApp::~PainbarApp() = default;
const orv::com::ClassInfo& PainbarApp::Class() {
  static const orv::com::ClassInfo info(orv::com::userlib::IDrwUserApp(), "DrwUserApp");
  return info;
}
