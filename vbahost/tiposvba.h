// The program's type libraries, its automation server and the project types of user code.
//
// Type libraries. The program carries five (1 the application library "Halvarin", 2 SysUserLib,
// 3 OscUserLib, 4 DrwUserLib, 5 TabUserLib). RegistrarTypeLibs writes them to the registry store
// only when an entry is missing or holds another text, so a start with nothing changed writes
// nothing; every library is made known to the process either way. DesregistrarServidor removes
// what the program wrote: the five libraries and any class keys of its object map.
//
// The server. RegistrarServidor registers library 1 and writes no class keys: every entry of the
// object map (userlib::ObjectMap) carries a description, so the four ProgIDs never reach the
// registry through the program.
//
// Project types. RegistrarTiposProyecto registers the four kinds with the runtime, in this order:
// 1 systems (designer "thisSystem", SysUserLib), 2 indicators ("thisIndicator", OscUserLib),
// 3 paint bars and studies ("thisStudy", DrwUserLib), 4 tables ("thisTable", TabUserLib); each
// with its host key under the current user ("Software\Kov\Orvantis 2.0\Vba\...") and its
// description (strings 25506, 25507, 25508, 25513).
#pragma once

#include "base/cstring.h"
#include "base/types.h"

class CHostVba;

// One project type.
struct tagTIPO_PROYECTO_VBA {
  int nIndice;              // the designer index the editor's AddMTDesigner takes
  const char* disenador;    // the designer component's name
  const char* biblioteca;   // the type library the designer implements
  const char* clsid;        // the application class of the kind's library
  const char* libid;        // the kind's library
  const char* claveHost;    // below HKEY_CURRENT_USER
  UINT idDescripcion;
};

// The four types, in registration order.
const tagTIPO_PROYECTO_VBA* TiposProyectoVba(int* pCuantos);

// String ids of the descriptions (object map and project types).
enum : UINT {
  IDS_DESC_OSCILADOR_APP = 25500,
  IDS_DESC_SISTEMA_APP = 25501,
  IDS_DESC_PAINBAR_APP = 25502,
  IDS_DESC_TABLA_APP = 25503,
  IDS_DESC_PROYECTO_SISTEMA = 25506,
  IDS_DESC_PROYECTO_OSCILADOR = 25507,
  IDS_DESC_PROYECTO_PAINBAR = 25508,
  IDS_DESC_PROYECTO_TABLA = 25513,
};

// Registers the five type libraries ("<programa>\<n>", help folder carpetaAyuda) where the store
// lacks them or holds them otherwise. S_OK, or the first failure; *pEscritas (may be null) how
// many libraries had something written.
HRESULT RegistrarBibliotecasTipos(const CString& programa, const CString& carpetaAyuda, int* pEscritas = nullptr);
// The server's registration at every start: library 1 as above; no class keys.
HRESULT RegistrarServidor(const CString& programa, const CString& carpetaAyuda);
// Removes the five libraries and the object map's class keys. S_OK when something was removed,
// S_FALSE when there was nothing to remove, or the failure.
HRESULT DesregistrarServidor();

// Registers the four project types with the host's runtime; the first failure is returned at
// once. S_OK otherwise.
HRESULT RegistrarTiposProyecto(CHostVba& host);
// One type: the runtime's registration, then the host key under the current user (a failure
// there is shown, and returned, but it does not stop the registration of the others).
HRESULT RegistrarTipoProyecto(CHostVba& host, const tagTIPO_PROYECTO_VBA& tipo);
