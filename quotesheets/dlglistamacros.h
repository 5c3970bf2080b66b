// "Lista de Macros" (dialog 20555): the names of a quote table's macros, in list order, in the
// list 20756. "Borrar" (command 3) deletes every macro of the selected name from the table and
// takes the name off the list (nothing when no name is selected); "OK" closes the dialog.
#pragma once

#include "ui/controls/controls.h"
#include "ui/dialogs/dialog.h"

class CListaTick;

class CDlgListaMacros : public CDialog {
  DECLARE_DYNAMIC(CDlgListaMacros)
public:
  static constexpr UINT IDD = 20555;
  static constexpr int IDC_LISTA = 20756;
  static constexpr int IDC_BORRAR = 3;

  // Owner and parent: the table whose macros it lists.
  explicit CDlgListaMacros(CListaTick* pLista);

  // Names deleted while the dialog ran.
  int GetBorradas() const { return m_nBorradas; }

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnBorrar();
  DECLARE_MESSAGE_MAP()

private:
  CListaTick* m_pLista;
  CListBox m_lista;
  int m_nBorradas = 0;
};
