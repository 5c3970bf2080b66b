// CMuestraEP: a button that shows a colour (a swatch) or a font sample in its colour. A click, or
// Space while it has the focus, tells the parent with BN_CLICKED, as a push button does; the
// parent then asks for the new colour or font.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "ui/core/wnd.h"

// The window class of the button in dialog templates.
inline constexpr const char* kClaseMuestraEP = "OrvMuestraEP";

class CMuestraEP : public CWnd {
public:
  // Registers the window class (once).
  static void Registrar();

  void SetColor(COLORREF color);
  COLORREF GetColor() const { return m_color; }
  // A text shows in the colour instead of a swatch (empty: a swatch).
  void SetTexto(const CString& texto);
  const CString& GetTexto() const { return m_texto; }

protected:
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  UINT OnGetDlgCode() override;

private:
  void Pulsar();

  COLORREF m_color = 0;
  CString m_texto;
  bool m_bPulsado = false;
};
