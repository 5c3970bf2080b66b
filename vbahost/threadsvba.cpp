#include "vbahost/threadsvba.h"

IMPLEMENT_DYNCREATE(CThreadOsc, CThreadBase)
IMPLEMENT_DYNCREATE(CThreadSys, CThreadBase)
IMPLEMENT_DYNCREATE(CThreadBar, CThreadBase)

// ---- placeholder bodies: the kinds' threads are being built ------------------------------------

CThreadOsc::CThreadOsc() = default;
BOOL CThreadOsc::InitInstance() { return FALSE; }
void CThreadOsc::OnCalculateRange() {}
void CThreadOsc::OnSetParameters() {}
HRESULT CThreadOsc::LanzarSetParameters(SAFEARRAY**) { return E_NOTIMPL; }

CThreadSys::CThreadSys() = default;
BOOL CThreadSys::InitInstance() { return FALSE; }
void CThreadSys::OnCalculateRange() {}
void CThreadSys::OnSetParameters() {}
HRESULT CThreadSys::LanzarSetParameters(SAFEARRAY**) { return E_NOTIMPL; }

CThreadBar::CThreadBar() = default;
BOOL CThreadBar::InitInstance() { return FALSE; }
void CThreadBar::OnCalculateRange() {}
void CThreadBar::OnSetParameters() {}
HRESULT CThreadBar::LanzarSetParameters(SAFEARRAY**) { return E_NOTIMPL; }
