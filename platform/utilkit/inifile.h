// CIniFile: a settings file of sections and "key = value" lines ("Config.ini"), and the
// profile-file reads of Win32 on top of it.
//
// The file:
//   ; a comment (also "# ...")
//   [Version]
//   ID = 12
//   NAME = Edición de prueba
//
// - A line whose first non-blank character is '[' starts a section; its name is the text up to
//   the last ']' of the line, without blanks around it. Lines before the first section belong to
//   the section with the empty name.
// - A line holding '=' is an entry: the key is the text before the first '=', the value the text
//   after it, both without blanks around them. A value written between double quotes loses them
//   (so "  a  " in quotes keeps its blanks).
// - Lines starting with ';' or '#', empty lines and any other line are kept as they are and
//   written back in their place, so reading and writing a file keeps its comments and order.
// - Sections and keys are found without regard to case (CString::CompareNoCase's mapping, accents
//   included). When a name occurs twice, the first one counts, as the Win32 profile reads do.
// - Bytes: the file holds Windows-1252 text and is converted at reading and writing; a file that
//   starts with the UTF-8 byte-order mark is read as UTF-8 and written back in the same form. Lines
//   end with CR LF or LF; written files use CR LF.
// - Writing replaces the file atomically (temporary file renamed over it).
#pragma once

#include "base/cstring.h"
#include "base/types.h"

#include <vector>

class CIniFile {
 public:
  CIniFile() = default;
  explicit CIniFile(const CString& path) : m_path(path) {}

  void SetPath(const CString& path) { m_path = path; }
  CString GetPath() const { return m_path; }

  // Reads the file, replacing what was held. FALSE (and nothing held) when the file cannot be
  // opened or read, or is larger than 16 MiB.
  BOOL ReadFile();
  // Writes what is held to the file. FALSE when it cannot be written; the old file stays whole.
  BOOL WriteFile() const;
  // Forgets everything held (the path stays).
  void Reset();

  // The value of `key` in `section`; `defaultValue` when there is none.
  CString GetValue(const CString& section, const CString& key, const CString& defaultValue = CString()) const;
  // The value read as atoi / atof would; the default when there is no such entry.
  int GetValueI(const CString& section, const CString& key, int defaultValue = 0) const;
  double GetValueF(const CString& section, const CString& key, double defaultValue = 0.0) const;

  // Sets a value. Without `create`, only an entry that exists is changed (FALSE otherwise); with
  // it, a missing section is added at the end and a missing key at the end of its section.
  // A key must not be empty or hold '=', CR or LF; a section name must not hold ']', CR or LF.
  BOOL SetValue(const CString& section, const CString& key, const CString& value, BOOL create = TRUE);
  BOOL SetValueI(const CString& section, const CString& key, int value, BOOL create = TRUE);
  // The value "%.*f" with `decimals` (0 to 30) digits after '.'.
  BOOL SetValueF(const CString& section, const CString& key, double value, int decimals = 6, BOOL create = TRUE);

  // Removes an entry, or a whole section with its lines. FALSE when it was not there.
  BOOL DeleteValue(const CString& section, const CString& key);
  BOOL DeleteSection(const CString& section);

  // Sections and keys as written, in file order (the first of duplicated names only once).
  int GetNumSections() const;
  CString GetSectionName(int index) const;
  std::vector<CString> GetSectionNames() const;
  int GetNumKeys(const CString& section) const;
  std::vector<CString> GetKeyNames(const CString& section) const;
  BOOL HasSection(const CString& section) const { return FindSection(section) >= 0; }
  BOOL HasKey(const CString& section, const CString& key) const;

  // The file's text as WriteFile writes it (UTF-8, CR LF line ends).
  CString GetText() const;
  // Reads a text as ReadFile reads a file's (already converted to UTF-8).
  void SetText(const CString& text);

 private:
  struct Line {
    bool entry = false;
    CString key;    // entries only
    CString value;  // entries only
    CString raw;    // other lines, and entries read from the file (kept while unchanged)
  };
  struct Section {
    CString name;
    CString header;  // the "[name]" line as read; empty for the unnamed first section
    std::vector<Line> lines;
  };

  int FindSection(const CString& name) const;
  int FindKey(const Section& section, const CString& key) const;

  CString m_path;
  std::vector<Section> m_sections;
  bool m_utf8 = false;  // read with the UTF-8 mark: write it back the same way
};

// GetPrivateProfileString over a settings file (for instance a ".url" shortcut, section
// "InternetShortcut", key "URL"). Copies at most `size` - 1 bytes of the value (cut at a character
// boundary) and a NUL into `buffer`, and returns the number of bytes copied. A missing file,
// section or key gives `defaultValue` (null: empty). A null `key` lists the keys of the section and
// a null `section` the sections, each name followed by a NUL, with a second NUL at the end.
DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size,
                              LPCTSTR file);
// The same reads giving a CString.
namespace orv {
CString ReadProfileFileString(const CString& file, const CString& section, const CString& key,
                              const CString& defaultValue = CString());
}  // namespace orv
