// CDlgAlternarHojas (dialog 24292, "Configurar Alternar..."): the settings of a chart frame's
// automatic sheet change: the interval in seconds (1 to 86400; other values are refused with the
// range message), the direction (radio 24519 "de Izq a Dch." is index 0, 24518 index 1) and
// whether it always starts from the first sheet.
#pragma once

#include "base/types.h"
#include "ui/dialogs/dialog.h"

inline constexpr UINT IDD_ALTERNAR_HOJAS = 24292;
inline constexpr UINT IDC_ALT_SEGUNDOS = 24517;
inline constexpr UINT IDC_ALT_DCH_IZQ = 24518;
inline constexpr UINT IDC_ALT_IZQ_DCH = 24519;
inline constexpr UINT IDC_ALT_PRIMERA = 24520;

class CDlgAlternarHojas : public CDialog {
public:
  explicit CDlgAlternarHojas(CWnd* pParent = nullptr);

  // Fills the controls (radio index = not direction); refreshes them when the window exists.
  void SetValores(int nSegundos, BOOL bDesdePrimera, BOOL bIzqADch);
  void GetValores(int& nSegundos, BOOL& bDesdePrimera, BOOL& bIzqADch) const;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

  int m_nSegundos = 10;
  int m_nDireccion = 0;
  BOOL m_bPrimera = TRUE;
};
