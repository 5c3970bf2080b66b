/*
 * Gives one file interface three forms: a plain descriptor, a buffered text or binary stream on
 * top of it, and a block of heap memory. CFile opens, locks and transfers through system calls;
 * CStdioFile puts a single buffer in front, which holds either read-ahead or pending output, and
 * must settle it before the descriptor is moved or used the other way. CMemFile replaces the
 * descriptor with a buffer, a size and a position of its own. Open and GetStatus report failure by
 * returning FALSE, while transfers and positioning throw exception pointers that the catcher must
 * release with Delete.
 */
#include "base/file.h"

#include "base/codepage.h"
#include "base/paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {

// Both separators count, so "a\b/c.txt" gives "c.txt"; a path ending in a separator gives an empty
// name.
std::string_view NamePart(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The absolute path on disk of a name as the system spells it: either separator, any case.
std::string AbsolutePath(const char* name) {
  if (name == nullptr || *name == '\0') return {};
  const std::string resolved = orv::ResolvePath(name);
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(resolved), ec);
  // If the current directory cannot be determined, the resolved name is used as it is, and the
  // system call that follows decides whether it works.
  return ec ? resolved : p.string();
}

// ENOENT is "file not found" when the folder exists and "bad path" when it does not.
int OpenFailureCause(int err, const std::string& path) {
  // Only ENOENT is ambiguous, so every other error goes through the common mapping. For
  // "/data/x.txt" the folder "/data" is examined: if it is there the file is missing, otherwise
  // the path is bad.
  if (err != ENOENT) return CFileException::ErrnoToException(err);
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) return CFileException::fileNotFound;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return CFileException::badPath;
  return CFileException::fileNotFound;
}

void FillError(CFileException* pError, int cause, LONG osError, const char* name) {
  // A caller that does not want details passes null, so callers of this helper need no check of
  // their own.
  if (pError == nullptr) return;
  pError->m_cause = cause;
  pError->m_lOsError = osError;
  pError->m_strFileName = name ? name : "";
}

BYTE AttributesOf(const struct stat& st, std::string_view name) {
  BYTE attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= CFile::directory;
  // readOnly means that no write bit is set for owner, group or others. It describes the mode, not
  // whether the present user may write: mode 0444 gives readOnly, 0644 does not.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attr |= CFile::readOnly;
  // A leading dot marks a hidden file here, except for the directory entries "." and "..".
  if (!name.empty() && name.front() == '.' && name != "." && name != "..") attr |= CFile::hidden;
  return attr;
}

}  // namespace

// ---- CFile -----------------------------------------------------------------------------------

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(int hFile) : m_hFile(hFile), m_bCloseOnDelete(TRUE) {}

// Delegating to CFile() sets the members before Open looks at m_hFile. The error is collected in a
// local object and its fields go into a new exception, since a pointer to the local would dangle
// once the constructor is left.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile() {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
  // A failure of close goes unreported because a destructor must not throw. Call Close first when
  // that error matters.
  if (m_hFile != hFileNull && m_bCloseOnDelete) ::close(m_hFile);
  m_hFile = hFileNull;
}

void CFile::ThrowErrno(int nErrno) const {
  // The descriptor is open (CheckOpen ran), so EBADF means it was not opened for this direction.
  if (nErrno == EBADF) AfxThrowFileException(CFileException::accessDenied, nErrno, m_strFileName);
  CFileException::ThrowErrno(nErrno, m_strFileName);
}

// Every transfer calls this first, so a closed file gives invalidFile instead of a system call on
// an invalid descriptor.
void CFile::CheckOpen() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

