// The file-backed registry store of the user (internal; the program uses registry.h).
//
// One process-wide store holds the tree read from "<config>/registry.txt". Before every read it
// checks, with one stat(), whether the file is still the one it read (device, inode, size and
// modification time; every write replaces the file by a new one, so a change of writer always
// shows). A change goes:
//   take the exclusive flock of "registry.txt.lock" (opened anew each time, so that processes
//   forked from this one do not share the lock) -> read the file again if it changed -> apply the
//   change -> write the whole file (temporary file renamed over it) -> release the lock.
// A change that changes nothing (the same value set again, a key that exists already) writes
// nothing.
//
// A batch (BeginBatch / EndBatch, nested on one thread) holds the store and the file lock from its
// start to its end: the changes made meanwhile by its thread are applied at once to the tree and
// reach the file together, in one write, when the outermost batch ends. Other threads and
// processes wait for the end of the batch.
#pragma once

#include "base/types.h"
#include "profile/registry_tree.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace orv::registry {

class Store {
 public:
  static Store& Instance();

  // Runs `read` on the current tree. It must not keep pointers into the tree.
  LONG Read(const std::function<LONG(const Tree&)>& read);
  // Runs `change` on the current tree under the file lock. `change` sets `changed` when it altered
  // the tree, and must leave the tree as it was when it fails. When it succeeds and changed
  // something the file is written; a failed write gives ERROR_CANTWRITE (and the tree is read
  // from the file again at the next use).
  LONG Write(const std::function<LONG(Tree&, bool& changed)>& change);

  // Drops what was read, so the next use reads the configuration folder again.
  void Forget();

  // See the top of this header. EndBatch gives ERROR_CANTWRITE when the batch's changes could not
  // be written (the tree is then read from the file again at the next use).
  void BeginBatch();
  LONG EndBatch();

 private:
  struct FileId {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeSec = 0;
    long mtimeNsec = 0;
    bool operator==(const FileId&) const = default;
  };

  // Brings the tree up to date with the file. False when the file exists but cannot be read, or
  // when a damaged file (set aside, what could be read kept) cannot be replaced by the repaired
  // tree.
  bool Refresh(bool locked);
  // Writes the tree to the file (the lock is held).
  bool Save();
  // Keeps a copy of a file that could not be read in full beside it; the name used, or empty.
  std::string SetAside(const std::string& bytes);
  void ResetFolder();

  static FileId Identify(const struct ::stat& st);

  std::recursive_mutex mutex_;
  int batchDepth_ = 0;       // batches open on the thread that holds mutex_
  bool batchDirty_ = false;  // the open batch changed the tree
  bool batchLocked_ = false;  // the open batch holds the file lock
  std::unique_ptr<class FileLock> batchLock_;
  std::string folder_;  // configuration folder the tree belongs to
  std::string path_;    // folder_ + "registry.txt"
  Tree tree_;
  bool loaded_ = false;  // tree_ reflects the file `loadedId_`
  FileId loadedId_;
};

}  // namespace orv::registry
