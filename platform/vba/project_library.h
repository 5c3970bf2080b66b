// The compiled library of a user project: the file MakeCompiledFile writes at BuildFileName, its
// registration in the registry store, and the loading of its classes by ProgID at run time.
//
// File format, version 1 (all integers little-endian):
//
//   offset  size  field
//   0       8     magic "ORVVBLIB"
//   8       4     format version (1)
//   12      4     body length N (at most 256 MiB)
//   16      8     FNV-1a 64 of the body (a damaged file is refused, not half read)
//   24      N     body:
//                   str   project name
//                   16    type library GUID (Data1 u32, Data2 u16, Data3 u16, Data4 8 bytes)
//                   u16   version major, u16 version minor
//                   u32   class count, then per class: str name, str ProgID, 16 CLSID
//                   u32   module count, then per module: str name, u8 type (1 standard,
//                         2 class, 11 designer), u32 designer index, u32 line count, str per line
//   str = u32 byte length + UTF-8 bytes. Every count and length is checked against the bytes left
//   before anything is allocated; bytes after the body are refused.
//
// The classes of a library are its designers (the classes the host creates by ProgID
// "<Project>.<Designer>"); class modules are private to the project, as user classes are.
//
// Registration (HKEY_CLASSES_ROOT of the registry store; the chain the debug-state check reads):
//
//   <ProgID>                                     default = ProgID
//   <ProgID>\CLSID                               default = {CLSID}
//   CLSID\{CLSID}                                default = ProgID
//   CLSID\{CLSID}\ProgID                         default = ProgID
//   CLSID\{CLSID}\InprocServer32                 default = path of the library,
//                                                ThreadingModel = "Apartment"
//   CLSID\{CLSID}\TypeLib                        default = {type library GUID}
//   CLSID\{CLSID}\Version                        default = "<major>.<minor>"
//   TypeLib\{GUID}\<major>.<minor>               default = project name
//   TypeLib\{GUID}\<major>.<minor>\0\win32       default = path of the library
//
// A path ending in ".vba" (any case) is a project file registered for debugging: the loader then
// reads the modules from the project file itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vba/project_file.h"
#include "vba/vba.h"
#include "vba/vbe.h"  // VbeError

namespace orv::vba {

struct CompiledClass {
  std::string name;
  std::string progId;
  GUID clsid = GUID_NULL;
};

struct CompiledLibrary {
  std::string projectName;
  GUID typeLibId = GUID_NULL;
  int versionMajor = 1;
  int versionMinor = 0;
  std::vector<CompiledClass> classes;
  std::vector<ProjectComponent> modules;

  std::string Version() const { return std::to_string(versionMajor) + "." + std::to_string(versionMinor); }
  // The modules as the compiler takes them.
  std::vector<ModuleSource> Sources() const;
};

inline constexpr std::uint32_t kCompiledFormat = 1;
inline constexpr std::size_t kMaxCompiledBody = std::size_t(256) << 20;

// The library of a project (its classes get their ProgIDs and CLSIDs here).
CompiledLibrary CompiledLibraryOf(const ProjectData& project);

// The checksum of a body (FNV-1a 64), as the header carries it.
std::uint64_t CompiledBodyChecksum(std::string_view body);

// Bytes and back; parsing throws ProjectFileError saying what is wrong.
std::string FormatCompiledFile(const CompiledLibrary& library);
CompiledLibrary ParseCompiledFile(std::string_view bytes);
void WriteCompiledFile(const std::string& path, const CompiledLibrary& library);  // whole or nothing
CompiledLibrary ReadCompiledFile(const std::string& path);

// What a DllRegisterServer / DllUnregisterServer of the library does. Both throw
// ProjectFileError when the file cannot be read; registering throws it too when the store
// refuses a key. Unregistering removes only keys that still name this library's classes (a
// ProgID now registered by another library stays) and never fails on keys already gone.
void RegisterCompiledFile(const std::string& path);
void RegisterLibrary(const std::string& path, const CompiledLibrary& library);
void UnregisterCompiledFile(const std::string& path);
void UnregisterLibrary(const CompiledLibrary& library);

// The registration of a ProgID: every registry read the loader makes is here.
struct ClassRegistration {
  GUID clsid = GUID_NULL;
  std::string serverPath;  // InprocServer32
};
std::optional<ClassRegistration> LookUpProgId(std::string_view progId);

// How a project's modules are compiled: the language's Compile with the host's context, or a
// compiler of the automation layer that also checks every Implements against its type libraries.
using ProjectCompiler = std::function<CompileResult(const std::vector<ModuleSource>&)>;
ProjectCompiler CompilerFor(CompileContext context);

// A user class ready to be instantiated: the compiled program of its library (shared by every
// runtime that runs it) and the class's module name.
struct UserClass {
  std::shared_ptr<const detail::ProgramData> program;
  std::string className;
  std::string projectName;  // the source of the class's runtime errors
  std::string path;         // the library (or project file) it came from
};

// Loads user classes by ProgID: registry, library file, compilation. Compiled programs are cached
// by file (path, size and modification time), so every worker thread that loads the same class
// shares one program and a rebuilt library is compiled again. Safe to use from any thread
// (loads are serialised: a library is compiled once per build).
//
//   UserClassLoader loader(context);               // the host's compile context
//   UserClass c = loader.Load("MiMedia.thisIndicator");
//   Runtime rt(c.program, host);                   // the worker's own runtime
//   Ref<Object> obj = rt.CreateInstance(c.className);
//
// Load throws VbeError: 429 when the ProgID or its class is not registered, kVbeFileError when
// the file is missing or damaged, kVbeCompileError when the code does not compile.
class UserClassLoader {
 public:
  explicit UserClassLoader(CompileContext context = {}) : compiler_(CompilerFor(std::move(context))) {}
  explicit UserClassLoader(ProjectCompiler compiler) : compiler_(std::move(compiler)) {}
  UserClass Load(std::string_view progId);
  // The same from a known registration (the class registry of the automation layer calls this).
  UserClass Load(const ClassRegistration& registration);
  // Forgets every cached program.
  void Clear();

 private:
  struct Entry {
    std::int64_t size = 0;
    std::int64_t mtime = 0;
    std::shared_ptr<const detail::ProgramData> program;
    CompiledLibrary library;
  };
  ProjectCompiler compiler_;
  std::mutex mutex_;
  std::map<std::string, Entry> cache_;
};

// Compiles a library's modules; a compile error raises kVbeCompileError with module and line.
std::shared_ptr<const detail::ProgramData> CompileLibrary(const CompiledLibrary& library,
                                                          const ProjectCompiler& compiler);

}  // namespace orv::vba
