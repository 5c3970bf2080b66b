// The texts a failed opening of a compound file shows the user (the chart file, the workspace file).
#pragma once

#include "base/cstring.h"
#include "base/types.h"

// Ids of the texts, in the charts library's string table.
inline constexpr UINT IDS_STG_SIN_ERROR = 25527;           // "No ha ocurrido ningún error."
inline constexpr UINT IDS_STG_NO_ENCONTRADO = 25528;       // file not found
inline constexpr UINT IDS_STG_ACCESO_DENEGADO = 25529;     // access denied
inline constexpr UINT IDS_STG_VIOLACION = 25530;           // share or lock violation
inline constexpr UINT IDS_STG_NO_VALIDO = 25531;           // there, but not a (sound) compound file
inline constexpr UINT IDS_STG_DEMASIADOS_ABIERTOS = 25532; // too many open files
inline constexpr UINT IDS_STG_SIN_MEMORIA = 25533;         // insufficient memory
inline constexpr UINT IDS_STG_NOMBRE_NO_VALIDO = 25534;    // invalid name
inline constexpr UINT IDS_STG_RUTA_NO_EXISTE = 25535;      // path not found
inline constexpr UINT IDS_STG_INESPERADO = 25536;          // "Error inesperado."

namespace orv {

// The text for the result `hr` of a storage call on the file `ruta` ("%1" of the texts is the path).
// A file that is not a compound file, or whose header or body is damaged, is a file that "exists and
// does not look valid". A result outside the table gives the system's text for that result, else for
// the thread's last system error, else "Error inesperado.".
CString TextoErrorStorage(HRESULT hr, const CString& ruta);

// The table's id for `hr`, or 0 when the table has none.
UINT IdTextoErrorStorage(HRESULT hr);

// Opening a document of kind `extension` (".cgd", ".fgw") from the compound file `ruta` failed with
// `hr`: the reason in the form every document's open uses (orv::MotivoApertura), looking at the
// file where the result alone cannot tell (empty, not a compound file at all, or one whose inside
// is damaged). Empty for the results whose storage text says it already (access, sharing, memory,
// names, paths): those keep the texts above. The "ya existe" text belongs to creating a file.
CString MotivoErrorStorageApertura(HRESULT hr, const CString& ruta, const CString& extension);

// The message of that failed opening: the common form, or the storage text when it has no reason.
CString TextoErrorStorageApertura(HRESULT hr, const CString& ruta, const CString& extension);

}  // namespace orv
