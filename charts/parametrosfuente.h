// The parameters of a calculation object: the list built from its catalog item and a caller's
// value array, and its hand-over to the object.
//
// Value array: a one-dimensional SAFEARRAY of VARIANT, any lower bound. Element k (from 0) belongs
// to parameter k + 1 of the item's full list (parameter 0 is the object's first input, given
// apart); the first m = n - 1 elements are the entry indices of inputs 2..n. Elements:
//   VT_I2, VT_I4, VT_R8 (truncated)  the next missing input index while one is missing, else a number
//   VT_R4, VT_BOOL (true -1), VT_UI1 a number
//   VT_BSTR                          a text
//   VT_ERROR (argument left out)     the parameter's default, once every input index is in
//   VT_BYREF of any of these         the value it points to
//   any other type                   nothing: the parameter keeps its current value
// Numbers become the parameter's current value as a double, texts as a text. The parameters that
// the array does not reach take their defaults. A parameter's default is its own (Predeterminado),
// so an item with several inputs gets each parameter's default in place.
//
// Hand-over, by parameter type (Tipo), of the current values as the value vector of
// ModificarParametros (output lines, DesFormal 2, give no element):
//   0, 4, 5, 8, 11   32-bit int, truncated toward zero
//   1                double
//   2                8-bit char in the first byte (truncated, low 8 bits: 300 gives 44)
//   3, 9             float in the first four bytes
//   6, 7, 10, > 11   no element
// The vector ends with four zero elements, so that an object that reads past the parameters it was
// given finds zeros (which every class takes as "invalid, ignore") rather than foreign memory.
#pragma once

#include "base/types.h"
#include "base/variant.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/parametros.h"

#include <vector>

class CAdmCatalogo;

// Results of AplicarParametros.
enum : int {
  PARAMETROS_APLICADOS = 1,
  PARAMETROS_RECHAZADOS = -21,  // the object's SetParametros answered 0
  PARAMETROS_SIN_MEMORIA = -22  // the value vector could not be allocated
};

// Fills `lista` (emptied first) with every parameter of catalog item nIdCalculo / 1000 and applies
// the value array; writes input indices 2..n supplied by the array into `indices` (n elements,
// m = n - 1). Answers the number of parameters that are neither inputs nor output lines. An
// unknown item (or no catalog) gives an empty list and 0.
int ConstruirParametros(CAdmCatalogo* pCatalogo, int nIdCalculo, SAFEARRAY** ppValores, std::vector<int>& indices,
                        CParametros& lista);

// The value vector of a list (see above).
std::vector<st_variable> VectorParametros(const CParametros& lista);

// Hands a list to an object: SetParametros (when the list is not empty), then ModificarParametros
// with the value vector. PARAMETROS_APLICADOS also for a null object or list.
int AplicarParametros(CFuenteDatos* pObjeto, const CParametros* pLista);
