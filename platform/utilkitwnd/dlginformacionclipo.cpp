#include "utilkitwnd/dlginformacionclipo.h"

IMPLEMENT_DYNAMIC(CDlgInformacionClipo, CDialog)

// Placeholder bodies: the layout comes with the implementation.
CDlgInformacionClipo::CDlgInformacionClipo(COLORREF crFondo, CWnd* pParent)
    : CDialog(IDD_INFORMACION_CLIPO, pParent), m_crFondo(crFondo) {}
CDlgInformacionClipo::~CDlgInformacionClipo() = default;
void CDlgInformacionClipo::AddLine(const CString& linea) { m_aLineas.Add(linea); }
BOOL CDlgInformacionClipo::OnInitDialog() { return CDialog::OnInitDialog(); }
