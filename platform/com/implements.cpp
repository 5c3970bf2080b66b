// Compile-time check of `Implements`: the procedures of a class that implements a described
// interface must match the interface's members.
#include <cctype>

#include "com/vbabridge.h"
#include "vba/compile_text.h"

namespace orv::com {

namespace {

// Breaks at CR, LF and CR LF, and returns at least one element, so empty text gives one empty
// line. Element i is line i + 1 of the module, and CheckImplements and ParseDeclaration rely on
// that numbering.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      // CR LF must count as one break, otherwise an empty line would appear after each such line
      // and the reported line numbers would drift.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(cur));
      // A moved-from string has an unspecified value, so it is cleared before it collects the next
      // line.
      cur.clear();
    } else if (c == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  lines.push_back(std::move(cur));
  return lines;
}

std::string Trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

// Words of a declaration, with the parenthesised parameter list kept apart.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      if (!cur.empty()) out.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// The line text without a trailing comment (quotes respected).
std::string StripComment(const std::string& line) {
  // A doubled quote inside a literal flips the flag twice, so "a""b'c" is still read as one string
  // and its apostrophe starts no comment.
  bool inString = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') inString = !inString;
    else if (line[i] == '\'' && !inString) return line.substr(0, i);
  }
  return line;
}

// One parameter as the user wrote it. ByVal and ByRef are skipped while parsing and not kept here,
// so the two spellings compare as equal.
struct UserParam {
  bool paramArray = false;
  bool isArray = false;
  bool optional = false;
  std::string type;  // empty: Variant
};

struct UserDecl {
  bool isFunction = false;
  std::vector<UserParam> params;
};

// Parses "[Public|Private] [Static] Sub|Function Name(params) [As T]" (continuations joined).
bool ParseDeclaration(const std::vector<std::string>& lines, int line, UserDecl& out) {
  std::string text;
  // The line argument is 1-based. Zero or a number past the end collects no text, and the search
  // for parentheses below then returns false.
  for (int i = line - 1; i >= 0 && std::size_t(i) < lines.size(); ++i) {
    std::string l = Trim(StripComment(lines[std::size_t(i)]));
    if (l.size() >= 2 && l.ends_with(" _")) {
      // Drops the underscore but keeps the blank before it, so the words on both sides of the
      // continuation stay apart.
      text += l.substr(0, l.size() - 1);
      continue;
    }
    text += l;
    break;
  }
  std::size_t open = text.find('(');
  // The first '(' and the last ')' delimit the list, so the inner pair of "ParamArray ParamList()
  // As Variant" stays part of the parameter.
  std::size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  for (const std::string& w : Words(text.substr(0, open))) {
    if (vba::EqualsNoCase(w, "Function")) out.isFunction = true;
  }
  std::string inner = text.substr(open + 1, close - open - 1);
  // Split on commas outside parentheses and quotes.
  std::vector<std::string> parts;
  int depth = 0;
  bool inString = false;
  std::string cur;
  for (char c : inner) {
    if (c == '"') inString = !inString;
    if (!inString && c == '(') ++depth;
    if (!inString && c == ')') --depth;
    if (!inString && depth == 0 && c == ',') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // An empty list "()" yields no parameter. After a comma the last piece is kept even when blank,
  // so "a As Long," fails below for want of a name.
  if (!Trim(cur).empty() || !parts.empty()) parts.push_back(cur);
  for (const std::string& part : parts) {
    std::string p = part;
    // Cuts the default value off: "Optional x As Long = 5" is parsed as "Optional x As Long".
    if (std::size_t eq = p.find('='); eq != std::string::npos) p = p.substr(0, eq);
    UserParam up;
    std::vector<std::string> w = Words(p);
    std::size_t i = 0;
    for (; i < w.size(); ++i) {
      if (vba::EqualsNoCase(w[i], "Optional")) up.optional = true;
      else if (vba::EqualsNoCase(w[i], "ParamArray")) up.paramArray = true;
      else if (vba::EqualsNoCase(w[i], "ByVal") || vba::EqualsNoCase(w[i], "ByRef")) continue;
      else break;
    }
    if (i >= w.size()) return false;
    std::string name = w[i++];
    // The array mark may touch the name, as in "ParamList()", or stand apart as a word of its own.
    // The name itself is not compared with the interface.
    if (name.ends_with("()")) up.isArray = true;
    else if (i < w.size() && w[i] == "()") {
      up.isArray = true;
      ++i;
    }
    if (i + 1 < w.size() && vba::EqualsNoCase(w[i], "As")) up.type = w[i + 1];
    out.params.push_back(std::move(up));
  }
  return true;
}

// Maps a type name, ignoring case, to its automation type. No name means Variant, and VT_EMPTY
// tells ParamMatches to compare the name itself with the interface's type name.
VARTYPE TypeOfName(const std::string& t) {
  static const std::pair<const char*, VARTYPE> kTypes[] = {
      {"Long", VT_I4},     {"Integer", VT_I2}, {"Double", VT_R8},  {"Single", VT_R4},   {"String", VT_BSTR},
      {"Boolean", VT_BOOL}, {"Date", VT_DATE}, {"Variant", VT_VARIANT}, {"Object", VT_DISPATCH},
      {"Currency", VT_CY}, {"Byte", VT_UI1}};
  if (t.empty()) return VT_VARIANT;
  for (auto& [n, vt] : kTypes)
    if (vba::EqualsNoCase(n, t)) return vt;
  return VT_EMPTY;  // a named type
}

// Compares the type and the array form only. A wanted array of Variant is met by "ParamArray
// ParamList() As Variant", but not by "ByVal ParamList As Variant". Whether the parameter is
// Optional plays no part.
bool ParamMatches(const ParamDesc& want, const UserParam& have) {
  if (want.type & VT_ARRAY) {
    VARTYPE element = TypeOfName(have.type);
    return have.paramArray && element == (want.type & VT_TYPEMASK);
  }
  if (have.paramArray || have.isArray) return false;
  VARTYPE vt = TypeOfName(have.type);
  // User code has no separate name for VT_INT in the table above, so such a parameter is declared
  // As Long.
  VARTYPE w = want.type == VT_INT ? VT_I4 : want.type;
  if (vt == VT_EMPTY) return !want.typeName.empty() && vba::EqualsNoCase(want.typeName, have.type);
  if (vt == w) return true;
  // A parameter of an enum or interface type may be declared with the enum's or the interface's name
  // (checked above) or with its automation type.
  return false;
}

}  // namespace

