/*
 * Holds the output lines of calculations fed by other data sources and answers bar queries from
 * them. A run starts in PrepararCalculo, which takes the bar count from provider 0, clips the
 * range, then grows and resets the storage; a derived class can then write through GetLinea or
 * SetValor, and GetDatos serves the result. Storage is kept when the count falls, so m_nTotalDatos
 * says which bars exist and a line's capacity only how far its memory reaches. CLinea departs from
 * this: it keeps a value and a slope per line and computes each bar on request.
 */
#include "yrbcore/calculo.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <emmintrin.h>

IMPLEMENT_DYNAMIC(CFuenteLineal, CFuenteDatos)
IMPLEMENT_DYNAMIC(COscilador, CFuenteLineal)
IMPLEMENT_DYNAMIC(CEstudio, CFuenteLineal)
IMPLEMENT_DYNAMIC(CMediaMovil, CEstudio)
IMPLEMENT_DYNAMIC(CHerramienta, CFuenteLineal)
IMPLEMENT_DYNAMIC(CLinea, CFuenteLineal)

namespace {

// Lines given as 1000 + n address line n (the chart objects' way of naming a source's line).
int LineaReal(int nLinea) { return nLinea >= 1000 ? nLinea % 1000 : nLinea; }

// Fills p[0..n) with v, two values a store.
void Rellenar(double* p, long n, double v) {
  const __m128d x = _mm_set1_pd(v);
  long k = 0;
  // Eight values a turn, the rest one by one: with n = 19 the blocks fill 0..15 and the last loop
  // 16..18. The stores are the unaligned kind because p may point at any element of a line.
  for (; k + 8 <= n; k += 8) {
    _mm_storeu_pd(p + k, x);
    _mm_storeu_pd(p + k + 2, x);
    _mm_storeu_pd(p + k + 4, x);
    _mm_storeu_pd(p + k + 6, x);
  }
  for (; k < n; ++k) p[k] = v;
}

}  // namespace

// ---- CBufferCalculo ----------------------------------------------------------------------------

CBufferCalculo::~CBufferCalculo() { std::free(m_pDatos); }

BOOL CBufferCalculo::Crecer(int nTotal) {
  if (nTotal <= m_nCapacidad) return TRUE;
  void* nuevo = std::realloc(m_pDatos, static_cast<std::size_t>(nTotal) * sizeof(double));
  if (nuevo == nullptr) {
    // A failed realloc leaves the old block allocated, so it is freed here; pointer and capacity
    // are cleared together to keep Get and Marcar within bounds.
    std::free(m_pDatos);
    m_pDatos = nullptr;
    m_nCapacidad = 0;
    return FALSE;
  }
  m_pDatos = static_cast<double*>(nuevo);
  // Only the new tail is marked: growing from 100 to 120 writes elements 100..119.
  std::fill(m_pDatos + m_nCapacidad, m_pDatos + nTotal, YRB_SIN_VALOR);
  m_nCapacidad = nTotal;
  return TRUE;
}

void CBufferCalculo::Marcar(long nPrimera, long nUltima) {
  const long primera = std::max(nPrimera, 0L);
  // An empty buffer gives ultima = -1, so the test below fails and the null pointer is not
  // touched.
  const long ultima = std::min(nUltima, static_cast<long>(m_nCapacidad) - 1);
  if (primera <= ultima) Rellenar(m_pDatos + primera, ultima - primera + 1, YRB_SIN_VALOR);
}

// ---- CFuenteLineal -----------------------------------------------------------------------------

CFuenteLineal::CFuenteLineal(const CString& nombre, long lTipo, CFuenteDatos* pFuente, int nLinea)
    : CFuenteDatos(nombre, lTipo) {
  AddProveedor(pFuente, nLinea);
}

CFuenteLineal::~CFuenteLineal() { LiberarLineas(0); }

