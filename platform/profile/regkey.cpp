/*
 * Owns one registry handle and turns typed reads and writes into registry calls on it. Reads into
 * a caller's buffer make one call and report the size needed; reads into a CString or vector ask
 * for the size, read, and start over if the value grew in between. Output values are assigned only
 * after the type has been checked. Ownership moves through Attach, Detach and move assignment, and
 * Close may be called repeatedly.
 */
#include "profile/regkey.h"

#include <cstring>

CRegKey& CRegKey::operator=(CRegKey&& other) noexcept {
  // Without this test, moving an object onto itself would close the handle it is meant to keep.
  if (this != &other) {
    Close();
    m_hKey = other.Detach();
  }
  return *this;
}

LONG CRegKey::Create(HKEY parent, LPCTSTR name, LPTSTR cls, DWORD options, REGSAM sam, const void* security,
                     LPDWORD disposition) {
  // The new handle stays in a local until the call succeeds, so a failure leaves the current key
  // open. Closing afterwards also lets `parent` be this object's own handle.
  HKEY key = nullptr;
  LONG r = RegCreateKeyEx(parent, name, 0, cls, options, sam, security, &key, disposition);
  if (r == ERROR_SUCCESS) {
    Close();
    m_hKey = key;
  }
  return r;
}

LONG CRegKey::Open(HKEY parent, LPCTSTR name, REGSAM sam) {
  HKEY key = nullptr;
  LONG r = RegOpenKeyEx(parent, name, 0, sam, &key);
  if (r == ERROR_SUCCESS) {
    Close();
    m_hKey = key;
  }
  return r;
}

LONG CRegKey::Close() noexcept {
  if (!m_hKey) return ERROR_SUCCESS;
  LONG r = RegCloseKey(m_hKey);
  // Cleared even when closing failed, so the destructor does not close the same handle twice.
  m_hKey = nullptr;
  return r;
}

void CRegKey::Attach(HKEY key) noexcept {
  Close();
  m_hKey = key;
}

// The caller now has to close the returned handle; this object is left empty.
HKEY CRegKey::Detach() noexcept {
  HKEY key = m_hKey;
  m_hKey = nullptr;
  return key;
}

LONG CRegKey::QueryValue(LPCTSTR name, DWORD* type, void* data, ULONG* bytes) {
  return RegQueryValueEx(m_hKey, name, nullptr, type, static_cast<LPBYTE>(data), bytes);
}

LONG CRegKey::SetValue(LPCTSTR name, DWORD type, const void* data, ULONG bytes) {
  return RegSetValueEx(m_hKey, name, 0, type, static_cast<const BYTE*>(data), bytes);
}

LONG CRegKey::QueryDWORDValue(LPCTSTR name, DWORD& value) {
  DWORD type = 0, size = 0;
  // Asks for type and size only, so a value of another type or length is turned away before it is
  // read into the four bytes.
  if (LONG r = RegQueryValueEx(m_hKey, name, nullptr, &type, nullptr, &size); r != ERROR_SUCCESS) return r;
  if (type != REG_DWORD || size != sizeof(DWORD)) return ERROR_INVALID_DATA;
  BYTE bytes[4];
  if (LONG r = RegQueryValueEx(m_hKey, name, nullptr, &type, bytes, &size); r != ERROR_SUCCESS) return r;
  // Checked again because another writer may have replaced the value between the two calls.
  if (type != REG_DWORD || size != sizeof(DWORD)) return ERROR_INVALID_DATA;
  // Values are stored lowest byte first whatever the host's order: bytes 10 27 00 00 (hex) give
  // 0x2710, which is 10000. SetDWORDValue writes the same layout.
  value = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
  return ERROR_SUCCESS;
}

LONG CRegKey::SetDWORDValue(LPCTSTR name, DWORD value) {
  const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
  return RegSetValueEx(m_hKey, name, 0, REG_DWORD, bytes, sizeof bytes);
}

