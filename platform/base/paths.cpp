/*
 * Splits, joins, compares and matches path text, and finds on disk the real spelling of a path
 * given in another case. Name comparison rests on one chain: DecodeOne takes a character, FoldCase
 * folds it, and EqualsNoCase or MatchWildcard compares the results. ResolveExistingPath cuts a
 * path with Components and walks it folder by folder, trying stat first and scanning through
 * FindNoCase only when a name is missing. The C-style functions at the end mostly wrap the orv
 * ones, adding null checks and the copy into the caller's buffer. Nothing is cached between calls.
 */
#include "base/paths.h"

#include "base/codepage.h"
#include "base/cstring.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace orv {

namespace {

// One character of a name: a code point, or a byte that is not part of valid UTF-8, marked
// (above U+10FFFF) so that it never equals a code point.
char32_t DecodeOne(std::string_view s, std::size_t& pos) {
  // The caller guarantees pos < s.size(). Each path through the function moves pos forward, which
  // is what ends the loops that call it.
  const auto b = static_cast<unsigned char>(s[pos]);
  if (b < 0x80) {
    ++pos;
    return b;
  }
  const char* p = s.data() + pos;
  const char32_t cp = DecodeUtf8(p, s.data() + s.size());
  if (cp == kInvalidUtf8) {
    // Only the one bad byte is consumed, so decoding picks up again at the next byte. Byte 0xE9
    // standing alone becomes 0x1100E9.
    ++pos;
    return 0x110000 + b;
  }
  pos = static_cast<std::size_t>(p - s.data());
  return cp;
}

// The same case mapping as CString::CompareNoCase.
char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // Marked bytes are returned unchanged, so an invalid byte equals only the same invalid byte.
  return c < 0x110000 ? ToLowerCodePoint(c) : c;
}

std::vector<char32_t> FoldedCodePoints(std::string_view s) {
  std::vector<char32_t> out;
  // The byte count is an upper bound, since every character uses at least one byte.
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) out.push_back(FoldCase(DecodeOne(s, pos)));
  return out;
}

