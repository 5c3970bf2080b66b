// Comparing texts as a Spanish reader does, the same on every machine and under any process
// locale: folding for searches and the order of sorted lists.
#pragma once

#include "base/cstring.h"

#include <string>
#include <string_view>

namespace orv {

// A text as a search compares it: lower case, and each letter without its accent or tilde
// ("Telefónica" and "TELEFONICA" both give "telefonica", "Ñ" gives "n"); every other character is
// kept as it is. Searching for the folded pattern inside the folded text finds a name typed with or
// without its accents, in any case.
std::string FoldForSearch(std::string_view utf8);

// Sorting lists the user reads: Spanish dictionary order (CString::Collate: letters first, so
// "Banco" comes before "BBVA" and "Dólar" before "Dow", ñ after n; then accents, then case).
inline bool CollateLess(const CString& a, const CString& b) noexcept { return a.Collate(b.GetString()) < 0; }
// The same order for two texts as a sort callback compares them: -1, 0 or 1, reversed when
// `descending`.
inline int CollateOrder(const char* a, const char* b, bool descending) noexcept {
  const int c = CString(a).Collate(b);
  const int sign = c < 0 ? -1 : (c > 0 ? 1 : 0);
  return descending ? -sign : sign;
}

}  // namespace orv
