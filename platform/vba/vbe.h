// The editor's object model, headless: the projects open in the editor, their components and the
// code of each component, with the editor's 1-based line numbering.
//
//   Vbe vbe;
//   VBProject& p = vbe.VBProjects().Add();
//   p.SetName("MiMedia");
//   VBComponent& d = p.VBComponents().AddMTDesigner(2);   // "thisIndicator" after SetName
//   d.CodeModule().AddFromString("Option Explicit\n...");
//   p.SaveAs(dir + "MiMedia.vba");
//   p.MakeCompiledFile();                                   // check, write BuildFileName, register
//
// Failures of the model (an invalid name, a line out of range, a procedure not in the module, a
// compile error of MakeCompiledFile, a file that cannot be read) throw VbeError with a number and
// a description, as the editor raises errors; the later automation layer passes them on as error
// information. Everything here runs on the thread that owns the editor.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vba/project_file.h"
#include "vba/vba.h"

namespace orv::vba {

class VBComponent;
class VBComponents;
class VBProject;
class VBProjects;
class Vbe;

// Error numbers raised by the model.
enum VbeErrorNumber : std::int32_t {
  kVbeInvalidArgument = 5,       // a line or count out of range
  kVbeSubscriptOutOfRange = 9,   // Item of a missing index or name
  kVbeProcedureNotFound = 35,    // ProcBodyLine & co. of a procedure not in the module
  kVbeFileError = 75,            // a project or compiled file that cannot be read or written
  kVbeNameInvalid = 40041,       // a name the editor refuses (reserved word, not an identifier)
  kVbeNameInUse = 40042,         // a component name already in the project
  kVbeCompileError = 40043,      // MakeCompiledFile: a module does not compile
  kVbeNotSaved = 40044,          // FileName of a project never saved
  kVbeProjectLocked = 40045,     // a change to a protected project
};

class VbeError : public std::runtime_error {
 public:
  VbeError(std::int32_t number, std::string description, std::string module = {}, int line = 0)
      : std::runtime_error(description), number(number), description(std::move(description)),
        module(std::move(module)), line(line) {}
  std::int32_t number;
  std::string description;
  std::string module;  // compile errors: where
  int line = 0;
};

// Procedure kinds of ProcBodyLine & co. (0 Sub or Function, 1 Let, 2 Set, 3 Get).
enum ProcKind : int { kProcSubOrFunction = 0, kProcLet = 1, kProcSet = 2, kProcGet = 3 };

// The source of one component. Lines are UTF-8 and numbered from 1.
class CodeModule {
 public:
  VBComponent& Parent() const { return *parent_; }

  int CountOfLines() const { return static_cast<int>(lines_.size()); }
  // The lines before the first procedure (with the comments right above it not counted).
  int CountOfDeclarationLines() const;
  // `count` lines from `startLine`, joined with CR LF (none after the last). Lines beyond the
  // end are left out; a start beyond the end gives "".
  std::string Lines(int startLine, int count) const;
  const std::vector<std::string>& AllLines() const { return lines_; }

  // Inserts the text's lines before line `line` (CountOfLines + 1 or more: at the end). The text
  // is cut at CR LF, LF or CR; a line end at its very end adds no line; "" inserts one empty line.
  void InsertLines(int line, std::string_view text);
  // Inserts the text after the declarations (before the first procedure), or at the end when
  // the module has no procedure.
  void AddFromString(std::string_view text);
  void DeleteLines(int startLine, int count = 1);
  // Replaces one line by the text's lines.
  void ReplaceLine(int line, std::string_view text);

  // Searches `target` in the range startLine:startColumn .. endLine:endColumn (1-based; 0 or
  // less for a start means the module's first line or the line's first column, for an end the
  // last line or the line's end). On a match returns true and sets the four positions to the
  // match: its line and first column, its line and the column just after it. Columns count
  // characters. `wholeWord` requires non-identifier characters around the match; `matchCase`
  // compares exactly (otherwise letters fold, accented ones too); `patternSearch` takes the
  // target as a pattern: `?` one character, `*` any run within the line, `#` a digit,
  // `[a-z]` / `[!a-z]` a class, `^` / `$` the line's start and end.
  bool Find(std::string_view target, int& startLine, int& startColumn, int& endLine, int& endColumn,
            bool wholeWord = false, bool matchCase = false, bool patternSearch = false) const;

  // The line of a procedure's declaration, its first line (comments and blank lines above it
  // included), and its number of lines from the first to its End line. Names compare without
  // regard to case; a missing procedure raises kVbeProcedureNotFound.
  int ProcBodyLine(std::string_view name, int kind = kProcSubOrFunction) const;
  int ProcStartLine(std::string_view name, int kind = kProcSubOrFunction) const;
  int ProcCountLines(std::string_view name, int kind = kProcSubOrFunction) const;
  // The procedure that holds a line ("" in the declarations), and its kind.
  std::string ProcOfLine(int line, int* kind = nullptr) const;

