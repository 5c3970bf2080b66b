// CRegKey: an owned registry handle with typed reads and writes, over the calls of registry.h.
// Every operation returns the registry result (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ...). A typed
// read of a value of another type gives ERROR_INVALID_DATA.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "profile/registry.h"

#include <vector>

class CRegKey {
 public:
  CRegKey() noexcept = default;
  // Takes ownership of an open handle.
  explicit CRegKey(HKEY key) noexcept : m_hKey(key) {}
  CRegKey(CRegKey&& other) noexcept : m_hKey(other.Detach()) {}
  CRegKey& operator=(CRegKey&& other) noexcept;
  CRegKey(const CRegKey&) = delete;
  CRegKey& operator=(const CRegKey&) = delete;
  ~CRegKey() { Close(); }

  operator HKEY() const noexcept { return m_hKey; }

  // Opens `name` below `parent`, creating what is missing.
  LONG Create(HKEY parent, LPCTSTR name, LPTSTR cls = nullptr, DWORD options = REG_OPTION_NON_VOLATILE,
              REGSAM sam = KEY_READ | KEY_WRITE, const void* security = nullptr, LPDWORD disposition = nullptr);
  // Opens an existing key.
  LONG Open(HKEY parent, LPCTSTR name, REGSAM sam = KEY_READ | KEY_WRITE);
  LONG Close() noexcept;
  void Attach(HKEY key) noexcept;
  HKEY Detach() noexcept;

  LONG QueryValue(LPCTSTR name, DWORD* type, void* data, ULONG* bytes);
  LONG SetValue(LPCTSTR name, DWORD type, const void* data, ULONG bytes);
  LONG QueryDWORDValue(LPCTSTR name, DWORD& value);
  LONG SetDWORDValue(LPCTSTR name, DWORD value);
  // `*chars` is the room of `value` in characters, NUL included; it receives the characters
  // needed (NUL included), also when the room is too small (ERROR_MORE_DATA).
  LONG QueryStringValue(LPCTSTR name, LPTSTR value, ULONG* chars);
  LONG QueryStringValue(LPCTSTR name, CString& value);
  LONG SetStringValue(LPCTSTR name, LPCTSTR value, DWORD type = REG_SZ);
  // `*bytes` is the room of `value`; it receives the size of the value, also when the room is too
  // small (ERROR_MORE_DATA).
  LONG QueryBinaryValue(LPCTSTR name, void* value, ULONG* bytes);
  LONG QueryBinaryValue(LPCTSTR name, std::vector<BYTE>& value);
  LONG SetBinaryValue(LPCTSTR name, const void* value, ULONG bytes);
  LONG DeleteValue(LPCTSTR name);

  // Deletes a subkey that has no subkeys of its own.
  LONG DeleteSubKey(LPCTSTR name);
  // Deletes a subkey with everything below it.
  LONG RecurseDeleteKey(LPCTSTR name);
  // Subkey `index`; `*nameLength` as in RegEnumKeyEx.
  LONG EnumKey(DWORD index, LPTSTR name, LPDWORD nameLength, void* lastWriteTime = nullptr);

  HKEY m_hKey = nullptr;
};
