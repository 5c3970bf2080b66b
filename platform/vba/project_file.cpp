/*
 * Stores a project in a compound file and loads it back: a PROJECT stream of key=value lines, and
 * a VBA storage with one text stream per component. WriteProjectFile formats and encodes the whole
 * project before it creates the file, then writes the streams and commits the root.
 * ReadProjectFile has to parse PROJECT first, because the component names found there are the
 * names of the module streams. Text is UTF-8 in memory and Windows-1252 on disk, and text that
 * would not survive the conversion is refused. Problems in the data or the storage calls are
 * thrown as ProjectFileError, with the path or the PROJECT line in the message.
 */
#include "vba/project_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <random>
#include <set>
#include <unordered_set>

#include "base/codepage.h"
#include "storage/storage.h"

namespace orv::vba {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters where char is signed: std::tolower is undefined for negative values, which
  // bytes from 0x80 up would be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Releases a COM-style pointer at scope end.
template <class T>
struct Held {
  // Owns one reference, given back in the destructor. Keep it as a local that is not copied, since
  // a copy would release the same pointer again.
  T* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
  // Lets "&holder" be passed as the output parameter of a storage call. Use it on an empty holder:
  // a pointer already held would be overwritten without a Release.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
  operator T*() const { return p; }
};

std::string HexError(HRESULT hr) {
  char buf[16];
  // The cast shows a failing HRESULT, a negative number, as its eight hex digits. The text takes
  // 11 bytes with the terminator.
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

// Doubles the quotes inside the text, the form Unquote undoes: say "hi" becomes "say ""hi""".
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

// The text of a quoted value; false when it is not one.
bool Unquote(std::string_view v, std::string* out) {
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return false;
  out->clear();
  for (std::size_t i = 1; i + 1 < v.size(); ++i) {
    if (v[i] == '"') {
      // A quote inside the value must be the first of a pair, and the second may not be the
      // closing quote. In "a""b" the pair gives one quote; in "a"" the second quote is the last
      // character, so the value is refused.
      if (i + 2 >= v.size() || v[i + 1] != '"') return false;
      ++i;
    }
    out->push_back(v[i]);
  }
  return true;
}

bool ParseInt(std::string_view v, std::int64_t lo, std::int64_t hi, std::int64_t* out) {
  std::int64_t x = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
  // The whole text has to be a number within lo to hi: an empty value, "12x", a leading space or a
  // leading "+" fail, and so does a number too large for 64 bits. The output is written only on
  // success.
  if (ec != std::errc() || p != v.data() + v.size() || x < lo || x > hi) return false;
  *out = x;
  return true;
}

// UTF-8 -> Windows-1252, failing on text the code page cannot hold (instead of writing '?').
bool ToCp1252Exact(std::string_view utf8, std::string* out) {
  *out = Utf8ToCp1252(utf8);
  // Converting back and comparing reveals a replaced character, while a real "?" in the text still
  // compares equal.
  return Cp1252ToUtf8(*out) == utf8;
}

std::string CheckedCp1252(std::string_view utf8, const std::string& where) {
  std::string out;
  if (!ToCp1252Exact(utf8, &out))
    throw ProjectFileError(where + ": contiene caracteres que no se pueden guardar (Windows-1252)");
  return out;
}

// Must stay in lower case, as IsValidIdentifier looks up the lower-case form of the name.
const char* const kKeywords[] = {
    "and", "as", "boolean", "byref", "byte", "byval", "call", "case", "const", "currency", "date",
    "declare", "dim", "do", "double", "each", "else", "elseif", "empty", "end", "enum", "eqv",
    "erase", "error", "event", "exit", "false", "for", "friend", "function", "get", "global",
    "gosub", "goto", "if", "imp", "implements", "in", "integer", "is", "let", "like", "long",
    "loop", "lset", "me", "mod", "new", "next", "not", "nothing", "null", "object", "on", "option",
    "optional", "or", "paramarray", "preserve", "private", "property", "public", "raiseevent",
    "redim", "rem", "resume", "return", "rset", "select", "set", "single", "static", "step",
    "stop", "string", "sub", "then", "to", "true", "type", "typeof", "until", "variant", "wend",
    "while", "with", "withevents", "xor"};

}  // namespace

// Component names are written to PROJECT without quotes and also name the module streams, so this
// check keeps "/", "=" and line breaks out of them. A leading underscore is refused, although the
// lexer's IsIdentStart accepts it.
bool IsValidIdentifier(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  static const std::unordered_set<std::string> keywords(std::begin(kKeywords), std::end(kKeywords));
  return !keywords.count(Lower(name));
}

// Accepts CR LF, CR and LF, even mixed. A terminator ends a line and does not open another: "a",
// CR LF, "b" gives two lines with or without a final CR LF, and empty text gives none. That is
// what brings back the same lines WriteProjectFile stored with CR LF after each.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // Skips the LF of a CR LF pair, which would otherwise count as an empty line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string GuidToString(const GUID& g) {
  char buf[40];
  // The result has 38 characters with braces and dashes, the length GuidFromString requires, so 40
  // bytes hold it with its terminator.
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

bool GuidFromString(std::string_view t, GUID* out) {
  if (t.size() != 38 || t.front() != '{' || t.back() != '}') return false;
  // Positions in the text, counting the opening brace as 0. The digit groups lie at 1-8, 10-13,
  // 15-18, 20-23 and 25-36, which makes 32 digits or 16 bytes.
  static constexpr int dash[] = {9, 14, 19, 24};
  std::array<std::uint8_t, 16> bytes{};
  int n = 0;
  for (std::size_t i = 1; i + 1 < t.size();) {
    if (std::find(std::begin(dash), std::end(dash), static_cast<int>(i)) != std::end(dash)) {
      if (t[i] != '-') return false;
      ++i;
      continue;
    }
    unsigned v = 0;
    auto [p, ec] = std::from_chars(t.data() + i, t.data() + i + 2, v, 16);
    // Both characters of the pair must be hex digits; a conversion that stops after one of them is
    // refused.
    if (ec != std::errc() || p != t.data() + i + 2 || n >= 16) return false;
    bytes[n++] = static_cast<std::uint8_t>(v);
    i += 2;
  }
  if (n != 16) return false;
  GUID g{};
  // The bytes are in the order of the text, most significant first, so the three integer fields
  // are put together by shifts. Copying them straight into the struct would swap them on a
  // little-endian machine.
  g.Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
  g.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
  g.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
  std::memcpy(g.Data4, bytes.data() + 8, 8);
  *out = g;
  return true;
}

GUID NewProjectId() {
  std::random_device rd;
  std::array<std::uint8_t, 16> b{};
  for (std::size_t i = 0; i < b.size(); i += 4) {
    std::uint32_t r = rd();
    std::memcpy(b.data() + i, &r, 4);
  }
  // Marks the ID as a random one (version 4) by fixing the high half of byte 6: 0xAB becomes 0x4B,
  // so the third printed group starts with 4. The next line sets the variant bits of byte 8,
  // turning 0xFF into 0xBF.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  GUID g{};
  g.Data1 = (DWORD(b[0]) << 24) | (DWORD(b[1]) << 16) | (DWORD(b[2]) << 8) | b[3];
  g.Data2 = static_cast<WORD>((b[4] << 8) | b[5]);
  g.Data3 = static_cast<WORD>((b[6] << 8) | b[7]);
  std::memcpy(g.Data4, b.data() + 8, 8);
  return g;
}

// The same project ID and class name give the same ID each time, whatever the case of the name. A
// renamed class or a new project ID gives another one, and so would a change to the key text or
// the seeds.
GUID ClassIdOf(const GUID& projectId, std::string_view className) {
  // Two independent 64-bit FNV-1a hashes of the project ID and the lower-case name.
  std::string key = GuidToString(projectId) + "/" + Lower(className);
  auto fnv = [&](std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char c : key) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
    return h;
  };
  // The first seed is the standard FNV offset basis, the second the same number with its 32-bit
  // halves exchanged.
  std::uint64_t a = fnv(0xcbf29ce484222325ull), b = fnv(0x84222325cbf29ce4ull);
  GUID g{};
  // The high 32 bits of a go to Data1, the next 16 to Data2 and the low 12 to Data3, where the
  // version 5 takes the place of the remaining four bits.
  g.Data1 = static_cast<DWORD>(a >> 32);
  g.Data2 = static_cast<WORD>(a >> 16);
  g.Data3 = static_cast<WORD>((a & 0x0FFF) | 0x5000);  // name-based
  // Takes b from its top byte down: the shift is 56 for i = 0 and 0 for i = 7.
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<BYTE>(b >> (56 - 8 * i));
  g.Data4[0] = static_cast<BYTE>((g.Data4[0] & 0x3F) | 0x80);
  return g;
}

