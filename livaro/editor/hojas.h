// The sheets the editor opens: a symbol's sheet by its kind (from the grid) and the markets sheet
// (from the menu), both of the symbol editor library.
#pragma once

#include "editor/editor.h"

namespace orv::livaro {

struct HojasEditor {
  static symboleditor::EditorSimbolo Simbolo();
  static HojaMercados Mercados();
};

}  // namespace orv::livaro
