// String tables: each library declares its texts, by id, in a C++ table; lookups walk the chain of
// registered libraries in registration (load) order and the first library holding the id wins.
//
// A library registers its table once, before its texts are needed, either by calling
// orv::RegisterStringTable from its start-up function, or with a namespace-scope
//
//     static const orv::StringTableRegistration kStrings("figures2", {
//         {18001, "Texto ..."},
//         ...
//     });
//
// in a .cpp that the program links for another reason (a static library drops object files that
// nothing references, so put the registration next to code the library's users call, or call a
// registration function explicitly). Texts are UTF-8.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/cstring.h"
#include "base/types.h"

namespace orv {

using StringTableEntry = std::pair<UINT, const char*>;

// Adds the entries to the table of `library`. A library seen for the first time joins the end of
// the chain; registering more entries later adds to (and for equal ids replaces in) its table.
void RegisterStringTable(const char* library, std::initializer_list<StringTableEntry> entries);
void RegisterStringTable(const char* library, const StringTableEntry* entries, std::size_t count);

// Takes a library out of the chain (when it is unloaded). Returns false if it was not registered.
bool UnregisterStringTable(const char* library);

// Looks `id` up along the chain. Returns false (and leaves `text` alone) when no library has it.
bool FindString(UINT id, std::string& text);
// Looks `id` up in one library only.
bool FindStringIn(const char* library, UINT id, std::string& text);

// The registered libraries, in lookup order.
std::vector<std::string> StringTableChain();

struct StringTableRegistration {
  StringTableRegistration(const char* library, std::initializer_list<StringTableEntry> entries) {
    RegisterStringTable(library, entries);
  }
};

}  // namespace orv

// Loads string `id` into `text`; when no library holds it, `text` is emptied and FALSE returned.
BOOL AfxLoadString(UINT id, CString& text);

// Loads string `id` and replaces "%1" (and "%2") with the given texts. When the id is unknown the
// result is empty.
void AfxFormatString1(CString& result, UINT id, const char* text1);
void AfxFormatString2(CString& result, UINT id, const char* text1, const char* text2);
// Replaces "%1".."%9" of `format` with strings[0..count-1]; a marker without a string stays as is.
void AfxFormatStrings(CString& result, const char* format, const char* const* strings, int count);