std::string FormatProjectStream(const ProjectData& p) {
  std::string s;
  auto line = [&](std::string_view key, const std::string& value) {
    s.append(key).append("=").append(value).append("\r\n");
  };
  line("Format", std::to_string(kProjectFormat));
  line("ID", Quote(GuidToString(p.id)));
  line("Name", Quote(p.name));
  line("Description", Quote(p.description));
  line("HelpFile", Quote(p.helpFile));
  line("HelpContextID", std::to_string(p.helpContextId));
  line("BuildFileName", Quote(p.buildFileName));
  line("Version", std::to_string(p.versionMajor) + "." + std::to_string(p.versionMinor));
  line("Protection", std::to_string(p.protection));
  for (const std::string& r : p.references) line("Reference", Quote(r));
  // Clamped to the range ParseProjectStream accepts, so that an option outside it cannot make a
  // file that fails to load.
  line("DebugStartupOption", std::to_string(std::clamp(p.debugStartupOption, 0, 9)));
  s += "\r\n[Components]\r\n";
  for (const ProjectComponent& c : p.components) {
    switch (c.type) {
      // A designer carries its index after a slash, as in "Designer=Form1/2"; the other kinds are
      // written as the bare name.
      case ComponentType::Designer: line("Designer", c.name + "/" + std::to_string(c.designerIndex)); break;
      case ComponentType::ClassModule: line("Class", c.name); break;
      case ComponentType::StdModule: line("Module", c.name); break;
    }
  }
  s += "\r\n";
  // Encoded in one go at the end, so a character that does not fit is reported against PROJECT as
  // a whole, not against one key.
  return CheckedCp1252(s, "PROJECT");
}

