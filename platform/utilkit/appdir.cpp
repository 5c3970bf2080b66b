/*
 * Finds the application directory and fills it for use. A folder name from the profile passes
 * through NormalizeDirectory, and DefaultAppDirectory steps in when the result is empty, so later
 * code can simply append relative names to a text ending in '/'. PrepareApplicationDirectory
 * creates the fixed folders below it and then copies in the shipped files that are not there yet,
 * taken from the first data folder ApplicationDataSource finds.
 */
#include "utilkit/appdir.h"

#include "base/fsys.h"
#include "base/paths.h"
#include "profile/profile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>

namespace {

// An empty path becomes "/", the root, so emptiness has to be tested before the call.
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// HOME counts only when absolute; otherwise the user database is asked, and the result is empty
// when neither gives an absolute path.
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return {};
}

std::string ProgramFolder() {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts a long path without an error, so a completely filled buffer is taken as a
  // failure.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  buffer.resize(static_cast<std::size_t>(n));
  return orv::FolderPart(buffer);
}

}  // namespace

namespace orv {

std::string NormalizeDirectory(std::string_view directory) {
  std::string path = NormalizeSeparators(directory);
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
  while (!path.empty() && (path.front() == ' ' || path.front() == '\t')) path.erase(0, 1);
  // Tested after trimming, so a name of blanks alone does not turn into the current folder.
  if (path.empty()) return {};
  if (path == "~" || path.starts_with("~/")) {
    // With home "/home/u", "~/datos" ends as "/home/u/datos/". Without a home folder the '~' stays
    // and is treated as an ordinary relative name.
    const std::string home = HomeDirectory();
    if (!home.empty()) path = WithSlash(home) + (path.size() > 2 ? path.substr(2) : std::string());
  }
  path = FullPath(path);  // also folds "." and ".."
  return WithSlash(std::move(path));
}

std::string DefaultAppDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return WithSlash(xdg) + "orvantis/";
  const std::string home = HomeDirectory();
  if (!home.empty()) return WithSlash(home) + ".local/share/orvantis/";
  // No home folder at all: a folder of this user in /tmp.
  return "/tmp/orvantis-data-" + std::to_string(getuid()) + "/";
}

std::string ApplicationDataSource() {
  if (const char* env = std::getenv("ORV_DATA_DIR"); env && *env) {
    const std::string folder = NormalizeDirectory(env);
    // A variable naming a folder that does not exist is passed over, and the search goes on.
    if (DirectoryExists(folder)) return folder;
  }
  if (const std::string shipped = BuildSourceTree() + "/data/"; DirectoryExists(shipped)) return shipped;
  const std::string program = ProgramFolder();
  if (!program.empty()) {
    const std::string installed = FullPath(WithSlash(program) + "../share/orvantis/data/");
    if (DirectoryExists(installed)) return installed;
  }
  return {};
}

const std::vector<std::string>& ApplicationFolders() {
  static const std::vector<std::string> folders = {
      "Datos/General/",
      "Config/General/",
      "Documentos/Workspace/",
      "Documentos/Graficos/",
      "Documentos/Plantillas/",
      "Documentos/Tablas/",
      "Documentos/Noticias/",
      "Documentos/Cartera/",
      "Documentos/Vba/Sistemas/",
      "Documentos/Vba/Indicadores/",
      "Documentos/Vba/Estudios/",
      "Documentos/Vba/Tablas/",
      "Documentos/Vba/Exploradores/",
      "Bin/",
      "Livaro/Datos/",
      "Temp/",
      "Ayuda/",
      "Redist/",
  };
  return folders;
}

bool PrepareApplicationDirectory(const std::string& appDirectory, const std::string& dataSource) {
  const std::string root = NormalizeDirectory(appDirectory);
  if (root.empty()) return false;
  bool ok = true;
  for (const std::string& folder : ApplicationFolders()) {
    if (!CreateDirectoryTree(root + folder)) {
      std::fprintf(stderr, "orvantis: cannot create the folder %s%s\n", root.c_str(), folder.c_str());
      // The loop continues after a failure, so one bad folder does not keep the others from being
      // created.
      ok = false;
    }
  }
  if (dataSource.empty()) return ok;
  // The listed paths are compared with this text and cut by its length: with source "/s/data/",
  // "/s/data/Bin/x" leaves "Bin/x".
  const std::string source = WithSlash(ResolvePath(NormalizeDirectory(dataSource)));
  for (const FindData& file : ListFilesRecursive(source)) {
    if (file.IsDirectory() || !file.path.starts_with(source)) continue;
    const std::string relative = file.path.substr(source.size());
    const std::string target = root + relative;
    if (PathExists(target)) continue;  // the user's file stays as it is
    // A shipped file may lie in a subfolder that ApplicationFolders does not list, so its folder
    // is created first.
    if (!CreateDirectoryTree(FolderPart(target)) || !CopyFile(file.path, target, true)) {
      std::fprintf(stderr, "orvantis: cannot copy %s to %s\n", file.path.c_str(), target.c_str());
      ok = false;
    }
  }
  return ok;
}

bool PrepareApplicationDirectory() {
  return PrepareApplicationDirectory(GetAppDirectory().Str(), ApplicationDataSource());
}

}  // namespace orv

CString GetAppDirectory(LPCTSTR section, LPCTSTR key) {
  const CString stored = orv::AppProfile().GetProfileString(section, key, "");
  std::string directory = orv::NormalizeDirectory(stored.View());
  if (directory.empty()) directory = orv::DefaultAppDirectory();
  return CString(std::move(directory));
}

BOOL SetAppDirectory(LPCTSTR section, LPCTSTR key) {
  const CString directory = GetAppDirectory(section, key);
  // Compares the raw stored text: "/data/orv" differs from "/data/orv/" and is rewritten once,
  // after which later starts write nothing.
  if (orv::AppProfile().GetProfileString(section, key, "") == directory) return TRUE;
  return orv::AppProfile().WriteProfileString(section, key, directory);
}

BOOL SetAppDirectory(LPCTSTR section, LPCTSTR key, LPCTSTR directory) {
  const std::string normal = orv::NormalizeDirectory(directory ? directory : "");
  // A null or blank name is refused and the stored value stays.
  if (normal.empty()) return FALSE;
  return orv::AppProfile().WriteProfileString(section, key, normal.c_str());
}

BOOL VerifyPath(LPCTSTR path) {
  if (!path || !*path) return FALSE;
  return orv::CreateDirectoryTree(path) ? TRUE : FALSE;
}
