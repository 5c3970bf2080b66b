// The batch incorporation of project files: the two commands that fill a queue of project files
// (all of them, chosen in the selection dialog, or those the catalog does not hold yet) and the
// idle step that compiles one queued file per idle pass, so that the program's windows keep
// receiving their messages between files.
//
// The application holds one CIncorporacionVba and, when user code is available, calls
//   IncorporarTodosProyectos(adm)           command 24645
//   IncorporarNuevosProyectos(adm)          command 24708
//   ProcesarIncorporacion(adm)              on every idle pass (asks for no more idle time)
// with its project manager. The editor asks for its customisation to be renewed through
// PedirRenovacion (from any of its event sinks); the next idle pass runs the renewal the host set
// with SetRenovacion and clears the request.
//
// An idle pass, in order:
//   1. the renewal, when asked for;
//   2. the manager's sweep: items marked to close when idle, and those the editor removed;
//   3. one queued file: opened (Abrir), its parameter sections regenerated and built
//      (RegenerarYCompilar of the item opened), the status text showing
//      "Compilando "<file>"... (n/N)" meanwhile and put back afterwards; a failed build is listed,
//      a file that cannot be opened or is protected is dropped (it has told the user why); an item
//      the batch opened is closed by the next pass (an item open before the batch stays open);
//   4. a pass that finds the queue empty after a batch ends it: build errors are shown again and
//      the failed files are listed in one message.
// While a batch runs a failed build shows nothing (bMostrarErroresCompilacion is 0). Drawing is
// never locked between passes. GUI thread only.
#pragma once

#include <functional>

#include "base/collections.h"
#include "base/cstring.h"

class CAdmProyectosVba;

class CIncorporacionVba {
public:
  CIncorporacionVba() = default;
  CIncorporacionVba(const CIncorporacionVba&) = delete;
  CIncorporacionVba& operator=(const CIncorporacionVba&) = delete;

  // ---- The commands (a null manager: user code is not available, nothing is done) ----
  // The project files the user chooses among all of them are queued. Nothing is closed: the build
  // of each project stops the calculation threads of its items on the open charts and starts
  // them again on the new library (CProyectoVba::Construir), so the workspace and its charts stay.
  void IncorporarTodosProyectos(CAdmProyectosVba* adm);
  // The project files the user chooses among those the catalog does not hold are queued.
  void IncorporarNuevosProyectos(CAdmProyectosVba* adm);

  // ---- The idle step ----
  void ProcesarIncorporacion(CAdmProyectosVba* adm);

  // ---- The editor's renewal ----
  void SetRenovacion(std::function<void()> renovar) { m_Renovar = std::move(renovar); }
  void PedirRenovacion() { m_bRenovar = TRUE; }
  BOOL GetRenovacionPedida() const { return m_bRenovar; }

  // ---- State ----
  // The queue (full paths; the first is the next to compile). A path added while a batch runs
  // joins the same batch.
  CStringArray& GetCola() { return m_Cola; }
  // The files of the running batch whose build failed.
  const CStringArray& GetFallidos() const { return m_Fallidos; }
  // Whether a batch runs (from its first file until the pass that ends it).
  BOOL EnCurso() const { return m_bEnCurso; }

private:
  // Appends the paths not queued yet.
  void Encolar(const CStringArray& rutas);

  CStringArray m_Cola;
  CStringArray m_Fallidos;
  BOOL m_bEnCurso = FALSE;
  int m_nHechos = 0;  // files of the running batch taken from the queue
  BOOL m_bRenovar = FALSE;
  std::function<void()> m_Renovar;
};
