#include "quotesheets/valorcomunic.h"

#include "base/fields.h"

#include <stdexcept>

CArrayValorComunic::CArrayValorComunic() = default;
CArrayValorComunic::CArrayValorComunic(const CArrayValorComunic& other) { Copy(other); }
CArrayValorComunic& CArrayValorComunic::operator=(const CArrayValorComunic& other) {
  Copy(other);
  return *this;
}
CArrayValorComunic::~CArrayValorComunic() = default;

// Placeholder bodies: the locking and bounds rules come with the implementation.
int CArrayValorComunic::Add(const st_valor_comunic& valor) {
  m_datos.push_back(valor);
  return static_cast<int>(m_datos.size()) - 1;
}
void CArrayValorComunic::RemoveAll() { m_datos.clear(); }
st_valor_comunic CArrayValorComunic::GetAt(int nIndex) const { return m_datos.at(static_cast<std::size_t>(nIndex)); }
void CArrayValorComunic::RemoveAt(int, int) {}
int CArrayValorComunic::GetSize() const { return static_cast<int>(m_datos.size()); }
st_valor_comunic& CArrayValorComunic::ElementAt(int nIndex) { return m_datos.at(static_cast<std::size_t>(nIndex)); }
void CArrayValorComunic::Copy(const CArrayValorComunic& other) {
  if (&other != this) m_datos = other.m_datos;
}

namespace orv::tablas {
st_valor_comunic ValorComunic(int nIdBusqueda, const CString& codigo, const CString& nombre, char tipo, int decimales) {
  st_valor_comunic v{};
  v.nIdBusqueda = nIdBusqueda;
  orv::SetTextField(v.Codigo, codigo);
  orv::SetTextField(v.Nombre, nombre);
  v.Tipo = tipo;
  v.Decimales = static_cast<unsigned char>(decimales & 0xFF);
  return v;
}
CString CodigoDe(const st_valor_comunic& v) { return orv::GetTextField(v.Codigo); }
CString NombreDe(const st_valor_comunic& v) { return orv::GetTextField(v.Nombre); }
}  // namespace orv::tablas
