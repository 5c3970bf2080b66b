// Classes by CLSID and ProgID: the registry entries of automation classes in the registry store
// (HKEY_CLASSES_ROOT) and the in-process factories that create their objects.
//
// Creation never loads code from disk: a class is created by the factory that a loaded library
// (or the project loader of user code) registered for its CLSID, and only when the registry
// store also has the class registered:
//
//   HKCR\<ProgID>                      (default) description
//   HKCR\<ProgID>\CLSID                (default) {CLSID}
//   HKCR\<VersionIndependentProgID>\CLSID, \CurVer = <ProgID>
//   HKCR\CLSID\{CLSID}                 (default) description
//   HKCR\CLSID\{CLSID}\ProgID, \VersionIndependentProgID, \TypeLib = {LIBID}, \Version
//   HKCR\CLSID\{CLSID}\InprocServer32  (default) server (module name or project file),
//                                      ThreadingModel = "Apartment"
//   HKCR\TypeLib\{LIBID}\<major>.<minor>  (default) help text; \0\win32 = path; \FLAGS; \HELPDIR
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "com/dispatch.h"
#include "com/errors.h"
#include "com/typelib.h"

namespace orv::com {

// Creates an object and answers `iid` from it (the factory's QueryInterface result).
using Factory = std::function<HRESULT(REFIID iid, void** ppv)>;

struct ClassRegistration {
  CLSID clsid = GUID_NULL;
  std::string progId;                   // "EnlaceVba.OsciladorApp.1"
  std::string versionIndependentProgId; // "EnlaceVba.OsciladorApp" (may be empty)
  std::string description;
  GUID typeLib = GUID_NULL;
  std::string version = "1.0";
  std::string server;  // InprocServer32 default value: the module or project that serves the class
};

// The in-process factory of a class (replaces an earlier one). Thread-safe.
void RegisterFactory(REFCLSID clsid, Factory factory);
void RevokeFactory(REFCLSID clsid);

// A factory for a host class T (a DispatchObject with a default constructor).
template <class T>
Factory FactoryOf() {
  return [](REFIID iid, void** ppv) -> HRESULT {
    ComPtr<T> obj = Make<T>();
    return obj->QueryInterface(iid, ppv);
  };
}

// Registry entries of a class (written to the registry store) and their removal.
HRESULT RegisterClassEntries(const ClassRegistration& reg);
HRESULT UnregisterClassEntries(REFCLSID clsid);

// A type library: HKCR\TypeLib entries (with `path` and `helpDir`) and HKCR\Interface\{IID} for
// each interface; the descriptor is remembered in the process for FindTypeLib.
HRESULT RegisterTypeLib(const TypeLibDesc& lib, std::string_view path, std::string_view helpDir = {});
// The same, writing only the entries that are missing or hold another text: S_FALSE when the
// registry already held the library as given (nothing written), S_OK when something was written.
HRESULT RegisterTypeLibWhenChanged(const TypeLibDesc& lib, std::string_view path, std::string_view helpDir = {});
// Removes what RegisterTypeLib wrote: the library's version key (and the library's key when no
// other version is left) and the interface keys that still name this library. S_FALSE when
// nothing was registered.
HRESULT UnregisterTypeLib(const TypeLibDesc& lib);
// The descriptor of a library registered in this process (null when none).
const TypeLibDesc* FindTypeLib(REFGUID libid);

// ProgID -> CLSID through HKCR\<ProgID>\CLSID, following CurVer of a version-independent ProgID;
// CO_E_CLASSSTRING when the ProgID is not registered.
HRESULT CLSIDFromProgID(std::string_view progId, CLSID* clsid);
// HKCR\CLSID\{CLSID}\ProgID; REGDB_E_CLASSNOTREG when absent.
HRESULT ProgIDFromCLSID(REFCLSID clsid, std::string* progId);
// The registered entries of a class (REGDB_E_CLASSNOTREG when the CLSID key is absent).
HRESULT QueryClass(REFCLSID clsid, ClassRegistration* out);

// A new object of a registered class, answering `iid`: REGDB_E_CLASSNOTREG when the class is not
// in the registry store, CLASS_E_CLASSNOTAVAILABLE when no loaded library provides it.
HRESULT CreateInstance(REFCLSID clsid, REFIID iid, void** ppv);
HRESULT CreateInstance(std::string_view progId, REFIID iid, void** ppv);

}  // namespace orv::com
