// CCustomSpin: a drop-down list with an up-down control beside it, as one window: the list
// chooses an item (a quote table, say), the arrows step a position (a symbol of that table).
//
// The owner (the parent, unless SetOwner named another window) hears of the user's actions:
//   - through the registered message CUSTOMSPIN_COMMAND ("CUSTOMSPIN_COMMAND"): wParam holds the
//     control id in its low word and the notification in its high word, lParam the control's
//     window handle. The notifications:
//       CUSTOMSPIN_ABRIR_LISTA (9)  the list is about to open; the owner may fill it again now
//                                   (GetLista), and the list opens with what it holds then;
//       CUSTOMSPIN_ELEGIDO (1)      the user chose an item of the list (the same one again too);
//     the owner's answer is returned by the send and the control does nothing more with it;
//   - WM_COMMAND with the control id (notification code 0) and the control's handle each time an
//     arrow changed the position. The up arrow moves towards the upper end of the range; the
//     position never leaves the range.
// The list is a drop-down list (no edit field); its items, selection and texts are those of
// GetLista(), the range and position those of GetSpin() (SetRange32, SetPos32, GetPos32).
#pragma once

#include "ui/controls/commctrl.h"
#include "ui/controls/controls.h"
#include "ui/core/wnd.h"

// The registered message of the control's notifications.
extern const UINT CUSTOMSPIN_COMMAND;

// Notifications (high word of CUSTOMSPIN_COMMAND's wParam).
inline constexpr UINT CUSTOMSPIN_ELEGIDO = 1;
inline constexpr UINT CUSTOMSPIN_ABRIR_LISTA = 9;

class CCustomSpin : public CWnd {
  DECLARE_DYNAMIC(CCustomSpin)
public:
  // The width of the up-down control at the right end of the window.
  static constexpr int kAnchoFlechas = 16;

  CCustomSpin();
  ~CCustomSpin() override;

  // Creates the window (a child of pParentWnd with the id nID) with its list and its arrows.
  // `rect` is the closed list with the arrows; the list opens below it.
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  CComboBox& GetLista() { return m_lista; }
  CSpinButtonCtrl& GetSpin() { return m_flechas; }

protected:
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
  // Sends a notification to the owner; returns its answer.
  LRESULT Notificar(UINT nCodigo);
  void Colocar(int cx, int cy);

  CComboBox m_lista;
  CSpinButtonCtrl m_flechas;
};
