// The floating real-time viewers in the program: the main frame's factory and workspace kind 500
// (the viewer itself lives in figures2/visortr.h), and their end with the program.
//
// RegistrarVisoresTR gives CMainFrame::CrearVisorTR the viewers' factory and tells the workspace
// manager how to write a viewer (kind 500: the window's place, then the viewer's command string)
// and how to give a new one its command back. A command that leaves the viewer without a symbol
// code is no viewer: the workspace closes that window again. A field that cannot be read otherwise
// costs only that field (the viewer writes a line in "Error.log").
//
// LugarVisorNuevo is where a viewer the user asks for goes: its top left at the pointer, moved down
// and to the right by kPasoVisor past each earlier viewer whose top left lies there (or within a
// few pixels of it), and kept whole on the screen. A viewer the workspace restores keeps its place.
//
// CerrarVisoresTR closes every viewer of the list that is still open (each takes itself out of the
// workspace and of the list as it goes). The program runs it when it ends, before the data client
// goes, so no viewer outlives the link object it hangs below.
#pragma once

#include "base/geometry.h"

#include <vector>

class CArrayWnd;

namespace orv::app {

void RegistrarVisoresTR();
void CerrarVisoresTR(CArrayWnd& visores);

inline constexpr int kPasoVisor = 20;
CPoint LugarVisorNuevo(CPoint puntero, CSize tamano, const std::vector<CPoint>& otros, const CRect& pantalla);

}  // namespace orv::app
