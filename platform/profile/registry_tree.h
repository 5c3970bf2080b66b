// The registry as it is held in memory: three hives, each a tree of keys with typed values.
// Used by the store (registry_store.h) and the file format (registry_file.h); the rest of the
// program goes through the calls of registry.h.
#pragma once

#include "base/types.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::registry {

enum Hive : int { kClassesRoot = 0, kCurrentUser = 1, kLocalMachine = 2, kHiveCount = 3 };

// "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE".
const char* HiveName(int hive);
// The hive of a name as the file writes it (or its short form HKCR, HKCU, HKLM), any case; -1 when
// it is none.
int HiveFromName(std::string_view name);

// Deepest key path a tree holds (counted in names below the hive), as Win32 limits it.
inline constexpr std::size_t kMaxKeyDepth = 512;

// The form in which names are compared and ordered: every letter in upper case with the case
// mapping of CString (ASCII, Latin-1 and Latin Extended-A); bytes that are not UTF-8 as they are.
std::string FoldName(std::string_view name);

// A key path split at '\', empty names skipped ("Software\\Kov\\" gives two names).
using Path = std::vector<std::string>;
Path SplitKeyPath(std::string_view path);

struct Value {
  std::string name;    // as first set; empty for the default value
  std::string folded;  // FoldName(name)
  DWORD type = 0;      // REG_SZ, REG_DWORD, ...
  std::string data;    // bytes; texts without their terminating NUL
};

class Key {
 public:
  Key() = default;
  explicit Key(std::string_view name) : name_(name), folded_(FoldName(name)) {}
  Key(Key&&) noexcept = default;
  Key& operator=(Key&&) noexcept = default;

  const std::string& Name() const { return name_; }

  // Subkeys, sorted by folded name.
  const std::vector<std::unique_ptr<Key>>& Subkeys() const { return subkeys_; }
  Key* FindSubkey(std::string_view name) const;
  // The subkey of that name, created when missing (`created` tells which).
  Key& EnsureSubkey(std::string_view name, bool& created);
  // Removes the subkey with everything below it; false when there is none.
  bool RemoveSubkey(std::string_view name);

  // Values, in the order they were first set.
  const std::vector<Value>& Values() const { return values_; }
  const Value* FindValue(std::string_view name) const;
  // Creates or replaces a value; false when it held that type and data already.
  bool SetValue(std::string_view name, DWORD type, std::string data);
  bool RemoveValue(std::string_view name);

  // Drops every value and subkey; false when there were none.
  bool Clear();
  bool Empty() const { return values_.empty() && subkeys_.empty(); }

 private:
  std::size_t LowerBound(const std::string& folded) const;

  std::string name_;
  std::string folded_;
  std::vector<Value> values_;
  std::vector<std::unique_ptr<Key>> subkeys_;
};

class Tree {
 public:
  Tree();
  Key& Root(int hive) { return roots_[hive]; }
  const Key& Root(int hive) const { return roots_[hive]; }

  // The key at `path` (its first `count` names) below the hive; null when missing.
  Key* Find(int hive, const Path& path, std::size_t count) const;
  Key* Find(int hive, const Path& path) const { return Find(hive, path, path.size()); }

 private:
  Key roots_[kHiveCount];
};

}  // namespace orv::registry
