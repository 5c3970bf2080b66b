/*
 * Registers classes and type libraries in two places: text entries under HKCR, and maps of this
 * process that hold the factories and the library descriptions. Creating an object needs both
 * halves: the class's InprocServer32 key must exist and a factory must have been registered in the
 * process. ProgIDs are resolved through the registry to a CLSID first. The functions that register
 * write entry by entry and stop at the first error, leaving what was already written.
 */
#include "com/classes.h"

#include <map>
#include <mutex>
#include <vector>

#include "profile/registry.h"
#include "vba/object.h"
#include "vba/value.h"

namespace orv::com {

namespace {

// Guards both maps. It is held for the map access alone, not during registry calls or while a
// factory runs.
std::mutex g_mutex;

// A local static is built on first use, so registering from another file's static initializer
// works whatever the initialization order. Callers take g_mutex before using the reference.
std::map<GUID, Factory>& Factories() {
  static std::map<GUID, Factory> f;
  return f;
}

// Holds pointers, not copies: a registered TypeLibDesc must stay alive until it is unregistered or
// replaced.
std::map<GUID, const TypeLibDesc*>& Libraries() {
  static std::map<GUID, const TypeLibDesc*> l;
  return l;
}

// A missing key means here that the class is not registered. Codes without a case of their own are
// packed into the Win32 range: 87 (0x57) becomes 0x80070057.
HRESULT HrOfRegError(LONG e) {
  if (e == ERROR_SUCCESS) return S_OK;
  if (e == ERROR_FILE_NOT_FOUND) return REGDB_E_CLASSNOTREG;
  if (e == ERROR_ACCESS_DENIED) return E_ACCESSDENIED;
  if (e == ERROR_OUTOFMEMORY) return E_OUTOFMEMORY;
  return static_cast<HRESULT>(0x80070000u | (static_cast<std::uint32_t>(e) & 0xFFFF));
}

// Sets the default value (name empty) or a named text value of HKCR\<path>.
LONG SetText(const std::string& path, const char* name, std::string_view text) {
  HKEY key = nullptr;
  LONG e = RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                          &key, nullptr);
  if (e != ERROR_SUCCESS) return e;
  // The view need not end in a zero, so it is copied to get one; the size written includes it, 10
  // bytes for "Apartment".
  std::string value(text);
  e = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
  RegCloseKey(key);
  return e;
}

// The text of a value of HKCR\<path> (default value for a null name).
std::optional<std::string> GetText(const std::string& path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0, size = 0;
  std::optional<std::string> out;
  // The first query gives only type and size. Values that are not text, or of 1 MB (1 << 20 bytes)
  // and more, answer nullopt; REG_EXPAND_SZ text is returned with its variables unexpanded.
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size < (1u << 20)) {
    // One zero byte more than the value, because registry text may be stored without its
    // terminator.
    std::vector<char> buf(std::size_t(size) + 1, '\0');
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &size) == ERROR_SUCCESS)
      out = std::string(buf.data());
  } else if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_FILE_NOT_FOUND && !name) {
    // A key without a default value reads as empty text, which callers can tell from nullopt, the
    // answer for a missing key.
    out = std::string();
  }
  RegCloseKey(key);
  return out;
}

// Every failure to open counts as absent, denied access included.
bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A ProgID is used directly as a key name under HKCR, so a backslash would lead into a subkey. 39
// characters pass, 40 do not.
bool ValidProgId(std::string_view p) {
  if (p.empty() || p.size() > 39 || p.find('\\') != std::string_view::npos) return false;
  return true;
}

}  // namespace

// Replaces an earlier factory of the same class. The registry is not touched; RegisterClassEntries
// does that part.
void RegisterFactory(REFCLSID clsid, Factory factory) {
  std::lock_guard lock(g_mutex);
  Factories()[clsid] = std::move(factory);
}

// A CreateInstance that has already copied the factory can still run it after this returns.
void RevokeFactory(REFCLSID clsid) {
  std::lock_guard lock(g_mutex);
  Factories().erase(clsid);
}