// Opens, checks, locks and only then truncates; the members change at the very end, so a failure
// after the descriptor is obtained closes it and leaves the object closed. Errors carry the name
// as the caller gave it, whereas m_strFileName receives the absolute path.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_hFile != hFileNull) {
    FillError(pError, CFileException::invalidFile, EBADF, lpszFileName);
    return FALSE;
  }
  if (lpszFileName == nullptr || *lpszFileName == '\0') {
    FillError(pError, CFileException::badPath, ENOENT, lpszFileName);
    return FALSE;
  }
  const std::string path = AbsolutePath(lpszFileName);

  int flags = O_CLOEXEC;
  switch (nOpenFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
  }
  // O_TRUNC is deliberately absent: truncating here would wipe a file that another process has
  // locked, before the lock below could refuse the open.
  if (nOpenFlags & modeCreate) flags |= O_CREAT;

  int fd;
  do {
    // The mode 0666 is reduced by the process umask. A signal may interrupt the call before
    // anything is opened, in which case it is simply repeated.
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // errno is saved at once because OpenFailureCause makes a system call that may overwrite it.
    const int err = errno;
    FillError(pError, OpenFailureCause(err, path), err, lpszFileName);
    return FALSE;
  }

  // Every failure from here on must go through this helper, or the descriptor would leak. The
  // cause and the errno value are evaluated as arguments, before close can change errno.
  auto fail = [&](int cause, int err) {
    ::close(fd);
    FillError(pError, cause, err, lpszFileName);
    return FALSE;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(CFileException::ErrnoToException(errno), errno);
  // The system lets a directory be opened for reading, so it has to be refused explicitly.
  if (S_ISDIR(st.st_mode)) return fail(CFileException::accessDenied, EISDIR);

  int lock = 0;
  // Share modes are mapped to flock: an exclusive lock for shareExclusive and shareDenyRead, a
  // shared one for shareDenyWrite. These locks are advisory, so they hold back only programs that
  // also use flock. Other modes take no lock.
  switch (nOpenFlags & 0x70) {
    case shareExclusive:
    case shareDenyRead: lock = LOCK_EX; break;
    case shareDenyWrite: lock = LOCK_SH; break;
    default: break;
  }
  // LOCK_NB makes a conflict fail at once with EWOULDBLOCK instead of waiting for the other
  // holder.
  if (lock != 0 && ::flock(fd, lock | LOCK_NB) != 0) {
    const int err = errno;
    return fail(err == EWOULDBLOCK ? CFileException::sharingViolation
                                   : CFileException::ErrnoToException(err),
                err);
  }
  // With the lock held the old content can go. An empty or newly created file skips the call.
  if ((nOpenFlags & modeCreate) && !(nOpenFlags & modeNoTruncate) && st.st_size != 0 &&
      ::ftruncate(fd, 0) != 0)
    return fail(CFileException::ErrnoToException(errno), errno);

  m_hFile = fd;
  m_bCloseOnDelete = TRUE;
  m_strFileName = path;
  return TRUE;
}

