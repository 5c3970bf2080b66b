/*
 * Reads, edits and writes INI text while keeping its layout. SetText splits the text into sections
 * of lines, where each line keeps its raw form beside any parsed key and value; GetText joins them
 * again, using the raw form unless an edit has cleared it. Lookups go through FindSection and
 * FindKey, which ignore case and return the first match. ReadFile must come before WriteFile when
 * an existing file is to keep its content and encoding, since it sets the flag that picks the
 * output encoding. The profile functions at the end load the file anew on each call.
 */
#include "utilkit/inifile.h"

#include "base/codepage.h"
#include "base/fsys.h"
#include "base/paths.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// 16 MiB, that is 16 * 1,048,576 = 16,777,216 bytes; ReadFile refuses anything larger.
constexpr std::uint64_t kMaxFileSize = 16u << 20;

bool SameName(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

CString Trimmed(std::string_view text) {
  CString s(text);
  s.Trim();
  return s;
}

// The value as written in the file: quoted when quotes or blanks at its ends would not survive.
CString ValueForFile(const CString& value) {
  const std::string_view v = value.View();
  if (v.empty()) return value;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const bool quote = blank(v.front()) || blank(v.back()) || (v.size() >= 2 && v.front() == '"' && v.back() == '"');
  return quote ? CString("\"") + value + "\"" : value;
}

// Undoes ValueForFile: blanks outside the quotes go, then one pair of quotes, so the text after
// '=' in k= " a " gives the value a with a blank on each side. A lone quote character stays,
// because a pair needs two characters.
CString ValueFromFile(std::string_view text) {
  CString value = Trimmed(text);
  const std::string_view v = value.View();
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return CString(v.substr(1, v.size() - 2));
  return value;
}

// A key holding '=' would be split at the wrong place when read back, and a line break would start
// another line.
bool ValidKey(const CString& key) { return !key.IsEmpty() && key.FindOneOf("=\r\n") < 0; }
// An empty name passes, as it stands for the unnamed section.
bool ValidSection(const CString& name) { return name.FindOneOf("]\r\n") < 0; }

}  // namespace

void CIniFile::Reset() {
  m_sections.clear();
  m_utf8 = false;
}

// Resets first, so after a FALSE the object is empty and its former content is gone.
BOOL CIniFile::ReadFile() {
  Reset();
  const std::string path = orv::ResolvePath(m_path);
  const auto size = orv::FileSize(path);
  if (m_path.IsEmpty() || !size || *size > kMaxFileSize || orv::DirectoryExists(path)) return FALSE;
  std::ifstream in(path, std::ios::binary);
  if (!in) return FALSE;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Checked again on the bytes actually read, since the file can grow after its size was taken.
  if (in.bad() || bytes.size() > kMaxFileSize) return FALSE;
  bool utf8 = false;
  if (bytes.starts_with(kUtf8Mark)) {
    utf8 = true;
    bytes.erase(0, kUtf8Mark.size());
  }
  // Without the UTF-8 mark the bytes are taken as Windows-1252. In memory the text is UTF-8 either
  // way, without the mark.
  SetText(utf8 ? CString(std::move(bytes)) : CString(orv::Cp1252ToUtf8(bytes)));
  m_utf8 = utf8;
  return TRUE;
}

// Writes back in the encoding ReadFile found: UTF-8 with its mark, or else Windows-1252, which is
// also the choice after Reset.
BOOL CIniFile::WriteFile() const {
  if (m_path.IsEmpty()) return FALSE;
  const CString text = GetText();
  const std::string bytes = m_utf8 ? std::string(kUtf8Mark) + text.Str() : orv::Utf8ToCp1252(text.View());
  return orv::AtomicWriteFile(orv::ResolvePath(m_path), bytes) ? TRUE : FALSE;
}

// Replaces all sections but leaves m_utf8 alone, so the encoding for WriteFile does not change.
void CIniFile::SetText(const CString& text) {
  m_sections.clear();
  m_sections.push_back(Section{});  // the unnamed section of the lines before the first header
  const std::string_view all = text.View();
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find('\n', pos);
    const std::size_t next = end == std::string_view::npos ? all.size() : end + 1;
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(pos, end - pos);
    pos = next;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view body = line;
    while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
    // The last ']' ends the name, so text behind it, such as a remark, is left out of the name but
    // survives in the header.
    const std::size_t close = body.rfind(']');
    if (!body.empty() && body.front() == '[' && close != std::string_view::npos) {
      Section section;
      section.name = Trimmed(body.substr(1, close - 1));
      section.header = CString(line);
      m_sections.push_back(std::move(section));
      continue;
    }
    Line entry;
    entry.raw = CString(line);
    // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c". Remarks, blank lines
    // and lines with an empty key stay as raw text with entry false, so lookups pass over them.
    const std::size_t equals = body.find('=');
    if (!body.empty() && body.front() != ';' && body.front() != '#' && equals != std::string_view::npos) {
      entry.key = Trimmed(body.substr(0, equals));
      if (!entry.key.IsEmpty()) {
        entry.entry = true;
        entry.value = ValueFromFile(body.substr(equals + 1));
      }
    }
    m_sections.back().lines.push_back(std::move(entry));
  }
  // A text that ends with a line break has no empty last line of its own.
}

