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

#include <functional>
#include <string>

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
  // The idle sweep: every item marked to close when idle, or whose project the editor removed,
  // is removed with its project (Eliminar(item, TRUE)).
  void BarrerCerrados();

  // Registers the compiled libraries ("*.dll") of the system, indicator and study folders, the
  // status text showing "Verificando "<file>"..." for each and put back afterwards.
  void RegistrarDlls();
  // Registers one library: 1 when it is a compiled library of the program's own format (read and
  // checked, never run), 0 for anything else (left alone).
  int RegistrarDll(const char* archivo);
  // Writes the debug start-up option 0 into every project file under Documentos/Vba that asks for
  // another one (the others are not touched).
  void FijarOpcionDepuracion();
  // The project files (indicators, explorer designs, systems, studies; no table macros) offered in
  // the selection dialog: the list becomes the chosen files, or stays empty when it was cancelled.
  void ListarProyectos(CStringArray* lista);
  // The same over every project file whose code (its library's name) the catalog does not hold.
  void ListarNoRegistrados(CStringArray* lista);
  // The sample projects the program ships that the catalog does not hold yet, with no dialog: the
  // project files below `origen`'s Documentos/Vba/ (the data a first start copies, no table
  // macros) found at the same place below the application's Documentos/Vba/, by their paths
  // there: systems first, then indicators, studies and explorer designs.
  void ListarMuestrasNoRegistradas(CStringArray* lista, const std::string& origen);

  // Opens a project file, regenerates its parameter sections and builds it into the catalog
  // (RegenerarYCompilar); `alCompilar`, when given, runs once the file is open, before the build.
  // An item it opened (not one open before) is closed at the next idle pass. 1 built, 0 the build
  // failed, -1 the file could not be opened (the reason was shown).
  int IncorporarArchivo(const CString& ruta, const std::function<void()>& alCompilar = {});

  int RegenerarYCompilar(CProyectoVba* item);
  int CompilarActivo();
};

// The application's manager (null while user code is not available), and the setter the
// application calls when it makes and deletes it; it returns the previous manager.
CAdmProyectosVba* GetAdmProyectosVba();
CAdmProyectosVba* SetAdmProyectosVba(CAdmProyectosVba* adm);
