// The Find, Replace and Go To Line dialogs (see buscar.h).
#include "vbaeditor/buscar.h"

#include "base/msgbox.h"
#include "ui/controls/controls.h"
#include "ui/core/resources.h"

#include <algorithm>

namespace orv::vbaeditor {
namespace {

using orv::DialogItemTemplate;
using orv::kHijo;
using orv::kSinId;

// WS_TABSTOP on these styles lets the Tab key reach the control; the static labels go without it,
// so Tab passes over them.
constexpr DWORD kEdicion = kHijo | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kCasilla = kHijo | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kBoton = kHijo | WS_TABSTOP | BS_PUSHBUTTON;

// Builds the controls of both dialogs from one list, so Find and Replace share ids and layout. The
// order of the items is also the Tab order.
std::vector<DialogItemTemplate> ItemsBuscar(bool reemplazar) {
  std::vector<DialogItemTemplate> items = {
      {"Static", kSinId, "Buscar:", CRect(7, 9, 60, 19), kHijo | SS_LEFT, 0},
      {"Edit", IDC_BUSCAR_TEXTO, "", CRect(64, 7, 200, 19), kEdicion, 0},
  };
  // Room for the extra "Reemplazar con" row: every check box moves down by 26 units. The first one
  // has its top at 28 in Find and at 28 + 26 = 54 in Replace, clear of the edit box that ends at
  // 38.
  const int y = reemplazar ? 26 : 0;
  if (reemplazar) {
    items.push_back({"Static", kSinId, "Reemplazar con:", CRect(7, 28, 60, 38), kHijo | SS_LEFT, 0});
    items.push_back({"Edit", IDC_BUSCAR_NUEVO, "", CRect(64, 26, 200, 38), kEdicion, 0});
  }
  items.push_back({"Button", IDC_BUSCAR_MAYUSCULAS, "Coincidir mayúsculas y minúsculas", CRect(7, 28 + y, 200, 38 + y), kCasilla, 0});
  items.push_back(
      {"Button", IDC_BUSCAR_PALABRA, "Solo palabras completas", CRect(7, 42 + y, 200, 52 + y), kCasilla, 0});
  items.push_back({"Button", IDC_BUSCAR_ATRAS, "Hacia arriba", CRect(7, 56 + y, 200, 66 + y), kCasilla, 0});
  items.push_back({"Button", IDC_BUSCAR_SIGUIENTE, "Buscar siguiente", CRect(208, 7, 268, 21),
                   kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0});
  items.push_back({"Button", IDCANCEL, "Cancelar", CRect(208, 25, 268, 39), kBoton, 0});
  if (reemplazar) {
    items.push_back({"Button", IDC_BUSCAR_REEMPLAZAR, "Reemplazar", CRect(208, 43, 268, 57), kBoton, 0});
    items.push_back({"Button", IDC_BUSCAR_TODO, "Reemplazar todo", CRect(208, 61, 268, 75), kBoton, 0});
  }
  return items;
}

// The Replace template is 26 units taller than Find (100 against 74), the same 26 that ItemsBuscar
// adds to the check boxes; change both together.
const orv::ResourceRegistration kRecursos("vbaeditor", [](orv::ResourceTable& t) {
  t.AddDialog(IDD_BUSCAR_VBA, orv::ModalDialogTemplate("Buscar", CRect(0, 0, 276, 74), ItemsBuscar(false)));
  t.AddDialog(IDD_REEMPLAZAR_VBA, orv::ModalDialogTemplate("Reemplazar", CRect(0, 0, 276, 100), ItemsBuscar(true)));
  t.AddDialog(IDD_IR_A_LINEA,
              orv::ModalDialogTemplate("Ir a la línea", CRect(0, 0, 180, 50),
                                       {
                                           {"Static", IDC_LINEA_ETIQUETA, "", CRect(7, 9, 100, 19), kHijo | SS_LEFT, 0},
                                           {"Edit", IDC_LINEA_NUMERO, "", CRect(104, 7, 172, 19), kEdicion, 0},
                                           {"Button", IDOK, "Aceptar", CRect(60, 29, 112, 43),
                                            kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                                           {"Button", IDCANCEL, "Cancelar", CRect(120, 29, 172, 43), kBoton, 0},
                                       }));
});

}  // namespace

// The string is a function static, so it lasts until the program ends and both dialogs share it.
// It is returned by reference because OnCommand writes the new text through it.
CString& CDlgBuscarVba::UltimoTexto() {
  static CString texto;
  return texto;
}

CDlgBuscarVba::CDlgBuscarVba(CPanelCodigo& panel, bool bReemplazar, CWnd* pParent)
    : CDialog(bReemplazar ? IDD_REEMPLAZAR_VBA : IDD_BUSCAR_VBA, pParent), m_panel(panel) {
  (void)kRecursos;
}

BOOL CDlgBuscarVba::OnInitDialog() {
  CDialog::OnInitDialog();
  // The selection of a single line is what the user wants to find; else the last text looked for.
  CString inicial = m_panel.GetSeleccion();
  // A selection with a line break is not taken as search text, since the edit box holds a single
  // line.
  if (inicial.IsEmpty() || inicial.Find('\n') >= 0) inicial = UltimoTexto();
  SetDlgItemText(IDC_BUSCAR_TEXTO, inicial);
  return TRUE;
}

CString CDlgBuscarVba::Texto(UINT nID) const {
  CString s;
  GetDlgItemText(static_cast<int>(nID), s);
  return s;
}

OpcionesBusqueda CDlgBuscarVba::Opciones() const {
  OpcionesBusqueda o;
  o.mayusculas = IsDlgButtonChecked(IDC_BUSCAR_MAYUSCULAS) == BST_CHECKED;
  o.palabraEntera = IsDlgButtonChecked(IDC_BUSCAR_PALABRA) == BST_CHECKED;
  o.haciaAtras = IsDlgButtonChecked(IDC_BUSCAR_ATRAS) == BST_CHECKED;
  return o;
}

void CDlgBuscarVba::NoEncontrado() { AfxMessageBox("No se encontró el texto especificado.", MB_OK | MB_ICONINFORMATION); }

BOOL CDlgBuscarVba::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT codigo = HIWORD(wParam);
  // Neither template has an IDOK button, but a dialog can still get that command from the Enter
  // key. Treating it as "find next" keeps it from CDialog::OnCommand, whose OK handling would
  // close the dialog.
  if (codigo == BN_CLICKED && (id == IDC_BUSCAR_SIGUIENTE || id == IDC_BUSCAR_REEMPLAZAR || id == IDC_BUSCAR_TODO || id == IDOK)) {
    const CString texto = Texto(IDC_BUSCAR_TEXTO);
    // With nothing to look for, the click is consumed and the remembered text stays as it was.
    if (texto.IsEmpty()) return TRUE;
    // Stored before the search runs, so a text that is not found is remembered too.
    UltimoTexto() = texto;
    const OpcionesBusqueda o = Opciones();
    // This button, the Replace button and the IDC_BUSCAR_NUEVO box exist only in the Replace
    // template, so the Find dialog does not get here.
    if (id == IDC_BUSCAR_TODO) {
      const int n = m_panel.ReemplazarTodo(texto, Texto(IDC_BUSCAR_NUEVO), o);
      if (n == 0) {
        NoEncontrado();
      } else {
        CString aviso;
        aviso.Format(n == 1 ? "Se hizo %d reemplazo." : "Se hicieron %d reemplazos.", n);
        AfxMessageBox(aviso, MB_OK | MB_ICONINFORMATION);
      }
      return TRUE;
    }
    // Both calls answer false when there is nothing to report as found, and share one message. The
    // dialog stays open either way, ready for the next click.
    const bool ok = id == IDC_BUSCAR_REEMPLAZAR ? m_panel.Reemplazar(texto, Texto(IDC_BUSCAR_NUEVO), o)
                                                : m_panel.Buscar(texto, o);
    if (!ok) NoEncontrado();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// The line count is raised to at least 1, so the range shown and checked is never empty: a count
// of 0 gives "1 - 1".
CDlgIrALinea::CDlgIrALinea(int nLineas, int nActual, CWnd* pParent)
    : CDialog(IDD_IR_A_LINEA, pParent), m_nLineas(std::max(1, nLineas)), m_nLinea(nActual) {
  (void)kRecursos;
}

BOOL CDlgIrALinea::OnInitDialog() {
  CDialog::OnInitDialog();
  CString etiqueta;
  etiqueta.Format("Número de línea (1 - %d):", m_nLineas);
  SetDlgItemText(IDC_LINEA_ETIQUETA, etiqueta);
  CString actual;
  actual.Format("%d", m_nLinea);
  SetDlgItemText(IDC_LINEA_NUMERO, actual);
  return TRUE;
}

// Leaves the dialog open on bad input by returning before CDialog::OnOK. m_nLinea changes only
// once the number is accepted, so GetLinea otherwise still gives the line passed to the
// constructor.
void CDlgIrALinea::OnOK() {
  CString texto;
  GetDlgItemText(IDC_LINEA_NUMERO, texto);
  texto.Trim();
  // Digits only: a sign, a fraction or a trailing word is no line number.
  bool digitos = !texto.IsEmpty() && texto.GetLength() <= 9;
  // The limit of nine digits keeps the value within a 32-bit int: the largest is 999999999. Text
  // that fails the test becomes 0, which the range check below refuses with the same message as a
  // number that is too high.
  for (int i = 0; digitos && i < texto.GetLength(); ++i) digitos = texto[i] >= '0' && texto[i] <= '9';
  const int valor = digitos ? orv::AtoI(texto.GetString()) : 0;
  if (valor < 1 || valor > m_nLineas) {
    CString aviso;
    aviso.Format("Escriba un número de línea entre 1 y %d.", m_nLineas);
    AfxMessageBox(aviso, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_nLinea = valor;
  CDialog::OnOK();
}

}  // namespace orv::vbaeditor
