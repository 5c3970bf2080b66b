// The compact symbol search dialog and its sortable grid.
#include "quotesheets/dlgbuscarsimbolo.h"

#include "ui/controls/commctrl.h"
#include "ui/controls/controls.h"
#include "ui/controls/ctrlseparator.h"
#include "ui/core/resources.h"

IMPLEMENT_DYNAMIC(CGridBuscarSimbolo, CGridSimbolos)
IMPLEMENT_DYNAMIC(CDlgBuscarSimbolo, CDlgBusquedaBase)

namespace {

using orv::kHijo;

constexpr DWORD kBoton = kHijo | WS_TABSTOP;

// The initializer is positional: the ids must follow the field order of Controles, because both
// the base dialog and PlantillaFiltros receive the filter controls through it.
const orv::busqueda::Controles kControles = {
    IDC_BU_CONTIENE,      IDC_BU_POR_CODIGO,     IDC_BU_POR_NOMBRE, IDC_BU_CODIGO,      IDC_BU_NOMBRE,
    IDC_BU_ANIMACION,     IDC_BU_TITULO_MERCADO, IDC_BU_MERCADO,    IDC_BU_TITULO_TIPO, IDC_BU_TIPO,
    IDC_BU_TITULO_VENDOR, IDC_BU_VENDOR,         IDC_BU_BUSCAR,     IDC_BU_CANCELAR_BUSQUEDA,
};

const orv::ResourceRegistration kRecursos("quotesheets", [](orv::ResourceTable& t) {
  std::vector<orv::DialogItemTemplate> items =
      orv::busqueda::PlantillaFiltros(kControles, IDC_BU_GRUPO_TEXTO, 196, 255);
  items.insert(items.end(), {
      {"Static", IDC_BU_GRID, "Etiqueta para el grid", CRect(7, 98, 255, 226), kHijo | SS_LEFT, 0},
      {"Button", IDC_BU_BUSCAR, "Buscar ...", CRect(202, 38, 255, 52), kBoton, 0},
      {"Button", IDC_BU_CANCELAR_BUSQUEDA, "Cancelar Busqueda", CRect(202, 54, 255, 66), kBoton, 0},
      {"Button", IDOK, "Aceptar", CRect(136, 231, 192, 245), kBoton | BS_DEFPUSHBUTTON, 0},
      {"Button", IDCANCEL, "Cancelar", CRect(199, 231, 255, 245), kBoton, 0},
  });
  t.AddDialog(IDD_BUSCAR_SIMBOLO, orv::ModalDialogTemplate("Buscar símbolos...", CRect(0, 0, 262, 250), std::move(items)));
});

}  // namespace

// ---- the grid -------------------------------------------------------------------------------

CGridBuscarSimbolo::CGridBuscarSimbolo() : CGridSimbolos(14, false) {}

void CGridBuscarSimbolo::OnSetup() {
  CGridSimbolos::OnSetup();
  // The id starts at -1, so a second setup does not add the arrow type again. The type is passed
  // by address and is a member, so it lives as long as the grid.
  if (m_nIdFlecha < 0) m_nIdFlecha = AddCellType(&m_flecha);
}

// From a new grid, Ordenar(1) sorts ascending, Ordenar(1) again descending, and Ordenar(2)
// ascending by the other column. A column out of range returns before the state changes.
void CGridBuscarSimbolo::Ordenar(int col) {
  if (col < 0 || col >= GetNumberCols()) return;
  const int anterior = m_nColOrden;
  if (col == m_nColOrden) {
    m_nDireccion = m_nDireccion == UG_SORT_ASCENDING ? UG_SORT_DESCENDING : UG_SORT_ASCENDING;
  } else {
    m_nColOrden = col;
    m_nDireccion = UG_SORT_ASCENDING;
  }
  SortBy(m_nColOrden, m_nDireccion);
  // Row -1 is the heading. The old heading is reset before the arrow is set, because on a reversal
  // both are the same column and the opposite order would wipe the arrow.
  if (anterior >= 0 && anterior < GetNumberCols()) QuickSetCellType(anterior, -1, UGCT_NORMAL);
  if (m_nIdFlecha >= 0) {
    QuickSetCellType(m_nColOrden, -1, m_nIdFlecha);
    QuickSetCellTypeEx(m_nColOrden, -1, m_nDireccion == UG_SORT_ASCENDING ? UGCT_SORTARROWUP : UGCT_SORTARROWDOWN);
  }
  RedrawAll();
}

void CGridBuscarSimbolo::Reordenar() {
  // Column 0 is the starting value, before any sort was asked for, so it is skipped. Unlike
  // Ordenar, this keeps the direction.
  if (m_nColOrden >= 1 && m_nColOrden < GetNumberCols()) SortBy(m_nColOrden, m_nDireccion);
}

// Scans from the top in the order shown, so the answer depends on the current sort: with TEF above
// TEL, "te" gives the row of TEF.
long CGridBuscarSimbolo::BuscarPrefijo(int col, const CString& texto) const {
  CString buscado = texto;
  buscado.MakeUpper();
  const long filas = GetNumberRows();
  for (long fila = 0; fila < filas; ++fila) {
    CString celda = QuickGetText(col, fila);
    celda.MakeUpper();
    // Left gives the whole text of a cell shorter than the prefix, so such a cell simply does not
    // match.
    if (celda.Left(buscado.GetLength()) == buscado) return fila;
  }
  return -1;
}

// ---- the dialog -----------------------------------------------------------------------------

