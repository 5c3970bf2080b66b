#include "charts/dlgnuevoworkspace.h"

CDlgNuevoWorkspace::CDlgNuevoWorkspace(CWnd* pParent) : CDialog(IDD_NUEVO_WORKSPACE, pParent) {}

CString CDlgNuevoWorkspace::GetRuta() const { return m_strDirectorio + m_strNombre + ".fgw"; }
