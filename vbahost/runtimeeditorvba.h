// The program's runtime: its own code editor (orv::vbaeditor::EditorVba) as the host drives it.
// The editor lives in the GUI thread and starts hidden; its component manager wants no idle time
// of its own and keeps every loop going. Its Run Project and Reset run the project from the
// editor (ejecucionvbe.h); New Project asks the application for the create command of the kind
// chosen (CWinAppVba::NuevoProyectoVba); the Debug.Print lines of the calculation threads reach
// its Immediate pane at the idle passes.
#pragma once

#include "vbahost/hostvba.h"

#include <memory>

class CWinAppVba;

// The runtime the application installs (SetFabricaRuntimeVba(CrearRuntimeEditorVba(app))).
FabricaRuntimeVba CrearRuntimeEditorVba(CWinAppVba& app);
