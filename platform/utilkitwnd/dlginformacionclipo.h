// The information dialog of the utility library: lines of text on a back colour of the caller's
// choice, shown modally, with an "Aceptar" button. The lines are added before it is shown.
#pragma once

#include "base/collections.h"
#include "ui/dialog.h"

// The dialog's id (the scripted runs answer it by this id).
inline constexpr UINT IDD_INFORMACION_CLIPO = 25620;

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

  COLORREF m_crFondo;
  CStringArray m_aLineas;
};
