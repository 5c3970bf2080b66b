// CMacroTabla: a table macro, the binding of a quote grid (CListaTick) to user code: its name,
// its parameters, the cells whose changes it watches, the five events the grid raises on it and
// the operations through which user code reads and changes the grid (forwarders to the grid's
// VBA_ operations). The user-programming library derives its macro from it; the grid keeps its
// macros in creation order and owns them.
#pragma once

#include <vector>

#include "base/cstring.h"
#include "base/object.h"
#include "base/variant.h"

class CListaTick;

// A watched element: one cell (kind 1), a whole row (2, column -2) or a whole column (3, row
// -2). Column and row are 0-based grid indices.
struct _ELEMENTOVBA {
  int nCol = 0;
  int nFila = 0;
  int nTipo = 0;
};
static_assert(sizeof(_ELEMENTOVBA) == 12);

// A cell change as the events see it: x and y 1-based, each value a double (VT_R8) when its
// text is a number, else the text (VT_BSTR).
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

  // The events (the base does nothing).
  virtual void OnTableInitialized();
  virtual void OnCellChanged(_CELLINFO& info);
  virtual void OnAnyChange(_CELLINFO& info);
  virtual void OnError(int nCodigo, CString texto);
  virtual void OnSetParameters(SAFEARRAY* pParametros);

protected:
  CMacroTabla();

  CString m_strNombre;
  std::vector<_ELEMENTOVBA> m_aElementos;
  CListaTick* m_pTabla = nullptr;
  SAFEARRAY* m_pParametros = nullptr;
};
