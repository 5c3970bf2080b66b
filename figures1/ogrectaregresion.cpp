#include "figures1/ogrectaregresion.h"

#include "indicators4/osclin.h"

IMPLEMENT_DYNAMIC(COGRectaRegresion, COGLinea)

COGRectaRegresion::COGRectaRegresion(CRect* pRect, CVentanaGraficoAbstract* pVentana,
                                     CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente, CObjetoGrafico* pPadre,
                                     CControlEscalaAbstract* pEscala, int nReservado)
    : COGLinea(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado) {}

COGRectaRegresion::~COGRectaRegresion() = default;

int COGRectaRegresion::OnLButtonUp(UINT, CPoint, CDC*, LPARAM) { return 0; }
CString COGRectaRegresion::GetCommand() { return COGLinea::GetCommand(); }
void COGRectaRegresion::SetCommand(CString strCommand) { COGLinea::SetCommand(strCommand); }
void COGRectaRegresion::Dibujar(CDC*, CPoint, CPoint) {}
void COGRectaRegresion::CrearRegion(CPoint, CPoint) {}
CString COGRectaRegresion::CrearCommandOrigen() { return CString(); }
void COGRectaRegresion::LeerCommandOrigen(const CString&) {}
void COGRectaRegresion::CambiarTracker(CPoint, CPoint) {}
void COGRectaRegresion::CalculoBarras(CPoint*, CPoint*, int* pPrimera, int* pUltima) { *pPrimera = *pUltima = -1; }
BOOL COGRectaRegresion::CalcularAjuste(CPoint*, CPoint*, int*, int*, double*, double*) { return FALSE; }
void COGRectaRegresion::CambiarTracker2(CPoint, CPoint) {}
