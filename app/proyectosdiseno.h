// The user projects of the design documents (flow designs, explorers): every such document is
// linked to a user project of the same base name, and the code its designer generated is written
// into six marker-delimited sections of the project's class module, then the project is built.
//
// CProyectosDiseno is what the documents do with the program's project list and its items: find a
// project by file or by name, make it the active one, open a project file, create a project with
// the generated sections' layout, remove a project from the editor, the sections and the build of
// one project, and the catalog's codes. The program's own (over CAdmProyectosVba and CProyectoVba)
// is used unless another was set (tests set fakes). GUI thread only.
//
// EscribirSeccionesYCompilar writes a design's code, always in this order: 0 declarations,
// 5 initialisations, 10 per-bar code, 15 parameter declarations (from the design); 20 the user's
// own parameter declarations, read back from the module as they stand; 25 one "x = ParamList(n)"
// per parameter declared in 15 and 20; then every section is rewritten and the project built: 1
// built, 0 not. -1 when the markers of a section are damaged: nothing was rewritten or built, and
// the user was already told which section it is (the caller adds no message of its own).
#pragma once

#include "base/cstring.h"
#include "flowdesigner/codigodiseno.h"

#include <functional>

class CAdmCatalogo;
class CAdmProyectosVba;
class CProyectoVba;
struct tagSECCION_VBA;

class CProyectosDiseno {
public:
  virtual ~CProyectosDiseno();
  // The project list exists (user code is available).
  virtual bool Disponible() = 0;
  // The open project of that file (without regard to case) or of that project name; null: none.
  virtual CProyectoVba* BuscarPorArchivo(const CString& ruta) = 0;
  virtual CProyectoVba* BuscarPorNombre(const CString& nombre) = 0;
  // Makes the project the editor's active one; the editor's window stays as it is.
  virtual void Activar(CProyectoVba* proyecto) = 0;
  // Opens a project file in the editor (not shown) and lists it: the item, or null (the reason was
  // shown).
  virtual CProyectoVba* Abrir(const CString& ruta) = 0;
  // Creates a project of that kind with the generated sections' layout and lists it: the item, or
  // null (nothing is left; a name the editor refuses was reported).
  virtual CProyectoVba* Crear(const CString& ruta, const CString& nombre, int tipo) = 0;
  // Removes the project of that name from the list and the editor; nothing when there is none.
  virtual void CerrarPorNombre(const CString& nombre) = 0;

  virtual void SetSeccion(CProyectoVba* proyecto, const tagSECCION_VBA& seccion) = 0;
  virtual void GetSeccion(CProyectoVba* proyecto, tagSECCION_VBA* seccion) = 0;
  virtual void GenerarParametros(CProyectoVba* proyecto, tagSECCION_VBA* seccion) = 0;
  virtual int ActualizarSecciones(CProyectoVba* proyecto) = 0;
  // Saves, builds and registers the project: nonzero when it was built.
  virtual int Compilar(CProyectoVba* proyecto) = 0;

  // The catalog holds an item of that code.
  virtual bool ExisteCodigo(const CString& codigo) = 0;
};

// Over a project list and a catalog: the program's own takes the application's, a test its own.
class CProyectosDisenoVba : public CProyectosDiseno {
public:
  using Lista = std::function<CAdmProyectosVba*()>;
  using Catalogo = std::function<CAdmCatalogo*()>;
  CProyectosDisenoVba(Lista lista, Catalogo catalogo);

  bool Disponible() override;
  CProyectoVba* BuscarPorArchivo(const CString& ruta) override;
  CProyectoVba* BuscarPorNombre(const CString& nombre) override;
  void Activar(CProyectoVba* proyecto) override;
  CProyectoVba* Abrir(const CString& ruta) override;
  CProyectoVba* Crear(const CString& ruta, const CString& nombre, int tipo) override;
  void CerrarPorNombre(const CString& nombre) override;
  void SetSeccion(CProyectoVba* proyecto, const tagSECCION_VBA& seccion) override;
  void GetSeccion(CProyectoVba* proyecto, tagSECCION_VBA* seccion) override;
  void GenerarParametros(CProyectoVba* proyecto, tagSECCION_VBA* seccion) override;
  int ActualizarSecciones(CProyectoVba* proyecto) override;
  int Compilar(CProyectoVba* proyecto) override;
  bool ExisteCodigo(const CString& codigo) override;

private:
  Lista m_lista;
  Catalogo m_catalogo;
};

// The projects the documents use: the ones set, or the program's own.
CProyectosDiseno& GetProyectosDiseno();
// Sets the projects the documents use (null: the program's own again); returns the previous ones.
CProyectosDiseno* SetProyectosDiseno(CProyectosDiseno* proyectos);

namespace orv::app {

// Writes a design's code into the project's six sections and builds it: the build's result
// (nonzero when built).
int EscribirSeccionesYCompilar(CProyectosDiseno& proyectos, CProyectoVba* proyecto, const CCodigoDiseno& codigo);

// The code a design takes when saved under a new name: the code without its trailing digits,
// followed by the first number from 0 upwards that gives a code `existe` does not know.
CString CodigoLibre(const CString& codigo, const std::function<bool(const CString&)>& existe);

// A path with its extension (compared without regard to case) replaced by another: "x.plo" with
// ".plo" → ".vba" gives "x.vba"; a path without that extension gets the new one appended.
CString CambiarExtension(const CString& ruta, const char* actual, const char* nueva);

}  // namespace orv::app
