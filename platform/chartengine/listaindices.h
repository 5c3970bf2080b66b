// CListaIndices: the small list of entry indices that each entry of a data-source manager keeps
// (its dependents and the entries it owns).
#pragma once

#include "base/types.h"

#include <vector>

class CListaIndices {
public:
  CListaIndices() = default;
  CListaIndices(const CListaIndices& otra) = default;
  CListaIndices& operator=(const CListaIndices& otra) = default;

  int GetSize() const { return static_cast<int>(m_indices.size()); }
  BOOL IsEmpty() const { return m_indices.empty() ? TRUE : FALSE; }
  // The element at a position; -1 outside the list.
  int GetAt(int nPos) const;
  void Add(int nIndice) { m_indices.push_back(nIndice); }
  // Removes the element at a position (later ones move down); nothing outside the list.
  void RemoveAt(int nPos);
  // Removes the first element equal to nIndice; FALSE when there is none.
  BOOL Quitar(int nIndice);
  BOOL Contiene(int nIndice) const;
  void RemoveAll() { m_indices.clear(); }
  // Clears the list and appends every element of the other one.
  void Copy(const CListaIndices& otra) { m_indices = otra.m_indices; }

private:
  std::vector<int> m_indices;
};
