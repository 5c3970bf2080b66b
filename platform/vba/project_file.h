// The project file (.vba): a compound file holding a user project's properties and the source
// of its modules.
//
// Layout (all text Windows-1252, lines ending in CR LF):
//
//   PROJECT            stream: the properties, key=value lines in groups separated by an empty line
//   VBA/<module name>  one stream per component with its source lines, in any order
//
// The PROJECT stream (golden text in tests/project_file_test.cpp):
//
//   Format=1                         the version of this layout; a higher one is refused
//   ID="{GUID}"                      the project's identity: its type library GUID; class CLSIDs
//                                    derive from it (ClassIdOf)
//   Name="MiMedia"
//   Description=""                   texts are quoted, a quote inside is doubled
//   HelpFile=""
//   HelpContextID=0
//   BuildFileName="..."              where MakeCompiledFile writes the compiled library
//   Version=1.0                      the type library version (major.minor)
//   Protection=0                     1: locked
//   Reference="OscUserLib"           zero or more, in order
//   DebugStartupOption=0             kept for the editor; its value is one digit
//   <empty line>
//   [Components]
//   Designer=thisIndicator/2         a designer class (component type 11) and its designer index
//   Class=UserConstants              a class module (type 2)
//   Module=Module1                   a standard module (type 1)
//   <empty line>
//
// Component names are identifiers of at most 31 characters, unique regardless of case; the name is
// also the stream name under "VBA". Unknown keys are skipped (a newer writer may add some), so the
// file can gain properties without a new Format. Reading checks every size before it allocates:
// the PROJECT stream is at most 1 MiB and a module at most 16 MiB.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "base/variant.h"

namespace orv::vba {

// Component types, with the editor's numbers.
enum class ComponentType : int {
  StdModule = 1,
  ClassModule = 2,
  Designer = 11,
};

struct ProjectComponent {
  std::string name;
  ComponentType type = ComponentType::StdModule;
  int designerIndex = 0;           // designers only: which of the host's designers
  std::vector<std::string> lines;  // UTF-8, without line ends
};

struct ProjectData {
  GUID id = GUID_NULL;
  std::string name;
  std::string description;
  std::string helpFile;
  std::int32_t helpContextId = 0;
  std::string buildFileName;
  int versionMajor = 1;
  int versionMinor = 0;
  int protection = 0;
  int debugStartupOption = 0;
  std::vector<std::string> references;
  std::vector<ProjectComponent> components;
};

// A project or compiled file that cannot be read or written: what and where.
class ProjectFileError : public std::runtime_error {
 public:
  explicit ProjectFileError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr int kProjectFormat = 1;
inline constexpr std::size_t kMaxProjectStreamBytes = std::size_t(1) << 20;
inline constexpr std::size_t kMaxModuleBytes = std::size_t(16) << 20;
inline constexpr std::size_t kMaxComponentName = 31;

// The PROJECT stream's bytes (Windows-1252) and back. Parsing checks every value and throws
// ProjectFileError naming the line; the components come back without their lines.
std::string FormatProjectStream(const ProjectData& project);
ProjectData ParseProjectStream(std::string_view bytes);

// Writes the whole file (a new file replaces the old one only when complete) / reads it whole.
// Text that has no Windows-1252 byte cannot be stored: the write fails naming the module and
// line, and the old file stays.
void WriteProjectFile(const std::string& path, const ProjectData& project);
ProjectData ReadProjectFile(const std::string& path);

// Helpers shared by the editor model and the compiled file.
std::string GuidToString(const GUID& guid);                // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
bool GuidFromString(std::string_view text, GUID* guid);   // braces required
GUID NewProjectId();                                       // random (version 4)
// The CLSID of a project's class: derived from the project's ID and the class name (ignoring
// case), so it is stable as long as neither changes.
GUID ClassIdOf(const GUID& projectId, std::string_view className);
bool IsValidIdentifier(std::string_view name);  // letter, then letters, digits, '_'; not a keyword
// Splits text at CR LF, LF or CR; a line end at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace orv::vba
