// The registry: a per-user tree of keys and typed values behind the Win32-style calls the
// workstation's code makes (RegCreateKeyEx, RegOpenKeyEx, RegQueryValueEx, ...).
//
// Keys
//   Three hives, HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, each a tree of keys.
//   A key path is a run of names separated by '\' (empty names, such as a trailing '\', are
//   skipped). Names compare without regard to case (with CString's case mapping: ASCII,
//   Latin-1 and Latin Extended-A letters) and keep the spelling they were created with.
//   Each key holds its default value (the value with the empty name) and named values.
//
// Values
//   A value has a type and bytes. REG_SZ and REG_EXPAND_SZ hold text: a trailing NUL passed to
//   RegSetValueEx is not stored, and RegQueryValueEx hands the text back with its NUL (the size it
//   reports counts the NUL). REG_DWORD holds 4 bytes, little-endian. Any other type (REG_BINARY,
//   REG_MULTI_SZ, REG_QWORD, ...) keeps its bytes exactly as given.
//
// Order
//   RegEnumKeyEx lists the subkeys of a key sorted by name without regard to case (the order does
//   not depend on the history of the store). RegEnumValue lists values in the order they were
//   first set.
//
// Handles
//   An HKEY is an opaque number from a handle table; a closed or made-up handle gives
//   ERROR_INVALID_HANDLE and is never dereferenced. A handle refers to its key by path: when
//   another handle or another process deletes the key, calls through the handle give
//   ERROR_KEY_DELETED (until a key of that path is created again). Access rights are checked as Win32 checks them: setting or deleting a value
//   needs KEY_SET_VALUE, reading values KEY_QUERY_VALUE, listing subkeys KEY_ENUMERATE_SUB_KEYS,
//   creating a subkey KEY_CREATE_SUB_KEY. The predefined hive handles have every right and closing
//   them does nothing.
//
// Storage
//   The whole registry of the user is one text file, "<config>/registry.txt", where <config> is
//   orv::ConfigDirectory() ("$XDG_CONFIG_HOME/orvantis/", by default "~/.config/orvantis/").
//   Every change reaches the file at once: under an exclusive lock on "registry.txt.lock" the
//   writer reads the file again when another process changed it, applies its change and writes
//   the whole file anew (temporary file renamed over it). Reads notice another process's writes.
//   A file that cannot be read in full is reported on stderr, copied aside to
//   "registry.txt.damaged" (or "registry.txt.damaged.N" when that exists) and replaced by what
//   could be read. The file format is described in registry_file.h.
//
// All calls are safe from any thread.
#pragma once

#include "base/types.h"
#include "base/winerror.h"

#include <cstdint>
#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LPDWORD = DWORD*;
using PLONG = LONG*;

// The predefined hives (macros, so that they are usable in any static initialiser).
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))

// Results of the registry calls (and the shared codes of base/winerror.h).
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_CANTWRITE = 1013;
inline constexpr LONG ERROR_KEY_DELETED = 1018;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// Access rights.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Options and dispositions of RegCreateKeyEx.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Longest key name (one component) and value name, in bytes.
inline constexpr DWORD REG_MAX_KEY_NAME = 255;
inline constexpr DWORD REG_MAX_VALUE_NAME = 16383;

// Opens `subKey` below `key`, creating every missing key on the way. `cls` and `security` are
// accepted and ignored (the store keeps no classes or security descriptors); `disposition`, when
// given, receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. A null or empty `subKey` opens
// `key` itself again.
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR cls, DWORD options, REGSAM sam,
                    const void* security, PHKEY result, LPDWORD disposition);
LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
// Opens an existing key: ERROR_FILE_NOT_FOUND when it is not there.
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM sam, PHKEY result);
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);
// Changes reach the store at once, so this only checks the handle.
LONG RegFlushKey(HKEY key);

// Reads a value (null or empty `name`: the default value). `type`, `data` and `size` may each be
// null. With `data` null, *size receives the size of the value. With a buffer of *size bytes that
// is too small, the call gives ERROR_MORE_DATA and *size the size needed, and writes nothing.
LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
// Sets (creates or replaces) a value.
LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, LPCSTR name);

// The default value of `subKey` (or of `key` itself when `subKey` is null or empty) as text, with
// the size protocol of RegQueryValueEx (*size counts the NUL). ERROR_FILE_NOT_FOUND when the key
// is missing; an unset default value reads as the empty text; a default value that is not text
// gives ERROR_INVALID_DATA.
LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR value, PLONG size);
// Creates `subKey` when needed and sets its default value to the text `data` (type must be REG_SZ;
// `size` is ignored, as Win32 ignores it).
LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD size);

// Deletes `subKey` of `key` with its values; ERROR_ACCESS_DENIED when it has subkeys (as Win32)
// or names a hive. An empty `subKey` deletes `key` itself.
LONG RegDeleteKey(HKEY key, LPCSTR subKey);
// Deletes `subKey` with everything below it. A null `subKey` empties `key`: its subkeys and values
// go, the key stays.
LONG RegDeleteTree(HKEY key, LPCSTR subKey);

// Subkey `index` of `key` (in the order described above). `*nameLength` gives the room of `name` in
// characters, NUL included; on success it receives the length without the NUL. A name that does not
// fit gives ERROR_MORE_DATA. ERROR_NO_MORE_ITEMS past the last subkey. The class and the time of
// the last write are not kept: `cls` receives the empty text, `lastWriteTime` is left alone.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR cls,
                  LPDWORD clsLength, void* lastWriteTime);
// The older form: `nameLength` is the room in characters, NUL included.
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameLength);
// Value `index` of `key`: its name with the rules of RegEnumKeyEx, its type and its data with the
// size protocol of RegQueryValueEx. When the name or the data does not fit the call gives
// ERROR_MORE_DATA.
LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize);
// Counts and longest sizes below `key`; any out-argument may be null. Name lengths are in
// characters without the NUL; `maxValueLength` in bytes. Classes, security and times are not kept:
// their out-arguments receive 0 / the empty text.
LONG RegQueryInfoKey(HKEY key, LPSTR cls, LPDWORD clsLength, LPDWORD reserved, LPDWORD subKeys,
                     LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                     LPDWORD maxValueLength, LPDWORD securityDescriptorSize, void* lastWriteTime);

namespace orv {

// The folder of the user's configuration files, ending in '/': "$XDG_CONFIG_HOME/orvantis/", or
// "~/.config/orvantis/" when XDG_CONFIG_HOME is unset, empty or not absolute. It is decided at the
// first use (or after SetConfigRootForTest) and created, with mode 0700, when needed.
std::string ConfigDirectory();

// Tests: makes `folder` the configuration folder (the registry store and the secret key live
// there) and forgets everything read from the previous one. Open registry handles stay valid and
// now refer to the new store. An empty `folder` goes back to the environment, read again at the
// next use.
void SetConfigRootForTest(std::string folder);

// A run of changes written together: the changes this thread makes to the registry while the
// object lives reach the store file in one write when it goes (or when the outermost of nested
// batches goes), instead of one write each. Other threads and programs wait meanwhile, so keep it
// to a run of writes, never around a dialog or a wait. Reads inside it see the changes.
class RegistryBatch {
 public:
  RegistryBatch();
  ~RegistryBatch();
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
};

}  // namespace orv
