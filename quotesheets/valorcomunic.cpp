/*
 * Keeps symbol records in a vector guarded by a mutex of its own, and packs texts into single
 * records and reads them back. A lock lasts for one call only, so the list can shrink between
 * GetSize and GetAt; GetAt then answers a zeroed record. Copying goes through Copy, which holds
 * the locks of both lists.
 */
#include "quotesheets/valorcomunic.h"

#include "base/fields.h"

#include <functional>
#include <stdexcept>

CArrayValorComunic::CArrayValorComunic() = default;
// A mutex cannot be copied, so the new list starts with its own and takes only the records.
CArrayValorComunic::CArrayValorComunic(const CArrayValorComunic& other) { Copy(other); }
CArrayValorComunic& CArrayValorComunic::operator=(const CArrayValorComunic& other) {
  Copy(other);
  return *this;
}
CArrayValorComunic::~CArrayValorComunic() = default;

int CArrayValorComunic::Add(const st_valor_comunic& valor) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_datos.push_back(valor);
  // Read under the same lock as the append, so another thread's Add cannot shift the answer.
  return static_cast<int>(m_datos.size()) - 1;
}

void CArrayValorComunic::RemoveAll() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_datos.clear();
}

st_valor_comunic CArrayValorComunic::GetAt(int nIndex) const {
  std::lock_guard<std::mutex> lock(m_lock);
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_datos.size()) return st_valor_comunic{};
  return m_datos[static_cast<std::size_t>(nIndex)];
}

void CArrayValorComunic::RemoveAt(int nIndex, int nCount) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto size = static_cast<long long>(m_datos.size());
  // The sum is made in 64 bits so a huge nCount cannot overflow. A range that runs past the end
  // removes nothing: with 5 records, index 3 and count 3 give 6 > 5.
  if (nIndex < 0 || nCount <= 0 || nIndex + static_cast<long long>(nCount) > size) return;
  const auto first = m_datos.begin() + nIndex;
  m_datos.erase(first, first + nCount);
}

int CArrayValorComunic::GetSize() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return static_cast<int>(m_datos.size());
}

st_valor_comunic& CArrayValorComunic::ElementAt(int nIndex) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_datos.size())
    throw std::out_of_range("CArrayValorComunic::ElementAt: index out of range");
  return m_datos[static_cast<std::size_t>(nIndex)];
}

void CArrayValorComunic::Copy(const CArrayValorComunic& other) {
  // Without this, a self-copy would lock the same mutex twice.
  if (&other == this) return;
  // Both lists locked, the one at the lower address first, so that two copies crossing each
  // other (a into b while b into a) never wait on each other.
  std::mutex& primero = std::less<const void*>()(this, &other) ? m_lock : other.m_lock;
  std::mutex& segundo = &primero == &m_lock ? other.m_lock : m_lock;
  std::lock_guard<std::mutex> lock1(primero);
  std::lock_guard<std::mutex> lock2(segundo);
  m_datos = other.m_datos;
}

namespace orv::tablas {
st_valor_comunic ValorComunic(int nIdBusqueda, const CString& codigo, const CString& nombre, char tipo, int decimales) {
  st_valor_comunic v{};
  v.nIdBusqueda = nIdBusqueda;
  orv::SetTextField(v.Codigo, codigo);
  orv::SetTextField(v.Nombre, nombre);
  v.Tipo = tipo;
  // Keeps the low byte only: 258 is stored as 2, -1 as 255.
  v.Decimales = static_cast<unsigned char>(decimales & 0xFF);
  return v;
}
CString CodigoDe(const st_valor_comunic& v) { return orv::GetTextField(v.Codigo); }
CString NombreDe(const st_valor_comunic& v) { return orv::GetTextField(v.Nombre); }
}  // namespace orv::tablas