ProjectData ParseProjectStream(std::string_view bytes) {
  if (bytes.size() > kMaxProjectStreamBytes) throw ProjectFileError("PROJECT: demasiado grande");
  std::string text = Cp1252ToUtf8(bytes);
  std::vector<std::string> lines = SplitLines(text);
  ProjectData p;
  bool haveFormat = false, haveId = false, haveName = false;
  std::set<std::string> names;
  int lineNo = 0;
  for (const std::string& l : lines) {
    ++lineNo;
    // Builds the exception and leaves the throw to the caller. It captures lineNo, so the message
    // names the line being read, counted from 1.
    auto fail = [&](const std::string& what) -> ProjectFileError {
      return ProjectFileError("PROJECT, línea " + std::to_string(lineNo) + ": " + what);
    };
    // Section headers are skipped like empty lines: an entry is recognised by its key, not by the
    // section it stands in.
    if (l.empty() || (l.front() == '[' && l.back() == ']')) continue;
    // The first "=" separates key and value, so a value may contain more of them. An empty key is
    // refused, an empty value is left to the checks of its key.
    std::size_t eq = l.find('=');
    if (eq == std::string::npos || eq == 0) throw fail("se esperaba clave=valor");
    std::string key = Lower(std::string_view(l).substr(0, eq));
    std::string_view v = std::string_view(l).substr(eq + 1);
    std::int64_t n = 0;
    std::string str;
    auto text = [&]() -> std::string {
      if (!Unquote(v, &str)) throw fail("texto sin comillas");
      return str;
    };
    if (key == "format") {
      if (!ParseInt(v, 1, 1000000, &n)) throw fail("Format no válido");
      // The wide limit in the line above lets a file with a higher format number get this message
      // instead of the one for a malformed number.
      if (n > kProjectFormat) throw fail("versión de formato " + std::to_string(n) + " no soportada");
      haveFormat = true;
    } else if (key == "id") {
      if (!GuidFromString(text(), &p.id)) throw fail("ID no válido");
      haveId = true;
    } else if (key == "name") {
      p.name = text();
      if (!IsValidIdentifier(p.name)) throw fail("nombre de proyecto no válido");
      haveName = true;
    } else if (key == "description") {
      p.description = text();
    } else if (key == "helpfile") {
      p.helpFile = text();
    } else if (key == "helpcontextid") {
      if (!ParseInt(v, INT32_MIN, INT32_MAX, &n)) throw fail("HelpContextID no válido");
      p.helpContextId = static_cast<std::int32_t>(n);
    } else if (key == "buildfilename") {
      p.buildFileName = text();
    } else if (key == "version") {
      std::size_t dot = v.find('.');
      std::int64_t major = 0, minor = 0;
      // The dot is required and each side must be a number from 0 to 65535, so "1.0" is accepted
      // while "1" and "1.2.3" are not.
      if (dot == std::string_view::npos || !ParseInt(v.substr(0, dot), 0, 65535, &major) ||
          !ParseInt(v.substr(dot + 1), 0, 65535, &minor))
        throw fail("Version no válida");
      p.versionMajor = static_cast<int>(major);
      p.versionMinor = static_cast<int>(minor);
    } else if (key == "protection") {
      if (!ParseInt(v, 0, 1, &n)) throw fail("Protection no válido");
      p.protection = static_cast<int>(n);
    } else if (key == "reference") {
      p.references.push_back(text());
    } else if (key == "debugstartupoption") {
      if (!ParseInt(v, 0, 9, &n)) throw fail("DebugStartupOption no válido");
      p.debugStartupOption = static_cast<int>(n);
    } else if (key == "designer" || key == "class" || key == "module") {
      ProjectComponent c;
      std::string_view name = v;
      if (key == "designer") {
        std::size_t slash = v.find('/');
        // The text after the first slash must be a number from 0 to 1000; the name before it goes
        // through the same checks below as the other kinds.
        if (slash == std::string_view::npos || !ParseInt(v.substr(slash + 1), 0, 1000, &n))
          throw fail("Designer no válido");
        name = v.substr(0, slash);
        c.type = ComponentType::Designer;
        c.designerIndex = static_cast<int>(n);
      } else {
        c.type = key == "class" ? ComponentType::ClassModule : ComponentType::StdModule;
      }
      c.name = std::string(name);
      if (!IsValidIdentifier(c.name) || c.name.size() > kMaxComponentName)
        throw fail("nombre de módulo no válido: " + c.name);
      // Compared in lower case across the three kinds, so a class "Main" and a module "MAIN"
      // clash. Each component needs a stream name of its own in the VBA storage, where case does
      // not tell names apart.
      if (!names.insert(Lower(c.name)).second) throw fail("módulo repetido: " + c.name);
      p.components.push_back(std::move(c));
    }
    // Other keys belong to a newer writer: skipped.
  }
  // Checked after the loop because the keys may come in any order. The other keys are optional and
  // leave the defaults of ProjectData when absent.
  if (!haveFormat) throw ProjectFileError("PROJECT: falta Format");
  if (!haveId) throw ProjectFileError("PROJECT: falta ID");
  if (!haveName) throw ProjectFileError("PROJECT: falta Name");
  return p;
}