CDlgBuscarSimbolo::CDlgBuscarSimbolo(CObjectYrb* pLlamador, std::shared_ptr<CAdmDataVendor> pVendors,
                                     std::shared_ptr<CAdmMercados> pMercados, std::shared_ptr<CAdmSimbolos> pSimbolos,
                                     CWnd* pParent, int nSeleccionMultiple, CArrayValorComunic*, char cTipoInicial,
                                     CString strMercadoFijo)
    : CDlgBusquedaBase(IDD_BUSCAR_SIMBOLO, kControles, pLlamador, std::move(pVendors), std::move(pMercados),
                       std::move(pSimbolos), pParent, nSeleccionMultiple, cTipoInicial),
      m_strMercadoFijo(std::move(strMercadoFijo)) {}

CDlgBuscarSimbolo::~CDlgBuscarSimbolo() = default;

BOOL CDlgBuscarSimbolo::OnInitDialog() {
  CDlgBusquedaBase::OnInitDialog();
  // Returning FALSE here does not close the dialog; it goes on without a grid, which is why later
  // methods test for one.
  if (!m_pVendors || !m_pMercados) return FALSE;
  LlenarListas();
  auto grid = std::make_unique<CGridBuscarSimbolo>();
  if (!grid->AttachGrid(this, IDC_BU_GRID)) return FALSE;
  // The grid becomes the dialog's only once attached, so a failed attach leaves no half-made grid
  // in m_pGrid.
  m_pGrid = std::move(grid);
  m_pGrid->SetSeleccionMultiple(m_nSeleccionMultiple);
  if (auto* anim = dynamic_cast<CAnimateCtrl*>(GetDlgItem(IDC_BU_ANIMACION))) anim->Open(IDR_ANIMACION_BUSQUEDA);
  // The grid gets m_aSeleccion itself as its list of marks, so there is no separate step that
  // moves marks into the selection GetSeleccionados returns.
  m_pGrid->SetListas(&m_aSeleccion, &m_aResultados);
  Habilitar(IDC_BU_CANCELAR_BUSQUEDA, false);
  Habilitar(IDC_BU_BUSCAR, true);
  ElegirTipoInicial();
  CargarValoresEnArrayComunic();
  // Needs m_pGrid in place, since it sorts through it; on a grid not yet sorted this gives names
  // in ascending order.
  BuscarPor(false);
  return TRUE;
}

void CDlgBuscarSimbolo::LlenarListaMercados() {
  if (m_strMercadoFijo == "*") {
    CDlgBusquedaBase::LlenarListaMercados();
    return;
  }
  auto* lista = dynamic_cast<CComboBox*>(GetDlgItem(IDC_BU_MERCADO));
  if (!lista) return;
  lista->ResetContent();
  // AddString returns the position of the new entry, which is selected at once, so the filter has
  // its market without the user choosing one.
  lista->SetCurSel(lista->AddString(m_strMercadoFijo));
}

void CDlgBuscarSimbolo::BuscarPor(bool bCodigo) {
  CDlgBusquedaBase::BuscarPor(bCodigo);
  // Ordenar reverses on a repeated column, so calling this twice with the same value changes the
  // order; to refresh the rows use Reordenar.
  if (GridVivo()) GetGridBuscar()->Ordenar(bCodigo ? 1 : 2);
}

// Drops the chosen symbols along with the results. The lists are emptied even when there is no
// grid.
void CDlgBuscarSimbolo::VaciarParaBuscar() {
  m_aSeleccion.RemoveAll();
  m_aResultados.RemoveAll();
  if (!m_pGrid) return;
  m_pGrid->Limpiar();
  m_pGrid->RedrawAll();
}

void CDlgBuscarSimbolo::VaciarParaFiltro() { m_aSeleccion.RemoveAll(); }

// A new fill keeps the order the user chose.
void CDlgBuscarSimbolo::FinLlenado() {
  if (GridVivo()) GetGridBuscar()->Reordenar();
}

// When nothing matches, the current row and the marks stay as they were. The row found is also
// stored as the last toggled one, which PreTranslateMessage checks again on Enter.
void CDlgBuscarSimbolo::BuscarEnGrid(int col, UINT nIdEdit) {
  if (!GridVivo()) return;
  CString texto;
  GetDlgItemText(static_cast<int>(nIdEdit), texto);
  const long fila = GetGridBuscar()->BuscarPrefijo(col, texto);
  if (fila < 0) return;
  m_pGrid->GotoRow(fila);
  m_pGrid->Marcar(fila);
  m_pGrid->SetUltimaAlternada(fila);
}

BOOL CDlgBuscarSimbolo::OnCommand(WPARAM wParam, LPARAM lParam) {
  // An edit can also notify while the dialog is being built; BuscarEnGrid then returns at its
  // GridVivo test.
  if (HIWORD(wParam) == EN_CHANGE) {
    if (LOWORD(wParam) == IDC_BU_CODIGO) {
      BuscarEnGrid(1, IDC_BU_CODIGO);
      return TRUE;
    }
    if (LOWORD(wParam) == IDC_BU_NOMBRE) {
      BuscarEnGrid(2, IDC_BU_NOMBRE);
      return TRUE;
    }
  }
  return CDlgBusquedaBase::OnCommand(wParam, lParam);
}

BOOL CDlgBuscarSimbolo::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && GridVivo()) {
    const long ultima = m_pGrid->GetUltimaAlternada();
    // Done before the message goes on, so the row is already in the selection when Enter closes
    // the dialog.
    if (ultima >= 0) m_pGrid->Marcar(ultima);
    // From the grid, whose cells take the keys, Enter still ends the dialog as the default button.
    const HWND foco = ::GetFocus();
    // The focus may be on an inner window of the grid, so its children count as well.
    if (foco && (foco == m_pGrid->GetSafeHwnd() || ::IsChild(m_pGrid->GetSafeHwnd(), foco))) {
      SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return TRUE;
    }
  }
  return CDlgBusquedaBase::PreTranslateMessage(pMsg);
}
