// File-system operations with the meaning the workstation's code expects of the Win32 calls.
//
// Every path given to these functions is a name as the system writes it: either separator, any
// case. It is resolved against the disk with orv::ResolvePath before use, so "DOCUMENTOS\VBA\x.vba"
// reaches "Documentos/Vba/x.vba". Paths handed back use '/'.
//
// Failures return false (or an empty/invalid value) and leave errno set to the reason, so callers
// that raise file exceptions can map it to their cause codes.
#pragma once

#include "base/paths.h"
#include "base/types.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Attribute bits of a directory entry, as the Win32 file search reports them.
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

namespace orv {

// ---- Questions -------------------------------------------------------------------------------

bool PathExists(PathArg path);       // a file or folder of that name exists
bool FileExists(PathArg path);       // exists and is not a folder
bool DirectoryExists(PathArg path);  // exists and is a folder

// Attribute bits of a file or folder: FILE_ATTRIBUTE_DIRECTORY for folders; HIDDEN when the name
// starts with '.'; READONLY when nobody has write permission on it (mode bits, whoever asks);
// SYSTEM never; NORMAL for a plain file with none of the others. INVALID_FILE_ATTRIBUTES when
// it does not exist.
DWORD GetFileAttributes(PathArg path);

std::optional<std::uint64_t> FileSize(PathArg path);
// Last modification, seconds since 1970 UTC.
std::optional<std::time_t> LastWriteTime(PathArg path);
// The same as ctime() writes it, in local time and with its final '\n':
// "Wed Jun 30 21:49:08 1993\n". Empty when the file does not exist.
std::string LastWriteTimeText(PathArg path);

// ---- Changes ---------------------------------------------------------------------------------

// CopyFile: copies contents, permission bits and modification time. With `failIfExists` an
// existing target is left alone and the call fails with EEXIST; otherwise the target is replaced
// atomically (copied to a temporary file beside it and renamed over it).
bool CopyFile(PathArg source, PathArg target, bool failIfExists);
// MoveFile / MoveFileEx: renames a file or folder. Without `replaceExisting` an existing target
// makes the call fail with EEXIST. Files move across file systems by copy and delete.
bool MoveFile(PathArg source, PathArg target, bool replaceExisting = false);
// DeleteFile: removes a file (not a folder: EISDIR).
bool DeleteFile(PathArg path);
// RemoveDirectory: removes an empty folder.
bool RemoveDirectory(PathArg path);
// CreateDirectory: creates one folder; fails with EEXIST when it is there already.
bool CreateDirectory(PathArg path);
// Makes sure a folder exists, creating every missing folder on the way (the whole path is taken
// as a folder; a trailing separator is allowed). True when the folder exists at the end.
bool CreateDirectoryTree(PathArg path);

// Writes `bytes` as the whole new content of `path` the safe way: into a temporary file in the
// same folder, flushed to disk, then renamed over the target (and the folder flushed). A failure
// at any step leaves the old file as it was and removes the temporary file. A new file gets the
// usual permissions (0666 less the umask); a replaced one keeps its permission bits.
bool AtomicWriteFile(PathArg path, std::string_view bytes);
// Finishes a save made by hand into `tempPath` (in the target's folder): flushes it to disk and
// renames it over `target`.
bool ReplaceFileAtomically(PathArg tempPath, PathArg target);
// A free name for a temporary file beside `target` (same folder, hidden, unique in the process).
std::string TemporaryNameBeside(PathArg target);

// GetCurrentDirectory / SetCurrentDirectory. Prefer absolute paths: the current folder is
// shared by every thread of the process.
std::string GetCurrentDirectory();
bool SetCurrentDirectory(PathArg path);

// ---- Directory search ------------------------------------------------------------------------

struct FindData {
  DWORD dwFileAttributes = 0;
  std::time_t ftLastWriteTime = 0;  // seconds since 1970 UTC
  std::uint64_t nFileSize = 0;      // 0 for folders
  std::string cFileName;            // the name inside its folder
  std::string path;                 // folder + name, '/' separated

  bool IsDirectory() const { return (dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  bool IsHidden() const { return (dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0; }
  bool IsSystem() const { return (dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0; }
  bool IsReadOnly() const { return (dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0; }
  bool IsDots() const { return cFileName == "." || cFileName == ".."; }
};

// The entries of `folder` whose names match `pattern` ('*' and '?', without regard to case; see
// orv::MatchWildcard), sorted by name in byte order, "." and ".." left out. Empty (with errno
// set) when the folder cannot be read.
std::vector<FindData> ListDirectory(PathArg folder, std::string_view pattern = "*");
// The files matching `pattern` in `folder` and in all its subfolders, with full paths: the
// folder's own files first, then each subfolder in name order. Folders reached through symbolic
// links are not entered.
std::vector<FindData> ListFilesRecursive(PathArg folder, std::string_view pattern = "*");

// FindFirstFile / FindNextFile / FindClose over a "folder/pattern" search such as
// "Documentos\Tablas\*.tab". Like the Win32 search, "." and ".." are reported when the pattern
// matches them; entries come in byte order of their names.
class FindState;
using FindHandle = FindState*;
inline constexpr FindHandle INVALID_FIND_HANDLE = nullptr;

// INVALID_FIND_HANDLE (errno ENOENT) when nothing matches or the folder cannot be read.
FindHandle FindFirstFile(PathArg search, FindData& data);
// False (errno ENOENT) when there are no more entries.
bool FindNextFile(FindHandle handle, FindData& data);
void FindClose(FindHandle handle);

}  // namespace orv

// Win32-named forms for the workstation's code (TRUE/FALSE, errno on failure).
BOOL CopyFile(LPCTSTR source, LPCTSTR target, BOOL failIfExists);
BOOL MoveFile(LPCTSTR source, LPCTSTR target);
BOOL DeleteFile(LPCTSTR path);
BOOL RemoveDirectory(LPCTSTR path);
// The security attributes are not used.
BOOL CreateDirectory(LPCTSTR path, void* securityAttributes);
DWORD GetFileAttributes(LPCTSTR path);
// Writes the current folder (no trailing '/', except for the root) into `buffer` and returns its
// length; when `bufferLength` is too small, returns the size needed (NUL included).
DWORD GetCurrentDirectory(DWORD bufferLength, LPTSTR buffer);
BOOL SetCurrentDirectory(LPCTSTR path);
