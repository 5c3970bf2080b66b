// Every test of the profile library works in a configuration folder of its own, made fresh in the
// temporary folder and removed afterwards, with XDG_CONFIG_HOME pointing at it.
#pragma once

#include "profile/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orv::test {

inline std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orv-profile-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern + "/";
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class ConfigFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempFolder();
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    SetConfigRootForTest("");  // read the environment again
    ASSERT_EQ(ConfigDirectory(), root_ + "orvantis/");
  }
  void TearDown() override {
    SetConfigRootForTest("");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // The folder that plays $XDG_CONFIG_HOME, and the files in its "orvantis" folder.
  const std::string& Root() const { return root_; }
  std::string Folder() const { return root_ + "orvantis/"; }
  std::string StorePath() const { return Folder() + "registry.txt"; }

  // Makes the store read its file again, as a new process would.
  void ForgetStore() { SetConfigRootForTest(root_); }

 private:
  std::string root_;
};

}  // namespace orv::test
