// CAdmProyectosVba: the projects open in the editor, each as a CProyectoVba the manager owns, and
// what the program does with them: open a project file, find an item by file, name or editor
// project, make a project the editor's active one, close and remove projects, build them, and the
// maintenance over every project file (registering the compiled libraries, resetting the debug
// start-up option, listing project files for a batch compilation). The application makes the one
// manager when user code is available (GetAdmProyectosVba). GUI thread only.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/objarray.h"

namespace orv::vba {
class VBProject;
}

class CProyectoVba;

class CAdmProyectosVba : public CObArray {
public:
  CAdmProyectosVba();
  // Deletes every item; the projects stay in the editor.
  ~CAdmProyectosVba() override;
  CAdmProyectosVba(const CAdmProyectosVba&) = delete;
  CAdmProyectosVba& operator=(const CAdmProyectosVba&) = delete;

  int GetCount() const { return static_cast<int>(GetSize()); }
  CProyectoVba* GetItem(int i) const { return reinterpret_cast<CProyectoVba*>(GetAt(i)); }

  void Add(CProyectoVba* item);
  CProyectoVba* AgregarVBProject(orv::vba::VBProject* proyecto);
  void Eliminar(CProyectoVba* item, BOOL quitarDelVbe);
  void EliminarPorVBProject(orv::vba::VBProject* proyecto);
  void EliminarDelVbe(orv::vba::VBProject* proyecto);
  CProyectoVba* BuscarPorArchivo(const CString& ruta) const;
  CProyectoVba* BuscarPorNombre(const CString& nombre) const;
  CProyectoVba* BuscarPorVBProject(orv::vba::VBProject* proyecto) const;
  CProyectoVba* GetActivo() const;

  // Opens a project file in the editor; the item already open for that file when there is one;
  // null (after the reason was shown) when it cannot be opened or is protected.
  CProyectoVba* Abrir(const CString& ruta, BOOL mostrar);
  void Activar(CProyectoVba* item, BOOL mostrar);
  void ActivarPorNombre(const CString& nombre, BOOL mostrar);
  void CerrarPorNombre(const CString& nombre);

  void RegistrarDlls();
  int RegistrarDll(const char* archivo);
  void FijarOpcionDepuracion();
  void ListarProyectos(CStringArray* lista);
  void ListarNoRegistrados(CStringArray* lista);

  int RegenerarYCompilar(CProyectoVba* item);
  int CompilarActivo();
};
