// Temporary folders for the tests, and a fixture that points the application directory and the
// profile at them.
#pragma once

#include "profile/profile.h"
#include "profile/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace orv::utilkit_test {

// A folder of its own for one test, removed with its contents on destruction. The path ends in a
// slash, so joining a relative name is plain concatenation.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-utilkit-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer.
    if (::mkdtemp(pattern.data())) path_ = pattern + "/";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the folder while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const { return path_ + std::string(relative); }

  std::string Write(std::string_view relative, std::string_view content = {}) const {
    const std::string full = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    // The temporary stream closes at the end of this statement, so the content is written before
    // the path is returned.
    std::ofstream(full, std::ios::binary) << content;
    return full;
  }

  // A file that cannot be opened reads as an empty text.
  static std::string Read(const std::string& full) {
    std::ifstream in(full, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

// XDG_DATA_HOME and the configuration folder in a scratch folder; the profile named as the
// workstation names it.
class AppFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Saved& saved : saved_) {
      const char* value = std::getenv(saved.name);
      // Tells an unset variable from an empty one, so TearDown can unset it again.
      saved.had = value != nullptr;
      saved.value = value ? value : "";
    }
    ::setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
    orv::SetConfigRootForTest(scratch_ / "config");
    orv::AppProfile().SetRegistryKey("Kov");
    orv::AppProfile().SetAppName("Orvantis 2.0");
  }
  void TearDown() override {
    orv::SetConfigRootForTest("");
    for (const Saved& saved : saved_) {
      if (saved.had) ::setenv(saved.name, saved.value.c_str(), 1);
      else ::unsetenv(saved.name);
    }
  }

  // Destroyed after TearDown, once the environment has been put back.
  ScratchFolder scratch_;

 private:
  // The environment the tests change, put back afterwards.
  struct Saved {
    const char* name;
    bool had = false;
    std::string value;
  };
  // HOME and ORV_DATA_DIR are not changed by SetUp; saving them lets a test change them freely.
  Saved saved_[4] = {{"HOME", false, {}}, {"XDG_DATA_HOME", false, {}}, {"XDG_CONFIG_HOME", false, {}}, {"ORV_DATA_DIR", false, {}}};
};

}  // namespace orv::utilkit_test
