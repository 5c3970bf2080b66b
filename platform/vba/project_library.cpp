/*
 * Turns a user project into one compiled library file, enters its classes in the registry, and
 * later finds and compiles a class from its ProgID. Projects become a CompiledLibrary, which is
 * serialised behind a checksummed header and parsed back with bounds checks; the file carries
 * source lines, so compiling happens at load time. Registration writes the ProgID, CLSID and path
 * links that lookup follows in the same order. UserClassLoader joins the two halves: registry
 * entry, file, compiler, then a cache keyed by path. A class has to be registered before it can be
 * loaded by ProgID.
 */
#include "vba/project_library.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/fsys.h"
#include "profile/registry.h"
#include "vba/compile_text.h"
#include "vba/object.h"

namespace orv::vba {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'V', 'B', 'L', 'I', 'B'};
// The magic (8 bytes), format (4), body length (4) and checksum (8) make 24; the body starts right
// after them.
constexpr std::size_t kHeaderBytes = 24;

// Appends values to `out` in little-endian order whatever the host's byte order, since each byte
// is shifted out separately: U16(0x1234) appends 34 12. Reader has to mirror each encoding.
class Writer {
 public:
  void U8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
  void U16(std::uint16_t v) { for (int i = 0; i < 2; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i))); }
  void U32(std::uint32_t v) { for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i))); }
  void U64(std::uint64_t v) { for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i))); }
  // Length prefix, then the raw bytes with no terminator: "ab" becomes 02 00 00 00 61 62. An empty
  // string still takes 4 bytes, which the minimum sizes passed to Reader::Count rely on.
  void Str(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    out.append(s);
  }
  void Guid(const GUID& g) {
    U32(g.Data1);
    U16(g.Data2);
    U16(g.Data3);
    for (BYTE b : g.Data4) U8(b);
  }
  std::string out;
};