namespace {

void WriteStream(IStorage* stg, const char* name, const std::string& bytes, const std::string& where) {
  Held<IStream> s;
  HRESULT hr = stg->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
  if (FAILED(hr)) throw ProjectFileError(where + ": no se pudo crear el flujo " + name + " (" + HexError(hr) + ")");
  ULONG written = 0;
  hr = s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  // A call that succeeds but writes fewer bytes counts as a failure too, so a cut-off stream is
  // not taken for a stored one.
  if (FAILED(hr) || written != bytes.size())
    throw ProjectFileError(where + ": no se pudo escribir el flujo " + name + " (" + HexError(hr) + ")");
}

std::string ReadStream(IStorage* stg, const char* name, std::size_t limit, const std::string& where) {
  Held<IStream> s;
  HRESULT hr = stg->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
  if (FAILED(hr)) throw ProjectFileError(where + ": falta el flujo " + name);
  STATSTG st;
  hr = s->Stat(&st, STATFLAG_NONAME);
  if (FAILED(hr)) throw ProjectFileError(where + ": no se pudo leer el flujo " + name);
  // The size comes from the file, so it is held against the limit before that much memory is
  // allocated.
  if (st.cbSize.QuadPart > limit) throw ProjectFileError(where + ": el flujo " + name + " es demasiado grande");
  std::string bytes(static_cast<std::size_t>(st.cbSize.QuadPart), '\0');
  ULONG got = 0;
  hr = s->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
  // Fewer bytes than Stat announced means a damaged file; without this test the rest of the string
  // would be the zeros it was filled with.
  if (FAILED(hr) || got != bytes.size()) throw ProjectFileError(where + ": el flujo " + name + " está incompleto");
  return bytes;
}

}  // namespace

