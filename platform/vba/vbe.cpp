/*
 * Implements the editor's object model: projects, their components, the text of each component's
 * module, references and designers. A module keeps its text as a vector of lines; an edit checks
 * its arguments, then the project's lock, then changes the lines and calls Changed, which drops
 * the cached outline and tells the project. Questions about procedures go through that outline,
 * which is built again when next needed. Snapshot turns the live project into plain data for
 * saving and compiling, and Load does the reverse. Errors from reading and writing project files
 * are rethrown as VbeError.
 */
#include "vba/vbe.h"

#include <algorithm>
#include <climits>

#include "vba/object.h"
#include "vba/project_library.h"

namespace orv::vba {

namespace {

// Lowercases byte by byte. The cast to unsigned char is needed because std::tolower is undefined
// for the negative values a plain char can hold.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Case-insensitive comparison for procedure, component and project names. The sizes are compared
// first, so names of different length cost no string copies.
bool SameName(std::string_view a, std::string_view b) { return a.size() == b.size() && Lower(a) == Lower(b); }

// UTF-8 -> code points (a malformed byte stands for itself, so nothing is lost or skipped).
std::u32string Decode(std::string_view s) {
  // Find works on code points so that its columns count characters, not bytes: in "año = 1" the
  // "=" is at column 5, although it is the sixth byte plus one.
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte announces, or -1 for a byte that cannot
    // start a sequence.
    int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for n = 1, 2 or 3. For the bytes
    // C3 91, cp starts as 3 and the loop makes it (3 << 6) | 0x11 = 0xD1, which is "Ñ".
    char32_t cp = n > 0 ? c & (0x3F >> n) : c;
    // A sequence cut off by the end of the text counts as malformed; this test also keeps the loop
    // below from reading past the end.
    bool ok = n >= 0 && i + n < s.size();
    for (int k = 1; ok && k <= n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      // Just the lead byte is consumed here, so the bytes after it are decoded afresh and a valid
      // character among them is still recognised.
      out.push_back(c);
      ++i;
    } else {
      out.push_back(cp);
      i += static_cast<std::size_t>(n) + 1;
    }
  }
  return out;
}

// Simple case folding for ASCII and the Latin-1 capitals, so "Ñ" (0xD1) becomes "ñ" (0xF1). 0xD7
// is skipped because it is the multiplication sign, not a letter. One code point gives exactly
// one, which lets Find use the same index in the folded and the original line.
char32_t Fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

// Decides word boundaries for the whole-word search. Code points from 0xC0 up count as word
// characters, so an accented letter next to a match does not end the word.
bool IsWordChar(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0xC0;
}

// A compiled search pattern of the editor's Find.
class Pattern {
 public:
  // Splits the pattern into tokens once, so that trying it at many positions needs no parsing. "^"
  // is an anchor just as the first character and "$" just as the last; elsewhere they are
  // literals.
  Pattern(const std::u32string& p, bool matchCase) : matchCase_(matchCase) {
    std::size_t i = 0;
    if (i < p.size() && p[i] == '^') {
      anchorStart_ = true;
      ++i;
    }
    std::size_t end = p.size();
    if (end > i && p[end - 1] == '$') {
      anchorEnd_ = true;
      --end;
    }
    for (; i < end; ++i) {
      Token t;
      char32_t c = p[i];
      if (c == '?') {
        t.kind = Token::Any;
      } else if (c == '*') {
        t.kind = Token::Star;
      } else if (c == '#') {
        t.kind = Token::Digit;
      } else if (c == '[') {
        std::size_t close = p.find(U']', i + 1);
        // A "[" with no closing bracket stands for itself.
        if (close == std::u32string::npos || close >= end) {
          t.kind = Token::Literal;
          t.c = c;
        } else {
          t.kind = Token::Class;
          std::size_t k = i + 1;
          if (k < close && p[k] == '!') {
            t.negate = true;
            ++k;
          }
          for (; k < close; ++k) {
            // A "-" makes a range when a character follows it before the bracket: "[a-c5]" gives
            // the ranges a..c and 5..5, while in "[a-]" the "-" is an ordinary member.
            if (k + 2 < close && p[k + 1] == '-') {
              t.ranges.emplace_back(p[k], p[k + 2]);
              k += 2;
            } else {
              t.ranges.emplace_back(p[k], p[k]);
            }
          }
          i = close;
        }
      } else {
        t.kind = Token::Literal;
        t.c = c;
      }
      tokens_.push_back(std::move(t));
    }
  }
  bool AnchoredStart() const { return anchorStart_; }

