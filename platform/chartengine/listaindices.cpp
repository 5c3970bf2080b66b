/*
 * Keeps a vector of ints with bounds-checked access by position and linear search by value;
 * duplicates are allowed, and a removal shifts later elements, so positions held by a caller may
 * go stale.
 */
#include "chartengine/listaindices.h"

#include <algorithm>

int CListaIndices::GetAt(int nPos) const {
  return (nPos >= 0 && nPos < GetSize()) ? m_indices[static_cast<std::size_t>(nPos)] : -1;
}

void CListaIndices::RemoveAt(int nPos) {
  if (nPos >= 0 && nPos < GetSize()) m_indices.erase(m_indices.begin() + nPos);
}

BOOL CListaIndices::Quitar(int nIndice) {
  auto it = std::find(m_indices.begin(), m_indices.end(), nIndice);
  if (it == m_indices.end()) return FALSE;
  m_indices.erase(it);
  return TRUE;
}

BOOL CListaIndices::Contiene(int nIndice) const {
  return std::find(m_indices.begin(), m_indices.end(), nIndice) != m_indices.end() ? TRUE : FALSE;
}