HRESULT RegisterClassEntries(const ClassRegistration& reg) {
  // All checks come before the first write, so a refused registration leaves the registry as it
  // was.
  if (reg.clsid == GUID_NULL) return E_INVALIDARG;
  if (!reg.progId.empty() && !ValidProgId(reg.progId)) return E_INVALIDARG;
  if (!reg.versionIndependentProgId.empty() && !ValidProgId(reg.versionIndependentProgId)) return E_INVALIDARG;
  const std::string id = GuidToString(reg.clsid);
  const std::string clsKey = "CLSID\\" + id;
  LONG e = SetText(clsKey, nullptr, reg.description);
  if (e == ERROR_SUCCESS && !reg.progId.empty()) e = SetText(clsKey + "\\ProgID", nullptr, reg.progId);
  if (e == ERROR_SUCCESS && !reg.versionIndependentProgId.empty())
    e = SetText(clsKey + "\\VersionIndependentProgID", nullptr, reg.versionIndependentProgId);
  if (e == ERROR_SUCCESS) e = SetText(clsKey + "\\InprocServer32", nullptr, reg.server);
  if (e == ERROR_SUCCESS) e = SetText(clsKey + "\\InprocServer32", "ThreadingModel", "Apartment");
  if (e == ERROR_SUCCESS && reg.typeLib != GUID_NULL) e = SetText(clsKey + "\\TypeLib", nullptr, GuidToString(reg.typeLib));
  if (e == ERROR_SUCCESS && !reg.version.empty()) e = SetText(clsKey + "\\Version", nullptr, reg.version);
  if (e == ERROR_SUCCESS && !reg.progId.empty()) {
    e = SetText(reg.progId, nullptr, reg.description);
    if (e == ERROR_SUCCESS) e = SetText(reg.progId + "\\CLSID", nullptr, id);
  }
  if (e == ERROR_SUCCESS && !reg.versionIndependentProgId.empty()) {
    e = SetText(reg.versionIndependentProgId, nullptr, reg.description);
    if (e == ERROR_SUCCESS) e = SetText(reg.versionIndependentProgId + "\\CLSID", nullptr, id);
    // CurVer leads from the version-independent name to the current one; CLSIDFromProgID follows
    // it when a name has no CLSID of its own.
    if (e == ERROR_SUCCESS && !reg.progId.empty())
      e = SetText(reg.versionIndependentProgId + "\\CurVer", nullptr, reg.progId);
  }
  return HrOfRegError(e);
}

HRESULT UnregisterClassEntries(REFCLSID clsid) {
  const std::string id = GuidToString(clsid);
  const std::string clsKey = "CLSID\\" + id;
  if (!KeyExists(clsKey)) return S_FALSE;
  // The ProgIDs go only when they still point at this class.
  for (const char* sub : {"\\ProgID", "\\VersionIndependentProgID"}) {
    // The names are read from the class's own key, so this loop must run before that key is
    // deleted. The empty check matters: RegDeleteTree with an empty name would act on HKCR itself.
    auto prog = GetText(clsKey + sub, nullptr);
    if (!prog || prog->empty() || !ValidProgId(*prog)) continue;
    auto target = GetText(*prog + "\\CLSID", nullptr);
    if (target && vba::EqualsNoCase(*target, id)) RegDeleteTree(HKEY_CLASSES_ROOT, prog->c_str());
  }
  return HrOfRegError(RegDeleteTree(HKEY_CLASSES_ROOT, clsKey.c_str()));
}