// Reads what Writer wrote. It keeps only a view, so the bytes must outlive it, while the strings
// it returns are copies. Reads past the end throw ProjectFileError.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : b_(bytes) {}
  std::size_t Left() const { return b_.size() - pos_; }
  // Compares with the bytes left rather than adding n to pos_, so a huge length cannot wrap
  // around. Each advance is checked here first, which keeps pos_ within the view and Left() from
  // underflowing.
  void Need(std::size_t n) const {
    if (Left() < n) throw ProjectFileError("biblioteca compilada dañada: datos incompletos");
  }
  std::uint8_t U8() {
    Need(1);
    return static_cast<std::uint8_t>(b_[pos_++]);
  }
  std::uint16_t U16() {
    Need(2);
    // The low byte is read in its own statement because the order of two U8() calls within one
    // expression is not fixed.
    std::uint16_t v = static_cast<std::uint16_t>(U8());
    return static_cast<std::uint16_t>(v | (U8() << 8));
  }
  std::uint32_t U32() {
    Need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(U8()) << (8 * i);
    return v;
  }
  std::string Str() {
    std::uint32_t n = U32();
    // The length comes from the file, so it is checked before the copy allocates anything.
    Need(n);
    std::string s(b_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  // A count of items each taking at least `minBytes`: refused when the bytes left cannot hold it.
  std::uint32_t Count(std::size_t minBytes) {
    std::uint32_t n = U32();
    // Dividing avoids the overflow that n * minBytes could have. With 47 bytes left and 24 per
    // item, a count of 1 passes and 2 is refused before the caller loops.
    if (n > Left() / minBytes) throw ProjectFileError("biblioteca compilada dañada: cuenta no válida");
    return n;
  }
  GUID Guid() {
    GUID g{};
    g.Data1 = U32();
    g.Data2 = U16();
    g.Data3 = U16();
    for (BYTE& x : g.Data4) x = U8();
    return g;
  }

 private:
  std::string_view b_;
  std::size_t pos_ = 0;
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 0x7F
  // can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool EndsWithVba(std::string_view path) {
  return path.size() >= 4 && Lower(path.substr(path.size() - 4)) == ".vba";
}

// Default value of HKCR\<key>; nullopt when the key or value is missing.
std::optional<std::string> ReadDefault(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return std::nullopt;
  std::optional<std::string> result;
  DWORD type = 0, size = 0;
  // The first query asks only for type and size, so the buffer can be sized. Values that are not
  // REG_SZ or exceed 64 KiB count as missing.
  if (RegQueryValueEx(h, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
      size <= 64 * 1024) {
    std::string value(size, '\0');
    if (RegQueryValueEx(h, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value.data()), &size) ==
        ERROR_SUCCESS) {
      // The second query may report fewer bytes than the first, and the stored size normally
      // includes the terminating NUL. Both are trimmed so that the result compares equal to
      // ordinary strings.
      value.resize(std::min<std::size_t>(size, value.size()));
      while (!value.empty() && value.back() == '\0') value.pop_back();
      result = std::move(value);
    }
  }
  RegCloseKey(h);
  return result;
}

// Creates the key if needed and sets one string value; a null name means the key's default value.
// The handle is closed before any throw, so a failed write does not leak it.
void WriteValue(const std::string& key, const char* name, const std::string& value) {
  HKEY h = nullptr;
  LONG rc = RegCreateKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                           nullptr, &h, nullptr);
  if (rc == ERROR_SUCCESS) {
    rc = RegSetValueEx(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(h);
  }
  if (rc != ERROR_SUCCESS)
    throw ProjectFileError("no se pudo registrar HKEY_CLASSES_ROOT\\" + key + " (error " + std::to_string(rc) + ")");
}

void WriteDefault(const std::string& key, const std::string& value) { WriteValue(key, nullptr, value); }

// Asking for the subkey at index 0 is enough to tell whether there is one. A key that cannot be
// opened reports false.
bool HasSubKeys(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  char name[256];
  bool any = RegEnumKey(h, 0, name, sizeof name) == ERROR_SUCCESS;
  RegCloseKey(h);
  return any;
}

std::int64_t FileTimeOf(const struct stat& st) {
  // Nanoseconds since the epoch, so two writes within one second can still differ: 2 s and 5 ns
  // give 2000000005. The cast comes first so that the product is computed in 64 bits.
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

std::vector<ModuleSource> CompiledLibrary::Sources() const {
  std::vector<ModuleSource> sources;
  for (const ProjectComponent& m : modules) {
    ModuleSource s;
    s.name = m.name;
    // Designers count as classes too; only standard modules do not.
    s.isClass = m.type != ComponentType::StdModule;
    // Each line gets a newline, the last one included, so line n of the text is lines[n - 1] as
    // long as no line contains a newline itself.
    for (const std::string& line : m.lines) s.text.append(line).append("\n");
    sources.push_back(std::move(s));
  }
  return sources;
}

// All components travel as modules, but only designers become registrable classes. Designer
// thisIndicator in project MiMedia gets the ProgID MiMedia.thisIndicator and a CLSID derived from
// the project ID, so rebuilding an unchanged project keeps its registration valid.
CompiledLibrary CompiledLibraryOf(const ProjectData& project) {
  CompiledLibrary lib;
  lib.projectName = project.name;
  lib.typeLibId = project.id;
  lib.versionMajor = project.versionMajor;
  lib.versionMinor = project.versionMinor;
  lib.modules = project.components;
  for (const ProjectComponent& c : project.components)
    if (c.type == ComponentType::Designer)
      lib.classes.push_back({c.name, project.name + "." + c.name, ClassIdOf(project.id, c.name)});
  return lib;
}

// 64-bit FNV-1a: xor a byte in, then multiply, with unsigned wraparound intended. It detects
// accidental damage. Iterating as unsigned char keeps bytes above 0x7F from being sign-extended
// into the upper bits.
std::uint64_t CompiledBodyChecksum(std::string_view body) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : body) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// The body is built first because the header needs its length and checksum. The field order is the
// file format: a change here needs the same change in ParseCompiledFile.
std::string FormatCompiledFile(const CompiledLibrary& lib) {
  Writer body;
  body.Str(lib.projectName);
  body.Guid(lib.typeLibId);
  body.U16(static_cast<std::uint16_t>(lib.versionMajor));
  body.U16(static_cast<std::uint16_t>(lib.versionMinor));
  body.U32(static_cast<std::uint32_t>(lib.classes.size()));
  for (const CompiledClass& c : lib.classes) {
    body.Str(c.name);
    body.Str(c.progId);
    body.Guid(c.clsid);
  }
  body.U32(static_cast<std::uint32_t>(lib.modules.size()));
  for (const ProjectComponent& m : lib.modules) {
    body.Str(m.name);
    body.U8(static_cast<std::uint8_t>(m.type));
    body.U32(static_cast<std::uint32_t>(m.designerIndex));
    body.U32(static_cast<std::uint32_t>(m.lines.size()));
    for (const std::string& line : m.lines) body.Str(line);
  }
  // Checked before the header is built, so an oversized library yields an error instead of a file
  // that the parser would refuse.
  if (body.out.size() > kMaxCompiledBody) throw ProjectFileError("biblioteca compilada demasiado grande");
  Writer file;
  file.out.append(kMagic, sizeof kMagic);
  file.U32(kCompiledFormat);
  file.U32(static_cast<std::uint32_t>(body.out.size()));
  file.U64(CompiledBodyChecksum(body.out));
  file.out += body.out;
  return file.out;
}

CompiledLibrary ParseCompiledFile(std::string_view bytes) {
  // The size test has to come first, since memcmp and the header reads assume that 24 bytes exist.
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    throw ProjectFileError("no es una biblioteca compilada");
  Reader header(bytes.substr(8, 16));
  std::uint32_t format = header.U32();
  // Tested before length and checksum, so a file of another format is reported as unsupported
  // rather than damaged.
  if (format != kCompiledFormat)
    throw ProjectFileError("versión de biblioteca compilada " + std::to_string(format) + " no soportada");
  std::uint32_t length = header.U32();
  std::uint64_t sum = 0;
  for (int i = 0; i < 8; ++i) sum |= std::uint64_t(header.U8()) << (8 * i);
  // The length must match exactly: a 100-byte file has to state 76. Truncated files and files with
  // appended bytes both fail here.
  if (length > kMaxCompiledBody || length != bytes.size() - kHeaderBytes)
    throw ProjectFileError("biblioteca compilada dañada: longitud no válida");
  std::string_view body = bytes.substr(kHeaderBytes);
  if (CompiledBodyChecksum(body) != sum) throw ProjectFileError("biblioteca compilada dañada: suma de control");
  Reader r(body);
  CompiledLibrary lib;
  lib.projectName = r.Str();
  lib.typeLibId = r.Guid();
  lib.versionMajor = r.U16();
  lib.versionMinor = r.U16();
  // The smallest class record is two empty strings (4 bytes each) and a 16-byte GUID.
  for (std::uint32_t n = r.Count(4 + 4 + 16); n > 0; --n) {
    CompiledClass c;
    c.name = r.Str();
    c.progId = r.Str();
    c.clsid = r.Guid();
    lib.classes.push_back(std::move(c));
  }
  // The smallest module record is 13 bytes: an empty name, the type byte, the designer index and a
  // line count of zero.
  for (std::uint32_t n = r.Count(4 + 1 + 4 + 4); n > 0; --n) {
    ProjectComponent m;
    m.name = r.Str();
    std::uint8_t type = r.U8();
    // Checked before the cast, so that m.type holds one of the three declared enumerators.
    if (type != 1 && type != 2 && type != 11) throw ProjectFileError("biblioteca compilada dañada: tipo de módulo");
    m.type = static_cast<ComponentType>(type);
    // Clearing the top bit keeps the index non-negative as an int: 0xFFFFFFFF reads as 0x7FFFFFFF.
    m.designerIndex = static_cast<int>(r.U32() & 0x7FFFFFFF);
    for (std::uint32_t k = r.Count(4); k > 0; --k) m.lines.push_back(r.Str());
    if (!IsValidIdentifier(m.name)) throw ProjectFileError("biblioteca compilada dañada: nombre de módulo");
    lib.modules.push_back(std::move(m));
  }
  if (r.Left() != 0) throw ProjectFileError("biblioteca compilada dañada: datos de más");
  // Each class needs a module of the same name, ignoring case, or there would be no source behind
  // it.
  for (const CompiledClass& c : lib.classes)
    if (std::none_of(lib.modules.begin(), lib.modules.end(),
                     [&](const ProjectComponent& m) { return Lower(m.name) == Lower(c.name); }))
      throw ProjectFileError("biblioteca compilada dañada: falta el módulo de la clase " + c.name);
  return lib;
}

void WriteCompiledFile(const std::string& path, const CompiledLibrary& library) {
  // Formatting comes before any file access, so a library that is too large throws with the old
  // file untouched.
  std::string bytes = FormatCompiledFile(library);
  if (!AtomicWriteFile(path, bytes)) throw ProjectFileError(path + ": no se pudo escribir");
}

CompiledLibrary ReadCompiledFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ProjectFileError(path + ": no existe o no se puede leer");
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // tellg gives -1 on failure, hence the sign test. The upper bound is applied before the buffer
  // is allocated.
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxCompiledBody + kHeaderBytes)
    throw ProjectFileError(path + ": no es una biblioteca compilada (tamaño)");
  in.seekg(0);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), size)) throw ProjectFileError(path + ": no se pudo leer");
  try {
    return ParseCompiledFile(bytes);
  } catch (const ProjectFileError& e) {
    // The parser knows only bytes, so the path is added to its message here.
    throw ProjectFileError(path + ": " + e.what());
  }
}

