/*
 * Shows the market table as a grid and carries rows between the grid, the table and the sheet. The
 * grid is filled from the table when the page opens; when a row is shown or looked up, its cells
 * are written back into the table's record. The row in use also becomes the sheet's current
 * market, to which the session page later adds its week. Files are written through the sheet's
 * GuardarTabla, which may put the former table back, so the grid is changed only after its answer
 * on a deletion.
 */
#include "symboleditor/dlgmercados.h"

#include "base/fields.h"
#include "base/msgbox.h"
#include "symboleditor/dlghorario.h"
#include "symboleditor/gridpagina.h"
#include "symboleditor/mensajes.h"
#include "symboleditor/recursos.h"
#include "symboleditor/recursossesiones.h"
#include "ui/controls/controls.h"

namespace se = orv::symboleditor;

IMPLEMENT_DYNAMIC(CDlgMercados, CPropertyPage)

BEGIN_MESSAGE_MAP(CDlgMercados, CPropertyPage)
ON_BN_CLICKED(se::IDC_SE_BTN_NUEVO, &CDlgMercados::OnButtonNew)
ON_BN_CLICKED(se::IDC_SE_BTN_BORRAR_MERCADO, &CDlgMercados::OnButtonDelete)
END_MESSAGE_MAP()

namespace {

constexpr int kAnchos[se::kColumnasMercado] = {75, 180, 30, 100, 100, 50, 20};

}  // namespace

CDlgMercados::CDlgMercados(CDlgHorario* hoja, CAdmMercados* mercados, CWnd*)
    : CPropertyPage(se::IDD_SE_MERCADOS), m_pHoja(hoja), m_pMercados(mercados) {}

CDlgMercados::~CDlgMercados() = default;

// Does nothing while the page has no window or lacks the control, so the sheet may call
// ActivarBtnNuevo at any time.
void CDlgMercados::Habilitar(UINT id, bool habilitar) {
  if (CWnd* w = GetSafeHwnd() ? GetDlgItem(id) : nullptr) w->EnableWindow(habilitar ? TRUE : FALSE);
}

BOOL CDlgMercados::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_pGrid = se::CrearGridEnMarco<CGridMercados>(*this);
  if (!m_pGrid) return FALSE;
  PonerCabeceraGrid();
  // The sheet's table replaces the one given to the constructor, so both work on the same data.
  if (m_pHoja) m_pMercados = m_pHoja->GetPtrMercados();
  m_pBtnNuevo = dynamic_cast<CButton*>(GetDlgItem(se::IDC_SE_BTN_NUEVO));
  m_pBtnBorrar = dynamic_cast<CButton*>(GetDlgItem(se::IDC_SE_BTN_BORRAR_MERCADO));
  Habilitar(se::IDC_SE_BTN_BORRAR_MERCADO, false);
  if (m_pMercados && m_pMercados->GetSize() > 0) {
    CargarMercadosGrid();
    Habilitar(se::IDC_SE_BTN_BORRAR_MERCADO, true);
  }
  GetNumMercados();
  return TRUE;
}

void CDlgMercados::PonerCabeceraGrid() {
  m_cabeceras.RemoveAll();
  for (UINT id : {se::IDS_SE_CODIGO, se::IDS_SE_MERCADO, se::IDS_SE_POS, se::IDS_SE_DECIMALES, se::IDS_SE_DIF_HORARIA,
                  se::IDS_SE_PAIS})
    m_cabeceras.Add(se::Texto(id));
  if (!m_pGrid) return;
  for (int col = 0; col < se::kColumnasMercado; ++col) {
    m_pGrid->SetColWidth(col, kAnchos[col]);
    // Row -1 is the heading row. Six headings are loaded above, so a column from index 6 on gets
    // an empty one instead of reading past the array.
    m_pGrid->QuickSetText(col, -1, col < m_cabeceras.GetSize() ? m_cabeceras[col].GetString() : "");
    m_pGrid->QuickSetBackColor(col, -1, m_pGrid->GetColorFondoCabecera());
  }
  m_pGrid->RedrawAll();
}

void CDlgMercados::CargarMercadosGrid() {
  if (!m_pGrid || !m_pMercados) return;
  m_pGrid->Limpiar();
  for (int i = 0; i < m_pMercados->GetSize(); ++i) {
    m_pGrid->AppendRow();
    // The appended row is the last one: after the third append the count is 3 and the row filled
    // is 2.
    m_pGrid->PonerFila(m_pGrid->GetNumberRows() - 1, se::FilaDeMercado(*m_pMercados->GetItem(i)));
  }
  m_pGrid->RedrawAll();
}

void CDlgMercados::GetNumMercados() {
  // Counts the table and not the grid, so a row added with "&Nuevo" is not in the total until its
  // market is stored.
  m_nTotal = m_pMercados ? m_pMercados->GetSize() : 0;
  if (GetSafeHwnd()) SetDlgItemInt(se::IDC_SE_TOTAL, static_cast<UINT>(m_nTotal));
}

void CDlgMercados::ActivarBtnNuevo() { Habilitar(se::IDC_SE_BTN_NUEVO, true); }

// A row outside the grid leaves the record as it was, so callers that need a blank one must clear
// it first.
void CDlgMercados::ObtenerInformacion(long row, st_mercado* mercado) {
  if (!m_pGrid || !mercado || row < 0 || row >= m_pGrid->GetNumberRows()) return;
  se::MercadoDeFila(m_pGrid->GetFila(row), mercado);
}

