// What the fuzz targets share: the libFuzzer entry points, a scratch folder for the readers that
// take a path, the archive exceptions turned into a yes or no, and the checks that stop a run when
// a reader broke its promise (lost the state it had, wrote back other bytes than it read).
//
// Every target defines LLVMFuzzerTestOneInput (and, when it needs set-up, LLVMFuzzerInitialize).
// Built with -DORV_FUZZ=ON they link libFuzzer; in the ordinary build they link replay.cpp, which
// feeds them the committed corpus and the kept findings, so the test suite runs them without clang.
#pragma once

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/msgbox.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace orv::fuzz {

// Stops the run (a crash libFuzzer keeps, a failed replay) with what went wrong.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

inline void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// The bytes as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A folder of this process under the temporary folder ("orv-fuzz-XXXXXX/"), made at the first
// call and removed at a normal exit (a crash leaves it for the post-mortem).
inline const std::string& Scratch() {
  static const std::string folder = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/orv-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) Fail("no scratch folder in the temporary folder");
    static const std::string made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return pattern + "/";
  }();
  return folder;
}

// Writes `bytes` as the file `name` in the scratch folder (replacing it) and returns its path.
inline std::string WriteScratch(const std::string& name, std::string_view bytes) {
  const std::string path = Scratch() + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) Fail("cannot write the scratch file");
  return path;
}

// Answers every message box with its default button without writing it out, so that a reader that
// tells the user about a damaged file neither blocks nor floods the run's output.
inline void SilenceMessageBoxes() {
  struct Silent : ModalDriver {
    int MessageBox(const MessageBoxRequest& request) override { return DefaultButton(request.type); }
  };
  static Silent driver;
  SetModalDriver(&driver);
}

// Runs `load`; true when it finished, false when it threw a CException (which is freed). Any other
// exception goes on and stops the run: the readers promise the archive and file exceptions only.
template <class F>
bool Attempt(F&& load) {
  try {
    load();
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

// The bytes an object writes into a storing archive over a memory file.
template <class T>
std::string Stored(T& object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
  }
  const auto length = static_cast<std::size_t>(file.GetLength());
  return std::string(reinterpret_cast<const char*>(file.GetData()), length);
}

// Loads `object` from the bytes through a loading archive over a memory file (the path the
// program's Load takes after opening the file). True when the whole load finished.
template <class T>
bool LoadFrom(T& object, std::string_view bytes) {
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  return Attempt([&] {
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
  });
}

// The promise of the archive readers: a load that fails leaves the object as it was, and what a
// finished load holds is written back and read again into the same bytes (`T` must be default
// constructible).
template <class T>
void CheckArchiveReader(T& object, std::string_view bytes) {
  const std::string before = Stored(object);
  if (!LoadFrom(object, bytes)) {
    Check(Stored(object) == before, "a failed load changed what the object held");
    return;
  }
  const std::string written = Stored(object);
  if (written.empty()) return;  // a writer that refuses to store an empty object
  T again;
  Check(LoadFrom(again, written), "what a finished load holds cannot be read back");
  Check(Stored(again) == written, "what a finished load holds reads back differently");
}

}  // namespace orv::fuzz
