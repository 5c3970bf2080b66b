// CDlgExplorer: the explorer's creation and editing dialog (IDD_EXPLORER): the explorer's name, its
// description and the four panes of generated code. The name must start with a letter and hold
// only letters, digits and '_' (it names the explorer's user project and its files); while it
// does not, "Aceptar" keeps the dialog open with a message. In the editing form the name is shown
// read-only.
#pragma once

#include "base/cstring.h"
#include "flowdesigner/codigodiseno.h"
#include "flowdesigner/panelescodigo.h"
#include "ui/dialogs/dialog.h"

inline constexpr UINT IDD_EXPLORER = 14401;
inline constexpr UINT IDC_EXPLORER_NOMBRE = 14410;
inline constexpr UINT IDC_EXPLORER_DESCRIPCION = 14411;
// The panes' edits: IDC_EXPLORER_PANELES + CPanelesCodigo::kPanel...
inline constexpr UINT IDC_EXPLORER_PANELES = 14412;

class CDlgExplorer : public CDialog {
public:
  CDlgExplorer(BOOL bNuevo, CWnd* pParent = nullptr);

  CString m_strNombre;
  CString m_strDescripcion;
  CCodigoDiseno m_codigo;

  // The message for a name that cannot be an explorer's (empty when it can).
  static CString ErrorNombre(const CString& nombre);

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

private:
  BOOL m_bNuevo;
  CPanelesCodigo m_paneles;
};
