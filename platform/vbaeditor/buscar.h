// The code editor's Find, Replace and Go To Line dialogs (modal, over the active code pane).
//
// Find (template IDD_BUSCAR_VBA): "Find What", "Match case", "Find Whole Word Only", "Up";
// "Find Next" selects the next match in the pane and keeps the dialog open; "Cancel" closes it. A
// search that finds nothing says "The specified text was not found.". Replace (IDD_REEMPLAZAR_VBA)
// adds "Replace With", "Replace" (the match selected, then the next one found) and "Replace All"
// ("<n> replacement(s) were made."). Go To Line (IDD_IR_A_LINEA): "Line number (1 - <n>):"; a
// number out of range or not a number says "Enter a line number between 1 and <n>." and keeps
// the dialog open.
#pragma once

#include "ui/dialogs/dialog.h"
#include "vbaeditor/panelcodigo.h"

namespace orv::vbaeditor {

inline constexpr UINT IDD_BUSCAR_VBA = 25800;
inline constexpr UINT IDD_REEMPLAZAR_VBA = 25801;
inline constexpr UINT IDD_IR_A_LINEA = 25802;

inline constexpr UINT IDC_BUSCAR_TEXTO = 1001;
inline constexpr UINT IDC_BUSCAR_NUEVO = 1002;
inline constexpr UINT IDC_BUSCAR_MAYUSCULAS = 1003;
inline constexpr UINT IDC_BUSCAR_PALABRA = 1004;
inline constexpr UINT IDC_BUSCAR_ATRAS = 1005;
inline constexpr UINT IDC_BUSCAR_SIGUIENTE = 1006;
inline constexpr UINT IDC_BUSCAR_REEMPLAZAR = 1007;
inline constexpr UINT IDC_BUSCAR_TODO = 1008;
inline constexpr UINT IDC_LINEA_NUMERO = 1010;
inline constexpr UINT IDC_LINEA_ETIQUETA = 1011;

class CDlgBuscarVba : public CDialog {
public:
  CDlgBuscarVba(CPanelCodigo& panel, bool bReemplazar, CWnd* pParent = nullptr);
  // What the last search looked for (kept between dialogs, as the user expects).
  static CString& UltimoTexto();

protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  OpcionesBusqueda Opciones() const;
  CString Texto(UINT nID) const;
  void NoEncontrado();
  CPanelCodigo& m_panel;
};

class CDlgIrALinea : public CDialog {
public:
  CDlgIrALinea(int nLineas, int nActual, CWnd* pParent = nullptr);
  int GetLinea() const { return m_nLinea; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  int m_nLineas;
  int m_nLinea;
};

}  // namespace orv::vbaeditor
