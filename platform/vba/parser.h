// Lexer and parser of one module (internal to platform/vba).
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vba/ast.h"
#include "vba/compile_text.h"
#include "vba/vba.h"

namespace orv::vba::detail {

// Thrown by the parser and the compiler; Compile turns it into CompileResult::error.
struct CompileFailure {
  int line;
  std::string message;
};

// Ends the parse or compile of a module with an error at a line, in the words of compile_text.h.
[[noreturn]] inline void Fail(int line, CompileMessage message, std::initializer_list<std::string_view> args = {}) {
  throw CompileFailure{line, CompileText(message, args)};
}

// The type of a type character (%, &, !, #, @, $); Variant for none.
VType TypeFromSuffix(char s);

std::unique_ptr<ModuleAst> ParseModule(const std::string& name, const std::string& text, bool isClass);

// Names the language keeps out of user code on purpose (native declarations, processes, object
// creation by name, files, forms, DoEvents), with what the compiler says of it; nothing when
// `lowerName` is not one of them.
std::optional<CompileMessage> ExcludedFeature(const std::string& lowerName);

}  // namespace orv::vba::detail
