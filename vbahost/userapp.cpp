#include "vbahost/userapp.h"

#include "yrbcore/fuentedatos.h"

// ---- placeholder bodies: the automation objects are being built -------------------------------

CUserAppBase::CUserAppBase(const orv::com::ClassInfo& info, int nTipo) : DispatchObject(info), m_nTipo(nTipo) {}
CUserAppBase::~CUserAppBase() = default;
void CUserAppBase::SetPropietario(CPropietarioVba* pPropietario) { m_pPropietario = pPropietario; }
CAdmFuentes* CUserAppBase::GetFuenteManager() const { return nullptr; }
CFuenteDatos* CUserAppBase::GetEntradaPrincipal() const { return nullptr; }
long CUserAppBase::GetCurrentBar() { return m_lCurrentBar; }
void CUserAppBase::SetCurrentBar(long lBarra) { m_lCurrentBar = lBarra; }
long CUserAppBase::GetStartBar() { return m_lStartOffset; }
void CUserAppBase::SetStartBar(long lBarra) { m_lStartOffset = lBarra; }
CFuenteDatos* CUserAppBase::Resolver(long) { return nullptr; }
double CUserAppBase::GetValor(long, long, int, int) { return kNullValue; }
long CUserAppBase::MaxOffset() { return 0; }
void CUserAppBase::RecalcularSolicitados(long, long) {}
void CUserAppBase::LiberarSolicitados() {}
