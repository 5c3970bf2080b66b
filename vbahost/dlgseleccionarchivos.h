// "Total de archivos: %d" (dialog 24305): the project files a batch compilation may take, one line
// each with a check box, all checked at the start. The caller fills the offered files, runs the
// dialog and, when it ends with IDOK ("&Compilar"), takes the chosen files: the entries whose box
// stayed checked, in the offered order. "Cancel" leaves the chosen files empty.
//
//   CDlgSeleccionArchivos dlg(AfxGetMainWnd());
//   dlg.m_Archivos.Copy(rutas);
//   if (dlg.DoModal() == IDOK) rutas.Copy(dlg.m_Elegidos); else rutas.RemoveAll();
#pragma once

#include "base/collections.h"
#include "ui/controls/commctrl.h"
#include "ui/dialogs/dialog.h"

class CDlgSeleccionArchivos : public CDialog {
  DECLARE_DYNAMIC(CDlgSeleccionArchivos)
public:
  static constexpr UINT IDD = 24305;
  static constexpr int IDC_LISTA_ARCHIVOS = 24542;

  explicit CDlgSeleccionArchivos(CWnd* pParent = nullptr);

  CStringArray m_Archivos;  // offered: full paths, in the caller's order
  CStringArray m_Elegidos;  // chosen: filled by "&Compilar"

  // The list of the running dialog (null before it starts).
  CListCtrl* GetLista() { return m_Lista.GetSafeHwnd() != nullptr ? &m_Lista : nullptr; }

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

private:
  CListCtrl m_Lista;
};