  // Replaces the whole text (reading a file, the constants module).
  void SetLines(std::vector<std::string> lines);

 private:
  friend class VBComponent;
  friend class VBProject;
  explicit CodeModule(VBComponent* parent) : parent_(parent) {}
  const ProcedureOutline& Proc(std::string_view name, int kind) const;
  const std::vector<ProcedureOutline>& Outline() const;
  void Changed();

  VBComponent* parent_;
  std::vector<std::string> lines_;
  mutable std::optional<std::vector<ProcedureOutline>> outline_;
};

class VBComponent {
 public:
  const std::string& Name() const { return name_; }
  // Identifiers of at most 31 characters, unique in the project regardless of case.
  void SetName(std::string_view name);
  ComponentType Type() const { return type_; }
  int DesignerIndex() const { return designerIndex_; }
  orv::vba::CodeModule& CodeModule() { return code_; }
  const orv::vba::CodeModule& CodeModule() const { return code_; }
  orv::vba::VBComponents& Collection() const { return *parent_; }

  VBComponent(const VBComponent&) = delete;
  VBComponent& operator=(const VBComponent&) = delete;

 private:
  friend class VBComponents;
  VBComponent(orv::vba::VBComponents* parent, std::string name, ComponentType type, int designerIndex)
      : parent_(parent), name_(std::move(name)), type_(type), designerIndex_(designerIndex), code_(this) {}

  orv::vba::VBComponents* parent_;
  std::string name_;
  ComponentType type_;
  int designerIndex_;
  orv::vba::CodeModule code_;
};

class VBComponents {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  VBComponent& Item(int index) const;  // 1-based
  VBComponent& Item(std::string_view name) const;
  VBComponent* Find(std::string_view name) const;  // null when missing
  // A new standard or class module named "Module<n>" / "Class<n>" (the first free n).
  VBComponent& Add(ComponentType type);
  // A new designer class of the host's designer `index` (Vbe::RegisterDesigner); its type
  // library becomes a reference of the project. Raises kVbeInvalidArgument for an unknown index.
  VBComponent& AddMTDesigner(int index);
  void Remove(VBComponent& component);
  VBProject& Parent() const { return *parent_; }

 private:
  friend class VBProject;
  explicit VBComponents(VBProject* parent) : parent_(parent) {}
  VBComponent& Append(std::string name, ComponentType type, int designerIndex);

