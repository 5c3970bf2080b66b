/*
 * Keeps the rows of the markets grid and passes what the user does in them to the page. A press on
 * a text cell shows that row's market and the release starts the edit; a finished edit is stored
 * in its cell and the market is shown again. The row last clicked is remembered, because Return
 * checks that row for blanks, hands it to the page and switches pages. Two free functions convert
 * between a record and a row, with the column number as the array index.
 */
#include "symboleditor/gridmercados.h"

#include "base/fields.h"
#include "base/msgbox.h"
#include "symboleditor/dlgmercados.h"
#include "ui/core/winuser.h"

IMPLEMENT_DYNAMIC(CGridMercados, CGridTabla)

namespace se = orv::symboleditor;

namespace orv::symboleditor {

FilaMercado FilaDeMercado(const st_mercado& m) {
  FilaMercado f;
  f[kColCodigo] = GetTextField(m.Codigo);
  f[kColNombre] = GetTextField(m.Nombre);
  f[kColPos].Format("%d", static_cast<int>(m.NivelPos));
  f[kColDecimales].Format("%d", static_cast<int>(m.NumDecimales));
  f[kColDifHoraria].Format("%d", static_cast<int>(m.DifHoraria));
  f[kColPais] = GetTextField(m.Pais);
  return f;
}

void MercadoDeFila(const FilaMercado& f, st_mercado* m) {
  if (!m) return;
  SetTextField(m->Codigo, f[kColCodigo]);
  SetTextField(m->Nombre, f[kColNombre]);
  m->NivelPos = AtoI(f[kColPos].GetString());
  m->NumDecimales = AtoI(f[kColDecimales].GetString());
  m->DifHoraria = AtoI(f[kColDifHoraria].GetString());
  SetTextField(m->Pais, f[kColPais]);
}

}  // namespace orv::symboleditor

CGridMercados::CGridMercados() = default;
CGridMercados::~CGridMercados() = default;

// Climbs two levels, from the grid to the frame and from the frame to the page. The result is null
// before the window exists or when the grid sits in another kind of parent, so callers test it.
CDlgMercados* CGridMercados::Pagina() const {
  CWnd* marco = GetSafeHwnd() ? GetParent() : nullptr;
  return marco ? dynamic_cast<CDlgMercados*>(marco->GetParent()) : nullptr;
}

void CGridMercados::OnSetup() {
  SetSH_Width(0);
  SetNumberCols(se::kColumnasMercado, FALSE);
  SetNumberRows(0, FALSE);
  SetDefRowHeight(16);
  EnableMenu(TRUE);
  m_editor.Create(0, CRect(0, 0, 0, 0), this, kIdEditor);
  m_editor.ShowWindow(SW_HIDE);
  SetEditCtrl(&m_editor);
  // The cell type has to be registered first, since its id goes into the column default. The
  // default is read, changed and written back, which keeps its other settings.
  const int tipo = AddCellType(&m_elipsis);
  GetColDefault(se::kColBoton, &m_celda);
  m_celda.SetCellType(tipo);
  SetColDefault(se::kColBoton, &m_celda);
  SetColTextLimit(se::kColCodigo, se::kMaxCodigo);
  SetColTextLimit(se::kColNombre, se::kMaxNombre);
  SetColTextLimit(se::kColPais, se::kMaxPais);
}

se::FilaMercado CGridMercados::GetFila(long row) const {
  se::FilaMercado f;
  for (int col = 0; col < se::kColBoton; ++col) f[col] = QuickGetText(col, row);
  return f;
}

void CGridMercados::PonerFila(long row, const se::FilaMercado& fila) {
  for (int col = 0; col < se::kColBoton; ++col) QuickSetText(col, row, fila[col]);
}

// The current row is tried first, so when two rows hold the same code the one in use wins over an
// earlier one.
long CGridMercados::BuscarCodigo(const CString& codigo) const {
  const long actual = GetCurrentRow();
  if (actual >= 0 && actual < GetNumberRows() && codigo == QuickGetText(se::kColCodigo, actual)) return actual;
  for (long row = 0; row < GetNumberRows(); ++row)
    if (codigo == QuickGetText(se::kColCodigo, row)) return row;
  return -1;
}

void CGridMercados::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {
  CGridTabla::OnLClicked(col, row, updn, rect, point, processed);
  // Stored before the range check, so a click on a heading leaves a negative row here;
  // OnEditVerify tests for that.
  m_filaPulsada = row;
  if (row < 0 || col < se::kColCodigo || col > se::kColPais) return;
  if (updn) {
    if (CDlgMercados* pagina = Pagina()) pagina->MostrarMercadoFila(row, false);
  } else {
    StartEdit(col, row, 0);
  }
}

int CGridMercados::OnCellTypeNotify(long, int col, long row, long msg, long) {
  if (msg == UGCT_ELLIPSISBUTTONCLICK && col == se::kColBoton && row >= 0) {
    m_filaPulsada = row;
    if (CDlgMercados* pagina = Pagina()) pagina->MostrarMercadoFila(row, true);
  }
  return TRUE;
}

int CGridMercados::OnEditStart(int, long, CWnd**) { return TRUE; }

int CGridMercados::OnEditVerify(int col, long row, CWnd* edit, UINT* vcKey) {
  if (!vcKey || *vcKey != VK_RETURN) return TRUE;
  const long fila = m_filaPulsada;
  if (fila < 0 || fila >= GetNumberRows()) return TRUE;
  // The text being typed counts as the cell's: Return stores it.
  if (row == fila && col >= 0 && col < se::kColBoton) {
    if (auto* editor = dynamic_cast<CUGEditBase*>(edit)) QuickSetText(col, row, editor->GetText());
  }
  for (int c = se::kColCodigo; c <= se::kColPais; ++c) {
    if (*QuickGetText(c, fila) == '\0') {
      AfxMessageBox(kTextoCasillasBlanco, MB_OK);
      return TRUE;
    }
  }
  if (CDlgMercados* pagina = Pagina()) {
    // The row's data is handed over before the page changes, so the page shown next finds it
    // already updated.
    pagina->ActualizarDatosArray(fila);
    pagina->SetActivePage(1);
  }
  return TRUE;
}

int CGridMercados::OnEditFinish(int col, long row, CWnd*, const char* string, BOOL cancelFlag) {
  if (cancelFlag) return TRUE;
  QuickSetText(col, row, string);
  if (CDlgMercados* pagina = Pagina()) pagina->MostrarMercadoFila(row, false);
  return TRUE;
}

int CGridMercados::OnEditContinue(int, long, int*, long*) { return GetEditEndKey() == VK_TAB; }
