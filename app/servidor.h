// The data server beside the workstation: where its program lives and how it is started.
//
// Placing. At every start, after the application directory is prepared, <dir>/Bin/livaro must run
// the data server. When it is missing, or is a symbolic link that leads nowhere, it becomes a
// symbolic link to the built program: the environment's ORV_LIVARO, else the `livaro` this program
// was built with, else `livaro` beside this program. A file the user placed there (a program, a
// script, a link that leads somewhere) is never replaced. The data-server client accepts only a
// process whose executable is named `livaro`, which a link satisfies.
//
// Starting. The server is started fully detached (its own session, working folder <dir>/Bin/, no
// terminal), with `--dir <dir>`, its standard output and error appended to
// <dir>/Livaro/Livaro.log, so it outlives the workstation and its log is kept.
#pragma once

#include <string>

namespace orv::app {

// The program <dir>/Bin/livaro should lead to (see above); empty when none exists.
std::string ProgramaLivaro();

// Makes <dir>/Bin/livaro run the data server (see above). False when it does not and could not
// be made to (the reason goes to the error log).
bool ColocarLivaro(const std::string& directorio);

// Starts `programa` detached in `carpeta` with "--dir <directorio>". False when the program could
// not be started (missing, not executable, or the system refused).
bool EjecutarLivaro(const std::string& programa, const std::string& carpeta, const std::string& directorio);

}  // namespace orv::app
