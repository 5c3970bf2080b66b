// The information dialog of the utility library: lines of text on a back colour of the caller's
// choice, shown modally, with an "Aceptar" button. The lines are added before it is shown.
//
// Layout: the lines, one under another in the dialog font, on the back colour, with a margin of
// 10 dialog units around them; "Aceptar" (IDOK, the default button, so Enter ends the dialog as
// does the close box) centred below. The dialog takes the width of its widest line (at least that
// of the template) and the height of its lines, and is centred on its owner.
#pragma once

#include "base/collections.h"
#include "ui/dialogs/dialog.h"
#include "ui/gdi/gdi.h"

// The dialog's id (the scripted runs answer it by this id).
inline constexpr UINT IDD_INFORMACION_CLIPO = 25620;
// The static that shows the lines.
inline constexpr UINT IDC_INFORMACION_TEXTO = 25621;

class CDlgInformacionClipo : public CDialog {
  DECLARE_DYNAMIC(CDlgInformacionClipo)
public:
  explicit CDlgInformacionClipo(COLORREF crFondo, CWnd* pParent = nullptr);
  ~CDlgInformacionClipo() override;

  void AddLine(const CString& linea);
  const CStringArray& GetLineas() const { return m_aLineas; }
  COLORREF GetColorFondo() const { return m_crFondo; }

protected:
  BOOL OnInitDialog() override;
  // The dialog and the lines take the back colour; the button keeps its own.
  HBRUSH__* OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

  COLORREF m_crFondo;
  CStringArray m_aLineas;

private:
  // Sizes the text to the lines, the dialog to the text and places the button below it.
  void Distribuir();
  CBrush m_brFondo;
};
