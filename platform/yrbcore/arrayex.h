// The framework's growable arrays of fixed records: CArrayExSin (plain) and CArrayEx (kept in
// order by a comparison function).
//
// Both are CArray<T> underneath, so a CArrayEx of raw records has the collection archive form
// (count form, then each record's bytes as it lies in memory) through Serialize.
//
// Ordered insertion (InsertOrdenado) uses the halving search below, with the comparison of the new
// element against a stored one (-1 smaller, 0 equal, 1 greater):
//   low = 0, high = count - 1; while high >= low and no equal element was met:
//     middle = (low + high) / 2; compare; equal ends the search, greater sets low = middle + 1,
//     smaller sets high = middle - 1.
//   The element goes in at middle, or at middle + 1 when the last comparison said greater; an
//   empty array receives it at 0. So an element equal to a stored one lands just before the stored
//   element that the search met (with several equal elements, not necessarily the first of them).
#pragma once

#include "base/collections.h"
#include "base/types.h"

#include <stdexcept>

template <class T>
class CArrayExSin : public CArray<T, const T&> {
public:
  using CArray<T, const T&>::CArray;
};

template <class T>
class CArrayEx : public CArray<T, const T&> {
public:
  // Compares two elements: -1 when the first goes before the second, 0 equal, 1 after.
  using PFNCOMPARE = int (*)(const T& a, const T& b);

  CArrayEx() = default;
  explicit CArrayEx(PFNCOMPARE pfnCompare) : m_pfnCompare(pfnCompare) {}

  void SetCompare(PFNCOMPARE pfnCompare) { m_pfnCompare = pfnCompare; }
  PFNCOMPARE GetCompare() const { return m_pfnCompare; }

  // The halving search for `elem`: the position where InsertOrdenado puts it. `pbIgual` (optional)
  // tells whether an equal element was met (it then lies at the returned position).
  INT_PTR BuscarPosicion(const T& elem, BOOL* pbIgual = nullptr) const {
    if (m_pfnCompare == nullptr) throw std::logic_error("CArrayEx: no comparison function");
    INT_PTR low = 0, high = this->GetSize() - 1, middle = 0;
    int last = 0;
    while (high >= low) {
      middle = low + (high - low) / 2;
      last = Sign(m_pfnCompare(elem, this->GetAt(middle)));
      if (last == 0) break;
      if (last > 0)
        low = middle + 1;
      else
        high = middle - 1;
    }
    if (pbIgual) *pbIgual = (this->GetSize() > 0 && last == 0) ? TRUE : FALSE;
    if (this->GetSize() == 0) return 0;
    return last > 0 ? middle + 1 : middle;
  }

  // Inserts `elem` keeping the order and returns its index.
  INT_PTR InsertOrdenado(const T& elem) {
    const INT_PTR pos = BuscarPosicion(elem);
    this->InsertAt(pos, elem);
    return pos;
  }

  // The index of an element equal to `elem` found by the halving search, or -1. Meaningful only
  // while the array is in the comparison's order.
  INT_PTR BuscarOrdenado(const T& elem) const {
    BOOL igual = FALSE;
    const INT_PTR pos = BuscarPosicion(elem, &igual);
    return igual ? pos : -1;
  }

private:
  static int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

  PFNCOMPARE m_pfnCompare = nullptr;
};
