/*
 * Throws MFC-style exceptions through the Afx helpers, or builds them on the stack, and checks
 * cause code, OS error, file name and message text. Thrown exceptions travel as pointers, so a
 * handler that catches one has to release it, through a holder or by calling Delete. The message
 * tests compare Spanish UTF-8 text exactly, including where it is cut to fit a small buffer. The
 * last test ties errno values to the cause codes from which the messages are chosen.
 */
#include "base/exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Exceptions, ThrownByPointerAndCaughtAsBase) {
  try {
    AfxThrowFileException(CFileException::diskFull, ENOSPC, "a.dat");
    // Reached when nothing was thrown; without it a helper that simply returned would let the test
    // pass.
    FAIL();
  } catch (CException* e) {
    // Taken before the first ASSERT, which returns from the test on failure and would skip a
    // Delete call written further down.
    orv::ExceptionPtr hold(e);
    // The runtime class is checked first because the static_cast below does no checking of its
    // own.
    ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
    auto* fe = static_cast<CFileException*>(e);
    EXPECT_EQ(fe->m_cause, CFileException::diskFull);
    EXPECT_EQ(fe->m_lOsError, ENOSPC);
    EXPECT_EQ(fe->m_strFileName, "a.dat");
  }
  try {
    AfxThrowArchiveException(CArchiveException::badClass, "b.dat");
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::badClass);
    e->Delete();
  }
}

TEST(Exceptions, MemoryExceptionIsSharedAndSurvivesDelete) {
  CException* first = nullptr;
  CException* second = nullptr;
  // The pointer is kept after Delete on purpose. That works because the memory exception is one
  // shared object with m_bAutoDelete false, so Delete leaves it alive; for another exception type
  // the later uses would read freed memory.
  try { AfxThrowMemoryException(); } catch (CException* e) { first = e; e->Delete(); }
  try { AfxThrowMemoryException(); } catch (CMemoryException* e) { second = e; e->Delete(); }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_FALSE(first->m_bAutoDelete);
  CString text;
  // Asking for the text after two Delete calls shows that the shared object is still usable.
  EXPECT_TRUE(first->GetErrorText(text));
  EXPECT_FALSE(text.IsEmpty());
}

TEST(Exceptions, FileMessagesNameTheFile) {
  struct Case {
    int cause;
    const char* text;
  } cases[] = {
      {CFileException::genericException, "Error inesperado al acceder a C.dat."},
      {CFileException::fileNotFound, "No se encontró el archivo C.dat."},
      {CFileException::badPath, "La ruta de C.dat no es válida o no existe."},
      {CFileException::accessDenied, "Se denegó el acceso a C.dat."},
      {CFileException::sharingViolation, "No se puede acceder a C.dat porque otro proceso lo está usando."},
      {CFileException::diskFull, "No queda espacio en el disco al escribir C.dat."},
      {CFileException::endOfFile, "Se intentó leer más allá del final de C.dat."},
  };
  for (const Case& c : cases) {
    CFileException e(c.cause, -1, "C.dat");
    CString text;
    EXPECT_TRUE(e.GetErrorText(text));
    EXPECT_EQ(text, c.text);
  }
  // Every cause has its own text.
  for (int a = CFileException::none; a <= CFileException::endOfFile; ++a)
    for (int b = a + 1; b <= CFileException::endOfFile; ++b)
      EXPECT_NE(orv::FileExceptionText(a, "x"), orv::FileExceptionText(b, "x")) << a << " " << b;
  // An empty name is replaced by a phrase for an unnamed file, so the sentence has no gap in it.
  EXPECT_EQ(orv::FileExceptionText(CFileException::accessDenied, ""), "Se denegó el acceso a un archivo sin nombre.");
}

TEST(Exceptions, ArchiveMessagesNameTheFile) {
  for (int a = CArchiveException::none; a <= CArchiveException::badSchema; ++a) {
    const CString text = orv::ArchiveExceptionText(a, "Mercados.dat");
    // Find returns -1 when the name is absent, so each cause from none to badSchema has to mention
    // the archive.
    EXPECT_NE(text.Find("Mercados.dat"), -1) << text;
    for (int b = a + 1; b <= CArchiveException::badSchema; ++b)
      EXPECT_NE(text, orv::ArchiveExceptionText(b, "Mercados.dat"));
  }
  CArchiveException e(CArchiveException::endOfFile, "Simbolos.dat");
  CString text;
  e.GetErrorText(text);
  EXPECT_EQ(text, "Se llegó al final de Simbolos.dat antes de terminar de leer los datos.");
}

TEST(Exceptions, GetErrorMessageCutsAtCharacterBoundary) {
  CFileException e(CFileException::fileNotFound, -1, "Año.dat");
  char buffer[64];
  // Preset to a value other than 0, so the check below proves that the call wrote to it.
  UINT help = 99;
  EXPECT_TRUE(e.GetErrorMessage(buffer, sizeof buffer, &help));
  EXPECT_STREQ(buffer, "No se encontró el archivo Año.dat.");
  EXPECT_EQ(help, 0u);
  // "No se encontr" + "ó" (2 bytes): a 15-byte buffer holds 14 bytes, which would split "ó".
  char small[15];
  // The cut drops the whole letter: 13 bytes of text and the terminator are used, and one byte of
  // the 15 stays spare.
  e.GetErrorMessage(small, sizeof small);
  EXPECT_STREQ(small, "No se encontr");
}

TEST(Exceptions, ErrnoMapping) {
  // Several errno values share one cause, for instance ENOSPC and EFBIG. EPROTO stands for the
  // values that fall back to genericException.
  struct Case {
    int err;
    int cause;
  } cases[] = {
      {0, CFileException::none},
      {ENOENT, CFileException::fileNotFound},
      {ENOTDIR, CFileException::badPath},
      {ENAMETOOLONG, CFileException::badPath},
      {EMFILE, CFileException::tooManyOpenFiles},
      {EACCES, CFileException::accessDenied},
      {EPERM, CFileException::accessDenied},
      {EROFS, CFileException::accessDenied},
      {EISDIR, CFileException::accessDenied},
      {EBADF, CFileException::invalidFile},
      {ESPIPE, CFileException::badSeek},
      {EIO, CFileException::hardIO},
      {EWOULDBLOCK, CFileException::sharingViolation},
      {ENOLCK, CFileException::lockViolation},
      {ENOSPC, CFileException::diskFull},
      {EFBIG, CFileException::diskFull},
      {EPROTO, CFileException::genericException},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CFileException::ErrnoToException(c.err), c.cause) << c.err;
    // OS error codes are errno values on this platform, so both converters must give the same
    // cause.
    EXPECT_EQ(CFileException::OsErrorToException(c.err), c.cause) << c.err;
  }
  try {
    CFileException::ThrowErrno(EACCES, "z");
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::accessDenied);
    EXPECT_EQ(e->m_lOsError, EACCES);
    e->Delete();
  }
}

}  // namespace
