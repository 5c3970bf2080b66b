/*
 * Gives user code its handle on a CListaTick and lets it hear the table's cell changes. Its
 * operations go through Tabla(), which refuses a macro without a table, and on to the table's VBA_
 * methods. Watching makes a round trip: an AdviseWhen call hands the macro's name to the table,
 * which calls AddElemento or DeleteElemento on the macros of that name. When a cell changes, the
 * table asks BuscaCelda and then calls OnCellChanged or OnAnyChange, which do nothing here.
 */
#include "quotesheets/macrotabla.h"

#include "quotesheets/comandotabla.h"
#include "quotesheets/listatick.h"

#include <algorithm>

// Lets MFC create a macro by its runtime class through the default constructor, which is given
// neither a name nor a table.
IMPLEMENT_DYNCREATE(CMacroTabla, CObject)

CMacroTabla::CMacroTabla() = default;

// The cast isn't checked, so pTabla must have started as a CListaTick pointer or be null. The
// macro doesn't own the table and must not outlive it while still in use.
CMacroTabla::CMacroTabla(const CString& nombre, void* pTabla)
    : m_strNombre(nombre), m_pTabla(static_cast<CListaTick*>(pTabla)) {}

CMacroTabla::~CMacroTabla() {
  // The macro owns its parameter array, so no one else may destroy it.
  if (m_pParametros != nullptr) SafeArrayDestroy(m_pParametros);
}

// ---- the watched list ------------------------------------------------------------------------------

void CMacroTabla::AddElemento(_ELEMENTOVBA elemento) { m_aElementos.push_back(elemento); }

// Removes the first equal element only. AddElemento doesn't look for duplicates, so a cell watched
// twice needs two removals.
void CMacroTabla::DeleteElemento(_ELEMENTOVBA elemento) {
  const auto it = std::find(m_aElementos.begin(), m_aElementos.end(), elemento);
  if (it != m_aElementos.end()) m_aElementos.erase(it);
}

// Takes the grid's 0-based indices and answers 1 at the first element that covers the cell. A row
// element matches at any column and a column element at any row.
int CMacroTabla::BuscaCelda(int nCol, int nFila) const {
  for (const _ELEMENTOVBA& e : m_aElementos) {
    switch (e.nTipo) {
      case kElementoCelda:
        if (e.nCol == nCol && e.nFila == nFila) return 1;
        break;
      case kElementoFila:
        if (e.nFila == nFila) return 1;
        break;
      case kElementoColumna:
        if (e.nCol == nCol) return 1;
        break;
      default: break;
    }
  }
  return 0;
}

// ---- parameters ----------------------------------------------------------------------------------------

int CMacroTabla::GetNumeroParametros() const {
  if (m_pParametros == nullptr || SafeArrayGetDim(m_pParametros) < 1) return 0;
  LONG lInferior = 0;
  LONG lSuperior = -1;
  if (SafeArrayGetLBound(m_pParametros, 1, &lInferior) < 0 || SafeArrayGetUBound(m_pParametros, 1, &lSuperior) < 0)
    return 0;
  // Both bounds are inclusive: 0 to 2 gives 3 parameters, and an empty array, 0 to -1, gives 0.
  return lSuperior >= lInferior ? static_cast<int>(lSuperior - lInferior + 1) : 0;
}

void CMacroTabla::Aplicar(CMacroTabla* pMacro, SAFEARRAY* pParametros) {
  // The macro passed on is pMacro, which need not be this one. Without a table the call does
  // nothing, where the operations below raise an error.
  if (m_pTabla != nullptr) m_pTabla->ReAplicarMacro(pMacro, pParametros);
}

// ---- the events ------------------------------------------------------------------------------------------

void CMacroTabla::OnTableInitialized() {}
// The table calls this for a watched cell and OnAnyChange for the others; the overload further
// down, with VARIANT indices, goes the other way and raises the event.
void CMacroTabla::OnCellChanged(_CELLINFO&) {}
void CMacroTabla::OnAnyChange(_CELLINFO&) {}
void CMacroTabla::OnError(int, CString) {}
void CMacroTabla::OnSetParameters(SAFEARRAY*) {}

// ---- user code's operations ------------------------------------------------------------------------------

CListaTick& CMacroTabla::Tabla() const {
  // ErrorArgumento must not return, since the next line follows the pointer.
  if (m_pTabla == nullptr) orv::tablas::ErrorArgumento("La macro no pertenece a ninguna tabla.");
  return *m_pTabla;
}