  // The end of a match that starts at `pos` and ends by `limit` (exclusive); -1 when none.
  long MatchAt(const std::u32string& s, std::size_t pos, std::size_t limit) const { return Match(s, 0, pos, limit); }

 private:
  // One pattern element. Only a Literal uses c, and only a Class uses negate and ranges; a single
  // character in a class is stored as a range with equal ends.
  struct Token {
    enum Kind { Literal, Any, Star, Digit, Class } kind = Literal;
    char32_t c = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
  };
  bool Same(char32_t a, char32_t b) const { return matchCase_ ? a == b : Fold(a) == Fold(b); }
  bool One(const Token& t, char32_t c) const {
    switch (t.kind) {
      case Token::Literal: return Same(t.c, c);
      case Token::Any: return true;
      case Token::Digit: return c >= '0' && c <= '9';
      case Token::Class: {
        bool in = false;
        for (auto [lo, hi] : t.ranges) {
          char32_t x = matchCase_ ? c : Fold(c);
          char32_t a = matchCase_ ? lo : Fold(lo), b = matchCase_ ? hi : Fold(hi);
          // Without matchCase the original character is tested as well as the folded one, because
          // folding can turn a range around: "[Z-a]" folds to z..a, which is empty, yet "_" lies
          // between the unfolded ends.
          if ((x >= a && x <= b) || (c >= lo && c <= hi)) in = true;
        }
        return in != t.negate;
      }
      case Token::Star: return true;
    }
    return false;
  }
  // Matches the tokens from ti on against s from pos, by recursion, and returns the index after
  // the match or -1. Literals, classes and the other single-character tokens consume one character
  // each; a star tries its possible lengths.
  long Match(const std::u32string& s, std::size_t ti, std::size_t pos, std::size_t limit) const {
    if (ti == tokens_.size()) {
      // "$" means the real end of the line, not the search limit, so a match stopped early by the
      // limit fails here.
      if (anchorEnd_ && pos != s.size()) return -1;
      return static_cast<long>(pos);
    }
    const Token& t = tokens_[ti];
    if (t.kind == Token::Star) {
      // Tries end = limit down to pos, the last being an empty star. For "a*c" on "abcbc" the star
      // first takes everything, then gives back one character so that "c" matches the last one,
      // and the result is 5. The decrement sits in the condition so that the unsigned counter can
      // reach 0 without looping on.
      for (std::size_t end = limit + 1; end-- > pos;) {  // longest first
        long r = Match(s, ti + 1, end, limit);
        if (r >= 0) return r;
      }
      return -1;
    }
    if (pos >= limit || !One(t, s[pos])) return -1;
    return Match(s, ti + 1, pos + 1, limit);
  }

