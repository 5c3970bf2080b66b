// The grid kit's find and heading dialogs.
#include "grid/gridkitdlg.h"

#include "ui/controls/controls.h"
#include "ui/controls/ctrlconst.h"
#include "ui/dialogs/ddx.h"

#include <algorithm>

// Builds two modal dialogs from templates assembled in memory and runs the column editor behind
// the second one. The heading dialog's state lives in three vectors, and its list boxes are only a
// view of them. A button handler reads the selections, changes m_columnas, recomputes
// m_disponibles when a column was added or removed, and then refills both boxes. The handlers use
// a list index directly as a vector index, so vectors and boxes must agree whenever a handler
// returns. The constructor fills the vectors before there is a window; OnInitDialog shows them for
// the first time.
IMPLEMENT_DYNAMIC(CDlgBuscarGrid, CDialog)
IMPLEMENT_DYNAMIC(CDlgCabeceraGrid, CDialog)

namespace {

constexpr int kStatic = -1;  // labels need no id
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Without LBS_SORT the boxes keep insertion order, which lets a list index serve as a vector
// index. LBS_NOTIFY makes them send the double clicks that the message map handles.
constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;

orv::DialogItemTemplate Item(const char* cls, int id, const char* text, CRect rect, DWORD style) {
  return orv::DialogItemTemplate{cls, static_cast<UINT>(id), text, rect, kChild | style, 0};
}

// OK and Cancel at the bottom right of a dialog `width` wide whose buttons' top is `top`.
void AddOkCancel(orv::DialogTemplate& t, int width, int top) {
  // For width 190 and top 27, OK spans x 77 to 127 and Cancel 133 to 183: a gap of 6 and a right
  // margin of 7. BS_DEFPUSHBUTTON lets Enter press OK.
  t.items.push_back(Item("Button", IDOK, "Aceptar", CRect(width - 113, top, width - 63, top + 14),
                         WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON));
  t.items.push_back(Item("Button", IDCANCEL, "Cancelar", CRect(width - 57, top, width - 7, top + 14),
                         WS_TABSTOP | BS_PUSHBUTTON));
}

orv::DialogTemplate BuscarTemplate() {
  orv::DialogTemplate t;
  t.caption = "Buscar";
  t.rect = CRect(0, 0, 190, 48);
  t.style = kDialogStyle;
  t.items.push_back(Item("Static", kStatic, "Buscar:", CRect(7, 9, 40, 17), SS_LEFT));
  t.items.push_back(Item("Edit", CDlgBuscarGrid::IDC_TEXTO, "", CRect(44, 7, 183, 19),
                         WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL));
  AddOkCancel(t, 190, 27);
  return t;
}

orv::DialogTemplate CabeceraTemplate() {
  orv::DialogTemplate t;
  t.caption = "Configurar Cabecera";
  t.rect = CRect(0, 0, 260, 162);
  t.style = kDialogStyle;
  t.items.push_back(Item("Static", kStatic, "Campos:", CRect(7, 7, 100, 15), SS_LEFT));
  t.items.push_back(Item("ListBox", CDlgCabeceraGrid::IDC_CAMPOS, "", CRect(7, 17, 100, 136), kList));
  t.items.push_back(Item("Button", CDlgCabeceraGrid::IDC_ANADIR, "Añadir >", CRect(106, 30, 154, 44), WS_TABSTOP | BS_PUSHBUTTON));
  t.items.push_back(Item("Button", CDlgCabeceraGrid::IDC_QUITAR, "< Quitar", CRect(106, 48, 154, 62), WS_TABSTOP | BS_PUSHBUTTON));
  t.items.push_back(Item("Button", CDlgCabeceraGrid::IDC_SUBIR, "Subir", CRect(106, 80, 154, 94), WS_TABSTOP | BS_PUSHBUTTON));
  t.items.push_back(Item("Button", CDlgCabeceraGrid::IDC_BAJAR, "Bajar", CRect(106, 98, 154, 112), WS_TABSTOP | BS_PUSHBUTTON));
  t.items.push_back(Item("Static", kStatic, "Columnas:", CRect(160, 7, 253, 15), SS_LEFT));
  t.items.push_back(Item("ListBox", CDlgCabeceraGrid::IDC_COLUMNAS, "", CRect(160, 17, 253, 136), kList));
  AddOkCancel(t, 260, 142);
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Find

CDlgBuscarGrid::CDlgBuscarGrid(CWnd* pParentWnd) { InitModalIndirect(BuscarTemplate(), pParentWnd); }

// The exchange runs both ways: text put in m_strTexto before DoModal appears in the edit box, and
// OK copies the box back. Cancel leaves the member as it was.
void CDlgBuscarGrid::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TEXTO, m_strTexto);
}