void RegisterLibrary(const std::string& path, const CompiledLibrary& lib) {
  std::string tlb = GuidToString(lib.typeLibId);
  std::string ver = lib.Version();
  for (const CompiledClass& c : lib.classes) {
    std::string clsid = GuidToString(c.clsid);
    // LookUpProgId needs two of these links: ProgID\CLSID leads to the CLSID, and its
    // InprocServer32 default leads to the file. The first failed write throws and ends the
    // registration there.
    WriteDefault(c.progId, c.progId);
    WriteDefault(c.progId + "\\CLSID", clsid);
    WriteDefault("CLSID\\" + clsid, c.progId);
    WriteDefault("CLSID\\" + clsid + "\\ProgID", c.progId);
    WriteDefault("CLSID\\" + clsid + "\\InprocServer32", path);
    WriteValue("CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel", "Apartment");
    WriteDefault("CLSID\\" + clsid + "\\TypeLib", tlb);
    WriteDefault("CLSID\\" + clsid + "\\Version", ver);
  }
  WriteDefault("TypeLib\\" + tlb + "\\" + ver, lib.projectName);
  // The 0 is the language-neutral locale in COM's TypeLib key layout.
  WriteDefault("TypeLib\\" + tlb + "\\" + ver + "\\0\\win32", path);
}