// The system may return fewer bytes than asked, so the loop continues until the count is met or
// the end is reached. A result below nCount therefore means end of file; errors are thrown.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  CheckOpen();
  char* out = static_cast<char*>(lpBuf);
  UINT total = 0;
  while (total < nCount) {
    const ssize_t n = ::read(m_hFile, out + total, nCount - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) break;
    total += static_cast<UINT>(n);
  }
  return total;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  CheckOpen();
  const char* in = static_cast<const char*>(lpBuf);
  UINT total = 0;
  while (total < nCount) {
    const ssize_t n = ::write(m_hFile, in + total, nCount - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    // Zero progress would repeat this loop for ever, so it is reported as a full disk.
    if (n == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    total += static_cast<UINT>(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  CheckOpen();
  // Any origin other than begin or current counts from the end. A position past the end is
  // accepted and leaves the length alone until something is written there.
  const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
  const off_t pos = ::lseek(m_hFile, static_cast<off_t>(lOff), whence);
  if (pos < 0) {
    const int err = errno;
    AfxThrowFileException(CFileException::badSeek, err, m_strFileName);
  }
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const {
  CheckOpen();
  const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
  if (pos < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
  CheckOpen();
  struct stat st {};
  if (::fstat(m_hFile, &st) != 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  CheckOpen();
  // A larger value would turn negative in the cast to off_t. Lengthening a file fills it with
  // zeros, and the current position does not move in either direction.
  if (dwNewLen > static_cast<ULONGLONG>(LLONG_MAX))
    AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  if (::ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0) ThrowErrno(errno);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  // EINVAL and EROFS mean that the descriptor does not support syncing, which is not treated as a
  // loss of data.
  if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  const int fd = m_hFile;
  const bool closeIt = m_bCloseOnDelete;
  // The members are cleared before close runs, so even if it throws the object is closed and the
  // destructor will not close the number a second time, when it may already belong to another
  // file.
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  if (closeIt && ::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

void CFile::Abort() {
  // Unlike Close, this ignores errors, which makes it usable while another exception is being
  // handled.
  if (m_hFile != hFileNull && m_bCloseOnDelete) ::close(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
}

CString CFile::GetFileName() const { return CString(orv::FileName(m_strFileName.View())); }

CString CFile::GetFileTitle() const { return CString(orv::FileTitle(m_strFileName.View())); }

CString CFile::GetFilePath() const { return m_strFileName; }

void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName ? lpszNewName : ""; }

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  if (m_hFile == hFileNull) return FALSE;
  struct stat st {};
  if (::fstat(m_hFile, &st) != 0) return FALSE;
  rStatus.m_ctime = st.st_ctime;
  rStatus.m_mtime = st.st_mtime;
  rStatus.m_atime = st.st_atime;
  rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
  rStatus.m_attribute = AttributesOf(st, NamePart(m_strFileName.View()));
  rStatus.m_szFullName = m_strFileName;
  return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  if (lpszFileName == nullptr || *lpszFileName == '\0') return FALSE;
  const std::string path = AbsolutePath(lpszFileName);
  struct stat st {};
  // stat follows symbolic links, so the size, times and mode are those of the target, while hidden
  // is judged by the name given.
  if (::stat(path.c_str(), &st) != 0) return FALSE;
  rStatus.m_ctime = st.st_ctime;
  rStatus.m_mtime = st.st_mtime;
  rStatus.m_atime = st.st_atime;
  rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
  rStatus.m_attribute = AttributesOf(st, NamePart(path));
  rStatus.m_szFullName = path;
  return TRUE;
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (lpszOldName == nullptr || lpszNewName == nullptr || *lpszOldName == '\0' || *lpszNewName == '\0')
    AfxThrowFileException(CFileException::badPath, ENOENT, lpszOldName);
  const std::string from = AbsolutePath(lpszOldName);
  const std::string to = AbsolutePath(lpszNewName);
  // An existing target file is replaced without a question, as rename does.
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int err = errno;
    AfxThrowFileException(OpenFailureCause(err, from), err, lpszOldName);
  }
}

void CFile::Remove(LPCTSTR lpszFileName) {
  if (lpszFileName == nullptr || *lpszFileName == '\0')
    AfxThrowFileException(CFileException::badPath, ENOENT, lpszFileName);
  const std::string path = AbsolutePath(lpszFileName);
  struct stat st {};
  // lstat looks at the link itself, so a symbolic link to a directory can still be removed. Real
  // directories are refused here because the error unlink gives for them differs between systems.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    AfxThrowFileException(CFileException::accessDenied, EISDIR, lpszFileName);
  if (::unlink(path.c_str()) != 0) {
    const int err = errno;
    AfxThrowFileException(OpenFailureCause(err, path), err, lpszFileName);
  }
}

// ---- CStdioFile ------------------------------------------------------------------------------

CStdioFile::CStdioFile() : m_buffer(new char[kBufferSize]) {}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CStdioFile() {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile() {
  // Pending output must go out here, while the descriptor is still open: the base destructor runs
  // afterwards and knows nothing of the buffer. Exceptions are swallowed, so call Close to learn
  // of a failed write.
  if (m_hFile != hFileNull && m_writing && m_end > 0) {
    try {
      FlushOutput();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_begin = m_end = 0;
  m_writing = false;
  // Text mode is the default; only typeBinary turns it off. Both bits concern this class alone and
  // are removed from the flags for CFile::Open.
  m_text = (nOpenFlags & typeBinary) == 0;
  return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

// Moves the descriptor back to where the reader really is. After 100 bytes were buffered and 30
// consumed, m_begin is 30 and m_end 100, so the descriptor steps back 70. While writing, m_end
// counts pending bytes and nothing is dropped.
void CStdioFile::DropReadAhead() {
  if (!m_writing && m_end > m_begin) {
    const off_t back = static_cast<off_t>(m_end - m_begin);
    if (::lseek(m_hFile, -back, SEEK_CUR) < 0) ThrowErrno(errno);
  }
  if (!m_writing) m_begin = m_end = 0;
}

void CStdioFile::FlushOutput() {
  if (m_writing && m_end > 0) {
    const std::size_t pending = m_end;
    // The count is cleared before the write, so if that throws, neither a later flush nor the
    // destructor sends the same bytes again.
    m_end = 0;
    CFile::Write(m_buffer.get(), static_cast<UINT>(pending));
  }
  m_writing = false;
}

bool CStdioFile::FillBuffer() {
  if (m_writing) FlushOutput();
  m_begin = 0;
  m_end = CFile::Read(m_buffer.get(), kBufferSize);
  return m_end > 0;
}

// The cast to unsigned char keeps byte FF at 255, distinct from the -1 that signals end of file.
int CStdioFile::GetChar() {
  if (m_writing || m_begin >= m_end) {
    if (!FillBuffer()) return -1;
  }
  return static_cast<unsigned char>(m_buffer[m_begin++]);
}

int CStdioFile::PeekChar() {
  if (m_writing || m_begin >= m_end) {
    if (!FillBuffer()) return -1;
  }
  return static_cast<unsigned char>(m_buffer[m_begin]);
}

void CStdioFile::PutBytes(const char* data, std::size_t size) {
  if (!m_writing) {
    // Going from reading to writing, the unread bytes are given back first; otherwise the output
    // would land after the read-ahead instead of at the caller's position.
    DropReadAhead();
    m_writing = true;
    m_end = 0;
  }
  while (size > 0) {
    if (m_end == kBufferSize) {
      FlushOutput();
      // FlushOutput leaves write mode, and the bytes still to be copied need it on again.
      m_writing = true;
    }
    const std::size_t n = std::min(size, kBufferSize - m_end);
    std::memcpy(m_buffer.get() + m_end, data, n);
    m_end += n;
    data += n;
    size -= n;
  }
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  CheckOpen();
  if (lpsz == nullptr) return;
  // The file holds Windows-1252, while callers pass UTF-8; the loop below scans the converted
  // bytes.
  const std::string bytes = orv::Utf8ToCp1252(lpsz);
  if (!m_text) {
    PutBytes(bytes.data(), bytes.size());
    return;
  }
  std::size_t start = 0;
  // Writes the runs between line feeds and puts CR LF in place of each LF. "a\nb" becomes "a", CR
  // LF and, after the loop, the remaining "b".
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      PutBytes(bytes.data() + start, i - start);
      PutBytes("\r\n", 2);
      start = i + 1;
    }
  }
  PutBytes(bytes.data() + start, bytes.size() - start);
}

BOOL CStdioFile::ReadString(CString& rString) {
  CheckOpen();
  std::string line;
  int c = GetChar();
  // FALSE means that there was nothing left to read. An empty line returns TRUE with an empty
  // string, and so does a last line without a line feed, with its text.
  if (c < 0) {
    rString = CString();
    return FALSE;
  }
  while (c >= 0 && c != '\n') {
    line += static_cast<char>(c);
    c = GetChar();
  }
  // The LF is never stored. In text mode the CR just before it goes too, so "ab\r\n" gives "ab"; a
  // CR elsewhere in the line stays.
  if (c == '\n' && m_text && !line.empty() && line.back() == '\r') line.pop_back();
  rString = CString(orv::Cp1252ToUtf8(line));
  return TRUE;
}

// Reads at most one line and, unlike the CString form, keeps the LF. nMax counts UTF-8 bytes
// including the NUL. Null is returned when no character was available or there was no room to look
// for one.
LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  CheckOpen();
  if (lpsz == nullptr || nMax == 0) return nullptr;
  std::size_t used = 0;
  const std::size_t room = nMax - 1;
  bool any = false;
  while (used < room) {
    int c = PeekChar();
    if (c < 0) break;
    any = true;
    if (c == '\r' && m_text) {
      GetChar();
      if (PeekChar() == '\n') continue;  // CR LF: the LF comes next
      lpsz[used++] = '\r';
      continue;
    }
    std::string utf8;
    orv::AppendUtf8(utf8, orv::Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    // The character is only peeked at so far, so one that does not fit stays for the next call.
    // With nMax 3 and "aé" in the file, room is 2: "a" takes 1, "é" needs 2 more, and the loop
    // ends with "a" stored.
    if (used + utf8.size() > room) break;
    GetChar();
    std::memcpy(lpsz + used, utf8.data(), utf8.size());
    used += utf8.size();
    if (c == '\n') break;
  }
  lpsz[used] = '\0';
  return any ? lpsz : nullptr;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  CheckOpen();
  if (m_writing) FlushOutput();
  char* out = static_cast<char*>(lpBuf);
  UINT total = 0;
  // Read-ahead comes first in file order. The descriptor stands just behind it, so the remainder
  // can be read directly into the caller's memory.
  if (m_end > m_begin) {
    const std::size_t n = std::min<std::size_t>(nCount, m_end - m_begin);
    std::memcpy(out, m_buffer.get() + m_begin, n);
    m_begin += n;
    total = static_cast<UINT>(n);
  }
  if (total < nCount) total += CFile::Read(out + total, nCount - total);
  return total;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  CheckOpen();
  PutBytes(static_cast<const char*>(lpBuf), nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  CheckOpen();
  FlushOutput();
  // Both steps are needed: a relative seek starts from the descriptor's position, which must first
  // match the caller's. At most one of them has work to do.
  DropReadAhead();
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const {
  const ULONGLONG pos = CFile::GetPosition();
  // Pending output lies ahead of the descriptor and unread input behind it. With the descriptor at
  // 100, 20 pending bytes give 120, while 70 unread bytes give 30.
  if (m_writing) return pos + m_end;
  return pos - (m_end - m_begin);
}

ULONGLONG CStdioFile::GetLength() const {
  const ULONGLONG length = CFile::GetLength();
  // Pending bytes may reach past the end on disk: with a length of 100, the descriptor at 95 and
  // 20 pending, the answer is 115.
  return m_writing ? std::max(length, GetPosition()) : length;
}

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
  CheckOpen();
  // Pending bytes go out before the cut, since a later flush could lengthen the file again.
  FlushOutput();
  DropReadAhead();
  CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush() {
  // Hands the buffered text to the system; CFile::Flush also forces it to the disk.
  if (m_hFile == hFileNull) return;
  FlushOutput();
}

void CStdioFile::Close() {
  if (m_hFile == hFileNull) return;
  try {
    FlushOutput();
  } catch (...) {
    // The descriptor is released even when the last write fails, and the caller still receives
    // that exception.
    CFile::Abort();
    m_begin = m_end = 0;
    throw;
  }
  m_begin = m_end = 0;
  CFile::Close();
}

void CStdioFile::Abort() {
  // Pending output is discarded, not written.
  m_begin = m_end = 0;
  m_writing = false;
  CFile::Abort();
}

// ---- CMemFile --------------------------------------------------------------------------------

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = nullptr;
}

BYTE* CMemFile::Alloc(std::size_t nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }
BYTE* CMemFile::Realloc(BYTE* lpMem, std::size_t nBytes) {
  return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
}
void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  m_nBufferSize = lpBuffer ? nBufferSize : 0;
  // With no growth the buffer's contents are the file, at full size. With growth the file starts
  // empty and the buffer is merely its first working space.
  m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
  m_lpBuffer = lpBuffer;
  // The caller keeps ownership, so neither Close nor the destructor frees an attached buffer.
  m_bAutoDelete = FALSE;
}

// Hands the buffer to the caller, who becomes responsible for it, and leaves an empty file that
// can be written again. The flag returns to TRUE because the next buffer will be the file's own.
BYTE* CMemFile::Detach() {
  BYTE* buffer = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nFileSize = m_nBufferSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
  return buffer;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* pError) {
  FillError(pError, CFileException::genericException, -1, nullptr);
  return FALSE;
}

void CMemFile::GrowFile(std::size_t dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  // A growth step of 0 fixes the size, and it would also divide by zero below.
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  // Whole steps of nGrowBytes, and at least half again the present size, so that a file written
  // in small pieces is not copied over and over.
  const std::size_t wanted = std::max(dwNewLen, m_nBufferSize + m_nBufferSize / 2);
  if (wanted > SIZE_MAX - m_nGrowBytes) AfxThrowMemoryException();
  // Rounds up to a multiple of the step. With a step of 1024, a buffer of 1024 and 1030 bytes
  // needed, wanted is 1536 and newSize 2048.
  const std::size_t newSize = (wanted + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
  BYTE* grown;
  if (m_lpBuffer == nullptr) {
    grown = Alloc(newSize);
  } else if (m_bAutoDelete) {
    grown = Realloc(m_lpBuffer, newSize);
  } else {
    // An attached buffer belongs to the caller: copy out of it instead of reallocating it.
    grown = Alloc(newSize);
    if (grown) std::memcpy(grown, m_lpBuffer, m_nFileSize);
  }
  // m_lpBuffer has not been replaced yet, so after a failed allocation the old buffer and contents
  // remain valid.
  if (grown == nullptr) AfxThrowMemoryException();
  m_lpBuffer = grown;
  m_nBufferSize = newSize;
  m_bAutoDelete = TRUE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  // The position may lie past the end after a Seek; returning here also keeps the subtraction
  // below from wrapping.
  if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
  const std::size_t n = std::min<std::size_t>(nCount, m_nFileSize - m_nPosition);
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (m_nPosition > SIZE_MAX - nCount) AfxThrowMemoryException();
  const std::size_t end = m_nPosition + nCount;
  if (end > m_nBufferSize) GrowFile(end);
  // Zeroes the gap left by a seek past the end, which would otherwise expose leftover memory. With
  // size 4 and position 10, bytes 4 to 9 are cleared before the data is copied.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = end;
  if (end > m_nFileSize) m_nFileSize = end;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = nFrom == begin ? 0 : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                                                        : static_cast<LONGLONG>(m_nFileSize);
  const LONGLONG pos = base + lOff;
  // The position is assigned only after this test, so a refused seek leaves it where it was.
  if (pos < 0) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  m_nPosition = static_cast<std::size_t>(pos);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CMemFile::GetPosition() const { return m_nPosition; }
ULONGLONG CMemFile::GetLength() const { return m_nFileSize; }

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > SIZE_MAX) AfxThrowMemoryException();
  const std::size_t length = static_cast<std::size_t>(dwNewLen);
  if (length > m_nBufferSize) GrowFile(length);
  if (length > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, length - m_nFileSize);
  // Shortening pulls the position back to the new end but keeps the allocated space for later
  // writes.
  if (length < m_nPosition) m_nPosition = length;
  m_nFileSize = length;
}

void CMemFile::Flush() {}

// Closing discards the contents; call Detach first to keep them.
void CMemFile::Close() {
  if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nFileSize = m_nBufferSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
}

void CMemFile::Abort() { Close(); }
