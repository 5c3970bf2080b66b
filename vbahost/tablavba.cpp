/*
 * Keeps a table macro's ProgID and chart administrator, while starting the macro only shows a
 * message and answers 0.
 */
#include "vbahost/tablavba.h"

#include "base/msgbox.h"

IMPLEMENT_DYNCREATE(CTablaVba, CMacroTabla)

CTablaVba::CTablaVba() = default;

CTablaVba::CTablaVba(const CString& progId, CAdmGraficoAbstract* pAdmGrafico, CListaTick* pTabla)
    : CMacroTabla(progId, pTabla), m_strProgID(progId), m_pAdmGrafico(pAdmGrafico) {}

CTablaVba::~CTablaVba() = default;

int CTablaVba::IniciarThread() {
  AfxMessageBox(kTextoTablaNoDisponible, MB_OK);
  return 0;
}
