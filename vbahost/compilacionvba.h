// A user project file compiled and registered outside the editor, and entered in a catalog as a
// user item: what the command-line tools and the end-to-end tests of user items do with a project
// file (the editor's own compilation and catalog registration work on the projects it holds).
//
//   tagPROYECTO_COMPILADO p;
//   CString error;
//   if (!CompilarProyectoVba("MiMedia.vba", carpeta, p, error)) ...   // error: the Spanish reason
//   AnadirItemUsuario(catalogo, 10000, p, {14.0});                     // source + one parameter
//   adm.SolicitarIndicador(10000 * 1000, precios, -1, nullptr);        // the item on a chart
#pragma once

#include <vector>

#include "base/cstring.h"

class CAdmCatalogo;
class CAdmFuentes;

struct tagPROYECTO_COMPILADO {
  CString nombre;      // the project's name (the item's code)
  CString fichero;     // the project file's name with its extension (the item's name)
  CString progId;      // "<project>.<designer>", under which the library registered the class
  CString biblioteca;  // the compiled library's path
  int nTipo = -1;      // 0 system, 1 indicator, 2 paint bar or study, 3 table
};

// The kind of a project from its references, as the editor decides it: the first of SysUserLib,
// OscUserLib, DrwUserLib, TabUserLib met in the reference list gives 0, 1, 2 or 3; none gives -1.
int TipoProyectoVba(const std::vector<std::string>& referencias);

// Reads the project file, compiles it with the user libraries (every Implements checked against
// the kind's event interface) into "<carpeta>/<NAME>.DLL" and registers its class in the registry
// store. False, with a Spanish line in `error` (the compiler's text for a compile error), when the
// file cannot be read, its kind is unknown, it has no designer or it does not compile.
bool CompilarProyectoVba(const CString& rutaVba, const CString& carpeta, tagPROYECTO_COMPILADO& proyecto,
                         CString& error);

// Enters the project in the catalog under `id` as a user item of its kind (Owner 1, Vendor
// "Usuario", its ProgID and library; an indicator in its own panel) with the source parameter
// "Fuente Base" and then one input parameter per value, in order ("Parametro1", ...: the values
// user code reads as ParamList(1), ...). Answers the catalog's result (1 added).
int AnadirItemUsuario(CAdmCatalogo& catalogo, long id, const tagPROYECTO_COMPILADO& proyecto,
                      const std::vector<double>& valores);

// A built-in calculation of the catalog (its id, 23 for AvSimple) placed on an entry of a chart's
// manager with the value of its first parameter (an average's period): the new entry, or -1.
int SolicitarCalculoConValor(CAdmFuentes& adm, int idCatalogo, int entrada, long valor);
