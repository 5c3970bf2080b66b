// User code fed to the language's lexer, parser and compiler as any text: a compile error must be
// a CompileError naming a line of the module, never a crash, a hang or another exception. The
// editor's procedure outline reads the same text. Inputs of odd length are compiled as a class
// module, even ones as a standard module; codigovba.dict holds the language's words for the fuzzer.
#include "fuzz.h"

#include "vba/vba.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(orv::fuzz::Text(data, size));
  orv::vba::CompileContext context;
  context.globalObjects = {"APP"};
  context.constants = {{"AtMarket", 1}, {"Close", 4}};
  const bool isClass = size % 2 == 1;
  const orv::vba::CompileResult result = orv::vba::Compile({{isClass ? "Clase1" : "Module1", text, isClass}}, context);
  if (result.error) {
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r')) + 1;
    orv::fuzz::Check(result.error->line >= 0 && result.error->line <= lines + 1, "a compile error names a line the module does not have");
  } else {
    orv::fuzz::Check(result.program != nullptr, "a compile without error gave no program");
  }
  for (const orv::vba::ProcedureOutline& p : orv::vba::Outline(text))
    orv::fuzz::Check(p.startLine >= 1 && p.startLine <= p.bodyLine && (p.endLine == 0 || p.endLine >= p.bodyLine),
                     "a procedure outline is out of order");
  return 0;
}
