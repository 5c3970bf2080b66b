/*
 * Keeps the counts and the preset data of the property editor's records within bounds: both list
 * types append through one helper, and stored counts are clamped whenever they are used.
 */
#include "propertyeditor/atributo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int Acotado(int n, int maximo) { return std::clamp(n, 0, maximo); }

// A negative count is treated as 0, so adding at -3 fills slot 0 and leaves the count at 1.
BOOL Anadir(st_Elemento (&elementos)[ATRIB_MAX_ELEMENTOS], int& numero, int nValor, const CString& texto) {
  const int n = Acotado(numero, ATRIB_MAX_ELEMENTOS);
  if (n >= ATRIB_MAX_ELEMENTOS) return FALSE;
  elementos[n].nValor = nValor;
  elementos[n].SetTexto(texto);
  numero = n + 1;
  return TRUE;
}

}  // namespace

BOOL st_ListaElementos::Add(int nValor, const CString& texto) { return Anadir(aElementos, nNumElementos, nValor, texto); }

int st_ListaElementos::GetNumero() const { return Acotado(nNumElementos, ATRIB_MAX_ELEMENTOS); }

BOOL st_ListaOpciones::Add(int nValor, const CString& texto) { return Anadir(aOpciones, nNumOpciones, nValor, texto); }

int st_ListaOpciones::GetNumero() const { return Acotado(nNumOpciones, ATRIB_MAX_ELEMENTOS); }

int st_BloqueNiveles::GetTipo() const {
  // NaN, infinities and huge values give 0 before rounding, as lround has no defined result for
  // them.
  if (!std::isfinite(fTipo) || std::fabs(fTipo) > 1.0e6f) return 0;
  return static_cast<int>(std::lround(fTipo));
}

void st_BloqueNiveles::SetTipo(int nTipo) { fTipo = static_cast<float>(nTipo); }

int st_BloqueNiveles::GetNumero() const { return Acotado(nNumNiveles, ATRIB_MAX_NIVELES); }

st_PredeterminadosNiveles st_BloqueNiveles::GetPredeterminados() const {
  st_PredeterminadosNiveles bloque{};
  // Copies 208 of the 216 bytes; the rest stay zero from the initialiser.
  std::memcpy(&bloque, anAjustes, sizeof anAjustes);
  return bloque;
}

void st_BloqueNiveles::SetPredeterminados(const st_PredeterminadosNiveles& bloque) {
  std::memcpy(anAjustes, &bloque, sizeof anAjustes);
}