  std::vector<Token> tokens_;
  bool matchCase_;
  bool anchorStart_ = false;
  bool anchorEnd_ = false;
};

std::vector<std::string> TextLines(std::string_view text) {
  std::vector<std::string> lines = SplitLines(text);
  // Empty text still yields one empty line, so inserting "" adds a blank line and replacing a line
  // with "" blanks it instead of removing it.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CodeModule

void CodeModule::Changed() {
  // Must run after each change to lines_, or the procedure queries would answer with old line
  // numbers.
  outline_.reset();
  parent_->Collection().Parent().Changed();
}

// Builds the outline on first use and keeps it until Changed. The reference returned, and those
// Proc takes from it, are therefore good only until the module's next edit.
const std::vector<ProcedureOutline>& CodeModule::Outline() const {
  if (!outline_) {
    std::string text;
    for (const std::string& l : lines_) text.append(l).append("\n");
    outline_ = orv::vba::Outline(text);
  }
  return *outline_;
}

// Counts the lines above the first procedure, whose startLine already takes in the comments over
// it: a first startLine of 4 gives 3. A module without procedures is all declarations.
int CodeModule::CountOfDeclarationLines() const {
  const auto& procs = Outline();
  if (procs.empty()) return CountOfLines();
  int first = procs.front().startLine;
  for (const auto& p : procs) first = std::min(first, p.startLine);
  return first - 1;
}

// Joins the lines with CRLF and puts none after the last. A range that runs past the end is cut
// short, and one that starts past it gives an empty string; neither is an error.
std::string CodeModule::Lines(int startLine, int count) const {
  if (startLine < 1 || count < 0) throw VbeError(kVbeInvalidArgument, ErrorText(5));
  std::string out;
  for (int i = startLine; i < startLine + count && i <= CountOfLines(); ++i) {
    if (i > startLine) out += "\r\n";
    out += lines_[i - 1];
  }
  return out;
}

// The new text goes in before `line`. A line number beyond the end appends, whatever its size,
// without filling the gap.
void CodeModule::InsertLines(int line, std::string_view text) {
  if (line < 1) throw VbeError(kVbeInvalidArgument, ErrorText(5));
  parent_->Collection().Parent().CheckUnlocked();
  std::vector<std::string> add = TextLines(text);
  std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(line - 1), lines_.size());
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), add.begin(), add.end());
  Changed();
}

void CodeModule::AddFromString(std::string_view text) {
  int line = Outline().empty() ? CountOfLines() + 1 : CountOfDeclarationLines() + 1;
  InsertLines(line, text);
}

// Unlike Lines, this refuses a range that runs past the end instead of cutting it short. A count
// of 0 changes nothing and does not mark the project changed, but a locked project still throws.
void CodeModule::DeleteLines(int startLine, int count) {
  if (startLine < 1 || count < 0 || startLine + count - 1 > CountOfLines())
    throw VbeError(kVbeInvalidArgument, ErrorText(5));
  parent_->Collection().Parent().CheckUnlocked();
  if (count == 0) return;
  lines_.erase(lines_.begin() + (startLine - 1), lines_.begin() + (startLine - 1 + count));
  Changed();
}

// The replacement may hold several lines, in which case the lines below move down.
void CodeModule::ReplaceLine(int line, std::string_view text) {
  if (line < 1 || line > CountOfLines()) throw VbeError(kVbeInvalidArgument, ErrorText(5));
  parent_->Collection().Parent().CheckUnlocked();
  std::vector<std::string> add = TextLines(text);
  lines_.erase(lines_.begin() + (line - 1));
  lines_.insert(lines_.begin() + (line - 1), add.begin(), add.end());
  Changed();
}

// Replaces the whole text with lines already split; they are stored as given.
void CodeModule::SetLines(std::vector<std::string> lines) {
  parent_->Collection().Parent().CheckUnlocked();
  lines_ = std::move(lines);
  Changed();
}

