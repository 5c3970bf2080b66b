/*
 * Keeps an ordered chain of id-to-text tables for the whole process and fills message templates
 * from it. The free functions forward to one Registry, whose shared mutex lets lookups run side by
 * side while adding or removing a table excludes them. A lookup copies the text out under the
 * lock, so the result outlives the table's removal. The AfxFormatString functions load their
 * template through that lookup and hand it to AfxFormatStrings.
 */
#include "base/strtable.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace orv {
namespace {

struct Library {
  std::string name;
  std::unordered_map<UINT, std::string> texts;
};

class Registry {
 public:
  // Built on first use, so a table registered by a namespace-scope object in another source file
  // finds the registry ready whatever the order of static initialisation.
  static Registry& Instance() {
    static Registry registry;
    return registry;
  }

  void Add(const char* library, const StringTableEntry* entries, std::size_t count) {
    std::unique_lock lock(m_mutex);
    const std::string name = library ? library : "";
    auto it = std::find_if(m_chain.begin(), m_chain.end(), [&](const Library& l) { return l.name == name; });
    if (it == m_chain.end()) {
      m_chain.push_back(Library{name, {}});
      it = std::prev(m_chain.end());
    }
    it->texts.reserve(it->texts.size() + count);
    // A null text is stored as an empty one, so its id still counts as found and hides the same id
    // further down the chain.
    for (std::size_t i = 0; i < count; ++i)
      it->texts[entries[i].first] = entries[i].second ? entries[i].second : "";
  }

  bool Remove(const char* library) {
    std::unique_lock lock(m_mutex);
    const std::string_view name = library ? library : "";
    const auto it = std::find_if(m_chain.begin(), m_chain.end(), [&](const Library& l) { return l.name == name; });
    if (it == m_chain.end()) return false;
    // Erasing keeps the order of the rest; a library registered again later joins the end and
    // loses its former precedence.
    m_chain.erase(it);
    return true;
  }

  bool Find(const char* library, UINT id, std::string& text) const {
    std::shared_lock lock(m_mutex);
    for (const Library& l : m_chain) {
      if (library && l.name != library) continue;
      const auto it = l.texts.find(id);
      if (it != l.texts.end()) {
        text = it->second;
        return true;
      }
    }
    return false;
  }

  std::vector<std::string> Chain() const {
    std::shared_lock lock(m_mutex);
    std::vector<std::string> names;
    for (const Library& l : m_chain) names.push_back(l.name);
    return names;
  }

 private:
  mutable std::shared_mutex m_mutex;
  std::vector<Library> m_chain;
};

}  // namespace

void RegisterStringTable(const char* library, std::initializer_list<StringTableEntry> entries) {
  Registry::Instance().Add(library, entries.begin(), entries.size());
}

void RegisterStringTable(const char* library, const StringTableEntry* entries, std::size_t count) {
  Registry::Instance().Add(library, entries, count);
}

bool UnregisterStringTable(const char* library) { return Registry::Instance().Remove(library); }

bool FindString(UINT id, std::string& text) { return Registry::Instance().Find(nullptr, id, text); }

// Null is turned away here because Find would take it as a request to search the whole chain.
bool FindStringIn(const char* library, UINT id, std::string& text) {
  return library && Registry::Instance().Find(library, id, text);
}

std::vector<std::string> StringTableChain() { return Registry::Instance().Chain(); }

}  // namespace orv

BOOL AfxLoadString(UINT id, CString& text) {
  std::string found;
  if (!orv::FindString(id, found)) {
    text.Empty();
    return FALSE;
  }
  text = std::move(found);
  return TRUE;
}

void AfxFormatStrings(CString& result, const char* format, const char* const* strings, int count) {
  std::string out;
  if (format) {
    // One pass over the format, so inserted text is not scanned for markers: "%1-%2" with "%2" and
    // "b" gives "%2-b". Only one digit counts, so "%12" is marker 1 followed by a 2.
    for (const char* p = format; *p; ++p) {
      if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
        const int index = p[1] - '1';
        if (index < count) {
          if (strings && strings[index]) out += strings[index];
          ++p;
          continue;
        }
      }
      out += *p;
    }
  }
  result = std::move(out);
}

void AfxFormatString1(CString& result, UINT id, const char* text1) {
  CString format;
  if (!AfxLoadString(id, format)) {
    result.Empty();
    return;
  }
  AfxFormatStrings(result, format, &text1, 1);
}

void AfxFormatString2(CString& result, UINT id, const char* text1, const char* text2) {
  CString format;
  if (!AfxLoadString(id, format)) {
    result.Empty();
    return;
  }
  const char* const strings[2] = {text1, text2};
  AfxFormatStrings(result, format, strings, 2);
}
