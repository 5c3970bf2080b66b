// The resource table of the figures1 library (its texts, under the ids of each object's file).
#pragma once

#include "base/cstring.h"
#include "base/strtable.h"

#include <string>

namespace orv::figures1 {

inline constexpr const char* kBibliotecaRecursos = "figures1";

// A text of the library's table by its id (empty when the table has none).
inline CString Texto(UINT id) {
  std::string texto;
  orv::FindStringIn(kBibliotecaRecursos, id, texto);
  return CString(texto.c_str());
}

}  // namespace orv::figures1
