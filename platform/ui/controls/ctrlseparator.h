// The separator label: a caption drawn in a text colour of its own, followed by an etched line
// that runs to the right end of the control, vertically centred on the text. Dialogs use it to
// title a group of controls without a group box around them.
//
// Window class kSeparatorClass ("OrvSeparator"); a dialog template item of that class gets a
// CSeparatorLabel object. The text is the window text; the colour is set with SPM_SETTEXTCOLOR
// (wParam: the COLORREF; answers the previous one) and read with SPM_GETTEXTCOLOR. Black until
// set. The control never takes the focus and sends no notifications.
#pragma once

#include "ui/core/wnd.h"

inline constexpr UINT SPM_SETTEXTCOLOR = WM_USER + 0x5E1;
inline constexpr UINT SPM_GETTEXTCOLOR = WM_USER + 0x5E2;

namespace orv {
inline constexpr const char* kSeparatorClass = "OrvSeparator";
}  // namespace orv

class CSeparatorLabel : public CWnd {
  DECLARE_DYNAMIC(CSeparatorLabel)
public:
  CSeparatorLabel() = default;
  using CWnd::Create;
  BOOL Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  // Returns the previous colour.
  COLORREF SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const;
};
