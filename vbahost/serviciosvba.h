// What the project code of the program (project items, their build, the project manager, the
// batch compilation) needs of the editor the program hosts and of the application around it: the
// editor's object model and the few editor commands and settings the program drives, the
// application's catalog, the main frame's status text. The application sets its services when the
// host starts (SetServiciosVba) and clears them when it ends; while none are set the program runs
// without user code and every project operation does nothing. Tests set services of their own over
// a headless object model and a scratch catalog. GUI thread only.
#pragma once

#include "base/cstring.h"

namespace orv::vba {
class Vbe;
class VBComponent;
}  // namespace orv::vba

class CAdmCatalogo;

class CServiciosVba {
public:
  virtual ~CServiciosVba();
  // ---- The editor ----
  // Its object model: projects, components, code.
  virtual orv::vba::Vbe& GetVbe() = 0;
  // Whether the editor is running a project now (its Run Project control shows the running state).
  virtual bool EjecutandoProyecto() const = 0;
  // The editor's second display setting, turned on when a project is opened for the program.
  virtual void SetSegundaPresentacion(bool activa) = 0;
  // Shows a component's code in its code pane (and the editor's window when it is visible).
  virtual void MostrarCodigo(orv::vba::VBComponent& componente) = 0;
  // The editor's own Save command for the active project (its dialog chooses the file): true when
  // the project was saved.
  virtual bool EjecutarGuardar() = 0;
  // A compile error of a build, shown in the editor at its module and line (nothing when the
  // project is not there).
  virtual void MarcarErrorCompilacion(const CString& proyecto, const CString& modulo, int linea, const CString& texto) {
    (void)proyecto, (void)modulo, (void)linea, (void)texto;
  }

  // ---- The application ----
  // The catalog of analysis tools (null: none) and the file it is saved to.
  virtual CAdmCatalogo* GetCatalogo() = 0;
  virtual CString GetArchivoCatalogo() = 0;
  // The main frame's status text.
  virtual CString GetTextoEstado() = 0;
  virtual void SetTextoEstado(const CString& texto) = 0;
};

// The services of this run, or null.
CServiciosVba* GetServiciosVba();
// Sets the services (null: none) and returns the previous ones.
CServiciosVba* SetServiciosVba(CServiciosVba* servicios);
