// Path helpers.
//
// Names that arrive from outside (profile entries, command strings, documents written on other
// machines) may use '\' or '/' between folders; every helper here accepts both and every path it
// produces uses '/'. The folders of the application directory are spelled in different cases in
// different places ("Documentos\Vba\" and "DOCUMENTOS\VBA\"), so `orv::ResolvePath` finds the
// spelling that exists on disk, component by component, without regard to case.
//
// Extension rules follow the Win32 helpers: the extension is the text from the last '.' of the
// last path component, dot included ("a.b/c" has none, ".cfg" is all extension).
#pragma once

#include "base/types.h"

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#ifndef MAX_PATH
#define MAX_PATH 260
#endif
#ifndef _MAX_DRIVE
#define _MAX_DRIVE 3
#endif
#ifndef _MAX_DIR
#define _MAX_DIR 256
#endif
#ifndef _MAX_FNAME
#define _MAX_FNAME 256
#endif
#ifndef _MAX_EXT
#define _MAX_EXT 256
#endif

namespace orv {

// A path argument: a string view, a std::string, a C string (null reads as empty) or any string
// class that converts to const char* (CString). It only views the caller's text.
class PathArg {
 public:
  PathArg(std::string_view text) : text_(text) {}
  PathArg(const std::string& text) : text_(text) {}
  PathArg(const char* text) : text_(text ? std::string_view(text) : std::string_view()) {}
  template <class T>
    requires(std::is_convertible_v<const T&, const char*> && !std::is_pointer_v<T>)
  PathArg(const T& text) : PathArg(static_cast<const char*>(text)) {}

  operator std::string_view() const { return text_; }
  std::string_view view() const { return text_; }

 private:
  std::string_view text_;
};

inline constexpr bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Every '\' becomes '/'. Nothing else changes.
std::string NormalizeSeparators(PathArg path);

// Position of the last separator of either kind, or npos.
std::size_t LastSeparator(PathArg path);

// "dir\sub\file.ext" -> "dir/sub/"; "" when the name has no folder.
std::string FolderPart(PathArg path);
// "dir\sub\file.ext" -> "file.ext".
std::string FileName(PathArg path);
// "dir\sub\file.ext" -> "file"; "dir/a.b.c" -> "a.b".
std::string FileTitle(PathArg path);
// "dir\sub\file.ext" -> ".ext"; "" when the last component holds no '.'.
std::string Extension(PathArg path);
// Compares the path's extension with `ext` without regard to case; `ext` may be given with or
// without its dot (".dat" or "dat"). An empty `ext` matches a name without extension.
bool HasExtension(PathArg path, std::string_view ext);
// The name with its extension replaced (or added): ReplaceExtension("Temp/kov1A.tmp", ".tkh").
std::string ReplaceExtension(PathArg path, std::string_view newExt);
// True when the name carries a folder, i.e. it holds a separator of either kind.
bool HasDirectoryPart(PathArg path);

// PathRemoveFileSpec: drops the last component and the separator before it, keeping a lone root
// separator: "a\b\c.txt" -> "a/b", "/c.txt" -> "/", "c.txt" -> "". Returns false when nothing
// was removed.
bool RemoveFileSpec(std::string& path);
// PathAppend: joins with exactly one '/' between the parts; an empty part adds nothing.
std::string PathAppend(PathArg path, PathArg more);

// _splitpath on Linux: the drive is always empty; `dir` keeps its trailing '/'.
struct SplitPathParts {
  std::string drive;
  std::string dir;
  std::string fname;
  std::string ext;
};
SplitPathParts SplitPath(PathArg path);

// GetFullPathName: the absolute form of `path` against the current directory, with "." and ".."
// folded lexically (nothing is looked up on disk). A trailing separator is kept.
std::string FullPath(PathArg path);

// Compares two names without regard to case, with the case mapping of CString::CompareNoCase
// (ASCII, Latin-1 and Latin Extended-A letters); bytes that are not valid UTF-8 compare as they
// are.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Matches `name` against a wildcard pattern without regard to case: '*' is any run of
// characters, '?' exactly one character (UTF-8 aware). "*.*" matches every name, as it
// does for the Win32 file search.
bool MatchWildcard(std::string_view name, std::string_view pattern);

// Finds the spelling of `path` that exists on disk. Starting at the root (or the current folder
// for a relative path), each component is taken as given when that name exists, otherwise the
// folder is scanned for a name equal without regard to case (the first such name in byte order
// when several differ only in case; for a component with more after it, the first such name that
// is a folder). From the first component that matches nothing, the rest is
// kept as given, so the result also names a file or folder about to be created. The result uses
// '/', has no repeated separators, and keeps a trailing separator. When the path exists as given
// nothing is scanned. Components "." and ".." are kept as they are.
std::string ResolvePath(PathArg path);
// Like ResolvePath, but true only when every component exists; `out` receives the resolved path
// either way.
bool ResolveExistingPath(PathArg path, std::string& out);

}  // namespace orv

// Win32-style helpers, for code that works on character buffers. Paths they return or write use
// '/'. The buffers written are at most MAX_PATH bytes including the NUL unless stated otherwise.

// Pointer into `path` just after its last separator of either kind.
const char* PathFindFileName(const char* path);
char* PathFindFileName(char* path);
// Pointer to the '.' of the extension inside `path`, or to its terminating NUL.
const char* PathFindExtension(const char* path);
char* PathFindExtension(char* path);
// In place: drops the last component (see orv::RemoveFileSpec). FALSE when nothing was removed.
BOOL PathRemoveFileSpec(char* path);
// In place: keeps only the file name.
void PathStripPath(char* path);
// In place: appends `more` after one '/'; the buffer holds MAX_PATH bytes. FALSE (and the buffer
// unchanged) when the result would not fit.
BOOL PathAppend(char* path, const char* more);
// TRUE when the path (resolved without regard to case) names an existing folder.
BOOL PathIsDirectory(const char* path);
// TRUE when the path (resolved without regard to case) names an existing file or folder.
BOOL PathFileExists(const char* path);
// Any of the output buffers may be null; they hold _MAX_DRIVE, _MAX_DIR, _MAX_FNAME and _MAX_EXT
// bytes, and a part that does not fit is cut.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
// Writes the absolute path into `buffer` and returns its length; when `bufferLength` is too
// small returns the size needed (NUL included) and writes nothing. `filePart`, when not null,
// points at the file name inside `buffer` (null when the path ends with a separator).
DWORD GetFullPathName(const char* fileName, DWORD bufferLength, char* buffer, char** filePart);
