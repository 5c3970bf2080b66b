// Lexer and parser of one module (internal to platform/vba).
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "vba/ast.h"
#include "vba/vba.h"

namespace orv::vba::detail {

// Thrown by the parser and the compiler; Compile turns it into CompileResult::error.
struct CompileFailure {
  int line;
  std::string message;
};

// Ends the parse or compile of a module with an error at a line.
[[noreturn]] inline void Fail(int line, std::string msg) { throw CompileFailure{line, std::move(msg)}; }

// The type of a type character (%, &, !, #, @, $); Variant for none.
VType TypeFromSuffix(char s);

std::unique_ptr<ModuleAst> ParseModule(const std::string& name, const std::string& text, bool isClass);

// Names the language keeps out of user code on purpose (native declarations, processes, object
// creation by name, files, forms, DoEvents); null when `lowerName` is not one of them.
const char* ExcludedFeature(const std::string& lowerName);

}  // namespace orv::vba::detail