// The four positions are both input and output. On input they bound the search, 1-based, with 0 or
// less meaning no bound; on success they hold the match, endColumn being the column after it; on
// failure they stay as they were. A caller that searches on must set the end bounds again, since
// the match has overwritten them.
bool CodeModule::Find(std::string_view target, int& startLine, int& startColumn, int& endLine, int& endColumn,
                      bool wholeWord, bool matchCase, bool patternSearch) const {
  std::u32string t = Decode(target);
  // Lines are searched one at a time, so a target holding a line break could not match.
  if (t.empty() || t.find_first_of(U"\r\n") != std::u32string::npos || lines_.empty()) return false;
  const int count = CountOfLines();
  int first = startLine <= 0 ? 1 : startLine;
  int last = endLine <= 0 || endLine > count ? count : endLine;
  std::optional<Pattern> pattern;
  // Built before t is folded, since Pattern does its own folding and needs the class ranges as
  // typed.
  if (patternSearch) pattern.emplace(t, matchCase);
  if (!matchCase)
    for (char32_t& c : t) c = Fold(c);
  for (int l = first; l <= last; ++l) {
    std::u32string s = Decode(lines_[l - 1]);
    // The column bounds apply to the first and last line of the search; lines between are searched
    // whole. An endColumn of 5 gives limit 4, so a match may cover columns 1 to 4.
    std::size_t from = l == first && startColumn > 0 ? static_cast<std::size_t>(startColumn - 1) : 0;
    std::size_t limit = l == last && endColumn > 0 ? std::min<std::size_t>(endColumn - 1, s.size()) : s.size();
    std::u32string folded = s;
    if (!matchCase)
      for (char32_t& c : folded) c = Fold(c);
    for (std::size_t pos = from; pos <= limit; ++pos) {
      long end = -1;
      if (pattern) {
        // "^" means the real start of the line. A search that begins at a later column cannot
        // match it there and moves to the next line.
        if (pattern->AnchoredStart() && pos != 0) break;
        end = pattern->MatchAt(s, pos, limit);
      } else if (pos + t.size() <= limit && folded.compare(pos, t.size(), t) == 0) {
        end = static_cast<long>(pos + t.size());
      }
      // Empty pattern matches, such as "*" on a blank line, are passed over, so a reported match
      // has at least one character.
      if (end < 0 || (pattern && static_cast<std::size_t>(end) == pos)) continue;
      // The neighbours are looked up in the full line, not within the limits, so a word cut by the
      // search range does not pass as whole.
      if (wholeWord && ((pos > 0 && IsWordChar(s[pos - 1])) ||
                        (static_cast<std::size_t>(end) < s.size() && IsWordChar(s[static_cast<std::size_t>(end)]))))
        continue;
      startLine = l;
      endLine = l;
      startColumn = static_cast<int>(pos) + 1;
      endColumn = static_cast<int>(end) + 1;
      return true;
    }
  }
  return false;
}

// The kind is part of the key because a property's Get, Let and Set procedures share one name.
// Throws when nothing matches, so callers need no check of their own.
const ProcedureOutline& CodeModule::Proc(std::string_view name, int kind) const {
  for (const ProcedureOutline& p : Outline())
    if (SameName(p.name, name) && (p.kind == kind || (kind == kProcSubOrFunction && p.kind == 0))) return p;
  throw VbeError(kVbeProcedureNotFound, ErrorText(35) + ": " + std::string(name));
}

int CodeModule::ProcBodyLine(std::string_view name, int kind) const { return Proc(name, kind).bodyLine; }
int CodeModule::ProcStartLine(std::string_view name, int kind) const { return Proc(name, kind).startLine; }

int CodeModule::ProcCountLines(std::string_view name, int kind) const {
  const ProcedureOutline& p = Proc(name, kind);
  // A procedure without an End line is taken to run to the end of the module. The count includes
  // both ends: startLine 4 and endLine 10 give 7.
  int end = p.endLine > 0 ? p.endLine : CountOfLines();
  return end - p.startLine + 1;
}

// Comments and blank lines right above a procedure belong to it. A line outside the procedures
// gives an empty name, and *kind is then set to kProcSubOrFunction; kind may be null.
std::string CodeModule::ProcOfLine(int line, int* kind) const {
  for (const ProcedureOutline& p : Outline()) {
    int end = p.endLine > 0 ? p.endLine : CountOfLines();
    if (line >= p.startLine && line <= end) {
      if (kind) *kind = p.kind;
      return p.name;
    }
  }
  if (kind) *kind = kProcSubOrFunction;
  return {};
}

// ---------------------------------------------------------------------------------------------
// VBComponent, VBComponents, References

void VBComponent::SetName(std::string_view name) {
  if (!IsValidIdentifier(name) || name.size() > kMaxComponentName)
    throw VbeError(kVbeNameInvalid, "Nombre no válido: " + std::string(name));
  VBComponent* other = parent_->Find(name);
  // Finding the component itself is allowed, so a rename that changes just the case of its name
  // works.
  if (other && other != this)
    throw VbeError(kVbeNameInUse, "El nombre coincide con el de un módulo existente: " + std::string(name));
  parent_->Parent().CheckUnlocked();
  name_ = std::string(name);
  parent_->Parent().Changed();
}

VBComponent& VBComponents::Item(int index) const {
  if (index < 1 || index > Count()) throw VbeError(kVbeSubscriptOutOfRange, ErrorText(9));
  return *items_[static_cast<std::size_t>(index - 1)];
}

