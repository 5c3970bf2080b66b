// Dialog data exchange and validation: members of a dialog (or any window with controls) moved
// into its controls and, with validation, back.
//
//   void CDlgAlternarHojas::DoDataExchange(CDataExchange* pDX) {
//     CDialog::DoDataExchange(pDX);
//     DDX_Text(pDX, 24517, m_nSegundos);
//     DDX_Radio(pDX, 24519, m_nDireccion);
//     DDX_Check(pDX, 24520, m_bPrimera);
//     DDX_Text(pDX, 16198, m_strNombre);
//     DDV_MaxChars(pDX, m_strNombre, 50);
//   }
//
// CWnd::UpdateData(FALSE) moves the members into the controls, UpdateData(TRUE) reads them back and
// validates. A text that is not a number of the member's kind, or a value out of a DDV_ range,
// shows the platform's message (below), puts the focus back on that control with its text
// selected and stops the exchange: UpdateData returns FALSE, and CDialog::OnOK keeps the dialog
// open. DDV_MaxChars also limits the edit while loading (EM_LIMITTEXT), so the box refuses longer
// input.
//
// The platform's messages:
//   "Escriba un número entero."                       an integer member got no integer
//   "Escriba un número."                              a float or double member got no number
//   "Escriba un número entero entre %1 y %2."         DDV_MinMaxInt/UInt/Long/DWord/Short/Byte
//   "Escriba un número entre %1 y %2."                DDV_MinMaxFloat/Double
//   "Escriba como máximo %1 caracteres."              DDV_MaxChars
// Numbers are read as the C library reads them ("%d" style, blanks around allowed, nothing else
// after); doubles are written with 15 significant digits, floats with 6.
#pragma once

#include "base/cstring.h"
#include "base/datetime.h"
#include "base/types.h"
#include "ui/core/wnd.h"

class CDataExchange {
public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;

  // The control nIDC (a missing control stops the exchange: the program's template and its
  // exchange disagree); an edit for the message and focus of a later failure.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Puts the focus on the last prepared control (an edit gets its text selected) and stops the
  // exchange (throws CUserException*; UpdateData catches it).
  [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// A check box: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A radio group starting at nIDC (the first button, with WS_GROUP): the index of the checked
// button, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Combo and list boxes: the selected index (-1 none), or the text of the selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
// A slider: its position.
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
// A month calendar or date-time picker: its date.
void DDX_MonthCalCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value);
void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value);
// rControl takes over the control nIDC (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, unsigned long value, unsigned long minVal, unsigned long maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
