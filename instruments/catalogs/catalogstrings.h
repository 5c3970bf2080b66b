// The texts of the catalogs library: a string table registered under the name "catalogs".
#pragma once

#include "base/cstring.h"
#include "base/types.h"

// Ids of the library's texts.
inline constexpr UINT IDS_CATALOGO_ERROR_GUARDAR = 10301;  // "No se han podido guardar los cambios en el catálogo."
inline constexpr UINT IDS_CATALOGO_VACIO = 10302;          // "No hay datos en el catálogo. Imposible guardar."

namespace orv::catalogs {

// Registers the library's string table (once; later calls do nothing).
void RegisterStrings();
// The library's own text `id` (looked up in its table only, so another library's text with the
// same id never stands in for it); empty for an id it does not have.
CString Text(UINT id);

}  // namespace orv::catalogs
