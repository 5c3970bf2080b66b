// The grid's model: set-up, rows and columns, the field-to-column map, the code index, the
// registrations, the private messages and the grid's own mouse and keyboard.
#include "quotesheets/listatick.h"

#include "base/regmsg.h"
#include "quotesheets/tablaconticks.h"

IMPLEMENT_DYNAMIC(CListaTick, CGridTabla)

const UINT CListaTick::REG_MSG_ADMGRAFICO_COMMAND = ::RegisterWindowMessage("RegMsg_AdmGrafico_Command");

BEGIN_MESSAGE_MAP(CListaTick, CGridTabla)
END_MESSAGE_MAP()

// Placeholder bodies.
CListaTick::CListaTick(CTablaConTicks* pTabla, CAdmGraficoAbstract* pAdmGrafico)
    : m_pTabla(pTabla), m_pAdmGrafico(pAdmGrafico) {}
CListaTick::~CListaTick() = default;
void CListaTick::OnSetup() {}
void CListaTick::AnadirFila(int) {}
void CListaTick::RenumerarCol() {}
void CListaTick::EstablecerAlineacionColumnas() {}
void CListaTick::PonerCabeceras(char**) {}
void CListaTick::SetCabeceras(char**) {}
CString CListaTick::PonerDrop() const { return CString(); }
int CListaTick::Esta(const CString&) { return -2; }
void CListaTick::GenerarIntColumnas() {}
void CListaTick::GenerarPtrFilas() {}
void CListaTick::GenerarSimTicker() {}
int CListaTick::OnCellTypeNotify(long, int, long, long, long) { return 1; }
void CListaTick::RegistrarBusqueda(CArrayValorComunic*, int) {}
void CListaTick::DesRegistraFila(int) {}
void CListaTick::DesRegistraTabla() {}
void CListaTick::DesRegistraSimboloStr(CString) {}
void CListaTick::OnLClicked(int, long, int, RECT*, POINT*, int) {}
void CListaTick::OnDrawFocusRect(CDC*, RECT*) {}
int CListaTick::BuscarPtrFila(const CString&) const { return -1; }
void CListaTick::SetOrdenInicial(int, int) {}
const st_celda_codigo* CListaTick::GetCeldaCodigo(long) { return nullptr; }
int CListaTick::OnMenuStart(int, long, int) { return 0; }
void CListaTick::OnMenuCommand(int, long, int, int) {}
void CListaTick::OnKeyUp(UINT, UINT, UINT) {}
BOOL CListaTick::OnMouseWheel(UINT, short, CPoint) { return FALSE; }
LRESULT CListaTick::OnGenerarIntColumnas(WPARAM, LPARAM) { return 0; }
LRESULT CListaTick::OnDesRegistrarFila(WPARAM, LPARAM) { return 0; }
LRESULT CListaTick::OnComprobarClipo(WPARAM, LPARAM) { return 0; }
LRESULT CListaTick::OnRepintaScrollH(WPARAM, LPARAM) { return 0; }
LRESULT CListaTick::OnRepintaScrollV(WPARAM, LPARAM) { return 0; }
LRESULT CListaTick::OnVBADeleteRow(WPARAM, LPARAM) { return 0; }
void CListaTick::AvisarPadre(int) {}
