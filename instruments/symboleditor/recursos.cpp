/*
 * Returns the string by value, so callers need no buffer.
 */
#include "symboleditor/recursos.h"

#include "base/strtable.h"

namespace orv::symboleditor {

CString Texto(UINT id) {
  CString texto;
  AfxLoadString(id, texto);
  return texto;
}

}  // namespace orv::symboleditor
