/*
 * Turns the result of a failed storage call into the text the user reads. The general path maps
 * the HRESULT to a string id and falls back on the system's messages. The path for opening a
 * document first looks for a more precise reason, reading the file's first bytes when the code
 * alone is ambiguous, and otherwise ends in the general one.
 */
#include "charts/erroresstorage.h"

#include "base/strtable.h"
#include "charts/recursoscharts.h"
#include "storage/storage.h"
#include "ui/core/syserror.h"
#include "ui/docview/erroresapertura.h"

#include <array>
#include <cstring>
#include <fstream>

namespace {

// IDS_STG_INESPERADO has no %1, so it can also be loaded directly, without a path to insert.
const orv::StringTableRegistration kTextos(orv::charts::kBibliotecaRecursos, {
    {IDS_STG_SIN_ERROR, "No ha ocurrido ningún error."},
    {IDS_STG_NO_ENCONTRADO, "Archivo \"%1\" no encontrado."},
    {IDS_STG_ACCESO_DENEGADO, "Acceso denegado al archivo \"%1\"."},
    {IDS_STG_VIOLACION, "Error de violación de acceso en el archivo \"%1\"."},
    {IDS_STG_NO_VALIDO, "El archivo \"%1\" ya existe y no parece un archivo válido."},
    {IDS_STG_DEMASIADOS_ABIERTOS, "Imposible abrir el archivo \"%1\", porque hay demasiados archivos abiertos."},
    {IDS_STG_SIN_MEMORIA, "Memoria insuficiente para abrir el archivo \"%1\"."},
    {IDS_STG_NOMBRE_NO_VALIDO,
     "El nombre \"%1\" no es un nombre de archivo válido.\nAsegúrese de que no contiene caracteres no "
     "válidos:\n\\/:*?<>|"},
    {IDS_STG_RUTA_NO_EXISTE, "La ruta de acceso \"%1\" no existe."},
    {IDS_STG_INESPERADO, "Error inesperado."},
});

}  // namespace

namespace orv {

UINT IdTextoErrorStorage(HRESULT hr) {
  // Success codes other than S_OK stop here too, so the switch sees failures only.
  if (SUCCEEDED(hr)) return IDS_STG_SIN_ERROR;
  switch (hr) {
    case STG_E_FILENOTFOUND: return IDS_STG_NO_ENCONTRADO;
    case STG_E_ACCESSDENIED: return IDS_STG_ACCESO_DENEGADO;
    case STG_E_SHAREVIOLATION:
    case STG_E_LOCKVIOLATION: return IDS_STG_VIOLACION;
    case STG_E_FILEALREADYEXISTS:
    case STG_E_INVALIDHEADER:
    case STG_E_DOCFILECORRUPT: return IDS_STG_NO_VALIDO;
    case STG_E_TOOMANYOPENFILES: return IDS_STG_DEMASIADOS_ABIERTOS;
    case STG_E_INSUFFICIENTMEMORY: return IDS_STG_SIN_MEMORIA;
    case STG_E_INVALIDNAME: return IDS_STG_NOMBRE_NO_VALIDO;
    case STG_E_PATHNOTFOUND: return IDS_STG_RUTA_NO_EXISTE;
    case STG_E_INVALIDFUNCTION:
    case STG_E_INVALIDPOINTER:
    case STG_E_INVALIDFLAG:
    case STG_E_OLDFORMAT:
    case STG_E_OLDDLL: return IDS_STG_INESPERADO;
    // 0 serves as "not in the table"; TextoErrorStorage tests for it to move on to the system's
    // messages, as happens with E_FAIL.
    default: return 0;
  }
}

CString TextoErrorStorage(HRESULT hr, const CString& ruta) {
  CString texto;
  if (const UINT id = IdTextoErrorStorage(hr)) {
    AfxFormatString1(texto, id, ruta);
    return texto;
  }
  // Outside the table: the system's own words for the failure, when it has any. The result of the
  // call is this failure's own code; the thread's last error may be older, so it comes second.
  const DWORD codigo = static_cast<DWORD>(hr);
  if (HasSystemErrorText(codigo)) return CString(SystemErrorText(codigo).c_str());
  if (const DWORD ultimo = GetLastError(); ultimo != 0 && HasSystemErrorText(ultimo))
    return CString(SystemErrorText(ultimo).c_str());
  texto.LoadString(IDS_STG_INESPERADO);
  return texto;
}

CString MotivoErrorStorageApertura(HRESULT hr, const CString& ruta, const CString& extension) {
  switch (hr) {
    case STG_E_FILENOTFOUND: return MotivoApertura(FalloApertura::NoExiste);
    case STG_E_FILEALREADYEXISTS:
    case STG_E_INVALIDHEADER:
    case STG_E_DOCFILECORRUPT: break;
    // An empty reason makes TextoErrorStorageApertura use the storage text, for example on
    // STG_E_ACCESSDENIED.
    default: return CString();
  }
  // What the file is tells whether it was ever a file of the kind.
  std::ifstream archivo(ruta.GetString(), std::ios::binary);
  std::array<char, 8> cabecera{};
  archivo.read(cabecera.data(), cabecera.size());
  // A short read puts the stream in a failed state, and gcount then tells how much arrived: a
  // 3-byte file gives 3, a longer one the full 8.
  const std::streamsize leidos = archivo ? static_cast<std::streamsize>(cabecera.size()) : archivo.gcount();
  if (leidos == 0) return MotivoApertura(FalloApertura::Vacio);
  // Unsigned, because values above 0x7F would not fit a signed char in a braced initialiser;
  // memcmp compares plain bytes, so the differing types do not matter.
  static constexpr std::array<unsigned char, 8> kFirmaCompuesto = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  // The length is tested first so the zeros left in cabecera by a short read are never compared. A
  // match means the right container with an unreadable inside.
  if (leidos == static_cast<std::streamsize>(cabecera.size()) &&
      std::memcmp(cabecera.data(), kFirmaCompuesto.data(), cabecera.size()) == 0)
    return MotivoApertura(FalloApertura::Danado, extension, "su estructura interna no se puede leer");
  // Reached with 1 to 7 bytes, or with 8 that differ from the signature.
  return MotivoApertura(FalloApertura::OtroTipo, extension);
}

CString TextoErrorStorageApertura(HRESULT hr, const CString& ruta, const CString& extension) {
  const CString motivo = MotivoErrorStorageApertura(hr, ruta, extension);
  return motivo.IsEmpty() ? TextoErrorStorage(hr, ruta) : TextoErrorApertura(ruta, motivo);
}

}  // namespace orv