st_mercado* CDlgMercados::GetMercado(CString codigo) {
  if (!m_pMercados) return nullptr;
  st_mercado* mercado = m_pMercados->GetItemCodigo(codigo);
  if (mercado && m_pGrid) {
    const long row = m_pGrid->BuscarCodigo(codigo);
    if (row >= 0) ObtenerInformacion(row, mercado);
  }
  return mercado;
}

void CDlgMercados::ActualizarDatosArray(long row) {
  if (!m_pGrid || row < 0 || row >= m_pGrid->GetNumberRows()) return;
  // Starting from a zeroed record leaves its week empty, as the cells carry no sessions. That does
  // no harm, because the session page takes the week from its own grid when it saves.
  m_mercado = st_mercado{};
  ObtenerInformacion(row, &m_mercado);
  if (m_pHoja) m_pHoja->SetMercado(m_mercado);
}

void CDlgMercados::SetActivePage(int pagina) {
  if (!m_pHoja) return;
  // Leaving this page runs OnKillActive, which reads the current row into m_mercado; the sheet is
  // given the record after that.
  m_pHoja->SetActivePage(pagina);
  m_pHoja->SetMercado(m_mercado);
}

void CDlgMercados::BorrarMercado(CString codigo) {
  if (m_pMercados) m_pMercados->RemoveCodigo(codigo);
}

void CDlgMercados::MostrarMercadoFila(long row, bool cambiarPagina) {
  if (!m_pGrid || row < 0 || row >= m_pGrid->GetNumberRows()) return;
  const CString codigo = m_pGrid->QuickGetText(se::kColCodigo, row);
  st_mercado* mercado = nullptr;
  // The row's edited cells go into the table's record first, so that the copies handed to the
  // sheet below already contain them.
  if (m_pMercados && (mercado = m_pMercados->GetItemCodigo(codigo)) != nullptr) ObtenerInformacion(row, mercado);
  if (m_pHoja) {
    // SetDatos appends to the session grid, so without this the week of the previous row would
    // stay above the new one. A row whose code is not in the table yet leaves the session grid
    // empty.
    m_pHoja->BorrarGridSessions();
    if (mercado) {
      m_pHoja->SetMercado(*mercado);
      m_pHoja->SetDatos(*mercado);
    }
  }
  if (cambiarPagina) {
    ActualizarDatosArray(row);
    SetActivePage(1);
  }
}

void CDlgMercados::OnButtonNew() {
  // Stays off until the session page stores a market or a deletion succeeds, which holds the user
  // to one new row at a time. The new row lives in the grid alone; GuardarMercado is what adds it
  // to the table.
  Habilitar(se::IDC_SE_BTN_NUEVO, false);
  Habilitar(se::IDC_SE_BTN_BORRAR_MERCADO, true);
  if (m_pGrid) {
    m_pGrid->AppendRow();
    const long row = m_pGrid->GetNumberRows() - 1;
    m_pGrid->QuickSetText(se::kColPos, row, CGridMercados::kPosNueva);
    m_pGrid->RedrawCell(se::kColPos, row);
  }
  if (m_pHoja) m_pHoja->BorrarGridSessions();
}

void CDlgMercados::OnButtonDelete() {
  if (!m_pGrid) return;
  const long row = m_pGrid->GetCurrentRow();
  if (row < 0 || row >= m_pGrid->GetNumberRows()) return;
  // Taken before anything is removed, as both the question and the removal need it.
  const CString codigo = m_pGrid->QuickGetText(se::kColCodigo, row);
  CString pregunta;
  pregunta.Format(kPreguntaBorrar, codigo.GetString());
  if (AfxMessageBox(pregunta, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The order is table, file, grid row. GuardarTabla writes the table as it stands, so the market
  // must be out of it first, and the row may go only once the file has been written.
  BorrarMercado(codigo);
  if (m_pHoja && !m_pHoja->GuardarTabla()) {
    // The file still holds the market: so does the table, and the row stays.
    GetNumMercados();
    return;
  }
  m_pGrid->DeleteRow(row);
  m_pGrid->RedrawAll();
  if (m_pGrid->GetNumberRows() == 0) Habilitar(se::IDC_SE_BTN_BORRAR_MERCADO, false);
  // The deleted row may have been the new one that had switched this button off.
  Habilitar(se::IDC_SE_BTN_NUEVO, true);
  GetNumMercados();
}

void CDlgMercados::OnOK() {
  // Writes the table on OK even when nothing was changed.
  if (m_pHoja) m_pHoja->GuardarTabla();
  CPropertyPage::OnOK();
}

// The session page asks the sheet for the current market when it reads its grid, so the row's
// cells have to be handed over before the page changes. With no current row the sheet keeps the
// market it had.
BOOL CDlgMercados::OnKillActive() {
  if (m_pHoja && m_pGrid) {
    const long row = m_pGrid->GetCurrentRow();
    if (row >= 0 && row < m_pGrid->GetNumberRows()) {
      ObtenerInformacion(row, &m_mercado);
      m_pHoja->SetMercado(m_mercado);
    }
  }
  return CPropertyPage::OnKillActive();
}
