// Running a project from the editor, and stopping it. A calculation thread loads its user class by
// ProgID from whatever the registry names: the compiled library, or, registered for debugging,
// the project file itself (depuracion.h reports that form).
//
//   EjecutarProyectoVbe   Run Project: the project is saved (a project never saved goes to its
//                         kind folder), its classes are registered with the project file as their
//                         library (debug form) and the threads that run its classes start again,
//                         so the charts run the code the editor holds.
//   DetenerProyectoVbe    Reset: the threads of the project stop, the debug registration goes, the
//                         compiled library (the build file, when there is one in the program's
//                         format) is registered again and the threads start again on it.
//
// Threads stop cooperatively and are restarted by kind (a new thread, the parameters again, a
// whole recalculation of the chart's source). GUI thread only.
#pragma once

namespace orv::vba {
class VBProject;
}

// 1 when the project was saved and registered for debugging; 0 (nothing changed) otherwise.
int EjecutarProyectoVbe(orv::vba::VBProject& proyecto);
// 1 when the debug registration was removed; 0 when the project was not registered so.
int DetenerProyectoVbe(orv::vba::VBProject& proyecto);
