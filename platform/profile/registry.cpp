// The Win32-style registry calls over the store: handles, paths, access rights and the size
// protocol of the buffers.
#include "profile/registry.h"

#include "profile/registry_store.h"
#include "profile/registry_tree.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

using orv::registry::Key;
using orv::registry::Path;
using orv::registry::Store;
using orv::registry::Tree;
using orv::registry::Value;

namespace {

// What a handle stands for: a key named by its path, and the rights it was opened with.
struct OpenKey {
  int hive = 0;
  Path path;
  // Kept as the opener asked for it; calls made through the handle later compare it with the right
  // they need.
  REGSAM sam = 0;
};

constexpr std::uintptr_t kFirstPredefined = 0x80000000u;

// The hive handles are consecutive numbers, so the distance from the first is the hive's index:
// HKEY_CURRENT_USER, 0x80000001, gives 1. Other handles give -1 and are left to the handle table.
int PredefinedHive(HKEY key) {
  auto value = reinterpret_cast<std::uintptr_t>(key);
  if (value >= kFirstPredefined && value < kFirstPredefined + orv::registry::kHiveCount) {
    return static_cast<int>(value - kFirstPredefined);
  }
  return -1;
}

// Handles are numbers never given twice, so a closed handle stays invalid for good.
class HandleTable {
 public:
  HKEY Add(OpenKey key) {
    std::lock_guard guard(mutex_);
    std::uintptr_t value = next_;
    next_ += 4;
    // Steps over the numbers of the hives: after 0x7FFFFFFC the counter reaches 0x80000000 and is
    // moved to 0x80000010. Without this, PredefinedHive could take a new handle for a hive.
    if (next_ >= kFirstPredefined && next_ < kFirstPredefined + 16) next_ = kFirstPredefined + 16;
    open_.emplace(value, std::move(key));
    return reinterpret_cast<HKEY>(value);
  }
  bool Get(HKEY key, OpenKey& out) {
    std::lock_guard guard(mutex_);
    auto it = open_.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == open_.end()) return false;
    // A copy, so the caller can go on with it after the lock is let go, even when another thread
    // closes the handle meanwhile.
    out = it->second;
    return true;
  }
  bool Remove(HKEY key) {
    std::lock_guard guard(mutex_);
    return open_.erase(reinterpret_cast<std::uintptr_t>(key)) > 0;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::uintptr_t, OpenKey> open_;
  std::uintptr_t next_ = 0x1000;
};

HandleTable& Handles() {
  static HandleTable* table = new HandleTable;
  return *table;
}

// Turns a handle into its hive, path and rights. A hive handle is not in the table, which is why
// it is tried first; it becomes an empty path with full rights. Whether the key still exists is
// not looked at here: FindOwn does that inside the store's Read or Write.
LONG Resolve(HKEY key, OpenKey& out) {
  int hive = PredefinedHive(key);
  if (hive >= 0) {
    out = OpenKey{hive, {}, KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  if (key == nullptr || !Handles().Get(key, out)) return ERROR_INVALID_HANDLE;
  return ERROR_SUCCESS;
}

// Needs each bit of `right`: KEY_READ (0x20019) holds KEY_ENUMERATE_SUB_KEYS (0x0008) but not
// KEY_SET_VALUE (0x0002).
bool HasRight(const OpenKey& key, REGSAM right) { return (key.sam & right) == right; }

// `base` followed by the names of `subKey`; false when a name is too long or the path too deep.
bool Extend(const OpenKey& base, LPCSTR subKey, Path& out) {
  out = base.path;
  if (subKey) {
    for (std::string& name : orv::registry::SplitKeyPath(subKey)) {
      if (name.size() > REG_MAX_KEY_NAME) return false;
      out.push_back(std::move(name));
    }
  }
  return out.size() <= orv::registry::kMaxKeyDepth;
}

// The key a handle stands for: ERROR_KEY_DELETED when it is gone.
LONG FindOwn(const Tree& tree, const OpenKey& open, Key*& out) {
  // The pointer leads into the tree as it is now, so callers look the key up anew in each Read or
  // Write rather than keep it.
  out = tree.Find(open.hive, open.path);
  return out ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Size of a value as the calls report it: texts count their terminating NUL.
bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }
DWORD ReportedSize(const Value& v) { return static_cast<DWORD>(v.data.size() + (IsText(v.type) ? 1 : 0)); }

// Copies a value out with the size protocol of RegQueryValueEx.
LONG CopyOut(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type) *type = v.type;
  DWORD need = ReportedSize(v);
  if (!data) {
    if (size) *size = need;
    return ERROR_SUCCESS;
  }
  if (!size) return ERROR_INVALID_PARAMETER;
  // The text "abc" is stored as 3 bytes but `need` is 4, for the NUL: a buffer of 3 bytes is left
  // untouched and *size becomes 4, so the caller can allocate and ask again.
  if (*size < need) {
    *size = need;
    return ERROR_MORE_DATA;
  }
  if (!v.data.empty()) std::memcpy(data, v.data.data(), v.data.size());
  if (IsText(v.type)) data[v.data.size()] = 0;
  *size = need;
  return ERROR_SUCCESS;
}

// Copies a name into a character buffer: `*length` is the room (NUL included) on entry, the
// length written (NUL excluded) on return.
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD length) {
  if (!buffer || !length) return ERROR_INVALID_PARAMETER;
  // *length keeps its value here, unlike the size in CopyOut, so a caller whose buffer is short
  // does not learn the room needed; RegQueryInfoKey gives the longest name.
  if (name.size() + 1 > *length) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *length = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// The bytes a RegSetValueEx call stores.
std::string StoredBytes(DWORD type, const BYTE* data, DWORD size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Drops one NUL at most: "ab" passed with size 3 is stored as 2 bytes, the same as when it is
  // passed with size 2.
  if (IsText(type) && !bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

// Creates (or opens) `path` below the hive; `created` tells whether any key was made.
LONG CreatePath(Tree& tree, const OpenKey& base, const Path& path, bool& created) {
  Key* key;
  if (LONG r = FindOwn(tree, base, key); r != ERROR_SUCCESS) return r;
  // Tested before the loop, so a refused call leaves no half-made path. A path that is there
  // already needs no right.
  if (!tree.Find(base.hive, path) && !HasRight(base, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  created = false;
  // `path` starts with the names of base.path, as Extend builds it, so the walk begins at the
  // handle's own key. From "Software" to "Software\Kov\View" it runs for i = 1 and 2, and
  // `created` stays true once one of them was made.
  for (std::size_t i = base.path.size(); i < path.size(); ++i) {
    bool made;
    key = &key->EnsureSubkey(path[i], made);
    created = created || made;
  }
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM sam, const void*, PHKEY result,
                    LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey base;
  if (LONG r = Resolve(key, base); r != ERROR_SUCCESS) return r;
  OpenKey target{base.hive, {}, sam};
  if (!Extend(base, subKey, target.path)) return ERROR_INVALID_PARAMETER;

  // Opening a key that is there needs no lock on the file.
  bool exists = false;
  LONG r = Store::Instance().Read([&](const Tree& tree) {
    Key* own;
    if (LONG e = FindOwn(tree, base, own); e != ERROR_SUCCESS) return e;
    exists = tree.Find(target.hive, target.path) != nullptr;
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return r;
  bool created = false;
  if (!exists) {
    // Another process may have made the key since the Read above; CreatePath then finds it,
    // `created` stays false and the call reports an opened key.
    r = Store::Instance().Write([&](Tree& tree, bool& changed) {
      LONG e = CreatePath(tree, base, target.path, created);
      changed = created;
      return e;
    });
    if (r != ERROR_SUCCESS) return r;
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = Handles().Add(std::move(target));
  return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM sam, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey base;
  if (LONG r = Resolve(key, base); r != ERROR_SUCCESS) return r;
  OpenKey target{base.hive, {}, sam};
  // A path that breaks the limits cannot have been created through these calls, so it counts as
  // missing, where RegCreateKeyEx calls it a bad parameter.
  if (!Extend(base, subKey, target.path)) return ERROR_FILE_NOT_FOUND;
  LONG r = Store::Instance().Read([&](const Tree& tree) {
    Key* own;
    if (LONG e = FindOwn(tree, base, own); e != ERROR_SUCCESS) return e;
    return tree.Find(target.hive, target.path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
  if (r != ERROR_SUCCESS) return r;
  *result = Handles().Add(std::move(target));
  return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) { return RegOpenKeyEx(key, subKey, 0, KEY_ALL_ACCESS, result); }

LONG RegCloseKey(HKEY key) {
  if (PredefinedHive(key) >= 0) return ERROR_SUCCESS;
  return key && Handles().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY key) {
  OpenKey open;
  // The tree is not consulted, so a handle whose key was deleted passes too.
  return Resolve(key, open);
}

LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  OpenKey open;
  if (LONG r = Resolve(key, open); r != ERROR_SUCCESS) return r;
  if (!HasRight(open, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return Store::Instance().Read([&](const Tree& tree) {
    Key* own;
    if (LONG e = FindOwn(tree, open, own); e != ERROR_SUCCESS) return e;
    const Value* v = own->FindValue(name ? name : "");
    // The copy is made inside the Read, since `v` points into the tree, which a writer may change
    // afterwards.
    return v ? CopyOut(*v, type, data, size) : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  OpenKey open;
  if (LONG r = Resolve(key, open); r != ERROR_SUCCESS) return r;
  if (!HasRight(open, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (size > 0 && !data) return ERROR_INVALID_PARAMETER;
  std::string valueName = name ? name : "";
  if (valueName.size() > REG_MAX_VALUE_NAME) return ERROR_INVALID_PARAMETER;
  std::string bytes = StoredBytes(type, data, size);
  return Store::Instance().Write([&](Tree& tree, bool& changed) {
    Key* own;
    if (LONG e = FindOwn(tree, open, own); e != ERROR_SUCCESS) return e;
    changed = own->SetValue(valueName, type, std::move(bytes));
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY key, LPCSTR name) {
  OpenKey open;
  if (LONG r = Resolve(key, open); r != ERROR_SUCCESS) return r;
  if (!HasRight(open, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return Store::Instance().Write([&](Tree& tree, bool& changed) {
    Key* own;
    if (LONG e = FindOwn(tree, open, own); e != ERROR_SUCCESS) return e;
    changed = own->RemoveValue(name ? name : "");
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR value, PLONG size) {
  OpenKey base;
  if (LONG r = Resolve(key, base); r != ERROR_SUCCESS) return r;
  if ((!subKey || !*subKey) && !HasRight(base, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Path path;
  if (!Extend(base, subKey, path)) return ERROR_FILE_NOT_FOUND;
  // Tested before the cast to DWORD below, in which -1 would turn into a room of 4294967295 bytes.
  if (size && *size < 0) return ERROR_INVALID_PARAMETER;
  return Store::Instance().Read([&](const Tree& tree) {
    Key* own;
    if (LONG e = FindOwn(tree, base, own); e != ERROR_SUCCESS) return e;
    Key* target = tree.Find(base.hive, path);
    if (!target) return ERROR_FILE_NOT_FOUND;
    // An unset default value is answered like an empty text, so a call with a null `value` gets
    // *size 1, for the NUL.
    Value unset{"", "", REG_SZ, ""};
    const Value* v = target->FindValue("");
    if (!v) v = &unset;
    if (!IsText(v->type)) return ERROR_INVALID_DATA;
    DWORD room = size ? static_cast<DWORD>(*size) : 0;
    LONG e = CopyOut(*v, nullptr, reinterpret_cast<LPBYTE>(value), size ? &room : nullptr);
    if (size) *size = static_cast<LONG>(room);
    return e;
  });
}

LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD) {
  if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
  OpenKey base;
  if (LONG r = Resolve(key, base); r != ERROR_SUCCESS) return r;
  Path path;
  if (!Extend(base, subKey, path)) return ERROR_INVALID_PARAMETER;
  // Equal lengths mean that `subKey` added no name and the handle's own key is the target. For a
  // deeper key CreatePath does the checking, and only when the key is missing.
  if (path.size() == base.path.size() && !HasRight(base, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::string text = data;
  return Store::Instance().Write([&](Tree& tree, bool& changed) {
    bool created = false;
    if (LONG e = CreatePath(tree, base, path, created); e != ERROR_SUCCESS) return e;
    // SetValue has to stand on the left of ||: with `created` first, a new key would be made
    // without its value.
    changed = tree.Find(base.hive, path)->SetValue("", REG_SZ, text) || created;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  OpenKey base;
  if (LONG r = Resolve(key, base); r != ERROR_SUCCESS) return r;
  Path path;
  if (!Extend(base, subKey, path)) return ERROR_FILE_NOT_FOUND;
  if (path.empty()) return ERROR_ACCESS_DENIED;  // a hive
  return Store::Instance().Write([&](Tree& tree, bool& changed) {
    Key* own;
    if (LONG e = FindOwn(tree, base, own); e != ERROR_SUCCESS) return e;
    // The last argument stops the search one name early: for "Software\Kov" it finds "Software",
    // whose list of subkeys has to lose "Kov". `path` is not empty here, so path.size() - 1 cannot
    // wrap and back() has a name to give.
    Key* parent = tree.Find(base.hive, path, path.size() - 1);
    Key* target = parent ? parent->FindSubkey(path.back()) : nullptr;
    if (!target) return ERROR_FILE_NOT_FOUND;
    if (!target->Subkeys().empty()) return ERROR_ACCESS_DENIED;
    changed = parent->RemoveSubkey(path.back());
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteTree(HKEY key, LPCSTR subKey) {
  OpenKey base;
  if (LONG r = Resolve(key, base); r != ERROR_SUCCESS) return r;
  Path path;
  if (!Extend(base, subKey, path)) return ERROR_FILE_NOT_FOUND;
  // Only a null pointer means emptying; an empty text deletes the handle's own key, as in
  // RegDeleteKey. Emptying is allowed on a hive, since the hive itself stays.
  bool emptyOnly = subKey == nullptr;
  if (!emptyOnly && path.empty()) return ERROR_ACCESS_DENIED;  // a hive
  return Store::Instance().Write([&](Tree& tree, bool& changed) {
    Key* own;
    if (LONG e = FindOwn(tree, base, own); e != ERROR_SUCCESS) return e;
    if (emptyOnly) {
      changed = own->Clear();
      return ERROR_SUCCESS;
    }
    Key* parent = tree.Find(base.hive, path, path.size() - 1);
    if (!parent || !parent->FindSubkey(path.back())) return ERROR_FILE_NOT_FOUND;
    changed = parent->RemoveSubkey(path.back());
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPSTR cls, LPDWORD clsLength,
                  void*) {
  OpenKey open;
  if (LONG r = Resolve(key, open); r != ERROR_SUCCESS) return r;
  if (!HasRight(open, KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  return Store::Instance().Read([&](const Tree& tree) {
    Key* own;
    if (LONG e = FindOwn(tree, open, own); e != ERROR_SUCCESS) return e;
    // `index` is a position in the present list, so deleting subkey 0 moves the former subkey 1 to
    // 0: a loop that deletes as it goes has to ask for 0 again or run from the last one down.
    if (index >= own->Subkeys().size()) return ERROR_NO_MORE_ITEMS;
    if (LONG e = CopyName(own->Subkeys()[index]->Name(), name, nameLength); e != ERROR_SUCCESS) return e;
    if (cls && clsLength && *clsLength > 0) {
      cls[0] = '\0';
      *clsLength = 0;
    }
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameLength) {
  // The length written back goes into the local copy of `nameLength`, so the caller gets just the
  // text with its NUL.
  return RegEnumKeyEx(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type, LPBYTE data,
                  LPDWORD dataSize) {
  OpenKey open;
  if (LONG r = Resolve(key, open); r != ERROR_SUCCESS) return r;
  if (!HasRight(open, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return Store::Instance().Read([&](const Tree& tree) {
    Key* own;
    if (LONG e = FindOwn(tree, open, own); e != ERROR_SUCCESS) return e;
    if (index >= own->Values().size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = own->Values()[index];
    LONG nameResult = CopyName(v.name, name, nameLength);
    // A missing name buffer ends the call, but a short one does not: the type and the data size
    // are still handed out, so the caller learns them from the same call. When both buffers are
    // short, the name's error is the one returned.
    if (nameResult == ERROR_INVALID_PARAMETER) return nameResult;
    LONG dataResult = CopyOut(v, type, data, dataSize);
    return nameResult != ERROR_SUCCESS ? nameResult : dataResult;
  });
}

LONG RegQueryInfoKey(HKEY key, LPSTR cls, LPDWORD clsLength, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLength,
                     LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                     LPDWORD securityDescriptorSize, void*) {
  OpenKey open;
  if (LONG r = Resolve(key, open); r != ERROR_SUCCESS) return r;
  return Store::Instance().Read([&](const Tree& tree) {
    Key* own;
    if (LONG e = FindOwn(tree, open, own); e != ERROR_SUCCESS) return e;
    // Names are counted without their NUL but text data with it: a value named "View" that holds
    // the text "abc" gives 4 and 4, so the name needs a buffer of 5 and the data one of 4.
    DWORD longestKey = 0, longestName = 0, longestData = 0;
    for (const auto& sub : own->Subkeys()) longestKey = std::max(longestKey, static_cast<DWORD>(sub->Name().size()));
    for (const Value& v : own->Values()) {
      longestName = std::max(longestName, static_cast<DWORD>(v.name.size()));
      longestData = std::max(longestData, ReportedSize(v));
    }
    if (cls && clsLength && *clsLength > 0) cls[0] = '\0';
    if (clsLength) *clsLength = 0;
    if (subKeys) *subKeys = static_cast<DWORD>(own->Subkeys().size());
    if (maxSubKeyLength) *maxSubKeyLength = longestKey;
    if (maxClassLength) *maxClassLength = 0;
    if (values) *values = static_cast<DWORD>(own->Values().size());
    if (maxValueNameLength) *maxValueNameLength = longestName;
    if (maxValueLength) *maxValueLength = longestData;
    if (securityDescriptorSize) *securityDescriptorSize = 0;
    return ERROR_SUCCESS;
  });
}

namespace orv {

// Begin and end are paired by the object's life, also when an exception leaves the block; copying
// is deleted because a copy would end a batch it had not begun.
RegistryBatch::RegistryBatch() { registry::Store::Instance().BeginBatch(); }

// A batch that could not be written was reported by the store.
RegistryBatch::~RegistryBatch() { registry::Store::Instance().EndBatch(); }

}  // namespace orv
