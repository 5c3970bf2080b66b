/*
 * Builds the Spanish message texts of the exception family and does the throwing. A cause code
 * picks a pattern, the file name replaces the pattern's %1, and the result reaches callers through
 * GetErrorText, on which both GetErrorMessage and the base ReportError rest. System errors enter
 * as errno numbers, which ErrnoToException folds into the cause enum before the object is thrown.
 * Exceptions travel as pointers: the heap ones are freed by Delete, while the memory exception is
 * one static object that Delete leaves alone.
 */
#include "base/exceptions.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

constexpr const char* kNoMessage = "No hay ningún mensaje de error disponible.";
constexpr const char* kUnnamedFile = "un archivo sin nombre";

// Replaces every "%1" of `pattern` by the file name (or the unnamed-file text).
CString WithFileName(const char* pattern, const char* fileName) {
  // Null and empty names are treated alike, so a message has no gap where the name belongs.
  const std::string name = (fileName && *fileName) ? fileName : kUnnamedFile;
  std::string text;
  for (const char* p = pattern; *p; ++p) {
    // Looking at p[1] stays in bounds even at the last character, because there it is the
    // terminating NUL. The name goes to the output and is not scanned again, so a file called
    // "a%1" appears just as it is spelled.
    if (p[0] == '%' && p[1] == '1') {
      text += name;
      ++p;
    } else {
      text += *p;
    }
  }
  return CString(std::move(text));
}

const char* FilePattern(int cause) {
  switch (cause) {
    case CFileException::none: return "No se produjo ningún error al acceder a %1.";
    case CFileException::fileNotFound: return "No se encontró el archivo %1.";
    case CFileException::badPath: return "La ruta de %1 no es válida o no existe.";
    case CFileException::tooManyOpenFiles:
      return "No se pudo abrir %1 porque hay demasiados archivos abiertos.";
    case CFileException::accessDenied: return "Se denegó el acceso a %1.";
    case CFileException::invalidFile:
      return "Se intentó usar %1 sin que estuviera abierto correctamente.";
    case CFileException::removeCurrentDir:
      return "No se puede eliminar %1 porque es el directorio actual.";
    case CFileException::directoryFull:
      return "No se pudo crear %1 porque el directorio está lleno.";
    case CFileException::badSeek: return "Error al cambiar la posición de lectura o escritura en %1.";
    case CFileException::hardIO: return "Error de hardware al acceder a %1.";
    case CFileException::sharingViolation:
      return "No se puede acceder a %1 porque otro proceso lo está usando.";
    case CFileException::lockViolation:
      return "No se puede acceder a %1 porque una parte del archivo está bloqueada.";
    case CFileException::diskFull: return "No queda espacio en el disco al escribir %1.";
    case CFileException::endOfFile: return "Se intentó leer más allá del final de %1.";
    // genericException has no case of its own and lands here, together with any number outside the
    // enum, so the result is never null.
    default: return "Error inesperado al acceder a %1.";
  }
}

const char* ArchivePattern(int cause) {
  switch (cause) {
    case CArchiveException::none: return "No se produjo ningún error al procesar %1.";
    case CArchiveException::readOnly:
      return "Se intentó escribir en %1, que está abierto solo para lectura.";
    case CArchiveException::endOfFile:
      return "Se llegó al final de %1 antes de terminar de leer los datos.";
    case CArchiveException::writeOnly:
      return "Se intentó leer de %1, que está abierto solo para escritura.";
    case CArchiveException::badIndex: return "%1 tiene un formato no válido o está dañado.";
    case CArchiveException::badClass:
      return "%1 contiene un objeto de una clase desconocida o inesperada.";
    case CArchiveException::badSchema:
      return "%1 contiene un objeto de una versión que este programa no admite.";
    default: return "Error inesperado al procesar %1.";
  }
}

}  // namespace

// ---- CException ----------------------------------------------------------------------------