void CFuenteLineal::LiberarLineas(std::size_t desde) {
  for (std::size_t i = desde; i < m_Lineas.size(); ++i) {
    std::free(m_Lineas[i].datos);
    // Pointer and capacity are reset together, so a slot that stays in the vector reads as a line
    // not yet grown and is not freed twice.
    m_Lineas[i] = Linea{};
  }
}

void CFuenteLineal::Inicializar(const CString& nombre, long lTipo, const CArray<tagPROVEEDOR>& proveedores) {
  SetNombreFuente(nombre);
  SetTipoFuente(lTipo);
  SetProveedores(proveedores);
}

void CFuenteLineal::SetTotalLineas(int n) {
  CFuenteDatos::SetTotalLineas(n);
  const std::size_t total = static_cast<std::size_t>(GetTotalLineas());
  // Linea has no destructor, so the blocks of dropped lines must be freed before resize discards
  // their pointers.
  if (total < m_Lineas.size()) LiberarLineas(total);
  m_Lineas.resize(total);
}

void CFuenteLineal::SetTotalDatos(int nTotal, int nReservado) {
  CFuenteDatos::SetTotalDatos(nTotal, nReservado);
  const int total = m_nTotalDatos;
  for (Linea& linea : m_Lineas) {
    // Lines grow but do not shrink here: a count going from 120 to 100 keeps all 120 doubles, and
    // a later return to 120 needs no realloc.
    if (linea.capacidad >= total) continue;
    void* nuevo = std::realloc(linea.datos, static_cast<std::size_t>(total) * sizeof(double));
    if (nuevo == nullptr) {
      std::free(linea.datos);
      linea = Linea{};
      continue;
    }
    linea.datos = static_cast<double*>(nuevo);
    std::fill(linea.datos + linea.capacidad, linea.datos + total, YRB_SIN_VALOR);
    linea.capacidad = total;
  }
}

int CFuenteLineal::GetTotalDatos(int nLinea) {
  int total = 0;
  return TotalRepresentacion(nLinea, total) ? total : m_nTotalDatos;
}

int CFuenteLineal::GetTotalProveedor() {
  const tagPROVEEDOR& p = GetProveedor(0);
  // A source that is its own provider counts as having no input; asking it would only give back
  // its own count.
  if (p.Fuente == nullptr || p.Fuente == this) return 0;
  const int total = p.Fuente->GetTotalDatos(p.Linea);
  return total < 0 ? 0 : total;
}

// With 100 provider bars, a range 90..150 becomes 90..99, while a first bar of 100 empties the
// source and answers 0. The open marks -1 and -2 pass through unchanged, so a caller that accepts
// them must call AbrirRango with the count answered here before looping over the range.
int CFuenteLineal::PrepararCalculo(long& lPrimera, long& lUltima, YrbModoEx modo,
                                   std::initializer_list<CBufferCalculo*> buffers, BOOL bReset) {
  const int total = GetTotalProveedor();
  if (total == 0 || lPrimera >= total) {
    SetTotalDatos(0, 0);
    return 0;
  }
  if (lUltima >= total) lUltima = total - 1;
  for (CBufferCalculo* buffer : buffers)
    if (buffer != nullptr) buffer->Crecer(total);
  SetTotalDatos(total, 0);
  if (bReset) ResetLineas(modo);
  return GetLinea(0) == nullptr ? 0 : total;
}

void CFuenteLineal::AbrirRango(long& lPrimera, long& lUltima, int nTotal) {
  // With 100 bars, first -1 gives 0..99 whatever the last was, and 40 with last -2 gives 40..99.
  if (lPrimera == -1) {
    lPrimera = 0;
    lUltima = nTotal - 1;
  }
  if (lUltima == -2) lUltima = nTotal - 1;
}

double* CFuenteLineal::GetLinea(int nLinea) const {
  nLinea = LineaReal(nLinea);
  if (nLinea < 0 || static_cast<std::size_t>(nLinea) >= m_Lineas.size()) return nullptr;
  return m_Lineas[static_cast<std::size_t>(nLinea)].datos;
}

