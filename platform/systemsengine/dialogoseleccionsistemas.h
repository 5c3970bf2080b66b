// The choice of one trading system of a chart (the statistics command and the chart objects that
// work on one system use it): a list of the systems by their information text, OK and Cancel.
//
// Built on the chart's list of systems; the list shows every entry in its order (a source that is
// not a trading system by its entry's name). GetIndiceSistema gives the index in that list of the
// entry chosen with OK (a double click chooses too), -1 when the dialog ended otherwise or nothing
// was chosen. The first entry starts selected.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "ui/controls/controls.h"
#include "ui/dialogs/dialog.h"

#include <vector>

struct tagFUENTE_DATOS;

class CDialogSeleccionSistemas : public CDialog {
  DECLARE_DYNAMIC(CDialogSeleccionSistemas)
public:
  static constexpr UINT IDD = 18460;
  static constexpr UINT IDC_LISTA_SISTEMAS = 18461;

  explicit CDialogSeleccionSistemas(const CArray<tagFUENTE_DATOS>& sistemas, CWnd* pParent = nullptr);
  explicit CDialogSeleccionSistemas(const std::vector<tagFUENTE_DATOS>& sistemas, CWnd* pParent = nullptr);

  int GetIndiceSistema() const { return m_nIndice; }
  // The text the list shows for an entry.
  static CString TextoSistema(const tagFUENTE_DATOS& fuente);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDobleClic();
  DECLARE_MESSAGE_MAP()

private:
  std::vector<CString> m_Textos;
  CListBox m_lista;
  int m_nIndice = -1;
};
