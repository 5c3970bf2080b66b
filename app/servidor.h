// The servers beside the workstation: where their programs live and how the data server is started.
//
// Placing. At every start, after the application directory is prepared, <dir>/Bin/livaro must run
// the data server and <dir>/Bin/kovchat the chat server. When one is missing, or is a symbolic link
// that leads nowhere, it becomes a symbolic link to the built program: the environment's
// ORV_LIVARO (ORV_KOVCHAT), else the program this workstation was built with, else the one of that
// name beside this program. A file the user placed there (a program, a script, a link that leads
// somewhere) is never replaced. The data-server client accepts only a process whose executable is
// named `livaro`, which a link satisfies. The chat server is never started by the workstation: it
// serves a team from one machine (kovchat/README.md), and Bin/ is where an installation finds it.
//
// Starting. The data server is started fully detached (its own session, working folder <dir>/Bin/,
// no terminal), with `--dir <dir>`, its standard output and error appended to
// <dir>/Livaro/Livaro.log, so it outlives the workstation and its log is kept.
#pragma once

#include <string>

namespace orv::app {

// A program of ours that the start-up places in <dir>/Bin/.
struct ProgramaBin {
  const char* nombre;       // its file name, in Bin/ and beside this program
  const char* variable;     // the environment variable that names the program to use
  const char* construido;   // the program this workstation was built with; null: none
  const char* descripcion;  // what it is, for the error log ("el servidor de datos livaro")
};

// The data server and the chat server.
const ProgramaBin& ProgramaBinLivaro();
const ProgramaBin& ProgramaBinKovchat();

// The program <dir>/Bin/<nombre> should lead to (see above); empty when none exists.
std::string BuscarPrograma(const ProgramaBin& programa);
std::string ProgramaLivaro();
std::string ProgramaKovchat();

// Makes <dir>/Bin/<nombre> run the program (see above). False when it does not and could not be
// made to (the reason goes to the error log).
bool ColocarPrograma(const std::string& directorio, const ProgramaBin& programa);
bool ColocarLivaro(const std::string& directorio);
bool ColocarKovchat(const std::string& directorio);

// Starts `programa` detached in `carpeta` with "--dir <directorio>". False when the program could
// not be started (missing, not executable, or the system refused).
bool EjecutarLivaro(const std::string& programa, const std::string& carpeta, const std::string& directorio);

}  // namespace orv::app
