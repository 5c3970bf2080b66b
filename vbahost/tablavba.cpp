#include "vbahost/tablavba.h"

// ---- placeholder bodies: the table macro is being built ----------------------------------------

CTablaVba::CTablaVba(const CString& progId, CAdmGraficoAbstract* pAdmGrafico, CListaTick* pTabla)
    : CMacroTabla(progId, pTabla), m_strProgID(progId), m_pAdmGrafico(pAdmGrafico) {}
CTablaVba::~CTablaVba() = default;
int CTablaVba::IniciarThread() { return 0; }