// Returns the first problem found, in order of modules, lines and interface members, or nullopt.
// An Implements line whose interface is in none of the libraries is passed over without an error.
std::optional<vba::CompileError> CheckImplements(const std::vector<vba::ModuleSource>& modules,
                                                 const std::vector<const TypeLibDesc*>& libs) {
  for (const vba::ModuleSource& mod : modules) {
    if (!mod.isClass) continue;
    std::vector<std::string> lines = SplitLines(mod.text);
    std::vector<vba::ProcedureOutline> procs;
    bool outlined = false;
    for (std::size_t li = 0; li < lines.size(); ++li) {
      std::vector<std::string> w = Words(Trim(StripComment(lines[li])));
      if (w.size() != 2 || !vba::EqualsNoCase(w[0], "Implements")) continue;
      const InterfaceDesc* iface = nullptr;
      // The first library that knows the name wins, so the order of libs decides between
      // interfaces of the same name.
      for (const TypeLibDesc* lib : libs)
        if (!iface) iface = lib->FindInterface(w[1]);
      if (!iface) continue;
      // The outline is made at the first known Implements line and reused for further ones in the
      // same module.
      if (!outlined) {
        procs = vba::Outline(mod.text);
        outlined = true;
      }
      const int implLine = int(li) + 1;
      // Names already handled. A name listed more than once, as the read and write halves of a
      // property can be, is checked at its first entry only.
      std::vector<std::string> done;
      for (const MemberDesc* m : iface->AllMembers()) {
        bool seen = false;
        for (const std::string& d : done) seen = seen || vba::EqualsNoCase(d, m->name);
        if (seen) continue;
        done.push_back(m->name);
        // Builds the procedure name the user must have written, for example
        // Indicator_OnCalculateBar.
        std::string want = iface->name + "_" + m->name;
        const vba::ProcedureOutline* found = nullptr;
        for (const auto& p : procs)
          if (vba::EqualsNoCase(p.name, want)) found = &p;
        // With no procedure to point at, the error goes to the Implements line. A wrong signature
        // is reported at the procedure's own line.
        if (!found)
          return vba::CompileError{mod.name, implLine,
                                   vba::CompileText(vba::CompileMessage::MemberNotImplemented, {m->name, iface->name})};
        // Properties are checked by name only; methods and events by signature.
        if (m->kind != MemberKind::Method) continue;
        UserDecl decl;
        // The counts must be equal before the loop below indexes both lists with one i. A member
        // without a result needs a Sub, one with a result a Function.
        bool ok = ParseDeclaration(lines, found->bodyLine, decl) && decl.params.size() == m->params.size() &&
                  decl.isFunction == (m->result != VT_EMPTY);
        for (std::size_t i = 0; ok && i < m->params.size(); ++i) ok = ParamMatches(m->params[i], decl.params[i]);
        if (!ok)
          return vba::CompileError{mod.name, found->bodyLine,
                                   vba::CompileText(vba::CompileMessage::DeclarationDoesNotMatch)};
      }
    }
  }
  return std::nullopt;
}

// The context is taken by value, so adding the libraries' names leaves the caller's copy
// unchanged. The Implements check runs only on modules that compiled, and ordinary compile errors
// are therefore reported first.
vba::CompileResult CompileProject(const std::vector<vba::ModuleSource>& modules,
                                  const std::vector<const TypeLibDesc*>& libs, vba::CompileContext context) {
  for (const TypeLibDesc* lib : libs) AddToCompileContext(*lib, context);
  vba::CompileResult result = vba::Compile(modules, context);
  if (result.error) return result;
  if (auto err = CheckImplements(modules, libs)) {
    // Drops the compiled program, so that a result with this error carries nothing to run.
    result.program.reset();
    result.error = std::move(err);
  }
  return result;
}

}  // namespace orv::com
