/*
 * Sets up the sessions grid and moves its rows in and out as arrays of texts. Column defaults
 * carry the cell types, masks and starting times, so an appended row is usable before anything is
 * written in it. A press on a cell opens the masked editor, Tab has the row's times checked and
 * goes on to the next cell, and another key that ends the edit does not continue it. The grid must
 * be set up before headings or rows are put in.
 */
#include "symboleditor/gridsesiones.h"

#include "symboleditor/recursos.h"
#include "symboleditor/recursossesiones.h"
#include "ui/core/winuser.h"

IMPLEMENT_DYNAMIC(CGridSesiones, CGridTabla)

namespace se = orv::symboleditor;

namespace {

constexpr UINT kIdApertura = 10912;  // "Apertura" of the shared application strings
constexpr UINT kIdCierre = 10921;    // "Cierre"

constexpr int kAnchos[se::kColumnasSesion] = {60, 60, 40, 50, 60, 75};

}  // namespace

CGridSesiones::CGridSesiones() = default;
CGridSesiones::~CGridSesiones() = default;

void CGridSesiones::OnSetup() {
  SetSH_Width(0);
  SetNumberCols(se::kColumnasSesion, FALSE);
  SetNumberRows(0, FALSE);
  SetDefRowHeight(16);
  m_editor.Create(0, CRect(0, 0, 0, 0), this, kIdEditor);
  m_editor.ShowWindow(SW_HIDE);
  SetEditCtrl(&m_editor);

  CUGCell cell;
  GetColDefault(se::kColDia, &cell);
  CString dias;
  // The drop list takes its choices as one label with a line break after each name, in weekday
  // order from 0.
  for (int d = 0; d < kDiasSemana; ++d) dias += se::ObtenerDia(d) + "\n";
  cell.SetCellType(UGCT_DROPLIST);
  cell.SetLabelText(dias);
  SetColDefault(se::kColDia, &cell);
  // Only the four time columns get the mask and the zero time; the weekday and reset columns keep
  // cell types of their own.
  for (int col : {se::kColApertura, se::kColCierre, se::kColDribble, se::kColSettlement}) {
    GetColDefault(col, &cell);
    cell.SetMask(kMascaraHora);
    cell.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
    cell.SetText(se::kHoraCero);
    SetColDefault(col, &cell);
  }
  GetColDefault(se::kColReset, &cell);
  cell.SetCellType(UGCT_CHECKBOX);
  cell.SetCellTypeEx(kEstiloReset);
  SetColDefault(se::kColReset, &cell);
}

void CGridSesiones::PonerCabecera() {
  const CString titulos[se::kColumnasSesion] = {"Dia",
                                                se::Texto(kIdApertura),
                                                se::Texto(kIdCierre),
                                                se::Texto(se::IDS_SE_RESET),
                                                se::Texto(se::IDS_SE_DRIBBLE),
                                                se::Texto(se::IDS_SE_SETTLEMENT)};
  for (int col = 0; col < se::kColumnasSesion; ++col) {
    SetColWidth(col, kAnchos[col]);
    // Row -1 is the heading row, so these texts are not counted by GetNumberRows and do not appear
    // in GetFilas.
    QuickSetText(col, -1, titulos[col]);
    QuickSetBackColor(col, -1, GetColorFondoCabecera());
  }
  RedrawAll();
}

se::FilaSesion CGridSesiones::GetFila(long row) const {
  se::FilaSesion fila;
  for (int col = 0; col < se::kColumnasSesion; ++col) fila[col] = QuickGetText(col, row);
  return fila;
}

std::vector<se::FilaSesion> CGridSesiones::GetFilas() const {
  std::vector<se::FilaSesion> filas;
  for (long row = 0; row < GetNumberRows(); ++row) filas.push_back(GetFila(row));
  return filas;
}

void CGridSesiones::PonerFila(long row, const se::FilaSesion& fila) {
  for (int col = 0; col < se::kColumnasSesion; ++col) {
    // An unchecked reset leaves the box as the column shows it.
    if (col == se::kColReset && fila[col].IsEmpty()) continue;
    QuickSetText(col, row, fila[col]);
  }
}

// Returns the number of the new row, which is the last one. A reset text left empty keeps the
// column's default box.
long CGridSesiones::AnadirFila(const se::FilaSesion& fila) {
  AppendRow();
  const long row = GetNumberRows() - 1;
  PonerFila(row, fila);
  RedrawRow(row);
  return row;
}

void CGridSesiones::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) {
  CGridTabla::OnLClicked(col, row, updn, rect, point, processed);
  // The base class runs first. A click its cell type has already taken, such as one on a check
  // box, must not open the editor over it as well.
  if (updn || processed || row < 0 || col < se::kColApertura || col > se::kColSettlement) return;
  StartEdit(col, row, 0);
}

int CGridSesiones::OnCellTypeNotify(long, int, long, long, long) { return TRUE; }

int CGridSesiones::OnEditStart(int, long, CWnd**) { return TRUE; }

int CGridSesiones::OnEditVerify(int col, long row, CWnd*, UINT* vcKey) {
  if (vcKey && *vcKey == VK_TAB && row >= 0 && row < GetNumberRows()) {
    se::FilaSesion fila = GetFila(row);
    // VerificarTab may change several cells of its copy. Comparing with the texts from before
    // writes back only the cells that differ, and when it returns false nothing is written at all.
    const se::FilaSesion antes = fila;
    if (se::VerificarTab(col, fila)) {
      for (int c = 0; c < se::kColumnasSesion; ++c)
        if (fila[c] != antes[c]) QuickSetText(c, row, fila[c]);
    }
    RedrawAll();
  }
  return TRUE;
}

int CGridSesiones::OnEditFinish(int, long, CWnd*, const char*, BOOL) { return TRUE; }

int CGridSesiones::OnEditContinue(int, long, int*, long*) { return GetEditEndKey() == VK_TAB; }
