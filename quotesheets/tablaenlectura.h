// The table file the grid of this thread is reading (CListaTick::CargarGrid), so that the reader
// names the file when it fails; a table read from a chart's storage or from memory has none.
#pragma once

#include "base/cstring.h"

namespace orv::tablas {

// The file being read on this thread, or null.
const CString* ArchivoEnLectura();

// Names `ruta` as the file being read for its lifetime.
class LecturaArchivo {
public:
  explicit LecturaArchivo(const CString& ruta);
  ~LecturaArchivo();
  LecturaArchivo(const LecturaArchivo&) = delete;
  LecturaArchivo& operator=(const LecturaArchivo&) = delete;

private:
  const CString* m_pAnterior;
};

}  // namespace orv::tablas
