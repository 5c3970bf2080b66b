// A scratch application directory for the instrument tests: XDG_DATA_HOME, XDG_CONFIG_HOME and
// the profile point into a temporary folder, and a scripted modal driver records message boxes.
#pragma once

#include "base/msgbox.h"
#include "profile/profile.h"
#include "profile/registry.h"
#include "utilkit/appdir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace orv::instruments_test {

// SetUp and TearDown form a pair around each test: the first redirects process-wide environment
// variables and the configuration root, the second puts them back and deletes the folder. A
// derived fixture that overrides either one has to call the version here too.
class InstrumentFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string; afterwards it holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-instr-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern + "/";
    for (Saved& saved : saved_) {
      const char* value = std::getenv(saved.name);
      // An unset variable and one set to empty text are told apart, since TearDown must unset the
      // first and restore the second. The text is copied because a later setenv may invalidate the
      // pointer from getenv.
      saved.had = value != nullptr;
      saved.value = value ? value : "";
    }
    ::setenv("XDG_DATA_HOME", (root_ + "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ + "config").c_str(), 1);
    orv::SetConfigRootForTest(root_ + "config");
    appDir_ = std::string(GetAppDirectory().View());
    std::filesystem::create_directories(appDir_ + "Temp");
    std::filesystem::create_directories(appDir_ + "Datos/General");
  }
  void TearDown() override {
    orv::SetConfigRootForTest("");
    for (const Saved& saved : saved_) {
      if (saved.had) ::setenv(saved.name, saved.value.c_str(), 1);
      else ::unsetenv(saved.name);
    }
    // With an error_code, remove_all reports a failed deletion there instead of throwing out of
    // TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // A path inside the application directory.
  std::string App(std::string_view relative) const { return appDir_ + std::string(relative); }

  static void Write(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The number of entries left in the application's Temp folder.
  std::size_t TempEntries() const {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(appDir_ + "Temp")) {
      (void)entry;
      ++n;
    }
    return n;
  }

  orv::ScriptedModalDriver boxes_;
  // Declared after boxes_ because it binds to it: members are built in this order and destroyed in
  // reverse, so the driver outlives its installation.
  orv::ScopedModalDriver installed_{boxes_};
  std::string root_;
  std::string appDir_;

 private:
  struct Saved {
    const char* name;
    bool had = false;
    std::string value;
  };
  Saved saved_[2] = {{"XDG_DATA_HOME", false, {}}, {"XDG_CONFIG_HOME", false, {}}};
};

// Bytes laid out by hand: a record of `size` zero bytes with values put at given offsets.
class Bytes {
 public:
  explicit Bytes(std::size_t size) : bytes_(size, '\0') {}
  Bytes& Int(std::size_t offset, std::int32_t value) {
    // Lowest byte first whatever the host's byte order: -6 becomes FA FF FF FF. at() throws when
    // the value would run past the record.
    for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& Double(std::size_t offset, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i) bytes_.at(offset + i) = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return *this;
  }
  // Raw bytes (already Windows-1252).
  Bytes& Text(std::size_t offset, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) bytes_.at(offset + i) = text[i];
    return *this;
  }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

// The archive's count form.
inline std::string CountBytes(std::uint32_t count) {
  std::string out;
  // 0xFFFF itself takes the long form, since two FF bytes mark it: 2 gives 02 00, while 65535
  // gives FF FF FF FF 00 00.
  if (count < 0xFFFF) {
    out += static_cast<char>(count & 0xFF);
    out += static_cast<char>(count >> 8);
  } else {
    out += "\xFF\xFF";
    for (int i = 0; i < 4; ++i) out += static_cast<char>((count >> (8 * i)) & 0xFF);
  }
  return out;
}

}  // namespace orv::instruments_test