// Each line ends with CR LF whatever the input used: "a=1\nb=2" comes out as "a=1\r\nb=2\r\n".
CString CIniFile::GetText() const {
  std::string out;
  for (const Section& section : m_sections) {
    // The unnamed first section has no header, so its lines start the text directly. A section
    // added by SetValue has a name but no header text, and gets its brackets here.
    if (&section != &m_sections.front() || !section.header.IsEmpty()) {
      out += section.header.IsEmpty() ? ("[" + section.name.Str() + "]") : section.header.Str();
      out += "\r\n";
    }
    for (const Line& line : section.lines) {
      // An entry with empty raw text is new or changed and is built from key and value. A blank
      // line also has empty raw text, which is why the entry flag is tested too.
      if (!line.entry || !line.raw.IsEmpty()) out += line.raw.Str();
      else out += line.key.Str() + "=" + ValueForFile(line.value).Str();
      out += "\r\n";
    }
  }
  return CString(std::move(out));
}

int CIniFile::FindSection(const CString& name) const {
  for (std::size_t i = 0; i < m_sections.size(); ++i) {
    // The unnamed first section is only found under the empty name.
    if (SameName(m_sections[i].name, name) && (i > 0 || name.IsEmpty())) return static_cast<int>(i);
  }
  return -1;
}

// The first match wins; a later line with the same key stays in the text but is not read.
int CIniFile::FindKey(const Section& section, const CString& key) const {
  for (std::size_t i = 0; i < section.lines.size(); ++i)
    if (section.lines[i].entry && SameName(section.lines[i].key, key)) return static_cast<int>(i);
  return -1;
}

CString CIniFile::GetValue(const CString& section, const CString& key, const CString& defaultValue) const {
  const int s = FindSection(section);
  if (s < 0) return defaultValue;
  const int k = FindKey(m_sections[s], key);
  return k < 0 ? defaultValue : m_sections[s].lines[k].value;
}

BOOL CIniFile::HasKey(const CString& section, const CString& key) const {
  const int s = FindSection(section);
  return s >= 0 && FindKey(m_sections[s], key) >= 0;
}

int CIniFile::GetValueI(const CString& section, const CString& key, int defaultValue) const {
  // HasKey separates a missing key from an empty value: the default serves the missing key alone,
  // and an existing text goes to AtoI whatever it holds.
  return HasKey(section, key) ? orv::AtoI(GetValue(section, key)) : defaultValue;
}

double CIniFile::GetValueF(const CString& section, const CString& key, double defaultValue) const {
  return HasKey(section, key) ? orv::AtoF(GetValue(section, key)) : defaultValue;
}

// Changes the first matching entry or, with create, adds section and key as needed. Without create
// a missing section or key gives FALSE and nothing changes. A line break in the value is refused
// because it would split the entry in two.
BOOL CIniFile::SetValue(const CString& section, const CString& key, const CString& value, BOOL create) {
  if (!ValidKey(key) || !ValidSection(section) || value.FindOneOf("\r\n") >= 0) return FALSE;
  int s = FindSection(section);
  if (s < 0) {
    if (!create) return FALSE;
    // After Reset there are no sections at all. Index 0 has to be the unnamed one, as FindSection,
    // GetText and DeleteSection rely on it, so it is put in before any named section.
    if (m_sections.empty()) m_sections.push_back(Section{});
    if (section.IsEmpty()) {
      s = 0;
    } else {
      Section added;
      added.name = Trimmed(section.View());
      m_sections.push_back(std::move(added));
      s = static_cast<int>(m_sections.size()) - 1;
    }
  }
  // Taken after the push_back calls above, which may move the sections and would leave an earlier
  // reference dangling.
  Section& target = m_sections[s];
  const int k = FindKey(target, key);
  if (k >= 0) {
    Line& line = target.lines[k];
    // An equal value keeps the raw line, with its own spacing and quotes, untouched.
    if (line.value != value) {
      line.value = value;
      line.raw.Empty();  // written anew
    }
    return TRUE;
  }
  if (!create) return FALSE;
  Line line;
  line.entry = true;
  line.key = Trimmed(key.View());
  line.value = value;
  // After the last entry of the section; in a section without entries, before the blank lines
  // that close it (so that the blank line before the next section stays there).
  auto at = target.lines.end();
  auto lastEntry = std::find_if(target.lines.rbegin(), target.lines.rend(), [](const Line& l) { return l.entry; });
  if (lastEntry != target.lines.rend()) {
    // base() of a reverse iterator points one past the element found, which is the insert position
    // right after the last entry.
    at = lastEntry.base();
  } else {
    while (at != target.lines.begin() && Trimmed((at - 1)->raw.View()).IsEmpty()) --at;
  }
  target.lines.insert(at, std::move(line));
  return TRUE;
}