int CFuenteLineal::GetCapacidadLinea(int nLinea) const {
  nLinea = LineaReal(nLinea);
  if (nLinea < 0 || static_cast<std::size_t>(nLinea) >= m_Lineas.size()) return 0;
  return m_Lineas[static_cast<std::size_t>(nLinea)].capacidad;
}

BOOL CFuenteLineal::SetValor(int nLinea, int nBarra, double valor) {
  double* datos = GetLinea(nLinea);
  if (datos == nullptr || nBarra < 0 || nBarra >= GetCapacidadLinea(nLinea)) return FALSE;
  datos[nBarra] = valor;
  return TRUE;
}

st_variable CFuenteLineal::GetDatos(int nBarra, int nCampo, int nLinea) {
  if (st_variable v; CampoRepresentacion(nBarra, nCampo, nLinea, v)) return v;
  if (nCampo == CAMPO_FECHA || nCampo == CAMPO_HORA) {
    const tagPROVEEDOR& p = GetProveedor(0);
    if (p.Fuente == nullptr || p.Fuente == this || nBarra < 0 || nBarra >= m_nTotalDatos)
      return st_variable(YRB_SIN_VALOR);
    return p.Fuente->GetDatos(nBarra, nCampo, 0);
  }
  const double* datos = GetLinea(nLinea);
  // Both limits matter: after a fall from 120 bars to 100, bar 110 is still in storage but holds
  // an old value, and a line whose growth failed has less capacity than the count.
  if (datos == nullptr || nBarra < 0 || nBarra >= m_nTotalDatos || nBarra >= GetCapacidadLinea(nLinea))
    return st_variable(YRB_SIN_VALOR);
  return st_variable(datos[nBarra]);
}

BOOL CFuenteLineal::GetFechasContiguas(const long*& pFechas, const long*& pHoras) {
  pFechas = pHoras = nullptr;
  const tagPROVEEDOR& p = GetProveedor(0);
  // The provider must have at least as many bars as this source, so that every index below
  // m_nTotalDatos can be read from its arrays.
  if (p.Fuente == nullptr || p.Fuente == this || p.Fuente->GetTotalDatos(0) < m_nTotalDatos) return FALSE;
  return p.Fuente->GetFechasContiguas(pFechas, pHoras);
}

const double* CFuenteLineal::GetSerieContigua(int, int nLinea) {
  if (!m_bSerieContigua || EsLineaRepresentacion(nLinea)) return nullptr;
  const int linea = LineaReal(nLinea);
  // A caller reads m_nTotalDatos values straight from the pointer, so a shorter line is refused.
  if (GetCapacidadLinea(linea) < m_nTotalDatos) return nullptr;
  return GetLinea(linea);
}

void CFuenteLineal::ResetLineas(YrbModoEx modo) {
  if ((modo & YRB_MODO_TOTAL) == 0) return;
  // The whole capacity is marked, not just the current count, so old values do not reappear when
  // the count grows again within the storage.
  for (Linea& linea : m_Lineas)
    if (linea.datos != nullptr) Rellenar(linea.datos, linea.capacidad, YRB_SIN_VALOR);
}

tagSIMBOLO* CFuenteLineal::GetSimbolo(int n) {
  CFuenteDatos* principal = GetProveedor(0).Fuente;
  return (principal != nullptr && principal != this) ? principal->GetSimbolo(n) : nullptr;
}

// ---- COscilador --------------------------------------------------------------------------------

void COscilador::SituarBanda(int nLinea, int nPrimera, int nUltima, double nivel) {
  double* datos = GetLinea(nLinea);
  if (datos == nullptr) return;
  const int primera = std::max(nPrimera, 0);
  const int ultima = std::min(nUltima, GetCapacidadLinea(nLinea) - 1);
  if (primera <= ultima) Rellenar(datos + primera, ultima - primera + 1, nivel);
}

// ---- CEstudio ----------------------------------------------------------------------------------

