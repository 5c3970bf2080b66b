/*
 * Turns a catalog item and a caller's array of variants into a parameter list, and that list into
 * the packed values a calculation object takes. ConstruirParametros reads the item, then walks the
 * array: LeerElemento resolves references, Indice claims elements for missing inputs, and Numero
 * converts the others into current values. AplicarParametros offers the list to the object first
 * and passes on the result of VectorParametros only if the object accepts it. The functions share
 * no state beyond their arguments.
 */
#include "charts/parametrosfuente.h"

#include "catalogs/admcatalogo.h"
#include "yrbcore/limitesparametro.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// One element of the value array, references followed; VT_EMPTY when it cannot be read.
VARIANT LeerElemento(SAFEARRAY* sa, LONG indice) {
  VARIANT v;
  VariantInit(&v);
  if (FAILED(SafeArrayGetElement(sa, &indice, &v))) return v;
  // The limit of four levels ends a chain of references that points back to itself. A value still
  // by reference after that matches no type in Numero or Indice, so its parameter stays as it was.
  for (int nivel = 0; nivel < 4 && (v.vt & VT_BYREF) != 0; ++nivel) {
    VARIANT destino;
    VariantInit(&destino);
    HRESULT hr = S_OK;
    if (v.vt == (VT_BYREF | VT_VARIANT))
      hr = v.pvarVal != nullptr ? VariantCopy(&destino, v.pvarVal) : E_INVALIDARG;
    else
      hr = VariantCopyInd(&destino, &v);
    VariantClear(&v);
    if (FAILED(hr)) return destino;
    // A plain struct copy hands any string over to v, so destino must not be cleared; the caller
    // clears the result.
    v = destino;
  }
  return v;
}

// A number of the value array, or FALSE for an element that is no number.
BOOL Numero(const VARIANT& v, double& valor) {
  switch (v.vt) {
    case VT_I2: valor = v.iVal; return TRUE;
    case VT_I4: valor = v.lVal; return TRUE;
    case VT_R8: valor = v.dblVal; return TRUE;
    case VT_R4: valor = v.fltVal; return TRUE;
    case VT_BOOL: valor = v.boolVal != 0 ? -1.0 : 0.0; return TRUE;
    case VT_UI1: valor = v.bVal; return TRUE;
    default: return FALSE;
  }
}

// An element that may name an input: an integer, or a double truncated toward zero.
BOOL Indice(const VARIANT& v, int& indice) {
  double d = 0;
  if ((v.vt != VT_I2 && v.vt != VT_I4 && v.vt != VT_R8) || !Numero(v, d) || !std::isfinite(d)) return FALSE;
  d = std::trunc(d);
  // The range is tested before the cast, which would be undefined outside it. An index such as
  // 1e12 becomes -1 and still answers TRUE, so it uses up an input's place.
  indice = (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) ? -1 : static_cast<int>(d);
  return TRUE;
}

