/*
 * Carries out the file and folder operations of `orv` on POSIX calls and reports failure through
 * the return value, with the cause left in errno. Paths are generally passed through `ResolvePath`
 * first, so the system calls see the spelling found on disk. Whole-file writes and copies go to a
 * temporary file in the target's folder, are flushed, and reach the target's name by a rename.
 * Searches read and sort a folder's names first; a find handle then steps through that stored
 * result until `FindClose` frees it. The global functions at the end turn the `orv` results into
 * BOOL and DWORD values.
 */
#include "base/fsys.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

namespace orv {

namespace {

// Restores errno on leaving the scope: clean-up after a failure must not hide its reason.
class KeepErrno {
 public:
  // Must be declared before the clean-up call it shields: it takes errno when constructed and puts
  // it back at the end of the block.
  KeepErrno() : saved_(errno) {}
  ~KeepErrno() { errno = saved_; }

 private:
  int saved_;
};

// A bare name such as "a.txt" has no folder part; "." gives `open` a real folder to work on.
std::string FolderOf(const std::string& path) {
  std::string folder = FolderPart(path);
  return folder.empty() ? std::string(".") : folder;
}

// Follows symbolic links, so a link whose target is gone counts as missing.
bool StatOf(const std::string& path, struct stat& st) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  return ::stat(path.c_str(), &st) == 0;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // `write` may take only part of the data. If it takes 100 of 250 bytes, the next round starts
    // 100 bytes further on with 150 left.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // A signal interrupted the call before it wrote anything, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies from the current offset of `from` to its end. On failure, what was already written stays
// in `to`, and the caller has to discard it.
bool CopyContents(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(to, buffer, static_cast<std::size_t>(n))) return false;
  }
}

