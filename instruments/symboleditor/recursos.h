// The symbol editor's resource table: every page registers its own strings and dialog templates in
// the table of this library (one file per page group), and reads texts through Texto, which also
// finds the shared application strings of the libraries loaded before it.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

namespace orv::symboleditor {

inline constexpr const char* kBibliotecaRecursos = "symboleditor";

// A text by its id along the chain of registered libraries (empty when none holds it).
CString Texto(UINT id);

}  // namespace orv::symboleditor
