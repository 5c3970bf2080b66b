#include "editor/hojas.h"

namespace orv::livaro {

// The symbol sheets and the markets sheet are built in the symbol editor library by its own
// pages; until they are part of it the editor opens no sheet (the grid's double click and Return
// then do nothing, and the menu item shows nothing).
symboleditor::EditorSimbolo HojasEditor::Simbolo() { return {}; }

HojaMercados HojasEditor::Mercados() { return {}; }

}  // namespace orv::livaro
