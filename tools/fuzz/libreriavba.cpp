// The compiled library of user code read from any bytes, as the class loader reads it. An input
// that starts with the file's magic is the file itself; any other input is the body, given the
// header with its length and checksum, so that the body's parser is reached past the checksum.
// A library that reads is formatted again into the same bytes, and its modules go to the compiler
// as the loader hands them over.
#include "fuzz.h"

#include "vba/project_library.h"
#include "vba/vba.h"

#include <cstring>
#include <string>

namespace {

void PutLittleEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string WithHeader(std::string_view body) {
  std::string file = "ORVVBLIB";
  PutLittleEndian(file, orv::vba::kCompiledFormat, 4);
  PutLittleEndian(file, body.size(), 4);
  PutLittleEndian(file, orv::vba::CompiledBodyChecksum(body), 8);
  file.append(body);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = orv::fuzz::Text(data, size);
  const std::string path =
      orv::fuzz::WriteScratch("Libreria.orvlib", input.substr(0, 8) == "ORVVBLIB" ? std::string(input) : WithHeader(input));
  orv::vba::CompiledLibrary library;
  try {
    library = orv::vba::ReadCompiledFile(path);
  } catch (const orv::vba::ProjectFileError&) {
    return 0;
  }
  const std::string bytes = orv::vba::FormatCompiledFile(library);
  orv::vba::CompiledLibrary again;
  try {
    again = orv::vba::ParseCompiledFile(bytes);
  } catch (const orv::vba::ProjectFileError&) {
    orv::fuzz::Fail("a library that reads cannot be read once formatted again");
  }
  orv::fuzz::Check(orv::vba::FormatCompiledFile(again) == bytes, "a library formatted again reads differently");
  orv::vba::Compile(library.Sources());
  return 0;
}
