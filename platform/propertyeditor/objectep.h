// CObjectEP: what the property editor calls back on the object whose pages it shows.
//
// The editor hands every call the index of the page that was active (UINT) and 0 (LPARAM), except
// OnEstablecePredeterminado:
//   OnAceptarEP       the user pressed "Aceptar": the edited rows are in the object's array;
//   OnAplicarEP       the user pressed "Aplicar": the same, and the editor stays open (by
//                     default it does what OnAceptarEP does);
//   OnCancelarEP      the user cancelled or closed the editor: the array is as it was;
//   OnEstablecePredeterminado(row, LPARAM of an st_ValorPredeterminado*)  the user made the value
//                     of a row of a parameter page the parameter's default; 1 when it was stored.
// An object that dies while an editor shows its pages leaves that editor empty (no rows, no pages,
// no object), so the editor never calls a dead object.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

// The value a parameter row makes the default: the parameter's name (the row's label) and the
// value the row holds.
struct st_ValorPredeterminado {
  CString strNombre;
  double dValor = 0.0;
};

class CObjectEP {
public:
  CObjectEP() = default;
  CObjectEP(const CObjectEP&) = default;
  CObjectEP& operator=(const CObjectEP&) = default;

  virtual void OnAplicarEP(UINT nPagina, LPARAM lParam);
  virtual void OnCancelarEP(UINT nPagina, LPARAM lParam);
  virtual void OnAceptarEP(UINT nPagina, LPARAM lParam);
  virtual LRESULT OnEstablecePredeterminado(UINT nFila, LPARAM lParam);
  virtual ~CObjectEP();
};
