// CSpinVelocidad: the speed control of a ticker strip, an up-down control at (74, 0)-(90, 20) of
// the strip. Its arrows change the scroller's delay: the up arrow (a positive step) shortens the
// delay and makes the text faster, the down arrow lengthens it, always within the controller's
// limits (10 to 50 ms). The delay is not stored anywhere: every ticker starts at 16 ms.
#pragma once

#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlconst.h"

class CMotorTicker;
class CTickerH;

class CSpinVelocidad : public CSpinButtonCtrl {
  DECLARE_DYNAMIC(CSpinVelocidad)
public:
  CSpinVelocidad() = default;

  void SetMotor(CMotorTicker* pMotor) { m_pMotor = pMotor; }
  void SetTicker(CTickerH* pTicker) { m_pTicker = pTicker; }
  void SetRetardo(int nRetardo) { m_nRetardo = nRetardo; }
  int GetRetardo() const { return m_nRetardo; }

  // The delay after a step of `delta`: delay - delta, raised to the minimum and lowered to the
  // maximum.
  static int NuevoRetardo(int nRetardo, int nDelta, int nMinimo, int nMaximo);

protected:
  void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  int m_nRetardo = 16;
  CMotorTicker* m_pMotor = nullptr;
  CTickerH* m_pTicker = nullptr;
};
