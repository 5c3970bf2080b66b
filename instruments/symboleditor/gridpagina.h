// The grid of a page of the symbol editor's sheets, made inside the page's frame.
#pragma once

#include "base/types.h"

#include <memory>

class CUGCtrl;
class CWnd;

namespace orv::symboleditor {

// Makes the grid window as a child of the page's frame (IDC_SE_MARCO_GRID), one pixel in from
// the frame's edges, with the id IDC_SE_VENTANA_GRID. FALSE when the page has no frame or the
// grid window could not be made.
BOOL CrearGridEnMarco(CWnd& pagina, CUGCtrl& grid);

// A new grid of that class made in the page's frame as above; null when it could not be made.
template <class Grid>
std::unique_ptr<Grid> CrearGridEnMarco(CWnd& pagina) {
  auto grid = std::make_unique<Grid>();
  if (!CrearGridEnMarco(pagina, *grid)) return nullptr;
  return grid;
}

}  // namespace orv::symboleditor
