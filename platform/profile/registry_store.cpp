/*
 * Keeps the registry tree in memory in step with its file, across threads and processes. Read and
 * Write both take the mutex, let ResetFolder follow the configuration folder, and call Refresh to
 * reload the file if its identity has changed. Write also holds a FileLock from before the refresh
 * until after Save, so no other process using that lock can slip a change in between. Inside a
 * batch, Write touches only the tree, and the outermost EndBatch does the saving. Clearing loaded_
 * is the common way to force a fresh read.
 */
#include "profile/registry_store.h"

#include "base/fsys.h"
#include "profile/config_dir.h"
#include "profile/registry.h"
#include "profile/registry_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::registry {

// The exclusive lock of the store file, held for the life of the object.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    // The lock sits on a separate file because each save replaces the store file; a lock on the
    // store file itself would stay with the replaced one.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      std::fprintf(stderr, "orvantis: cannot open the registry lock %s: %s\n", path.c_str(), std::strerror(errno));
      return;
    }
    int r;
    do {
      // Blocks until the other holder lets go; a signal can interrupt the wait, which is then
      // simply resumed.
      r = ::flock(fd_, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      std::fprintf(stderr, "orvantis: cannot lock %s: %s\n", path.c_str(), std::strerror(errno));
      ::close(fd_);
      // Makes Held() false and keeps the destructor from closing the descriptor a second time.
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor of the open file drops the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

namespace {

// Reads the whole file behind `fd`; false on a read error.
bool ReadAll(int fd, std::string& out) {
  out.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

Store& Store::Instance() {
  static Store* store = new Store;  // never destroyed: usable until the very end of the process
  return *store;
}

Store::FileId Store::Identify(const struct ::stat& st) {
  FileId id;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.mtimeSec = st.st_mtim.tv_sec;
  id.mtimeNsec = st.st_mtim.tv_nsec;
  return id;
}

// Must run before path_ or folder_ is used. The file name is appended directly, so the folder
// string has to bring its own trailing separator.
void Store::ResetFolder() {
  std::string folder = ConfigDirectory();
  if (folder == folder_) return;
  folder_ = folder;
  path_ = folder + "registry.txt";
  tree_ = Tree();
  loaded_ = false;
}

void Store::Forget() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  // With folder_ empty, the next ResetFolder sees a different folder and sets up the paths again.
  folder_.clear();
  path_.clear();
  tree_ = Tree();
  loaded_ = false;
}

bool Store::Refresh(bool locked) {
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    // A missing file counts as an empty store. If that was already the known state the tree is
    // kept, because during a batch it may hold changes that no file contains yet.
    if (!loaded_ || loadedId_.exists) tree_ = Tree();
    loaded_ = true;
    loadedId_ = FileId{};
    return true;
  }
  // The same file means the tree is current; in a batch this also keeps a Read from discarding the
  // changes that await EndBatch.
  if (loaded_ && Identify(st) == loadedId_) return true;

  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Refresh(locked);  // removed in between: start again
    std::fprintf(stderr, "orvantis: cannot read the registry store %s: %s\n", path_.c_str(), std::strerror(errno));
    return false;
  }
  std::string bytes;
  // The identity is taken again from the open descriptor, since the path may have been given a new
  // file after the stat above.
  bool ok = ::fstat(fd, &st) == 0 && ReadAll(fd, bytes);
  // Saved at once, because close() may overwrite errno before the message is printed.
  int readError = errno;
  ::close(fd);
  if (!ok) {
    std::fprintf(stderr, "orvantis: cannot read the registry store %s: %s\n", path_.c_str(), std::strerror(readError));
    return false;
  }
  FileId id = Identify(st);

  ReadResult result = ReadRegistryText(bytes);
  if (result.problems.empty()) {
    tree_ = std::move(result.tree);
    loaded_ = true;
    loadedId_ = id;
    return true;
  }

  // A damaged file: only the holder of the lock sets it aside and replaces it.
  if (!locked) {
    FileLock lock(folder_ + "registry.txt.lock");
    // Starts over under the lock: another process may have repaired the file during the wait, and
    // then the new copy is just read.
    if (lock.Held()) return Refresh(true);
    tree_ = std::move(result.tree);
    loaded_ = true;
    loadedId_ = id;
    return true;
  }
  std::string aside = SetAside(bytes);
  std::fprintf(stderr,
               "orvantis: the registry store %s is damaged (%zu bad line%s; the first: %s). "
               "Everything else in it was read. ",
               path_.c_str(), result.problems.size(), result.problems.size() == 1 ? "" : "s",
               result.problems.front().c_str());
  if (aside.empty()) {
    std::fprintf(stderr, "It could not be copied aside, so it is left as it is and nothing is written to it.\n");
    tree_ = std::move(result.tree);
    loaded_ = true;
    loadedId_ = id;
    return false;
  }
  std::fprintf(stderr, "The damaged file is kept as %s.\n", aside.c_str());
  tree_ = std::move(result.tree);
  loaded_ = true;
  loadedId_ = id;
  // The repaired store replaces the damaged file; a write that fails has said why on stderr and
  // fails the change that asked for the lock.
  return Save();
}

std::string Store::SetAside(const std::string& bytes) {
  // Tries ".damaged", then ".damaged.2", ".damaged.3" and so on, so that earlier copies aren't
  // overwritten.
  for (int n = 1; n <= 1000; ++n) {
    std::string name = path_ + ".damaged";
    if (n > 1) name += "." + std::to_string(n);
    struct stat st;
    // lstat doesn't follow links, so a dangling symbolic link counts as a taken name. A name is
    // used only when the error says that nothing is there.
    if (::lstat(name.c_str(), &st) == 0 || errno != ENOENT) continue;
    if (!AtomicWriteFile(name, bytes)) return {};
    ::chmod(name.c_str(), 0600);
    return name;
  }
  return {};
}

bool Store::Save() {
  std::string text = WriteRegistryText(tree_);
  bool existed = loadedId_.exists;
  if (!AtomicWriteFile(path_, text)) {
    std::fprintf(stderr, "orvantis: cannot write the registry store %s: %s\n", path_.c_str(), std::strerror(errno));
    return false;
  }
  if (!existed) ::chmod(path_.c_str(), 0600);
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) {
    // The write itself succeeded, so the result stays true; without an identity to compare, the
    // next Refresh must read the file.
    loaded_ = false;
    return true;
  }
  loadedId_ = Identify(st);
  return true;
}

