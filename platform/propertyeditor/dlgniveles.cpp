/*
 * Runs the level list dialog over a working copy, so the caller's block changes only when OnOK
 * runs. The constructor copies the levels and the type out of the block; the button and combo
 * handlers then change m_niveles and m_nTipo and finish in MostrarLista, which redraws from those
 * two members. The list and the type box only show them, while the save check box is read once, in
 * OnOK.
 */
#include "propertyeditor/dialogosep.h"
#include "propertyeditor/intercambioep.h"
#include "propertyeditor/paginaep.h"

#include "base/msgbox.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"

#include <algorithm>

namespace {

const OpcionesEP& TiposNiveles() {
  static const OpcionesEP tipos = {{NIVELES_PERSONALIZADO, "Personalizado"},
                                   {NIVELES_FIBONACCI, "Fibonacci"},
                                   {NIVELES_GANN, "Gann"},
                                   {NIVELES_VELOCIDAD, "Líneas de Velocidad"}};
  return tipos;
}

orv::DialogTemplate PlantillaNiveles() {
  orv::DialogTemplate t;
  t.caption = "Niveles";
  t.rect = CRect(0, 0, 190, 158);
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  const DWORD v = WS_CHILD | WS_VISIBLE, tab = v | WS_TABSTOP;
  // The list box has no LBS_SORT, so its rows keep the order of m_niveles and Quitar can use the
  // selected row as an index into the vector. The combo box's rectangle includes its dropped list,
  // hence its height of 80 units.
  t.items = {
      {"Static", 0xFFFF, "Tipo:", CRect(7, 9, 40, 17), v | SS_LEFT, 0},
      {"ComboBox", CDlgNiveles::IDC_TIPO, "", CRect(44, 7, 183, 87), tab | WS_VSCROLL | CBS_DROPDOWNLIST, 0},
      {"ListBox", CDlgNiveles::IDC_LISTA, "", CRect(7, 25, 107, 115), tab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0},
      {"Static", 0xFFFF, "Nivel (%):", CRect(115, 26, 183, 34), v | SS_LEFT, 0},
      {"Edit", CDlgNiveles::IDC_NIVEL, "", CRect(115, 36, 183, 48), tab | WS_BORDER | ES_AUTOHSCROLL, 0},
      {"Button", CDlgNiveles::IDC_ANADIR, "Añadir", CRect(115, 53, 183, 67), tab | BS_PUSHBUTTON, 0},
      {"Button", CDlgNiveles::IDC_QUITAR, "Quitar", CRect(115, 71, 183, 85), tab | BS_PUSHBUTTON, 0},
      {"Button", CDlgNiveles::IDC_PREDETERMINADOS, "Predeterminados", CRect(115, 101, 183, 115), tab | BS_PUSHBUTTON, 0},
      {"Button", CDlgNiveles::IDC_GUARDAR, "Guardar como predeterminados", CRect(7, 121, 183, 131), tab | BS_AUTOCHECKBOX, 0},
      {"Button", static_cast<UINT>(IDOK), "Aceptar", CRect(77, 138, 127, 152), tab | BS_DEFPUSHBUTTON, 0},
      {"Button", static_cast<UINT>(IDCANCEL), "Cancelar", CRect(133, 138, 183, 152), tab | BS_PUSHBUTTON, 0},
  };
  return t;
}

// The stored count is checked before it serves as a length: 1 to ATRIB_MAX_NIVELES passes, while
// 0, a negative or a larger count gives 0, which the callers take as nothing stored.
int GuardadosValidos(const st_PredeterminadosNiveles& bloque) {
  return bloque.nNumGuardados >= 1 && bloque.nNumGuardados <= ATRIB_MAX_NIVELES ? bloque.nNumGuardados : 0;
}

}  // namespace

std::vector<double> NivelesDeTipo(int nTipo) {
  switch (nTipo) {
    case NIVELES_FIBONACCI: return {100.0, 61.8, 50.0, 38.2};
    case NIVELES_GANN: return {100.0, 50.0, 25.0, 12.5};
    case NIVELES_VELOCIDAD: return {100.0, 66.6, 33.3};
    // An empty table tells ElegirTipo to keep the levels as they are.
    default: return {};
  }
}

// The block is held by reference, so it must outlive the dialog.
CDlgNiveles::CDlgNiveles(st_BloqueNiveles& niveles, CWnd* pParentWnd) : m_destino(niveles) {
  m_pParentWnd = pParentWnd;
  m_niveles.assign(niveles.adNiveles, niveles.adNiveles + niveles.GetNumero());
  m_nTipo = niveles.GetTipo();
}

int CDlgNiveles::DoModal() {
  InitModalIndirect(PlantillaNiveles(), m_pParentWnd);
  return CDialog::DoModal();
}

