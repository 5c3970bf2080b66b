// Helpers shared by the language tests: a host that captures Debug.Print and MsgBox, and a
// runner that compiles one module and calls its Sub Main.
#pragma once

#include <string>
#include <vector>

#include "vba/vba.h"

namespace vbatest {

class CaptureHost : public orv::vba::Host {
 public:
  void DebugPrint(const std::string& line) override { lines.push_back(line); }
  int MsgBox(const std::string& prompt, int buttons, const std::string& title) override {
    lines.push_back("MsgBox[" + std::to_string(buttons) + "," + title + "]: " + prompt);
    return answer;
  }
  std::string Text() const {
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i) s += '\n';
      s += lines[i];
    }
    return s;
  }
  std::vector<std::string> lines;
  int answer = 1;
};

// Output of Sub Main of the modules, or "compile error L: message" / "runtime error N at L: description".
inline std::string RunMainOf(const std::vector<orv::vba::ModuleSource>& modules,
                             const orv::vba::CompileContext& ctx = {}) {
  auto compiled = orv::vba::Compile(modules, ctx);
  if (compiled.error) return "compile error " + std::to_string(compiled.error->line) + ": " + compiled.error->message;
  CaptureHost host;
  orv::vba::Runtime rt(compiled.program, host);
  orv::vba::Outcome out = rt.Call("Main");
  std::string text = host.Text();
  if (out.kind == orv::vba::Outcome::Error) {
    if (!text.empty()) text += '\n';
    text += "runtime error " + std::to_string(out.error->number) + " at " + std::to_string(out.error->line) + ": " +
            out.error->description;
  } else if (out.kind == orv::vba::Outcome::Cancelled) {
    text += "cancelled";
  }
  return text;
}

// The same for a single module "Module1".
inline std::string RunMain(const std::string& source, const orv::vba::CompileContext& ctx = {}) {
  return RunMainOf({{"Module1", source, false}}, ctx);
}

}  // namespace vbatest
