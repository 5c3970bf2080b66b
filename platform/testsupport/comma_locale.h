// Switches the process to a locale with a decimal comma for the lifetime of the object, so that a
// test can show a number is read and written with '.' whatever the user's locale. When the machine
// has none installed, one is compiled from the system's locale sources into a temporary folder
// (LOCPATH). Active() is false when neither worked; the test then skips.
#pragma once

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace orv::test {

class CommaLocale {
 public:
  CommaLocale() {
    m_old = std::setlocale(LC_ALL, nullptr);
    if (TrySet()) return;
    std::error_code ec;
    const auto dir = std::filesystem::temp_directory_path(ec) / ("orv-locale-" + std::to_string(::getpid()));
    if (ec || !std::filesystem::create_directories(dir, ec)) return;
    const std::string command = "localedef -i es_ES -f UTF-8 '" + (dir / "es_ES.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      std::filesystem::remove_all(dir, ec);
      return;
    }
    m_dir = dir;
    ::setenv("LOCPATH", dir.c_str(), 1);
    TrySet();
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, m_old.c_str());
    if (!m_dir.empty()) {
      ::unsetenv("LOCPATH");
      std::error_code ec;
      std::filesystem::remove_all(m_dir, ec);
    }
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool Active() const { return m_active; }

 private:
  bool TrySet() {
    for (const char* name : {"es_ES.UTF-8", "es_ES.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
      if (std::setlocale(LC_ALL, name) && *std::localeconv()->decimal_point == ',') return m_active = true;
    }
    std::setlocale(LC_ALL, m_old.c_str());
    return false;
  }

  std::string m_old;
  std::filesystem::path m_dir;
  bool m_active = false;
};

}  // namespace orv::test
