/*
 * Holds keys and values in memory and finds them by folded name. Lookups and changes pass the name
 * through FoldName first, then search by binary search among the subkeys, which stay sorted, or by
 * a linear scan among the values, which keep their order of arrival. Tree::Find walks a split path
 * one name at a time through Key::FindSubkey. SetValue, RemoveSubkey, RemoveValue and Clear return
 * whether anything changed. Nothing here locks, so callers must keep threads apart.
 */
#include "profile/registry_tree.h"

#include "base/codepage.h"
#include "base/cstring.h"

#include <algorithm>

namespace orv::registry {

namespace {

// Indexed by the Hive enum, so both tables must keep its order.
constexpr const char* kHiveNames[kHiveCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
constexpr const char* kHiveShortNames[kHiveCount] = {"HKCR", "HKCU", "HKLM"};

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
           return up(x) == up(y);
         });
}

}  // namespace

const char* HiveName(int hive) { return hive >= 0 && hive < kHiveCount ? kHiveNames[hive] : ""; }

int HiveFromName(std::string_view name) {
  for (int i = 0; i < kHiveCount; ++i) {
    if (EqualsAsciiNoCase(name, kHiveNames[i]) || EqualsAsciiNoCase(name, kHiveShortNames[i])) return i;
  }
  return -1;
}

// Builds the comparison key for names. Bytes below 0x80 take the short way without decoding; for
// the rest DecodeUtf8 moves p forward, and the loop relies on that to end.
std::string FoldName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  const char* p = name.data();
  const char* end = p + name.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      char c = *p++;
      out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      continue;
    }
    const char* start = p;
    char32_t cp = DecodeUtf8(p, end);
    if (cp == kInvalidUtf8) {
      out.append(start, p);  // bytes that are not UTF-8 compare as they are
    } else {
      AppendUtf8(out, ToUpperCodePoint(cp));
    }
  }
  return out;
}

Path SplitKeyPath(std::string_view path) {
  Path names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// ---- Key ---------------------------------------------------------------------------------------

std::size_t Key::LowerBound(const std::string& folded) const {
  // Gives the first position whose folded name is not less than the one sought. It can equal the
  // size, so callers check the range before they index.
  auto it = std::lower_bound(subkeys_.begin(), subkeys_.end(), folded,
                             [](const std::unique_ptr<Key>& k, const std::string& f) { return k->folded_ < f; });
  return static_cast<std::size_t>(it - subkeys_.begin());
}

Key* Key::FindSubkey(std::string_view name) const {
  std::string folded = FoldName(name);
  std::size_t at = LowerBound(folded);
  return at < subkeys_.size() && subkeys_[at]->folded_ == folded ? subkeys_[at].get() : nullptr;
}

Key& Key::EnsureSubkey(std::string_view name, bool& created) {
  std::string folded = FoldName(name);
  std::size_t at = LowerBound(folded);
  if (at < subkeys_.size() && subkeys_[at]->folded_ == folded) {
    created = false;
    return *subkeys_[at];
  }
  created = true;
  auto key = std::make_unique<Key>(name);
  Key& ref = *key;
  // Inserting at the lower bound keeps the order that the binary search depends on. The vector
  // moves only pointers, so references to sibling keys and the returned one survive later
  // insertions.
  subkeys_.insert(subkeys_.begin() + static_cast<std::ptrdiff_t>(at), std::move(key));
  return ref;
}

bool Key::RemoveSubkey(std::string_view name) {
  std::string folded = FoldName(name);
  std::size_t at = LowerBound(folded);
  if (at >= subkeys_.size() || subkeys_[at]->folded_ != folded) return false;
  subkeys_.erase(subkeys_.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

const Value* Key::FindValue(std::string_view name) const {
  std::string folded = FoldName(name);
  for (const Value& v : values_) {
    if (v.folded == folded) return &v;
  }
  return nullptr;
}

bool Key::SetValue(std::string_view name, DWORD type, std::string data) {
  std::string folded = FoldName(name);
  for (Value& v : values_) {
    if (v.folded == folded) {
      // An existing value keeps its place and its first spelling; only type and data are replaced.
      if (v.type == type && v.data == data) return false;
      v.type = type;
      v.data = std::move(data);
      return true;
    }
  }
  values_.push_back(Value{std::string(name), std::move(folded), type, std::move(data)});
  return true;
}

bool Key::RemoveValue(std::string_view name) {
  std::string folded = FoldName(name);
  auto it = std::find_if(values_.begin(), values_.end(), [&](const Value& v) { return v.folded == folded; });
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

bool Key::Clear() {
  if (Empty()) return false;
  values_.clear();
  subkeys_.clear();
  return true;
}

// ---- Tree --------------------------------------------------------------------------------------

Tree::Tree() {
  for (int i = 0; i < kHiveCount; ++i) roots_[i] = Key(kHiveNames[i]);
}

Key* Tree::Find(int hive, const Path& path, std::size_t count) const {
  if (hive < 0 || hive >= kHiveCount) return nullptr;
  // A const tree still hands out a writable key, so this one walk serves both readers and writers.
  Key* key = const_cast<Key*>(&roots_[hive]);
  // A count of 0 gives the hive root, and path.size() - 1 gives the parent of the last name. The
  // walk stops at the first missing name.
  for (std::size_t i = 0; i < count && i < path.size() && key; ++i) key = key->FindSubkey(path[i]);
  return key;
}

}  // namespace orv::registry