  VBProject* parent_;
  std::vector<std::unique_ptr<VBComponent>> items_;
};

class Reference {
 public:
  explicit Reference(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

class References {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const Reference& Item(int index) const;  // 1-based
  // Adds a reference to a host type library by name (no effect when it is there).
  void AddByName(std::string_view name);

 private:
  friend class VBProject;
  friend class VBComponents;
  std::vector<Reference> items_;
};

enum class ProjectType : int { HostProject = 100, StandAlone = 101 };

class VBProject {
 public:
  // The project's name; also the first part of its classes' ProgIDs.
  const std::string& Name() const { return data_.name; }
  void SetName(std::string_view name);  // kVbeNameInvalid for a reserved word or non-identifier
  const std::string& Description() const { return data_.description; }
  void SetDescription(std::string_view text);
  const std::string& HelpFile() const { return data_.helpFile; }
  void SetHelpFile(std::string_view text);
  std::int32_t HelpContextID() const { return data_.helpContextId; }
  void SetHelpContextID(std::int32_t id);
  const std::string& BuildFileName() const { return data_.buildFileName; }
  void SetBuildFileName(std::string_view path);
  // The project file; kVbeNotSaved when the project was never saved or opened.
  const std::string& FileName() const;
  bool HasFileName() const { return !fileName_.empty(); }
  bool Saved() const { return saved_; }
  ProjectType Type() const { return type_; }
  int Mode() const { return 2; }  // design mode: the model never runs code
  int Protection() const { return data_.protection; }  // 1: locked, code cannot change
  void SetProtection(int protection);
  const GUID& Id() const { return data_.id; }  // type library GUID
  int VersionMajor() const { return data_.versionMajor; }
  int VersionMinor() const { return data_.versionMinor; }
  int DebugStartupOption() const { return data_.debugStartupOption; }

  orv::vba::VBComponents& VBComponents() { return components_; }
  orv::vba::References& References() { return references_; }
  orv::vba::VBProjects& Collection() const { return *parent_; }

  // Writes the project file at `path` (which becomes FileName) / at FileName.
  void SaveAs(const std::string& path);
  void Save();

  // Compiles every module with the editor's compile context (Vbe::SetCompileContext); a compile
  // error raises kVbeCompileError with the module and line ("Error de compilación: ..."). Then
  // writes the compiled file at BuildFileName (replacing the old one whole) and registers its
  // classes. Raises kVbeFileError when BuildFileName is empty or cannot be written.
  void MakeCompiledFile();
  // The same check, and the compiled file written whole at `path`; nothing is registered and
  // BuildFileName stays as it is (a build that swaps the new library in only once it exists).
  void MakeCompiledFileAt(const std::string& path) const;

  // The project's data as the project and compiled files hold it.
  ProjectData Snapshot() const;

  // While it lives, the changes made to the project are ones its host derives again at every open
  // (a library name put in full form, a module generated from the host's data): when it goes, a
  // project that was saved counts as saved again, so opening a project never marks it changed.
  // The changes themselves stay in the project.
  class DerivedChanges {
   public:
    explicit DerivedChanges(VBProject& project) : project_(project), saved_(project.Saved()) {}
    ~DerivedChanges() {
      if (saved_) project_.saved_ = true;
    }
    DerivedChanges(const DerivedChanges&) = delete;
    DerivedChanges& operator=(const DerivedChanges&) = delete;

   private:
    VBProject& project_;
    bool saved_;
  };

  VBProject(const VBProject&) = delete;
  VBProject& operator=(const VBProject&) = delete;

 private:
  friend class VBProjects;
  friend class VBComponents;
  friend class VBComponent;
  friend class CodeModule;
  VBProject(orv::vba::VBProjects* parent, ProjectType type);
  void Load(ProjectData data, std::string fileName);
  void Changed() { saved_ = false; }
  void CheckUnlocked() const;

  orv::vba::VBProjects* parent_;
  ProjectType type_;
  ProjectData data_;  // properties (components and references live in their collections)
  std::string fileName_;
  bool saved_ = false;
  orv::vba::VBComponents components_;
  orv::vba::References references_;
};

class VBProjects {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  VBProject& Item(int index) const;  // 1-based
  VBProject& Item(std::string_view name) const;
  // A new empty project named "Project<n>" with a new identity.
  VBProject& Add(ProjectType type = ProjectType::StandAlone);
  // Opens a project file; a damaged file raises kVbeFileError with what is wrong.
  VBProject& Open(const std::string& path);
  void Remove(VBProject& project);
  Vbe& VBE() const { return *vbe_; }

 private:
  friend class Vbe;
  explicit VBProjects(Vbe* vbe) : vbe_(vbe) {}
  Vbe* vbe_;
  std::vector<std::unique_ptr<VBProject>> items_;
};

// A host designer: what AddMTDesigner(index) creates.
struct DesignerInfo {
  std::string componentName;  // the new component's name ("thisIndicator")
  std::string typeLibrary;    // the reference it adds ("OscUserLib")
};

class Vbe {
 public:
  Vbe() : projects_(this) {}
  Vbe(const Vbe&) = delete;
  Vbe& operator=(const Vbe&) = delete;

  orv::vba::VBProjects& VBProjects() { return projects_; }
  VBProject* ActiveVBProject() const { return active_; }
  void SetActiveVBProject(VBProject* project) { active_ = project; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  // What the host offers user code, used by MakeCompiledFile to check the modules (the
  // language's Compile with this context), unless the host sets a compiler of its own (the
  // automation layer's, which also checks Implements against the type libraries).
  void SetCompileContext(CompileContext context) { context_ = std::move(context); }
  const CompileContext& GetCompileContext() const { return context_; }
  void SetCompiler(std::function<CompileResult(const std::vector<ModuleSource>&)> compiler) {
    compiler_ = std::move(compiler);
  }
  CompileResult CompileModules(const std::vector<ModuleSource>& modules) const {
    return compiler_ ? compiler_(modules) : Compile(modules, context_);
  }
  void RegisterDesigner(int index, DesignerInfo info);
  const DesignerInfo* Designer(int index) const;

  // Called by VBProjects::Remove while the project is still in the collection, before it goes
  // (the editor raises its collection's "removed" event from here). Empty function: none.
  void SetOnProjectRemoved(std::function<void(VBProject&)> hook) { onProjectRemoved_ = std::move(hook); }

 private:
  friend class VBProjects;
  orv::vba::VBProjects projects_;
  VBProject* active_ = nullptr;
  bool visible_ = false;
  CompileContext context_;
  std::function<CompileResult(const std::vector<ModuleSource>&)> compiler_;
  std::vector<std::pair<int, DesignerInfo>> designers_;
  std::function<void(VBProject&)> onProjectRemoved_;
};

}  // namespace orv::vba
