// The message of a document that could not be opened, in one form for every kind of document: the
// framework's "No se pudo abrir el documento "<ruta>"." and, on the next line, what is wrong with
// the file in plain words (it is not there, it is empty, it is not a file of that kind, it is
// damaged and where, a newer version wrote it).
#pragma once

#include "base/cstring.h"
#include "base/exceptions.h"

namespace orv {

enum class FalloApertura {
  NoExiste,      // "El archivo no existe."
  Vacio,         // "El archivo está vacío."
  OtroTipo,      // "No es un archivo de tipo <ext>."
  Danado,        // "El archivo está dañado." / "El archivo está dañado: <detalle>."
  VersionNueva,  // "Lo escribió una versión más reciente del programa."
};

// The reason's line. `extension` (with its dot) names the kind for OtroTipo; `detalle` says where a
// damaged file stops being readable.
CString MotivoApertura(FalloApertura fallo, const CString& extension = CString(), const CString& detalle = CString());

// The whole message: the framework's line naming the file, then the reason.
CString TextoErrorApertura(const CString& ruta, const CString& motivo);
CString TextoErrorApertura(const CString& ruta, FalloApertura fallo, const CString& extension = CString(),
                           const CString& detalle = CString());

// What a reader throws when the file's own version number is above the ones it knows.
class CArchivoVersionNueva : public CArchiveException {
public:
  explicit CArchivoVersionNueva(const CString& archivo) : CArchiveException(badSchema, archivo) {}
};

// The reason for an exception raised while a document of kind `extension` was read: a missing
// file, a file that ends too soon or holds what it cannot (damaged), a mark of another kind, a
// newer version (CArchivoVersionNueva); any other exception gives its own text. Empty when the exception has nothing to say.
CString MotivoExcepcionApertura(CException* e, const CString& extension);

// The extension of a path (from the last '.' of its file name, with the dot), empty without one.
CString ExtensionRuta(const CString& ruta);

}  // namespace orv