// Truncates and then clamps: -2.7 gives -2 and 3e9 gives 2147483647.
std::int32_t Entero(double v) {
  v = std::trunc(v);
  if (v <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (v >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

}  // namespace

int ConstruirParametros(CAdmCatalogo* pCatalogo, int nIdCalculo, SAFEARRAY** ppValores, std::vector<int>& indices,
                        CParametros& lista) {
  lista.RemoveAll();
  if (pCatalogo == nullptr) return 0;
  // Calculation 23000 belongs to item 23.
  const long idCatalogo = nIdCalculo / 1000;
  pCatalogo->GetParam(idCatalogo, &lista, PARAM_DES_CUALQUIERA, PARAM_TIPO_CUALQUIERA);
  CParametros defecto(1);
  // This second, filtered list serves only to count the parameters that are not sources.
  pCatalogo->GetParam(idCatalogo, &defecto, PARAM_FILTRO_SIN_FUENTES, PARAM_TIPO_CUALQUIERA);
  const int nDefecto = static_cast<int>(defecto.GetSize());
  SAFEARRAY* sa = ppValores != nullptr ? *ppValores : nullptr;
  // Without an array the list keeps the current values from the catalog; defaults are not applied.
  if (sa == nullptr) return nDefecto;

  const int m = indices.empty() ? 0 : static_cast<int>(indices.size()) - 1;
  const int nLista = static_cast<int>(lista.GetSize());
  // Element k maps to parameter k + 1; parameter 0, the first input, is out of reach.
  auto parametro = [&](int k) -> tagPARAMETRO* { return (k + 1 >= 1 && k + 1 < nLista) ? &lista[k + 1] : nullptr; };
  int leidos = 0;
  VARTYPE vt = VT_EMPTY;
  LONG inferior = 0, superior = -1;
  if (SafeArrayGetDim(sa) == 1 && SUCCEEDED(SafeArrayGetVartype(sa, &vt)) && vt == VT_VARIANT &&
      SUCCEEDED(SafeArrayGetLBound(sa, 1, &inferior)) && SUCCEEDED(SafeArrayGetUBound(sa, 1, &superior))) {
    // Widened first, because the difference of two LONG bounds can overflow.
    const long long elementos = static_cast<long long>(superior) - inferior + 1;
    int entradas = 0;  // inputs 2.. given so far
    for (int k = 0; k < elementos && (k < m + nDefecto || entradas < m); ++k, ++leidos) {
      VARIANT v = LeerElemento(sa, inferior + k);
      int indice = -1;
      double numero = 0;
      if (entradas < m && Indice(v, indice)) {
        // Writing starts at indices[1]. With two inputs (m = 1) and the array {4, 12}, 4 goes to
        // indices[1] and 12, at k = 1, becomes the current value of parameter 2.
        indices[static_cast<std::size_t>(1 + entradas++)] = indice;
      } else if (tagPARAMETRO* p = k >= m ? parametro(k) : nullptr) {
        if (Numero(v, numero)) {
          p->Actual = numero;
        } else if (v.vt == VT_BSTR) {
          p->Actual = CString(orv::Utf8FromBstr(v.bstrVal).c_str());
        } else if (v.vt == VT_ERROR && entradas == m) {
          p->Actual = p->Predeterminado;
        }
        // Any other type leaves the parameter as it was.
      }
      VariantClear(&v);
    }
  }
  // An array of the wrong shape leaves leidos at 0, so the defaults then start from parameter 1.
  for (int k = leidos; k < m + nDefecto; ++k)
    if (tagPARAMETRO* p = parametro(k)) p->Actual = p->Predeterminado;
  return nDefecto;
}

std::vector<st_variable> VectorParametros(const CParametros& lista) {
  std::vector<st_variable> vector;
  // Room for the four closing elements too, so the resize below does not reallocate.
  vector.reserve(static_cast<std::size_t>(lista.GetSize()) + 4);
  for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
    const tagPARAMETRO& p = lista[i];
    if (p.DesFormal == PARAM_DES_SALIDA) continue;
    const double v = NumeroDeVariant(p.Actual);
    st_variable e;
    switch (p.Tipo) {
      case 0: case 4: case 5: case 8: case 11:
        e.i = Entero(v);
        break;
      case 1:
        e.d = v;
        break;
      case 2: {
        const auto c = static_cast<unsigned char>(static_cast<std::uint32_t>(Entero(v)) & 0xFFu);
        std::memcpy(&e.ll, &c, 1);
        break;
      }
      case 3: case 9: {
        const float f = static_cast<float>(v);
        std::memcpy(&e.ll, &f, sizeof f);
        break;
      }
      default:
        // Continues the for loop, skipping push_back, so later values move up one place.
        continue;
    }
    vector.push_back(e);
  }
  vector.resize(vector.size() + 4);
  return vector;
}

int AplicarParametros(CFuenteDatos* pObjeto, const CParametros* pLista) {
  if (pObjeto == nullptr || pLista == nullptr) return PARAMETROS_APLICADOS;
  if (!pLista->IsEmpty() && pObjeto->SetParametros(pLista) == 0) return PARAMETROS_RECHAZADOS;
  std::vector<st_variable> vector;
  try {
    vector = VectorParametros(*pLista);
  } catch (const std::bad_alloc&) {
    return PARAMETROS_SIN_MEMORIA;
  }
  // The pointer is valid only during this call, as the vector dies on return.
  pObjeto->ModificarParametros(vector.data());
  return PARAMETROS_APLICADOS;
}
