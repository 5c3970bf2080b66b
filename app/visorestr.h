// The floating real-time viewers in the program: the main frame's factory and workspace kind 500
// (the viewer itself lives in figures2/visortr.h), and their end with the program.
//
// RegistrarVisoresTR gives CMainFrame::CrearVisorTR the viewers' factory and tells the workspace
// manager how to write a viewer (kind 500: the window's place, then the viewer's command string)
// and how to give a new one its command back. A command that leaves the viewer without a symbol
// code is no viewer: the workspace closes that window again. A field that cannot be read otherwise
// costs only that field (the viewer writes a line in "Error.log").
//
// CerrarVisoresTR closes every viewer of the list that is still open (each takes itself out of the
// workspace and of the list as it goes). The program runs it when it ends, before the data client
// goes, so no viewer outlives the link object it hangs below.
#pragma once

class CArrayWnd;

namespace orv::app {

void RegistrarVisoresTR();
void CerrarVisoresTR(CArrayWnd& visores);

}  // namespace orv::app
