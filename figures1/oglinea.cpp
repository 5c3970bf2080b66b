#include "figures1/oglinea.h"

IMPLEMENT_DYNAMIC(COGLinea, COGBasico)

COGLinea::COGLinea(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                   CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasico(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado) {}

COGLinea::~COGLinea() = default;

int COGLinea::OnMostrarPropiedades(int, int) { return 1; }
void COGLinea::Dibujar(CDC*, CPoint, CPoint) {}
void COGLinea::DibujarXOR(CDC*, CPoint, CPoint) {}
void COGLinea::CrearRegion(CPoint, CPoint) {}
void COGLinea::OnAceptarEP(UINT, LPARAM) {}
void COGLinea::Prolongar(CPoint*, CPoint*) {}

namespace orv {

void RegistrarClasesLineas() {}

}  // namespace orv