namespace {

// Writes the entries of a type library. With onlyChanged a value already holding its text is left
// alone; *written tells whether anything was written.
HRESULT WriteTypeLib(const TypeLibDesc& lib, std::string_view path, std::string_view helpDir, bool onlyChanged,
                     bool* written) {
  const std::string libId = GuidToString(lib.guid);
  const std::string version = std::to_string(lib.major) + "." + std::to_string(lib.minor);
  const std::string base = "TypeLib\\" + libId + "\\" + version;
  bool any = false;
  auto set = [&](const std::string& key, const char* name, std::string_view text) -> LONG {
    if (onlyChanged) {
      auto now = GetText(key, name);
      if (now && *now == text && KeyExists(key)) return ERROR_SUCCESS;
    }
    // Set before the write is tried, so a failed attempt also counts as written.
    any = true;
    return SetText(key, name, text);
  };
  LONG e = set(base, nullptr, lib.help.empty() ? lib.name : lib.help);
  if (e == ERROR_SUCCESS) e = set(base + "\\FLAGS", nullptr, "0");
  if (e == ERROR_SUCCESS) e = set(base + "\\" + std::to_string(lib.lcid) + "\\win32", nullptr, path);
  if (e == ERROR_SUCCESS) e = set(base + "\\HELPDIR", nullptr, helpDir);
  for (const InterfaceDesc* i : lib.interfaces) {
    if (e != ERROR_SUCCESS) break;
    const std::string k = "Interface\\" + GuidToString(i->iid);
    // An interface several libraries share keeps the library that registered it: rewriting it
    // for each would make every start a change.
    if (onlyChanged && GetText(k + "\\TypeLib", nullptr)) continue;
    e = set(k, nullptr, i->name);
    if (e == ERROR_SUCCESS) e = set(k + "\\TypeLib", nullptr, libId);
    if (e == ERROR_SUCCESS) e = set(k + "\\TypeLib", "Version", version);
  }
  if (written) *written = any;
  if (e != ERROR_SUCCESS) return HrOfRegError(e);
  // Done even when no value needed writing, so FindTypeLib works after a start that changed
  // nothing. The map has one entry per guid: another version of the library replaces it.
  std::lock_guard lock(g_mutex);
  Libraries()[lib.guid] = &lib;
  return S_OK;
}

}  // namespace

HRESULT RegisterTypeLib(const TypeLibDesc& lib, std::string_view path, std::string_view helpDir) {
  return WriteTypeLib(lib, path, helpDir, false, nullptr);
}

// S_OK when something was written, S_FALSE when everything was already in place; both are
// successes. An interface already tied to a library is skipped whole, so a new name or version for
// it needs RegisterTypeLib.
HRESULT RegisterTypeLibWhenChanged(const TypeLibDesc& lib, std::string_view path, std::string_view helpDir) {
  bool written = false;
  const HRESULT hr = WriteTypeLib(lib, path, helpDir, true, &written);
  if (Failed(hr)) return hr;
  return written ? S_OK : S_FALSE;
}

HRESULT UnregisterTypeLib(const TypeLibDesc& lib) {
  const std::string libId = GuidToString(lib.guid);
  const std::string version = std::to_string(lib.major) + "." + std::to_string(lib.minor);
  bool any = false;
  // The interfaces go only while they still name this library.
  for (const InterfaceDesc* i : lib.interfaces) {
    const std::string k = "Interface\\" + GuidToString(i->iid);
    auto owner = GetText(k + "\\TypeLib", nullptr);
    if (!owner || !vba::EqualsNoCase(*owner, libId)) continue;
    const LONG e = RegDeleteTree(HKEY_CLASSES_ROOT, k.c_str());
    // A key that vanished since it was read is no error: the aim was to remove it.
    if (e != ERROR_SUCCESS && e != ERROR_FILE_NOT_FOUND) return HrOfRegError(e);
    any = true;
  }
  const std::string versionKey = "TypeLib\\" + libId + "\\" + version;
  if (KeyExists(versionKey)) {
    const LONG e = RegDeleteTree(HKEY_CLASSES_ROOT, versionKey.c_str());
    if (e != ERROR_SUCCESS) return HrOfRegError(e);
    any = true;
  }
  // The library's key goes with its last version.
  const std::string libKey = "TypeLib\\" + libId;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, libKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char name[256];
    DWORD size = sizeof(name);
    // Asking for the first subkey is enough: with 1.0 removed and 2.0 still there the call
    // succeeds and the library's key stays.
    const bool empty = RegEnumKeyEx(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
    RegCloseKey(key);
    if (empty) RegDeleteTree(HKEY_CLASSES_ROOT, libKey.c_str());
  }
  {
    std::lock_guard lock(g_mutex);
    Libraries().erase(lib.guid);
  }
  return any ? S_OK : S_FALSE;
}