// Splits a path into its components (empty ones dropped).
std::vector<std::string_view> Components(std::string_view path) {
  // The parts are views into `path`, so its text must outlive them and stay unchanged. "/a//b/"
  // gives "a" and "b"; whether there was a leading or trailing separator is lost here and callers
  // test for it themselves.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The loop runs one step past the last character so that a final component with no separator
  // after it is also stored.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsPathSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entries of `folder` equal to `name` without regard to case, in byte order.
std::vector<std::string> FindNoCase(const std::string& folder, std::string_view name) {
  std::vector<std::string> matches;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  // A folder that cannot be opened counts as one without matches.
  if (!dir) return matches;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    if (EqualsNoCase(candidate, name)) matches.emplace_back(candidate);
  }
  ::closedir(dir);
  // readdir returns entries in no fixed order; sorting makes the choice among names differing only
  // in case the same on each run.
  std::sort(matches.begin(), matches.end());
  return matches;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a folder counts as a folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies `text` into a buffer of `size` bytes, cutting it when needed; nothing when `out` is null.
void CopyCut(char* out, std::size_t size, std::string_view text) {
  if (!out || size == 0) return;
  // One byte is held back for the NUL: with size 3, at most 2 bytes of text are copied.
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

std::string NormalizeSeparators(PathArg arg) {
  const std::string_view path = arg;
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::size_t LastSeparator(PathArg arg) {
  const std::string_view path = arg; return path.find_last_of("/\\"); }

std::string FolderPart(PathArg arg) {
  const std::string_view path = arg;
  const std::size_t sep = LastSeparator(path);
  if (sep == std::string_view::npos) return {};
  // The separator itself is kept, so a file in the root gives "/" and stays distinct from a bare
  // name, which gives "".
  return NormalizeSeparators(path.substr(0, sep + 1));
}

std::string FileName(PathArg arg) {
  const std::string_view path = arg;
  const std::size_t sep = LastSeparator(path);
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

namespace {
// Offset of the extension's '.' within the last component of `path`, or npos.
std::size_t ExtensionOffset(std::string_view path) {
  const std::size_t sep = LastSeparator(path);
  const std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
  const std::size_t dot = path.rfind('.');
  // A dot before the last component belongs to a folder name. In "a.b/c" the dot is at 1 and the
  // component starts at 4, so there is no extension.
  return (dot == std::string_view::npos || dot < start) ? std::string_view::npos : dot;
}
}  // namespace

std::string FileTitle(PathArg arg) {
  const std::string_view path = arg;
  const std::size_t sep = LastSeparator(path);
  const std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
  const std::size_t dot = ExtensionOffset(path);
  // For "dir/a.b.c" start is 4 and dot is 7, giving the three characters "a.b". For ".cfg" both
  // are 0 and the title is empty.
  return std::string(path.substr(start, (dot == std::string_view::npos ? path.size() : dot) - start));
}

std::string Extension(PathArg arg) {
  const std::string_view path = arg;
  const std::size_t dot = ExtensionOffset(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

bool HasExtension(PathArg arg, std::string_view ext) {
  const std::string_view path = arg;
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  const std::size_t dot = ExtensionOffset(path);
  // An `ext` of "" or "." matches "name" here and "name." below, where the text after the dot is
  // empty.
  if (dot == std::string_view::npos) return ext.empty();
  return EqualsNoCase(path.substr(dot + 1), ext);
}

std::string ReplaceExtension(PathArg arg, std::string_view newExt) {
  const std::string_view path = arg;
  const std::size_t dot = ExtensionOffset(path);
  std::string out = NormalizeSeparators(path.substr(0, dot == std::string_view::npos ? path.size() : dot));
  // The dot is supplied when missing, so "tkh" and ".tkh" act alike. An empty newExt adds nothing,
  // which strips the extension.
  if (!newExt.empty() && newExt.front() != '.') out += '.';
  out += newExt;
  return out;
}

bool HasDirectoryPart(PathArg arg) {
  const std::string_view path = arg; return LastSeparator(path) != std::string_view::npos; }

bool RemoveFileSpec(std::string& path) {
  std::string norm = NormalizeSeparators(path);
  const std::size_t sep = norm.rfind('/');
  if (sep == std::string::npos) {
    // A bare name is removed whole; only an already empty path reports no change.
    const bool changed = !norm.empty();
    path.clear();
    return changed;
  }
  // A separator at 0 is the root and must survive. "/c.txt" keeps 1 character; "/" also keeps 1,
  // which equals its size, so nothing counts as removed. "a/b/" becomes "a/b".
  const std::size_t keep = sep == 0 ? 1 : sep;
  const bool changed = keep < norm.size();
  norm.resize(keep);
  path = std::move(norm);
  return changed;
}

std::string PathAppend(PathArg arg, PathArg moreArg) {
  const std::string_view path = arg;
  std::string_view more = moreArg;
  std::string out = NormalizeSeparators(path);
  while (!more.empty() && IsPathSeparator(more.front()) && !out.empty()) more.remove_prefix(1);
  // Leading separators of `more` were dropped only if `path` had text, so "a/" with "\b" gives
  // "a/b", while "" with "\b" keeps its root and gives "/b".
  if (more.empty()) return out;
  if (!out.empty() && out.back() != '/') out += '/';
  out += NormalizeSeparators(more);
  return out;
}

SplitPathParts SplitPath(PathArg arg) {
  const std::string_view path = arg;
  SplitPathParts parts;
  // Joining dir, fname and ext again gives the path with its separators normalized, because
  // FileTitle and Extension cut at the same dot.
  parts.dir = FolderPart(path);
  parts.fname = FileTitle(path);
  parts.ext = Extension(path);
  return parts;
}

std::string FullPath(PathArg arg) {
  const std::string_view path = arg;
  if (path.empty()) return {};
  std::string whole;
  if (!IsPathSeparator(path.front())) {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) whole = cwd;
    // When the current folder is "/" this makes a double separator, which Components then drops.
    whole += '/';
  }
  whole += NormalizeSeparators(path);
  // These views point into `whole`, which must not change until `out` has been built.
  std::vector<std::string_view> kept;
  for (std::string_view part : Components(whole)) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." at the root has nothing to remove and is ignored: "/../a" gives "/a".
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string out;
  for (std::string_view part : kept) {
    out += '/';
    out += part;
  }
  // A final "." names the folder itself, so "a/." ends in '/' just as "a/" does; a final ".." does
  // not add one.
  const bool trailing = IsPathSeparator(path.back()) ||
                        path.ends_with("/.") || path.ends_with("\\.") || path == ".";
  if (out.empty() || trailing) out += '/';
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Each name has its own position because two forms of a letter may differ in byte length.
  std::size_t pa = 0, pb = 0;
  while (pa < a.size() && pb < b.size()) {
    const unsigned char ca = static_cast<unsigned char>(a[pa]);
    const unsigned char cb = static_cast<unsigned char>(b[pb]);
    if (ca < 0x80 && cb < 0x80) {  // the common case: plain ASCII
      if (FoldCase(ca) != FoldCase(cb)) return false;
      ++pa;
      ++pb;
      continue;
    }
    // Reached when either byte is non-ASCII; both sides are then decoded as whole characters.
    if (FoldCase(DecodeOne(a, pa)) != FoldCase(DecodeOne(b, pb))) return false;
  }
  // Both names must be used up, otherwise "ab" would equal "abc".
  return pa == a.size() && pb == b.size();
}

bool MatchWildcard(std::string_view name, std::string_view pattern) {
  // Only the whole pattern "*.*" is special; "a*.*" still needs a dot in the name.
  if (pattern == "*.*" || pattern == "*") return true;
  const std::vector<char32_t> n = FoldedCodePoints(name);
  const std::vector<char32_t> p = FoldedCodePoints(pattern);
  // Greedy match with one back-track point: the last '*' seen.
  std::size_t i = 0, j = 0, starJ = std::string::npos, starI = 0;
  while (i < n.size()) {
    // A '*' in the pattern is kept out of the literal comparison, so it stays a wildcard even
    // where the name holds a '*'.
    if (j < p.size() && (p[j] == '?' || (p[j] != '*' && p[j] == n[i]))) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == '*') {
      starJ = j++;
      starI = i;
    } else if (starJ != std::string::npos) {
      // Lets the last '*' take one more character and retries from there. For "abcb" against "*b",
      // the 'b' at 1 matches too early; the star grows until the 'b' at 3 ends both texts.
      j = starJ + 1;
      i = ++starI;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == '*') ++j;
  // Stars left at the end match an empty run; any other leftover pattern character means the name
  // was too short.
  return j == p.size();
}

bool ResolveExistingPath(PathArg arg, std::string& out) {
  // `arg` must not view the text of `out`: the parts point into the caller's text, and `out` is
  // cleared before they are read.
  const std::string_view path = arg;
  const std::vector<std::string_view> parts = Components(path);
  const bool absolute = !path.empty() && IsPathSeparator(path.front());
  // Requiring a component keeps "/" from gaining a second separator.
  const bool trailing = !parts.empty() && IsPathSeparator(path.back());

  out.clear();
  if (absolute) out += '/';
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  if (trailing) out += '/';
  if (out.empty()) return false;
  if (Exists(out)) return true;  // spelled as on disk: no scanning

  std::string resolved = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // At this point `resolved` is empty or ends in '/', so a name can be added directly. The
    // choice made for a folder is final: if a later component is missing below it, other spellings
    // of that folder are not tried.
    const std::string folder = resolved;
    std::string candidate = folder;
    candidate += parts[i];
    bool found = Exists(candidate);
    // Saved at once, because later library calls may overwrite errno. Only ENOENT leads to a scan;
    // a failure such as denied access leaves the component not found.
    const int err = errno;
    if (!found && err == ENOENT) {
      // The first match in byte order; on the way to a deeper name, the first that is a folder.
      const std::vector<std::string> matches = FindNoCase(folder, parts[i]);
      if (!matches.empty()) {
        candidate = folder + matches.front();
        found = true;
        if (i + 1 < parts.size()) {
          for (const std::string& match : matches) {
            // With a file "DOCS" and a folder "Docs" on disk, "docs/x" first gets "DOCS", which
            // sorts earlier, and is then moved to "Docs" because only a folder can hold "x".
            if (IsDirectory(folder + match)) {
              candidate = folder + match;
              break;
            }
          }
        }
      }
    }
    if (!found) {
      // Keep the rest as given, so that the caller can create it.
      for (std::size_t k = i; k < parts.size(); ++k) {
        resolved += parts[k];
        if (k + 1 < parts.size()) resolved += '/';
      }
      if (trailing) resolved += '/';
      out = std::move(resolved);
      return false;
    }
    resolved = std::move(candidate);
    if (i + 1 < parts.size()) resolved += '/';
  }
  if (trailing) resolved += '/';
  out = std::move(resolved);
  return true;
}

std::string ResolvePath(PathArg arg) {
  const std::string_view path = arg;
  std::string out;
  // The result is ignored on purpose: a path not found in full still yields a usable name in
  // `out`.
  ResolveExistingPath(path, out);
  return out;
}

}  // namespace orv

const char* PathFindFileName(const char* path) {
  if (!path) return nullptr;
  // As the Win32 helper does, a trailing separator does not end the name: "a/b/" gives "b/".
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (orv::IsPathSeparator(*p) && p[1] && !orv::IsPathSeparator(p[1])) name = p + 1;
  }
  return name;
}

char* PathFindFileName(char* path) {
  // The result points into the caller's own writable buffer, so removing const here is valid.
  return const_cast<char*>(PathFindFileName(static_cast<const char*>(path)));
}

const char* PathFindExtension(const char* path) {
  if (!path) return nullptr;
  const char* dot = nullptr;
  const char* p = path;
  for (; *p; ++p) {
    // A separator cancels any dot seen so far, since that dot was in a folder name.
    if (orv::IsPathSeparator(*p)) dot = nullptr;
    else if (*p == '.') dot = p;
  }
  return dot ? dot : p;
}

char* PathFindExtension(char* path) {
  return const_cast<char*>(PathFindExtension(static_cast<const char*>(path)));
}

BOOL PathRemoveFileSpec(char* path) {
  if (!path) return FALSE;
  std::string s(path);
  // The work is done on a copy and written back either way, so '\' becomes '/' even when the
  // result is FALSE.
  const bool changed = orv::RemoveFileSpec(s);
  std::memcpy(path, s.c_str(), s.size() + 1);  // never longer than the input
  return changed ? TRUE : FALSE;
}

void PathStripPath(char* path) {
  if (!path) return;
  const std::string name = orv::FileName(path);
  std::memmove(path, name.c_str(), name.size() + 1);
}

BOOL PathAppend(char* path, const char* more) {
  if (!path || !more) return FALSE;
  const std::string joined = orv::PathAppend(path, more);
  // The longest result accepted is 259 characters plus the NUL. The test precedes the copy, so a
  // refusal leaves the buffer as it was.
  if (joined.size() + 1 > MAX_PATH) return FALSE;
  std::memcpy(path, joined.c_str(), joined.size() + 1);
  return TRUE;
}

BOOL PathIsDirectory(const char* path) {
  if (!path || !*path) return FALSE;
  std::string resolved;
  if (!orv::ResolveExistingPath(path, resolved)) return FALSE;
  // Resolving proves only that the name exists; this second stat tells a folder from a file.
  struct stat st;
  return ::stat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? TRUE : FALSE;
}

BOOL PathFileExists(const char* path) {
  if (!path || !*path) return FALSE;
  std::string resolved;
  return orv::ResolveExistingPath(path, resolved) ? TRUE : FALSE;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  // A null path is split as "", which writes empty strings to the buffers given.
  const orv::SplitPathParts parts = orv::SplitPath(path ? path : "");
  orv::CopyCut(drive, _MAX_DRIVE, parts.drive);
  orv::CopyCut(dir, _MAX_DIR, parts.dir);
  orv::CopyCut(fname, _MAX_FNAME, parts.fname);
  orv::CopyCut(ext, _MAX_EXT, parts.ext);
}

DWORD GetFullPathName(const char* fileName, DWORD bufferLength, char* buffer, char** filePart) {
  if (!fileName || !*fileName) return 0;
  const std::string full = orv::FullPath(fileName);
  // The two results count differently: "/tmp/a" needs 7 bytes, so a 6-byte buffer returns 7, while
  // a 7-byte buffer is filled and returns 6. A result below bufferLength therefore means success.
  // filePart is left untouched when nothing is written.
  if (!buffer || full.size() + 1 > bufferLength) return static_cast<DWORD>(full.size() + 1);
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  if (filePart) {
    // FullPath begins every non-empty result with '/', so this search succeeds.
    const std::size_t sep = full.rfind('/');
    *filePart = sep + 1 < full.size() ? buffer + sep + 1 : nullptr;
  }
  return static_cast<DWORD>(full.size());
}
