// CExplorerGrid: the explorer's results grid, a CGridTabla that also stores its results. Its
// columns are 110 pixels wide by default, so that a symbol's code and name read whole.
//
// The results (Grabar to a file, Cargar from one, Serialize into any archive; the three write and
// read the same bytes, integers little-endian):
//   4 bytes   "OEXR"
//   WORD      format version, 2 (1: without the explorer's state)
//   the grid kit's layout block            (CGridTabla::Serialize)
//   int32     columns C (0..4096), int32 rows R (0..1000000)
//   C CString the column headings          (base/archive.h: length, then Windows-1252 bytes)
//   R x C     CString cells, row after row
//   int32     1 when the explorer's state follows, 0 when not (version 2 only)
//   the explorer's state                   (tagESTADO_EXPLORER, explorer.h)
// Reading a damaged, cut or foreign stream throws CArchiveException (Serialize) or answers FALSE
// (Cargar) and leaves the grid empty: nothing half read is kept. The state is written and taken
// through the functions SetEstado gives (its explorer's): taken only once the whole stream read.
//
// AplicarActualizacion applies one update block of the explorer (grid/actualizacion.h):
//   0 redraw the cell, 1 set the text of a cell (row -1: a column heading), 2 and 8 delete the row,
//   3 delete the column, 4 append a row, 5 insert a row before `fila`, 6 redraw the row, 7 append
//   a column, 9 redraw everything. Anything else, and a row or column out of the grid, changes
//   nothing (FALSE).
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "grid/gridkit.h"

#include <functional>

class CArchive;
struct tagESTADO_EXPLORER;
namespace orv::grid {
struct Actualizacion;
}

class CExplorerGrid : public CGridTabla {
  DECLARE_DYNAMIC(CExplorerGrid)
public:
  static constexpr WORD kVersionResultados = 2;

  CExplorerGrid();
  ~CExplorerGrid() override;

  void Serialize(CArchive& ar) override;
  // The results to or from a file; FALSE when the file cannot be written or read (the grid is
  // then left empty after a failed read, and one line goes to Error.log).
  BOOL Grabar(const CString& ruta);
  BOOL Cargar(const CString& ruta);

  BOOL AplicarActualizacion(const orv::grid::Actualizacion& a);

  // Empties the grid: no rows, no columns.
  void Vaciar();

  // The explorer's state with the results: `dar` fills it (false: there is none to store), `tomar`
  // takes one read back. Null functions: the results alone.
  void SetEstado(std::function<bool(tagESTADO_EXPLORER&)> dar, std::function<void(const tagESTADO_EXPLORER&)> tomar);

private:
  std::function<bool(tagESTADO_EXPLORER&)> m_fnDarEstado;
  std::function<void(const tagESTADO_EXPLORER&)> m_fnTomarEstado;
};
