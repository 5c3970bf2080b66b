/*
 * Builds registry paths from the company, application and section names and reads or writes one
 * entry under them per call. The two names are the state a Profile keeps: SectionPath gives an
 * empty path while one of them is missing, and the reads and writes test for that before they
 * touch the registry. Reads open the key with KEY_READ and fall back to the default or a failure
 * result, while writes that store a value create the section when needed.
 */
#include "profile/profile.h"

#include "profile/regkey.h"

#include <cstring>

namespace orv {

void Profile::SetRegistryKey(UINT companyStringId) {
  CString company;
  company.LoadString(companyStringId);
  m_company = std::move(company);
}

CString Profile::RootPath() const {
  if (m_company.IsEmpty() || m_appName.IsEmpty()) return {};
  return "Software\\" + m_company + "\\" + m_appName;
}

// With "Kov" and "Orvantis 2.0", the section "View" gives "Software\Kov\Orvantis 2.0\View". A null
// or empty section gives the empty path, so that an entry cannot land in the root key and a
// section delete cannot take the whole application.
CString Profile::SectionPath(LPCTSTR section) const {
  CString root = RootPath();
  if (root.IsEmpty() || !section || !*section) return {};
  return root + "\\" + section;
}

HKEY Profile::GetAppRegistryKey() const {
  CString root = RootPath();
  HKEY key = nullptr;
  if (root.IsEmpty() || RegCreateKeyEx(HKEY_CURRENT_USER, root, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

HKEY Profile::GetSectionKey(LPCTSTR section) const {
  CString path = SectionPath(section);
  HKEY key = nullptr;
  if (path.IsEmpty() || RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

UINT Profile::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const {
  CString path = SectionPath(section);
  CRegKey key;
  DWORD value = 0;
  if (path.IsEmpty() || !entry || key.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS ||
      key.QueryDWORDValue(entry, value) != ERROR_SUCCESS) {
    // A default of -1 comes back as 4294967295; casting the result to int restores it, as for a
    // negative number stored by WriteProfileInt.
    return static_cast<UINT>(defaultValue);
  }
  return value;
}

CString Profile::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) const {
  CString path = SectionPath(section);
  CRegKey key;
  CString value;
  if (path.IsEmpty() || !entry || key.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS ||
      key.QueryStringValue(entry, value) != ERROR_SUCCESS) {
    return CString(defaultValue);
  }
  return value;
}

bool Profile::GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& data) const {
  CString path = SectionPath(section);
  CRegKey key;
  return !path.IsEmpty() && entry && key.Open(HKEY_CURRENT_USER, path, KEY_READ) == ERROR_SUCCESS &&
         key.QueryBinaryValue(entry, data) == ERROR_SUCCESS;
}

BOOL Profile::GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes) const {
  if (!data || !bytes) return FALSE;
  *data = nullptr;
  *bytes = 0;
  std::vector<BYTE> value;
  // The block handed out below has one byte at least, so an empty entry gives a non-null *data
  // with *bytes 0, while a failure leaves *data null.
  if (!GetProfileBinary(section, entry, value)) return FALSE;
  *data = new BYTE[value.empty() ? 1 : value.size()];
  if (!value.empty()) std::memcpy(*data, value.data(), value.size());
  *bytes = static_cast<UINT>(value.size());
  return TRUE;
}

BOOL Profile::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) const {
  CString path = SectionPath(section);
  CRegKey key;
  return !path.IsEmpty() && entry && key.Create(HKEY_CURRENT_USER, path) == ERROR_SUCCESS &&
         key.SetDWORDValue(entry, static_cast<DWORD>(value)) == ERROR_SUCCESS;
}

BOOL Profile::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) const {
  CString path = SectionPath(section);
  if (path.IsEmpty()) return FALSE;
  // Tested before `value`: with both null the whole section goes, not a single entry.
  if (!entry) return RegDeleteTree(HKEY_CURRENT_USER, path) == ERROR_SUCCESS;
  if (!value) {
    CRegKey key;
    // Open rather than Create, so that deleting an entry of a missing section does not make the
    // section; the result is then FALSE.
    return key.Open(HKEY_CURRENT_USER, path) == ERROR_SUCCESS && key.DeleteValue(entry) == ERROR_SUCCESS;
  }
  CRegKey key;
  return key.Create(HKEY_CURRENT_USER, path) == ERROR_SUCCESS && key.SetStringValue(entry, value) == ERROR_SUCCESS;
}

BOOL Profile::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes) const {
  CString path = SectionPath(section);
  CRegKey key;
  return !path.IsEmpty() && entry && (data || bytes == 0) && key.Create(HKEY_CURRENT_USER, path) == ERROR_SUCCESS &&
         key.SetBinaryValue(entry, data, bytes) == ERROR_SUCCESS;
}

Profile& AppProfile() {
  // Never deleted, so code that runs while the process exits, such as static destructors, can
  // still use the profile.
  static Profile* profile = new Profile;
  return *profile;
}

}  // namespace orv
