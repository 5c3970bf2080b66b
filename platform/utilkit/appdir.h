// The application directory: the folder every path of the program starts from.
//
// The profile names it (section "Config", key "Directory"). A value stored with '\' separators or
// without a final separator is taken as the same folder; what GetAppDirectory hands back always
// uses '/' and ends in '/'. When the profile names none, the folder is
// "$XDG_DATA_HOME/orvantis/" ("~/.local/share/orvantis/" when XDG_DATA_HOME is unset, empty or not
// absolute).
//
// Layout below it (created by PrepareApplicationDirectory):
//   Datos/General/          instrument files, "Vendors.txt", "Config.ini", "tips.txt", ...
//   Config/General/         "Config.stg" and its backup
//   Documentos/<kind>/      Workspace, Graficos, Plantillas, Tablas, Noticias, Cartera, and
//                           Vba/{Sistemas, Indicadores, Estudios, Tablas, Exploradores}
//   Bin/                    the data-server program
//   Livaro/Datos/           price data of the data server
//   Temp/, Ayuda/, Redist/
//   Error.log               the error log (TRACE_ERROR)
#pragma once

#include "base/cstring.h"
#include "base/types.h"

#include <string>
#include <string_view>
#include <vector>

// The application directory named by the profile's `section`/`key`, or the default folder.
CString GetAppDirectory(LPCTSTR section = "Config", LPCTSTR key = "Directory");

// Start-up: stores the application directory (the profile's value in its normal form, or the
// default folder when the profile names none) under `section`/`key`, so that the profile shows
// where it is. FALSE when the profile cannot be written.
BOOL SetAppDirectory(LPCTSTR section = "Config", LPCTSTR key = "Directory");
// Stores `directory` (in its normal form) as the application directory.
BOOL SetAppDirectory(LPCTSTR section, LPCTSTR key, LPCTSTR directory);

// Makes sure a folder exists, creating every missing folder on the way. Nonzero when the folder
// is there at the end.
BOOL VerifyPath(LPCTSTR path);

namespace orv {

// The normal form of a folder name from outside: '\' becomes '/', "~/" at the start is the home
// folder, a relative name is taken from the current folder, and the result ends in '/'. Empty for
// an empty name.
std::string NormalizeDirectory(std::string_view directory);

// "$XDG_DATA_HOME/orvantis/" or "~/.local/share/orvantis/".
std::string DefaultAppDirectory();

// The folder of the source tree the program was built from, without a trailing '/'. The tests, the
// developer tools and the benchmarks read the shipped files of data/ and tools/ through it.
std::string BuildSourceTree();

// The folder holding the files that a first start copies into the application directory: the
// environment's ORV_DATA_DIR, else the data/ folder of the source tree the program was built from,
// else "<folder of the program>/../share/orvantis/data/". Empty when none of them exists.
std::string ApplicationDataSource();

// The folders of the application directory, relative, each ending in '/'.
const std::vector<std::string>& ApplicationFolders();

// Makes the application directory ready: creates every folder of ApplicationFolders() that is
// missing and copies in each file of `dataSource` (with its subfolders) that the directory does
// not hold yet; a file already there, whatever its content, is never replaced. Safe to run at
// every start: a later version's new files arrive, the user's own files stay. True when every
// folder exists and every missing file was copied.
bool PrepareApplicationDirectory(const std::string& appDirectory, const std::string& dataSource);
// The same for GetAppDirectory() and ApplicationDataSource().
bool PrepareApplicationDirectory();

}  // namespace orv
