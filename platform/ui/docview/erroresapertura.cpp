/*
 * Builds the text shown when a document cannot be opened and turns an exception raised during
 * reading into its reason. MotivoExcepcionApertura sorts the exception by type and cause and takes
 * the sentence from MotivoApertura where one fits; TextoErrorApertura puts the reason under the
 * framework's line. Nothing here displays the text or deletes the exception.
 */
#include "ui/docview/erroresapertura.h"

#include "base/exceptions.h"
#include "ui/docview/frameids.h"

#include <string_view>
#include <typeinfo>

namespace orv {

CString MotivoApertura(FalloApertura fallo, const CString& extension, const CString& detalle) {
  switch (fallo) {
    case FalloApertura::NoExiste: return "El archivo no existe.";
    case FalloApertura::Vacio: return "El archivo está vacío.";
    case FalloApertura::OtroTipo:
      return extension.IsEmpty() ? CString("No es un archivo de este tipo.")
                                 : CString("No es un archivo de tipo ") + extension + ".";
    case FalloApertura::Danado:
      return detalle.IsEmpty() ? CString("El archivo está dañado.") : CString("El archivo está dañado: ") + detalle + ".";
    case FalloApertura::VersionNueva: return "Lo escribió una versión más reciente del programa.";
  }
  return CString();
}

CString TextoErrorApertura(const CString& ruta, const CString& motivo) {
  CString texto(FrameworkString(AFX_IDP_FAILED_TO_OPEN_DOC));
  texto.Replace("%1", ruta.GetString());
  // Added after the replacement, so a "%1" inside the reason stays as written; an empty reason
  // adds no line.
  if (!motivo.IsEmpty()) texto += "\n" + motivo;
  return texto;
}

CString TextoErrorApertura(const CString& ruta, FalloApertura fallo, const CString& extension, const CString& detalle) {
  return TextoErrorApertura(ruta, MotivoApertura(fallo, extension, detalle));
}

CString MotivoExcepcionApertura(CException* e, const CString& extension) {
  // Tested first because this type is also a CArchiveException and would otherwise be handled by
  // the branch for those.
  if (dynamic_cast<CArchivoVersionNueva*>(e)) return MotivoApertura(FalloApertura::VersionNueva);
  if (auto* f = dynamic_cast<CFileException*>(e)) {
    switch (f->m_cause) {
      case CFileException::fileNotFound:
      case CFileException::badPath: return MotivoApertura(FalloApertura::NoExiste);
      case CFileException::endOfFile: return MotivoApertura(FalloApertura::Danado, extension, "se acaba antes de tiempo");
      default: break;
    }
  } else if (auto* a = dynamic_cast<CArchiveException*>(e)) {
    // A reader's own kind of archive exception says where the file is damaged: its text is the reason.
    CString propio;
    if (typeid(*a) != typeid(CArchiveException) && a->GetErrorText(propio) && !propio.IsEmpty()) return propio;
    switch (a->m_cause) {
      case CArchiveException::endOfFile:
        return MotivoApertura(FalloApertura::Danado, extension, "se acaba antes de tiempo");
      case CArchiveException::badIndex:
      case CArchiveException::badSchema: return MotivoApertura(FalloApertura::Danado);
      case CArchiveException::badClass: return MotivoApertura(FalloApertura::OtroTipo, extension);
      default: break;
    }
  }
  CString texto;
  // Reached by causes without a sentence of their own and by other exception types. A null e fails
  // every cast and ends as an empty text.
  if (e && e->GetErrorText(texto)) return texto;
  return CString();
}

CString ExtensionRuta(const CString& ruta) {
  const std::string_view v = ruta.View();
  const std::size_t barra = v.find_last_of("/\\");
  const std::size_t punto = v.rfind('.');
  // A dot before the last separator belongs to a folder: "a.b/c" gives an empty text, "a.b/c.cgd"
  // gives ".cgd".
  if (punto == std::string_view::npos || (barra != std::string_view::npos && punto < barra)) return CString();
  return CString(v.substr(punto));
}

}  // namespace orv