// ---------------------------------------------------------------------------------------------
// Headings

BEGIN_MESSAGE_MAP(CDlgCabeceraGrid, CDialog)
  ON_BN_CLICKED(IDC_ANADIR, &CDlgCabeceraGrid::OnAnadir)
  ON_BN_CLICKED(IDC_QUITAR, &CDlgCabeceraGrid::OnQuitar)
  ON_BN_CLICKED(IDC_SUBIR, &CDlgCabeceraGrid::OnSubir)
  ON_BN_CLICKED(IDC_BAJAR, &CDlgCabeceraGrid::OnBajar)
  ON_LBN_DBLCLK(IDC_CAMPOS, &CDlgCabeceraGrid::OnDblClkCampos)
  ON_LBN_DBLCLK(IDC_COLUMNAS, &CDlgCabeceraGrid::OnDblClkColumnas)
END_MESSAGE_MAP()

CDlgCabeceraGrid::CDlgCabeceraGrid(const CStringArray& campos, const CStringArray& columnas, CWnd* pParentWnd) {
  // This only prepares the template. The controls do not exist yet, so the constructor may rebuild
  // the vectors but must not count on filling the lists.
  InitModalIndirect(CabeceraTemplate(), pParentWnd);
  for (INT_PTR i = 0; i < campos.GetSize(); ++i) m_campos.push_back(campos[i]);
  // Columns are taken over unchecked: empty names, duplicates and names that are no field all
  // stay.
  for (INT_PTR i = 0; i < columnas.GetSize(); ++i) m_columnas.push_back(columnas[i]);
  RebuildDisponibles();
}

// Recomputes the left list from scratch, walking m_campos so that field order survives any
// sequence of adding and removing. With fields A, B, B, "", C and column B, the result is A, C.
// Call it after each change to which names m_columnas holds; a mere reordering does not need it.
void CDlgCabeceraGrid::RebuildDisponibles() {
  m_disponibles.clear();
  for (const CString& campo : m_campos) {
    if (campo.IsEmpty()) continue;
    if (std::find(m_columnas.begin(), m_columnas.end(), campo) != m_columnas.end()) continue;
    if (std::find(m_disponibles.begin(), m_disponibles.end(), campo) != m_disponibles.end()) continue;
    m_disponibles.push_back(campo);
  }
}

// The result is null when the control does not exist or its object is not a CListBox, so test it
// before use.
CListBox* CDlgCabeceraGrid::List(int id) const { return dynamic_cast<CListBox*>(GetDlgItem(id)); }

BOOL CDlgCabeceraGrid::OnInitDialog() {
  CDialog::OnInitDialog();
  // The base class call comes first so that the dialog's own initialisation is done before the
  // lists are filled. An empty vector gets -1, meaning no selection.
  Refill(m_columnas.empty() ? -1 : 0, m_disponibles.empty() ? -1 : 0);
  return TRUE;
}

