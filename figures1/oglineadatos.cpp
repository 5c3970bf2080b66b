#include "figures1/oglineadatos.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/objectgdi.h"

IMPLEMENT_DYNAMIC(COGLineaDatos, CObjetoGrafico)

// Scaffold: members, command string and colours come next.
COGLineaDatos::COGLineaDatos(CRect*, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                             CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int, int)
    : CObjetoGrafico(pVentana, pAdmGrafico, pFuente, pPadre, pEscala, 1) {
  m_pTrackerBarra = new CTrackerBarra(pEscala, &m_aHandles);
  SetTracker(m_pTrackerBarra);
  m_pAdmFuentes = pAdmGrafico != nullptr ? pAdmGrafico->GetAdmFuentes() : nullptr;
}
COGLineaDatos::~COGLineaDatos() = default;
CString COGLineaDatos::GetCommandFuenteDatos() { return CString(); }
int COGLineaDatos::GetTipoRepLinea(int) { return GetTipoRepresentacion(); }
COLORREF COGLineaDatos::GetColorLinea(int) { return m_crBarraPar; }
int COGLineaDatos::GetEstiloLinea(int) { return GetEstilo(); }
int COGLineaDatos::GetGrosorLinea(int) { return GetGrosor(); }
COLORREF COGLineaDatos::GetColorRellenoHisto(int) { return m_crRellenoHisto; }
double COGLineaDatos::GetBandaHisto(int) { return m_dBandaHisto; }
void COGLineaDatos::SetTipoRepLinea(int n, int) { SetTipoRepresentacion(n); }
void COGLineaDatos::SetColorLinea(COLORREF cr, int) { m_crBarraPar = cr; }
void COGLineaDatos::SetEstiloLinea(int n, int) { SetEstilo(n); }
void COGLineaDatos::SetGrosorLinea(int n, int) { SetGrosor(n); }
void COGLineaDatos::SetColorRellenoHisto(COLORREF cr, int) { m_crRellenoHisto = cr; }
void COGLineaDatos::SetBandaHisto(double d, int) { m_dBandaHisto = d; }
CString COGLineaDatos::GetCommand() { return CObjetoGrafico::GetCommand() + CrearCommand(); }
void COGLineaDatos::SetCommand(CString s) { CObjetoGrafico::SetCommand(s); }
void COGLineaDatos::OnChangeEV(int) { CalcularTracker(m_nLineaActiva + 1000); }
CString COGLineaDatos::GetCopyProperties() { return CString(); }
void COGLineaDatos::SetCopyProperties(CString) {}
COLORREF COGLineaDatos::GetColor() { return m_bColorUnico ? m_crColorUnico : m_crBarraPar; }
void COGLineaDatos::SetColor(COLORREF) {}
void COGLineaDatos::SetSeleccionado(int b) {
  CObjetoGrafico::SetSeleccionado(b);
  m_pTrackerBarra->SetSeleccionar(b, 0, nullptr);
}
BOOL COGLineaDatos::GetArrastrando() { return m_pTrackerBarra->CambiandoTamano(); }
void COGLineaDatos::SetControlEscala(CControlEscalaAbstract* p) {
  CObjetoGrafico::SetControlEscala(p);
  m_pTrackerBarra->SetControlEscala(p);
}
void COGLineaDatos::OnResetStatus() {}
int COGLineaDatos::CompareColors(CObjetoGrafico*) { return 0; }
void COGLineaDatos::OnSuavizarColor(CObjetoGrafico*) {}
LRESULT COGLineaDatos::OnEstablecePredeterminado(UINT, LPARAM) { return 0; }
CString COGLineaDatos::CrearCommand() { return CString(); }
void COGLineaDatos::GetCommandParametrosFD(CCmdGenerator*) {}
void COGLineaDatos::EvalueCommandParametros(long, long, CString, int, CCmdGenerator*) {}
COLORREF COGLineaDatos::GetNewColor(COLORREF cr, int) { return cr; }

namespace orv {
void RegistrarClasesLineaDatos() {}
}  // namespace orv
