// The window messages the chart view hands its engine besides the mouse and the keys: commands and
// notifications of the objects and controls inside the chart, the frame's size and activation,
// and the vertical scroll bar that moves the price scale of the active pane.
#include <algorithm>
#include <cmath>

#include "chartbase/objetografico.h"
#include "chartengine/admgrafico.h"
#include "grid/qvscrollbar.h"
#include "ui/controls/controls.h"
#include "ui/core/winuser.h"

namespace {

// The vertical bar: a fixed range whose middle is the scale at its automatic place; each step is a
// tenth of the scale's height.
constexpr int kCentroBarraV = 100;
constexpr int kMaxBarraV = 2 * kCentroBarraV;
constexpr int kPaginaBarraV = 10;
constexpr double kPasosPorAltura = 10.0;

}  // namespace

// ---- objects and controls inside the chart ------------------------------------------------------------

LRESULT CAdministradorGrafico::OfrecerMensaje(const std::function<LRESULT(CObjetoGrafico*)>& ofrecer) {
  if (m_pSeleccionado != nullptr && VentanaDeObjeto(m_pSeleccionado) != nullptr)
    if (LRESULT r = ofrecer(m_pSeleccionado)) return r;
  // A copy: an object may add or remove objects while it handles the message.
  std::vector<CObjetoGrafico*> objetos;
  for (auto& v : m_Ventanas) objetos.insert(objetos.end(), v->GetObjetos().begin(), v->GetObjetos().end());
  for (CObjetoGrafico* o : objetos) {
    if (o == m_pSeleccionado || VentanaDeObjeto(o) == nullptr) continue;
    if (LRESULT r = ofrecer(o)) return r;
  }
  return 0;
}

LRESULT CAdministradorGrafico::OnGDICommand(WPARAM wParam, LPARAM lParam) {
  return OfrecerMensaje(
      [&](CObjetoGrafico* o) -> LRESULT { return o->OnCommandGDI(static_cast<UINT>(wParam), lParam); });
}

LRESULT CAdministradorGrafico::OnCtrlMessageGDI(WPARAM wParam, LPARAM lParam) {
  // A control's notification in the form of WM_COMMAND: (id, code) and the control's window.
  return OfrecerMensaje([&](CObjetoGrafico* o) -> LRESULT { return o->OnCommand(wParam, lParam); });
}

// ---- the frame ----------------------------------------------------------------------------------------------

void CAdministradorGrafico::OnSizeChild(UINT nType, int, int) {
  // A drop-down list does not outlive a change of the frame.
  CerrarComboSimbolos(FALSE);
  // The chart itself follows its own window's size; the objects that host a window place it again.
  for (auto& v : m_Ventanas) {
    for (CObjetoGrafico* o : std::vector<CObjetoGrafico*>(v->GetObjetos())) {
      CRect r;
      o->GetRect(&r);
      o->OnSize(nType, r);
    }
  }
  Invalidar();
}

void CAdministradorGrafico::OnMDIActivate(BOOL bActivar, CWnd*, CWnd*) {
  m_bActivo = bActivar != FALSE;
  if (!m_bActivo) {
    // Leaving: the crosshair and the drop-down list go, the captions show the last bars again; a
    // drawing being placed is left as it is.
    CerrarComboSimbolos(FALSE);
    m_ptCruz = CPoint(-1, -1);
    SeguirPunteroCaption(CPoint(-1, -1));
    Invalidar();
    return;
  }
  // The object manager bar, shared by every chart of the frame, shows this one again.
  ActualizarOGManager();
  VerificarInfoBarrasScroll(3);
  VerificarBarraVertical();
  Invalidar();
}

// ---- the vertical scroll bar --------------------------------------------------------------------------------

void CAdministradorGrafico::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CVentanaGrafico* v = GetVentana(m_nVentanaActiva);
  if (v == nullptr) return;
  PrepararEscalas();
  CControlEscala* escala = v->GetEscala();
  const CRangoValores& rango = escala->GetRango();
  const double minimo = rango.GetMinimo(), maximo = rango.GetMaximo();
  const double alto = maximo - minimo;
  if (!(alto > 0.0) || !std::isfinite(alto)) return;
  // The bar's place: its middle while the scale stands where it was before the bar moved it.
  const int antes = kCentroBarraV - escala->GetPasosVertical();
  int despues = antes;
  switch (nSBCode) {
    case SB_LINEUP: despues = antes - 1; break;
    case SB_LINEDOWN: despues = antes + 1; break;
    case SB_PAGEUP: despues = antes - kPaginaBarraV; break;
    case SB_PAGEDOWN: despues = antes + kPaginaBarraV; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: despues = static_cast<int>(nPos); break;
    case SB_TOP: despues = 0; break;
    case SB_BOTTOM: despues = kMaxBarraV; break;
    case SB_ENDSCROLL:
      // The drag is over: the thumb, left alone while it was dragged, takes the scale's place.
      VerificarBarraVertical();
      return;
    default: return;
  }
  // The bar's ends bound how far the scale goes; up shows higher values.
  despues = std::clamp(despues, 0, kMaxBarraV);
  if (despues == antes) return;
  const double desplazamiento = (antes - despues) * alto / kPasosPorAltura;
  escala->SetManual(minimo + desplazamiento, maximo + desplazamiento);
  escala->SetAutomatica(FALSE);
  escala->SetPasosVertical(kCentroBarraV - despues);
  v->SetSucia();
  SetModificado(1);
  Invalidar();
  VerificarBarraVertical();
}

void CAdministradorGrafico::VerificarBarraVertical() {
  if (m_pScrollV == nullptr || m_pScrollV->GetSafeHwnd() == nullptr) return;
  CVentanaGrafico* v = GetVentana(m_nVentanaActiva);
  const int pasos = v != nullptr ? v->GetEscala()->GetPasosVertical() : 0;
  m_pScrollV->SetScrollRange(0, kMaxBarraV, FALSE);
  m_pScrollV->SetPageSize(kPaginaBarraV, FALSE);
  if (!m_pScrollV->IsTracking()) m_pScrollV->SetScrollPos(kCentroBarraV - pasos, TRUE);
}