void RegisterCompiledFile(const std::string& path) {
  if (EndsWithVba(path))
    RegisterLibrary(path, CompiledLibraryOf(ReadProjectFile(path)));
  else
    RegisterLibrary(path, ReadCompiledFile(path));
}

void UnregisterLibrary(const CompiledLibrary& lib) {
  for (const CompiledClass& c : lib.classes) {
    std::string clsid = GuidToString(c.clsid);
    std::optional<std::string> current = ReadDefault(c.progId + "\\CLSID");
    // The ProgID is removed only while it still points at this class; another library may have
    // registered the same name since. Case is ignored because GUID text may use either for its hex
    // digits.
    if (current && Lower(*current) == Lower(clsid)) RegDeleteTree(HKEY_CLASSES_ROOT, c.progId.c_str());
    RegDeleteTree(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid).c_str());
  }
  std::string tlb = "TypeLib\\" + GuidToString(lib.typeLibId);
  RegDeleteTree(HKEY_CLASSES_ROOT, (tlb + "\\" + lib.Version()).c_str());
  // Other versions share the parent key: removing 1.0 while 2.0 is registered must leave it.
  // Deletion results are ignored, so keys that are already gone do no harm.
  if (!HasSubKeys(tlb)) RegDeleteTree(HKEY_CLASSES_ROOT, tlb.c_str());
}

