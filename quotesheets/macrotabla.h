// CMacroTabla: a table macro, the binding of a quote grid (CListaTick) to user code: its name,
// its parameters, the cells whose changes it watches, the five events the grid raises on it and
// the operations through which user code reads and changes the grid (forwarders to the grid's
// VBA_ operations). The user-programming library derives its macro from it; the grid keeps its
// macros in creation order and owns them.
//
// The forwarders may be called on any thread: the grid routes a call made off its own thread to
// its GUI thread. A bad index, name or count fails the call with orv::com::Error (a runtime error
// for user code) and leaves the grid as it was.
#pragma once

#include <vector>

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/object.h"
#include "base/variant.h"

class CListaTick;

// A watched element: one cell (kind 1), a whole row (2, column -2) or a whole column (3, row
// -2). Column and row are 0-based grid indices.
struct _ELEMENTOVBA {
  int nCol = 0;
  int nFila = 0;
  int nTipo = 0;
  bool operator==(const _ELEMENTOVBA&) const = default;
};
static_assert(sizeof(_ELEMENTOVBA) == 12);

inline constexpr int kElementoCelda = 1;
inline constexpr int kElementoFila = 2;
inline constexpr int kElementoColumna = 3;

// A cell change as the events see it: x and y 1-based, each value a double (VT_R8) when its
// text is a number, else the text (VT_BSTR). The grid clears both values once every macro has
// seen them: a macro that keeps a value copies it.
struct _CELLINFO {
  int x = 0;
  int y = 0;
  VARIANT nuevo{};
  VARIANT viejo{};
};

class CMacroTabla : public CObject {
  DECLARE_DYNCREATE(CMacroTabla)
public:
  CMacroTabla(const CString& nombre, void* pTabla);
  ~CMacroTabla() override;

  CString GetNombre() const { return m_strNombre; }
  CListaTick* GetTabla() const { return m_pTabla; }

  // ---- the watched list --------------------------------------------------------------------------
  // Appends the element, also when an equal one is there already.
  void AddElemento(_ELEMENTOVBA elemento);
  // Removes the first element equal to the given one (column, row and kind); nothing when none.
  void DeleteElemento(_ELEMENTOVBA elemento);
  // 1 when an element covers the cell (0-based): a cell element of that cell, a row element of
  // its row or a column element of its column; else 0.
  int BuscaCelda(int nCol, int nFila) const;
  const std::vector<_ELEMENTOVBA>& GetElementos() const { return m_aElementos; }

  // ---- parameters ----------------------------------------------------------------------------------
  // The parameters member itself, for a derived macro or its host to store an array in (the
  // macro destroys it).
  SAFEARRAY** GetParametros() { return &m_pParametros; }
  SAFEARRAY* GetSafeArray() const { return m_pParametros; }
  // The element count of the parameters' first dimension; 0 when there are none.
  int GetNumeroParametros() const;
  // Asks the owner grid to apply new parameters to a macro (CListaTick::ReAplicarMacro).
  void Aplicar(CMacroTabla* pMacro, SAFEARRAY* pParametros);

  // ---- the events (the base does nothing) -------------------------------------------------------
  virtual void OnTableInitialized();
  virtual void OnCellChanged(_CELLINFO& info);
  virtual void OnAnyChange(_CELLINFO& info);
  virtual void OnError(int nCodigo, CString texto);
  virtual void OnSetParameters(SAFEARRAY* pParametros);

  // ---- user code's operations: the owner grid's VBA_ operation of the same name -------------------
  VARIANT GetCellNumber(const VARIANT& col, const VARIANT& fila);
  CString GetCellText(const VARIANT& col, const VARIANT& fila);
  void SetCellValue(const VARIANT& col, const VARIANT& fila, const VARIANT& valor);
  long InsertRow(const VARIANT& fila, const CString& nombre);
  long AddRow(const CString& nombre);
  void DeleteRow(const VARIANT& fila, int nCuantas);
  long InsertCol(const VARIANT& col, const CString& nombre);
  long AddCol(const CString& nombre);
  void DeleteCol(const VARIANT& col, int nCuantas);
  CString GetColName(int nCol);
  void SetColName(const VARIANT& col, const CString& nombre);
  void SetCellBackgroundColor(const VARIANT& col, const VARIANT& fila, COLORREF color);
  COLORREF GetCellBackgroundColor(const VARIANT& col, const VARIANT& fila);
  void SetCellTextColor(const VARIANT& col, const VARIANT& fila, COLORREF color);
  COLORREF GetCellTextColor(const VARIANT& col, const VARIANT& fila);
  void SetRowSymbol(const VARIANT& fila, const CString& simbolo);
  CString GetRowSymbol(const VARIANT& fila);
  long GetColIndex(const CString& nombre);
  long GetRowIndex(const CString& nombre);
  int GetMaxRow();
  int GetMaxCol();
  int GetFirstEmptyRow(const VARIANT& desde);
  int GetLastUsedRow();
  // The four watch operations name this macro: every macro of its name changes its list.
  void AdviseWhenColChange(const VARIANT& col, int nAvisar);
  void AdviseWhenRowChange(const VARIANT& fila, int nAvisar);
  void AdviseWhenCellChange(const VARIANT& col, const VARIANT& fila, int nAvisar);
  void AdviseWhenRangeChange(const VARIANT& izquierda, const VARIANT& arriba, const VARIANT& derecha,
                             const VARIANT& abajo, int nAvisar);
  // The cell-change event raised through the grid on every macro of the grid.
  void OnCellChanged(const VARIANT& col, const VARIANT& fila, const CString& nuevo, const CString& viejo);
  void SelectCol(const VARIANT& col, int nSeleccionar);
  void SelectRow(const VARIANT& fila, int nSeleccionar);
  void SelectCell(const VARIANT& col, const VARIANT& fila, int nSeleccionar);
  void Copy();

protected:
  CMacroTabla();
  // The owner grid; a macro without one fails every user-code operation.
  CListaTick& Tabla() const;

  CString m_strNombre;
  std::vector<_ELEMENTOVBA> m_aElementos;
  CListaTick* m_pTabla = nullptr;
  SAFEARRAY* m_pParametros = nullptr;
};
