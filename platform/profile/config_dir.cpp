/*
 * Works out which folder holds the user's configuration and creates it on request. ConfigDirectory
 * decides the path once, under g_mutex, and then answers from g_directory; it makes nothing on
 * disk. MakeConfigDirectory takes that path and creates what is missing. SetConfigRootForTest
 * replaces the root and clears the cached path, so the next call decides afresh.
 */
#include "profile/config_dir.h"

#include "base/fsys.h"
#include "profile/registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {

std::mutex g_mutex;
std::string g_root;       // set by SetConfigRootForTest: plays $XDG_CONFIG_HOME
std::string g_directory;  // decided at the first use

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string HomeDirectory() {
  // A relative HOME is passed over, since the folder would then move with the current directory;
  // the password database is asked next.
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return {};
}

std::string DecideDirectory() {
  if (!g_root.empty()) return WithSlash(g_root) + "orvantis/";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return WithSlash(xdg) + "orvantis/";
  std::string home = HomeDirectory();
  if (!home.empty()) return WithSlash(home) + ".config/orvantis/";
  // No home folder at all: a private folder of this user in /tmp.
  return "/tmp/orvantis-config-" + std::to_string(getuid()) + "/";
}

}  // namespace

std::string ConfigDirectory() {
  std::lock_guard lock(g_mutex);
  if (g_directory.empty()) g_directory = DecideDirectory();
  return g_directory;
}

void SetConfigRootForTest(std::string folder) {
  {
    std::lock_guard lock(g_mutex);
    g_root = std::move(folder);
    g_directory.clear();
  }
  detail::ForgetRegistryStore();
}

namespace detail {

std::string MakeConfigDirectory() {
  std::string dir = ConfigDirectory();
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
  // For "/home/u/.config/orvantis/" the last slash is dropped first, so that rfind finds the one
  // before "orvantis" and the parent becomes "/home/u/.config/".
  std::string parent = dir.substr(0, dir.size() - 1);
  parent.erase(parent.rfind('/') + 1);
  if (!parent.empty() && !CreateDirectoryTree(parent)) {
    std::fprintf(stderr, "orvantis: cannot create the folder %s: %s\n", parent.c_str(), std::strerror(errno));
    return {};
  }
  // EEXIST is accepted because another process may make the folder after the first stat; the stat
  // below then tells a folder from a file of that name.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "orvantis: cannot create the configuration folder %s: %s\n", dir.c_str(),
                 std::strerror(errno));
    return {};
  }
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "orvantis: the configuration folder %s is not a folder\n", dir.c_str());
    return {};
  }
  return dir;
}

}  // namespace detail

}  // namespace orv
