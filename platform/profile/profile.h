// The application profile: integer, text and binary settings in named sections, kept in the
// registry under HKEY_CURRENT_USER\Software\<company>\<application>\<section> (the workstation's
// root is "Software\Kov\Orvantis 2.0"). This is the profile part of the application object; the
// process-wide instance is orv::AppProfile().
//
// Reads never create keys and never fail: a missing section or entry, a value of another type or
// a store that cannot be read gives the default. Each write reaches the store at once. Until both
// the company (SetRegistryKey) and the application name are set, reads give the defaults and
// writes return FALSE.
//
// Set the names at start-up, before other threads use the profile; the reads and writes
// themselves may come from any thread.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "profile/registry.h"

#include <utility>
#include <vector>

namespace orv {

class Profile {
 public:
  Profile() = default;
  Profile(CString company, CString appName) : m_company(std::move(company)), m_appName(std::move(appName)) {}

  // The application name, the last name of the root ("Orvantis 2.0").
  void SetAppName(LPCTSTR appName) { m_appName = appName; }
  const CString& AppName() const { return m_appName; }
  // The company name, the middle name of the root ("Kov"); by text or by string-table id.
  void SetRegistryKey(LPCTSTR company) { m_company = company; }
  void SetRegistryKey(UINT companyStringId);
  const CString& RegistryKey() const { return m_company; }
  // "Software\<company>\<application>", empty while a name is missing.
  CString RootPath() const;

  // The root key, or one section's key, opened for reading and writing and created when missing;
  // null when it cannot be. The caller closes the handle with RegCloseKey.
  HKEY GetAppRegistryKey() const;
  HKEY GetSectionKey(LPCTSTR section) const;

  // A REG_DWORD entry; `defaultValue` when it is missing or of another type.
  UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const;
  // A REG_SZ (or REG_EXPAND_SZ) entry; `defaultValue` (null: empty) when missing or of another type.
  CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr) const;
  // A REG_BINARY entry. The first form hands back a block from new[] (the caller delete[]s it) and
  // its size; on failure *data is null, *bytes 0 and the result FALSE.
  BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes) const;
  bool GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& data) const;

  BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) const;
  // A null `entry` deletes the whole section (with any subkeys); a null `value` deletes the entry.
  BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) const;
  BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes) const;

 private:
  // The section's key path below HKEY_CURRENT_USER; empty while the root is not known.
  CString SectionPath(LPCTSTR section) const;

  CString m_company;
  CString m_appName;
};

// The profile of this process, set up by the application object at start-up.
Profile& AppProfile();

}  // namespace orv
