// The small records of the chart objects: a chart point (st_punto), an item of the inspector or of
// a pane's caption (st_CotzItem), and the handles of the trackers (AFX_SELECCIONINFO,
// AFX_SELECCIONINFOBARRA), and the block with which a chart object asks the chart view to load or
// store its own data (tagBLOQUE_OBJETO). The first four are plain values copied by value in CArray.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/types.h"

// A point of a chart object as the object keeps it: the date and time of the bar it lies on
// (YYYYMMDD, HHMM, those of a virtual-space position) and a price. A point beyond the last bar of
// the chart (drawn into the empty bars at the right) keeps the last bar's date and time and the
// number of bars it lies after it in nBarrasExtra; one before the first bar keeps the first bar's
// date and time and a negative count. Because a point holds a date, not a pixel or a bar number,
// an object stays on its dates and prices through zoom, scroll, pane resizing and compression
// changes.
struct st_punto {
  long Fecha = 0;
  long Hora = 0;
  double Precio = 0.0;
  long nBarrasExtra = 0;

  friend bool operator==(const st_punto&, const st_punto&) = default;
};

// One item of the inspector window or of a pane's caption line.
struct st_CotzItem {
  int nId = -1;             // item number given by the caller's running counter
  int nTipo = 0;            // 0 a text item, 1 a separator
  CString strEtiqueta;      // label
  COLORREF crEtiqueta = 0;  // label colour
  CString strSeparador;     // text between label and value
  COLORREF crSeparador = 0;
  CString strValor;         // value
  COLORREF crValor = 0;
};
using CArrayCotzItem = CArray<st_CotzItem, const st_CotzItem&>;

// The edges a handle moves, or'ed in nBordes.
enum : int {
  BORDE_IZQUIERDO = 1,
  BORDE_DERECHO = 2,
  BORDE_SUPERIOR = 4,
  BORDE_INFERIOR = 8
};

// A handle of CTrackerBasico: six 32-bit fields.
//   nColumna, nFila  its place on the tracker's grid over the object's rectangle, 0 .. the grid's
//                    columns and rows (SetMalla; with the usual grid (2, 2): 0 left/top, 1 centre,
//                    2 right/bottom);
//   nTipo            the handle's kind: 1 a corner, 2 the middle of an edge, 4 a handle that moves
//                    the whole object; the objects read it (with the handle's index, which
//                    BuscarHandlePorPunto answers) to know what a drag moves;
//   nBordes          the edges of the tracker's rectangle that follow the pointer while the handle
//                    is dragged (BORDE_*); 0 moves nothing;
//   nVisible         1 the handle is drawn when the object is selected;
//   nActivo          1 a press on it resizes; 0 it is drawn only.
struct AFX_SELECCIONINFO {
  int nColumna = 0;
  int nFila = 0;
  int nTipo = 0;
  int nBordes = 0;
  int nVisible = 1;
  int nActivo = 1;

  friend bool operator==(const AFX_SELECCIONINFO&, const AFX_SELECCIONINFO&) = default;
};
static_assert(sizeof(AFX_SELECCIONINFO) == 24, "a handle is six 32-bit fields");

// A handle of CTrackerBarra: a virtual-space position, a value, then four ints with the meaning
// of the last four fields of AFX_SELECCIONINFO (the data series give {4, 12, 1, 1}: a handle that
// moves up and down). The handle is a square centred on the bar's x and the value's y.
struct AFX_SELECCIONINFOBARRA {
  int nPosicion = 0;
  double dValor = 0.0;
  int nTipo = 0;
  int nBordes = 0;
  int nVisible = 1;
  int nActivo = 1;

  friend bool operator==(const AFX_SELECCIONINFOBARRA&, const AFX_SELECCIONINFOBARRA&) = default;
};

class CObject;

// The block of the chart view's registered message "RegMsg_MultiGraphView_Command" 0x20000 (load)
// and 0x20001 (store): an object that keeps data of its own (an embedded chart, a quote table) in a
// stream of the chart document's "Files" storage. The objects and the view share this layout.
struct tagBLOQUE_OBJETO {
  CString strNombre;            // the stream's name (a new one comes back here)
  CObject* pObjeto = nullptr;   // the object whose Serialize reads or writes the stream
  int nReservado = 0;
  int bNuevoNombre = 0;         // store under a new unique name
};
