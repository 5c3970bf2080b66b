/*
 * Turns the steps of the up-down control into a scroll delay: the reflected UDN_DELTAPOS reaches
 * OnDeltaPos, which computes the delay with NuevoRetardo and passes it to the scroller, if one is
 * set.
 */
#include "tickerband/spinvelocidad.h"

#include "tickerband/motorticker.h"
#include "tickerband/tickerh.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSpinVelocidad, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(CSpinVelocidad, CSpinButtonCtrl)
ON_NOTIFY_REFLECT(UDN_DELTAPOS, &CSpinVelocidad::OnDeltaPos)
END_MESSAGE_MAP()

int CSpinVelocidad::NuevoRetardo(int nRetardo, int nDelta, int nMinimo, int nMaximo) {
  // With limits 10 and 50, 16 and a step of 1 give 15; 10 and 1 give 9, raised to 10.
  int r = nRetardo - nDelta;
  if (r < nMinimo) r = nMinimo;
  if (r > nMaximo) r = nMaximo;
  return r;
}

// The control moves on (result 0); only the delay is kept within the limits.
void CSpinVelocidad::OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* ud = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
  // Without a controller the class's own limits hold.
  const int minimo = m_pTicker ? m_pTicker->GetRetardoMinimo() : CTickerH::kRetardoMinimo;
  const int maximo = m_pTicker ? m_pTicker->GetRetardoMaximo() : CTickerH::kRetardoMaximo;
  m_nRetardo = NuevoRetardo(m_nRetardo, ud ? ud->iDelta : 0, minimo, maximo);
  // The member is updated even with no scroller, so GetRetardo stays current.
  if (m_pMotor) m_pMotor->SetRetardo(m_nRetardo);
  if (pResult) *pResult = 0;
}