// The keys to remove are computed from the file's present contents, so it must still be readable
// and carry the IDs and names it was registered with.
void UnregisterCompiledFile(const std::string& path) {
  if (EndsWithVba(path))
    UnregisterLibrary(CompiledLibraryOf(ReadProjectFile(path)));
  else
    UnregisterLibrary(ReadCompiledFile(path));
}

// Returns nullopt for an empty or overlong ProgID, a missing link, a malformed CLSID or an empty
// path. Whether the file exists is not checked here; Load does that.
std::optional<ClassRegistration> LookUpProgId(std::string_view progId) {
  if (progId.empty() || progId.size() > 255) return std::nullopt;
  std::optional<std::string> clsidText = ReadDefault(std::string(progId) + "\\CLSID");
  ClassRegistration reg;
  if (!clsidText || !GuidFromString(*clsidText, &reg.clsid)) return std::nullopt;
  std::optional<std::string> path = ReadDefault("CLSID\\" + *clsidText + "\\InprocServer32");
  if (!path || path->empty()) return std::nullopt;
  reg.serverPath = *path;
  return reg;
}

ProjectCompiler CompilerFor(CompileContext context) {
  // The closure keeps its own context and uses it again for each compilation.
  return [context = std::move(context)](const std::vector<ModuleSource>& modules) { return Compile(modules, context); };
}

std::shared_ptr<const detail::ProgramData> CompileLibrary(const CompiledLibrary& library,
                                                          const ProjectCompiler& compiler) {
  CompileResult result = compiler(library.Sources());
  // A compile error becomes a VbeError that carries the module and line separately as well as in
  // its text, so callers need not parse the message.
  if (result.error)
    throw VbeError(kVbeCompileError,
                   CompileText(CompileMessage::ErrorDescription,
                               {result.error->message, result.error->module, std::to_string(result.error->line)}),
                   result.error->module, result.error->line);
  return result.program;
}

UserClass UserClassLoader::Load(std::string_view progId) {
  std::optional<ClassRegistration> reg = LookUpProgId(progId);
  if (!reg) throw VbeError(429, ErrorText(429) + ": " + std::string(progId) + " no está registrado");
  return Load(*reg);
}

UserClass UserClassLoader::Load(const ClassRegistration& reg) {
  const std::string& path = reg.serverPath;
  struct stat st {};
  // The size and time are taken before the file is read. If it is replaced in between, the entry
  // keeps the older stamp and the next Load sees a mismatch and compiles again.
  if (::stat(path.c_str(), &st) != 0)
    throw VbeError(kVbeFileError, path + ": no existe la biblioteca registrada");
  // One lock over lookup, reading and compiling: threads that start together on a fresh
  // library compile it once and share the program (a library is compiled once per build).
  std::lock_guard lock(mutex_);
  auto it = cache_.find(path);
  // Either difference makes the entry stale, so a rebuilt library is picked up without calling
  // Clear.
  if (it == cache_.end() || it->second.size != st.st_size || it->second.mtime != FileTimeOf(st)) {
    CompiledLibrary fresh;
    try {
      fresh = EndsWithVba(path) ? CompiledLibraryOf(ReadProjectFile(path)) : ReadCompiledFile(path);
    } catch (const ProjectFileError& e) {
      throw VbeError(kVbeFileError, e.what());
    }
    // Runs with mutex_ held. If it throws, the cache is unchanged and the next Load tries again.
    auto program = CompileLibrary(fresh, compiler_);
    it = cache_.insert_or_assign(path, Entry{st.st_size, FileTimeOf(st), std::move(program), std::move(fresh)}).first;
  }
  const auto& program = it->second.program;
  const CompiledLibrary& library = it->second.library;
  for (const CompiledClass& c : library.classes)
    if (c.clsid == reg.clsid) return UserClass{program, c.name, library.projectName, path};
  throw VbeError(429, ErrorText(429) + ": " + path + " no contiene la clase " +
                          GuidToString(reg.clsid));
}

void UserClassLoader::Clear() {
  // Takes the same lock as Load, so it waits for a compilation in progress.
  std::lock_guard lock(mutex_);
  cache_.clear();
}

}  // namespace orv::vba