void WriteProjectFile(const std::string& path, const ProjectData& project) {
  // Everything is converted first, so a text that cannot be stored touches no file.
  std::string projectStream = FormatProjectStream(project);
  std::vector<std::string> modules;
  for (const ProjectComponent& c : project.components) {
    std::string bytes;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      std::string enc;
      if (!ToCp1252Exact(c.lines[i], &enc))
        throw ProjectFileError(c.name + ", línea " + std::to_string(i + 1) +
                               ": contiene caracteres que no se pueden guardar (Windows-1252)");
      bytes += enc;
      bytes += "\r\n";
    }
    // One entry per component, also for an empty one, so modules[i] belongs to components[i] in
    // the write loop below.
    modules.push_back(std::move(bytes));
  }
  Held<IStorage> root;
  HRESULT hr = StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root);
  if (FAILED(hr)) throw ProjectFileError(path + ": no se pudo crear el archivo (" + HexError(hr) + ")");
  WriteStream(root, "PROJECT", projectStream, path);
  {
    // The inner scope releases the VBA storage before the root is committed.
    Held<IStorage> vba;
    hr = root->CreateStorage("VBA", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &vba);
    if (FAILED(hr)) throw ProjectFileError(path + ": no se pudo crear VBA (" + HexError(hr) + ")");
    for (std::size_t i = 0; i < modules.size(); ++i)
      WriteStream(vba, project.components[i].name.c_str(), modules[i], path);
  }
  hr = root->Commit(STGC_DEFAULT);
  if (FAILED(hr)) throw ProjectFileError(path + ": no se pudo guardar (" + HexError(hr) + ")");
}

ProjectData ReadProjectFile(const std::string& path) {
  HRESULT hr = StgIsStorageFile(path.c_str());
  // A missing file or folder gets its own message; another result that is not S_OK, S_FALSE
  // included, means the file cannot be read as a compound file.
  if (hr == STG_E_FILENOTFOUND || hr == STG_E_PATHNOTFOUND) throw ProjectFileError(path + ": no existe");
  if (hr != S_OK) throw ProjectFileError(path + ": no es un proyecto (no es un archivo compuesto)");
  Held<IStorage> root;
  hr = StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root);
  if (FAILED(hr)) throw ProjectFileError(path + ": archivo dañado (" + HexError(hr) + ")");
  ProjectData p;
  try {
    p = ParseProjectStream(ReadStream(root, "PROJECT", kMaxProjectStreamBytes, path));
  } catch (const ProjectFileError& e) {
    // The parser knows just the line within PROJECT, so the path is added here.
    throw ProjectFileError(path + ": " + e.what());
  }
  Held<IStorage> vba;
  // A project without components loads even when the VBA storage is absent. The holder then stays
  // null, and the loop below has nothing to read through it.
  if (!p.components.empty()) {
    hr = root->OpenStorage("VBA", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &vba);
    if (FAILED(hr)) throw ProjectFileError(path + ": falta el almacenamiento VBA");
  }
  for (ProjectComponent& c : p.components)
    c.lines = SplitLines(Cp1252ToUtf8(ReadStream(vba, c.name.c_str(), kMaxModuleBytes, path)));
  return p;
}

}  // namespace orv::vba
