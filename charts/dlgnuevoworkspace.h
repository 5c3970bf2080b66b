// CDlgNuevoWorkspace: dialog 25004 "Nuevo espacio de trabajo", the folder (read-only) and the name
// of a new workspace; OK over an existing file asks whether to overwrite it.
#pragma once

#include "base/cstring.h"
#include "ui/dialogs/dialog.h"

inline constexpr UINT IDD_NUEVO_WORKSPACE = 25004;
inline constexpr UINT IDC_NWK_CARPETA = 25323;
inline constexpr UINT IDC_NWK_NOMBRE = 25324;

class CDlgNuevoWorkspace : public CDialog {
public:
  explicit CDlgNuevoWorkspace(CWnd* pParent = nullptr);

  CString m_strNombre;
  CString m_strDirectorio;
  // Folder + name + ".fgw".
  CString GetRuta() const;

protected:
  // The default workspace folder and the name "Workspace1", shown in the edits.
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Reads the edits; a file already at the path is overwritten only when the user says so (No
  // keeps the dialog open).
  void OnOK() override;
};