VARIANT CMacroTabla::GetCellNumber(const VARIANT& col, const VARIANT& fila) {
  return Tabla().VBA_GetCellNumber(col, fila);
}
CString CMacroTabla::GetCellText(const VARIANT& col, const VARIANT& fila) { return Tabla().VBA_GetCellText(col, fila); }
void CMacroTabla::SetCellValue(const VARIANT& col, const VARIANT& fila, const VARIANT& valor) {
  Tabla().VBA_SetCellValue(col, fila, valor);
}
// Positions are 1-based both ways, here and in the other row and column calls, so a returned
// number can be passed straight back as an index.
long CMacroTabla::InsertRow(const VARIANT& fila, const CString& nombre) { return Tabla().VBA_InsertRow(fila, nombre); }
long CMacroTabla::AddRow(const CString& nombre) { return Tabla().VBA_AddRow(nombre); }
void CMacroTabla::DeleteRow(const VARIANT& fila, int nCuantas) { Tabla().VBA_DeleteRow(fila, nCuantas); }
long CMacroTabla::InsertCol(const VARIANT& col, const CString& nombre) { return Tabla().VBA_InsertCol(col, nombre); }
long CMacroTabla::AddCol(const CString& nombre) { return Tabla().VBA_AddCol(nombre); }
void CMacroTabla::DeleteCol(const VARIANT& col, int nCuantas) { Tabla().VBA_DeleteCol(col, nCuantas); }
CString CMacroTabla::GetColName(int nCol) { return Tabla().VBA_GetColName(nCol); }
void CMacroTabla::SetColName(const VARIANT& col, const CString& nombre) { Tabla().VBA_SetColName(col, nombre); }
void CMacroTabla::SetCellBackgroundColor(const VARIANT& col, const VARIANT& fila, COLORREF color) {
  Tabla().VBA_SetCellBackgroundColor(col, fila, color);
}
COLORREF CMacroTabla::GetCellBackgroundColor(const VARIANT& col, const VARIANT& fila) {
  return Tabla().VBA_GetCellBackgroundColor(col, fila);
}
void CMacroTabla::SetCellTextColor(const VARIANT& col, const VARIANT& fila, COLORREF color) {
  Tabla().VBA_SetCellTextColor(col, fila, color);
}
COLORREF CMacroTabla::GetCellTextColor(const VARIANT& col, const VARIANT& fila) {
  return Tabla().VBA_GetCellTextColor(col, fila);
}
void CMacroTabla::SetRowSymbol(const VARIANT& fila, const CString& simbolo) { Tabla().VBA_SetRowSymbol(fila, simbolo); }
CString CMacroTabla::GetRowSymbol(const VARIANT& fila) { return Tabla().VBA_GetRowSymbol(fila); }
long CMacroTabla::GetColIndex(const CString& nombre) { return Tabla().VBA_GetColIndex(nombre); }
long CMacroTabla::GetRowIndex(const CString& nombre) { return Tabla().VBA_GetRowIndex(nombre); }
int CMacroTabla::GetMaxRow() { return Tabla().VBA_GetMaxRow(); }
int CMacroTabla::GetMaxCol() { return Tabla().VBA_GetMaxCol(); }
int CMacroTabla::GetFirstEmptyRow(const VARIANT& desde) { return Tabla().VBA_GetFirstEmptyRow(desde); }
int CMacroTabla::GetLastUsedRow() { return Tabla().VBA_GetLastUsedRow(); }
// The table finds macros by name, so the request reaches each one in its list called m_strNombre,
// not just this object.
void CMacroTabla::AdviseWhenColChange(const VARIANT& col, int nAvisar) {
  Tabla().VBA_AdviseWhenColChange(m_strNombre, col, nAvisar);
}
void CMacroTabla::AdviseWhenRowChange(const VARIANT& fila, int nAvisar) {
  Tabla().VBA_AdviseWhenRowChange(m_strNombre, fila, nAvisar);
}
void CMacroTabla::AdviseWhenCellChange(const VARIANT& col, const VARIANT& fila, int nAvisar) {
  Tabla().VBA_AdviseWhenCellChange(m_strNombre, col, fila, nAvisar);
}
void CMacroTabla::AdviseWhenRangeChange(const VARIANT& izquierda, const VARIANT& arriba, const VARIANT& derecha,
                                        const VARIANT& abajo, int nAvisar) {
  Tabla().VBA_AdviseWhenRangeChange(m_strNombre, izquierda, arriba, derecha, abajo, nAvisar);
}
// Announces a change to the table's macros and writes nothing to the cell. This macro hears it too
// if it is in the table's list, so calling it from an event handler can recurse.
void CMacroTabla::OnCellChanged(const VARIANT& col, const VARIANT& fila, const CString& nuevo, const CString& viejo) {
  Tabla().VBA_OnCellChanged(col, fila, nuevo, viejo);
}
void CMacroTabla::SelectCol(const VARIANT& col, int nSeleccionar) { Tabla().VBA_SelectCol(col, nSeleccionar); }
void CMacroTabla::SelectRow(const VARIANT& fila, int nSeleccionar) { Tabla().VBA_SelectRow(fila, nSeleccionar); }
void CMacroTabla::SelectCell(const VARIANT& col, const VARIANT& fila, int nSeleccionar) {
  Tabla().VBA_SelectCell(col, fila, nSeleccionar);
}
void CMacroTabla::Copy() { Tabla().VBA_Copy(); }