// Flushes a folder's entries, so that a rename inside it survives a crash. A file system that
// cannot flush folders is not an error.
void SyncFolder(const std::string& folder) {
  KeepErrno keep;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Renames without replacing an existing target (EEXIST when there is one).
bool RenameNoReplace(const std::string& from, const std::string& to) {
  // The check for an existing target and the rename are one step here, so a file created by
  // another process in between cannot be overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only a missing feature leads to the fallback; EEXIST, EXDEV and the like go straight to the
  // caller. The fallback serves files, since a folder cannot be hard-linked.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot do it in one step: a hard link fails on an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// Opens a new temporary file beside `target`; -1 on failure.
int CreateTemporaryBeside(const std::string& target, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = TemporaryNameBeside(target);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL makes an existing name fail with EEXIST, and only that is worth another try, as each
    // call of `TemporaryNameBeside` gives a new number. Other errors, such as a missing folder,
    // end the loop at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Fills the temporary file `fd` through `fill`, flushes it and moves it onto `target`. On any
// failure the temporary file goes and errno tells why.
template <class Fill>
bool WriteBesideAndRename(const std::string& target, bool replace, const struct stat* keepMode, Fill fill) {
  // Being in the target's own folder keeps the rename within one file system, so a reader opening
  // the target finds either the old content or the complete new one.
  std::string temp;
  const int fd = CreateTemporaryBeside(target, temp);
  if (fd < 0) return false;
  // The new file takes the mode of the one it replaces; when it cannot (a private file would
  // become readable by others), the write fails.
  bool ok = keepMode == nullptr || ::fchmod(fd, keepMode->st_mode & 07777) == 0;
  // The data must be on the disk before the rename; otherwise a crash could leave the target's
  // name on an incomplete file. After a failed mode change, `fill` does not run.
  ok = ok && fill(fd) && ::fsync(fd) == 0;
  // Closing happens even after a failure, and its own error counts too, because some file systems
  // report a failed write only then.
  if (::close(fd) != 0) ok = false;
  if (ok) ok = replace ? ::rename(temp.c_str(), target.c_str()) == 0 : RenameNoReplace(temp, target);
  if (!ok) {
    KeepErrno keep;
    ::unlink(temp.c_str());
    return false;
  }
  // The target is already in place, so a folder that cannot be flushed does not change the result.
  SyncFolder(FolderOf(target));
  return true;
}

bool IsHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

// Judges by the name and the mode bits, not by what this process may do. A file of mode 0444 is
// read-only, one of 0644 is normal, and a folder ".cfg" of mode 0755 is directory plus hidden.
// NORMAL appears only when no other bit is set.
DWORD AttributesOf(std::string_view name, const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (IsHiddenName(name) && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  return attributes;
}

FindData MakeFindData(std::string_view folder, std::string_view name, const struct stat& st) {
  FindData data;
  data.dwFileAttributes = AttributesOf(name, st);
  data.ftLastWriteTime = st.st_mtime;
  // The system gives folders a size of their own, which says nothing about their content, so they
  // are listed with 0.
  data.nFileSize = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
  data.cFileName.assign(name);
  data.path = PathAppend(folder, name);
  return data;
}

// Reads the names in `folder` (resolved already), sorted in byte order.
bool ReadNames(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  // `readdir` returns names in no defined order; sorting makes listings repeatable.
  std::sort(names.begin(), names.end());
  return true;
}

// The matching entries of `folder`; empty with errno set when the folder cannot be read, empty
// with errno ENOENT when nothing matches.
std::vector<FindData> Collect(const std::string& folder, std::string_view pattern, bool withDots) {
  std::vector<FindData> found;
  std::vector<std::string> names;
  if (!ReadNames(folder, names)) return found;
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& name : names) {
    // `FindFirstFile` asks for the dot entries, `ListDirectory` does not.
    if (!withDots && (name == "." || name == "..")) continue;
    if (!MatchWildcard(name, pattern)) continue;
    struct stat st;
    // A dangling symbolic link is still listed, with what the link itself says.
    if (::fstatat(dirFd, name.c_str(), &st, 0) != 0 &&
        ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // Both lookups failed, for example because the entry was removed after the names were read;
      // it is left out and the listing goes on.
      continue;
    }
    found.push_back(MakeFindData(folder, name, st));
  }
  if (dirFd >= 0) ::close(dirFd);
  // Set last, because the calls above may have left another value in errno.
  if (found.empty()) errno = ENOENT;
  return found;
}

// Adds a folder's own files first, then those of its subfolders in name order: "a.txt", "m/b.txt"
// and "z.txt" come out as a, z, m/b. The pattern filters file names only; subfolders are entered
// whatever their name and are not listed themselves. A folder that cannot be read is skipped.
void CollectRecursive(const std::string& folder, std::string_view pattern, std::vector<FindData>& out) {
  std::vector<std::string> names;
  if (!ReadNames(folder, names)) return;
  std::vector<std::string> subfolders;
  for (const std::string& name : names) {
    if (name == "." || name == "..") continue;
    const std::string path = PathAppend(folder, name);
    struct stat st;
    // `lstat` shows a link as a link, so linked folders are not entered and a link to a parent
    // folder cannot cause endless recursion.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      subfolders.push_back(path);
      continue;
    }
    if (!MatchWildcard(name, pattern)) continue;
    if (S_ISLNK(st.st_mode)) {
      struct stat target;
      // A link to a file is listed with the size and time of that file; a dangling one keeps the
      // link's own.
      if (::stat(path.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) continue;  // a link to a folder is neither a file nor entered
        st = target;
      }
    }
    out.push_back(MakeFindData(folder, name, st));
  }
  for (const std::string& sub : subfolders) CollectRecursive(sub, pattern, out);
}

}  // namespace

// What a find handle points to: the entries found when the search began and the index of the one
// `FindNextFile` gives next.
class FindState {
 public:
  std::vector<FindData> entries;
  std::size_t next = 0;
};

bool PathExists(PathArg path) {
  struct stat st;
  return StatOf(ResolvePath(path), st);
}

// Whatever exists and is not a folder counts, so devices and pipes do too.
bool FileExists(PathArg path) {
  struct stat st;
  return StatOf(ResolvePath(path), st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(PathArg path) {
  struct stat st;
  return StatOf(ResolvePath(path), st) && S_ISDIR(st.st_mode);
}

DWORD GetFileAttributes(PathArg path) {
  const std::string resolved = ResolvePath(path);
  struct stat st;
  if (!StatOf(resolved, st)) return INVALID_FILE_ATTRIBUTES;
  // Trailing slashes are cut so that the last component gives the name: "/x/.cfg/" is judged as
  // ".cfg" and counts as hidden. The size test keeps the root "/" whole.
  std::string_view name = resolved;
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  return AttributesOf(FileName(name), st);
}

// An empty file gives 0, a missing one no value. For a folder this is the size the system reports,
// unlike the 0 in `FindData`.
std::optional<std::uint64_t> FileSize(PathArg path) {
  struct stat st;
  if (!StatOf(ResolvePath(path), st)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::time_t> LastWriteTime(PathArg path) {
  struct stat st;
  if (!StatOf(ResolvePath(path), st)) return std::nullopt;
  return st.st_mtime;
}

// `ctime_r` writes local time and ends the text with a newline, which stays in the result. A file
// that cannot be examined gives an empty string.
std::string LastWriteTimeText(PathArg path) {
  const std::optional<std::time_t> when = LastWriteTime(path);
  if (!when) return {};
  char text[64];
  return ::ctime_r(&*when, text) ? std::string(text) : std::string();
}

bool CopyFile(PathArg sourceArg, PathArg targetArg, bool failIfExists) {
  const std::string source = ResolvePath(sourceArg);
  const std::string target = ResolvePath(targetArg);
  if (source.empty() || target.empty()) {
    errno = ENOENT;
    return false;
  }
  const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return false;
  struct stat st;
  // Asks the open descriptor, not the path, so that mode and times belong to the very file being
  // read.
  const bool statted = ::fstat(from, &st) == 0;
  if (!statted || S_ISDIR(st.st_mode)) {
    if (statted) errno = EISDIR;
    KeepErrno keep;
    ::close(from);
    return false;
  }
  // An early answer that spares copying the data. The rename without replacing still decides,
  // since the target may appear during the copy.
  if (failIfExists && ::access(target.c_str(), F_OK) == 0) {
    ::close(from);
    errno = EEXIST;
    return false;
  }
  // Passes the source's status, so the copy gets the source's permissions even when it replaces a
  // file with others.
  const bool ok = WriteBesideAndRename(target, !failIfExists, &st, [&](int to) {
    if (!CopyContents(from, to)) return false;
    // Times are set after the content, because each write would move the modification time again.
    // A failure here does not fail the copy.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(to, times);
    return true;
  });
  KeepErrno keep;
  ::close(from);
  return ok;
}

bool MoveFile(PathArg sourceArg, PathArg targetArg, bool replaceExisting) {
  const std::string source = ResolvePath(sourceArg);
  std::string target = ResolvePath(targetArg);
  struct stat from;
  if (!StatOf(source, from)) return false;
  struct stat to;
  // Moving "datos.txt" to "DATOS.TXT" resolves both to the existing "datos.txt", hence the same
  // device and inode. The new spelling then has to come from the caller's argument.
  if (StatOf(target, to) && to.st_dev == from.st_dev && to.st_ino == from.st_ino) {
    // The target names the source itself, in another case: a change of spelling.
    target = FolderPart(target) + FileName(std::string_view(targetArg));
    if (target == source) return true;
    return ::rename(source.c_str(), target.c_str()) == 0;
  }
  if (replaceExisting ? ::rename(source.c_str(), target.c_str()) == 0 : RenameNoReplace(source, target)) {
    return true;
  }
  // Only files are carried across file systems; for a folder the caller gets false with EXDEV.
  if (errno != EXDEV || S_ISDIR(from.st_mode)) return false;
  // Another file system: copy, then remove the original.
  if (!CopyFile(source, target, !replaceExisting)) return false;
  // The copy is complete by now, so when the removal fails the result is false and both files
  // exist.
  return ::unlink(source.c_str()) == 0;
}

bool DeleteFile(PathArg path) {
  const std::string resolved = ResolvePath(path);
  struct stat st;
  // `lstat` makes a link count as itself: the link is removed and its target stays, even when that
  // is a folder.
  if (resolved.empty() || ::lstat(resolved.c_str(), &st) != 0) {
    if (resolved.empty()) errno = ENOENT;
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return ::unlink(resolved.c_str()) == 0;
}

// `rmdir` takes empty folders only; one with content fails and stays untouched.
bool RemoveDirectory(PathArg path) {
  const std::string resolved = ResolvePath(path);
  if (resolved.empty()) {
    errno = ENOENT;
    return false;
  }
  return ::rmdir(resolved.c_str()) == 0;
}

// Makes the last component only. A missing parent or an existing name fails, whereas
// `CreateDirectoryTree` makes the parents and accepts an existing folder.
bool CreateDirectory(PathArg path) {
  const std::string resolved = ResolvePath(path);
  if (resolved.empty()) {
    errno = ENOENT;
    return false;
  }
  return ::mkdir(resolved.c_str(), 0777) == 0;
}

bool CreateDirectoryTree(PathArg path) {
  const std::string resolved = ResolvePath(path);
  if (resolved.empty()) {
    errno = ENOENT;
    return false;
  }
  struct stat st;
  if (::stat(resolved.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  // Create each folder from the top; those that exist already answer EEXIST.
  for (std::size_t pos = 1; pos <= resolved.size(); ++pos) {
    // Stops at each slash and at the end: "/a/b" tries "/a" at position 2 and "/a/b" at position
    // 4.
    if (pos < resolved.size() && resolved[pos] != '/') continue;
    // Passes over the root, doubled slashes and a trailing slash, which would add no new folder.
    if (resolved[pos - 1] == '/') continue;
    const std::string prefix = resolved.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0777) == 0) continue;
    if (errno != EEXIST) return false;
    // EEXIST may also mean a file of that name. `stat` follows links, so a link to a folder serves
    // as a parent.
    if (::stat(prefix.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
  }
  return true;
}

// The process id keeps programs apart and the counter keeps calls and threads apart. For
// "/x/a.dat", process 4321 and a first call it gives "/x/.a.dat.4321.0.tmp". The name is not
// checked for existence; whoever creates the file must do that.
std::string TemporaryNameBeside(PathArg target) {
  static std::atomic<unsigned> counter{0};
  const std::string_view whole = target;
  std::string name = FileName(whole);
  if (name.size() > 200) name.resize(200);  // room for the decoration within NAME_MAX
  return FolderPart(whole) + "." + name + "." + std::to_string(::getpid()) + "." +
         std::to_string(counter.fetch_add(1, std::memory_order_relaxed)) + ".tmp";
}

bool AtomicWriteFile(PathArg path, std::string_view bytes) {
  const std::string target = ResolvePath(path);
  if (target.empty()) {
    errno = ENOENT;
    return false;
  }
  struct stat st;
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // An existing target hands its mode on to the new file; a new target gets the default mode under
  // the umask.
  return WriteBesideAndRename(target, true, existed ? &st : nullptr,
                              [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

// The caller has written and closed `tempArg`, which must be on the target's file system. The
// target ends up with the temporary file's mode, and on failure that file is left for the caller
// to remove.
bool ReplaceFileAtomically(PathArg tempArg, PathArg targetArg) {
  const std::string temp = ResolvePath(tempArg);
  const std::string target = ResolvePath(targetArg);
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  {
    KeepErrno keep;
    ::close(fd);
  }
  if (!synced || ::rename(temp.c_str(), target.c_str()) != 0) return false;
  SyncFolder(FolderOf(target));
  return true;
}

std::string GetCurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) {
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    // ERANGE means the buffer is too short, so it doubles from 256 to 512 and so on; other errors
    // give an empty string.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

bool SetCurrentDirectory(PathArg path) {
  const std::string resolved = ResolvePath(path);
  if (resolved.empty()) {
    errno = ENOENT;
    return false;
  }
  return ::chdir(resolved.c_str()) == 0;
}

// An empty result can mean a failure or no match: errno is ENOENT when nothing matched.
std::vector<FindData> ListDirectory(PathArg folder, std::string_view pattern) {
  return Collect(ResolvePath(folder), pattern, false);
}

std::vector<FindData> ListFilesRecursive(PathArg folder, std::string_view pattern) {
  std::vector<FindData> out;
  std::string resolved = ResolvePath(folder);
  if (resolved.empty()) resolved = ".";
  CollectRecursive(resolved, pattern, out);
  return out;
}

FindHandle FindFirstFile(PathArg search, FindData& data) {
  const std::string_view whole = search;
  const std::string pattern = FileName(whole);
  if (pattern.empty()) {
    errno = ENOENT;
    return INVALID_FIND_HANDLE;
  }
  auto state = std::make_unique<FindState>();
  // Only the folder part is resolved, as the last component is a pattern. Files created or removed
  // after this point do not change what the handle returns.
  state->entries = Collect(ResolvePath(FolderPart(whole)), pattern, true);
  if (state->entries.empty()) return INVALID_FIND_HANDLE;
  data = state->entries[0];
  state->next = 1;
  // Ownership passes to the caller, who must give the handle to `FindClose`.
  return state.release();
}

bool FindNextFile(FindHandle handle, FindData& data) {
  if (!handle) {
    errno = EBADF;
    return false;
  }
  // ENOENT marks the normal end of the search, and `data` keeps the last entry.
  if (handle->next >= handle->entries.size()) {
    errno = ENOENT;
    return false;
  }
  data = handle->entries[handle->next++];
  return true;
}

void FindClose(FindHandle handle) { delete handle; }

}  // namespace orv

BOOL CopyFile(LPCTSTR source, LPCTSTR target, BOOL failIfExists) {
  return orv::CopyFile(source, target, failIfExists != FALSE) ? TRUE : FALSE;
}

// Does not replace an existing target; that is what the `false` stands for.
BOOL MoveFile(LPCTSTR source, LPCTSTR target) { return orv::MoveFile(source, target, false) ? TRUE : FALSE; }

BOOL DeleteFile(LPCTSTR path) { return orv::DeleteFile(path) ? TRUE : FALSE; }

BOOL RemoveDirectory(LPCTSTR path) { return orv::RemoveDirectory(path) ? TRUE : FALSE; }

BOOL CreateDirectory(LPCTSTR path, void*) { return orv::CreateDirectory(path) ? TRUE : FALSE; }

DWORD GetFileAttributes(LPCTSTR path) { return orv::GetFileAttributes(path); }

// Returns 0 on failure, the length without the NUL on success, and the size needed with the NUL
// when the buffer is null or too short, leaving it untouched. For "/home/x", a buffer of 8 gives 7
// and one of 7 gives 8.
DWORD GetCurrentDirectory(DWORD bufferLength, LPTSTR buffer) {
  const std::string current = orv::GetCurrentDirectory();
  if (current.empty()) return 0;
  if (!buffer || current.size() + 1 > bufferLength) return static_cast<DWORD>(current.size() + 1);
  std::memcpy(buffer, current.c_str(), current.size() + 1);
  return static_cast<DWORD>(current.size());
}

BOOL SetCurrentDirectory(LPCTSTR path) { return orv::SetCurrentDirectory(path) ? TRUE : FALSE; }
