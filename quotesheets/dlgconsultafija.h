// "Establecer Consulta" (dialog 20558): the fixed query of a quote table, read and changed. The
// edit 20785 ("Consulta") starts with the table's query; "Aceptar" sets the edited text as the
// table's query, whatever it is (an unchanged text runs the query anew, an empty one removes it);
// "Cancelar" changes nothing.
#pragma once

#include "ui/dialogs/dialog.h"

class CListaTick;

class CDlgConsultaFija : public CDialog {
  DECLARE_DYNAMIC(CDlgConsultaFija)
public:
  static constexpr UINT IDD = 20558;
  static constexpr int IDC_CONSULTA = 20785;

  // The parent is the quote table whose query the dialog shows and sets.
  explicit CDlgConsultaFija(CWnd* pParent);

  CString m_strConsulta;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

private:
  CListaTick* m_pLista;
};
