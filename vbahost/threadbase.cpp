#include "vbahost/threadbase.h"

#include "vbahost/propietariovba.h"
#include "vbahost/userapp.h"

IMPLEMENT_DYNCREATE(CAdmThreads, CCmdTarget)
IMPLEMENT_DYNCREATE(CThreadBase, CWinThread)

// ---- placeholder bodies: the worker threads are being built ----------------------------------

CAdmThreads::CAdmThreads() = default;
CAdmThreads::~CAdmThreads() = default;
void CAdmThreads::Add(CWinThread*, const CString&, int) {}
BOOL CAdmThreads::Remove(CWinThread*) { return FALSE; }
CEvent* CAdmThreads::GetEvent(CWinThread*) { return nullptr; }
void CAdmThreads::ThreadsOfProject(const CString&, std::vector<tagTHREAD>&) {}
int CAdmThreads::GetCount() { return 0; }

namespace {
CAdmThreads* g_pAdmThreads = nullptr;
}
void SetAdmThreads(CAdmThreads* pAdm) { g_pAdmThreads = pAdm; }
CAdmThreads* GetAdmThreads() { return g_pAdmThreads; }

CRegistroDepuracion& CRegistroDepuracion::Get() {
  static CRegistroDepuracion registro;
  return registro;
}
void CRegistroDepuracion::Anadir(const CString&, const CString&) {}
std::vector<CRegistroDepuracion::tagLINEA> CRegistroDepuracion::Lineas() { return {}; }
void CRegistroDepuracion::Vaciar() {}
void CRegistroDepuracion::SetObservador(std::function<void(const tagLINEA&)>) {}

void CHostTrabajo::DebugPrint(const std::string&) {}
int CHostTrabajo::MsgBox(const std::string&, int, const std::string&) { return 1; }

CThreadBase::CThreadBase() = default;
CThreadBase::~CThreadBase() = default;
void CThreadBase::SetRango(long lPrimera, long lUltima) {
  m_lPrimera = lPrimera;
  m_lUltima = lUltima;
}
DWORD CThreadBase::EnviarYEsperar(UINT, DWORD, WPARAM, LPARAM) { return 0; }
BOOL CThreadBase::InformarError(UINT) { return FALSE; }
void CThreadBase::ConstruirParametros() {}
HRESULT CThreadBase::LanzarSetParameters(SAFEARRAY**) { return E_NOTIMPL; }
bool CThreadBase::IniciarRuntime(const char*, const orv::com::InterfaceDesc&) { return false; }
HRESULT CThreadBase::LanzarEvento(const char*, std::vector<orv::vba::Value>) { return E_FAIL; }
HRESULT CThreadBase::LanzarEventoConLista(const char*, std::vector<orv::vba::Value>, orv::vba::Value) {
  return E_FAIL;
}
void CThreadBase::LiberarRuntime() {}
BOOL CThreadBase::OnThreadMessage(MSG&) { return FALSE; }
void CThreadBase::OnCalculateRange() {}
void CThreadBase::OnSetParameters() {}
void CThreadBase::OnSalir() {}
