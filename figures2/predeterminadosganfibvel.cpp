/*
 * Keeps one object's default level table under HKEY_CURRENT_USER and trades it with the property
 * editor's level row. Cargar and Guardar move the stored half of m_Predeterminados between memory
 * and three registry values, with the levels as little-endian doubles. CargarNiveles hands a
 * loaded table to a drawing, RellenarBloqueNiveles packs the drawing's levels and the presets for
 * the editor, and RecogerBloqueNiveles takes the accepted row back and calls Guardar only when its
 * nGuardar flag is set.
 */
#include "figures2/predeterminadosganfibvel.h"

#include "profile/profile.h"
#include "profile/regkey.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kValorTipo = "ArcType";
constexpr const char* kValorNumero = "ArcNum";
constexpr const char* kValorNiveles = "Arcs";
constexpr int kBytesNiveles = CPredeterminadosGanFibVel::kMaxNiveles * 8;  // 96

// Byte 7 goes in first and is shifted furthest up, so the result does not depend on the machine's
// byte order. Bytes 00 00 00 00 00 00 F0 3F build 0x3FF0000000000000, which is 1.0.
double DobleLE(const BYTE* p) {
  std::uint64_t v = 0;
  for (int k = 7; k >= 0; --k) v = (v << 8) | p[k];
  return std::bit_cast<double>(v);
}

// The inverse of DobleLE: the lowest byte goes out first, so a table written here reads back bit
// for bit.
void PonerDobleLE(double d, BYTE* p) {
  std::uint64_t v = std::bit_cast<std::uint64_t>(d);
  for (int k = 0; k < 8; ++k, v >>= 8) p[k] = static_cast<BYTE>(v & 0xFF);
}

}  // namespace

CPredeterminadosGanFibVel::CPredeterminadosGanFibVel(CString strNombre)
    : m_strNombrePredeterminados(std::move(strNombre)) {
  std::memset(&m_Predeterminados, 0, sizeof(m_Predeterminados));
}

CPredeterminadosGanFibVel::~CPredeterminadosGanFibVel() = default;

// The counts come over as given, without a range check, so RecogerBloqueNiveles clamps
// nNumGuardados after using this.
CPredeterminadosGanFibVel& CPredeterminadosGanFibVel::operator=(const st_PredeterminadosNiveles& bloque) {
  std::memcpy(&m_Predeterminados, &bloque, sizeof(m_Predeterminados));
  return *this;
}

void CPredeterminadosGanFibVel::SetNivelesFijos(const double* pNiveles, int nNumero, int nTipo) {
  const int n = std::clamp(nNumero, 0, kMaxNiveles);
  // Clearing all the entries first keeps levels of a longer earlier table from surviving behind a
  // shorter one.
  std::fill(std::begin(m_Predeterminados.adNivelesFijos), std::end(m_Predeterminados.adNivelesFijos), 0.0);
  for (int i = 0; i < n && pNiveles != nullptr; ++i) m_Predeterminados.adNivelesFijos[i] = pNiveles[i];
  m_Predeterminados.nTipoFijo = nTipo;
}

void CPredeterminadosGanFibVel::SetNivelesGuardados(const double* pNiveles, int nNumero, int nTipo) {
  const int n = std::clamp(nNumero, 0, kMaxNiveles);
  std::fill(std::begin(m_Predeterminados.adNivelesGuardados), std::end(m_Predeterminados.adNivelesGuardados), 0.0);
  for (int i = 0; i < n && pNiveles != nullptr; ++i) m_Predeterminados.adNivelesGuardados[i] = pNiveles[i];
  m_Predeterminados.nNumGuardados = n;
  m_Predeterminados.nTipoGuardado = nTipo;
}

// The bound is the table size, not the stored count: an index past the count but below 12 answers
// whatever the table holds there.
double CPredeterminadosGanFibVel::GetNivelGuardado(int n) const {
  return n >= 0 && n < kMaxNiveles ? m_Predeterminados.adNivelesGuardados[n] : 0.0;
}

CString CPredeterminadosGanFibVel::GetClavePredeterminados() const {
  const CString raiz = orv::AppProfile().RootPath();
  if (raiz.IsEmpty() || m_strNombrePredeterminados.IsEmpty()) return CString();
  return raiz + "\\Graficos\\Objects\\OG_GanFibVel\\" + m_strNombrePredeterminados + "\\Predeterminados";
}

// The three values are read into locals before the block is touched, so a failure at any step
// leaves the earlier table whole.
int CPredeterminadosGanFibVel::Cargar() {
  const CString clave = GetClavePredeterminados();
  if (clave.IsEmpty()) return 0;
  CRegKey reg;
  if (reg.Open(HKEY_CURRENT_USER, clave, KEY_READ) != ERROR_SUCCESS) return 0;
  DWORD tipo = 0, numero = 0;
  std::vector<BYTE> bytes;
  if (reg.QueryDWORDValue(kValorTipo, tipo) != ERROR_SUCCESS) return 0;
  if (reg.QueryDWORDValue(kValorNumero, numero) != ERROR_SUCCESS) return 0;
  if (reg.QueryBinaryValue(kValorNiveles, bytes) != ERROR_SUCCESS) return 0;
  // The count as the signed number it was written as, within the table; no more levels than the
  // whole doubles the value holds (at most 12 of them are taken).
  const int presentes = static_cast<int>(std::min<std::size_t>(bytes.size(), kBytesNiveles) / 8);
  // With 40 bytes and a count of 20, presentes is 5, the clamp gives 12 and n ends as 5. A count
  // of 0xFFFFFFFF reads as -1 and becomes 0.
  const int n = std::min(std::clamp(static_cast<int>(static_cast<std::int32_t>(numero)), 0, kMaxNiveles), presentes);
  std::fill(std::begin(m_Predeterminados.adNivelesGuardados), std::end(m_Predeterminados.adNivelesGuardados), 0.0);
  // Copies every double present, even past n, so entries beyond the count survive a Cargar
  // followed by a Guardar.
  for (int i = 0; i < presentes; ++i) m_Predeterminados.adNivelesGuardados[i] = DobleLE(bytes.data() + 8 * i);
  m_Predeterminados.nNumGuardados = n;
  m_Predeterminados.nTipoGuardado = static_cast<std::int32_t>(tipo);
  return 1;
}