VBComponent& VBComponents::Item(std::string_view name) const {
  if (VBComponent* c = Find(name)) return *c;
  throw VbeError(kVbeSubscriptOutOfRange, ErrorText(9) + ": " + std::string(name));
}

VBComponent* VBComponents::Find(std::string_view name) const {
  for (const auto& c : items_)
    if (SameName(c->Name(), name)) return c.get();
  return nullptr;
}

// Shared by the Add methods and Load. It checks neither the name nor the lock, which is why a
// protected project can be loaded; other callers must check both first. Components are held by
// pointer, so references to them survive growth of the vector.
VBComponent& VBComponents::Append(std::string name, ComponentType type, int designerIndex) {
  items_.push_back(std::unique_ptr<VBComponent>(new VBComponent(this, std::move(name), type, designerIndex)));
  parent_->Changed();
  return *items_.back();
}

VBComponent& VBComponents::Add(ComponentType type) {
  if (type != ComponentType::StdModule && type != ComponentType::ClassModule)
    throw VbeError(kVbeInvalidArgument, ErrorText(5));
  parent_->CheckUnlocked();
  std::string base = type == ComponentType::StdModule ? "Module" : "Class";
  // Takes the lowest free number: with Module1 and Module3 present, the new module is Module2.
  for (int n = 1;; ++n) {
    std::string name = base + std::to_string(n);
    if (!Find(name)) return Append(name, type, 0);
  }
}

// The index must have been registered with Vbe::RegisterDesigner. The component takes the
// designer's own name if it is valid and free, otherwise the first free "Designer1", "Designer2"
// and so on.
VBComponent& VBComponents::AddMTDesigner(int index) {
  const DesignerInfo* info = parent_->Collection().VBE().Designer(index);
  if (!info) throw VbeError(kVbeInvalidArgument, ErrorText(5) + ": diseñador " + std::to_string(index));
  parent_->CheckUnlocked();
  std::string name = info->componentName;
  if (!IsValidIdentifier(name) || Find(name))
    for (int n = 1;; ++n)
      if (name = "Designer" + std::to_string(n); !Find(name)) break;
  // Adds the type library the designer needs. Removing the component later leaves this reference
  // in place.
  if (!info->typeLibrary.empty()) parent_->References().AddByName(info->typeLibrary);
  return Append(name, ComponentType::Designer, index);
}

// Destroys the component along with its code module, so references and pointers to either are
// invalid afterwards.
void VBComponents::Remove(VBComponent& component) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& c) { return c.get() == &component; });
  if (it == items_.end()) throw VbeError(kVbeInvalidArgument, ErrorText(5));
  parent_->CheckUnlocked();
  items_.erase(it);
  parent_->Changed();
}

const Reference& References::Item(int index) const {
  if (index < 1 || index > Count()) throw VbeError(kVbeSubscriptOutOfRange, ErrorText(9));
  return items_[static_cast<std::size_t>(index - 1)];
}

// Adding a name already present does nothing. Unlike component names, reference names are compared
// with case.
void References::AddByName(std::string_view name) {
  for (const Reference& r : items_)
    if (r.Name() == name) return;
  items_.emplace_back(std::string(name));
}

// ---------------------------------------------------------------------------------------------
// VBProject

VBProject::VBProject(orv::vba::VBProjects* parent, ProjectType type)
    : parent_(parent), type_(type), components_(this) {
  // A new project gets its own id; Load replaces it with the one in the file data.
  data_.id = NewProjectId();
}

// Called before edits to module text and before components are added, renamed or removed.
// SetProtection does not call it, so protection can be switched off again.
void VBProject::CheckUnlocked() const {
  if (data_.protection == 1) throw VbeError(kVbeProjectLocked, "El proyecto está protegido y no puede modificarse");
}

void VBProject::SetName(std::string_view name) {
  if (!IsValidIdentifier(name)) throw VbeError(kVbeNameInvalid, "Nombre no válido: " + std::string(name));
  data_.name = std::string(name);
  Changed();
}

