/*
 * Checks that an array given a comparison function inserts in key order and finds keys by search,
 * and that insertion without such a function throws. Items carry an arrival mark beside the key,
 * which shows where a new item lands among equal keys.
 */
#include "yrbcore/arrayex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Item {
  int clave;
  int orden;  // order of arrival, to see where equal keys land
};

// Only clave is compared, so items that differ in orden alone count as equal.
int Compara(const Item& a, const Item& b) { return a.clave < b.clave ? -1 : (a.clave > b.clave ? 1 : 0); }

std::vector<std::pair<int, int>> Contenido(const CArrayEx<Item>& a) {
  std::vector<std::pair<int, int>> out;
  for (const Item& i : a) out.push_back({i.clave, i.orden});
  return out;
}

}  // namespace

TEST(CArrayEx, OrderedInsertion) {
  struct Case {
    const char* what;
    std::vector<int> stored;   // keys already there, in order (orden = position)
    int nueva;
    INT_PTR posicion;          // where the new key lands
  } cases[] = {
      {"empty array", {}, 5, 0},
      {"before every element", {10, 20, 30}, 5, 0},
      {"after every element", {10, 20, 30}, 35, 3},
      {"between two", {10, 20, 30}, 25, 2},
      {"equal to the middle element: just before it", {10, 20, 30}, 20, 1},
      {"equal to the first", {10, 20, 30}, 10, 0},
      {"equal to the last", {10, 20, 30}, 30, 2},
      {"equal run met in its middle: before the element the search met", {10, 20, 20, 20, 30}, 20, 2},
      {"equal run met at its end", {20, 20, 30, 40}, 20, 1},
      {"single element, greater", {10}, 11, 1},
      {"single element, smaller", {10}, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CArrayEx<Item> a(Compara);
    // Add appends without sorting, so each case must list its stored keys in ascending order.
    for (std::size_t i = 0; i < c.stored.size(); ++i) a.Add(Item{c.stored[i], static_cast<int>(i)});
    EXPECT_EQ(a.InsertOrdenado(Item{c.nueva, 99}), c.posicion);
    ASSERT_EQ(a.GetSize(), static_cast<INT_PTR>(c.stored.size() + 1));
    // Stored items are marked with their positions, at most 4 here, so 99 can only be the new one.
    EXPECT_EQ(a[c.posicion].orden, 99);
    for (INT_PTR i = 1; i < a.GetSize(); ++i) EXPECT_LE(a[i - 1].clave, a[i].clave);
  }
}

TEST(CArrayEx, DescendingInsertsEndAscending) {
  CArrayEx<Item> a(Compara);
  // Each key is smaller than those already present, so every insertion after the first must shift
  // the existing items.
  for (int k : {30, 20, 10}) a.InsertOrdenado(Item{k, k});
  EXPECT_EQ(Contenido(a), (std::vector<std::pair<int, int>>{{10, 10}, {20, 20}, {30, 30}}));
  EXPECT_EQ(a.BuscarOrdenado(Item{20, 0}), 1);
  // 25 would fall between 20 and 30; an absent key gives -1, not its insertion point.
  EXPECT_EQ(a.BuscarOrdenado(Item{25, 0}), -1);
}

TEST(CArrayEx, WithoutAComparisonFunctionInsertionIsRefused) {
  CArrayEx<Item> a;
  EXPECT_THROW(a.InsertOrdenado(Item{1, 1}), std::logic_error);
}