int CPredeterminadosGanFibVel::Guardar() {
  const CString clave = GetClavePredeterminados();
  if (clave.IsEmpty()) return 0;
  CRegKey reg;
  if (reg.Create(HKEY_CURRENT_USER, clave) != ERROR_SUCCESS) return 0;
  BYTE niveles[kBytesNiveles];
  // All 12 entries are written whatever the count, so "Arcs" has its full 96 bytes.
  for (int i = 0; i < kMaxNiveles; ++i) PonerDobleLE(m_Predeterminados.adNivelesGuardados[i], niveles + 8 * i);
  const int n = std::clamp(static_cast<int>(m_Predeterminados.nNumGuardados), 0, kMaxNiveles);
  // The writes stop at the first failure; values written before it stay in the key.
  const bool bien =
      reg.SetDWORDValue(kValorTipo, static_cast<DWORD>(static_cast<std::uint32_t>(m_Predeterminados.nTipoGuardado))) ==
          ERROR_SUCCESS &&
      reg.SetDWORDValue(kValorNumero, static_cast<DWORD>(n)) == ERROR_SUCCESS &&
      reg.SetBinaryValue(kValorNiveles, niveles, sizeof niveles) == ERROR_SUCCESS;
  return bien ? 1 : 0;
}

BOOL CPredeterminadosGanFibVel::CargarNiveles(CArray<double>& niveles, int& nTipo) {
  if (!Cargar()) return FALSE;
  niveles.RemoveAll();
  // Cargar has bounded the count to the table, so the index needs no check here.
  for (int i = 0; i < m_Predeterminados.nNumGuardados; ++i) niveles.Add(m_Predeterminados.adNivelesGuardados[i]);
  nTipo = m_Predeterminados.nTipoGuardado;
  return TRUE;
}

void CPredeterminadosGanFibVel::RellenarBloqueNiveles(st_BloqueNiveles& bloque, const CArray<double>& niveles,
                                                      int nTipo) const {
  // The minimum is taken in INT_PTR, before narrowing to int. A list of 15 levels gives its first
  // 12.
  const int n = static_cast<int>(std::min<INT_PTR>(niveles.GetSize(), kMaxNiveles));
  std::fill(std::begin(bloque.adNiveles), std::end(bloque.adNiveles), 0.0);
  for (int i = 0; i < n; ++i) bloque.adNiveles[i] = niveles[i];
  bloque.nNumNiveles = n;
  bloque.SetTipo(nTipo);
  bloque.SetPredeterminados(m_Predeterminados);
  // Starts at 0 so that accepting the row stores nothing unless the flag is set in between.
  bloque.nGuardar = 0;
}

// The answer covers the levels only; a new kind reaches nTipo without making it TRUE.
BOOL CPredeterminadosGanFibVel::RecogerBloqueNiveles(const st_BloqueNiveles& bloque, CArray<double>& niveles,
                                                     int& nTipo, int* pGuardado) {
  const int n = bloque.GetNumero();
  BOOL cambio = niveles.GetSize() != n ? TRUE : FALSE;
  // A size difference has already set cambio and skips this loop, so niveles is not indexed past
  // its end.
  for (int i = 0; i < n && !cambio; ++i)
    if (niveles[i] != bloque.adNiveles[i]) cambio = TRUE;
  if (cambio) {
    niveles.RemoveAll();
    for (int i = 0; i < n; ++i) niveles.Add(bloque.adNiveles[i]);
  }
  nTipo = bloque.GetTipo();
  // Three outcomes: -1 when no store was asked for, 0 when Guardar failed, 1 when it wrote.
  int guardado = -1;
  if (bloque.nGuardar) {
    // The editor has put the levels to keep into the stored table of the block; the reserved
    // bytes stay the store's own.
    BYTE reservado[sizeof m_Predeterminados.reservado];
    // Must come before the assignment below, which overwrites the whole block, reserved bytes
    // included.
    std::memcpy(reservado, m_Predeterminados.reservado, sizeof reservado);
    *this = bloque.GetPredeterminados();
    std::memcpy(m_Predeterminados.reservado, reservado, sizeof reservado);
    m_Predeterminados.nNumGuardados = std::clamp(static_cast<int>(m_Predeterminados.nNumGuardados), 0, kMaxNiveles);
    guardado = Guardar();
  }
  if (pGuardado != nullptr) *pGuardado = guardado;
  return cambio;
}