namespace {
// The setters call this before storing, so a rejected text leaves the old value and does not mark
// the project changed.
void CheckOneLine(std::string_view text) {
  if (text.find_first_of("\r\n") != std::string_view::npos)
    throw VbeError(kVbeInvalidArgument, ErrorText(5));
}
}  // namespace

void VBProject::SetDescription(std::string_view text) {
  CheckOneLine(text);
  data_.description = std::string(text);
  Changed();
}

void VBProject::SetHelpFile(std::string_view text) {
  CheckOneLine(text);
  data_.helpFile = std::string(text);
  Changed();
}

void VBProject::SetHelpContextID(std::int32_t id) {
  data_.helpContextId = id;
  Changed();
}

void VBProject::SetBuildFileName(std::string_view path) {
  CheckOneLine(path);
  data_.buildFileName = std::string(path);
  Changed();
}

void VBProject::SetProtection(int protection) {
  if (protection != 0 && protection != 1) throw VbeError(kVbeInvalidArgument, ErrorText(5));
  data_.protection = protection;
  Changed();
}

// Throws while the project has no file, and Save relies on this: saving a new project reports
// kVbeNotSaved until SaveAs has given it a path.
const std::string& VBProject::FileName() const {
  if (fileName_.empty()) throw VbeError(kVbeNotSaved, "El proyecto no se ha guardado");
  return fileName_;
}

// data_ holds the project's plain properties; its reference and component lists are filled here
// from the live collections, in their order.
ProjectData VBProject::Snapshot() const {
  ProjectData d = data_;
  d.references.clear();
  for (const Reference& r : references_.items_) d.references.push_back(r.Name());
  d.components.clear();
  for (const auto& c : components_.items_)
    d.components.push_back({c->Name(), c->Type(), c->DesignerIndex(), c->CodeModule().AllLines()});
  return d;
}

void VBProject::Load(ProjectData data, std::string fileName) {
  references_.items_.clear();
  for (const std::string& r : data.references) references_.items_.emplace_back(r);
  components_.items_.clear();
  for (ProjectComponent& c : data.components) {
    VBComponent& added = components_.Append(c.name, c.type, c.designerIndex);
    // Writes the lines directly, since SetLines would check the lock and report a change for each
    // module.
    added.CodeModule().lines_ = std::move(c.lines);
  }
  // The lists now live in the collections, so data_ keeps no second copy that could go stale.
  data.references.clear();
  data.components.clear();
  data_ = std::move(data);
  fileName_ = std::move(fileName);
  // Set last, because Append reports a change for each component added above.
  saved_ = true;
}

void VBProject::SaveAs(const std::string& path) {
  try {
    WriteProjectFile(path, Snapshot());
  } catch (const ProjectFileError& e) {
    throw VbeError(kVbeFileError, e.what());
  }
  // Reached only when the write succeeded; after a failure the project keeps its former file name
  // and saved state.
  fileName_ = path;
  saved_ = true;
}

void VBProject::Save() { SaveAs(FileName()); }

// Compiles a snapshot first and touches the file and the registry after that, so an exception from
// compiling leaves the existing library and its registration as they were. The compiler is reached
// through the Vbe's CompileModules.
void VBProject::MakeCompiledFile() {
  CompiledLibrary library = CompiledLibraryOf(Snapshot());
  const Vbe& vbe = parent_->VBE();
  CompileLibrary(library, [&vbe](const std::vector<ModuleSource>& modules) { return vbe.CompileModules(modules); });
  const std::string& path = data_.buildFileName;
  if (path.empty()) throw VbeError(kVbeFileError, "El proyecto no tiene nombre de biblioteca (BuildFileName)");
  try {
    // The classes of the library being replaced leave the registry first (a renamed class or
    // project leaves no key behind).
    try {
      // Has to come before the write, while the old file can still be read to learn which classes
      // it registered.
      UnregisterCompiledFile(path);
    } catch (const ProjectFileError&) {
      // No readable library there: nothing to unregister.
    }
    WriteCompiledFile(path, library);
    RegisterLibrary(path, library);
  } catch (const ProjectFileError& e) {
    throw VbeError(kVbeFileError, e.what());
  }
}