BOOL CException::GetErrorText(CString& text) const {
  text = CString();
  return FALSE;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  CString text;
  const BOOL found = GetErrorText(text);
  // Without a buffer the call still tells whether a message exists. Leaving here on a size of 0
  // also keeps nMaxError - 1 below from wrapping round to a huge unsigned value.
  if (lpszError == nullptr || nMaxError == 0) return found;
  const char* src = text;
  std::size_t length = static_cast<std::size_t>(text.GetLength());
  // One byte is kept for the NUL. With "añ" (61 C3 B1) and nMaxError 3, length starts at 2; src[2]
  // is the continuation byte B1, so length drops to 1; src[1] is the lead byte C3, which stops the
  // loop, and only "a" is copied.
  if (length > nMaxError - 1) {
    length = nMaxError - 1;
    // Never cut a UTF-8 sequence in two.
    while (length > 0 && (static_cast<unsigned char>(src[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(lpszError, src, length);
  lpszError[length] = '\0';
  return found;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
  CString text;
  if (GetErrorText(text)) return AfxMessageBox(text, nType);
  if (nMessageID != 0) return AfxMessageBox(nMessageID, nType);
  return AfxMessageBox(kNoMessage, nType);
}

void CException::Delete() {
  // A heap exception is gone after this, so the caller must not touch the pointer again. An
  // instance that did not come from new must be built with FALSE before it may be given to Delete.
  if (m_bAutoDelete) delete this;
}

// ---- simple exceptions -----------------------------------------------------------------------

BOOL CMemoryException::GetErrorText(CString& text) const {
  text = "No hay memoria suficiente para completar la operación.";
  return TRUE;
}

BOOL CNotSupportedException::GetErrorText(CString& text) const {
  text = "La operación solicitada no está admitida.";
  return TRUE;
}

// Returns IDOK without opening a box, so callers can treat the answer like that of a message the
// user has dismissed.
int CUserException::ReportError(UINT, UINT) { return IDOK; }

// ---- CFileException --------------------------------------------------------------------------

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName ? lpszFileName : "") {}

// Several errno values share one cause, so the exact number cannot be recovered from the result;
// ThrowErrno and ThrowOsError therefore store it in the exception beside the cause. A number that
// is not listed becomes genericException.
int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    // EXDEV is what a rename between two file systems reports.
    case EXDEV: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return removeCurrentDir;
    case EMLINK: return directoryFull;
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    case EIO:
    case ENXIO:
    case ENODEV: return hardIO;
    case ETXTBSY:
    // A non-blocking flock reports EWOULDBLOCK when another open file holds a conflicting lock.
    case EWOULDBLOCK: return sharingViolation;
    case EDEADLK:
    case ENOLCK: return lockViolation;
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    // EDQUOT is not defined on every system, hence the guard; a used-up quota counts as a full
    // disk.
    case EDQUOT:
#endif
      return diskFull;
    default: return genericException;
  }
}

int CFileException::OsErrorToException(LONG lOsError) { return ErrnoToException(lOsError); }

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

BOOL CFileException::GetErrorText(CString& text) const {
  text = orv::FileExceptionText(m_cause, m_strFileName);
  return TRUE;
}

// ---- CArchiveException -----------------------------------------------------------------------

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName ? lpszArchiveName : "") {}

BOOL CArchiveException::GetErrorText(CString& text) const {
  text = orv::ArchiveExceptionText(m_cause, m_strFileName);
  return TRUE;
}

// ---- throwing --------------------------------------------------------------------------------

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowMemoryException() {
  // Shared and never freed: there may be no memory left to allocate an exception.
  static CMemoryException shared(FALSE);
  // The address is thrown so that catch (CException*) works as it does for the heap exceptions.
  // Later throws reuse this object, and FALSE makes Delete do nothing to it.
  throw &shared;
}

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

void AfxThrowUserException() { throw new CUserException; }

CString orv::FileExceptionText(int cause, const char* fileName) {
  return WithFileName(FilePattern(cause), fileName);
}

CString orv::ArchiveExceptionText(int cause, const char* fileName) {
  return WithFileName(ArchivePattern(cause), fileName);
}
