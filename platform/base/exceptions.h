// The exception family: CException and the file, archive, memory, not-supported and user
// exceptions.
//
// Exceptions are thrown BY POINTER, as the system's code expects:
//
//     AfxThrowFileException(CFileException::fileNotFound, ENOENT, path);   // throw new CFileException
//     ...
//     try { ... } catch (CException* e) { e->ReportError(); e->Delete(); }
//
// Whoever catches one owns it and must call `Delete()` (never `delete e`): heap exceptions free
// themselves, the shared memory exception (thrown when memory is short, so it cannot be allocated)
// ignores it. `orv::ExceptionPtr` does the `Delete()` for code that prefers a scope guard:
//     catch (CException* e) { orv::ExceptionPtr hold(e); ... }
// A `catch (...)` that swallows one of these leaks it; catch `CException*` instead.
//
// Messages are Spanish and name the file; `ReportError` shows them through `AfxMessageBox`.
#pragma once

#include "base/cstring.h"
#include "base/msgbox.h"
#include "base/object.h"
#include "base/types.h"

#include <memory>

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
public:
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

  // The message, as UTF-8, cut at a character boundary to fit `nMaxError` bytes with its NUL.
  // FALSE (and an empty text) when the exception has no message.
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
  // The message; the one to override. FALSE when the exception has no message.
  virtual BOOL GetErrorText(CString& text) const;

  // Shows the message in a message box (through the modal driver) and returns the answer. Without
  // a message, shows the string `nMessageID` or, when that is 0, a generic text.
  virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

  // Frees the exception when it was allocated by the thrower (always, except the shared memory
  // exception).
  void Delete();

  BOOL m_bAutoDelete;
};

class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
public:
  explicit CSimpleException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
};

class CMemoryException : public CSimpleException {
  DECLARE_DYNAMIC(CMemoryException)
public:
  explicit CMemoryException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}
  BOOL GetErrorText(CString& text) const override;
};

class CNotSupportedException : public CSimpleException {
  DECLARE_DYNAMIC(CNotSupportedException)
public:
  explicit CNotSupportedException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}
  BOOL GetErrorText(CString& text) const override;
};

// Thrown after the user has already been told (a cancelled operation): it has no message and
// `ReportError` shows nothing.
class CUserException : public CSimpleException {
  DECLARE_DYNAMIC(CUserException)
public:
  explicit CUserException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}
  int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) override;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };

  explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);

  // The cause of an OS error number (errno on this system; `OsErrorToException` and
  // `ErrnoToException` are the same mapping).
  static int OsErrorToException(LONG lOsError);
  static int ErrnoToException(int nErrno);
  [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
  [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

  BOOL GetErrorText(CString& text) const override;

  int m_cause;
  LONG m_lOsError;          // errno, or -1
  CString m_strFileName;    // UTF-8 path as the caller gave it
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
public:
  enum {
    none,
    genericException,
    readOnly,
    endOfFile,
    writeOnly,
    badIndex,
    badClass,
    badSchema
  };

  explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr);

  BOOL GetErrorText(CString& text) const override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();

namespace orv {

struct ExceptionDeleter {
  void operator()(CException* e) const {
    if (e) e->Delete();
  }
};
// Owns a caught exception and `Delete()`s it at the end of the scope.
using ExceptionPtr = std::unique_ptr<CException, ExceptionDeleter>;

// The texts, for callers that build messages without an exception object.
CString FileExceptionText(int cause, const char* fileName);
CString ArchiveExceptionText(int cause, const char* fileName);

}  // namespace orv
