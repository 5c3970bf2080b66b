// The mouse over the chart: caption buttons, pane dividers, the crosshair.
#include <algorithm>

#include "chartengine/admgrafico.h"
#include "ui/view.h"
#include "ui/wnd.h"

void CAdministradorGrafico::OnMouseMove(UINT, CPoint point) {
  if (m_nDivisorArrastrado > 0) {
    // The divider above pane i moves: panes i - 1 and i share their heights anew.
    CVentanaGrafico* arriba = GetVentana(m_nDivisorArrastrado - 1);
    CVentanaGrafico* abajo = GetVentana(m_nDivisorArrastrado);
    const int total = arriba->GetRect().Height() + abajo->GetRect().Height();
    const int minimo = CVentanaGrafico::kAltoCaption + 8;
    if (total > 2 * minimo) {
      const int alto = std::clamp(static_cast<int>(point.y - arriba->GetRect().top), minimo, total - minimo);
      const double pesos = arriba->GetPeso() + abajo->GetPeso();
      arriba->SetPeso(pesos * alto / total);
      abajo->SetPeso(pesos - arriba->GetPeso());
      Recolocar();
      ActualizarGrafico();
    }
    return;
  }
  if (m_bCruz) SetPuntoCruz(point);
}

void CAdministradorGrafico::OnLButtonDown(UINT, CPoint point) {
  const int divisor = DivisorEnPunto(point);
  if (divisor > 0) {
    m_nDivisorArrastrado = divisor;
    if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) m_pView->SetCapture();
    return;
  }
  const int iv = VentanaEnPunto(point);
  if (iv < 0) return;
  m_nVentanaActiva = iv;
  const int boton = GetVentana(iv)->BotonEnPunto(point);
  if (boton != BOTON_NINGUNO) {
    PulsarBoton(iv, boton);
    return;
  }
}

void CAdministradorGrafico::OnLButtonUp(UINT, CPoint) {
  if (m_nDivisorArrastrado > 0) {
    m_nDivisorArrastrado = -1;
    if (CWnd::GetCapture() == static_cast<CWnd*>(m_pView)) ReleaseCapture();
  }
}

BOOL CAdministradorGrafico::CerrarVentana(int nIndice) {
  if (GetNumeroVentanas() <= 1 || GetVentana(nIndice) == nullptr) return FALSE;
  m_Ventanas.erase(m_Ventanas.begin() + nIndice);
  m_nVentanaActiva = std::min(m_nVentanaActiva, GetNumeroVentanas() - 1);
  Recolocar();
  ActualizarGrafico();
  return TRUE;
}