LONG Store::Read(const std::function<LONG(const Tree&)>& read) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  ResetFolder();
  // The result is ignored on purpose of the interface: `read` runs on whatever tree is in memory,
  // even if the file could not be read.
  Refresh(false);
  return read(tree_);
}

LONG Store::Write(const std::function<LONG(Tree&, bool& changed)>& change) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (batchDepth_ > 0) {
    // The batch holds the file lock and the tree is current: the change waits for its end.
    if (!batchLocked_) return ERROR_CANTWRITE;
    bool changed = false;
    const LONG result = change(tree_, changed);
    if (result == ERROR_SUCCESS && changed) batchDirty_ = true;
    return result;
  }
  ResetFolder();
  if (detail::MakeConfigDirectory().empty()) return ERROR_CANTWRITE;
  FileLock lock(folder_ + "registry.txt.lock");
  if (!lock.Held()) return ERROR_CANTWRITE;
  // Has to follow the locking; a tree refreshed earlier could miss another writer's change, and
  // Save writes the whole tree over it.
  if (!Refresh(true)) return ERROR_CANTWRITE;
  bool changed = false;
  LONG result = change(tree_, changed);
  if (result != ERROR_SUCCESS || !changed) return result;
  if (!Save()) {
    loaded_ = false;  // the tree holds a change the file does not: read the file again
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

void Store::BeginBatch() {
  mutex_.lock();  // held until the matching EndBatch
  // The recursive mutex is taken at every level, but only the outermost call sets up the batch.
  if (batchDepth_++ > 0) return;
  batchDirty_ = false;
  batchLocked_ = false;
  ResetFolder();
  if (detail::MakeConfigDirectory().empty()) return;
  batchLock_ = std::make_unique<FileLock>(folder_ + "registry.txt.lock");
  // If this ends up false the batch still counts as open: each Write in it returns
  // ERROR_CANTWRITE, and EndBatch must still be called to release the mutex.
  batchLocked_ = batchLock_->Held() && Refresh(true);
}

LONG Store::EndBatch() {
  LONG result = ERROR_SUCCESS;
  if (--batchDepth_ == 0) {
    // Only the outermost call saves, so an inner EndBatch returns ERROR_SUCCESS before anything
    // has reached the file.
    if (batchDirty_ && !Save()) {
      loaded_ = false;
      result = ERROR_CANTWRITE;
    }
    batchDirty_ = false;
    batchLocked_ = false;
    // Released after Save, so waiting processes find the finished file.
    batchLock_.reset();
  }
  mutex_.unlock();
  return result;
}

}  // namespace orv::registry

namespace orv::detail {

void ForgetRegistryStore() { registry::Store::Instance().Forget(); }

}  // namespace orv::detail