long CEstudio::GetOffset() {
  long mayor = 0;
  bool alguno = false;
  for (int i = 0; i < GetNumeroProveedores(); ++i) {
    CFuenteDatos* fuente = GetProveedor(i).Fuente;
    if (fuente == nullptr || fuente == this) continue;
    const long tipo = fuente->GetTipoFuente();
    if (tipo >= FUENTE_DIARIA && tipo <= FUENTE_TICKS) continue;
    const long offset = fuente->GetOffset();
    // The first offset counted is taken as it is, and only later ones are compared. With an own
    // first bar of 10 and providers at 5 and 19, the result is 29.
    mayor = alguno ? std::max(mayor, offset) : offset;
    alguno = true;
  }
  return m_lPrimeraBarraValida + (alguno ? mayor : 0);
}

// ---- CMediaMovil -------------------------------------------------------------------------------

void CMediaMovil::ModificarParametros(int, CString) {}

int CMediaMovil::GetIDX(const CString& campo) {
  static const struct {
    const char* palabra;
    int codigo;
  } kCampos[] = {{"Cierre", 0}, {"Máxima", 1}, {"Mínima", 2}, {"Apertura", 3},
                 {"Volúmen", 4}, {"Centro", 8}, {"Media", 9}};
  for (const auto& c : kCampos)
    if (campo == c.palabra) return c.codigo;
  // An unknown word gives the same code as "Cierre", so a caller cannot tell the two apart from
  // the result.
  return 0;
}

// ---- CLinea ------------------------------------------------------------------------------------

CLinea::~CLinea() {
  std::free(m_pA);
  std::free(m_pBX);
}

BOOL CLinea::ReservarRectas(int n) {
  if (n <= m_nRectas) return TRUE;
  void* a = std::realloc(m_pA, static_cast<std::size_t>(n) * sizeof(double));
  if (a == nullptr) return FALSE;
  m_pA = static_cast<double*>(a);
  void* b = std::realloc(m_pBX, static_cast<std::size_t>(n) * sizeof(double));
  if (b == nullptr) return FALSE;  // m_pA keeps its larger block; the count stays the old one
  m_pBX = static_cast<double*>(b);
  // m_nRectas moves only once both arrays have grown and their new elements are zeroed, so an
  // index below it is valid in both.
  std::fill(m_pA + m_nRectas, m_pA + n, 0.0);
  std::fill(m_pBX + m_nRectas, m_pBX + n, 0.0);
  m_nRectas = n;
  return TRUE;
}

double CLinea::GetM_pA(int nLinea) const {
  nLinea = LineaReal(nLinea);
  return (nLinea >= 0 && nLinea < m_nRectas) ? m_pA[nLinea] : 0.0;
}

double CLinea::GetM_pBX(int nLinea) const {
  nLinea = LineaReal(nLinea);
  return (nLinea >= 0 && nLinea < m_nRectas) ? m_pBX[nLinea] : 0.0;
}

// Skips the CFuenteLineal version, so the line slots stay null and GetSerieContigua answers null;
// values come from GetDatos alone.
void CLinea::SetTotalDatos(int nTotal, int nReservado) { CFuenteDatos::SetTotalDatos(nTotal, nReservado); }

st_variable CLinea::GetDatos(int nBarra, int nCampo, int nLinea) {
  if (st_variable v; CampoRepresentacion(nBarra, nCampo, nLinea, v)) return v;
  // A bar's date and time are its provider's, as for any calculation.
  if (nCampo == CAMPO_FECHA || nCampo == CAMPO_HORA) return CFuenteLineal::GetDatos(nBarra, nCampo, nLinea);
  nLinea = LineaReal(nLinea);
  if (nLinea < 0 || nLinea >= m_nRectas || nBarra < 0 || nBarra >= m_nTotalDatos) return st_variable(YRB_SIN_VALOR);
  // With A = 50, B = 0.5 and origin 20, bar 24 gives 52. Bars before the origin extend the line
  // backwards: bar 18 gives 49.
  return st_variable(m_pA[nLinea] + m_pBX[nLinea] * static_cast<double>(nBarra - m_lOrigen));
}
