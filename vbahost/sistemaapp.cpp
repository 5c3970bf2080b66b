#include "vbahost/sistemaapp.h"

#include "com/userlibs.h"
#include "vbahost/sistemavba.h"

// ---- placeholder bodies: the automation objects are being built -------------------------------

SistemaApp::SistemaApp(CSistemaVba* pSistema) : CUserAppBase(Class(), 0), m_pSistema(pSistema) {}
SistemaApp::~SistemaApp() = default;
const orv::com::ClassInfo& SistemaApp::Class() {
  static const orv::com::ClassInfo info(orv::com::userlib::ISysUserApp(), "SysUserApp");
  return info;
}
void SistemaApp::AntesDeCambiarBarra() {}
void SistemaApp::DespuesDeCambiarBarra() {}