// Knows only libraries registered by this process, whatever the registry holds. The pointer is the
// one given at registration, not owned by the caller.
const TypeLibDesc* FindTypeLib(REFGUID libid) {
  std::lock_guard lock(g_mutex);
  auto it = Libraries().find(libid);
  return it == Libraries().end() ? nullptr : it->second;
}

HRESULT CLSIDFromProgID(std::string_view progId, CLSID* clsid) {
  if (!clsid) return E_POINTER;
  if (!ValidProgId(progId)) return CO_E_CLASSSTRING;
  std::string p(progId);
  // At most one CurVer step, so names pointing at each other cannot loop. If "App" has no CLSID
  // but its CurVer is "App.2", the second round reads App.2\CLSID. A CLSID text that does not
  // parse ends the search at once.
  for (int hop = 0; hop < 2; ++hop) {
    if (auto text = GetText(p + "\\CLSID", nullptr)) {
      GUID g;
      if (!GuidFromString(*text, g)) return CO_E_CLASSSTRING;
      *clsid = g;
      return S_OK;
    }
    auto cur = GetText(p + "\\CurVer", nullptr);
    if (!cur || !ValidProgId(*cur)) break;
    p = *cur;
  }
  return CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, std::string* progId) {
  if (!progId) return E_POINTER;
  // A class registered without a ProgID gives the same error as an unknown class.
  auto text = GetText("CLSID\\" + GuidToString(clsid) + "\\ProgID", nullptr);
  if (!text) return REGDB_E_CLASSNOTREG;
  *progId = *text;
  return S_OK;
}

HRESULT QueryClass(REFCLSID clsid, ClassRegistration* out) {
  if (!out) return E_POINTER;
  const std::string k = "CLSID\\" + GuidToString(clsid);
  auto desc = GetText(k, nullptr);
  if (!desc) return REGDB_E_CLASSNOTREG;
  // Filled locally and moved out at the end, so *out is unchanged on failure. Only the class key
  // is required; absent texts come back empty.
  ClassRegistration r;
  r.clsid = clsid;
  r.description = *desc;
  r.progId = GetText(k + "\\ProgID", nullptr).value_or("");
  r.versionIndependentProgId = GetText(k + "\\VersionIndependentProgID", nullptr).value_or("");
  r.server = GetText(k + "\\InprocServer32", nullptr).value_or("");
  r.version = GetText(k + "\\Version", nullptr).value_or("");
  if (auto lib = GetText(k + "\\TypeLib", nullptr)) GuidFromString(*lib, r.typeLib);
  *out = std::move(r);
  return S_OK;
}

HRESULT CreateInstance(REFCLSID clsid, REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!KeyExists("CLSID\\" + GuidToString(clsid) + "\\InprocServer32")) return REGDB_E_CLASSNOTREG;
  // The factory is copied and called after the lock is released: one that creates or registers
  // another class would otherwise deadlock, as std::mutex is not recursive.
  Factory f;
  {
    std::lock_guard lock(g_mutex);
    auto it = Factories().find(clsid);
    if (it == Factories().end()) return CLASS_E_CLASSNOTAVAILABLE;
    f = it->second;
  }
  // Callers expect an HRESULT, so these exceptions become one; an Error keeps its own code, and
  // its text goes to the error info. Running out of memory sets no text, which would need more
  // memory.
  try {
    return f(iid, ppv);
  } catch (const Error& e) {
    SetErrorInfo(ErrorInfo{e.description, "", iid});
    return e.hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception& e) {
    SetErrorInfo(ErrorInfo{e.what(), "", iid});
    return E_FAIL;
  }
}

HRESULT CreateInstance(std::string_view progId, REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  CLSID clsid;
  // Resolved on each call, so a changed CurVer or CLSID entry takes effect at once.
  HRESULT hr = CLSIDFromProgID(progId, &clsid);
  if (Failed(hr)) return hr;
  return CreateInstance(clsid, iid, ppv);
}

}  // namespace orv::com