BOOL CDlgNiveles::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* tipo = GetDlgItem(IDC_TIPO)) {
    LlenarOpciones(*tipo, TiposNiveles(), m_nTipo);
    CDataExchange dx(this, FALSE);
    DDX_Opcion(&dx, IDC_TIPO, m_nTipo);
  }
  CheckDlgButton(IDC_GUARDAR, m_destino.nGuardar ? BST_CHECKED : BST_UNCHECKED);
  if (CWnd* boton = GetDlgItem(IDC_PREDETERMINADOS)) boton->EnableWindow(GuardadosValidos(m_destino.GetPredeterminados()) > 0);
  MostrarLista();
  return TRUE;
}

void CDlgNiveles::MostrarLista() {
  SendDlgItemMessage(IDC_LISTA, LB_RESETCONTENT);
  for (double nivel : m_niveles) SendDlgItemMessage(IDC_LISTA, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TextoNivel(nivel).GetString()));
  // Selecting the type again here makes the box follow m_nTipo when Anadir or Quitar has turned a
  // preset into a custom list.
  CDataExchange dx(this, FALSE);
  DDX_Opcion(&dx, IDC_TIPO, m_nTipo);
}

void CDlgNiveles::Anadir() {
  CString texto;
  GetDlgItemText(IDC_NIVEL, texto);
  double nivel = 0.0;
  if (!LeerNumero(texto, nivel)) {
    AfxMessageBox("Escriba un número.", MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(IDC_NIVEL));
    return;
  }
  // Keeps the vector within adNiveles, into which OnOK copies all of it.
  if (static_cast<int>(m_niveles.size()) >= ATRIB_MAX_NIVELES) {
    AfxMessageBox("No se admiten más de 12 niveles.", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_niveles.push_back(nivel);
  // A list changed by hand is no longer a preset: adding 23.6 to the four Fibonacci levels leaves
  // five levels of the custom type. The new level goes last, with no sorting and no check for
  // duplicates.
  m_nTipo = NIVELES_PERSONALIZADO;
  SetDlgItemText(IDC_NIVEL, "");
  MostrarLista();
}

void CDlgNiveles::Quitar() {
  const int sel = static_cast<int>(SendDlgItemMessage(IDC_LISTA, LB_GETCURSEL));
  // LB_GETCURSEL gives -1 when no row is selected, and then nothing is removed.
  if (sel < 0 || sel >= static_cast<int>(m_niveles.size())) return;
  m_niveles.erase(m_niveles.begin() + sel);
  m_nTipo = NIVELES_PERSONALIZADO;
  MostrarLista();
}

void CDlgNiveles::ElegirTipo() {
  CDataExchange dx(this, TRUE);
  int tipo = m_nTipo;
  DDX_Opcion(&dx, IDC_TIPO, tipo);
  m_nTipo = tipo;
  const std::vector<double> tabla = NivelesDeTipo(tipo);
  // Choosing the custom type keeps the current levels as a starting point; a preset replaces them
  // all.
  if (!tabla.empty()) m_niveles = tabla;
  MostrarLista();
}

void CDlgNiveles::TomarPredeterminados() {
  const st_PredeterminadosNiveles bloque = m_destino.GetPredeterminados();
  const int n = GuardadosValidos(bloque);
  if (n == 0) return;
  m_niveles.assign(bloque.adNivelesGuardados, bloque.adNivelesGuardados + n);
  m_nTipo = bloque.nTipoGuardado;
  if (CWnd* tipo = GetDlgItem(IDC_TIPO)) LlenarOpciones(*tipo, TiposNiveles(), m_nTipo);
  MostrarLista();
}

BOOL CDlgNiveles::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), codigo = HIWORD(wParam);
  if (codigo == BN_CLICKED) {
    switch (id) {
      case IDC_ANADIR: Anadir(); return TRUE;
      case IDC_QUITAR: Quitar(); return TRUE;
      case IDC_PREDETERMINADOS: TomarPredeterminados(); return TRUE;
      default: break;
    }
  }
  if (id == IDC_TIPO && codigo == CBN_SELCHANGE) {
    ElegirTipo();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgNiveles::OnOK() {
  const int n = static_cast<int>(m_niveles.size());
  // Clears the whole array first, so that going from four levels to three leaves 0 in the fourth
  // place and not the old value.
  std::fill(std::begin(m_destino.adNiveles), std::end(m_destino.adNiveles), 0.0);
  std::copy(m_niveles.begin(), m_niveles.end(), m_destino.adNiveles);
  m_destino.nNumNiveles = n;
  m_destino.SetTipo(m_nTipo);
  m_destino.nGuardar = IsDlgButtonChecked(IDC_GUARDAR) == BST_CHECKED ? 1 : 0;
  if (m_destino.nGuardar) {
    // The block is read, changed and set as a whole. Saving an empty list stores a count of 0, and
    // the next dialog then opens with "Predeterminados" disabled.
    st_PredeterminadosNiveles bloque = m_destino.GetPredeterminados();
    std::fill(std::begin(bloque.adNivelesGuardados), std::end(bloque.adNivelesGuardados), 0.0);
    std::copy(m_niveles.begin(), m_niveles.end(), bloque.adNivelesGuardados);
    bloque.nNumGuardados = n;
    bloque.nTipoGuardado = m_nTipo;
    m_destino.SetPredeterminados(bloque);
  }
  EndDialog(IDOK);
}
