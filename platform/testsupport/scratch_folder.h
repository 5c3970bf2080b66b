// A fresh folder under the temporary folder (or another parent) for one test, removed with
// everything in it at the end, and whole-file reads and writes for the tests.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orv::test {

// The bytes of a file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `bytes` as the whole file, creating its folders first.
inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ScratchFolder {
 public:
  // A new folder "orv-test-XXXXXX" in `parent`; ok() tells whether it could be made.
  explicit ScratchFolder(const std::string& parent = std::filesystem::temp_directory_path().string()) {
    std::string pattern = parent + "/orv-test-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern + "/";
  }
  // Removes the folder even where a test took away permissions below it.
  ~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    AllowOwner(path_);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  // The folder, ending in '/'.
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const { return path_ + std::string(relative); }

  // Writes a file (and its folders) below the scratch folder; returns its full path.
  std::string Write(std::string_view relative, std::string_view content = {}) const {
    std::string full = *this / relative;
    WriteFile(full, content);
    return full;
  }
  static std::string Read(const std::string& full) { return ReadFile(full); }

  // Names of the entries of a folder, sorted (empty when it does not exist).
  static std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  // Gives the owner every permission on `folder` and the folders below it (links not followed).
  static void AllowOwner(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (entry.is_directory(ec) && !entry.is_symlink(ec)) AllowOwner(entry.path());
    }
  }

  std::string path_;
};

}  // namespace orv::test