BOOL CIniFile::SetValueI(const CString& section, const CString& key, int value, BOOL create) {
  CString text;
  text.Format("%d", value);
  return SetValue(section, key, text, create);
}

BOOL CIniFile::SetValueF(const CString& section, const CString& key, double value, int decimals, BOOL create) {
  // Decimals outside 0 to 30 are clamped: -1 writes 2.5 without decimals, and 40 writes 30 of
  // them.
  return SetValue(section, key, CString(orv::FormatText("%.*f", std::clamp(decimals, 0, 30), value)), create);
}

BOOL CIniFile::DeleteValue(const CString& section, const CString& key) {
  const int s = FindSection(section);
  if (s < 0) return FALSE;
  const int k = FindKey(m_sections[s], key);
  if (k < 0) return FALSE;
  m_sections[s].lines.erase(m_sections[s].lines.begin() + k);
  return TRUE;
}

BOOL CIniFile::DeleteSection(const CString& section) {
  const int s = FindSection(section);
  if (s < 0) return FALSE;
  // Erasing index 0 would move a named section into the unnamed place, where FindSection no longer
  // finds it by name.
  if (s == 0) m_sections[0].lines.clear();  // the unnamed first section stays, empty
  else m_sections.erase(m_sections.begin() + s);
  return TRUE;
}

// Starts at 1 to leave out the unnamed section. Names differing in case alone count once, in the
// spelling that comes first, so the indexes of GetSectionName refer to this list and not to
// m_sections.
std::vector<CString> CIniFile::GetSectionNames() const {
  std::vector<CString> names;
  for (std::size_t i = 1; i < m_sections.size(); ++i) {
    const CString& name = m_sections[i].name;
    if (std::none_of(names.begin(), names.end(), [&](const CString& n) { return SameName(n, name); }))
      names.push_back(name);
  }
  return names;
}

int CIniFile::GetNumSections() const { return static_cast<int>(GetSectionNames().size()); }

CString CIniFile::GetSectionName(int index) const {
  const std::vector<CString> names = GetSectionNames();
  return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : CString();
}

std::vector<CString> CIniFile::GetKeyNames(const CString& section) const {
  std::vector<CString> names;
  const int s = FindSection(section);
  if (s < 0) return names;
  for (const Line& line : m_sections[s].lines) {
    if (line.entry && std::none_of(names.begin(), names.end(), [&](const CString& n) { return SameName(n, line.key); }))
      names.push_back(line.key);
  }
  return names;
}

int CIniFile::GetNumKeys(const CString& section) const { return static_cast<int>(GetKeyNames(section).size()); }

namespace {

// Copies `text` into the buffer as GetPrivateProfileString does; returns the bytes copied.
DWORD CopyOut(std::string_view text, LPTSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  // One byte is kept for the NUL. With size 3 and the bytes 61 C3 B1 62, n starts at 2, but byte 2
  // (B1) continues a character, so n drops to 1 and just "a" is copied.
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  // Never cut a UTF-8 character in two.
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// A list of names, each followed by a NUL, and a final NUL; names that do not fit are left out.
DWORD CopyList(const std::vector<CString>& names, LPTSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  std::size_t used = 0;
  for (const CString& name : names) {
    const std::size_t need = static_cast<std::size_t>(name.GetLength()) + 1;
    // The extra 1 reserves the final NUL. "ab" and "c" need 3 + 2 + 1 = 6 bytes; with size 5 the
    // list stops after "ab" and 3 is returned.
    if (used + need + 1 > size) break;
    std::memcpy(buffer + used, name.GetString(), need);
    used += need;
  }
  buffer[used] = '\0';
  // An empty list still ends in two NULs, so a caller that walks the names finds its end.
  if (used == 0 && size >= 2) buffer[1] = '\0';
  return static_cast<DWORD>(used);
}

}  // namespace

// A null section asks for the section names and a null key for the key names of a section. A
// missing or unreadable file gives an empty list, or the default for a single value.
DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size,
                              LPCTSTR file) {
  CIniFile ini(file ? file : "");
  const bool read = file && *file && ini.ReadFile();
  if (!section) return CopyList(read ? ini.GetSectionNames() : std::vector<CString>{}, buffer, size);
  if (!key) return CopyList(read ? ini.GetKeyNames(section) : std::vector<CString>{}, buffer, size);
  const CString fallback = defaultValue ? defaultValue : "";
  // The CString returned by GetValue is a temporary that lives until CopyOut returns, so its view
  // stays valid during the copy.
  return CopyOut(read ? ini.GetValue(section, key, fallback).View() : fallback.View(), buffer, size);
}

namespace orv {

// Returns the whole value, with no buffer to cut it. An unreadable file and a missing key both
// give the default, so the caller cannot tell them apart.
CString ReadProfileFileString(const CString& file, const CString& section, const CString& key,
                              const CString& defaultValue) {
  CIniFile ini(file);
  if (!ini.ReadFile()) return defaultValue;
  return ini.GetValue(section, key, defaultValue);
}

}  // namespace orv
