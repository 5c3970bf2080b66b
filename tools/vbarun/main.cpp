// vbarun FILE.bas: compiles a standard module and runs its Sub Main.
//
// Debug.Print and MsgBox write to standard output; compile and runtime errors go to standard
// error with their line. Exit status: 0 ran to the end, 1 compile error (or no Sub Main),
// 2 runtime error, 3 the file could not be read.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "vba/vba.h"

namespace {

class ConsoleHost : public orv::vba::Host {
 public:
  void DebugPrint(const std::string& line) override {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  int MsgBox(const std::string& prompt, int buttons, const std::string& title) override {
    (void)buttons;
    if (!title.empty()) std::printf("[%s] ", title.c_str());
    std::printf("%s\n", prompt.c_str());
    return 1;  // vbOK
  }
};

std::string ModuleName(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = base.find('.');
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vbarun FILE.bas\n");
    return 3;
  }
  std::string path = argv[1];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
    return 3;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string source = text.str();
  // A UTF-8 byte-order mark is not part of the code.
  if (source.compare(0, 3, "\xEF\xBB\xBF") == 0) source.erase(0, 3);

  orv::vba::CompileResult compiled = orv::vba::Compile({{ModuleName(path), source, false}});
  if (compiled.error) {
    std::fprintf(stderr, "%s:%d: compile error: %s\n", path.c_str(), compiled.error->line,
                 compiled.error->message.c_str());
    return 1;
  }
  ConsoleHost host;
  orv::vba::Runtime runtime(compiled.program, host);
  if (!runtime.HasProcedure("Main")) {
    std::fprintf(stderr, "%s: compile error: Sub Main not found\n", path.c_str());
    return 1;
  }
  orv::vba::Outcome out = runtime.Call("Main");
  std::fflush(stdout);
  if (out.kind == orv::vba::Outcome::Error) {
    const orv::vba::RuntimeError& e = *out.error;
    std::fprintf(stderr, "%s:%d: runtime error %d: %s\n", path.c_str(), e.line, e.number, e.description.c_str());
    return 2;
  }
  if (out.kind == orv::vba::Outcome::Cancelled) {
    std::fprintf(stderr, "%s: cancelled\n", path.c_str());
    return 2;
  }
  return 0;
}
