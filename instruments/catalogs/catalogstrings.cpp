/*
 * Registers the two catalog messages under one library name and looks them up there. Text
 * registers before it searches, so no start-up call is needed, and call_once lets several threads
 * make the first request together.
 */
#include "catalogs/catalogstrings.h"

#include "base/strtable.h"

#include <mutex>
#include <string>

namespace orv::catalogs {

namespace {
constexpr const char* kLibrary = "catalogs";
}

void RegisterStrings() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterStringTable(kLibrary, {
        {IDS_CATALOGO_ERROR_GUARDAR, "No se han podido guardar los cambios en el catálogo."},
        {IDS_CATALOGO_VACIO, "No hay datos en el catálogo. Imposible guardar."},
    });
  });
}

CString Text(UINT id) {
  RegisterStrings();
  std::string text;
  if (!FindStringIn(kLibrary, id, text)) return CString();
  return CString(std::move(text));
}

}  // namespace orv::catalogs
