// A fixture for the tests that reach the application directory or the profile: XDG_DATA_HOME and
// XDG_CONFIG_HOME point into a scratch folder, the profile is named as the workstation names it,
// and every message box is recorded by a scripted driver. The environment is put back afterwards.
//
// The application directory is "<scratch>/data/orvantis/"; nothing is created in it, so the tests
// of the first start see it missing. MakeDataFolders() (or the AppFoldersWithData fixture) makes
// Temp/ and Datos/General/ for the tests that save or load the data files.
#pragma once

#include "base/msgbox.h"
#include "profile/profile.h"
#include "profile/registry.h"
#include "testsupport/scratch_folder.h"
#include "utilkit/appdir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

namespace orv::test {

class AppFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Saved& saved : saved_) {
      const char* value = std::getenv(saved.name);
      saved.had = value != nullptr;
      saved.value = value ? value : "";
    }
    ASSERT_TRUE(scratch_.ok()) << "no scratch folder in " << std::filesystem::temp_directory_path();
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

  // A path inside the application directory as the program finds it now (GetAppDirectory()).
  std::string App(std::string_view relative = {}) const {
    return std::string(GetAppDirectory().View()) + std::string(relative);
  }
  // Creates the application's Temp/ and Datos/General/ folders.
  void MakeDataFolders() const {
    std::filesystem::create_directories(App("Temp"));
    std::filesystem::create_directories(App("Datos/General"));
  }
  // The number of entries left in the application's Temp/ folder (a failure when it is missing).
  std::size_t TempEntries() const {
    std::error_code ec;
    std::filesystem::directory_iterator entries(App("Temp"), ec);
    if (ec) {
      ADD_FAILURE() << "no folder " << App("Temp") << ": " << ec.message();
      return 0;
    }
    return static_cast<std::size_t>(std::distance(entries, std::filesystem::directory_iterator()));
  }

  ScratchFolder scratch_;
  orv::ScriptedModalDriver boxes_;

 private:
  orv::ScopedModalDriver installed_{boxes_};
  // The environment the tests change, put back afterwards.
  struct Saved {
    const char* name;
    bool had = false;
    std::string value;
  };
  Saved saved_[4] = {{"HOME", false, {}}, {"XDG_DATA_HOME", false, {}}, {"XDG_CONFIG_HOME", false, {}}, {"ORV_DATA_DIR", false, {}}};
};

// AppFolders with Temp/ and Datos/General/ already made.
class AppFoldersWithData : public AppFolders {
 protected:
  void SetUp() override {
    AppFolders::SetUp();
    if (!HasFatalFailure()) MakeDataFolders();
  }
};

}  // namespace orv::test