LONG CRegKey::QueryStringValue(LPCTSTR name, LPTSTR value, ULONG* chars) {
  if (!chars) return ERROR_INVALID_PARAMETER;
  DWORD type = 0, size = *chars;
  LONG r = RegQueryValueEx(m_hKey, name, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
  // ERROR_MORE_DATA goes on to the type check, so that the caller learns the size needed; it is
  // still the result returned. With any other error, or a wrong type, *chars stays as it was.
  if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) return r;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  *chars = size;
  return r;
}

LONG CRegKey::QueryStringValue(LPCTSTR name, CString& value) {
  // Each pass starts with a fresh size and buffer, as the value may change between the size query
  // and the read.
  for (;;) {
    DWORD type = 0, size = 0;
    if (LONG r = RegQueryValueEx(m_hKey, name, nullptr, &type, nullptr, &size); r != ERROR_SUCCESS) return r;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    CString text;
    char* buffer = text.GetBuffer(static_cast<int>(size));
    LONG r = RegQueryValueEx(m_hKey, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    if (r == ERROR_MORE_DATA) continue;  // changed in between: ask again
    if (r != ERROR_SUCCESS) return r;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
    // The size counts the terminating NUL, which CString does not: 6 bytes for "Hello" become
    // length 5. A size of 0 gives an empty text instead of length -1.
    text.ReleaseBuffer(size > 0 ? static_cast<int>(size) - 1 : 0);
    value = std::move(text);
    return ERROR_SUCCESS;
  }
}

LONG CRegKey::SetStringValue(LPCTSTR name, LPCTSTR value, DWORD type) {
  if (!value || (type != REG_SZ && type != REG_EXPAND_SZ)) return ERROR_INVALID_PARAMETER;
  // The NUL is stored with the text, so "abc" is written as 4 bytes; QueryStringValue counts on it
  // when it subtracts one.
  return RegSetValueEx(m_hKey, name, 0, type, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
}

LONG CRegKey::QueryBinaryValue(LPCTSTR name, void* value, ULONG* bytes) {
  if (!bytes) return ERROR_INVALID_PARAMETER;
  DWORD type = 0, size = *bytes;
  LONG r = RegQueryValueEx(m_hKey, name, nullptr, &type, static_cast<LPBYTE>(value), &size);
  if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) return r;
  if (type != REG_BINARY) return ERROR_INVALID_DATA;
  *bytes = size;
  return r;
}

LONG CRegKey::QueryBinaryValue(LPCTSTR name, std::vector<BYTE>& value) {
  for (;;) {
    DWORD type = 0, size = 0;
    if (LONG r = RegQueryValueEx(m_hKey, name, nullptr, &type, nullptr, &size); r != ERROR_SUCCESS) return r;
    if (type != REG_BINARY) return ERROR_INVALID_DATA;
    std::vector<BYTE> bytes(size);
    LONG r = RegQueryValueEx(m_hKey, name, nullptr, &type, bytes.data(), &size);
    if (r == ERROR_MORE_DATA) continue;
    if (r != ERROR_SUCCESS) return r;
    if (type != REG_BINARY) return ERROR_INVALID_DATA;
    // The value may have shrunk since the size query, so the buffer is cut to the bytes really
    // read.
    bytes.resize(size);
    value = std::move(bytes);
    return ERROR_SUCCESS;
  }
}

LONG CRegKey::SetBinaryValue(LPCTSTR name, const void* value, ULONG bytes) {
  return RegSetValueEx(m_hKey, name, 0, REG_BINARY, static_cast<const BYTE*>(value), bytes);
}

LONG CRegKey::DeleteValue(LPCTSTR name) { return RegDeleteValue(m_hKey, name); }

LONG CRegKey::DeleteSubKey(LPCTSTR name) { return RegDeleteKey(m_hKey, name); }

LONG CRegKey::RecurseDeleteKey(LPCTSTR name) {
  // On Win32 a null name makes RegDeleteTree empty the key itself. Refusing null and empty names
  // limits this call to a named subkey.
  if (!name || !*name) return ERROR_INVALID_PARAMETER;
  return RegDeleteTree(m_hKey, name);
}

LONG CRegKey::EnumKey(DWORD index, LPTSTR name, LPDWORD nameLength, void* lastWriteTime) {
  return RegEnumKeyEx(m_hKey, index, name, nameLength, nullptr, nullptr, nullptr, lastWriteTime);
}