// ResetContent also drops the selection, so callers pass in the indices they want selected
// afterwards.
void CDlgCabeceraGrid::Refill(int selColumna, int selCampo) {
  CListBox* campos = List(IDC_CAMPOS);
  CListBox* columnas = List(IDC_COLUMNAS);
  if (!campos || !columnas) return;
  campos->ResetContent();
  for (const CString& s : m_disponibles) campos->AddString(s);
  columnas->ResetContent();
  for (const CString& s : m_columnas) columnas->AddString(s);
  // Only the upper end is limited, so -1 passes through and clears the selection. After the last
  // of three columns is removed, index 2 becomes 1; an empty list gives -1.
  auto clamp = [](int sel, std::size_t count) { return count == 0 ? -1 : std::min(sel, static_cast<int>(count) - 1); };
  campos->SetCurSel(clamp(selCampo, m_disponibles.size()));
  columnas->SetCurSel(clamp(selColumna, m_columnas.size()));
}

void CDlgCabeceraGrid::OnAnadir() {
  CListBox* campos = List(IDC_CAMPOS);
  CListBox* columnas = List(IDC_COLUMNAS);
  if (!campos || !columnas) return;
  const int campo = campos->GetCurSel();
  if (campo < 0 || campo >= static_cast<int>(m_disponibles.size())) return;
  const int after = columnas->GetCurSel();
  // The new column goes right after the selected one: with A, B, C and A selected, `at` is 1.
  // Without a valid selection it is 3, the end.
  const int at = after < 0 || after >= static_cast<int>(m_columnas.size()) ? static_cast<int>(m_columnas.size()) : after + 1;
  // The name must be copied into m_columnas before RebuildDisponibles, which clears the vector it
  // comes from.
  m_columnas.insert(m_columnas.begin() + at, m_disponibles[static_cast<std::size_t>(campo)]);
  RebuildDisponibles();
  // The new column becomes the selected one, while the field index stays and now points at the
  // next field. Repeated clicks therefore add successive fields in order.
  Refill(at, campo);
}

void CDlgCabeceraGrid::OnQuitar() {
  CListBox* campos = List(IDC_CAMPOS);
  CListBox* columnas = List(IDC_COLUMNAS);
  if (!campos || !columnas) return;
  const int sel = columnas->GetCurSel();
  if (sel < 0 || sel >= static_cast<int>(m_columnas.size())) return;
  // A copy, not a reference, because erase destroys or overwrites this element and the name is
  // searched for afterwards.
  const CString name = m_columnas[static_cast<std::size_t>(sel)];
  m_columnas.erase(m_columnas.begin() + sel);
  RebuildDisponibles();
  const auto back = std::find(m_disponibles.begin(), m_disponibles.end(), name);
  // The name is not found when it is no field, is empty, or still occurs as another column; the
  // left selection then keeps its index. On the right, the same index now selects the following
  // column, or the new last one.
  Refill(sel, back != m_disponibles.end() ? static_cast<int>(back - m_disponibles.begin()) : campos->GetCurSel());
}

void CDlgCabeceraGrid::OnSubir() { MoverColumna(-1); }
void CDlgCabeceraGrid::OnBajar() { MoverColumna(1); }

void CDlgCabeceraGrid::MoverColumna(int delta) {
  CListBox* columnas = List(IDC_COLUMNAS);
  if (!columnas) return;
  const int sel = columnas->GetCurSel();
  const int to = sel + delta;
  // `sel` needs its own test: with nothing selected, -1 + 1 gives a `to` of 0, which would pass
  // the range check. Moving past either end does nothing.
  if (sel < 0 || to < 0 || to >= static_cast<int>(m_columnas.size())) return;
  std::swap(m_columnas[static_cast<std::size_t>(sel)], m_columnas[static_cast<std::size_t>(to)]);
  // The field selection is read as an argument, before Refill empties the box. The set of columns
  // is unchanged, so m_disponibles needs no rebuild.
  Refill(to, List(IDC_CAMPOS)->GetCurSel());
}
