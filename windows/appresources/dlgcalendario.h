// CDlgContenedorCalendario: a small modal date picker, a calendar and nothing else.
//
//   CDlgContenedorCalendario dlg(this, fecha);
//   dlg.DoModal();
//   fecha = *dlg.GetFecha();     // the day picked, or where the selection last moved, or `fecha`
//
// A click on a day closes it at once with IDOK; closing it any other way (Escape) keeps the day the
// selection last moved to (keys, another month). The dialog always fits the calendar.
#pragma once

#include "base/datetime.h"
#include "ui/controls/commctrl.h"
#include "ui/dialogs/dialog.h"

#include <memory>

// The calendar of the date picker: it keeps the day of its selection and makes its dialog fit it.
class CCalendarioContenedor : public CMonthCalCtrl {
public:
  COleDateTime m_Fecha;

protected:
  void OnSeleccion(NMHDR* pNMHDR, LRESULT* pResult);     // a day picked: the dialog ends with IDOK
  void OnCambioSeleccion(NMHDR* pNMHDR, LRESULT* pResult);
  void OnSize(UINT nType, int cx, int cy) override;
  DECLARE_MESSAGE_MAP()

private:
  void TomarSeleccion(NMHDR* pNMHDR);
};

class CDlgContenedorCalendario : public CDialog {
public:
  static constexpr UINT IDD = 10503;
  static constexpr UINT IDC_CALENDARIO = 1432;

  CDlgContenedorCalendario(CWnd* pParent, COleDateTime fecha);
  ~CDlgContenedorCalendario() override;

  // The dialog's date: the initial one, then the one the user chose.
  COleDateTime* GetFecha() { return &m_Fecha; }
  CCalendarioContenedor* GetCalendario() { return m_pCalendario.get(); }

  BOOL DestroyWindow() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  DECLARE_MESSAGE_MAP()

private:
  std::unique_ptr<CCalendarioContenedor> m_pCalendario;
  COleDateTime m_Fecha;
};
