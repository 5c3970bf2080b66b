/*
 * Moves values between a row's fields and dialog controls; m_bSaveAndValidate tells the direction,
 * false to fill the control and true to read it. Numbers are written with a point, and LeerNumero
 * takes a comma as well. When saving, a number is assigned only after its checks, so rejected
 * input leaves the field as it was. Each item of a drop-down list carries its option's value as
 * item data, so LlenarOpciones must fill the list before DDX_Opcion can select in it.
 */
#include "propertyeditor/intercambioep.h"

#include "base/msgbox.h"
#include "ui/dialogs/commdlg.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/wnd.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Keeps the format precision and the power of ten within bounds: -1 becomes 0 and 12 becomes 10.
int Decimales(int n) { return std::clamp(n, 0, 10); }

CString TextoDe(HWND h) {
  CString texto;
  if (CWnd* w = CWnd::FromHandle(h)) w->GetWindowText(texto);
  return texto;
}

}  // namespace

bool LeerNumero(CString texto, double& valor) {
  texto.Trim();
  texto.Replace(',', '.');
  if (texto.IsEmpty()) return false;
  char* fin = nullptr;
  const double v = orv::StrToD(texto.GetString(), &fin);
  // The number must reach the end of the text: "1.234,5" becomes "1.234.5", stops at the second
  // point and is refused. On failure `valor` is not touched.
  if (!fin || *fin != '\0' || !std::isfinite(v)) return false;
  valor = v;
  return true;
}

namespace {

double Redondeado(double valor, int decimales) {
  const double escala = std::pow(10.0, decimales);
  const double escalado = valor * escala;
  // Values this large, or that overflow when scaled, are returned unrounded. Below that, halves
  // round away from zero: 0.125 with 2 decimals gives 12.5, then 13, then 0.13.
  if (!std::isfinite(escalado) || std::fabs(escalado) >= 1.0e15) return valor;
  return std::round(escalado) / escala;
}

}  // namespace

CString TextoDecimal(double valor, int decimales) {
  CString texto;
  texto.Format("%.*f", Decimales(decimales), valor);
  // Drops the sign of a number that rounds to zero: -0.004 with 2 decimals would read "-0.00" and
  // becomes "0.00".
  if (texto.Left(1) == "-" && Redondeado(valor, Decimales(decimales)) == 0.0) texto = texto.Mid(1);
  return texto;
}

void DDX_Entero(CDataExchange* pDX, int nIDC, int& valor, int nMinimo, int nMaximo) {
  int v = valor;
  DDX_Text(pDX, nIDC, v);
  if (!pDX->m_bSaveAndValidate) return;
  if (nMinimo <= nMaximo) DDV_MinMaxInt(pDX, v, nMinimo, nMaximo);
  valor = v;
}

void DDX_Decimal(CDataExchange* pDX, int nIDC, st_DescNumero& numero, bool bFloat) {
  const HWND h = pDX->PrepareEditCtrl(nIDC);
  const int decimales = Decimales(numero.nDecimales);
  if (!pDX->m_bSaveAndValidate) {
    if (CWnd* w = CWnd::FromHandle(h)) w->SetWindowText(TextoDecimal(numero.dValor, decimales));
    return;
  }
  double v = 0.0;
  if (!LeerNumero(TextoDe(h), v)) {
    AfxMessageBox("Escriba un número.", MB_OK | MB_ICONEXCLAMATION);
    // Fail leaves by an exception, as in MFC, so the 0.0 in `v` never reaches the row.
    pDX->Fail();
  }
  if (numero.fMinimo <= numero.fMaximo) DDV_MinMaxDouble(pDX, v, numero.fMinimo, numero.fMaximo);
  v = Redondeado(v, decimales);
  if (bFloat) v = static_cast<double>(static_cast<float>(v));
  numero.dValor = v;
}

void DDX_Marca(CDataExchange* pDX, int nIDC, int& valor) {
  int marcado = valor != 0 ? BST_CHECKED : BST_UNCHECKED;
  DDX_Check(pDX, nIDC, marcado);
  if (pDX->m_bSaveAndValidate) valor = marcado == BST_CHECKED ? 1 : 0;
}

orv::DialogItemTemplate FlechasDe(const CRect& edit, UINT nIdFlechas) {
  // The arrows cover the last 10 units of the edit. UDS_NOTHOUSANDS keeps separators out of the
  // text they write, which is read back as a plain whole number.
  return {"msctls_updown32", nIdFlechas, "", CRect(edit.right - 10, edit.top, edit.right, edit.bottom),
          WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0};
}

void LimitarFlechas(CWnd& padre, UINT nIdFlechas, int nMinimo, int nMaximo) {
  if (nMinimo > nMaximo) {
    nMinimo = INT_MIN;
    nMaximo = INT_MAX;
  }
  padre.SendDlgItemMessage(static_cast<int>(nIdFlechas), UDM_SETRANGE32, static_cast<WPARAM>(nMinimo), static_cast<LPARAM>(nMaximo));
}

void LlenarOpciones(CWnd& combo, const OpcionesEP& opciones, int valorActual) {
  combo.SendMessage(CB_RESETCONTENT);
  bool esta = false;
  const auto anadir = [&combo](int valor, const CString& texto) {
    // The data is attached at the index the list returns, which need not be the last one if the
    // list sorts its items.
    const LRESULT i = combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texto.GetString()));
    if (i >= 0) combo.SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(valor));
  };
  for (const auto& [valor, texto] : opciones) {
    anadir(valor, texto);
    esta = esta || valor == valorActual;
  }
  if (!esta) {
    CString texto;
    texto.Format("%d", valorActual);
    anadir(valorActual, texto);
  }
}

void DDX_Opcion(CDataExchange* pDX, int nIDC, int& valor) {
  const HWND h = pDX->PrepareCtrl(nIDC);
  const auto dato = [h](LRESULT i) { return static_cast<int>(::SendMessage(h, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)); };
  if (pDX->m_bSaveAndValidate) {
    const LRESULT sel = ::SendMessage(h, CB_GETCURSEL, 0, 0);
    if (sel >= 0) valor = dato(sel);
    return;
  }
  // If no item has the value, the selection stays as it was.
  const LRESULT n = ::SendMessage(h, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    if (dato(i) == valor) {
      ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

namespace {

OpcionesEP Opciones(const st_Elemento* elementos, int numero) {
  OpcionesEP opciones;
  for (int i = 0; i < numero; ++i) opciones.emplace_back(elementos[i].nValor, elementos[i].GetTexto());
  return opciones;
}

}  // namespace

OpcionesEP OpcionesDe(const st_ListaElementos& lista) { return Opciones(lista.aElementos, lista.GetNumero()); }

OpcionesEP OpcionesDe(const st_ListaOpciones& lista) { return Opciones(lista.aOpciones, lista.GetNumero()); }

BOOL ElegirColor(CWnd* pPadre, COLORREF& color) {
  CColorDialog dlg(color, CC_FULLOPEN, pPadre);
  if (dlg.DoModal() != IDOK) return FALSE;
  color = dlg.GetColor();
  return TRUE;
}