// Writes the compiled library to the given path without touching the registry or the project's
// BuildFileName.
void VBProject::MakeCompiledFileAt(const std::string& path) const {
  CompiledLibrary library = CompiledLibraryOf(Snapshot());
  const Vbe& vbe = parent_->VBE();
  CompileLibrary(library, [&vbe](const std::vector<ModuleSource>& modules) { return vbe.CompileModules(modules); });
  if (path.empty()) throw VbeError(kVbeFileError, "No hay nombre de archivo para la biblioteca compilada");
  try {
    WriteCompiledFile(path, library);
  } catch (const ProjectFileError& e) {
    throw VbeError(kVbeFileError, e.what());
  }
}

// ---------------------------------------------------------------------------------------------
// VBProjects, Vbe

VBProject& VBProjects::Item(int index) const {
  if (index < 1 || index > Count()) throw VbeError(kVbeSubscriptOutOfRange, ErrorText(9));
  return *items_[static_cast<std::size_t>(index - 1)];
}

// Returns the first match. Add picks a free name, but Open keeps the one in the file, so two open
// projects can share a name.
VBProject& VBProjects::Item(std::string_view name) const {
  for (const auto& p : items_)
    if (SameName(p->Name(), name)) return *p;
  throw VbeError(kVbeSubscriptOutOfRange, ErrorText(9) + ": " + std::string(name));
}

VBProject& VBProjects::Add(ProjectType type) {
  auto project = std::unique_ptr<VBProject>(new VBProject(this, type));
  for (int n = 1;; ++n) {
    std::string name = "Project" + std::to_string(n);
    if (std::none_of(items_.begin(), items_.end(), [&](const auto& p) { return SameName(p->Name(), name); })) {
      project->data_.name = name;
      break;
    }
  }
  items_.push_back(std::move(project));
  // A new project becomes active only when none is; Open, in contrast, makes its project active in
  // any case.
  if (!vbe_->ActiveVBProject()) vbe_->SetActiveVBProject(items_.back().get());
  return *items_.back();
}

// The file is read before anything is created, so a failed read leaves the collection and the
// active project unchanged.
VBProject& VBProjects::Open(const std::string& path) {
  ProjectData data;
  try {
    data = ReadProjectFile(path);
  } catch (const ProjectFileError& e) {
    throw VbeError(kVbeFileError, e.what());
  }
  auto project = std::unique_ptr<VBProject>(new VBProject(this, ProjectType::StandAlone));
  project->Load(std::move(data), path);
  items_.push_back(std::move(project));
  vbe_->SetActiveVBProject(items_.back().get());
  return *items_.back();
}

void VBProjects::Remove(VBProject& project) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &project; });
  if (it == items_.end()) throw VbeError(kVbeInvalidArgument, ErrorText(5));
  if (vbe_->onProjectRemoved_) {
    // The hook may look the project up, not change the collection: keep a copy of the function.
    auto hook = vbe_->onProjectRemoved_;
    hook(project);
    // Looks the project up again, as the iterator would be invalid had the hook altered the
    // collection; if the project is already gone there is nothing left to do.
    it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &project; });
    if (it == items_.end()) return;
  }
  // Cleared before the erase so that the active pointer does not outlive the project. The first
  // remaining project then takes its place.
  if (vbe_->ActiveVBProject() == &project) vbe_->SetActiveVBProject(nullptr);
  items_.erase(it);
  if (!vbe_->ActiveVBProject() && !items_.empty()) vbe_->SetActiveVBProject(items_.front().get());
}

// Registering an index again replaces its entry, so an index appears once.
void Vbe::RegisterDesigner(int index, DesignerInfo info) {
  for (auto& [i, d] : designers_)
    if (i == index) {
      d = std::move(info);
      return;
    }
  designers_.emplace_back(index, std::move(info));
}

// Null when the index is unknown. The pointer goes into the designers_ vector, so it should not be
// kept across a later RegisterDesigner call.
const DesignerInfo* Vbe::Designer(int index) const {
  for (const auto& [i, d] : designers_)
    if (i == index) return &d;
  return nullptr;
}

}  // namespace orv::vba
